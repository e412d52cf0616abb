#!/usr/bin/env bash
# The load figures of truco-db in one run: the peak of small reads against the fixed-body
# anchor server and against truco-db, then the polling load of online matches on SQLite.
# Both servers run with the same threads, on loopback, with data in a temporary folder.
# Usage: tools/load/run.sh [devices, default 40000] [seconds, default 30] [server threads, default 6]
set -euo pipefail
cd "$(dirname "$0")/../.."
devices="${1:-40000}"
seconds="${2:-30}"
threads="${3:-6}"
scripts/build.sh default --target truco-db truco-load truco-fixed-server >/dev/null
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

wait_port() { for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.05; done; return 1; }

build/tools/load/truco-fixed-server --threads "$threads" --port-file "$scratch/fixed.port" &
pids+=($!)
# The load comes from one address and signs up every device at once: the limits are lifted.
build/server/truco-db --listen 127.0.0.1:0 --data-dir "$scratch/data" --store sqlite \
  --threads "$threads" --port-file "$scratch/db.port" --log-level warn \
  --sign-up-rate 1e9 --sign-up-burst 1e9 --address-rate 1e9 --address-burst 1e9 \
  --user-rate 1e9 --user-burst 1e9 --writer-threads 512 &
pids+=($!)
wait_port "$scratch/fixed.port"
wait_port "$scratch/db.port"
fixed="127.0.0.1:$(cat "$scratch/fixed.port")"
db="127.0.0.1:$(cat "$scratch/db.port")"

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); server threads $threads"
peak() { build/tools/load/truco-load peak --connections 100 --threads 4 --seconds 10 "$@"; }
anchor=$(peak --no-auth --server "$fixed" --label "fixed-body server: " | tail -1)
echo "$anchor"
ours=$(peak --server "$db" --label "truco-db (SQLite): " | tail -1)
echo "$ours"
rate() { sed -E 's/.* requests +([0-9]+)\/s.*/\1/' <<<"$1"; }
echo "ratio of peak reads, truco-db / fixed-body server: $(awk -v a="$(rate "$ours")" -v b="$(rate "$anchor")" 'BEGIN { printf "%.2f", a / b }')"
build/tools/load/truco-load polling --server "$db" --devices "$devices" --connections 4000 \
  --threads 6 --seconds "$seconds" --label "truco-db (SQLite) "
