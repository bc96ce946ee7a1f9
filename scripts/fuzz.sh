#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/, clang) and runs each on its seeds and then on what it
# makes of them for a share of KORVANE_FUZZ_SECONDS (default 60 in all); a crash, a failed
# check or a leak fails the run, and the input that did it is kept and named.
# Usage: scripts/fuzz.sh [TARGET...]   (default: every fuzz_* target)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
dir=build/fuzz
werror=OFF
[ -n "${CI:-}" ] && werror=ON
total=${KORVANE_FUZZ_SECONDS:-60}
positive KORVANE_FUZZ_SECONDS "$total"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVANE_FUZZ=ON \
  -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF -DKORVANE_SANITIZE=OFF -DKORVANE_DEV_BUILD=OFF \
  -DKORVANE_PHONE=OFF -DKORVANE_WERROR=$werror >/dev/null
cmake --build "$dir" -j "$build_jobs" --target "${targets[@]}"

# Seeds beyond fuzz/corpus/: the tables the game ships (a part of the large language table,
# as the fuzzer's inputs stay small).
extra_seeds() { # target, folder to fill
  case $1 in
    fuzz_datau) cp data/datau.csv "$2/" ;;
    fuzz_locale) head -n 40 data/locale.csv > "$2/locale_head.csv" ;;
    fuzz_utf8) printf 'tT\xd0\xba\xc2\xb5\xc3\xb7\xc2\xa3iI\xd1\x82\xd0\xb6%%V' > "$2/codes" ;;
  esac
}

each=$(( total / ${#targets[@]} ))
[ "$each" -lt 1 ] && each=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
start=$SECONDS
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  corpus=$work/$t/corpus seeds=$work/$t/seeds
  mkdir -p "$corpus" "$seeds"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$seeds/"
  extra_seeds "$t" "$seeds"
  if [ -z "$(ls -A "$seeds")" ]; then
    echo "$t has no seeds (fuzz/corpus/$name/)" >&2
    failed+=("$t")
    continue
  fi
  # New inputs go to the scratch corpus; the seeds are read only. -timeout catches a hang.
  if ! "$dir/fuzz/$t" -max_total_time="$each" -timeout=20 -rss_limit_mb=2048 \
       -artifact_prefix="$work/$t/" -print_final_stats=1 "$corpus" "$seeds" \
       > "$work/$t/log" 2>&1; then
    tail -n 60 "$work/$t/log"
    if compgen -G "$work/$t/[clot][reio]*-*" > /dev/null; then
      kept=$(mktemp -d /tmp/korvane_fuzz_XXXXXX)
      cp "$work/$t"/[clot][reio]*-* "$kept/"
      echo "$t FAILED; its input is kept in $kept (replay: $dir/fuzz/$t $kept/<file>)" >&2
    else
      echo "$t FAILED" >&2
    fi
    failed+=("$t")
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/log" | tail -n 1)
  echo "$t: ${runs:-?} inputs in ${each}s, seeds from $(ls "$seeds" | wc -l) files"
done
echo "fuzzing took $((SECONDS - start))s for ${#targets[@]} targets"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
