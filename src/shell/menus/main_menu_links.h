#pragma once
// The application object's links filled with the main menu, the in-game menu button, the
// thanks screen's layout and the menus' look. Layers above derive from this to add theirs.
#include "shell/shell_links.h"

namespace kv {

// The "DC" button: opens the settings' community page in the web browser. An address that is
// not a plain https one is refused with a log line; false when nothing was opened.
bool open_community_page();

class MenuShellLinks : public ShellLinks {
  public:
    InstanceId create_game_menu_button(Scene& scene) override;
    void main_menu_create_buttons(Scene& scene) override;
    void main_menu_destroy_buttons(Scene& scene) override;
    void main_menu_buttons_sprites_and_align(Scene& scene) override;
    void main_menu_buttons_sprites_and_align_promiser(Scene& scene) override;

    void create_menu_particles() override;
    void cursor_update() override;
    void menu_sparks_update() override;
    void cursor_sparkles_update() override;
    void parallax_update(double& x_bg_offset, double& y_bg_offset) override;
    void draw_menu_background(double x_bg_offset, double y_bg_offset) override;
    void draw_menu_particles() override;
};

}  // namespace kv
