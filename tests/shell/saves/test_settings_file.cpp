/*
 * Checks that settings survive the trip between memory, the text files settings.sav and
 * settings.ini, and the program-wide state. The lower-level tests call the file functions on a
 * struct and a path and judge three things: the SaveRead result, the struct and the log. The
 * higher-level ones call load_settings and save_settings, which move the same values through
 * globals(), app() and locale. Because that state outlives a test, the fixture puts it back
 * afterwards. Reading is strict about form but lenient about range: a malformed file is set aside
 * under a .bad- name, while an out-of-range number is adjusted and logged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "platform/ini.h"
#include "rules/globals.h"
#include "shell/app_state.h"
#include "shell/saves/settings_file.h"
#include "shell/text/locale.h"
#include "test_save_support.h"

namespace kv {
namespace {

// Adds to the fresh save area a fake store that answers Polish and counts how often it is asked.
// The real store hook and the locale are kept and put back, since both are shared by the whole
// test program.
class SettingsFileTest : public test::SaveAreaTest {
  protected:
    void SetUp() override {
        SaveAreaTest::SetUp();
        saved_locale_ = locale;
        saved_ask_ = settings_store_language();
        settings_store_language() = [this] {
            ++store_asked;
            return lang_polish;
        };
    }
    void TearDown() override {
        // The fake captures this, so it has to be replaced before the fixture is destroyed, or a
        // later load could call into a dead object. The base TearDown goes last because it deletes
        // the folder.
        settings_store_language() = saved_ask_;
        locale = saved_locale_;
        reset_globals();
        reset_app();
        SaveAreaTest::TearDown();
    }
    // Drops the SaveRead result, so a caller sees just the values. A refused file and a file whose
    // value fell back to its default look the same here; tests that must tell them apart call
    // load_settings_file themselves.
    SettingsFile read_text(const std::string& text) {
        put(path("settings.sav"), text);
        SettingsFile s;
        load_settings_file(path("settings.sav"), s);
        return s;
    }
    int store_asked = 0;

  private:
    int saved_locale_ = 0;
    std::function<int()> saved_ask_;
};

TEST_F(SettingsFileTest, RoundTripKeepsEveryValueAndEveryByte) {
    SettingsFile s;
    s.music_volume = 0.1;  // not exact in binary: must still read back the same
    s.sound_volume = 0.333;
    s.katka_save_exists = 1;
    s.battle_on = 1;
    s.dyslexic = 1;
    s.easy_mode = 0;
    s.hints_enabled = 0;
    s.tutorial_started = 1;
    s.tutorial_finished = 1;
    s.survey_shown = 1;
    s.locale = 6;
    s.anim_speed_setting = 3;
    s.scrn_num = 41;
    const std::string file = path("settings.sav");
    ASSERT_TRUE(save_settings_file(file, s));
    const std::string first = bytes_of(file);
    SettingsFile back;
    EXPECT_EQ(load_settings_file(file, back), SaveRead::loaded);
    EXPECT_EQ(back, s);
    ASSERT_TRUE(save_settings_file(file, back));
    // Saving what was just read must give identical bytes, so a file does not drift through
    // repeated starts. Comparing the structs alone would miss a change in number format or key
    // order.
    EXPECT_EQ(bytes_of(file), first);
    // The one section and every key, in the order of the table.
    EXPECT_EQ(first.rfind("[Settings]\nmusic_volume=", 0), 0u) << first;
    EXPECT_LT(first.find("anim_speed_setting="), first.find("scrn_num="));

    // The fields run fullscreen, width, height, x, y. The negative x stands for a window partly
    // off the left edge, which must come back as it was.
    ScreenSettings w{0, 1920, 1080, -5, 33};
    const std::string ini = path("settings.ini");
    ASSERT_TRUE(save_screen_settings_file(ini, w));
    const std::string wfirst = bytes_of(ini);
    ScreenSettings wback;
    EXPECT_EQ(load_screen_settings_file(ini, wback), SaveRead::loaded);
    EXPECT_EQ(wback, w);
    ASSERT_TRUE(save_screen_settings_file(ini, wback));
    EXPECT_EQ(bytes_of(ini), wfirst);
}

TEST_F(SettingsFileTest, MissingFileOrKeysGiveTheDefaults) {
    SettingsFile s;
    // Starts from a value that is not the default, so the comparison below fails if a missing file
    // merely leaves the struct untouched instead of resetting it.
    s.scrn_num = 9;
    EXPECT_EQ(load_settings_file(path("settings.sav"), s), SaveRead::missing);
    EXPECT_EQ(s, SettingsFile());
    EXPECT_EQ(s.music_volume, 0.25);
    EXPECT_EQ(s.sound_volume, 0.75);
    EXPECT_EQ(s.easy_mode, 1);
    EXPECT_EQ(s.hints_enabled, 1);
    // 999 means that no language has been chosen yet, which is what makes load_settings ask the
    // store.
    EXPECT_EQ(s.locale, 999);
    EXPECT_EQ(s.anim_speed_setting, 1);

    // An older file with only some keys.
    const SettingsFile partial = read_text("[Settings]\nsound_volume=\"0.5\"\nlocale=\"2\"\n");
    SettingsFile expected;
    expected.sound_volume = 0.5;
    expected.locale = 2;
    EXPECT_EQ(partial, expected);

    ScreenSettings w;
    EXPECT_EQ(load_screen_settings_file(path("settings.ini"), w), SaveRead::missing);
    EXPECT_EQ(w, (ScreenSettings{1, 1280, 800, 100, 100}));
}

TEST_F(SettingsFileTest, ValuesReadBackAreClampedToTheirRanges) {
    struct Case {
        const char* line;
        SettingsFile expected;
    };
    // Builds an expected result from the defaults with one field changed. The whole struct is
    // compared, so a line that also disturbed another field would fail.
    auto with = [](auto set) {
        SettingsFile s;
        set(s);
        return s;
    };
    // Numbers outside a range go to its nearest end: volume 7 becomes 1, speed 9 becomes 3. Locale
    // is different, as 57 and -1 return to 999 rather than to a neighbouring language. 1e30 does
    // not fit an int, so it must be limited while still a floating-point number; converting it
    // first would be undefined behaviour.
    const Case cases[] = {
        {"music_volume=7", with([](SettingsFile& s) { s.music_volume = 1; })},
        {"sound_volume=-2", with([](SettingsFile& s) { s.sound_volume = 0; })},
        {"sound_volume=loud", SettingsFile()},
        {"music_volume=nan", SettingsFile()},
        {"anim_speed_setting=9", with([](SettingsFile& s) { s.anim_speed_setting = 3; })},
        {"anim_speed_setting=-1", with([](SettingsFile& s) { s.anim_speed_setting = 0; })},
        {"locale=57", SettingsFile()},  // no such language: never chosen
        {"locale=-1", SettingsFile()},
        {"locale=11", with([](SettingsFile& s) { s.locale = 11; })},
        {"scrn_num=-4", SettingsFile()},
        {"scrn_num=1e30", with([](SettingsFile& s) { s.scrn_num = 2147483647; })},
        {"battle_on=5", with([](SettingsFile& s) { s.battle_on = 1; })},
        {"easy_mode=-3", with([](SettingsFile& s) { s.easy_mode = 0; })},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_text(std::string("[Settings]\n") + c.line + "\n"), c.expected) << c.line;

    put(path("settings.ini"),
        "[Settings]\nwindowed_width=5\nwindowed_height=1e12\nwindowed_x=-99999\nfullscreen=2\n");
    // Width 5 comes back as 1280, height 1e12 as 16384, x -99999 as -16384 and fullscreen 2 as 1.
    // The y position is not in the file and keeps its default of 100.
    ScreenSettings w;
    load_screen_settings_file(path("settings.ini"), w);
    EXPECT_EQ(w, (ScreenSettings{1, 1280, 16384, -16384, 100}));
}

TEST_F(SettingsFileTest, UnreadableFileIsKeptAsideAndDefaultsUsed) {
    // The length is given because the last byte is NUL; built from the bare literal, the string
    // would end one byte early.
    const std::string garbage("\x7f\x45\x4c\x46\x02\x01\x01\x00", 8);
    put(path("settings.sav"), garbage);
    SettingsFile s;
    s.scrn_num = 4;
    EXPECT_EQ(load_settings_file(path("settings.sav"), s), SaveRead::unreadable);
    EXPECT_EQ(s, SettingsFile());
    const auto kept = files_starting("settings.sav.bad-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(bytes_of(kept[0]), garbage);
}

TEST_F(SettingsFileTest, LanguageIsAskedOfTheStoreOnlyWhenNeverChosen) {
    // With no file the locale loads as 999, so the store is asked once and its answer becomes the
    // current language.
    load_settings();  // first start: no file
    EXPECT_EQ(store_asked, 1);
    EXPECT_EQ(locale, lang_polish);
    save_settings();  // the language found is stored
    SettingsFile s;
    // Read through game_save_path, as load_settings and save_settings do, because in a developer
    // build that is a different folder from path().
    ASSERT_EQ(load_settings_file(game_save_path("settings.sav"), s), SaveRead::loaded);
    EXPECT_EQ(s.locale, lang_polish);

    locale = lang_german;
    save_settings();
    load_settings();
    EXPECT_EQ(store_asked, 1);  // a later start does not ask
    EXPECT_EQ(locale, lang_german);
}

// One file feeds three homes: globals() for the volumes and animation speed, app() for the battle
// and tutorial state, and locale for the language. Fields left at their defaults here are covered
// by the whole-struct comparison with gather_settings, which collects the values again.
TEST_F(SettingsFileTest, ProgramWideValuesGoToTheirHomesAndBack) {
    SettingsFile s;
    s.music_volume = 0.5;
    s.sound_volume = 0.125;
    s.katka_save_exists = 1;
    s.battle_on = 1;
    s.dyslexic = 1;
    s.tutorial_finished = 1;
    s.locale = lang_russian;
    s.anim_speed_setting = 2;
    s.scrn_num = 12;
    ASSERT_TRUE(save_settings_file(game_save_path("settings.sav"), s));
    load_settings();
    EXPECT_EQ(globals().music_volume, 0.5);
    EXPECT_EQ(globals().sound_volume, 0.125);
    EXPECT_EQ(globals().katka_save_exists, 1);
    EXPECT_EQ(globals().anim_speed_setting, 2);
    EXPECT_EQ(app().battle_on, 1);
    EXPECT_EQ(app().dyslexic, 1);
    EXPECT_EQ(app().tutorial_finished, 1);
    EXPECT_EQ(app().scrn_num, 12);
    EXPECT_EQ(locale, lang_russian);
    EXPECT_EQ(gather_settings(), s);

    put(game_save_path("settings.ini"), "[Settings]\nfullscreen=0\nwindowed_width=1600\n");
    load_screen_settings();
    EXPECT_EQ(app().fullscreen, 0);
    EXPECT_EQ(app().windowed_width, 1600);
    // Changes one value in memory between load and save. The file must then hold this 250 beside
    // the 0 and 1600 it was read with, and the defaults 800 and 100 for the keys it lacked.
    app().windowed_x = 250;
    save_screen_settings();
    ScreenSettings w;
    ASSERT_EQ(load_screen_settings_file(game_save_path("settings.ini"), w), SaveRead::loaded);
    EXPECT_EQ(w, (ScreenSettings{0, 1600, 800, 250, 100}));
}

// Only a file of the game's own keys is read. Anything else is kept aside as it was, logged,
// and the defaults are used, so the next save cannot overwrite what the player had.
TEST_F(SettingsFileTest, FilesThatAreNotTheGamesOwnAreKeptAside) {
    SettingsFile written;
    written.music_volume = 0.5;
    written.locale = 3;
    ASSERT_TRUE(save_settings_file(path("settings.sav"), written));
    const std::string good = bytes_of(path("settings.sav"));
    // The cases with NUL bytes carry explicit lengths, 16 and 3, so the bytes after the first NUL
    // are kept. The half-file case relies on its cut falling inside a line, because a cut straight
    // after a newline leaves a file that loads.
    const std::string bad_cases[] = {
        std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16),  // random bytes
        good.substr(0, good.size() / 2),                         // half a file
        good.substr(good.find('\n') + 1),                        // no [Settings] header
        "[Settings]\nmusic_volume=\"0.5\nlocale=\"3\"\n",        // a missing quote
        "[Settings]\nmusic_volume=0.5\"\n",                      // a stray quote
        std::string("[Settings]\nmusic_volume=\"0.5\"") + std::string("\0\0\n", 3),  // NUL bytes
        "[Settings]\nvolume=\"0.5\"\n",              // not a key of ours
        "[Settings]\nlocale=\"3\"\nlocale=\"4\"\n",  // a key twice
        "[Settings]\nlocale=\"three\"\n",            // no number
        "[Settings]\nlocale\n",                      // no value
        "[Other]\nlocale=\"3\"\n",                   // another section
        "[Settings]\n[Settings]\nlocale=\"3\"\n",    // the header twice
        "",                                          // empty
    };
    for (const std::string& bytes : bad_cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        // The prefix also matches the .bad- copies of the previous case, so the count of kept
        // files below belongs to this case alone.
        for (const auto& f : files_starting("settings.sav")) std::filesystem::remove(f);
        put(game_save_path("settings.sav"), bytes);
        log_take_recent();
        SettingsFile s;
        EXPECT_EQ(load_settings_file(game_save_path("settings.sav"), s), SaveRead::unreadable);
        EXPECT_EQ(s, SettingsFile());
        EXPECT_GE(log_lines_with("settings.sav"), 1);
        const auto kept = files_starting("settings.sav.bad-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(bytes_of(kept[0]), bytes);
        // The program's own load and save leave the kept copy alone.
        put(game_save_path("settings.sav"), bytes);
        load_settings();
        // The load has set the same bytes aside a second time and the save writes a new
        // settings.sav. Two kept files at the end show that the second copy got its own name, even
        // this soon after the first, and did not replace it.
        save_settings();
        for (const auto& f : files_starting("settings.sav.bad-")) EXPECT_EQ(bytes_of(f), bytes);
        EXPECT_EQ(files_starting("settings.sav.bad-").size(), 2u);
    }

    // The window file follows the same rule.
    for (const std::string& bytes :
         {std::string("fullscreen=0\n"), std::string("[Settings]\nx=1\n"),
          std::string("[Settings]\nwindowed_x=\"5\n")}) {
        for (const auto& f : files_starting("settings.ini")) std::filesystem::remove(f);
        put(path("settings.ini"), bytes);
        ScreenSettings w{0, 1600, 900, 1, 2};
        EXPECT_EQ(load_screen_settings_file(path("settings.ini"), w), SaveRead::unreadable);
        EXPECT_EQ(w, ScreenSettings());
        EXPECT_EQ(files_starting("settings.ini.bad-").size(), 1u) << bytes;
    }
}

// What the game wrote, now or in an older version with fewer keys, still loads; so do the
// small liberties of a hand edit (comments, blank lines, line ends, unquoted numbers).
TEST_F(SettingsFileTest, FilesOfTheGameStillLoad) {
    SettingsFile all;
    all.music_volume = 0.1;
    all.katka_save_exists = 1;
    all.locale = 11;
    all.scrn_num = 7;
    ASSERT_TRUE(save_settings_file(path("settings.sav"), all));
    const std::string written = bytes_of(path("settings.sav"));
    SettingsFile older;
    older.sound_volume = 0.5;
    older.locale = 2;
    struct Case {
        std::string bytes;
        SettingsFile expected;
    };
    std::string crlf;
    for (const char c : written) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Covers Windows line ends, a UTF-8 byte order mark, both comment signs, spaces around the
    // equals sign and a last line without a newline. A bare [Settings] header loads as all
    // defaults, whereas an empty file is refused.
    const Case cases[] = {
        {written, all},
        {crlf, all},
        {"\xEF\xBB\xBF" + written, all},
        {"[Settings]\nsound_volume=\"0.5\"\nlocale=\"2\"\n", older},
        {"; mine\n\n[Settings]\nsound_volume = 0.5\n# a note\nlocale=2", older},
        {"[Settings]\n", SettingsFile()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        put(path("settings.sav"), c.bytes);
        log_take_recent();
        SettingsFile s;
        EXPECT_EQ(load_settings_file(path("settings.sav"), s), SaveRead::loaded);
        EXPECT_EQ(s, c.expected);
        // Only the keys an older file lacks are noted.
        std::istringstream log(log_take_recent());
        for (std::string line; std::getline(log, line);)
            EXPECT_NE(line.find("\" is missing; its default is used"), std::string::npos) << line;
        EXPECT_TRUE(files_starting("settings.sav.bad-").empty());
    }
}

// A game file cut short anywhere either loads what its whole lines say or is kept aside:
// never a value that was not written.
TEST_F(SettingsFileTest, ACutFileNeverLoadsAValueThatWasNotWritten) {
    // Each value differs from its default and has several digits where that helps: scrn_num cut to
    // 123, or 0.125 cut to 0.12, matches neither the written value nor the default and is caught.
    SettingsFile all;
    all.music_volume = 0.125;
    all.sound_volume = 0.5;
    all.dyslexic = 1;
    all.locale = 4;
    all.scrn_num = 12345;
    ASSERT_TRUE(save_settings_file(path("settings.sav"), all));
    const std::string written = bytes_of(path("settings.sav"));
    const SettingsFile d;
    int kept = 0;
    // Tries every proper, non-empty prefix. A cut after a newline leaves whole lines and must
    // load; at n = 11, for example, just the header line is left.
    for (std::size_t n = 1; n < written.size(); ++n) {
        for (const auto& f : files_starting("settings.sav")) std::filesystem::remove(f);
        put(path("settings.sav"), written.substr(0, n));
        SettingsFile s;
        const SaveRead r = load_settings_file(path("settings.sav"), s);
        if (written[n - 1] == '\n') {
            EXPECT_EQ(r, SaveRead::loaded) << n;
        }
        if (r != SaveRead::loaded) {
            ++kept;
            continue;
        }
        auto either = [](auto v, auto a, auto b) { return v == a || v == b; };
        EXPECT_TRUE(either(s.music_volume, all.music_volume, d.music_volume)) << n;
        EXPECT_TRUE(either(s.sound_volume, all.sound_volume, d.sound_volume)) << n;
        EXPECT_TRUE(either(s.dyslexic, all.dyslexic, d.dyslexic)) << n;
        EXPECT_TRUE(either(s.locale, all.locale, d.locale)) << n;
        EXPECT_TRUE(either(s.scrn_num, all.scrn_num, d.scrn_num)) << n;
    }
    // Guards against a hollow pass: if no cut were ever refused, the kept-aside path would not
    // have been exercised.
    EXPECT_GT(kept, 0);
}

// Every defect of a settings file is in the log: a key the file lacks as well as a file kept
// aside; a whole file of the game's logs nothing.
TEST_F(SettingsFileTest, MissingKeysAreLogged) {
    ASSERT_TRUE(save_settings_file(path("settings.sav"), SettingsFile()));
    const std::string whole = bytes_of(path("settings.sav"));
    log_take_recent();
    read_text(whole);
    EXPECT_EQ(log_take_recent(), "");
    const std::string line = "katka_save_exists=";
    const auto at = whole.find(line);
    ASSERT_NE(at, std::string::npos);
    // Removes exactly one line, from the start of the key through its newline. The neighbouring
    // battle_on is still there and so must not be reported.
    read_text(whole.substr(0, at) + whole.substr(whole.find('\n', at) + 1));
    const std::string log = log_take_recent();
    EXPECT_NE(log.find("key \"katka_save_exists\" is missing"), std::string::npos) << log;
    EXPECT_EQ(log.find("key \"battle_on\""), std::string::npos) << log;
}

TEST_F(SettingsFileTest, AClampIsLogged) {
    for (const char* line :
         {"music_volume=7", "anim_speed_setting=-1", "locale=57", "easy_mode=0.5", "scrn_num=-4"}) {
        read_text(std::string("[Settings]\n") + line + "\n");
        // The key is the text before the equals sign, so music_volume=7 looks for settings.sav:
        // "music_volume" was. These one-line files also log their missing keys, which is why the
        // search includes the word after the quote. easy_mode=0.5 is within range but not a whole
        // number, and that is logged too.
        const std::string key(line, std::strchr(line, '='));
        EXPECT_EQ(log_lines_with("settings.sav: \"" + key + "\" was"), 1) << line;
    }
    // 11 and 1 are the upper ends of their ranges and must pass without a note.
    read_text("[Settings]\nlocale=11\nmusic_volume=1\n");
    EXPECT_EQ(log_lines_with("\" was"), 0);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

class GameSavePathTest : public test::SaveAreaTest {};

// A developer build's editing keys must never reach a player's saves.
TEST_F(GameSavePathTest, DeveloperBuildsSaveInAFolderOfTheirOwn) {
    const std::string p = game_save_path("savegameG.sav");
#ifdef KORVANE_DEV_BUILD
    EXPECT_EQ(p, save_area() + "dev/savegameG.sav");
    // The folder must exist once the path has been handed out, so a caller can open the file
    // without creating the folder first.
    EXPECT_TRUE(std::filesystem::is_directory(save_area() + "dev"));
#else
    EXPECT_EQ(p, save_path("savegameG.sav"));
#endif
}

}  // namespace
}  // namespace kv
