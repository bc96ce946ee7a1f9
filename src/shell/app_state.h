#pragma once
// Program-wide values of the application: build flags, the application state `paused` and
// the screen it leads to, the window settings and the user settings the shell keeps. Other
// objects request a screen change by writing `paused` (and `meta_screen`); o_main performs it.
#include <string>
#include <string_view>

namespace kv {

// The application states.
namespace app_states {
inline constexpr std::string_view pausing = "pausing";          // builds the main menu
inline constexpr std::string_view paused = "paused";            // main menu shown
inline constexpr std::string_view to_meta = "to_meta";          // rebuilds the hub
inline constexpr std::string_view to_new_meta = "to_new_meta";  // builds the hub of a new run
inline constexpr std::string_view meta = "meta";                // a between-battle screen
inline constexpr std::string_view quests = "quests";
inline constexpr std::string_view korvapedia = "korvapedia";
inline constexpr std::string_view promiser = "promiser";      // thanks screen before quitting
inline constexpr std::string_view not_paused = "not_paused";  // a battle runs
}  // namespace app_states

// The community page of the main menu's "DC" button until the settings name another.
inline constexpr const char* default_community_page_url = "https://korvane.example/community";

struct AppState {
    // ---- build flags, fixed at start-up. This is the desktop build; KORVANE_PHONE makes
    // the phone build, KORVANE_DEV_BUILD a developer (non-public) build.
#ifdef KORVANE_PHONE
    bool android = true;
#else
    bool android = false;
#endif
    bool ios = false;
    bool mobile = android || ios;
    bool html5 = false;
#ifdef KORVANE_DEV_BUILD
    bool public_build = false;
#else
    bool public_build = true;
#endif
    bool sound_tune_version = false;
    bool trailer_mode = false;
    bool steamdeck = false;  // environment variable "SteamDeck" is 1
    std::string version = "v 1.20";
    double main_y_offset = -2000;  // scene y of the top of the menu area
    int zoloto_total = 100;        // until a run is created or loaded

    // ---- the application state
    std::string paused;  // "" until start-up sets "pausing"
    std::string meta_screen = "Hand";
    bool show_all_details = false;

    // ---- window settings ("settings.ini")
    int fullscreen = 1;
    int windowed_width = 1280;
    int windowed_height = 800;
    int windowed_x = 100;
    int windowed_y = 100;

    // ---- user settings ("settings.sav") not kept by the rules' globals. The volumes, the
    // speed setting and katka_save_exists are there; the language is `locale`.
    int battle_on = 0;
    int dyslexic = 0;
    int easy_mode = 1;
    int hints_enabled = 1;
    int tutorial_started = 0;
    int tutorial_finished = 0;
    int survey_shown = 0;
    int scrn_num = 0;
    std::string community_page_url = default_community_page_url;
};

AppState& app();
void reset_app();  // tests

bool paused_is(std::string_view state);

// GUI scale by the clamped window width: 1, then 1.25 above 1500, 1.5 above 2200, 2 above 3000.
double gui_scale_for_width(double width);
// The hand panel's milder scale: the GUI scale on phones, half its growth on desktop.
double gui_scale_left_for(double gui_scale, bool mobile);

// A window size with its aspect clamped between 32:21 and 32:17 (the wider side shrinks).
struct ClampedSize {
    double w = 0, h = 0;
    double ratio = 0;  // the clamped aspect
};
ClampedSize aspect_clamp(double w, double h);
// Height of the menu area: 1080 when the clamped aspect is wider than 32:19, else 1200.
int menu_height_for_ratio(double ratio);
inline constexpr int menu_width = 1920;

}  // namespace kv
