#!/usr/bin/env bash
# Configures and builds one CMake preset (default: the optimised build in build/).
# Usage: scripts/build.sh [preset] [extra cmake --build arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "$@"
