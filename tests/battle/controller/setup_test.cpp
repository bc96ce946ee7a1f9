/*
 * Checks how a mission and a run become a battle that is ready to play. The first tests call the
 * planning functions alone: deployment modes, the units that fill them, chest turns, spell
 * cooldowns and enemy thresholds. The BattleSetup tests then start a HeadlessBattle with a small
 * catalogue and recording hooks, both of them global, so the fixture installs them before each
 * test and removes them afterwards. The last two tests use the shipped catalogue and feed randomly
 * edited strings to the map parser.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/board/map_gen.h"
#include "battle/controller/battle_hooks.h"
#include "battle/controller/test_api.h"
#include "battle/enemy/battle_plan.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"

namespace kv {
namespace {

// The count is clamped to the vector's size, so a plan that is too short fails the comparison
// instead of being read past its end.
std::vector<std::string> head(const std::vector<std::string>& v, std::size_t n) {
    return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size()))};
}

// Each string is one turn, and each digit in it is the mode of one unit to deploy, not a number of
// units: "3210" on turn 0 asks for four units. Harder missions append digits, so the convoy's turn
// 3 grows from "11" to "111" and the capture's opening from "2211" to "221112".
TEST(DeployModes, TablesByMissionSizeAndDifficulty) {
    struct Case {
        const char* what;
        ModePlanInput in;
        std::vector<std::string> first;
        std::size_t length;  // before the 100 empty entries
    };
    // The expected lengths grow with the board: in the capture cases they are 13, 17 and 21 for
    // heights 6, 8 and 10, twice the height plus one.
    const Case cases[] = {
        {"convoy road 6", {'C', 6, 6, 2}, {"3210", "1", "21", "11", ""}, 13},
        {"convoy road 8", {'C', 8, 8, 2}, {"33210", "1", "31", "1", "21", "11", ""}, 13},
        {"convoy road 12",
         {'C', 12, 10, 2},
         {"43210", "31", "21", "31", "21", "32", "21", "11"},
         17},
        {"defence height 8", {'D', 8, 8, 2}, {"43210", "31", "32", "31", "221", "1"}, 13},
        {"defence height 10",
         {'D', 10, 10, 2},
         {"443210", "31", "32", "21", "21", "21", "222", "11"},
         17},
        {"capture height 6", {'H', 6, 6, 2}, {"2211", ""}, 13},
        {"capture height 10", {'H', 10, 10, 2}, {"44332211", ""}, 21},
        {"easy, new player", {'C', 8, 8, 1, 0}, {"4321", "3", "22", "2", "22", "1"}, 13},
        {"easy, veteran", {'D', 6, 6, 1, 3}, {"4321", "2", "22", "1"}, 13},
        {"easy capture keeps its table", {'H', 8, 8, 1, 0}, {"332211"}, 17},
        {"hard convoy appends to turns 0 and 3", {'C', 6, 6, 3}, {"32101", "1", "21", "111"}, 13},
        {"hard capture appends 12", {'H', 6, 6, 3}, {"221112"}, 13},
        {"boss N difficulty 1", {'B', 12, 10, 2, 0, "N", 1}, {"5", "3", "2", "2"}, 17},
        {"boss F difficulty 3", {'B', 12, 10, 2, 0, "F", 3}, {"542", "3", "21", "1", "32"}, 17},
        {"boss h difficulty 2", {'B', 12, 10, 2, 0, "h", 2}, {"5432", "2", "2", "2", "321"}, 17},
        {"boss other difficulty 2 on easy", {'B', 12, 10, 1, 0, "I", 2}, {"5532", "2", "21"}, 17},
        {"boss other hard", {'B', 12, 10, 3, 0, "D", 3}, {"554321", "2", "21", "11"}, 17},
        {"tutorial", {'C', 8, 8, 3, 0, "I", 1, true}, {"", "1", "1", ""}, 12},
    };
    for (const Case& c : cases) {
        const auto modes = make_deploy_modes(c.in);
        // Just the opening turns are listed in a case; the size and the empty tail are checked
        // separately, so turns between the listed ones and the tail are not compared.
        EXPECT_EQ(head(modes, c.first.size()), c.first) << c.what;
        EXPECT_EQ(modes.size(), c.length + kDeployPlanTail) << c.what;
        for (std::size_t t = c.length; t < modes.size(); ++t) ASSERT_EQ(modes[t], "") << c.what;
    }
}

TEST(DeployUnits, EachDistinctKindFirstThenTheRestAtRandom) {
    Rng rng(5);
    // "aab" with "3210": "a" and "b" first, then "a" from the reserve, refilled when empty.
    auto split = split_enemies(U"aab");
    // One of each code goes to the first deployment, in order of first appearance, and the repeats
    // form the reserve.
    EXPECT_EQ(split.first_deploy, U"ab");
    EXPECT_EQ(split.reserve, U"a");
    // make_deploy_units draws from this copy and empties it, while split.reserve stays whole as
    // the source for refills.
    std::u32string reserve = split.reserve;
    auto units =
        make_deploy_units({"3210", "1", ""}, split.first_deploy, reserve, split.reserve, rng);
    // The reserve holds a single "a", so the random draw has one possible outcome and the result
    // can be compared exactly. Slots 3 and 4 of "3210" both get "a", the second one after a
    // refill, and turn 1 refills again.
    EXPECT_EQ(units, (std::vector<std::string>{"abaa", "a", ""}));

    // The reserve is drawn without repetition until it must be refilled.
    split = split_enemies(U"abcabcabc");
    // The reserve is now "abcabc". Turn 0 uses up the three distinct codes, and the six slots of
    // turns 1 and 2 take exactly the six codes left.
    reserve = split.reserve;
    units =
        make_deploy_units({"321", "111", "111"}, split.first_deploy, reserve, split.reserve, rng);
    EXPECT_EQ(units[0], "abc");
    std::string drawn = units[1] + units[2];
    // The order of the draws is random, so they are sorted and compared as a set with repeats.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, "aabbcc");
    // The refill happens when a draw finds the reserve empty, not right after the last code is
    // taken.
    EXPECT_TRUE(reserve.empty());

    // Distinct codes only and more slots than codes: the extra slots get nobody.
    split = split_enemies(U"xy");
    reserve = split.reserve;
    units = make_deploy_units({"3210"}, split.first_deploy, reserve, split.reserve, rng);
    // Here the refill source is empty as well, so the unit string ends up shorter than its mode
    // string: two units for four slots.
    EXPECT_EQ(units[0], "xy");
}

TEST(ChestTurns, ByMissionAndHeight) {
    struct Case {
        char mission;
        bool tutorial;
        int height, road, chests;
        // The sets follow the order of the chests, not of the turns: on a height of 10 the second
        // chest comes on turn 6 or 7 and the third on turn 5.
        std::vector<std::set<int>> allowed;  // per chest with a turn
    };
    const Case cases[] = {
        {'C', false, 10, 10, 3, {{2, 3, 4}, {6, 7}, {5}}},
        {'D', false, 8, 8, 3, {{2, 3}, {5}, {4}}},
        {'C', false, 6, 6, 3, {{2}, {3}, {4}}},
        {'B', false, 10, 12, 3, {{2, 3, 4}, {8, 9}, {5}}},
        {'H', false, 10, 10, 4, {{0}, {0}, {0}, {0}}},
        {'C', true, 6, 6, 1, {{2}}},
        {'C', false, 6, 6, 5, {{2}, {3}, {4}}},  // chests 3 and 4 never come
        {'C', false, 6, 6, 0, {}},
    };
    // The turns seen over 60 seeds must equal the allowed sets, so a turn outside a set fails, and
    // so does an allowed turn that is never drawn.
    for (const Case& c : cases) {
        std::vector<std::set<int>> seen(c.allowed.size());
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            Rng rng(seed);
            const auto turns =
                make_chest_turns(c.chests, c.mission, c.tutorial, c.height, c.road, rng);
            // This must stop the test on a mismatch, because the loop below indexes seen by the
            // number of turns returned.
            ASSERT_EQ(turns.size(), c.allowed.size()) << c.mission << c.height;
            for (std::size_t i = 0; i < turns.size(); ++i) seen[i].insert(turns[i]);
        }
        EXPECT_EQ(seen, c.allowed) << c.mission << " height " << c.height;
    }
}

TEST(SpellCooldowns, StartAndLower) {
    // The second argument is taken off each start value and the result stops at 0: 0, 1, 4 and 2
    // less 1 give 0, 0, 3 and 1.
    EXPECT_EQ(make_spell_cooldowns({0, 1, 4, 2}, 1), "0031");
    // A negative reduction lengthens the wait: 3 becomes 8, and 12 would become 17 but is held at
    // 9, because each spell owns one character of the string.
    EXPECT_EQ(make_spell_cooldowns({3, 12}, -5), "89");  // never more than one digit
    EXPECT_EQ(lower_spell_cooldowns("09310"), "08200");
    EXPECT_EQ(lower_spell_cooldowns(""), "");
}

TEST(AiThresholds, ByMissionAndChosenDifficulty) {
    struct Case {
        int difficulty, total, easy, hard;
    };
    // In these cases the hard limit is the total minus 2, plus 1 at difficulty 3, so 3 with a
    // total of 3 gives 2. The easy limit is 2 at difficulty 1 and 3 otherwise, plus 1 when the
    // total is 3.
    const Case cases[] = {{1, 2, 2, 0}, {2, 2, 3, 0},  {3, 2, 3, 1}, {2, 1, 3, -1},
                          {3, 3, 4, 2}, {1, 1, 2, -1}, {1, 3, 3, 1}};
    for (const Case& c : cases) {
        const auto t = ai_tune_thresholds(c.difficulty, c.total);
        EXPECT_EQ(t.min_dangers_for_easy, c.easy) << c.difficulty << "/" << c.total;
        EXPECT_EQ(t.max_dangers_for_hard, c.hard) << c.difficulty << "/" << c.total;
    }
}

// Takes the place of the interface and keeps what the battle code reports, so a test can check
// which calls were made and how often.
class RecordingHooks : public BattleHooks {
  public:
    void show_message(const std::string& text) override { messages.push_back(text); }
    void gui_set_ready() override { ++ready; }
    void gui_resize() override { ++resized; }
    // Premade maps: "Map_TUTORIAL" exists (a plain S board with a road), nothing else does.
    bool load_map(BattleState& b, const std::string& name) override {
        // The name is noted before it is judged, so the list also shows requests that were
        // refused.
        loaded.push_back(name);
        if (name != "Map_TUTORIAL") return false;
        // The old board is cleared only once the name is accepted; a refused map returns earlier
        // and leaves the board as it was.
        delete_game_instances(b);
        b.board.grid_width = 9;
        b.board.grid_height = 6;
        b.board.road_length = 6;
        Rng rng(1);
        MapGenInput in;
        in.weights = {1, 0, 0, 0, 0};
        return create_hex_map(b.board, in, rng);
    }
    void hand_card_created(BattleState&, int pool_num, double, double) override {
        cards.push_back(pool_num);
    }
    std::vector<int> cards;
    std::vector<std::string> loaded;
    std::vector<std::string> messages;
    int ready = 0, resized = 0;
};

// A catalogue of a few test kinds, so the set-up does not depend on the real table.
class BattleSetup : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        // The catalogue is shared by the whole process, so kinds left by an earlier test must go
        // before these are registered.
        clear_unit_kinds();
        for (const char* code : {"r", "o", "k", "u", "f", "a", "T", "t"}) {
            register_unit_kind(code, [](Unit& u) { u.magic_armor = 1; });
        }
        set_battle_hooks(&hooks);
        run.start_unitpool = "ffa";
        run.start_tilepool = "PFL";
        // The codes are taken from the spell table instead of being written out, so the fixture
        // keeps working when the table's codes change.
        const auto codes = spell_codes();
        run.spells_available = std::string(codes[0]) + std::string(codes[1]);
    }
    void TearDown() override {
        // The hooks are a member of this fixture, so the global pointer has to be cleared before
        // the fixture is destroyed.
        set_battle_hooks(nullptr);
        clear_unit_kinds();
        log_set_quiet(false);
    }
    MissionArgs mission(const char* map, const char* type = "C", int convoy = 3) {
        MissionArgs m;
        m.map = map;
        // Four distinct kinds with "r" and "o" repeated: the first deployment is "roku" and the
        // reserve "ro".
        m.enemies = "rrooku";
        m.mission_type = type;
        m.convoy = convoy;
        m.chests = 2;
        return m;
    }
    RecordingHooks hooks;
    RunState run;
};

TEST_F(BattleSetup, ConvoyMissionIsReadyToPlay) {
    run.total_diffic = 2;
    HeadlessBattle hb;
    ASSERT_TRUE(hb.start(mission("RNDL53211"), run, 42)) << hb.error();
    const BattleState& s = hb.state();
    EXPECT_EQ(hb.board().grid_width, 13);
    EXPECT_EQ(hb.board().road_cells.size(), 10u);
    EXPECT_EQ(s.game_phase, 8);
    EXPECT_EQ(s.game_next_phase, 9);
    EXPECT_EQ(s.board_ready_timer, 1);
    EXPECT_EQ(hb.hand_codes(), "ffa");
    EXPECT_EQ(hb.tile_codes(), "PFL");
    EXPECT_EQ(hb.spell_codes(), run.spells_available);
    ASSERT_EQ(s.spells_cd.size(), 2u);
    // With no reduction from the run, the digit is the spell's own start cooldown, and a negative
    // one is stored as 0.
    EXPECT_EQ(s.spells_cd[0] - '0', std::max(0, s.spellbook[0].start_cooldown));
    // Enemy plan: the distinct kinds first, in order of first appearance.
    EXPECT_EQ(hb.deploy_modes()[0], "43210");
    // The mode "43210" has five slots: the four distinct kinds fill the first four, and the fifth
    // is a random "r" or "o" from the reserve.
    ASSERT_EQ(hb.deploy_units()[0].size(), 5u);
    EXPECT_EQ(hb.deploy_units()[0].substr(0, 4), "roku");
    EXPECT_NE(std::string("ro").find(hb.deploy_units()[0][4]), std::string::npos);
    EXPECT_EQ(s.base_unitpool_2, "ro");
    // Chests and their turns on a height-10 board.
    ASSERT_EQ(s.chest_pool.size(), 2u);
    ASSERT_EQ(s.chest_turns.size(), 2u);
    EXPECT_TRUE(s.chest_turns[0] >= 2 && s.chest_turns[0] <= 4);
    EXPECT_TRUE(s.chest_turns[1] == 6 || s.chest_turns[1] == 7);
    // Pop-in: the road first, along its course.
    for (std::size_t i = 0; i < hb.board().road_cells.size(); ++i) {
        // Road cells appear 6 steps apart: cell 0 has its alarm at 1, cell 1 at 7 and the tenth
        // cell at 55.
        EXPECT_EQ(hb.board().road_cells[i]->alarm[5], static_cast<int>(6 * i + 1));
    }
    EXPECT_EQ(hooks.ready, 2);  // once by the controller reset, once by the set-up
    EXPECT_EQ(hooks.resized, 1);

    hb.place_convoy();
    ASSERT_EQ(s.zoloto_pool.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const o_unit* u = hb.board().road_cells[static_cast<std::size_t>(i)]->unit;
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->zoloto_num, 2 - i);  // the last member goes first
        EXPECT_EQ(u->player, 3);
        EXPECT_EQ(u->dir, 1);
        EXPECT_EQ(s.zoloto_pool[static_cast<std::size_t>(2 - i)].status, "F");
    }
}

// The whole set-up draws from one seed. The third battle, with another seed, shows that the equal
// results do not come from a fixed map.
TEST_F(BattleSetup, SameSeedSameBattle) {
    HeadlessBattle a, b, c;
    ASSERT_TRUE(a.start(mission("RNDB43221"), run, 9));
    ASSERT_TRUE(b.start(mission("RNDB43221"), run, 9));
    ASSERT_TRUE(c.start(mission("RNDB43221"), run, 10));
    EXPECT_EQ(a.terrain_map(true), b.terrain_map(true));
    EXPECT_EQ(a.deploy_units(), b.deploy_units());
    EXPECT_EQ(a.state().chest_turns, b.state().chest_turns);
    EXPECT_NE(a.terrain_map(true), c.terrain_map(true));
}

TEST_F(BattleSetup, CaptureGetsAColumnMoreAndAChestPerSite) {
    HeadlessBattle hb;
    ASSERT_TRUE(hb.start(mission("RNDM53211", "H", 0), run, 3));
    EXPECT_EQ(hb.board().grid_width, 12);
    EXPECT_EQ(hb.board().cell_count(), 84);
    // The mission asks for 2 chests, but a capture takes its number from the sites on the board,
    // and all of them are due on turn 0.
    EXPECT_EQ(hb.state().chest_pool.size(), 3u);
    EXPECT_EQ(hb.state().chest_turns, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(hb.state().zoloto_qty_on_mission_start, 0);
    EXPECT_EQ(hb.deploy_modes()[0], "332211");
}

TEST_F(BattleSetup, BadMissionsDoNotStartAndLeaveTheOldBoard) {
    struct Case {
        const char* what;
        MissionArgs m;
        const char* error_part;
    };
    auto with_enemies = [&](const char* e) {
        MissionArgs m = mission("RNDS53211");
        m.enemies = e;
        return m;
    };
    // Each case spoils one thing in an otherwise valid mission. "r\xC3" ends in a UTF-8 lead byte
    // with no continuation byte after it.
    const Case cases[] = {
        {"short map string", mission("RNDM5321"), "9 characters"},
        {"long map string", mission("RNDM532111"), "9 characters"},
        {"unknown size", mission("RNDX53211"), "size letter"},
        {"lower-case size", mission("RNDm53211"), "size letter"},
        {"non-digit weight", mission("RNDM53a11"), "not a digit"},
        {"weights sum to 0", mission("RNDM00000"), "all five weights are 0"},
        {"no RND prefix", mission("XYZM53211"), "RND"},
        {"empty map string", mission(""), "9 characters"},
        {"unknown enemy code", with_enemies("rrqr"), "unknown unit code 'q'"},
        {"broken UTF-8 enemy", with_enemies("r\xC3"), "not UTF-8"},
        {"unknown mission type", mission("RNDS53211", "Z"), "mission type"},
        {"defence for no convoy", mission("RNDS53211", "D", 0), "Error while Map creating"},
        {"defence for five", mission("RNDL53211", "D", 5), "Error while Map creating"},
    };
    HeadlessBattle hb;
    // A good battle is started first, so that there is a board for the failed starts to leave
    // alone.
    ASSERT_TRUE(hb.start(mission("RNDS53211"), run, 1));
    const std::string before = hb.terrain_map(true);
    // The cell pointers are compared as well as the terrain, which also catches a board that was
    // torn down and rebuilt to look the same.
    const std::vector<o_cell*> cells = hb.board().all_cells;
    for (const Case& c : cases) {
        EXPECT_FALSE(hb.start(c.m, run, 2)) << c.what;
        EXPECT_NE(hb.error().find(c.error_part), std::string::npos) << c.what << ": " << hb.error();
        EXPECT_EQ(hb.terrain_map(true), before) << c.what;
        EXPECT_EQ(hb.board().all_cells, cells) << c.what;
    }
    // The two defence cases alone show a message to the player; the other failures are reported
    // through error().
    EXPECT_EQ(hooks.messages, std::vector<std::string>(2, "Error while Map creating"));
}

TEST_F(BattleSetup, DefenceDropsTheConvoyOnItsSites) {
    HeadlessBattle hb;
    ASSERT_TRUE(hb.start(mission("RNDM53211", "D", 2), run, 11));
    // A defence board has no road, so the convoy stands on the spawn zones instead, here one for
    // each of its two members.
    EXPECT_TRUE(hb.board().road_cells.empty());
    ASSERT_EQ(hb.board().zoloto_spawn_zones.size(), 2u);
    hb.place_convoy();
    for (const o_cell* site : hb.board().zoloto_spawn_zones) {
        ASSERT_NE(site->unit, nullptr);
        EXPECT_EQ(site->unit->player, 3);
    }
}

TEST_F(BattleSetup, PoolsSkipUnknownCodesAndGoBackToTheRun) {
    // "?" is no known kind and the byte 0xFF can never occur in UTF-8; both are dropped and the
    // rest keeps its order. The hex escape ends at "r" because that is no hex digit; a letter from
    // a to f in its place would be read as part of the byte.
    run.start_unitpool = "f?a\xFFr";
    run.start_tilepool = "PXB";
    run.spells_available = std::string("?") + run.spells_available;
    HeadlessBattle hb;
    ASSERT_TRUE(hb.start(mission("RNDS53211"), run, 1));
    EXPECT_EQ(hb.hand_codes(), "far");
    EXPECT_EQ(hb.tile_codes(), "PB");
    // The spellbook, its codes and its cooldown digits stay slot for slot.
    EXPECT_EQ(hb.state().spellbook.size(), 2u);
    EXPECT_EQ(hb.state().spells_available, hb.spell_codes());
    EXPECT_EQ(hb.state().spells_cd.size(), 2u);

    BattleState& s = hb.state();
    // Removes "a" from "far". The three calls after it must change nothing, so adding "k" gives
    // the "frk" saved at the end.
    unitpool_delete(s, 1, 1);
    unitpool_delete(s, 1, 7);  // out of range: nothing
    unitpool_delete(s, 3, 0);  // no such pool
    unitpool_delete(s, 1, -1);
    unitpool_create(s, 1, *unit_type("k"), 10, 20);
    // The card is told its index in the hand: two units were left, so the new one is number 2.
    EXPECT_EQ(hooks.cards, (std::vector<int>{2}));
    unitpool_create(s, 2, *unit_type("k"));  // the enemy pool gets no card
    EXPECT_EQ(hooks.cards.size(), 1u);
    RunState after;
    save_unitpool(s, after);
    save_tilepool(s, after);
    EXPECT_EQ(after.start_unitpool, "frk");
    EXPECT_EQ(after.start_tilepool, "PB");
}

TEST_F(BattleSetup, NewBoardForgetsTheOldUnits) {
    HeadlessBattle hb;
    ASSERT_TRUE(hb.start(mission("RNDS53211"), run, 1));
    hb.place_convoy();
    ASSERT_EQ(hb.state().zoloto_pool.size(), 3u);
    ASSERT_TRUE(hb.start(mission("RNDS53211"), run, 2));
    // The pool again has entries for the new convoy, but none of them may still point at a unit
    // placed on the old board.
    for (const Zoloto& z : hb.state().zoloto_pool) EXPECT_EQ(z.unit, nullptr);
    for (const o_cell* c : hb.board().all_cells) EXPECT_EQ(c->unit, nullptr);
}

TEST_F(BattleSetup, PremadeMapsComeFromTheLoader) {
    HeadlessBattle hb;
    EXPECT_FALSE(hb.start(mission("Map_BF_missing"), run, 1));
    EXPECT_NE(hb.error().find("Map_BF_missing"), std::string::npos);
    EXPECT_FALSE(hb.start(mission("Map/../../etc"), run, 1));  // never a path
    // The second name holds a slash and is refused before the loader is asked, so just the first
    // one was recorded.
    EXPECT_EQ(hooks.loaded, std::vector<std::string>{"Map_BF_missing"});
}

TEST_F(BattleSetup, TutorialPlanIsFixed) {
    run.tutor_scenario_step = 1;
    HeadlessBattle hb;
    MissionArgs m;  // the tutorial passes only its map and a convoy of one
    m.map = "Map_TUTORIAL";
    m.convoy = 1;
    ASSERT_TRUE(hb.start(m, run, 1)) << hb.error();
    EXPECT_EQ(hb.board().cell_count(), 42);
    EXPECT_EQ(hb.state().all_cells.size(), 42u);
    // The tutorial goes on to phase 7, where the ordinary mission above goes on to 9.
    EXPECT_EQ(hb.state().game_next_phase, 7);
    EXPECT_EQ(head(hb.deploy_units(), 4), (std::vector<std::string>{"", "r", "k", ""}));
    EXPECT_EQ(hb.deploy_units().size(), 12u);
    // The modes carry the 100 empty entries after their 12 turns, 112 in all, while the units stop
    // at 12.
    EXPECT_EQ(hb.deploy_modes().size(), 112u);
    EXPECT_EQ(hb.state().chest_turns, (std::vector<int>{2}));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The hub's default mission with the shipped catalogue: every default code is a real kind.
TEST(ShippedCatalogue, DefaultMissionBuildsAndDropsTheConvoy) {
    log_set_quiet(true);
    // The optional result is expected to be empty when the table loads; the kinds are registered
    // from it afterwards.
    ASSERT_FALSE(init_units_properties().has_value());
    register_unit_kinds();
    RunState run;
    run.start_unitpool = "ffa";
    HeadlessBattle hb;
    // Default arguments are used on purpose: a default unit code that the catalogue lacks would
    // make the start fail here.
    ASSERT_TRUE(hb.start(MissionArgs{}, run, 77)) << hb.error();
    EXPECT_EQ(hb.board().cell_count(), 76);
    EXPECT_EQ(hb.hand_codes(), "ffa");
    EXPECT_EQ(hb.deploy_units()[0].substr(0, 3), "rok");
    hb.place_convoy();
    for (int i = 0; i < 3; ++i) {
        const o_unit* u = hb.board().road_cells[static_cast<std::size_t>(i)]->unit;
        ASSERT_NE(u, nullptr);
        // Convoy members are drawn from two kinds, so either letter is accepted, but both must be
        // able to use the road.
        EXPECT_TRUE(u->type.letter == "T" || u->type.letter == "t");
        EXPECT_EQ(u->type.road_user, 1);
    }
    clear_unit_kinds();
    log_set_quiet(false);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Valid strings with random edits: anything accepted is a usable recipe, nothing crashes.
TEST(MissionStrings, EditedMapStringsAreReadSafely) {
    const std::string alphabet = "RNDMapSLBX0123456789a/\xC3_";
    const std::string seeds[] = {"RNDM53211", "RNDS90000", "Map_BF1", "RNDB00001"};
    // The fixed seed makes each run produce the same 5000 strings, so a failure can be repeated.
    Rng rng(99);
    int accepted = 0;
    for (int i = 0; i < 5000; ++i) {
        std::string text = seeds[i % 4];
        // Zero edits is possible, so some of the valid seeds reach the parser unchanged.
        const int edits = static_cast<int>(rng.irandom_range(0, 2));
        for (int k = 0; k < edits; ++k) {
            // The range includes the position after the last character, which lets an insertion
            // append; erasing and replacing must skip that position.
            const auto pos = static_cast<std::size_t>(rng.irandom_range(0, text.size()));
            const char ch =
                alphabet[static_cast<std::size_t>(rng.irandom_range(0, alphabet.size() - 1))];
            switch (rng.irandom_range(0, 2)) {
                case 0:
                    text.insert(pos, 1, ch);
                    break;
                case 1:
                    if (pos < text.size()) text.erase(pos, 1);
                    break;
                default:
                    if (pos < text.size()) text[pos] = ch;
                    break;
            }
        }
        MapRecipe r;
        std::string error;
        if (!parse_map_string(text, r, error)) {
            // A refusal has to come with a reason, since callers show this text when a mission
            // does not start.
            EXPECT_FALSE(error.empty()) << text;
            continue;
        }
        ++accepted;
        if (r.premade) {
            EXPECT_EQ(text.rfind("Map", 0), 0u);
            EXPECT_EQ(text.find('/'), std::string::npos);
            // A premade map is just a name, so it has no weights or size letter to check.
            continue;
        }
        int sum = 0;
        for (int w : r.weights) {
            EXPECT_TRUE(w >= 0 && w <= 9);
            sum += w;
        }
        // Weights that are all 0 would leave no terrain to choose from, so such a recipe must have
        // been refused.
        EXPECT_GT(sum, 0) << text;
        EXPECT_NE(std::string("SMLB").find(r.size.letter), std::string::npos);
    }
    // Without this the test would also pass if the parser refused every string.
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace kv
