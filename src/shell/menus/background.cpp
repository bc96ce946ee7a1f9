/*
 * Draws the backdrop of the menus and keeps its moving parts going: stacked picture layers, rising
 * sparks and, on desktop, a hand cursor with sparkles. The painters near the end are registered
 * under sprite names, and draw_background draws the layers by those names. MenuLook::create sets
 * up the particle types and starts the painting, so it has to run before the update steps. The
 * parallax offsets belong to the caller: parallax_update moves them and draw_background only reads
 * them. sparks_update adds particles, while cursor_sparkles_update is the step that ages both
 * systems.
 */
#include "shell/menus/background.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/rng.h"
#include "platform/video/canvas.h"
#include "platform/video/draw.h"
#include "platform/video/sdl_video.h"
#include "platform/video/sprites.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu_art.h"
#include "shell/o_main.h"
#include "shell/shell_links.h"
#include "shell/text/fonts_choice.h"

namespace kv {

// ---- cursor

std::string hand_cursor_for(std::string_view cursor, double gui_scale) {
    // 0: below 1.5, 1: 1.5, 2: 2 and above (the scales are 1, 1.25, 1.5 and 2).
    const int level = gui_scale >= 2 ? 2 : (gui_scale >= 1.5 ? 1 : 0);
    // Only the plain names are matched. A hand set by cursor_update in an earlier frame falls
    // through to the last return unchanged, so the choice settles after one change; it also keeps
    // its size until a plain cursor is set again.
    if (cursor == "s_mouse_cursor") {
        static const char* const hand[] = {"s_mouse_cursor_hand_glow", "s_mouse_cursor_hand_glow_1",
                                           "s_mouse_cursor_hand_glow_2"};
        return hand[level];
    }
    if (cursor == "s_mouse_cursor_spell") {
        // There is no spell hand of the largest scale; the smallest one stands in.
        static const char* const spell[] = {"s_mouse_cursor_spell_hand",
                                            "s_mouse_cursor_spell_hand_1",
                                            "s_mouse_cursor_spell_hand"};
        return spell[level];
    }
    // Wait cursors keep their name at the smallest level and gain a suffix above it:
    // s_mouse_cursor_wait at scale 2 becomes s_mouse_cursor_wait_2.
    for (std::string_view wait : {"s_mouse_cursor_wait", "s_mouse_cursor_waitfast",
                                  "s_mouse_cursor_waitfaster", "s_mouse_cursor_waitfastest"}) {
        if (cursor != wait) continue;
        if (level == 0) return std::string(cursor);
        return std::string(cursor) + (level == 1 ? "_1" : "_2");
    }
    return std::string(cursor);
}

// The spell hands and the wait cursors are left out, so cursor_sparkles_update adds no sparkles
// around them.
bool is_glowing_hand_cursor(std::string_view c) {
    return c == "s_mouse_cursor_hand_glow" || c == "s_mouse_cursor_hand_glow_1" ||
           c == "s_mouse_cursor_hand_glow_2";
}

// ---- parallax

ParallaxTarget parallax_target_pointer(double px, double py, double w, double h) {
    // The target is zero with the pointer in the middle and runs against the pointer elsewhere. In
    // a 1280 by 720 area the top left corner gives about (42.7, 18).
    return {(w / 2 - px) / 15, (h / 2 - py) / 20};
}

ParallaxTarget parallax_target_tilt(double tilt_x, double tilt_y) {
    // Finiteness is tested before the clamp because std::clamp would let a NaN through.
    const auto c = [](double t) { return std::isfinite(t) ? std::clamp(t, -0.5, 0.5) : 0.0; };
    // The axes cross over: tilt_y shifts the picture sideways, by at most 150, and tilt_x shifts
    // it up or down, by at most 110.
    return {-c(tilt_y) * 300, -c(tilt_x) * 220};
}

double parallax_step(double offset, double target) {
    // A bad target leaves the offset where it is, and a bad offset is replaced by the target, so a
    // NaN cannot stay in the caller's offset once a finite target arrives.
    if (!std::isfinite(target)) return offset;
    if (!std::isfinite(offset)) return target;
    // The final jump ends an approach that would otherwise creep on for many frames. From 0 toward
    // 10 the offset goes 2, 3.6, 4.88, 5.9, 6.72, 7.38 and then straight to 10.
    if (std::abs(target - offset) > 3) return offset + (target - offset) * 0.2;
    return target;
}

// ---- particle types

ParticleType cursor_sparkle_type() {
    ParticleType t;
    t.sprite = "s_hex_particle";
    t.sprite_scale = 0.75;
    t.size_min = 0.16;
    t.size_max = 0.2;
    t.size_incr = -0.001;  // cursor_sparkles_update sets it for the GUI scale
    t.speed_min = 0;
    t.speed_max = 1;
    t.speed_incr = 0.0001;
    t.dir_min = 0;
    t.dir_max = 359;
    t.dir_wiggle = 1;
    t.orient_min = 0;
    t.orient_max = 359;
    t.orient_wiggle = 1;
    t.gravity = 0.03;
    t.gravity_dir = 90;
    t.life_min = 40;
    t.life_max = 60;
    t.colour1 = Colour{255, 225, 0};
    t.colour2 = Colour{64, 64, 64};
    return t;
}

ParticleType menu_hex_type() {
    ParticleType t;
    t.sprite = "s_hex_particle";
    t.sprite_scale = 1;
    t.size_min = 0.16;
    t.size_max = 0.3;
    t.size_incr = -0.0008;
    t.speed_min = 1.5;
    t.speed_max = 1.9;
    t.speed_incr = -0.001;
    t.speed_wiggle = 0.2;
    t.dir_min = 0;
    t.dir_max = 180;
    t.dir_wiggle = 1;
    t.orient_min = 0;
    t.orient_max = 359;
    t.orient_wiggle = 1;
    t.gravity = 0.01;
    t.gravity_dir = 90;
    t.life_min = 200;
    t.life_max = 350;
    t.colour1 = Colour{255, 225, 0};
    t.colour2 = Colour{64, 64, 64};
    return t;
}

ParticleType menu_spark_type() {
    // Fields not set below, such as the directions, the wiggles and colour2, come from the hex
    // type, so a change there reaches the sparks as well.
    ParticleType t = menu_hex_type();
    t.sprite = "s_energy_spark_small";
    t.size_min = 0.15;
    t.size_max = 0.25;
    t.size_incr = -0.0005;
    t.speed_min = 0.7;
    t.speed_max = 0.9;
    t.speed_incr = -0.0002;
    t.speed_wiggle = 0;
    t.gravity = 0.015;
    t.life_min = 150;
    t.life_max = 300;
    t.colour1 = Colour{255, 160, 64};
    return t;
}

// ---- the look

MenuLook& menu_look() {
    static MenuLook look;
    return look;
}

void MenuLook::create() {
    ps.clear();
    ps2.clear();
    parts = menu_spark_type();
    parts2 = menu_hex_type();
    parts3 = cursor_sparkle_type();
    menu_art_paint_ahead();
}

namespace {
// The menu's large pictures: painted ahead, and let go during a battle.
constexpr const char* kMenuLayers[] = {"mmbg5", "mmbg7", "mmbg6", "mmbg3", "mmbg2", "mmbg1",
                                       "s_logo_shield", "s_main_menu_button"};
}  // namespace

void menu_art_paint_ahead() {
    // Both registrations come first, so that the names in kMenuLayers are defined before painting
    // is asked for.
    menu_background_art_register();
    menu_art_register();
    // The first menu frame draws every layer: painted side by side while start-up goes on.
    for (const char* name : kMenuLayers) sprite_paint_ahead(name);
}

void menu_art_release() {
    for (const char* name : kMenuLayers) sprite_release(name);
    // The emblem is not in kMenuLayers: it is not painted ahead, but it is released with the rest.
    sprite_release("s_logo_shield_1");
}

void MenuLook::cursor_update(double gui_scale, bool mobile) {
    if (mobile) return;
    const std::string now = window_get_cursor();
    const std::string want = hand_cursor_for(now, gui_scale);
    // The window is touched only when the name really changes, not on every frame.
    if (want != now) app_window().set_cursor(want);
}

void MenuLook::sparks_update(double cur_width, double cur_height) {
    Rng& r = rng_draw();
    // irandom includes its upper bound, so there are 61 outcomes: 60 picks the hexes, 0 and 1 pick
    // the sparks, and the other 58 add nothing in this frame.
    const std::int64_t roll = r.irandom(60);
    // A pointer to the member, not a copy: the turns written below stay in parts or parts2 until
    // the next roll that picks the same type.
    ParticleType* t = roll == 60 ? &parts2 : (roll <= 1 ? &parts : nullptr);
    if (!t) return;
    // A new turn of direction and of orientation for each pair. In tenths of a degree per
    // frame, so the system keeps a bounded number of distinct types.
    auto turn = [&r] { return std::round(r.random_range(-1, 1) * 10) / 10; };
    // Rounding to tenths leaves 21 possible values from -1 to 1; a draw of -0.34 becomes -0.3.
    t->dir_incr = turn();
    t->orient_incr = turn();
    t->orient_relative = true;
    t->dir_wiggle = t->orient_wiggle = 1;
    ps.burst_line(*t, 0, cur_height + 20, cur_width, cur_height + 10, 2);
}

void MenuLook::cursor_sparkles_update(double gui_scale, double px, double py) {
    // Both systems age every frame, shown or not: sparks left over from the main menu must
    // not hang in the air when it shows again after a battle or the quest list.
    ps.step();
    ps2.step();
    if (!is_glowing_hand_cursor(window_get_cursor())) return;
    // Each value is worked out from its base and not from the previous frame's value, so the scale
    // does not build up. At scale 2 the sizes run from 0.32 to 0.4.
    parts3.gravity = 0.03 * gui_scale;
    parts3.size_min = 0.16 * gui_scale;
    parts3.size_max = 0.2 * gui_scale;
    parts3.size_incr = -0.004 * gui_scale;
    // 30 of 1001 outcomes pass, about 3 percent of frames, or nearly two sparkles a second at 60
    // frames a second.
    if (rng_draw().irandom(1000) < 30) ps2.burst(parts3, px, py, 1);
}

void MenuLook::parallax_update(double& xo, double& yo) {
    Engine* e = engine_ptr();
    if (!e) return;
    ParallaxTarget t;
#ifdef KORVANE_PHONE
    t = parallax_target_tilt(e->input().tilt_x(), e->input().tilt_y());
#else
    const o_main* m = main_object();
    // Before the main object exists, the view's GUI size stands in for its current size.
    const double w = m ? m->cur_width : view_state().gui_w;
    const double h = m ? m->cur_height : view_state().gui_h;
    t = parallax_target_pointer(e->input().gui_mouse_x(), e->input().gui_mouse_y(), w, h);
#endif
    xo = parallax_step(xo, t.x);
    yo = parallax_step(yo, t.y);
}

void MenuLook::draw_background(double xo, double yo) const {
    if (!draw_active()) return;
    const o_main* m = main_object();
    const MenuArea area = menu_area();
    const double W = area.w, H = area.h, Y0 = area.y0;
    const AppState& a = app();
    const bool main_menu = paused_is(app_states::paused);
    // This comes to 2.2, so a canvas of 1100 by 660 covers 2420 by 1452. The surplus around the
    // menu area is what lets the layers shift without showing their edges.
    const double s = 1.1 * kMenuBgArtScale;
    const Colour c = main_menu ? Colour{192, 192, 192} : Colour{128, 128, 128};
    // Merged with this much black, the main menu's tint of 192 ends near 173, and the 128 of the
    // other states ends at 96.
    const double curtain = main_menu ? 0.1 : 0.25;
    const double pulse = m ? m->image_pulsation2 : 0.7;
    const double hs = a.steamdeck ? 1.05 : 1;
    struct Layer {
        const char* sprite;
        // kx and ky divide the offsets, so a larger number means less movement and a layer that
        // seems farther away. With xo at 42 the sky moves 3.5 pixels and the foreground 10.5.
        double kx, ky, dy, scale;
        Colour tint;
    };
    // The order is back to front. The opaque sky has to stay first, or it would cover the layers
    // before it.
    const Layer layers[] = {
        {"mmbg5", 12, 8, 0, s * hs, c},
        {"mmbg7", 10, 4, pulse * 3, s * hs, c},
        {"mmbg6", 8, 3, -(pulse - 0.3) * 5, s,
         merge_colour(c_white, Colour{192, 192, 192}, std::clamp(pulse - 0.3, 0.0, 1.0))},
        {"mmbg3", 7, 4, 50, s, c},
        {"mmbg2", 4, 2, 50, s, c},
        {"mmbg1", 4, 2, 50, s, c},
    };
    // The black curtain over the layers darkens them by its alpha. The sky is opaque under the
    // whole area, so the layers' tints darkened alike give the same picture without a pass
    // over the whole window (the dearest draw of the frame under software rendering).
    for (const Layer& l : layers)
        draw_sprite_ext(l.sprite, 0, W / 2 + xo / l.kx, Y0 + H / 2 + yo / l.ky + l.dy, l.scale,
                        l.scale, 0, merge_colour(l.tint, c_black, curtain), 1);
    if (!main_menu) return;

    // Only the sizes follow the height, with 1 at 720; the logo's centre stays 300 from the left
    // and 300 below the top of the area.
    const double ls = H / 720;
    draw_sprite_ext("s_logo_shield", 0, 300, Y0 + 300, ls * 0.7, ls * 0.7, 0, c_white, 1);
    draw_sprite_ext("s_logo_shield_1", 0, 300, Y0 + 300, ls * 0.5, ls * 0.5, 0, Colour{255, 255, 0},
                    0.8);
    // A second, paler emblem over the steady one makes it glow. pulse serves as its alpha and is
    // clamped to the valid range.
    draw_sprite_ext("s_logo_shield_1", 0, 300, Y0 + 300, ls * 0.5, ls * 0.5, 0,
                    Colour{255, 240, 127}, std::clamp(pulse, 0.0, 1.0));

    const FontChoice& fc = program_fonts().choice();
    draw_menu_settings_label(W, H, Y0, font_find(plain_font_name(fc.main_thick)), Text("settings"));
    draw_set_font(font_find(plain_font_name(fc.main_thin)));
    draw_set_halign(fa_right);
    draw_set_valign(fa_top);
    draw_set_colour(c_ltgray);
    draw_text(W - 150, Y0 + 20, a.version);
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_middle);
    draw_set_font(font_find(plain_font_name(fc.main_thin)));
}

void MenuLook::draw_particles() const {
    // The rising sparks are hidden outside these two states though they go on ageing. ps2 is drawn
    // in every state because it holds the cursor sparkles.
    if (paused_is(app_states::paused) || paused_is(app_states::meta)) ps.draw();
    ps2.draw();
}

// ---- the art: a dusk over hex-tiled hills with a keep on the right

namespace {

constexpr int BW = 1100, BH = 660;  // half the drawn size
constexpr double kPi = 3.14159265358979323846;

// Heights along a ridge: a few slow waves, the same every time.
std::vector<Pt> ridge(double base, double amp, double f1, double f2, double phase, bool to_bottom) {
    std::vector<Pt> p;
    // 111 points, 10 pixels apart. The wave weights add up to 1, so the ridge stays within amp of
    // base: 400 and 70 give heights from 330 to 470.
    for (int i = 0; i <= 110; ++i) {
        const double x = BW * i / 110.0;
        const double t = x / BW * 2 * kPi;
        p.push_back({x, base - amp * (0.6 * std::sin(t * f1 + phase) +
                                      0.4 * std::sin(t * f2 + phase * 1.7))});
    }
    // The two bottom corners turn the line into a closed shape that can be filled down to the
    // canvas edge.
    if (to_bottom) {
        p.push_back({BW, BH});
        p.push_back({0, BH});
    }
    return p;
}

void paint_sky(Canvas& cv) {
    cv.fill_polygon_rows({{0, 0}, {BW, 0}, {BW, BH}, {0, BH}}, c_white, 1, [](double y) {
        const double t = y / BH;
        // Both branches give the same purple at t 0.55, about y 363, so the two gradients meet
        // without a seam.
        if (t < 0.55) return merge_colour(Colour{18, 24, 58}, Colour{92, 60, 120}, t / 0.55);
        return merge_colour(Colour{92, 60, 120}, Colour{236, 140, 84}, (t - 0.55) / 0.45);
    });
    // A local generator with a fixed seed gives the same stars when the picture is painted again
    // and takes no numbers from the shared drawing generator.
    Rng r(11);
    for (int i = 0; i < 140; ++i) {
        const double x = r.random_range(0, BW), y = r.random_range(0, BH * 0.5);
        cv.fill_circle(x, y, r.random_range(0.6, 1.6), c_white, r.random_range(0.3, 0.9));
    }
}

void paint_far_mountains(Canvas& cv) {
    cv.fill_polygon_rows(ridge(400, 70, 3, 7, 0.4, true), Colour{70, 64, 120}, 1, [](double y) {
        return merge_colour(Colour{96, 80, 140}, Colour{150, 100, 120},
                            std::clamp((y - 300) / 300, 0.0, 1.0));
    });
}

void paint_moon(Canvas& cv) {
    // Six faint discs with radii from 136 down to 56 overlap, so the halo grows stronger toward
    // the moon: about 26 percent where all six lie on each other.
    for (int i = 6; i >= 1; --i) cv.fill_circle(800, 170, 40 + i * 16, Colour{255, 220, 170}, 0.05);
    cv.fill_circle(800, 170, 44, Colour{255, 240, 214});
    cv.fill_circle(786, 160, 8, Colour{236, 214, 186});
    cv.fill_circle(812, 186, 6, Colour{236, 214, 186});
}

void paint_hex_hills(Canvas& cv) {
    const std::vector<Pt> hill = ridge(470, 40, 2, 5, 2.1, true);
    cv.fill_polygon_rows(hill, Colour{40, 86, 96}, 1, [](double y) {
        return merge_colour(Colour{60, 118, 112}, Colour{26, 52, 66},
                            std::clamp((y - 420) / 240, 0.0, 1.0));
    });
    // The hex tiling of the board, faint on the hillside.
    const double hw = 44, hh = 50;
    for (int row = 0; row < 8; ++row)
        for (int col = -1; col < 27; ++col) {
            // Odd rows shift by half a tile and rows lie 37.5 apart, three quarters of a tile's
            // height, so the hexes interlock. Starting at column -1 covers the left edge.
            const double cx = col * hw + (row % 2) * hw / 2, cy = 470 + row * hh * 0.75;
            std::vector<Pt> hex = Canvas::hex_points(cx, cy, hw - 3, hh - 3);
            bool inside = true;
            for (const Pt& p : hex) {
                const double t = p.x / BW * 2 * kPi;
                // This repeats the curve that ridge made for the hill above, with 3.57 standing
                // for 2.1 * 1.7. Change the hill's numbers and these together, or tiles will poke
                // out above the slope or leave it bare.
                const double top =
                    470 - 40 * (0.6 * std::sin(t * 2 + 2.1) + 0.4 * std::sin(t * 5 + 3.57));
                // One failing corner drops the whole tile, so the outlines are never cut by the
                // ridge or by the canvas sides.
                inside = inside && p.y > top + 4 && p.x > 0 && p.x < BW;
            }
            if (inside) cv.stroke(hex, 1.6, Colour{150, 210, 190}, 0.35, true);
        }
}

void paint_keep_and_trees(Canvas& cv) {
    const Colour dark{24, 30, 44};
    std::vector<Pt> hill = ridge(540, 30, 1, 4, 4.2, true);
    cv.fill_polygon(hill, dark);
    // The keep on the right, with a lit window.
    const double kx = 900, ky = 470;
    // The keep has the same colour as the hill painted before it, so both read as one silhouette.
    cv.fill_polygon({{kx - 60, ky + 80},
                     {kx - 60, ky - 10},
                     {kx - 40, ky - 10},
                     {kx - 40, ky - 70},
                     {kx - 50, ky - 70},
                     {kx - 30, ky - 110},
                     {kx - 10, ky - 70},
                     {kx - 20, ky - 70},
                     {kx - 20, ky - 10},
                     {kx + 20, ky - 10},
                     {kx + 20, ky - 40},
                     {kx + 50, ky - 40},
                     {kx + 50, ky + 80}},
                    dark);
    cv.fill_polygon(
        {{kx - 34, ky - 56}, {kx - 26, ky - 56}, {kx - 26, ky - 42}, {kx - 34, ky - 42}},
        Colour{255, 200, 90});
    // Pines on the left.
    Rng r(5);
    for (int i = 0; i < 14; ++i) {
        // Trees stand 26 apart with up to 6 of jitter, which keeps them between x 14 and 364, well
        // clear of the keep.
        const double x = 20 + i * 26 + r.random_range(-6, 6), h = r.random_range(50, 90);
        const double base = 560 - 20 * std::sin(i * 0.5);
        cv.fill_polygon({{x, base - h}, {x + h * 0.28, base}, {x - h * 0.28, base}}, dark);
    }
}

void paint_foreground(Canvas& cv) {
    // Big dark hex tiles along the bottom edge, the nearest layer. Drawn 2.2 times as large
    // and 50 lower, the canvas shows down to about y 550, so their tops are placed above it.
    const Colour near{12, 14, 22};
    const double hw = 96, hh = 110;
    for (int col = -1; col < 13; ++col) {
        const double cx = col * hw + (col % 2 ? 24 : 0);
        // The remainder keeps the sign of col in C++, so column -1 sits at 597, slightly lower
        // than the 585, 573 and 561 that repeat from column 0 on.
        const double cy = 585 - (col % 3) * 12;
        cv.fill_polygon(Canvas::hex_points(cx, cy, hw - 4, hh - 4), near);
        cv.stroke(Canvas::hex_points(cx, cy, hw - 12, hh - 12), 2, Colour{255, 200, 80}, 0.22,
                  true);
    }
}


}  // namespace

void menu_background_art_register() {
    const SpriteModule module("menu_background_art");
    if (module.installed_before()) return;
    // The origin is the middle of the canvas, which is why draw_background places each layer by
    // the centre of the menu area and scaling spreads it evenly to all sides.
    const SpriteInfo info{BW, BH, 1, BW / 2.0, BH / 2.0};
    sprite_define("mmbg5", info, [](Canvas& cv, int) { paint_sky(cv); });
    sprite_define("mmbg7", info, [](Canvas& cv, int) { paint_far_mountains(cv); });
    sprite_define("mmbg6", info, [](Canvas& cv, int) { paint_moon(cv); });
    sprite_define("mmbg3", info, [](Canvas& cv, int) { paint_hex_hills(cv); });
    sprite_define("mmbg2", info, [](Canvas& cv, int) { paint_keep_and_trees(cv); });
    sprite_define("mmbg1", info, [](Canvas& cv, int) { paint_foreground(cv); });
    // Plain white, so the colour it is drawn with decides how it looks; unlike the layers, its
    // origin is the top left corner.
    sprite_define("s_bg_curtains", SpriteInfo{64, 64, 1, 0, 0}, [](Canvas& cv, int) {
        cv.fill_polygon({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, c_white);
    });
}

}  // namespace kv
