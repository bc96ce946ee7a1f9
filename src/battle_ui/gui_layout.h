#pragma once
// The battle's part of the window layout: the board fitted between the interface margins, the
// board-to-screen mapping, and the battle's screen-space objects recreated for the new size.
// The window part (aspect clamp, menu area, views) is the application object's gui_resize,
// which calls in here through the shell links while a battle runs.
#include <string>

#include "battle/controller/o_game.h"
#include "battle_ui/board/view_toggles.h"
#include "battle_ui/cards/o_gui_mission_details.h"
#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "battle_ui/counters/undo_button.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/instance.h"
#include "shell/menus/main_menu_links.h"

namespace kv {

// Everything the battle's layout derives from the clamped screen size and the board area.
struct BattleLayout {
    double cur_width = 0, cur_height = 0;  // screen (GUI) size after the aspect clamp
    double camera_ratio = 1;               // board area width / height
    double cur_boardwidth = 0, cur_boardheight = 0;
    double gui_zone_curr_width = 0, gui_zone_curr_height = 0;
    double display_scalex = 1, display_scaley = 1;
    double display_offset_x = 1, display_offset_y = 1;
    double wait_place_x = 0, wait_place_y = 0;
};

// The interface margins kept free beside and above the board.
inline constexpr double kGuiZoneWidth = 270;
inline constexpr double kGuiZoneHeight = 60;

// Pure: the layout of a board area room_w x room_h in a clamped screen w x h. A board area of
// no size (or not a number) is taken as square so that nothing divides by zero.
BattleLayout battle_layout_for(double w, double h, double room_w, double room_h,
                               double margin_w = kGuiZoneWidth, double margin_h = kGuiZoneHeight);

// The layout of the running battle, published by gui_resize (a fresh battle starts from the
// defaults: scale 1, offset 1).
BattleLayout& battle_layout();

// A board point on screen, and back, under the published mapping.
struct ScreenPt {
    double x = 0, y = 0;
};
ScreenPt board_to_screen(double x, double y);
ScreenPt screen_to_board(double sx, double sy);

// The battle's part of gui_resize for the clamped size w x h: fits the board, sets the board
// camera of the application object so that the board area shows at the mapping, and recreates
// the screen-space objects in their fixed order.
void gui_resize_battle(Scene& scene, o_game& g, double w, double h);

// ---- wiring

// The application object's links with the battle's layout added to the main menu's.
class BattleShellLinks : public MenuShellLinks {
  public:
    void gui_resize_battle(Scene& scene, double w, double h) override;
    // The details cards go when the layout finds no battle; the mission card stays.
    void destroy_detail_cards(Scene& scene) override;
    bool all_details_available(Scene& scene) override;
    void draw_all_details(double gui_scale) override;
};
BattleShellLinks& battle_shell_links();

// Puts the battle screen in place: the shell links above, the battle's layout call (which the
// board builder makes when a board is built) routed to the application object's gui_resize,
// and the main menu's tutorial start when nothing else filled it. Idempotent.
void install_battle_screen();
// Puts back the links and hooks found at install (tests).
void uninstall_battle_screen();

// The tutorial's battle: the premade map "Map_TUTORIAL" with one convoy member, with the run's
// rules (the tutorial run's hand and limits), from the tutorial's first step. Null when the
// map cannot be read.
o_game* start_tutorial_on_screen(Scene& scene, std::string* error = nullptr);

// A battle of the run: start_battle_on_screen with the run's hand, limits, economy and perks.
o_game* start_run_battle_on_screen(Scene& scene, const MissionArgs& mission,
                                   std::string* error = nullptr);

// Starts a battle the way the game shows it: a controller on "GUI_1" with the battle interface
// installed, the board built from the mission, the background and the board drawing, and the
// layout for the current window. Null (and the message in `error`) when the mission is bad;
// nothing of the failed battle is left in the scene.
o_game* start_battle_on_screen(Scene& scene, const MissionArgs& mission, const RunState& run,
                               std::string* error = nullptr);

}  // namespace kv
