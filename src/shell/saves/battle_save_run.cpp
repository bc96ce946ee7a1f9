/*
 * Gathers what a battle needs from three shared states: katka() for most run values,
 * global_progress() for the total difficulty and battle count, and globals() for the tutorial
 * step. Each call reads them afresh and returns the result by value, so they must be loaded before
 * it is called. Nothing is written back to them here.
 */
#include "shell/saves/battle_save_run.h"

#include "rules/globals.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {

BattleRunRules battle_run_rules() {
    const KatkaSave& k = katka();
    BattleRunRules out;
    RunState& r = out.run;
    r.hero_active = k.hero_active;
    r.total_diffic = global_progress().total_diffic;
    r.battles_completed_total = global_progress().battles_completed_total;
    r.campaign_faction = k.campaign_faction;
    r.tutor_scenario_step = globals().tutor_scenario_step;
    r.mana_per_turn = k.mana_per_turn;
    r.mana_limit = k.mana_limit;
    r.start_mana = k.start_mana;
    r.start_energy_sparks = k.start_energy_sparks;
    r.max_energy = k.max_energy;
    r.sparks_in_energy = k.sparks_in_energy;
    r.spells_available = k.spells_available;
    r.units_limit = k.units_limit;
    r.take_button = k.take_button;
    r.deploys_available = k.deploys_available;
    r.start_deploy_distance = k.start_deploy_distance;
    r.deploy_distance = k.deploy_distance;
    r.start_cooldown_decrease = k.start_cooldown_decrease;
    r.start_unitpool = k.start_unitpool;
    r.start_tilepool = k.start_tilepool;
    r.expa = k.expa;
    r.zoloto_possible_types = k.zoloto_possible_types;
    r.can_change_cells_under_your = k.can_change_cells_under_your;
    r.can_change_cells_under_enemy = k.can_change_cells_under_enemy;
    r.can_change_cells_under_ally = k.can_change_cells_under_ally;
    r.sparks_per_turn = k.sparks_per_turn;
    r.sparks_for_deploy = k.sparks_for_deploy;
    r.sparks_for_tilechange = k.sparks_for_tilechange;
    r.sparks_for_unitchange = k.sparks_for_unitchange;
    r.mana_for_enemy_kill = k.mana_for_enemy_kill;
    r.mana_for_our_kill = k.mana_for_our_kill;
    r.mana_for_our_evac = k.mana_for_our_evac;
    r.spark_for_enemy_kill = k.spark_for_enemy_kill;
    r.spark_for_our_kill = k.spark_for_our_kill;
    r.spark_for_our_evac = k.spark_for_our_evac;
    // The sign test comes before the cast, since -1 cast to std::size_t would be a huge index. An
    // id outside the campaign, an empty campaign included, leaves mission_difficulty at its
    // default of 1.
    if (k.mission_id_to >= 0 && static_cast<std::size_t>(k.mission_id_to) < k.campaign.size()) {
        const std::string& d =
            k.campaign[static_cast<std::size_t>(k.mission_id_to)].mission.difficulty;
        // Only a single digit from 1 to 3 counts: "2" gives '2' - '0' = 2, while "", "12" and "4"
        // keep the default 1.
        if (d.size() == 1 && d[0] >= '1' && d[0] <= '3') out.mission_difficulty = d[0] - '0';
    }
    return out;
}

}  // namespace kv
