/*
 * Checks the program's start-up, the act shown in the korvapedia and the reset before a battle,
 * mostly by leaving wrong values behind and looking at what the initialisers make of them. The
 * start-up tests go through StartupTest: a test may first set hooks, globals or an edited table,
 * then calls constants_main_initialize, which reads the table from the data folder and fills
 * constants(). Hooks, globals, constants and the unit table are shared by the whole program, so
 * the fixture restores them around each test. The battle reset works on a local field record and
 * needs no fixture.
 */
#include "rules/kinds/constants.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/spell.h"
#include "rules/unit_table.h"
#include "table_helpers.h"

namespace kv {
namespace {

// GoogleTest builds a fresh fixture object for each test, so main_ and tmp_ start anew by
// themselves; only the program-wide state needs the explicit resets below.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        reset_globals();
        // A hook left by another test would be called by the initialiser, so the tests start with
        // none set and add just those they watch.
        startup_hooks() = {};
        constants() = {};
        set_data_dir(KORVANE_DATA_DIR);
    }
    void TearDown() override {
        // The hooks set by the tests capture locals by reference. They must be dropped here, or a
        // later call would write to variables that are gone.
        startup_hooks() = {};
        reset_globals();
        // The table may have come from an edited copy; clearing it keeps those edits from the next
        // test.
        unit_table().clear();
        // The data folder is pointed back before the temporary one is deleted, so the setting
        // never names a removed folder.
        set_data_dir(KORVANE_DATA_DIR);
        if (!tmp_.empty()) std::filesystem::remove_all(tmp_);
    }
    // A data folder holding the given table.
    void use_table(const std::string& text) {
        // The test's name is part of the path, which keeps the folders of two tests in one run
        // apart. TearDown deletes whatever tmp_ names and leaves the disk alone when it is empty.
        tmp_ =
            std::filesystem::temp_directory_path() /
            ("korvane_kinds_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(tmp_);
        // A failed write ends only use_table, not the calling test, and leaves the data folder as
        // it was.
        ASSERT_TRUE(write_file_atomic((tmp_ / "datau.csv").string(), text));
        set_data_dir(tmp_.string() + "/");
    }
    std::filesystem::path tmp_;
    MainFields main_;
};

// True when the letters of part occur in whole in the same order, gaps allowed. One greedy pass is
// enough: "Tй" in "TtGй" matches T, skips t and G, matches й and ends with j = 2, while "tT" in
// "Tt" stops at j = 1. An empty part is accepted.
bool is_subsequence(std::string_view part, std::string_view whole) {
    std::size_t j = 0;
    // Decoding first makes a letter of several bytes compare as one unit; a byte-wise pass could
    // match halves of different letters.
    const auto p = utf8::decode(part), w = utf8::decode(whole);
    for (char32_t c : w)
        if (j < p.size() && p[j] == c) ++j;
    return j == p.size();
}

TEST_F(StartupTest, CodeListsDerivedFromAllKinds) {
    ASSERT_FALSE(constants_main_initialize(main_).has_value());
    const Constants& c = constants();
    EXPECT_EQ(utf8::length(c.units_all), 144u);
    // substr counts bytes, not letters: T, t and G take one each and й takes two, hence 5 for four
    // letters.
    EXPECT_EQ(c.units_all.substr(0, 5), "TtGй");
    EXPECT_EQ(utf8::char_at(c.units_all, 143), "ε");
    ASSERT_EQ(c.unit_types_full_list.size(), 144u);
    EXPECT_EQ(c.unit_types_full_list[38], "`");

    std::string bosses, telega;
    for (const auto& b : c.unit_types_bosses_list) bosses += b;
    for (const auto& t : c.unit_types_telega_list) telega += t;
    EXPECT_EQ(bosses, "gWЁ«»_№dD123NЦ&δ");
    EXPECT_EQ(telega, "TtGидФqnф=");

    // Twelve fixed codes, every boss and every convoy kind out ("δ" is both fixed and a boss).
    EXPECT_EQ(utf8::length(c.units_all_unlockable), 144u - 12 - 16 - 10 + 1);
    // The length alone would accept a shuffled list; this also pins that the remaining codes keep
    // their order.
    EXPECT_TRUE(is_subsequence(c.units_all_unlockable, c.units_all));
    for (std::string_view gone :
         {"Y", "н", "#", "Й", "α", "β", "γ", "δ", "ε", "Å", "`", "¥", "g", "1", "T", "=", "G"})
        EXPECT_EQ(utf8::find(c.units_all_unlockable, gone), utf8::npos) << gone;
    for (std::string_view kept : {"f", "F", "й", "ё", "±", "Ï", "Ö"})
        EXPECT_NE(utf8::find(c.units_all_unlockable, kept), utf8::npos) << kept;

    // These codes are one byte each, so size() and find() on the string work per spell here,
    // unlike on the unit codes, which need the utf8 helpers.
    EXPECT_EQ(c.spells_all, "RrcCMmnhHtTkKNUufFqQsSDeaApPyYvVWwzZxXbBlL0123459");
    EXPECT_EQ(c.spell_types_full_list.size(), 49u);
    EXPECT_EQ(c.spells_all_unlockable, c.spells_all);
    EXPECT_EQ(c.spells_all.find('d'), std::string::npos);
    EXPECT_EQ(c.tile_types_full_list, (std::vector<std::string>{"P", "F", "S", "M", "L"}));
    EXPECT_TRUE(c.unit_table_problems.empty()) << c.unit_table_problems.front();
}

TEST_F(StartupTest, StartValues) {
    startup_hooks().window_size = [] { return std::pair{1600, 900}; };
    int min_w = 0, min_h = 0;
    startup_hooks().window_set_min_size = [&](int w, int h) { min_w = w, min_h = h; };
    // Starts at a value the initialiser does not use, so a hook that is never called shows up as a
    // failure.
    Sprite cursor = "unset";
    startup_hooks().set_cursor = [&](const Sprite& s) { cursor = s; };
    // From here to the call, fields get values other than their start values, so the checks below
    // prove that they are written and not merely left at their defaults.
    globals().boss_diffic = 3;
    globals().alma_has_armor = 1;
    main_.snake_roll = 5;
    main_.target_all_details_curtain_alpha = 1;
    constants_main_initialize(main_);
    const Constants& c = constants();

    EXPECT_EQ(min_w, 1280);
    EXPECT_EQ(min_h, 720);
    EXPECT_EQ(main_.cur_width, 1600);
    EXPECT_EQ(main_.cur_height, 900);
    EXPECT_EQ(cursor, "s_mouse_cursor");
    EXPECT_EQ(main_.snake_roll, 0);
    EXPECT_EQ(main_.target_all_details_curtain_alpha, 0);
    EXPECT_EQ(globals().boss_diffic, 1);
    EXPECT_EQ(globals().alma_has_armor, 0);
    EXPECT_EQ(globals().locale_last, 11);
    EXPECT_EQ(globals().sound_cell_click, -4);

    // Cells next door lie within the 300 units of a melee strike, the next ones beyond.
    EXPECT_LT(c.hex_width * c.gridborder, 300);
    // Together the two bounds keep hex_width * gridborder strictly between 200 and 300: 250 passes
    // with 250 and 375, while 190 fails here with 285.
    EXPECT_GT(2 * c.hex_width * c.gridborder * 0.75, 300);
    EXPECT_EQ(c.side_color[1], (Rgb{0, 179, 255}));
    EXPECT_EQ(c.side_color[2], (Rgb{255, 79, 79}));
    EXPECT_EQ(c.side_color[3], (Rgb{89, 255, 89}));
    EXPECT_EQ(c.boost_popup_alpha, (CurveChannelRef{0, 1}));
    EXPECT_EQ(c.tile_desat_layers.size(), 7u);
    EXPECT_EQ(c.tile_desat_layers.back(), "Tiles_6");

    EXPECT_EQ(c.units_unlocked_korvapedia, "tT");
    EXPECT_EQ(c.spells_unlocked_korvapedia, "");
    EXPECT_EQ(c.reroll_price, (PriceItem{4, 150}));
    EXPECT_EQ(c.prev_bg_music, "Theme04_wav");
    EXPECT_EQ(c.prev_bg_music_2, "");
    EXPECT_EQ(c.mission_id_to, -1);
    EXPECT_EQ(c.campaign_faction, "I");
    EXPECT_EQ(c.target_select_mode, "max");
    EXPECT_EQ(c.zoloto_max_qty_on_mission_l, 4);
    EXPECT_EQ(c.quests, -4);
}

TEST_F(StartupTest, PhoneBuildDrawsNoPointer) {
    globals().mobile = true;
    Sprite cursor = "unset";
    startup_hooks().set_cursor = [&](const Sprite& s) { cursor = s; };
    constants_main_initialize(main_);
    // The hook is still called on a phone, with an empty sprite name; had it been skipped, cursor
    // would still read "unset".
    EXPECT_EQ(cursor, "");
}

// The quest and hero reset runs last: it reads the lists and finds no quest table.
TEST_F(StartupTest, QuestResetRunsLastWithTheListsSet) {
    // The expectations inside the hook run only if it is called, so the count proves that they
    // ran, and ran once.
    int calls = 0;
    startup_hooks().quests_reset_quests_and_heroes = [&] {
        ++calls;
        const Constants& c = constants();
        // 107 is the result of 144 - 12 - 16 - 10 + 1, the sum worked out in
        // CodeListsDerivedFromAllKinds.
        EXPECT_EQ(utf8::length(c.units_all_unlockable), 107u);
        EXPECT_EQ(c.spells_all_unlockable.size(), 49u);
        EXPECT_EQ(c.quests, -4);
        EXPECT_EQ(c.units_unlocked_korvapedia, "tT");
    };
    constants_main_initialize(main_);
    EXPECT_EQ(calls, 1);
}

TEST_F(StartupTest, ListsFollowTheTablesFlags) {
    // "T" both a convoy kind and a boss, "f" a boss, "k" a convoy kind.
    use_table(
        test::edited_table({{"T", kColBoss, "1"}, {"f", kColBoss, "1"}, {"k", kColRoadUser, "1"}}));
    ASSERT_FALSE(constants_main_initialize(main_).has_value());
    const Constants& c = constants();
    // The list follows the order of the codes, not of the edits or the former bosses, and "T" is
    // the first code.
    EXPECT_EQ(c.unit_types_bosses_list.front(), "T");
    EXPECT_EQ(c.unit_types_telega_list.size(), 11u);
    for (std::string_view gone : {"T", "f", "k"})
        EXPECT_EQ(utf8::find(c.units_all_unlockable, gone), utf8::npos) << gone;
    // Three kinds are edited but two more drop out: "T" was already missing as a convoy kind, so
    // only "f" and "k" count.
    EXPECT_EQ(utf8::length(c.units_all_unlockable), 107u - 2);
}

TEST_F(StartupTest, BadTablesAreReportedNotFatal) {
    use_table(test::edited_table({{"T", kColRoadUser, "0"}, {"f", kColMoveSpeed, "fast"}}));
    EXPECT_FALSE(constants_main_initialize(main_).has_value());
    // Joined into one text, so the checks don't depend on the order or number of the messages.
    std::string problems;
    for (const auto& p : constants().unit_table_problems) problems += p + "\n";
    EXPECT_NE(problems.find("\"fast\" is not a number"), std::string::npos) << problems;
    EXPECT_NE(problems.find("\"T\" does not use the road"), std::string::npos) << problems;

    // A missing table is an error the shell shows; the lists are still built, nothing crashes.
    set_data_dir("/nonexistent/korvane/");
    const auto err = constants_main_initialize(main_);
    ASSERT_TRUE(err.has_value());
    EXPECT_NE(err->find("datau.csv"), std::string::npos);
    // The code list does not need the table, but the boss list is built from its flags. It must
    // come out empty, with nothing kept from the table loaded by the first call.
    EXPECT_EQ(constants().unit_types_full_list.size(), 144u);
    EXPECT_TRUE(constants().unit_types_bosses_list.empty());
}

// The chosen act starts at the run's act and wraps after 3, here 2, 3, 1, 2, without touching
// boss_diffic. After closing, the act in force is read from the run again, so the change to 3 made
// meanwhile shows.
TEST(KorvapediaAct, OpensAtTheRunsActAndCycles) {
    reset_globals();
    globals().boss_diffic = 2;
    korvapedia_act_open();
    EXPECT_EQ(unit_act_in_force(), 2);
    EXPECT_EQ(korvapedia_act_cycle(), 3);
    EXPECT_EQ(korvapedia_act_cycle(), 1);
    EXPECT_EQ(korvapedia_act_cycle(), 2);
    EXPECT_EQ(globals().boss_diffic, 2);
    globals().boss_diffic = 3;
    korvapedia_act_close();
    EXPECT_EQ(unit_act_in_force(), 3);
    reset_globals();
}

struct Stop {
    int cell = 0;
};
using Fields = GameFields<int, Stop>;

TEST(PerBattleReset, StartsEveryBattleFromTheSameFields) {
    reset_globals();
    Fields g;
    // Left over from a battle before.
    g.all_cells = {1, 2};
    g.good_cells = {{1}};
    g.road_cells = {3};
    g.unit_order = std::vector<int>{4};
    g.turn_order[2] = {5};
    g.unit_pool[1] = std::vector<Unit>(1);
    g.tile_pool = std::vector<Tile>(2);
    g.all_unit_stops = {Stop{}};
    g.undoing = 1;
    g.battle_ending = 1;
    g.anim_time = 13;
    g.snd_cell_pyck = 7;
    g.blend_fg = {1, 2, 3};
    globals().anim_speed = 4.8;

    std::vector<std::string> calls;
    GameResetCalls c;
    // Checks the order from within the reset: at this call the viewports are set and the lists
    // still hold the old battle. Clearing unit_order here shows that the lists are filled in
    // afterwards, since the test later expects it present and empty.
    c.gui_set_ready = [&] {
        calls.push_back("gui");
        EXPECT_EQ(g.view[2].x, 270);        // after the viewports
        EXPECT_EQ(g.all_cells.size(), 2u);  // before the lists
        g.unit_order.reset();               // the GUI reset sets it to -4
    };
    c.set_timer = [&](int timer, int frames) {
        calls.push_back("timer " + std::to_string(timer) + " " + std::to_string(frames));
    };
    constants_core_game_initialize(g, c);

    EXPECT_EQ(calls, (std::vector<std::string>{"gui", "timer 9 1"}));
    EXPECT_EQ(g.gui_zone_width, 270);
    EXPECT_EQ(g.gui_zone_curr_width, 270);
    EXPECT_EQ(g.gui_zone_height, 60);
    EXPECT_EQ(g.view[2].y, 30);
    EXPECT_EQ(g.view[0].w, 270);
    EXPECT_TRUE(g.all_cells.empty());
    ASSERT_EQ(g.good_cells.size(), 6u);
    for (const auto& list : g.good_cells) EXPECT_TRUE(list.empty());
    EXPECT_EQ(g.spawn_tune_mode, "NORM");
    EXPECT_EQ(g.anim_time, 40);
    EXPECT_EQ(globals().anim_speed, globals().anim_speed_standard);
    EXPECT_EQ(g.undoing, 0);
    // Absent and empty differ: the pools must hold no value at all, while unit_order must hold an
    // empty list.
    EXPECT_FALSE(g.unit_pool[1].has_value());
    EXPECT_FALSE(g.unit_pool[2].has_value());
    EXPECT_FALSE(g.tile_pool.has_value());
    EXPECT_TRUE(g.road_cells.empty());
    EXPECT_TRUE(g.all_unit_stops.empty());
    ASSERT_TRUE(g.unit_order.has_value());
    EXPECT_TRUE(g.unit_order->empty());
    for (int p = 1; p <= 3; ++p) EXPECT_TRUE(g.turn_order[p].empty());
    EXPECT_EQ(g.snd_cell_pyck, -4);
    EXPECT_EQ(g.jump_start, 0);
    EXPECT_EQ(g.jump_end, 1);
    EXPECT_EQ(g.blend_fg, Rgb{});
    EXPECT_EQ(g.image_xscale, 0.42);
    EXPECT_EQ(g.image_yscale, 0.42);
    EXPECT_EQ(g.battle_ending, 0);

    // Without hooks (headless battles in tests) the reset still completes.
    constants_core_game_initialize(g, {});
    EXPECT_EQ(g.anim_time, 40);
    reset_globals();
}

}  // namespace
}  // namespace kv
