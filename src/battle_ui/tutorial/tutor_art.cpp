// The help window's art, drawn by code: the page pictures (small animated scenes of the
// battle: the convoy's road, a unit and its card, the plan's arrows, the spark counter, a card
// played onto the board, the turn-order strip, the undo), the previous/next arrow and the
// tutor's portrait with its blink.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle_ui/tutorial/o_tutor_splash.h"
#include "platform/video/art/card_art.h"
#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFrames = 24;
constexpr int kW = 400, kH = 220;

constexpr Colour kBack{30, 28, 40}, kGrass{96, 150, 70}, kForest{50, 110, 60},
    kMountain{130, 124, 118}, kRoad{176, 140, 92}, kBlue{70, 150, 255}, kRed{225, 60, 60},
    kGold{255, 214, 70}, kInk{250, 250, 245}, kMagenta{255, 60, 255}, kCard{238, 226, 196},
    kCardEdge{120, 92, 60};

double phase_of(int f) {
    return static_cast<double>(f % kFrames) / kFrames;
}

double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

void backdrop(Canvas& cv) {
    cv.fill_polygon({{0, 0}, {kW, 0}, {kW, kH}, {0, kH}}, kBack, 0.85);
}

// A pointy-top cell of a small board.
void cell(Canvas& cv, double cx, double cy, double w, Colour fill, double alpha = 1) {
    const double h = w * 1.15;
    cv.fill_polygon(Canvas::hex_points(cx, cy, w - 3, h - 3), fill, alpha);
    cv.stroke(Canvas::hex_points(cx, cy, w - 3, h - 3), 2, c_black, 0.35, true);
}

// Centre of cell (col, row) of a board with cells w wide, its first cell at (x0, y0).
Pt at(int col, int row, double w, double x0, double y0) {
    const double rowh = w * 1.15 * 0.75;
    return {x0 + col * w + (row % 2 ? w / 2 : 0), y0 + row * rowh};
}

void board(Canvas& cv, int cols, int rows, double w, double x0, double y0,
           const std::vector<Pt>& forest = {}, const std::vector<Pt>& road = {}) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Colour fill = kGrass;
            for (const Pt& p : forest)
                if (static_cast<int>(p.x) == c && static_cast<int>(p.y) == r) fill = kForest;
            for (const Pt& p : road)
                if (static_cast<int>(p.x) == c && static_cast<int>(p.y) == r) fill = kRoad;
            const Pt p = at(c, r, w, x0, y0);
            cell(cv, p.x, p.y, w, fill);
            if (fill == kForest) {
                cv.fill_polygon({{p.x, p.y - 14}, {p.x + 10, p.y + 5}, {p.x - 10, p.y + 5}},
                                Colour{30, 80, 40});
            }
        }
    }
}

// A unit: a disc in its side's colour with a nose showing where it faces.
void unit(Canvas& cv, double cx, double cy, double r, Colour side, bool right = true) {
    cv.fill_ellipse(cx, cy + r * 0.9, r * 0.9, r * 0.3, c_black, 0.3);
    cv.fill_circle(cx, cy, r, side);
    cv.ring(cx, cy, r - 2, 3, merge_colour(side, c_black, 0.45));
    const double d = right ? 1 : -1;
    cv.fill_polygon({{cx + d * r * 0.55, cy},
                     {cx - d * r * 0.2, cy - r * 0.4},
                     {cx - d * r * 0.2, cy + r * 0.4}},
                    kInk);
}

// The convoy's wagon with its heart.
void wagon(Canvas& cv, double cx, double cy) {
    cv.fill_ellipse(cx, cy + 14, 20, 5, c_black, 0.3);
    cv.fill_polygon({{cx - 18, cy - 8}, {cx + 18, cy - 8}, {cx + 16, cy + 8}, {cx - 16, cy + 8}},
                    Colour{150, 96, 50});
    cv.fill_circle(cx - 10, cy + 10, 5, Colour{60, 40, 24});
    cv.fill_circle(cx + 10, cy + 10, 5, Colour{60, 40, 24});
    cv.fill_circle(cx - 3, cy - 2, 4, kRed);
    cv.fill_circle(cx + 3, cy - 2, 4, kRed);
    cv.fill_polygon({{cx - 7, cy}, {cx + 7, cy}, {cx, cy + 7}}, kRed);
}

// The mouse pointer, its tip at (x, y).
void pointer(Canvas& cv, double x, double y) {
    const std::vector<Pt> arrow{{x, y},           {x, y + 24},      {x + 6, y + 18},
                                {x + 11, y + 28}, {x + 15, y + 26}, {x + 10, y + 17},
                                {x + 18, y + 17}};
    cv.fill_polygon(arrow, c_white);
    cv.stroke(arrow, 2, c_black, 1, true);
}

// A small card: a unit's figure on top, a few lines of text under it.
void card(Canvas& cv, double x, double y, double w, double h, Colour figure, double alpha = 1) {
    cv.fill_polygon(
        {{x + 3, y + 4}, {x + w + 3, y + 4}, {x + w + 3, y + h + 4}, {x + 3, y + h + 4}}, c_black,
        0.35 * alpha);
    cv.fill_polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, kCard, alpha);
    cv.stroke({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, 3, kCardEdge, alpha, true);
    cv.fill_circle(x + w / 2, y + h * 0.3, std::min(w, h) * 0.2, figure, alpha);
    for (int i = 0; i < 3; ++i) {
        const double ly = y + h * (0.58 + 0.12 * i);
        cv.stroke({{x + w * 0.15, ly}, {x + w * (i == 2 ? 0.55 : 0.85), ly}}, 3, kCardEdge,
                  0.7 * alpha);
    }
}

// A dashed arrow from a to b, drawn up to the fraction k of its length.
void plan_arrow(Canvas& cv, Pt a, Pt b, double k, Colour c) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len <= 0 || k <= 0) return;
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    const double end = len * std::min(1.0, k);
    for (double d = 0; d < end - 10; d += 14) {
        const double e = std::min(d + 8, end - 10);
        cv.stroke({{a.x + ux * d, a.y + uy * d}, {a.x + ux * e, a.y + uy * e}}, 4, c);
    }
    const Pt tip{a.x + ux * end, a.y + uy * end};
    cv.fill_polygon({tip,
                     {tip.x - ux * 12 - uy * 7, tip.y - uy * 12 + ux * 7},
                     {tip.x - ux * 12 + uy * 7, tip.y - uy * 12 - ux * 7}},
                    c);
}

// ---- the pictures

// The road across the board, the convoy travelling along it past the enemies.
void paint_convoy_road(Canvas& cv, int f) {
    backdrop(cv);
    const double w = 50, x0 = 40, y0 = 50;
    std::vector<Pt> road;
    for (int c = 0; c < 7; ++c) road.push_back({static_cast<double>(c), 1});
    board(cv, 7, 3, w, x0, y0, {{2, 0}, {5, 2}, {6, 0}}, road);
    const double t = phase_of(f);
    const Pt a = at(0, 1, w, x0, y0), b = at(6, 1, w, x0, y0);
    const double k = smooth(t * 1.15);
    wagon(cv, a.x + (b.x - a.x) * k, a.y - 4);
    const Pt e1 = at(4, 0, w, x0, y0), e2 = at(3, 2, w, x0, y0);
    unit(cv, e1.x, e1.y, 15, kRed, false);
    unit(cv, e2.x, e2.y, 15, kRed, false);
    const Pt goal = at(6, 1, w, x0, y0);
    cv.ring(goal.x, goal.y, 22 + 3 * std::sin(t * 4 * kPi), 3, kGold);
}

// The pointer comes onto a unit and its card opens beside it.
void paint_unit_card(Canvas& cv, int f) {
    backdrop(cv);
    const double w = 56, x0 = 40, y0 = 60;
    board(cv, 4, 3, w, x0, y0, {{1, 0}, {0, 2}});
    const Pt u = at(1, 1, w, x0, y0);
    unit(cv, u.x, u.y, 16, kBlue);
    const double t = phase_of(f);
    const double k = smooth(t * 2.5);
    pointer(cv, 40 + (u.x - 40) * k, 200 + (u.y - 200) * k);
    if (t > 0.4) {
        const double open = smooth((t - 0.4) * 5);
        const double h = 150 * open;
        card(cv, 270, 110 - h / 2, 100, std::max(4.0, h), kBlue, open);
        // The path the unit means to take, as the card shows it.
        plan_arrow(cv, {u.x + 18, u.y}, at(3, 1, w, x0, y0), open, kGold);
    }
}

// Every unit's planned move and strike as arrows that grow, then the enemy is hit.
void paint_plan(Canvas& cv, int f) {
    backdrop(cv);
    const double w = 50, x0 = 36, y0 = 50;
    board(cv, 7, 3, w, x0, y0, {{3, 0}, {2, 2}});
    const double t = phase_of(f);
    const Pt a = at(1, 0, w, x0, y0), b = at(1, 2, w, x0, y0), e = at(5, 1, w, x0, y0);
    unit(cv, a.x, a.y, 14, kBlue);
    unit(cv, b.x, b.y, 14, kBlue);
    unit(cv, e.x, e.y, 14, kRed, false);
    const double k = smooth(t * 1.6);
    plan_arrow(cv, {a.x + 16, a.y}, at(4, 0, w, x0, y0), k, kGold);
    plan_arrow(cv, {b.x + 16, b.y}, at(4, 2, w, x0, y0), k, kGold);
    plan_arrow(cv, {e.x - 16, e.y}, at(3, 1, w, x0, y0), k, Colour{255, 120, 120});
    if (t > 0.65) {
        // The strike mark on the enemy the plan ends at.
        const double pulse = 0.5 + 0.5 * std::sin((t - 0.65) * 6 * kPi);
        const Pt s = at(4, 1, w, x0, y0);
        cv.ring(s.x, s.y, 16 + 4 * pulse, 4, kRed);
        cv.stroke({{s.x - 8, s.y - 8}, {s.x + 8, s.y + 8}}, 4, kRed);
        cv.stroke({{s.x + 8, s.y - 8}, {s.x - 8, s.y + 8}}, 4, kRed);
    }
}

// A unit's own path and card: the pointer rests on it, the cells it walks light one by one.
void paint_own_path(Canvas& cv, int f) {
    backdrop(cv);
    const double w = 54, x0 = 34, y0 = 54;
    board(cv, 5, 3, w, x0, y0, {{3, 0}, {4, 0}});
    const double t = phase_of(f);
    const Pt path[] = {at(0, 1, w, x0, y0), at(1, 1, w, x0, y0), at(2, 1, w, x0, y0),
                       at(3, 0, w, x0, y0)};
    const int lit = std::min(3, static_cast<int>(t * 5));
    for (int i = 1; i <= lit; ++i) cell(cv, path[i].x, path[i].y, w, kGold, 0.35);
    const double pos = std::min(3.0, t * 4.5);
    const int i = std::min(2, static_cast<int>(pos));
    const double k = pos - i;
    const Pt p{path[i].x + (path[i + 1].x - path[i].x) * k,
               path[i].y + (path[i + 1].y - path[i].y) * k - std::sin(k * kPi) * 8};
    unit(cv, p.x, p.y, 16, kBlue);
    pointer(cv, path[0].x + 6, path[0].y + 6);
    card(cv, 300, 40, 84, 140, kBlue);
    // The card's speed mark: as many dots as cells walked.
    for (int d = 0; d < 3; ++d) cv.fill_circle(318 + d * 16, 166, 4, d < lit ? kGold : kCardEdge);
}

// The spark counter: sparks fly in and fill the hex around the energy.
void paint_sparks(Canvas& cv, int f) {
    backdrop(cv);
    const double cx = 120, cy = 110;
    const auto hex = Canvas::hex_points(cx, cy, 120, 136);
    cv.fill_polygon(hex, Colour{60, 50, 80});
    cv.stroke(hex, 5, kGold, 1, true);
    const double t = phase_of(f);
    const int filled = std::min(6, static_cast<int>(t * 8));
    for (int i = 0; i < 6; ++i) {
        const Pt a = hex[static_cast<std::size_t>(i)];
        const Pt b = hex[static_cast<std::size_t>((i + 1) % 6)];
        if (i < filled) cv.fill_polygon({{cx, cy}, a, b}, kGold, 0.75);
    }
    cv.fill_circle(cx, cy, 20, filled >= 6 ? kInk : Colour{90, 80, 110});
    // The next spark on its way from a defeated enemy on the right.
    const Pt from{330, 60};
    const double k = std::fmod(t * 8, 1.0);
    const Pt s{from.x + (cx - from.x) * k, from.y + (cy - from.y) * k - std::sin(k * kPi) * 40};
    if (filled < 6) {
        cv.fill_circle(s.x, s.y, 9, kGold);
        cv.fill_circle(s.x, s.y, 4, kInk);
    }
    unit(cv, from.x, from.y + 60, 18, Colour{150, 80, 80}, false);
    cv.stroke({{from.x - 14, from.y + 46}, {from.x + 14, from.y + 74}}, 4, kInk);
}

// A card from the hand flies to a marked cell and the cell turns to forest.
void paint_card_play(Canvas& cv, int f) {
    backdrop(cv);
    const double w = 56, x0 = 150, y0 = 56;
    board(cv, 4, 3, w, x0, y0);
    const double t = phase_of(f);
    const Pt target = at(2, 1, w, x0, y0);
    const bool laid = t > 0.55;
    if (laid) {
        cell(cv, target.x, target.y, w, kForest);
        cv.fill_polygon({{target.x, target.y - 14},
                         {target.x + 10, target.y + 5},
                         {target.x - 10, target.y + 5}},
                        Colour{30, 80, 40});
    } else {
        const double pulse = 0.3 + 0.3 * std::sin(t * 8 * kPi);
        cell(cv, target.x, target.y, w, kGold, pulse);
    }
    // The hand at the left.
    card(cv, 20, 130, 56, 78, kBlue);
    const double k = smooth(t / 0.55);
    if (!laid) {
        const double cx = 30 + (target.x - 28 - 30) * k, cy = 40 + (target.y - 36 - 40) * k;
        card(cv, cx, cy, 56, 72, kForest);
    }
    pointer(cv, laid ? target.x + 8 : 58 + (target.x - 50) * k,
            laid ? target.y + 8 : 76 + (target.y - 70) * k);
}

// The turn-order strip: cards in a row, the one acting now lit, the mark moving along.
void paint_turn_order(Canvas& cv, int f) {
    backdrop(cv);
    const double t = phase_of(f);
    const int acting = std::min(4, static_cast<int>(t * 5));
    const Colour sides[] = {kBlue, kRed, kBlue, kRed, Colour{240, 200, 80}};
    for (int i = 0; i < 5; ++i) {
        const double x = 30 + i * 72;
        const double lift = i == acting ? 10 : 0;
        card(cv, x, 30 - lift, 60, 80, sides[i], i < acting ? 0.5 : 1);
        // The order number under each card.
        for (int d = 0; d <= i; ++d) cv.fill_circle(x + 8 + d * 10, 126, 3, kInk, 0.8);
    }
    const double mx = 30 + acting * 72 + 30;
    cv.fill_polygon({{mx, 140}, {mx - 10, 156}, {mx + 10, 156}}, kGold);
    // Below, the acting unit takes its step on the board.
    const double w = 46, x0 = 60, y0 = 190;
    for (int c = 0; c < 7; ++c) {
        const Pt p = at(c, 0, w, x0, y0);
        cell(cv, p.x, p.y, w, kGrass);
    }
    const double k = std::fmod(t * 5, 1.0);
    const Pt u = at(acting, 0, w, x0, y0), v = at(acting + 1, 0, w, x0, y0);
    unit(cv, u.x + (v.x - u.x) * k, u.y - std::sin(k * kPi) * 6, 13, sides[acting],
         sides[acting] == kBlue);
}

// The undo: a unit that was deployed rises off the board again as the button is pressed.
void paint_undo(Canvas& cv, int f) {
    backdrop(cv);
    const double w = 56, x0 = 40, y0 = 60;
    board(cv, 4, 3, w, x0, y0, {{2, 0}});
    const double t = phase_of(f);
    const Pt c = at(1, 1, w, x0, y0);
    const double back = smooth((t - 0.45) * 3);
    if (back < 1) unit(cv, c.x, c.y - back * 60, 16, kBlue, true);
    if (back >= 1) card(cv, c.x - 22, c.y - 30, 44, 60, kBlue, smooth((t - 0.78) * 5));
    // The round button with its curved arrow, pressed halfway through.
    const double bx = 320, by = 120;
    const bool pressed = t > 0.35 && t < 0.5;
    cv.fill_circle(bx, by, pressed ? 40 : 44,
                   pressed ? Colour{192, 192, 192} : Colour{128, 128, 128});
    cv.ring(bx, by, 42, 5, Colour{255, 225, 0});
    std::vector<Pt> arc;
    for (int i = 0; i <= 24; ++i) {
        const double a = (190 + 215.0 * i / 24) * kPi / 180;
        arc.push_back({bx + 2 + std::cos(a) * 18, by + 4 + std::sin(a) * 18});
    }
    cv.stroke(arc, 6, Colour{255, 225, 0});
    cv.fill_polygon({{bx - 28, by + 2}, {bx - 4, by + 2}, {bx - 16, by + 18}}, Colour{255, 225, 0});
    const double k = smooth(t / 0.35);
    pointer(cv, 200 + (bx - 200) * k, 200 + (by - 200) * k);
}

// ---- the window's own pieces

// The arrow of the previous/next buttons: frame 0 its plate, frame 1 the arrow; white, tinted
// when drawn. It points right; the previous button mirrors it.
void paint_arrow(Canvas& cv, int f) {
    const std::vector<Pt> shape{{8, 18}, {44, 18}, {44, 4}, {74, 30}, {44, 56}, {44, 42}, {8, 42}};
    if (f == 0) {
        cv.fill_polygon(shape, c_white);
    } else {
        std::vector<Pt> inner;
        for (const Pt& p : shape) inner.push_back({40 + (p.x - 40) * 0.86, 30 + (p.y - 30) * 0.8});
        cv.fill_polygon(inner, c_white);
    }
}

// The tutor: a friendly horned sorceress, head and shoulders; frame 1 blinks.
void paint_tutor(Canvas& cv, int f) {
    const Colour skin{236, 170, 180}, hair{120, 40, 90}, robe{90, 40, 130}, horn{250, 236, 210};
    const double c = 50;
    // Hair behind the shoulders.
    cv.fill_ellipse(c, 50, 30, 38, hair);
    // Shoulders and robe with a gold collar.
    cv.fill_polygon(
        {{c - 34, 100}, {c - 28, 76}, {c - 10, 68}, {c + 10, 68}, {c + 28, 76}, {c + 34, 100}},
        robe);
    cv.stroke({{c - 12, 70}, {c, 80}, {c + 12, 70}}, 3, kGold);
    cv.fill_circle(c, 82, 3, kGold);
    // Neck and face.
    cv.fill_polygon({{c - 6, 60}, {c + 6, 60}, {c + 6, 72}, {c - 6, 72}}, skin);
    cv.fill_ellipse(c, 46, 19, 23, skin);
    // Horns curling back from the hairline.
    cv.fill_polygon({{c - 12, 28}, {c - 20, 10}, {c - 28, 6}, {c - 22, 14}, {c - 17, 30}}, horn);
    cv.fill_polygon({{c + 12, 28}, {c + 20, 10}, {c + 28, 6}, {c + 22, 14}, {c + 17, 30}}, horn);
    // Fringe.
    cv.fill_polygon(
        {{c - 20, 40}, {c - 18, 26}, {c, 22}, {c + 18, 26}, {c + 20, 40}, {c + 8, 32}, {c - 4, 34}},
        hair);
    // Eyes: open, or shut for a blink.
    if (f == 0) {
        for (double ex : {c - 8, c + 8}) {
            cv.fill_ellipse(ex, 46, 4.5, 3.2, c_white);
            cv.fill_circle(ex, 46, 2.4, Colour{200, 60, 160});
            cv.fill_circle(ex + 0.8, 45.2, 0.8, c_white);
        }
    } else {
        for (double ex : {c - 8, c + 8})
            cv.stroke({{ex - 4, 47}, {ex, 48.5}, {ex + 4, 47}}, 1.6, Colour{80, 30, 60});
    }
    cv.stroke({{c - 11, 40}, {c - 5, 39}}, 1.4, hair);
    cv.stroke({{c + 5, 39}, {c + 11, 40}}, 1.4, hair);
    // A smile.
    cv.stroke({{c - 6, 57}, {c, 60}, {c + 6, 57}}, 1.8, Colour{170, 60, 80});
    cv.fill_circle(c - 12, 53, 3, Colour{240, 110, 130}, 0.35);
    cv.fill_circle(c + 12, 53, 3, Colour{240, 110, 130}, 0.35);
}

}  // namespace

void tutor_art_register() {
    card_art_register();  // the attack and move pictures, the close mark
    const SpriteModule module("tutor_art");
    if (module.installed_before()) return;
    const SpriteInfo pic{kW, kH, kFrames, kW / 2.0, 0};
    sprite_define("s_tutor_screens1", pic, paint_convoy_road);
    sprite_define("s_tutor_screens2", pic, paint_unit_card);
    sprite_define("s_tutor_screens3", pic, paint_own_path);
    sprite_define("s_tutor_screens4", pic, paint_sparks);
    sprite_define("s_tutor_screens5", pic, paint_card_play);
    sprite_define("s_tutor_screens6", pic, paint_turn_order);
    sprite_define("s_tutor_screens7", pic, paint_undo);
    sprite_define("s_tutor_screens8", pic, paint_plan);
    sprite_define("s_tutor_button", SpriteInfo{80, 60, 2, 40, 30}, paint_arrow);
    sprite_define("s_Succubus_tutor", SpriteInfo{100, 100, 2, 50, 50}, paint_tutor);
}

}  // namespace kv
