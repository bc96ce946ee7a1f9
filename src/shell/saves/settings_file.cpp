/*
 * Reads and writes the INI files of the user settings and the window, and moves their values to
 * and from the running program. A load checks the raw text with malformed, parses it into an
 * IniFile, converts that into a record with clamped fields, and copies the record into the
 * program's state; a save goes the other way. Text that fails the check is not parsed, so the same
 * conversion runs on an empty IniFile and yields the defaults. The clamp warnings share g_reading,
 * which each loader sets before it converts.
 */
#include "shell/saves/settings_file.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <set>

#include "platform/csv.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/env.h"
#include "platform/services/store_client.h"
#include "rules/globals.h"
#include "shell/app_state.h"
#include "shell/o_steam.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/katka.h"
#include "shell/text/locale.h"

namespace kv {
namespace {

// Serves both as the list of keys malformed accepts and as the list load_settings_file checks for
// missing ones. A key added to settings_to_ini must be added here too, or the next load finds an
// unknown key and sets the whole file aside.
constexpr std::string_view kSettingsKeys[] = {
    "music_volume", "sound_volume",       "katka_save_exists", "battle_on",         "dyslexic",
    "easy_mode",    "hints_enabled",      "tutorial_started",  "tutorial_finished", "survey_shown",
    "locale",       "anim_speed_setting", "scrn_num",          "community_page_url"};
// Keys whose value is a text, not a number.
constexpr std::string_view kTextKeys[] = {"community_page_url"};
// The accepted keys of the window file; it must cover every key that screen_settings_to_ini
// writes.
constexpr std::string_view kScreenKeys[] = {"fullscreen", "windowed_width", "windowed_height",
                                            "windowed_x", "windowed_y"};

// The file named in the log lines of a clamp.
std::string g_reading = "settings";

void log_clamp(std::string_view key, double was, double used) {
    log_warn(g_reading + ": \"" + std::string(key) + "\" was " + csv_number_text(was) + ", using " +
             csv_number_text(used));
}

// Takes `def` when the key is absent and logs only when clamping changed the number: a volume of
// 1.5 in the range 0 to 1 returns 1 and is logged.
double read_clamped(const IniFile& ini, std::string_view key, double def, double lo, double hi) {
    const double v = ini.read_real(settings_section, key, def);
    const double used = std::clamp(v, lo, hi);
    if (used != v) log_clamp(key, v, used);
    return used;
}

// A whole number from an INI value; out-of-range doubles are clamped before the cast.
int read_whole(const IniFile& ini, std::string_view key, int def, int lo, int hi) {
    const double v = ini.read_real(settings_section, key, def);
    // Rounding and clamping happen while the value is still a double, since casting a double
    // outside int's range is undefined. With the range 0 to 3, 2.6 becomes 3 and so does 1e12;
    // both are logged, because a lost fraction counts as a change too.
    const double used = std::clamp(std::round(v), static_cast<double>(lo), static_cast<double>(hi));
    if (used != v) log_clamp(key, v, used);
    return static_cast<int>(used);
}

int read_flag(const IniFile& ini, std::string_view key, int def) {
    return read_whole(ini, key, def, 0, 1);
}

// Strips spaces and tabs from both ends. The result is a view into the same characters, and a
// blank input gives an empty view.
std::string_view trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool is_number(std::string_view v) {
    v = trim(v);
    // std::from_chars does not accept a leading plus sign, so it is taken off by hand.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return false;
    double d = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // The end check refuses trailing characters, as in "12abc", and the finite check refuses "inf"
    // and "nan", which std::from_chars would parse.
    return ec == std::errc() && end == v.data() + v.size() && std::isfinite(d);
}

// The game writes "[Settings]" and then key="number" lines of its own keys. Whatever else a
// file holds (no header, another section, a key that is not ours or comes twice, a line cut
// short, an unpaired quote, a value that is no number, control bytes) makes it not ours to
// read: the reason, or "" for a well-formed file. Blank lines and comments are allowed.
template <std::size_t N>
std::string malformed(std::string_view text, const std::string_view (&keys)[N]) {
    // Skips a UTF-8 byte order mark, which would otherwise stand before the '[' of the header and
    // make the first line look wrong.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    for (const char c : text) {
        // Where char is signed, the bytes of non-ASCII text are negative and would pass for
        // control bytes in the comparison below without this cast.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7f)
            return "it holds control bytes";
    }
    bool header = false;
    // Holds views into `text`, which outlives this call, so no key is copied.
    std::set<std::string_view> seen;
    std::size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        auto nl = text.find_first_of("\r\n", pos);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = trim(text.substr(pos, nl - pos));
        // May step one past the end after the last line, which simply ends the loop.
        pos = nl + 1;
        ++number;
        const std::string where = "line " + std::to_string(number);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // For a lone "[" the size minus 2 would wrap around, but its last character is not
            // ']', so the first test already returns.
            if (line.back() != ']' || trim(line.substr(1, line.size() - 2)) != settings_section)
                return where + " is not the [Settings] header";
            if (header) return where + " repeats the [Settings] header";
            header = true;
            continue;
        }
        if (!header) return where + " comes before the [Settings] header";
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) return where + " is not key=value";
        const std::string_view key = trim(line.substr(0, eq));
        if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
            return where + " has a key the game does not write";
        if (!seen.insert(key).second) return where + " repeats its key";
        std::string_view value = trim(line.substr(eq + 1));
        if (!value.empty() && value.front() == '"') {
            // The size test catches a value that is a single quote character, where front and back
            // are the same character.
            if (value.size() < 2 || value.back() != '"') return where + " has an unpaired quote";
            value = value.substr(1, value.size() - 2);
        }
        // The outer pair is gone by now, so a quote still found here has no partner, as in 1"
        // without an opening one.
        if (value.find('"') != std::string_view::npos) return where + " has an unpaired quote";
        const bool text_key =
            std::find(std::begin(kTextKeys), std::end(kTextKeys), key) != std::end(kTextKeys);
        // An empty value is refused for a number key, quoted or not, while a text key may be
        // empty.
        if (!text_key && !is_number(value)) return where + " has a value that is no number";
    }
    // An empty file, or one with only blank lines and comments, ends here and counts as malformed.
    if (!header) return "it has no [Settings] header";
    return {};
}

// Reads a settings file that may be missing or damaged into `ini`. A file that is not one the
// game wrote is kept aside, so the next save does not overwrite it.
template <std::size_t N>
SaveRead open_ini(const std::string& path, IniFile& ini, const std::string_view (&keys)[N]) {
    ini = IniFile();
    if (!file_exists(path)) {
        std::error_code ec;
        // The path may still be taken by something that is no plain file. symlink_status does not
        // follow links, so a dangling link is found as well and set aside rather than reported as
        // missing. Passing `ec` keeps a failed query from throwing.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            return SaveRead::missing;
        set_aside_unusable(path, "not a plain file");
        return SaveRead::unreadable;
    }
    const std::optional<std::string> text = read_file(path);
    // An empty reason implies that the text was read, which is what allows the dereference in the
    // parse below.
    const std::string why = text ? malformed(*text, keys) : std::string("not readable");
    if (why.empty()) ini.parse(*text);
    if (!why.empty()) {
        set_aside_unusable(path, why);
        ini = IniFile();
        return SaveRead::unreadable;
    }
    return SaveRead::loaded;
}

}  // namespace

SettingsFile settings_from_ini(const IniFile& ini) {
    // The untouched record supplies the default for each key, so the defaults are defined only by
    // the member initializers of SettingsFile.
    const SettingsFile d;
    SettingsFile s;
    s.music_volume = read_clamped(ini, "music_volume", d.music_volume, 0.0, 1.0);
    s.sound_volume = read_clamped(ini, "sound_volume", d.sound_volume, 0.0, 1.0);
    s.katka_save_exists = read_flag(ini, "katka_save_exists", d.katka_save_exists);
    s.battle_on = read_flag(ini, "battle_on", d.battle_on);
    s.dyslexic = read_flag(ini, "dyslexic", d.dyslexic);
    s.easy_mode = read_flag(ini, "easy_mode", d.easy_mode);
    s.hints_enabled = read_flag(ini, "hints_enabled", d.hints_enabled);
    s.tutorial_started = read_flag(ini, "tutorial_started", d.tutorial_started);
    s.tutorial_finished = read_flag(ini, "tutorial_finished", d.tutorial_finished);
    s.survey_shown = read_whole(ini, "survey_shown", d.survey_shown, INT_MIN, INT_MAX);
    // Anything but a known language counts as never chosen.
    const int stored = read_whole(ini, "locale", d.locale, INT_MIN, INT_MAX);
    // The number was read without a narrower range so that 999, the mark for never chosen, gets
    // through unchanged. A stored 42 becomes 999 and is logged.
    s.locale = locale_from_stored(stored);
    if (s.locale != stored) log_clamp("locale", stored, s.locale);
    s.anim_speed_setting = read_whole(ini, "anim_speed_setting", d.anim_speed_setting, 0, 3);
    s.scrn_num = read_whole(ini, "scrn_num", d.scrn_num, 0, INT_MAX);
    s.community_page_url =
        ini.read_string(settings_section, "community_page_url", d.community_page_url);
    if (!url_is_openable(s.community_page_url))
        log_warn(
            "settings: community_page_url is not a plain https address; it will not be opened");
    return s;
}

// Writes the record as it is, without range checks; the values are limited in gather_settings
// before a save and again when the file is read.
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
    // Negative positions are valid, since a window can stand on a display to the left of or above
    // the main one.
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

// `out` is filled in either case: malformed text leaves `ini` empty, so the conversion gives the
// defaults while the result is false.
bool settings_from_text(std::string_view text, SettingsFile& out, std::string* why) {
    const std::string bad = malformed(text, kSettingsKeys);
    if (why) *why = bad;
    IniFile ini;
    if (bad.empty()) ini.parse(text);
    g_reading = std::string(settings_file_name);
    out = settings_from_ini(ini);
    return bad.empty();
}

bool screen_settings_from_text(std::string_view text, ScreenSettings& out, std::string* why) {
    const std::string bad = malformed(text, kScreenKeys);
    if (why) *why = bad;
    IniFile ini;
    if (bad.empty()) ini.parse(text);
    g_reading = std::string(screen_settings_file_name);
    out = screen_settings_from_ini(ini);
    return bad.empty();
}

SaveRead load_settings_file(const std::string& path, SettingsFile& out,
                            std::vector<std::string>* missing) {
    IniFile ini;
    const SaveRead status = open_ini(path, ini, kSettingsKeys);
    g_reading = std::string(settings_file_name);
    out = settings_from_ini(ini);
    if (missing) missing->clear();
    for (const std::string_view key : kSettingsKeys) {
        // The community page is written only once a player chose one.
        if (key == "community_page_url" || ini.has(settings_section, key)) continue;
        if (missing) missing->emplace_back(key);
        // Without this test a first start, with no file yet, would log a warning for each key.
        if (status == SaveRead::loaded)
            log_warn(g_reading + ": key \"" + std::string(key) +
                     "\" is missing; its default is used");
    }
    return status;
}

bool save_settings_file(const std::string& path, const SettingsFile& s) {
    return settings_to_ini(s).save(path);
}

// Keys missing from the window file take their defaults without a warning, unlike those of the
// settings file.
SaveRead load_screen_settings_file(const std::string& path, ScreenSettings& out) {
    IniFile ini;
    const SaveRead status = open_ini(path, ini, kScreenKeys);
    g_reading = std::string(screen_settings_file_name);
    out = screen_settings_from_ini(ini);
    return status;
}

bool save_screen_settings_file(const std::string& path, const ScreenSettings& s) {
    return screen_settings_to_ini(s).save(path);
}

AppState& shell_settings() {
    return app();
}

// Returns a reference to one function kept for the whole program, so a caller can replace the
// source of the language by assigning to it. The default is set on the first call.
std::function<int()>& settings_store_language() {
    static std::function<int()> fn = [] {
        if (const StoreClient* store = store_client())
            return locale_from_store_name(store->store_language());
        return locale_from_store_name(system_store_language());
    };
    return fn;
}

// Limits the volumes, the animation speed and the screenshot number on the way out, because the
// running program can change them after loading.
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
    s.locale = locale_from_stored(locale);
    s.anim_speed_setting = std::clamp(g.anim_speed_setting, 0, 3);
    s.scrn_num = std::max(sh.scrn_num, 0);
    s.community_page_url = sh.community_page_url;
    return s;
}

// Copies the fields without checking ranges, so the record should come from one of the loaders or
// from gather_settings. Only the language is checked again.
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
    if (lang == locale_never_chosen) {
        const auto& ask = settings_store_language();
        // The replaceable function may be empty, which gives English. The range test after it does
        // the same for a number that is no language, so language_name gets a valid one.
        lang = ask ? ask() : lang_english;
        if (lang < 0 || lang > locale_last()) lang = lang_english;
        log_info("language never chosen; the store client's is " +
                 std::string(language_name(lang)));
    }
    // Stores the language found, not the mark for never chosen. The next save therefore writes a
    // real language, and later starts do not ask the store client again.
    locale = lang;
}

// Loads the record, fills the gaps that other save files can answer, and only then applies it, so
// the program never sees the uncorrected flags.
void load_settings() {
    SettingsFile s;
    std::vector<std::string> missing;
    load_settings_file(game_save_path(settings_file_name), s, &missing);
    // The run and battle files are the truth about whether a run and a battle are saved: a
    // settings file that cannot say so (damaged, cut, a line lost) must not let the next start
    // begin the tutorial or a new run over them.
    const auto lacks = [&](std::string_view key) {
        // When the settings file is missing or was set aside, the list holds every numeric key, so
        // each of the checks below can apply.
        return std::find(missing.begin(), missing.end(), key) != missing.end();
    };
    // Only a missing key is overruled. A file that does say 0 is believed, even when the run file
    // exists.
    if (lacks("katka_save_exists") && file_exists(game_save_path(katka_file_name))) {
        s.katka_save_exists = 1;
        log_warn(std::string(settings_file_name) + " does not say whether a run is saved; " +
                 std::string(katka_file_name) + " is there, so it is continued");
    }
    // Has to follow the step above, which may just have set katka_save_exists to 1. Without a
    // saved run, a battle file alone leaves battle_on at its default of 0.
    if (lacks("battle_on") && s.katka_save_exists &&
        file_exists(game_save_path(battle_save_file_name))) {
        s.battle_on = 1;
        log_warn(std::string(settings_file_name) + " does not say whether a battle is on; " +
                 std::string(battle_save_file_name) + " is there, so it is resumed");
    }
    // Both tutorial keys must be absent; if the file holds either one, what it says stands.
    if (s.katka_save_exists && lacks("tutorial_finished") && lacks("tutorial_started")) {
        // A player with a saved run is past the first start: the tutorial is not forced on.
        s.tutorial_finished = 1;
    }
    apply_settings(s);
}

// A failed write is only logged; the caller gets no result and the settings in memory stay as they
// are.
void save_settings() {
    if (!save_settings_file(game_save_path(settings_file_name), gather_settings()))
        log_error("the settings could not be saved");
}

void load_screen_settings() {
    ScreenSettings s;
    // The status can be ignored, because `s` holds usable values, the defaults if need be,
    // whatever happened to the file.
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
    // Filled by position, so the order must match the fields of ScreenSettings. They are all ints,
    // and the compiler would not notice two of them swapped.
    const ScreenSettings s{a.fullscreen != 0 ? 1 : 0, a.windowed_width, a.windowed_height,
                           a.windowed_x, a.windowed_y};
    if (!save_screen_settings_file(game_save_path(screen_settings_file_name), s))
        log_error("the window settings could not be saved");
}

}  // namespace kv
