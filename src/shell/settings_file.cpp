/*
 * Moves settings between INI files, plain structs and the live state in globals(), app() and the
 * current locale. Loading runs from open_ini through the functions that read a struct out of the
 * INI, which round, clamp and fill in defaults, and then copies the struct into the live state;
 * saving goes the opposite way. The window's settings take the same path under a file name of
 * their own. A missing or damaged file is read as an empty INI, so loading then yields the
 * defaults, and the returned status tells the cases apart.
 */
#include "shell/settings_file.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/env.h"
#include "platform/services/store_client.h"
#include "rules/globals.h"
#include "shell/app_state.h"
#include "shell/locale.h"
#include "shell/o_steam.h"

namespace kv {
namespace {

// A whole number from an INI value; out-of-range doubles are clamped before the cast.
int read_whole(const IniFile& ini, std::string_view key, int def, int lo, int hi) {
    // Rounding comes first, then the clamp: for a range of 0 to 3, 2.6 becomes 3 and -4 becomes 0.
    // Both int limits are exact as doubles, so a clamped value fits the cast.
    const double v = ini.read_real(settings_section, key, def);
    return static_cast<int>(
        std::clamp(std::round(v), static_cast<double>(lo), static_cast<double>(hi)));
}

// Numbers other than 0 and 1 are forced to one of them: 0.4 rounds to 0, 5 is clamped to 1 and -1
// to 0.
int read_flag(const IniFile& ini, std::string_view key, int def) {
    return read_whole(ini, key, def, 0, 1);
}

// Reads an INI file that may be missing or damaged into `ini`.
SaveRead open_ini(const std::string& path, IniFile& ini) {
    // A missing file returns before set_aside_unusable, since there is nothing to set aside.
    if (!file_exists(path)) return SaveRead::missing;
    const std::optional<std::string> text = read_file(path);
    // Two failures share this branch: an empty text means the file could not be read, a present
    // one that parse refused it. The reason passed on below tells them apart.
    if (!text || !ini.parse(*text)) {
        set_aside_unusable(path, text ? "no settings in it" : "not readable");
        // A fresh object, so that nothing a failed parse left behind reaches the readers.
        ini = IniFile();
        return SaveRead::unreadable;
    }
    return SaveRead::loaded;
}

}  // namespace

// Each missing key falls back to the value in a default-constructed SettingsFile, so the struct's
// own initialisers are the place to change a default. Defaults of numbers pass through the same
// clamps as stored values and must lie inside them.
SettingsFile settings_from_ini(const IniFile& ini) {
    const SettingsFile d;
    SettingsFile s;
    s.music_volume =
        std::clamp(ini.read_real(settings_section, "music_volume", d.music_volume), 0.0, 1.0);
    s.sound_volume =
        std::clamp(ini.read_real(settings_section, "sound_volume", d.sound_volume), 0.0, 1.0);
    s.katka_save_exists = read_flag(ini, "katka_save_exists", d.katka_save_exists);
    s.battle_on = read_flag(ini, "battle_on", d.battle_on);
    s.dyslexic = read_flag(ini, "dyslexic", d.dyslexic);
    s.easy_mode = read_flag(ini, "easy_mode", d.easy_mode);
    s.hints_enabled = read_flag(ini, "hints_enabled", d.hints_enabled);
    s.tutorial_started = read_flag(ini, "tutorial_started", d.tutorial_started);
    s.tutorial_finished = read_flag(ini, "tutorial_finished", d.tutorial_finished);
    s.survey_shown = read_whole(ini, "survey_shown", d.survey_shown, INT_MIN, INT_MAX);
    // Anything but a known language counts as never chosen.
    s.locale = locale_from_stored(read_whole(ini, "locale", d.locale, INT_MIN, INT_MAX));
    s.anim_speed_setting = read_whole(ini, "anim_speed_setting", d.anim_speed_setting, 0, 3);
    s.scrn_num = read_whole(ini, "scrn_num", d.scrn_num, 0, INT_MAX);
    s.community_page_url =
        ini.read_string(settings_section, "community_page_url", d.community_page_url);
    // The address is kept even when it fails this test; the log line is the only effect here.
    if (!url_is_openable(s.community_page_url))
        log_warn(
            "settings: community_page_url is not a plain https address; it will not be opened");
    return s;
}

// Flags and whole numbers go out through write_real to match read_real on the way in. A key must
// be spelled as in settings_from_ini, or its setting falls back to the default at the next load.
IniFile settings_to_ini(const SettingsFile& s) {
    IniFile ini;
    const std::string_view sec = settings_section;
    ini.write_real(sec, "music_volume", s.music_volume);
    ini.write_real(sec, "sound_volume", s.sound_volume);
    ini.write_real(sec, "katka_save_exists", s.katka_save_exists);
    ini.write_real(sec, "battle_on", s.battle_on);
    ini.write_real(sec, "dyslexic", s.dyslexic);
    ini.write_real(sec, "easy_mode", s.easy_mode);
    ini.write_real(sec, "hints_enabled", s.hints_enabled);
    ini.write_real(sec, "tutorial_started", s.tutorial_started);
    ini.write_real(sec, "tutorial_finished", s.tutorial_finished);
    ini.write_real(sec, "survey_shown", s.survey_shown);
    ini.write_real(sec, "locale", s.locale);
    ini.write_real(sec, "anim_speed_setting", s.anim_speed_setting);
    ini.write_real(sec, "scrn_num", s.scrn_num);
    // Only a page the player chose is written, so a later default still reaches the others.
    if (s.community_page_url != default_community_page_url)
        ini.write_string(sec, "community_page_url", s.community_page_url);
    return ini;
}

ScreenSettings screen_settings_from_ini(const IniFile& ini) {
    const ScreenSettings d;
    ScreenSettings s;
    constexpr int kFar = 16384;  // beyond any display
    s.fullscreen = read_flag(ini, "fullscreen", d.fullscreen);
    // Not below the window's minimum size.
    s.windowed_width = read_whole(ini, "windowed_width", d.windowed_width, 1280, kFar);
    s.windowed_height = read_whole(ini, "windowed_height", d.windowed_height, 720, kFar);
    // Negative positions are let through, since a display left of or above the main one has them.
    // A stored -300 stays, while -20000 becomes -16384.
    s.windowed_x = read_whole(ini, "windowed_x", d.windowed_x, -kFar, kFar);
    s.windowed_y = read_whole(ini, "windowed_y", d.windowed_y, -kFar, kFar);
    return s;
}

IniFile screen_settings_to_ini(const ScreenSettings& s) {
    IniFile ini;
    const std::string_view sec = settings_section;
    ini.write_real(sec, "fullscreen", s.fullscreen);
    ini.write_real(sec, "windowed_width", s.windowed_width);
    ini.write_real(sec, "windowed_height", s.windowed_height);
    ini.write_real(sec, "windowed_x", s.windowed_x);
    ini.write_real(sec, "windowed_y", s.windowed_y);
    return ini;
}

// out is filled whatever the status, with defaults when nothing was loaded, so a caller such as
// load_settings may ignore the result.
SaveRead load_settings_file(const std::string& path, SettingsFile& out) {
    IniFile ini;
    const SaveRead status = open_ini(path, ini);
    out = settings_from_ini(ini);
    return status;
}

bool save_settings_file(const std::string& path, const SettingsFile& s) {
    return settings_to_ini(s).save(path);
}

SaveRead load_screen_settings_file(const std::string& path, ScreenSettings& out) {
    IniFile ini;
    const SaveRead status = open_ini(path, ini);
    out = screen_settings_from_ini(ini);
    return status;
}

bool save_screen_settings_file(const std::string& path, const ScreenSettings& s) {
    return screen_settings_to_ini(s).save(path);
}

AppState& shell_settings() {
    return app();
}

// Returns a reference to the one stored function, so that it can be replaced, even by an empty
// one. The default looks up the store client at each call and falls back on the system's language
// when there is none.
std::function<int()>& settings_store_language() {
    static std::function<int()> fn = [] {
        if (const StoreClient* store = store_client())
            return locale_from_store_name(store->store_language());
        return locale_from_store_name(system_store_language());
    };
    return fn;
}

// Snapshot of the live state, without touching the disk. The volumes, the animation speed and the
// screenshot counter are brought back into the ranges that loading uses, so a stray live value is
// not written out.
SettingsFile gather_settings() {
    const Globals& g = globals();
    const AppState& sh = app();
    SettingsFile s;
    s.music_volume = std::clamp(g.music_volume, 0.0, 1.0);
    s.sound_volume = std::clamp(g.sound_volume, 0.0, 1.0);
    s.katka_save_exists = g.katka_save_exists != 0 ? 1 : 0;
    s.battle_on = sh.battle_on;
    s.dyslexic = sh.dyslexic;
    s.easy_mode = sh.easy_mode;
    s.hints_enabled = sh.hints_enabled;
    s.tutorial_started = sh.tutorial_started;
    s.tutorial_finished = sh.tutorial_finished;
    s.survey_shown = sh.survey_shown;
    // The bare name on the right is the live language, not the field on the left.
    s.locale = locale_from_stored(locale);
    s.anim_speed_setting = std::clamp(g.anim_speed_setting, 0, 3);
    s.scrn_num = std::max(sh.scrn_num, 0);
    s.community_page_url = sh.community_page_url;
    return s;
}

// Mirror of gather_settings. A new setting needs a line in both, and in both INI functions, or it
// is lost across a restart.
void apply_settings(const SettingsFile& s) {
    Globals& g = globals();
    AppState& sh = app();
    g.music_volume = s.music_volume;
    g.sound_volume = s.sound_volume;
    g.katka_save_exists = s.katka_save_exists;
    sh.battle_on = s.battle_on;
    sh.dyslexic = s.dyslexic;
    sh.easy_mode = s.easy_mode;
    sh.hints_enabled = s.hints_enabled;
    sh.tutorial_started = s.tutorial_started;
    sh.tutorial_finished = s.tutorial_finished;
    sh.survey_shown = s.survey_shown;
    g.anim_speed_setting = s.anim_speed_setting;
    sh.scrn_num = s.scrn_num;
    sh.community_page_url = s.community_page_url;
    int lang = locale_from_stored(s.locale);
    // The language found here becomes the live locale, so the next save_settings stores it and
    // later starts no longer ask the store.
    if (lang == locale_never_chosen) {
        const auto& ask = settings_store_language();
        lang = ask ? ask() : lang_english;
        // The function can be replaced, so its answer is checked against the known range before
        // language_name uses it.
        if (lang < 0 || lang > locale_last()) lang = lang_english;
        log_info("language never chosen; the store client's is " +
                 std::string(language_name(lang)));
    }
    locale = lang;
}

void load_settings() {
    SettingsFile s;
    load_settings_file(game_save_path(settings_file_name), s);
    apply_settings(s);
}

// A failed save is only logged; the live state stays as it is, so a later call can write it.
void save_settings() {
    if (!save_settings_file(game_save_path(settings_file_name), gather_settings()))
        log_error("the settings could not be saved");
}

// Only fills the fields of app(); the window itself is not moved or resized here.
void load_screen_settings() {
    ScreenSettings s;
    load_screen_settings_file(game_save_path(screen_settings_file_name), s);
    AppState& a = app();
    a.fullscreen = s.fullscreen;
    a.windowed_width = s.windowed_width;
    a.windowed_height = s.windowed_height;
    a.windowed_x = s.windowed_x;
    a.windowed_y = s.windowed_y;
}

void save_screen_settings() {
    const AppState& a = app();
    // The list is positional, so its order must follow the members of ScreenSettings; two swapped
    // numbers would still compile.
    const ScreenSettings s{a.fullscreen != 0 ? 1 : 0, a.windowed_width, a.windowed_height,
                           a.windowed_x, a.windowed_y};
    if (!save_screen_settings_file(game_save_path(screen_settings_file_name), s))
        log_error("the window settings could not be saved");
}

}  // namespace kv
