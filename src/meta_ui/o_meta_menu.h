#pragma once
// The between-battle hub o_meta_menu: the tab buttons, Start and continue, the currency
// header, the layered background, the three detail cards it owns and exactly one screen,
// chosen by meta_screen. It also starts the chosen road-map node: a battle or a shop.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/controller/battle_setup.h"
#include "battle_ui/cards/details_card.h"
#include "meta_ui/hand/o_meta_box_menu.h"
#include "meta_ui/new_run/o_meta_newgame_menu.h"
#include "meta_ui/results/o_meta_results_menu.h"
#include "meta_ui/shop/o_meta_shop_menu.h"
#include "meta_ui/skills/o_meta_skill_menu.h"
#include "platform/engine/instance.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

class Scene;
struct KatkaSave;

// The selection the hub offers its detail cards (the same fields as any card owner's). The
// hub clears the hovered fields at every begin update, and the fixed ones while nothing is
// fixed.
using MetaSelection = DetailsSelection;

// ---- the rules of the hub, on the run as given

// A shop node's type: "S", "M", "U" or "Y".
bool is_shop_type(std::string_view mission_type);
// The node the run has chosen next, when it is a node of its road map.
bool meta_node_chosen(const KatkaSave& k);
// Whether a hub button is enabled (and so shown) on `screen`. `hero_unlocked`: the run's hero
// is unlocked (Start on "New").
bool meta_button_enabled(std::string_view button_func, std::string_view screen, const KatkaSave& k,
                         bool hero_unlocked);
// The Hand tab's badge bits: 1 spells, 2 tiles, 4 units (fewer in the hand than its limit
// while the inventory holds one of that class).
int meta_hand_badges(const KatkaSave& k);
// The warning beside Start: a battle node is chosen and the hand has room the inventory could
// fill.
bool meta_start_warning(const KatkaSave& k);
// Convoy members the chosen node's battle puts at stake.
int meta_convoy_at_stake(const KatkaSave& k, int node);

// Start on a shop node: done, the node the player comes from, no choice, prizes drawn again,
// the shop's offers dealt; progress, then the run, then the settings saved; "Shop" shown.
// False (and nothing changed) when the chosen node is not a shop node of the road map.
bool meta_enter_shop();
// Start on "New": the act's road map made anew, "Map" shown, the run and settings saved.
void meta_start_new_run();

// ---- objects

class o_meta_button : public Instance {
  public:
    void on_draw() override;
    void on_draw_end() override;
    void dump_fields(DumpFields& out) const override;

    std::string button_func;  // "Shop", "Skills", "Hand", "Map", "Results" or "Start"
    std::string hint_text;    // "" for every hub button
    int inactive = 1;
    int fixed = 0;
    int mouse_over = 0, old_mouse_over = 0;
    int badge = 0;
    double y_offset = 0;
    double button_scale = 0.8;
    std::string text;

    bool covers(double px, double py) const;
    // Hover, bounce, label and badges; true when it was pressed this frame.
    bool button_step(double px, double py, bool pressed);
};

class o_meta_menu : public Instance, public DetailsCardOwner {
  public:
    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_end_step() override;
    void on_draw_begin() override;
    void on_draw() override;
    void on_draw_gui_end() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    std::vector<InstanceId> buttons;  // Shop, Skills, Hand, Map
    InstanceId continue_button, start_button;
    std::string prev_screen;
    InstanceId dummy_fixed;  // the selected item, none when nothing is fixed
    MetaSelection sel;
    const DetailsSelection& details_selection() const override { return sel; }
    InstanceId screen;  // the current screen object
    // Start on a battle node waits for the end of the frame's updates.
    bool start_battle_requested = false;

    // Whether the pointer is on something that keeps the selection on a press.
    bool pointer_on_selectable(double px, double py);
    void switch_screen();

  private:
    void create_cards();
    void start_pressed();
    void start_battle();
};

// The hub of the running program, null when none.
o_meta_menu* meta_hub();
o_meta_menu* meta_hub(Scene& scene);
// Clears the whole selection; nothing without a hub.
void meta_clear_gui();
// The screen object's type name for a meta_screen value ("" for none).
std::string meta_screen_object(std::string_view screen);

// Creates the hub the way the application object does, on "meta_screen".
InstanceId create_meta_menu(Scene& scene);
void destroy_meta_menu(Scene& scene);

}  // namespace kv
