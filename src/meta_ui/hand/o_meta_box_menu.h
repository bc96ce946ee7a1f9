#pragma once
// The hand screen, the hub's screen "Hand": every unit, tile and spell of the run, either in
// the hand the next battle starts with (each class capped by its hand limit) or in the
// inventory. Items move between the two by a double click, by the two arrow buttons or by
// dragging, and a hand item and an inventory item of one class swap when one is dropped on the
// other. Every move is written to the run and saved at once, and the screen is built again.
#include <optional>
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/particles.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

struct KatkaSave;

// ---- the rules, on the run as given

inline constexpr int box_class_unit = 0, box_class_tile = 1, box_class_spell = 2;

// The hand and inventory strings and the hand limit of a class (units for anything else).
std::string& box_hand_string(KatkaSave& k, int cls);
std::string& box_inventory_string(KatkaSave& k, int cls);
const std::string& box_hand_string(const KatkaSave& k, int cls);
const std::string& box_inventory_string(const KatkaSave& k, int cls);
int box_hand_limit(const KatkaSave& k, int cls);
// The hand of the class is shorter than its limit.
bool box_hand_has_room(const KatkaSave& k, int cls);

// Moves. `pool_num` is 1-based in the string the item is in; `code` is the item's code, which
// must still stand there (a stale item moves nothing). False when nothing changed.
// Into the hand: to the end of the class's hand, refused while it has no room.
bool box_move_to_hand(KatkaSave& k, int cls, int pool_num, const std::string& code);
// Out of the hand: to the end of the class's inventory.
bool box_move_to_inventory(KatkaSave& k, int cls, int pool_num, const std::string& code);
// A hand item and an inventory item of one class trade places; every count stays, so a full
// (or over-full) hand allows it.
bool box_swap(KatkaSave& k, int cls, int hand_num, const std::string& hand_code, int inv_num,
              const std::string& inv_code);

// A grid: items a row and the scale factor of its items.
struct BoxGrid {
    int in_row = 4;
    double scale_mul = 0.8;
    friend bool operator==(const BoxGrid&, const BoxGrid&) = default;
};
// The hand grid for n reserved slots and the height available; gss = gui_sprite_scale.
BoxGrid box_hand_grid(int slots, double available_height, double gss);
// The height of the hand box for that grid: its rows plus a margin of 30 above and below.
double box_height(const BoxGrid& hand, int slots, double gss);
// The inventory grid for m items in a box of that height (one row always kept free).
BoxGrid box_inventory_grid(int items, double box_h, double gss);

// Where the screen stands on the menu canvas.
struct BoxGeometry {
    double line_x = 0;                     // the dividing line
    double hand_cx = 0;                    // the hand grid's centre line
    double inv_cx = 0;                     // the inventory grid's centre line
    double box_top = 0;                    // top of both boxes
    double box_h = 0;                      // their height
    double band_top = 0, band_bottom = 0;  // the drop band, ends included
};
// W, H, Y0: the menu canvas; pic_w: the width of the screen's picture at scale 1.
BoxGeometry box_geometry(double W, double H, double Y0, double pic_w, double box_h);

// ---- objects

class o_meta_box_menu;

class o_meta_box_dummy : public Instance {
  public:
    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_draw() override;
    void on_draw_end() override;
    void dump_fields(DumpFields& out) const override;

    // ---- creation fields
    int item_class = box_class_unit;  // `class`
    std::optional<Unit> unit;         // `type`, by class
    std::optional<Tile> tile;
    std::optional<Spell> spell;
    std::string kind_code;  // the code in its string, kept even when no kind answers to it
    int pool_num = 1;       // 1-based in its string
    int i = 0;              // grid position
    double x_offset = 0, y_offset = 0;
    int in_pocket = 0;

    // ---- own fields
    int mouse_over = 0, old_mouse_over = 0;
    int fixed = 0;
    int clicked = 0;
    int halo = 0;
    int selected_for_show = 0;
    double scale_mul = 1, target_scale_mul = 1;
    double scale = 0.3;
    ParticleSystem sparks{300};

    std::string code() const;
    int manacost() const;
    // gui_sprite_scale times the grid factor of the item's side: the hit area's scale.
    double base_scale() const;
    bool covers(double px, double py) const;
    o_meta_box_menu* menu() const;

  private:
    void press();
    void fix();
    void draw_item(bool emphasised);
    void burst_sparks();
    void rise_sparks();
    double pop_from_ = 1;  // the drawn scale before this frame's hover pop
};

class o_meta_box_button : public Instance {
  public:
    void on_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;

    std::string button_func;  // "to_pocket" or "from_pocket"
    int inactive = 1;
    int mouse_over = 0, old_mouse_over = 0;

    bool covers(double px, double py) const;
    // Whether the hub's selected item can go the button's way.
    bool enabled() const;
};

class o_meta_box_menu : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_draw() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    InstanceId dragged_dummy;
    int box_items_in_row = 4, box_items_in_row_inv = 4;
    double box_items_scale_mul = 0.8, box_items_scale_mul_inv = 1.8;
    double box_target_yscale = 1, box_yscale = 1;
    // The strings the items were laid out from.
    std::string units_inventory, tiles_inventory, spells_inventory;
    std::string units_pocket, tiles_pocket, spells_pocket;
    BoxGeometry geo;
    // A move was written to the run: the items are built again at the end of the frame, and
    // until then no press or release moves anything more.
    bool rebuild_pending = false;
    int moves = 0;  // moves saved since the screen opened

    // The item under the pointer, other than `except`; null when none.
    o_meta_box_dummy* item_at(double px, double py, InstanceId except = InstanceId::none());
    // Writes a move (or a refused one) and asks for the rebuild and the saves.
    void moved();
    void place_items();
    // The grid point of hand or inventory position p.
    Pt slot_point(int p, bool pocket) const;

  private:
    void drop(double px, double py);
    void draw_counters() const;
    void draw_placeholders() const;
};

// In the hand screen's scope; nothing without the screen.
void meta_box_resize();
void meta_box_dummy_rebuild();
// The selection cleared, resize and rebuild: the screen built again from the run as it is now
// (after the developer panel has deleted an item, say).
void meta_box_refresh();
// What every move ends with: the refresh, then the click, the run saved, a run marked as
// saved, the settings saved.
void meta_box_after_move();

// The box screen's panel and arrow (idempotent).
void box_art_register();

}  // namespace kv
