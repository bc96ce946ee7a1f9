// Any bytes as "settings.sav" and as "settings.ini": reading must not crash; settings that are
// taken are in range, and writing and reading them back gives the same settings, silently.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "shell/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::log_set_quiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    kv::SettingsFile s;
    if (kv::settings_from_text(text, s)) {
        if (!(s.music_volume >= 0 && s.music_volume <= 1 && s.sound_volume >= 0 &&
              s.sound_volume <= 1) ||
            s.anim_speed_setting < 0 || s.anim_speed_setting > 3 || s.scrn_num < 0 ||
            (s.locale != 999 && (s.locale < 0 || s.locale > 11)))
            std::abort();
        kv::log_take_recent();
        kv::SettingsFile again;
        if (!kv::settings_from_text(kv::settings_to_ini(s).to_string(), again)) std::abort();
        if (!(again == s)) std::abort();
        if (!kv::log_take_recent().empty()) std::abort();
    } else if (!(s == kv::SettingsFile())) {
        std::abort();  // a refused file gives the defaults
    }

    kv::ScreenSettings w;
    if (kv::screen_settings_from_text(text, w)) {
        if (w.fullscreen < 0 || w.fullscreen > 1 || w.windowed_width < 1280 ||
            w.windowed_height < 720)
            std::abort();
        kv::log_take_recent();
        kv::ScreenSettings again;
        if (!kv::screen_settings_from_text(kv::screen_settings_to_ini(w).to_string(), again))
            std::abort();
        if (!(again == w)) std::abort();
        if (!kv::log_take_recent().empty()) std::abort();
    }
    kv::log_take_recent();
    return 0;
}
