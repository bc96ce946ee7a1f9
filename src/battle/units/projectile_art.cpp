/*
 * Draws a set of small battle pictures in code, building each from strokes, circles and polygons.
 * A table ties every sprite name to a canvas size and a paint function, and registration hands
 * each row to the sprite system with the origin at the canvas middle. The paint functions use
 * fixed pixel positions that suit the size in their row, so a size and its drawing have to change
 * together. Dark, slightly larger shapes go down first and the coloured ones on top, which makes
 * the order of calls part of the picture.
 */
#include "battle/units/projectile_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr Colour kShaft{176, 128, 72}, kShaftDark{96, 62, 30}, kSteel{214, 222, 232},
    kSteelDark{92, 100, 116}, kFeather{236, 236, 226}, kFeatherRed{204, 54, 48},
    kGold{255, 206, 70}, kOutline{28, 22, 20};

// The angle is in degrees from +x. Because y grows downward on the canvas, positive angles turn
// clockwise: 90 gives the point straight below the centre.
Pt polar(double cx, double cy, double r, double deg) {
    const double a = deg * kPi / 180;
    return {cx + std::cos(a) * r, cy + std::sin(a) * r};
}

// A shaft from x0 to x1 along the middle row, dark-edged so it reads on grass and on snow.
void shaft(Canvas& cv, double x0, double x1, double cy, double w, Colour c) {
    // The dark stroke is 3 wider than the shaft, so 1.5 shows above and below it. With w = 4 and
    // cy = 12 the wood covers rows 10 to 14, and the highlight is centred on row 11.
    cv.stroke({{x0, cy}, {x1, cy}}, w + 3, kOutline, 0.8);
    cv.stroke({{x0, cy}, {x1, cy}}, w, c);
    cv.stroke({{x0, cy - w * 0.25}, {x1, cy - w * 0.25}}, w * 0.3, merge_colour(c, c_white, 0.35));
}

// Fletching at the back end: two vanes swept back from x.
void fletching(Canvas& cv, double x, double cy, double len, double h, Colour vane, Colour stripe) {
    // d = -1 gives the vane above the shaft and d = 1 its mirror image below. The back corner lies
    // behind x, so x needs room to its left: for the arrow, x = 6 and len = 22 put it at 2.7.
    for (const double d : {-1.0, 1.0}) {
        const std::vector<Pt> v = {{x, cy}, {x + len, cy}, {x + len * 0.35, cy + d * h},
                                   {x - len * 0.15, cy + d * h}};
        cv.fill_polygon(v, kOutline, 0.7);
        // The same shape pulled in by about 2 pixels, which leaves the dark polygon showing as a
        // border.
        const std::vector<Pt> in = {{x + 2, cy}, {x + len - 3, cy}, {x + len * 0.35, cy + d * (h - 2)},
                                    {x - len * 0.1, cy + d * (h - 2)}};
        cv.fill_polygon(in, vane);
        cv.stroke({{x + len * 0.25, cy + d * 1}, {x + len * 0.05, cy + d * (h - 3)}}, 2.5, stripe);
    }
}

// A head pointing right with its tip at x.
void head(Canvas& cv, double x, double cy, double len, double h, Colour c) {
    // The outline runs 2 past the tip, so x must stay at least 2 short of the canvas width: the
    // arrow's tip at 94 reaches 96. The third corner, at 0.7 of len, makes the notch in the back.
    cv.fill_polygon({{x + 2, cy}, {x - len - 2, cy - h - 2}, {x - len * 0.7, cy}, {x - len - 2, cy + h + 2}},
                    kOutline, 0.85);
    cv.fill_polygon({{x, cy}, {x - len, cy - h}, {x - len * 0.7, cy}, {x - len, cy + h}}, c);
    // Only the upper half is painted again, lighter, so the head looks lit from above.
    cv.fill_polygon({{x, cy}, {x - len, cy - h}, {x - len * 0.7, cy}}, merge_colour(c, c_white, 0.4));
}

void paint_arrow(Canvas& cv, int) {
    // 96 x 24: a long light shaft, white fletching with a red band.
    shaft(cv, 14, 80, 12, 4, kShaft);
    fletching(cv, 6, 12, 22, 8, kFeather, kFeatherRed);
    head(cv, 94, 12, 16, 7, kSteel);
}

void paint_bolt(Canvas& cv, int) {
    // 72 x 24: short and thick, stiff leather vanes, a heavy square-shouldered head.
    shaft(cv, 12, 56, 12, 6, kShaftDark);
    fletching(cv, 6, 12, 16, 8, Colour{150, 96, 60}, kShaftDark);
    head(cv, 70, 12, 16, 9, kSteel);
}

void paint_trident(Canvas& cv, int) {
    // 128 x 40: a spear shaft and three barbed prongs.
    shaft(cv, 4, 92, 20, 5, kShaft);
    cv.stroke({{88, 8}, {88, 32}}, 6, kOutline, 0.85);
    cv.stroke({{88, 8}, {88, 32}}, 4, kGold);
    for (const double y : {8.0, 20.0, 32.0}) {
        // The middle prong reaches 12 further than the outer two. Each prong's stroke stops at tip
        // - 8, just inside the head's notch at tip - 8.4, so no gap shows between them.
        const double tip = y == 20 ? 126 : 114;
        cv.stroke({{88, y}, {tip - 8, y}}, 5, kOutline, 0.85);
        cv.stroke({{88, y}, {tip - 8, y}}, 3, kSteel);
        head(cv, tip, y, 12, 5, kSteel);
    }
}

void paint_axe(Canvas& cv, int) {
    // 64 x 64, seen side on: it spins in flight, the haft across the middle.
    const double c = 32;
    cv.stroke({{8, c + 10}, {54, c - 10}}, 8, kOutline, 0.85);
    cv.stroke({{8, c + 10}, {54, c - 10}}, 5, kShaft);
    std::vector<Pt> blade = {{40, c - 6}, {50, c - 28}, {62, c - 18}, {60, c + 2}, {48, c - 2}};
    std::vector<Pt> rim;
    // The rim is the blade scaled about the canvas centre, so the border grows with distance from
    // (32, 32). The corner (50, 4) moves to (51.44, 1.76), while the near corner (40, 26) hardly
    // shifts.
    for (const Pt& p : blade) rim.push_back({c + (p.x - c) * 1.08, c + (p.y - c) * 1.08});
    cv.fill_polygon(rim, kOutline, 0.85);
    // The shade runs from dark steel at x = 40 towards white at x = 64. The blade ends at 62, so
    // its far corner gets 22/24 of the way.
    cv.fill_polygon(blade, kSteel, 1, [](double x, double) {
        return merge_colour(kSteelDark, c_white, std::clamp((x - 40) / 24, 0.0, 1.0));
    });
    cv.stroke({{50, c - 27}, {61, c - 17}, {59, c + 1}}, 2, c_white, 0.9);
}

void paint_knife(Canvas& cv, int) {
    // 88 x 36: a broad cleaver, handle back.
    cv.stroke({{6, 18}, {30, 18}}, 10, kOutline, 0.85);
    cv.stroke({{6, 18}, {30, 18}}, 7, Colour{88, 40, 30});
    for (const double x : {12.0, 22.0}) cv.fill_circle(x, 18, 1.8, kGold);
    const std::vector<Pt> blade = {{30, 6}, {80, 6}, {86, 14}, {84, 28}, {30, 28}};
    std::vector<Pt> rim;
    // Scaled about (58, 17), the middle of the blade's bounding box. The blade is far wider than
    // it is tall, so y takes the larger factor to keep the border nearly even: 28 * 0.06 = 1.68 at
    // the ends and 11 * 0.12 = 1.32 above and below.
    for (const Pt& p : blade) rim.push_back({58 + (p.x - 58) * 1.06, 17 + (p.y - 17) * 1.12});
    cv.fill_polygon(rim, kOutline, 0.85);
    cv.fill_polygon(blade, kSteel, 1, [](double, double y) {
        return merge_colour(c_white, kSteelDark, std::clamp((y - 6) / 22, 0.0, 1.0));
    });
    cv.stroke({{32, 25}, {84, 25}}, 3, Colour{150, 30, 30}, 0.8);  // the butcher's edge
    cv.fill_circle(38, 10, 2.5, kSteelDark);
}

// A round bomb with a lit fuse.
void paint_grenade(Canvas& cv, int) {
    // 56 x 56.
    cv.fill_circle(26, 32, 19, kOutline);
    cv.fill_circle(26, 32, 17, Colour{62, 66, 74});
    cv.fill_circle(20, 26, 6, Colour{150, 156, 170}, 0.6);
    cv.fill_polygon({{31, 12}, {39, 14}, {37, 20}, {29, 18}}, Colour{120, 110, 90});
    cv.stroke({{35, 15}, {42, 9}, {46, 10}}, 2.5, Colour{170, 140, 90});
    // Six sparks, 60 degrees apart, start from the end of the fuse. The white dot comes afterwards
    // to cover the point where they meet.
    for (int i = 0; i < 6; ++i) cv.stroke({{47, 8}, polar(47, 8, 7, 60.0 * i)}, 2, kGold, 0.9);
    cv.fill_circle(47, 8, 3, c_white);
}

void paint_cannonball(Canvas& cv, int) {
    // 48 x 48: an iron ball with a streak of smoke behind.
    for (int k = 0; k < 4; ++k) cv.fill_circle(10 + k * 3, 24, 5 + k * 2.5, Colour{190, 186, 176}, 0.16);
    // The ball covers the front of the smoke. The four faint puffs overlap, so the haze is thicker
    // near the ball and thins towards the left.
    cv.fill_circle(28, 24, 16, kOutline);
    cv.fill_circle(28, 24, 14, Colour{48, 50, 56});
    cv.fill_circle(23, 19, 5, Colour{140, 146, 160}, 0.7);
    cv.fill_circle(21, 17, 2, c_white, 0.7);
}

// A ball of fire flying right: a bright core and a flickering tail behind it.
void fireball(Canvas& cv, double w, double h, Colour outer, Colour inner, int seed) {
    // The core sits h / 2 from the right edge. The widest glow, r * 1.35, is about 0.46 of h, so
    // it stays inside the canvas at any height.
    const double cy = h / 2, cx = w - h / 2;
    const double r = h * 0.34;
    for (int k = 0; k < 9; ++k) {
        const double t = k / 8.0;
        // At t = 1 the tail's centre is 0.1 * h from the left edge with a radius of 0.085 * h, so
        // it just fits whatever w is. For 96 x 48 that is x = 4.8 and radius 4.08.
        const double x = cx - t * (w - h * 0.6);
        // The sway is multiplied by t, so it is zero at the core and the tail stays attached. The
        // seed shifts the wave, giving each fireball its own fixed tail shape.
        const double wob = std::sin((k + seed) * 1.7) * r * 0.25 * t;
        cv.fill_circle(x, cy + wob, r * (1 - t * 0.75), merge_colour(outer, inner, t * 0.2),
                       0.55 * (1 - t) + 0.1);
    }
    cv.fill_circle(cx, cy, r * 1.35, outer, 0.35);
    cv.fill_circle(cx, cy, r, outer);
    cv.fill_circle(cx + r * 0.15, cy, r * 0.62, inner);
    cv.fill_circle(cx + r * 0.25, cy - r * 0.15, r * 0.3, c_white, 0.9);
}

// The lich's bolt: a green skull-white orb trailing dark smoke.
void paint_lich(Canvas& cv, int) {
    // 80 x 40.
    for (int k = 0; k < 6; ++k)
        cv.fill_circle(46 - k * 7, 20 + std::sin(k * 1.3) * 3, 11 - k * 1.4, Colour{60, 30, 80}, 0.45);
    cv.fill_circle(60, 20, 16, Colour{90, 255, 140}, 0.3);
    cv.fill_circle(60, 20, 12, Colour{150, 255, 180});
    // A little skull in the orb.
    cv.fill_circle(61, 18, 7, Colour{245, 250, 240});
    cv.fill_polygon({{57, 22}, {65, 22}, {64, 27}, {58, 27}}, Colour{245, 250, 240});
    // The eyes lie 2.5 to either side of x = 61, the skull's centre, so they must move with it.
    cv.fill_circle(58.5, 18, 2, Colour{30, 60, 40});
    cv.fill_circle(63.5, 18, 2, Colour{30, 60, 40});
}

// The watchers' bolt: a thin beam of violet light with a bright head.
void paint_magic_bolt(Canvas& cv, int) {
    // 88 x 28.
    cv.stroke({{6, 14}, {72, 14}}, 10, Colour{180, 90, 255}, 0.25);
    // Each stroke is narrower, stronger and starts further right than the one before, which makes
    // the beam fade out towards its tail.
    cv.stroke({{16, 14}, {74, 14}}, 5, Colour{210, 150, 255}, 0.8);
    cv.stroke({{30, 14}, {76, 14}}, 2, c_white);
    std::vector<Pt> st;
    // Radii alternate between 11 and 4 every 45 degrees, giving a star with four long points. The
    // right one ends at x = 87 on a canvas 88 wide.
    for (int i = 0; i < 8; ++i) st.push_back(polar(76, 14, i % 2 ? 4 : 11, 45.0 * i));
    cv.fill_circle(76, 14, 8, Colour{200, 140, 255}, 0.5);
    cv.fill_polygon(st, c_white);
}

// A unit carrying one status effect: a gold-rimmed badge with an upward chevron.
void paint_boost_badge(Canvas& cv, int) {
    // 44 x 44.
    const double c = 22;
    // The shadow is shifted 1.5 down and ends at y = 43.5, just inside the 44-pixel canvas.
    cv.fill_circle(c, c + 1.5, 20, c_black, 0.4);
    cv.fill_circle(c, c, 19, kGold);
    cv.fill_circle(c, c, 15.5, Colour{70, 40, 120}, 1);
    cv.fill_ellipse(c, c - 6, 11, 6, c_white, 0.18);
    cv.stroke({{c - 9, c + 4}, {c, c - 6}, {c + 9, c + 4}}, 5.5, kGold);
    cv.stroke({{c - 7, c + 11}, {c, c + 3}, {c + 7, c + 11}}, 4, kGold, 0.65);
}

// The width and height passed here must match this picture's row in kPictures, since fireball
// places everything from them.
void paint_fireball_big(Canvas& cv, int) {
    fireball(cv, 96, 48, Colour{255, 120, 30}, Colour{255, 236, 150}, 1);
}
void paint_fireball_small(Canvas& cv, int) {
    fireball(cv, 72, 36, Colour{255, 90, 40}, Colour{255, 220, 120}, 2);
}
void paint_fireball_blue(Canvas& cv, int) {
    fireball(cv, 84, 40, Colour{80, 150, 255}, Colour{210, 240, 255}, 3);
}

struct Picture {
    std::string_view name;
    int w, h;
    // The paint functions here ignore the int; they take it only to fit this pointer type.
    void (*paint)(Canvas&, int);
};

// The count is fixed by hand. An extra row without a higher count does not compile, while a count
// that is too high leaves an entry with an empty name and a null paint pointer.
constexpr std::array<Picture, 13> kPictures = {{
    {"s_arrow", 96, 24, paint_arrow},
    {"s_bolt", 72, 24, paint_bolt},
    {"s_Trident", 128, 40, paint_trident},
    {"s_ThrowingAxe", 64, 64, paint_axe},
    {"s_DemonButcherKnife", 88, 36, paint_knife},
    {"s_Grenade", 56, 56, paint_grenade},
    {"s_CannonBall", 48, 48, paint_cannonball},
    {"s_fireball", 96, 48, paint_fireball_big},
    {"s_fireball2", 72, 36, paint_fireball_small},
    {"s_fireball__", 84, 40, paint_fireball_blue},
    {"s_LichSpell", 80, 40, paint_lich},
    {"s_magic_bolt_1", 88, 28, paint_magic_bolt},
    {"s_boost_badge", 44, 44, paint_boost_badge},
}};

// Copies the names out of the table at compile time, in table order, so the list cannot drift from
// what is registered.
constexpr std::array<std::string_view, kPictures.size()> names() {
    std::array<std::string_view, kPictures.size()> out{};
    for (std::size_t i = 0; i < kPictures.size(); ++i) out[i] = kPictures[i].name;
    return out;
}
constexpr auto kNames = names();

}  // namespace

void projectile_art_register() {
    const SpriteModule module("projectile_art");
    if (module.installed_before()) return;
    // The origin is half the size, so the arrow turns about (48, 12).
    for (const Picture& p : kPictures)
        sprite_define(std::string(p.name), SpriteInfo{p.w, p.h, 1, p.w / 2.0, p.h / 2.0}, p.paint);
}

std::span<const std::string_view> projectile_art_sprites() {
    // kNames has static storage, so the returned span stays valid for the whole run.
    return kNames;
}

}  // namespace kv
