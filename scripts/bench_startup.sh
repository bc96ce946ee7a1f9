#!/usr/bin/env bash
# Start-up to the first frame beside a bare SDL program, headless and with a window (under
# Xvfb, software rendering), with their ratios. Arguments go to the benchmark program, e.g.
# --benchmark_filter=Beside. KORVANE_BENCH_BEFORE=path/to/an/earlier/korvane times that build
# too, in the same runs (it must write the first-frame byte: built from a commit that has it).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build/release --target korvane bench_startup
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_startup "$@"
