#pragma once
// The run's rules every battle of the run starts with, the tutorial's included; a resumed
// battle takes them again, since the snapshot holds only the battle.
#include "battle/controller/battle_state.h"

namespace kv {

struct BattleRunRules {
    RunState run;
    // The difficulty digit of the mission the run is at (1 to 3), which tunes the enemy's
    // deployments together with the run's difficulty.
    int mission_difficulty = 1;
};

// From the program-wide run, the global progress and the tutorial's position.
BattleRunRules battle_run_rules();

}  // namespace kv
