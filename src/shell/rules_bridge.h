#pragma once
// The shell's reach into the rules catalogue, in plain types: the rules' asset names clash with
// the video layer's, so code that draws goes through here instead of including rules/.
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kv {

// Fields of the application object that the start-up constants set.
struct MainStartFields {
    int cur_width = 0, cur_height = 0;
    double snake_roll = 0;
    int abort_pressed = 0;
    double all_details_curtain_alpha = 0;
    double target_all_details_curtain_alpha = 0;
};

// What the start-up constants call in the layers above the rules.
struct StartupCalls {
    std::function<void(int w, int h)> window_set_min_size;
    std::function<std::pair<int, int>()> window_size;
    std::function<void(const std::string& cursor)> set_cursor;
};

// constants_main_initialize with the calls installed first. Returns the message of a unit
// property table that cannot be used (start-up goes on with what was set).
std::optional<std::string> shell_constants_main_initialize(MainStartFields& main,
                                                           const StartupCalls& calls, bool mobile);

// The glow curve: curve index and channel.
std::pair<int, int> glow_curve_channel();

// The application object's values that the rules' globals mirror for the battle.
struct SharedValues {
    double& music_volume;
    double& sound_volume;
    int& paused_in_battle;
    int& cheats_active;
    int& katka_save_exists;
    int& anim_speed_setting;
    int& cur_width;
    int& cur_height;
    double& gui_scale_left;
    double& anim_speed;
};
SharedValues shared_values();

// Fills the rules' store seams (steam_api 0 / 1 / 2, achievements, the leaderboard upload
// that a battle's end asks for).
void install_rules_store(std::function<int()> steam_api,
                         std::function<int(const std::string&)> achievement_get,
                         std::function<void(const std::string&)> achievement_set,
                         std::function<void()> leaderboards_upload);

}  // namespace kv
