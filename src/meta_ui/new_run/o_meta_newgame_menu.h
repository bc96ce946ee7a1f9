#pragma once
// The new-run screen, the hub's screen "New": the hero carousel (locked heroes can be browsed
// but not started), the hero's level, experience bar and level row, the run's perks, the hand
// limits and the starting hand and inventory, and the difficulty and easy-mode buttons. Every
// change takes effect at once and is saved; the hub's Start, offered only for an unlocked hero,
// starts the run on the road map.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/instance.h"
#include "shell/saves/records.h"

namespace kv {

// ---- the rules, on plain data

// The experience bar: the level it leads to, its band and how full it is (0 to 1).
struct NewgameExpBar {
    int cur_lvl_for_expbar = 1;
    int expbar_min = 0, expbar_max = 0;
    double cur_width = 0;
    bool max_level = false;  // the hero stands at the last level
};
// `levels` as the run holds them (index = level); a level outside the ladder is clamped into
// it, and an empty band (two levels with one threshold) counts as full once reached.
NewgameExpBar newgame_exp_bar(const std::vector<MetaLevel>& levels, int hero_meta_level,
                              int meta_expa);

// Perk icons a row for p icons: 2, 3, 4 or 5.
int newgame_perks_per_row(int p);
// The preview row's step: items 60 apart, squeezed to fit `inventory_width` (one item: 60).
double newgame_item_step(double inventory_width, int count);
// The level row's step over `area_width` for n icons (one icon: 0, it stands at the centre).
double newgame_level_step(double area_width, int n);

// The caption and hint keys of a new-run button ("" for none). The difficulty buttons carry
// the names of the three difficulties: "diffic_easy" is "normal", and so on.
std::string newgame_caption_key(std::string_view button_func);
std::string newgame_hint_key(std::string_view button_func);
// The difficulty (1 to 3) a difficulty button sets, 0 for the other buttons.
int newgame_button_diffic(std::string_view button_func);
// The arrows are inactive at the ends of the carousel; the other buttons never.
bool newgame_button_inactive(std::string_view button_func, int hero_active, int heroes_total);
// A press beside an arrow, on the carousel row's side portraits: the hero whose portrait lies
// under `px` (clamped to 1..heroes_total), or 0 when the press is outside that side's band.
int newgame_portrait_hero(std::string_view arrow, double px, double W, int hero_active,
                          int heroes_total);

// A hint broken into lines of about `width` narrow characters (a wide one counts twice), at
// blanks where the language has them.
std::string newgame_wrap_hint(std::string_view text, int width);

// Whether hero n is unlocked in the global progress (false for a number out of range).
bool newgame_hero_unlocked(int n);
// The effect of a new-run button: a hero change re-creates the run with that hero, a
// difficulty goes into the global progress, "ironman" flips easy mode and saves the settings;
// then the run and the progress are saved. `hero`: the hero a portrait press chose (0: none).
// False when nothing was pressed that changes anything (an unknown button or no such hero).
bool newgame_apply(std::string_view button_func, int hero = 0);

// ---- objects

class o_meta_newgame_button : public Instance {
  public:
    void on_step() override;
    void on_draw() override;
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;

    std::string
        button_func;  // "left", "right", "diffic_easy", "diffic_norm", "diffic_hard", "ironman"
    int inactive = 0;
    std::string text, hint_text;
    int mouse_over = 0, old_mouse_over = 0;
    double picture_scale = 0.33;  // the menu button picture's base scale
    double scale = 0.33, target_scale = 0.33;
    double angle = 0;

    bool is_arrow() const { return button_func == "left" || button_func == "right"; }
    bool covers(double px, double py) const;
};

class o_meta_newgame_menu : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    // Layout and bar (Y0 is the canvas's top).
    double area_width = 0;
    double progressbar_x = 0, exp_progressbar_y = 0, exp_progressbar_full_width = 0;
    double name_y = 0, unlocks_y = 0;
    double hero_lvl_x = 0, hero_lvl_y = 0;
    double _x_inv = 0, _x_perk = 0;
    NewgameExpBar bar;
    std::string exp_txt;
    // The preview rows.
    std::vector<InstanceId> spells, tiles, units;
    double inventory_width = 0;
    int spells_to_show = 0, tiles_to_show = 0, units_to_show = 0;
    double x_step_spells = 0, x_step_tiles = 0, x_step_units = 0;
    double y_spells = 0, y_tiles = 0, y_units = 0;
    std::vector<InstanceId> buttons;
    std::vector<InstanceId> perks;    // filled by meta_perks_rebuild
    std::vector<InstanceId> unlocks;  // the level row, filled by meta_skills_rebuild

    void layout();
    // Places the perk icons and the level row's icons.
    void place_icons();
};

// Rebuilds the preview icons of the hand and inventory; nothing without the screen.
void meta_newgame_dummies_rebuild();
// Everything the screen shows again after a change: perks, level row, preview.
void meta_newgame_rebuild_all();

// The new-run screen's own pictures (idempotent).
void newgame_art_register();

}  // namespace kv
