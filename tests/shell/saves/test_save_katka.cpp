/*
 * Writes run saves, reads them back and checks what the loader keeps, repairs or refuses. Most
 * tests begin with the filled run from full_run, turn it into JSON, change a key or two and pass
 * it through load_from, then compare the loaded run, the log and the files left on disk. Three
 * outcomes are told apart: loaded, where bad numbers may have been clamped or defaults filled in,
 * missing, and unreadable, where the run in memory must not change. The last two tests use the
 * program-wide run, progress and globals instead of a local KatkaSave, so they put that shared
 * state back when they finish.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/json_io.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "test_save_support.h"

namespace kv {
namespace {

CampaignNode node(int id, std::string type, std::string size, int chests) {
    CampaignNode n;
    n.mission_id = id;
    n.stage = id + 1;
    n.line = 1.5 + id;
    n.x_offset = -7;
    n.y_offset = 12;
    n.id_prev1 = id - 1;
    n.mission.enemy = "Rfff";
    n.mission.terrain = "RNDM44432";
    n.mission.mission_type = std::move(type);
    n.mission.size = std::move(size);
    n.mission.difficulty = "2";
    n.mission.chests = chests;
    n.mission.prize = {{"reward", 4.0, 35.0, 0}, {"reward", 0.0, std::string("ж"), 1}};
    return n;
}

// A run with no field left at its default, and every kind of nested value.
KatkaSave full_run() {
    KatkaSave k;
    k.last_banked_battle = 11;
    // Three nodes make 0 to 2 the valid node indexes. Tests that shorten or clear this list must
    // also change mission_id_from and mission_id_to, or the loader sets them to -1 and logs it.
    k.campaign = {node(0, "C", "M", 2), node(1, "H", "L", 4), node(2, "S", "M", 1)};
    // Only the final node carries these two flags, so the saved list holds them both set and
    // unset.
    k.campaign.back().last = 1;
    k.campaign.back().done = 1;
    k.campaign_faction = "o";
    k.campaign_diffic = 2;
    k.mission_id_from = 0;
    k.mission_id_to = 2;
    k.trades = {{{{4, 120.0}}, {{0, std::string("к")}, {6, 0.0}}, 1}};
    k.reroll_price = {5, 75.0};
    k.hero_active = 9;
    // The three rows cover the three states of the last field: no value, a number and a text.
    k.meta_levels = {{0, "none", std::nullopt},
                     {100, "zoloto_total", 1.0},
                     {200, "units_inventory", std::string("F")}};
    k.hero_meta_level = 2;
    k.meta_expa = 150;
    k.skill_tree = {{"mana_limit", -1.0, 2, 3, -1, 3, 1.5, 4, 0, 0},
                    {"units_inventory", std::string("Ж"), -1, -1, -1, 1, 4, 5, 1, 60}};
    // Counts up from 7 so that each listed field gets its own number: sparks_in_energy is 7,
    // deploy_distance 16, money 25, and the last one 37. Two fields swapped between writing and
    // reading would then break the comparison with the original run. A new field added in the
    // middle shifts the numbers after it, and they still have to fit the ranges in kRunInts.
    int v = 7;
    for (int* f : {&k.sparks_in_energy,
                   &k.start_energy_sparks,
                   &k.sparks_per_turn,
                   &k.sparks_for_deploy,
                   &k.sparks_for_tilechange,
                   &k.sparks_for_unitchange,
                   &k.alma_has_armor,
                   &k.alma_has_magic_armor,
                   &k.max_energy,
                   &k.deploy_distance,
                   &k.start_deploy_distance,
                   &k.deploys_available,
                   &k.zoloto_max_qty_on_mission,
                   &k.zoloto_total,
                   &k.start_mana,
                   &k.mana_limit,
                   &k.mana_per_turn,
                   &k.expa,
                   &k.money,
                   &k.units_limit,
                   &k.start_cooldown_decrease,
                   &k.unitpool_limit,
                   &k.spells_limit,
                   &k.tiles_limit,
                   &k.mana_for_enemy_kill,
                   &k.mana_for_our_kill,
                   &k.mana_for_our_evac,
                   &k.spark_for_enemy_kill,
                   &k.spark_for_our_kill,
                   &k.spark_for_our_evac,
                   &k.quests_this_katka_earned_xp})
        *f = v++;
    // Negative on purpose: this is the one counter in kRunInts whose range goes below zero.
    k.quests_this_katka_earned_gold = -30;
    k.alma_gives_vigilance = 1;
    k.take_button = 2;
    k.pref_prize = 1;
    k.can_change_cells_under_your = 1;
    k.can_change_cells_under_enemy = 1;
    k.can_change_cells_under_ally = 1;
    k.zoloto_possible_types = "T";
    // Mixes one-byte and two-byte codes, and both cases of the same letter, so a loss of encoding
    // or of letter case shows up in the round trip.
    k.start_unitpool = "ffжЖ";
    k.spells_available = "a";
    k.start_tilepool = "PP";
    k.units_inventory = "µ";
    k.tiles_inventory = "";
    k.spells_inventory = "Z";
    k.quests_this_katka_killed = "ffT";
    k.quests_this_katka_enemy_killed = "f";
    k.quests_this_katka_bosses_killed = "D";
    k.quests_this_katka_casted = "aa";
    return k;
}

// Fixture for tests that damage a save on purpose. It keeps the file name in one place and joins
// the steps of writing a file and loading it.
class KatkaFileTest : public test::SaveAreaTest {
  protected:
    Json stored(const KatkaSave& k) { return to_json(k); }
    // Writes the JSON as the save file, empties the recent log, then loads. The order matters:
    // with the log drained just before the load, tests can demand an empty log or an exact number
    // of lines and know that they come from this load.
    SaveRead load_from(const Json& j, KatkaSave& k) {
        put(file(), json_encode(j));
        log_take_recent();
        return load_katka_file(file(), k, rng);
    }
    std::string file() const { return path("savegameH.sav"); }
    // Feeds the chest counts that are drawn at random. GoogleTest builds a new fixture for each
    // test, so each one starts from the same seed and its draws don't depend on the tests run
    // before it.
    Rng rng{42};
};

TEST_F(KatkaFileTest, RoundTripKeepsEveryValueAndEveryByte) {
    const KatkaSave run = full_run();
    ASSERT_TRUE(save_katka_file(file(), run));
    const std::string first = bytes_of(file());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), '\0');
    EXPECT_EQ(first.find('\0'), first.size() - 1);  // one zero byte, at the end

    KatkaSave back;
    EXPECT_EQ(load_katka_file(file(), back, rng), SaveRead::loaded);
    EXPECT_EQ(back, run);
    EXPECT_EQ(log_take_recent(), "");  // a current file needs no guard

    // Saving the loaded run again and comparing bytes catches what equality of the two structs
    // can't, such as a different key order or number format.
    ASSERT_TRUE(save_katka_file(file(), back));
    EXPECT_EQ(bytes_of(file()), first);
}

TEST_F(KatkaFileTest, WritesTheSixtyOneKeysOfTheRunAndItsLastBankedBattle) {
    const Json j = to_json(full_run());
    // The one key on top of the 61 is last_banked_battle. A field added to the run changes this
    // total, so the count has to be updated along with it.
    EXPECT_EQ(j.size(), 61u + 1u);
    EXPECT_TRUE(j.contains("last_banked_battle"));
    EXPECT_FALSE(j.contains("game_over"));  // travels with the progress
}

TEST_F(KatkaFileTest, OneMissingEconomyKeyResetsTheWholeGroup) {
    Json j = stored(full_run());
    // One key of the group is enough. The stored run has deploy_distance 16, campaign_diffic 2 and
    // one trade, so the values expected below can't be leftovers from the file: they are the
    // defaults 1, 1 and an empty list.
    j.erase("deploy_distance");
    KatkaSave k;
    ASSERT_EQ(load_from(j, k), SaveRead::loaded);
    EXPECT_TRUE(k.trades.empty());
    EXPECT_EQ(k.campaign_diffic, 1);
    EXPECT_EQ(k.deploy_distance, 1);
    // All of these were non-zero in the file, for example alma_has_armor 13 and sparks_for_deploy
    // 10, so a zero proves that the reset reached them although their own keys were present.
    for (int v : {k.start_cooldown_decrease, k.sparks_per_turn, k.sparks_for_deploy,
                  k.sparks_for_tilechange, k.sparks_for_unitchange, k.alma_gives_vigilance,
                  k.alma_has_armor, k.alma_has_magic_armor})
        EXPECT_EQ(v, 0);
    // Outside the group everything is as stored.
    const KatkaSave run = full_run();
    EXPECT_EQ(k.money, run.money);
    EXPECT_EQ(k.campaign, run.campaign);
    EXPECT_EQ(k.reroll_price, run.reroll_price);
}

TEST_F(KatkaFileTest, GuardWritesFourLogLines) {
    Json j = stored(full_run());
    j.erase("trades");
    KatkaSave k;
    ASSERT_EQ(load_from(j, k), SaveRead::loaded);
    const std::string log = log_take_recent();
    // Counts line ends, so the guard's whole report is four lines, however many fields it resets.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
}

TEST_F(KatkaFileTest, BrokenGuardedKeyKeepsACopyOfTheRun) {
    Json j = stored(full_run());
    // The key is present but holds text where a list belongs. That is damage, not age: the group
    // is still reset and the load succeeds, but the original bytes are also set aside under the
    // ".damaged-" name.
    j["trades"] = "none";
    KatkaSave k;
    ASSERT_EQ(load_from(j, k), SaveRead::loaded);
    EXPECT_TRUE(k.trades.empty());
    const auto copies = files_starting("savegameH.sav.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(bytes_of(copies[0]), json_encode(j));

    // Clears the first copy, so that the check after the second load sees only what that load left
    // behind.
    for (const auto& f : copies) std::filesystem::remove(f);
    j.erase("trades");  // an older file: no copy
    ASSERT_EQ(load_from(j, k), SaveRead::loaded);
    EXPECT_TRUE(files_starting("savegameH.sav.damaged-").empty());
}

TEST_F(KatkaFileTest, MissingRerollPriceIsGoldByAct) {
    struct Case {
        int act;
        double price;
    };
    // The default price rises by 50 with each act: act 1 gives 150, act 2 gives 200, act 3 gives
    // 250. The stored price was type 5 with value 75, so neither half of the expected item can
    // come from the old one. Acts 2 and 3 also show that a missing reroll_price doesn't trigger
    // the economy reset, which would put the act back to 1.
    for (const Case c : {Case{1, 150}, Case{2, 200}, Case{3, 250}}) {
        KatkaSave run = full_run();
        run.campaign_diffic = c.act;
        Json j = stored(run);
        j.erase("reroll_price");
        KatkaSave k;
        ASSERT_EQ(load_from(j, k), SaveRead::loaded);
        EXPECT_EQ(k.reroll_price, (TradeItem{4, c.price})) << "act " << c.act;
    }
}

TEST_F(KatkaFileTest, MissionsWithoutChestsGetCountsByTypeAndSize) {
    KatkaSave run = full_run();
    // Covers the fixed counts and the drawn ones. Type "H" gives 2, 3 and 4 chests for sizes "S",
    // "M" and "L"; "S" with "M" gives 1, "B" with "B" gives 2 and "C" with "S" gives 1.
    run.campaign = {node(0, "H", "S", 0), node(1, "H", "L", 0), node(2, "S", "M", 0),
                    node(3, "B", "B", 0), node(4, "C", "S", 0), node(5, "H", "M", 0),
                    node(6, "D", "M", 0), node(7, "C", "L", 0)};
    Json j = stored(run);
    for (Json& n : j["campaign"]) n["mission"].erase("chests");
    KatkaSave k;
    ASSERT_EQ(load_from(j, k), SaveRead::loaded);
    ASSERT_EQ(k.campaign.size(), 8u);
    EXPECT_EQ(k.campaign[0].mission.chests, 2);
    EXPECT_EQ(k.campaign[1].mission.chests, 4);
    EXPECT_EQ(k.campaign[2].mission.chests, 1);  // a shop
    EXPECT_EQ(k.campaign[3].mission.chests, 2);
    EXPECT_EQ(k.campaign[4].mission.chests, 1);
    EXPECT_EQ(k.campaign[5].mission.chests, 3);
    // The "D" medium and "C" large missions get a random count, so only the limits 1 and 2 are
    // checked here; the odds have a test of their own.
    EXPECT_GE(k.campaign[6].mission.chests, 1);
    EXPECT_LE(k.campaign[6].mission.chests, 2);
    EXPECT_GE(k.campaign[7].mission.chests, 1);
    EXPECT_LE(k.campaign[7].mission.chests, 2);
}

TEST_F(KatkaFileTest, ChestCountsOfMediumAndLargeConvoysFollowTheirOdds) {
    int medium_two = 0, large_one = 0;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) {
        // Each comparison adds 0 or 1, so the totals count how often the rarer result came up: two
        // chests for medium, one chest for large.
        medium_two += katka_chests_for("C", "M", rng) == 2;
        large_one += katka_chests_for("D", "L", rng) == 1;
    }
    // A chance of one in three gives about 1000 hits in 3000 draws, with a standard deviation near
    // 26. The margin of 150 is almost six of those, wide enough for chance but far too narrow for
    // odds of one half, which would give about 1500.
    EXPECT_NEAR(medium_two, kDraws / 3, 150);
    EXPECT_NEAR(large_one, kDraws / 3, 150);
}

TEST_F(KatkaFileTest, AOneNodeRoadMapIsGivenChestsOnlyWhenItLacksThem) {
    KatkaSave run = full_run();
    // Nine chests is not what the type and size would give, which is 4. A loader that recounts
    // chests already present in the file would therefore be caught.
    run.campaign = {node(0, "H", "L", 9)};
    // Both indexes must point at the only node. The 2 set by full_run would lie outside this map
    // and add a log line, which would break the check for an empty log.
    run.mission_id_from = run.mission_id_to = 0;
    KatkaSave k;
    ASSERT_EQ(load_from(stored(run), k), SaveRead::loaded);
    EXPECT_EQ(k.campaign[0].mission.chests, 9);
    EXPECT_EQ(log_take_recent(), "");

    Json old = stored(run);
    old["campaign"][0]["mission"].erase("chests");
    ASSERT_EQ(load_from(old, k), SaveRead::loaded);
    EXPECT_EQ(k.campaign[0].mission.chests, 4);
}

// The tutorial's run has no road map; that is a state of its own, not an older file.
TEST_F(KatkaFileTest, ARunWithoutARoadMapLoadsQuietly) {
    KatkaSave run = full_run();
    run.campaign.clear();
    // With no nodes, -1 is the only index that counts as none. The trades list is emptied as well,
    // but its key stays in the file, so the economy guard has no reason to act.
    run.mission_id_from = run.mission_id_to = -1;
    run.trades.clear();
    // The second pass writes and loads the same run again, to show that the first load left
    // nothing behind that changes the result or the log.
    for (int load = 0; load < 2; ++load) {
        KatkaSave k;
        ASSERT_EQ(load_from(stored(run), k), SaveRead::loaded);
        EXPECT_EQ(k, run);
        EXPECT_EQ(log_take_recent(), "") << "load " << load;
    }
}

// Ties a JSON key to its field through a member pointer, so one loop can set or read any listed
// field by name. Both limits are inclusive.
struct IntKey {
    const char* key;
    int KatkaSave::*member;
    int lo, hi;
};

// Every number of the run with the range the game can use. The bounds hold everything the
// game writes: every hero, level and skill keeps rules under 40 and at 0 or above, gold and
// experience grow with play, and a deploy band is never deeper than a board is wide.
constexpr int kRule = 999, kCount = 999999999;
// Shared by the coverage, clamping and edge tests below. A new number in the run needs a row here,
// or the coverage test fails with its key.
const IntKey kRunInts[] = {
    {"hero_meta_level", &KatkaSave::hero_meta_level, 0, 10},
    {"last_banked_battle", &KatkaSave::last_banked_battle, 0, 2147483647},
    {"meta_expa", &KatkaSave::meta_expa, 0, kCount},
    {"sparks_in_energy", &KatkaSave::sparks_in_energy, 1, 99},
    {"start_energy_sparks", &KatkaSave::start_energy_sparks, 0, kRule},
    {"campaign_diffic", &KatkaSave::campaign_diffic, 1, 3},
    {"start_cooldown_decrease", &KatkaSave::start_cooldown_decrease, 0, kRule},
    {"sparks_per_turn", &KatkaSave::sparks_per_turn, 0, kRule},
    {"sparks_for_deploy", &KatkaSave::sparks_for_deploy, 0, kRule},
    {"sparks_for_tilechange", &KatkaSave::sparks_for_tilechange, 0, kRule},
    {"sparks_for_unitchange", &KatkaSave::sparks_for_unitchange, 0, kRule},
    {"deploy_distance", &KatkaSave::deploy_distance, 0, 64},
    {"alma_gives_vigilance", &KatkaSave::alma_gives_vigilance, 0, 1},
    {"alma_has_armor", &KatkaSave::alma_has_armor, 0, kRule},
    {"alma_has_magic_armor", &KatkaSave::alma_has_magic_armor, 0, kRule},
    {"max_energy", &KatkaSave::max_energy, 0, 99},
    {"start_deploy_distance", &KatkaSave::start_deploy_distance, 0, 64},
    {"deploys_available", &KatkaSave::deploys_available, 0, kRule},
    {"zoloto_max_qty_on_mission", &KatkaSave::zoloto_max_qty_on_mission, 0, kRule},
    {"zoloto_total", &KatkaSave::zoloto_total, 0, kRule},
    {"start_mana", &KatkaSave::start_mana, 0, kRule},
    {"mana_limit", &KatkaSave::mana_limit, 0, kRule},
    {"mana_per_turn", &KatkaSave::mana_per_turn, 0, kRule},
    {"expa", &KatkaSave::expa, 0, kCount},
    {"money", &KatkaSave::money, 0, kCount},
    {"units_limit", &KatkaSave::units_limit, 0, kRule},
    {"take_button", &KatkaSave::take_button, 0, 2},
    {"unitpool_limit", &KatkaSave::unitpool_limit, 0, kRule},
    {"spells_limit", &KatkaSave::spells_limit, 0, kRule},
    {"tiles_limit", &KatkaSave::tiles_limit, 0, kRule},
    {"can_change_cells_under_your", &KatkaSave::can_change_cells_under_your, 0, 1},
    {"can_change_cells_under_enemy", &KatkaSave::can_change_cells_under_enemy, 0, 1},
    {"can_change_cells_under_ally", &KatkaSave::can_change_cells_under_ally, 0, 1},
    {"mana_for_enemy_kill", &KatkaSave::mana_for_enemy_kill, 0, kRule},
    {"mana_for_our_kill", &KatkaSave::mana_for_our_kill, 0, kRule},
    {"mana_for_our_evac", &KatkaSave::mana_for_our_evac, 0, kRule},
    {"spark_for_enemy_kill", &KatkaSave::spark_for_enemy_kill, 0, kRule},
    {"spark_for_our_kill", &KatkaSave::spark_for_our_kill, 0, kRule},
    {"spark_for_our_evac", &KatkaSave::spark_for_our_evac, 0, kRule},
    {"pref_prize", &KatkaSave::pref_prize, 0, 6},
    {"quests_this_katka_earned_xp", &KatkaSave::quests_this_katka_earned_xp, 0, kCount},
    {"quests_this_katka_earned_gold", &KatkaSave::quests_this_katka_earned_gold, -kCount, kCount},
};

// Values chosen to leave the ranges in different ways: the largest and smallest 32-bit integers, a
// number no integer type can hold, a small negative, and two fractions. Not every probe is out of
// range for every row: -5 is fine for quests_this_katka_earned_gold.
const double kProbes[] = {2147483647.0, 1e300, -5, -2147483648.0, 2.5, -0.4};

TEST_F(KatkaFileTest, EveryNumberOfTheRunIsCoveredByTheRangeTable) {
    // A hero outside the eleven refuses the file (see below) instead of being clamped.
    std::set<std::string> covered{"mission_id_from", "mission_id_to", "hero_active"};
    // The two node indexes are listed by hand because a bad one becomes -1 instead of moving to
    // the nearest limit.
    for (const IntKey& f : kRunInts) covered.insert(f.key);
    const Json j = stored(full_run());
    // Walks the top-level keys only. Numbers inside the campaign, trades or skill_tree records are
    // not seen here.
    for (const auto& [key, value] : j.items())
        if (value.is_number()) {
            EXPECT_TRUE(covered.count(key)) << key;
        }
}

// Huge, negative and fractional numbers never reach the game: each lands in its range, with a
// log line that names it. (A huge deploy band overflowed the battle's hex arithmetic.)
TEST_F(KatkaFileTest, NumbersOutsideTheirRangeAreClampedAndLogged) {
    for (const IntKey& f : kRunInts) {
        for (const double probe : kProbes) {
            Json j = stored(full_run());
            j[f.key] = probe;
            KatkaSave k;
            ASSERT_EQ(load_from(j, k), SaveRead::loaded) << f.key << " = " << probe;
            // Rounding comes before clamping, and halves go away from zero: 2.5 becomes 3 for
            // money, but 1 for a 0 to 1 flag. -0.4 rounds to zero, which sparks_in_energy then
            // raises to 1.
            const double want = std::clamp(std::round(probe), double(f.lo), double(f.hi));
            EXPECT_EQ(k.*f.member, want) << f.key << " = " << probe;
            // A line is expected only if the value changed. 2147483647 is the upper limit of
            // last_banked_battle, so that pair must load silently. The quotes around the key keep
            // "expa" from matching a line about "meta_expa".
            EXPECT_EQ(log_lines_with(std::string("\"") + f.key + "\" was"), want != probe ? 1 : 0)
                << f.key << " = " << probe;
        }
    }
}

// The bounds themselves are values the game may write: they load as they are, silently.
TEST_F(KatkaFileTest, NumbersAtTheEdgesOfTheirRangeLoadUnchanged) {
    for (const IntKey& f : kRunInts) {
        for (const int v : {f.lo, f.hi}) {
            KatkaSave run = full_run();
            run.*f.member = v;
            KatkaSave k;
            ASSERT_EQ(load_from(stored(run), k), SaveRead::loaded) << f.key;
            // Comparing the whole run also shows that a limit value in one field doesn't disturb
            // another: hero_meta_level 10 is kept although meta_levels has only three rows.
            EXPECT_EQ(k, run) << f.key << " = " << v;
            EXPECT_EQ(log_take_recent(), "") << f.key << " = " << v;
        }
    }
}

// Numbers inside the records of the road map, the shop and the skill tree.
TEST_F(KatkaFileTest, NumbersInsideRecordsAreClampedAndLogged) {
    // One number inside a record: at finds it in the JSON to overwrite it, and get reads the same
    // number from the loaded run. The key is only the name expected in the log, so "value" can
    // appear twice with different paths.
    struct Case {
        const char* key;
        Json& (*at)(Json&);
        double (*get)(const KatkaSave&);
        double lo, hi;
    };
    const Case cases[] = {
        {"chests", [](Json& j) -> Json& { return j["campaign"][1]["mission"]["chests"]; },
         [](const KatkaSave& k) -> double { return k.campaign[1].mission.chests; }, 0, 99},
        {"stage", [](Json& j) -> Json& { return j["campaign"][2]["stage"]; },
         [](const KatkaSave& k) -> double { return k.campaign[2].stage; }, 0, 99},
        {"id_prev1", [](Json& j) -> Json& { return j["campaign"][2]["id_prev1"]; },
         [](const KatkaSave& k) -> double { return k.campaign[2].id_prev1; }, -1, 999},
        {"x_offset", [](Json& j) -> Json& { return j["campaign"][0]["x_offset"]; },
         [](const KatkaSave& k) -> double { return k.campaign[0].x_offset; }, -999, 999},
        {"value", [](Json& j) -> Json& { return j["campaign"][0]["mission"]["prize"][0]["value"]; },
         [](const KatkaSave& k) -> double {
             // The first prize entry is the numeric one. The second holds text, and
             // std::get<double> would throw on it.
             return std::get<double>(k.campaign[0].mission.prize[0].value);
         },
         0, kCount},
        {"type", [](Json& j) -> Json& { return j["trades"][0]["price"][0]["type"]; },
         [](const KatkaSave& k) -> double { return k.trades[0].price[0].type; }, 0, 6},
        {"value", [](Json& j) -> Json& { return j["reroll_price"]["value"]; },
         [](const KatkaSave& k) -> double { return std::get<double>(k.reroll_price.value); }, 0,
         kCount},
        {"expa", [](Json& j) -> Json& { return j["skill_tree"][1]["expa"]; },
         [](const KatkaSave& k) -> double { return k.skill_tree[1].expa; }, 0, kCount},
        {"min_expa", [](Json& j) -> Json& { return j["meta_levels"][1]["min_expa"]; },
         [](const KatkaSave& k) -> double { return k.meta_levels[1].min_expa; }, 0, kCount},
    };
    for (const Case& c : cases) {
        // These three lie outside every range in the table, so exactly one log line is expected
        // each time. For id_prev1 they give 999, 999 and -1.
        for (const double probe : {2147483647.0, 1e300, -2147483648.0}) {
            Json j = stored(full_run());
            c.at(j) = probe;
            KatkaSave k;
            ASSERT_EQ(load_from(j, k), SaveRead::loaded) << c.key << " = " << probe;
            EXPECT_EQ(c.get(k), std::clamp(probe, c.lo, c.hi)) << c.key << " = " << probe;
            EXPECT_EQ(log_lines_with(std::string("\"") + c.key + "\" was"), 1)
                << c.key << " = " << probe;
        }
    }
}

// A number the game never writes means the file was damaged: it loads, and a copy of it as it
// was is kept before the next save replaces it.
TEST_F(KatkaFileTest, AClampedRunKeepsACopyOfTheFile) {
    Json j = stored(full_run());
    j["deploy_distance"] = 2147483647;
    KatkaSave k;
    ASSERT_EQ(load_from(j, k), SaveRead::loaded);
    const auto copies = files_starting("savegameH.sav.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(bytes_of(copies[0]), json_encode(j));

    std::filesystem::remove(copies[0]);
    // An undamaged file loaded afterwards must not leave a copy, so copies stay a sign of damage.
    ASSERT_EQ(load_from(stored(full_run()), k), SaveRead::loaded);
    EXPECT_TRUE(files_starting("savegameH.sav.damaged-").empty());
}

// A code string longer than the game can hold (a hand of 100,000 codes, an inventory of a MiB)
// is cut to its bound, logged and the file kept aside; at its bound it loads as it is.
TEST_F(KatkaFileTest, OverlongCodeStringsAreCutLoggedAndKeptAside) {
    struct Case {
        const char* key;
        std::string KatkaSave::*member;
        std::size_t bound;
    };
    const Case cases[] = {
        {"start_unitpool", &KatkaSave::start_unitpool, 64},
        {"start_tilepool", &KatkaSave::start_tilepool, 64},
        {"spells_available", &KatkaSave::spells_available, 64},
        {"units_inventory", &KatkaSave::units_inventory, 1000},
        {"tiles_inventory", &KatkaSave::tiles_inventory, 1000},
        {"spells_inventory", &KatkaSave::spells_inventory, 1000},
        {"quests_this_katka_killed", &KatkaSave::quests_this_katka_killed, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case leaves a copy behind, so the folder is cleared first; otherwise the count of
        // one below would fail from the second case on.
        for (const auto& f : files_starting("savegameH.sav.damaged-")) std::filesystem::remove(f);
        std::string many;
        // Alternates one-byte and two-byte codes: 100,000 codes take 150,000 bytes. The bounds
        // count codes, so a bound of 64 keeps 96 bytes here, and a cut made by bytes would give a
        // different string.
        for (int i = 0; i < 100000; ++i) many += i % 2 ? "ш" : "f";  // two-byte codes too
        Json j = stored(full_run());
        j[c.key] = many;
        KatkaSave k;
        ASSERT_EQ(load_from(j, k), SaveRead::loaded);
        EXPECT_EQ(k.*c.member, utf8::substr(many, 0, c.bound));
        EXPECT_EQ(log_lines_with(std::string("\"") + c.key + "\" was 100000 codes"), 1);
        EXPECT_EQ(files_starting("savegameH.sav.damaged-").size(), 1u);

        // Exactly at the bound nothing may be cut. The search for the bare word "was" then rules
        // out a line about any key, not just this one.
        j[c.key] = utf8::substr(many, 0, c.bound);
        ASSERT_EQ(load_from(j, k), SaveRead::loaded);
        EXPECT_EQ(utf8::length(k.*c.member), c.bound);
        EXPECT_EQ(log_lines_with("was"), 0);
    }
}

TEST_F(KatkaFileTest, NodeIndexesOutsideTheRoadMapBecomeNone) {
    // The first probe, 3, is just past the last valid index of 2. Clamping it would silently
    // choose a real node, which is why the expected result is -1 for all four.
    for (const double probe : {3.0, -20.0, 2147483647.0, -2147483648.0}) {
        for (const bool to : {false, true}) {
            const char* key = to ? "mission_id_to" : "mission_id_from";
            Json j = stored(full_run());  // three nodes
            j[key] = probe;
            KatkaSave k;
            ASSERT_EQ(load_from(j, k), SaveRead::loaded);
            EXPECT_EQ(to ? k.mission_id_to : k.mission_id_from, -1) << key << " = " << probe;
            EXPECT_GE(log_lines_with(key), 1) << key << " = " << probe;
        }
    }
}

// Broken files are never taken for runs: the run stays as it was and the file is kept.
TEST_F(KatkaFileTest, UnusableFilesAreKeptAsideUntouched) {
    Json no_money = stored(full_run());
    no_money.erase("money");
    Json bad_node = stored(full_run());
    // Only one flag deep inside a prize is wrong, and the rest of the file is good. This case
    // shows that one broken record refuses the whole file rather than being dropped.
    bad_node["campaign"][1]["mission"]["prize"][0]["shown"] = "yes";
    // A run's hero must be one of the eleven: every per-hero list is indexed by it.
    Json hero_99 = stored(full_run());
    hero_99["hero_active"] = 99;
    Json hero_0 = stored(full_run());
    hero_0["hero_active"] = 0;
    const std::vector<std::string> cases = {
        "{\"campaign\": [",              // cut short
        std::string("\x00\x01\x02", 3),  // not text
        "[1, 2, 3]",                     // not an object
        json_encode(no_money),           // a key every version wrote is missing
        json_encode(bad_node),           // a record inside is broken
        json_encode(hero_99),            // no such hero
        json_encode(hero_0),
    };
    for (const std::string& bytes : cases) {
        // The prefix matches the save itself and the copies kept by earlier cases, so exactly one
        // ".bad-" file can be expected afterwards.
        for (const auto& f : files_starting("savegameH.sav")) std::filesystem::remove(f);
        put(file(), bytes);
        KatkaSave k;
        // A marker that differs from the 25 stored in several of these files. If the loader filled
        // the run while still checking it, the damaged node case would leave 25 here.
        k.money = 1234;
        EXPECT_EQ(load_katka_file(file(), k, rng), SaveRead::unreadable);
        EXPECT_EQ(k.money, 1234);
        EXPECT_FALSE(file_exists(file()));
        const auto kept = files_starting("savegameH.sav.bad-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(bytes_of(kept[0]), bytes);
    }
}

TEST_F(KatkaFileTest, NoFileLeavesTheRunAsItIs) {
    KatkaSave k = full_run();
    EXPECT_EQ(load_katka_file(file(), k, rng), SaveRead::missing);
    EXPECT_EQ(k, full_run());
}

TEST_F(KatkaFileTest, ProgramWideLoadSetsBossDifficultyAndPerks) {
    struct Case {
        int act, total, boss;
    };
    // The expected values agree with the mean of act and total, rounded down: (1 + 3) / 2 is 2, (2
    // + 3) / 2 is also 2, and (3 + 3) / 2 is 3.
    for (const Case c : {Case{1, 1, 1}, Case{1, 3, 2}, Case{2, 3, 2}, Case{3, 3, 3}}) {
        KatkaSave run = full_run();
        run.campaign_diffic = c.act;
        ASSERT_TRUE(save_katka_file(game_save_path("savegameH.sav"), run));
        global_progress().total_diffic = c.total;
        // Emptied before the load, so the act and the perks checked below have to come from the
        // file.
        katka() = KatkaSave();
        EXPECT_EQ(load_katka(), SaveRead::loaded);
        EXPECT_EQ(globals().boss_diffic, c.boss);
        EXPECT_EQ(globals().alma_gives_vigilance, 1);
        EXPECT_EQ(globals().alma_has_armor, run.alma_has_armor);
    }
    // Without a file the difficulty still follows the run in memory.
    std::filesystem::remove(game_save_path("savegameH.sav"));
    // The last case left a boss difficulty of 3, so the 2 expected here shows that it was worked
    // out again even though no file was found.
    katka().campaign_diffic = 1;
    global_progress().total_diffic = 3;
    EXPECT_EQ(load_katka(), SaveRead::missing);
    EXPECT_EQ(globals().boss_diffic, 2);
    // The run, the progress and the globals outlive this test, so they are reset for the tests
    // that follow in the same process.
    reset_globals();
    katka() = KatkaSave();
    global_progress() = GlobalSave();
}

TEST_F(KatkaFileTest, ProgramWideSaveTakesThePerksFromTheGlobals) {
    katka() = full_run();
    // The run itself holds 14 for this perk. Reading 3 back shows that save_katka takes the value
    // from the globals and not from the run.
    globals().alma_has_magic_armor = 3;
    save_katka();
    KatkaSave back;
    // Loads into a local run through the file function, so the check reads what is on disk and not
    // the program-wide run.
    ASSERT_EQ(load_katka_file(game_save_path("savegameH.sav"), back, rng), SaveRead::loaded);
    EXPECT_EQ(back.alma_has_magic_armor, 3);
    reset_globals();
    katka() = KatkaSave();
}

}  // namespace
}  // namespace kv
