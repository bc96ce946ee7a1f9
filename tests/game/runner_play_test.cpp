#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "battle/battle_runner_lib.h"
#include "battle_ui/battle_ui_install.h"

namespace kv {
namespace {

struct Played {
    int status = -1;
    std::string out, err;
    std::vector<nlohmann::json> lines;
};

Played play(const std::vector<std::string>& args) {
    Played p;
    RunnerOptions o;
    std::string error;
    if (!parse_runner_args(args, o, error)) {
        p.err = error;
        return p;
    }
    std::ostringstream out, err;
    p.status = run_battle(o, out, err, &battle_ui());
    p.out = out.str();
    p.err = err.str();
    std::istringstream in(p.out);
    for (std::string line; std::getline(in, line);) {
        p.lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return p;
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

}  // namespace
}  // namespace kv
