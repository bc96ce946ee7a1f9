/*
 * Paints the battle's pictures with canvas calls and registers them as named sprites, so no image
 * file is read here. effects_art_register defines the fixed sprites, each with a painter that gets
 * a canvas and a frame number. Spell and hit animations go through resolve_effect instead: it
 * accepts a name, effect_look turns that name into motif, colour and frame count, name_hash gives
 * a seed, and paint_effect draws the frame from these. Painters keep no state between frames, so a
 * frame depends on its number, the look and the seed alone. Many shapes are plain white, which
 * leaves their colour to the draw call.
 */
#include "battle_ui/effects/art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/video/art/card_art.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Half the art size, used for both x and y of the centre: 100 for the hex and 128 for the effects.
// Both painters and sprite definitions rely on them, so a change of art size moves the picture and
// its centre together.
constexpr double H = kHexArt / 2.0;
constexpr double E = kEffectArt / 2.0;

// Angles are in degrees with y pointing down, so they grow clockwise: 0 is right, 90 is down and
// -90 is straight up. The shapes that start at -90 therefore have their first point at the top.
Pt polar(double cx, double cy, double r, double deg) {
    const double a = deg * kPi / 180;
    return {cx + std::cos(a) * r, cy + std::sin(a) * r};
}

// The hex's corners, pointy top, radius r; corner k at -90 + 60 k degrees (clockwise on
// screen, y down).
std::vector<Pt> hex_corners(double r) {
    std::vector<Pt> p;
    for (int k = 0; k < 6; ++k) p.push_back(polar(H, H, r, -90 + 60 * k));
    return p;
}

// Wedge `slot` (1 to 6) of the hex: the triangle between the centre and one edge, slot 1 the
// upper right edge.
std::vector<Pt> wedge(int slot, double r, double inset) {
    const auto c = hex_corners(r);
    // Slot 1 takes corners 0 and 1, the top and the upper right. The modulo closes the circle for
    // slot 6, which takes corners 5 and 0.
    const Pt a = c[static_cast<std::size_t>((slot - 1) % 6)];
    const Pt b = c[static_cast<std::size_t>(slot % 6)];
    // Pulled toward the wedge's own centre so neighbouring wedges show a gap.
    const Pt m{(H + a.x + b.x) / 3, (H + a.y + b.y) / 3};
    // An inset of 0 leaves a point where it is and 1 would collapse the wedge to its middle. The
    // 0.12 used by paint_hex moves each point 12% of the way.
    auto in = [&](Pt p) { return Pt{p.x + (m.x - p.x) * inset, p.y + (m.y - p.y) * inset}; };
    return {in({H, H}), in(a), in(b)};
}

// Frame 0 the dark base, 1 to 5 the first n wedges filled, 7 to 11 their outlines.
void paint_hex(Canvas& cv, int f) {
    if (f == 0) {
        cv.fill_polygon(hex_corners(96), Colour{20, 14, 10}, 0.9);
        cv.stroke(hex_corners(92), 7, c_white, 1, true);
        for (int s = 1; s <= 6; ++s) cv.stroke(wedge(s, 84, 0.12), 2, c_white, 0.35, true);
        return;
    }
    if (f >= 1 && f <= 5) {
        for (int s = 1; s <= f; ++s) cv.fill_polygon(wedge(s, 84, 0.12), c_white);
        return;
    }
    // Frame 9 outlines wedges 1 to 3, for example. Frame 6 stands for no outlines at all: it
    // matches none of the branches and paints nothing, which keeps the outline of n wedges at
    // frame 6 + n.
    if (f >= 7 && f <= 11) {
        for (int s = 1; s <= f - 6; ++s) cv.stroke(wedge(s, 84, 0.12), 4, c_white, 1, true);
    }
}

// The full-energy mark: frame 0 a filled hex, 1 its rim, 2 the lightning bolt. The icons'
// small mark draws all three; the full action hex draws the rim and the bolt pulsing over it.
constexpr int kEnergyFullArt = 120;
void paint_full(Canvas& cv, int f) {
    constexpr double c = kEnergyFullArt / 2.0;
    if (f == 0) {
        cv.fill_polygon(Canvas::hex_points(c, c, 96, 110), c_white);
    } else if (f == 1) {
        cv.stroke(Canvas::hex_points(c, c, 100, 114), 8, c_white, 1, true);
    } else {
        // A zigzag of six points, 80 units tall around the centre, so it spans y 20 to 100 in the
        // 120 unit art. Any frame above 1 ends up here.
        cv.fill_polygon({{c + 8, c - 40},
                         {c - 22, c + 6},
                         {c - 2, c + 6},
                         {c - 10, c + 40},
                         {c + 22, c - 8},
                         {c + 2, c - 8}},
                        c_white);
    }
}

void paint_spark_token(Canvas& cv, int) {
    const double c = kSparkTokenArt / 2.0;
    cv.fill_circle(c, c, c * 0.7, c_white, 0.25);
    std::vector<Pt> st;
    // Even points lie at 57 units and odd ones at 21.6, 45 degrees apart, which makes a star with
    // four long tips, the first pointing up.
    for (int i = 0; i < 8; ++i) st.push_back(polar(c, c, i % 2 ? c * 0.36 : c * 0.95, -90 + 45 * i));
    cv.fill_polygon(st, c_white);
    cv.fill_circle(c, c, c * 0.22, c_white);
}

// A soft round particle.
void paint_pool_particle(Canvas& cv, int) {
    // Four nested discs of radius 15, 11.5, 8 and 4.5. Their opacities stack toward the middle, so
    // the rim stays faint and the edge looks soft without a gradient.
    for (int k = 0; k < 4; ++k) cv.fill_circle(16, 16, 15 - k * 3.5, c_white, 0.3);
}

// A blotch of ink with a ragged edge and a few splashes around it.
void paint_ink(Canvas& cv, int) {
    const double c = 128;
    std::vector<Pt> edge;
    for (int i = 0; i < 96; ++i) {
        const double a = 360.0 * i / 96;
        // The waves make 5, 11 and 23 whole cycles per turn, so the outline meets itself without a
        // step at 360 degrees. The radius stays within 92 plus or minus 21, that is 71 to 113,
        // inside the 128 available.
        const double r = 92 + 10 * std::sin(a * kPi / 180 * 5) + 7 * std::sin(a * kPi / 180 * 11 + 1) +
                         4 * std::sin(a * kPi / 180 * 23 + 2);
        edge.push_back(polar(c, c, r, a));
    }
    cv.fill_polygon(edge, c_white, 0.92);
    for (int k = 0; k < 5; ++k) cv.fill_circle(c, c, 60 - k * 10, c_white, 0.12);
    // Each row is an angle in degrees, a distance from the centre and a radius. Distance plus
    // radius reaches 123 at most, so no splash is cut off by the edge of the art.
    static constexpr double kSplash[][3] = {{20, 112, 9}, {75, 114, 6},  {140, 110, 10},
                                            {200, 116, 7}, {250, 108, 8}, {310, 113, 5}};
    for (const auto& s : kSplash) {
        const Pt p = polar(c, c, s[1], s[0]);
        cv.fill_circle(p.x, p.y, s[2], c_white, 0.9);
    }
}

// The dust puff: grey clouds that swell and thin over 8 frames.
void paint_puff(Canvas& cv, int f) {
    // Runs from 1/8 to 1. The opacity below falls from about 0.76 in frame 0 to 0.1 in frame 7, so
    // the last frame is still faintly visible.
    const double t = (f + 1) / 8.0;
    const double a = 0.75 * (1 - t) + 0.1;
    for (int k = 0; k < 7; ++k) {
        // The angles 180 to 360 are the upper half circle, as y points down, so the clouds arch
        // over the ground.
        const double ang = 180 + k * 30;
        const Pt p = polar(80, 46, 20 + 44 * t, ang);
        // The cap at 56 holds down the two end clouds, which would otherwise sit at 58.
        cv.fill_circle(p.x, std::min(p.y + 12, 56.0), 10 + 14 * t, Colour{200, 188, 170}, a);
    }
    cv.fill_ellipse(80, 50, 30 + 40 * t, 10 + 6 * t, Colour{210, 200, 185}, a * 0.7);
}

// The small bubble over a speaker: a rounded speech shape with a mark per phrase slot.
void paint_small_bubble(Canvas& cv, int f) {
    std::vector<Pt> body;
    for (int i = 0; i < 40; ++i) body.push_back(polar(32, 26, 1, 9.0 * i));
    // The body starts as a unit circle and is stretched here into an ellipse 28 wide and 21 high
    // from its centre.
    for (auto& p : body) p = {32 + (p.x - 32) * 28, 26 + (p.y - 26) * 21};
    // The tail goes first, so the body and its outline cover the joint.
    cv.fill_polygon({{18, 38}, {30, 44}, {14, 58}}, c_white);
    cv.fill_polygon(body, c_white);
    cv.stroke(body, 3, Colour{40, 30, 30}, 1, true);
    const Colour ink{40, 30, 30};
    // The sprite has eight frames, and frame 6 is the one that falls to the default branch. Frames
    // 0, 3 and 7 share the star, with frame 3 in red.
    switch (f) {
        case 0:
        case 3:
        case 7:  // triumph: a star
        {
            std::vector<Pt> st;
            for (int i = 0; i < 10; ++i) st.push_back(polar(32, 26, i % 2 ? 5 : 13, -90 + 36 * i));
            cv.fill_polygon(st, f == 3 ? Colour{220, 60, 40} : Colour{230, 170, 20});
            break;
        }
        case 1:  // thanks: a heart
            cv.fill_circle(27, 23, 6, Colour{220, 50, 70});
            cv.fill_circle(37, 23, 6, Colour{220, 50, 70});
            cv.fill_polygon({{21, 25}, {43, 25}, {32, 36}}, Colour{220, 50, 70});
            break;
        case 2:
        case 4:  // fear and grief: an exclamation mark
            cv.fill_polygon({{29, 12}, {35, 12}, {34, 30}, {30, 30}}, ink);
            cv.fill_circle(32, 36, 3.5, ink);
            break;
        case 5:  // arrival: three dots
            for (int k = 0; k < 3; ++k) cv.fill_circle(22 + k * 10, 26, 3.5, ink);
            break;
        default:  // farewell: a waving line
        {
            std::vector<Pt> w;
            for (int i = 0; i <= 20; ++i) w.push_back({18 + i * 1.4, 26 + 6 * std::sin(i * 0.6)});
            cv.stroke(w, 4, ink);
            break;
        }
    }
}

// ---- effect animations

std::uint32_t name_hash(std::string_view s) {
    // This is the 32-bit FNV-1a hash. Unlike std::hash, its result is fixed for a given name, so
    // an effect keeps the same hue and shape in every run. The cast to unsigned char stops bytes
    // above 127 from being sign-extended.
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

bool has(std::string_view a, std::string_view b) {
    return a.find(b) != std::string_view::npos;
}

void paint_effect(Canvas& cv, const EffectLook& look, std::uint32_t seed, int f) {
    // Taken at the middle of the frame: with 20 frames it runs from 0.025 to 0.975.
    const double t = (f + 0.5) / look.frames;  // 0..1 over the animation
    // Full strength up to 0.7, then a straight fall to zero at 1. The last of 20 frames still has
    // about 0.08.
    const double fade = t < 0.7 ? 1 : std::max(0.0, 1 - (t - 0.7) / 0.3);
    const Colour c = look.colour;
    const Colour hot = merge_colour(c, c_white, 0.55);
    // The seed turns the whole figure, so effects sharing a motif need not start at the same
    // angle.
    const double turn = static_cast<double>(seed % 360);
    switch (look.motif) {
        case EffectMotif::burst:
            cv.fill_circle(E, E, 20 + 90 * t, c, 0.25 * fade);
            for (int i = 0; i < 10; ++i) {
                const double a = turn + 36 * i;
                // The outer end of a ray moves out faster than the inner one, 96 against 60 units,
                // so rays lengthen as they thin from about 12 to 2.
                const Pt p = polar(E, E, 16 + 96 * t, a);
                const Pt q = polar(E, E, 4 + 60 * t, a);
                cv.stroke({q, p}, 10 * (1 - t) + 2, hot, fade);
            }
            cv.fill_circle(E, E, 30 * (1 - t) + 4, c_white, fade);
            break;
        case EffectMotif::ring:
            cv.ring(E, E, 14 + 100 * t, 18 * (1 - t) + 3, c, fade);
            cv.ring(E, E, 8 + 70 * t, 8 * (1 - t) + 2, hot, fade * 0.8);
            for (int i = 0; i < 6; ++i) {
                // Same radius as the outer ring above, so the dots ride on it while turning a
                // quarter circle over the animation. Change both together.
                const Pt p = polar(E, E, 14 + 100 * t, turn + 60 * i + 90 * t);
                cv.fill_circle(p.x, p.y, 7, c_white, fade);
            }
            break;
        case EffectMotif::spiral:
            for (int arm = 0; arm < 3; ++arm) {
                std::vector<Pt> sp;
                for (int i = 0; i <= 40; ++i) {
                    // Each arm has 41 points 9 degrees apart, one full turn. Its outer radius
                    // opens from about 46 to 108 as t grows.
                    const double r = 4 + i * 2.6 * (0.4 + 0.6 * t);
                    sp.push_back(polar(E, E, r, turn + arm * 120 + i * 9 + 240 * t));
                }
                cv.stroke(sp, 8, arm == 0 ? hot : c, fade);
            }
            break;
        case EffectMotif::rise:
            for (int i = 0; i < 14; ++i) {
                // Shifting the seed by i gives each bubble its own column between 40 and 215. It
                // does not depend on the frame, so a bubble keeps its column while it climbs.
                const double x = 40 + static_cast<double>((seed >> (i % 16)) % 176);
                const double y0 = 220 - static_cast<double>((i * 37) % 60);
                // The offset of 0.07 per bubble staggers them, and fmod sends one that has
                // finished its climb back to its start: at t 0.5, bubble 10 has phase 1.2 and is
                // drawn at 0.2.
                const double y = y0 - 190 * std::fmod(t + i * 0.07, 1.0);
                cv.fill_circle(x, y, 6 + (i % 3) * 3, i % 2 ? c : hot, fade);
            }
            cv.fill_ellipse(E, 214, 90, 22, c, 0.35 * fade);
            break;
        case EffectMotif::beam: {
            // Half the beam's width at the top: it swells from about 24 to 64 at the middle of the
            // animation and narrows again.
            const double w = 24 + 40 * std::sin(kPi * t);
            cv.fill_polygon({{E - w, 0}, {E + w, 0}, {E + w * 0.7, 236}, {E - w * 0.7, 236}}, c,
                            0.55 * fade);
            cv.fill_polygon({{E - w * 0.4, 0}, {E + w * 0.4, 0}, {E + w * 0.25, 236},
                             {E - w * 0.25, 236}},
                            c_white, 0.85 * fade);
            cv.fill_ellipse(E, 232, w * 2, 16, hot, fade);
            break;
        }
        case EffectMotif::splash:
            for (int i = 0; i < 12; ++i) {
                const double a = 200 + 140.0 * i / 11;
                // The drops peak at t 0.42 and are back down at 0.83. The min holds them there, as
                // a larger argument would make the sine negative.
                const double h = 110 * std::sin(kPi * std::min(1.0, t * 1.2));
                const Pt p = polar(E, E + 60, 30 + h * (0.6 + 0.4 * ((i * 7) % 5) / 4.0), a);
                cv.fill_circle(p.x, p.y, 8 + (i % 3) * 3, i % 2 ? c : hot, fade);
            }
            cv.fill_ellipse(E, E + 70, 40 + 70 * t, 14 + 10 * t, c, 0.5 * fade);
            break;
        case EffectMotif::spikes:
            for (int i = 0; i < 7; ++i) {
                const double x = 30 + i * 33;
                // Spikes are 60, 90 or 120 tall at their peak and have sunk back by t 0.71, about
                // when the fade begins.
                const double h = (60 + (i % 3) * 30) * std::sin(kPi * std::min(1.0, t * 1.4));
                cv.fill_polygon({{x - 14, 230}, {x + 14, 230}, {x + 2, 230 - h}}, i % 2 ? c : hot,
                                fade);
            }
            break;
        case EffectMotif::cloud:
            for (int i = 0; i < 9; ++i) {
                const Pt p = polar(E, E, 30 + 50 * t, turn + 40 * i + 60 * t);
                cv.fill_circle(p.x, p.y, 26 + 20 * t, i % 2 ? c : merge_colour(c, c_black, 0.3),
                               0.55 * fade);
            }
            cv.fill_circle(E, E, 40 + 30 * t, c, 0.4 * fade);
            break;
        case EffectMotif::bolt: {
            std::vector<Pt> z;
            double x = E + ((seed >> 3) % 40) - 20.0;
            for (int i = 0; i <= 8; ++i) {
                z.push_back({x, i * 29.0});
                // One bit of the seed picks left or right and others a sidestep of 18 to 31. The
                // path is the same in each frame; the flicker comes from the alternating opacity
                // below.
                x += ((seed >> (i * 2)) % 2 ? 1 : -1) * (18 + ((seed >> i) % 14));
            }
            const double a = f % 2 ? 1 : 0.55;
            cv.stroke(z, 16, c, a * fade);
            cv.stroke(z, 6, c_white, a * fade);
            cv.fill_circle(z.back().x, z.back().y, 30 * (1 - t) + 10, hot, fade);
            break;
        }
    }
}

bool resolve_effect(std::string_view name) {
    // rfind with position 0 tests the prefix alone, while "_blast" and "_hit" match anywhere in
    // the name. Returning false leaves the name undefined by this resolver.
    if (name.rfind("s_effect_", 0) != 0 && !has(name, "_blast") && !has(name, "_hit") &&
        name != "s_melee_atk_effect" && name != "s_LichSpell3" &&
        name != "s_DrowArrows" && name != "s_dragon_breath") {
        return false;
    }
    const EffectLook look = effect_look(name);
    const std::uint32_t seed = name_hash(name);
    // The painter captures look and seed by value, because it can run after this function and its
    // locals are gone.
    sprite_define(std::string(name), SpriteInfo{kEffectArt, kEffectArt, look.frames, E, E},
                  [look, seed](Canvas& cv, int f) { paint_effect(cv, look, seed, f); });
    return true;
}

}  // namespace

// Entry 0 is the centre, the place of a wasted token. Values outside 0 to 6 are clamped, so 9
// gives slot 6 and -1 the centre.
Pt hex_slot_offset(int slot) {
    static constexpr double kOff[7][2] = {{0, 0},   {15, -25}, {30, 0},  {15, 25},
                                          {-15, 25}, {-30, 0},  {-15, -25}};
    const int s = std::clamp(slot, 0, 6);
    return {kOff[s][0], kOff[s][1]};
}

// The first matching branch wins, so order matters: "green_splash" must be tested before "splash",
// or it would become a blue splash and not green spikes. A name that matches no branch keeps the
// burst motif and a hue taken from its hash.
EffectLook effect_look(std::string_view n) {
    EffectLook l;
    const std::uint32_t h = name_hash(n);
    l.colour = make_colour_hsv(static_cast<double>(h % 256), 150, 240);
    auto set = [&](EffectMotif m, Colour c) {
        l.motif = m;
        l.colour = c;
    };
    if (has(n, "heal")) set(EffectMotif::rise, Colour{110, 255, 140});
    else if (has(n, "positive_boost") || has(n, "hyperspeed") || has(n, "charge"))
        set(EffectMotif::rise, Colour{255, 215, 80});
    else if (has(n, "gypno") || has(n, "spiral")) set(EffectMotif::spiral, Colour{200, 90, 255});
    else if (has(n, "vertical") || has(n, "sun_strike") || has(n, "phoenix"))
        set(EffectMotif::beam, Colour{255, 200, 90});
    else if (has(n, "tornado") || has(n, "green_wind")) set(EffectMotif::spiral, Colour{170, 230, 200});
    else if (has(n, "green_splash") || has(n, "bamboo")) set(EffectMotif::spikes, Colour{90, 200, 80});
    else if (has(n, "water") || has(n, "splash")) set(EffectMotif::splash, Colour{80, 170, 255});
    else if (has(n, "spikes") || has(n, "earth")) set(EffectMotif::spikes, Colour{170, 130, 90});
    else if (has(n, "poison") || has(n, "weaken") || has(n, "scull") || has(n, "midnight"))
        set(EffectMotif::cloud, Colour{130, 210, 70});
    else if (has(n, "lightning") || has(n, "electric") || has(n, "bolt"))
        set(EffectMotif::bolt, Colour{120, 190, 255});
    else if (has(n, "target") || has(n, "clearance") || has(n, "wait") || has(n, "protection"))
        set(EffectMotif::ring, Colour{120, 230, 255});
    else if (has(n, "summon") || has(n, "nebula")) set(EffectMotif::ring, Colour{230, 120, 255});
    else if (has(n, "ice")) set(EffectMotif::spikes, Colour{170, 230, 255});
    else if (has(n, "fire") || has(n, "magma") || has(n, "blast") || has(n, "breath"))
        set(EffectMotif::burst, Colour{255, 120, 40});
    else if (has(n, "midas")) set(EffectMotif::burst, Colour{255, 215, 60});
    else if (n == "s_melee_atk_effect") set(EffectMotif::burst, Colour{255, 240, 220});
    // These recolour after the motif is chosen, whichever branch chose it. A name with both
    // "splash" and "poison" keeps the splash shape but turns green. When several match, the last
    // one wins.
    if (has(n, "poison")) l.colour = Colour{130, 210, 70};
    if (has(n, "scull") || has(n, "midnight")) l.colour = Colour{120, 90, 160};
    if (has(n, "weaken")) l.colour = Colour{160, 160, 170};
    // Needs the final motif, so it comes last. Other motifs keep the default of 20 frames.
    // o_spell_effect uses the same count when the sprite gives none.
    if (l.motif == EffectMotif::bolt) l.frames = 14;
    if (l.motif == EffectMotif::beam || l.motif == EffectMotif::rise) l.frames = 24;
    return l;
}

void effects_art_register() {
    card_art_register();  // the chest, the convoy marks and the action hex's hint picture
    const SpriteModule module("effects_art");
    // Several on_create methods call this function, so later calls stop here and do not define the
    // sprites or add the resolver again.
    if (module.installed_before()) return;
    const double T = kSparkTokenArt / 2.0;
    sprite_define("s_energy_hex", SpriteInfo{kHexArt, kHexArt, 12, H, H}, paint_hex);
    sprite_define("s_energy_full",
                  SpriteInfo{kEnergyFullArt, kEnergyFullArt, 3, kEnergyFullArt / 2.0,
                             kEnergyFullArt / 2.0},
                  paint_full);
    sprite_define("s_spark_token", SpriteInfo{kSparkTokenArt, kSparkTokenArt, 1, T, T},
                  paint_spark_token);
    sprite_define("s_unitpool_particle", SpriteInfo{32, 32, 1, 16, 16}, paint_pool_particle);
    // A white spark for bursts, so the colour set on a particle type shows as it is.
    sprite_define("s_spark_particle", SpriteInfo{40, 40, 1, 20, 20}, [](Canvas& cv, int) {
        std::vector<Pt> st;
        for (int i = 0; i < 8; ++i) st.push_back(polar(20, 20, i % 2 ? 6 : 18, -90 + 45 * i));
        cv.fill_circle(20, 20, 9, c_white, 0.4);
        cv.fill_polygon(st, c_white);
    });
    sprite_define("s_ink_stain", SpriteInfo{256, 256, 1, 128, 128}, paint_ink);
    sprite_define("s_unit_puff", SpriteInfo{160, 64, 8, 80, 48}, paint_puff);
    // The point 16, 58 is beside the tip of the tail, which paint_small_bubble draws at 14, 58.
    sprite_define("s_talkie_small_bubble", SpriteInfo{64, 60, 8, 16, 58}, paint_small_bubble);
    sprite_add_resolver(resolve_effect);
}

}  // namespace kv
