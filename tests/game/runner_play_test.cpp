#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "battle/results/results.h"
#include "battle_ui/battle_ui_install.h"
#include "campaign/quests/quests.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/kinds/constants.h"
#include "runner_in_process.h"
#include "tools/battle_runner_lib.h"

namespace kv {
namespace {

using Played = test::ProgramOutput;

Played play(const std::vector<std::string>& args) {
    return test::play_runner(args);
}

TEST(Runner, DefaultBattleEndsWithAResultLine) {
    const Played p = play({});
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_EQ(p.lines.size(), 1u);
    const auto& r = p.lines.back();
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["event"], "result");
    for (const char* k :
         {"victory", "turns", "lives_lost", "kills", "prizes", "frames", "checksum"})
        EXPECT_TRUE(r.contains(k)) << k;
    EXPECT_GT(r["turns"].get<int>(), 0);
    EXPECT_GT(r["frames"].get<long>(), 0);
    EXPECT_EQ(r["checksum"].get<std::string>().size(), 16u);
    // The default mission: three convoy members and one chest, each a slot whatever the outcome.
    EXPECT_EQ(r["prizes"].size(), 4u);
}

TEST(Runner, TraceShowsEveryPhaseEntryAndTheBoardAtEachPlayerTurn) {
    const Played p = play({"--trace", "--type", "D", "--map", "RNDS53211", "--seed", "4"});
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_GE(p.lines.size(), 3u);
    int player_phases = 0, boards = 0;
    for (std::size_t i = 0; i + 1 < p.lines.size(); ++i) {
        const auto& l = p.lines[i];
        ASSERT_FALSE(l.is_discarded()) << i;
        if (l["event"] == "phase") {
            const int ph = l["phase"];
            if (ph == 0 || ph == 5) {
                ++player_phases;
                // The board follows its phase line at once.
                ASSERT_EQ(p.lines[i + 1]["event"], "board");
                EXPECT_EQ(p.lines[i + 1]["turn"], l["turn"]);
            }
        } else {
            ASSERT_EQ(l["event"], "board");
            ++boards;
            const int w = l["width"], h = l["height"];
            ASSERT_FALSE(l["cells"].empty());
            for (const auto& c : l["cells"]) {
                EXPECT_GE(c["x"].get<int>(), 0);
                EXPECT_LT(c["x"].get<int>(), w);
                EXPECT_LT(c["y"].get<int>(), h);
                EXPECT_EQ(c["tile"].get<std::string>().size(), 1u);
                EXPECT_GE(c["player"].get<int>(), 0);
                EXPECT_LE(c["player"].get<int>(), 3);
                EXPECT_EQ(c["unit"].get<std::string>().empty(), c["player"] == 0);
            }
        }
    }
    EXPECT_GE(player_phases, 2);
    EXPECT_EQ(boards, player_phases);
    EXPECT_EQ(p.lines.back()["event"], "result");
}

TEST(Runner, SameSeedAndPolicyGiveTheSameLinesDifferentSeedsDifferentBoards) {
    for (const char* policy : {"end-turn", "greedy"}) {
        const Played a = play({"--trace", "--policy", policy, "--seed", "21"});
        const Played b = play({"--trace", "--policy", policy, "--seed", "21"});
        const Played c = play({"--trace", "--policy", policy, "--seed", "22"});
        ASSERT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(a.out, b.out) << policy;
        auto first_board = [](const Played& p) {
            for (const auto& l : p.lines)
                if (l["event"] == "board") return l["cells"].dump();
            return std::string();
        };
        EXPECT_NE(first_board(a), first_board(c)) << policy;
    }
}

// The greedy player deploys, so units of player 1 appear on its boards; the end-turn player
// never has any.
TEST(Runner, GreedyDeploysEndTurnDoesNot) {
    auto player_units = [](const Played& p) {
        int n = 0;
        for (const auto& l : p.lines) {
            if (l["event"] != "board") continue;
            for (const auto& c : l["cells"]) n += c["player"] == 1;
        }
        return n;
    };
    const Played greedy = play({"--trace", "--policy", "greedy", "--seed", "5"});
    const Played idle = play({"--trace", "--policy", "end-turn", "--seed", "5"});
    EXPECT_GT(player_units(greedy), 0);
    EXPECT_EQ(player_units(idle), 0);
}

// A unit of ours walked onto the last road cell and stopped there; once the last enemy has
// fallen nothing moves it, and the convoy waited behind it to the turn limit. The greedy player
// sends it off the road (here by changing the terrain ahead of it), and the convoy goes on.
TEST(Runner, GreedyLeavesTheRoadAheadOfTheConvoyFreeOnceTheEnemiesHaveFallen) {
    const Played p = play({"--trace", "--policy", "greedy", "--map", "RNDS46222", "--enemies",
                           "uuuuuпппппЛЛЛЛЛППППП", "--type", "C", "--difficulty", "1", "--convoy",
                           "2", "--chests", "1", "--seed", "1011"});
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_FALSE(p.lines.empty());
    const nlohmann::json& result = p.lines.back();
    EXPECT_EQ(result["victory"], true);
    EXPECT_LT(result["turns"].get<int>(), 20);
    // At most a turn or two begins with the road ahead of the convoy held by our units while no
    // enemy stands.
    EXPECT_LE(test::road_held_ahead_of_the_convoy(p.lines), 2);
}

struct BadCase {
    std::vector<std::string> args;
    const char* message;
};

TEST(Runner, BadFlagsAreRefusedWithAMessage) {
    const BadCase cases[] = {
        {{"--type", "X"}, "--type"},
        {{"--difficulty", "4"}, "--difficulty"},
        {{"--difficulty", "two"}, "--difficulty"},
        {{"--convoy", "-1"}, "--convoy"},
        {{"--chests", "1e9"}, "--chests"},
        {{"--seed", "-3"}, "--seed"},
        {{"--policy", "smart"}, "--policy"},
        {{"--map"}, "--map"},
        {{"--trace=1"}, "--trace"},
        {{"--data-dir="}, "--data-dir"},
        {{"--speed", "3"}, "--speed"},
        {{"map"}, "map"},
    };
    for (const BadCase& c : cases) {
        RunnerOptions o;
        std::string error;
        EXPECT_FALSE(parse_runner_args(c.args, o, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(
        parse_runner_args({"--type=H", "--seed", "18446744073709551615", "--convoy=0"}, o, error))
        << error;
    EXPECT_EQ(o.mission.mission_type, "H");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.mission.convoy, 0);
}

TEST(Runner, AnUnplayableMissionExitsWithStatusTwo) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--map", "RNDQ53211"},
                                                 {"--map", "MapNowhere"},
                                                 {"--enemies", "??\xff"},
                                                 {"--type", "D", "--convoy", "9"}}) {
        const Played p = play(args);
        EXPECT_EQ(p.status, 2) << args[1];
        EXPECT_TRUE(p.out.empty()) << p.out;
        EXPECT_NE(p.err.find("cannot be played"), std::string::npos) << p.err;
    }
}

// Every mission type on a small board by both players: the battle ends and reports.
TEST(Runner, EveryMissionTypeEndsUnderBothPolicies) {
    for (const char* type : {"C", "D", "H", "B"}) {
        for (const char* policy : {"end-turn", "greedy"}) {
            for (const char* seed : {"1", "2"}) {
                const Played p = play(
                    {"--type", type, "--map", "RNDS53211", "--policy", policy, "--seed", seed});
                EXPECT_EQ(p.status, 0) << type << " " << policy << " " << seed << ": " << p.err;
                ASSERT_FALSE(p.lines.empty());
                EXPECT_EQ(p.lines.back()["event"], "result");
                if (std::string(type) == "H") {
                    EXPECT_EQ(p.lines.back()["victory"], true);  // capture is always won
                }
            }
        }
    }
}

// The player's turn is shown as its entry left it: counted, with its income.
TEST(Runner, TraceBoardsShowTheStateTheEntryLeft) {
    const Played p = play({"--trace", "--seed", "3"});
    ASSERT_EQ(p.status, 0) << p.err;
    const RunState run;
    std::vector<nlohmann::json> turn_boards;
    int deploy_mana = -1;
    for (std::size_t i = 0; i + 1 < p.lines.size(); ++i) {
        const auto& l = p.lines[i];
        if (l["event"] != "phase") continue;
        const int ph = l["phase"];
        if (ph == 5) deploy_mana = p.lines[i + 1]["mana"];
        if (ph == 0) turn_boards.push_back(p.lines[i + 1]);
    }
    ASSERT_GE(turn_boards.size(), 2u);
    // Nothing is spent by the end-turn player: the opening deployment shows the start mana
    // and the first turn adds its income.
    EXPECT_EQ(deploy_mana, run.start_mana);
    EXPECT_EQ(turn_boards[0]["mana"], std::min(run.start_mana + run.mana_per_turn, run.mana_limit));
    for (std::size_t t = 0; t < turn_boards.size(); ++t) {
        EXPECT_EQ(turn_boards[t]["turn"], static_cast<int>(t) + 1);
    }
}

// The runner as a program: premade maps come from the data folder, which --data-dir names.
class RunnerProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_runner_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A hung runner is stopped after a minute.
    Played run(const std::string& args) {
        return test::run_program(KORVANE_BATTLE_EXE, args, 60, dir_ / "err.txt");
    }
    std::filesystem::path dir_;
};

// The program's chest prizes come from the first hero's unlock lists, which its own start
// hands to the battle: over a few capture battles with three chests each prize is the one a
// battle given those lists draws, and the same battles without the lists draw other ones.
TEST_F(RunnerProgram, ChestPrizesComeFromTheFirstHerosUnlocks) {
    const HeroUnlockLists first = default_unlock_lists(1, "", "");
    int units = 0, spells = 0, told_apart = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        const std::vector<std::string> args{"--type",   "H",      "--chests", "3",
                                            "--policy", "greedy", "--seed",   std::to_string(seed)};
        std::string line;
        for (const std::string& a : args) line += a + " ";
        const Played p = run(line);
        ASSERT_EQ(p.status, 0) << line << p.err;
        ASSERT_FALSE(p.lines.empty()) << line;
        const nlohmann::json prizes = p.lines.back()["prizes"];
        // (The battle in this process also loads the catalogue read below.)
        EXPECT_EQ(prizes, test::play_runner(args, true, first).lines.back()["prizes"]) << line;
        bool drawn = false;  // a unit or a spell, which the lists decide
        for (const auto& slot : prizes) {
            if (slot["container_id"] != "chest") continue;
            if (slot["prize_id"] == "0") {
                ++units;
                drawn = true;
                const std::string code = slot["value"];
                EXPECT_TRUE(utf8::find(first.units, code) != utf8::npos ||
                            utf8::find(constants().units_all_unlockable, code) != utf8::npos)
                    << code;
            } else if (slot["prize_id"] == "2") {
                ++spells;
                drawn = true;
            }
        }
        if (drawn)
            told_apart +=
                prizes != test::play_runner(args, true, HeroUnlockLists{}).lines.back()["prizes"];
    }
    EXPECT_GT(units, 0);
    EXPECT_GT(spells, 0);
    EXPECT_GT(told_apart, 0) << "these seeds no longer tell the lists apart; pick others";
}

TEST_F(RunnerProgram, PremadeMapsComeFromTheDataFolder) {
    namespace fs = std::filesystem;
    const fs::path data(KORVANE_DATA_DIR);
    const fs::path own = dir_ / "data", bare = dir_ / "bare";
    fs::create_directories(own);
    fs::create_directories(bare);
    fs::copy_file(data / "datau.csv", own / "datau.csv");
    fs::copy_file(data / "Map_TUTORIAL.map", own / "Map_Copy.map");
    std::ifstream map_file(data / "Map_TUTORIAL.map");
    const nlohmann::json map = nlohmann::json::parse(map_file, nullptr, false);
    ASSERT_FALSE(map.is_discarded());

    struct Case {
        std::string args;
        int status;
    };
    const Case cases[] = {
        {"--map Map_TUTORIAL", 0},
        {"--map Map_TUTORIAL --data-dir '" + data.string() + "'", 0},
        {"--map=Map_Copy --data-dir '" + own.string() + "'", 0},
        {"--map Map_TUTORIAL --data-dir '" + own.string() + "'", 2},
        {"--map Map_Copy", 2},
        {"--data-dir '" + bare.string() + "'", 2},
    };
    for (const Case& c : cases) {
        const Played p = run("--trace --seed 2 " + c.args);
        EXPECT_EQ(p.status, c.status) << c.args << ": " << p.err;
        if (c.status != 0) {
            EXPECT_TRUE(p.out.empty()) << c.args;
            EXPECT_FALSE(p.err.empty()) << c.args;
            continue;
        }
        ASSERT_FALSE(p.lines.empty()) << c.args;
        EXPECT_EQ(p.lines.back()["event"], "result") << c.args;
        for (const auto& l : p.lines) {
            if (l["event"] != "board") continue;
            EXPECT_EQ(l["width"], map["grid_width"]) << c.args;
            EXPECT_EQ(l["height"], map["grid_height"]) << c.args;
            break;
        }
    }
}

}  // namespace
}  // namespace kv
