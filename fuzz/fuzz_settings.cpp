// Any bytes as "settings.sav" and as "settings.ini": reading must not crash; settings that are
// taken are in range, and writing and reading them back gives the same settings with nothing
// repaired (only the note on a community address that will not be opened, which comes with
// every read of such an address).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/services/env.h"
#include "shell/saves/settings_file.h"

namespace {

// The lines a read of these settings gives whatever file they came from.
bool only_the_address_note(const std::string& log, const kv::SettingsFile& s) {
    int notes = 0;
    std::size_t pos = 0;
    while (pos < log.size()) {
        std::size_t end = log.find('\n', pos);
        if (end == std::string::npos) end = log.size();
        const std::string_view line(log.data() + pos, end - pos);
        pos = end + 1;
        if (line.empty()) continue;
        if (line.find("community_page_url is not a plain https address") == std::string_view::npos)
            return false;
        ++notes;
    }
    return notes == (kv::url_is_openable(s.community_page_url) ? 0 : 1);
}

}  // namespace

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
        if (!only_the_address_note(kv::log_take_recent(), s)) std::abort();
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
