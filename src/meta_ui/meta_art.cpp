#include "meta_ui/meta_art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/video/art/card_art.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<Pt> rounded_rect(double l, double t, double r, double b, double rad) {
    std::vector<Pt> pts;
    const double cx[4] = {r - rad, r - rad, l + rad, l + rad};
    const double cy[4] = {t + rad, b - rad, b - rad, t + rad};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= 8; ++i) {
            const double a = -kPi / 2 + kPi / 2 * c + kPi / 2 * i / 8;
            pts.push_back({cx[c] + std::cos(a) * rad, cy[c] + std::sin(a) * rad});
        }
    }
    return pts;
}

// A trader: a robed figure with a hood or a hat, standing like the unit figures (its origin
// at the feet) so that it shares their shadows and scales.
struct TraderLook {
    Colour robe, trim, skin;
    int hat;  // 0 hood, 1 pointed hat with a moon, 2 apron and hammer, 3 masked, wide hat
};

void paint_trader(Canvas& cv, const TraderLook& t) {
    const double cx = 90, foot = 178;
    cv.fill_ellipse(cx, foot, 50, 12, c_black, 0.3);
    // Robe.
    cv.fill_polygon(
        {{cx - 46, foot - 2}, {cx - 30, foot - 96}, {cx + 30, foot - 96}, {cx + 46, foot - 2}},
        t.robe, 1, [&](double, double y) {
            return merge_colour(t.robe, c_black, std::clamp((y - 80) / 300, 0.0, 0.4));
        });
    cv.stroke({{cx - 46, foot - 2}, {cx + 46, foot - 2}}, 6, t.trim);
    cv.stroke({{cx, foot - 96}, {cx, foot - 4}}, 4, t.trim, 0.8);
    // Arms and hands.
    cv.fill_ellipse(cx - 34, foot - 70, 10, 26, merge_colour(t.robe, c_black, 0.2));
    cv.fill_ellipse(cx + 34, foot - 70, 10, 26, merge_colour(t.robe, c_black, 0.2));
    cv.fill_circle(cx - 36, foot - 46, 7, t.skin);
    cv.fill_circle(cx + 36, foot - 46, 7, t.skin);
    // Head.
    const double hy = foot - 118;
    cv.fill_circle(cx, hy, 22, t.skin);
    cv.fill_circle(cx - 8, hy - 2, 3, Colour{30, 20, 20});
    cv.fill_circle(cx + 8, hy - 2, 3, Colour{30, 20, 20});
    switch (t.hat) {
        case 0:  // the merchant: a hood and a purse
            cv.fill_polygon({{cx - 28, hy + 8},
                             {cx - 24, hy - 26},
                             {cx, hy - 36},
                             {cx + 24, hy - 26},
                             {cx + 28, hy + 8},
                             {cx + 18, hy - 14},
                             {cx - 18, hy - 14}},
                            t.robe);
            cv.fill_circle(cx + 40, foot - 36, 12, Colour{200, 150, 40});
            cv.ring(cx + 40, foot - 36, 12, 2, Colour{120, 80, 20});
            break;
        case 1:  // the moon priestess: a tall hat and a crescent
            cv.fill_polygon({{cx - 30, hy - 12}, {cx, hy - 70}, {cx + 30, hy - 12}}, t.robe);
            cv.stroke({{cx - 30, hy - 12}, {cx + 30, hy - 12}}, 5, t.trim);
            cv.fill_circle(cx, hy - 38, 9, Colour{240, 240, 200});
            cv.fill_circle(cx + 5, hy - 41, 8, t.robe);
            break;
        case 2:  // the blacksmith: a cap, a beard and a hammer
            cv.fill_ellipse(cx, hy - 16, 24, 12, Colour{70, 50, 40});
            cv.fill_polygon({{cx - 18, hy + 6}, {cx, hy + 34}, {cx + 18, hy + 6}},
                            Colour{150, 80, 40});
            cv.stroke({{cx + 40, foot - 40}, {cx + 52, foot - 100}}, 6, Colour{110, 70, 40});
            cv.fill_polygon({{cx + 38, foot - 112},
                             {cx + 68, foot - 104},
                             {cx + 64, foot - 90},
                             {cx + 34, foot - 98}},
                            Colour{150, 150, 160});
            break;
        default:  // the mystery trader: a wide hat and a mask, a question on the robe
            cv.fill_ellipse(cx, hy - 18, 44, 9, Colour{40, 30, 60});
            cv.fill_ellipse(cx, hy - 30, 20, 16, Colour{40, 30, 60});
            cv.fill_polygon(
                {{cx - 20, hy - 6}, {cx + 20, hy - 6}, {cx + 16, hy + 6}, {cx - 16, hy + 6}},
                Colour{20, 20, 30});
            cv.fill_circle(cx - 8, hy, 3, Colour{255, 225, 0});
            cv.fill_circle(cx + 8, hy, 3, Colour{255, 225, 0});
            cv.ring(cx, foot - 64, 12, 4, t.trim);
            cv.fill_polygon({{cx - 4, foot - 52},
                             {cx + 4, foot - 52},
                             {cx + 4, foot - 40},
                             {cx - 4, foot - 40}},
                            t.robe);
            cv.fill_circle(cx, foot - 30, 4, t.trim);
            break;
    }
}

void define(const std::string& name, int w, int h, int frames, double ox, double oy,
            SpritePainter p) {
    sprite_define(name, SpriteInfo{w, h, frames, ox, oy}, std::move(p));
}

}  // namespace

std::vector<Pt> heart_points(double cx, double cy, double s) {
    std::vector<Pt> pts;
    for (int i = 0; i < 72; ++i) {
        const double t = 2 * kPi * i / 72;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({cx + x * s, cy - y * s});
    }
    return pts;
}

std::vector<Pt> star_points(double cx, double cy, double r1, double r2, int n, double rot) {
    std::vector<Pt> pts;
    for (int i = 0; i < n * 2; ++i) {
        const double a = rot + kPi * i / n;
        const double r = i % 2 == 0 ? r1 : r2;
        pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return pts;
}

double facing_xscale(std::string_view, double xscale) {
    return xscale;
}

void meta_art_register() {
    card_art_register();  // the dots of the dotted arrow
    const SpriteModule module("meta_art");
    if (module.installed_before()) return;
    const int S = kMetaIconArt;
    const double C = S / 2.0;

    // The tab plaque: a dark board with a light rim; frame 1 is the rim alone.
    define(
        "s_meta_button", kMetaButtonW, kMetaButtonH, 2, kMetaButtonW / 2.0, kMetaButtonH / 2.0,
        [](Canvas& cv, int f) {
            const auto r = rounded_rect(6, 6, kMetaButtonW - 6, kMetaButtonH - 6, 22);
            if (f == 0) {
                cv.fill_polygon(r, Colour{44, 38, 52}, 0.92, [](double, double y) {
                    return merge_colour(Colour{70, 60, 82}, Colour{30, 26, 36}, y / kMetaButtonH);
                });
            }
            cv.stroke(r, 5, c_white, 1, true);
        });
    // Coin.
    define("s_coin", S, S, 1, C, C, [C](Canvas& cv, int) {
        cv.fill_circle(C, C, 90, Colour{150, 100, 20});
        cv.fill_circle(C, C, 82, Colour{240, 190, 50});
        cv.ring(C, C, 62, 6, Colour{190, 130, 30});
        cv.fill_polygon(star_points(C, C, 40, 16, 5), Colour{255, 230, 120});
        cv.fill_ellipse(C - 30, C - 36, 18, 10, c_white, 0.45);
    });
    // Experience: a violet crystal with a glint.
    define("s_expa", S, S, 1, C, C, [C](Canvas& cv, int) {
        cv.fill_circle(C, C, 80, Colour{120, 80, 255}, 0.25);
        const std::vector<Pt> gem = {
            {C, 12}, {C + 60, C - 20}, {C + 40, C + 76}, {C - 40, C + 76}, {C - 60, C - 20}};
        cv.fill_polygon(gem, Colour{150, 100, 255}, 1, [C](double x, double y) {
            return merge_colour(Colour{200, 170, 255}, Colour{80, 40, 200},
                                std::clamp((x - C + y - 12) / 260, 0.0, 1.0));
        });
        cv.stroke(gem, 5, Colour{60, 20, 150}, 1, true);
        cv.stroke({{C, 12}, {C, C + 76}}, 3, Colour{230, 220, 255}, 0.6);
        cv.stroke({{C - 60, C - 20}, {C + 60, C - 20}}, 3, Colour{230, 220, 255}, 0.6);
        cv.fill_polygon(star_points(C - 26, C - 44, 18, 5, 4), c_white, 0.9);
    });
    // A large heart for the icons and the header.
    define("s_heart_big", S, S, 1, C, C, [C](Canvas& cv, int) {
        cv.fill_polygon(heart_points(C, C - 6, 5.6), Colour{110, 10, 30});
        cv.fill_polygon(heart_points(C, C - 6, 5.0), Colour{235, 50, 70}, 1, [](double, double y) {
            return merge_colour(Colour{255, 120, 130}, Colour{190, 20, 50}, y / 200);
        });
        cv.fill_ellipse(C - 40, C - 40, 16, 10, c_white, 0.5);
    });
    // The missing mark: a red disc with a white cross.
    define("s_missing_mark", 64, 64, 1, 32, 32, [](Canvas& cv, int) {
        cv.fill_circle(32, 32, 28, Colour{200, 30, 30});
        cv.ring(32, 32, 28, 3, c_white);
        cv.stroke({{20, 20}, {44, 44}}, 6, c_white);
        cv.stroke({{44, 20}, {20, 44}}, 6, c_white);
    });
    // The enemy marker: a red hex plate the enemy figure stands on.
    define("s_enemy_marker", S, S, 1, C, C, [C](Canvas& cv, int) {
        cv.fill_polygon(Canvas::hex_points(C, C, 150, 172), Colour{200, 40, 40}, 0.85);
        cv.stroke(Canvas::hex_points(C, C, 150, 172), 6, Colour{255, 130, 130}, 1, true);
    });
    // The done flag: a white banner on a pole.
    define("s_flag_done", S, S, 1, C, C, [C](Canvas& cv, int) {
        cv.stroke({{C - 30, C + 70}, {C - 30, C - 70}}, 8, Colour{90, 60, 40});
        const std::vector<Pt> flag = {{C - 26, C - 68},
                                      {C + 60, C - 50},
                                      {C + 36, C - 28},
                                      {C + 60, C - 6},
                                      {C - 26, C - 14}};
        cv.fill_polygon(flag, Colour{240, 240, 240});
        cv.stroke(flag, 4, Colour{60, 60, 60}, 1, true);
        cv.stroke({{C - 6, C - 40}, {C + 6, C - 28}, {C + 28, C - 54}}, 6, Colour{40, 160, 60});
    });
    // The boss mark: a red skull-crown behind the boss node.
    define("s_boss", S, S, 1, C, C, [C](Canvas& cv, int) {
        cv.fill_polygon(star_points(C, C, 96, 60, 9), Colour{220, 20, 20});
        cv.fill_polygon(star_points(C, C, 70, 44, 9), Colour{120, 0, 0});
    });
    // Mission sizes (short, medium, long): one, two or three road stripes on a disc.
    define("s_mission_sizes", 96, 96, 3, 48, 48, [](Canvas& cv, int f) {
        cv.fill_circle(48, 48, 44, Colour{30, 30, 40});
        cv.ring(48, 48, 44, 4, Colour{255, 225, 0});
        const int n = std::clamp(f, 0, 2) + 1;
        for (int i = 0; i < n; ++i) {
            const double x = 48 + (i - (n - 1) / 2.0) * 20;
            cv.fill_polygon({{x - 6, 72}, {x - 3, 24}, {x + 3, 24}, {x + 6, 72}}, c_white);
        }
    });
    // Mission types (convoy, defence, capture): a wagon wheel, a shield, a chest.
    define("s_mission_icons", 96, 96, 3, 48, 48, [](Canvas& cv, int f) {
        cv.fill_circle(48, 48, 44, Colour{30, 30, 40});
        cv.ring(48, 48, 44, 4, Colour{255, 225, 0});
        if (f == 0) {
            cv.ring(48, 48, 24, 6, c_white);
            for (int i = 0; i < 4; ++i) {
                const double a = kPi * i / 4;
                cv.stroke({{48 + std::cos(a) * 24, 48 + std::sin(a) * 24},
                           {48 - std::cos(a) * 24, 48 - std::sin(a) * 24}},
                          4, c_white);
            }
        } else if (f == 1) {
            const std::vector<Pt> sh = {{24, 24}, {72, 24}, {70, 50}, {48, 76}, {26, 50}};
            cv.fill_polygon(sh, Colour{90, 140, 230});
            cv.stroke(sh, 4, c_white, 1, true);
        } else {
            cv.fill_polygon({{22, 42}, {74, 42}, {74, 72}, {22, 72}}, Colour{170, 110, 40});
            cv.fill_polygon({{22, 42}, {26, 28}, {70, 28}, {74, 42}}, Colour{200, 140, 60});
            cv.stroke({{22, 42}, {74, 42}}, 4, Colour{255, 225, 0});
            cv.fill_circle(48, 50, 5, Colour{255, 225, 0});
        }
    });
    // A chest, as the card's row of chests shows it.
    define("s_meta_chest", 100, 80, 1, 50, 50, [](Canvas& cv, int) {
        const Colour wood{150, 90, 40}, dark{80, 44, 20}, gold{250, 205, 70};
        cv.fill_ellipse(50, 70, 44, 9, c_black, 0.25);
        cv.fill_polygon({{8, 36}, {92, 36}, {88, 72}, {12, 72}}, dark);
        cv.fill_polygon({{12, 38}, {88, 38}, {85, 68}, {15, 68}}, wood);
        cv.fill_polygon({{8, 36}, {14, 14}, {86, 14}, {92, 36}}, Colour{180, 110, 50});
        cv.stroke({{8, 36}, {92, 36}}, 5, gold);
        cv.stroke({{50, 14}, {50, 70}}, 5, gold);
        cv.fill_circle(50, 44, 7, gold);
    });
    // The traders.
    const TraderLook looks[] = {
        {Colour{60, 130, 70}, Colour{230, 200, 80}, Colour{240, 200, 170}, 0},
        {Colour{70, 70, 170}, Colour{220, 220, 255}, Colour{230, 210, 230}, 1},
        {Colour{120, 70, 40}, Colour{200, 200, 200}, Colour{220, 170, 130}, 2},
        {Colour{60, 30, 90}, Colour{255, 225, 0}, Colour{200, 180, 200}, 3},
    };
    const char* names[] = {"s_Merchant_idle", "s_MoonPriestess_idle", "s_Blacksmith_idle",
                           "s_MysteryTrader_idle"};
    for (int i = 0; i < 4; ++i) {
        const TraderLook t = looks[i];
        define(names[i], 180, 200, 1, 90, 178, [t](Canvas& cv, int) { paint_trader(cv, t); });
    }
    // The heroes who stand as the act's boss of faction "h": three of them side by side,
    // the middle one in front. Their figures are defined now, painted with this picture.
    std::vector<SpriteId> heroes;
    for (const char* code : {"\u03b2", "\u03b1", "\u03b3"})
        heroes.push_back(sprite_find(unit_figure_sprite(code, 2)));
    define("s_drago_heroes_all", 300, 210, 1, 150, 188, [heroes](Canvas& cv, int) {
        const int xs[3] = {0, 120, 60};
        const int ys[3] = {4, 4, 10};
        for (int i = 0; i < 3; ++i) {
            if (heroes[static_cast<std::size_t>(i)] == kNoSpriteId) continue;
            cv.blit_canvas(sprite_paint(heroes[static_cast<std::size_t>(i)], 0), xs[i], ys[i]);
        }
    });
    // The dotted arrow: its dots are the shared art's, the arrow head points right.
    define("s_mouse_cursor_snake_2", 64, 56, 1, 36, 28, [](Canvas& cv, int) {
        const std::vector<Pt> head = {{4, 4}, {62, 28}, {4, 52}, {18, 28}};
        cv.fill_polygon(head, Colour{20, 20, 20}, 0.9);
        cv.fill_polygon({{12, 12}, {52, 28}, {12, 44}, {22, 28}}, c_white);
    });
}

}  // namespace kv
