/*
 * Draws board cells, unit shadows, cursors and small pictures from plain shapes and registers them
 * by name with a size and an origin. sprite_art_register has to run first: it gives the sprite
 * registry names with paint callbacks, which later draw on the canvas they receive. Unit figures
 * are not listed there. unit_figure_sprite only builds a name, and resolve_figure parses that name
 * and defines the sprite behind it, so the two must agree on the name's format. The cell painters
 * share one hex geometry, and those with random detail seed their own Scatter, so one picture
 * never shifts another.
 */
#include "platform/video/art/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/utf8.h"
#include "platform/video/art/card_art.h"
#include "platform/video/art/icon_art.h"
#include "platform/video/art/portrait_art.h"
#include "platform/video/canvas.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reproducible scatter for the art: the same picture on every run and machine.
struct Scatter {
    // Must not be zero: the shifts and xors in next() would then return 0 for good. The
    // constructor's odd multiplier spreads small, close seeds such as 11 and 23 far apart.
    std::uint32_t s;
    explicit Scatter(std::uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    // One xorshift step; the low 24 bits divided by 2^24 give a value from 0 up to, but not
    // including, 1. Every call advances the state, so adding or removing a call moves everything
    // drawn after it from the same Scatter.
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s & 0xFFFFFF) / static_cast<double>(0x1000000);
    }
    double range(double a, double b) { return a + (b - a) * next(); }
};

Colour shade(Colour c, double f) {  // f > 1 lighter, < 1 darker
    if (f >= 1) return merge_colour(c, c_white, std::min(1.0, f - 1));
    return merge_colour(c, c_black, std::min(1.0, 1 - f));
}

// Tests a pointy-top hex of width w and height h around (cx, cy). In half-size units the height
// allowed falls from 1 at the centre line to 0.5 at the left and right sides, which is where the
// slanted edges meet the upright ones.
bool inside_hex(double x, double y, double cx, double cy, double w, double h) {
    const double dx = std::abs(x - cx) / (w / 2), dy = std::abs(y - cy) / (h / 2);
    return dx <= 1 && dy <= 1 - dx * 0.5;
}

// ---- cells -------------------------------------------------------------------------------

constexpr double HW = kHexSpriteWidth, HH = kHexSpriteHeight;
// The cell painters lay things out around this centre, and define_cell uses it as the sprite's
// origin, so a cell is placed by its middle.
constexpr double CX = HW / 2, CY = HH / 2;

// Ground shared by the full cells; it has to come first because it fills the whole hex.
void hex_base(Canvas& cv, Colour base) {
    auto outer = Canvas::hex_points(CX, CY, HW - 2, HH - 2);
    // The shade runs from 1.12 at the top to 0.88 at the bottom, so the ground is slightly lighter
    // than base above the middle and darker below it.
    cv.fill_polygon(outer, base, 1,
                    [base](double, double y) { return shade(base, 1.12 - 0.24 * (y / HH)); });
    // A darker rim and a light inner edge give each cell a slight bevel.
    cv.stroke(outer, 7, shade(base, 0.72), 1, true);
    // Inset by 8 units a side, so this line lies clear of the rim, whose 7-unit stroke reaches
    // only about 4.5 units in.
    cv.stroke(Canvas::hex_points(CX, CY, HW - 16, HH - 16), 2, shade(base, 1.25), 0.45, true);
}

// n counts attempts, not tufts: a point outside the inner hex is skipped but has still used two
// random numbers. The caller's Scatter is advanced by exactly 2n calls, whatever is skipped.
void grass_tufts(Canvas& cv, Scatter& r, Colour c, int n) {
    for (int i = 0; i < n; ++i) {
        const double x = r.range(30, HW - 30), y = r.range(40, HH - 40);
        if (!inside_hex(x, y, CX, CY, HW - 40, HH - 50)) continue;
        // Three blades fan out from the foot: their tips lean 3 units further out than their
        // roots, and the middle blade is 4 units taller.
        for (int k = -1; k <= 1; ++k)
            cv.stroke({{x + k * 3, y}, {x + k * 6, y - 9 - (k == 0 ? 4 : 0)}}, 2.2, c, 0.9);
    }
}

// (x, y) is the foot of the trunk and s scales the whole tree. The top layer starts 38 * s above
// the foot and is 26 * s high, so the tree stands 64 * s tall.
void tree(Canvas& cv, double x, double y, double s) {
    const Colour trunk{96, 64, 40}, dark{30, 86, 44}, mid{46, 116, 58}, light{78, 150, 80};
    cv.fill_ellipse(x + 8 * s, y + 4 * s, 22 * s, 8 * s, c_black, 0.25);
    cv.fill_polygon(
        {{x - 4 * s, y}, {x + 4 * s, y}, {x + 4 * s, y - 14 * s}, {x - 4 * s, y - 14 * s}}, trunk);
    // Bottom layer first, so each higher, narrower and lighter one overlaps the one below. The
    // half widths are 22, 17 and 12 times s.
    for (int t = 0; t < 3; ++t) {
        const double base = y - 10 * s - t * 14 * s, half = (22 - t * 5) * s;
        const Colour c = t == 0 ? dark : (t == 1 ? mid : light);
        cv.fill_polygon({{x - half, base}, {x + half, base}, {x, base - 26 * s}}, c);
        // Darkens the right half only, matching the ground shadow that is shifted to the right.
        cv.fill_polygon({{x, base}, {x + half, base}, {x, base - 26 * s}}, shade(c, 0.8), 0.6);
    }
}

// Draws no ground, so the same trees serve both s_cell_forest2, over the forest base, and
// s_cell_forest_decal, on their own.
void paint_forest_trees(Canvas& cv) {
    tree(cv, CX - 46, CY + 8, 1.05);
    tree(cv, CX + 42, CY + 14, 1.1);
    tree(cv, CX - 2, CY - 26, 1.2);
    tree(cv, CX + 6, CY + 62, 0.9);
}

void paint_plain(Canvas& cv) {
    const Colour base{122, 176, 82};
    hex_base(cv, base);
    Scatter r(11);
    grass_tufts(cv, r, shade(base, 0.7), 16);
    // These dots need no inside_hex test, as their whole range lies in the hex: at the corner (50,
    // 60) the distances are 0.52 and 0.5, and up to 0.74 is allowed. They continue the tufts'
    // Scatter, so changing the tuft count moves them too.
    for (int i = 0; i < 6; ++i) {
        const double x = r.range(50, HW - 50), y = r.range(60, HH - 60);
        cv.fill_circle(x, y, 2.6, Colour{250, 240, 170}, 0.9);
    }
}

void paint_forest_base(Canvas& cv) {
    const Colour base{76, 136, 66};
    hex_base(cv, base);
    Scatter r(23);
    grass_tufts(cv, r, shade(base, 0.7), 10);
}

void paint_swamp(Canvas& cv) {
    const Colour base{108, 122, 72};
    hex_base(cv, base);
    Scatter r(37);
    const Colour pool{58, 84, 70};
    cv.fill_ellipse(CX - 30, CY - 20, 38, 16, pool, 0.95);
    cv.fill_ellipse(CX + 36, CY + 26, 30, 13, pool, 0.95);
    cv.fill_ellipse(CX - 12, CY + 60, 22, 9, pool, 0.95);
    // A pale glint near the upper left of the first pool, so it has to follow that pool's fill and
    // move along with it.
    cv.fill_ellipse(CX - 36, CY - 24, 14, 4, Colour{140, 170, 150}, 0.45);
    // Nine tries at a reed; those outside the inner hex are dropped. Painted after the pools, so a
    // reed may stand in the water.
    for (int i = 0; i < 9; ++i) {
        const double x = r.range(40, HW - 40), y = r.range(50, HH - 50);
        if (!inside_hex(x, y, CX, CY, HW - 50, HH - 60)) continue;
        cv.stroke({{x, y}, {x - 3, y - 20}}, 2, Colour{92, 78, 44});
        cv.fill_ellipse(x - 3, y - 22, 2.5, 6, Colour{120, 80, 40});
    }
}

void paint_mountain(Canvas& cv) {
    const Colour base{146, 134, 114};
    hex_base(cv, base);
    // (x, y) is the middle of the foot, w the width there and h the height. The dark right half
    // suggests light from the left.
    auto peak = [&](double x, double y, double w, double h) {
        const Colour rock{118, 110, 104};
        cv.fill_ellipse(x + w * 0.2, y + 3, w * 0.6, 8, c_black, 0.22);
        cv.fill_polygon({{x - w / 2, y}, {x + w / 2, y}, {x, y - h}}, rock);
        cv.fill_polygon({{x, y}, {x + w / 2, y}, {x, y - h}}, shade(rock, 0.75));
        // The snow cap fits the slopes exactly: at 0.68 of the height the half width left is 0.5 *
        // w * 0.32 = 0.16 * w. Change one factor and the other has to follow.
        cv.fill_polygon({{x - w * 0.16, y - h * 0.68}, {x + w * 0.16, y - h * 0.68}, {x, y - h}},
                        Colour{238, 240, 244});
    };
    peak(CX - 40, CY + 30, 86, 92);
    peak(CX + 40, CY + 44, 76, 74);
    peak(CX + 4, CY - 8, 104, 118);
}

void paint_water(Canvas& cv) {
    const Colour base{60, 128, 200};
    hex_base(cv, base);
    Scatter r(53);
    for (int i = 0; i < 11; ++i) {
        // The right limit is tighter than the left because a wave runs 24 units to the right of
        // its start, and only the start is tested against the hex.
        const double x = r.range(40, HW - 60), y = r.range(50, HH - 50);
        if (!inside_hex(x, y, CX, CY, HW - 50, HH - 60)) continue;
        std::vector<Pt> wave;
        // Nine points along half a sine period: a low arch 24 units wide that rises 5 units in the
        // middle.
        for (int k = 0; k <= 8; ++k) wave.push_back({x + k * 3.0, y - std::sin(k / 8.0 * kPi) * 5});
        cv.stroke(wave, 2.4, Colour{170, 214, 250}, 0.85);
    }
}

void paint_gray(Canvas& cv) {
    const Colour base{118, 116, 126};
    hex_base(cv, base);
    Scatter r(71);
    // Flagstones: a few long cracks that run across the slab.
    for (int i = 0; i < 4; ++i) {
        const double a = r.range(0, kPi);
        // The order inside braces is fixed left to right, so x takes its random number before y.
        // As plain function arguments the order would be up to the compiler and the picture could
        // differ between builds.
        std::vector<Pt> crack{{CX + r.range(-40, 40), CY + r.range(-50, 50)}};
        for (int k = 0; k < 5; ++k) {
            // Each 16-unit step turns up to 0.5 radians from the crack's main direction a, not
            // from the previous step, so the crack wobbles but cannot curl back on itself.
            const double d = a + r.range(-0.5, 0.5);
            crack.push_back({crack.back().x + std::cos(d) * 16, crack.back().y + std::sin(d) * 16});
        }
        cv.stroke(crack, 2.2, shade(base, 0.62), 0.9);
    }
}

void paint_danger_outline(Canvas& cv) {
    // A rough, heavy white edge: the hex outline with a jittered inner line.
    auto outer = Canvas::hex_points(CX, CY, HW - 4, HH - 4);
    cv.stroke(outer, 10, c_white, 0.95, true);
    Scatter r(91);
    std::vector<Pt> rough;
    auto in = Canvas::hex_points(CX, CY, HW - 22, HH - 22);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Pt a = in[i], b = in[(i + 1) % in.size()];
        // Six jittered points per edge, at t = 0 to 5/6. The edge's far end is left out because
        // the next edge begins there, and the modulo leads the last edge back to the first corner.
        for (int k = 0; k < 6; ++k) {
            const double t = k / 6.0;
            rough.push_back(
                {a.x + (b.x - a.x) * t + r.range(-3, 3), a.y + (b.y - a.y) * t + r.range(-3, 3)});
        }
    }
    cv.stroke(rough, 4, c_white, 0.8, true);
}

// paint is a plain function pointer, so a lambda passed here must capture nothing. Cells have a
// single frame, hence the ignored frame number.
void define_cell(const std::string& name, void (*paint)(Canvas&)) {
    sprite_define(name, SpriteInfo{kHexSpriteWidth, kHexSpriteHeight, 1, CX, CY},
                  [paint](Canvas& cv, int) { paint(cv); });
}

// ---- unit figures ------------------------------------------------------------------------

const char* pose_name(UnitPose p) {
    switch (p) {
        case UnitPose::move:
            return "move";
        case UnitPose::jump:
            return "jump";
        case UnitPose::attack:
            return "attack";
        case UnitPose::hurt:
            return "hurt";
        default:
            return "idle";
    }
}

// Reverses unit_figure_sprite: "s_fig_41_2_move" gives code 0x41, player 2 and the move pose. Use
// the outputs only when it returns true, since player may already be set when the pose turns out
// to be unknown.
bool parse_figure_name(std::string_view name, char32_t& code, int& player, UnitPose& pose) {
    // s_fig_<hex code point>_<player>_<pose>
    if (name.substr(0, 6) != "s_fig_") return false;
    name.remove_prefix(6);
    const auto u1 = name.find('_');
    // One to six digits: enough for the highest code point, 10ffff, and few enough that cp cannot
    // overflow 32 bits.
    if (u1 == std::string_view::npos || u1 == 0 || u1 > 6) return false;
    std::uint32_t cp = 0;
    // Only lower-case hex digits pass, which is what %x writes in unit_figure_sprite.
    for (char ch : name.substr(0, u1)) {
        int v;
        if (ch >= '0' && ch <= '9')
            v = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            v = ch - 'a' + 10;
        else
            return false;
        cp = cp * 16 + static_cast<std::uint32_t>(v);
    }
    if (cp == 0 || cp > 0x10FFFF) return false;
    name.remove_prefix(u1 + 1);
    // The size test comes first so that name[0] and name[1] exist; it also demands at least one
    // character of pose after the underscore.
    if (name.size() < 3 || name[0] < '0' || name[0] > '3' || name[1] != '_') return false;
    player = name[0] - '0';
    name.remove_prefix(2);
    const UnitPose poses[] = {UnitPose::idle, UnitPose::move, UnitPose::jump, UnitPose::attack,
                              UnitPose::hurt};
    for (UnitPose p : poses) {
        if (name == pose_name(p)) {
            pose = p;
            code = static_cast<char32_t>(cp);
            return true;
        }
    }
    return false;
}

// Defines a figure's sprite from its name alone. Returning false without defining anything tells
// that the name is not a figure's.
bool resolve_figure(std::string_view name) {
    char32_t code;
    int player;
    UnitPose pose;
    if (!parse_figure_name(name, code, player, pose)) return false;
    const FigureBox box = unit_figure_box(code);
    // The painter runs after this function has returned, so it holds code, player and pose by
    // value.
    sprite_define(
        std::string(name), SpriteInfo{box.w, box.h, kFigurePoseFrames, box.xorigin, box.yorigin},
        [code, player, pose](Canvas& cv, int f) { paint_unit_figure(cv, code, player, pose, f); });
    return true;
}

// ---- small pictures ------------------------------------------------------------------------

std::vector<Pt> heart_points(double cx, double cy, double s) {
    std::vector<Pt> pts;
    for (int i = 0; i < 64; ++i) {
        const double t = 2 * kPi * i / 64;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({cx + x * s, cy - y * s});
    }
    return pts;
}

// Gives 2n points, starting straight up and alternating between the outer radius r1 and the inner
// r2; n = 4 yields 8 points, 45 degrees apart.
std::vector<Pt> star_points(double cx, double cy, double r1, double r2, int n) {
    std::vector<Pt> pts;
    for (int i = 0; i < n * 2; ++i) {
        const double a = -kPi / 2 + kPi * i / n;
        const double r = i % 2 == 0 ? r1 : r2;
        pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return pts;
}

// The pointing hand of the menus and the battle: the index finger up (its tip is the hot
// spot), the other fingers curled over the palm, the thumb along the left, a gold cuff.
void paint_hand_cursor(Canvas& cv, double s, Colour glow) {
    struct Finger {
        double x0, x1, top, bottom;
    };
    const Finger fingers[] = {
        {6, 12, 7, 22},    // index
        {12, 17, 15, 24},  // middle
        {17, 22, 16, 24},  // ring
        {22, 26, 18, 25},  // little
    };
    // The hand is laid out on a grid 36 units square; P scales a grid point to the canvas.
    const auto P = [s](double x, double y) { return Pt{x * s, y * s}; };
    const std::vector<Pt> palm{P(6, 20), P(26, 20), P(26, 28), P(23, 33), P(10, 33), P(6, 28)};
    const std::vector<Pt> thumb{P(7, 21), P(3.5, 17.5), P(2.2, 19.5), P(4, 26), P(8, 30)};
    // Every part once grown by d (the dark edge), then in the hand's own colours.
    const auto paint = [&](double d, const std::function<Colour(double)>& col, double alpha) {
        for (const Finger& f : fingers) {
            const double r = (f.x1 - f.x0) / 2;
            const Colour c = col(f.top);
            cv.fill_circle((f.x0 + r) * s, f.top * s, (r + d) * s, c, alpha);
            cv.fill_polygon({P(f.x0 - d, f.top), P(f.x1 + d, f.top), P(f.x1 + d, f.bottom + d),
                             P(f.x0 - d, f.bottom + d)},
                            c, alpha);
        }
        std::vector<Pt> grown_palm = palm, grown_thumb = thumb;
        const Pt pc = P(16, 26), tc = P(5, 23);
        // Moves each point away from the palm's centre in proportion to its distance. With d = 1.6
        // the corner (6, 20) goes about 1.4 units left and 1.2 up; with d = 0 nothing moves.
        for (Pt& p : grown_palm) p = {p.x + (p.x - pc.x) * d * 0.09, p.y + (p.y - pc.y) * d * 0.12};
        for (Pt& p : grown_thumb)
            p = {p.x + (p.x - tc.x) * d * 0.22, p.y + (p.y - tc.y) * d * 0.16};
        cv.fill_polygon(grown_palm, col(26), alpha);
        cv.fill_polygon(grown_thumb, col(22), alpha);
        cv.fill_circle(3 * s, 18.5 * s, (1.6 + d) * s, col(18), alpha);
    };
    // The glow the sparkles rise from.
    cv.fill_circle(9 * s, 8 * s, 7 * s, glow, 0.3);
    cv.fill_circle(16 * s, 24 * s, 12 * s, glow, 0.22);
    // The dark pass must come first: the hand's own colours then cover all but a rim about 1.6
    // units wide.
    paint(
        1.6,
        [](double) {
            return Colour{30, 24, 20};
        },
        1);
    // One colour per part, picked by its unscaled height, so every cursor size has the same tints.
    // The glow's share is about 11% for the index finger (y = 7) and 42% for the palm (y = 26).
    paint(
        0,
        [&](double y) { return merge_colour(c_white, glow, std::clamp(y / 34, 0.0, 1.0) * 0.55); },
        1);
    // Knuckle lines between the curled fingers.
    for (double x : {12.0, 17.0, 22.0})
        cv.stroke({P(x, 18), P(x, 23)}, 1.1 * s, Colour{120, 96, 60}, 0.7);
    // The cuff.
    cv.fill_polygon({P(9, 32), P(24, 32), P(24, 35.5), P(9, 35.5)}, Colour{30, 24, 20});
    cv.fill_polygon({P(10, 32.8), P(23, 32.8), P(23, 34.8), P(10, 34.8)}, Colour{230, 170, 40});
}

void paint_cursor(Canvas& cv, double s, Colour glow, bool hand) {
    if (hand) {
        paint_hand_cursor(cv, s, glow);
        return;
    }
    // An arrow with a dark edge and a warm glow.
    std::vector<Pt> arrow{{2, 2}, {2, 26}, {8.5, 20.5}, {13, 30}, {17, 28.5}, {12.5, 19}, {21, 19}};
    // The 2-unit margin is not scaled and leaves room for the edge. The tip lands on 2 * s + 2,
    // and sprite_art_register repeats that formula for the hot spot.
    for (auto& p : arrow) p = {p.x * s + 2, p.y * s + 2};
    // The stroke straddles the outline and the white fill then covers its inner half, leaving an
    // edge about 1.6 * s wide.
    cv.stroke(arrow, 3.2 * s, Colour{30, 24, 20}, 1, true);
    cv.fill_polygon(arrow, c_white, 1, [&](double, double y) {
        return merge_colour(c_white, glow, std::clamp(y / (32 * s), 0.0, 1.0) * 0.6);
    });
}

void define_small(const std::string& name, int w, int h, double xo, double yo,
                  std::function<void(Canvas&)> paint) {
    sprite_define(name, SpriteInfo{w, h, 1, xo, yo},
                  [p = std::move(paint)](Canvas& cv, int) { p(cv); });
}

}  // namespace

// Any number other than 1 to 3 gets the neutral grey, whereas unit_figure_sprite clamps: player 4
// is grey here but gets side 3's figure there.
Colour side_colour(int player) {
    switch (player) {
        case 1:
            return merge_colour(Colour{0, 255, 255}, Colour{0, 0, 255}, 0.3);
        case 2:
            return Colour{255, 79, 79};
        case 3:
            return merge_colour(Colour{0, 255, 0}, c_white, 0.35);
        default:
            return Colour{170, 170, 178};
    }
}

Colour kind_colour(char32_t code) {
    // The multiplication spreads neighbouring codes apart and 8 bits of the product become the
    // hue; "A" (65) gives 229. Saturation and value are fixed, and with 256 hues two kinds can
    // share a colour.
    const std::uint32_t h = static_cast<std::uint32_t>(code) * 2654435761u;
    return make_colour_hsv(static_cast<double>((h >> 8) % 256), 150, 235);
}

std::string unit_figure_sprite(std::string_view code, int player, UnitPose pose) {
    char32_t cp = utf8::at(code, 0);
    // Nothing usable was decoded, so the figure of "?" stands in: for player 1 at rest the name is
    // s_fig_3f_1_idle.
    if (cp == 0 || cp == 0xFFFD) cp = U'?';
    // parse_figure_name takes a single digit from 0 to 3, so anything else has to be brought into
    // that range before the name is built.
    player = std::clamp(player, 0, 3);
    char buf[64];
    // The longest name a valid code point gives, s_fig_10ffff_3_attack, has 21 characters and fits
    // the buffer easily.
    std::snprintf(buf, sizeof buf, "s_fig_%x_%d_%s", static_cast<unsigned>(cp), player,
                  pose_name(pose));
    return buf;
}

void sprite_art_register() {
    const SpriteModule module("shared_art");
    // A repeated call stops here, before any definition, the other art modules' registration and
    // the resolver.
    if (module.installed_before()) return;
    sprite_define("s_empty", SpriteInfo{1, 1, 1, 0, 0}, nullptr);
    define_cell("s_cell_plain", paint_plain);
    define_cell("s_cell_forest", paint_forest_base);
    define_cell("s_cell_forest2", [](Canvas& cv) {
        paint_forest_base(cv);
        paint_forest_trees(cv);
    });
    define_cell("s_cell_forest_decal", paint_forest_trees);
    define_cell("s_cell_swamp", paint_swamp);
    define_cell("s_cell_mountain", paint_mountain);
    define_cell("s_cell_water", paint_water);
    define_cell("s_cell_gray", paint_gray);
    define_cell("rough_white_massive_danger_outline", paint_danger_outline);
    define_cell("s_cell_shadow", [](Canvas& cv) {
        cv.fill_polygon(Canvas::hex_points(CX, CY, HW - 2, HH - 2), c_black, 0.35);
    });
    // Unit shadows: soft dark ellipses under the figures.
    auto shadow = [](double rx, double ry) {
        // Four nested ellipses at 1, 0.82, 0.64 and 0.46 of the full size, each at 0.12 opacity.
        // They add up to about 0.4 in the middle and fade towards the edge. The radii are copied
        // because the painter outlives this call.
        return [rx, ry](Canvas& cv) {
            for (int k = 0; k < 4; ++k)
                cv.fill_ellipse(rx + 2, ry + 2, rx * (1 - k * 0.18), ry * (1 - k * 0.18), c_black,
                                0.12);
        };
    };
    // Sizes follow from the radii plus a 2-unit margin on each side: 2 * (60 + 2) = 124 by 2 * (18
    // + 2) = 40, with the origin at the centre. Change them together.
    define_small("s_shadow_middle", 124, 40, 62, 20, shadow(60, 18));
    define_small("s_shadow_large", 172, 52, 86, 26, shadow(84, 24));
    // Zone diagrams: 0 plain white, 2 the unit's own cell, 3 a forward cell, 5 a back cell.
    sprite_define("pointyhex_sprite_tiny", SpriteInfo{26, 30, 6, 13, 15}, [](Canvas& cv, int f) {
        const auto hex = Canvas::hex_points(13, 15, 25, 29);
        const auto inner = Canvas::hex_points(13, 15, 19, 22);
        switch (f) {
            case 2:
                cv.fill_polygon(hex, Colour{235, 240, 255});
                cv.fill_polygon(inner, Colour{70, 150, 255});
                break;
            case 3:
                cv.fill_polygon(hex, Colour{255, 200, 190});
                cv.fill_polygon(inner, Colour{225, 60, 60});
                break;
            case 5:
                cv.fill_polygon(hex, Colour{255, 220, 170});
                cv.fill_polygon(inner, Colour{200, 120, 40});
                break;
            // Frames 1 and 4 are a bare white outline; frame 0 falls to the default.
            case 1:
            case 4:
                cv.stroke(hex, 2, c_white, 1, true);
                break;
            default:
                cv.fill_polygon(hex, c_white);
                break;
        }
    });
    icon_art_register();
    card_art_register();
    portrait_art_register();
    define_small("s_heart", 40, 36, 20, 18, [](Canvas& cv) {
        // The same heart at 1.12 times the size, drawn first, leaves a dark border round the red
        // one.
        cv.fill_polygon(heart_points(20, 17, 1.12), Colour{120, 10, 30});
        cv.fill_polygon(heart_points(20, 17, 1.0), Colour{235, 50, 70}, 1, [](double, double y) {
            return merge_colour(Colour{255, 110, 120}, Colour{200, 20, 50}, y / 36);
        });
    });
    define_small("s_mana_mini", 28, 36, 14, 18, [](Canvas& cv) {
        std::vector<Pt> drop;
        for (int i = 0; i <= 40; ++i) {
            const double a = kPi * i / 40;  // lower half circle
            drop.push_back({14 + std::cos(a) * 11, 22 + std::sin(a) * 11});
        }
        // The tip closes the drop: straight sides run to it from both ends of the half circle, (3,
        // 22) and (25, 22).
        drop.push_back({14, 2});
        cv.fill_polygon(drop, Colour{60, 120, 255});
        cv.fill_ellipse(10, 22, 3, 5, c_white, 0.6);
    });
    auto spark = [](double r) {
        return [r](Canvas& cv) {
            // Centre of a canvas 2 * (r + 2) wide, so r = 16 needs the 36-unit sprite below and r
            // = 8 the 20-unit one.
            const double c = r + 2;
            cv.fill_circle(c, c, r * 0.8, Colour{255, 200, 60}, 0.35);
            cv.fill_polygon(star_points(c, c, r, r * 0.38, 4), Colour{255, 230, 90});
        };
    };
    define_small("s_energy_spark", 36, 36, 18, 18, spark(16));
    define_small("s_energy_spark_small", 20, 20, 10, 10, spark(8));
    define_small("s_hex_particle", 24, 28, 12, 14,
                 [](Canvas& cv) { cv.fill_polygon(Canvas::hex_points(12, 14, 22, 26), c_white); });
    define_small("s_good_sign_tut", 32, 32, 16, 16, [](Canvas& cv) {
        cv.fill_circle(16, 16, 14, Colour{60, 190, 80});
        cv.stroke({{9, 16}, {14, 22}, {23, 10}}, 3.5, c_white);
    });
    define_small("s_bad_sign_tut", 32, 32, 16, 16, [](Canvas& cv) {
        cv.fill_circle(16, 16, 14, Colour{220, 60, 60});
        cv.stroke({{10, 10}, {22, 22}}, 3.5, c_white);
        cv.stroke({{22, 10}, {10, 22}}, 3.5, c_white);
    });
    struct Cur {
        const char* name;
        double s;
        Colour glow;
        bool hand;
    };
    const Colour gold{255, 225, 0}, magenta{255, 90, 255}, grey{200, 200, 210};
    const Cur cursors[] = {
        {"s_mouse_cursor", 1, gold, false},
        {"s_mouse_cursor_hand_glow", 1, gold, true},
        {"s_mouse_cursor_hand_glow_1", 1.5, gold, true},
        {"s_mouse_cursor_hand_glow_2", 2, gold, true},
        {"s_mouse_cursor_spell", 1, magenta, false},
        {"s_mouse_cursor_spell_hand", 1, magenta, true},
        {"s_mouse_cursor_spell_hand_1", 1.5, magenta, true},
        {"s_mouse_cursor_wait", 1, grey, false},
        {"s_mouse_cursor_wait_1", 1.5, grey, false},
        {"s_mouse_cursor_wait_2", 2, grey, false},
        {"s_mouse_cursor_waitfast", 1, grey, false},
        {"s_mouse_cursor_waitfast_1", 1.5, grey, false},
        {"s_mouse_cursor_waitfast_2", 2, grey, false},
        {"s_mouse_cursor_waitfaster", 1, grey, false},
        {"s_mouse_cursor_waitfaster_1", 1.5, grey, false},
        {"s_mouse_cursor_waitfaster_2", 2, grey, false},
        {"s_mouse_cursor_waitfastest", 1, grey, false},
        {"s_mouse_cursor_waitfastest_1", 1.5, grey, false},
        {"s_mouse_cursor_waitfastest_2", 2, grey, false},
    };
    for (const Cur& c : cursors) {
        // Both cursor shapes are designed for 36 units at scale 1, so the sprites measure 36, 54
        // or 72.
        const int sz = static_cast<int>(std::ceil(36 * c.s));
        // The arrow's hot spot is its tip at the top left, the hand's its fingertip.
        const double xo = c.hand ? 9 * c.s : 2 * c.s + 2;
        const double yo = c.hand ? 4.5 * c.s : 2 * c.s + 2;
        // The entry is captured by value because the cursors array is gone by the time a picture
        // is painted.
        define_small(c.name, sz, sz, xo, yo,
                     [c](Canvas& cv) { paint_cursor(cv, c.s, c.glow, c.hand); });
    }
    // Figures depend on code, side and pose, so they are defined when their name is asked for, not
    // listed here.
    sprite_add_resolver(resolve_figure);
}

}  // namespace kv
