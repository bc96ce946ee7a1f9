/*
 * Keeps the hover state of the feature pictures and draws them with their hints. A step works out
 * whether the pointer is on the icon and whether the full hint is open; the draw passes read those
 * flags and change nothing. The same step copies visibility, and for the unit card's icons the
 * position, from the instance named by `card`. Whether the scene holds an o_game picks the
 * coordinate space, and hit test and drawing must agree on it: GUI coordinates with one, scene
 * coordinates without.
 */
#include "battle_ui/cards/o_gui_feature_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/controller/o_game.h"
#include "battle_ui/cards/hint.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

// Falls back to 1 without a scene or main object, and for a zero, negative, infinite or NaN scale,
// which would collapse or mirror the texts.
double gui_scale_of(Scene* sc) {
    const o_main* m = sc ? main_object(*sc) : nullptr;
    const double g = m ? m->gui_scale : 1;
    return std::isfinite(g) && g > 0 ? g : 1;
}

std::string colour_hex(Colour c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r & 0xFF, c.g & 0xFF, c.b & 0xFF);
    return buf;
}

}  // namespace

void o_gui_feature_icon::set_type(const Icon& icon) {
    // Hit test and drawing read sprite_index, not type.sprite, so assigning `type` alone would
    // leave the old picture in place.
    type = icon;
    sprite_index = icon.sprite;
}

void o_gui_feature_icon::on_step() {
    mouse_over = 0;
    Scene* sc = scene();
    if (!reacts() || !sc) {
        show_full = 0;
        if (sc)
            if (Instance* c = sc->find(card)) follow_card(*c);
        return;
    }
    const o_game* g = find_game(*sc);
    Engine* e = engine_ptr();
    const Input* in = e ? &e->input() : nullptr;
    // follow_card runs further down, so `visible` and the position tested here are those of the
    // previous step.
    if (in && visible && !(g && g->show_tutor_splash)) {
        // In battle the icons are drawn in screen space, between battles in the scene.
        const double px = g ? in->gui_mouse_x() : in->mouse_x();
        const double py = g ? in->gui_mouse_y() : in->mouse_y();
        mouse_over = covers(px, py) ? 1 : 0;
    }
    // mouse_over can be 1 here only if `in` was not null, so that one test also guards the
    // pointer.
    if (mouse_over && in->mouse_released(MouseButton::left)) show_full = show_full ? 0 : 1;
    if (Instance* c = sc->find(card)) follow_card(*c);
    if (!mouse_over) show_full = 0;
}

void o_gui_feature_icon_u::follow_card(Instance& card_inst) {
    x = card_inst.x + x_offset;
    y = card_inst.y + y_offset;
    visible = card_inst.visible;
}

// Example: a sprite 64 wide with origin 32, at x 100 and scale 0.5, covers 84 <= px < 116. The min
// and max keep this right for a mirrored icon with a negative scale.
bool o_gui_feature_icon::covers(double px, double py) const {
    // From the sprite factory itself, so a run without the engine's size hook still hovers.
    const SpriteId id = sprite_find(sprite_index);
    if (id == kNoSpriteId) return false;
    const SpriteInfo i = sprite_get_info(id);
    const double l = x - i.xorigin * image_xscale, r = l + i.w * image_xscale;
    const double t = y - i.yorigin * image_yscale, b = t + i.h * image_yscale;
    return px >= std::min(l, r) && px < std::max(l, r) && py >= std::min(t, b) &&
           py < std::max(t, b);
}

// show_full can be set on an icon without a full text, since a click toggles it regardless; such
// an icon keeps showing its short hint.
int o_gui_feature_icon::hint_shown() const {
    if (!reacts() || !mouse_over || app().show_all_details) return 0;
    return show_full && !type.hint_full.empty() ? 2 : 1;
}

void o_gui_feature_icon::draw_icon(double gui_scale) const {
    if (!visible || sprite_index.empty()) return;
    draw_sprite_ext(sprite_index, static_cast<int>(image_index), x, y, image_xscale, image_yscale,
                    0, c_white, image_alpha);
    if (!draws_extras()) return;
    const double w = sprite_get_width(sprite_index) * image_xscale;
    const double h = sprite_get_height(sprite_index) * image_yscale;
    // The scale argument sizes only the texts; the picture uses image_xscale and image_yscale as
    // they are. Font is put back afterwards, while colour and alignment go to white, left and top.
    if (!num_to_show.empty()) {
        const FontId old = draw_get_font();
        draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_set_colour(clr);
        draw_text_transformed(x, y + h / 2 + 1, num_to_show, 1.2 * gui_scale, gui_scale, 0);
        draw_set_colour(c_white);
        draw_set_halign(fa_left);
        draw_set_valign(fa_top);
        draw_set_font(old);
    }
    if (type.is_boost == 1) {
        draw_sprite_ext("s_feat_boost_frame", 0, x, y, image_xscale, image_yscale, 0, c_white,
                        image_alpha);
        // The default of 999 therefore shows no number.
        if (duration < 10) {
            RichOptions o;
            o.halign = fa_center;
            o.valign = fa_middle;
            o.xscale = o.yscale = 1.5 * gui_scale;
            rich_draw(x + 0.4 * w, y + 0.8 * h,
                      "[FontMain_small_digits]" + std::to_string(duration), o);
        }
    }
}

void o_gui_feature_icon::on_draw() {
    Scene* sc = scene();
    // on_draw_gui makes the opposite test, so an icon in a scene is drawn by one of the two
    // passes, not both.
    if (sc && find_game(*sc)) return;  // in battle: the screen-space pass draws it
    draw_icon(1);
}

void o_gui_feature_icon::on_draw_gui() {
    Scene* sc = scene();
    if (!sc || !find_game(*sc)) return;
    draw_icon(gui_scale_of(sc));
}

void o_gui_feature_icon::on_draw_gui_end() {
    switch (hint_shown()) {
        case 2:
            draw_hint_picture(Text(type.hint_full), type.hint_picture, 1);
            break;
        case 1:
            draw_hint(Text(type.hint), type.hint_full.empty() ? 0 : 1);
            break;
        default:
            break;
    }
}

void o_gui_feature_icon::dump_fields(DumpFields& out) const {
    out.add("sprite", type.sprite);
    out.add("hint", type.hint);
    out.add("hint_full", type.hint_full);
    out.add("is_boost", type.is_boost);
    out.add("mouse_over", mouse_over);
    out.add("show_full", show_full);
    out.add("num_to_show", num_to_show);
    out.add("clr", colour_hex(clr));
    out.add("duration", duration);
}

void o_gui_feature_icon_u::dump_fields(DumpFields& out) const {
    o_gui_feature_icon::dump_fields(out);
    out.add("x_offset", x_offset);
    out.add("y_offset", y_offset);
}

// Reads the flags left by the icons' last on_step; it does no hit test of its own.
bool feature_icon_under_pointer(Scene& scene) {
    bool any = false;
    scene.each<o_gui_feature_icon>([&any](o_gui_feature_icon& i) { any = any || i.mouse_over; });
    return any;
}

bool feature_icons_exist(Scene& scene) {
    return scene.first<o_gui_feature_icon>() != nullptr;
}

}  // namespace kv
