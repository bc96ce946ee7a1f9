/*
 * Starts a run by writing over the program-wide run state. The entry points choose a hero record,
 * its experience and the tutorial step, and pass them to one shared routine. That routine clears
 * the run's counters, copies the hero's rules and then lays the level bonuses on top. It also
 * writes to the globals and to the saved progress, so whatever run was there before is replaced.
 */
#include "campaign/katka_create.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "campaign/run_effects.h"
#include "platform/log.h"
#include "rules/globals.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {

namespace {

// The hero record is only read here, so what bonuses and purchases later change in the run leaves
// the hero's own rules as they were.
void copy_run_rules(const Hero& h, KatkaSave& k) {
    k.start_mana = h.start_mana;
    k.mana_per_turn = h.mana_per_turn;
    k.mana_limit = h.mana_limit;
    k.start_energy_sparks = h.start_energy_sparks;
    k.max_energy = h.max_energy;
    k.sparks_in_energy = h.sparks_in_energy;
    k.money = h.money;
    k.deploys_available = h.deploys_available;
    k.start_deploy_distance = h.start_deploy_distance;
    k.deploy_distance = h.deploy_distance;
    k.start_unitpool = h.start_unitpool;
    k.start_tilepool = h.start_tilepool;
    k.zoloto_max_qty_on_mission = h.zoloto_max_qty_on_mission;
    k.zoloto_total = h.zoloto_total;
    k.spells_available = h.spells_available;
    k.units_limit = h.units_limit;
    k.take_button = h.take_button;
    k.start_cooldown_decrease = h.start_cooldown_decrease;
    k.sparks_per_turn = h.sparks_per_turn;
    k.sparks_for_deploy = h.sparks_for_deploy;
    k.sparks_for_tilechange = h.sparks_for_tilechange;
    k.sparks_for_unitchange = h.sparks_for_unitchange;
    k.pref_prize = h.pref_prize;
    k.unitpool_limit = h.unitpool_limit;
    k.spells_limit = h.spells_limit;
    k.tiles_limit = h.tiles_limit;
    k.units_inventory = h.units_inventory;
    k.tiles_inventory = h.tiles_inventory;
    k.spells_inventory = h.spells_inventory;
    k.zoloto_possible_types = h.zoloto_possible_types;
    k.can_change_cells_under_your = h.can_change_cells_under_your;
    k.can_change_cells_under_enemy = h.can_change_cells_under_enemy;
    k.can_change_cells_under_ally = h.can_change_cells_under_ally;
    k.mana_for_enemy_kill = h.mana_for_enemy_kill;
    k.mana_for_our_kill = h.mana_for_our_kill;
    k.mana_for_our_evac = h.mana_for_our_evac;
    k.spark_for_enemy_kill = h.spark_for_enemy_kill;
    k.spark_for_our_kill = h.spark_for_our_kill;
    k.spark_for_our_evac = h.spark_for_our_evac;
}

// The steps both kinds of run share; `tutor_step` and `meta_expa` are where they differ.
void create_katka(const Hero& h, int hero_active, int meta_expa, int tutor_step) {
    KatkaSave& k = katka();
    GlobalSave& g = global_progress();
    Globals& gl = globals();

    gl.tutor_scenario_step = tutor_step;
    g.game_over = 0;
    k.hero_active = hero_active;

    k.quests_this_katka_killed.clear();
    k.quests_this_katka_enemy_killed.clear();
    k.quests_this_katka_bosses_killed.clear();
    k.quests_this_katka_casted.clear();
    k.quests_this_katka_earned_xp = 0;
    k.quests_this_katka_earned_gold = 0;
    k.expa = 0;

    // The rules go in before the level bonuses below; copied afterwards, they would overwrite what
    // the bonuses had changed.
    copy_run_rules(h, k);
    // Hero 8's perks travel with the run; the unit kinds read them from the globals.
    gl.alma_gives_vigilance = k.alma_gives_vigilance = h.alma_gives_vigilance;
    gl.alma_has_armor = k.alma_has_armor = h.alma_has_armor;
    gl.alma_has_magic_armor = k.alma_has_magic_armor = h.alma_has_magic_armor;

    k.skill_tree = h.skill_tree;
    k.meta_levels = h.meta_levels;

    k.meta_expa = meta_expa;
    k.hero_meta_level = hero_level_for(k.meta_levels, k.meta_expa);
    // The level comes back as 1 even for an empty list, so it is capped at the last index: no
    // levels give -1 and the loop does nothing, a single one gives 0.
    const int last = std::min(k.hero_meta_level, static_cast<int>(k.meta_levels.size()) - 1);
    // Bonuses build up: level 3 applies entries 0, 1, 2 and 3, not just its own.
    for (int i = 0; i <= last; ++i) apply_level_effect(k, k.meta_levels[static_cast<size_t>(i)]);

    // The results show a run's progress as cur_num minus prev_num.
    for (Quest& q : g.quests) q.prev_num = q.cur_num;
}

}  // namespace

Hero tutor_hero() {
    Hero h;
    h.hero_name = "Tutorio";
    h.start_mana = 0;
    h.mana_per_turn = 0;
    h.start_unitpool = "f";
    h.start_tilepool = "M";
    h.zoloto_max_qty_on_mission = 1;
    h.zoloto_total = 1;
    h.spells_available.clear();
    h.units_limit = 2;
    h.zoloto_possible_types = "T";
    auto lv = [](int min_expa, const char* effect, double value) {
        MetaLevel m;
        m.min_expa = min_expa;
        m.effect = effect;
        m.value = value;
        return m;
    };
    // The index is the level, so two blank entries hold places 0 and 1 and the threshold of 100
    // belongs to level 2. The tutorial run has 0 experience, comes out at level 1 and gets none of
    // the bonuses listed here.
    h.meta_levels = {MetaLevel{},
                     MetaLevel{},
                     lv(100, "start_energy_sparks", 2),
                     lv(500, "zoloto_total", 1),
                     lv(1500, "mana_limit", 5),
                     lv(3000, "units_limit", 1),
                     lv(5000, "unitpool_limit", 1),
                     lv(7500, "can_change_cells_under_your", 1),
                     lv(10000, "can_change_cells_under_ally", 1),
                     lv(15000, "can_change_cells_under_enemy", 1),
                     lv(20000, "mana_per_turn", 2)};
    return h;
}

// The last entry whose threshold is met wins, so the list has to be in ascending order. With the
// tutorial hero's thresholds, 600 passes 100 (index 2) and 500 (index 3) but not 1500, which gives
// level 3.
int hero_level_for(const std::vector<MetaLevel>& levels, int expa) {
    int level = 1;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (expa >= levels[i].min_expa) level = static_cast<int>(i);
    return level;
}

void apply_level_effect(KatkaSave& k, const MetaLevel& m) {
    apply_run_effect(k, m.effect, m.value, EffectSource::level);
}

void create_katka_from_hero(const Hero& hero, int n) {
    // The number also indexes the per-hero experience below, so it is checked before anything is
    // read or written.
    if (n < 1 || n > heroes_types_total) {
        log_error("no run was created: there is no hero " + std::to_string(n));
        return;
    }
    create_katka(hero, n, global_progress().meta_expa_heroes[static_cast<size_t>(n)], 0);
}

void create_katka_with_hero(int n) {
    if (const std::optional<Hero> hero = hero_type(n)) {
        create_katka_from_hero(*hero, n);
    } else {
        log_error("no run was created: there is no hero " + std::to_string(n));
    }
}

void create_tutor_katka() {
    // Experience is passed as 0 instead of being read from the progress, so what hero 1 has earned
    // does not alter the tutorial.
    create_katka(tutor_hero(), 1, 0, 1);
}

}  // namespace kv
