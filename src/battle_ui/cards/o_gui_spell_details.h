#pragma once
// The spell and tile details cards. The spell card shows a spell's picture in its magenta
// frame, its name, cost, cooldown and description, and carries the spell's icons (never
// drawn) for the all-details overlay; in battle it takes the unit card's place at the bottom
// right. The tile card shows a terrain and, for a board cell, what lies on the cell as a row
// of feature icons; in battle it stands at the top right.
#include <optional>
#include <string>
#include <vector>

#include "battle_ui/cards/details_card.h"
#include "rules/icon.h"
#include "rules/spell.h"
#include "rules/tile.h"

namespace kv {

class o_cell;

// Both cards' right column at scale s: 164 x s wide, its centre 98 x s left of the anchor.
double side_card_right_width(double s);
double side_card_right_centre(double x, double s);

// The spell card's height at scale s for a description `hint_h` pixels high.
double spell_card_height(double hint_h, double s);

// What the tile card needs to know of a board cell.
struct CellFacts {
    int evac_right = 0;  // suits_for_evac[1]: the player's side leaves the board here
    int evac_left = 0;   // suits_for_evac[2]: the enemy leaves here
    int tower = 0;
    int road_exit = 0;  // halfroad[2]
    int deploy_zone = 0;
    int chest = 0;
    int magic_deploy_zone = 0;
    int protected_by_unit = 0;
    friend bool operator==(const CellFacts&, const CellFacts&) = default;
};
CellFacts cell_facts(const o_cell& c, const o_cell* tower);
// The tile card's icons for a terrain, and for a board cell when `cell` is given.
std::vector<Icon> cell_details_icons(const Tile& t, const CellFacts* cell);
// x of icon i of n in the tile card's row (step min(R / n, 55 x s)).
double cell_icon_x(int i, int n, double R, double C, double s);

class o_gui_spell_details : public o_gui_details_card {
  public:
    std::optional<Spell> spell_type_for_show_details, spell_type_for_show_details_prev;
    int old_visible = 0;
    double card_height = 0;  // H, pixels
    double card_width = 0;

    void on_create() override;
    void on_end_step() override;
    void on_destroy() override;
    void on_draw() override;
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;

    // Whether the card has a spell chosen (also while its placement hides it).
    bool has_record() const { return spell_type_for_show_details.has_value(); }

  private:
    void draw_spell_details_card(double s);
    std::string cached_hint_;
    double cached_hint_h_ = 0, cached_hint_s_ = -1;
};

class o_gui_cell_details : public o_gui_details_card {
  public:
    std::optional<Tile> cell_type_for_show_details, cell_type_for_show_details_prev;
    int with_tower = 0;
    int old_visible = 0;
    InstanceId shown_cell;  // the board cell whose terrain is shown, none for a hand tile
    double card_height = 0;
    double card_width = 0;

    void on_create() override;
    void on_end_step() override;
    void on_destroy() override;
    void on_draw() override;
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;

    int rebuilds() const { return rebuilds_; }

  private:
    void draw_card(double s);
    void place();
    std::string prev_letter_;
    InstanceId prev_cell_;
    std::optional<CellFacts> prev_facts_;
    int rebuilds_ = 0;
};

void destroy_spell_card_icons(Scene& scene);
void destroy_cell_card_icons(Scene& scene);

}  // namespace kv
