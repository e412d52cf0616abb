#!/usr/bin/env bash
# How many real online matches one truco-db on SQLite carries: for each count of matches, a
# fresh truco-db (SQLite, synchronous=FULL, data in a temporary folder) and truco-load playing
# that many unattended matches at once, four devices each, on the real clock; the moves made
# within the window are timed from the seat that made one to each other device applying it.
# Usage: tools/load/matches.sh [counts, default "1 50 200 400 800"] [window seconds, default
#        90] [server threads, default 6]; SQLITE_SYNC=normal measures the store without a disk
#        flush at every commit.
set -euo pipefail
cd "$(dirname "$0")/../.."
counts="${1:-1 50 200 400 800}"
seconds="${2:-90}"
sync="${SQLITE_SYNC:-full}"
threads="${3:-6}"
scripts/build.sh default --target truco-db truco-load >/dev/null
scratch="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
# Four devices a match, each with its connections: as many files as may be opened.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

wait_port() { for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.05; done; return 1; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One load process holds the files of about 800 devices: more matches are played by several
# processes side by side, each with its own row.
per_process=400
echo "machine: $(nproc) cores; server threads $threads, SQLite synchronous=$sync; window $seconds s"
echo "seen: a move from its seat's decision to each other device applying it (p50, p90, p99);"
echo "w2r: from its first write to the first read that brought it to each other device"
row() { printf '%-9s %-6s %6s %6s %8s %8s %8s %8s %8s %9s %9s %7s %7s %8s %6s\n' "$@"; }
row matches load seated moves seen_p50 seen_p90 seen_p99 w2r_p50 w2r_p99 read_p99 write_p99 \
  req/s by_time db_cores tool
for count in $counts; do
  rm -rf "$scratch/data" "$scratch/db.port" "$scratch"/out.*
  # Every device of the run comes from one address: the per-address limits are lifted.
  build/server/truco-db --listen 127.0.0.1:0 --data-dir "$scratch/data" --store sqlite \
    --threads "$threads" --port-file "$scratch/db.port" --log-level warn --sqlite-sync "$sync" \
    --sign-up-rate 1e9 --sign-up-burst 1e9 --address-rate 1e9 --address-burst 1e9 &
  server=$!
  wait_port "$scratch/db.port"
  before=$(cpu_ticks "$server")
  started=$(date +%s.%N)
  load=$(cut -d' ' -f1 /proc/loadavg)
  parts=$(( (count + per_process - 1) / per_process ))
  tools=()
  for part in $(seq "$parts"); do
    share=$(( count / parts + (part <= count % parts ? 1 : 0) ))
    build/tools/load/truco-load matches --server "http://127.0.0.1:$(cat "$scratch/db.port")" \
      --matches "$share" --seconds "$seconds" --spread "$(( share < 50 ? 5 : share / 10 ))" \
      --label "$count matches, part $part/$parts: " >"$scratch/out.$part" 2>&1 &
    tools+=($!)
  done
  for tool in "${tools[@]}"; do wait "$tool" || true; done
  after=$(cpu_ticks "$server")
  elapsed=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  kill "$server"; wait "$server" 2>/dev/null || true; server=""
  # The server's share of cores over the whole run, seating and warm-up included.
  db_cores=$(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$elapsed" \
    'BEGIN { printf "%.2f", t / hz / s }')
  for part in $(seq "$parts"); do
    grep -v '^summary' "$scratch/out.$part" >&2 || true
    summary=$(grep '^summary' "$scratch/out.$part" || echo "summary none")
    field() { sed -E "s/.* $1=([^ ]+).*/\\1/;t;s/.*/-/" <<<"$summary"; }
    label="$count"
    [ "$parts" -gt 1 ] && label="$count:$part/$parts"
    row "$label" "$load" "$(field seated)" "$(field moves)" "$(field p50_ms)" "$(field p90_ms)" \
      "$(field p99_ms)" "$(field w2r_p50_ms)" "$(field w2r_p99_ms)" "$(field read_p99_ms)" \
      "$(field write_p99_ms)" "$(field requests_per_s)" "$(field by_time)" "$db_cores" \
      "$(field tool_cores)"
  done
done
