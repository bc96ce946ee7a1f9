/*
 * Runs and draws one item icon: a unit, a tile, a spell, an amount of gold or experience, or a
 * life. In its step the icon tests the pointer, writes its kind into the hub's selection and
 * handles a click, then eases its scale towards a goal; drawing only reads what the step left
 * behind. The fixed state lives in three places that have to change together: the icon's own
 * `fixed` flag, the hub's `dummy_fixed` and the fixed types in the hub's selection. Hovered types
 * are written anew in the step, so the hub has to wipe them before the icons step.
 */
#include "meta_ui/o_meta_dummy.h"

#include <algorithm>
#include <cmath>

#include "battle_ui/hand/art.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/o_meta_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "rules/kinds/constants.h"
#include "shell/app_state.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kGrey{128, 128, 128};
constexpr Colour kRed{255, 60, 60};
// The coin's and the crystal's reach from their middle, in pixels of their art.
constexpr double kAmountPictureRadius = 90;

bool on_shop() {
    return app().meta_screen == "Shop";
}

}  // namespace

// Fixed wins over shown, and the shop factor multiplies the result: a fixed icon on the shop aims
// at 1.2 x 1.75 = 2.1.
double o_meta_dummy::emphasis_goal(bool shown, bool is_fixed, bool shop) {
    double g = is_fixed ? 1.2 : (shown ? 1.1 : 1);
    if (shop) g *= 1.75;
    return g;
}

// A missing or zero gui_sprite_scale falls back to 0.3, which gives 0.3 x 0.8 = 0.24 for an icon
// at rest outside the shop.
double o_meta_dummy::icon_scale() const {
    const double g = constants().gui_sprite_scale > 0 ? constants().gui_sprite_scale : 0.3;
    return g * 0.8 * scale_mul;
}

// Worked example on the shop with gui_sprite_scale 0.3, scale_mul 1.75, text_h 20 and row_room 50:
// ps is 0.4725, so the picture reaches up 60 and the amount reaches down 73.5. The factor f
// becomes 50 / 73.5 = 0.68, the bottom lands exactly 50 below y and the top about 41 above it.
o_meta_dummy::AmountPlace o_meta_dummy::amount_place(double text_h) const {
    const bool shop = on_shop();
    const double k = scale_mul;
    const double ps = 2.5 * icon_scale() * 0.45;
    const double ts = shop ? k : 1.25 * k;
    const double r = kAmountPictureRadius * ps;
    // Above the middle the picture reaches 10k + r, below it the amount 22k + its height.
    const double up = 10 * k + r, down = 22 * k + text_h * ts;
    double f = 1;
    // The tighter side decides for both, so picture and amount keep their proportions; the 1.0
    // keeps a roomy row from enlarging them.
    if (row_room > 0 && up > 0 && down > 0) f = std::min({1.0, row_room / up, row_room / down});
    AmountPlace p;
    p.picture_y = y - 10 * k * f;
    p.picture_scale = ps * f;
    p.text_y = y + 22 * k * f;
    p.text_scale = ts * f;
    p.top = y - up * f;
    p.bottom = y + down * f;
    return p;
}

FontId o_meta_dummy::amount_font() const {
    const FontChoice& fc = program_fonts().choice();
    return font_find(plain_font_name(on_shop() ? fc.main_thick : fc.main_thin));
}

// The hit circle grows with the icon, 36 pixels at scale 0.24, so a pointer that has just entered
// at the rim stays inside while the icon swells.
bool o_meta_dummy::covers(double px, double py) const {
    // The icon's round shape: about the bubble's radius at its scale.
    const double r = 150 * icon_scale();
    const double dx = px - x, dy = py - y;
    return dx * dx + dy * dy <= r * r;
}

void o_meta_dummy::on_create() {
    hand_art_register();
    meta_art_register();
    if (spell) sprite_index.clear();
    // Both values start at the resting goal, so a new icon appears at full size instead of growing
    // into place, also on the shop where that goal is 1.75.
    scale_mul = target_scale_mul = emphasis_goal(false, false, on_shop());
}

void o_meta_dummy::on_step() {
    Engine* e = engine_ptr();
    Input* in = e ? &e->input() : nullptr;
    o_meta_menu* hub = meta_hub();
    const std::string& s = app().meta_screen;
    // On other screens, and for an icon with `reroll_button` set, the pointer is ignored: no
    // hover, no sound and no click.
    const bool takes_pointer =
        (s == "Hand" || s == "Shop" || s == "Map" || s == "New") && reroll_button == 0;
    old_mouse_over = mouse_over;
    mouse_over = takes_pointer && visible && in && covers(in->mouse_x(), in->mouse_y()) ? 1 : 0;
    // Only the change from outside to inside plays the sound; resting on the icon stays silent.
    if (mouse_over && !old_mouse_over) play_hover_sound();

    const bool nothing_fixed = !hub || hub->dummy_fixed.is_none();
    // While some icon is fixed, hovering over another one does not show it; the fixed icon alone
    // keeps reporting its kind.
    selected_for_show = fixed || (nothing_fixed && mouse_over) ? 1 : 0;
    if (hub && selected_for_show) {
        MetaSelection& sel = hub->sel;
        if (item_class == meta_item_unit && unit) {
            sel.hovered_pool_unit_type = unit;
            sel.hovered_pool_unit_dir = enemy ? -1 : 1;
        } else if (item_class == meta_item_tile && tile) {
            sel.hovered_magic_cell_type = tile;
        } else if (item_class == meta_item_spell && spell) {
            sel.spell_hovered_type = spell;
        }
    }

    if (mouse_over && in && in->mouse_pressed(MouseButton::left) && hub) {
        // The flags of all icons are dropped before this one is set, so that a click never leaves
        // two icons fixed.
        if (Scene* sc = scene()) sc->each<o_meta_dummy>([](o_meta_dummy& d) { d.fixed = 0; });
        MetaSelection& sel = hub->sel;
        // All three types are cleared, not just this icon's own: moving from a fixed unit to a
        // spell would otherwise keep the unit's card selected too.
        sel.fixed_pool_unit_type.reset();
        sel.fixed_magic_cell_type.reset();
        sel.spell_fixed_type.reset();
        const bool kind = (item_class == meta_item_unit && unit) ||
                          (item_class == meta_item_tile && tile) ||
                          (item_class == meta_item_spell && spell);
        if (kind) {
            fixed = 1;
            // Needed when another icon was fixed before the click: the test above still saw that
            // one and left this icon unselected.
            selected_for_show = 1;
            hub->dummy_fixed = id();
            if (unit) {
                sel.fixed_pool_unit_type = unit;
                sel.fixed_pool_unit_dir = enemy ? -1 : 1;
            }
            if (tile) sel.fixed_magic_cell_type = tile;
            if (spell) sel.spell_fixed_type = spell;
        } else {
            // Gold, experience and a life fix nothing: the click closes a card kept open.
            hub->dummy_fixed = InstanceId::none();
        }
    }

    target_scale_mul = emphasis_goal(selected_for_show != 0, fixed != 0, on_shop());
    // The scale covers 30% of the remaining gap per step and snaps once the gap is 0.01 or less.
    // From 1 towards 1.1 it goes 1.03, 1.051 and so on.
    if (std::abs(target_scale_mul - scale_mul) > 0.01)
        scale_mul += (target_scale_mul - scale_mul) * 0.3;
    else
        scale_mul = target_scale_mul;
}

void o_meta_dummy::on_draw() {
    if (!visible || !draw_active()) return;
    const double s = icon_scale();
    const bool shop = on_shop();
    const bool grey = shop && trade_done;
    const Colour tint = grey ? kGrey : c_white;
    const bool shown = selected_for_show != 0;
    const double dir = enemy ? -1 : 1;
    // A taken offer is no longer marked as unaffordable, but an icon with `reroll_button` set
    // keeps the mark whatever `trade_done` says.
    bool missing = dont_have && (reroll_button || !trade_done);
    switch (item_class) {
        case meta_item_unit: {
            if (!unit) break;
            const std::string fig = unit_figure_sprite(unit->letter, enemy ? 2 : 1);
            // The figure is drawn from y + 80 x fs - 2, about 22 pixels below the middle at scale
            // 0.24; the enemy's shadow uses the same point, so both must move together.
            const double fs = s * 1.25;  // the figure on its feet, centred on the bubble
            if (enemy) {
                draw_sprite_ext("s_enemy_marker", 0, x, y, s * 1.5 * 0.5, s * 1.5 * 0.5, 0,
                                grey ? kGrey : Colour{255, 255, 255}, 0.9);
                draw_sprite_ext("s_shadow_middle", 0, x, y + 80 * fs - 2, fs * dir, fs, 0, tint, 1);
            } else {
                draw_sprite_ext("s_unit_bubble", 1, x, y, s, s, 0, tint, 0.7);
                draw_sprite_ext("s_unit_bubble", 6, x, y, s, s, 0, c_black, 1);
                // Only the rim lights up: the figure stands on the dark bubble either way.
                draw_sprite_ext("s_unit_bubble", 5, x, y, s, s, 0, shown ? kGold : c_black, 1);
            }
            draw_sprite_ext(fig, 0, x, y + 80 * fs - 2, facing_xscale(fig, fs * dir), fs, 0, tint,
                            1);
            break;
        }
        case meta_item_tile:
            if (!tile) break;
            draw_sprite_ext(tile->sprite, 0, x, y, s * 1.2, s * 1.2, 0, tint, 1);
            draw_sprite_ext(tile->decal, 0, x, y, s * 1.2, s * 1.2, 0, tint, 1);
            if (shown)
                draw_sprite_ext("s_card_hex_edges", 2, x, y, s * 1.05, s * 1.05, 0, kGold, 1);
            break;
        case meta_item_spell: {
            if (!spell) break;
            draw_sprite_ext(spell_card_picture(*spell), 0, x, y, 0.85 * s, 0.85 * s, 0, tint, 1);
            const Colour frame = grey ? kGrey : Colour{255, 0, 255};
            draw_sprite_ext("s_magic_icons", shown ? 16 : 15, x, y, s, s, 0, frame, 1);
            break;
        }
        case meta_item_gold:
        case meta_item_expa: {
            const char* pic = item_class == meta_item_gold ? "s_coin" : "s_expa";
            const FontId old = draw_get_font();
            // The amount's font has to be set before string_height measures the text, since
            // amount_place expects the height in that font.
            draw_set_font(amount_font());
            const std::string text = amount_text();
            const AmountPlace p = amount_place(string_height(text));
            draw_sprite_ext(pic, 0, x, p.picture_y, p.picture_scale, p.picture_scale, 0, tint, 1);
            draw_set_halign(fa_center);
            draw_set_valign(fa_top);
            Colour c = grey ? kGrey : c_white;
            if (dont_have && (reroll_button || !trade_done)) c = kRed;
            const double ts = p.text_scale;
            draw_set_colour(c_black);
            draw_text_transformed(x + 2, p.text_y + 2, text, ts, ts, 0);
            draw_set_colour(c);
            draw_text_transformed(x, p.text_y, text, ts, ts, 0);
            draw_set_colour(c_white);
            draw_set_halign(fa_left);
            draw_set_font(old);
            // Amounts show the lack by their red text, so the general mark below is switched off
            // for them.
            missing = false;
            break;
        }
        case meta_item_life:
            draw_sprite_ext("s_heart_big", 0, x, y, 1.75 * s * 0.5, 1.75 * s * 0.5, 0, tint, 1);
            break;
        default:
            break;
    }
    if (missing)
        draw_sprite_ext("s_missing_mark", 0, x + 28 * scale_mul, y + 28 * scale_mul, 0.5, 0.5, 0,
                        c_white, 1);
}

void o_meta_dummy::dump_fields(DumpFields& out) const {
    out.add("class", item_class);
    // Items without a type of their own, such as a life, are dumped as -4; an amount of gold or
    // experience is dumped as its number.
    std::string type = "-4";
    if (unit) type = unit->letter;
    if (tile) type = tile->letter;
    if (spell) type = spell->letter;
    if (item_class == meta_item_gold || item_class == meta_item_expa) type = std::to_string(amount);
    out.add("type", type);
    out.add("enemy", enemy);
    out.add("fixed", fixed);
    out.add("selected_for_show", selected_for_show);
    out.add("mouse_over", mouse_over);
}

}  // namespace kv
