#include "battle_ui/board/overlay_art.h"

#include <cmath>
#include <vector>

#include "battle_ui/effects/art.h"
#include "platform/video/canvas.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int W = 208, H = 240;
constexpr double CX = W / 2.0, CY = H / 2.0;

// Sutherland-Hodgman: the part of `poly` inside the convex polygon `clip` (either winding).
std::vector<Pt> clip_convex(std::vector<Pt> poly, const std::vector<Pt>& clip) {
    double area = 0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const Pt& a = clip[i];
        const Pt& b = clip[(i + 1) % clip.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const double sign = area >= 0 ? 1 : -1;
    for (std::size_t i = 0; i < clip.size() && !poly.empty(); ++i) {
        const Pt a = clip[i], b = clip[(i + 1) % clip.size()];
        auto inside = [&](const Pt& p) {
            return sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) >= 0;
        };
        std::vector<Pt> out;
        for (std::size_t j = 0; j < poly.size(); ++j) {
            const Pt p = poly[j], q = poly[(j + 1) % poly.size()];
            const bool pi = inside(p), qi = inside(q);
            if (pi) out.push_back(p);
            if (pi != qi) {
                const double d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                const double d2 = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
                const double t = d1 / (d1 - d2);
                out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
        poly = std::move(out);
    }
    return poly;
}

std::vector<Pt> hex(double inset = 0) {
    return Canvas::hex_points(CX, CY, W - 2 * inset, H - 2 * inset);
}

// The hatch: a faint fill with diagonal stripes that slide along by one period over the frames.
void paint_hatch(Canvas& cv, int frame) {
    const auto outline = hex(6);
    cv.fill_polygon(outline, c_white, 0.28);
    const double period = 30, width = 11;
    const double shift = period * frame / kHatchFrames;
    for (double u = -H - period; u < W + H + period; u += period) {
        const double a = u + shift;
        // A band between the lines x + y = a and x + y = a + width.
        std::vector<Pt> band = {
            {a, 0}, {a + width, 0}, {a + width - H, double(H)}, {a - H, double(H)}};
        const auto part = clip_convex(band, outline);
        if (part.size() >= 3) cv.fill_polygon(part, c_white, 0.85);
    }
    cv.stroke(outline, 3, c_white, 0.7, true);
}

// An eye with a slash: no line of sight.
void paint_nolos(Canvas& cv, int) {
    std::vector<Pt> eye;
    for (int i = 0; i <= 24; ++i) {
        const double t = kPi * i / 24;
        eye.push_back({CX - 42 * std::cos(t), CY - 22 * std::sin(t)});
    }
    for (int i = 0; i <= 24; ++i) {
        const double t = kPi * i / 24;
        eye.push_back({CX + 42 * std::cos(t), CY + 22 * std::sin(t)});
    }
    cv.stroke(eye, 7, c_white, 1, true);
    cv.fill_circle(CX, CY, 11, c_white);
    cv.stroke({{CX - 44, CY + 34}, {CX + 44, CY - 34}}, 8, c_white);
}

// A crossed-out terrain peak: the ground does not suit the attack.
void paint_nolike(Canvas& cv, int) {
    cv.stroke({{CX - 40, CY + 20},
               {CX - 12, CY - 24},
               {CX + 6, CY + 2},
               {CX + 18, CY - 12},
               {CX + 40, CY + 20}},
              7, c_white);
    cv.stroke({{CX - 34, CY - 34}, {CX + 34, CY + 34}}, 8, c_white);
    cv.stroke({{CX + 34, CY - 34}, {CX - 34, CY + 34}}, 8, c_white);
}

std::vector<Pt> star(double cx, double cy, double r, double ri) {
    std::vector<Pt> p;
    for (int i = 0; i < 8; ++i) {
        const double a = kPi / 4 * i - kPi / 2;
        const double rr = i % 2 ? ri : r;
        p.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    return p;
}

void paint_two_sparks(Canvas& cv, int) {
    cv.fill_polygon(star(CX - 26, CY + 4, 30, 10), c_white);
    cv.fill_polygon(star(CX + 26, CY - 4, 30, 10), c_white);
}

// One edge of the hex, the one toward the upper-right neighbour (from the top vertex to the
// upper-right one), with a little wobble so it reads as drawn. Inset so that at its drawing
// scale of 1.05 the line keeps inside its own cell rather than spilling onto the neighbour.
// Both frames the upper-right edge: the zone borders turn frame 0 to each side, the middle
// line draws frame 1 along its seam.
void paint_border(Canvas& cv, int) {
    const auto v = hex(14);  // v[k]: the vertices; find top and upper-right
    Pt top = v[0], ur = v[0];
    for (const Pt& p : v) {
        if (p.y < top.y) top = p;
    }
    double best = -1e9;
    for (const Pt& p : v) {
        if (p.x > CX + 1 && p.y < CY && p.x - p.y > best) {
            best = p.x - p.y;
            ur = p;
        }
    }
    std::vector<Pt> line;
    for (int i = 0; i <= 12; ++i) {
        const double t = i / 12.0;
        const double wob = std::sin(t * 9) * 1.5;
        line.push_back({top.x + (ur.x - top.x) * t + wob, top.y + (ur.y - top.y) * t - wob});
    }
    cv.stroke(line, 8, c_white);
}

void paint_thick_outline(Canvas& cv, int) {
    cv.stroke(hex(8), 10, c_white, 1, true);
}

void paint_massive_outline(Canvas& cv, int) {
    cv.stroke(hex(8), 12, c_white, 1, true);
    cv.stroke(hex(18), 3, c_white, 0.6, true);
}

// The change frame: a heavy outline with three teeth, so that its turning shows.
void paint_massive_change(Canvas& cv, int) {
    const auto v = hex(8);
    cv.stroke(v, 10, c_white, 1, true);
    for (std::size_t k = 0; k < v.size(); k += 2) {
        const Pt p = v[k];
        const double dx = CX - p.x, dy = CY - p.y, d = std::hypot(dx, dy);
        const Pt in{p.x + dx / d * 30, p.y + dy / d * 30};
        const Pt s1{p.x - dy / d * 14, p.y + dx / d * 14}, s2{p.x + dy / d * 14, p.y - dx / d * 14};
        cv.fill_polygon({s1, in, s2}, c_white);
    }
}

// The deploy frame: a heavy outline with chevrons pointing down into the cell.
void paint_massive_deploy(Canvas& cv, int) {
    cv.stroke(hex(8), 10, c_white, 1, true);
    for (int i = 0; i < 2; ++i) {
        const double y0 = 18 + i * 20;
        cv.stroke({{CX - 22, y0}, {CX, y0 + 16}, {CX + 22, y0}}, 7, c_white, 1 - 0.35 * i);
    }
}

// A hover frame: two thirds of the outline, so three of them turning apart read as motion.
void paint_hover(Canvas& cv, int) {
    auto v = hex(10);
    std::vector<Pt> arc;
    for (int k = 0; k <= 4; ++k) arc.push_back(v[static_cast<std::size_t>(k) % v.size()]);
    cv.stroke(arc, 6, c_white);
}

// Inset so that at its drawing scale of 1.05 even the corners stay on the unit's own cell.
void paint_player_hex(Canvas& cv, int) {
    cv.fill_polygon(hex(12), c_white, 0.45);
    cv.stroke(hex(16), 8, c_white, 1, true);
}

void paint_white_hex(Canvas& cv, int) {
    cv.fill_polygon(hex(2), c_white);
}

// The action icons: frames 0 to 2 the rings (deploy, unit swap, tile change), 4 to 6 their
// pictures, 8 to 10 their filled backs.
void paint_icon(Canvas& cv, int frame) {
    constexpr double c = 120;
    const auto outer = Canvas::hex_points(c, c, 200, 228);
    if (frame >= 8) {
        cv.fill_polygon(outer, c_white);
        return;
    }
    if (frame <= 2) {
        cv.stroke(Canvas::hex_points(c, c, 196, 224), 14, c_white, 1, true);
        return;
    }
    const int kind = frame - 4;
    if (kind == 0) {
        // Deploy: a figure with an arrow landing under it.
        cv.fill_circle(c, c - 46, 17, c_white);
        cv.fill_polygon({{c - 22, c - 26}, {c + 22, c - 26}, {c + 16, c + 16}, {c - 16, c + 16}},
                        c_white);
        cv.fill_polygon({{c - 36, c + 30}, {c + 36, c + 30}, {c, c + 62}}, c_white);
    } else if (kind == 1) {
        // Unit swap: two small figures and the arrows between them.
        for (double dx : {-40.0, 40.0}) {
            cv.fill_circle(c + dx, c - 28, 13, c_white);
            cv.fill_polygon({{c + dx - 16, c - 12},
                             {c + dx + 16, c - 12},
                             {c + dx + 12, c + 24},
                             {c + dx - 12, c + 24}},
                            c_white);
        }
        cv.stroke({{c - 34, c + 44}, {c + 28, c + 44}}, 7, c_white);
        cv.fill_polygon({{c + 24, c + 32}, {c + 42, c + 44}, {c + 24, c + 56}}, c_white);
        cv.stroke({{c + 34, c - 60}, {c - 28, c - 60}}, 7, c_white);
        cv.fill_polygon({{c - 24, c - 72}, {c - 42, c - 60}, {c - 24, c - 48}}, c_white);
    } else {
        // Tile change: a small hex tile with a turning arrow round it.
        cv.stroke(Canvas::hex_points(c, c + 4, 78, 90), 8, c_white, 1, true);
        std::vector<Pt> arc;
        for (int i = 0; i <= 20; ++i) {
            const double a = (-150 + 240.0 * i / 20) * kPi / 180;
            arc.push_back({c + std::cos(a) * 72, c + 4 + std::sin(a) * 72});
        }
        cv.stroke(arc, 7, c_white);
        const Pt e = arc.back();
        cv.fill_polygon({{e.x - 14, e.y - 4}, {e.x + 10, e.y - 14}, {e.x + 4, e.y + 14}}, c_white);
    }
}

}  // namespace

void overlay_art_register() {
    effects_art_register();  // the full-energy mark of the icons
    const SpriteModule module("overlay_art");
    if (module.installed_before()) return;
    const SpriteInfo cell{W, H, 1, CX, CY};
    sprite_define(kHatchSprite, SpriteInfo{W, H, kHatchFrames, CX, CY}, paint_hatch);
    sprite_define(kNoLosSprite, cell, paint_nolos);
    sprite_define(kNoLikeSprite, cell, paint_nolike);
    sprite_define(kTwoSparksSprite, cell, paint_two_sparks);
    sprite_define(kBorderSprite, SpriteInfo{W, H, 2, CX, CY}, paint_border);
    sprite_define(kThickOutlineSprite, cell, paint_thick_outline);
    sprite_define(kFrameOutlineSprite, cell, paint_massive_outline);
    sprite_define(kFrameChangeSprite, cell, paint_massive_change);
    sprite_define(kFrameDeploySprite, cell, paint_massive_deploy);
    sprite_define(kHoverFrameSprite, cell, paint_hover);
    sprite_define(kWhiteHexSprite, cell, paint_white_hex);
    sprite_define(kPlayerHexSprite, SpriteInfo{W, H, 4, CX, CY}, paint_player_hex);
    sprite_define(kIconSheetSprite, SpriteInfo{240, 240, 12, 120, 120}, paint_icon);
}

}  // namespace kv
