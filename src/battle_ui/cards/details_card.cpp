/*
 * Gives the details cards their shared groundwork: where a card's data comes from, its panel, its
 * font markup and its place between battles. The card's `parent` string picks the source, so at
 * most one of battle() and owner_selection() is non-null. Both look their objects up again on each
 * call instead of keeping pointers. Placement is split in two: meta_card_place is arithmetic on
 * its arguments, and meta_card_place_now feeds it the live application state.
 */
#include "battle_ui/cards/details_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "battle/controller/o_game.h"
#include "platform/engine/scene.h"
#include "platform/video/draw.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Colour kPanelFill{40, 36, 52};

// Walks the outline clockwise on screen (y grows downward) from the top right corner. Each rounded
// corner adds seven points, 15 degrees apart; a positive `cut` replaces the lower left arc with
// two points. The list isn't closed, so whoever strokes it must join the last point to the first.
std::vector<Pt> panel_outline(double l, double t, double r, double b, double rad, double cut) {
    std::vector<Pt> p;
    const auto corner = [&p, rad](double cx, double cy, double a0) {
        for (int i = 0; i <= 6; ++i) {
            const double a = (a0 + 90.0 * i / 6) * kPi / 180;
            p.push_back({cx + std::cos(a) * rad, cy + std::sin(a) * rad});
        }
    };
    corner(r - rad, t + rad, -90);
    corner(r - rad, b - rad, 0);
    if (cut > 0) {
        p.push_back({l + cut, b});
        p.push_back({l, b - cut});
    } else {
        corner(l + rad, b - rad, 90);
    }
    corner(l + rad, t + rad, 180);
    return p;
}

// Tints channel by channel: white leaves `a` as it is, black turns it black.
Colour multiply(Colour a, Colour b) {
    return make_colour_rgb(a.r * b.r / 255, a.g * b.g / 255, a.b * b.b / 255);
}

// An empty font name yields no font tag at all, not "[]"; the scale tag is still added.
std::string font_tag(const std::string& name, std::optional<double> scale) {
    std::string s = name.empty() ? std::string() : "[" + name + "]";
    if (scale) s += "[scale," + scale_text(*scale) + "]";
    return s;
}

}  // namespace

o_game* o_gui_details_card::battle() const {
    Scene* sc = scene();
    return sc && in_battle() ? find_game(*sc) : nullptr;
}

// The owner is found as a scene object, then cast across to the DetailsCardOwner interface; a
// screen that doesn't implement it gives null.
const DetailsSelection* o_gui_details_card::owner_selection() const {
    Scene* sc = scene();
    if (!sc || in_battle()) return nullptr;
    const auto* owner = dynamic_cast<const DetailsCardOwner*>(sc->find(parent_screen));
    return owner ? &owner->details_selection() : nullptr;
}

double o_gui_details_card::card_scale() const {
    if (!in_battle()) return 1;
    Scene* sc = scene();
    const o_main* m = sc ? main_object(*sc) : nullptr;
    const double g = m ? m->gui_scale : 1;
    // A zero, negative or non-finite scale would spoil the sizes computed from it, so 1 stands in.
    return std::isfinite(g) && g > 0 ? g : 1;
}

void draw_card_panel(double left, double top, double right, double bottom, double s, Colour fill,
                     Colour frame, bool shaped) {
    // Written as negations so that NaN edges are rejected along with empty or inverted ones.
    if (!(right > left) || !(bottom > top)) return;
    // Corners shrink with small panels: at s = 1 a 100 x 40 panel gets min(12, 25, 10) = 10, and a
    // shaped one a cut of min(22, 13.3) = 13.3.
    const double rad = std::min({12 * s, (right - left) / 4, (bottom - top) / 4});
    const double cut = shaped ? std::min(22 * s, (bottom - top) / 3) : 0;
    const std::vector<Pt> outline = panel_outline(left, top, right, bottom, rad, cut);
    const Colour old = draw_get_colour();
    const double old_alpha = draw_get_alpha();
    draw_set_colour(multiply(kPanelFill, fill));
    // Multiplied by the caller's alpha, so a card that is fading takes its panel with it.
    draw_set_alpha(0.94 * old_alpha);
    draw_polygon(outline, false);
    draw_set_alpha(old_alpha);
    draw_set_colour(frame);
    const double w = std::max(2.0, 3 * s);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Pt& a = outline[i];
        const Pt& b = outline[(i + 1) % outline.size()];
        draw_line_width(a.x, a.y, b.x, b.y, w);
    }
    // A faint inner line gives the border some depth.
    draw_set_alpha(0.35 * old_alpha);
    // Radius and cut shrink by half the inset: at s = 1 a radius of 12 becomes 9 and a cut of 22
    // becomes 19.
    const double in = 6 * s;
    const std::vector<Pt> inner =
        panel_outline(left + in, top + in, right - in, bottom - in, std::max(1.0, rad - in / 2),
                      cut > 0 ? std::max(1.0, cut - in / 2) : 0);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const Pt& a = inner[i];
        const Pt& b = inner[(i + 1) % inner.size()];
        draw_line_width(a.x, a.y, b.x, b.y, std::max(1.0, s));
    }
    draw_set_alpha(old_alpha);
    draw_set_colour(old);
}

std::string scale_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

std::string scrib_thin(std::optional<double> scale) {
    return font_tag(program_fonts().choice().scrib_thin, scale);
}

std::string scrib_thick(std::optional<double> scale) {
    return font_tag(program_fonts().choice().scrib_thick, scale);
}

// The font stays selected after the call, so later draw_text calls use it until another one is
// set.
void set_main_thin() {
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thin)));
}

void set_main_thick() {
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
}

std::string device_text_key(const std::string& base) {
    return device_key(base, app().steamdeck, app().mobile);
}

MetaCardPlace meta_card_place(std::string_view paused, std::string_view meta_screen, double menu_w,
                              double menu_h, double main_y_offset, double card_w, double card_h,
                              bool top_anchor) {
    MetaCardPlace p;
    if (paused == app_states::korvapedia) {
        p.x = menu_w - 20;
        p.y = main_y_offset + menu_h - 20 - (top_anchor ? 150 : 0);
    } else if (paused == app_states::meta) {
        if (meta_screen == "Hand" || meta_screen == "Shop" || meta_screen == "Skills" ||
            meta_screen == "New") {
            p.x = menu_w - 20;
            p.y = main_y_offset + menu_h / 2 + (top_anchor ? 75 : card_h / 2);
        } else if (meta_screen == "Map") {
            // x is the card's right edge, so this centres it: with a 1920 menu and a 400 wide card
            // x is 1160, and the card spans 760 to 1160.
            p.x = menu_w / 2 + card_w / 2;
            p.y = main_y_offset + menu_h - 20 - (top_anchor ? 150 : 0);
        } else {
            // x and y stay 0 here and in the hidden case, so callers must test both flags before
            // using them.
            p.keep = true;
        }
    } else {
        p.hidden = true;
    }
    return p;
}

MetaCardPlace meta_card_place_now(double card_w, double card_h, bool top_anchor) {
    const o_main* m = main_object();
    const double mw = m ? m->cur_width_menu : menu_width;
    const double mh = m ? m->cur_height_menu : 1080;
    return meta_card_place(app().paused, app().meta_screen, mw, mh, app().main_y_offset, card_w,
                           card_h, top_anchor);
}

Colour cost_colour(bool in_battle, int cost, int mana, int game_phase) {
    return in_battle && game_phase == 0 && cost > mana ? kCostRed : c_white;
}

}  // namespace kv
