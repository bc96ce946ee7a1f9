/*
 * Carries out a cast spell on one cell of the battle. spell_apply takes the mana, records the
 * letter, starts sound and picture, and calls spell_effect_apply, which picks one branch by the
 * effect string. The longer branches live in helpers that change units, boosts or terrain and send
 * the visuals through r.vis(). Afterwards spell_apply rebuilds turn order, plans, dangers and
 * stops, in that sequence, even where a helper has already refreshed part of them.
 */
#include "battle/units/spell_effects.h"

#include <algorithm>

#include "battle/controller/replan.h"
#include "battle/enemy/suitability.h"
#include "battle/units/attack.h"
#include "battle/units/boosts.h"
#include "battle/units/movement.h"
#include "battle/units/turn_order.h"
#include "platform/video/art/sprite_art.h"
#include "rules/globals.h"
#include "rules/services.h"

namespace kv {

namespace {

// A unit without a cell gets no pop-up, though the caller has already stored its boost.
void gained_popup(BattleRules& r, BattleUnit& u, const std::string& effect, double dy = 0) {
    if (u.cell) r.vis().boost_popup(*u.cell, boost_sprite(effect), 1, dy);
}

// Removes every boost of the unit that `pred` picks, in list order, each with a lost pop-up.
template <class Pred>
void remove_boosts_if(BattleRules& r, BattleUnit& u, bool clear_first, Pred pred) {
    // The index moves on only when nothing is removed, because the next boost slides into slot i.
    // This relies on remove_boost_at shortening the list; otherwise the loop would not end.
    for (std::size_t i = 0; i < u.boosts.size();) {
        if (pred(u.boosts[i])) {
            remove_boost_at(r, u, i, clear_first);
        } else {
            ++i;
        }
    }
}

void effect_boost(BattleRules& r, o_cell& cell, BattleUnit* u, const Spell& spell) {
    r.vis().remove_popups(&cell);
    // Old pop-ups on the cell are cleared even if there is no unit to boost.
    if (!u || !spell.boost) return;
    const Boost& t = *spell.boost;
    if (t.effect == "poison" && u->type.road_user) {
        // A convoy member has no turns to wait for: the poison strikes at once.
        unit_take_hit_now(*u);
        return;
    }
    // The joined name becomes two entries, each with the full duration. The second pop-up is
    // offset by -30 so the two do not overlap.
    if (t.effect == "static+noattack") {
        u->boosts.push_back(Boost{"static", t.duration, 0});
        u->boosts.push_back(Boost{"noattack", t.duration, 0});
        gained_popup(r, *u, "static");
        gained_popup(r, *u, "noattack", -30);
    } else {
        u->boosts.push_back(Boost{t.effect, t.duration, 0});
        gained_popup(r, *u, t.effect);
        // The extra point goes straight onto current_hp and is not capped at extra_hp.
        if (t.effect == "armor_1") u->current_hp += 1;
    }
    refresh_all_boosts(r);
}

void effect_sparks(BattleRules& r, o_cell& cell, int n) {
    BattleState& b = r.state();
    if (n <= 0) return;
    r.vis().sparks_fly(cell, n);
    // The total stops at the sparks needed for full energy, and any surplus is lost: with 10
    // sparks per energy and a maximum of 3, 28 + 5 gives 30. The inner max keeps the upper bound
    // from dropping below 0, which std::clamp requires.
    b.energy_sparks =
        std::clamp(b.energy_sparks + n, 0, std::max(0, b.sparks_in_energy * b.max_energy));
    play_sound(globals().snd_fly_across_screen);
}

// Gives the boost to each targetable unit of side 1, wherever it stands. Effect and duration come
// from `give`, while the spell supplies only the picture.
void effect_mass(BattleRules& r, const Spell& spell, const Boost& give) {
    r.vis().remove_popups(nullptr);
    for (BattleUnit* u : rules_units(r)) {
        if (u->side != 1 || u->type.cant_be_targeted) continue;
        u->boosts.push_back(give);
        gained_popup(r, *u, give.effect);
        // The picture is played on each target here, because spell_apply skips it for effects
        // starting with "mass_".
        if (u->cell && spell.effect_sprite != "s_empty") {
            r.vis().spell_effect(*u->cell, spell.effect_sprite);
        }
    }
    refresh_all_boosts(r);
}

void effect_summon(BattleRules& r, o_cell& cell, const std::string& code) {
    // Played before the checks, so the summoning shows even when the cell is taken or the code is
    // unknown.
    r.vis().spell_effect(cell, "s_effect_summon");
    if (cell.unit) return;  // one unit per cell
    std::optional<Unit> kind = unit_type(code);
    if (!kind) return;
    BattleUnit* u = create_battle_unit(*r.units, &cell, std::move(*kind), 3);
    if (!u) return;
    // Armour and hit points are filled in from the type before boosts, attack zones and plans are
    // worked out, since those steps run over a board that now includes this unit.
    u->current_armor = u->type.magic_armor;
    u->current_hp = u->type.extra_hp;
    choose_unit_color(*u);
    refresh_all_boosts(r);
    choose_unit_atk_zones(*u);
    replan_all(r);
    unit_move_find_all_stops(*r.units);
    check_for_evac_zone(r.state());
}

void effect_plant(BattleRules& r, o_cell& cell, const std::string& code) {
    std::optional<Tile> tile = tile_type(code);
    if (!tile) return;
    // The old look has to be saved before the tile is replaced, because the overlay needs it for
    // the change from old to new.
    CellOldLook old{cell.type, cell.halfroad, cell.decal2, ""};
    r.vis().cell_to_layer(cell, "Instances");
    cell.type = std::move(*tile);
    cell.sprite_index = cell.type.sprite;
    // Runs after the new tile is in place, so that plans and dangers are worked out on the changed
    // terrain.
    replan_all_and_dangers(r);
    unit_move_find_all_stops(*r.units);
    r.vis().show_changes(true);
    r.vis().overlay2_play(cell, "change_1", old);
    r.vis().fix_gui_after_action();
}

void effect_bunnification(BattleRules& r, o_cell& cell, BattleUnit& u) {
    std::optional<Unit> bunny = unit_type("Й");
    if (!bunny) return;
    // Taken before the type and sprite change, so the overlay still has the unit's former picture.
    CellOldLook old{cell.type, cell.halfroad, cell.decal2, u.sprite_index};
    // Only the type is swapped, and the unit object keeps its cell and its boosts. Hit points and
    // armour restart from the new type, so earlier wounds do not carry over.
    u.type = std::move(*bunny);
    u.current_armor = u.type.magic_armor;
    u.current_hp = u.type.extra_hp;
    // figure() is asked after the type swap so that it picks the new creature's idle picture.
    u.sprite_index = u.figure(UnitPose::idle);
    for (BattleUnit* v : rules_units(r)) choose_unit_color(*v);
    refresh_all_boosts(r);
    unit_move_planning(u);
    unit_move_find_all_stops(*r.units);
    choose_unit_atk_zones(u);
    check_for_danger_zones(r);
    check_dangers_for_zoloto(r);
    r.vis().gui_update_order();
    r.vis().overlay2_play(cell, "change_1", old);
    r.vis().unit_transform_flash(u);
    r.vis().fix_gui_after_action();
}

void effect_tornado(o_cell& cell) {
    // Neighbours down-right, up-right, right, down-left, up-left, left, each pushed outward.
    static constexpr int kDirs[6] = {3, 1, 2, 6, 4, 5};
    for (int d : kDirs) {
        // The same d finds the neighbour and sets the push, so units move away from the centre.
        // Whatever stands on the centre cell is not touched.
        BattleUnit* v = unit_on(neighbour_in_direction(&cell, d));
        if (!v || v->type.non_pushable) continue;
        v->push_starter = 0;
        push_unit(*v, d);
    }
}

void effect_armor_down(BattleRules& r, BattleUnit& u) {
    if (u.current_hp <= 0) return;
    const int n = u.type.extra_hp + u.type.magic_armor;
    // k numbers the lost point, counted before the subtraction. With extra_hp 2, magic_armor 1 and
    // current_hp 2, n is 3 and k is 3 - 2 + 1 = 2.
    const int k = n - u.current_hp + 1;
    u.current_hp -= 1;
    r.vis().armor_point_lost(u, k, n);
}

}  // namespace

// Tries the effect names in turn and runs the first match; an unknown name changes nothing.
// Branches that need a unit do nothing on an empty cell.
void spell_effect_apply(BattleRules& r, o_cell& cell, const Spell& spell) {
    if (!r.has_battle()) return;
    BattleState& b = r.state();
    BattleUnit* u = unit_on(&cell);
    const std::string& e = spell.effect;
    if (e == "boost") {
        effect_boost(r, cell, u, spell);
    } else if (const int n = spell_effect_sparks(e); n >= 0) {
        // A negative count means the effect is not about sparks. Zero still ends up here, and
        // effect_sparks then returns at once.
        effect_sparks(r, cell, n);
    } else if (e == "dispel") {
        if (!u) return;
        remove_boosts_if(r, *u, false, [](const Boost&) { return true; });
        refresh_all_boosts(r);
    } else if (e == "deploy_zone") {
        cell.magically_deploy_zone = 1;
    } else if (e == "spell_cd_down") {
        for (char& d : b.spells_cd) {
            // Cooldowns are kept as digit characters, so '3' becomes '2' and '1' becomes '0'. '0'
            // and non-digits stay as they are.
            if (d >= '1' && d <= '9') --d;
        }
    } else if (e == "mass_speed_1") {
        effect_mass(r, spell, Boost{"speed_1", 3, 0});
    } else if (e == "mass_vigilance") {
        effect_mass(r, spell, Boost{"vigilant", 2, 0});
    } else if (e == "unsummon") {
        if (u) u->start_evac();
    } else if (const std::string code = spell_effect_summon_code(e); !code.empty()) {
        effect_summon(r, cell, code);
    } else if (const std::string tile = spell_effect_plant_terrain(e); !tile.empty()) {
        effect_plant(r, cell, tile);
    } else if (e == "bunnification") {
        if (u) effect_bunnification(r, cell, *u);
    } else if (e == "kill") {
        if (u) unit_take_hit_now(*u);
    } else if (e == "tornado+kill") {
        // The unit in the centre is struck first, then the neighbours are pushed.
        if (u) unit_take_hit_now(*u);
        effect_tornado(cell);
    } else if (e == "tornado") {
        effect_tornado(cell);
    } else if (e == "push_right") {
        if (u && !u->type.non_pushable) {
            u->push_starter = 0;
            push_unit(*u, 2);
        }
    } else if (e == "armor_-1") {
        if (u) effect_armor_down(r, *u);
    } else if (e == "heal+cure") {
        if (!u) return;
        u->current_hp = u->type.extra_hp;
        remove_boosts_if(r, *u, true, [](const Boost& bo) {
            return bo.effect == "poison" || bo.effect == "weaken";
        });
        refresh_all_boosts(r);
    } else if (e == "heal") {
        if (!u) return;
        // Unlike "heal+cure", this branch removes poison but does not write current_hp.
        remove_boosts_if(r, *u, true, [](const Boost& bo) { return bo.effect == "poison"; });
        refresh_all_boosts(r);
    }
}

void spell_apply(BattleRules& r, o_cell& cell, const Spell& spell) {
    if (!r.units || !r.units->state) return;
    BattleState& b = r.state();
    // A negative cost counts as 0, and a cost above the mana left empties it: 3 mana and a cost of
    // 5 leave 0.
    b.mana = std::max(0, b.mana - std::max(0, spell.manacost));
    b.mana_to_show = b.mana;
    b.casted += spell.letter;
    play_sound_faster(spell.sound);

    const bool mass = spell.effect.starts_with("mass_");
    // A boost spell without a picture of its own gets a general overlay, using the cell's look
    // from before the effect runs.
    if (spell.effect == "boost" && spell.effect_sprite == "s_empty") {
        r.vis().overlay2_play(cell, "spell_1",
                              CellOldLook{cell.type, cell.halfroad, cell.decal2, ""});
    } else if (spell.effect_sprite != "s_empty" && !mass) {
        r.vis().spell_effect(cell, spell.effect_sprite);
    }

    spell_effect_apply(r, cell, spell);

    // Set whether or not the effect found anything to act on.
    b.magic_magic_succ = 1;
    refresh_all_boosts(r);
    // The numbering first: the plans' target choice reads it.
    plr_turn_order(*r.units);
    turn_order_for_show(*r.units);
    replan_all_and_dangers(r);
    unit_move_find_all_stops(*r.units);
    danger_take_static(r);
    // The display is updated last, once order and plans are final.
    r.vis().gui_update_order();
    r.vis().gui_clear_menus();
}

}  // namespace kv
