/*
 * Runs the repairs that a start makes on loaded progress: adding missing entries to an old quest
 * table, merging duplicates and adding the extension's quests. Each repair comes in two forms, one
 * for a GlobalSave passed in and one for the program-wide progress; the program-wide merge also
 * saves the file and calls the store. Tests of single rules use the first form with small tables,
 * while the start-up and store tests use the second with a save directory of their own. A repeated
 * repair must change nothing more, so several tests call it twice and compare.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "campaign/campaign_fixture.h"
#include "campaign/quests/progress.h"
#include "campaign/quests/quests.h"
#include "campaign/quests/repairs.h"
#include "campaign/store_fake.h"
#include "platform/files.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"

namespace kv {
namespace {

using test::FakeStore;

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

// The reward kind is tested first, so the value is read as a hero number only for hero rewards. A
// unit or spell code such as "9" is therefore not taken for hero 9.
std::size_t count_hero_unlocks(const GlobalSave& g, int hero) {
    return static_cast<std::size_t>(std::count_if(g.quests.begin(), g.quests.end(), [&](auto& e) {
        return e.reward == quest_reward_hero && quest_reward_hero_number(e.rew_value) == hero;
    }));
}

class QuestRepairs : public test::CampaignData {
  protected:
    // The directory name carries the process id and the test name, so tests running side by side
    // do not share files. It is cleared first in case an earlier process with the same id left
    // something there.
    void SetUp() override {
        CampaignData::SetUp();
        reset_services();
        store.install();
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_repairs_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        set_save_area(dir_.string());
        install_quest_hooks();
    }
    // mobile is program-wide and set by a test, so it goes back to false here. The error_code form
    // of remove_all reports a failed clean-up without throwing.
    void TearDown() override {
        uninstall_quest_hooks();
        globals().mobile = false;
        reset_services();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        CampaignData::TearDown();
    }
    // What every start does once the progress is read.
    static void start() {
        // Emptying the progress first makes the result depend on the file or, without one, on the
        // defaults, as in a new process. The extension comes last, after the merge has saved, so
        // its entries are in memory but not yet in the file.
        global_progress() = GlobalSave{};
        load_global();
        quests_check_after_demo();
        quests_fix_clear_duplicates();
        quests_add_for_dungeon_dlc();
    }
    static GlobalSave defaults(bool mobile) {
        GlobalSave g;
        const Constants& c = constants();
        quests_reset_quests_and_heroes(g, mobile, c.units_all_unlockable, c.spells_all_unlockable);
        return g;
    }
    // Counts what the file holds, which can lag behind the progress in memory.
    std::size_t stored_quests() const {
        GlobalSave g;
        EXPECT_EQ(load_global_file((dir_ / "savegameG.sav").string(), g, global_load_hooks()),
                  SaveRead::loaded);
        return g.quests.size();
    }

    FakeStore store;
    std::filesystem::path dir_;
};

TEST_F(QuestRepairs, AFirstStartHoldsTheWholeTableAndASecondStartChangesNothing) {
    struct Case {
        bool mobile;
        std::size_t entries;
    };
    // On the desktop 159 default entries, one added way to hero 3 and 41 extension entries make
    // 201. The phone table starts with 160 and so reaches 202.
    for (const Case c : {Case{false, 201}, Case{true, 202}}) {
        std::filesystem::remove(dir_ / "savegameG.sav");
        globals().mobile = c.mobile;
        start();
        const GlobalSave first = global_progress();
        EXPECT_EQ(first.quests.size(), c.entries) << "mobile " << c.mobile;
        // The repair saved its table; the extension's entries wait for the next save.
        EXPECT_EQ(stored_quests(), c.entries - 41);
        // Both builds have the kill quests for N and for 3; the phone adds the earn_xp entry at
        // the head of its table.
        EXPECT_EQ(count_hero_unlocks(first, 3), c.mobile ? 3u : 2u);
        EXPECT_EQ(count_hero_unlocks(first, 9), 1u);
        EXPECT_EQ(first.heroes_unlocked[9], 0);

        start();
        EXPECT_EQ(global_progress(), first) << "before the extension was saved";
        save_global();
        start();
        EXPECT_EQ(global_progress(), first) << "after it was saved";
        EXPECT_EQ(stored_quests(), c.entries);
    }
}

TEST_F(QuestRepairs, DuplicatesMergeIntoTheFirstWithTheSmallerTargetAndTheLargerProgress) {
    GlobalSave g;
    // With hero 3 unlocked the repair adds no second way to that hero, which would change the
    // sizes checked below.
    g.heroes_unlocked[3] = 1;
    Quest a = q("kill_unit", "s", 10, quest_reward_unit, std::string("S"), 1, 4);
    a.prev_num = 1;
    a.active = 1;
    Quest b = q("kill_unit", "s", 8, quest_reward_unit, std::string("S"), 1, 9);
    b.active = 0;
    Quest c = q("kill_unit", "s", 10, quest_reward_unit, std::string("S"), 1, 2);
    Quest other = q("kill_unit", "s", 10, quest_reward_unit, std::string("S"), 2, 3);
    // The three entries of hero 1 merge: the smallest of the targets 10, 8 and 10 is 8, and the
    // largest progress of 4, 9 and 2 is 9, held at 8. prev_num and active stay those of the first
    // entry.
    g.quests = {a, other, b, c};
    quests_fix_clear_duplicates(g);
    ASSERT_EQ(g.quests.size(), 2u) << "entries of another hero are no duplicates";
    EXPECT_EQ(g.quests[0].target_num, 8);
    EXPECT_EQ(g.quests[0].cur_num, 8);
    EXPECT_EQ(g.quests[0].prev_num, 1);
    EXPECT_EQ(g.quests[0].active, 1) << "a full unit quest stays active";
    EXPECT_EQ(g.quests[1], other);

    // The same for a hero unlock: full, it unlocks at once.
    g.quests = {q("kill_any", "", 10, quest_reward_hero, 4.0, 0, 4),
                q("kill_any", "", 8, quest_reward_hero, 4.0, 0, 9)};
    quests_fix_clear_duplicates(g);
    ASSERT_EQ(g.quests.size(), 1u);
    EXPECT_EQ(g.quests[0].cur_num, 8);
    EXPECT_EQ(g.quests[0].active, 0);
    EXPECT_EQ(g.heroes_unlocked[4], 1);

    const GlobalSave once = g;
    quests_fix_clear_duplicates(g);
    EXPECT_EQ(g, once);
}

TEST_F(QuestRepairs, CurrentTargetsAndTheSecondWayToHeroThree) {
    GlobalSave g;
    // 12000 of 20000 is under way, but once the target drops to 10000 the quest is complete and
    // its progress is held there. Hero 3 is still locked, so a fourth entry is added.
    g.quests = {q("earn_xp", "", 20000, quest_reward_hero, 6.0, 0, 12000),
                q("earn_gold", "", 9000, quest_reward_hero, 7.0, 0, 100),
                q("kill_boss", "", 30, quest_reward_hero, 8.0, 0, 3)};
    quests_fix_clear_duplicates(g);
    EXPECT_EQ(g.quests[0].target_num, 10000);
    EXPECT_EQ(g.quests[0].cur_num, 10000);
    EXPECT_EQ(g.heroes_unlocked[6], 1) << "a lowered target met unlocks without a run";
    EXPECT_EQ(g.quests[1].target_num, 7000);
    EXPECT_EQ(g.quests[2].target_num, 20);
    ASSERT_EQ(g.quests.size(), 4u);
    EXPECT_EQ(g.quests[3], q("kill_unit", "3", 1, quest_reward_hero, 3.0, 2));

    GlobalSave unlocked;
    unlocked.heroes_unlocked[3] = 1;
    quests_fix_clear_duplicates(unlocked);
    EXPECT_TRUE(unlocked.quests.empty());
}

TEST_F(QuestRepairs, TheMigrationAddsItsEntriesAndKeepsWhatHeroesEarned) {
    for (const bool mobile : {false, true}) {
        const Constants& c = constants();
        GlobalSave g;
        g.units_unlocked[4] = "vгчrыfikXYZ";  // gained since
        g.units_unlocked_high_priority[4] = "Z";
        g.units_unlocked[1] = "fFsbahxS";
        Quest earned = q("kill_unit", "r", 10, quest_reward_unit, std::string("Ж"), 4, 10);
        earned.active = 0;
        // This table has no unlock of hero 2, which is what lets the migration run. Ж, the reward
        // of the finished quest, ends up in hero 4's list, while X, Y and Z drop out of it and the
        // high-priority Z stays.
        g.quests = {earned};
        quests_check_after_demo(g, mobile, c.units_all_unlockable, c.spells_all_unlockable);
        EXPECT_EQ(g.quests.size(), 1u + (mobile ? 109u : 110u));
        EXPECT_EQ(g.units_unlocked[4], "vгчrыfikЖ");
        EXPECT_EQ(g.units_unlocked_high_priority[4], "Z");
        EXPECT_EQ(g.units_unlocked[1], "fFsbahxS");
        EXPECT_EQ(g.units_unlocked[8], c.units_all_unlockable);
        EXPECT_EQ(count_hero_unlocks(g, 3), mobile ? 0u : 1u);
        for (int hero : {2, 4, 5, 6, 7, 8}) EXPECT_EQ(count_hero_unlocks(g, hero), 1u);

        const GlobalSave migrated = g;
        quests_check_after_demo(g, mobile, c.units_all_unlockable, c.spells_all_unlockable);
        EXPECT_EQ(g, migrated) << "a table that unlocks hero 2 is left alone";
    }
}

TEST_F(QuestRepairs, TheExtensionStartsFromTheBestProgressSoFar) {
    GlobalSave g = defaults(false);
    g.quests.push_back(q("kill_any", "", 500, quest_reward_unit, std::string("X"), 1, 200));
    g.quests.push_back(q("earn_gold", "", 9000, quest_reward_unit, std::string("й"), 1, 6999));
    const std::size_t before = g.quests.size();
    quests_add_for_dungeon_dlc(g);
    ASSERT_EQ(g.quests.size(), before + 41);
    // Taken after the extension was added, because a growing vector would invalidate an earlier
    // reference. The entry takes over the 200 kills of the kill_any quest above, and that is
    // enough to complete it.
    const Quest& nine = g.quests[before];
    EXPECT_EQ(nine.type, "kill_any");
    EXPECT_EQ(nine.cur_num, 200);
    EXPECT_EQ(nine.active, 0);
    EXPECT_EQ(g.heroes_unlocked[9], 1);
    EXPECT_EQ(g.quests[before + 1].cur_num, 6999);
    EXPECT_EQ(g.heroes_unlocked[10], 0);
    // Hero 2's entry rewards the Cyrillic letter after the Latin one it counts.
    const Quest& u = g.quests[before + 3 + 7];
    // Latin U and Cyrillic У look alike, so the expected reward is written as an escape to show
    // which one is meant.
    EXPECT_EQ(u.letter, "U");
    EXPECT_EQ(u.rew_value, NumOrText(std::string("\u0423")));
    EXPECT_EQ(u.hero, 2);
    EXPECT_EQ(g.quests.back().rew_value, NumOrText(std::string("\u00CF")));

    const GlobalSave once = g;
    quests_add_for_dungeon_dlc(g);
    EXPECT_EQ(g, once);
}

TEST_F(QuestRepairs, TheRepairCallsTheStoreOnlyWhenReadyAndSavesEitherWay) {
    for (int state : {0, 1, 2}) {
        store = FakeStore{};
        store.state = state;
        store.unlocked = {"ach_unlock_brevnio"};
        store.install();
        // With the old file gone, its existence after the call proves that this pass saved it.
        std::filesystem::remove(dir_ / "savegameG.sav");
        global_progress() = defaults(false);
        global_progress().heroes_unlocked[2] = 1;
        // The defaults unlock hero 1 as well, but the store is asked about two ids only, and just
        // the one it does not hold yet is unlocked.
        global_progress().heroes_unlocked[10] = 1;
        quests_fix_clear_duplicates();
        EXPECT_TRUE(std::filesystem::exists(dir_ / "savegameG.sav")) << "state " << state;
        if (state == 2) {
            EXPECT_EQ(store.queries,
                      (std::vector<std::string>{"ach_unlock_brevnio", "ach_unlock_elegrom"}));
            EXPECT_EQ(store.unlocks, std::vector<std::string>{"ach_unlock_elegrom"});
        } else {
            EXPECT_EQ(store.calls(), 0u) << "state " << state;
        }
    }
}

}  // namespace
}  // namespace kv
