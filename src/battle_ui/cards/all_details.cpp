/*
 * Draws the big details view: the feature icons, unit card and spell card found in the scene
 * become a list of items, laid out in centred columns over the window. Data runs one way, from
 * collecting and measuring, through choosing the column count and filling the columns, to drawing
 * each item in its slot. Measuring happens before any drawing, so the heights worked out per item
 * have to follow the offsets the drawing code steps through; a change to one usually needs the
 * same change in the other. When the list is far taller than the window, it is collected and
 * measured a second time at three quarters of the scale. Items hold plain pointers to live scene
 * instances, so a list is good for the frame that built it and no longer.
 */
#include "battle_ui/cards/all_details.h"

#include <algorithm>
#include <cmath>

#include "battle/units/o_unit.h"
#include "battle_ui/cards/details_card.h"
#include "battle_ui/cards/hint.h"
#include "battle_ui/cards/o_gui_feature_icon.h"
#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "battle_ui/hand/art.h"
#include "platform/engine/scene.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "platform/video/sprites.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "rules/tile.h"
#include "shell/app_state.h"
#include "shell/o_main.h"

namespace kv {

namespace {

constexpr double kSpriteScale = 0.3;
// Frame fills that tell the reader which card an item came from: tile, unit or spell.
constexpr Colour kTileTint{0x60, 0xE0, 0x60}, kUnitTint{0x80, 0x80, 0x80},
    kSpellTint{0xE0, 0x60, 0xE0};

// Falls back to 30 when the constant is zero or negative, so the zone part keeps a usable height.
// Measuring and drawing both go through here, which keeps them in step.
double tiny_h() {
    const double h = constants().hex_height_tiny;
    return h > 0 ? h : 30;
}

std::string cost_line(int n) {
    return Text("cost") + " " + std::to_string(n) + " [s_mana_mini]";
}

// The one source of the spell's text: it is measured at full scale and drawn from here, so a line
// added here also grows the slot.
std::string spell_text(const Spell& sp) {
    return Text(sp.hint) + "\n\n" + cost_line(sp.manacost) + "\n" + Text("cooldown") + " " +
           std::to_string(sp.cooldown) + " [s_cooldown]";
}

// Puts the same font prefix before the text as the drawing code does; without it the wrapping, and
// so the height, would be worked out for another font. Empty text counts as 0, not as one blank
// line.
double text_h(const std::string& t, double s, double wrap) {
    if (t.empty()) return 0;
    RichOptions o;
    o.wrap_width = wrap;
    return rich_measure(scrib_thin(s) + t, o).h;
}

// A zone for either facing is enough, so the answer does not change when the card is turned.
bool has_zone(const Unit& u) {
    return !u.attack_cells_pos.empty() || !u.attack_cells_neg.empty();
}

// The zone's shapes as the unit card shows them: forward for the facing, and back for a
// vigilant kind or board unit.
struct ZoneShapes {
    CellList fwd, back;
    int rows = 3;
};
// Needs a card with a kind set, since the kind is dereferenced unchecked. Facing picks which list
// is forward: with dir above 0 it is the positive cells, otherwise the negative ones. The back
// list stays empty unless the kind, or the unit on the board that the card shows, is vigilant; the
// row count covers both lists.
ZoneShapes zone_shapes(const o_gui_unit_details& card) {
    ZoneShapes z;
    const Unit& k = *card.unit_type_for_show_details;
    const BattleUnit* u = card.shown_unit();
    z.fwd = card.dir > 0 ? k.attack_cells_pos : k.attack_cells_neg;
    if (k.vigilant || (u && u->type.vigilant))
        z.back = card.dir > 0 ? k.attack_cells_neg : k.attack_cells_pos;
    z.rows = zone_rows(z.fwd, z.back);
    return z;
}

// Twice the step the drawing code takes to reach the zone's middle, so the hexes sit centred in
// their part. With 3 rows, a tiny hex height of 30 and scale 1, that step is 3 * 0.75 * 31 / 2 +
// 45 = 79.875, and the part is 159.75 high.
double zone_part(int rows, double s) {
    return 2 * (rows * 0.75 * (tiny_h() + 1) / 2 + 45) * s;
}

// Height of an item's slot at scale s, without the gap to the next one. Text is wrapped at 300 *
// s, the width the columns are laid out with. The shrunk form counts less: a unit loses its cost
// line and the filler for a missing zone, and a spell counts its hint plus two single lines.
double item_height(const AllDetailsItem& it, double s, bool shrunk) {
    const double w = 300 * s;
    switch (it.kind) {
        case AllDetailsItem::Kind::spell: {
            const Spell& sp = *it.spell->spell_type_for_show_details;
            if (!shrunk) return 25 + text_h(spell_text(sp), s, w);
            // One letter stands for a line of text: two of them cover the cost and cooldown lines,
            // while the blank line between is not counted.
            return 25 + text_h(Text(sp.hint), s, w) + 2 * text_h("A", s, w);
        }
        case AllDetailsItem::Kind::unit: {
            const o_gui_unit_details& c = *it.unit;
            const Unit& k = *c.unit_type_for_show_details;
            double h = 0;
            if (!shrunk && c.manacost != 0) h += text_h(cost_line(c.manacost), s, w);
            if (has_zone(k)) {
                h += zone_part(zone_shapes(c).rows, s);
            } else if (!shrunk && k.road_user == 0) {
                h += 35 * s;
            }
            // Room for the terrain row and its signs, which are drawn under the same road_user
            // test.
            if (k.road_user == 0) h += 85 * s;
            return h;
        }
        case AllDetailsItem::Kind::icon: {
            const o_gui_feature_icon& f = *it.icon;
            const double p = sprite_get_width(f.sprite_index) * s;
            // The long hint alone adds to the height, because the short one sits beside the
            // picture and not below it.
            const std::string full = f.type.hint_full.empty() ? "" : Text(f.type.hint_full);
            return p + (full.empty() ? 0 : 10 + text_h(full, s, w)) + 25;
        }
    }
    return 0;
}

// Terrain types 1 to 5 in a row centred on cx: type 3 falls on cx itself, types 1 and 5 lie 60 * s
// to either side. A type that is not loaded leaves its place blank and the others do not move up.
void draw_terrain_row(double cx, double y, double s, const Unit& masks) {
    const auto& types = tiles_types();
    for (int i = 1; i <= 5; ++i) {
        const auto& t = types[static_cast<std::size_t>(i)];
        if (!t) continue;
        const double tx = cx + 30 * (i - 3) * s;
        const double ts = kSpriteScale * 0.4 * s;
        draw_sprite_ext(t->sprite, 0, tx, y, ts, ts, 0, c_white, 1);
        if (t->decal != "s_empty") draw_sprite_ext(t->decal, 0, tx, y, ts, ts, 0, c_white, 1);
        // Each type owns the bit of its number in the two masks, so type 2 is tested with 4. The
        // preferred mask is asked first and wins if both have the bit; a type in neither gets the
        // stop sign.
        const int bit = 1 << i;
        const char* sign = (masks.preferred_passability & bit)     ? "s_good_sign"
                           : (masks.unpreferred_passability & bit) ? "s_bad_sign"
                                                                   : "s_stop_sign";
        draw_sprite_ext(sign, 0, tx, y + 30 * s, 0.3 * s, 0.3 * s, 0, c_white, 1);
    }
}

}  // namespace

// The tests add up, each with a higher total than the one before, and the last two also need the
// window to be wide enough. In a 1280 by 720 window with w = 300, a total of 800 gives 3 columns,
// since it passes 432 and 720 and 960 is below 1024. A total of 1500 still gives 3, because 1350
// is not below 1152; at the shrunk width of 225 it would give 4.
int all_details_column_count(double total, double w, double cur_w, double cur_h) {
    int n = 1;
    if (total > 0.6 * cur_h) ++n;
    if (total > cur_h && 3.2 * w < 0.8 * cur_w) ++n;
    if (total > 2 * cur_h && 4.5 * w < 0.9 * cur_w) ++n;
    return n;
}

bool all_details_shrinks(double total, double cur_h) {
    return total > 2.5 * cur_h;
}

// Returns the column of each item, keeping the list order. A column closes only after it has taken
// an item, so numbers rise without holes and the last entry plus one is the number of columns in
// use, which may be less than n.
std::vector<int> all_details_fill(const std::vector<double>& heights, double total, int n,
                                  double gap) {
    std::vector<int> col(heights.size(), 0);
    // Keeps the division by n below from meeting zero.
    if (n < 1) n = 1;
    int c = 0;
    double run = 0;
    bool first = true;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (!first) run += gap;
        run += heights[i];
        first = false;
        col[i] = c;
        // Looks one item ahead and breaks when that item would bring the column to 1.1 times an
        // even share. Heights 100, 100, 100 with total 360 and n = 2 give a limit of 198: the
        // first column closes at 100 because 200 would reach it, so the result is 0, 1, 1. The
        // last column takes whatever is left, however tall.
        if (i + 1 < heights.size() && run + heights[i + 1] >= 1.1 * total / n && c < n - 1) {
            ++c;
            run = 0;
            first = true;
        }
    }
    return col;
}

// Collects in reading order: tile icons, the unit card and its icons, then the spell card and its
// icons. Each item carries its card's picture, or an empty name when that card is absent. The
// total is overwritten, not added to, and counts a gap after every item, the last included.
std::vector<AllDetailsItem> all_details_items(Scene& scene, double s, bool shrunk, double& total) {
    std::vector<AllDetailsItem> items;
    const o_gui_cell_details* tile = scene.first<o_gui_cell_details>();
    const o_gui_unit_details* unit = scene.first<o_gui_unit_details>();
    const o_gui_spell_details* spell = scene.first<o_gui_spell_details>();
    const std::string tile_pic =
        tile && tile->cell_type_for_show_details ? tile->cell_type_for_show_details->sprite2 : "";
    const bool unit_shown = unit && unit->unit_type_for_show_details;
    const std::string unit_pic =
        unit_shown ? unit_figure_sprite(unit->unit_type_for_show_details->letter, unit->plr) : "";
    const bool spell_shown = spell && spell->spell_type_for_show_details;
    const std::string spell_pic =
        spell_shown ? spell_card_picture(*spell->spell_type_for_show_details) : "";
    // The icon class cannot be deduced from the arguments, hence the explicit operator() calls
    // below. No kind is set here, so this relies on a fresh AllDetailsItem starting out as an
    // icon.
    const auto add_icons = [&]<class T>(const std::string& pic, double sc, Colour tint) {
        scene.each<T>([&](T& f) {
            // The walk can still meet icons already marked as destroyed; they must not get a slot.
            if (f.destroyed()) return;
            AllDetailsItem it;
            it.icon = &f;
            it.origin = pic;
            it.or_scale = sc;
            it.clr = tint;
            items.push_back(it);
        });
    };
    add_icons.operator()<o_gui_feature_icon_c>(tile_pic, 0.15, kTileTint);
    if (unit_shown) {
        AllDetailsItem it;
        it.kind = AllDetailsItem::Kind::unit;
        it.unit = unit;
        it.origin = unit_pic;
        it.or_scale = 0.29;
        it.clr = kUnitTint;
        items.push_back(it);
    }
    add_icons.operator()<o_gui_feature_icon_u>(unit_pic, 0.29, kUnitTint);
    if (spell_shown) {
        AllDetailsItem it;
        it.kind = AllDetailsItem::Kind::spell;
        it.spell = spell;
        it.origin = spell_pic;
        it.or_scale = 0.13;
        it.clr = kSpellTint;
        items.push_back(it);
    }
    add_icons.operator()<o_gui_feature_icon_s>(spell_pic, 0.13, kSpellTint);
    total = 0;
    for (AllDetailsItem& it : items) {
        it.height = item_height(it, s, shrunk);
        total += it.height + (shrunk ? 20 * s : 20);
    }
    return items;
}

// A unit or tile card by itself does not count: there has to be a feature icon, or a spell card
// that has its record.
bool all_details_available(Scene& scene) {
    if (feature_icons_exist(scene)) return true;
    const o_gui_spell_details* spell = scene.first<o_gui_spell_details>();
    return spell && spell->has_record();
}

// Without the main object it lays out for 1280 by 720, and a scale of zero or less is taken as 1.
void draw_all_details(Scene& scene, double scale) {
    const o_main* m = main_object(scene);
    const double cur_w = m ? m->cur_width : 1280, cur_h = m ? m->cur_height : 720;
    double s = scale > 0 ? scale : 1;
    double total = 0;
    std::vector<AllDetailsItem> items = all_details_items(scene, s, false, total);
    if (items.empty()) return;
    // Items have to be collected again after the scale changes, since both the heights and the
    // total depend on it. In a 720 high window this starts above a total of 1800. It is tried
    // once; a list that is still too tall is drawn as it is.
    if (all_details_shrinks(total, cur_h)) {
        s *= 0.75;
        items = all_details_items(scene, s, true, total);
    }
    const double w = 300 * s;
    const int n = all_details_column_count(total, w, cur_w, cur_h);
    std::vector<double> heights;
    for (const AllDetailsItem& it : items) heights.push_back(it.height);
    const double gap = 20 * s;
    const std::vector<int> col = all_details_fill(heights, total, n, gap);
    const int used = col.empty() ? 1 : col.back() + 1;
    for (int c = 0; c < used; ++c) {
        // The column's full height is needed before its first item can be placed, so each column
        // is walked twice: once to add up, once to draw. The same gap is used in both walks, which
        // keeps the stack centred.
        double stack = 0;
        bool first = true;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (col[i] != c) continue;
            stack += (first ? 0 : gap) + items[i].height;
            first = false;
        }
        // Spreads the used columns evenly about the middle of the window. Two columns of width 300
        // in a 1280 window have their centres at 465 and 815.
        const double cx = cur_w / 2 + (c - (used - 1) / 2.0) * (w + 50);
        double top = cur_h / 2 - stack / 2;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (col[i] != c) continue;
            const AllDetailsItem& it = items[i];
            draw_hint_icon(cx, top + it.height / 2, it, s, it.height, it.origin, it.or_scale * s,
                           it.name, it.clr);
            top += it.height + gap;
        }
    }
}

// Draws one item about the centre (x, y) in a slot of the given height. The item's kind must match
// the pointer that is set, as that pointer is dereferenced unchecked.
void draw_hint_icon(double x, double y, const AllDetailsItem& item, double scale, double height,
                    const std::string& origin, double origin_scale, const std::string& name,
                    Colour fill) {
    const double w = 300 * scale;
    // The header line lies 7.275 above the content's top whatever the height: for 200 they are y -
    // 104.275 and y - 97.
    const double header = y - (height + 15) * 0.97 / 2;
    const double top = y - height * 0.97 / 2;
    const double left = x - w / 2;
    const bool hints = app().hints_enabled != 0;
    // Two images of the same sprite, stretched alike: the first takes the item's fill, the second
    // goes over it in the frame colour.
    const auto body = [&](Colour frame) {
        const double bw = w + 40, bh = height + 15;
        draw_sprite_ext(kHintFrameSprite, 0, x + bw / 2, y + bh / 2, bw / 123, bh / 102, 0, fill,
                        1);
        draw_sprite_ext(kHintFrameSprite, 1, x + bw / 2, y + bh / 2, bw / 123, bh / 102, 0, frame,
                        1);
    };
    // Called after the frame is drawn, so the origin picture lies on top of it.
    const auto draw_origin = [&] {
        if (!origin.empty()) {
            // Our unit figures stand on their feet: centre them on the header line.
            const SpriteInfo i = sprite_get_info(sprite_find(origin));
            // Shifts by the distance from the sprite's middle to its origin. A picture 200 high
            // with its origin at the bottom, at scale 0.29, moves down by 29; one with a centred
            // origin does not move.
            const double dy = (i.yorigin - i.h / 2.0) * origin_scale;
            draw_sprite_ext(origin, 0, x, header + dy, origin_scale, origin_scale, 0, c_white, 1);
        }
        if (!name.empty()) {
            set_main_thick();
            draw_text_transformed(left, header, name, 0.75, 0.75, 0);
        }
    };
    const Colour old_colour = draw_get_colour();
    const FontId old_font = draw_get_font();
    switch (item.kind) {
        case AllDetailsItem::Kind::unit: {
            const o_gui_unit_details& c = *item.unit;
            const Unit& k = *c.unit_type_for_show_details;
            const bool zone = has_zone(k);
            if (k.road_user == 0 || zone) body(c_white);
            draw_origin();
            double cur = top;
            if (c.manacost != 0) {
                cur += 20 * scale;
                RichOptions o;
                o.halign = fa_center;
                rich_draw(x, cur, scrib_thin(scale) + "\n" + cost_line(c.manacost), o);
                cur += 60 * scale;
            } else {
                cur += 50 * scale;
            }
            const double zx = x + 65 * scale + 10;
            const BattleUnit* u = c.shown_unit();
            if (k.road_user == 0) {
                set_main_thin();
                draw_set_halign(fa_left);
                draw_set_valign(fa_middle);
                draw_set_colour(c_white);
                draw_text_transformed(left + 65 * scale - 50 * scale, cur - 5 * scale,
                                      Text("Move choice1"), scale, scale, 0);
                draw_text_transformed(left + 65 * scale - 50 * scale, cur + 25 * scale,
                                      Text("Move choice2"), scale, scale, 0);
                // A unit on the board is judged by its own type, which can differ from the kind on
                // the card; a card without one uses the kind.
                draw_terrain_row(zx, cur, scale, u ? u->type : k);
                if (zone) {
                    draw_line_width(x - 0.2 * w, cur + 68 * scale, x + 0.2 * w, cur + 68 * scale,
                                    3 * scale);
                    cur += 55 * scale;
                }
            }
            if (zone) {
                const ZoneShapes z = zone_shapes(c);
                // Half of zone_part, from the same row count, brings cur to the middle of the
                // zone, where the unit's own hex goes.
                cur += (z.rows * 0.75 * (tiny_h() + 1) / 2 + 45) * scale;
                draw_sprite_ext("pointyhex_sprite_tiny", 2, zx, cur, scale, scale, 0, c_white, 1);
                // Back cells go first, so a cell that is in both lists ends up showing the forward
                // image.
                for (const cell_xy& b : z.back) {
                    const IconPlace o = zone_cell_offset(b, scale);
                    draw_sprite_ext("pointyhex_sprite_tiny", 5, zx + o.x, cur + o.y, scale, scale,
                                    0, c_white, 1);
                }
                for (const cell_xy& f : z.fwd) {
                    const IconPlace o = zone_cell_offset(f, scale);
                    draw_sprite_ext("pointyhex_sprite_tiny", 3, zx + o.x, cur + o.y, scale, scale,
                                    0, c_white, 1);
                }
                set_main_thin();
                draw_set_halign(fa_left);
                draw_set_valign(fa_middle);
                draw_set_colour(c_white);
                draw_text_transformed(left + 15 * scale, cur - 15 * scale, Text("Attack zone1"),
                                      scale, scale, 0);
                draw_text_transformed(left + 15 * scale, cur + 15 * scale, Text("Attack zone2"),
                                      scale, scale, 0);
            }
            break;
        }
        case AllDetailsItem::Kind::spell: {
            body(c_white);
            draw_origin();
            RichOptions o;
            o.wrap_width = w;
            // Starts 25 down, the same 25 that item_height adds to the text.
            rich_draw(left, top + 25,
                      scrib_thin(scale) + spell_text(*item.spell->spell_type_for_show_details), o);
            break;
        }
        case AllDetailsItem::Kind::icon: {
            const o_gui_feature_icon& f = *item.icon;
            const std::string hint = f.type.hint.empty() ? "" : Text(f.type.hint);
            // Leaving by break still runs the resets at the end, and the layout has already
            // counted this item's height, so its neighbours stay where they are.
            if (hint.empty() || !hints) break;  // the slot stays empty
            const bool boost = f.type.is_boost == 1;
            body(boost ? c_fuchsia : c_white);
            draw_origin();
            const double p = sprite_get_width(f.sprite_index) * scale;
            const double ph = sprite_get_height(f.sprite_index) * scale;
            const double px = left + p / 2, py = top + 10 * scale + ph / 2;
            draw_sprite_ext(f.sprite_index, 0, px, py, scale, scale, 0, c_white, 1);
            if (!f.num_to_show.empty()) {
                set_main_thick();
                draw_set_halign(fa_center);
                draw_set_valign(fa_middle);
                draw_set_colour(c_white);
                draw_text_transformed(px, py + ph / 2 + 1, f.num_to_show, 1.2 * scale, scale, 0);
            }
            if (boost) {
                draw_sprite_ext("s_feat_boost_frame", 0, px, py, scale, scale, 0, c_fuchsia, 1);
                set_main_thick();
                draw_set_halign(fa_right);
                draw_set_valign(fa_top);
                draw_set_colour(c_fuchsia);
                // One digit is shown as it is; from 10 up the duration reads as endless, so 9
                // gives "9" and 10 gives the infinity sign.
                const std::string d = f.duration < 10 ? std::to_string(f.duration) : "\u221E";
                draw_text_transformed(x + w / 2, top, Text("time") + " " + d, 0.75 * scale,
                                      0.75 * scale, 0);
            }
            RichOptions o;
            // The short hint gets the width left beside the picture and is centred on the
            // picture's middle; the long one below uses the full width.
            o.wrap_width = w - p;
            o.valign = fa_middle;
            rich_draw(left + p + 8 * scale, py, scrib_thin(scale) + hint, o);
            if (!f.type.hint_full.empty()) {
                RichOptions full;
                full.wrap_width = w;
                rich_draw(left, top + 10 * scale + ph + 10,
                          scrib_thin(scale) + Text(f.type.hint_full), full);
            }
            break;
        }
    }
    // Colour and font go back to what the caller had, but the alignment is not saved: it is left
    // at left and top whatever it was before.
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_colour(old_colour);
    draw_set_font(old_font);
}

}  // namespace kv
