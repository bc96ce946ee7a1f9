/*
 * Checks settings at two levels: functions that read and write a struct at a given path, and the
 * program-wide ones that move the same values between the save area and the globals. The fixture
 * swaps in its own answer for the store's language and counts how often it is asked, then restores
 * that function, the locale and the globals, so tests do not affect each other. Most tests compare
 * whole structs, so a value that changes by accident fails as well as the one under test. The last
 * test covers where game saves are placed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ini.h"
#include "rules/globals.h"
#include "shell/app_state.h"
#include "shell/locale.h"
#include "shell/settings_file.h"
#include "test_save_support.h"

namespace kv {
namespace {

class SettingsFileTest : public test::SaveAreaTest {
  protected:
    void SetUp() override {
        SaveAreaTest::SetUp();
        saved_locale_ = locale;
        saved_ask_ = settings_store_language();
        // The function captures this fixture, so TearDown must put the old one back; a later call
        // would otherwise reach an object that no longer exists.
        settings_store_language() = [this] {
            ++store_asked;
            return lang_polish;
        };
    }
    void TearDown() override {
        settings_store_language() = saved_ask_;
        locale = saved_locale_;
        reset_globals();
        reset_app();
        SaveAreaTest::TearDown();
    }
    // Goes through a real file and starts from a default struct, so callers see exactly what a
    // load makes of the text. The status is dropped because the callers compare values.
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
    // This and hints_enabled default to 1, so 0 is stored: a key lost on the way would come back
    // as 1 and fail the comparison.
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
    // Saving what was read must give the same bytes, which also catches number formatting that
    // drifts from one save to the next.
    ASSERT_TRUE(save_settings_file(file, back));
    EXPECT_EQ(bytes_of(file), first);
    // The one section and every key, in the order of the table.
    EXPECT_EQ(first.rfind("[Settings]\nmusic_volume=", 0), 0u) << first;
    // A missing first key fails too, since find then returns npos, the largest value.
    EXPECT_LT(first.find("anim_speed_setting="), first.find("scrn_num="));

    // The fields are fullscreen, width, height, x and y. A negative position is valid and must
    // survive.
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
    // Set beforehand to show that a load of a missing file resets the struct instead of leaving
    // old values in it.
    s.scrn_num = 9;
    EXPECT_EQ(load_settings_file(path("settings.sav"), s), SaveRead::missing);
    EXPECT_EQ(s, SettingsFile());
    EXPECT_EQ(s.music_volume, 0.25);
    EXPECT_EQ(s.sound_volume, 0.75);
    EXPECT_EQ(s.easy_mode, 1);
    EXPECT_EQ(s.hints_enabled, 1);
    EXPECT_EQ(s.locale, 999);
    EXPECT_EQ(s.anim_speed_setting, 1);

    // An older file with only some keys.
    const SettingsFile partial = read_text("[Settings]\nsound_volume=\"0.5\"\nlocale=\"2\"\n");
    // Quoted numbers are read like plain ones, and the keys the text leaves out keep their
    // defaults.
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
    // Builds the expected struct from the defaults with one change, so each case also proves that
    // no other value moved.
    auto with = [](auto set) {
        SettingsFile s;
        set(s);
        return s;
    };
    // A number out of range goes to the nearer end, as 9 becomes 3 for anim_speed_setting. Text,
    // NaN and an unknown locale give the default. Flags are clamped to 0 and 1, not tested for
    // non-zero, so 5 becomes 1 but -3 becomes 0.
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

    // Width 5 comes back as 1280, height 1e12 as 16384 and x -99999 as -16384. Fullscreen 2
    // becomes 1, and the absent y takes its default of 100.
    put(path("settings.ini"),
        "[Settings]\nwindowed_width=5\nwindowed_height=1e12\nwindowed_x=-99999\nfullscreen=2\n");
    ScreenSettings w;
    load_screen_settings_file(path("settings.ini"), w);
    EXPECT_EQ(w, (ScreenSettings{1, 1280, 16384, -16384, 100}));
}

TEST_F(SettingsFileTest, UnreadableFileIsKeptAsideAndDefaultsUsed) {
    // The length is given because the data ends in a zero byte, which a plain C string would drop.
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
    load_settings();  // first start: no file
    EXPECT_EQ(store_asked, 1);
    EXPECT_EQ(locale, lang_polish);
    save_settings();  // the language found is stored
    SettingsFile s;
    // Reads the file directly, so the check does not lean on the locale variable that was just
    // set.
    ASSERT_EQ(load_settings_file(game_save_path("settings.sav"), s), SaveRead::loaded);
    EXPECT_EQ(s.locale, lang_polish);

    // Differs from the store's answer, so asking again would show up as Polish.
    locale = lang_german;
    save_settings();
    load_settings();
    EXPECT_EQ(store_asked, 1);  // a later start does not ask
    EXPECT_EQ(locale, lang_german);
}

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
    // Gathering must undo loading exactly, including the values this test left at their defaults.
    EXPECT_EQ(gather_settings(), s);

    put(game_save_path("settings.ini"), "[Settings]\nfullscreen=0\nwindowed_width=1600\n");
    load_screen_settings();
    EXPECT_EQ(app().fullscreen, 0);
    EXPECT_EQ(app().windowed_width, 1600);
    // Just x changes in memory. In the file saved next, 1600 comes from the text above, and height
    // 800 and y 100 are defaults filled in by the load.
    app().windowed_x = 250;
    save_screen_settings();
    ScreenSettings w;
    ASSERT_EQ(load_screen_settings_file(game_save_path("settings.ini"), w), SaveRead::loaded);
    EXPECT_EQ(w, (ScreenSettings{0, 1600, 800, 250, 100}));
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
    // Nothing in the test body makes the folder, so asking for the path has to leave it ready to
    // write into.
    EXPECT_TRUE(std::filesystem::is_directory(save_area() + "dev"));
#else
    EXPECT_EQ(p, save_path("savegameG.sav"));
#endif
}

}  // namespace
}  // namespace kv
