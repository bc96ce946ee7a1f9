#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, skipping those already present.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libfontconfig-dev nlohmann-json3-dev
  fonts-dejavu-core fonts-noto-cjk fonts-opendyslexic
)
if [ "${1:-}" = "--tests" ]; then
  # clang and its runtime libraries build the libFuzzer targets (scripts/fuzz.sh).
  PKGS+=(libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth clang libclang-rt-dev)
fi
missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
