#pragma once
// The player's five board actions on cells: choosing a hand card marks the cells that suit it,
// hovering a suitable cell previews the action on the real board (every unit re-plans so the
// displays show the consequences), leaving takes the preview back, and a commit pays the
// action's mana and sparks and updates the hand. A headless player (tests, the battle runner)
// drives the same calls the cells make for the pointer.
#include <optional>
#include <string>

#include "battle/units/o_unit.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

class o_game;

enum class CellAction : int { none, deploy, tile_swap, unit_swap, take_back, spell };

// Hand card classes.
enum CardClass : int { kCardUnit = 0, kCardTile = 1, kCardSpell = 2, kCardTakeBack = 3 };

// What an action on a cell costs now.
struct ActionPrice {
    int mana = 0;
    int sparks = 0;
    friend bool operator==(const ActionPrice&, const ActionPrice&) = default;
};

// The selection, the preview and the commits of one battle controller. The controller must
// outlive it; a preview still shown when it goes is taken back.
class CellActions {
  public:
    explicit CellActions(o_game& g);
    ~CellActions();
    CellActions(const CellActions&) = delete;
    CellActions& operator=(const CellActions&) = delete;

    // The action modes of the chosen card (a unit card sets deploy and unit swap together).
    int unit_deploy_mode = 0, cell_change_mode = 0, unit_change_mode = 0, unit_take_mode = 0;
    int spell_mode = 0;
    // Sparks the run's perks pay for each kind of committed action, from the controller's run.
    int sparks_for_deploy = 0, sparks_for_tilechange = 0, sparks_for_unitchange = 0;

    // Picks a hand card: class 0 a unit of the hand, 1 a tile, 2 a spell of the spellbook, 3
    // the take-back card, `pool_num` its index. Runs the suitability marks of the card. False
    // (and nothing chosen) when the card does not exist or its action is not offered now: the
    // phase, the free use spent without the sparks for a repeat, the mana, a spell's cooldown.
    bool choose_card(int card_class, int pool_num);
    // Drops the chosen card (takes a preview back first).
    void clear_selection();
    // Drops the chosen card and its modes but keeps a preview on the board: it is taken back
    // when the pointer leaves its cell (the interface's selection reset).
    void drop_modes();
    // Forgets the preview without touching the board (the board is already gone).
    void forget();

    // The action the chosen card would make on the cell, none when the cell does not suit it.
    CellAction action_on(const o_cell& c) const;
    // The price of that action on the cell; nullopt when the cell does not suit the card.
    std::optional<ActionPrice> price_on(const o_cell& c) const;
    // Whether the mana and the sparks cover that price.
    bool affordable_on(const o_cell& c) const;

    // Shows the action on the cell (taking back another cell's preview). False when nothing is
    // chosen, the cell does not suit it, something animates or the phase is not 0 or 5.
    bool preview(o_cell& c);
    // Takes the shown preview back exactly (cell_return_to_static).
    void return_to_static();
    // Commits the preview shown on the cell: pays, changes the board and the hand, then ends
    // the selection (fix_gui_after_action). False, with nothing changed and the preview kept,
    // when the cell shows no preview or the price cannot be paid.
    bool commit(o_cell& c);

    o_cell* selected() const { return selected_; }
    CellAction previewing() const { return shown_; }
    int card_class() const { return card_class_; }
    int card_pool_num() const { return pool_num_; }

  private:
    o_game& g_;
    int card_class_ = -1;
    int pool_num_ = -1;
    o_cell* selected_ = nullptr;
    CellAction shown_ = CellAction::none;
    Tile old_tile_;
    std::optional<Unit> old_unit_;
    int old_armor_ = 0, old_hp_ = 0;
    UnitRef preview_unit_;

    const Unit* card_unit() const;
    const Tile* card_tile() const;
    const Spell* card_spell() const;
    bool spell_ready(int slot) const;
    bool repeat_affordable(int flag) const;
    void mark_cells();
    void reset_modes();
    void after_board_change(bool order, bool shown);
    void pay_repeat(int flag);
    void perk_sparks(o_cell& c, int n);
};

// Ends a committed action: the selection and modes are cleared, boosts refreshed, exit cells
// and tile-swap marks recomputed, every unit re-plans, stops, dangers and convoy dangers are
// recomputed, and the danger baselines take the current values; then the interface lays its
// GUI out again.
void fix_gui_after_action(o_game& g);

}  // namespace kv
