#pragma once
// The application object: the one instance that lives from the first frame to the end of the
// program. Its create event is the start-up, in a fixed order; its update drives the
// application state `paused` (app_state.h), the GUI scale, Esc and Back, the views, the
// window tracking, the music crossfades, the shared pulses and the all-details overlay.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/instance.h"
#include "platform/services/audio.h"

namespace kv {

class Scene;
class StoreClient;

// What main() hands the application object before it is created.
struct AppServices {
    Audio* audio = nullptr;  // not owned; null: a silent one of the shell's own
    // The store client behind o_steam; null: the local one in the save area.
    std::function<std::unique_ptr<StoreClient>()> make_store;
    std::optional<std::uint64_t> seed;  // --seed; none: from the clock
    bool fonts_on_video = false;        // fonts really prepared: measured, drawn with a renderer
};
AppServices& app_services();
// The audio of app_services(), or the shell's silent stand-in.
Audio& shell_audio();

class o_main : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_draw() override {}
    void on_draw_begin() override;
    // The window's size, the GUI scale and the world view: what maps a dumped position onto
    // a screenshot.
    void dump_fields(DumpFields& out) const override;
    void on_draw_gui() override;
    void on_draw_gui_end() override;

    // Back into the kept (or a new) battle.
    void game_unpause();
    // Drops the kept battle and shows a fresh main menu.
    void kill_o_game();
    // The layout after a window change (the battle's part through the shell links).
    void gui_resize();

    // ---- fields other objects read
    double cur_width = 1280, cur_height = 720;
    double old_cur_width = 0, old_cur_height = 0;
    int cur_width_menu = 1920, cur_height_menu = 1080;
    double gui_scale = 1, gui_scale_left = 1;
    int abort_pressed = 0;
    double bloom_shader_value = 0;
    double snake_roll = 0;
    double x_bg_offset = 0, y_bg_offset = 0;
    double anim_step2 = 0, anim_step3 = 0;
    double image_pulsation = 0.7, image_pulsation2 = 0.7;
    double all_details_curtain_alpha = 0, target_all_details_curtain_alpha = 0;
    int long_tap = 0, long_tap_done = 0;
    int last_fullscreen = 0, fscd = 0;

    // Handles kept by the application object.
    SoundHandle music_menu;  // the menu theme, none until the first "pausing"
    InstanceId steam, sound_controller, game_menu_button, cheats, meta_menu;

    // The cameras: the board camera (the battle sets it through gui_resize) and the menu
    // camera over the menu area 2000 units above the board.
    Camera board_camera, menu_camera;
    bool menu_view = false;  // the menu view shows this frame (else the board views)
    // The board camera moved by the running shakes.
    Camera shaken_board_camera() const;

    // What the start-up constants reported about the unit table (empty when usable).
    std::string unit_table_error;

    // Start-up steps in the order they ran (for the log and the tests).
    std::vector<std::string> startup_log;
    std::vector<double> startup_ms;  // when each step began, in ms of the steady clock

    // The paused_in_battle, paused_in_meta and cheats_active flags.
    int paused_in_meta = 0;
    int& paused_in_battle();
    int& cheats_active();

  private:
    int seen_w_ = -1, seen_h_ = -1;  // window size the last layout was made for
    std::string logged_state_;
    void step(const char* name);
    void menu_mode_enter();  // shared by "pausing" and kill_o_game: only the menu layers on
    void escape_pressed();
    void run_transitions();
    void track_window();
    void update_clocks();
    void update_all_details();
    void update_long_tap();
    void publish();  // mirrors the fields the battle reads
};

// The application object of the running engine's scene, null when there is none.
o_main* main_object();
o_main* main_object(Scene& scene);

// The menus' area in scene space: from (0, y0), w x h (the full-HD menu before o_main exists).
struct MenuArea {
    double w = 0, h = 0, y0 = 0;
};
MenuArea menu_area();

// Creates o_main on "main_layer": the program's first instance.
o_main* start_application(Scene& scene);

}  // namespace kv
