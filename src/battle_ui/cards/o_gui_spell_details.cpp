/*
 * Chooses, sizes, places and draws the spell card and the tile card. At the end of an update a
 * card copies the hovered or fixed record, works out its height and position and remakes its
 * feature icons when its subject changes; the draw methods then work from those results. In battle
 * the drawing happens in the GUI pass at card_scale(), elsewhere in the ordinary pass at scale 1.
 * The icons are separate scene objects with one type per card, so clearing a card's icons destroys
 * that type throughout the scene. old_visible carries the last update's visibility and forces new
 * icons when a card reappears.
 */
#include "battle_ui/cards/o_gui_spell_details.h"

#include <algorithm>
#include <cmath>

#include "battle/board/cell.h"
#include "battle/board/cell_pointer.h"
#include "battle/controller/o_game.h"
#include "battle_ui/cards/o_gui_feature_icon.h"
#include "battle_ui/hand/art.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "platform/video/sprites.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"

namespace kv {

namespace {

constexpr double kWidthUnits = 300;
constexpr double kSpriteScale = 0.3;    // gui_sprite_scale
constexpr double kCardIconScale = 0.6;  // see the unit card: our icons are 64 units across

// Falls back to 1280 when there is no scene or no o_main, so the tile card still gets an anchor:
// its right edge then stands at 1260.
double main_w(const Scene* sc) {
    const o_main* m = sc ? main_object(*const_cast<Scene*>(sc)) : nullptr;
    return m ? m->cur_width : 1280;
}

// Draws `name` `h` pixels high with its left edge at x, centred on cy (the cooldown and mana
// marks come in different sizes from different pictures).
void draw_mark(const char* name, double x, double cy, double h, Colour c) {
    // A missing picture or one without height draws nothing, which also keeps the division below
    // from a zero height.
    const SpriteInfo i = sprite_get_info(sprite_find(name));
    if (!sprite_exists(name) || i.h <= 0) return;
    // The offsets in the draw call undo the sprite's origin. For a picture 50 high with its origin
    // at the top, h = 20 gives k = 0.4 and a y of cy - 10, so it spans cy - 10 to cy + 10.
    const double k = h / i.h;
    draw_sprite_ext(name, 0, x + i.xorigin * k, cy - (i.h / 2.0 - i.yorigin) * k, k, k, 0, c, 1);
}

// The gap between the cost and the cooldown line: 20 x s, or a line of our font if taller.
double line_gap(double s) {
    // The font is put back because on_end_step calls this too, just to measure, and must not
    // change what is drawn next.
    const FontId old = draw_get_font();
    set_main_thin();
    const double h = string_height("Ag");
    draw_set_font(old);
    return std::max(20 * s, h * s);
}

}  // namespace

double side_card_right_width(double s) {
    // At s = 1 this is 300 - 40 - 320 x 0.3 = 164.
    return kWidthUnits * s - 40 * s - 320 * kSpriteScale * s;
}

double side_card_right_centre(double x, double s) {
    // From the card's middle, x - 150, half the column (82) goes right and 30 goes back left,
    // which gives x - 98 at s = 1. The anchor is the right edge, so x has to be final before this
    // is used.
    return x - 150 * s + side_card_right_width(s) / 2 - 30 * s;
}

double spell_card_height(double hint_h, double s) {
    // The 190 covers the fixed steps of draw_spell_details_card: 68 to the name, 45 to the cost, a
    // gap of 20 and 35 to the description, with 22 left under it. A change to those steps has to
    // be made here as well.
    return 190 * s + hint_h;
}

void destroy_spell_card_icons(Scene& scene) {
    scene.destroy_all<o_gui_feature_icon_s>();
}

void destroy_cell_card_icons(Scene& scene) {
    scene.destroy_all<o_gui_feature_icon_c>();
}

// ---- spell card

void o_gui_spell_details::on_create() {
    // Starting scales only; on_end_step replaces them with ones that follow from the card's real
    // size.
    image_xscale = 2.5;
    image_yscale = 2.94;
    visible = false;
}

void o_gui_spell_details::on_destroy() {
    // The icons are objects of their own, so the card has to take them along when it goes.
    if (Scene* sc = scene()) destroy_spell_card_icons(*sc);
}

void o_gui_spell_details::on_end_step() {
    Scene* sc = scene();
    if (!sc) return;
    // Moving out of an optional leaves it engaged with a moved-from spell, so the reset below is
    // what really empties it. Without that, a card with nothing hovered would still count as
    // having a record.
    spell_type_for_show_details_prev = std::move(spell_type_for_show_details);
    spell_type_for_show_details.reset();
    const double s = card_scale();
    bool show = false;
    if (in_battle()) {
        if (const o_game* g = battle()) {
            spell_type_for_show_details =
                g->spell_hovered_type ? g->spell_hovered_type : g->spell_fixed_type;
        }
        show = spell_type_for_show_details.has_value();
    } else if (const DetailsSelection* sel = owner_selection()) {
        spell_type_for_show_details =
            sel->spell_hovered_type ? sel->spell_hovered_type : sel->spell_fixed_type;
        // A hovered unit or tile wins over a fixed spell: the spell stays in
        // spell_type_for_show_details, but the card is not shown.
        show = spell_type_for_show_details && !sel->hovered_pool_unit_type &&
               !sel->hovered_magic_cell_type;
    }
    visible = show;
    if (show) {
        const Spell& sp = *spell_type_for_show_details;
        // The letter alone identifies a spell here. Another change to the record does not remake
        // the icons, though the text and the height below do follow it.
        const bool same = spell_type_for_show_details_prev &&
                          spell_type_for_show_details_prev->letter == sp.letter;
        // old_visible is stored after the placement, so a card that the placement hides gets new
        // icons in the next update too.
        if (!same || !old_visible) {
            destroy_spell_card_icons(*sc);
            const std::string layer = sc->layer_name(layer_id());
            for (const Icon& i : sp.icons) {
                sc->create<o_gui_feature_icon_s>(layer, 0, 0, [&](o_gui_feature_icon_s& f) {
                    Icon copy = i;
                    copy.is_boost = 0;  // a spell's icons never carry the boost marking
                    f.set_type(copy);
                    f.card = id();
                });
            }
        }
        card_width = kWidthUnits * s;
        // The description's height, measured again only when it or the scale changes.
        const std::string text = Text(sp.hint);
        // cached_hint_s_ starts at -1, so even an empty description is measured the first time.
        // The width needs no place in the key, as it follows from s.
        if (text != cached_hint_ || s != cached_hint_s_) {
            RichOptions o;
            // Has to equal the wrap width in draw_spell_details_card, or the height would not fit
            // the drawn text. The 50 is in pixels at any scale: 250 remain of a card 300 wide, 190
            // of one 240 wide.
            o.wrap_width = card_width - 50;
            cached_hint_h_ = rich_measure(scrib_thin(s) + text, o).h;
            cached_hint_ = text;
            cached_hint_s_ = s;
        }
        // spell_card_height already counts a gap of 20 x s, so just the excess of a taller line is
        // added: a gap of 26 at s = 1 adds 6.
        card_height = spell_card_height(cached_hint_h_, s) + line_gap(s) - 20 * s;
        image_xscale = 2.5 * s;
        image_yscale = card_height / 100;
    } else {
        if (sc->first<o_gui_feature_icon_s>()) destroy_spell_card_icons(*sc);
    }
    // Placement: every update.
    if (in_battle()) {
        if (const o_main* m = main_object(*sc)) {
            // x and y are the lower right corner. The card grows up and left from it, so a longer
            // description needs no new position.
            x = m->cur_width - 20;
            y = m->cur_height - 20;
        }
    } else {
        const MetaCardPlace p = meta_card_place_now(card_width, card_height, false);
        // Being hidden clears visible but not the chosen spell, so has_record() still answers
        // true. With keep set, the old x and y stand.
        if (p.hidden) {
            visible = false;
        } else if (!p.keep) {
            x = p.x;
            y = p.y;
        }
    }
    old_visible = visible ? 1 : 0;
}

void o_gui_spell_details::draw_spell_details_card(double s) {
    if (!visible || !spell_type_for_show_details) return;
    const Spell& sp = *spell_type_for_show_details;
    const double H = card_height, W = card_width;
    const double T = y - H, X0 = x - W + 15 * s;
    const double R = side_card_right_width(s), C = side_card_right_centre(x, s);
    draw_card_panel(x - W, T, x, y, s);

    double cur = T + 68 * s;
    const std::string pic = spell_card_picture(sp);
    const Scene* sc = scene();
    const o_main* m = sc ? main_object(*const_cast<Scene*>(sc)) : nullptr;
    // The bloom is opened for the picture alone and closed before the frame is drawn; without an
    // o_main its value is 0.
    draw_bloom_begin(m ? m->bloom_shader_value : 0);
    draw_sprite_ext(pic, 0, X0 + 50 * s, cur, kSpriteScale * s, kSpriteScale * s, 0, c_white, 1);
    draw_bloom_end();
    draw_sprite_ext("s_magic_icons", 15, X0 + 50 * s, cur, kSpriteScale * 1.17 * s,
                    kSpriteScale * 1.17 * s, 0, c_fuchsia, 1);

    // The name; a long one shrinks (never below 0.7) and wraps within the column.
    {
        const std::string name = scrib_thick() + Text(sp.name);
        RichOptions o;
        o.xscale = o.yscale = s;
        o.halign = fa_center;
        o.valign = fa_middle;
        const double w = rich_measure(name, o).w;
        if (w > R && w > 0) {
            // Both w and R include s, so their ratio does not depend on it. With R = 164, a name
            // 200 wide gets 0.82 and stays on one line; one 328 wide would get 0.5, is held at 0.7
            // and wraps.
            const double k = std::max(0.7, R / w);
            o.xscale = o.yscale = k * s;
            // The wrap width counts before scaling, hence the division: at s = 1, 164 / 0.7 is
            // about 234, which drawn at 0.7 fills the column's 164 again.
            o.wrap_width = R / (k * s);
        }
        rich_draw(C, cur, name, o);
    }

    const o_game* g = battle();
    // Colour, font and alignment are shared drawing state. The first two are put back below; the
    // alignment is left at left and top.
    const Colour old_colour = draw_get_colour();
    const FontId old_font = draw_get_font();
    set_main_thin();
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    cur += 45 * s;
    const std::string cost = Text("cost") + " " + std::to_string(sp.manacost);
    draw_set_colour(
        cost_colour(in_battle(), sp.manacost, g ? g->st.mana : 0, g ? g->st.game_phase : -1));
    const double th = string_height(cost) * s, gap = line_gap(s);
    draw_text_transformed(X0 + 5 * s, cur, cost, s, s, 0);
    draw_mark("s_mana", X0 + 5 * s + string_width(cost) * s + 10 * s, cur + th / 2, 0.8 * th,
              c_fuchsia);
    cur += gap;
    set_main_thin();
    const std::string cd = Text("cooldown") + " " + std::to_string(sp.cooldown);
    draw_set_colour(c_white);
    draw_text_transformed(X0 + 5 * s, cur, cd, s, s, 0);
    draw_mark("s_cooldown", X0 + 5 * s + string_width(cd) * s + 10 * s, cur + th / 2, 0.8 * th,
              c_white);
    draw_set_colour(old_colour);
    draw_set_font(old_font);
    cur += 35 * s;
    RichOptions d;
    d.wrap_width = W - 50;
    rich_draw(X0 + 5 * s, cur, scrib_thin(s) + Text(sp.hint), d);
}

void o_gui_spell_details::on_draw() {
    if (in_battle()) return;
    // The 1 has to agree with what card_scale() gives outside battle, since on_end_step sized the
    // card with that.
    draw_spell_details_card(1);
    if (visible && spell_type_for_show_details && !app().show_all_details) {
        RichOptions o;
        o.halign = fa_right;
        o.valign = fa_bottom;
        rich_draw(x, y - card_height - 13, scrib_thin() + Text(device_text_key("details_view")), o);
    }
}

void o_gui_spell_details::on_draw_gui() {
    if (!in_battle()) return;
    const double s = card_scale();
    draw_spell_details_card(s);
    if (visible && spell_type_for_show_details && !app().show_all_details) {
        RichOptions o;
        o.halign = fa_right;
        o.valign = fa_bottom;
        rich_draw(x, y - card_height - 13 * s,
                  scrib_thin(s) + Text(device_text_key("details_view")), o);
    }
}

void o_gui_spell_details::dump_fields(DumpFields& out) const {
    out.add("parent", parent);
    out.add("spell_type_for_show_details",
            spell_type_for_show_details ? spell_type_for_show_details->letter : std::string("-4"));
    out.add("old_visible", old_visible);
    out.add("height", card_height);
}

// ---- tile card

CellFacts cell_facts(const o_cell& c, const o_cell* tower) {
    // A copy of plain values, so that on_end_step can compare it with the last update's and notice
    // a change on a cell that is still shown.
    CellFacts f;
    f.evac_right = c.suits_for_evac[1];
    f.evac_left = c.suits_for_evac[2];
    // The tower is recognised by its address, so a null tower matches no cell.
    f.tower = tower == &c ? 1 : 0;
    f.road_exit = c.halfroad[2];
    f.deploy_zone = c.suits_for_spawn1;
    // This is the chest's id and not a flag: a different chest on the same cell counts as a
    // change, and 0 means none.
    f.chest = c.chest_id;
    f.magic_deploy_zone = c.magically_deploy_zone;
    f.protected_by_unit = c.protected_by_unit;
    return f;
}

std::vector<Icon> cell_details_icons(const Tile& t, const CellFacts* c) {
    std::vector<Icon> out;
    // One of the two visibility icons is added in either case, so the list is not empty. Without a
    // cell, the road breaker is the one other icon that can follow.
    out.push_back(t.visibility == 0 ? icon_visibility_0() : icon_visibility_1());
    if (c && c->evac_right) out.push_back(icon_evac_zone());
    if (c && c->evac_left) out.push_back(icon_enemy_evaczone());
    if (c && c->tower) out.push_back(icon_tower());
    if (c && c->road_exit != 0) out.push_back(icon_road());
    if (t.road_breaker) out.push_back(icon_road_breaker());
    if (c && c->deploy_zone) out.push_back(icon_deploy_zone());
    if (c && c->chest != 0) out.push_back(icon_chest());
    if (c && c->magic_deploy_zone) out.push_back(icon_deploy_zone());
    if (c && c->protected_by_unit) out.push_back(icon_protected());
    return out;
}

double cell_icon_x(int i, int n, double R, double C, double s) {
    if (n <= 0) return C;
    // At s = 1 with R = 164, two icons stand 55 apart, at C - 27.5 and C + 27.5. From three on the
    // width decides: four stand 41 apart, from C - 61.5 to C + 61.5.
    const double step = std::min(R / n, 55 * s);
    return C - step * (n - 1) / 2 + step * i;
}

void o_gui_cell_details::on_create() {
    image_xscale = 2.5;
    image_yscale = 2.94;
    visible = false;
}

void o_gui_cell_details::on_destroy() {
    if (Scene* sc = scene()) destroy_cell_card_icons(*sc);
}

void o_gui_cell_details::place() {
    if (in_battle()) {
        x = main_w(scene()) - 20;
        // Here y is the top edge, unlike the spell card's, whose y is the bottom; this card hangs
        // down from its anchor.
        y = 20;
        return;
    }
    const MetaCardPlace p = meta_card_place_now(card_width, card_height, true);
    if (p.hidden) {
        visible = false;
    } else if (!p.keep) {
        x = p.x;
        y = p.y;
    }
}

void o_gui_cell_details::on_end_step() {
    Scene* sc = scene();
    if (!sc) return;
    const o_game* g = battle();
    if (g && g->st.tutor_scenario_step > 0) {
        visible = false;  // the tutorial keeps the top right for its pages
        // Makes the first update after the tutorial rebuild the icons, whatever was remembered
        // before.
        old_visible = 0;
        return;
    }
    const double s = card_scale();
    card_width = kWidthUnits * s;
    cell_type_for_show_details_prev = std::move(cell_type_for_show_details);
    cell_type_for_show_details.reset();
    const o_cell* cell = nullptr;
    with_tower = 0;
    bool show = false;
    if (in_battle()) {
        if (g) {
            Engine* e = engine_ptr();
            const o_cell* fixed = sc->find<o_cell>(g->cell_fixed);
            // A hand tile goes first and leaves cell null, so it is shown without a cell's
            // features and without the tower.
            if (g->hovered_magic_cell_type) {
                cell_type_for_show_details = g->hovered_magic_cell_type;
            } else if (g->cell_hovered && e &&
                       cell_contains(*g->cell_hovered, e->input().mouse_x(),
                                     e->input().mouse_y())) {
                // Only a cell the pointer is really on: one marked through the turn-order
                // strip does not count.
                cell = g->cell_hovered;
            } else if (fixed) {
                cell = fixed;
            }
            if (cell) {
                cell_type_for_show_details = cell->type;
                with_tower = g->st.board.road_stop == cell ? 1 : 0;
            }
            // A terrain may be chosen before the board is ready; the card waits for
            // all_cells_are_ready.
            show = cell_type_for_show_details && g->st.all_cells_are_ready != 0;
        }
    } else if (const DetailsSelection* sel = owner_selection()) {
        cell_type_for_show_details = sel->hovered_magic_cell_type ? sel->hovered_magic_cell_type
                                                                  : sel->fixed_magic_cell_type;
        show =
            cell_type_for_show_details && !sel->hovered_pool_unit_type && !sel->spell_hovered_type;
    }
    visible = show;
    shown_cell = cell ? cell->id() : InstanceId::none();
    if (show) {
        card_height = 150 * s;
        // Needs the height set above and settles x and visible, which the column's centre and the
        // icons below read, so it cannot move further down.
        place();
        const double R = side_card_right_width(s), C = side_card_right_centre(x, s);
        std::optional<CellFacts> facts;
        // Without a board cell the facts stay empty, and two empty ones compare equal, so a hand
        // tile is not rebuilt on their account.
        if (cell) facts = cell_facts(*cell, g ? g->st.board.road_stop : nullptr);
        const Tile& t = *cell_type_for_show_details;
        // Another terrain or cell, a cell whose features changed, or shown again: rebuilt.
        const bool same =
            prev_letter_ == t.letter && prev_cell_ == shown_cell && prev_facts_ == facts;
        // The quest list hides the card by its placement; its icons are rebuilt every update.
        if (!same || !old_visible || !visible) {
            destroy_cell_card_icons(*sc);
            ++rebuilds_;
            const std::string layer = sc->layer_name(layer_id());
            for (const Icon& i : cell_details_icons(t, facts ? &*facts : nullptr)) {
                sc->create<o_gui_feature_icon_c>(layer, x, y, [&](o_gui_feature_icon_c& f) {
                    f.set_type(i);
                    f.card = id();
                    f.visible = visible;
                });
            }
        }
        prev_letter_ = t.letter;
        prev_cell_ = shown_cell;
        prev_facts_ = facts;
        int n = 0;
        // Counted first, because the spacing depends on the number. Both passes pass over
        // destroyed icons, since the ones just replaced may still be in the scene; a different
        // filter in one of them would shift the row.
        sc->each<o_gui_feature_icon_c>([&n](o_gui_feature_icon_c& f) { n += !f.destroyed(); });
        int i = 0;
        sc->each<o_gui_feature_icon_c>([&](o_gui_feature_icon_c& f) {
            if (f.destroyed()) return;
            f.x = cell_icon_x(i++, n, R, C, s);
            f.y = y + 75 * s;
            f.image_xscale = f.image_yscale = s * kCardIconScale;
            f.depth = depth - 10;
            f.visible = visible;
        });
        image_xscale = 2.5 * s;
        image_yscale = card_height / 100;
    } else {
        if (sc->first<o_gui_feature_icon_c>()) destroy_cell_card_icons(*sc);
        // With these cleared, the same tile shown again counts as a new subject.
        prev_letter_.clear();
        prev_cell_ = InstanceId::none();
        prev_facts_.reset();
    }
    // Stored after place(), so a card hidden by its placement counts as not shown.
    old_visible = visible ? 1 : 0;
}

void o_gui_cell_details::draw_card(double s) {
    if (!visible || !cell_type_for_show_details) return;
    const Tile& t = *cell_type_for_show_details;
    const double W = card_width, H = card_height;
    // Between battles on the hub's screens and in the quest list the panel has its shaped
    // corner; in battle and in the korvapedia the plain one.
    const bool shaped = !in_battle() && !paused_is(app_states::korvapedia);
    draw_card_panel(x - W, y, x, y + H, s, c_white, c_white, shaped);
    const double ts = kSpriteScale * 1.25 * s;
    // 235 x s from the right edge is 65 x s from the left edge of the 300 x s wide panel; 75 x s
    // is half the card's height.
    draw_sprite_ext(t.sprite2, 0, x - 235 * s, y + 75 * s, ts, ts, 0, c_white, 1);
    if (t.decal != "s_empty")
        draw_sprite_ext(t.decal, 0, x - 235 * s, y + 75 * s, ts, ts, 0, c_white, 1);
    const Colour old_colour = draw_get_colour();
    const FontId old_font = draw_get_font();
    set_main_thick();
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    // Outside battle on_draw passes a scale of 1, so the plain 30 needs no factor.
    draw_text_transformed(side_card_right_centre(x, s), y + (in_battle() ? 40 * s : 30),
                          Text(t.name), s, s, 0);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_colour(old_colour);
    draw_set_font(old_font);
}

void o_gui_cell_details::on_draw() {
    if (!in_battle()) draw_card(1);
}

void o_gui_cell_details::on_draw_gui() {
    if (in_battle()) draw_card(card_scale());
}

void o_gui_cell_details::dump_fields(DumpFields& out) const {
    out.add("parent", parent);
    out.add("cell_type_for_show_details",
            cell_type_for_show_details ? cell_type_for_show_details->letter : std::string("-4"));
    out.add("with_tower", with_tower);
    out.add("old_visible", old_visible);
    out.add("height", card_height);
}

}  // namespace kv
