/*
 * Keeps one table of callbacks for the whole program and wraps its entries in helpers that test
 * each std::function first, since calling an empty one throws std::bad_function_call.
 */
#include "rules/services.h"

#include <algorithm>

#include "rules/globals.h"

namespace kv {

Services& services() {
    static Services s;
    return s;
}

void reset_services() {
    services() = Services{};
}

std::string Text(std::string_view key) {
    const auto& f = services().text;
    return f ? f(key) : std::string(key);
}

int play_sound(const Sound& sound) {
    const auto& f = services().play;
    return f ? f(sound, 10, false, 1.0) : -1;
}

int play_sound_faster(const Sound& sound) {
    const auto& f = services().play;
    if (!f) return -1;
    const Globals& g = globals();
    // A zero standard speed would divide by zero; play at normal pitch then.
    const double ratio =
        g.anim_speed_standard > 0 ? g.anim_speed / g.anim_speed_standard / 2.0 : 1.0;
    // At three times the standard speed the ratio is 1.5 and is cut to 1.2; up to twice the
    // standard it stays 1.0.
    return f(sound, 10, false, std::clamp(ratio, 1.0, 1.2));
}

void unlock_achievement(const std::string& id) {
    const Services& s = services();
    if (!s.steam_api || s.steam_api() != 2) return;
    if (!s.achievement_get || !s.achievement_set) return;
    if (s.achievement_get(id) == 0) s.achievement_set(id);
}

}  // namespace kv
