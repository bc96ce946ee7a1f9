#include "battle_ui/board/plan_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle_ui/board/overlay_art.h"
#include "platform/video/art/card_art.h"
#include "platform/video/canvas.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A point at angle a (degrees, counter-clockwise, y down) and radius r round (cx, cy).
Pt polar(double cx, double cy, double r, double a) {
    const double t = a * kPi / 180;
    return {cx + std::cos(t) * r, cy - std::sin(t) * r};
}

std::vector<Pt> arc(double cx, double cy, double r, double a0, double a1) {
    std::vector<Pt> p;
    const int n = std::max(4, static_cast<int>(std::abs(a1 - a0) / 4));
    for (int i = 0; i <= n; ++i) p.push_back(polar(cx, cy, r, a0 + (a1 - a0) * i / n));
    return p;
}

// ---- path arrows: origin on the step's cell, the shaft reaching back along +x to the
// previous cell; the head (odd colour frames) points away from it.
constexpr int kArrowW = 250, kArrowH = 72;
constexpr double kArrowOx = 20, kArrowOy = kArrowH / 2.0;

void paint_path_arrow(Canvas& cv, int f) {
    const bool shadow = (f % 4) >= 2;
    const bool head = f % 2 == 1;
    const bool first = f < 4;
    const double grow = shadow ? 5 : 0;
    const double half = 7 + grow;
    const double from = head ? 30 : 0;                     // toward the head
    const double to = first ? kPathStep - 72 : kPathStep;  // toward the previous cell
    const double ox = kArrowOx, oy = kArrowOy;
    cv.stroke({{ox + from, oy}, {ox + to, oy}}, 2 * half, c_white);
    cv.fill_circle(ox + to, oy, half, c_white);
    if (!head) {
        cv.fill_circle(ox + from, oy, half, c_white);
        return;
    }
    const double hl = 40 + grow * 1.6, hw = 24 + grow;
    cv.fill_polygon(
        {{ox - 4 - grow, oy}, {ox + hl, oy - hw}, {ox + hl - 10, oy}, {ox + hl, oy + hw}}, c_white);
}

// ---- ring segments and the target ring
constexpr int kRing = 180;

void paint_semicircle(Canvas& cv, int f) {
    const double c = kRing / 2.0;
    if (f <= 4) {
        const int k = f + 1;
        const double span = 360.0 / k;
        const double gap = k == 1 ? 0 : 8;
        if (k == 1) {
            cv.ring(c, c, 64, 14, c_white);
        } else {
            cv.stroke(arc(c, c, 64, gap / 2, span - gap / 2), 14, c_white);
        }
        return;
    }
    if (f == 6) {
        cv.ring(c, c, 40, 7, c_white);
        for (int k = 0; k < 4; ++k) {
            const double a = 90.0 * k;
            cv.stroke({polar(c, c, 30, a), polar(c, c, 54, a)}, 7, c_white);
        }
    }
}

void paint_triangle(Canvas& cv, int) {
    cv.fill_polygon({{38, 20}, {4, 4}, {12, 20}, {4, 36}}, c_white);
}

// ---- the tutorial's arrow: its tip on the origin, the tail along +x; frame 2 a hand
// pointing right.
void paint_tut_arrow(Canvas& cv, int f) {
    const double oy = 60;
    if (f == 0 || f == 1) {
        const double g = f == 1 ? 6 : 0;
        cv.fill_polygon({{12 - g * 1.4, oy},
                         {70 + g, oy - 46 - g},
                         {70 + g, oy - 18 - g},
                         {190 + g, oy - 18 - g},
                         {190 + g, oy + 18 + g},
                         {70 + g, oy + 18 + g},
                         {70 + g, oy + 46 + g}},
                        c_white);
        return;
    }
    if (f == 2) {
        const Colour ink{40, 40, 40};
        // Palm and a finger pointing along +x.
        cv.fill_ellipse(78, 66, 38, 30, ink);
        cv.fill_ellipse(78, 66, 33, 25, c_white);
        cv.stroke({{100, 50}, {170, 50}}, 24, ink);
        cv.stroke({{100, 50}, {168, 50}}, 16, c_white);
        for (int k = 0; k < 3; ++k) {
            const double y = 70 + k * 14;
            cv.stroke({{92, y}, {118, y}}, 14, ink);
            cv.stroke({{92, y}, {116, y}}, 8, c_white);
        }
    }
}

void paint_snake_cursor(Canvas& cv, int) {
    cv.fill_polygon({{76, 30}, {10, 2}, {26, 30}, {10, 58}}, c_white);
}

// ---- danger marks (the big dot itself is the shared card art's)
void paint_pulse(Canvas& cv, int) {
    cv.ring(60, 60, 26, 5, Colour{255, 60, 40});
}

// The threat arrow (frame 3) points along +x from the cell's centre to its edge.
void paint_fight_direction(Canvas& cv, int f) {
    const double ox = 120, oy = 40;
    if (f == 3) {
        cv.fill_polygon({{ox + 56, oy}, {ox + 30, oy - 12}, {ox + 36, oy}, {ox + 30, oy + 12}},
                        c_white);
        cv.fill_polygon({{ox + 40, oy}, {ox + 18, oy - 9}, {ox + 23, oy}, {ox + 18, oy + 9}},
                        c_white, 0.6);
    }
}

void paint_middleline(Canvas& cv, int) {
    const Colour mag{255, 0, 255}, dark{70, 0, 70};
    // A pennant pointing along the line into the board, on a short staff.
    cv.stroke({{30, 18}, {30, 96}}, 8, dark);
    cv.fill_polygon({{30, 20}, {100, 46}, {30, 72}}, dark);
    cv.fill_polygon({{34, 28}, {88, 46}, {34, 64}}, mag);
    cv.fill_circle(30, 100, 10, mag);
}

void paint_button_meta(Canvas& cv, int f) {
    // Points along +x (up, once turned by 90 degrees).
    if (f == 0) {
        cv.fill_polygon({{22, 10}, {2, 2}, {2, 18}}, c_white);
    } else {
        cv.fill_polygon({{19, 10}, {4, 4}, {4, 16}}, Colour{150, 150, 150});
    }
}

void paint_deploy_mark(Canvas& cv, int f) {
    if (f != 2) return;
    cv.fill_polygon({{40, 8}, {80, 8}, {80, 56}, {104, 56}, {60, 110}, {16, 56}, {40, 56}},
                    c_white);
}

void paint_deploy_mark2(Canvas& cv, int f) {
    if (f != 2) return;
    cv.stroke({{36, 64}, {60, 92}, {84, 64}}, 8, c_white);
    cv.stroke({{60, 22}, {60, 84}}, 8, c_white);
}

void paint_toggle(Canvas& cv, int f) {
    const auto hex = Canvas::hex_points(25, 25, 46, 48);
    if (f == 0) cv.fill_polygon(hex, c_white);
    if (f == 2) cv.stroke(hex, 3, c_white, 1, true);
    if (f == 1) cv.fill_circle(25, 25, 9, c_white);
}

}  // namespace

void plan_art_register() {
    card_art_register();     // the big danger dot, the trail's dot, the move picture of hints
    overlay_art_register();  // the hex outlines the strip and the middle line draw
    const SpriteModule module("plan_art");
    if (module.installed_before()) return;
    sprite_define("s_path_arrow", SpriteInfo{kArrowW, kArrowH, 8, kArrowOx, kArrowOy},
                  paint_path_arrow);
    sprite_define("s_path_semicircle", SpriteInfo{kRing, kRing, 7, kRing / 2.0, kRing / 2.0},
                  paint_semicircle);
    sprite_define("s_fight_dir_triangle", SpriteInfo{40, 40, 1, 20, 20}, paint_triangle);
    sprite_define("s_tut_arrow", SpriteInfo{200, 120, 3, 12, 60}, paint_tut_arrow);
    sprite_define("s_mouse_cursor_snake_3", SpriteInfo{80, 60, 1, 76, 30}, paint_snake_cursor);
    sprite_define("s_dangerdot_pulse", SpriteInfo{120, 120, 1, 60, 60}, paint_pulse);
    sprite_define("s_fight_direction", SpriteInfo{240, 80, 4, 120, 40}, paint_fight_direction);
    sprite_define("s_middleline", SpriteInfo{120, 120, 1, 30, 60}, paint_middleline);
    sprite_define("s_button_meta", SpriteInfo{24, 20, 2, 2, 10}, paint_button_meta);
    sprite_define("s_unit_dummy_ready_to_deploy", SpriteInfo{120, 120, 3, 60, 60},
                  paint_deploy_mark);
    sprite_define("s_unit_dummy_ready_to_deploy2", SpriteInfo{120, 120, 3, 60, 60},
                  paint_deploy_mark2);
    sprite_define("s_gui_show_toggle", SpriteInfo{50, 50, 3, 25, 25}, paint_toggle);
}

}  // namespace kv
