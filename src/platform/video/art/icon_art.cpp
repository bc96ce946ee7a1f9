// The feature and effect icons of the cards, each a small picture of what it means on a dark
// disc: a gold ring for a unit's features, a blue one for a timed boost, a green one for a
// cell's features. Also the pictures texts carry inline beside them (armour marks, the
// cooldown hourglass), the hint box's frame and the boost frame.
#include "platform/video/art/icon_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/video/canvas.h"
#include "platform/video/fonts.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double C = kIconArtSize / 2.0;  // the disc's centre
constexpr int kArmorMarkW = 30, kArmorMarkH = 34;

// kDisc does double duty: it fills the disc and also paints the "holes" in the skull, the tower
// window and the gravestone's cross, so changing it keeps those looking cut through to the
// background.
constexpr Colour kWhite{245, 245, 240}, kGold{255, 210, 60}, kSteel{196, 204, 218},
    kSteelDark{110, 118, 134}, kRed{235, 64, 64}, kGreen{96, 196, 90}, kDarkGreen{40, 120, 56},
    kBrown{140, 92, 52}, kMana{90, 140, 255}, kSpark{255, 220, 80}, kPink{255, 110, 170},
    kWater{90, 160, 235}, kBone{236, 230, 210}, kDisc{38, 42, 58};

// Finds or makes the digit font of one pixel size. Fonts are kept under a name that includes the
// size, so 15 gives "_icon_digits_15" and a second request for 15 returns the font added the first
// time. Gives kNoFont when the typeface can't be located.
FontId digit_font(int px) {
    const std::string name = "_icon_digits_" + std::to_string(px);
    FontId f = font_find(name);
    if (f != kNoFont) return f;
    // The search for the typeface runs once, at the first size that isn't registered yet. The
    // static keeps its result even when nothing was found, so a failed search is not repeated for
    // later sizes.
    static std::optional<FontFile> file = font_locate("DejaVu Sans", true);
    if (!file) return kNoFont;
    return font_add(name, *file, px);
}

// Turns p about c. With y pointing down, positive degrees turn clockwise on screen. For example,
// {C + 18, C} turned 40 degrees about {C - 16, C} keeps its distance of 34 and lands near {C + 10,
// C + 21.9}.
Pt rot(Pt p, Pt c, double deg) {
    const double a = deg * kPi / 180, s = std::sin(a), co = std::cos(a);
    return {c.x + (p.x - c.x) * co - (p.y - c.y) * s, c.y + (p.x - c.x) * s + (p.y - c.y) * co};
}

// Takes the points by value, so the caller's own list stays as it was and a shape can be described
// lying flat and then turned as a whole.
std::vector<Pt> rotated(std::vector<Pt> pts, Pt c, double deg) {
    for (Pt& p : pts) p = rot(p, c, deg);
    return pts;
}

// ---- pieces the pictures are made of ----------------------------------------------------------

void line(Canvas& cv, Pt a, Pt b, double w, Colour c, double alpha = 1) {
    cv.stroke({a, b}, w, c, alpha);
}

// The head is 2.4 times the shaft's width long and reaches 0.8 of that to each side. With w = 4
// from C - 20 to C - 1, the head takes 9.6 of the 19 units and the shaft ends at C - 10.6. Keep
// the distance from a to b longer than the head, or the shaft runs backwards from a.
void arrow(Canvas& cv, Pt a, Pt b, double w, Colour c) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // Two equal points have no direction, and the division below would fail on them, so nothing is
    // drawn.
    if (len <= 0) return;
    const double ux = dx / len, uy = dy / len, head = w * 2.4;
    // The shaft stops where the head begins. Drawn on to b, its blunt end would show beside the
    // sharp tip.
    const Pt base{b.x - ux * head, b.y - uy * head};
    line(cv, a, base, w, c);
    cv.fill_polygon({b,
                     {base.x - uy * head * 0.8, base.y + ux * head * 0.8},
                     {base.x + uy * head * 0.8, base.y - ux * head * 0.8}},
                    c);
}

// A curved arrow along a circle from a0 to a1 degrees (screen angles, y down), head at a1.
void arc_arrow(Canvas& cv, Pt c, double r, double a0, double a1, double w, Colour col) {
    // The sign of a1 - a0 picks the way round: 200 to 470 runs clockwise on screen for three
    // quarters of a turn, while -10 to -200 runs anticlockwise over the top. The radius must be
    // above zero and the two angles must differ, because the head's direction is divided by the
    // length of a chord of the arc.
    std::vector<Pt> pts;
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        const double a = (a0 + (a1 - a0) * i / n) * kPi / 180;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    // The arc has 25 points, so prev is point 22 and end is point 24. The chord between them gives
    // the head its direction. Both are copied before the last two points are dropped, which makes
    // the stroke end exactly at prev, where the head's base sits.
    const Pt end = pts.back(), prev = pts[pts.size() - 3];
    pts.pop_back();
    pts.pop_back();
    cv.stroke(pts, w, col);
    const double dx = end.x - prev.x, dy = end.y - prev.y, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len, head = w * 2.2;
    // The tip lies 2.86 stroke widths from prev, whatever the radius, so it can run past the a1
    // point. With r = 13, 190 degrees and w = 3, end is about 3.6 from prev and the tip about 8.6,
    // some 5 units further on. Leave room for that when placing a small arc.
    const Pt tip{prev.x + ux * head * 1.3, prev.y + uy * head * 1.3};
    cv.fill_polygon({tip,
                     {prev.x - uy * head * 0.8, prev.y + ux * head * 0.8},
                     {prev.x + uy * head * 0.8, prev.y - ux * head * 0.8}},
                    col);
}

// A sword along the given angle (degrees, 0 pointing right), hilt centred at c.
void sword(Canvas& cv, Pt c, double len, double deg, Colour blade = kSteel) {
    // The sword is laid out pointing right and each part is then turned about c. The tip ends up
    // exactly len from c: with c at {C - 16, C - 16}, len 30 and 45 degrees it is near {C + 5.2, C
    // + 5.2}. Here w is half the blade's thickness.
    const double w = len * 0.11;
    std::vector<Pt> b{{c.x + len * 0.22, c.y - w},
                      {c.x + len * 0.86, c.y - w},
                      {c.x + len, c.y},
                      {c.x + len * 0.86, c.y + w},
                      {c.x + len * 0.22, c.y + w}};
    cv.fill_polygon(rotated(b, c, deg), blade);
    line(cv, rot({c.x + len * 0.24, c.y}, c, deg), rot({c.x + len * 0.88, c.y}, c, deg), 1.2,
         kSteelDark, 0.8);
    // The guard goes over the root of the blade, and the grip and pommel follow, so the joints
    // between the parts are covered.
    line(cv, rot({c.x + len * 0.2, c.y - len * 0.22}, c, deg),
         rot({c.x + len * 0.2, c.y + len * 0.22}, c, deg), w * 1.5, kGold);
    line(cv, rot({c.x - len * 0.05, c.y}, c, deg), rot({c.x + len * 0.2, c.y}, c, deg), w * 1.6,
         kBrown);
    const Pt pommel = rot({c.x - len * 0.06, c.y}, c, deg);
    cv.fill_circle(pommel.x, pommel.y, w * 1.2, kGold);
}

// Builds the closed outline shared by the filled shield, the hollow one and the armour mark, with
// c at mid height. It is 32 * s wide and 40 * s high: the top middle is 20 * s above c and the
// point 20 * s below.
std::vector<Pt> shield_points(Pt c, double s) {
    std::vector<Pt> pts{
        {c.x - 16 * s, c.y - 16 * s}, {c.x, c.y - 20 * s}, {c.x + 16 * s, c.y - 16 * s}};
    // The right side starts at the corner already in the list and narrows to the bottom point.
    // Halfway, at t = 0.5, it is about 7.9 * s from the middle and 9.5 * s below c, which gives
    // the sides their bulge.
    for (int i = 0; i <= 12; ++i) {
        const double t = i / 12.0;
        // Curving down to the point at the bottom.
        const double x = 16 * s * (1 - t), y = -16 * s + (36 * s) * std::sin(t * kPi / 2);
        pts.push_back({c.x + x * std::cos(t * 0.35), c.y + y});
    }
    // The left side climbs back as a mirror of the right one. It starts at 11 because point 12,
    // the bottom tip, is already there. The sums must match those of the loop above, or the shield
    // turns lopsided.
    for (int i = 11; i >= 0; --i) {
        const double t = i / 12.0;
        const double x = 16 * s * (1 - t), y = -16 * s + (36 * s) * std::sin(t * kPi / 2);
        pts.push_back({c.x - x * std::cos(t * 0.35), c.y + y});
    }
    return pts;
}

void shield(Canvas& cv, Pt c, double s, Colour face, Colour rim) {
    const auto pts = shield_points(c, s);
    // The face gets lighter towards the top. The share of white is 0 from 4 * s below c downwards,
    // grows upwards and stays at its limit of 0.4 from 12 * s above c. s must not be zero, since
    // the height is divided by it.
    cv.fill_polygon(pts, face, 1, [&](double, double y) {
        return merge_colour(face, c_white, std::clamp((c.y - y) / (40 * s) + 0.1, 0.0, 0.4));
    });
    cv.stroke(pts, 2.4 * s, rim, 1, true);
}

// Leaves the middle open, so a picture drawn afterwards, such as the pine or the reeds, appears to
// stand inside the shield.
void shield_outline(Canvas& cv, Pt c, double s, Colour rim) {
    cv.stroke(shield_points(c, s), 3 * s, rim, 1, true);
}

// The outline has 2 * n points that alternate between r1 and r2, beginning straight up. With n = 4
// the step is 45 degrees, so the long tips point up, right, down and left.
void star(Canvas& cv, Pt c, double r1, double r2, int n, Colour col) {
    std::vector<Pt> pts;
    for (int i = 0; i < n * 2; ++i) {
        const double a = -kPi / 2 + kPi * i / n;
        const double r = i % 2 == 0 ? r1 : r2;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    cv.fill_polygon(pts, col);
}

void spark(Canvas& cv, Pt c, double r) {
    // The faint glow goes first so that the star lies bright on top of it.
    cv.fill_circle(c.x, c.y, r * 0.75, kSpark, 0.3);
    star(cv, c, r, r * 0.36, 4, kSpark);
}

// The round part is a half circle whose centre is 0.5 * r below c, traced from right to left
// through the bottom. The tip is 1.5 * r above c, so the drop is 3 * r high with c in its middle.
void drop(Canvas& cv, Pt c, double r, Colour col = kMana) {
    std::vector<Pt> pts;
    for (int i = 0; i <= 24; ++i) {
        const double a = kPi * i / 24;
        pts.push_back({c.x + std::cos(a) * r, c.y + r * 0.5 + std::sin(a) * r});
    }
    pts.push_back({c.x, c.y - r * 1.5});
    cv.fill_polygon(pts, col);
    cv.fill_ellipse(c.x - r * 0.35, c.y + r * 0.45, r * 0.22, r * 0.4, c_white, 0.6);
}

// The bone parts go down first, then the eye sockets, nose and tooth gaps in the disc's colour.
// Over another background, such as the brown tile of s_feat_advance_after_attack, the holes keep
// the disc's colour.
void skull(Canvas& cv, Pt c, double s) {
    cv.fill_ellipse(c.x, c.y - 2 * s, 11 * s, 10 * s, kBone);
    cv.fill_polygon({{c.x - 6 * s, c.y + 4 * s},
                     {c.x + 6 * s, c.y + 4 * s},
                     {c.x + 5 * s, c.y + 11 * s},
                     {c.x - 5 * s, c.y + 11 * s}},
                    kBone);
    cv.fill_ellipse(c.x - 4.5 * s, c.y - 1 * s, 3.2 * s, 3.6 * s, kDisc);
    cv.fill_ellipse(c.x + 4.5 * s, c.y - 1 * s, 3.2 * s, 3.6 * s, kDisc);
    cv.fill_polygon(
        {{c.x, c.y + 3 * s}, {c.x - 1.6 * s, c.y + 6 * s}, {c.x + 1.6 * s, c.y + 6 * s}}, kDisc);
    for (int i = -1; i <= 1; ++i)
        line(cv, {c.x + i * 3 * s, c.y + 8 * s}, {c.x + i * 3 * s, c.y + 11 * s}, 1.2 * s, kDisc);
}

// The lids are two parabolas that meet at the corners, 16 * s to each side of c, and stand 10 * s
// above and below it in the middle.
void eye(Canvas& cv, Pt c, double s, Colour iris = Colour{80, 170, 230}) {
    std::vector<Pt> pts;
    for (int i = 0; i <= 16; ++i) {
        const double t = -1 + 2.0 * i / 16;
        pts.push_back({c.x + t * 16 * s, c.y - (1 - t * t) * 10 * s});
    }
    // Walks back along the lower lid from 15 to 1, because both corners, 0 and 16, are already in
    // the list from the upper lid.
    for (int i = 15; i >= 1; --i) {
        const double t = -1 + 2.0 * i / 16;
        pts.push_back({c.x + t * 16 * s, c.y + (1 - t * t) * 10 * s});
    }
    cv.fill_polygon(pts, kWhite);
    cv.fill_circle(c.x, c.y, 7 * s, iris);
    cv.fill_circle(c.x, c.y, 3.4 * s, Colour{20, 20, 30});
    cv.fill_circle(c.x - 2.4 * s, c.y - 2.4 * s, 1.6 * s, c_white);
    // The outline is stroked last, so its dark edge lies over the white and closes the shape.
    cv.stroke(pts, 1.6 * s, Colour{20, 20, 30}, 0.8, true);
}

// base is the foot of the trunk, not the middle of the tree. The top is 32 * s above it, so a pine
// based at C + 17 with s = 0.9 ends near C - 11.8.
void pine(Canvas& cv, Pt base, double s) {
    cv.fill_polygon({{base.x - 2.5 * s, base.y},
                     {base.x + 2.5 * s, base.y},
                     {base.x + 2.5 * s, base.y - 6 * s},
                     {base.x - 2.5 * s, base.y - 6 * s}},
                    kBrown);
    // Three tiers go from bottom to top, with half widths of 12, 9 and 6 times s. Each is 13 * s
    // high but starts just 7 * s above the one before, so neighbours overlap. The middle tier is
    // lighter, which keeps the overlaps visible.
    for (int t = 0; t < 3; ++t) {
        const double b = base.y - 5 * s - t * 7 * s, half = (12 - t * 3) * s;
        cv.fill_polygon({{base.x - half, b}, {base.x + half, b}, {base.x, b - 13 * s}},
                        t == 1 ? kGreen : kDarkGreen);
    }
}

// base is the centre of the pool. The three stems rise from 6 * s apart and lean outwards to 8 * s
// apart at the heads, with the middle one upright. The heads reach 25 * s above base.
void reeds(Canvas& cv, Pt base, double s) {
    cv.fill_ellipse(base.x, base.y, 16 * s, 5 * s, kWater);
    for (int i = -1; i <= 1; ++i) {
        const double x = base.x + i * 6 * s;
        line(cv, {x, base.y}, {x + i * 2 * s, base.y - 20 * s}, 1.8 * s, Colour{150, 170, 80});
        cv.fill_ellipse(x + i * 2 * s, base.y - 20 * s, 2.2 * s, 5 * s, kBrown);
    }
}

// A regular hexagon standing on a point, with its corners r from the centre, is the square root of
// 3 times r wide and 2 * r high. For r = 14 that is about 24.2 by 28.
std::vector<Pt> hex(Pt c, double r) {
    return Canvas::hex_points(c.x, c.y, r * 1.732, r * 2);
}

void hex_tile(Canvas& cv, Pt c, double r, Colour fill, Colour rim) {
    cv.fill_polygon(hex(c, r), fill);
    cv.stroke(hex(c, r), 2, rim, 1, true);
}

// The toe points right. The shape is not centred on c: it reaches 7 * s to the left but 14 * s to
// the right, and 14 * s up but 10 * s down, which is why most callers shift it left.
void boot(Canvas& cv, Pt c, double s, Colour col = kWhite) {
    cv.fill_polygon({{c.x - 6 * s, c.y - 14 * s},
                     {c.x + 3 * s, c.y - 14 * s},
                     {c.x + 3 * s, c.y + 1 * s},
                     {c.x + 13 * s, c.y + 4 * s},
                     {c.x + 14 * s, c.y + 10 * s},
                     {c.x - 7 * s, c.y + 10 * s}},
                    col);
    line(cv, {c.x - 7 * s, c.y + 10 * s}, {c.x + 14 * s, c.y + 10 * s}, 2.4 * s, kBrown);
}

// The lines end 12 * s left of c, while a boot drawn at the same c and scale begins at 7 * s, so
// they trail behind its heel with a small gap.
void speed_lines(Canvas& cv, Pt c, double s) {
    for (int i = 0; i < 3; ++i) {
        const double y = c.y - 8 * s + i * 7 * s;
        line(cv, {c.x - 22 * s, y}, {c.x - 12 * s, y}, 2 * s, kGold);
    }
}

// c is the middle of the text. The font comes from digit_font, so its kNoFont result is handed on
// to the text painter unchanged.
void number(Canvas& cv, const std::string& text, Pt c, int px, Colour col = kWhite) {
    font_paint_centred(cv, digit_font(px), text, c.x, c.y, col, 2);
}

// Must be called last in a picture, as it is meant to lie over what it forbids. 13.4 is 19 times
// the cosine of 45 degrees, so the bar ends on the ring's radius.
void slash(Canvas& cv) {
    cv.ring(C, C, 19, 3.5, kRed);
    line(cv, {C - 13.4, C - 13.4}, {C + 13.4, C + 13.4}, 3.5, kRed);
}

// A soft ring of dots: the feature is given to the units around.
void aura(Canvas& cv) {
    // The dots reach 22.9 from the centre, inside the coloured ring at 26.5. Pictures that use
    // them draw their main figure smaller than the plain version, for example an arc of radius 9
    // instead of 13.
    for (int i = 0; i < 10; ++i) {
        const double a = 2 * kPi * i / 10;
        cv.fill_circle(C + std::cos(a) * 21, C + std::sin(a) * 21, 1.9, kGreen);
    }
}

// The head's circle touches the top of the body 3 * s above c. The figure runs from 13 * s above c
// to 10 * s below, so a ground shape belongs near the lower value.
void pawn(Canvas& cv, Pt c, double s, Colour col) {
    cv.fill_circle(c.x, c.y - 8 * s, 5 * s, col);
    cv.fill_polygon({{c.x - 4 * s, c.y - 3 * s},
                     {c.x + 4 * s, c.y - 3 * s},
                     {c.x + 8 * s, c.y + 10 * s},
                     {c.x - 8 * s, c.y + 10 * s}},
                    col);
}

// The fuse and its spark stretch the picture to the upper right, to 22 * s right of c and 20 * s
// above it. The callers put c left of and below the disc's centre to balance that.
void bomb(Canvas& cv, Pt c, double s) {
    cv.fill_circle(c.x, c.y + 3 * s, 12 * s, Colour{60, 190, 90});
    cv.fill_circle(c.x - 4 * s, c.y - 1 * s, 3.5 * s, c_white, 0.5);
    cv.fill_polygon({{c.x + 5 * s, c.y - 10 * s},
                     {c.x + 11 * s, c.y - 6 * s},
                     {c.x + 8 * s, c.y - 2 * s},
                     {c.x + 2 * s, c.y - 6 * s}},
                    kSteelDark);
    cv.stroke(
        {{c.x + 9 * s, c.y - 9 * s}, {c.x + 13 * s, c.y - 15 * s}, {c.x + 17 * s, c.y - 14 * s}},
        1.6 * s, kBrown);
    spark(cv, {c.x + 17 * s, c.y - 15 * s}, 5 * s);
}

// The formula has y pointing up, hence the minus when the points are stored. At t = 0 it gives 5,
// the notch 5 * s above c, and at half way -17, the point 17 * s below. The loop stops before 48
// because that would repeat the first point.
void heart(Canvas& cv, Pt c, double s, Colour col) {
    std::vector<Pt> pts;
    for (int i = 0; i < 48; ++i) {
        const double t = 2 * kPi * i / 48;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({c.x + x * s, c.y - y * s});
    }
    cv.fill_polygon(pts, col);
}

// Placed on the disc's centre, with no position or scale. It is 12 wide at the top and 36 at the
// bottom, and the dashes thicken from 2 to 3.2 on the way down, so the road seems to run into the
// distance.
void road(Canvas& cv, Colour edge = kBone) {
    cv.fill_polygon({{C - 6, C - 20}, {C + 6, C - 20}, {C + 18, C + 20}, {C - 18, C + 20}},
                    Colour{150, 120, 80});
    line(cv, {C - 6, C - 20}, {C - 18, C + 20}, 2, edge);
    line(cv, {C + 6, C - 20}, {C + 18, C + 20}, 2, edge);
    for (int i = 0; i < 3; ++i) {
        const double y0 = C - 16 + i * 13;
        line(cv, {C, y0}, {C, y0 + 6}, 2 + i * 0.6, kWhite);
    }
}

// Reaches from 18 * s below c to the flag's top at 24 * s above. Drawn at {C, C + 2} with s = 1 it
// fills C - 22 to C + 20, so a larger scale would soon touch the disc's ring.
void tower(Canvas& cv, Pt c, double s) {
    const Colour stone{200, 196, 186};
    cv.fill_polygon({{c.x - 9 * s, c.y + 18 * s},
                     {c.x + 9 * s, c.y + 18 * s},
                     {c.x + 7 * s, c.y - 8 * s},
                     {c.x - 7 * s, c.y - 8 * s}},
                    stone);
    // The battlements start at -9, -2 and 5 times s and are 4 * s wide, which spans the full 18 *
    // s with two gaps of 3 * s. The ledge painted next hides the line where they meet the wall.
    for (int i = 0; i < 3; ++i) {
        const double x = c.x - 9 * s + i * 7 * s;
        cv.fill_polygon({{x, c.y - 8 * s},
                         {x + 4 * s, c.y - 8 * s},
                         {x + 4 * s, c.y - 14 * s},
                         {x, c.y - 14 * s}},
                        stone);
    }
    cv.fill_polygon({{c.x - 10 * s, c.y - 8 * s},
                     {c.x + 10 * s, c.y - 8 * s},
                     {c.x + 10 * s, c.y - 5 * s},
                     {c.x - 10 * s, c.y - 5 * s}},
                    Colour{160, 156, 146});
    cv.fill_ellipse(c.x, c.y + 2 * s, 2.5 * s, 4 * s, kDisc);
    cv.fill_polygon({{c.x - 3.5 * s, c.y + 18 * s},
                     {c.x + 3.5 * s, c.y + 18 * s},
                     {c.x + 3.5 * s, c.y + 11 * s},
                     {c.x - 3.5 * s, c.y + 11 * s}},
                    kBrown);
    line(cv, {c.x, c.y - 14 * s}, {c.x, c.y - 24 * s}, 1.4 * s, kWhite);
    cv.fill_polygon({{c.x, c.y - 24 * s}, {c.x + 8 * s, c.y - 21 * s}, {c.x, c.y - 18 * s}}, kRed);
}

// Despite the name this lightens: it mixes 0.18 of white into the colour, which sets the chest's
// lid off from its front.
Colour shade_of(Colour c) {
    return merge_colour(c, c_white, 0.18);
}

void chest(Canvas& cv, Pt c, double s) {
    const Colour wood{170, 106, 48}, dark{110, 66, 30};
    cv.fill_polygon({{c.x - 16 * s, c.y - 2 * s},
                     {c.x + 16 * s, c.y - 2 * s},
                     {c.x + 16 * s, c.y + 13 * s},
                     {c.x - 16 * s, c.y + 13 * s}},
                    wood);
    std::vector<Pt> lid{{c.x - 16 * s, c.y - 2 * s}};
    // Angles from half a turn to a full turn have a negative sine, which is upwards on screen, so
    // this traces the domed top of the lid from left to right. The flat underside comes from
    // closing the shape.
    for (int i = 0; i <= 12; ++i) {
        const double a = kPi + kPi * i / 12;
        lid.push_back({c.x + std::cos(a) * 16 * s, c.y - 2 * s + std::sin(a) * 9 * s});
    }
    cv.fill_polygon(lid, shade_of(wood));
    line(cv, {c.x - 16 * s, c.y - 2 * s}, {c.x + 16 * s, c.y - 2 * s}, 2 * s, dark);
    // The step of 2 gives just -1 and 1, one strap to each side. They are drawn over the seam, and
    // the lock goes on after them.
    for (int k = -1; k <= 1; k += 2)
        line(cv, {c.x + k * 10 * s, c.y - 10 * s}, {c.x + k * 10 * s, c.y + 13 * s}, 2.4 * s,
             kGold);
    cv.fill_polygon({{c.x - 3 * s, c.y - 5 * s},
                     {c.x + 3 * s, c.y - 5 * s},
                     {c.x + 3 * s, c.y + 3 * s},
                     {c.x - 3 * s, c.y + 3 * s}},
                    kGold);
}

void card(Canvas& cv, Pt c, double s) {
    const std::vector<Pt> r{{c.x - 9 * s, c.y - 13 * s},
                            {c.x + 9 * s, c.y - 13 * s},
                            {c.x + 9 * s, c.y + 13 * s},
                            {c.x - 9 * s, c.y + 13 * s}};
    cv.fill_polygon(r, Colour{70, 90, 150});
    cv.stroke(r, 2 * s, kGold, 1, true);
    cv.fill_circle(c.x, c.y - 2 * s, 4 * s, kWhite);
}

// ---- the pictures -------------------------------------------------------------------------------

using Picture = std::function<void(Canvas&)>;

// Spreads n rewards around {C + 10, C - 9}, 7.5 apart, every second one 5 lower so that they don't
// hide each other. With n = 3 they sit at C + 2.5, C + 10 and C + 17.5. A lone reward is drawn
// larger, since it has the space to itself.
void kill_reward(Canvas& cv, int n, bool mana) {
    skull(cv, {C - 9, C + 5}, 0.8);
    for (int i = 0; i < n; ++i) {
        const Pt p{C + 10 + (n == 1 ? 0 : (i - (n - 1) / 2.0) * 7.5), C - 9 + (i % 2) * 5.0};
        if (mana)
            drop(cv, p, n == 1 ? 6 : 4.5);
        else
            spark(cv, p, n == 1 ? 9 : 6.5);
    }
}

void speed_boost(Canvas& cv, const char* plus) {
    boot(cv, {C - 4, C + 2}, 0.95);
    number(cv, plus, {C + 11, C - 10}, 15, kGold);
}

// paint draws just the symbol. The disc and the ring chosen by family are put under it at
// registration, so a picture here must not paint its own background.
struct IconPicture {
    const char* sprite;
    IconFamily family;
    Picture paint;
};

// The table behind the icons: adding a row is enough to have the sprite listed, given a family and
// registered. It is built at the first call and must stay unchanged afterwards, because the
// registered painters hold references to its rows.
const std::vector<IconPicture>& pictures() {
    static const std::vector<IconPicture> v = {
        {"s_feat_empty", IconFamily::feature, [](Canvas&) {}},
        {"s_feat_spd", IconFamily::feature,
         [](Canvas& cv) {
             speed_lines(cv, {C + 2, C}, 1);
             boot(cv, {C + 2, C}, 1);
         }},
        {"s_feat_magic_armor", IconFamily::feature,
         [](Canvas& cv) {
             // Uses the same shield, place and scale as the plain armour below, so the two are
             // told apart by colour and by the star against the rivets.
             shield(cv, {C, C - 1}, 0.95, Colour{200, 60, 210}, Colour{255, 150, 255});
             star(cv, {C, C - 1}, 8, 3, 4, c_white);
         }},
        {"s_feat_armor", IconFamily::feature,
         [](Canvas& cv) {
             shield(cv, {C, C - 1}, 0.95, kSteel, kSteelDark);
             for (int i = -1; i <= 1; i += 2) cv.fill_circle(C + i * 8, C - 10, 2, kSteelDark);
             line(cv, {C, C - 15}, {C, C + 12}, 2.4, kSteelDark);
         }},
        {"s_feat_protect_forest", IconFamily::feature,
         [](Canvas& cv) {
             // The rim goes first and the pine over it. The tree spans C - 16.2 to C + 11, which
             // fits within the shield's C - 21 to C + 19.
             shield_outline(cv, {C, C - 1}, 1, kGold);
             pine(cv, {C, C + 11}, 0.85);
         }},
        {"s_feat_protect_swamp", IconFamily::feature,
         [](Canvas& cv) {
             shield_outline(cv, {C, C - 1}, 1, kGold);
             reeds(cv, {C, C + 8}, 0.75);
         }},
        {"s_feat_multiattack", IconFamily::feature,
         [](Canvas& cv) {
             // Three arrows fan out from one tail at C - 16 by turning the same end point about
             // it.
             for (double a : {-40.0, 0.0, 40.0})
                 arrow(cv, {C - 16, C}, rot({C + 18, C}, {C - 16, C}, a), 2.6, kWhite);
             // The targets lie 36 from the tail while the arrow tips lie at 34, so each dot caps
             // its arrow. They have their own loop after the arrows so that no shaft crosses a
             // dot.
             for (double a : {-40.0, 0.0, 40.0}) {
                 const Pt t = rot({C + 20, C}, {C - 16, C}, a);
                 cv.fill_circle(t.x, t.y, 3, kRed);
             }
         }},
        {"s_feat_attackback", IconFamily::feature,
         [](Canvas& cv) {
             sword(cv, {C - 16, C + 8}, 30, -20);
             // Runs from the right over the top to the left, ending a little below the arc's
             // centre: a blow turned back where it came from.
             arc_arrow(cv, {C + 2, C - 2}, 13, -10, -200, 3, kGold);
         }},
        {"s_feat_attack_back_infinite", IconFamily::feature,
         [](Canvas& cv) {
             std::vector<Pt> loop;
             // Traces a lying figure of eight. It is 34 wide and about 12 high, centred 7 above
             // the middle to leave the lower part for the sword.
             for (int i = 0; i <= 64; ++i) {
                 const double t = 2 * kPi * i / 64;
                 loop.push_back(
                     {C + 17 * std::cos(t) / (1 + std::sin(t) * std::sin(t)),
                      C - 7 + 17 * std::sin(t) * std::cos(t) / (1 + std::sin(t) * std::sin(t))});
             }
             cv.stroke(loop, 3.2, kGold, 1, true);
             sword(cv, {C - 14, C + 14}, 28, -8);
         }},
        {"s_feat_nolosattack", IconFamily::feature,
         [](Canvas& cv) {
             // An arrow lobbed over a wall.
             for (int r = 0; r < 3; ++r)
                 for (int k = 0; k < 2 + (r % 2); ++k) {
                     // Rows hold 2, 3 and 2 bricks, and the middle row is shifted left by 3.5,
                     // half a brick's pitch, which gives the staggered joints. Bricks are 6 by 5
                     // on a pitch of 7 by 6, so the joints are 1 unit wide.
                     const double x = C - 6 + k * 7 - (r % 2) * 3.5, y = C + 14 - r * 6;
                     cv.fill_polygon({{x, y}, {x + 6, y}, {x + 6, y - 5}, {x, y - 5}},
                                     Colour{180, 120, 90});
                 }
             // The arc passes through 270 degrees, its highest point, at C - 10. The wall's top is
             // at C - 3, so the arrow clears it.
             arc_arrow(cv, {C, C + 8}, 18, 190, 350, 2.8, kWhite);
         }},
        {"s_feat_stop_on_unpreferred", IconFamily::feature,
         [](Canvas& cv) {
             std::vector<Pt> oct;
             for (int i = 0; i < 8; ++i) {
                 // Starting an eighth of pi round puts flat sides, not corners, at the top and
                 // bottom, as on a road stop sign.
                 const double a = kPi / 8 + kPi / 4 * i;
                 oct.push_back({C + std::cos(a) * 19, C + std::sin(a) * 19});
             }
             cv.fill_polygon(oct, Colour{210, 40, 40});
             cv.stroke(oct, 2, kWhite, 1, true);
             line(cv, {C - 10, C}, {C + 10, C}, 5, kWhite);
         }},
        {"s_feat_can_push", IconFamily::feature,
         [](Canvas& cv) {
             pawn(cv, {C + 10, C + 2}, 1, Colour{255, 120, 120});
             arrow(cv, {C - 20, C + 2}, {C - 1, C + 2}, 4, kWhite);
             for (int i = -1; i <= 1; ++i)
                 line(cv, {C + 19, C - 4 + i * 6.0}, {C + 23, C - 4 + i * 6.0}, 1.6, kWhite);
         }},
        {"s_feat_cant_be_pushed", IconFamily::feature,
         [](Canvas& cv) {
             // An anchor.
             cv.ring(C, C - 15, 4, 2.6, kSteel);
             line(cv, {C, C - 11}, {C, C + 16}, 3.4, kSteel);
             line(cv, {C - 9, C - 5}, {C + 9, C - 5}, 3, kSteel);
             std::vector<Pt> hook;
             for (int i = 0; i <= 16; ++i) {
                 // The angles run from 18 to 162 degrees through the bottom, so the first point is
                 // the right end of the hook and the last the left. The two small arrowheads below
                 // rely on that order to lean outwards.
                 const double a = kPi * 0.1 + kPi * 0.8 * i / 16;
                 hook.push_back({C + std::cos(a) * 15, C + 1 + std::sin(a) * 15});
             }
             cv.stroke(hook, 3.4, kSteel);
             arrow(cv, hook.front(), {hook.front().x + 1, hook.front().y - 6}, 2, kSteel);
             arrow(cv, hook.back(), {hook.back().x - 1, hook.back().y - 6}, 2, kSteel);
         }},
        {"s_feat_cant_be_targeted", IconFamily::feature,
         [](Canvas& cv) {
             star(cv, {C, C}, 14, 5, 4, Colour{230, 120, 255});
             slash(cv);
         }},
        {"s_feat_attack_to_preferred", IconFamily::feature,
         [](Canvas& cv) {
             // Here the tile lies under the sword's tip, which is near {C + 5, C + 5}: the
             // preferred ground is the target's. In the next picture it lies under the hilt, the
             // attacker's side. Keep that difference if either is moved.
             hex_tile(cv, {C + 8, C + 8}, 11, kGreen, kWhite);
             sword(cv, {C - 16, C - 16}, 30, 45);
         }},
        {"s_feat_attack_from_preferred", IconFamily::feature,
         [](Canvas& cv) {
             hex_tile(cv, {C - 8, C + 8}, 11, kGreen, kWhite);
             sword(cv, {C - 8, C + 8}, 28, -45);
         }},
        {"s_feat_provoke", IconFamily::feature,
         [](Canvas& cv) {
             // The circles go from large to small, since each covers the middle of the one before
             // and leaves a band of it showing.
             cv.fill_circle(C, C, 19, kRed);
             cv.fill_circle(C, C, 13.5, kWhite);
             cv.fill_circle(C, C, 8, kRed);
             cv.fill_circle(C, C, 3, kWhite);
         }},
        {"s_feat_attack_everyone", IconFamily::feature,
         [](Canvas& cv) {
             // Eight arrows, 45 degrees apart, alternate between blue and red. They begin 6 from
             // the centre, which leaves a gap of 1 around the white dot.
             for (int i = 0; i < 8; ++i) {
                 const double a = 2 * kPi * i / 8;
                 const Colour col = i % 2 ? Colour{255, 100, 100} : Colour{110, 190, 255};
                 arrow(cv, {C + std::cos(a) * 6, C + std::sin(a) * 6},
                       {C + std::cos(a) * 20, C + std::sin(a) * 20}, 2.2, col);
             }
             cv.fill_circle(C, C, 5, kWhite);
         }},
        {"s_feat_deploy_outside_zone", IconFamily::feature,
         [](Canvas& cv) {
             hex_tile(cv, {C, C + 9}, 11, kGreen, kWhite);
             arrow(cv, {C, C - 20}, {C, C + 4}, 3.4, kGold);
         }},
        {"s_feat_mana_for_kill", IconFamily::feature, [](Canvas& cv) { kill_reward(cv, 1, true); }},
        {"s_feat_spark_for_kill", IconFamily::feature,
         [](Canvas& cv) { kill_reward(cv, 1, false); }},
        {"s_feat_mana_for_kill_2", IconFamily::feature,
         [](Canvas& cv) { kill_reward(cv, 2, true); }},
        {"s_feat_spark_for_kill_2", IconFamily::feature,
         [](Canvas& cv) { kill_reward(cv, 2, false); }},
        {"s_feat_mana_for_kill_3", IconFamily::feature,
         [](Canvas& cv) { kill_reward(cv, 3, true); }},
        {"s_feat_spark_for_kill_3", IconFamily::feature,
         [](Canvas& cv) { kill_reward(cv, 3, false); }},
        {"s_feat_road_user", IconFamily::feature,
         [](Canvas& cv) {
             // A covered wagon.
             line(cv, {C - 20, C + 15}, {C + 20, C + 15}, 2, Colour{150, 120, 80});
             cv.fill_polygon({{C - 16, C + 4}, {C + 16, C + 4}, {C + 14, C - 4}, {C - 14, C - 4}},
                             kBrown);
             std::vector<Pt> cover{{C - 14, C - 4}};
             for (int i = 0; i <= 12; ++i) {
                 const double a = kPi + kPi * i / 12;
                 cover.push_back({C + std::cos(a) * 14, C - 4 + std::sin(a) * 12});
             }
             cv.fill_polygon(cover, kBone);
             for (int k = -1; k <= 1; k += 2) {
                 cv.fill_circle(C + k * 10, C + 9, 5.5, Colour{90, 60, 36});
                 cv.fill_circle(C + k * 10, C + 9, 2, kBone);
             }
         }},
        {"s_feat_death_after_attack", IconFamily::feature,
         [](Canvas& cv) {
             // The sword is painted first so that the skull lies across its blade.
             sword(cv, {C - 18, C + 16}, 40, -45);
             skull(cv, {C + 6, C + 4}, 0.85);
         }},
        {"s_feat_advance_after_attack", IconFamily::feature,
         [](Canvas& cv) {
             hex_tile(cv, {C + 10, C + 2}, 10, Colour{90, 60, 60}, kWhite);
             skull(cv, {C + 10, C + 1}, 0.45);
             // The arrow stops at C - 1, just short of the tile's left edge at about C + 1.3, so
             // it points at the fallen unit's cell without covering it.
             arrow(cv, {C - 20, C + 2}, {C - 1, C + 2}, 3.6, kGold);
         }},
        {"s_feat_superadvance", IconFamily::feature,
         [](Canvas& cv) {
             // Tiles of radius 7.5 are about 13 wide and are set 14 apart, so they sit side by
             // side with a gap of 1. The arrows pass above and below them and run on beyond both.
             for (int k = 0; k < 2; ++k)
                 hex_tile(cv, {C - 4 + k * 14.0, C + 2}, 7.5, Colour{90, 60, 60}, kWhite);
             arrow(cv, {C - 22, C - 9}, {C + 21, C - 9}, 3, kGold);
             arrow(cv, {C - 22, C + 14}, {C + 21, C + 14}, 3, kGold);
         }},
        {"s_feat_spawn_after_death", IconFamily::feature,
         [](Canvas& cv) {
             // A gravestone and the unit that rises from it.
             std::vector<Pt> stone{{C - 16, C + 18}, {C - 16, C}};
             for (int i = 0; i <= 10; ++i) {
                 const double a = kPi + kPi * i / 10;
                 stone.push_back({C - 8 + std::cos(a) * 8, C + std::sin(a) * 8});
             }
             // Adds the right foot of the stone. The arc before it ended at {C, C}, so closing the
             // shape draws the base.
             stone.push_back({C, C + 18});
             cv.fill_polygon(stone, Colour{150, 150, 160});
             line(cv, {C - 8, C - 2}, {C - 8, C + 10}, 2, kDisc);
             line(cv, {C - 12, C + 2}, {C - 4, C + 2}, 2, kDisc);
             pawn(cv, {C + 11, C + 6}, 0.8, kGreen);
             arrow(cv, {C + 11, C - 6}, {C + 11, C - 19}, 2.2, kGold);
         }},
        {"s_feat_spawn_instead_attack", IconFamily::feature,
         [](Canvas& cv) {
             // The glow is painted before the pawn, whose feet at C + 12 then stand in it.
             cv.fill_ellipse(C, C + 13, 17, 5, Colour{200, 120, 255}, 0.8);
             pawn(cv, {C, C + 2}, 1, kGreen);
             spark(cv, {C + 14, C - 12}, 6);
             spark(cv, {C - 14, C - 8}, 4.5);
         }},
        {"s_feat_no_return", IconFamily::feature,
         [](Canvas& cv) {
             card(cv, {C, C}, 1);
             arc_arrow(cv, {C, C}, 15, 200, 470, 2.4, kGold);
             line(cv, {C - 15, C + 15}, {C + 15, C - 15}, 3.4, kRed);
         }},
        {"s_feat_no_attack_after_move", IconFamily::feature,
         [](Canvas& cv) {
             boot(cv, {C - 9, C - 4}, 0.6);
             sword(cv, {C - 4, C + 14}, 24, -30);
             // The cross is centred on {C + 11, C + 7}, over the sword and clear of the boot:
             // moving stays allowed, attacking does not.
             line(cv, {C + 2, C - 2}, {C + 20, C + 16}, 3, kRed);
             line(cv, {C + 20, C - 2}, {C + 2, C + 16}, 3, kRed);
         }},
        {"s_feat_vigilance", IconFamily::feature,
         [](Canvas& cv) {
             eye(cv, {C, C - 2}, 0.7);
             arrow(cv, {C - 4, C + 15}, {C - 22, C + 15}, 2.4, kGold);
             arrow(cv, {C + 4, C + 15}, {C + 22, C + 15}, 2.4, kGold);
         }},
        {"s_feat_spd_1", IconFamily::boost, [](Canvas& cv) { speed_boost(cv, "+1"); }},
        {"s_feat_spd_2", IconFamily::boost, [](Canvas& cv) { speed_boost(cv, "+2"); }},
        {"s_feat_spd_5", IconFamily::boost, [](Canvas& cv) { speed_boost(cv, "+5"); }},
        {"s_feat_spd_back", IconFamily::boost,
         [](Canvas& cv) {
             // The two arrows are equal and opposite, out on top and back below, with the way back
             // in gold.
             arrow(cv, {C - 18, C - 7}, {C + 18, C - 7}, 3.2, kWhite);
             arrow(cv, {C + 18, C + 8}, {C - 18, C + 8}, 3.2, kGold);
         }},
        {"s_feat_give_feat_spd1", IconFamily::feature,
         [](Canvas& cv) {
             aura(cv);
             boot(cv, {C - 3, C + 1}, 0.75);
             number(cv, "+1", {C + 8, C - 8}, 12, kGreen);
         }},
        {"s_feat_give_feat_spd2", IconFamily::feature,
         [](Canvas& cv) {
             aura(cv);
             boot(cv, {C - 3, C + 1}, 0.75);
             number(cv, "+2", {C + 8, C - 8}, 12, kGreen);
         }},
        {"s_feat_give_feat_vigilance", IconFamily::feature,
         [](Canvas& cv) {
             aura(cv);
             eye(cv, {C, C - 2}, 0.55);
             arrow(cv, {C - 3, C + 9}, {C - 15, C + 9}, 2, kGold);
             arrow(cv, {C + 3, C + 9}, {C + 15, C + 9}, 2, kGold);
         }},
        {"s_feat_give_feat_revenge", IconFamily::feature,
         [](Canvas& cv) {
             aura(cv);
             sword(cv, {C - 12, C + 7}, 22, -20);
             arc_arrow(cv, {C + 1, C - 1}, 9, -10, -200, 2.4, kGold);
         }},
        {"s_feat_give_feat_forest_vision", IconFamily::feature,
         [](Canvas& cv) {
             aura(cv);
             pine(cv, {C, C + 13}, 0.65);
             eye(cv, {C, C - 2}, 0.5);
         }},
        {"s_feat_controlled", IconFamily::boost,
         [](Canvas& cv) {
             heart(cv, {C, C + 1}, 1.05, kPink);
             line(cv, {C - 3, C - 6}, {C - 3, C - 22}, 1.4, kWhite);
             line(cv, {C + 6, C - 8}, {C + 9, C - 22}, 1.4, kWhite);
         }},
        {"s_feat_confused", IconFamily::boost,
         [](Canvas& cv) {
             std::vector<Pt> spiral;
             // The angle runs to 3.2 pi, 1.6 turns, while the radius grows from 2 to about 19.1,
             // so the spiral ends inside the disc's ring.
             for (int i = 0; i <= 80; ++i) {
                 const double t = i / 80.0 * 3.2 * kPi;
                 spiral.push_back(
                     {C + std::cos(t) * (2 + t * 1.7), C + std::sin(t) * (2 + t * 1.7)});
             }
             cv.stroke(spiral, 2.6, Colour{255, 200, 255});
         }},
        {"s_feat_no_attack", IconFamily::boost,
         [](Canvas& cv) {
             sword(cv, {C - 14, C + 14}, 38, -45);
             slash(cv);
         }},
        {"s_feat_forest_vision", IconFamily::feature,
         [](Canvas& cv) {
             pine(cv, {C, C + 17}, 0.9);
             eye(cv, {C, C - 3}, 0.65);
         }},
        {"s_feat_weaken", IconFamily::boost,
         [](Canvas& cv) {
             shield(cv, {C - 4, C - 1}, 0.75, kSteelDark, kSteel);
             arrow(cv, {C + 12, C - 18}, {C + 12, C + 18}, 3.6, kRed);
         }},
        {"s_feat_water_walk", IconFamily::boost,
         [](Canvas& cv) {
             for (int k = 0; k < 2; ++k) {
                 std::vector<Pt> wave;
                 // Two full waves over 40 units, sampled 8 times each. The higher line rises to C
                 // + 7.5 and the boot's sole is at C + 1, so the boot stands above the water.
                 for (int i = 0; i <= 16; ++i)
                     wave.push_back(
                         {C - 20 + i * 2.5, C + 10 + k * 7 - std::sin(i / 16.0 * 4 * kPi) * 2.5});
                 cv.stroke(wave, 2.4, kWater);
             }
             boot(cv, {C - 2, C - 6}, 0.7);
         }},
        {"s_feat_flight", IconFamily::boost,
         [](Canvas& cv) {
             // A wing of three rows of feathers.
             for (int k = 0; k < 4; ++k) {
                 // Four feathers are drawn, 30, 25, 20 and 15 long, at 18, 34, 50 and 66 degrees.
                 // Each one starts 2 lower and is tinted bluer than the last, which keeps them
                 // apart where they overlap at the root.
                 const double len = 30 - k * 5;
                 const Pt root{C - 14, C - 8 + k * 2.0};
                 const Pt tip = rot({root.x + len, root.y}, root, 18 + k * 16);
                 cv.fill_polygon({root, rot({root.x + len * 0.5, root.y - 5}, root, 18 + k * 16),
                                  tip, rot({root.x + len * 0.5, root.y + 3}, root, 18 + k * 16)},
                                 merge_colour(kWhite, Colour{160, 200, 255}, k * 0.25));
             }
         }},
        {"s_feat_static", IconFamily::boost,
         [](Canvas& cv) {
             boot(cv, {C - 5, C - 2}, 0.85, kSteel);
             // A ball and chain at the heel.
             cv.stroke({{C - 8, C + 7}, {C - 2, C + 14}, {C + 6, C + 13}}, 2, kSteelDark);
             cv.fill_circle(C + 13, C + 12, 7, Colour{60, 60, 70});
             cv.fill_circle(C + 11, C + 10, 2, c_white, 0.5);
         }},
        {"s_feat_poison", IconFamily::boost,
         [](Canvas& cv) {
             bomb(cv, {C - 3, C + 3}, 1);
         }},
        {"s_feat_push_instead_hurt", IconFamily::feature,
         [](Canvas& cv) {
             pawn(cv, {C + 10, C + 2}, 0.9, Colour{255, 120, 120});
             // The arrow is drawn over the pawn and comes out beyond it, from the fist at the left
             // to C + 24, so the unit is shown shoved along.
             arrow(cv, {C - 4, C + 2}, {C + 24, C + 2}, 2.4, kGold);
             cv.fill_circle(C - 12, C + 2, 8, kBone);  // the fist
             for (int i = 0; i < 3; ++i)
                 line(cv, {C - 9, C - 4 + i * 4.0}, {C - 5, C - 4 + i * 4.0}, 1.2, kBrown);
         }},
        {"s_feat_weaken_instead_hurt", IconFamily::feature,
         [](Canvas& cv) {
             // A broken blade: the attack only takes away.
             sword(cv, {C - 18, C + 14}, 22, -45);
             // The broken-off piece starts at C + 2, while the sword's own tip ends near {C - 2.4,
             // C - 1.6}. The space between them is the break, so lengthening the sword would close
             // it.
             const std::vector<Pt> tip{
                 {C + 2, C - 6}, {C + 16, C - 20}, {C + 14, C - 10}, {C + 6, C - 2}};
             cv.fill_polygon(tip, kSteel);
             arrow(cv, {C + 14, C - 2}, {C + 14, C + 18}, 2.6, kRed);
         }},
        {"s_feat_poison1_instead_hurt", IconFamily::feature,
         [](Canvas& cv) {
             bomb(cv, {C - 5, C + 3}, 0.85);
             number(cv, "1", {C + 13, C + 12}, 15, kWhite);
         }},
        {"s_feat_poison2_instead_hurt", IconFamily::feature,
         [](Canvas& cv) {
             bomb(cv, {C - 5, C + 3}, 0.85);
             number(cv, "2", {C + 13, C + 12}, 15, kWhite);
         }},
        {"s_feat_visibility0", IconFamily::cell,
         [](Canvas& cv) {
             eye(cv, {C, C}, 0.85);
             line(cv, {C - 16, C + 14}, {C + 16, C - 14}, 4, kRed);
         }},
        {"s_feat_visibility1", IconFamily::cell,
         [](Canvas& cv) {
             eye(cv, {C, C}, 0.9);
         }},
        {"s_feat_evaczone", IconFamily::cell,
         [](Canvas& cv) {
             // The arrow starts inside the tile and leaves it to the right. The enemy's version
             // mirrors tile, arrow and direction, so the two differ by more than colour.
             hex_tile(cv, {C - 6, C}, 13, Colour{60, 110, 160}, kWhite);
             arrow(cv, {C - 10, C}, {C + 22, C}, 3.6, Colour{110, 220, 255});
         }},
        {"s_feat_enemy_evaczone", IconFamily::cell,
         [](Canvas& cv) {
             hex_tile(cv, {C + 6, C}, 13, Colour{150, 60, 60}, kWhite);
             arrow(cv, {C + 10, C}, {C - 22, C}, 3.6, Colour{255, 120, 120});
         }},
        {"s_feat_chest", IconFamily::cell,
         [](Canvas& cv) {
             chest(cv, {C, C + 1}, 1);
         }},
        {"s_feat_deployzone", IconFamily::cell,
         [](Canvas& cv) {
             hex_tile(cv, {C, C + 7}, 12, Colour{60, 110, 160}, kWhite);
             arrow(cv, {C, C - 21}, {C, C + 6}, 3.6, Colour{110, 220, 255});
         }},
        {"s_feat_road", IconFamily::cell, [](Canvas& cv) { road(cv); }},
        {"s_feat_tower", IconFamily::cell,
         [](Canvas& cv) {
             tower(cv, {C, C + 2}, 1);
         }},
        {"s_feat_road_breaker", IconFamily::cell,
         [](Canvas& cv) {
             road(cv);
             line(cv, {C - 12, C - 12}, {C + 12, C + 12}, 4, kRed);
             line(cv, {C + 12, C - 12}, {C - 12, C + 12}, 4, kRed);
         }},
        {"s_feat_protected", IconFamily::cell,
         [](Canvas& cv) {
             hex_tile(cv, {C, C + 4}, 14, kGreen, kWhite);
             shield(cv, {C, C}, 0.6, kGold, Colour{150, 110, 20});
         }},
    };
    return v;
}

// Lays the background that the pictures are painted on. Gold is the starting value, so a family
// not named in the two tests below gets the ring of a feature.
void paint_disc(Canvas& cv, IconFamily family) {
    Colour ring{255, 225, 0};
    if (family == IconFamily::boost) ring = Colour{0, 200, 255};
    if (family == IconFamily::cell) ring = Colour{110, 230, 110};
    // The shadow is 1 larger than the disc and 1.5 lower, so it shows mainly as a dark rim along
    // the bottom. It has to go first, or it would darken the disc.
    cv.fill_circle(C, C + 1.5, 30, c_black, 0.35);
    cv.fill_circle(C, C, 29, kDisc, 1);
    cv.ring(C, C, 26.5, 4, ring, 1);
}

// ---- inline pictures and frames ---------------------------------------------------------------

// One armour mark of the row over a unit: a small shield, filled or hollow; the texts tint it
// (magenta for magic armour, white for armour).
void paint_armor_mark(Canvas& cv, bool filled) {
    // A dark edge keeps the mark readable over the unit's disc whatever the tint.
    const auto pts = shield_points({kArmorMarkW / 2.0, kArmorMarkH / 2.0}, 0.75);
    if (filled) cv.fill_polygon(pts, c_white);
    // The dark stroke is 4.5 wide and the white one after it 1.5 or 2.6, so about 1.5 or 0.95 of
    // dark is left on each side. In the other order the dark would cover the white. The hollow
    // mark gets the thicker white line because it has no filling to be seen by.
    cv.stroke(pts, 4.5, Colour{20, 20, 24}, 0.9, true);
    cv.stroke(pts, filled ? 1.5 : 2.6, c_white, 1, true);
}

// Frame 0 is the filled panel, and other values give the outline. The width and height here repeat
// those given when the sprite is defined, so both places must change together.
void paint_hint_frame(Canvas& cv, int frame) {
    // The shaped corner sits at the bottom right, where the pointer is.
    constexpr double w = 123, h = 102, cut = 22;
    // Five points: a rectangle whose bottom right corner is cut between {120, 80} and {101, 99}.
    const std::vector<Pt> outline{
        {3, 3}, {w - 3, 3}, {w - 3, h - cut}, {w - cut, h - 3}, {3, h - 3}};
    if (frame == 0) {
        cv.fill_polygon(outline, c_white, 0.92);
    } else {
        cv.stroke(outline, 3, c_white, 1, true);
        // Puts a square corner back outside the cut, from {120, 72} by {120, 99} to {93, 99},
        // slightly fainter. The corner then shows as a small triangle around the diagonal.
        cv.stroke({{w - 3, h - cut - 8}, {w - 3, h - 3}, {w - cut - 8, h - 3}}, 3, c_white, 0.8);
    }
}

void paint_boost_frame(Canvas& cv) {
    // At radius 29 this circles outside the icon's own ring at 26.5, so the two remain visible
    // when the frame is laid over an icon.
    cv.ring(C, C, 29, 3, Colour{0, 230, 255}, 1);
    // Four notches round the ring: the ticks of a timer.
    for (int i = 0; i < 4; ++i) {
        // The notches sit on the diagonals and run from 24 to 31, crossing the frame's ring.
        const double a = kPi / 4 + kPi / 2 * i;
        line(cv, {C + std::cos(a) * 24, C + std::sin(a) * 24},
             {C + std::cos(a) * 31, C + std::sin(a) * 31}, 3, Colour{0, 230, 255});
    }
}

void paint_cooldown(Canvas& cv) {
    // An hourglass.
    const Colour glass{230, 230, 240}, sand{240, 200, 90};
    line(cv, {4, 3}, {20, 3}, 2.4, kBrown);
    line(cv, {4, 25}, {20, 25}, 2.4, kBrown);
    // The coordinates are those of the 24 by 28 sprite, not offsets from C. The glass narrows to 2
    // units at half height, y = 14.
    const std::vector<Pt> body{{6, 4}, {18, 4}, {13, 14}, {18, 24}, {6, 24}, {11, 14}};
    // The glass is filled thinly so that the background shows through. The sand goes over that,
    // and the outline comes last to cover the sand's edges.
    cv.fill_polygon(body, glass, 0.35);
    cv.fill_polygon({{8, 6}, {16, 6}, {12, 13}}, sand);
    cv.fill_polygon({{12, 17}, {17, 23}, {7, 23}}, sand);
    cv.stroke(body, 1.6, glass, 1, true);
}

// {5, 8} is the middle of the 10 by 16 cell the sprite is defined with, so the two have to be
// changed together.
void paint_small_digit(Canvas& cv, int digit) {
    font_paint_centred(cv, digit_font(13), std::to_string(digit), 5, 8, c_white, 1);
}

}  // namespace

// Lists the icons of the table in its order. The boost frame, armour marks, hourglass, digits and
// hint frame are defined apart from the table and are not in it.
std::vector<std::string> icon_art_sprites() {
    std::vector<std::string> out;
    for (const IconPicture& p : pictures()) out.emplace_back(p.sprite);
    return out;
}

// An unknown name gives feature as well, so the answer can't be used to test whether a sprite
// exists. If a name stood in the table twice, the first row would count.
IconFamily icon_art_family(std::string_view sprite) {
    for (const IconPicture& p : pictures())
        if (sprite == p.sprite) return p.family;
    return IconFamily::feature;
}

void icon_art_register() {
    const SpriteModule module("icon_art");
    // A repeated call ends here, so the sprites are not defined a second time.
    if (module.installed_before()) return;
    for (const IconPicture& p : pictures()) {
        // The painter captures p by reference and may run after this function has returned. That
        // works because the rows live in the static list of pictures(); a list returned by value
        // would leave the references dangling.
        sprite_define(p.sprite, SpriteInfo{kIconArtSize, kIconArtSize, 1, C, C},
                      [&p](Canvas& cv, int) {
                          // The disc must come before the picture, because it fills the whole
                          // middle of the canvas.
                          paint_disc(cv, p.family);
                          p.paint(cv);
                      });
    }
    // Has the size and origin of the icons, so drawing it at an icon's position lines the two up.
    sprite_define("s_feat_boost_frame", SpriteInfo{kIconArtSize, kIconArtSize, 1, C, C},
                  [](Canvas& cv, int) { paint_boost_frame(cv); });
    sprite_define("s_armor_icon", SpriteInfo{kArmorMarkW, kArmorMarkH, 1, 0, 0},
                  [](Canvas& cv, int) { paint_armor_mark(cv, true); });
    sprite_define("s_armor_icon_empty", SpriteInfo{kArmorMarkW, kArmorMarkH, 1, 0, 0},
                  [](Canvas& cv, int) { paint_armor_mark(cv, false); });
    // Closes the row of marks: a little room after the last shield.
    sprite_define("s_armor_icon_ending", SpriteInfo{4, kArmorMarkH, 1, 0, 0}, nullptr);
    sprite_define("s_cooldown", SpriteInfo{24, 28, 1, 0, 0},
                  [](Canvas& cv, int) { paint_cooldown(cv); });
    // Frame n shows the digit n. The double remainder brings other numbers into 0 to 9, negative
    // ones too: 12 gives 2, and -1 gives -1, then 9.
    sprite_define("sFontSmallDigits", SpriteInfo{10, 16, 10, 0, 0},
                  [](Canvas& cv, int f) { paint_small_digit(cv, ((f % 10) + 10) % 10); });
    // The origin is the bottom right corner, the shaped one, so the box extends up and to the left
    // of the position it is drawn at.
    sprite_define(kHintFrameSpriteName, SpriteInfo{123, 102, 2, 123, 102}, paint_hint_frame);
}

}  // namespace kv
