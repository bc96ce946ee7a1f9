#pragma once
// The in-game menu button: a small round button in the window's top-left corner, on
// "main_layer" and drawn in screen space, that brings the player back to the main menu from a
// battle, a between-battle screen, the quest list or the korvapedia.
#include <functional>
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"

namespace kv {

class Scene;

// The class keeps its own namespace while the application object's stand-in of the same name
// still exists.
namespace menu_ui {

class o_gui_game_menu_button : public Instance {
  public:
    static constexpr double kScale = 0.38;
    static constexpr double kRadius = 80;  // of the sprite's disc, at image scale 1

    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    // In the screen's end pass, so that the battle's panels, drawn in the screen pass, lie
    // under it; the curtains of the end pass (drawn after it) still cover it.
    void on_draw_gui_end() override;

    std::string hint;
    int mouse_over = 0;
    Colour blend_bg = c_white, blend_frm = c_white, blend_fg = c_white;

    // Whether a screen-space point is on the disc.
    bool covers(double px, double py) const;
};

}  // namespace menu_ui

// What the button asks of the layers above: whether a tutorial page is open (default: never),
// and the framed one-line hint of the battle (default: a plain framed line at the top centre).
struct GameMenuButtonHooks {
    std::function<bool()> tutor_splash_open;
    std::function<void(const std::string& hint, int where)> draw_hint_on_center;
};
GameMenuButtonHooks& game_menu_button_hooks();
// The battle's framed hint through the hook above, or the plain line when it is not set.
void draw_battle_hint_on_center(const std::string& hint);

// Creates the button on "main_layer" at (0, 0).
InstanceId create_game_menu_button_instance(Scene& scene);

// Whether the button shows: in a battle only in phases 0 and 5 (battle_phase < 0: no battle);
// without one, except on the results screen, though always on the quest list and the
// korvapedia.
bool game_menu_button_visible(int battle_phase, const std::string& paused,
                              const std::string& meta_screen);

}  // namespace kv
