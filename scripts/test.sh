#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: first the Release build,
# then (unless --quick) the tests of the developer and phone builds, the fuzz targets
# (scripts/fuzz.sh) and the AddressSanitizer + UndefinedBehaviorSanitizer build.
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL for the builds, KORVANE_JOBS for the tests (and the builds
# when the other is unset); both default to every core.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
bash scripts/setup.sh --tests
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# Every option is given, so a folder configured otherwise before (scripts/play.sh turns the
# tests off in build/release) is brought back to what the tests need.
configure() { # build dir, extra cmake flags...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DKORVANE_WERROR=$werror -DKORVANE_TESTS=ON \
    -DKORVANE_FUZZ=OFF "$@" >/dev/null
}

run_suite() { # build dir, extra cmake flags...
  local dir=$1; shift
  configure "$dir" "$@"
  cmake --build "$dir" -j "$build_jobs"
  # Tests that draw use a virtual display; the rest use SDL's dummy drivers. A run that finds
  # no tests is a broken build, not a pass.
  (cd "$dir" && xvfb-run -a -s "-screen 0 1920x1080x24" \
      ctest --output-on-failure --no-tests=error -j "$test_jobs" --timeout 600)
}

# The code that only the developer and the phone builds compile, with the tests that only
# those builds compile (both flags at once: they touch different code). The rest of these
# programs' tests expect a public desktop build (the developer build keeps its saves in dev/),
# so only the variant tests run, by name: a test inside such an #ifdef joins variant_tests.
run_variants() {
  local dir=build/variants
  configure "$dir" -DCMAKE_BUILD_TYPE=Release -DKORVANE_DEV_BUILD=ON -DKORVANE_PHONE=ON \
    -DKORVANE_SANITIZE=OFF -DKORVANE_BENCH=OFF
  cmake --build "$dir" -j "$build_jobs" --target test_platform_engine test_shell
  local t out status=0
  for t in test_platform_engine test_shell; do
    out=$(mktemp)
    KORVANE_TEST=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$dir/tests/$t" \
      --gtest_filter="$variant_tests" --gtest_brief=1 > "$out" 2>&1 || status=1
    cat "$out"
    grep -q '^\[  PASSED  \] [1-9]' "$out" || { echo "$t: no variant test ran" >&2; status=1; }
    rm -f "$out"
  done
  return $status
}
variant_tests='PhoneInput.*:AppFixture.DeveloperBuild*:AppFixture.Phone*:GameSavePathTest.*'

export SDL_AUDIODRIVER=dummy
run_suite build/release -DCMAKE_BUILD_TYPE=Release -DKORVANE_SANITIZE=OFF -DKORVANE_BENCH=ON \
  -DKORVANE_DEV_BUILD=OFF -DKORVANE_PHONE=OFF
if [ "${1:-}" != "--quick" ]; then
  run_variants
  bash scripts/fuzz.sh
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  # Mesa's GL driver is unloaded before the leak report, so its allocations cannot be
  # suppressed by name; the sanitizer pass draws with SDL's software renderer instead.
  export SDL_RENDER_DRIVER=software
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF \
    -DKORVANE_DEV_BUILD=OFF -DKORVANE_PHONE=OFF
fi
