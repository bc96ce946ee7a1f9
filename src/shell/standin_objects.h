#pragma once
// Objects the application object creates whose real behaviour comes with later work: the
// in-game menu button and a stand-in for the main menu. Each does only
// what keeps the program running and shows the menu state; the screens that own them replace
// these through the shell links.
#include "platform/engine/instance.h"

namespace kv {

// The in-game menu button on "main_layer"; hidden (deactivated) while the main menu shows.
class o_gui_game_menu_button : public Instance {
  public:
    void on_draw() override {}
};

// Stand-in for the main menu until its buttons exist: the menu area in the menu's colour, the
// game's title and the version.
class o_main_menu_title : public Instance {
  public:
    void on_draw() override;
};

}  // namespace kv
