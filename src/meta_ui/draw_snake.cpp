/*
 * Computes and draws a dotted arrow between two points. snake_shape is the pure part: it turns the
 * end points and two clock values into dots, a head and an angle. draw_snake feeds it the
 * application object's clocks, or zeros without that object, and draws the dots first and the head
 * over them.
 */
#include "meta_ui/draw_snake.h"

#include <cmath>

#include "meta_ui/meta_art.h"
#include "platform/video/draw.h"
#include "rules/kinds/constants.h"
#include "shell/o_main.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

double icon_scale() {
    const double s = constants().gui_sprite_scale;
    return s > 0 ? s : 0.3;
}

}  // namespace

SnakeShape snake_shape(double x1, double y1, double x2, double y2, bool animated, double snake_roll,
                       double anim_step2) {
    SnakeShape out;
    const double dx = x2 - x1, dy = y2 - y1;
    const double dist = std::sqrt(dx * dx + dy * dy);
    // A broken point (not a number, or absurdly far) draws nothing rather than looping forever.
    if (!std::isfinite(dist) || dist > 1e6) return out;
    // One step per 12 units of distance. For 120 units p is 10, so the loop visits 0 to 5 and the
    // head sits at 6/10 of the way, short of the end point.
    const int p = static_cast<int>(std::ceil(dist / 12));
    const double bow = animated ? 15 + std::abs(anim_step2 - 0.5) : 40;
    // The bow bulges the way the line goes vertically, down for a descending line and up for a
    // rising one. A level line stays straight.
    const double side = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const auto at = [&](double a) {
        SnakeDot d;
        d.x = x1 + dx * a;
        d.y = y1 == y2 ? y1 : y1 + dy * a + std::sin(kPi * a) * bow * side;
        return d;
    };
    const double base = icon_scale() * 0.2;
    double last_scale = base;
    for (int i = 0; i <= p - 5; ++i) {
        SnakeDot d = at(static_cast<double>(i) / p);
        // Dots shrink toward the middle: the factor is 0.9 at i = 0 and 0.4 at i = p / 2.
        double s = base * (std::abs(i - p / 2.0) / p + 0.4);
        if (animated) {
            s *= 1.2;
            const double off = std::abs(i - snake_roll);
            if (off <= 2) s *= 1.2;
            if (off < 1) s *= 1.2;
        }
        last_scale = s;
        const double ex = d.x - x2, ey = d.y - y2;
        // Dots within 7 units of the end are left out, but their scale still reaches last_scale
        // for the head.
        if (ex * ex + ey * ey <= 49) continue;
        d.scale = s;
        out.dots.push_back(d);
    }
    const int k = p > 4 ? p - 4 : 0;
    out.head = p > 0 ? at(static_cast<double>(k) / p) : SnakeDot{x1, y1, 0};
    out.arrow = animated;
    out.head.scale = animated ? 0.5 : last_scale;
    // Screen y points down: the angle is taken from the negated y difference.
    double ang = std::atan2(-dy, dx) * 180 / kPi;
    // Nearly level arrows pointing right are snapped to exactly level.
    if (std::abs(ang) < 10) ang = 0;
    out.head_angle = ang;
    return out;
}

void draw_snake(double x1, double y1, double x2, double y2, Colour colour, bool animated) {
    if (!draw_active()) return;
    meta_art_register();
    const o_main* m = main_object();
    const SnakeShape s =
        snake_shape(x1, y1, x2, y2, animated, m ? m->snake_roll : 0, m ? m->anim_step2 : 0);
    for (const SnakeDot& d : s.dots)
        draw_sprite_ext(kSnakeDotSprite, 0, d.x, d.y, d.scale, d.scale, 0, colour, 1);
    draw_sprite_ext(s.arrow ? kSnakeHeadSprite : kSnakeDotSprite, 0, s.head.x, s.head.y,
                    s.head.scale, s.head.scale, s.head_angle, colour, 1);
}

}  // namespace kv
