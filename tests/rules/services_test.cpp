/*
 * Exercises the replaceable service hooks, the globals that steer them, and the string type that
 * holds one-character codes. A service test installs a lambda in services(), calls the free
 * function that goes through it, and inspects what the lambda received. Hooks and globals are
 * shared by the whole program, so the fixture resets both around each test. The code string tests
 * work on local values and need no fixture.
 */
#include "rules/services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "rules/code_string.h"
#include "rules/globals.h"

namespace kv {
namespace {

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_services();
        reset_globals();
    }
    // The hooks installed below capture locals of the test body by reference; left in place, they
    // would refer to dead variables in the next test.
    void TearDown() override {
        reset_services();
        reset_globals();
    }
};

TEST_F(ServicesTest, StandInsBeforeTheShellExists) {
    // Without a text hook the key itself comes back, and without a player the sound calls return
    // -1.
    EXPECT_EQ(Text("Move speed"), "Move speed");
    EXPECT_EQ(Text(""), "");
    EXPECT_EQ(play_sound("snd_magic"), -1);
    EXPECT_EQ(play_sound_faster("snd_magic"), -1);
    unlock_achievement("ach_first");  // nothing to reach: must not throw
    Services& s = services();
    EXPECT_FALSE(s.save_cells);
    EXPECT_FALSE(s.load_map);
}

TEST_F(ServicesTest, FasterSoundsRiseWithTheAnimationSpeed) {
    double pitch = 0;
    int priority = 0;
    bool loop = true;
    services().play = [&](const Sound&, int pr, bool lp, double p) {
        pitch = p;
        priority = pr;
        loop = lp;
        // Both play functions must hand this value back to their caller.
        return 7;
    };
    // Pitch is speed / standard speed / 2, held between 1.0 and 1.2, with a standard speed of 1.6.
    // So 3.52 gives 2.2 / 2 = 1.1, 9.6 gives 3 and is cut to 1.2, and 1.6 gives 0.5 and is raised
    // to 1.0.
    const std::pair<double, double> cases[] = {
        {1.6, 1.0},   // normal speed
        {3.2, 1.0},   // double speed: ratio / 2 = 1
        {3.52, 1.1},  // in between
        {9.6, 1.2},   // clamped high
        {0.4, 1.0},   // clamped low
    };
    for (const auto& [speed, expected] : cases) {
        globals().anim_speed = speed;
        EXPECT_EQ(play_sound_faster("snd_jump"), 7);
        EXPECT_NEAR(pitch, expected, 1e-9) << speed;
        EXPECT_EQ(priority, 10);
        EXPECT_FALSE(loop);
    }
    // The speed is still 0.4 here. Dividing it by zero would give infinity, which the clamp would
    // turn into 1.2, so the expected 1.0 shows that zero is handled before the division.
    globals().anim_speed_standard = 0;  // never divides by zero
    play_sound_faster("snd_jump");
    EXPECT_DOUBLE_EQ(pitch, 1.0);
    EXPECT_EQ(play_sound("snd_jump"), 7);
    EXPECT_DOUBLE_EQ(pitch, 1.0);
}

TEST_F(ServicesTest, AchievementsUnlockOnlyWhenReadyAndLocked) {
    std::vector<std::string> unlocked;
    int state = 0;
    int already = 0;
    Services& s = services();
    // The lambdas read state and already by reference, so they are installed once and follow the
    // values set for each case.
    s.steam_api = [&] { return state; };
    s.achievement_get = [&](const std::string&) { return already; };
    s.achievement_set = [&](const std::string& id) { unlocked.push_back(id); };
    // Each case is API state, already unlocked, expected number of unlocks. State 1 is not enough;
    // state 2 unlocks, unless the achievement is already held.
    const std::tuple<int, int, std::size_t> cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 0, 1}};
    for (const auto& [st, got, count] : cases) {
        unlocked.clear();
        state = st;
        already = got;
        unlock_achievement("ach_win");
        EXPECT_EQ(unlocked.size(), count) << st << " " << got;
    }
}

TEST_F(ServicesTest, ActInForce) {
    EXPECT_EQ(unit_act_in_force(), 1);
    globals().boss_diffic = 3;
    EXPECT_EQ(unit_act_in_force(), 3);
    // The chosen act wins over boss_diffic, which is still 3 at this point.
    globals().korvapedia_act_chosen = 2;
    EXPECT_EQ(unit_act_in_force(), 2);
    reset_globals();
    EXPECT_EQ(unit_act_in_force(), 1);
    EXPECT_EQ(globals().snd_magic, "snd_magic");
}

TEST(CodeStrings, CountFindIndexByCodePoint) {
    // Look-alikes are different codes: Latin Y / Cyrillic У, digit 3 / Cyrillic З,
    // Latin N / Cyrillic н; "ʘ" and "№" are codes too.
    const CodeString s(CodeClass::Unit, "YУ3ЗNнʘ№YY");
    // Size counts code points, not bytes: this text takes 16 bytes in UTF-8 but holds 10 codes.
    EXPECT_EQ(s.size(), 10u);
    EXPECT_EQ(s.code_class(), CodeClass::Unit);
    // Each case is code, count, first index. "YY" is not found although the text ends in those two
    // letters, because a search takes one whole code; an empty code is not found either.
    const std::tuple<const char*, std::size_t, std::size_t> cases[] = {{"Y", 3, 0},
                                                                       {"У", 1, 1},
                                                                       {"3", 1, 2},
                                                                       {"З", 1, 3},
                                                                       {"N", 1, 4},
                                                                       {"н", 1, 5},
                                                                       {"ʘ", 1, 6},
                                                                       {"№", 1, 7},
                                                                       {"Н", 0, CodeString::npos},
                                                                       {"", 0, CodeString::npos},
                                                                       {"YY", 0, CodeString::npos}};
    for (const auto& [code, count, first] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(s.count(code), count);
        EXPECT_EQ(s.find(code), first);
        EXPECT_EQ(s.contains(code), count > 0);
    }
    EXPECT_EQ(s.at(7), "№");
    // An index past the end gives an empty code instead of failing.
    EXPECT_EQ(s.at(10), "");
    EXPECT_EQ(s.codes().size(), 10u);
    EXPECT_EQ(s.codes()[1], "У");
}

TEST(CodeStrings, EditingKeepsWholeCodes) {
    CodeString s(CodeClass::Spell);
    EXPECT_TRUE(s.push_back("B"));
    EXPECT_TRUE(s.push_back("ш"));
    EXPECT_FALSE(s.push_back("ab"));
    EXPECT_FALSE(s.push_back(""));
    EXPECT_FALSE(s.push_back("\xD1"));  // half a Cyrillic letter
    EXPECT_EQ(s.text(), "Bш");
    // Index 5 is out of range for two codes and changes nothing; index 0 then removes "B".
    s.erase(5);
    s.erase(0);
    EXPECT_EQ(s.text(), "ш");
    EXPECT_TRUE(s.erase_first("ш"));
    EXPECT_FALSE(s.erase_first("ш"));
    EXPECT_TRUE(s.empty());

    // "B" is a unit, a terrain and a spell: the class keeps them apart.
    log_set_quiet(true);
    CodeString tiles(CodeClass::Tile, "BPF");
    CodeString units(CodeClass::Unit, "B");
    EXPECT_NE(tiles, CodeString(CodeClass::Unit, "BPF"));
    // Appending a string of another class leaves the target as it was; the same call with a Tile
    // string adds its codes.
    tiles.append(units);
    EXPECT_EQ(tiles.text(), "BPF");
    tiles.append(CodeString(CodeClass::Tile, "L"));
    EXPECT_EQ(tiles.text(), "BPFL");
}

TEST(CodeStrings, SingleCodes) {
    for (const char* ok : {"a", "Ж", "ʘ", "№", "\xF0\x9F\x98\x80"}) EXPECT_TRUE(is_single_code(ok));
    // "\xD0" is a lead byte without its continuation and "\x80" a continuation without its lead,
    // so neither is a full code point.
    for (const char* bad : {"", "ab", "\xD0", "\x80", "Жa"}) EXPECT_FALSE(is_single_code(bad));
    EXPECT_TRUE(is_upper_case_code("S"));
    EXPECT_TRUE(is_upper_case_code("Ж"));
    EXPECT_TRUE(is_upper_case_code("Ç"));
    EXPECT_FALSE(is_upper_case_code("ж"));
    EXPECT_FALSE(is_upper_case_code("3"));
    // The multiplication sign sits among the accented capitals in Latin-1, so a plain range test
    // would wrongly take it for a letter.
    EXPECT_FALSE(is_upper_case_code("×"));
}

}  // namespace
}  // namespace kv
