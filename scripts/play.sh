#!/usr/bin/env bash
# Sets up a fresh machine, builds the game in Release and starts it. Arguments go to the game.
# Build jobs: CMAKE_BUILD_PARALLEL_LEVEL or KORVANE_JOBS (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
bash scripts/setup.sh
# Tests and benchmarks need packages this script does not install; scripts/test.sh turns them
# back on in the same folder.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF >/dev/null
cmake --build build/release -j "$build_jobs" --target korvane korvane-battle
exec ./build/release/korvane "$@"
