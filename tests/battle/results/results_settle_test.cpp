/*
 * Settles finished battles and checks what the run keeps from them. A test sets up a mission,
 * writes end statuses by hand and calls settle_battle, which returns the victory, prize slots and
 * next screen while changing the run tally and calling campaign steps. Those steps are replaced by
 * a recorder, so their order can be compared as text. Chest draws and chest levels are tested on
 * their own at the end, without a battle.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "battle/results/results.h"
#include "battle_ui/fixtures/game_run.h"
#include "platform/utf8.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

// Writes down the campaign's steps.
class RecordingCampaign : public CampaignSteps {
  public:
    // The steps leave the tally untouched, so any change a test finds in it was made by the
    // settling code itself.
    std::vector<std::string> log;
    void quests_update_after_run(RunTally&) override { log.push_back("quests"); }
    void mark_node_done(RunTally&, int id) override { log.push_back("done " + std::to_string(id)); }
    void campaign_adjust_prizes(RunTally&) override { log.push_back("adjust"); }
    void create_shop_trades(RunTally&, char t) override {
        log.push_back(std::string("shops ") + t);
    }
    // Gives a fixed boss and writes no entry; the choice shows up as the O in the campaign line of
    // the log.
    std::string choose_boss(RunTally&) override { return "O"; }
    void create_campaign(RunTally&, const std::string& f, int act, int stages, int lines) override {
        log.push_back("campaign " + f + " " + std::to_string(act) + " " + std::to_string(stages) +
                      " " + std::to_string(lines));
    }
    void save_katka() override { log.push_back("save_katka"); }
};

// A battle set up from a mission, its end statuses written by hand.
class Results : public ::testing::Test {
  protected:
    void start(const char* type, int convoy = 3, int chests = 2) {
        ASSERT_TRUE(r.catalogue_ok);
        MissionArgs m = mission_of(type, "RNDM53211", convoy);
        m.chests = chests;
        ASSERT_TRUE(r.start(m)) << r.error;
        // The pool must have its full size before statuses() runs, because that helper skips
        // letters beyond the pool's end.
        r.st().zoloto_pool.resize(r.st().zoloto_qty_on_mission_start);
        for (Zoloto& z : r.st().zoloto_pool) z.type = "T";
    }
    // Letter i goes to entry i. E pays out and K does not, for convoy and chests alike; a short or
    // empty string leaves the remaining entries as they are.
    void statuses(const std::string& convoy, const std::string& chests) {
        for (std::size_t i = 0; i < convoy.size() && i < r.st().zoloto_pool.size(); ++i) {
            r.st().zoloto_pool[i].status = convoy.substr(i, 1);
        }
        for (std::size_t i = 0; i < chests.size() && i < r.st().chest_pool.size(); ++i) {
            r.st().chest_pool[i].status = chests.substr(i, 1);
        }
    }
    BattleResults settle(ResultNode node = {}) {
        // run is changed in place, so a test sets its starting values before this call and reads
        // the results from it afterwards.
        return settle_battle(r.st(), node, run, campaign, rng);
    }
    static std::string containers(const BattleResults& res) {
        std::string s;
        for (const PrizeSlot& p : res.prizes) s += p.container_id + ":" + p.prize_id + " ";
        return s;
    }

    GameRun r;
    RunTally run;
    RecordingCampaign campaign;
    // The fixed seed makes the drawn prizes the same on every run of a test.
    Rng rng{7};
};

TEST_F(Results, ConvoyAllKilledLosesCostsALifeEachAndStillPaysTakenChests) {
    start("C");
    r.st().current_mission_reward = {Prize{"reward", "4", 30, 0}};
    statuses("KKK", "EK");
    run.zoloto_total = 5;
    const BattleResults res = settle();
    EXPECT_FALSE(res.victory);
    EXPECT_EQ(res.lives_lost, 3);
    EXPECT_EQ(run.zoloto_total, 2);
    // Three convoy slots and two chest slots: the mission's 30 gold has no slot, because a lost
    // battle does not grant it. The size is asserted first, since the lines below index into the
    // list.
    ASSERT_EQ(res.prizes.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(res.prizes[i], (PrizeSlot{"telega", "empty", "", 0, 0}));
    EXPECT_EQ(res.prizes[3].container_id, "chest");
    EXPECT_NE(res.prizes[3].prize_id, "empty");
    EXPECT_EQ(res.prizes[4], (PrizeSlot{"chest", "empty", "", 0, 0}));
    EXPECT_EQ(res.next, "choose_again");
}

TEST_F(Results, VictoryGrantsTheMissionPrizesThenConvoyAndChestSlots) {
    start("C");
    // The third field is an amount for 4 (gold) and 5 (experience), but the code of a unit for 0.
    // Prize 6 is a life.
    r.st().current_mission_reward = {Prize{"reward", "4", 0, 0}, Prize{"reward", "5", 25, 0},
                                     Prize{"reward", "0", 'f', 0}, Prize{"reward", "6", 0, 0}};
    // Granting the unit f takes one f out of this list, leaving "aa", and puts it into the
    // inventory.
    run.units_unlocked_high_priority = "afa";
    statuses("EKE", "KK");
    const BattleResults res = settle();
    EXPECT_TRUE(res.victory);
    EXPECT_EQ(res.lives_lost, 1);
    // Slots 0 to 3 are the rewards, 4 to 6 the convoy and 7 to 8 the chests. The prizes in 4 and 6
    // are drawn, so the expected text borrows their ids, and the loop below checks them.
    EXPECT_EQ(containers(res),
              "reward:4 reward:5 reward:0 reward:6 telega:" + res.prizes[4].prize_id +
                  " telega:empty telega:" + res.prizes[6].prize_id + " chest:empty chest:empty ");
    // A gold prize stored without an amount is drawn as 40 to 60 in fives.
    EXPECT_GE(res.prizes[0].amount, 40);
    EXPECT_LE(res.prizes[0].amount, 60);
    EXPECT_EQ(res.prizes[0].amount % 5, 0);
    EXPECT_EQ(res.prizes[1].amount, 25);
    EXPECT_EQ(run.units_inventory, "f");
    EXPECT_EQ(run.units_unlocked_high_priority, "aa");
    // Starts at 3 lives, loses one for the killed convoy unit and gains one from prize 6.
    EXPECT_EQ(run.zoloto_total, 3 - 1 + 1);
    // Drawn amounts cannot be written down in advance, so the totals are rebuilt from the slots
    // and then compared with the tally.
    int gold = res.prizes[0].amount, xp = 25;
    for (int i : {4, 6}) {
        const PrizeSlot& p = res.prizes[i];
        ASSERT_TRUE(p.prize_id == "4" || p.prize_id == "5");
        if (p.prize_id == "4") {
            EXPECT_GE(p.amount, 10);
            EXPECT_LE(p.amount, 15);
            gold += p.amount;
        } else {
            EXPECT_GE(p.amount, 5);
            EXPECT_LE(p.amount, 10);
            xp += p.amount;
        }
    }
    EXPECT_EQ(run.money, gold);
    EXPECT_EQ(run.earned_gold, gold);
    EXPECT_EQ(run.expa, xp);
    EXPECT_EQ(res.next, "node_done");
}

TEST_F(Results, CaptureIsWonEvenWhenEnemiesTookEveryChest) {
    start("H", 0, 3);
    // There is no convoy here, so neither a life nor the victory can hang on one.
    statuses("", "KKK");
    const BattleResults res = settle();
    EXPECT_TRUE(res.victory);
    EXPECT_EQ(res.lives_lost, 0);
    EXPECT_EQ(containers(res), "chest:empty chest:empty chest:empty ");
}

TEST_F(Results, KillsPayExperienceAndOpenTheEncyclopediaOnce) {
    start("C");
    statuses("EEE", "");
    // The battle keeps two lists of kills: frags pays the experience, while frags_all_sides goes
    // to run.killed.
    r.st().frags = "rr";
    r.st().frags_all_sides = "rrf";
    r.st().casted = "ss";
    run.units_unlocked_korvapedia = "f";
    const int per_kill = unit_type("r")->exp_for_kill;
    const BattleResults res = settle();
    EXPECT_EQ(res.kill_exp, 2 * per_kill);
    EXPECT_EQ(run.enemy_killed, "rr");
    EXPECT_EQ(run.killed, "rrf");
    EXPECT_EQ(run.casted, "ss");
    // Two r kills add a single r, and the f that was already there is not added again. The two
    // casts of s likewise open one entry.
    EXPECT_EQ(run.units_unlocked_korvapedia, "fr");
    EXPECT_EQ(run.spells_unlocked_korvapedia, "s");
}

// One battle outcome and what must follow from it: the next screen, the game-over flag, the act
// afterwards and the campaign steps in order, each ending in a semicolon.
struct StepCase {
    const char* name;
    bool won, last;
    int act, lives;
    const char* next;
    int game_over;
    int act_after;
    const char* log;
};

// Results already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class NextStep : public Results, public ::testing::WithParamInterface<StepCase> {};

// The run ends on its last life or on the third act's boss, won or lost; otherwise a won node
// is done, a won boss opens the next act, and a lost battle marks nothing.
TEST_P(NextStep, RunOverNodeDoneOrNextAct) {
    const StepCase& c = GetParam();
    // With one convoy unit and no chests, the single status letter decides the battle.
    start("C", 1, 0);
    statuses(c.won ? "E" : "K", "");
    run.zoloto_total = c.lives;
    run.campaign_diffic = c.act;
    run.mission_id_to = 4;
    ResultNode node;
    node.last = c.last;
    const BattleResults res = settle(node);
    EXPECT_EQ(res.next, c.next);
    EXPECT_EQ(run.game_over, c.game_over);
    EXPECT_EQ(run.campaign_diffic, c.act_after);
    std::string log;
    for (const std::string& s : campaign.log) log += s + ";";
    EXPECT_EQ(log, c.log);
    // The chosen node is cleared for the next choice; when the run is over, nothing is required of
    // it.
    if (!c.game_over) {
        EXPECT_EQ(run.mission_id_to, -1);
    }
    EXPECT_EQ(run.psb, c.last ? "I" : "");
}

// The lives are those before the battle, and a loss takes one: 3 becomes 2 and the player chooses
// again, 1 becomes 0 and the run is over. Winning the act 2 boss builds act 3 with 10 stages and 3
// lines. In each case save_katka comes last, after the other steps have run.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, NextStep,
    ::testing::Values(
        StepCase{"won_node", true, false, 1, 3, "node_done", 0, 1,
                 "done 4;adjust;shops C;save_katka;"},
        StepCase{"lost_node", false, false, 1, 3, "choose_again", 0, 1, "save_katka;"},
        StepCase{"last_life_act1", false, false, 1, 1, "run_over", 1, 1, "quests;save_katka;"},
        StepCase{"boss_act2_won", true, true, 2, 3, "next_act", 0, 3,
                 "campaign O 3 10 3;save_katka;"},
        StepCase{"boss_act3_won", true, true, 3, 3, "run_over", 1, 3, "quests;save_katka;"},
        StepCase{"boss_act3_lost", false, true, 3, 3, "run_over", 1, 3, "quests;save_katka;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Results, BattlesCountAlwaysBossesOnlyWhileTheStoreIsReady) {
    start("C", 1, 0);
    statuses("E", "");
    std::set<std::string> unlocked;
    services().achievement_get = [&](const std::string& id) { return unlocked.count(id) ? 1 : 0; };
    services().achievement_set = [&](const std::string& id) { unlocked.insert(id); };
    ResultNode node;
    node.last = true;
    run.campaign_diffic = 1;
    run.battles_completed_total = 4;
    // The store answers 1 for not ready and 2 for ready. The fifth battle is counted here, but no
    // achievement follows.
    services().steam_api = [] { return 1; };
    settle(node);
    EXPECT_EQ(run.battles_completed_total, 5);
    EXPECT_EQ(run.bossfights_completed_total, 0);
    EXPECT_TRUE(unlocked.empty());
    services().steam_api = [] { return 2; };
    statuses("E", "");
    run.campaign_faction = "I";  // the first win opened act 2 with the campaign's boss
    // Winning the first boss moved the run to act 2, so the act is set back to have the second win
    // count as an act 1 boss too.
    run.campaign_diffic = 1;
    settle(node);
    EXPECT_EQ(run.battles_completed_total, 6);
    EXPECT_EQ(run.bossfights_completed_total, 1);
    // The total is 6 by now, so the achievement is given at five or more battles, not at exactly
    // five.
    EXPECT_TRUE(unlocked.count("ach_5battles"));
    EXPECT_TRUE(unlocked.count("ach_win_bossfight"));
    EXPECT_TRUE(unlocked.count("ach_alfred_boss"));
    EXPECT_TRUE(unlocked.count("ach_devil_beaten"));
    EXPECT_FALSE(unlocked.count("ach_win_campaign"));
    // The store functions refer to the local unlocked set and must not outlive it.
    reset_services();
}

// Chest draws: the lives rule by lives left (two of five entries with one life, one with two
// or three, none for hero 8), and the amounts of gold and experience.
TEST(ChestDraw, LivesRuleAndAmounts) {
    struct Case {
        int hero, lives;
        double life_share;  // expected share of lives among the draws
    };
    for (const Case c : {Case{1, 1, 0.4}, Case{1, 3, 0.2}, Case{1, 5, 0.0}, Case{8, 1, 0.0}}) {
        Rng rng(3);
        ResultNode node;
        node.difficulty = 2;
        int lives = 0;
        const int n = 4000;
        for (int i = 0; i < n; ++i) {
            // A fresh tally for each draw: the prize is paid into it, so a kept one would pile up
            // money and units and the checks below, which expect just this prize, would fail.
            RunTally run;
            run.hero_active = c.hero;
            run.zoloto_total = c.lives;
            run.pref_prize = 4;
            run.units_unlocked = "ffa";
            run.campaign_diffic = 2;
            const PrizeSlot p = draw_chest_prize(node, run, rng);
            lives += p.prize_id == "6";
            if (p.prize_id == "4") {
                EXPECT_TRUE(p.amount == 100 || p.amount == 120) << p.amount;
                EXPECT_EQ(run.money, p.amount);
            } else if (p.prize_id == "5") {
                // Experience is five times a number from 17 to 21, plus 30: 115, 120, 125, 130 or
                // 135.
                EXPECT_EQ((p.amount - 30) % 5, 0);
                EXPECT_GE(p.amount, 5 * 17 + 30);
                EXPECT_LE(p.amount, 5 * 21 + 30);
            } else if (p.prize_id == "0") {
                EXPECT_EQ(run.units_inventory, p.code);
            }
        }
        // With 4000 draws a share of 0.4 has a standard error of about 0.008, so 0.03 leaves
        // nearly four of them as room.
        EXPECT_NEAR(static_cast<double>(lives) / n, c.life_share, 0.03)
            << "hero " << c.hero << " lives " << c.lives;
    }
}

TEST(ChestDraw, LevelFromDifficultyAndSize) {
    // The first three results match difficulty plus 0 for S, 1 for M and 2 for L: 1 + 0, 2 + 1 and
    // 3 + 2.
    EXPECT_EQ(chest_level({false, 'S', 1, false}), 1);
    EXPECT_EQ(chest_level({false, 'M', 2, false}), 3);
    EXPECT_EQ(chest_level({false, 'L', 3, false}), 5);
    EXPECT_EQ(chest_level({false, 'B', 9, false}), 3);  // out-of-range difficulty clamped
}

}  // namespace
}  // namespace kv
