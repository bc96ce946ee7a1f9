/*
 * Draws the pictures for the hand, its cards and its panel from shapes in code, and defines them
 * as sprites under fixed names. hand_art_register defines the shared set, pairing each painted
 * sprite with a function that gets a canvas and a frame number. Spell pictures are instead defined
 * one per spell letter, when spell_card_picture is first asked for them: motif_of picks the
 * subject from the spell's effect, the letter gives the colour, and paint_spell does the drawing.
 * The painters keep no state between calls, so a frame comes out the same whenever it is painted.
 */
#include "battle_ui/hand/art.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/canvas.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Centre of a card picture on both axes; the painters give their shapes as offsets from it. The
// offsets are fixed pixels, so another kCardArt would move the shapes with the centre but not
// resize them.
constexpr double C = kCardArt / 2.0;

// Outline of a rounded box, clockwise on screen since y grows downwards: upper right corner, lower
// right, lower left, upper left. Each corner is a quarter circle of 9 points, 36 in all, and the
// straight sides are simply the gaps between corners. The first point is not repeated at the end.
// Keep r within half of the shorter side, or the corner centres pass each other and the outline
// crosses itself.
std::vector<Pt> rounded_rect(double x0, double y0, double x1, double y1, double r) {
    std::vector<Pt> p;
    const double cx[4] = {x1 - r, x1 - r, x0 + r, x0 + r};
    const double cy[4] = {y0 + r, y1 - r, y1 - r, y0 + r};
    const double start[4] = {-90, 0, 90, 180};
    for (int k = 0; k < 4; ++k) {
        // Both ends of the quarter are included, so each arc meets its straight sides exactly: for
        // k = 0 the angle runs from -90 (the top edge) to 0 (the right edge).
        for (int i = 0; i <= 8; ++i) {
            const double a = (start[k] + 90.0 * i / 8) * kPi / 180;
            p.push_back({cx[k] + std::cos(a) * r, cy[k] + std::sin(a) * r});
        }
    }
    return p;
}

// Outline of a star with n tips: 2n points, the even ones at radius r1 and the odd ones at r2. The
// turn is the direction of the first tip in degrees, and -90 points it up. With n = 4 the points
// are 45 degrees apart, so the tips are at -90, 0, 90 and 180.
std::vector<Pt> star(double cx, double cy, double r1, double r2, int n, double turn = -90) {
    std::vector<Pt> p;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = (turn + 180.0 * i / n) * kPi / 180;
        const double r = i % 2 ? r2 : r1;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// Unit bubble: 1 the disc, 2 its halo, 5 the selected ring, 6 the inner disc.
void paint_bubble(Canvas& cv, int f) {
    switch (f) {
        case 1:
            cv.fill_circle(C, C, 118, c_white);
            break;
        case 2:
            // Five rings with radii 128 to 144, each 4 further out than the last but 8 thick, so
            // they overlap without gaps while the opacity falls from 0.5 to 0.14.
            for (int k = 0; k < 5; ++k) cv.ring(C, C, 128 + k * 4, 8, c_white, 0.5 - k * 0.09);
            break;
        case 5:
            cv.ring(C, C, 124, 14, c_white);
            break;
        case 6:
            cv.fill_circle(C, C, 108, c_white);
            break;
        // The sprite has 7 frames, so 0, 3 and 4 are valid numbers that end up here and paint
        // nothing.
        default:
            break;
    }
}

// Spell frames: 3 the selected frame, 15 the frame, 16 the halo.
void paint_magic_icons(Canvas& cv, int f) {
    const auto frame = rounded_rect(C - 118, C - 118, C + 118, C + 118, 34);
    const auto inner = rounded_rect(C - 104, C - 104, C + 104, C + 104, 26);
    if (f == 15) {
        cv.stroke(frame, 10, c_white, 1, true);
        cv.stroke(inner, 3, c_white, 0.8, true);
    } else if (f == 3) {
        cv.stroke(frame, 20, c_white, 1, true);
        for (int k = 0; k < 4; ++k) {
            const double a = (45 + 90 * k) * kPi / 180;
            // Distance 150 on the diagonal is about 106 on each axis, and the rounded corner of
            // the frame passes the diagonal at about 108, so the four stars sit on the corners.
            // Changing the frame's size or radius means changing the 150 too.
            cv.fill_polygon(star(C + std::cos(a) * 150, C + std::sin(a) * 150, 16, 5, 4), c_white);
        }
    } else if (f == 16) {
        for (int k = 0; k < 5; ++k) {
            // The box and its corner radius grow by the same g, 8 to 32 in steps of 6, so the
            // corner centres stay at 84 from the middle and the halo keeps an even width round the
            // bends.
            const double g = 8 + k * 6;
            cv.stroke(rounded_rect(C - 118 - g, C - 118 - g, C + 118 + g, C + 118 + g, 34 + g), 8,
                      c_white, 0.5 - k * 0.09, true);
        }
    }
}

// Take-back: 0 an arrow rising out of a hex, 2 the disc, 3 its ring.
void paint_evac(Canvas& cv, int f) {
    if (f == 0) {
        // The hex lies 34 below the middle and the arrow's tip 110 above it, which makes the arrow
        // seem to leave the hex. Both are white, so only the part above the outline stands apart.
        cv.stroke(Canvas::hex_points(C, C + 34, 150, 120), 12, c_white, 1, true);
        cv.fill_polygon({{C, C - 110},
                         {C + 58, C - 40},
                         {C + 22, C - 40},
                         {C + 22, C + 48},
                         {C - 22, C + 48},
                         {C - 22, C - 40},
                         {C - 58, C - 40}},
                        c_white);
    } else if (f == 2) {
        cv.fill_circle(C, C, 112, c_white);
    } else if (f == 3) {
        cv.ring(C, C, 116, 12, c_white);
    }
}

// A drop in a 100 x 124 picture. Angles 0 to pi have a positive sine, which is downwards, so the
// arc is the lower half circle from (90, 80) through (50, 120) to (10, 80); the single point at
// (50, 4) then closes it into a tip.
void paint_mana(Canvas& cv, int) {
    std::vector<Pt> drop;
    for (int i = 0; i <= 40; ++i) {
        const double a = kPi * i / 40;
        drop.push_back({50 + std::cos(a) * 40, 80 + std::sin(a) * 40});
    }
    drop.push_back({50, 4});
    cv.fill_polygon(drop, c_white);
}

// A slim band from the lower left to the upper right, inside the card.
void paint_stripe(Canvas& cv, int) {
    // The four corners average to (100, 100), the origin the sprite is defined with, so the band
    // turns and scales about its own middle. Its short ends are 16 by 16, which makes it about 23
    // pixels thick.
    cv.fill_polygon({{24, 160}, {160, 24}, {176, 40}, {40, 176}}, c_white);
}

// Tile card edges: 0 the rough white edge, 1 the heavy outline, 2 the filled hex (halo).
void paint_tile_edges(Canvas& cv, int f) {
    const auto hex = Canvas::hex_points(C, C, 208 * 1.2, 240 * 1.2);
    if (f == 0) {
        cv.stroke(hex, 8, c_white, 1, true);
    } else if (f == 1) {
        cv.stroke(hex, 20, c_white, 1, true);
    } else {
        // A tenth larger than the hex of the other two frames, so the halo reaches about 12 pixels
        // further at the sides and 14 at the top and bottom.
        cv.fill_polygon(Canvas::hex_points(C, C, 208 * 1.32, 240 * 1.32), c_white, 0.55);
    }
}

// The panel's frame: 0 the fill, 1 the border (drawn at half scale).
void paint_panel_frame(Canvas& cv, int f) {
    const auto box = rounded_rect(4, 4, kPanelArtW - 4, kPanelArtH - 4, 22);
    if (f == 0) {
        // The fill is shaded from top to bottom: the callback gets the pixel's position, ignores x
        // and uses y as a share of the panel's height.
        cv.fill_polygon(box, c_white, 1, [](double, double y) {
            return merge_colour(Colour{58, 44, 34}, Colour{34, 26, 22}, y / kPanelArtH);
        });
    } else {
        cv.stroke(box, 6, Colour{255, 225, 0}, 1, true);
        cv.stroke(rounded_rect(12, 12, kPanelArtW - 12, kPanelArtH - 12, 16), 2,
                  Colour{255, 240, 170}, 0.6, true);
    }
}

void paint_player_hex(Canvas& cv, int) {
    // 200 x 232 inside a picture of 208 x 240 leaves 4 pixels free on each side. The frame number
    // is ignored, so both frames of the sprite are alike.
    cv.fill_polygon(Canvas::hex_points(104, 120, 200, 232), c_white);
}

// ---- spell pictures

enum class Motif {
    // A motif is the subject of a picture, not a spell, and many effects share one. The five plant
    // motifs share a single case in paint_spell, which chooses twice more, for the ground's colour
    // and for what grows on it; a new terrain needs an entry in both choices or it is painted as
    // plain.
    chevrons,
    shield,
    cross,
    bolt,
    star,
    hex,
    figure,
    spiral,
    rune,
    poison,
    wing,
    wave,
    anchor,
    target,
    swords,
    skull,
    broken,
    eye,
    drop,
    tree,
    plant_forest,
    plant_swamp,
    plant_mountain,
    plant_lake,
    plant_plain
};

// Chooses the picture from words inside the effect's name. The first match wins, so the order of
// the tests matters: a boost whose effect holds both "power" and "poison" gets the bolt, not the
// poison drop. Names that match nothing get the rune, so a new effect still has a picture.
Motif motif_of(const Spell& s) {
    const std::string& e = s.effect;
    const auto has = [](std::string_view a, std::string_view b) {
        return a.find(b) != std::string_view::npos;
    };
    // A boost is judged only by the effect it carries, and this branch always returns. A boost
    // spell without boost data skips it, matches none of the tests below and ends as a rune.
    if (e == "boost" && s.boost) {
        const std::string& b = s.boost->effect;
        if (has(b, "speed") || has(b, "haste")) return Motif::chevrons;
        if (has(b, "armor") || has(b, "shield") || has(b, "protect")) return Motif::shield;
        if (has(b, "heal") || has(b, "regen")) return Motif::cross;
        if (has(b, "dmg") || has(b, "damage") || has(b, "power") || has(b, "rage")) {
            return Motif::bolt;
        }
        if (has(b, "control") || has(b, "confus")) return Motif::spiral;
        if (has(b, "poison")) return Motif::poison;
        if (has(b, "flight")) return Motif::wing;
        if (has(b, "water")) return Motif::wave;
        if (has(b, "static")) return Motif::anchor;
        if (has(b, "provoke")) return Motif::target;
        if (has(b, "revenge")) return Motif::swords;
        if (has(b, "afterlife")) return Motif::skull;
        if (has(b, "weaken")) return Motif::broken;
        if (has(b, "forest")) return Motif::tree;
        if (has(b, "vigil")) return Motif::eye;
        if (has(b, "mana_for")) return Motif::drop;
        if (has(b, "spark_for")) return Motif::star;
        return Motif::rune;
    }
    if (has(e, "speed")) return Motif::chevrons;
    if (has(e, "vigilance")) return Motif::eye;
    // Only a lowered armour matches: "armor_-2" gives the broken motif, while "armor_+2" falls
    // through to the rune. Raised armour gets its shield through the boost branch above.
    if (has(e, "armor_-")) return Motif::broken;
    if (e == "heal") return Motif::cross;
    if (e == "kill" || e == "tornado" || has(e, "push")) return Motif::bolt;
    if (has(e, "sparks") || e == "spell_cd_down") return Motif::star;
    if (has(e, "plant")) {
        const std::string t = spell_effect_plant_terrain(e);
        if (t == "F") return Motif::plant_forest;
        if (t == "S") return Motif::plant_swamp;
        if (t == "M") return Motif::plant_mountain;
        if (t == "L") return Motif::plant_lake;
        // Any terrain code other than the four above is drawn as plain.
        return Motif::plant_plain;
    }
    if (e == "deploy_zone") return Motif::hex;
    if (has(e, "summon") || e == "unsummon" || e == "bunnification") return Motif::figure;
    if (e == "dispel") return Motif::spiral;
    return Motif::rune;
}

// `figure` is the summoned kind's figure for a spell that brings a unit (kNoSpriteId else).
void paint_spell(Canvas& cv, Motif m, Colour accent, int points, SpriteId figure) {
    // Kept for the end of the function as well, where the same outline is stroked over the
    // finished motif so that the rim stays unbroken.
    const auto bg = rounded_rect(C - 112, C - 112, C + 112, C + 112, 30);
    cv.fill_polygon(bg, c_white, 1, [accent](double, double y) {
        return merge_colour(merge_colour(accent, c_black, 0.35), Colour{30, 8, 48}, y / 300);
    });
    cv.fill_circle(C, C, 78, Colour{255, 255, 255}, 0.12);
    const Colour ink{255, 245, 255};
    switch (m) {
        case Motif::chevrons:
            for (int k = 0; k < 3; ++k) {
                // The middles of the three chevrons are at C + 50, C + 6 and C - 38, so they are
                // stacked from the bottom up, each pointing upwards.
                const double y = C + 50 - k * 44;
                cv.stroke({{C - 60, y + 26}, {C, y - 26}, {C + 60, y + 26}}, 18, ink);
            }
            break;
        case Motif::shield:
            cv.fill_polygon({{C - 66, C - 70},
                             {C + 66, C - 70},
                             {C + 60, C + 10},
                             {C, C + 80},
                             {C - 60, C + 10}},
                            ink);
            // The same shield, smaller and in the accent colour, laid over the first, so that the
            // ink remains as a rim.
            cv.fill_polygon(
                {{C - 40, C - 48}, {C + 40, C - 48}, {C + 36, C + 4}, {C, C + 50}, {C - 36, C + 4}},
                accent);
            break;
        case Motif::cross:
            cv.fill_polygon({{C - 22, C - 72},
                             {C + 22, C - 72},
                             {C + 22, C - 22},
                             {C + 72, C - 22},
                             {C + 72, C + 22},
                             {C + 22, C + 22},
                             {C + 22, C + 72},
                             {C - 22, C + 72},
                             {C - 22, C + 22},
                             {C - 72, C + 22},
                             {C - 72, C - 22},
                             {C - 22, C - 22}},
                            ink);
            break;
        case Motif::bolt:
            cv.fill_polygon({{C + 20, C - 86},
                             {C - 46, C + 10},
                             {C - 4, C + 10},
                             {C - 24, C + 86},
                             {C + 48, C - 14},
                             {C + 6, C - 14}},
                            ink);
            break;
        case Motif::star:
            cv.fill_polygon(star(C, C, 84, 32, 4), ink);
            // Turned by 45 degrees, its tips fall into the notches of the large star. They reach
            // 44 where the notches are only 32 deep, so the accent shows past the ink there.
            cv.fill_polygon(star(C, C, 44, 18, 4, -45), accent);
            break;
        case Motif::hex:
            cv.fill_polygon(Canvas::hex_points(C, C, 130, 150), ink);
            cv.fill_polygon({{C - 4, C + 40},
                             {C - 4, C - 10},
                             {C - 40, C - 30},
                             {C + 4, C - 16},
                             {C + 30, C - 50},
                             {C + 8, C - 4},
                             {C + 8, C + 40}},
                            Colour{40, 140, 60});
            break;
        case Motif::figure:
            // Without a figure the plain head and body below are drawn instead. That is also the
            // picture of spells such as "unsummon" when no kind's sprite was found for them.
            if (figure != kNoSpriteId) {
                // The very unit the spell brings, standing in a ring of light.
                const Canvas f = sprite_paint(figure, 0);
                const SpriteInfo fi = sprite_get_info(figure);
                cv.fill_circle(C, C, 92, ink, 0.25);
                // The blit takes the upper left corner, so the figure's origin is subtracted to
                // stand that origin at (C, C + 80) whatever the sprite's size. An origin of (60,
                // 100) puts the corner at (C - 60, C - 20).
                cv.blit_canvas(f, static_cast<int>(C - fi.xorigin),
                               static_cast<int>(C + 80 - fi.yorigin));
                break;
            }
            cv.fill_circle(C, C - 44, 28, ink);
            cv.fill_polygon({{C - 52, C + 76}, {C - 36, C - 4}, {C + 36, C - 4}, {C + 52, C + 76}},
                            ink);
            break;
        case Motif::spiral: {
            std::vector<Pt> sp;
            for (int i = 0; i <= 90; ++i) {
                // Over 91 points the angle reaches 14.4 radians, about 2.3 turns, while the radius
                // grows from 6 to 87, which keeps the spiral inside the box.
                const double a = i * 0.16, r = 6 + i * 0.9;
                sp.push_back({C + std::cos(a) * r, C + std::sin(a) * r});
            }
            cv.stroke(sp, 12, ink);
            break;
        }
        case Motif::poison: {
            // A green drop over a skull's grin.
            std::vector<Pt> drop;
            for (int i = 0; i <= 24; ++i) {
                const double a = kPi * i / 24;
                drop.push_back({C + std::cos(a) * 48, C + 10 + std::sin(a) * 48});
            }
            drop.push_back({C, C - 86});
            cv.fill_polygon(drop, Colour{110, 230, 90});
            cv.fill_circle(C - 18, C + 14, 11, Colour{20, 60, 20});
            cv.fill_circle(C + 18, C + 14, 11, Colour{20, 60, 20});
            cv.stroke({{C - 20, C + 40}, {C + 20, C + 40}}, 7, Colour{20, 60, 20});
            break;
        }
        case Motif::wing:
            for (int k = 0; k < 4; ++k) {
                const double y = C - 40 + k * 26;
                // Each feather is 26 lower than the last and shorter at both ends: the top one
                // spans C - 70 to C + 70, the last one C - 46 to C + 22.
                cv.fill_polygon({{C - 70 + k * 8, y},
                                 {C + 70 - k * 16, y - 30},
                                 {C + 60 - k * 18, y + 8},
                                 {C - 60 + k * 8, y + 22}},
                                ink);
            }
            break;
        case Motif::wave:
            for (int k = 0; k < 3; ++k) {
                std::vector<Pt> w;
                for (int i = 0; i <= 24; ++i)
                    w.push_back({C - 80 + i * 6.67, C - 40 + k * 40 + std::sin(i * 0.52) * 12});
                // Each line is 160 wide and covers almost exactly two waves (24 * 0.52 = 12.48
                // radians). The middle one is in ink, the outer two in blue.
                cv.stroke(w, 12, k == 1 ? ink : Colour{140, 200, 255});
            }
            break;
        case Motif::anchor:
            cv.stroke({{C, C - 70}, {C, C + 70}}, 16, ink);
            cv.stroke({{C - 40, C - 40}, {C + 40, C - 40}}, 14, ink);
            cv.ring(C, C - 80, 16, 10, ink);
            cv.stroke({{C - 66, C + 20},
                       {C - 50, C + 60},
                       {C, C + 76},
                       {C + 50, C + 60},
                       {C + 66, C + 20}},
                      14, ink);
            break;
        case Motif::target:
            cv.ring(C, C, 74, 14, ink);
            cv.ring(C, C, 44, 14, Colour{255, 90, 90});
            cv.fill_circle(C, C, 16, ink);
            break;
        case Motif::swords:
            // One sword per pass, mirrored by the sign. The guard crosses the blade at a right
            // angle at 46 from the centre on both axes, just before the blade's lower end at 50.
            for (int sgn : {-1, 1}) {
                cv.stroke({{C - sgn * 66.0, C - 66}, {C + sgn * 50.0, C + 50}}, 14, ink);
                cv.stroke({{C + sgn * 30.0, C + 62}, {C + sgn * 62.0, C + 30}}, 12, accent);
            }
            break;
        case Motif::skull:
            cv.fill_circle(C, C - 14, 62, ink);
            cv.fill_polygon(
                {{C - 34, C + 30}, {C + 34, C + 30}, {C + 28, C + 76}, {C - 28, C + 76}}, ink);
            cv.fill_circle(C - 24, C - 14, 17, accent);
            cv.fill_circle(C + 24, C - 14, 17, accent);
            cv.fill_polygon({{C, C + 4}, {C + 9, C + 22}, {C - 9, C + 22}}, accent);
            break;
        case Motif::broken:
            cv.fill_polygon({{C - 70, C + 70},
                             {C - 58, C + 58},
                             {C - 6, C + 6},
                             {C - 18, C + 18},
                             {C - 58, C + 82}},
                            ink);
            cv.fill_polygon({{C + 6, C - 6},
                             {C + 70, C - 70},
                             {C + 80, C - 80},
                             {C + 62, C - 52},
                             {C + 18, C - 18}},
                            ink);
            // Drawn last, so that the red crack lies over the gap between the two pieces and over
            // their ends.
            cv.stroke({{C - 12, C - 30}, {C + 4, C - 6}, {C - 8, C + 8}, {C + 10, C + 30}}, 6,
                      Colour{255, 90, 90});
            break;
        case Motif::eye: {
            std::vector<Pt> lid;
            for (int i = 0; i <= 32; ++i) {
                const double a = 2 * kPi * i / 32;
                lid.push_back(
                    {C + std::cos(a) * 84, C + std::sin(a) * 46 * (std::sin(a) > 0 ? 1 : 1.0)});
            }
            cv.fill_polygon(lid, ink);
            cv.fill_circle(C, C, 34, accent);
            cv.fill_circle(C, C, 15, Colour{20, 10, 30});
            cv.fill_circle(C + 10, C - 10, 6, c_white);
            break;
        }
        case Motif::drop: {
            std::vector<Pt> drop;
            for (int i = 0; i <= 24; ++i) {
                const double a = kPi * i / 24;
                drop.push_back({C + std::cos(a) * 54, C + 14 + std::sin(a) * 54});
            }
            drop.push_back({C, C - 90});
            cv.fill_polygon(drop, Colour{255, 80, 230});
            cv.fill_circle(C - 18, C + 18, 12, c_white, 0.7);
            break;
        }
        case Motif::tree:
            cv.fill_polygon(
                {{C - 12, C + 80}, {C + 12, C + 80}, {C + 10, C + 20}, {C - 10, C + 20}},
                Colour{150, 100, 60});
            cv.fill_polygon({{C - 70, C + 30}, {C, C - 90}, {C + 70, C + 30}}, Colour{90, 200, 90});
            cv.fill_circle(C, C - 10, 20, ink);
            cv.fill_circle(C, C - 10, 9, Colour{20, 60, 20});
            break;
        case Motif::plant_forest:
        case Motif::plant_swamp:
        case Motif::plant_mountain:
        case Motif::plant_lake:
        case Motif::plant_plain: {
            // The cell the spell lays, in its terrain's colours.
            const Colour ground = m == Motif::plant_forest     ? Colour{76, 136, 66}
                                  : m == Motif::plant_swamp    ? Colour{108, 122, 72}
                                  : m == Motif::plant_mountain ? Colour{146, 134, 114}
                                  : m == Motif::plant_lake     ? Colour{60, 128, 200}
                                                               : Colour{122, 176, 82};
            cv.fill_polygon(Canvas::hex_points(C, C, 150, 172), ink);
            // 16 smaller than the ink hex in both directions, which leaves a rim 8 pixels wide
            // around the ground.
            cv.fill_polygon(Canvas::hex_points(C, C, 134, 156), ground);
            const Colour dark = merge_colour(ground, c_black, 0.35);
            // The breaks in this inner switch leave only the switch itself; the one after it ends
            // the case.
            switch (m) {
                case Motif::plant_forest:
                    for (int k = 0; k < 3; ++k)
                        cv.fill_polygon({{C - 40 + k * 40.0, C - 40 + (k % 2) * 14.0},
                                         {C - 66 + k * 40.0, C + 30 + (k % 2) * 14.0},
                                         {C - 14 + k * 40.0, C + 30 + (k % 2) * 14.0}},
                                        Colour{36, 96, 48});
                    break;
                case Motif::plant_swamp:
                    cv.fill_ellipse(C, C + 20, 50, 18, Colour{58, 84, 70});
                    for (int k = -1; k <= 1; ++k)
                        cv.stroke({{C + k * 26.0, C + 10}, {C + k * 26.0 - 6, C - 40}}, 5,
                                  Colour{92, 78, 44});
                    break;
                case Motif::plant_mountain:
                    cv.fill_polygon({{C - 56, C + 40}, {C, C - 54}, {C + 56, C + 40}},
                                    Colour{118, 110, 104});
                    // The cap shares the mountain's peak, and at 30 below it the slopes are about
                    // 18 from the middle, so the snow ends right on them.
                    cv.fill_polygon({{C - 18, C - 24}, {C, C - 54}, {C + 18, C - 24}}, c_white);
                    break;
                case Motif::plant_lake:
                    for (int k = 0; k < 3; ++k) {
                        std::vector<Pt> w;
                        for (int i = 0; i <= 16; ++i)
                            w.push_back(
                                {C - 48 + i * 6.0, C - 30 + k * 30 + std::sin(i * 0.8) * 7});
                        cv.stroke(w, 6, Colour{170, 214, 250});
                    }
                    break;
                default:
                    // k % 2 is -1 for k = -1, which still counts as true, so the blades alternate
                    // on both sides of the middle: odd ones end at C - 10, even ones at C - 24.
                    for (int k = -2; k <= 2; ++k)
                        cv.stroke(
                            {{C + k * 22.0, C + 30}, {C + k * 22.0 + 4, C - 10 - (k % 2 ? 0 : 14)}},
                            6, dark);
                    break;
            }
            break;
        }
        case Motif::rune:
            cv.ring(C, C, 70, 10, ink);
            // A star needs at least three tips to have an area worth filling. spell_card_picture
            // passes 3 to 7, so the lower bound matters only for other callers.
            cv.fill_polygon(star(C, C, 60, 24, std::max(3, points)), ink);
            break;
    }
    cv.stroke(bg, 5, merge_colour(accent, c_white, 0.4), 1, true);
}

}  // namespace

// Defines everything here except the spell pictures. The check comes before the first definition,
// so a call that finds the module installed changes nothing.
void hand_art_register() {
    const SpriteModule module("hand_art");
    if (module.installed_before()) return;
    // Size, number of frames, then the origin, here the centre. The count must be above the
    // highest frame the painter knows: 17 because the halo is frame 16.
    const SpriteInfo card{kCardArt, kCardArt, 17, C, C};
    sprite_define("s_unit_bubble", SpriteInfo{kCardArt, kCardArt, 7, C, C}, paint_bubble);
    sprite_define("s_magic_icons", card, paint_magic_icons);
    sprite_define("s_evac", SpriteInfo{kCardArt, kCardArt, 4, C, C}, paint_evac);
    sprite_define("s_card_hex_edges", SpriteInfo{kCardArt, kCardArt, 3, C, C}, paint_tile_edges);
    sprite_define("s_disabled_stripe", SpriteInfo{200, 200, 1, 100, 100}, paint_stripe);
    sprite_define("s_mana", SpriteInfo{100, 124, 1, 50, 62}, paint_mana);
    sprite_define("s_frame_shaped_inventory2", SpriteInfo{kPanelArtW, kPanelArtH, 2, 0, 0},
                  paint_panel_frame);
    // Defined without a painter: the entry supplies a size and an upper left origin, and no
    // drawing code goes with it.
    sprite_define("s_box_menu", SpriteInfo{120, kPanelBaseH, 1, 0, 0}, nullptr);
    sprite_define("s_hex_overlay_players", SpriteInfo{208, 240, 2, 104, 120}, paint_player_hex);
}

// Returns the name of the spell's picture and defines the sprite on the first request. The letter
// alone is the key, so a later spell with the same letter but another effect gets the picture
// already made.
std::string spell_card_picture(const Spell& s) {
    const std::string name = "s_card_spell_" + s.letter;
    if (!sprite_exists(name)) {
        const Motif m = motif_of(s);
        const char32_t cp = utf8::at(s.letter, 0);
        // A multiplicative hash that wraps at 32 bits, so neighbouring letters get unlike colours
        // and a letter looks the same in every run. Hue and tip count use different bits. "A" (65)
        // gives 739632625: shifted by 8 and modulo 56 that is 37, so hue 237; shifted by 16 and
        // modulo 5 it is 0, so 3 points.
        const std::uint32_t h = static_cast<std::uint32_t>(cp) * 2654435761u;
        const Colour accent = make_colour_hsv(200 + (h >> 8) % 56, 170, 220);
        const int points = 3 + static_cast<int>((h >> 16) % 5);
        std::string brings = spell_effect_summon_code(s.effect);
        // This effect's kind is set here by its code, replacing whatever the lookup above
        // returned.
        if (s.effect == "bunnification") brings = "\u0419";
        const SpriteId figure =
            brings.empty() ? kNoSpriteId : sprite_find(unit_figure_sprite(brings, 1));
        // The painter holds copies of the values and not the spell, so it can run after the spell
        // is gone. The figure is looked up once, before this, and not again when painting.
        sprite_define(name, SpriteInfo{kCardArt, kCardArt, 1, C, C},
                      [m, accent, points, figure](Canvas& cv, int) {
                          paint_spell(cv, m, accent, points, figure);
                      });
    }
    return name;
}

}  // namespace kv
