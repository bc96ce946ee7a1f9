#!/usr/bin/env bash
# Sets up a fresh machine, builds the game in Release and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF >/dev/null
cmake --build build/release --target korvane korvane-battle
exec ./build/release/korvane "$@"
