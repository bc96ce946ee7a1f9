#pragma once
// The menus' look, drawn by the application object: a layered background that shifts with the
// pointer (phones: the device's tilt), sparks rising from below the window's bottom edge on the
// main menu and the between-battle screens, and on desktop the hand cursor of the GUI scale
// with small sparkles around it.
#include <string>
#include <string_view>

#include "platform/video/particles.h"

namespace kv {

// The hand cursor that stands for a plain cursor at a GUI scale; any other cursor, and a
// plain one that has no larger variant, is returned as it is.
std::string hand_cursor_for(std::string_view cursor, double gui_scale);
bool is_glowing_hand_cursor(std::string_view cursor);

// Parallax: where the offsets head for, and one frame's move toward it (a fifth of the way
// while farther than 3 pixels, then onto it).
struct ParallaxTarget {
    double x = 0, y = 0;
};
ParallaxTarget parallax_target_pointer(double pointer_x, double pointer_y, double cur_width,
                                       double cur_height);
ParallaxTarget parallax_target_tilt(double tilt_x, double tilt_y);
double parallax_step(double offset, double target);

// The particle types of the menu sparks and the cursor sparkles.
ParticleType menu_spark_type();      // parts
ParticleType menu_hex_type();        // parts2
ParticleType cursor_sparkle_type();  // parts3, at GUI scale 1

class MenuLook {
  public:
    // The systems and types, made at start-up.
    void create();
    // Update steps of the application object: the cursor, the sparks (states "paused" and
    // "meta"), the sparkles (which also age both systems, every frame), the parallax (menu
    // states).
    void cursor_update(double gui_scale, bool mobile);
    void sparks_update(double cur_width, double cur_height);
    void cursor_sparkles_update(double gui_scale, double pointer_x, double pointer_y);
    void parallax_update(double& x_bg_offset, double& y_bg_offset);
    // Draw begin: the background of the menu area; GUI draw: the particles.
    void draw_background(double x_bg_offset, double y_bg_offset) const;
    void draw_particles() const;

    ParticleSystem ps{4000}, ps2{2000};
    ParticleType parts, parts2, parts3;
};

// The program's look.
MenuLook& menu_look();

// Defines the background layers mmbg1, mmbg2, mmbg3, mmbg5, mmbg6 and mmbg7 and the curtain
// s_bg_curtains. Idempotent.
void menu_background_art_register();
// Starts painting the menu's large layers on workers (with a window only): start-up calls it
// before the window settles, so the pictures are ready when the first menu frame draws.
void menu_art_paint_ahead();
// Lets the menu's large pictures go (a battle does not show them); painted again when drawn.
void menu_art_release();
// The layers are painted at half the menu's size and drawn twice as large.
inline constexpr double kMenuBgArtScale = 2;

}  // namespace kv
