#pragma once
// The user settings "settings.sav" and the window geometry "settings.ini": INI files with the
// one section "Settings", every value a number. Missing files and keys give the defaults below;
// values read back are clamped to their ranges.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini.h"
#include "shell/app_state.h"
#include "shell/saves/common.h"

namespace kv {

inline constexpr std::string_view settings_file_name = "settings.sav";
inline constexpr std::string_view screen_settings_file_name = "settings.ini";
inline constexpr std::string_view settings_section = "Settings";

// "settings.sav" as written, keys in file order.
struct SettingsFile {
    double music_volume = 0.25;  // 0 to 1
    double sound_volume = 0.75;  // 0 to 1
    int katka_save_exists = 0;
    int battle_on = 0;
    int dyslexic = 0;
    int easy_mode = 1;
    int hints_enabled = 1;
    int tutorial_started = 0;
    int tutorial_finished = 0;
    int survey_shown = 0;        // kept as read; nothing sets it
    int locale = 999;            // 0 to 11, or 999: never chosen
    int anim_speed_setting = 1;  // 0 to 3
    int scrn_num = 0;            // next screenshot file
    // The one text value: kept as read, so the player can mend it; only a plain https
    // address is ever opened.
    std::string community_page_url = default_community_page_url;
    friend bool operator==(const SettingsFile&, const SettingsFile&) = default;
};

// "settings.ini".
struct ScreenSettings {
    int fullscreen = 1;
    int windowed_width = 1280;
    int windowed_height = 800;
    int windowed_x = 100;
    int windowed_y = 100;
    friend bool operator==(const ScreenSettings&, const ScreenSettings&) = default;
};

SettingsFile settings_from_ini(const IniFile& ini);
IniFile settings_to_ini(const SettingsFile& s);
ScreenSettings screen_settings_from_ini(const IniFile& ini);
IniFile screen_settings_to_ini(const ScreenSettings& s);

// Settings text as the files hold it: false (with the defaults in `out`, and the reason in
// `why`) when it is not a well-formed file of the game's own keys.
bool settings_from_text(std::string_view text, SettingsFile& out, std::string* why = nullptr);
bool screen_settings_from_text(std::string_view text, ScreenSettings& out,
                               std::string* why = nullptr);

// The files on their own: `out` gets the file's values over the defaults. A file that exists
// but is not INI text is kept aside first.
// `missing`, when given, gets the keys the file does not hold (all of them when it is missing or
// kept aside); each one missing from a file that loaded is logged.
SaveRead load_settings_file(const std::string& path, SettingsFile& out,
                            std::vector<std::string>* missing = nullptr);
bool save_settings_file(const std::string& path, const SettingsFile& s);
SaveRead load_screen_settings_file(const std::string& path, ScreenSettings& out);
bool save_screen_settings_file(const std::string& path, const ScreenSettings& s);

// The program holds these settings in globals() (volumes, the animation speed setting,
// katka_save_exists), in `locale` (the language) and in app() (the others and the window).
// shell_settings() is app(), named for the settings readers.
AppState& shell_settings();

// The store client's language as a language number: by default load_locale_from_steam with
// the running store client, or the system's language when there is none.
std::function<int()>& settings_store_language();

// The settings as the program holds them now, and the other way round. Applying a record
// whose language was never chosen takes the language from the store client.
SettingsFile gather_settings();
void apply_settings(const SettingsFile& s);

void load_settings();
void save_settings();
void load_screen_settings();
void save_screen_settings();

}  // namespace kv
