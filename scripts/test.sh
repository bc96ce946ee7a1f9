#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: first the Release build,
# then (unless --quick) the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

run_suite() { # build dir, extra cmake flags...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DKORVANE_WERROR=$werror "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # Tests that draw use a virtual display; the rest use SDL's dummy drivers.
  (cd "$dir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
      ctest --output-on-failure -j "$jobs" --timeout 600)
}

export SDL_AUDIODRIVER=dummy
run_suite build/release -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" != "--quick" ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  # Mesa's GL driver is unloaded before the leak report, so its allocations cannot be
  # suppressed by name; the sanitizer pass draws with SDL's software renderer instead.
  export SDL_RENDER_DRIVER=software
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF
fi
