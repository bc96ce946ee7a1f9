// The heroes' portraits. Each is a head and shoulders on a round medallion: the medallion's
// colours tell the faction, the face and what the hero wears tell the hero.
#include "platform/video/art/portrait_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/video/canvas.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

// Paints the hero portraits as layered vector shapes and hands the painters to the sprite system.
// Registration walks the kPortraits table and gives sprite_define a callback for each row, which
// runs that hero's painter on the canvas it gets. Each painter starts with backdrop and then works
// from back to front, because later fills cover earlier ones: hanging hair, clothes, neck, ears,
// face, features, front hair, headgear and last the frame. Ten painters describe the head in a
// Head value that the face helpers share, while the helmeted one draws no face. Nothing is kept
// between paintings; the helpers share just the constants and the canvas passed in.
constexpr double kPi = 3.14159265358979323846;
// The painters write x as an offset from C but most heights as plain numbers, such as 150 for the
// shoulders. A change of kPortraitSize therefore moves the medallion and the x positions but
// leaves those heights where they are, so they need changing along with it.
constexpr double C = kPortraitSize / 2.0;  // the medallion's centre
// The radii of the rim are all taken from R: in_disc cuts at R - 2 = 92 by default, and frame lays
// its main ring at R - 1 = 93, over the cut edges.
constexpr double R = 94;                   // and its radius

constexpr Colour kEyeWhite{250, 250, 244}, kInk{28, 20, 22}, kLips{170, 70, 70},
    kGold{255, 206, 72}, kSteel{184, 190, 202}, kSteelDark{96, 102, 118}, kBlush{240, 110, 120};

// The distance of f from 1 is the share of white or black mixed in: 1.25 mixes in a quarter of
// white, 0.8 a fifth of black. The share stops at 1, so an f of 2 or more gives white and 0 or
// less gives black.
Colour shade(Colour c, double f) {  // f > 1 lighter, < 1 darker
    if (f >= 1) return merge_colour(c, c_white, std::min(1.0, f - 1));
    return merge_colour(c, c_black, std::min(1.0, 1 - f));
}

// ---- shapes --------------------------------------------------------------------------------

void append(std::vector<Pt>& to, const std::vector<Pt>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// A quadratic curve from a through the pull of c to b, both ends included.
std::vector<Pt> quad(Pt a, Pt c, Pt b, int n = 16) {
    // The result has n + 1 points, and the curve does not reach c: halfway it lies at a quarter of
    // a, half of c and a quarter of b. To move the middle of a curve by 5, its control point has
    // to move by 10. Curves joined with append repeat the point they share.
    std::vector<Pt> out;
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        out.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x,
                       u * u * a.y + 2 * u * t * c.y + t * t * b.y});
    }
    return out;
}

// Points of an ellipse from a0 to a1 degrees (screen angles: 270 is straight up).
std::vector<Pt> arc(Pt c, double rx, double ry, double a0, double a1, int n = 24) {
    std::vector<Pt> out;
    for (int i = 0; i <= n; ++i) {
        // Since y grows downwards, angles run clockwise on screen. From 180 to 360 the points go
        // from the left end over the top to the right end, which is the order the hair, dome and
        // helm outlines build on.
        const double a = (a0 + (a1 - a0) * i / n) * kPi / 180;
        out.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
    }
    return out;
}

// Keeps a closed shape inside the medallion: the outline is cut into short steps and every
// point beyond the rim is pulled onto it, so clothes and hair end cleanly at the frame.
std::vector<Pt> in_disc(const std::vector<Pt>& pts, double r = R - 2, bool closed = true) {
    std::vector<Pt> out;
    // Each pass adds the points from a up to but without b, as b is the start of the next edge.
    // The modulo joins the last point to the first, and an empty outline gives an empty result.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Pt a = pts[i], b = pts[(i + 1) % pts.size()];
        // An open line has no edge back to its start, so its last point is clipped alone and the
        // loop ends. Without this the result would run on along a closing line to the first point.
        if (!closed && i + 1 == pts.size()) {
            const double d = std::hypot(a.x - C, a.y - C);
            out.push_back(d > r ? Pt{C + (a.x - C) * r / d, C + (a.y - C) * r / d} : a);
            break;
        }
        // Points come about 2 units apart, so an edge of 100 gives 50 of them. Clipping just the
        // corners would let an edge between two outside points run straight as a chord instead of
        // following the rim. The minimum of 1 keeps the start of very short edges and of repeated
        // points.
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 2));
        for (int k = 0; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            Pt p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            const double d = std::hypot(p.x - C, p.y - C);
            // The point moves along its ray from the centre: with r = 92, one that lies 184 out
            // has its offset halved. Because d is greater than r here, the division is never by
            // zero.
            if (d > r) p = {C + (p.x - C) * r / d, C + (p.y - C) * r / d};
            out.push_back(p);
        }
    }
    return out;
}

// An ellipse cut off by the rim, shaded from its top down (pauldrons and other armour).
void plate(Canvas& cv, Pt c, double rx, double ry, Colour col, double light = 1.25) {
    // The shade factor falls by 0.6 over the full height of the ellipse. With the default light it
    // is 1.25 at the top, 0.95 in the middle and 0.65 at the bottom, and the clamp holds it there.
    cv.fill_polygon(
        in_disc(Canvas::ellipse_points(c.x, c.y, rx, ry)), col, 1, [=](double, double y) {
            return shade(col, light - 0.6 * std::clamp((y - c.y + ry) / (2 * ry), 0.0, 1.0));
        });
}

void line(Canvas& cv, Pt a, Pt b, double w, Colour c, double alpha = 1) {
    cv.stroke({a, b}, w, c, alpha);
}

// The 2n points alternate between r1 and r2 and start straight up when turn is 0. For n = 5 that
// makes ten points, 36 degrees apart; for n = 4 eight points, 45 degrees apart.
std::vector<Pt> star_points(Pt c, double r1, double r2, int n, double turn = 0) {
    std::vector<Pt> pts;
    for (int i = 0; i < n * 2; ++i) {
        const double a = -kPi / 2 + kPi * i / n + turn;
        const double r = i % 2 == 0 ? r1 : r2;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

// A leaf from its stem at a, pointing along deg.
void leaf(Canvas& cv, Pt a, double len, double deg, Colour c) {
    // The angle is a screen angle in degrees, so 90 points down and 270 up. (ux, uy) is the
    // direction along the leaf and (-uy, ux) the one across it.
    const double r = deg * kPi / 180, ux = std::cos(r), uy = std::sin(r);
    const Pt tip{a.x + ux * len, a.y + uy * len};
    // This is how far the control points are pulled sideways, and the curves reach half of it. A
    // leaf of length 14 has w = 5.32 and is thus about 5.3 wide at its middle, 2.66 on each side
    // of the vein.
    const double w = len * 0.38;
    std::vector<Pt> pts =
        quad(a, {a.x + ux * len * 0.5 - uy * w, a.y + uy * len * 0.5 + ux * w}, tip, 8);
    // The second curve runs back from the tip to the stem on the other side, so the two together
    // close the outline.
    append(pts, quad(tip, {a.x + ux * len * 0.5 + uy * w, a.y + uy * len * 0.5 - ux * w}, a, 8));
    cv.fill_polygon(pts, c);
    line(cv, a, {a.x + ux * len * 0.8, a.y + uy * len * 0.8}, 1.2, shade(c, 0.7), 0.8);
}

// ---- the medallion -------------------------------------------------------------------------

void backdrop(Canvas& cv, Colour top, Colour bottom) {
    // The shadow goes first, shifted right and down, so that the disc covers all but a thin
    // crescent of it. The disc then fades from top to bottom, and a faint white ellipse at the
    // upper left gives it a sheen.
    cv.fill_circle(C + 2, C + 3, R + 1, c_black, 0.35);
    cv.fill_ellipse(C, C, R, R, top, 1, [=](double, double y) {
        return merge_colour(top, bottom, std::clamp((y - (C - R)) / (2 * R), 0.0, 1.0));
    });
    cv.fill_ellipse(C - 28, C - 44, 46, 30, c_white, 0.10);
}

// Call it after the clothes, hair and headgear: the rings hide the edges where in_disc cut those
// shapes. A dark line outside at R + 2.5 and a light one inside at R - 5.5 give the main ring its
// depth.
void frame(Canvas& cv, Colour ring) {
    cv.ring(C, C, R - 1, 7, ring);
    cv.ring(C, C, R + 2.5, 2, shade(ring, 0.45));
    cv.ring(C, C, R - 5.5, 1.5, shade(ring, 1.35), 0.7);
}

// Shoulders whose top edge is at `top`, `hw` half as wide, cut off by the rim.
std::vector<Pt> shoulders(double top, double hw) {
    // The lower corners lie hw + 50 to the side, at least 110 for the widths used here, so they
    // are beyond the rim at whatever height and in_disc pulls them onto it. The rounded corners
    // take 42 units on each side, so hw must stay above 42 or the two curves would cross at the
    // middle.
    std::vector<Pt> p{{C - hw - 50, 240}, {C - hw, top + 38}};
    append(p, quad({C - hw, top + 38}, {C - hw + 4, top}, {C - hw + 42, top}));
    append(p, quad({C + hw - 42, top}, {C + hw - 4, top}, {C + hw, top + 38}));
    p.push_back({C + hw + 50, 240});
    return in_disc(p);
}

// The cloth is lightest at the middle of the top edge, with a factor of 1.12. It loses 0.3 over
// the first 60 units down and 0.12 on the way out to hw, so 60 down at the side it is 0.70.
void bust(Canvas& cv, Colour cloth, double top, double hw) {
    cv.fill_polygon(shoulders(top, hw), cloth, 1, [=](double x, double y) {
        return shade(
            cloth, 1.12 - 0.3 * std::clamp((y - top) / 60, 0.0, 1.0) - 0.12 * std::abs(x - C) / hw);
    });
}

// ---- faces ---------------------------------------------------------------------------------

struct Head {
    Colour skin;
    // cx and cy are the middle of the head, rx and ry half its width and height. The eyes, brows,
    // nose and mouth get their heights as separate numbers, so a painter that changes cy has to
    // move those too, or the features stay behind.
    double cx = C, cy = 90, rx = 33, ry = 41;
    double jaw = 0.45;  // 1 a pointed chin, 0 an oval, below 0 a broad square jaw
};

// The outline is an ellipse of 72 points, 5 degrees apart, whose lower half is then narrowed or
// widened by the jaw.
std::vector<Pt> head_outline(const Head& h) {
    std::vector<Pt> pts;
    for (int i = 0; i < 72; ++i) {
        const double t = 2 * kPi * i / 72, s = std::sin(t);
        double x = h.rx * std::cos(t);
        // The sine is positive below the middle of the head, so the skull above keeps its shape.
        // At 45 degrees below, s * s is 0.5: a jaw of 0.45 narrows the face by about 8.6 percent
        // there, and -0.5 widens it by 9.5 percent.
        if (s > 0) x *= 1 - h.jaw * 0.38 * s * s;
        pts.push_back({h.cx + x, h.cy + h.ry * s});
    }
    return pts;
}

Canvas::Shader skin_shader(const Head& h) {
    // The lambda holds its own copy of the head, so the shader stays valid however long the caller
    // keeps it. eyes asks for the same shader as face, and equal heads give equal colours at the
    // same point, which is what lets the lids blend in.
    return [h](double x, double y) {
        // t is 0 at the upper left of the head, and grows by 0.35 across its width and by 1 down
        // its height. The middle gets 0.675 and so a factor of about 0.92; the lower right would
        // get 1.35 and is held at 1.3, a factor of about 0.76.
        const double t = (x - (h.cx - h.rx)) / (2 * h.rx) * 0.35 + (y - (h.cy - h.ry)) / (2 * h.ry);
        return shade(h.skin, 1.1 - 0.26 * std::clamp(t, 0.0, 1.3));
    };
}

// The neck starts well inside the lower half of the head, so it has to be drawn before face, which
// covers its upper end. The darker tone sets it apart as lying in the chin's shadow.
void neck(Canvas& cv, const Head& h, double hw, double bottom) {
    cv.fill_polygon({{h.cx - hw, h.cy + h.ry * 0.5},
                     {h.cx + hw, h.cy + h.ry * 0.5},
                     {h.cx + hw + 2, bottom},
                     {h.cx - hw - 2, bottom}},
                    shade(h.skin, 0.8));
}

void face(Canvas& cv, const Head& h) {
    cv.fill_polygon(head_outline(h), h.skin, 1, skin_shader(h));
}

// Round ears, or pointed ones (`point` 1 an elf's, 2 a long drow's).
void ears(Canvas& cv, const Head& h, double point) {
    for (int side : {-1, 1}) {
        // The root of the ear lies 5 units inside the edge of the head. Draw the ears before the
        // face so that the face covers the root; side mirrors the shape for the other ear.
        const double x0 = h.cx + side * (h.rx - 5), y0 = h.cy + 2;
        const Colour c = shade(h.skin, 0.93);
        if (point <= 0) {
            cv.fill_ellipse(x0 + side * 4, y0, 8, 11, c);
            cv.stroke(quad({x0 + side * 3, y0 - 6}, {x0 + side * 9, y0}, {x0 + side * 3, y0 + 6}),
                      1.8, shade(h.skin, 0.72), 0.8);
            continue;
        }
        // point scales the reach of the tip continuously, and the painters use values between the
        // whole ones as well. At 1 the tip is 23 out and 23 up from the root, at 2 it is 36 out
        // and 32 up.
        const Pt tip{x0 + side * (10 + 13 * point), y0 - 14 - 9 * point};
        std::vector<Pt> pts{{x0, y0 - 10}};
        append(pts, quad({x0, y0 - 10}, {x0 + side * 8, y0 - 12}, tip, 8));
        append(pts, quad(tip, {x0 + side * 11, y0 - 2}, {x0 + side * 5, y0 + 11}, 8));
        pts.push_back({x0, y0 + 9});
        cv.fill_polygon(pts, c);
        cv.stroke(quad({x0 + side * 3, y0 - 6}, {x0 + side * 8, y0 - 8}, tip, 8), 1.6,
                  shade(h.skin, 0.7), 0.7);
    }
}

// The defaults give a plain brown eye, and a painter sets just what differs. glow takes
// precedence: with it eyes uses iris, w and h and skips lid, slant, lashes and slit.
struct EyeStyle {
    Colour iris{90, 60, 40};
    double w = 7.5, h = 5.5;
    double lid = 0.15;  // how much of the eye the upper lid covers
    double slant = 0;   // > 0 lowers the inner corners: a scowl
    bool glow = false;  // a glowing eye without white or pupil
    bool lashes = false;
    bool slit = false;  // a cat's pupil
};

// y is the height of both eyes and gap the distance of each from the middle of the face. The lids
// are patches of skin that reach 4 units above the eye, so brows must be called afterwards; an
// angry brow's lowered inner end would otherwise vanish under them.
void eyes(Canvas& cv, const Head& h, double y, double gap, const EyeStyle& e) {
    const Canvas::Shader sh = skin_shader(h);
    for (int side : {-1, 1}) {
        const double x = h.cx + side * gap;
        // A glowing eye is three ellipses: a wide faint halo, the bright eye and a nearly white
        // core. It ends here, so no lid is painted over the glow.
        if (e.glow) {
            cv.fill_ellipse(x, y, e.w + 6, e.h + 6, e.iris, 0.28);
            cv.fill_ellipse(x, y, e.w, e.h, shade(e.iris, 1.35));
            cv.fill_ellipse(x, y, e.w * 0.45, e.h * 0.55, c_white, 0.9);
            continue;
        }
        cv.fill_ellipse(x, y, e.w, e.h, kEyeWhite);
        cv.fill_circle(x, y + 0.5, e.h * 0.95, e.iris);
        if (e.slit) {
            cv.fill_ellipse(x, y + 0.5, 1.3, e.h * 0.85, kInk);
        } else {
            cv.fill_circle(x, y + 0.5, e.h * 0.45, kInk);
        }
        // The glint is shifted to the upper left in both eyes and not mirrored by side, so the
        // light seems to come from one place.
        cv.fill_circle(x - 1.8, y - 1.6, 1.5, c_white, 0.9);
        const double top = y - e.h - 4;
        // lid is a share of the eye's full height 2 * e.h. With y = 88, h = 5.5 and lid = 0.15 the
        // eye starts at 82.5 and the lid ends 1.65 lower, at 84.15; a lid of 0.5 would end at the
        // middle of the eye.
        const double outer = y - e.h + 2 * e.h * e.lid;
        // A negative slant counts as 0, so the inner corner can be lowered but not raised. For the
        // orc, with y = 92, h = 4.5, lid = 0.3 and slant = 0.8, the outer end is at 90.2 and the
        // inner one at 93.08, already below the middle of the eye.
        const double inner = outer + 2 * e.h * std::max(0.0, e.slant) * 0.4;
        const double xi = x - side * (e.w + 2), xo = x + side * (e.w + 2);
        // The patch is filled with the face's own shading, so it hides the top of the eye without
        // showing as a shape. Just the dark line drawn next along its lower edge makes it read as
        // a lid.
        cv.fill_polygon({{xi, top}, {xo, top}, {xo, outer}, {xi, inner}}, h.skin, 1, sh);
        line(cv, {xi + side, inner}, {xo - side, outer}, 2, kInk, 0.9);
        if (e.lashes) {
            line(cv, {xo - side, outer}, {xo + side * 3, outer - 3}, 1.6, kInk);
            line(cv, {xo - side * 3, outer + 0.5}, {xo, outer - 4}, 1.4, kInk);
        }
    }
}

// `angry` > 0 pulls the inner ends down, < 0 lifts them (worry, delight).
void brows(Canvas& cv, const Head& h, double y, double gap, double angry, Colour c,
           double w = 3.2) {
    for (int side : {-1, 1}) {
        // Pass the same gap as to eyes, so that each brow spans from 8 inside its eye's middle to
        // 9 outside. With angry = 1.2 the inner end drops by 6 while the outer one rises to 2.8
        // above y; with -0.5 the inner end rises by 2.5.
        const Pt inner{h.cx + side * (gap - 8), y + angry * 5};
        const Pt outer{h.cx + side * (gap + 9), y - 1 - angry * 1.5};
        const Pt mid{h.cx + side * (gap + 1), y - 4 + std::max(0.0, angry) * 1.5};
        cv.stroke(quad(inner, mid, outer, 8), w, c);
    }
}

// One stroke that bulges to the right stands for the whole nose. It runs from 9 above y to 3 below
// it, both scaled by size.
void nose(Canvas& cv, const Head& h, double y, double size = 1) {
    cv.stroke(quad({h.cx + 1, y - 9 * size}, {h.cx + 6 * size, y + 2 * size},
                   {h.cx - 2, y + 3 * size}, 8),
              2.2, shade(h.skin, 0.72), 0.85);
}

// A positive curve smiles and a negative one turns the corners down. With curve = 3.5 the corners
// lie about 1.05 above m.y and the middle about 1.2 below it, because the stroke reaches just part
// of the way to its control point.
void mouth(Canvas& cv, Pt m, double w, double curve, Colour c, double width = 2.6) {
    cv.stroke(quad({m.x - w, m.y - curve * 0.3}, {m.x, m.y + curve}, {m.x + w, m.y - curve * 0.3}),
              width, c);
}

// An open mouth: a dark inside, the upper teeth and a tongue.
void open_mouth(Canvas& cv, Pt m, double w, double depth) {
    // m is the middle of the line between the corners. The upper lip sags by 0.15 of depth and the
    // lower one by 0.95, so a depth of 6 puts the lowest point 5.7 under m.y.
    std::vector<Pt> in = quad({m.x - w, m.y}, {m.x, m.y + depth * 0.3}, {m.x + w, m.y}, 12);
    append(in, quad({m.x + w, m.y}, {m.x, m.y + depth * 1.9}, {m.x - w, m.y}, 12));
    cv.fill_polygon(in, Colour{100, 24, 36});
    cv.fill_ellipse(m.x, m.y + depth * 0.75, w * 0.45, depth * 0.25, Colour{230, 100, 120});
    // The teeth are set 2 to 3 units in from the corners and half a unit down, which leaves a dark
    // rim around them.
    std::vector<Pt> teeth = quad({m.x - w + 2, m.y + 0.5}, {m.x, m.y + depth * 0.3 + 0.5},
                                 {m.x + w - 2, m.y + 0.5}, 12);
    append(teeth, quad({m.x + w - 3, m.y + 2.5}, {m.x, m.y + depth * 0.3 + 4.5},
                       {m.x - w + 3, m.y + 2.5}, 12));
    cv.fill_polygon(teeth, kEyeWhite);
}

void blush(Canvas& cv, const Head& h, double y, double gap, double alpha = 0.3) {
    for (int side : {-1, 1}) cv.fill_ellipse(h.cx + side * gap, y, 7, 4, kBlush, alpha);
}

// Short hair over the top of the head with a fringe of `spikes` points across the forehead.
std::vector<Pt> hair_cap(const Head& h, double fringe_y, double side_y, int spikes, double amp,
                         double puff = 5) {
    // The outline goes over the top from left to right, down the right side to side_y, back across
    // the forehead from right to left and down to side_y on the left. puff is how far the hair
    // stands out from the skull.
    std::vector<Pt> pts = arc({h.cx, h.cy}, h.rx + puff, h.ry + puff, 180, 360, 28);
    pts.push_back({h.cx + h.rx + puff - 1, side_y});
    pts.push_back({h.cx + h.rx - 4, side_y});
    for (int i = 0; i <= spikes; ++i) {
        const double t = static_cast<double>(i) / spikes;
        const double x = h.cx + (h.rx - 4) - t * 2 * (h.rx - 4);
        // The odd steps are shifted by amp, so 7 steps give four low points and 6 give three; a
        // sine bows the whole fringe down by up to 2 in the middle. A negative amp lifts those
        // points instead. spikes must be at least 1, since t divides by it.
        pts.push_back({x, fringe_y + (i % 2 == 1 ? amp : 0) + std::sin(t * kPi) * 2});
    }
    pts.push_back({h.cx - h.rx + 4, side_y});
    pts.push_back({h.cx - h.rx - puff + 1, side_y});
    return pts;
}

// Long hair hanging behind the head down to `bottom`, `wide` beyond the face on each side.
std::vector<Pt> long_hair(const Head& h, double bottom, double wide, int waves) {
    // This outline surrounds the whole head, so it has to be painted before the clothes and the
    // face. They then cover its middle and leave the hair visible at the sides and behind the
    // shoulders.
    std::vector<Pt> pts = arc({h.cx, h.cy - 2}, h.rx + 7, h.ry + 7, 180, 360, 28);
    append(pts, quad({h.cx + h.rx + 7, h.cy}, {h.cx + h.rx + wide, h.cy + 30},
                     {h.cx + h.rx + wide, bottom}, 10));
    for (int i = 0; i <= waves; ++i) {
        const double t = static_cast<double>(i) / waves;
        const double x = h.cx + h.rx + wide - t * 2 * (h.rx + wide);
        // The lower edge runs from right to left, and the odd steps hang 7 lower, which makes the
        // locks. waves must be at least 1 because t divides by it.
        pts.push_back({x, bottom + (i % 2 == 1 ? 7 : 0)});
    }
    append(pts, quad({h.cx - h.rx - wide, bottom}, {h.cx - h.rx - wide, h.cy + 30},
                     {h.cx - h.rx - 7, h.cy}, 10));
    return in_disc(pts);
}

// The factor goes from 1.15 at top to 0.80 at bottom and stays at those values beyond them. The
// range is given by the caller, not measured from the shape, and the two heights must differ
// because their distance is a divisor.
void fill_shaded(Canvas& cv, const std::vector<Pt>& pts, Colour c, double top, double bottom) {
    cv.fill_polygon(pts, c, 1, [=](double, double y) {
        return shade(c, 1.15 - 0.35 * std::clamp((y - top) / (bottom - top), 0.0, 1.0));
    });
}

// ---- the heroes ----------------------------------------------------------------------------

// The first hero: a young squire in blue with a red cloak.
void paint_alfred(Canvas& cv) {
    backdrop(cv, Colour{156, 200, 245}, Colour{62, 104, 176});
    const Head h{Colour{242, 198, 160}};
    bust(cv, Colour{170, 40, 44}, 144, 76);  // the cloak
    // The tunic is laid over the cloak. The cloak is 16 wider on each side and starts 6 higher, so
    // a red border stays visible around the blue.
    bust(cv, Colour{52, 92, 176}, 150, 60);
    cv.stroke(quad({C - 24, 150}, {C, 168}, {C + 24, 150}), 4, kGold);
    for (int side : {-1, 1})  // pauldrons
        plate(cv, {C + side * 56, 160}, 20, 13, kSteel, 1.15);
    neck(cv, h, 12, 154);
    ears(cv, h, 0);
    face(cv, h);
    eyes(cv, h, 88, 14, EyeStyle{Colour{70, 120, 205}});
    brows(cv, h, 77, 14, 0, Colour{110, 66, 36});
    nose(cv, h, 101);
    mouth(cv, {C, 114}, 9, 3.5, kLips);
    const Colour hair{122, 74, 40};
    fill_shaded(cv, hair_cap(h, 64, 84, 7, 9), hair, 44, 90);
    frame(cv, kGold);
}

// The druidess: auburn hair, a wreath of leaves with small antlers, green robes.
void paint_brevnio(Canvas& cv) {
    backdrop(cv, Colour{160, 214, 118}, Colour{36, 104, 52});
    const Head h{Colour{238, 202, 164}, C, 90, 31, 40, 0.7};
    const Colour hair{168, 84, 44};
    fill_shaded(cv, long_hair(h, 172, 15, 6), hair, 50, 172);
    bust(cv, Colour{58, 128, 66}, 150, 62);
    // The leaves turn from 34 degrees at the left, down and to the right, to 106 at the right, a
    // little past straight down, so they lean in towards each other.
    for (int i = 0; i < 7; ++i)  // a collar of leaves
        leaf(cv, {C - 30 + i * 10.0, 152}, 14, 70 + (i - 3) * 12, Colour{96, 170, 70});
    neck(cv, h, 10, 154);
    ears(cv, h, 1);
    face(cv, h);
    EyeStyle e{Colour{60, 150, 72}};
    e.lashes = true;
    eyes(cv, h, 90, 13, e);
    brows(cv, h, 79, 13, -0.3, shade(hair, 0.8), 2.4);
    nose(cv, h, 102, 0.8);
    blush(cv, h, 104, 19);
    mouth(cv, {C, 115}, 7, 4, Colour{200, 80, 90});
    // Two steps with amp -6 part the hair in the middle: the fringe starts at 66 on both sides,
    // and its centre point goes to 66 - 6 + 2 = 62.
    fill_shaded(cv, hair_cap(h, 66, 100, 2, -6, 6), hair, 44, 100);
    // Antlers rising from the wreath.
    const Colour antler{150, 112, 70};
    for (int side : {-1, 1}) {
        const Pt base{C + side * 16, 58};
        cv.stroke(quad(base, {C + side * 30, 40}, {C + side * 26, 22}), 4, antler);
        line(cv, {C + side * 25, 40}, {C + side * 38, 32}, 3, antler);
        line(cv, {C + side * 27, 30}, {C + side * 18, 22}, 3, antler);
    }
    for (int i = 0; i < 9; ++i) {
        // Nine leaves run from 200 to 340 degrees, over the top of the head on a flat ellipse, and
        // tilt 40 degrees to one side or the other in turn. They come after the antlers so that
        // they cover the antlers' roots.
        const double a = (200 + i * 17.5) * kPi / 180;
        const Pt p{C + std::cos(a) * 34, 74 + std::sin(a) * 20};
        leaf(cv, p, 13, 200 + i * 17.5 + (i % 2 ? 40 : -40),
             i % 2 ? Colour{70, 150, 60} : Colour{110, 180, 70});
    }
    cv.fill_circle(C - 20, 58, 3.5, Colour{255, 240, 250});
    cv.fill_circle(C + 22, 60, 3.5, Colour{255, 160, 200});
    cv.fill_circle(C, 53, 3.5, Colour{255, 240, 250});
    frame(cv, Colour{150, 214, 96});
}

// The druidess come back: grey skin, glowing eyes, dead branches for a crown.
void paint_undead_brevnio(Canvas& cv) {
    backdrop(cv, Colour{88, 78, 120}, Colour{22, 30, 40});
    const Head h{Colour{162, 180, 150}, C, 90, 30, 41, 0.8};
    const Colour hair{186, 190, 180};
    fill_shaded(cv, long_hair(h, 168, 14, 9), hair, 50, 170);
    bust(cv, Colour{46, 62, 56}, 150, 60);
    for (int i = 0; i < 6; ++i)
        leaf(cv, {C - 26 + i * 10.0, 152}, 13, 75 + (i - 3) * 14, Colour{118, 96, 62});
    neck(cv, h, 9, 154);
    ears(cv, h, 1);
    face(cv, h);
    // The dark sockets must come before eyes, as the halo of a glowing eye is half transparent and
    // needs them underneath to stand out.
    for (int side : {-1, 1}) {  // hollow cheeks and sockets
        cv.fill_ellipse(C + side * 17, 106, 6, 9, Colour{90, 100, 84}, 0.35);
        cv.fill_ellipse(C + side * 13, 90, 10, 8, Colour{60, 66, 60}, 0.8);
    }
    EyeStyle e{Colour{110, 255, 200}};
    e.glow = true;
    e.w = 5;
    e.h = 4;
    eyes(cv, h, 90, 13, e);
    brows(cv, h, 78, 13, 0.4, Colour{120, 126, 114}, 2.4);
    nose(cv, h, 102, 0.8);
    mouth(cv, {C, 117}, 8, -2.5, Colour{80, 90, 80});
    // A stitched scar across the cheek.
    line(cv, {C + 6, 96}, {C + 24, 110}, 1.6, Colour{80, 60, 60});
    // The steps of 4.5 across and 3.5 down have the same slope as the scar, 18 across and 14 down,
    // so the stitches stay on it. Change the scar and the steps together.
    for (int i = 0; i < 4; ++i) {
        const double x = C + 9 + i * 4.5, y = 98.5 + i * 3.5;
        line(cv, {x - 2, y + 3}, {x + 2, y - 3}, 1.4, Colour{80, 60, 60});
    }
    fill_shaded(cv, hair_cap(h, 66, 104, 6, 10, 6), hair, 44, 100);
    const Colour wood{96, 82, 70};
    for (int side : {-1, 1}) {
        const Pt base{C + side * 14, 56};
        cv.stroke(quad(base, {C + side * 34, 40}, {C + side * 40, 12}), 4.5, wood);
        line(cv, {C + side * 30, 34}, {C + side * 48, 28}, 3, wood);
        line(cv, {C + side * 36, 22}, {C + side * 26, 14}, 2.6, wood);
        line(cv, {C + side * 24, 46}, {C + side * 20, 30}, 2.6, wood);
    }
    leaf(cv, {C + 44, 30}, 12, 110, Colour{140, 110, 60});
    frame(cv, Colour{150, 206, 120});
}

// The orc: broad green face, tusks, a black topknot and spiked iron shoulders.
void paint_ogrri(Canvas& cv) {
    backdrop(cv, Colour{226, 156, 84}, Colour{118, 52, 30});
    const Head h{Colour{118, 168, 72}, C, 94, 39, 39, -0.5};
    bust(cv, Colour{112, 76, 46}, 146, 82);
    for (int side : {-1, 1}) {
        plate(cv, {C + side * 60, 156}, 26, 17, kSteelDark, 1.4);
        for (int k = 0; k < 3; ++k) {
            const double x = C + side * (44 + k * 14);
            // The middle spike is 24 high and its neighbours 20. Each tip is shifted 3 outwards,
            // so the spikes lean away from the neck on both shoulders.
            cv.fill_polygon({{x - 5, 146}, {x + 5, 146}, {x + side * 3, k == 1 ? 122.0 : 126.0}},
                            Colour{222, 222, 226});
        }
    }
    neck(cv, h, 18, 150);
    ears(cv, h, 0.6);
    face(cv, h);
    // A heavy brow ridge over small red eyes.
    cv.fill_ellipse(C, 84, 34, 8, shade(h.skin, 0.82));
    EyeStyle e{Colour{230, 60, 40}};
    e.w = 6;
    e.h = 4.5;
    e.lid = 0.3;
    e.slant = 0.8;
    eyes(cv, h, 92, 15, e);
    brows(cv, h, 83, 15, 0.9, Colour{30, 30, 24}, 4);
    // War paint: three red stripes under each eye.
    for (int side : {-1, 1})
        for (int k = 0; k < 3; ++k)
            line(cv, {C + side * (10 + k * 6.0), 100}, {C + side * (8 + k * 6.0), 110}, 2.4,
                 Colour{200, 40, 36}, 0.85);
    cv.fill_ellipse(C, 104, 9, 6, shade(h.skin, 0.85));  // the flat nose
    cv.fill_circle(C - 4, 106, 2.2, shade(h.skin, 0.5));
    cv.fill_circle(C + 4, 106, 2.2, shade(h.skin, 0.5));
    mouth(cv, {C, 120}, 16, -2, Colour{60, 40, 30}, 3);
    // The tusks follow the mouth so that they cover its line: they stand on it at about 120 and
    // rise to 106.
    for (int side : {-1, 1})
        cv.fill_polygon({{C + side * 9, 121}, {C + side * 16, 120}, {C + side * 14, 106}},
                        Colour{250, 244, 220});
    // Shaved head with a topknot.
    cv.fill_polygon(arc({C, 94}, 40, 40, 200, 340, 20), Colour{70, 100, 50}, 0.35);
    const Colour black{34, 30, 30};
    cv.fill_polygon({{C - 9, 58}, {C + 9, 58}, {C + 6, 44}, {C - 6, 44}}, black);
    cv.fill_polygon(quad({C - 5, 46}, {C - 24, 20}, {C + 10, 12}), black);
    cv.fill_polygon({{C - 6, 44}, {C + 6, 44}, {C + 10, 12}, {C - 5, 20}}, black);
    // The gold band is drawn last over the foot of the topknot and hides the joints between its
    // pieces.
    cv.fill_ellipse(C, 46, 8, 3, kGold);
    frame(cv, Colour{176, 176, 186});
}

// The angry demoness: red skin, black horns, a scowl and a fang.
void paint_tosha(Canvas& cv) {
    backdrop(cv, Colour{255, 156, 74}, Colour{150, 28, 28});
    const Head h{Colour{214, 74, 62}, C, 92, 31, 40, 0.7};
    const Colour hair{58, 22, 52};
    fill_shaded(cv, long_hair(h, 170, 16, 7), hair, 50, 170);
    bust(cv, Colour{86, 20, 36}, 150, 62);
    cv.stroke(quad({C - 30, 150}, {C, 176}, {C + 30, 150}), 4, kGold);
    neck(cv, h, 10, 156);
    ears(cv, h, 1.2);
    face(cv, h);
    EyeStyle e{Colour{255, 214, 50}};
    e.slit = true;
    e.lid = 0.25;
    e.slant = 1;
    e.lashes = true;
    // The full slant gives the scowl: the lid's outer end is at 89.25 and its inner end 4.4 lower,
    // at 93.65.
    eyes(cv, h, 92, 13, e);
    brows(cv, h, 82, 13, 1.2, Colour{40, 12, 20}, 3.6);
    nose(cv, h, 104, 0.8);
    mouth(cv, {C, 118}, 9, -4, Colour{90, 20, 30}, 3);
    cv.fill_polygon({{C + 3, 116.5}, {C + 8, 115.5}, {C + 5, 123}}, kEyeWhite);  // a fang
    fill_shaded(cv, hair_cap(h, 68, 100, 4, 10, 6), hair, 46, 100);
    // Horns curling up and out from the temples.
    for (int side : {-1, 1}) {
        // The horn's outer edge runs to the tip and the next curve comes back along the inner
        // edge. The fill closes the gap between the two ends at the root, which lies over the hair
        // drawn before.
        std::vector<Pt> horn = quad({C + side * 16, 60}, {C + side * 50, 52}, {C + side * 56, 14});
        append(horn, quad({C + side * 56, 14}, {C + side * 40, 42}, {C + side * 28, 50}));
        fill_shaded(cv, horn, Colour{54, 44, 50}, 14, 60);
        for (int k = 1; k <= 3; ++k) {
            const Pt a{C + side * (24 + k * 7.0), 57 - k * 5.0};
            line(cv, a, {a.x + side * 5, a.y - 7}, 1.6, Colour{120, 110, 116}, 0.8);
        }
    }
    frame(cv, Colour{255, 170, 60});
}

// The first master: a skull in a deep violet hood, blue fire in the sockets, a gold circlet.
void paint_timeless(Canvas& cv) {
    backdrop(cv, Colour{116, 92, 176}, Colour{28, 18, 58});
    const Colour robe{72, 40, 112};
    std::vector<Pt> hood = quad({C - 62, 176}, {C - 66, 60}, {C, 22}, 20);
    append(hood, quad({C, 22}, {C + 66, 60}, {C + 62, 176}, 20));
    fill_shaded(cv, in_disc(hood), robe, 22, 176);
    bust(cv, shade(robe, 0.9), 150, 66);
    cv.fill_polygon(quad({C - 44, 150}, {C, 130}, {C + 44, 150}), kGold);  // high collar's edge
    cv.fill_polygon({{C - 40, 152}, {C, 134}, {C + 40, 152}, {C, 176}}, shade(robe, 0.7));
    // Inside the hood it is dark.
    cv.fill_ellipse(C, 94, 44, 54, Colour{20, 12, 36});
    const Colour bone{234, 228, 204};
    // The skull is a Head with bone for its skin, so face and skin_shader serve it without special
    // cases.
    const Head skull{bone, C, 92, 30, 38, 0.55};
    face(cv, skull);
    for (int side : {-1, 1}) {
        cv.fill_ellipse(C + side * 12, 90, 9.5, 9, Colour{30, 20, 44});
        cv.fill_ellipse(C + side * 22, 106, 5, 8, shade(bone, 0.8), 0.7);  // cheekbones
    }
    EyeStyle e{Colour{110, 200, 255}};
    e.glow = true;
    e.w = 4;
    e.h = 4;
    eyes(cv, skull, 91, 12, e);
    cv.fill_polygon({{C, 98}, {C + 5, 108}, {C - 5, 108}}, Colour{40, 28, 48});
    // Teeth: a dark band crossed by bone.
    cv.fill_polygon({{C - 14, 114}, {C + 14, 114}, {C + 12, 124}, {C - 12, 124}},
                    Colour{40, 28, 48});
    // The five teeth are 4 wide at the top and stand 5.2 apart, so 1.2 of the dark band shows
    // between them. They reach 12.4 to each side, inside the band's 14.
    for (int k = -2; k <= 2; ++k)
        cv.fill_polygon({{C + k * 5.2 - 2, 114.5},
                         {C + k * 5.2 + 2, 114.5},
                         {C + k * 5.0 + 1.8, 123.5},
                         {C + k * 5.0 - 1.8, 123.5}},
                        bone);
    cv.stroke(quad({C - 30, 74}, {C, 62}, {C + 30, 74}), 4, kGold);
    cv.fill_polygon(star_points({C, 66}, 7, 3, 4), Colour{140, 220, 255});
    frame(cv, Colour{150, 214, 255});
}

// The dwarf pathfinder: a miner's helmet with its lamp lit, a great ginger beard, a big nose.
void paint_carl(Canvas& cv) {
    backdrop(cv, Colour{146, 146, 166}, Colour{52, 52, 68});
    // The lamp's beam first, behind everything.
    cv.fill_polygon(in_disc({{C - 2, 58}, {C + 2, 58}, {C + 90, 6}, {C + 40, -10}}),
                    Colour{255, 240, 160}, 0.22);
    const Head h{Colour{236, 186, 146}, C, 92, 35, 36, 0.2};
    bust(cv, Colour{122, 82, 50}, 146, 82);
    for (int side : {-1, 1})
        line(cv, {C + side * 30, 150}, {C + side * 50, 178}, 6, shade(kGold, 0.7));
    neck(cv, h, 14, 150);
    ears(cv, h, 0);
    face(cv, h);
    const Colour beard{214, 112, 40};
    EyeStyle e{Colour{90, 60, 40}};
    e.w = 5.5;
    e.h = 4.5;
    e.lid = 0.25;
    eyes(cv, h, 88, 14, e);
    brows(cv, h, 80, 14, 0.3, shade(beard, 0.9), 5);
    // Five curves make a closed outline, each starting where the last one ended: down the left
    // side, round the chin, up the right side and back under the cheeks with a dip in the middle.
    // It covers the place of the mouth, and this painter draws none.
    std::vector<Pt> b = quad({C - 34, 92}, {C - 40, 150}, {C - 10, 180}, 14);
    append(b, quad({C - 10, 180}, {C, 170}, {C + 10, 180}, 6));
    append(b, quad({C + 10, 180}, {C + 40, 150}, {C + 34, 92}, 14));
    append(b, quad({C + 34, 92}, {C + 20, 116}, {C, 112}, 8));
    append(b, quad({C, 112}, {C - 20, 116}, {C - 34, 92}, 8));
    fill_shaded(cv, b, beard, 92, 180);
    for (int k = -3; k <= 3; ++k)
        cv.stroke(quad({C + k * 7.0, 124}, {C + k * 9.0, 150}, {C + k * 6.0, 170}), 1.4,
                  shade(beard, 0.75), 0.8);
    // Moustache, then the nose over it.
    for (int side : {-1, 1}) {
        std::vector<Pt> m = quad({C, 108}, {C + side * 18, 102}, {C + side * 28, 118}, 10);
        append(m, quad({C + side * 28, 118}, {C + side * 14, 114}, {C, 116}, 10));
        cv.fill_polygon(m, shade(beard, 1.12));
    }
    cv.fill_ellipse(C, 99, 9.5, 8.5, shade(h.skin, 0.95), 1, skin_shader(h));
    cv.fill_ellipse(C + 1, 101, 6, 4.5, Colour{230, 130, 120}, 0.45);
    // The helmet, its brim and the lamp.
    const Colour brass{206, 166, 72};
    // The dome is wider and higher than the head, so this hero needs no hair on top. Its flat
    // lower edge at 72 is hidden by the brim drawn next.
    std::vector<Pt> dome = arc({C, 72}, 40, 36, 180, 360, 28);
    fill_shaded(cv, dome, brass, 36, 72);
    cv.fill_ellipse(C, 73, 46, 7, shade(brass, 0.8));
    line(cv, {C, 38}, {C, 70}, 3, shade(brass, 0.75));
    cv.fill_circle(C, 56, 10, Colour{90, 80, 70});
    cv.fill_circle(C, 56, 7.5, Colour{255, 246, 190});
    cv.fill_circle(C, 56, 13, Colour{255, 240, 150}, 0.25);
    frame(cv, Colour{206, 152, 84});
}

// The young wizard: a tall blue hat with a star, long fair hair, a bright smile.
void paint_alma(Canvas& cv) {
    backdrop(cv, Colour{196, 178, 244}, Colour{78, 60, 160});
    const Head h{Colour{248, 214, 186}, C, 96, 30, 38, 0.7};
    const Colour hair{246, 206, 104};
    fill_shaded(cv, long_hair(h, 176, 15, 6), hair, 60, 176);
    bust(cv, Colour{62, 72, 176}, 154, 60);
    cv.fill_polygon({{C - 20, 154}, {C + 20, 154}, {C, 172}}, Colour{240, 240, 250});
    cv.fill_circle(C, 170, 4.5, kGold);
    neck(cv, h, 9, 158);
    ears(cv, h, 0);
    face(cv, h);
    EyeStyle e{Colour{110, 86, 214}};
    e.lashes = true;
    e.h = 6;
    eyes(cv, h, 96, 12, e);
    brows(cv, h, 85, 12, -0.5, shade(hair, 0.7), 2.2);
    nose(cv, h, 107, 0.7);
    blush(cv, h, 108, 18, 0.4);
    for (int k = 0; k < 3; ++k) {  // freckles
        cv.fill_circle(C - 20 + k * 3.5, 104 + (k % 2) * 2, 0.9, Colour{190, 120, 90});
        cv.fill_circle(C + 14 + k * 3.5, 104 + (k % 2) * 2, 0.9, Colour{190, 120, 90});
    }
    open_mouth(cv, {C, 118}, 7, 5);
    fill_shaded(cv, hair_cap(h, 72, 100, 5, 7, 6), hair, 50, 100);
    // The hat: brim, cone bending to one side, gold band and star.
    const Colour hat{52, 52, 156};
    // The brim comes after the fringe and before the cone, so it covers the crown of the hair and
    // the cone appears to stand on it.
    cv.fill_ellipse(C, 64, 58, 10, shade(hat, 0.8));
    std::vector<Pt> cone{{C - 32, 64}};
    append(cone, quad({C - 32, 64}, {C - 10, 30}, {C + 26, 6}, 14));
    append(cone, quad({C + 26, 6}, {C + 16, 36}, {C + 32, 64}, 14));
    fill_shaded(cv, cone, hat, 6, 64);
    cv.fill_polygon({{C - 30, 60}, {C + 31, 60}, {C + 28, 52}, {C - 27, 52}}, kGold);
    cv.fill_polygon(star_points({C + 2, 38}, 8, 3.5, 5), Colour{255, 236, 120});
    cv.fill_circle(C + 26, 6, 4, kGold);  // the graduate's tassel
    line(cv, {C + 26, 6}, {C + 40, 26}, 2, kGold);
    cv.fill_polygon({{C + 37, 24}, {C + 44, 23}, {C + 44, 36}, {C + 38, 36}}, kGold);
    frame(cv, Colour{232, 232, 255});
}

// The drow: dusky violet skin, white hair, long ears and a wide grin.
void paint_nyxira(Canvas& cv) {
    backdrop(cv, Colour{156, 84, 188}, Colour{32, 14, 58});
    for (int i = 0; i < 7; ++i) {  // glowing spores of the underworld
        // The seven spores stand 52 degrees apart on an ellipse inside the rim. They are painted
        // before the hair and the clothes, which may cover some of them.
        const double a = (i * 52 + 20) * kPi / 180;
        const Pt p{C + std::cos(a) * 72, C + std::sin(a) * 66};
        cv.fill_circle(p.x, p.y, 5, Colour{220, 140, 255}, 0.25);
        cv.fill_circle(p.x, p.y, 2, Colour{250, 220, 255}, 0.9);
    }
    const Head h{Colour{112, 92, 158}, C, 92, 30, 39, 0.75};
    const Colour hair{240, 240, 250};
    fill_shaded(cv, long_hair(h, 174, 14, 8), hair, 50, 174);
    bust(cv, Colour{44, 30, 70}, 152, 60);
    cv.stroke(quad({C - 32, 152}, {C, 164}, {C + 32, 152}), 3, kSteel);
    cv.fill_circle(C, 164, 5, Colour{180, 80, 240});
    neck(cv, h, 9, 156);
    ears(cv, h, 2);
    face(cv, h);
    EyeStyle e{Colour{255, 70, 110}};
    e.lashes = true;
    e.lid = 0.2;
    eyes(cv, h, 90, 13, e);
    brows(cv, h, 78, 13, -0.6, hair, 2.4);
    nose(cv, h, 102, 0.8);
    open_mouth(cv, {C, 114}, 12, 6);
    fill_shaded(cv, hair_cap(h, 64, 98, 3, 8, 6), hair, 46, 98);
    cv.stroke(quad({C - 30, 70}, {C, 58}, {C + 30, 70}), 2.4, kSteel);
    cv.fill_polygon(star_points({C, 61}, 5, 2.5, 4), Colour{200, 110, 255});
    frame(cv, Colour{206, 130, 255});
}

// The dwarf demon poet: ember skin, ivory horns, a braided beard, a beret with a quill.
void paint_elegrom(Canvas& cv) {
    backdrop(cv, Colour{176, 72, 96}, Colour{52, 22, 40});
    for (int i = 0; i < 6; ++i) {  // embers
        const double a = (i * 61 + 200) * kPi / 180;
        cv.fill_circle(C + std::cos(a) * 70, C + std::sin(a) * 70, 2.2, Colour{255, 180, 80}, 0.9);
    }
    const Head h{Colour{206, 102, 70}, C, 94, 34, 36, 0.2};
    bust(cv, Colour{48, 96, 108}, 146, 78);
    // The discs rise by 1.5 for each step away from the middle, so the outer ones at 30 to the
    // side lie at 145.5 and the ruff curves up around the neck.
    for (int k = -3; k <= 3; ++k)  // a poet's ruff
        cv.fill_circle(C + k * 10.0, 150 + std::abs(k) * -1.5, 8, Colour{244, 240, 230});
    neck(cv, h, 14, 150);
    ears(cv, h, 0.8);
    face(cv, h);
    EyeStyle e{Colour{255, 200, 60}};
    // With y = 90 and h = 5.5 the lid ends at 84.5 + 6.05 = 90.55, just below the middle of the
    // eye.
    e.lid = 0.55;  // a dreamer's half-closed eyes
    e.w = 6.5;
    eyes(cv, h, 90, 14, e);
    const Colour beard{64, 40, 44};
    brows(cv, h, 80, 14, -0.4, beard, 3.6);
    std::vector<Pt> b = quad({C - 33, 96}, {C - 34, 140}, {C - 8, 150}, 12);
    append(b, quad({C - 8, 150}, {C, 184}, {C + 8, 150}, 10));
    append(b, quad({C + 8, 150}, {C + 34, 140}, {C + 33, 96}, 12));
    append(b, quad({C + 33, 96}, {C + 18, 118}, {C, 114}, 8));
    append(b, quad({C, 114}, {C - 18, 118}, {C - 33, 96}, 8));
    fill_shaded(cv, b, beard, 96, 184);
    for (int k = 0; k < 4; ++k)  // the braid's bands
        line(cv, {C - 6 + k * 0.5, 154 + k * 7.0}, {C + 6 - k * 0.5, 156 + k * 7.0}, 1.6,
             shade(beard, 1.4));
    cv.fill_circle(C, 182, 4, kGold);
    cv.fill_circle(C, 186, 3, Colour{255, 150, 60}, 0.8);  // the braid glows at its end
    for (int side : {-1, 1}) {
        std::vector<Pt> m = quad({C, 110}, {C + side * 16, 104}, {C + side * 24, 114}, 10);
        append(m, quad({C + side * 24, 114}, {C + side * 12, 116}, {C, 117}, 10));
        cv.fill_polygon(m, shade(beard, 1.25));
    }
    cv.fill_ellipse(C, 102, 7.5, 7, shade(h.skin, 0.95), 1, skin_shader(h));
    mouth(cv, {C, 122}, 6, 2.5, Colour{240, 150, 120}, 2.2);
    // Short ivory horns, then the beret over them and the quill in it.
    for (int side : {-1, 1}) {
        // The horns are drawn before the beret so that it covers them where they overlap.
        std::vector<Pt> horn = quad({C + side * 20, 66}, {C + side * 40, 62}, {C + side * 44, 38});
        append(horn, quad({C + side * 44, 38}, {C + side * 34, 54}, {C + side * 28, 58}));
        fill_shaded(cv, horn, Colour{240, 228, 200}, 38, 66);
    }
    const Colour beret{112, 48, 134};
    cv.fill_ellipse(C - 6, 60, 44, 16, beret, 1,
                    [=](double, double y) { return shade(beret, 1.2 - (y - 44) / 50); });
    cv.fill_ellipse(C - 2, 70, 36, 5, shade(beret, 0.7));
    cv.fill_circle(C - 10, 45, 3.5, shade(beret, 0.7));
    std::vector<Pt> quill = quad({C + 18, 62}, {C + 44, 40}, {C + 62, 12}, 10);
    append(quill, quad({C + 62, 12}, {C + 34, 38}, {C + 16, 58}, 10));
    cv.fill_polygon(quill, Colour{248, 248, 244});
    cv.stroke(quad({C + 16, 62}, {C + 40, 40}, {C + 62, 12}), 1.4, Colour{170, 170, 180});
    frame(cv, kGold);
}

// The Drago heroes: a closed great helm with dragon wings, one colour for each of the five.
void paint_drago(Canvas& cv) {
    backdrop(cv, Colour{204, 74, 52}, Colour{68, 18, 24});
    const Colour wing{178, 34, 34}, wing_edge{236, 184, 64};
    for (int side : {-1, 1}) {
        // The outline leaves the helm along the wing's upper edge to the tip and comes back
        // through two scallops. The points at 82, 66 and 64, 82 where the scallops meet are also
        // the ends of the wing bones drawn below.
        std::vector<Pt> w{{C + side * 34, 70}};
        append(w, quad({C + side * 34, 70}, {C + side * 60, 30}, {C + side * 86, 26}, 12));
        append(w, quad({C + side * 86, 26}, {C + side * 76, 48}, {C + side * 82, 66}, 8));
        append(w, quad({C + side * 82, 66}, {C + side * 66, 62}, {C + side * 64, 82}, 8));
        append(w, quad({C + side * 64, 82}, {C + side * 50, 80}, {C + side * 36, 98}, 8));
        w = in_disc(w, R - 4);
        cv.fill_polygon(w, wing);
        cv.stroke(w, 2.4, wing_edge, 1, true);
        for (const Pt& p : {Pt{C + side * 82, 66}, Pt{C + side * 64, 82}})
            line(cv, {C + side * 38, 74}, p, 1.6, wing_edge, 0.8);
    }
    bust(cv, kSteel, 150, 74);
    for (int side : {-1, 1}) {
        plate(cv, {C + side * 54, 160}, 26, 16, kSteel);
        // The false marks the arc as an open line. Clipped as a closed shape it would also get
        // points along the straight way back to its start, and the gold trim would be drawn across
        // the plate.
        cv.stroke(in_disc(arc({C + side * 54, 160}, 26, 16, 180, 360, 16), R - 4, false), 2.4,
                  kGold);
    }
    // The helm: a rounded top and straight cheeks, the T of the visor lit from inside.
    std::vector<Pt> helm = arc({C, 80}, 38, 42, 180, 360, 28);
    // The arc ends at the right at height 80, so this point gives the straight right cheek. The
    // chin curve follows, and closing the shape gives the left cheek.
    helm.push_back({C + 38, 136});
    append(helm, quad({C + 38, 136}, {C, 150}, {C - 38, 136}, 10));
    fill_shaded(cv, helm, kSteel, 38, 150);
    line(cv, {C, 40}, {C, 140}, 3, shade(kSteel, 1.2), 0.8);
    cv.fill_polygon({{C - 28, 86},
                     {C + 28, 86},
                     {C + 28, 95},
                     {C + 5, 95},
                     {C + 5, 128},
                     {C - 5, 128},
                     {C - 5, 95},
                     {C - 28, 95}},
                    Colour{22, 16, 20});
    for (int side : {-1, 1}) {
        cv.fill_ellipse(C + side * 14, 90.5, 7, 3.5, Colour{255, 150, 40}, 0.45);
        cv.fill_ellipse(C + side * 14, 90.5, 4, 2, Colour{255, 230, 140});
        for (int k = 0; k < 3; ++k)  // breathing holes
            cv.fill_circle(C + side * 16, 108 + k * 7.0, 1.8, kSteelDark);
    }
    for (int k = 0; k < 5; ++k) {  // a crest of gold spikes
        // The middle spike is 14 high, its neighbours 11 and the outer two 8, and their feet sink
        // by 2.5 a step to follow the curve of the helm.
        const double x = C - 16 + k * 8.0, y = 42 + std::abs(k - 2) * 2.5;
        cv.fill_polygon({{x - 4, y}, {x + 4, y}, {x, y - 14 + std::abs(k - 2) * 3.0}}, wing_edge);
    }
    // Five heroes, five colours round the rim: lightning, wind, water, earth and ice.
    frame(cv, shade(kGold, 0.9));
    const Colour elements[] = {
        {255, 226, 60}, {150, 230, 150}, {70, 130, 240}, {160, 110, 60}, {170, 236, 255}};
    for (int k = 0; k < 5; ++k) {
        // Each hero gets 72 degrees, of which 56 are coloured. Starting 8 degrees past the top
        // centres a 16 degree gap there: the first arc starts at -82 and the last ends at 262,
        // which is -98. The arcs come after frame because they lie on its main ring.
        const double a0 = -90 + k * 72 + 8, a1 = a0 + 56;
        cv.stroke(arc({C, C}, R - 1, R - 1, a0, a1, 16), 5, elements[k]);
    }
}

// One row ties a sprite name to the function that paints it. paint is a plain function pointer, so
// a painter has to take the canvas and nothing else.
struct Portrait {
    const char* sprite;
    void (*paint)(Canvas&);
};

// Both functions below read this table, so a new portrait needs its painter and a row here. The
// order of the rows is the order in which portrait_art_sprites returns the names.
const Portrait kPortraits[] = {
    {"s_hero_tutorio", paint_alfred},
    {"s_hero_brevnio", paint_brevnio},
    {"s_hero_undead_brevnio", paint_undead_brevnio},
    {"s_hero_orc_warrior", paint_ogrri},
    {"s_hero_demon_angry", paint_tosha},
    {"s_hero_undead_mage", paint_timeless},
    {"s_hero_dwarf_lamp", paint_carl},
    {"s_hero_human_mage", paint_alma},
    {"s_hero_demon_smile", paint_nyxira},
    {"s_hero_demon_poet", paint_elegrom},
    {"s_hero_helmet", paint_drago},
};

}  // namespace

// The names are copied from the table, so the list does not depend on whether the portraits have
// been registered.
std::vector<std::string> portrait_art_sprites() {
    std::vector<std::string> out;
    for (const Portrait& p : kPortraits) out.emplace_back(p.sprite);
    return out;
}

void portrait_art_register() {
    const SpriteModule module("portrait_art");
    // When the module is reported as installed before, the call ends without defining the sprites
    // a second time.
    if (module.installed_before()) return;
    for (const Portrait& p : kPortraits) {
        // The sprite's size and centre come from the same constants the painters draw with. The
        // callback keeps a copy of the function pointer and ignores its int argument, since a
        // painter has one picture to give.
        sprite_define(p.sprite, SpriteInfo{kPortraitSize, kPortraitSize, 1, C, C},
                      [paint = p.paint](Canvas& cv, int) { paint(cv); });
    }
}

}  // namespace kv
