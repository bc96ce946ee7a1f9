/*
 * Checks the balance sweep from its command line to its report, without playing a battle. Flags
 * are parsed into options, the options expand into groups of faction, tier, size and type, and a
 * group plus a seed yields the arguments of one mission. Results are entered by hand into tallies,
 * which the JSON line and the summary tables then print. The missions depend on their seed alone
 * for randomness, so the drawn samples below are the same on each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/controller/battle_setup.h"
#include "battle/results/mission_strings.h"
#include "campaign/mission_strings.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"
#include "tools/balance_sweep_lib.h"

namespace kv {
namespace {

// For argument lists that must be accepted. A refusal is recorded as a failure with the parser's
// message, but the options are still returned, so the caller's own checks run as well.
SweepOptions parsed(const std::vector<std::string>& args) {
    SweepOptions o;
    std::string error;
    EXPECT_TRUE(parse_sweep_args(args, o, error)) << error;
    return o;
}

TEST(SweepFlags, DefaultsAndEveryFlag) {
    const SweepOptions d = parsed({});
    EXPECT_EQ(d.runs, 40);
    EXPECT_EQ(d.policies, (std::vector<std::string>{"end-turn", "greedy"}));
    EXPECT_EQ(d.jobs, 0);
    EXPECT_EQ(d.factions, "HFINDOU");
    EXPECT_EQ(d.tiers, "123");
    EXPECT_EQ(d.sizes, "SML");
    EXPECT_EQ(d.types, "CDH");
    EXPECT_TRUE(d.boss);
    EXPECT_EQ(d.seed, 1u);
    EXPECT_FALSE(d.newcomer);

    // Mixes the two spellings, "--flag value" and "--flag=value". The seed is 2^64 - 1, the
    // largest a 64-bit unsigned number holds, and "--tiers=31" must keep the order it was typed
    // in.
    const SweepOptions o = parsed({"--runs", "7", "--policy=greedy", "--jobs", "3", "--factions",
                                   "UO", "--tiers=31", "--sizes", "L", "--types", "HC", "--no-boss",
                                   "--seed", "18446744073709551615", "--newcomer"});
    EXPECT_EQ(o.runs, 7);
    EXPECT_EQ(o.policies, (std::vector<std::string>{"greedy"}));
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ(o.factions, "UO");
    EXPECT_EQ(o.tiers, "31");
    EXPECT_EQ(o.sizes, "L");
    EXPECT_EQ(o.types, "HC");
    EXPECT_FALSE(o.boss);
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_TRUE(o.newcomer);
    // Of two contradicting switches the later one wins.
    EXPECT_TRUE(parsed({"--no-boss", "--boss"}).boss);
    EXPECT_EQ(parsed({"--policy", "end-turn"}).policies, (std::vector<std::string>{"end-turn"}));
    // Naming "greedy" and then "both" must leave two policies, not three: a repeated policy would
    // be played twice.
    EXPECT_EQ(parsed({"--policy", "greedy", "--policy", "both"}).policies.size(), 2u);
    // The search policy is not among the defaults, so it has to be asked for by name.
    const SweepOptions s = parsed({"--policy", "search", "--search-width=3"});
    EXPECT_EQ(s.policies, (std::vector<std::string>{"search"}));
    EXPECT_EQ(s.search_width, 3);
    EXPECT_TRUE(d.data_dir.empty());
    EXPECT_EQ(parsed({"--data-dir", "/tmp/tuned"}).data_dir, "/tmp/tuned");
}

TEST(SweepFlags, BadFlagsAreRefusedWithTheirName) {
    // `names` is the text the error must contain, so that the user can tell which argument was
    // refused.
    struct Case {
        std::vector<std::string> args;
        const char* names;
    };
    // Several rows sit just past a limit: 100001 runs, a search width of 65, and a seed of 2^64,
    // one more than the seed accepted above. The letter lists refuse unknown letters, the wrong
    // case, repeats and an empty list. A switch takes no value, so "--boss=1" is refused under its
    // own name, while the "yes" after "--newcomer" is a stray argument and is named itself.
    const Case cases[] = {
        {{"--runs", "0"}, "--runs"},
        {{"--runs", "-3"}, "--runs"},
        {{"--runs", "4x"}, "--runs"},
        {{"--runs", "100001"}, "--runs"},
        {{"--runs"}, "--runs"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--jobs=9999"}, "--jobs"},
        {{"--policy", "random"}, "--policy"},
        {{"--search-width", "0"}, "--search-width"},
        {{"--search-width", "65"}, "--search-width"},
        {{"--factions", "HX"}, "--factions"},
        {{"--factions", "h"}, "--factions"},
        {{"--factions", "HH"}, "--factions"},
        {{"--factions="}, "--factions"},
        {{"--tiers", "4"}, "--tiers"},
        {{"--tiers", "0"}, "--tiers"},
        {{"--sizes", "B"}, "--sizes"},
        {{"--types", "B"}, "--types"},
        {{"--types", "c"}, "--types"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--boss=1"}, "--boss"},
        {{"--newcomer", "yes"}, "yes"},
        {{"--data-dir="}, "--data-dir"},
        {{"--bogus"}, "--bogus"},
        {{"runs"}, "runs"},
    };
    for (const Case& c : cases) {
        // Fresh options and a fresh error for each row, so a message left by one row cannot
        // satisfy the next.
        SweepOptions o;
        std::string error;
        EXPECT_FALSE(parse_sweep_args(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
    }
    EXPECT_NE(sweep_usage().find("--no-boss"), std::string::npos);
}

TEST(SweepGroups, EveryPickInOrderAndTheBossLast) {
    const std::vector<SweepGroup> all = sweep_groups(SweepOptions{});
    // Seven factions by three tiers, sizes and types make 189 groups, and the boss makes 190. The
    // check is fatal because the lines after it read the first, second and last elements.
    ASSERT_EQ(all.size(), 7u * 3 * 3 * 3 + 1);
    EXPECT_EQ(all.front().faction, "H");
    EXPECT_EQ(all.front().tier, 1);
    EXPECT_EQ(all.front().size, "S");
    EXPECT_EQ(all.front().type, "C");
    // The type changes fastest: the second group differs from the first in its type alone.
    EXPECT_EQ(all[1].type, "D");
    EXPECT_TRUE(all.back().boss());
    EXPECT_EQ(all.back().faction, "h");
    EXPECT_EQ(all.back().size, "B");
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const SweepGroup& g) { return g.boss(); }),
              1);

    // The order of the letters in a flag is the order of the groups: "LS" gives large before
    // small. With the boss switched off nothing is appended after them.
    SweepOptions o;
    o.factions = "O";
    o.tiers = "2";
    o.sizes = "LS";
    o.types = "H";
    o.boss = false;
    const std::vector<SweepGroup> few = sweep_groups(o);
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(few[0].size, "L");
    EXPECT_EQ(few[1].size, "S");
    EXPECT_EQ(few[1].faction + std::to_string(few[1].tier) + few[1].type, "O2H");
}

// The mission of every group and many seeds is one the battle can set up, made as the
// campaign makes it.
TEST(SweepMission, ConvoyChestsAndStringsPerGroup) {
    // `chests` lists the counts that must turn up over the seeds, not just the ones allowed.
    struct Case {
        const char* type;
        const char* size;
        int convoy;
        std::set<int> chests;
    };
    const Case cases[] = {
        {"C", "S", 2, {1}}, {"C", "M", 3, {1, 2}}, {"C", "L", 3, {1, 2}},
        {"D", "S", 2, {1}}, {"D", "M", 3, {1, 2}}, {"D", "L", 3, {1, 2}},
        {"H", "S", 0, {2}}, {"H", "M", 0, {3}},    {"H", "L", 0, {4}},
    };
    // The unit table is loaded before the kinds are registered, and the enemy lists below are
    // checked against known unit codes. The loader returns a value when it fails, hence the check
    // that there is none.
    log_set_quiet(true);
    ASSERT_FALSE(init_units_properties().has_value());
    register_unit_kinds();
    for (const Case& c : cases) {
        for (const char f : std::string("HFINDOU")) {
            const SweepGroup g{std::string(1, f), 2, c.size, c.type};
            std::set<int> chests;
            // Sixty seeds are plenty to see both counts where the draw has two: at odds of one in
            // three, missing the rarer one has a chance of (2/3)^60, about 3 in 10^11.
            for (std::uint64_t seed = 1; seed <= 60; ++seed) {
                const MissionArgs m = make_sweep_mission(g, false, seed);
                EXPECT_EQ(m.mission_type, c.type);
                EXPECT_EQ(m.difficulty, 2);
                EXPECT_EQ(m.convoy, c.convoy) << c.type << c.size;
                EXPECT_TRUE(m.prizes.empty());
                chests.insert(m.chests);
                MapRecipe r;
                std::string error;
                // Fatal, because the recipe is read right after it.
                ASSERT_TRUE(parse_map_string(m.map, r, error)) << m.map << ": " << error;
                EXPECT_EQ(r.size.letter, c.size[0]) << m.map;
                std::u32string enemies;
                EXPECT_TRUE(parse_enemies_string(m.enemies, unit_code_known, enemies, error))
                    << m.enemies << ": " << error;
                EXPECT_FALSE(enemies.empty());
                // A list equal to the fallback would parse as well, so it has to be ruled out
                // separately.
                EXPECT_NE(m.enemies, kFallbackEnemies);
            }
            // Comparing whole sets catches a count that never came up as well as one that should
            // not have.
            EXPECT_EQ(chests, c.chests) << f << " " << c.type << c.size;
        }
    }
}

TEST(SweepMission, ChestOddsOfConvoyAndDefence) {
    // Medium boards: a second chest one time in three; large: two times in three.
    int medium = 0, large = 0;
    constexpr int kDraws = 3000;
    // Each round has its own generator, seeded 1 to 3000. The count is one or two, so taking one
    // off leaves 1 for a second chest and 0 otherwise, and the sum counts second chests.
    for (int i = 0; i < kDraws; ++i) {
        Rng rng(static_cast<std::uint64_t>(i + 1));
        medium += mission_chests("C", "M", rng) - 1;
        large += mission_chests("D", "L", rng) - 1;
    }
    // The standard deviation of the share over 3000 draws is about 0.009, so a margin of 0.04 is
    // more than four of them, yet still tells 1/3 from 2/3.
    EXPECT_NEAR(medium / static_cast<double>(kDraws), 1.0 / 3, 0.04);
    EXPECT_NEAR(large / static_cast<double>(kDraws), 2.0 / 3, 0.04);
    Rng rng(1);
    EXPECT_EQ(mission_chests("B", "B", rng), 2);
}

TEST(SweepMission, BossAndSeedsAndNewcomers) {
    SweepOptions o;
    // The boss is the last group whenever it is switched on, as it is by default.
    const SweepGroup boss = sweep_groups(o).back();
    const MissionArgs b = make_sweep_mission(boss, false, 5);
    EXPECT_EQ(b.mission_type, "B");
    EXPECT_EQ(b.map, "RNDB44432");
    EXPECT_EQ(b.enemies, kHeroBossEnemies);
    EXPECT_EQ(b.convoy, 3);
    EXPECT_EQ(b.chests, 2);
    EXPECT_EQ(b.difficulty, 3);
    // Another seed and the newcomer flag leave the boss's enemies as they are.
    EXPECT_EQ(make_sweep_mission(boss, true, 6).enemies, kHeroBossEnemies);

    // One seed, one mission; another seed, another draw.
    const SweepGroup g{"F", 3, "L", "C"};
    // A set drops repeated maps, so its size is the number of different ones among twenty seeds.
    std::set<std::string> maps;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const MissionArgs a = make_sweep_mission(g, false, seed);
        const MissionArgs again = make_sweep_mission(g, false, seed);
        EXPECT_EQ(a.map, again.map);
        EXPECT_EQ(a.enemies, again.enemies);
        EXPECT_EQ(a.chests, again.chests);
        maps.insert(a.map);
    }
    EXPECT_GT(maps.size(), 5u);

    // A newcomer meets the newcomer lists; an experienced player the tier's.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // Both missions below use the same seed, so the newcomer flag is the sole difference
        // between them. The list is asked for by the faction letter of the group above.
        const auto newcomers = newcomer_compositions('F');
        const std::string fresh = make_sweep_mission(g, true, seed).enemies;
        const std::string old = make_sweep_mission(g, false, seed).enemies;
        EXPECT_NE(std::find(newcomers.begin(), newcomers.end(), fresh), newcomers.end()) << fresh;
        EXPECT_EQ(std::find(newcomers.begin(), newcomers.end(), old), newcomers.end()) << old;
    }
}

TEST(SweepReport, TalliesAndJsonLine) {
    SweepTally t;
    // The fields are the outcome code, whether the battle was won, its turns and the lives lost.
    // Code 0 is a finished battle.
    t.add(SweepBattle{0, true, 6, 0});
    t.add(SweepBattle{0, false, 4, 2});
    t.add(SweepBattle{1, false, 200, 0});  // not finished: counts against the win rate only
    t.add(SweepBattle{2, false, 0, 0});    // did not start
    t.add(SweepBattle{});                  // lost with its worker
    EXPECT_EQ(t.runs, 5);
    EXPECT_EQ(t.won, 1);
    EXPECT_EQ(t.finished, 2);
    EXPECT_EQ(t.unfinished, 1);
    EXPECT_EQ(t.errors, 2);
    // Means are over the finished battles: (6 + 4) / 2 turns and (0 + 2) / 2 lives. The 200 turns
    // of the unfinished battle stay out.
    EXPECT_DOUBLE_EQ(t.mean_turns(), 5.0);
    EXPECT_DOUBLE_EQ(t.mean_lives_lost(), 1.0);
    // One win in three: two finished battles and one unfinished. The two errors are not counted as
    // played.
    EXPECT_NEAR(t.win_percent(), 100.0 / 3, 1e-9);
    // Compared as a whole string, so the order of the keys and the two decimals of the means are
    // part of the format.
    EXPECT_EQ(sweep_group_json({"H", 1, "S", "C"}, "greedy", t),
              "{\"faction\":\"H\",\"tier\":1,\"size\":\"S\",\"type\":\"C\",\"policy\":\"greedy\","
              "\"runs\":5,\"won\":1,\"unfinished\":1,\"mean_turns\":5.00,"
              "\"mean_lives_lost\":1.00,\"errors\":2}");
    // No finished battle: no means to report.
    SweepTally none;
    none.add(SweepBattle{1, false, 200, 0});
    const std::string j = sweep_group_json({"h", 3, "B", "B"}, "end-turn", none);
    EXPECT_NE(j.find("\"mean_turns\":null,\"mean_lives_lost\":null"), std::string::npos) << j;
    // With nothing played the percentage is a plain zero rather than a division by zero.
    EXPECT_DOUBLE_EQ(SweepTally{}.win_percent(), 0.0);
}

TEST(SweepReport, SummaryGroupsByMissionAndByFaction) {
    const std::vector<SweepGroup> groups = {{"H", 1, "S", "C"},
                                            {"F", 1, "S", "C"},
                                            {"F", 1, "S", "H"},
                                            {"H", 1, "M", "D"},
                                            {"h", 3, "B", "B"}};
    const std::vector<std::string> policies = {"end-turn", "greedy"};
    // Indexed by group first and by policy second, in the order of the two lists above.
    std::vector<std::vector<SweepTally>> tallies(groups.size(), std::vector<SweepTally>(2));
    // Adds finished battles only, so the number played is the sum of `won` and `lost`.
    auto battles = [](SweepTally& t, int won, int lost) {
        for (int i = 0; i < won; ++i) t.add(SweepBattle{0, true, 5, 0});
        for (int i = 0; i < lost; ++i) t.add(SweepBattle{0, false, 5, 3});
    };
    battles(tallies[0][0], 1, 3);  // H1 S C
    battles(tallies[1][0], 3, 1);  // F1 S C
    battles(tallies[0][1], 4, 0);
    battles(tallies[1][1], 4, 0);
    battles(tallies[3][0], 0, 4);
    battles(tallies[4][1], 1, 1);
    const std::string s = sweep_summary(groups, policies, tallies);
    // C S: 4 of 8 without playing, 8 of 8 greedy.
    EXPECT_NE(s.find("C    S    |      50.0%     4/8        0 |     100.0%     8/8        0\n"),
              std::string::npos)
        << s;
    // Faction H tier 1 over both of its missions: 1 of 8 and 4 of 4.
    EXPECT_NE(s.find("H       1    |      12.5%     1/8        0 |     100.0%     4/4        0\n"),
              std::string::npos)
        << s;
    // The boss was given battles under the greedy policy alone, so its end-turn column has none
    // and must print 0.0% and 0/0.
    EXPECT_NE(s.find("B    B    |       0.0%     0/0"), std::string::npos) << s;
    EXPECT_NE(s.find("h       3"), std::string::npos) << s;
    EXPECT_LT(s.find("type size"), s.find("faction tier"));
    // Rows by type, then size, whatever order the groups came in.
    EXPECT_LT(s.find("C    S"), s.find("D    M"));
    // The capture group H S stands before D M in the input, so this fails if rows are printed in
    // input order.
    EXPECT_LT(s.find("D    M"), s.find("H    S"));
    EXPECT_LT(s.find("H    S"), s.find("B    B"));
    EXPECT_NE(s.find("type size |   end-turn  won/played  unf |     greedy  won/played  unf\n"),
              std::string::npos)
        << s;
}

}  // namespace
}  // namespace kv
