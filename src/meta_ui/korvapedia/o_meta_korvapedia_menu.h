#pragma once
// The korvapedia, a screen of the main menu: one entry per terrain, unit kind and unlockable
// spell, open once met in battle (terrains always), with the act button that picks which
// act's values the boss kinds show. While the screen exists the catalogue builds every per-act
// kind with the act chosen here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle_ui/cards/details_card.h"
#include "platform/engine/instance.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

class Scene;

inline constexpr int pedia_unit = 0, pedia_terrain = 1, pedia_spell = 2;

// ---- the layout, on plain data

// Entries a row on a canvas `canvas_width` wide (18 on the 1920-wide canvas); at least 1.
int korvapedia_per_row(double canvas_width);
// The centre of slot `slot` with `per_row` entries a row under a screen top `top`.
struct PediaPoint {
    double x = 0, y = 0;
};
PediaPoint korvapedia_slot(int slot, int per_row, double top);

// One entry as the rebuild lays it out: its class, its one-character code, its slot and
// whether it is shown locked.
struct PediaEntry {
    int klass = pedia_unit;
    std::string code;
    int slot = 0;
    bool locked = false;
};
// Terrains "PFSML" on the first row, the unit kinds from the next row on, the spells straight
// after the last unit kind. `all_open`: developer cheats, no unit kind locked.
std::vector<PediaEntry> korvapedia_entries(std::string_view units_all, std::string_view spells,
                                           std::string_view units_open,
                                           std::string_view spells_open, int per_row,
                                           bool all_open);

// ---- objects

class o_meta_korvapedia_dummy : public Instance {
  public:
    void on_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;

    // ---- creation fields
    int klass = pedia_unit;  // `class`
    std::optional<Unit> unit;
    std::optional<Tile> tile;
    std::optional<Spell> spell;
    int locked = 0;

    // ---- own fields
    int mouse_over = 0, old_mouse_over = 0;
    int selected_for_show = 0;
    double scale_mul = 1.2, target_scale_mul = 1;

    std::string code() const;
    // The drawn scale: 0.98 x gui_sprite_scale x 0.8 x scale_mul.
    double entry_scale() const;
    bool covers(double px, double py) const;
};

class o_meta_korvapedia_button : public Instance {
  public:
    void on_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;

    std::string button_func = "act";
    std::string text;
    int mouse_over = 0, old_mouse_over = 0;
    double base_scale = 0.33;
    double scale = 0.33, target_scale = 0.33;
    double angle = 0;

    bool covers(double px, double py) const;
};

class o_meta_korvapedia_menu : public Instance, public DetailsCardOwner {
  public:
    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_draw() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    int act_chosen = 1;
    double top = 0;  // the screen's top: 40 below the canvas's
    double box_items_scale_mul_inv = 0.98;
    int box_items_in_row_inv = 18;
    std::vector<InstanceId> dummy;  // by slot order of creation
    InstanceId act_button;
    InstanceId dummy_fixed;  // nothing on this screen fixes an entry
    DetailsSelection sel;
    const DetailsSelection& details_selection() const override { return sel; }

  private:
    void create_cards();
};

// Destroys every entry and creates them anew from the lists and the unlock state; nothing
// without the screen.
void meta_korvapedia_dummy_rebuild();
// The act button's press: the next act (3 back to 1), the entries rebuilt.
void meta_korvapedia_next_act();

// The screen as the main menu's korvapedia button opens it, on "main_menu" at (0, 0), with
// the in-game menu button shown; and its removal on the way back to the main menu.
o_meta_korvapedia_menu* open_korvapedia_menu(Scene& scene);
void destroy_korvapedia_menu(Scene& scene);

}  // namespace kv
