#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its tools need.
# Idempotent: packages already present are skipped; apt-get update runs only
# when something is missing; sudo is used when not running as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache clang clang-format clang-tidy pkg-config libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libboost-dev libboost-system-dev libsqlite3-dev libcurl4-openssl-dev libsodium-dev libssl-dev
  libspdlog-dev libfmt-dev libcli11-dev
  libhiredis-dev redis-server redis-tools haproxy
  zlib1g-dev libfreetype-dev
  fonts-dejavu-core espeak-ng sox
  xvfb xauth x11-utils imagemagick xclip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Run this script as root, or install sudo, to install them." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
