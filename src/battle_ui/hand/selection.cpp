/*
 * Turns the pointer and presses on hand cards into the battle's current choice.
 * card_selection_step works out whether a card is usable and hovered, publishes its record to the
 * battle and passes a press to card_press, which clears the old choice before making the new one.
 * gui_clear_menus drops a choice, and cancel_selection wraps it with undoing previews and planning
 * again. The choice lives in several places, the card's fixed flag, the battle's dummy_fixed and
 * the fixed record of its class, which have to change together.
 */
#include "battle_ui/hand/selection.h"

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle/controller/replan.h"
#include "battle/enemy/suitability.h"
#include "battle/units/movement.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/o_main.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"

namespace kv {

namespace {

bool nothing_fixed(const o_game& g) {
    return g.dummy_fixed.is_none();
}

// Both the card's flag and the battle's id must agree, so a flag left over from an earlier choice
// does not count.
bool is_fixed_card(const o_game& g, const o_box_dummy& c) {
    return c.fixed && g.dummy_fixed == c.id();
}

// A spell without a stored digit reads as '9' and so stays unusable. Other classes read a digit
// too, but card_inactive ignores it for them.
char cooldown_digit(const o_game& g, const o_box_dummy& c) {
    const auto k = static_cast<std::size_t>(c.pool_num);
    return k < g.st.spells_cd.size() ? g.st.spells_cd[k] : '9';
}

void unfix_all(Scene& scene) {
    scene.each<o_box_dummy>([](o_box_dummy& c) { c.fixed = 0; });
}

// The card's own marks: the cells that suit it now.
void mark_for(o_game& g, const o_box_dummy& c) {
    BattleState& b = g.st;
    switch (c.card_class) {
        case 0:
            if (c.unit) {
                check_for_deploy_type(b, *c.unit);
                check_for_unit_magic_type(b, *c.unit);
            }
            break;
        case 1:
            if (c.tile) check_for_cell_magic_type(b, *c.tile);
            break;
        case 2:
            if (c.spell)
                check_for_spell(b, c.spell->cell_filter, c.spell->cell_type_filter,
                                c.spell->effect);
            break;
        case 3:
            check_for_unit_magic(b);
            break;
        default:
            break;
    }
}

}  // namespace

CardOffer card_offer(const o_game& g) {
    CardOffer o;
    o.phase = g.st.game_phase;
    o.mana = g.st.mana;
    o.deploy_possible = g.deploy_possible;
    o.unit_change_possible = g.unit_change_possible;
    o.tile_change_possible = g.tile_change_possible;
    o.unit_take_possible = g.unit_take_possible;
    return o;
}

// A spell needs enough mana, a digit of '0' and phase 0: cost 3 with 3 mana is usable, the same
// with digit '2' is not. A unit needs the mana and either a deployment or a unit change. Anything
// that is not a digit counts as a cooldown of 9, and an unknown class is inactive.
bool card_inactive(int card_class, int manacost, char cooldown, const CardOffer& o) {
    switch (card_class) {
        case 0:
            return manacost > o.mana || (!o.deploy_possible && !o.unit_change_possible);
        case 1:
            return !o.tile_change_possible;
        case 2: {
            const int cd = cooldown >= '0' && cooldown <= '9' ? cooldown - '0' : 9;
            return manacost > o.mana || cd > 0 || o.phase != 0;
        }
        case 3:
            return !o.unit_take_possible;
        default:
            return true;
    }
}

// Inactivity bars only the press: an inactive card still reacts to the pointer, publishes its
// record and marks cells.
void card_selection_step(o_game& g, o_box_dummy& c) {
    // Inactive.
    c.inactive =
        c.disappearing || c.just_spawned
            ? 1
            : card_inactive(c.card_class, c.manacost(), cooldown_digit(g, c), card_offer(g));
    // The pointer.
    Engine* e = engine_ptr();
    const Input* in = e ? &e->input() : nullptr;
    const int p = g.st.game_phase;
    c.old_mouse_over = c.mouse_over;
    c.mouse_over = in && (p == 0 || p == 5) && c.visible && !g.show_tutor_splash &&
                           c.covers(in->gui_mouse_x(), in->gui_mouse_y())
                       ? 1
                       : 0;
    // Comparing with the previous step plays the sound once on entering, not on every step of
    // hovering.
    if (c.mouse_over && !c.old_mouse_over) play_hover_sound();
    if (c.mouse_over) g.reset_anim_step();
    // Publishing: the fixed card, or the hovered one while nothing is fixed.
    const bool free = nothing_fixed(g);
    // While one card is fixed, pointing at another publishes nothing, so the shown record stays
    // that of the choice.
    const bool publish = is_fixed_card(g, c) || (free && c.mouse_over);
    if (publish) {
        switch (c.card_class) {
            case 0:
                g.hovered_pool_unit_type = c.unit;
                break;
            case 1:
                g.hovered_magic_cell_type = c.tile;
                break;
            case 2:
                g.spell_hovered_type = c.spell;
                break;
            case 3:
                g.take_button_hovered = 1;
                break;
            default:
                break;
        }
        // With a card fixed, the marks made by its choice have to stand, so hovering must not
        // replace them.
        if (free) mark_for(g, c);
    }
    c.selected_for_show = publish ? 1 : 0;
    // The press.
    if (c.mouse_over && in && in->mouse_pressed(MouseButton::left)) card_press(g, c);
}

// Returns whether the card is now chosen. An inactive card is refused before anything is cleared,
// so the earlier choice survives; a refusal by choose_card comes after the clearing and leaves
// nothing chosen. Pressing the card already chosen clears it and chooses it again instead of
// putting it down.
bool card_press(o_game& g, o_box_dummy& c) {
    Scene* scene = g.scene();
    if (c.inactive || !scene) {
        play_sound(sound_ids().snd_bzzzt);
        return false;
    }
    unfix_all(*scene);
    // Has to come before choose_card, because it drops the modes and dummy_fixed that the new
    // choice sets.
    gui_clear_menus(g);
    g.actions().return_to_static();
    replan_all_and_dangers(g.rules);
    unit_move_find_all_stops(g.units);
    g.hovered_pool_unit_type.reset();
    g.hovered_magic_cell_type.reset();
    g.spell_hovered_type.reset();
    if (o_main* m = main_object(*scene)) m->snake_roll = 120;
    // The card's choice: its modes on and its cells marked.
    if (!g.actions().choose_card(c.card_class, c.pool_num)) {
        play_sound(sound_ids().snd_bzzzt);
        return false;
    }
    c.fixed = 1;
    c.selected_for_show = 1;
    g.dummy_fixed = c.id();
    switch (c.card_class) {
        case 0:
            g.fixed_pool_unit_type = c.unit;
            g.hovered_pool_unit_type = c.unit;
            break;
        case 1: {
            g.fixed_magic_cell_type = c.tile;
            g.hovered_magic_cell_type = c.tile;
            unit_move_find_all_stops(g.units);
            // The baselines the plan display compares a tile preview with.
            for (BattleUnit* u : g.all_units()) {
                // Copied after the replan and the fresh search for stops, so the baselines do not
                // hold values of an earlier plan.
                u->step_order_static = u->step_order;
                u->enemies_in_los_static = u->enemies_in_los;
            }
            g.st.all_unit_stops_static = g.st.all_unit_stops;
            for (BattleUnit* u : g.all_units()) {
                if (u->side == 2) u->danger_for_zoloto_static = u->danger_for_zoloto;
            }
            break;
        }
        case 2:
            g.spell_fixed_type = c.spell;
            g.spell_hovered_type = c.spell;
            break;
        case 3:
            g.take_button_hovered = 1;
            break;
        default:
            break;
    }
    return true;
}

// An empty cell needs the empty bit and a shared passability bit; a road also asks for bit 1, so
// filter 4 fails on a road of passability 4 while filter 5 passes. An occupied cell is judged by
// its unit alone.
bool spell_halo_on(const Spell& s, const o_cell& c) {
    if (!c.unit) {
        if (!(s.cell_filter & kOccEmpty)) return false;
        if (!(s.cell_type_filter & c.type.passability)) return false;
        return !(c.on_road() && !(s.cell_type_filter & 1));
    }
    // Player 1 gives bit 1, player 2 bit 2, player 3 bit 4. The clamp keeps the shift within an
    // int.
    const int bit = 1 << std::clamp(c.unit->player - 1, 0, 30);
    return (s.cell_filter & bit) && !c.unit->type.cant_be_targeted;
}

// Relies on the suits_for marks of the hovered cell, so these have to be current. A card in flight
// gets no halo.
int card_halo(const o_game& g, const o_box_dummy& c) {
    if (c.inactive || !g.no_magic_menus_active() || g.st.undoing || !c.resting()) return 0;
    const o_cell* h = g.cell_hovered;
    switch (c.card_class) {
        case 2:
            return h && c.spell && spell_halo_on(*c.spell, *h) ? 1 : 0;
        case 0:
            // In this phase a unit card glows without a hovered cell.
            if (g.st.game_phase == 5) return 1;
            if (!h || !c.unit) return 0;
            if (h->suits_for_unit_magic || h->suits_for_spawn1) return 1;
            return h->suits_for_spawn1_for_sparks && c.unit->deploy_outside_zone &&
                           shares_bit(h->type.passability, c.unit->preferred_passability)
                       ? 1
                       : 0;
        case 1:
            if (!h || !c.tile) return 0;
            // A tile would change nothing on a cell of its own letter, so that gives no halo.
            if (!h->suits_for_cell_magic_all_types || h->type.letter == c.tile->letter) return 0;
            return c.tile->road_breaker && h->on_road() ? 0 : 1;
        case 3:
            return h && h->suits_for_unit_magic ? 1 : 0;
        default:
            return 0;
    }
}

void gui_clear_menus(o_game& g) {
    check_for_cell_magic(g.st);
    if (Scene* s = g.scene()) unfix_all(*s);
    g.dummy_fixed = InstanceId::none();
    g.fixed_pool_unit_type.reset();
    g.fixed_magic_cell_type.reset();
    g.spell_fixed_type.reset();
    g.actions().drop_modes();
    g.cell_fixed = InstanceId::none();
    // Goes with the choice, so a halo or hover test finds no cell until one is published again.
    g.cell_hovered = nullptr;
    if (g.show_tutor_splash) {
        g.ui().close_tutor_pages(g);
        g.show_tutor_splash = 0;
    }
    // The board takes its colour back, every cell stepping at once.
    g.tiles_desaturate = 0;
    g.tiles_desaturate_center = InstanceId::none();
    for (o_cell* c : g.st.board.all_cells)
        if (c) {
            c->alarm[0] = 1;
            wake_cell(*c);
        }
}

// Brings slots and pool indices in line with pools an action has changed. The re-lay may rebuild
// the hand, so card pointers held from before the call must not be used after it.
void fix_gui_after_action_ui(o_game& g) {
    Scene* s = g.scene();
    if (!s) return;
    unfix_all(*s);
    box_dummy_rearrange(*s, g);
}

// Previews are taken back first, so the replan works on the real board, and the stops are searched
// last because they follow from the new plan.
void cancel_selection(o_game& g) {
    g.ui().revert_previews(g);
    gui_clear_menus(g);
    replan_all_and_dangers(g.rules);
    unit_move_find_all_stops(g.units);
}

}  // namespace kv
