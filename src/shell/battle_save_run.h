#pragma once
// The run's rules a resumed battle needs again: the snapshot holds the battle, the run file
// holds the rules the battle was started with. Plain values, so this header stays clear of both
// the battle's and the campaign's records (the two name a prize record alike).
#include <string>

namespace kv {

struct BattleRunRules {
    int hero_active = 1;
    int total_diffic = 1;
    int battles_completed_total = 0;
    std::string campaign_faction = "I";
    int mana_per_turn = 1, mana_limit = 6, start_mana = 2;
    int start_energy_sparks = 0, max_energy = 1, sparks_in_energy = 6;
    std::string spells_available;
    int units_limit = 5, take_button = 0, deploys_available = 2;
    int start_deploy_distance = 3, deploy_distance = 1, start_cooldown_decrease = 0;
    std::string start_unitpool, start_tilepool;
    int expa = 0;
    std::string zoloto_possible_types = "Tt";
    int can_change_cells_under_your = 0, can_change_cells_under_enemy = 0;
    int can_change_cells_under_ally = 0;
    int mana_for_enemy_kill = 0, mana_for_our_kill = 0, mana_for_our_evac = 0;
    int spark_for_enemy_kill = 0, spark_for_our_kill = 0, spark_for_our_evac = 0;
};

// From the program-wide run and global progress.
BattleRunRules battle_run_rules();

}  // namespace kv
