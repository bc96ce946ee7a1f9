/*
 * Runs the screen on which a run's spells, tiles and units move between the hand and the
 * inventory. The save's strings hold the state, one character per item, and the objects on screen
 * are rebuilt from them. The menu first picks grid sizes and geometry, then creates an item per
 * character. Double clicks, drags and arrow buttons call the box_move functions or box_swap, which
 * edit the strings at once. They then set rebuild_pending, which blocks further moves until the
 * end of the frame, when the items are recreated and the run is saved.
 */
#include "meta_ui/hand/o_meta_box_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "battle_ui/hand/art.h"
#include "meta_ui/draw_snake.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_common.h"
#include "meta_ui/o_meta_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/rules_bridge.h"
#include "shell/saves/katka.h"
#include "shell/shell_links.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Colour kGold{255, 225, 0};
constexpr Colour kGrey{128, 128, 128};
constexpr Colour kLightRed{255, 120, 120};
// The screen's own picture: its size sets the hand panel's width and the room the layout
// keeps free above and below the box.
constexpr int kPanelW = 200, kPanelH = 100;
constexpr double kPanelScale = 1.75;
constexpr int kArrowW = 120, kArrowH = 90;
// Frames within which a second press on the same item is a double click.
constexpr int kDoubleClickFrames = 20;

double gss() {
    // A scale that is zero or negative would collapse the grids, so 0.3 stands in for it.
    const double s = constants().gui_sprite_scale;
    return s > 0 ? s : 0.3;
}

int len(std::string_view s) {
    // Counts characters, not bytes. Item numbers, limits and slots are all in characters, and a
    // code may take several bytes.
    return static_cast<int>(utf8::length(s));
}

int clamp_limit(int limit) {
    // A broken file's limit must not make the layout reserve millions of slots.
    return std::clamp(limit, 0, 200);
}

double pulse() {
    const o_main* m = main_object();
    return m ? m->image_pulsation : 0.7;
}

}  // namespace

void box_art_register() {
    const SpriteModule module("box_art");
    // Makes repeated calls harmless, so the menu, the items and the buttons can each ask for the
    // art before using it.
    if (module.installed_before()) return;
    // The screen's picture only gives its size: the panels are drawn to the box's height.
    sprite_define("s_meta_box_panel", SpriteInfo{kPanelW, kPanelH, 1, 0, 0}, nullptr);
    // The arrow button: a fat arrow pointing right, with a dark rim.
    sprite_define("s_meta_box_arrow", SpriteInfo{kArrowW, kArrowH, 1, kArrowW / 2.0, kArrowH / 2.0},
                  [](Canvas& cv, int) {
                      const std::vector<Pt> outer = {{4, 26},  {62, 26}, {62, 4}, {116, 45},
                                                     {62, 86}, {62, 64}, {4, 64}};
                      const std::vector<Pt> inner = {{12, 33}, {69, 33}, {69, 19}, {104, 45},
                                                     {69, 71}, {69, 57}, {12, 57}};
                      cv.fill_polygon(outer, Colour{20, 20, 24}, 0.9);
                      // Filled in white so that the colour passed when the button is drawn, gold
                      // or grey, tints it. The dark outer shape shows round it as the rim.
                      cv.fill_polygon(inner, c_white);
                  });
}

namespace {

bool stale(const std::string& s, int pool_num, const std::string& code) {
    // An item remembers its place, counted from 1, and its code, and both must still agree with
    // the string. In "abc", number 2 with code "b" is current. Once "a" is erased the string is
    // "bc", number 2 is "c", and the item is stale.
    return pool_num < 1 || pool_num > len(s) ||
           utf8::char_at(s, static_cast<std::size_t>(pool_num - 1)) != code;
}

std::string insert_at(std::string_view s, std::size_t pos, const std::string& code) {
    std::string out(s);
    // pos counts characters, so it is turned into a byte offset first. Inserting at a raw
    // character index could split a multi-byte code.
    out.insert(utf8::byte_offset(s, pos), code);
    return out;
}

}  // namespace

// ---- rules

std::string& box_hand_string(KatkaSave& k, int cls) {
    // A class that is neither spell nor tile is treated as a unit, here and in the inventory and
    // limit lookups. The result is a reference into the save, so the move functions edit the run
    // directly.
    if (cls == box_class_spell) return k.spells_available;
    if (cls == box_class_tile) return k.start_tilepool;
    return k.start_unitpool;
}
std::string& box_inventory_string(KatkaSave& k, int cls) {
    if (cls == box_class_spell) return k.spells_inventory;
    if (cls == box_class_tile) return k.tiles_inventory;
    return k.units_inventory;
}
const std::string& box_hand_string(const KatkaSave& k, int cls) {
    // Reuses the class choice of the other overload. The cast adds no writing, because the picker
    // only selects a member and the result goes out as const again.
    return box_hand_string(const_cast<KatkaSave&>(k), cls);
}
const std::string& box_inventory_string(const KatkaSave& k, int cls) {
    return box_inventory_string(const_cast<KatkaSave&>(k), cls);
}
int box_hand_limit(const KatkaSave& k, int cls) {
    if (cls == box_class_spell) return k.spells_limit;
    if (cls == box_class_tile) return k.tiles_limit;
    return k.unitpool_limit;
}
bool box_hand_has_room(const KatkaSave& k, int cls) {
    // A hand exactly at its limit is full, and so is one above it, which a run file can produce.
    return len(box_hand_string(k, cls)) < box_hand_limit(k, cls);
}

bool box_move_to_hand(KatkaSave& k, int cls, int pool_num, const std::string& code) {
    std::string& inv = box_inventory_string(k, cls);
    // Both tests come before the first edit, so a refusal leaves both strings as they were. On
    // success the item goes to the end of the hand: taking number 2 from inventory "abc" into hand
    // "x" gives "ac" and "xb".
    if (stale(inv, pool_num, code) || !box_hand_has_room(k, cls)) return false;
    inv = utf8::erase(inv, static_cast<std::size_t>(pool_num - 1));
    box_hand_string(k, cls) += code;
    return true;
}

bool box_move_to_inventory(KatkaSave& k, int cls, int pool_num, const std::string& code) {
    std::string& hand = box_hand_string(k, cls);
    // There is no room test in this direction: the inventory has no limit, so only a stale item is
    // refused.
    if (stale(hand, pool_num, code)) return false;
    hand = utf8::erase(hand, static_cast<std::size_t>(pool_num - 1));
    box_inventory_string(k, cls) += code;
    return true;
}

bool box_swap(KatkaSave& k, int cls, int hand_num, const std::string& hand_code, int inv_num,
              const std::string& inv_code) {
    std::string& hand = box_hand_string(k, cls);
    std::string& inv = box_inventory_string(k, cls);
    // Both sides are checked before either is changed, so a swap happens fully or not at all. Room
    // is not checked because the counts stay equal, which lets a full hand still exchange items.
    if (stale(hand, hand_num, hand_code) || stale(inv, inv_num, inv_code)) return false;
    const auto hp = static_cast<std::size_t>(hand_num - 1);
    const auto ip = static_cast<std::size_t>(inv_num - 1);
    // Erasing and inserting at the same index keeps the neighbours' numbers. With hand "abc"
    // number 2 and inventory "xy" number 1, the results are "axc" and "by".
    hand = insert_at(utf8::erase(hand, hp), hp, inv_code);
    inv = insert_at(utf8::erase(inv, ip), ip, hand_code);
    return true;
}

BoxGrid box_hand_grid(int slots, double available_height, double g) {
    const BoxGrid tries[] = {{1, 1.5}, {2, 1.25}, {3, 1.1}, {4, 0.8}};
    const int n = std::max(0, slots);
    // Goes from the largest cards to the smallest and takes the first grid that fits. For 10
    // slots, 600 units of height and g = 0.3, one column needs 10 * 135 = 1350, while two columns
    // need 5 * 112.5 = 562.5, so two columns at 1.25 are chosen.
    for (const BoxGrid& t : tries) {
        // Integer division rounded up, so a partly filled last row counts as a row. Zero slots
        // give zero rows.
        const int rows = (n + t.in_row - 1) / t.in_row;
        if (rows * 300 * g * t.scale_mul < available_height) return t;
    }
    // With nothing fitting, the densest grid is used even though it overruns the available height.
    return tries[3];
}

double box_height(const BoxGrid& hand, int slots, double g) {
    const int rows = (std::max(0, slots) + hand.in_row - 1) / hand.in_row;
    // The extra 60 is a margin of 30 above and below the rows, and slot_point starts the first row
    // 30 under the top. The 10 slots in two columns above give 562.5 + 60 = 622.5.
    return rows * 300 * g * hand.scale_mul + 60;
}

BoxGrid box_inventory_grid(int items, double box_h, double g) {
    static const double factors[] = {1.8,  1.5, 1.25, 1.15, 1,    0.9,
                                     0.75, 0.6, 0.57, 0.5,  0.45, 0.39};
    const int m = std::max(0, items);
    // Tries 4 to 15 columns with shrinking cards, and asks for one row's height to stay free. For
    // 30 items, a box of 622.5 and g = 0.3, six columns need 525 against 517.5 and fail. Seven
    // columns need 5 * 96.6 = 483 against 525.9 and are taken.
    for (int k = 0; k < 12; ++k) {
        const BoxGrid t{4 + k, factors[k]};
        const int rows = (m + t.in_row - 1) / t.in_row;
        const double row = 280 * g * t.scale_mul;
        if (rows * row < box_h - row) return t;
    }
    return {15, 0.39};
}

BoxGeometry box_geometry(double W, double H, double Y0, double pic_w, double box_h) {
    BoxGeometry g;
    // The dividing line lies right of the centre, with the hand to its right and the inventory to
    // its left. For W = 1920 and a picture 200 wide, line_x is 1110, hand_cx is 1110 + 175 + 50 =
    // 1335 and inv_cx is 660.
    g.line_x = W / 2 + 150;
    g.hand_cx = g.line_x + pic_w * kPanelScale / 2 + 50;
    g.inv_cx = g.line_x - 450;
    g.box_h = box_h;
    g.box_top = Y0 + H / 2 - box_h / 2 + 50;
    // The band is the range of heights in which a drop on open space counts. It comes from the
    // screen area and not from the box, so a drop somewhat above or below a short box can still
    // land.
    g.band_top = Y0 + 300;
    g.band_bottom = Y0 + H - 200;
    return g;
}

// ---- the screen's scope

namespace {

o_meta_box_menu* box_menu() {
    Engine* e = engine_ptr();
    return e ? e->scene().first<o_meta_box_menu>() : nullptr;
}

// Where each class's block of the hand starts. A class holding more than its limit pushes the
// blocks after it on, so that no two items ever share a slot.
std::array<int, 3> hand_block_starts(const KatkaSave& k) {
    // With a spell limit of 5 but 7 spells held, and 4 tile slots with no more than 4 tiles, the
    // blocks start at 0, 7 and 11.
    const int s = std::max(clamp_limit(k.spells_limit), len(k.spells_available));
    const int t = std::max(clamp_limit(k.tiles_limit), len(k.start_tilepool));
    return {0, s, s + t};  // spells, tiles, units
}

int block_of(int cls) {
    // Gives the index into the array of block starts, whose order is spells, tiles, units whatever
    // the numeric values of the class constants.
    return cls == box_class_spell ? 0 : cls == box_class_tile ? 1 : 2;
}

}  // namespace

void meta_box_resize() {
    o_meta_box_menu* m = box_menu();
    if (!m) return;
    // Each step feeds the next: the limits give the hand's grid, that gives the box height, and
    // the height together with the item count gives the inventory's grid.
    const KatkaSave& k = katka();
    const MenuArea a = menu_area();
    const double g = gss();
    // The hand is sized by its limits and not by what it holds, so the empty slots have room too
    // and the layout stays put while items move.
    const int n =
        clamp_limit(k.spells_limit) + clamp_limit(k.tiles_limit) + clamp_limit(k.unitpool_limit);
    const double available = a.h - kPanelH * kPanelScale - 250;
    const BoxGrid hand = box_hand_grid(n, available, g);
    const double h = box_height(hand, n, g);
    m->box_items_in_row = hand.in_row;
    m->box_items_scale_mul = hand.scale_mul;
    // The height is kept as a stretch factor of the picture, which is 100 high. place_items
    // multiplies it by 100 again to recover the geometry.
    m->box_target_yscale = m->box_yscale = h / 100;
    // These copies are what meta_box_dummy_rebuild and slot_point read for the inventory, so this
    // function has to run before either of them after the save has changed.
    m->units_inventory = k.units_inventory;
    m->tiles_inventory = k.tiles_inventory;
    m->spells_inventory = k.spells_inventory;
    const int items = len(m->units_inventory) + len(m->tiles_inventory) + len(m->spells_inventory);
    const BoxGrid inv = box_inventory_grid(items, h, g);
    m->box_items_in_row_inv = inv.in_row;
    m->box_items_scale_mul_inv = inv.scale_mul;
    m->geo = box_geometry(a.w, a.h, a.y0, kPanelW, h);
}

void meta_box_dummy_rebuild() {
    o_meta_box_menu* m = box_menu();
    if (!m) return;
    Scene& sc = *m->scene();
    // Old items carry numbers that may no longer match the strings, so they are replaced as a
    // whole instead of being renumbered.
    sc.destroy_all<o_meta_box_dummy>();
    sc.destroy_all<o_meta_box_button>();
    // A drag or a double-click window of the old items ends with them.
    m->dragged_dummy = InstanceId::none();
    // Both buttons start at the origin, and place_items puts them beside the dividing line on the
    // menu's next step.
    for (const char* f : {"to_pocket", "from_pocket"})
        sc.create<o_meta_box_button>("meta_screen", 0, 0,
                                     [f](o_meta_box_button& b) { b.button_func = f; });
    const KatkaSave& k = katka();
    m->spells_pocket = k.spells_available;
    m->tiles_pocket = k.start_tilepool;
    m->units_pocket = k.start_unitpool;
    const std::array<int, 3> starts = hand_block_starts(k);
    // Creates one item per character of a class's string and returns the position after the last
    // one, which lets the inventory calls chain.
    const auto make = [&](int cls, const std::string& codes, int first, bool pocket) {
        const std::u32string cps = utf8::decode(codes);
        for (std::size_t j = 0; j < cps.size(); ++j) {
            const std::string code = utf8::encode(cps[j]);
            const int pos = first + static_cast<int>(j);
            sc.create<o_meta_box_dummy>("meta_screen", 0, 0, [&](o_meta_box_dummy& d) {
                d.item_class = cls;
                // The raw code is kept beside the looked-up kind. An item whose code matches no
                // kind still has a code to compare with the string, so it can be moved like the
                // others.
                d.kind_code = code;
                if (cls == box_class_unit) d.unit = unit_type(code);
                if (cls == box_class_tile) d.tile = tile_type(code);
                if (cls == box_class_spell) d.spell = spell_type(code);
                // pool_num counts from 1 within the class's own string and is what the moves use.
                // i counts slots from 0 across the whole side and only places the item. The third
                // tile in a hand whose tiles start at 7 has pool_num 3 and i 9.
                d.pool_num = static_cast<int>(j) + 1;
                d.i = pos;
                d.in_pocket = pocket ? 1 : 0;
                const Pt p = m->slot_point(pos, pocket);
                // Stored relative to the menu, because the item's own step computes its position
                // as the menu's plus this offset.
                d.x_offset = p.x - m->x;
                d.y_offset = p.y - m->y;
                d.x = p.x;
                d.y = p.y;
            });
        }
        return first + static_cast<int>(cps.size());
    };
    // Hand classes start at their fixed blocks, so free slots stay between them.
    make(box_class_spell, m->spells_pocket, starts[0], true);
    make(box_class_tile, m->tiles_pocket, starts[1], true);
    make(box_class_unit, m->units_pocket, starts[2], true);
    // The inventory has no reserved slots: each class follows straight after the one before. With
    // 3 spells and 2 tiles, the units start at position 5.
    int q = 0;
    q = make(box_class_spell, m->spells_inventory, q, false);
    q = make(box_class_tile, m->tiles_inventory, q, false);
    make(box_class_unit, m->units_inventory, q, false);
}

void meta_box_refresh() {
    if (!box_menu()) return;
    meta_clear_gui();
    // The resize comes first, since the rebuild takes its slot points and its inventory strings
    // from what the resize stores in the menu.
    meta_box_resize();
    meta_box_dummy_rebuild();
}

void meta_box_after_move() {
    o_meta_box_menu* m = box_menu();
    if (!m) return;
    // Refused moves arrive here too, because callers mark the move without looking at the result.
    // The rebuild then brings the screen back in line with the save.
    meta_box_refresh();
    play_sound(sound_ids().snd_click);
    save_run_now();
    shared_values().katka_save_exists = 1;
    shell_links().save_settings();
    // Counts handled gestures, including those that changed nothing.
    ++m->moves;
}

// ---- the screen

void o_meta_box_menu::on_create() {
    box_art_register();
    hand_art_register();
    meta_art_register();
    sprite_index = "s_meta_box_panel";
    visible = true;
    // The rebuild places items with slot_point, which needs the grid and geometry set here.
    meta_box_resize();
    meta_box_dummy_rebuild();
}

Pt o_meta_box_menu::slot_point(int p, bool pocket) const {
    const double g = gss();
    // Held at 1 or more because it divides below.
    const int in_row = std::max(1, pocket ? box_items_in_row : box_items_in_row_inv);
    const double f = pocket ? box_items_scale_mul : box_items_scale_mul_inv;
    const double px = 280 * g * f, py = 300 * g * f;
    // Slots fill row by row from the left, and columns are centred on cx. With 4 in a row, p = 5
    // is column 1 of row 1, and its x is cx + (1 - 1.5) * px, half a cell left of the centre.
    const int col = p % in_row, row = p / in_row;
    const double cx = pocket ? geo.hand_cx : geo.inv_cx;
    const double x0 = cx + (col - (in_row - 1) / 2.0) * px;
    // Hand rows hang from the top of the box, while inventory rows are centred on its middle, so a
    // nearly empty inventory sits halfway down.
    if (pocket) return {x0, geo.box_top + 30 + py * (row + 0.5)};
    const int items = len(units_inventory) + len(tiles_inventory) + len(spells_inventory);
    const int rows = std::max(1, (items + in_row - 1) / in_row);
    return {x0, geo.box_top + geo.box_h / 2 + (row - (rows - 1) / 2.0) * py};
}

void o_meta_box_menu::place_items() {
    const MenuArea a = menu_area();
    // Recomputed on each step from the current menu area, so the layout follows a change of that
    // area without a rebuild. The grids themselves change only in meta_box_resize.
    geo = box_geometry(a.w, a.h, a.y0, kPanelW, box_yscale * 100);
    scene()->each<o_meta_box_dummy>([&](o_meta_box_dummy& d) {
        // Only the offsets are set here, and the items move themselves to them in their own step.
        const Pt p = slot_point(d.i, d.in_pocket != 0);
        d.x_offset = p.x - x;
        d.y_offset = p.y - y;
    });
    const double mid = geo.box_top + geo.box_h / 2;
    scene()->each<o_meta_box_button>([&](o_meta_box_button& b) {
        b.x = geo.line_x - 50;
        b.y = mid + (b.button_func == "to_pocket" ? -55 : 55);
    });
}

o_meta_box_dummy* o_meta_box_menu::item_at(double px, double py, InstanceId except) {
    o_meta_box_dummy* found = nullptr;
    scene()->each<o_meta_box_dummy>([&](o_meta_box_dummy& d) {
        // The first match wins. A drop passes the dragged item's own id as the exception,
        // otherwise the item could be found as its own target.
        if (!found && !(d.id() == except) && d.covers(px, py)) found = &d;
    });
    return found;
}

void o_meta_box_menu::moved() {
    // Only a flag is set, because the callers are still running inside items that the rebuild will
    // destroy. Ending the drag as well keeps the coming mouse release from handling the same item
    // again.
    rebuild_pending = true;
    dragged_dummy = InstanceId::none();
}

void o_meta_box_menu::drop(double px, double py) {
    o_meta_box_dummy* d = scene()->find<o_meta_box_dummy>(dragged_dummy);
    // Cleared before anything else, so the drag is over whether or not the drop leads to a move.
    dragged_dummy = InstanceId::none();
    if (!d) return;
    KatkaSave& k = katka();
    // Landing on an item of the same class on the other side is an exchange, and it is tried
    // before the open-space rules. Other targets are ignored, and the drop is then judged by
    // position alone.
    if (o_meta_box_dummy* t = item_at(px, py, d->id());
        t && t->in_pocket != d->in_pocket && t->item_class == d->item_class) {
        // box_swap expects the hand item first, whichever of the two was dragged.
        const o_meta_box_dummy& hand = d->in_pocket ? *d : *t;
        const o_meta_box_dummy& inv = d->in_pocket ? *t : *d;
        box_swap(k, d->item_class, hand.pool_num, hand.code(), inv.pool_num, inv.code());
        moved();
        return;
    }
    if (py < geo.band_top || py > geo.band_bottom) return;
    // The two directions have different thresholds, which leaves a neutral strip where a drop does
    // nothing. With line_x at 1110, a hand item must be let go left of 1010 and an inventory item
    // right of 1110.
    if (d->in_pocket && px < geo.line_x - 100) {
        box_move_to_inventory(k, d->item_class, d->pool_num, d->code());
        moved();
    } else if (!d->in_pocket && px > geo.line_x) {
        // A full hand refuses the item, and the drop still counts.
        box_move_to_hand(k, d->item_class, d->pool_num, d->code());
        moved();
    }
}

void o_meta_box_menu::on_step() {
    place_items();
    Input* in = input_now();
    // After a move the items are out of date until the end of the frame, so a release in the same
    // frame is not treated as a drop.
    if (!in || rebuild_pending) return;
    if (in->mouse_released(MouseButton::left) && !dragged_dummy.is_none())
        drop(in->mouse_x(), in->mouse_y());
    // A drag whose item is gone (removed by anyone) is over.
    if (!dragged_dummy.is_none() && !scene()->find<o_meta_box_dummy>(dragged_dummy))
        dragged_dummy = InstanceId::none();
}

void o_meta_box_menu::on_end_step() {
    // The move was written when it was made; the items that handled it go now, at the end of
    // the frame, and nothing of them is read after this.
    if (!rebuild_pending) return;
    // Cleared before the rebuild, so one move leads to one rebuild and one save.
    rebuild_pending = false;
    meta_box_after_move();
}

void o_meta_box_menu::on_destroy() {
    // Items and buttons are separate objects in the scene, so they have to be removed along with
    // their screen.
    if (Scene* sc = scene()) {
        sc->destroy_all<o_meta_box_dummy>();
        sc->destroy_all<o_meta_box_button>();
    }
}

void o_meta_box_menu::draw_placeholders() const {
    const KatkaSave& k = katka();
    // Uses the same block starts as the items, so an outline lies exactly where the item of that
    // slot would be.
    const std::array<int, 3> starts = hand_block_starts(k);
    const double g = gss();
    const double r = 95 * g * box_items_scale_mul;
    draw_set_alpha(0.22);
    draw_set_colour(c_white);
    for (int cls : {box_class_spell, box_class_tile, box_class_unit}) {
        // Clamped as in the layout, so a huge limit in a run file cannot make this draw millions
        // of outlines.
        const int limit = clamp_limit(box_hand_limit(k, cls));
        for (int j = 0; j < limit; ++j) {
            const Pt p = slot_point(starts[static_cast<std::size_t>(block_of(cls))] + j, true);
            if (cls == box_class_unit) {
                draw_circle(p.x, p.y, r, true);
                draw_circle(p.x, p.y, r - 2, true);
            } else if (cls == box_class_tile) {
                std::vector<Pt> hex;
                for (int v = 0; v < 6; ++v) {
                    // The first corner is at 30 degrees, which puts one corner straight up and one
                    // straight down.
                    const double an = kPi / 3 * v + kPi / 6;
                    hex.push_back({p.x + std::cos(an) * r * 1.1, p.y + std::sin(an) * r * 1.1});
                }
                draw_polygon(hex, true);
            } else {
                draw_rectangle(p.x - r, p.y - r, p.x + r, p.y + r, true);
                draw_rectangle(p.x - r + 2, p.y - r + 2, p.x + r - 2, p.y + r - 2, true);
            }
            // Half the arm length of the plus sign in the middle of the slot.
            const double pl = r * 0.35;
            draw_line_width(p.x - pl, p.y, p.x + pl, p.y, 4);
            draw_line_width(p.x, p.y - pl, p.x, p.y + pl, 4);
        }
    }
    // The drawing state outlives this call, so full opacity is restored for whatever is drawn
    // next.
    draw_set_alpha(1);
}

namespace {

// One class's mark beside its counter: spells a square, tiles a hexagon, units a circle.
void draw_class_mark(int cls, double x, double y, double r, Colour c) {
    draw_set_colour(c_black);
    draw_circle(x, y, r + 4, false);
    draw_set_colour(c);
    if (cls == box_class_unit) {
        draw_circle(x, y, r, false);
    } else if (cls == box_class_tile) {
        std::vector<Pt> hex;
        for (int v = 0; v < 6; ++v) {
            const double an = kPi / 3 * v + kPi / 6;
            hex.push_back({x + std::cos(an) * r, y + std::sin(an) * r});
        }
        draw_polygon(hex, false);
    } else {
        draw_rectangle(x - r * 0.8, y - r * 0.8, x + r * 0.8, y + r * 0.8, false);
    }
}

void draw_panel(double l, double t, double r, double b) {
    draw_set_alpha(0.55);
    draw_set_colour(Colour{16, 14, 24});
    draw_rectangle(l, t, r, b, false);
    draw_set_alpha(1);
    draw_set_colour(Colour{40, 34, 52});
    draw_rectangle(l + 6, t + 6, r - 6, t + 14, false);
    draw_set_colour(Colour{200, 170, 90});
    draw_line_width(l, t, r, t, 4);
    draw_line_width(l, b, r, b, 4);
    draw_line_width(l, t, l, b, 4);
    draw_line_width(r, t, r, b, 4);
    draw_set_colour(c_white);
}

}  // namespace

void o_meta_box_menu::draw_counters() const {
    const KatkaSave& k = katka();
    // One bit per class: 1 for spells, 2 for tiles and 4 for units. A set bit turns that class's
    // mark light red, on the hand's side only.
    const int hand_bits = meta_hand_badges(k);
    const FontId old = draw_get_font();
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
    draw_set_valign(fa_middle);
    const double cy = geo.box_top - 32;
    const int order[3] = {box_class_spell, box_class_tile, box_class_unit};
    const int bits[3] = {1, 2, 4};
    for (int side = 0; side < 2; ++side) {
        const double cx = side == 0 ? geo.hand_cx : geo.inv_cx;
        for (int j = 0; j < 3; ++j) {
            const int cls = order[j];
            // Three counters 110 apart, the middle one on the panel's centre.
            const double x0 = cx + (j - 1) * 110;
            const Colour mark = side == 0 && (hand_bits & bits[j]) ? kLightRed : c_white;
            draw_class_mark(cls, x0 - 30, cy, 13, mark);
            std::string t;
            if (side == 0)
                t = std::to_string(len(box_hand_string(k, cls))) + "/" +
                    std::to_string(box_hand_limit(k, cls));
            else
                t = std::to_string(len(box_inventory_string(k, cls)));
            draw_set_halign(fa_left);
            draw_set_colour(c_black);
            draw_text_transformed(x0 - 8, cy + 2, t, 0.85, 0.85, 0);
            draw_set_colour(c_white);
            draw_text_transformed(x0 - 10, cy, t, 0.85, 0.85, 0);
        }
    }
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_box_menu::on_draw() {
    if (!draw_active()) return;
    const double g = gss();
    const double top = geo.box_top, bottom = geo.box_top + geo.box_h;
    // The hand panel: the screen's picture stretched to the box.
    const double hl = geo.line_x + 50, hr = hl + kPanelW * kPanelScale;
    draw_panel(hl, top, hr, bottom);
    // The inventory panel, mirrored: as wide as its grid.
    const double iw = std::max(kPanelW * kPanelScale,
                               box_items_in_row_inv * 280 * g * box_items_scale_mul_inv + 60);
    // With 7 columns at a factor of 1.15 and g = 0.3, the grid needs 7 * 96.6 + 60 = 736.2. Small
    // grids fall back to the hand panel's width of 350.
    draw_panel(geo.inv_cx - iw / 2, top, geo.inv_cx + iw / 2, bottom);
    draw_placeholders();
    const FontId old = draw_get_font();
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
    draw_set_halign(fa_center);
    draw_set_valign(fa_bottom);
    for (int side = 0; side < 2; ++side) {
        const double cx = side == 0 ? geo.hand_cx : geo.inv_cx;
        const std::string t = Text(side == 0 ? "hand" : "inventory");
        draw_set_colour(c_black);
        draw_text_transformed(cx + 3, top - 62, t, 1.4, 1.4, 0);
        draw_set_colour(kGold);
        draw_text_transformed(cx, top - 65, t, 1.4, 1.4, 0);
    }
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
    draw_counters();
}

void o_meta_box_menu::dump_fields(DumpFields& out) const {
    out.add("dragged_dummy", static_cast<long long>(dragged_dummy.to_number()));
    out.add("box_items_in_row", box_items_in_row);
    out.add("box_items_scale_mul", box_items_scale_mul);
    out.add("box_items_in_row_inv", box_items_in_row_inv);
    out.add("box_items_scale_mul_inv", box_items_scale_mul_inv);
    out.add("box_yscale", box_yscale);
    out.add("line_x", geo.line_x);
    out.add("moves", moves);
}

// ---- the items

std::string o_meta_box_dummy::code() const {
    // The stored code comes first, since it is the exact character from the save that the stale
    // check compares. The kinds' letters serve items made without one.
    if (!kind_code.empty()) return kind_code;
    if (unit) return unit->letter;
    if (tile) return tile->letter;
    if (spell) return spell->letter;
    return "";
}

int o_meta_box_dummy::manacost() const {
    if (item_class == box_class_unit && unit) return unit->manacost;
    if (item_class == box_class_spell && spell) return spell->manacost;
    // Tiles and unknown kinds cost nothing, and draw_item leaves out the label for a cost of 0.
    return 0;
}

o_meta_box_menu* o_meta_box_dummy::menu() const {
    Scene* s = scene();
    return s ? s->first<o_meta_box_menu>() : nullptr;
}

double o_meta_box_dummy::base_scale() const {
    const o_meta_box_menu* m = menu();
    // Hand and inventory have separate card factors. Without a menu the factor is 1, so the scale
    // stays usable.
    const double f = !m ? 1 : in_pocket ? m->box_items_scale_mul : m->box_items_scale_mul_inv;
    return gss() * f;
}

bool o_meta_box_dummy::covers(double px, double py) const {
    // The picture's round shape at the base scale: neighbours in a grid never overlap.
    const double r = 140 * base_scale();
    const double dx = px - x, dy = py - y;
    return dx * dx + dy * dy <= r * r;
}

void o_meta_box_dummy::on_create() {
    hand_art_register();
    box_art_register();
    sprite_index.clear();
    scale_mul = target_scale_mul = 1;
    scale = base_scale();
}

void o_meta_box_dummy::on_begin_step() {
    // An item cannot outlive its screen, whose geometry and offsets it depends on.
    if (!menu()) destroy();
}

void o_meta_box_dummy::on_alarm(int which) {
    // The double-click window has run out, so the next press counts as a first one again.
    if (which == 0) clicked = 0;
}

void o_meta_box_dummy::fix() {
    Scene& sc = *scene();
    o_meta_menu* hub = meta_hub();
    // One item at most is fixed: the flag is taken from the whole set, then given to this one
    // below.
    sc.each<o_meta_box_dummy>([](o_meta_box_dummy& d) { d.fixed = 0; });
    if (hub) {
        MetaSelection& sel = hub->sel;
        // The old hovered and fixed kinds are dropped before the new one is stored, so a spell
        // fixed earlier does not stay selected beside a unit.
        forget_hovered(sel);
        // The arrow buttons read this id to learn which item to move.
        hub->dummy_fixed = id();
        forget_fixed(sel);
        if (item_class == box_class_unit) sel.fixed_pool_unit_type = unit;
        if (item_class == box_class_tile) sel.fixed_magic_cell_type = tile;
        if (item_class == box_class_spell) sel.spell_fixed_type = spell;
    }
    fixed = 1;
    // Pointed at and pressed in one frame (a touch, a script): one pop, not both at once.
    scale_mul = pop_from_ * 3;
    burst_sparks();
}

void o_meta_box_dummy::press() {
    o_meta_box_menu* m = menu();
    if (!m) return;
    // Every press on an item starts a drag.
    if (m->dragged_dummy.is_none()) m->dragged_dummy = id();
    if (clicked) {
        // The second press within the window: across to the other side, if the class fits.
        KatkaSave& k = katka();
        if (in_pocket)
            box_move_to_inventory(k, item_class, pool_num, code());
        else
            box_move_to_hand(k, item_class, pool_num, code());
        // Called even when the hand refused the item. The click flag needs no reset because the
        // rebuild destroys this item.
        m->moved();
        return;
    }
    clicked = 1;
    // A first press opens the double-click window and selects the item, so a single click is
    // enough to enable an arrow button.
    alarm[0] = kDoubleClickFrames;
    fix();
}

void o_meta_box_dummy::on_step() {
    o_meta_box_menu* m = menu();
    if (!m) return;
    x = m->x + x_offset;
    y = m->y + y_offset;
    Input* in = input_now();
    o_meta_menu* hub = meta_hub();
    const bool on_hand = app().meta_screen == "Hand";
    old_mouse_over = mouse_over;
    mouse_over = on_hand && in && covers(in->mouse_x(), in->mouse_y()) ? 1 : 0;
    // The hub's id decides: once another item or nothing is fixed there, this one gives up its
    // flag.
    if (hub && hub->dummy_fixed != id()) fixed = 0;
    // Taken before the hover pop below, so that fix() can start from the scale without it.
    pop_from_ = scale_mul;
    if (mouse_over && !old_mouse_over) {
        play_hover_sound();
        scale_mul *= 2;
    }
    if (hub && mouse_over) {
        if (item_class == box_class_unit && unit) hub->sel.hovered_pool_unit_type = unit;
        if (item_class == box_class_tile && tile) hub->sel.hovered_magic_cell_type = tile;
        if (item_class == box_class_spell && spell) hub->sel.spell_hovered_type = spell;
    }
    // Comes after the hover handling because fix() relies on pop_from_ and clears the hovered
    // kinds just set.
    if (mouse_over && in && in->mouse_pressed(MouseButton::left) && !m->rebuild_pending) press();
    // press() may have just moved this item, which is then about to be destroyed, so its look is
    // no longer updated.
    if (m->rebuild_pending) return;

    selected_for_show = fixed || mouse_over ? 1 : 0;
    // The halo marks inventory items that the hand could take now. It goes out when the class is
    // full or the item is already highlighted.
    halo = !in_pocket && !selected_for_show && box_hand_has_room(katka(), item_class) ? 1 : 0;
    target_scale_mul = fixed ? 1.4 : mouse_over ? 1.1 : 1;
    // Covers a quarter of the remaining way per step: from 2 toward 1.1 it goes to 1.775, then
    // about 1.606. Within 0.01 it snaps to the target, which the easing alone would only approach.
    if (std::abs(target_scale_mul - scale_mul) > 0.01)
        scale_mul += (target_scale_mul - scale_mul) * 0.25;
    else
        scale_mul = target_scale_mul;
    scale = base_scale() * scale_mul;
    if (fixed) rise_sparks();
    sparks.step();
}

namespace {

ParticleType spark_type(int cls) {
    ParticleType t;
    t.sprite = "s_hex_particle";
    t.size_min = 0.35;
    t.size_max = 0.55;
    t.size_incr = -0.008;
    // Angles run counter-clockwise with 90 pointing up, so the sparks rise, and gravity pulls them
    // the same way.
    t.dir_min = 85;
    t.dir_max = 95;
    t.speed_max = 1;
    t.gravity = 0.03;
    t.gravity_dir = 90;
    t.life_min = 40;
    t.life_max = 60;
    t.colour1 = cls == box_class_spell ? c_fuchsia : kGold;
    t.colour2 = cls == box_class_spell ? Colour{128, 0, 128} : Colour{64, 64, 64};
    return t;
}

// A point of an item's outline at parameter u in [0, 1), in art units about its centre: a
// square for spells, a hexagon for units and tiles.
Pt outline_point(int cls, double u) {
    const int sides = cls == box_class_spell ? 4 : 6;
    // The turn gives the spell square level sides and the hexagon a corner at the top, matching
    // the outlines of the empty slots.
    const double rot = cls == box_class_spell ? kPi / 4 : kPi / 6;
    const double rad = cls == box_class_spell ? 190 : 150;
    // The whole part of f picks the side and the fraction the place along it. For a hexagon, u =
    // 0.25 gives f = 1.5, the midpoint of side 1. The remainder wraps u = 1 back to side 0.
    const double f = u * sides;
    const int k = static_cast<int>(std::floor(f)) % sides;
    const double w = f - std::floor(f);
    const double a1 = rot + 2 * kPi * k / sides, a2 = rot + 2 * kPi * (k + 1) / sides;
    return {rad * (std::cos(a1) + (std::cos(a2) - std::cos(a1)) * w),
            rad * (std::sin(a1) + (std::sin(a2) - std::sin(a1)) * w)};
}

}  // namespace

void o_meta_box_dummy::rise_sparks() {
    Rng& r = rng_draw();
    // Thins the stream to about one spark in three steps while the item stays fixed.
    if (r.irandom_range(0, 2) != 0) return;
    const Pt q = outline_point(item_class, r.random01());
    sparks.burst(spark_type(item_class), x + q.x * scale, y + q.y * scale, 1);
}

void o_meta_box_dummy::burst_sparks() {
    Rng& r = rng_draw();
    ParticleType t = spark_type(item_class);
    // Turns the slow rising spark into a short burst: brief life, quick shrinking, no gravity and
    // a higher speed.
    t.life_min = 15;
    t.life_max = 20;
    t.size_incr = -0.02;
    t.gravity = 0;
    t.speed_min = 2;
    t.speed_max = 3;
    for (int k = 0; k < 24; ++k) {
        // Splits the outline into 24 equal parts and picks a random point in the first half of
        // each, so the ring looks irregular but has no large gaps.
        const double u = (k + r.random01() * 0.5) / 24;
        const Pt q = outline_point(item_class, u);
        // Points away from the centre. y is negated because screen y grows downward while the
        // angle is measured with y up.
        const double dir = std::atan2(-q.y, q.x) * 180 / kPi;
        t.dir_min = dir - 2;
        t.dir_max = dir + 2;
        // 1.4 is the scale a fixed item settles at, so the ring starts on its final outline and
        // not on the larger momentary pop.
        const double s = base_scale() * 1.4;
        sparks.burst(t, x + q.x * s, y + q.y * s, 1);
    }
}

void o_meta_box_dummy::draw_item(bool shown) {
    const double s = scale;
    const o_meta_box_menu* m = menu();
    if (halo) {
        const double p = pulse();
        // The halo breathes with the shared pulse: at p = 0.7 its size factor is 1.095 and its
        // opacity 0.651. It is drawn first so that the item covers its middle.
        const double hs = s * (0.85 + 0.35 * p);
        const double ha = (1 - 0.1 * p) * 0.7;
        if (item_class == box_class_spell)
            draw_sprite_ext("s_magic_icons", 16, x, y, hs, hs, 0, c_fuchsia, ha);
        else if (item_class == box_class_unit)
            draw_sprite_ext("s_unit_bubble", 2, x, y, hs, hs, 0, kGold, ha);
        else
            draw_sprite_ext("s_card_hex_edges", 2, x, y, hs, hs, 0, kGold, ha);
    }
    if (!unit && !tile && !spell) {
        // A code no kind answers to (a damaged run file): shown, so it can still be moved.
        draw_set_colour(kGrey);
        draw_circle(x, y, 120 * s, false);
        draw_set_colour(c_white);
        const FontId old = draw_get_font();
        draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_text_transformed(x, y, "?", 4 * s, 4 * s, 0);
        draw_set_halign(fa_left);
        draw_set_valign(fa_top);
        draw_set_font(old);
        return;
    }
    switch (item_class) {
        case box_class_unit: {
            if (!unit) break;
            const std::string fig = unit_figure_sprite(unit->letter, 1);
            draw_sprite_ext("s_unit_bubble", 1, x, y, 1.07 * s, 1.07 * s, 0, c_white, 0.7);
            draw_sprite_ext("s_unit_bubble", 6, x, y, s, s, 0, c_black, 1);
            if (shown) draw_sprite_ext("s_unit_bubble", 5, x, y, 1.15 * s, 1.15 * s, 0, kGold, 1);
            const double fs = s * 1.25;
            // The figure is shifted down in proportion to its own scale, so it keeps its place in
            // the bubble at different card sizes.
            draw_sprite_ext(fig, 0, x, y + 80 * fs - 2, facing_xscale(fig, fs), fs, 0, c_white, 1);
            break;
        }
        case box_class_tile:
            if (!tile) break;
            draw_sprite_ext(tile->sprite, 0, x, y, s * 1.2, s * 1.2, 0, c_white, 1);
            if (tile->decal != "s_empty")
                draw_sprite_ext(tile->decal, 0, x, y, s * 1.2, s * 1.2, 0, c_white, 1);
            draw_sprite_ext("s_card_hex_edges", shown ? 1 : 0, x, y, s, s, 0,
                            shown ? kGold : c_white, 1);
            break;
        case box_class_spell: {
            if (!spell) break;
            draw_sprite_ext(spell_card_picture(*spell), 0, x, y, 0.85 * s, 0.85 * s, 0, c_white, 1);
            if (shown) {
                const o_main* om = main_object();
                // The frame is drawn twice, once inside the bloom pass for the glow and once
                // plainly over it to keep its edge sharp.
                draw_bloom_begin(om ? om->bloom_shader_value : 0.5);
                draw_sprite_ext("s_magic_icons", 3, x, y, s, s, 0, c_fuchsia, 1);
                draw_bloom_end();
                draw_sprite_ext("s_magic_icons", 3, x, y, s, s, 0, c_fuchsia, 1);
            } else {
                draw_sprite_ext("s_magic_icons", 15, x, y, s, s, 0, c_fuchsia, 1);
            }
            break;
        }
        default:
            break;
    }
    const int cost = manacost();
    // The label needs the menu's card factors, so without a menu it is left out.
    if (cost <= 0 || !m) return;
    // The label's scale unit: larger in the hand, and never too small to read in the inventory.
    const double u = in_pocket ? 3.75 * s * m->box_items_scale_mul
                               : std::max(0.8, 2.5 * s * m->box_items_scale_mul_inv);
    // For an inventory card with s = 0.15 and a factor of 0.5, 2.5 * 0.15 * 0.5 is about 0.19, so
    // u is held at 0.8. The larger black drop goes under the coloured one and forms its rim.
    draw_sprite_ext("s_mana", 0, x + 28 * u, y + 29 * u, 0.3 * u, 0.3 * u, 0, c_black, 1);
    draw_sprite_ext("s_mana", 0, x + 28 * u, y + 29 * u, 0.24 * u, 0.24 * u, 0, c_fuchsia, 1);
    const FontId old = draw_get_font();
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
    draw_set_halign(fa_right);
    draw_set_valign(fa_middle);
    draw_set_colour(c_black);
    draw_text_transformed(x + 22 * u, y + 32 * u, std::to_string(cost), 0.7 * u, 0.7 * u, 0);
    // Red warns that the cost exceeds the run's mana limit.
    draw_set_colour(cost > katka().mana_limit ? Colour{255, 0, 0} : c_white);
    draw_text_transformed(x + 20 * u, y + 30 * u, std::to_string(cost), 0.7 * u, 0.7 * u, 0);
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

namespace {

// Drawn over the others: the hovered or fixed item, unless another one is being dragged.
bool on_top(const o_meta_box_dummy& d) {
    const o_meta_box_menu* m = d.menu();
    // While another item is dragged, a merely hovered one stays in the normal layer.
    const bool dragging_other = m && !m->dragged_dummy.is_none() && !(m->dragged_dummy == d.id());
    return d.selected_for_show && !dragging_other;
}

}  // namespace

void o_meta_box_dummy::on_draw() {
    // Items for the top layer are skipped here and drawn in on_draw_end, so an item is not drawn
    // in both passes.
    if (!visible || !draw_active() || on_top(*this)) return;
    draw_item(selected_for_show != 0);
}

void o_meta_box_dummy::on_draw_end() {
    if (!visible || !draw_active()) return;
    if (on_top(*this)) draw_item(true);
    sparks.draw();
    const o_meta_box_menu* m = menu();
    Input* in = input_now();
    // A dragged item stays in its slot, and the arrow from it to the pointer is what shows the
    // drag.
    if (m && in && m->dragged_dummy == id())
        draw_snake(x, y, in->mouse_x(), in->mouse_y(), kGold, true);
}

void o_meta_box_dummy::dump_fields(DumpFields& out) const {
    out.add("class", item_class);
    // "type" is the dump's own key for the instance's type: the kind goes as its code.
    out.add("code", code());
    out.add("pool_num", pool_num);
    out.add("i", i);
    out.add("in_pocket", in_pocket);
    out.add("fixed", fixed);
    out.add("clicked", clicked);
    out.add("halo", halo);
    out.add("mouse_over", mouse_over);
}

// ---- the arrow buttons

bool o_meta_box_button::enabled() const {
    const o_meta_menu* hub = meta_hub();
    Scene* sc = scene();
    if (!hub || !sc) return false;
    // The fixed id may belong to an item that a rebuild has removed. Nothing is found then, and
    // the button stays disabled.
    const o_meta_box_dummy* d = sc->find<o_meta_box_dummy>(hub->dummy_fixed);
    if (!d) return false;
    if (button_func == "to_pocket")
        return !d->in_pocket && box_hand_has_room(katka(), d->item_class);
    if (button_func == "from_pocket") return d->in_pocket != 0;
    return false;
}

bool o_meta_box_button::covers(double px, double py) const {
    // The area follows the drawn size apart from the hover growth: half extents are 30 by 22.5
    // when inactive and 52.5 by about 39.4 when active.
    const double s = inactive ? 0.5 : 0.5 * 1.75;
    return std::abs(px - x) <= kArrowW / 2.0 * s && std::abs(py - y) <= kArrowH / 2.0 * s;
}

void o_meta_box_button::on_step() {
    // Decided before the pointer test, since covers() depends on it.
    inactive = enabled() ? 0 : 1;
    Input* in = input_now();
    old_mouse_over = mouse_over;
    mouse_over = in && app().meta_screen == "Hand" && covers(in->mouse_x(), in->mouse_y()) ? 1 : 0;
    if (mouse_over && !old_mouse_over) play_hover_sound();
    if (inactive || !mouse_over || !in || !in->mouse_pressed(MouseButton::left)) return;
    o_meta_box_menu* m = scene()->first<o_meta_box_menu>();
    o_meta_menu* hub = meta_hub();
    // Another move in this frame has already changed the strings, so the fixed item's number may
    // be out of date.
    if (!m || !hub || m->rebuild_pending) return;
    o_meta_box_dummy* d = scene()->find<o_meta_box_dummy>(hub->dummy_fixed);
    if (!d) return;
    KatkaSave& k = katka();
    // enabled() has already checked the direction and the room, so the item is on the side this
    // button moves from.
    if (button_func == "to_pocket")
        box_move_to_hand(k, d->item_class, d->pool_num, d->code());
    else
        box_move_to_inventory(k, d->item_class, d->pool_num, d->code());
    m->moved();
}

void o_meta_box_button::on_draw() {
    if (!visible || !draw_active()) return;
    box_art_register();
    // "to_pocket" points right, to the hand; "from_pocket" is its mirror.
    const double dir = button_func == "to_pocket" ? 1 : -1;
    // An active button is 1.75 times the inactive size, and 10 percent larger again under the
    // pointer.
    const double s = inactive ? 0.5 : 0.5 * 1.75 * (mouse_over ? 1.1 : 1);
    draw_sprite_ext("s_meta_box_arrow", 0, x, y, s * dir, s, 0, inactive ? kGrey : kGold, 1);
}

void o_meta_box_button::dump_fields(DumpFields& out) const {
    out.add("button_func", button_func);
    out.add("inactive", inactive);
    out.add("mouse_over", mouse_over);
}

}  // namespace kv
