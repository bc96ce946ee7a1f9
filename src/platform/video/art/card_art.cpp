#include "platform/video/art/card_art.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr Colour kGreen{70, 190, 90}, kRed{225, 60, 60}, kAmber{240, 170, 40}, kBlue{70, 150, 255},
    kInk{250, 250, 245}, kWood{150, 96, 50}, kWoodDark{92, 56, 30}, kGold{255, 214, 70},
    kGrass{96, 150, 70}, kForest{50, 110, 60}, kMagenta{255, 60, 255};

std::vector<Pt> octagon(double cx, double cy, double r) {
    std::vector<Pt> p;
    for (int i = 0; i < 8; ++i) {
        const double a = (22.5 + 45 * i) * kPi / 180;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

std::vector<Pt> arc(double cx, double cy, double r, double a0, double a1, int n = 20) {
    std::vector<Pt> p;
    for (int i = 0; i <= n; ++i) {
        const double a = (a0 + (a1 - a0) * i / n) * kPi / 180;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// ---- terrain signs: liked, disliked, never entered

void good_sign(Canvas& cv) {
    cv.fill_circle(32, 32, 29, c_black, 0.45);
    cv.fill_circle(32, 32, 26, kGreen);
    cv.stroke({{19, 33}, {28, 43}, {46, 21}}, 7, kInk);
}

void bad_sign(Canvas& cv) {
    cv.fill_circle(32, 32, 29, c_black, 0.45);
    cv.fill_circle(32, 32, 26, kAmber);
    // A wavy line: the unit walks there, but reluctantly.
    std::vector<Pt> wave;
    for (int i = 0; i <= 24; ++i) {
        const double x = 16 + i * 32.0 / 24;
        wave.push_back({x, 32 + std::sin(i * kPi / 6) * 5});
    }
    cv.stroke(wave, 6, kInk);
}

void stop_sign(Canvas& cv) {
    cv.fill_polygon(octagon(32, 32, 30), c_black, 0.45);
    cv.fill_polygon(octagon(32, 32, 27), kRed);
    cv.stroke(octagon(32, 32, 22), 2.5, kInk, 0.8, true);
    cv.stroke({{19, 32}, {45, 32}}, 8, kInk);
}

// ---- the help sign: a question mark on a blue disc, 300 units across

void help_sign(Canvas& cv) {
    cv.fill_circle(150, 150, 146, c_black, 0.4);
    cv.fill_ellipse(150, 150, 136, 136, kBlue, 1, [](double, double y) {
        return merge_colour(Colour{120, 190, 255}, Colour{40, 100, 220}, y / 300);
    });
    cv.ring(150, 150, 128, 10, kInk, 0.85);
    std::vector<Pt> q = arc(150, 112, 44, 190, 400, 28);
    q.push_back({150, 166});
    q.push_back({150, 190});
    cv.stroke(q, 30, kInk);
    cv.fill_circle(150, 232, 19, kInk);
}

// ---- convoy member status: 0 escorted out, 1 killed, 2 still waiting

void zoloto_status(Canvas& cv, int f) {
    cv.fill_circle(24, 24, 22, c_black, 0.5);
    if (f == 0) {
        cv.fill_circle(24, 24, 19, kGreen);
        cv.stroke({{14, 25}, {21, 32}, {34, 16}}, 5, kInk);
    } else if (f == 1) {
        cv.fill_circle(24, 24, 19, kRed);
        cv.stroke({{16, 16}, {32, 32}}, 5, kInk);
        cv.stroke({{32, 16}, {16, 32}}, 5, kInk);
    } else {
        cv.fill_circle(24, 24, 19, Colour{120, 128, 150});
        // An hourglass.
        cv.fill_polygon({{16, 13}, {32, 13}, {24, 24}}, kInk);
        cv.fill_polygon({{24, 24}, {32, 35}, {16, 35}}, kInk, 0.85);
        cv.stroke({{15, 12}, {33, 12}}, 3, kInk);
        cv.stroke({{15, 36}, {33, 36}}, 3, kInk);
    }
}

// ---- a chest: frame 0 opened with its gold showing (the pop-up when a unit takes one), frame 1
// closed with its gold rim (the mission card). Both stand on the origin at (100, 100).

void chest(Canvas& cv, int f) {
    if (f == 0) {
        // Smaller than the closed one: the pop-up draws it far larger than the card does.
        cv.fill_ellipse(100, 142, 56, 10, c_black, 0.35);
        cv.fill_polygon({{48, 96}, {152, 96}, {146, 140}, {54, 140}}, kWood, 1, [](double, double y) {
            return merge_colour(kWood, kWoodDark, (y - 96) / 44);
        });
        // The lid thrown back, seen from inside.
        cv.fill_polygon({{48, 96}, {152, 96}, {142, 52}, {58, 52}}, kWoodDark);
        cv.stroke({{48, 96}, {152, 96}, {142, 52}, {58, 52}}, 4, kGold, 0.9, true);
        // The gold heaped over the rim, a few coins catching the light.
        cv.fill_polygon(arc(100, 100, 50, 180, 360, 20), kGold, 1, [](double, double y) {
            return merge_colour(Colour{255, 244, 170}, kGold, (y - 50) / 50);
        });
        for (int i = 0; i < 7; ++i) {
            const double a = (200 + i * 23) * kPi / 180;
            const double cx = 100 + std::cos(a) * 34, cy = 98 + std::sin(a) * 30;
            cv.fill_ellipse(cx, cy, 9, 6, Colour{255, 236, 120});
            cv.stroke(arc(cx, cy, 8, 0, 360, 12), 1.5, Colour{190, 140, 30}, 0.8, true);
        }
        cv.stroke({{48, 96}, {152, 96}}, 6, kGold);
        cv.stroke({{74, 96}, {76, 140}}, 7, kGold, 0.9);
        cv.stroke({{126, 96}, {124, 140}}, 7, kGold, 0.9);
        for (const Pt p : {Pt{70, 44}, Pt{134, 40}, Pt{102, 28}}) {
            cv.fill_polygon({{p.x, p.y - 9}, {p.x + 3, p.y - 3}, {p.x + 9, p.y}, {p.x + 3, p.y + 3},
                             {p.x, p.y + 9}, {p.x - 3, p.y + 3}, {p.x - 9, p.y}, {p.x - 3, p.y - 3}},
                            Colour{255, 250, 220});
        }
        return;
    }
    if (f != 1) return;
    cv.fill_ellipse(100, 150, 84, 14, c_black, 0.35);
    // Body and lid.
    cv.fill_polygon({{22, 80}, {178, 80}, {170, 150}, {30, 150}}, kWood, 1,
                    [](double, double y) { return merge_colour(kWood, kWoodDark, (y - 80) / 70); });
    cv.fill_polygon(arc(100, 80, 80, 180, 360, 24), kWood, 1, [](double, double y) {
        return merge_colour(Colour{190, 126, 70}, kWood, y / 80);
    });
    cv.stroke({{22, 80}, {178, 80}}, 8, kGold);
    cv.stroke({{60, 18}, {60, 150}}, 10, kGold, 0.9);
    cv.stroke({{140, 18}, {140, 150}}, 10, kGold, 0.9);
    cv.fill_polygon({{88, 70}, {112, 70}, {112, 102}, {88, 102}}, kGold);
    cv.fill_circle(100, 84, 5, kWoodDark);
    cv.stroke(arc(100, 80, 80, 180, 360, 24), 5, kWoodDark, 0.8);
}

// ---- the big danger dot, 120 wide as the battle draws it: 1 while it rises, 2 once settled

void danger_dot(Canvas& cv, int f) {
    const double c = 60;
    const double r = f == 1 ? 45 : 50;
    cv.fill_circle(c, c, r + 7, c_black, 0.4);
    cv.fill_ellipse(c, c, r, r, kRed, 1, [r, c](double, double y) {
        return merge_colour(Colour{255, 120, 110}, Colour{190, 20, 30}, (y - c + r) / (2 * r));
    });
    cv.fill_circle(c - 14, c - 16, r * 0.35, Colour{255, 170, 160}, 0.35);
    cv.stroke({{c, 32}, {c, 68}}, 13, kInk);
    cv.fill_circle(c, 85, 8.5, kInk);
}

// ---- the rule pictures

// A pointy-top hex of a small board at (cx, cy).
void board_hex(Canvas& cv, double cx, double cy, double w, Colour fill, double alpha = 1) {
    cv.fill_polygon(Canvas::hex_points(cx, cy, w - 3, (w - 3) * 1.15), fill, alpha);
    cv.stroke(Canvas::hex_points(cx, cy, w - 3, (w - 3) * 1.15), 2, c_black, 0.35, true);
}

void unit_disc(Canvas& cv, double cx, double cy, double r, Colour side, bool facing_right) {
    cv.fill_ellipse(cx, cy + r * 0.9, r * 0.9, r * 0.3, c_black, 0.3);
    cv.fill_circle(cx, cy, r, side);
    cv.ring(cx, cy, r - 2, 4, merge_colour(side, c_black, 0.45));
    const double d = facing_right ? 1 : -1;
    cv.fill_polygon({{cx + d * r * 0.55, cy},
                     {cx - d * r * 0.2, cy - r * 0.4},
                     {cx - d * r * 0.2, cy + r * 0.4}},
                    kInk);
}

// Attacks: a unit facing right, its zone two cells ahead lit, an enemy steps in and is struck.
void attack_picture(Canvas& cv, int f) {
    const double t = static_cast<double>(f) / kRulePictureFrames;
    cv.fill_polygon({{0, 0}, {320, 0}, {320, 200}, {0, 200}}, Colour{30, 28, 40}, 0.85);
    const double w = 56, row = w * 1.15 * 0.75;
    const double y0 = 100 - row;
    for (int r = 0; r < 3; ++r) {
        const double off = (r % 2) ? w / 2 : 0;
        for (int c = 0; c < 5; ++c) {
            const double cx = 48 + c * w + off, cy = y0 + r * row;
            Colour fill = r == 1 ? kGrass : merge_colour(kGrass, kForest, 0.5);
            board_hex(cv, cx, cy, w, fill);
        }
    }
    // The zone: the two cells ahead in the unit's row glow red.
    const double pulse = 0.35 + 0.25 * std::sin(t * 4 * kPi);
    for (int c = 2; c <= 3; ++c) board_hex(cv, 48 + c * w + w / 2, y0 + row, w, kRed, pulse);
    unit_disc(cv, 48 + w + w / 2, y0 + row, 18, kBlue, true);
    // The enemy walks in from the right and stops in the zone.
    const double walk = std::min(1.0, t * 2.2);
    const double ex = 48 + 4 * w + w / 2 - walk * w;
    const bool struck = t > 0.5 && t < 0.8;
    unit_disc(cv, ex, y0 + row, 18, struck ? Colour{255, 170, 170} : kRed, false);
    if (t > 0.45) {
        // The strike: a slash from the unit to the enemy.
        const double k = std::min(1.0, (t - 0.45) / 0.15);
        const double sx = 48 + w + w / 2 + 20;
        cv.stroke({{sx, y0 + row}, {sx + (ex - 20 - sx) * k, y0 + row}}, 6, kGold, 0.9);
        if (struck) {
            for (int i = 0; i < 6; ++i) {
                const double a = i * kPi / 3 + t * 3;
                cv.stroke({{ex + std::cos(a) * 10, y0 + row + std::sin(a) * 10},
                           {ex + std::cos(a) * 26, y0 + row + std::sin(a) * 26}},
                          4, kGold);
            }
        }
    }
}

// Moves: three rows and the middle line; the unit walks right along its row and turns onto
// the liked terrain, stopping before the line it never crosses by itself.
void move_picture(Canvas& cv, int f) {
    const double t = static_cast<double>(f) / kRulePictureFrames;
    cv.fill_polygon({{0, 0}, {480, 0}, {480, 300}, {0, 300}}, Colour{30, 28, 40}, 0.85);
    const double w = 64, row = w * 1.15 * 0.75;
    const double y0 = 150 - 1.5 * row;
    for (int r = 0; r < 4; ++r) {
        const double off = (r % 2) ? w / 2 : 0;
        for (int c = 0; c < 7; ++c) {
            const double cx = 40 + c * w + off, cy = y0 + r * row;
            const bool forest = (r == 0 && c >= 2) || (r == 1 && c == 4);
            board_hex(cv, cx, cy, w, forest ? kForest : kGrass);
            if (forest) {
                cv.fill_polygon({{cx, cy - 18}, {cx + 12, cy + 6}, {cx - 12, cy + 6}},
                                Colour{30, 80, 40});
            }
        }
    }
    // The middle line between rows 1 and 2.
    const double ly = y0 + 1.5 * row;
    for (int k = 0; k < 24; ++k) {
        if (k % 2) continue;
        cv.stroke({{k * 20.0, ly}, {k * 20.0 + 16, ly}}, 4, kMagenta, 0.9);
    }
    // The walk: along row 1 to the right, then up onto the forest it likes.
    const Pt path[] = {{40 + w / 2, y0 + row},
                       {40 + w + w / 2, y0 + row},
                       {40 + 2 * w + w / 2, y0 + row},
                       {40 + 3 * w, y0},
                       {40 + 4 * w, y0}};
    const double pos = std::min(4.0, t * 5.5);
    const int i = std::min(3, static_cast<int>(pos));
    const double k = pos - i;
    const Pt a = path[i], b = path[i + 1];
    const double hop = -std::sin(k * kPi) * 10;
    for (int j = 0; j < 4; ++j) {
        cv.stroke({path[j], path[j + 1]}, 3, kInk, j < i ? 0.25 : 0.6);
    }
    unit_disc(cv, a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k + hop, 20, kBlue, true);
}

// The action hex as a hint shows it: the dark hex fills wedge by wedge as sparks fly in from
// the right, then glows once full.
void action_hex_picture(Canvas& cv, int f) {
    const double t = static_cast<double>(f) / kActionHexPictureFrames;
    const double cx = kActionHexPictureW / 2.0, cy = 110, r = 92;
    auto corner = [&](int k, double rr) {
        const double a = (-90 + 60 * k) * kPi / 180;
        return Pt{cx + std::cos(a) * rr, cy + std::sin(a) * rr};
    };
    auto hex = [&](double rr) {
        std::vector<Pt> p;
        for (int k = 0; k < 6; ++k) p.push_back(corner(k, rr));
        return p;
    };
    // Wedge s (0 to 5) between the centre and one edge, pulled in so neighbours show a gap.
    auto wedge = [&](int w) {
        const Pt a = corner(w, r - 10), b = corner(w + 1, r - 10);
        const Pt m{(cx + a.x + b.x) / 3, (cy + a.y + b.y) / 3};
        auto in = [&](Pt p) { return Pt{p.x + (m.x - p.x) * 0.14, p.y + (m.y - p.y) * 0.14}; };
        return std::vector<Pt>{in({cx, cy}), in(a), in(b)};
    };
    const Colour spark{255, 190, 90}, lit{255, 160, 64};
    cv.fill_polygon(hex(r + 6), Colour{20, 14, 10}, 0.92);
    cv.stroke(hex(r), 7, kInk, 1, true);
    // Six sparks over the first 80 %: each flies in along an arc and fills its wedge.
    const double per = 0.8 / 6;
    const int filled = std::min(6, static_cast<int>(t / per));
    for (int w = 0; w < 6; ++w) {
        if (w < filled) cv.fill_polygon(wedge(w), lit);
        else cv.stroke(wedge(w), 2, kInk, 0.35, true);
    }
    if (filled < 6) {
        const double k = (t - filled * per) / per;  // 0..1 along this spark's flight
        const auto w = wedge(filled);
        const Pt to{(w[0].x + w[1].x + w[2].x) / 3, (w[0].y + w[1].y + w[2].y) / 3};
        const Pt from{kActionHexPictureW - 14.0, 22};
        const Pt at{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k - std::sin(k * kPi) * 30};
        for (int i = 1; i <= 4; ++i) {
            const double kk = std::max(0.0, k - i * 0.06);
            const Pt p{from.x + (to.x - from.x) * kk,
                       from.y + (to.y - from.y) * kk - std::sin(kk * kPi) * 30};
            cv.fill_circle(p.x, p.y, 7 - i * 1.3, spark, 0.5 - i * 0.1);
        }
        std::vector<Pt> star;
        for (int i = 0; i < 8; ++i) {
            const double a = (-90 + 45 * i) * kPi / 180;
            const double rr = i % 2 ? 6 : 17;
            star.push_back({at.x + std::cos(a) * rr, at.y + std::sin(a) * rr});
        }
        cv.fill_circle(at.x, at.y, 12, spark, 0.35);
        cv.fill_polygon(star, spark);
    } else {
        // Full: the whole hex glows and pulses.
        const double glow = 0.35 + 0.3 * std::sin((t - 0.8) / 0.2 * kPi);
        cv.fill_polygon(hex(r - 6), Colour{255, 220, 140}, glow);
        cv.stroke(hex(r + 2), 5, spark, 0.9, true);
    }
}

}  // namespace

void card_art_register() {
    const SpriteModule module("card_art");
    if (module.installed_before()) return;
    sprite_define("s_good_sign", SpriteInfo{64, 64, 1, 32, 32},
                [](Canvas& cv, int) { good_sign(cv); });
    sprite_define("s_bad_sign", SpriteInfo{64, 64, 1, 32, 32}, [](Canvas& cv, int) { bad_sign(cv); });
    sprite_define("s_stop_sign", SpriteInfo{64, 64, 1, 32, 32},
                [](Canvas& cv, int) { stop_sign(cv); });
    sprite_define("s_help1", SpriteInfo{300, 300, 1, 150, 150},
                [](Canvas& cv, int) { help_sign(cv); });
    sprite_define("s_zoloto_statuses", SpriteInfo{48, 48, 3, 24, 24}, zoloto_status);
    sprite_define("s_chest", SpriteInfo{200, 170, 2, 100, 100}, chest);
    sprite_define("s_danger_dot_big", SpriteInfo{120, 120, 3, 60, 60}, danger_dot);
    sprite_define("s_tutor_screens_atk", SpriteInfo{320, 200, kRulePictureFrames, 160, 0},
                attack_picture);
    sprite_define("s_tutor_screen_move", SpriteInfo{480, 300, kRulePictureFrames, 240, 0},
                move_picture);
    // A white dot with a dark rim: the dotted arrows of the run map and of the battle's plan.
    sprite_define("rough_white_massive_outline_particle", SpriteInfo{180, 180, 1, 90, 90},
                  [](Canvas& cv, int) {
                      cv.fill_circle(90, 90, 86, Colour{20, 20, 20}, 0.9);
                      cv.fill_circle(90, 90, 64, c_white);
                  });
    sprite_define("s_tutor_screen_hex",
                  SpriteInfo{kActionHexPictureW, kActionHexPictureH, kActionHexPictureFrames,
                             kActionHexPictureW / 2.0, 0},
                  action_hex_picture);
}

}  // namespace kv
