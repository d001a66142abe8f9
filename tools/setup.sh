#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt (when missing) and builds the project.
# Usage: tools/setup.sh [preset]   (preset: release by default; debug, asan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
mapfile -t pkgs < <(grep -Ev '^\s*(#|$)' tools/packages.txt)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
