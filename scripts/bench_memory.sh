#!/usr/bin/env bash
# A battle's resident memory beside a bare window's, under a virtual display like CI's.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target bench_memory
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_memory "$@"
