/*
 * Paints a set of small pictograms as the frames of one sprite and draws them, with helpers for
 * the text, hex marks and hover scaling that go with them. The shape helpers return point lists,
 * paint turns them into one frame per picto number, and meta_pictos_register hands paint to the
 * sprite store. draw_picto registers before it draws, so it needs no set-up call. The text
 * functions change the shared drawing state and put the font back, but leave colour and alignment
 * at fixed defaults.
 */
#include "meta_ui/meta_pictos.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "meta_ui/meta_art.h"
#include "platform/video/canvas.h"
#include "platform/video/draw.h"
#include "platform/video/sprites.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The centre of the art square, and the sprite's origin. The shapes below mix offsets from C with
// plain coordinates such as 20 and 180, so a change of kPictoArt would move the first kind and not
// the second.
constexpr double C = kPictoArt / 2.0;
constexpr Colour kInk{24, 22, 30};
constexpr Colour kManaBlue{70, 150, 255};
constexpr Colour kSparkYellow{255, 214, 60};

// A half circle from the right through the bottom to the left, since y grows downwards, then the
// tip 2.1 radii above the centre. The edge from the tip back to the first point is left to the
// closed stroke or fill.
std::vector<Pt> drop(double cx, double cy, double r) {
    std::vector<Pt> pts;
    for (int i = 0; i <= 40; ++i) {
        const double a = kPi * i / 40;
        pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    pts.push_back({cx, cy - r * 2.1});
    return pts;
}

// Gives n + 1 points with both ends included, so back() is exactly the point at a1; the arrows
// rely on that to place their heads. Growing angles run clockwise on screen, and a1 below a0 runs
// the other way.
std::vector<Pt> arc(double cx, double cy, double r, double a0, double a1, int n = 24) {
    std::vector<Pt> pts;
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * i / n;
        pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return pts;
}

// An arrow head at p pointing along angle a.
std::vector<Pt> head(Pt p, double a, double len, double wid) {
    // The middle of the base lies len behind the tip, and wid is half the base's width. A tip at
    // (C, 98) with angle pi/2, len 34 and wid 24 points down, with its base at y 64 from C - 24 to
    // C + 24.
    const double bx = p.x - std::cos(a) * len, by = p.y - std::sin(a) * len;
    const double nx = -std::sin(a) * wid, ny = std::cos(a) * wid;
    return {{p.x, p.y}, {bx + nx, by + ny}, {bx - nx, by - ny}};
}

// A little standing figure (head and body) with its feet at (x, y).
void figure(Canvas& cv, double x, double y, double s, Colour c) {
    cv.fill_polygon(
        {{x - 22 * s, y}, {x - 14 * s, y - 46 * s}, {x + 14 * s, y - 46 * s}, {x + 22 * s, y}}, c);
    // The head reaches down to 45 * s above the feet and the body up to 46 * s, so the two overlap
    // without a gap. The whole figure is 75 * s tall.
    cv.fill_circle(x, y - 60 * s, 15 * s, c);
}

// The rim goes down first and the fill covers whatever part of it lies inside the shape, so the
// shape keeps its full size and only the outer part of the rim shows.
void outlined(Canvas& cv, const std::vector<Pt>& shape, Colour fill, double rim = 10) {
    cv.stroke(shape, rim, kInk, 1, true);
    cv.fill_polygon(shape, fill);
}

void paint(Canvas& cv, int f) {
    switch (f) {
        case picto_mana: {
            const auto d = drop(C, C + 30, 52);
            outlined(cv, d, kManaBlue, 12);
            // The same drop once more, now blended by height from light to dark blue; the rim
            // around it stays as outlined left it.
            cv.fill_polygon(drop(C, C + 30, 52), kManaBlue, 1, [](double, double y) {
                return merge_colour(Colour{150, 210, 255}, Colour{30, 90, 220}, y / kPictoArt);
            });
            cv.fill_ellipse(C - 20, C + 14, 10, 18, c_white, 0.6);
            break;
        }
        case picto_spark: {
            const auto st = star_points(C, C, 86, 30, 4, -kPi / 2);
            outlined(cv, st, kSparkYellow, 12);
            // Turned by an eighth of a circle, so the pale points lie over the notches of the
            // yellow star. They reach 50 where the notches are only 30 from the centre, which
            // makes eight rays in all.
            cv.fill_polygon(star_points(C, C, 50, 16, 4, -kPi / 4), Colour{255, 250, 200});
            break;
        }
        case picto_deploy: {
            const auto hex = Canvas::hex_points(C, C + 46, 130, 70);
            outlined(cv, hex, Colour{90, 170, 90});
            // Ink first, then a smaller white arrow on top. The white head has its tip at 92 and
            // its base at 66, just where the white shaft ends; the ink head starts at 64 and
            // overlaps its shaft.
            cv.stroke({{C, 12}, {C, 70}}, 16, kInk);
            cv.stroke({{C, 14}, {C, 66}}, 9, c_white);
            cv.fill_polygon(head({C, 98}, kPi / 2, 34, 24), kInk);
            cv.fill_polygon(head({C, 92}, kPi / 2, 26, 17), c_white);
            break;
        }
        case picto_take_back: {
            cv.fill_polygon(Canvas::hex_points(C - 26, C + 50, 96, 56), Colour{90, 170, 90});
            figure(cv, C + 38, C + 40, 0.9, c_white);
            // The end angle is below the start angle, so the arc runs from the figure on the right
            // over the top to the left.
            const auto a = arc(C, C + 10, 62, -kPi * 0.1, -kPi * 0.95);
            cv.stroke(a, 16, kInk);
            cv.stroke(a, 9, Colour{255, 225, 0});
            const Pt end = a.back();
            // The tip is set 22 below the arc's end with a length of 30, so the base sits 8 above
            // that end and covers it.
            cv.fill_polygon(head({end.x - 4, end.y + 22}, kPi / 2, 30, 20), Colour{255, 225, 0});
            break;
        }
        case picto_free: {
            cv.fill_circle(C, C, 46, kInk);
            cv.fill_circle(C, C, 38, Colour{60, 190, 90});
            cv.ring(C, C, 18, 9, c_white);
            break;
        }
        case picto_tile_swap:
        case picto_unit_swap: {
            // Both swap frames share the pair of arrows and differ only in what stands between
            // them.
            const bool tiles = f == picto_tile_swap;
            if (tiles) {
                outlined(cv, Canvas::hex_points(C - 44, C + 18, 84, 96), Colour{150, 120, 80}, 8);
                outlined(cv, Canvas::hex_points(C + 44, C + 18, 84, 96), Colour{110, 170, 200}, 8);
            } else {
                figure(cv, C - 44, C + 60, 1.1, Colour{220, 220, 230});
                figure(cv, C + 44, C + 60, 1.1, Colour{220, 220, 230});
            }
            const auto top = arc(C, C + 10, 64, -kPi * 0.85, -kPi * 0.2);
            cv.stroke(top, 12, kInk);
            cv.stroke(top, 7, c_white);
            // A head follows the arc's direction at its end, which is the end angle plus a quarter
            // turn: -0.2 pi + 0.5 pi = 0.3 pi here, and 0.8 pi + 0.5 pi = 1.3 pi for the lower
            // arrow. Change an arc's end and its head angle must change too.
            cv.fill_polygon(head(top.back(), kPi * 0.3, 24, 16), c_white);
            const auto bottom = arc(C, C + 26, 64, kPi * 0.15, kPi * 0.8);
            cv.stroke(bottom, 12, kInk);
            cv.stroke(bottom, 7, c_white);
            cv.fill_polygon(head(bottom.back(), kPi * 1.3, 24, 16), c_white);
            break;
        }
        case picto_cooldown: {
            // One outline for both bulbs, pinched to 8 either side of C at the waist; the points
            // must stay in this order around the rim.
            const std::vector<Pt> glass = {{C - 50, 20},  {C + 50, 20},  {C + 8, C},
                                           {C + 50, 180}, {C - 50, 180}, {C - 8, C}};
            outlined(cv, glass, Colour{200, 230, 255}, 10);
            cv.fill_polygon({{C - 30, 36}, {C + 30, 36}, {C, C - 6}}, Colour{240, 190, 80});
            cv.fill_polygon({{C, C + 30}, {C + 40, 170}, {C - 40, 170}}, Colour{240, 190, 80});
            cv.stroke({{C - 60, 20}, {C + 60, 20}}, 12, Colour{140, 90, 50});
            cv.stroke({{C - 60, 180}, {C + 60, 180}}, 12, Colour{140, 90, 50});
            break;
        }
        case picto_death: {
            cv.fill_circle(C, C - 14, 44, kInk);
            cv.fill_circle(C, C - 14, 36, Colour{235, 235, 225});
            // The jaw starts at C + 12 while the skull's disc reaches C + 22, so they merge
            // without a seam.
            cv.fill_polygon(
                {{C - 20, C + 12}, {C + 20, C + 12}, {C + 16, C + 40}, {C - 16, C + 40}},
                Colour{235, 235, 225});
            cv.fill_circle(C - 14, C - 14, 10, kInk);
            cv.fill_circle(C + 14, C - 14, 10, kInk);
            cv.stroke({{C - 8, C + 24}, {C - 8, C + 38}}, 4, kInk);
            cv.stroke({{C + 8, C + 24}, {C + 8, C + 38}}, 4, kInk);
            break;
        }
        case picto_evac: {
            const std::vector<Pt> a = {{30, C - 22},  {110, C - 22}, {110, C - 56}, {176, C},
                                       {110, C + 56}, {110, C + 22}, {30, C + 22}};
            cv.stroke(a, 12, kInk, 1, true);
            cv.fill_polygon(a, c_white);
            break;
        }
        case picto_success: {
            cv.fill_circle(C, C, 70, kInk);
            cv.fill_circle(C, C, 60, Colour{50, 180, 80});
            cv.stroke({{C - 32, C + 2}, {C - 8, C + 28}, {C + 36, C - 24}}, 18, c_white);
            break;
        }
        case picto_reward_frame: {
            std::vector<Pt> r;
            const double rad = 26, l = 10, t = 30, rr = 190, b = 170;
            // Corner centres clockwise from the top right, matching the quarter turn that c adds
            // to the angle. The first corner runs from (164, 30) to (190, 56); in another order
            // the outline would cross itself.
            const double cx[4] = {rr - rad, rr - rad, l + rad, l + rad};
            const double cy[4] = {t + rad, b - rad, b - rad, t + rad};
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i <= 8; ++i) {
                    const double a = -kPi / 2 + kPi / 2 * c + kPi / 2 * i / 8;
                    r.push_back({cx[c] + std::cos(a) * rad, cy[c] + std::sin(a) * rad});
                }
            cv.fill_polygon(r, Colour{30, 28, 40}, 0.85);
            cv.stroke(r, 6, Colour{200, 190, 220}, 1, true);
            break;
        }
        // Plain white, because draw_hex_marks tints this one frame black for the rim and then in
        // the mark's colour.
        case picto_hex:
            cv.fill_polygon(Canvas::hex_points(C, C, 150, 172), c_white);
            break;
        case picto_slot_circle:
            cv.fill_circle(C, C, 80, kInk);
            cv.fill_circle(C, C, 68, Colour{70, 60, 90});
            cv.ring(C, C, 74, 8, c_white);
            break;
        case picto_slot_square: {
            const std::vector<Pt> sq = {{30, 30}, {170, 30}, {170, 170}, {30, 170}};
            cv.fill_polygon(sq, Colour{70, 40, 90});
            cv.stroke(sq, 10, Colour{255, 0, 255}, 1, true);
            break;
        }
        case picto_slot_hex: {
            const auto hex = Canvas::hex_points(C, C, 150, 172);
            cv.fill_polygon(hex, Colour{60, 80, 60});
            cv.stroke(hex, 10, c_white, 1, true);
            break;
        }
        case picto_magic_armor:
        case picto_armor: {
            const std::vector<Pt> sh = {
                {C - 60, 30}, {C + 60, 30}, {C + 56, 110}, {C, 176}, {C - 56, 110}};
            outlined(cv, sh, f == picto_armor ? Colour{170, 170, 185} : Colour{120, 90, 240});
            if (f == picto_magic_armor)
                cv.fill_polygon(star_points(C, 96, 34, 14, 5), Colour{230, 210, 255});
            else
                cv.stroke({{C, 48}, {C, 150}}, 10, Colour{110, 110, 125});
            break;
        }
        case picto_vigilance: {
            // The upper lid runs left to right and the lower lid right to left, so joining them
            // gives one closed loop. The arcs' centres lie 60 below and above C with radius 96,
            // which leaves the eye open from C - 36 to C + 36.
            std::vector<Pt> eye = arc(C, C + 60, 96, -kPi * 0.8, -kPi * 0.2);
            const auto low = arc(C, C - 60, 96, kPi * 0.2, kPi * 0.8);
            eye.insert(eye.end(), low.begin(), low.end());
            outlined(cv, eye, c_white);
            cv.fill_circle(C, C, 30, Colour{60, 140, 200});
            cv.fill_circle(C, C, 14, kInk);
            break;
        }
        case picto_heart: {
            outlined(cv, heart_points(C, C - 6, 5), Colour{225, 40, 60});
            cv.fill_ellipse(C - 34, C - 40, 14, 10, c_white, 0.5);
            break;
        }
        // A frame without a case gets nothing painted, so a new picto needs a case here as well as
        // its number.
        default:
            break;
    }
}

// Looked up at each call, so a changed font choice shows at the next text drawn.
FontId thick_font() {
    return font_find(plain_font_name(program_fonts().choice().main_thick));
}
FontId thin_font() {
    return font_find(plain_font_name(program_fonts().choice().main_thin));
}

}  // namespace

void meta_pictos_register() {
    const SpriteModule module("meta_pictos");
    if (module.installed_before()) return;
    // The origin is the centre of the art, so the position given to draw_picto is the picto's
    // middle.
    sprite_define(kPictoSprite, SpriteInfo{kPictoArt, kPictoArt, picto_count, C, C}, paint);
}

void draw_picto(int frame, double x, double y, double s, Colour c, double alpha) {
    meta_pictos_register();
    draw_sprite_ext(kPictoSprite, frame, x, y, s, s, 0, c, alpha);
}

void draw_picto_text(std::string_view text, double x, double y, double s, Colour c) {
    if (text.empty()) return;
    const FontId old = draw_get_font();
    draw_set_font(thick_font());
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    // The outline's offset grows with the text but stays at least 1: a scale of 0.2 gives 1, not
    // 0.6, and a scale of 1 gives 3.
    const double d = std::max(1.0, 3 * s);
    draw_set_colour(c_black);
    // Black copies to the four sides and one more to the lower right, which weights the outline
    // like a shadow. They must come before the coloured text.
    for (const Pt o : {Pt{-d, 0}, Pt{d, 0}, Pt{0, -d}, Pt{0, d}, Pt{d, d}})
        draw_text_transformed(x + o.x, y + o.y, text, s, s, 0);
    draw_set_colour(c);
    draw_text_transformed(x, y, text, s, s, 0);
    // Colour and alignment end at white, left and top whatever they were before; only the font is
    // restored. A caller using other settings has to set them again.
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void draw_picto_caption(std::string_view text, double x, double y, double s) {
    if (text.empty()) return;
    const FontId old = draw_get_font();
    draw_set_font(thin_font());
    draw_set_halign(fa_center);
    // Here y is the top of the line, not its middle as in draw_picto_text, and the shadow's offset
    // stays 2 at any scale.
    draw_set_valign(fa_top);
    draw_set_colour(c_black);
    draw_text_transformed(x + 2, y + 2, text, s, s, 0);
    draw_set_colour(Colour{235, 235, 240});
    draw_text_transformed(x, y, text, s, s, 0);
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_font(old);
}

void draw_hex_marks(int n, double x, double y, double s, Colour c) {
    if (n < 1) return;
    // At most eight marks are drawn, so a larger n looks the same as 8.
    const int shown = std::min(n, 8);
    const double step = 42 * s;
    for (int i = 0; i < shown; ++i) {
        // Centres the row on x: at scale 1, three marks sit at -42, 0 and 42 and two at -21 and
        // 21.
        const double hx = x + (i - (shown - 1) / 2.0) * step;
        draw_picto(picto_hex, hx, y, s * 0.3, c_black);
        draw_picto(picto_hex, hx, y, s * 0.24, c);
    }
}

// Keeps no state: the caller stores the result and passes it back at the next call. The call with
// entered set jumps to a tenth above the goal, 0.484 when hovered; later calls close a quarter of
// the gap, 0.473 next, and snap to the goal once within 0.01. While entered stays set the scale
// doesn't settle.
double eased_icon_scale(double scale, bool hovered, bool entered) {
    const double goal = hovered ? 0.44 : 0.4;
    if (entered) return goal * 1.1;
    if (std::abs(goal - scale) < 0.01) return goal;
    return scale + (goal - scale) / 4;
}

std::string signed_number(int v) {
    // Zero gets no sign: 5 gives "+5", 0 gives "0" and -3 gives "-3".
    return v > 0 ? "+" + std::to_string(v) : std::to_string(v);
}

}  // namespace kv
