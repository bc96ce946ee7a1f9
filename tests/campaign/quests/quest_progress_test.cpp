/*
 * Banks finished runs into the lasting progress and checks what that changes in experience, quest
 * counts, unlocks and store calls. The tests give the fixture's global save a hand-picked quest
 * list, fill the run save with tallies and call bank(), which is handed those two objects. The
 * last test goes through the program-wide state instead and reads the written files back. A fake
 * store, installed before each test, records achievement calls. Tallies have to be set after
 * run(), which replaces the whole run save.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "campaign/campaign_fixture.h"
#include "campaign/heroes/hero.h"
#include "campaign/quests/progress.h"
#include "campaign/quests/quests.h"
#include "campaign/store_fake.h"
#include "platform/files.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/saves/settings_file.h"

namespace kv {
namespace {

using test::FakeStore;

// cur goes into both cur_num and prev_num, so a later difference between the two comes from the
// code under test. active is not set here and keeps the default of Quest.
Quest q(const char* type, const char* letter, int target, int reward, NumOrText value, int hero,
        int cur = 0) {
    Quest r;
    r.type = type;
    r.letter = letter;
    r.target_num = target;
    r.cur_num = r.prev_num = cur;
    r.reward = reward;
    r.rew_value = std::move(value);
    r.hero = hero;
    return r;
}

// A run of hero n with the hero's ladder, and the progress with only the quests a test gives.
class QuestsAfterRun : public test::CampaignData {
  protected:
    // The fake store goes in after reset_services(), so the reset cannot take it out again. Tests
    // that do not call run() themselves start with hero 1 running and unlocked.
    void SetUp() override {
        CampaignData::SetUp();
        reset_services();
        store.install();
        run(1);
        g.heroes_unlocked[1] = 1;
    }
    void TearDown() override {
        reset_services();
        CampaignData::TearDown();
    }
    void run(int hero) {
        k = KatkaSave{};
        k.hero_active = hero;
        k.meta_levels = hero_type(hero)->meta_levels;
    }
    // The threshold of the last ladder step, which is the most experience a hero can hold. It
    // needs a non-empty ladder in k.
    int cap() const { return k.meta_levels.back().min_expa; }
    // Returns the running hero's experience from before the banking: 0 for a hero that then rises
    // to cap(), and cap() for one already there.
    int bank() { return quests_bank_run(g, k); }

    GlobalSave g;
    KatkaSave k;
    FakeStore store;
};

TEST_F(QuestsAfterRun, ExperienceIsCappedAtTheLastLevelAndEarnedQuestsEndAtTheirTarget) {
    g.quests = {q("earn_xp", "", 1500, quest_reward_hero, 2.0, 0),
                q("earn_gold", "", 7000, quest_reward_hero, 7.0, 0)};
    // Both tallies overshoot: 20000 counts as 1500 and 9000 as 7000, because cur_num stops at
    // target_num. The reward values 2.0 and 7.0 are hero numbers and open slots 2 and 7.
    k.quests_this_katka_earned_xp = 20000;
    k.quests_this_katka_earned_gold = 9000;
    EXPECT_EQ(bank(), 0);
    EXPECT_EQ(g.meta_expa_heroes[1], cap());
    EXPECT_EQ(k.quests_this_katka_earned_xp, 0);
    EXPECT_EQ(k.quests_this_katka_earned_gold, 9000) << "the other tallies stay for the results";
    for (const Quest& e : g.quests) {
        EXPECT_EQ(e.cur_num, e.target_num);
        EXPECT_EQ(e.prev_num, 0);
        EXPECT_EQ(e.active, 0);
    }
    EXPECT_EQ(g.heroes_unlocked[2], 1);
    EXPECT_EQ(g.heroes_unlocked[7], 1);
}

TEST_F(QuestsAfterRun, AHeroAtTheCapGainsNothing) {
    g.meta_expa_heroes[1] = cap();
    k.quests_this_katka_earned_xp = 300;
    EXPECT_EQ(bank(), cap());
    EXPECT_EQ(g.meta_expa_heroes[1], cap());
}

TEST_F(QuestsAfterRun, EachTypeCountsItsTallyAndOnlyItsOwnHerosAndOpenQuestsMove) {
    run(4);
    g.quests = {
        q("kill_unit", "T", 10, quest_reward_unit, std::string("H"), 4),  // own side's deaths too
        q("kill_any", "", 100, quest_reward_unit, std::string("X"), 0),
        q("kill_boss", "", 5, quest_reward_unit, std::string("c"), 4),
        q("cast_spells", "s", 10, quest_reward_spell, std::string("y"), 0),
        q("kill_unit", "п", 10, quest_reward_unit, std::string("п"), 4),  // a multi-byte code
        q("kill_unit", "T", 10, quest_reward_unit, std::string("H"), 1),  // another hero's
        q("kill_any", "", 100, quest_reward_unit, std::string("X"), 0, 3),
        q("something_else", "", 10, quest_reward_unit, std::string("X"), 0),
    };
    g.quests[6].active = 0;  // finished earlier
    // This string holds T twice, and the small t is a different code, so quest 0 gets 2. For
    // kill_any the characters of the enemy string are counted, not its bytes: "aпп" gives 3
    // although it takes five bytes in UTF-8.
    k.quests_this_katka_killed = "TtTпaп";
    k.quests_this_katka_enemy_killed = "aпп";
    k.quests_this_katka_bosses_killed = "Ω";
    k.quests_this_katka_casted = "sUsss";
    bank();
    // Index 5 stays at 0 because hero 4 ran, index 6 keeps its 3 because it was already closed,
    // and index 7 stays at 0 because its type matches no tally.
    const int expected[] = {2, 3, 1, 4, 2, 0, 3, 0};
    for (std::size_t i = 0; i < g.quests.size(); ++i) {
        EXPECT_EQ(g.quests[i].cur_num, expected[i]) << "quest " << i;
    }
    EXPECT_EQ(g.quests[5].prev_num, 0);
    EXPECT_EQ(g.quests[6].prev_num, 3) << "an inactive quest keeps its values";
}

TEST_F(QuestsAfterRun, AnyHerosQuestCompletedByHeroFourRewardsHeroFourOnly) {
    run(4);
    // Hero 0 in a quest means that any hero's run counts. Here 8 plus three kills is 11, held at
    // 10, and the reward goes to the lists of the hero who ran.
    g.quests = {q("kill_any", "", 10, quest_reward_unit, std::string("Ж"), 0, 8),
                q("cast_spells", "s", 1, quest_reward_spell, std::string("Q"), 0)};
    const std::string before1 = g.units_unlocked[1];
    k.quests_this_katka_enemy_killed = "abc";
    k.quests_this_katka_casted = "s";
    bank();
    EXPECT_EQ(g.units_unlocked[4], "Ж");
    EXPECT_EQ(g.units_unlocked_high_priority[4], "Ж");
    EXPECT_EQ(g.spells_unlocked[4], "Q");
    EXPECT_EQ(g.spells_unlocked_high_priority[4], "Q");
    EXPECT_EQ(g.units_unlocked[1], before1);
    EXPECT_EQ(g.quests[0].cur_num, 10);
    EXPECT_EQ(g.quests[0].prev_num, 8);
}

TEST_F(QuestsAfterRun, AnAlreadyUnlockedRewardCompletesTheQuestAndAddsNothing) {
    g.units_unlocked[1] = "fFsS";
    g.quests = {q("kill_unit", "s", 2, quest_reward_unit, std::string("S"), 1)};
    k.quests_this_katka_killed = "ss";
    bank();
    EXPECT_EQ(g.quests[0].active, 0);
    EXPECT_EQ(g.units_unlocked[1], "fFsS");
    EXPECT_EQ(g.units_unlocked_high_priority[1], "");
}

TEST_F(QuestsAfterRun, TwoWaysToHeroThreeMetInOneRunTheFirstGrantsAndClosesTheOther) {
    run(2);
    g.quests = {q("kill_unit", "N", 1, quest_reward_hero, 3.0, 2),
                q("kill_unit", "3", 1, quest_reward_hero, 3.0, 2),
                q("earn_xp", "", 3000, quest_reward_hero, 3.0, 0, 100)};
    // The letters N and 3 meet both kill quests. The earn_xp quest has nothing tallied, yet it too
    // ends at 3000 of 3000, because unlocking hero 3 closes the other quests with that reward.
    k.quests_this_katka_killed = "N3";
    bank();
    EXPECT_EQ(g.heroes_unlocked[3], 1);
    for (const Quest& e : g.quests) {
        EXPECT_EQ(e.active, 0);
        EXPECT_EQ(e.cur_num, e.target_num);
    }
    EXPECT_EQ(g.quests[0].prev_num, 0);
    EXPECT_EQ(g.quests[1].prev_num, 0) << "closed by the first: its prev_num is not moved";
    EXPECT_EQ(g.quests[2].prev_num, 100);
    EXPECT_GT(g.quests[1].cur_num, g.quests[1].prev_num) << "shows as completed on the results";
}

TEST_F(QuestsAfterRun, ARunThatSpentMoreGoldThanItEarnedAddsNothing) {
    g.quests = {q("earn_gold", "", 7000, quest_reward_hero, 7.0, 0, 500),
                q("earn_xp", "", 1500, quest_reward_hero, 2.0, 0, 5)};
    k.quests_this_katka_earned_gold = -200;
    k.quests_this_katka_earned_xp = -50;
    // 20 minus 50 would be -30, so the hero's experience stops at 0. The quests ignore a negative
    // tally altogether and keep their 500 and 5.
    g.meta_expa_heroes[1] = 20;
    bank();
    EXPECT_EQ(g.quests[0].cur_num, 500);
    EXPECT_EQ(g.quests[1].cur_num, 5);
    EXPECT_EQ(g.meta_expa_heroes[1], 0) << "experience is clamped at 0, never below";
}

TEST_F(QuestsAfterRun, AchievementsAskFirstAndCatchUpEveryUnlockedHero) {
    // Hero 5 was unlocked earlier and hero 4 opens in this banking. The id already in
    // store.unlocked is not unlocked a second time, which leaves exactly the two listed below.
    g.heroes_unlocked[5] = 1;
    store.unlocked = {"ach_unlock_tosha"};
    g.quests = {q("kill_any", "", 1, quest_reward_hero, 4.0, 0)};
    k.quests_this_katka_enemy_killed = "a";
    k.quests_this_katka_earned_xp = k.meta_levels[5].min_expa;
    bank();
    EXPECT_EQ(store.unlocks, (std::vector<std::string>{"ach_alf_perfect", "ach_unlock_oggri"}));
    for (const std::string& id : store.unlocks) {
        EXPECT_NE(std::find(store.queries.begin(), store.queries.end(), id), store.queries.end());
    }
}

TEST_F(QuestsAfterRun, NoStoreCallsWhileTheStoreIsNotReadyAndProgressStillMoves) {
    for (int state : {0, 1}) {
        store.state = state;
        g = GlobalSave{};
        g.quests = {q("kill_any", "", 1, quest_reward_hero, 4.0, 0)};
        k.quests_this_katka_enemy_killed = "a";
        // Set anew in each pass, since banking zeroes this tally and the second pass would
        // otherwise have no experience to add.
        k.quests_this_katka_earned_xp = 5000;
        bank();
        EXPECT_EQ(store.calls(), 0u) << "state " << state;
        EXPECT_EQ(g.heroes_unlocked[4], 1);
        EXPECT_GT(g.meta_expa_heroes[1], 0);
    }
}

// The program-wide form: the run is banked once, and the files say so.
TEST_F(QuestsAfterRun, TheBankedRunIsNoLongerOfferedAndEverythingIsSaved) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("korvane_bank_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Has to come before quests_update_after_run(), which writes the files that are read back from
    // this directory.
    set_save_area(dir.string());
    katka() = k;
    katka().quests_this_katka_earned_xp = 40;
    global_progress().quests = {q("earn_xp", "", 1500, quest_reward_hero, 2.0, 0)};
    globals().katka_save_exists = 1;
    quests_update_after_run();
    EXPECT_EQ(quests_prev_exp(), 0);
    EXPECT_EQ(globals().katka_save_exists, 0);
    SettingsFile s;
    ASSERT_EQ(load_settings_file((dir / "settings.sav").string(), s), SaveRead::loaded);
    EXPECT_EQ(s.katka_save_exists, 0);
    GlobalSave stored;
    ASSERT_EQ(load_global_file((dir / "savegameG.sav").string(), stored, global_load_hooks()),
              SaveRead::loaded);
    EXPECT_EQ(stored.meta_expa_heroes[1], 40);
    EXPECT_EQ(stored.quests.at(0).cur_num, 40);
    KatkaSave run;
    Rng rng(1);
    ASSERT_EQ(load_katka_file((dir / "savegameH.sav").string(), run, rng), SaveRead::loaded);
    EXPECT_EQ(run.quests_this_katka_earned_xp, 0) << "a second banking adds no experience";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace kv
