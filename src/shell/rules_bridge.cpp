/*
 * Carries values and calls between the shell and the rules, so that shell code can use plain
 * types. The start-up call lends its hooks to constants_main_initialize and takes them back, then
 * copies the results out; the glow curve goes out as a pair and the shared values as references;
 * the store callbacks are moved into the rules' services and stay there.
 */
#include "shell/rules_bridge.h"

#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"

namespace kv {

std::optional<std::string> shell_constants_main_initialize(MainStartFields& main,
                                                           const StartupCalls& calls, bool mobile) {
    globals().mobile = mobile;
    StartupHooks& hooks = startup_hooks();
    // The quest reset belongs to the campaign, which installs it itself.
    hooks.window_set_min_size = calls.window_set_min_size;
    hooks.window_size = calls.window_size;
    hooks.set_cursor = calls.set_cursor;
    MainFields f;
    auto error = constants_main_initialize(f);
    // The calls hold the start-up's window by reference; nothing reads them later, and a
    // second start (phones, tests) must not reach a window that is gone.
    hooks.window_set_min_size = nullptr;
    hooks.window_size = nullptr;
    hooks.set_cursor = nullptr;
    // Copied whether or not an error came back, so a failed start-up still gets the fields that
    // were set.
    main.cur_width = f.cur_width;
    main.cur_height = f.cur_height;
    main.snake_roll = f.snake_roll;
    main.abort_pressed = f.abort_pressed;
    main.all_details_curtain_alpha = f.all_details_curtain_alpha;
    main.target_all_details_curtain_alpha = f.target_all_details_curtain_alpha;
    return error;
}

std::pair<int, int> glow_curve_channel() {
    const CurveChannelRef ch = constants().ch_glow;
    return {ch.curve, ch.channel};
}

SharedValues shared_values() {
    Globals& g = globals();
    // The members are references into the globals, so writes go straight through. They are bound
    // by position: the order must match the struct, since two swapped doubles would still compile.
    return SharedValues{g.music_volume,  g.sound_volume,      g.paused_in_battle,
                        g.cheats_active, g.katka_save_exists, g.anim_speed_setting,
                        g.cur_width,     g.cur_height,        g.gui_scale_left,
                        g.anim_speed};
}

void install_rules_store(std::function<int()> steam_api,
                         std::function<int(const std::string&)> achievement_get,
                         std::function<void(const std::string&)> achievement_set,
                         std::function<void()> leaderboards_upload) {
    Services& s = services();
    s.steam_api = std::move(steam_api);
    s.achievement_get = std::move(achievement_get);
    s.achievement_set = std::move(achievement_set);
    s.leaderboards_upload = std::move(leaderboards_upload);
}

}  // namespace kv
