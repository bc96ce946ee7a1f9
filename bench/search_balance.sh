#!/usr/bin/env bash
# The search player's act-1 figures on normal difficulty: win rates by mission type and size
# (korvane-sweep, tier 1 of every faction, plus its boss group), then whole runs of the first
# hero with korvane-run, each stopped once it reaches act 2: the share that finishes act 1 and
# how the act's boss battles went. Build the tools in Release first.
#
#   bench/search_balance.sh BUILD_DIR [BATTLES_PER_GROUP] [RUNS] [JOBS] [POLICY] [DIFFICULTIES]
#
# Defaults: 6 battles per group, 12 runs, 4 processes, policy search (width 8), runs on
# "normal" only (pass "normal hard nightmare" for all three). The same arguments give the same
# figures. KORVANE_DATA_DIR=DIR measures another data folder (a table being retuned).
# KORVANE_WHOLE_RUNS=1 plays each run to its end instead and also counts the runs through act 2
# and to the end and the lives lost per battle; KORVANE_SEED_BASE=N numbers the runs' seeds
# from N + 1 (default 0); KORVANE_NO_SWEEP=1 leaves the sweep out.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [BATTLES_PER_GROUP] [RUNS] [JOBS] [POLICY]}
per_group=${2:-6}
runs=${3:-12}
jobs=${4:-4}
policy=${5:-search}
difficulties=${6:-normal}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

whole=${KORVANE_WHOLE_RUNS:-0}
seed_base=${KORVANE_SEED_BASE:-0}

if [ "${KORVANE_NO_SWEEP:-0}" != 1 ]; then
  echo "== korvane-sweep --policy $policy --tiers 1 --runs $per_group --jobs $jobs --seed 1"
  "$build/korvane-sweep" --policy "$policy" --tiers 1 --runs "$per_group" --jobs "$jobs" --seed 1 \
    ${KORVANE_DATA_DIR:+--data-dir "$KORVANE_DATA_DIR"} > "$work/sweep.jsonl" 2> "$work/sweep.err" || true
  # The summary tables, without the lines naming single battles.
  grep -v '^korvane-sweep:' "$work/sweep.err"
fi

one_run() {
  local difficulty=$1 seed=$2
  mkdir -p "$work/save-$difficulty-$seed"
  # awk stops reading at the first node of act 2; the run then ends on its next line.
  "$build/korvane-run" --policy "$policy" --difficulty "$difficulty" --seed "$seed" \
    --save-dir "$work/save-$difficulty-$seed" ${KORVANE_DATA_DIR:+--data-dir "$KORVANE_DATA_DIR"} \
    2>/dev/null | awk -v whole="$whole" '{ print } whole != 1 && /"act":2/ { exit }' \
    > "$work/run-$difficulty-$seed.jsonl" || true
}
# The lives lost in the battles of a run's lines that hold PATTERN ("" for all).
lives_lost_in() {
  awk -v p="$1" 'index($0, p) && match($0, /"lives_lost":[0-9]+/) {
    s += substr($0, RSTART + 13, RLENGTH - 13) } END { print s + 0 }' "$2"
}
export -f one_run
export build policy work whole KORVANE_DATA_DIR

for difficulty in $difficulties; do
  echo
  first=$((seed_base + 1)) last=$((seed_base + runs))
  if [ "$whole" = 1 ]; then
    echo "== korvane-run --policy $policy --difficulty $difficulty --seed $first..$last (whole runs)"
  else
    echo "== korvane-run --policy $policy --difficulty $difficulty --seed $first..$last (stopped at act 2)"
  fi
  seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c "one_run $difficulty {}"
  finished=0 boss_fights=0 boss_wins=0 battles_won=0 act2=0 won=0 battles=0 lives_lost=0
  act1_battles=0 act1_lives_lost=0
  for seed in $(seq "$first" "$last"); do
    f="$work/run-$difficulty-$seed.jsonl"
    if grep -q '"act":2' "$f" || grep -q '"won":true' "$f"; then finished=$((finished + 1)); fi
    boss_fights=$((boss_fights + $(grep -c '"act":1,.*"size":"B".*"victory"' "$f" || true)))
    boss_wins=$((boss_wins + $(grep -c '"act":1,.*"size":"B".*"victory":true' "$f" || true)))
    battles_won=$((battles_won + $(grep -c '"act":1,.*"victory":true' "$f" || true)))
    act1_battles=$((act1_battles + $(grep -c '"act":1,.*"victory":' "$f" || true)))
    act1_lives_lost=$((act1_lives_lost + $(lives_lost_in '"act":1,' "$f")))
    if grep -q '"act":3' "$f" || grep -q '"won":true' "$f"; then act2=$((act2 + 1)); fi
    if grep -q '"won":true' "$f"; then won=$((won + 1)); fi
    battles=$((battles + $(grep -c '"victory":' "$f" || true)))
    lives_lost=$((lives_lost + $(lives_lost_in '' "$f")))
  done
  echo "runs finishing act 1: $finished of $runs"
  echo "act-1 boss battles won: $boss_wins of $boss_fights"
  echo "act-1 battles won per run: $(awk -v w="$battles_won" -v n="$runs" 'BEGIN { printf "%.2f", w / n }')"
  echo "lives lost per act-1 battle: $(awk -v l="$act1_lives_lost" -v b="$act1_battles" 'BEGIN { printf "%.2f", b ? l / b : 0 }')"
  if [ "$whole" = 1 ]; then
    echo "runs finishing act 2: $act2 of $runs"
    echo "runs won: $won of $runs"
    echo "lives lost per battle: $(awk -v l="$lives_lost" -v b="$battles" 'BEGIN { printf "%.2f", b ? l / b : 0 }')"
  fi
done
