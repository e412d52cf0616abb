#!/usr/bin/env bash
# The load figures of truco-db on a Redis Cluster, in one run, on a deployment of its own (beside
# any other on this machine): a six-node cluster, three truco-db processes sharing it, and the
# load balancer in front of the first two (scripts/cluster, on other ports).
#
# 1. Scaling: the peak of small reads (room records of many rooms, so that every node of the
#    cluster serves its share) from one, then two, then three truco-db processes, the load
#    tool's connections spread evenly over them, and the throughput ratios.
# 2. The polling load of online matches (see README.md) through two truco-db processes, the
#    connections spread over both; then the same through the load balancer.
#
# Usage: tools/load/cluster-run.sh [matches, default 10000] [seconds, default 30]
#                                  [threads of each truco-db, default 4]
set -euo pipefail
cd "$(dirname "$0")/../.."
matches="${1:-10000}"
seconds="${2:-30}"
threads="${3:-4}"
scripts/build.sh default --target truco-db truco-load >/dev/null

export TRUCO_CLUSTER_DIR="${TRUCO_CLUSTER_DIR:-$(mktemp -u /tmp/truco-load-cluster-XXXXXX)}"
export TRUCO_CLUSTER_REDIS_PORT="${TRUCO_CLUSTER_REDIS_PORT:-7100}"
export TRUCO_CLUSTER_SERVER_PORT="${TRUCO_CLUSTER_SERVER_PORT:-8871}"
export TRUCO_CLUSTER_FRONT_PORT="${TRUCO_CLUSTER_FRONT_PORT:-8865}"
export TRUCO_CLUSTER_SERVERS=3
# The load comes from one address and signs up every device at once: the limits are lifted.
export TRUCO_DB_OPTIONS="--threads $threads --log-level warn --sign-up-rate 1e9 --sign-up-burst 1e9
  --address-rate 1e9 --address-burst 1e9 --user-rate 1e9 --user-burst 1e9 --writer-threads 512"
trap 'scripts/cluster stop >/dev/null' EXIT
scripts/cluster start >/dev/null

servers=()
for ((i = 0; i < 3; i++)); do servers+=("127.0.0.1:$((TRUCO_CLUSTER_SERVER_PORT + i))"); done
joined() { local IFS=,; echo "$*"; }
load() { build/tools/load/truco-load "$@"; }

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg);" \
  "truco-db threads $threads, Redis Cluster of six nodes (three primaries)"
rates=()
for count in 1 2 3; do
  line=$(load peak --server "$(joined "${servers[@]:0:$count}")" --rooms 1000 --connections 120 \
    --threads 4 --seconds 10 --label "$count truco-db: " | tail -1)
  echo "$line"
  rates+=("$(sed -E 's/.* requests +([0-9]+)\/s.*/\1/' <<<"$line")")
done
awk -v a="${rates[0]}" -v b="${rates[1]}" -v c="${rates[2]}" \
  'BEGIN { printf "throughput ratios: two / one %.2f, three / one %.2f\n", b / a, c / a }'

devices=$((matches * 4))
load polling --server "$(joined "${servers[@]:0:2}")" --devices "$devices" --connections 4000 \
  --threads 6 --seconds "$seconds" --label "2 truco-db, $matches matches: "
load polling --server "127.0.0.1:$TRUCO_CLUSTER_FRONT_PORT" --devices "$devices" \
  --connections 4000 --threads 6 --seconds "$seconds" --label "HAProxy, $matches matches: "
