/*
 * Keeps unit records in step with their boost lists by building each record anew on a refresh, so
 * no effect needs code to undo it. Inflicting a boost or counting down a turn edits the list and
 * then calls the refresh, while removing a boost by index leaves the refresh to the caller. The
 * refresh first settles auras on the old records, then restores player, side and record, and then
 * applies the boosts in fixed stages: "static", the main effects, "weaken" and finally the attack
 * zones. Moving a stage changes how boosts combine.
 */
#include "battle/units/boosts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "battle/controller/replan.h"
#include "battle/enemy/suitability.h"
#include "battle/units/attack.h"
#include "battle/units/movement.h"

namespace kv {

namespace {

// Ties a flag of the record to the effect it grants, so that granting and checking an aura use the
// same table.
struct AuraFlag {
    int Unit::*flag;
    const char* effect;
};

// The grant order: a receiver takes the first of these from one giver.
constexpr std::array<AuraFlag, 5> kAuras{{
    {&Unit::give_feat_spd1, "speed_1"},
    {&Unit::give_feat_spd2, "speed_2"},
    {&Unit::give_feat_vigilance, "vigilant"},
    {&Unit::give_feat_forest_vision, "forest_vision"},
    {&Unit::give_feat_revenge, "revenge"},
}};

// Flag and name must belong to the same row: a giver with only `give_feat_spd1` does not uphold a
// "speed_2" boost.
bool giver_has_aura(const Unit& t, const std::string& effect) {
    for (const AuraFlag& a : kAuras) {
        if (t.*a.flag && effect == a.effect) return true;
    }
    return false;
}

// The side is compared as it stands now, so a giver that has changed sides no longer counts for
// its former allies.
BattleUnit* find_giver(const std::vector<BattleUnit*>& all, int id, int side) {
    for (BattleUnit* g : all) {
        if (g->unit_id == id && g->side == side) return g;
    }
    return nullptr;
}

// `dir` is 1 for a gained boost and -1 for a lost one. A unit without a cell has no place for a
// pop-up and shows none.
void popup_on(BattleRules& r, BattleUnit& u, const std::string& effect, int dir, bool clear) {
    if (!u.cell) return;
    if (clear) r.vis().remove_popups(u.cell);
    r.vis().boost_popup(*u.cell, boost_sprite(effect), dir, 0);
}

// Step 1: auras whose giver left the side or lost the flag go.
void aura_cleanup(BattleRules& r, const std::vector<BattleUnit*>& all, bool popups) {
    for (BattleUnit* u : all) {
        for (std::size_t i = 0; i < u->boosts.size();) {
            const Boost& b = u->boosts[i];
            // Giver 0 marks a boost that is no aura; it ends by its duration, not by this check.
            if (b.from_buffing_unit == 0) {
                ++i;
                continue;
            }
            const BattleUnit* g = find_giver(all, b.from_buffing_unit, u->side);
            if (g && giver_has_aura(g->type, b.effect)) {
                ++i;
                continue;
            }
            // Copied because the erase invalidates `b`. The index then stays put, as the next
            // boost has moved into this slot.
            const std::string effect = b.effect;
            u->boosts.erase(u->boosts.begin() + static_cast<std::ptrdiff_t>(i));
            if (popups) popup_on(r, *u, effect, -1, true);
        }
    }
}

void protect_cells(BattleRules& r, const std::vector<BattleUnit*>& all) {
    // Cleared on the whole board first, so protection does not linger where a protecting unit has
    // left or died.
    for (o_cell* c : r.state().board.all_cells) c->protected_by_unit = 0;
    static constexpr int kAround[7][2] = {{0, 0},  {1, 1},   {1, -1}, {1, 0},
                                          {-1, 1}, {-1, -1}, {-1, 0}};
    for (const BattleUnit* u : all) {
        const std::string& code = u->type.protect_tiles_nearby;
        if (code.empty() || !u->cell) continue;
        for (const auto& d : kAround) {
            o_cell* c = d[0] == 0 && d[1] == 0 ? u->cell : shift_cell(u->cell, d[0], d[1]);
            // Of the unit's own cell and its six neighbours, only those whose letter equals the
            // unit's code are protected.
            if (c && c->type.letter == code) c->protected_by_unit = 1;
        }
    }
}

// Applies one boost to a freshly built record. Number effects add up: a speed of 2 with "speed_1"
// and "speed_2" becomes 5. "noattack" is only reported through the reference, because the attack
// zones are settled after all boosts. "static", "weaken" and "poison" match nothing here, since
// they are handled elsewhere.
void apply_main(BattleUnit& u, const Boost& b, bool& noattack) {
    Unit& t = u.type;
    const std::string& e = b.effect;
    if (e == "speed_1") {
        t.move_speed += 1;
    } else if (e == "speed_2") {
        t.move_speed += 2;
    } else if (e == "speed_5") {
        t.move_speed += 5;
    } else if (e == "noattack") {
        noattack = true;
    } else if (e == "speed_back") {
        u.dir = -u.dir;
        u.image_xscale = u.dir;
    } else if (e == "armor_1") {
        t.extra_hp += 1;
    } else if (e == "vigilant") {
        t.vigilant = 1;
    } else if (e == "forest_vision") {
        t.forest_vision = 1;
    } else if (e == "flight") {
        // Replaces both masks. With no unpreferred terrain left, `stop_on_unpreferred` cannot end
        // the unit's walk.
        t.preferred_passability = 63;
        t.unpreferred_passability = 0;
    } else if (e == "water_walk") {
        // Moves the lake bit from one mask to the other, so planning takes lakes in its first pass
        // and does not stop on them.
        t.preferred_passability |= kPassLake;
        t.unpreferred_passability &= ~kPassLake;
    } else if (e == "provoke") {
        t.weight_modifier = 3;
    } else if (e == "revenge") {
        t.attack_back = 1;
    } else if (e == "control" || e == "confuse") {
        // Both effects put the unit on side 1 and differ only in the player. Nothing has to be
        // undone at the end, because the refresh restores the original player and side first. The
        // colour is chosen again because the earlier choice saw the original player.
        u.player = e == "control" ? 1 : 3;
        u.side = 1;
        choose_unit_color(u);
    } else if (e == "afterlife_z") {
        if (auto z = unit_type("z")) t.spawn_after_death = std::move(*z);
    } else if (e == "afterlife_0") {
        // The copy is made before it is stored inside the same record, and it includes what
        // earlier boosts in the list have already changed.
        Unit self = t;
        t.spawn_after_death = std::move(self);
    } else if (e == "spark_for_kill") {
        t.spark_for_kill += 1;
    } else if (e == "spark_for_kill_2") {
        t.spark_for_kill += 2;
    } else if (e == "spark_for_kill_3") {
        t.spark_for_kill += 3;
    } else if (e == "mana_for_kill") {
        t.mana_for_kill += 1;
    } else if (e == "mana_for_kill_2") {
        t.mana_for_kill += 2;
    } else if (e == "mana_for_kill_3") {
        t.mana_for_kill += 3;
    }
}

// Strips the abilities but leaves speed, the rewards for kills and `weight_modifier` alone. It
// also removes what other boosts gave, such as the `extra_hp` of "armor_1".
void apply_weaken(BattleUnit& u) {
    Unit& t = u.type;
    t.can_push = t.non_pushable = t.no_los_attack = t.multi_attack = 0;
    t.attack_back = t.advance_after_attack = t.super_advance = t.forest_vision = 0;
    t.magic_armor = t.extra_hp = t.vigilant = 0;
    t.give_feat_spd1 = t.give_feat_spd2 = t.give_feat_vigilance = 0;
    t.give_feat_revenge = t.give_feat_nolos = t.give_feat_forest_vision = 0;
    t.spawn_after_death.reset();
    // Returns the passability of the kind itself, which undoes "flight" and "water_walk".
    if (auto kind = unit_type(t.letter)) {
        t.preferred_passability = kind->preferred_passability;
        t.unpreferred_passability = kind->unpreferred_passability;
    }
    // Lowers a positive value to 0 and keeps a negative one, so a unit at -1 is not raised.
    u.current_hp = std::min(u.current_hp, 0);
}

}  // namespace

std::string boost_sprite(std::string_view e) {
    static constexpr std::pair<std::string_view, std::string_view> kSprites[] = {
        {"speed_1", "s_feat_spd_1"},
        {"speed_2", "s_feat_spd_2"},
        {"speed_5", "s_feat_spd_5"},
        {"static", "s_feat_static"},
        {"noattack", "s_feat_no_attack"},
        {"speed_back", "s_feat_spd_back"},
        {"armor_1", "s_feat_armor"},
        {"vigilant", "s_feat_vigilance"},
        {"forest_vision", "s_feat_forest_vision"},
        {"flight", "s_feat_flight"},
        {"water_walk", "s_feat_water_walk"},
        {"provoke", "s_feat_provoke"},
        {"revenge", "s_feat_attackback"},
        {"control", "s_feat_controlled"},
        {"confuse", "s_feat_confused"},
        {"afterlife_z", "s_feat_spawn_after_death"},
        {"afterlife_0", "s_feat_spawn_after_death"},
        {"spark_for_kill", "s_feat_spark_for_kill"},
        {"spark_for_kill_2", "s_feat_spark_for_kill_2"},
        {"spark_for_kill_3", "s_feat_spark_for_kill_3"},
        {"mana_for_kill", "s_feat_mana_for_kill"},
        {"mana_for_kill_2", "s_feat_mana_for_kill_2"},
        {"mana_for_kill_3", "s_feat_mana_for_kill_3"},
        {"poison", "s_feat_poison"},
        {"weaken", "s_feat_weaken"},
    };
    for (const auto& [name, sprite] : kSprites) {
        if (name == e) return std::string(sprite);
    }
    return "s_feat_empty";
}

void check_and_apply_boosts_from_unit(BattleRules& r, BattleUnit& giver, const std::string& effect,
                                      bool popups) {
    // A unit without an id could not be told apart from "no giver" later.
    if (giver.unit_id <= 0) return;
    for (BattleUnit* u : rules_units(r)) {
        if (u == &giver || u->side != giver.side || u->type.cant_be_targeted) continue;
        bool holds = false;
        // One boost per giver is the limit, whatever its effect: a giver with both the speed_1 and
        // vigilance flags grants only "speed_1". Two different givers of "speed_1" do add up to 2.
        for (const Boost& b : u->boosts) holds = holds || b.from_buffing_unit == giver.unit_id;
        if (holds) continue;
        u->boosts.push_back(Boost{effect, kBoostForever, giver.unit_id});
        if (popups) popup_on(r, *u, effect, 1, true);
    }
}

void refresh_all_boosts(BattleRules& r, bool popups) {
    if (!r.units || !r.units->state) return;
    const std::vector<BattleUnit*> all = rules_units(r);

    // Steps 1 and 2 read the records, players and sides of the previous refresh.
    aura_cleanup(r, all, popups);
    // Comes after the clean-up, so a lapsed aura frees its receiver for another one from the same
    // giver. The flags read here are those the previous refresh left: "weaken" zeroed them there,
    // so a weakened giver grants nothing.
    for (BattleUnit* g : all) {
        for (const AuraFlag& a : kAuras) {
            if (g->type.*a.flag) check_and_apply_boosts_from_unit(r, *g, a.effect, popups);
        }
    }
    protect_cells(r, all);

    // Must precede the boosts, or a unit would stay controlled after its "control" has ended.
    for (BattleUnit* u : all) u->player = u->orig_player;
    for (BattleUnit* u : all) u->side = u->orig_side;
    // Building a record is the costly part of a refresh: the first unit of a kind gets a fresh
    // one and the others of that kind copy it, before any boost touches it.
    std::vector<std::pair<std::string_view, const Unit*>> built;
    for (BattleUnit* u : all) {
        const auto it = std::find_if(built.begin(), built.end(),
                                     [&](const auto& k) { return k.first == u->type.letter; });
        if (it == built.end()) {
            // A code no kind answers to keeps the record it has.
            const bool fresh = unit_type_into(u->type.letter, u->type);
            // Key and pointer both refer into this unit's record, so it must not be assigned again
            // before the loop ends. A null pointer makes later units with the same unknown code
            // keep their records too.
            built.emplace_back(u->type.letter, fresh ? &u->type : nullptr);
        } else if (it->second) {
            u->type = *it->second;
        }
    }
    for (BattleUnit* u : all) choose_unit_color(*u);
    // Zeroing comes before the speed boosts, so "static" together with "speed_2" gives a speed of
    // 2, wherever they stand in the list.
    for (BattleUnit* u : all) {
        for (const Boost& b : u->boosts) {
            if (b.effect == "static") u->type.move_speed = 0;
        }
    }
    std::vector<char> noattack(all.size(), 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        bool no = false;
        // By index: nothing here adds boosts, but a copy keeps the loop honest.
        const std::vector<Boost> list = all[i]->boosts;
        for (const Boost& b : list) apply_main(*all[i], b, no);
        noattack[i] = no;
    }
    // A pass of its own after all main effects, so "weaken" wins even over boosts that stand later
    // in the list.
    for (BattleUnit* u : all) {
        for (const Boost& b : u->boosts) {
            if (b.effect == "weaken") apply_weaken(*u);
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        Unit& t = all[i]->type;
        if (noattack[i]) {
            // Cleared at the source too, so a later zone rebuild cannot bring it back.
            t.attack_cells.clear();
            t.attack_cells_pos.clear();
            t.attack_cells_neg.clear();
        } else {
            // Zones are chosen last, when side, facing and record are settled.
            choose_unit_atk_zones(*all[i]);
        }
    }
}

void boost_apply_in_auto(BattleRules& r, BattleUnit& u, const Boost& b) {
    if (u.type.cant_be_targeted && b.effect == "weaken") return;
    // The giver is set to 0 whatever `b` holds, so the aura clean-up leaves this boost alone.
    u.boosts.push_back(Boost{b.effect, b.duration, 0});
    popup_on(r, u, b.effect, 1, true);
    refresh_all_boosts(r);
}

void unit_take_hit_now(BattleUnit& u) {
    unit_hurt(u);
    unit_apply_damage(u);
}

// An index past the end is ignored. The record keeps the lost effect until the next refresh, which
// is the caller's to start.
void remove_boost_at(BattleRules& r, BattleUnit& u, std::size_t i, bool clear_first) {
    if (i >= u.boosts.size()) return;
    const std::string effect = u.boosts[i].effect;
    u.boosts.erase(u.boosts.begin() + static_cast<std::ptrdiff_t>(i));
    popup_on(r, u, effect, -1, clear_first);
}

void countdown_all_boosts(BattleRules& r, BattleUnit& u) {
    for (std::size_t i = 0; i < u.boosts.size();) {
        Boost& b = u.boosts[i];
        // A duration of 1 drops to 0 and ends now; a duration of 2 lasts for one more countdown.
        --b.duration;
        // A stored duration of 0 or less would otherwise never end.
        if (b.duration <= 0) {
            // Taken off before the hit: a hit that lands other pending hits may refresh and
            // reorder the list.
            const std::string effect = b.effect;
            u.boosts.erase(u.boosts.begin() + static_cast<std::ptrdiff_t>(i));
            if (effect == "poison") unit_take_hit_now(u);
            popup_on(r, u, effect, -1, true);
        } else {
            ++i;
        }
        choose_unit_color(u);
    }
    // Runs after the whole list has been counted, so the records drop the effects of all ended
    // boosts together.
    refresh_all_boosts(r);
}

}  // namespace kv
