/*
 * Paints the round buttons, the logo and the worker from circles, strokes and polygons, and
 * registers the painters as sprites. menu_art_register hands sprite_define one painter per sprite;
 * a painter gets a canvas and a frame number, and the button painters pick their symbol by that
 * number. Coordinates are sprite pixels with y growing downward, so an angle of -90 points up.
 * Later shapes cover earlier ones, which makes the order of calls in a painter part of the
 * picture. The settings caption stands apart: it goes straight to the screen through the current
 * draw state.
 */
#include "shell/menus/main_menu_art.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/draw.h"
#include "platform/video/fonts.h"
#include "platform/video/sprites.h"
#include "shell/menus/main_menu.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double C = 100;  // centre of the 200 x 200 button frames

// Returns 2 * n corners that alternate between r1 (even i, the points) and r2 (odd i, the
// notches), 180 / n degrees apart. With n = 5 that is ten corners 36 degrees apart; the default
// turn of -90 puts the first point at the top. n must be at least 1 to give any corner.
std::vector<Pt> star(double cx, double cy, double r1, double r2, int n, double turn = -90) {
    std::vector<Pt> p;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = (turn + 180.0 * i / n) * kPi / 180;
        const double r = i % 2 ? r2 : r1;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// Points along a circle from a0 to a1 in degrees, both ends included, so n segments give n + 1
// points. Stroked it is an open curve; filled as a polygon it is closed by the chord between its
// ends, which paint_flag uses for a half disc.
std::vector<Pt> arc(double cx, double cy, double r, double a0, double a1, int n = 24) {
    std::vector<Pt> p;
    for (int i = 0; i <= n; ++i) {
        const double a = (a0 + (a1 - a0) * i / n) * kPi / 180;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// Each pixel size is a font of its own, found again by its name, so a size is added only once. The
// file is looked up on the first miss and the answer kept for the program's run, a failed search
// included; callers then get kNoFont.
FontId menu_art_font(int px) {
    const std::string name = "_menu_art_" + std::to_string(px);
    if (FontId f = font_find(name); f != kNoFont) return f;
    static const std::optional<FontFile> file = font_locate("DejaVu Sans", true);
    return file ? font_add(name, *file, px) : kNoFont;
}

// Two beamed notes about (x, y): the right one sits 8 pixels higher, and the beam slants to match
// so that it covers the tops of both stems.
void paint_note(Canvas& cv, double x, double y) {
    cv.fill_ellipse(x - 14, y + 26, 13, 10, c_white);
    cv.fill_ellipse(x + 22, y + 18, 13, 10, c_white);
    cv.stroke({{x - 3, y + 26}, {x - 3, y - 26}}, 6, c_white);
    cv.stroke({{x + 33, y + 18}, {x + 33, y - 34}}, 6, c_white);
    cv.fill_polygon({{x - 6, y - 24}, {x + 36, y - 36}, {x + 36, y - 24}, {x - 6, y - 12}},
                    c_white);
}

void paint_speaker(Canvas& cv, double x, double y) {
    cv.fill_polygon({{x - 30, y - 14},
                     {x - 14, y - 14},
                     {x + 8, y - 34},
                     {x + 8, y + 34},
                     {x - 14, y + 14},
                     {x - 30, y + 14}},
                    c_white);
}

// Waves of a level 0 to 4 to the right of a symbol; at 0 a cross says "silent".
void paint_level(Canvas& cv, double x, double y, int level) {
    if (level == 0) {
        cv.stroke({{x + 6, y - 14}, {x + 30, y + 14}}, 7, c_white);
        cv.stroke({{x + 30, y - 14}, {x + 6, y + 14}}, 7, c_white);
        return;
    }
    // One arc per level with radii 18, 30, 42 and 54 about a centre 8 pixels left of x. For the
    // music button x is 122, so the widest arc reaches 114 + 54 = 168 and still lies inside the
    // disc, whose edge is at 180.
    for (int i = 0; i < level; ++i)
        cv.stroke(arc(x - 8, y, 18 + 12 * i, -45, 45, 16), 6, c_white, i < level ? 1 : 0.3);
}

// Paints a language's flag in two passes: the shader colours the disc pixel by pixel with stripes,
// crosses or a plain field, then the second switch lays the emblems on top. A new language may
// need a case in both; without one it gets the default red field and no emblem.
void paint_flag(Canvas& cv, int lang) {
    constexpr double R = 80;
    // Maps a pixel to -1 to 1 across the disc, so the stripe limits are shares of the radius:
    // pixel 180 gives (180 - 100) / 80 = 1, and limits at -1/3 and 1/3 cut three equal bands.
    auto u = [](double px) { return (px - C) / R; };
    const Colour red{206, 32, 41}, white{245, 245, 245}, blue{0, 56, 168}, gold{255, 206, 0},
        green{0, 140, 69}, black{24, 24, 24};
    auto shader = [&](double px, double py) -> Colour {
        const double x = u(px), y = u(py);
        switch (lang) {
            case 0: {  // a blue field with the white-edged red crosses
                const double d1 = std::abs(x - y), d2 = std::abs(x + y);
                // The first match wins, so the upright cross and its white edge must be tested
                // before the diagonals. The point (0.2, 0.2) lies exactly on a diagonal, yet turns
                // white here because 0.2 is under 0.24.
                if (std::abs(x) < 0.12 || std::abs(y) < 0.12) return red;
                if (std::abs(x) < 0.24 || std::abs(y) < 0.24) return white;
                if (d1 < 0.08 || d2 < 0.08) return red;
                if (d1 < 0.18 || d2 < 0.18) return white;
                return Colour{1, 33, 105};
            }
            case 1:
                return y < -1.0 / 3 ? black : (y < 1.0 / 3 ? red : gold);
            case 2:
                return x < -1.0 / 3 ? blue : (x < 1.0 / 3 ? white : red);
            case 3:
                return x < -1.0 / 3 ? green : (x < 1.0 / 3 ? white : red);
            case 4:
                return std::abs(y) < 0.5 ? gold : red;
            case 5:
                return x < -0.2 ? Colour{0, 102, 0} : red;
            case 6:
                return y < -1.0 / 3 ? white : (y < 1.0 / 3 ? blue : red);
            case 7:
                return Colour{222, 41, 16};
            case 8:
            case 9:
                return white;
            case 10:
                return y < 0 ? white : Colour{220, 20, 60};
            default:
                return Colour{227, 10, 23};
        }
    };
    // One pixel wider than the flag, so a thin white rim stays visible around it.
    cv.fill_circle(C, C, R + 1, c_white);
    cv.fill_ellipse(C, C, R, R, c_white, 1, shader);
    switch (lang) {
        case 5:
            cv.fill_circle(C - 16, C, 20, gold);
            // The smaller red disc covers the middle of the gold one and leaves a gold ring 9
            // pixels wide.
            cv.fill_circle(C - 16, C, 11, red);
            break;
        case 7:
            cv.fill_polygon(star(C - 34, C - 30, 22, 9, 5), gold);
            // Four small stars at -60, -20, 20 and 60 degrees, 44 pixels from the large star's
            // centre, forming a bow on its right.
            for (int i = 0; i < 4; ++i) {
                const double a = (-60 + 40 * i) * kPi / 180;
                cv.fill_polygon(star(C - 34 + std::cos(a) * 44, C - 30 + std::sin(a) * 44, 7, 3, 5),
                                gold);
            }
            break;
        case 8:
            cv.fill_circle(C, C, 34, Colour{188, 0, 45});
            break;
        case 9:
            // The order makes the curved border: a blue disc, its upper half painted red, then two
            // discs of half the radius. The left one carries red down into the blue half and the
            // right one carries blue up into the red half.
            cv.fill_circle(C, C, 30, blue);
            cv.fill_polygon(arc(C, C, 30, 180, 360, 32), Colour{205, 46, 58});
            cv.fill_circle(C - 15, C, 15, Colour{205, 46, 58});
            cv.fill_circle(C + 15, C, 15, blue);
            for (int s : {-1, 1})
                for (int t : {-1, 1})
                    cv.stroke({{C + s * 50, C + t * 28}, {C + s * 62, C + t * 44}}, 6, black);
            break;
        case 11:
            // The crescent is a white disc partly covered by one in the field's own red. White
            // spans x from 52 to 120 and red from 68 to 124, so the crescent is open on the right
            // and 16 pixels thick on the left. The star's turn of 180 aims its first point at the
            // crescent.
            cv.fill_circle(C - 14, C, 34, white);
            cv.fill_circle(C - 4, C, 28, Colour{227, 10, 23});
            cv.fill_polygon(star(C + 30, C, 16, 7, 5, 180), white);
            break;
        default:
            break;
    }
}

// Paints only the symbol, as ring and disc are frames of their own that the drawing can stack and
// tint separately. Frames without a branch, 0 to 6, 20, 24, 30 and 31, leave the canvas untouched,
// which is how button_frame::none shows nothing.
void paint_button(Canvas& cv, int frame) {
    using namespace button_frame;
    if (frame == ring) {
        cv.ring(C, C, 76, 9, c_white);
    } else if (frame == disc) {
        cv.fill_circle(C, C, 80, c_white);
    } else if (frame >= music_lowest && frame < music_lowest + 5) {
        paint_note(cv, C - 26, C);
        paint_level(cv, C + 22, C, frame - music_lowest);
    } else if (frame >= sound_lowest && frame < sound_lowest + 5) {
        paint_speaker(cv, C - 14, C);
        paint_level(cv, C + 8, C, frame - sound_lowest);
    } else if (frame == community) {
        // A speech bubble with three dots.
        cv.fill_ellipse(C, C - 6, 46, 34, c_white);
        cv.fill_polygon({{C - 26, C + 16}, {C - 36, C + 44}, {C - 4, C + 24}}, c_white);
        for (int i = -1; i <= 1; ++i) cv.fill_circle(C + i * 20, C - 6, 7, Colour{0, 0, 0});
    } else if (frame == start) {
        cv.fill_polygon({{C - 24, C - 40}, {C + 42, C}, {C - 24, C + 40}}, c_white);
    } else if (frame == abort) {
        cv.stroke({{C - 30, C - 30}, {C + 30, C + 30}}, 16, c_white);
        cv.stroke({{C + 30, C - 30}, {C - 30, C + 30}}, 16, c_white);
    } else if (frame == fullscreen) {
        // Four corner brackets mirrored by the signs sx and sy; each runs through its corner at 40
        // pixels from the centre in both directions.
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                cv.stroke({{C + sx * 40, C + sy * 14},
                           {C + sx * 40, C + sy * 40},
                           {C + sx * 14, C + sy * 40}},
                          10, c_white);
    } else if (frame == tutorial) {
        // An open book.
        cv.fill_polygon({{C - 4, C - 26}, {C - 46, C - 36}, {C - 46, C + 30}, {C - 4, C + 40}},
                        c_white);
        cv.fill_polygon({{C + 4, C - 26}, {C + 46, C - 36}, {C + 46, C + 30}, {C + 4, C + 40}},
                        c_white);
    } else if (frame >= speed_0 && frame < speed_0 + 4) {
        // One to four chevrons, 22 pixels apart and centred as a group. The last speed frame has n
        // = 4, so left is 100 - 33 = 67 and the chevrons stand at 67, 89, 111 and 133.
        const int n = frame - speed_0 + 1;
        const double w = 22, left = C - (n - 1) * w / 2;
        for (int i = 0; i < n; ++i) {
            const double cx = left + i * w;
            cv.stroke({{cx - 12, C - 28}, {cx + 10, C}, {cx - 12, C + 28}}, 9, c_white);
        }
    } else if (frame >= flag_0 && frame < flag_0 + 12) {
        paint_flag(cv, frame - flag_0);
    }
}

// Frame 0 is the disc and frame 2 the ring; of the sprite's four frames that leaves 1 and 3 for
// the bars.
void paint_game_menu_button(Canvas& cv, int frame) {
    if (frame == 0) {
        cv.fill_circle(C, C, 80, c_white);
    } else if (frame == 2) {
        cv.ring(C, C, 76, 9, c_white);
    } else {
        // Three bars; the handheld's picture adds the small round menu key beside them.
        const double shift = frame == 3 ? -12 : 0;
        // In frame 3 the bars move 12 pixels left, ending at 120 instead of 132, to make room for
        // the key's ring, whose left side is near 130.
        for (int i = -1; i <= 1; ++i)
            cv.stroke({{C - 32 + shift, C + i * 22}, {C + 32 + shift, C + i * 22}}, 11, c_white);
        if (frame == 3) cv.ring(C + 42, C + 34, 12, 5, c_white);
    }
}

// The outline runs clockwise from the top left corner. The sides are straight down to 45 % of the
// height, then narrow to a point at full height. For a top of 14 and a height of 430 the curve
// starts at y 207.5 and the point lies at 444.
std::vector<Pt> shield(double cx, double top, double w, double h) {
    std::vector<Pt> p{{cx - w / 2, top}, {cx + w / 2, top}};
    for (int i = 0; i <= 24; ++i) {  // the right flank curving down to the point
        const double t = i / 24.0;
        p.push_back({cx + w / 2 * (1 - t * t), top + h * 0.45 + h * 0.55 * std::sin(t * kPi / 2)});
    }
    // Goes back up the left flank from 23, not 24, because the right flank has already added the
    // point.
    for (int i = 23; i >= 0; --i) {
        const double t = i / 24.0;
        p.push_back({cx - w / 2 * (1 - t * t), top + h * 0.45 + h * 0.55 * std::sin(t * kPi / 2)});
    }
    return p;
}

// Three nested shields, each smaller than the one beneath, so that the dark one shows as an
// outline and the gold one as a frame around the blue field.
void paint_logo(Canvas& cv) {
    const double cx = 200;
    cv.fill_polygon(shield(cx, 14, 340, 430), Colour{20, 16, 12});
    // The row's y sets the blend from light at the top to dark at the foot. Dividing by 440 keeps
    // the share below 1, as the gold shield ends at 428 and the blue one at 408.
    cv.fill_polygon_rows(shield(cx, 24, 316, 404), Colour{190, 150, 40}, 1, [](double y) {
        return merge_colour(Colour{255, 215, 90}, Colour{150, 100, 20}, y / 440);
    });
    cv.fill_polygon_rows(shield(cx, 40, 284, 368), Colour{40, 52, 84}, 1, [](double y) {
        return merge_colour(Colour{60, 78, 128}, Colour{22, 28, 50}, y / 440);
    });
    // A hex board's corner in the field.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4 - r; ++c) {
            // Rows of four, three and two hexes going upward, each starting half a step (22)
            // further right and 38 pixels higher. The rows begin at x 134, 156 and 178, so all
            // three are centred on 200.
            const double hx = cx - 66 + c * 44 + r * 22, hy = 300 + r * -38;
            cv.fill_polygon(Canvas::hex_points(hx, hy, 40, 46), Colour{80, 104, 160}, 0.55);
        }
}

void paint_logo_emblem(Canvas& cv) {
    // The emblem is tinted yellow when drawn: a crowned hexagon with the game's initial.
    const double cx = 200, cy = 200;
    cv.ring(cx, cy - 10, 96, 10, c_white);
    cv.stroke(Canvas::hex_points(cx, cy - 10, 150, 172), 8, c_white, 1, true);
    cv.fill_polygon({{cx - 60, cy - 120},
                     {cx - 60, cy - 160},
                     {cx - 30, cy - 136},
                     {cx, cy - 176},
                     {cx + 30, cy - 136},
                     {cx + 60, cy - 160},
                     {cx + 60, cy - 120}},
                    c_white);
    font_paint_centred(cv, menu_art_font(130), "K", cx, cy - 6, c_white, 0);
}

void paint_worker(Canvas& cv, int frame) {
    // A worker in a cap swinging a hammer over an anvil, in the figures' flat style.
    const double cx = 120, ground = 210;
    // One full sine wave over the kWorkerFrames frames, so the last frame leads back to the first
    // without a jump. Frames 0, 2 and 6 give 0, 1 and -1.
    const double swing = std::sin(frame * 2 * kPi / kWorkerFrames);
    const Colour skin{240, 200, 160}, cloth{60, 110, 170}, dark{30, 30, 36}, wood{140, 90, 40};
    cv.fill_ellipse(cx, ground + 4, 70, 10, Colour{0, 0, 0}, 0.35);
    cv.fill_polygon({{cx + 24, ground - 40},
                     {cx + 92, ground - 40},
                     {cx + 80, ground - 24},
                     {cx + 66, ground - 24},
                     {cx + 70, ground},
                     {cx + 40, ground},
                     {cx + 44, ground - 24},
                     {cx + 30, ground - 24}},
                    Colour{90, 96, 110});
    cv.fill_polygon(
        {{cx - 34, ground}, {cx - 26, ground - 80}, {cx + 14, ground - 80}, {cx + 20, ground}},
        cloth);
    cv.fill_circle(cx - 6, ground - 104, 26, skin);
    cv.fill_polygon({{cx - 34, ground - 108},
                     {cx - 30, ground - 130},
                     {cx + 18, ground - 134},
                     {cx + 30, ground - 112}},
                    Colour{230, 170, 30});
    cv.fill_circle(cx + 4, ground - 104, 4, dark);
    // The hammer turns about the shoulder.
    const double sa = (-40 - 70 * swing) * kPi / 180;
    const Pt shoulder{cx + 6, ground - 70};
    const Pt hand{shoulder.x + std::cos(sa) * 46, shoulder.y + std::sin(sa) * 46};
    cv.stroke({shoulder, hand}, 14, skin);
    const Pt head{hand.x + std::cos(sa) * 40, hand.y + std::sin(sa) * 40};
    cv.stroke({hand, head}, 8, wood);
    // The head lies at a right angle to the handle, 20 pixels to either side of its end.
    const double pa = sa + kPi / 2;
    cv.stroke({{head.x + std::cos(pa) * 20, head.y + std::sin(pa) * 20},
               {head.x - std::cos(pa) * 20, head.y - std::sin(pa) * 20}},
              18, dark);
    if (swing > 0.9) cv.fill_polygon(star(cx + 58, ground - 46, 16, 5, 4), Colour{255, 220, 80});
}

}  // namespace

// Must run before these sprites are drawn. The module guard makes repeated calls return early, so
// each screen can call it for itself. SpriteInfo holds width, height, frame count and origin; both
// logo sprites share size and origin, so they line up when drawn at the same place.
void menu_art_register() {
    const SpriteModule module("main_menu_art");
    if (module.installed_before()) return;
    sprite_define(kMenuButtonSprite, SpriteInfo{200, 200, button_frame::count, C, C}, paint_button);
    sprite_define("s_game_menu_button", SpriteInfo{200, 200, 4, 0, 0}, paint_game_menu_button);
    sprite_define("s_logo_shield", SpriteInfo{400, 460, 1, 200, 230},
                  [](Canvas& cv, int) { paint_logo(cv); });
    sprite_define("s_logo_shield_1", SpriteInfo{400, 460, 1, 200, 230},
                  [](Canvas& cv, int) { paint_logo_emblem(cv); });
    sprite_define("s_Worker_work", SpriteInfo{240, 240, kWorkerFrames, 120, 150}, paint_worker);
}

// Bottom alignment puts the anchor at the line's foot, so a taller font grows to the left, into
// the menu. The text starts 20 pixels above the area's lower edge. The font is put back and the
// vertical alignment set to top; the left alignment and white colour stay in force for the caller.
void draw_menu_settings_label(double W, double H, double Y0, FontId font, std::string_view text) {
    const FontId old = draw_get_font();
    draw_set_font(font);
    draw_set_halign(fa_left);
    draw_set_valign(fa_bottom);
    draw_set_colour(c_white);
    // Turned a quarter counter-clockwise, the line's foot faces the right edge.
    draw_text_transformed(W - kSettingsLabelGap, Y0 + H - 20, text, 1, 1, 90);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

}  // namespace kv
