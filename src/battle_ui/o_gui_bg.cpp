#include "battle_ui/o_gui_bg.h"

#include <algorithm>
#include <cmath>

#include "battle/controller/o_game.h"
#include "platform/engine/scene.h"
#include "platform/video/canvas.h"
#include "platform/video/draw.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

// The background area: 640 x 1080 scene units from (-1000, 0).
constexpr double kAreaX = -1000, kAreaY = 0, kAreaW = 640, kAreaH = 1080;

// The backdrop is a plain 64-unit square tinted by the background's colour; the stripes a
// band (frame 0 night, a softer frame 1 by day); the side panels a strip with a bright inner
// edge.
}  // namespace

void battle_bg_art_register() {
    const SpriteModule module("battle_bg_art");
    if (module.installed_before()) return;
    sprite_define("s_bg", SpriteInfo{64, 64, 1, 0, 0}, [](Canvas& cv, int) {
        cv.fill_polygon({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, c_white);
    });
    sprite_define("s_bg_stripes", SpriteInfo{160, 161, 2, 0, 0}, [](Canvas& cv, int frame) {
        // A dark band over half the column, so that the backdrop's tint leaves it a shade
        // deeper than the backdrop; it tiles down the column without a seam.
        const double a = frame == 0 ? 0.16 : 0.10;
        cv.fill_polygon({{0, 0}, {80, 0}, {80, 161}, {0, 161}}, c_black, a);
    });
    sprite_define("s_bg_sides", SpriteInfo{64, 64, 1, 0, 0}, [](Canvas& cv, int) {
        cv.fill_polygon({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, c_white);
        cv.fill_polygon({{56, 0}, {64, 0}, {64, 64}, {56, 64}}, c_white, 0.5);
    });
}

namespace {

// Moves v toward t by the fraction k; snaps when within `snap`.
double ease(double v, double t, double k, double snap) {
    if (std::abs(t - v) <= snap) return t;
    return v + (t - v) * k;
}

// The background area shown over the whole window, behind the board.
void with_area_view(const std::function<void()>& draw) {
    const ViewState& vs = view_state();
    draw_push_view();
    draw_set_view(Camera{kAreaX, kAreaY, kAreaW, kAreaH, 0},
                  Port{0, 0, static_cast<double>(vs.window_w), static_cast<double>(vs.window_h)});
    draw();
    draw_pop_view();
}

}  // namespace

int bg_day_for_phase(int phase) {
    return phase >= 1 && phase <= 4 ? 0 : 1;
}

void o_gui_bg::on_create() {
    battle_bg_art_register();
    Scene& s = *scene();
    auto side = [&](double sx, double xs) {
        return s
            .create<o_gui_bg_sides>("Instances", sx, kAreaY,
                                    [&](o_gui_bg_sides& p) {
                                        p.bg = id();
                                        p.image_xscale = xs;
                                        p.depth = depth - 1;
                                    })
            ->id();
    };
    left_side = side(kAreaX, 0.5);
    right_side = side(kAreaX + kAreaW, -0.5);
    colour = make_colour_hsv(value1, value2, value3);
    side_colour = make_colour_hsv(value1, value2, std::max(0.0, value3 - 75));
}

void o_gui_bg::on_destroy() {
    if (Scene* s = scene()) {
        for (InstanceId i : {left_side, right_side})
            if (Instance* p = s->find_any(i)) p->destroy();
    }
}

void o_gui_bg::advance(int phase) {
    day = bg_day_for_phase(phase);
    if (day == 1) {
        // Each morning the shadows swing in from the upper right.
        if (target_value3 != plrturns_bg_value3) {
            x_offs = 70;
            y_offs = -20;
        }
        target_value1 = plrturns_bg_value1;
        target_value3 = plrturns_bg_value3;
        target_cell_blend = day_cell_blend;
        target_x_offs = 15;
        target_y_offs = 20;
        stripes_alpha = 0.5;
    } else {
        target_value1 = autoturns_bg_value1;
        target_value3 = autoturns_bg_value3;
        target_cell_blend = night_cell_blend;
        target_x_offs = -50;
        target_y_offs = 40;
        stripes_alpha = 1;
    }
    // Per frame, whatever the animation speed.
    x_offs = ease(x_offs, target_x_offs, 0.10, 1);
    y_offs = ease(y_offs, target_y_offs, 0.10, 1);
    value3 = std::clamp(ease(value3, target_value3, 0.08, 1), 0.0, 255.0);
    value1 = ease(value1, target_value1, 0.25, 3);  // straight through the hues
    const double t[3] = {static_cast<double>(target_cell_blend.r),
                         static_cast<double>(target_cell_blend.g),
                         static_cast<double>(target_cell_blend.b)};
    for (int i = 0; i < 3; ++i) blend_[i] += (t[i] - blend_[i]) * 0.10;
    cell_blend = make_colour_rgb(static_cast<int>(std::lround(blend_[0])),
                                 static_cast<int>(std::lround(blend_[1])),
                                 static_cast<int>(std::lround(blend_[2])));
    colour = make_colour_hsv(value1, value2, value3);
    side_colour = make_colour_hsv(value1, value2, std::max(0.0, value3 - 75));
    if (Scene* s = scene()) {
        for (InstanceId i : {left_side, right_side})
            if (auto* p = s->find<o_gui_bg_sides>(i)) p->colour = side_colour;
    }
}

void o_gui_bg::on_step() {
    Scene& s = *scene();
    // The battle went (the menus' "leave the battle" or its end): so does its background.
    Instance* owner = s.find_any(game);
    auto* g = dynamic_cast<o_game*>(owner);
    if (!g) {
        destroy();
        return;
    }
    advance(g->st.game_phase);
}

void o_gui_bg::on_draw_begin() {
    if (!draw_active()) return;
    with_area_view([&] {
        draw_sprite_stretched_ext("s_bg", 0, kAreaX, kAreaY, kAreaW, kAreaH, colour, 1);
        const int frame = day ? 1 : 0;
        for (int i = 0; i < 16 && i < 10 / scale; ++i)
            for (int j = 0; j < 10; ++j)
                draw_sprite_ext("s_bg_stripes", frame, kAreaX + i * xscale, j * 161, yscale, 1, 0,
                                colour, stripes_alpha);
    });
}

void o_gui_bg_sides::on_draw_begin() {
    if (!draw_active()) return;
    // Drawn by the background's pass order: the sides stand one depth step in front of it,
    // so their draw-begin comes after the backdrop's.
    with_area_view(
        [&] { draw_sprite_ext("s_bg_sides", 0, x, y, image_xscale, kAreaH / 64, 0, colour, 1); });
}

o_gui_bg* create_battle_background(Scene& scene, o_game& g) {
    return scene.create<o_gui_bg>("Instances", kAreaX, kAreaY,
                                  [&](o_gui_bg& b) { b.game = g.id(); });
}

o_gui_bg* battle_background(Scene& scene) {
    return scene.first<o_gui_bg>();
}

}  // namespace kv
