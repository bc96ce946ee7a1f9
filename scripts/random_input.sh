#!/usr/bin/env bash
# The long random-input run outside CI: the sanitizer build, 50,000 frames per seed.
# Usage: scripts/random_input.sh [FIRST_SEED [SEEDS [FRAMES]]]
set -euo pipefail
cd "$(dirname "$0")/.."
first=${1:-1}
count=${2:-1}
frames=${3:-50000}
bash scripts/setup.sh --tests
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON \
  -DKORVANE_BENCH=OFF >/dev/null
cmake --build build/sanitize --target test_game -j "$(nproc)"
export SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for seed in $(seq "$first" $((first + count - 1))); do
  dir=$(mktemp -d)
  if ! KORVANE_RANDOM_DIR=$dir KORVANE_RANDOM_SEED=$seed KORVANE_RANDOM_FRAMES=$frames \
       ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 SDL_RENDER_DRIVER=software \
       xvfb-run -a -s "-screen 0 1920x1080x24" build/sanitize/tests/test_game \
       --gtest_filter=RandomInput.TheGameSurvivesASeededStreamOfRandomInput; then
    echo "random input failed: seed $seed (save folder kept in $dir)"
    status=1
  else
    rm -rf "$dir"
  fi
done
exit $status
