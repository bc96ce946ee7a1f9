/*
 * Connects a BattleRules with its units. Unit hook calls come back through RulesUnitHooks to the
 * boost and spawn-tuning functions, working on the same rules object. Re-planning collects this
 * battle's live units from the scene, plans each one, and only then recomputes the danger marks.
 */
#include "battle/controller/replan.h"

#include "battle/units/boosts.h"
#include "battle/units/movement.h"

namespace kv {

namespace {
RulesVisuals g_no_visuals;
}  // namespace

BattleRules::BattleRules() = default;
BattleRules::BattleRules(BattleUnits& bu) : units(&bu) {}
// Hooks that someone else has put into the units since then are left in place.
BattleRules::~BattleRules() {
    // The units must not call into hooks that are going away.
    if (units && hooks && units->hooks == hooks.get()) units->hooks = hooks->inner_or_null();
}

RulesVisuals& BattleRules::vis() const {
    return visuals ? *visuals : g_no_visuals;
}

void RulesUnitHooks::refresh_all_boosts(bool popups) {
    kv::refresh_all_boosts(rules_, popups);
}

void RulesUnitHooks::boost_apply_in_auto(BattleUnit& u, const std::string& effect, int duration) {
    kv::boost_apply_in_auto(rules_, u, Boost{effect, duration, 0});
}

std::string RulesUnitHooks::compute_spawn_tune_mode(const BattleState&) {
    ai_check_tune_spawn_difficulty(rules_);
    return rules_.state().spawn_tune_mode;
}

void install_boost_services(BattleRules& rules, UnitHooks* inner) {
    if (!rules.units) return;
    // This destroys the hooks of an earlier call, so `inner` must not be that earlier object; the
    // units get the new pointer right after.
    rules.hooks = std::make_unique<RulesUnitHooks>(rules, inner);
    rules.units->hooks = rules.hooks.get();
}

std::vector<BattleUnit*> rules_units(const BattleRules& rules) {
    std::vector<BattleUnit*> out;
    if (!rules.units || !rules.units->scene) return out;
    const BattleUnits* bu = rules.units;
    rules.units->scene->each<BattleUnit>([&](BattleUnit& u) {
        if (u.battle == bu && !u.destroyed()) out.push_back(&u);
    });
    return out;
}

void replan_all(BattleRules& rules) {
    for (BattleUnit* u : rules_units(rules)) unit_move_planning(*u);
}

void replan_all_and_dangers(BattleRules& rules) {
    replan_all(rules);
    check_for_danger_zones(rules);
    check_dangers_for_zoloto(rules);
}

}  // namespace kv
