#!/bin/bash
# Playtests the draws of boss boards with an act's-end run (the boss-board odds test) and
# prints, per board, the first draw the greedy player wins at least WINS of SEEDS times: the
# numbers kKeptDraw in src/tools/boss_maps.cpp keeps. Needs korvane-bossmaps and test_game built.
#   scripts/boss_maps_playtest.sh [--build DIR] [--seeds N] [--wins N] [--from N] [--draws N]
#                                 [MAP...]
# (defaults: build/release, 10 battles, 3 wins, draws 0 to 19, every board)
set -u
build=build/release seeds=10 wins=3 draws=20 from=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --wins) wins=$2; shift 2 ;;
    --draws) draws=$2; shift 2 ;;
    --from) from=$2; shift 2 ;;
    *) break ;;
  esac
done
maps=("$@")
if [ ${#maps[@]} -eq 0 ]; then
  for t in I I2 H F O O2 D N N2 U; do for n in 1 2 3 4 5; do maps+=("Map_BF$t$n"); done; done
fi
here=$(cd "$(dirname "$0")/.." && pwd)
export here build seeds wins draws from
playtest() {
  map=$1
  dir=$(mktemp -d)
  cp "$here/data/datau.csv" "$here/data/locale.csv" "$dir/"
  for draw in $(seq "$from" $((from + draws - 1))); do
    "$here/$build/korvane-bossmaps" --only "$map" --draw "$draw" --out "$dir" > /dev/null || continue
    won=$(KORVANE_DATA_DIR="$dir" KORVANE_ODDS_ONLY="$map" KORVANE_ODDS_ACT_END=1 \
          KORVANE_ODDS_SEEDS="$seeds" "$here/$build/tests/test_game" \
          --gtest_also_run_disabled_tests --gtest_filter='*BossMapOdds*' 2> /dev/null |
          sed -n "s/^$map .*act_end \([0-9]*\)\/.*/\1/p")
    if [ "${won:-0}" -ge "$wins" ]; then
      echo "$map $draw $won/$seeds"
      rm -rf "$dir"
      return
    fi
  done
  echo "$map none"
  rm -rf "$dir"
}
export -f playtest
printf '%s\n' "${maps[@]}" | xargs -P 4 -I{} bash -c 'playtest {}'
