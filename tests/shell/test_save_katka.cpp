/*
 * Checks how a run is written to its save file and read back, from a lossless round trip to files
 * that must be refused. Most tests start from full_run, turn it into Json, damage one part and
 * load the result through the fixture, which works on a path of its own. Small damage is repaired
 * with defaults or clamps and still counts as loaded, while a broken file is set aside and leaves
 * the run in memory alone. The last two tests use the program-wide run, progress and globals
 * instead, and so must reset them when they finish.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/json_io.h"
#include "rules/globals.h"
#include "shell/save_global.h"
#include "shell/save_katka.h"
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
    // Three nodes make 2 the last valid mission id, which ClampsValuesReadBack relies on when it
    // stores 3.
    k.campaign = {node(0, "C", "M", 2), node(1, "H", "L", 4), node(2, "S", "M", 1)};
    k.campaign.back().last = 1;
    k.campaign.back().done = 1;
    k.campaign_faction = "o";
    k.campaign_diffic = 2;
    k.mission_id_from = 0;
    k.mission_id_to = 2;
    k.trades = {{{{4, 120.0}}, {{0, std::string("к")}, {6, 0.0}}, 1}};
    k.reroll_price = {5, 75.0};
    k.hero_active = 9;
    // One level each without a value, with a number and with text, so all three forms go through
    // the file.
    k.meta_levels = {{0, "none", std::nullopt},
                     {100, "zoloto_total", 1.0},
                     {200, "units_inventory", std::string("F")}};
    k.hero_meta_level = 2;
    k.meta_expa = 150;
    k.skill_tree = {{"mana_limit", -1.0, 2, 3, -1, 3, 1.5, 4, 0, 0},
                    {"units_inventory", std::string("Ж"), -1, -1, -1, 1, 4, 5, 1, 60}};
    // Counts up so that each listed field gets its own value, and two keys swapped in saving or
    // loading would break the round trip. Other tests lean on the results: deploy_distance is 16,
    // alma_has_armor 13 and alma_has_magic_armor 14. Inserting a field in the middle shifts those
    // after it.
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
    // Set apart from the counter because this one may be negative and must come back without being
    // clamped.
    k.quests_this_katka_earned_gold = -30;
    k.alma_gives_vigilance = 1;
    k.take_button = 2;
    k.pref_prize = 1;
    k.can_change_cells_under_your = 1;
    k.can_change_cells_under_enemy = 1;
    k.can_change_cells_under_ally = 1;
    k.zoloto_possible_types = "T";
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

class KatkaFileTest : public test::SaveAreaTest {
  protected:
    Json stored(const KatkaSave& k) { return to_json(k); }
    // Empties the log between writing and loading, so what a test reads from it afterwards comes
    // from this load alone.
    SaveRead load_from(const Json& j, KatkaSave& k) {
        put(file(), json_encode(j));
        log_take_recent();
        return load_katka_file(file(), k, rng);
    }
    std::string file() const { return path("savegameH.sav"); }
    // A fixed seed, so chest counts that are drawn by chance repeat from run to run.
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

    // Saving the loaded run again must give identical bytes, which also catches differences in key
    // order or number format that comparing the structs can't show.
    ASSERT_TRUE(save_katka_file(file(), back));
    EXPECT_EQ(bytes_of(file()), first);
}

TEST_F(KatkaFileTest, WritesTheSixtyOneKeysOfTheRun) {
    const Json j = to_json(full_run());
    EXPECT_EQ(j.size(), 61u);
    EXPECT_FALSE(j.contains("game_over"));  // travels with the progress
}

TEST_F(KatkaFileTest, OneMissingEconomyKeyResetsTheWholeGroup) {
    Json j = stored(full_run());
    j.erase("deploy_distance");
    KatkaSave k;
    ASSERT_EQ(load_from(j, k), SaveRead::loaded);
    EXPECT_TRUE(k.trades.empty());
    EXPECT_EQ(k.campaign_diffic, 1);
    EXPECT_EQ(k.deploy_distance, 1);
    // All of these are nonzero in full_run, for example 9 sparks per turn, so a zero shows that
    // the group was reset and not read.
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
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
}

TEST_F(KatkaFileTest, BrokenGuardedKeyKeepsACopyOfTheRun) {
    Json j = stored(full_run());
    // The key is present but has the wrong type, which counts as damage; a key that is absent
    // counts as an older file. Only damage leaves a copy.
    j["trades"] = "none";
    KatkaSave k;
    ASSERT_EQ(load_from(j, k), SaveRead::loaded);
    EXPECT_TRUE(k.trades.empty());
    const auto copies = files_starting("savegameH.sav.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(bytes_of(copies[0]), json_encode(j));

    // The first copy has to go, or the check after the second load would find it.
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
    // The price is 100 plus 50 for each act. The stored run has item 5 at 75, so a price left over
    // from it can't pass for the default.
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
    run.campaign = {node(0, "H", "S", 0), node(1, "H", "L", 0), node(2, "S", "M", 0),
                    node(3, "B", "B", 0), node(4, "C", "S", 0), node(5, "H", "M", 0),
                    node(6, "D", "M", 0), node(7, "C", "L", 0)};
    Json j = stored(run);
    // The key itself is removed, since a stored 0 would be a value and not a missing count.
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
    // A medium D and a large C mission draw their count by chance, so only the range of 1 to 2 can
    // be checked.
    EXPECT_GE(k.campaign[6].mission.chests, 1);
    EXPECT_LE(k.campaign[6].mission.chests, 2);
    EXPECT_GE(k.campaign[7].mission.chests, 1);
    EXPECT_LE(k.campaign[7].mission.chests, 2);
}

// Medium missions have two chests in a third of the draws, large ones have one chest in a third.
// That expects 1000 of 3000 with a standard deviation of about 26, so the tolerance of 150 leaves
// nearly six deviations.
TEST_F(KatkaFileTest, ChestCountsOfMediumAndLargeConvoysFollowTheirOdds) {
    int medium_two = 0, large_one = 0;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) {
        medium_two += katka_chests_for("C", "M", rng) == 2;
        large_one += katka_chests_for("D", "L", rng) == 1;
    }
    EXPECT_NEAR(medium_two, kDraws / 3, 150);
    EXPECT_NEAR(large_one, kDraws / 3, 150);
}

TEST_F(KatkaFileTest, ARoadMapWithoutASecondNodeIsGivenChests) {
    KatkaSave run = full_run();
    // The stored 9 is replaced although the key is there: with a single node the counts are worked
    // out again, and a large H mission gets 4.
    run.campaign = {node(0, "H", "L", 9)};
    run.mission_id_from = run.mission_id_to = 0;
    KatkaSave k;
    ASSERT_EQ(load_from(stored(run), k), SaveRead::loaded);
    EXPECT_EQ(k.campaign[0].mission.chests, 4);
}

// Values outside their ranges are brought back into them, never trusted.
TEST_F(KatkaFileTest, ClampsValuesReadBack) {
    Json j = stored(full_run());
    j["campaign_diffic"] = 7;
    j["money"] = 1e300;
    j["expa"] = -5;
    j["take_button"] = 3;
    // A mission id out of range becomes -1 rather than the nearest valid node, unlike the other
    // numbers here, which stop at their limit.
    j["mission_id_to"] = 3;  // one past the last node
    j["mission_id_from"] = -20;
    j["sparks_in_energy"] = 0;
    // The largest unsigned 64-bit value; taken as signed it would be -1 and end at the lower limit
    // instead of INT_MAX.
    j["zoloto_total"] = 18446744073709551615ull;
    KatkaSave k;
    ASSERT_EQ(load_from(j, k), SaveRead::loaded);
    EXPECT_EQ(k.campaign_diffic, 3);
    EXPECT_EQ(k.money, INT_MAX);
    EXPECT_EQ(k.expa, 0);
    EXPECT_EQ(k.take_button, 2);
    EXPECT_EQ(k.mission_id_to, -1);
    EXPECT_EQ(k.mission_id_from, -1);
    EXPECT_EQ(k.sparks_in_energy, 1);
    EXPECT_EQ(k.zoloto_total, INT_MAX);
}

// Broken files are never taken for runs: the run stays as it was and the file is kept.
TEST_F(KatkaFileTest, UnusableFilesAreKeptAsideUntouched) {
    Json no_money = stored(full_run());
    no_money.erase("money");
    Json bad_node = stored(full_run());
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
        // The prefix also matches the .bad- copy of the previous case, so exactly one kept file is
        // expected each time.
        for (const auto& f : files_starting("savegameH.sav")) std::filesystem::remove(f);
        put(file(), bytes);
        KatkaSave k;
        // A marker that shows a refused load wrote nothing into the run, not even the fields it
        // could read.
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
    // The expected values equal the mean of act and total rounded down: act 2 with total 3 gives
    // 2.
    for (const Case c : {Case{1, 1, 1}, Case{1, 3, 2}, Case{2, 3, 2}, Case{3, 3, 3}}) {
        KatkaSave run = full_run();
        run.campaign_diffic = c.act;
        ASSERT_TRUE(save_katka_file(game_save_path("savegameH.sav"), run));
        global_progress().total_diffic = c.total;
        // Clears the run in memory so that the act can only come from the file.
        katka() = KatkaSave();
        EXPECT_EQ(load_katka(), SaveRead::loaded);
        EXPECT_EQ(globals().boss_diffic, c.boss);
        EXPECT_EQ(globals().alma_gives_vigilance, 1);
        EXPECT_EQ(globals().alma_has_armor, run.alma_has_armor);
    }
    // Without a file the difficulty still follows the run in memory.
    std::filesystem::remove(game_save_path("savegameH.sav"));
    // The last case left a boss difficulty of 3, so the 2 expected here proves it was worked out
    // again despite the missing file.
    katka().campaign_diffic = 1;
    global_progress().total_diffic = 3;
    EXPECT_EQ(load_katka(), SaveRead::missing);
    EXPECT_EQ(globals().boss_diffic, 2);
    reset_globals();
    katka() = KatkaSave();
    global_progress() = GlobalSave();
}

TEST_F(KatkaFileTest, ProgramWideSaveTakesThePerksFromTheGlobals) {
    katka() = full_run();
    // The run in memory holds 14, so reading back 3 shows that the global wins when saving.
    globals().alma_has_magic_armor = 3;
    save_katka();
    KatkaSave back;
    ASSERT_EQ(load_katka_file(game_save_path("savegameH.sav"), back, rng), SaveRead::loaded);
    EXPECT_EQ(back.alma_has_magic_armor, 3);
    reset_globals();
    katka() = KatkaSave();
}

}  // namespace
}  // namespace kv
