#pragma once
// The run's rules a resumed battle needs again: the snapshot holds the battle, the run file
// holds the rules the battle was started with.
#include "battle/battle_state.h"

namespace kv {

// Mana and sparks for kills and escapes, which the battle keeps with its units.
struct KillRewards {
    int mana_for_enemy_kill = 0, mana_for_our_kill = 0, mana_for_our_evac = 0;
    int spark_for_enemy_kill = 0, spark_for_our_kill = 0, spark_for_our_evac = 0;
};

struct BattleRunRules {
    RunState run;
    KillRewards rewards;
    // The difficulty digit of the mission the run is at (1 to 3), which tunes the enemy's
    // deployments together with the run's difficulty.
    int mission_difficulty = 1;
};

// From the program-wide run and global progress.
BattleRunRules battle_run_rules();

}  // namespace kv
