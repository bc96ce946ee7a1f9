# Sourced by the build scripts: how many jobs to use on this machine.
# CMAKE_BUILD_PARALLEL_LEVEL sets the build jobs, KORVANE_JOBS the test runner's (and the
# builds' when CMAKE_BUILD_PARALLEL_LEVEL is unset); both default to every core.
positive() { [[ $2 =~ ^[1-9][0-9]*$ ]] || { echo "$1 must be a positive number, not '$2'" >&2; exit 2; }; }
[ -n "${KORVANE_JOBS:-}" ] && positive KORVANE_JOBS "$KORVANE_JOBS"
[ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] && positive CMAKE_BUILD_PARALLEL_LEVEL "$CMAKE_BUILD_PARALLEL_LEVEL"
test_jobs=${KORVANE_JOBS:-$(nproc)}
build_jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$test_jobs}
