#pragma once
// How a hand card takes part in choosing an action: when it is inactive, what pointing at it
// publishes into the battle controller, what a click on it chooses (the action modes and the
// marked cells), its halo, and the two ways the interface ends a selection.
#include <string>

namespace kv {

class Scene;
class o_game;
class o_box_dummy;
struct Spell;
struct Unit;
struct Tile;
class o_cell;

// What decides whether a card is inactive, read off the battle.
struct CardOffer {
    int phase = 0;
    int mana = 0;
    int deploy_possible = 0, unit_change_possible = 0, tile_change_possible = 0;
    int unit_take_possible = 0;
};
CardOffer card_offer(const o_game& g);
// A card of this class and cost is inactive; `cooldown` is a spell's cooldown digit ('0' to
// '9', anything else counts as cooling down). Leaving or waiting cards are always inactive.
bool card_inactive(int card_class, int manacost, char cooldown, const CardOffer& o);

// The card's selection steps of one update: inactive, the pointer and its sound, publishing
// and the reaction to a left press.
void card_selection_step(o_game& g, o_box_dummy& card);
// Chooses the card as a click does (also what a test's click ends in). False when the card is
// inactive: the refusal sound plays and the selection stays as it was.
bool card_press(o_game& g, o_box_dummy& card);
// The card's halo, from the hovered cell and the action icons (end update).
int card_halo(const o_game& g, const o_box_dummy& card);
// The halo rule of a spell card over one cell.
bool spell_halo_on(const Spell& s, const o_cell& c);

// Ends the selection: tile marks back to the general ones, every card unfixed, the fixed
// types, modes, the fixed and hovered cells cleared, an open help page closed.
void gui_clear_menus(o_game& g);
// The interface's part of settling after a committed action: cards unfixed and re-laid.
void fix_gui_after_action_ui(o_game& g);
// A press on nothing ended the selection: previews go, the menus clear, the board re-plans.
void cancel_selection(o_game& g);

}  // namespace kv
