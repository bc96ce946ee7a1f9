/*
 * Paints pictures from plain shapes and registers them as sprites under fixed names.
 * report_art_register hands a painter with its size, frame count and origin to define for each
 * picture; the painter gets a canvas and a frame number and decides what that frame holds. The
 * origin is the middle of each picture, so a draw position is its centre and scaling grows it
 * evenly around that point. The names must be registered before a screen draws by them, which is
 * why the screens call the registration when they are created.
 */
#include "meta_ui/report/art.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/video/art/sprite_art.h"
#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

void define(const std::string& name, int w, int h, int frames, double ox, double oy,
            SpritePainter p) {
    sprite_define(name, SpriteInfo{w, h, frames, ox, oy}, std::move(p));
}

// The shaft is 24 * s high and the head 60 * s, and x runs from cx - 30 * s to cx + 34 * s. For
// the buy button, with centre 80 and s = 1.6, that is 32 to 134.4, inside its disc from 8 to 152.
std::vector<Pt> arrow_right(double cx, double cy, double s) {
    return {{cx - 30 * s, cy - 12 * s}, {cx + 2 * s, cy - 12 * s}, {cx + 2 * s, cy - 30 * s},
            {cx + 34 * s, cy},          {cx + 2 * s, cy + 30 * s}, {cx + 2 * s, cy + 12 * s},
            {cx - 30 * s, cy + 12 * s}};
}

std::vector<Pt> rounded_box(double l, double t, double r, double b, double rad) {
    std::vector<Pt> pts;
    const double cx[4] = {r - rad, r - rad, l + rad, l + rad};
    const double cy[4] = {t + rad, b - rad, b - rad, t + rad};
    // Corner c sweeps a quarter turn from -90 + 90 * c degrees in nine points, 36 in all. y grows
    // downwards, so the centres must stay in the order top right, bottom right, bottom left, top
    // left; swapping two would make the outline cross itself.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= 8; ++i) {
            const double a = -kPi / 2 + kPi / 2 * c + kPi / 2 * i / 8;
            pts.push_back({cx[c] + std::cos(a) * rad, cy[c] + std::sin(a) * rad});
        }
    return pts;
}

// A chest: closed (frame 0) or with its lid up and its gold showing (frame 1).
void paint_chest(Canvas& cv, bool open) {
    const Colour wood{150, 90, 40}, dark{80, 44, 20}, gold{250, 205, 70};
    cv.fill_ellipse(60, 100, 50, 9, c_black, 0.25);
    cv.fill_polygon({{12, 56}, {108, 56}, {104, 100}, {16, 100}}, dark);
    cv.fill_polygon({{16, 58}, {104, 58}, {101, 96}, {19, 96}}, wood);
    if (open) {
        cv.fill_polygon({{14, 56}, {22, 12}, {98, 12}, {106, 56}}, dark);
        cv.fill_polygon({{20, 54}, {26, 18}, {94, 18}, {100, 54}}, Colour{60, 34, 16});
        // The gold goes on after the lid's dark inside. Its ellipse spans y 44 to 68, so it laps
        // over the body's top edge at 56 and looks heaped.
        cv.fill_ellipse(60, 56, 42, 12, gold);
        cv.fill_circle(42, 52, 9, Colour{255, 235, 130});
        cv.fill_circle(70, 50, 8, Colour{255, 235, 130});
        cv.fill_ellipse(50, 46, 10, 4, c_white, 0.7);
    } else {
        cv.fill_polygon({{12, 56}, {18, 30}, {102, 30}, {108, 56}}, Colour{180, 110, 50});
        cv.stroke({{12, 56}, {108, 56}}, 5, gold);
        cv.fill_circle(60, 64, 8, gold);
    }
    // The strap comes last to cross what lies below it. With the lid up it starts at the wood's
    // top edge; closed, it starts at 30 and runs over the lid too.
    cv.stroke({{60, open ? 58.0 : 30.0}, {60, 98}}, 5, gold);
}

}  // namespace

void report_art_register() {
    const SpriteModule module("report_art");
    if (module.installed_before()) return;

    // The buy button: a round plaque with an arrow from the price to the goods; frame 1 its rim.
    const double B = kShopBuyArt / 2.0;
    define("s_shop_buy_button", kShopBuyArt, kShopBuyArt, 2, B, B, [B](Canvas& cv, int f) {
        if (f == 0) {
            cv.fill_circle(B, B, B - 8, Colour{44, 38, 52}, 0.95);
            cv.fill_polygon(arrow_right(B, B, 1.6), Colour{90, 200, 110});
            cv.stroke(arrow_right(B, B, 1.6), 4, Colour{20, 60, 30}, 1, true);
        }
        // Outside the test on f, so frame 0 has the rim as well and frame 1 is the rim alone.
        cv.ring(B, B, B - 8, 7, c_white);
    });
    // The reroll button: a plaque with two turning arrows; the text goes below them.
    define("s_shop_reroll_button", kRerollArtW, kRerollArtH, 2, kRerollArtW / 2.0,
           kRerollArtH / 2.0, [](Canvas& cv, int f) {
               const auto box = rounded_box(6, 6, kRerollArtW - 6, kRerollArtH - 6, 26);
               if (f == 0) {
                   cv.fill_polygon(box, Colour{44, 38, 52}, 0.95);
                   const double cx = kRerollArtW / 2.0, cy = 58, r = 34;
                   for (int half = 0; half < 2; ++half) {
                       std::vector<Pt> arc;
                       // Each arc stops 0.7 radians before the other begins. At radius 34 that gap
                       // is about 24 units long, room for the arrow head, whose tip lies 18 units
                       // past the arc's end along the tangent (tx, ty).
                       const double a0 = half * kPi + 0.3, a1 = a0 + kPi - 0.7;
                       for (int i = 0; i <= 16; ++i) {
                           const double a = a0 + (a1 - a0) * i / 16;
                           arc.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
                       }
                       cv.stroke(arc, 9, Colour{255, 225, 0});
                       const double ex = cx + std::cos(a1) * r, ey = cy + std::sin(a1) * r;
                       const double tx = -std::sin(a1), ty = std::cos(a1);
                       const double nx = std::cos(a1), ny = std::sin(a1);
                       cv.fill_polygon({{ex + tx * 18, ey + ty * 18},
                                        {ex + nx * 14, ey + ny * 14},
                                        {ex - nx * 14, ey - ny * 14}},
                                       Colour{255, 225, 0});
                   }
               }
               cv.stroke(box, 6, c_white, 1, true);
           });
    // The success mark: a green disc with a white tick.
    define("s_success_mark", 64, 64, 1, 32, 32, [](Canvas& cv, int) {
        cv.fill_circle(32, 32, 28, Colour{40, 160, 60});
        cv.ring(32, 32, 28, 3, c_white);
        cv.stroke({{18, 33}, {28, 43}, {46, 22}}, 7, c_white);
    });
    // The continue button, in three layers: background, frame, foreground arrow.
    const double C = kContArt / 2.0;
    define("s_cont_button", kContArt, kContArt, 3, C, C, [C](Canvas& cv, int f) {
        // Each layer is a frame of its own, so the caller can tint the disc and the ring on hover
        // while the arrow stays white.
        if (f == 0) cv.fill_circle(C, C, C - 8, Colour{50, 120, 70});
        if (f == 1) cv.ring(C, C, C - 8, 8, c_white);
        if (f == 2) {
            cv.fill_polygon(arrow_right(C + 2, C, 1.3), c_white);
            cv.stroke(arrow_right(C + 2, C, 1.3), 3, Colour{20, 50, 30}, 1, true);
        }
    });
    define("s_report_chest", kReportChestW, kReportChestH, 2, kReportChestW / 2.0,
           kReportChestH / 2.0, [](Canvas& cv, int f) { paint_chest(cv, f == 1); });
    // The soft glow behind a prize, tinted when drawn: a ray star fading outwards.
    define("s_prize_glow", 256, 256, 1, 128, 128, [](Canvas& cv, int) {
        // Twelve rays stand 30 degrees apart, each about 15 degrees wide, so gaps and rays are
        // equal.
        for (int i = 0; i < 12; ++i) {
            const double a = kPi * 2 * i / 12, w = 0.13;
            cv.fill_polygon({{128, 128},
                             {128 + std::cos(a - w) * 124, 128 + std::sin(a - w) * 124},
                             {128 + std::cos(a + w) * 124, 128 + std::sin(a + w) * 124}},
                            c_white, 0.22);
        }
        // The discs overlap to make the fade: nine of them cover the centre, but only the largest
        // reaches beyond radius 80.
        for (int r = 90; r > 0; r -= 10) cv.fill_circle(128, 128, r, c_white, 0.07);
    });
}

}  // namespace kv
