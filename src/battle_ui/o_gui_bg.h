#pragma once
// The battle background: a striped backdrop behind the board in a warm sand colour during the
// player's phases and a dark teal while the units act, with its two side panels. It also hands
// the board cells their tint and the offset of their shadows, which follow the same day and
// night.
#include <array>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"

namespace kv {

class Scene;
class o_game;
class o_gui_bg;

// 1 in the player's phases (0 and 5 to 12), 0 while the units act and the enemy deploys.
int bg_day_for_phase(int phase);

class o_gui_bg_sides : public Instance {
  public:
    InstanceId bg;
    Colour colour = c_white;
    void on_draw_begin() override;
};

class o_gui_bg : public Instance {
  public:
    // Day and night targets.
    static constexpr double plrturns_bg_value1 = 33, plrturns_bg_value3 = 210;
    static constexpr double autoturns_bg_value1 = 135, autoturns_bg_value3 = 70;
    static constexpr Colour day_cell_blend = c_white;
    static constexpr Colour night_cell_blend = make_colour_rgb(0xB2, 0xD9, 0xFF);

    InstanceId game;  // the battle this background belongs to; it goes when that battle goes
    int day = 1;
    double value1 = 31, value2 = 160, value3 = 130;
    double target_value1 = 31, target_value3 = 130;
    Colour cell_blend = c_white, target_cell_blend = c_white;
    double x_offs = 15, y_offs = 20, target_x_offs = 15, target_y_offs = 20;
    double stripes_alpha = 0.5;
    InstanceId left_side, right_side;
    double scale = 0.66, xscale = 0.66 * 80.5, yscale = 0.66 * 0.5;
    Colour colour = c_white;       // the backdrop this frame
    Colour side_colour = c_white;  // both side panels

    void on_create() override;
    void on_destroy() override;
    void on_step() override;
    void on_draw_begin() override;

    // One frame of the day and night for a battle phase (the update without the battle).
    void advance(int phase);

  private:
    std::array<double, 3> blend_{255, 255, 255};  // the tint unrounded, so it keeps easing
};

// The background of a battle on "Instances" at (-1000, 0), with its sides.
o_gui_bg* create_battle_background(Scene& scene, o_game& g);
// The background in the scene, or null.
o_gui_bg* battle_background(Scene& scene);

// The battle backdrop's pictures (idempotent).
void battle_bg_art_register();

}  // namespace kv
