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
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [BATTLES_PER_GROUP] [RUNS] [JOBS] [POLICY]}
per_group=${2:-6}
runs=${3:-12}
jobs=${4:-4}
policy=${5:-search}
difficulties=${6:-normal}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== korvane-sweep --policy $policy --tiers 1 --runs $per_group --jobs $jobs --seed 1"
"$build/korvane-sweep" --policy "$policy" --tiers 1 --runs "$per_group" --jobs "$jobs" --seed 1 \
  ${KORVANE_DATA_DIR:+--data-dir "$KORVANE_DATA_DIR"} > "$work/sweep.jsonl" 2> "$work/sweep.err" || true
# The summary tables, without the lines naming single battles.
grep -v '^korvane-sweep:' "$work/sweep.err"

one_run() {
  local difficulty=$1 seed=$2
  mkdir -p "$work/save-$difficulty-$seed"
  # awk stops reading at the first node of act 2; the run then ends on its next line.
  "$build/korvane-run" --policy "$policy" --difficulty "$difficulty" --seed "$seed" \
    --save-dir "$work/save-$difficulty-$seed" ${KORVANE_DATA_DIR:+--data-dir "$KORVANE_DATA_DIR"} \
    2>/dev/null | awk '{ print } /"act":2/ { exit }' > "$work/run-$difficulty-$seed.jsonl" || true
}
export -f one_run
export build policy work KORVANE_DATA_DIR

for difficulty in $difficulties; do
  echo
  echo "== korvane-run --policy $policy --difficulty $difficulty --seed 1..$runs (stopped at act 2)"
  seq 1 "$runs" | xargs -P "$jobs" -I{} bash -c "one_run $difficulty {}"
  finished=0 boss_fights=0 boss_wins=0 battles_won=0
  for seed in $(seq 1 "$runs"); do
    f="$work/run-$difficulty-$seed.jsonl"
    if grep -q '"act":2' "$f" || grep -q '"won":true' "$f"; then finished=$((finished + 1)); fi
    boss_fights=$((boss_fights + $(grep -c '"act":1,.*"size":"B".*"victory"' "$f" || true)))
    boss_wins=$((boss_wins + $(grep -c '"act":1,.*"size":"B".*"victory":true' "$f" || true)))
    battles_won=$((battles_won + $(grep -c '"act":1,.*"victory":true' "$f" || true)))
  done
  echo "runs finishing act 1: $finished of $runs"
  echo "act-1 boss battles won: $boss_wins of $boss_fights"
  echo "act-1 battles won per run: $(awk -v w="$battles_won" -v n="$runs" 'BEGIN { printf "%.2f", w / n }')"
done
