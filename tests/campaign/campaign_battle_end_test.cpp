#include "campaign/campaign_battle_end.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "battle_ui/fixtures/game_run.h"
#include "campaign/campaign_map.h"
#include "campaign/heroes/hero_trees.h"
#include "campaign/heroes/skill_purchase.h"
#include "campaign/katka_create.h"
#include "campaign/quests/progress.h"
#include "campaign_fixture.h"
#include "platform/files.h"
#include "rules/globals.h"
#include "shell/app_state.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/battle_save_run.h"
#include "shell/saves/services.h"
#include "shell/saves/settings_file.h"
#include "store_fake.h"

namespace kv {
namespace {

using test::GameRun;

// A fresh run of hero 1 on its first act, saved into a folder of its own, and a battle of
// one of its nodes whose end statuses a test writes.
class BattleEnd : public test::CampaignData {
  protected:
    void SetUp() override {
        CampaignData::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_battle_end_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        set_save_area(dir_.string());
        reset_app();
        global_progress() = GlobalSave{};
        const Constants& c = constants();
        quests_reset_quests_and_heroes(global_progress(), false, c.units_all_unlockable,
                                       c.spells_all_unlockable);
        create_katka_with_hero(1);
        katka().campaign_diffic = 1;
        katka().campaign_faction = "I";
        create_campaign("I", 1, 10, 3);
        ASSERT_FALSE(katka().campaign.empty());
    }
    void TearDown() override {
        reset_app();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        CampaignData::TearDown();
    }
    // The battle of node `id`, its convoy ending as `convoy` says ("E" out, "K" killed).
    void battle(int id, const std::string& convoy) {
        katka().mission_id_to = id;
        MissionArgs m = test::mission_of("C", "RNDM53211", static_cast<int>(convoy.size()));
        m.prizes = {Prize{"reward", "4", 30, 0}};
        ASSERT_TRUE(r.start(m, battle_run_rules().run)) << r.error;
        r.st().zoloto_pool.resize(convoy.size());
        for (std::size_t i = 0; i < convoy.size(); ++i) {
            r.st().zoloto_pool[i].type = "T";
            r.st().zoloto_pool[i].status = convoy.substr(i, 1);
        }
        r.st().frags = "rro";
        r.st().frags_all_sides = "rroT";
        r.st().casted = "s";
    }
    int boss_node() const {
        const auto& c = katka().campaign;
        for (std::size_t i = 0; i < c.size(); ++i)
            if (c[i].last) return static_cast<int>(i);
        return -1;
    }
    SettingsFile settings() const {
        SettingsFile s;
        EXPECT_EQ(load_settings_file((dir_ / "settings.sav").string(), s), SaveRead::loaded);
        return s;
    }
    KatkaSave stored_run() const {
        KatkaSave k;
        Rng rng(1);
        EXPECT_EQ(load_katka_file((dir_ / "savegameH.sav").string(), k, rng), SaveRead::loaded);
        return k;
    }

    GameRun r;
    std::filesystem::path dir_;
};

TEST_F(BattleEnd, AWonBattleGrantsItsPrizesAndTheRunMovesOnFromThatNode) {
    katka().zoloto_total = 3;
    katka().money = 0;
    battle(0, "EE");
    const BattleResults& res = campaign_battle_end(r.st());
    const KatkaSave& k = katka();
    EXPECT_TRUE(res.victory);
    EXPECT_EQ(res.next, "node_done");
    EXPECT_EQ(k.campaign[0].done, 1);
    EXPECT_EQ(k.mission_id_from, 0);
    EXPECT_EQ(k.mission_id_to, -1);
    EXPECT_EQ(k.zoloto_total, 3);
    EXPECT_GE(k.money, 30);
    EXPECT_EQ(k.quests_this_katka_earned_gold, k.money);
    EXPECT_EQ(k.quests_this_katka_enemy_killed, "rro");
    EXPECT_EQ(k.quests_this_katka_killed, "rroT");
    EXPECT_EQ(k.quests_this_katka_casted, "s");
    EXPECT_GT(k.expa, 0);
    EXPECT_TRUE(k.trades.empty());
    EXPECT_EQ(global_progress().battles_completed_total, 1);
    EXPECT_EQ(global_progress().game_over, 0);
    EXPECT_EQ(globals().katka_save_exists, 1);
    EXPECT_EQ(settings().katka_save_exists, 1);
    EXPECT_EQ(stored_run().mission_id_from, 0) << "the run is saved as it now stands";
    EXPECT_NE(campaign_screen_after_battle(), "Results");
}

TEST_F(BattleEnd, ALostBattleCostsItsLivesAndLeavesTheNodeToChooseAgain) {
    katka().zoloto_total = 3;
    battle(0, "KK");
    const BattleResults& res = campaign_battle_end(r.st());
    EXPECT_FALSE(res.victory);
    EXPECT_EQ(res.next, "choose_again");
    EXPECT_EQ(katka().zoloto_total, 1);
    EXPECT_EQ(katka().campaign[0].done, 0);
    EXPECT_EQ(katka().mission_id_to, -1);
    EXPECT_EQ(katka().money, 0) << "no mission prize without a victory";
}

TEST_F(BattleEnd, TheLastLifeLostEndsTheRunAndBanksItOnce) {
    katka().zoloto_total = 2;
    global_progress().meta_expa_heroes[1] = 50;
    battle(0, "KK");
    const BattleResults& res = campaign_battle_end(r.st());
    EXPECT_TRUE(res.run_over);
    EXPECT_EQ(res.next, "run_over");
    EXPECT_EQ(global_progress().game_over, 1);
    EXPECT_EQ(quests_prev_exp(), 50);
    EXPECT_GT(global_progress().meta_expa_heroes[1], 50) << "the kills' experience is banked";
    EXPECT_EQ(katka().quests_this_katka_earned_xp, 0);
    EXPECT_EQ(globals().katka_save_exists, 0);
    EXPECT_EQ(settings().katka_save_exists, 0);
    EXPECT_EQ(stored_run().quests_this_katka_earned_xp, 0);
    EXPECT_EQ(campaign_screen_after_battle(), "Results");
}

TEST_F(BattleEnd, TheBossOfAnActLeadsToTheNextActAndTheBossOfActThreeEndsTheRun) {
    struct Case {
        int act;
        const char* convoy;
        const char* next;
    };
    for (const Case c : {Case{1, "EE", "next_act"}, Case{2, "KE", "next_act"},
                         Case{3, "EE", "run_over"}, Case{3, "KK", "run_over"}}) {
        katka().campaign_diffic = c.act;
        katka().campaign_faction = "I";
        create_campaign("I", c.act, 10, 3);
        katka().zoloto_total = 5;
        global_progress().psb.clear();
        const int boss = boss_node();
        ASSERT_GE(boss, 0);
        battle(boss, c.convoy);
        const BattleResults& res = campaign_battle_end(r.st());
        EXPECT_EQ(res.next, c.next) << "act " << c.act << " " << c.convoy;
        EXPECT_EQ(global_progress().psb.substr(0, 1), "I") << "the beaten faction is noted";
        if (std::string(c.next) == "next_act") {
            EXPECT_EQ(katka().campaign_diffic, c.act + 1);
            EXPECT_EQ(katka().mission_id_to, -1);
            EXPECT_EQ(katka().mission_id_from, -1);
            EXPECT_FALSE(katka().campaign.empty());
            EXPECT_EQ(globals().katka_save_exists, 1);
        } else {
            EXPECT_EQ(global_progress().game_over, 1);
            EXPECT_EQ(globals().katka_save_exists, 0);
        }
        // The next case's battle on a fresh controller.
        r.engine().scene().destroy_everything();
        r.engine().scene().flush();
        r.game = r.engine().scene().create<o_game>("GUI_1", 0, 0);
        global_progress().game_over = 0;
    }
}

TEST_F(BattleEnd, TheTutorialEndsWithNoRunToResume) {
    app().tutorial_started = 1;
    globals().tutor_scenario_step = 3;
    battle(0, "E");
    r.st().tutor_scenario_step = 3;
    const BattleResults& res = campaign_battle_end(r.st());
    EXPECT_EQ(res.next, "tutorial_done");
    EXPECT_EQ(app().tutorial_finished, 1);
    EXPECT_EQ(app().tutorial_started, 0);
    EXPECT_EQ(globals().tutor_scenario_step, 0);
    EXPECT_EQ(settings().katka_save_exists, 0);
    EXPECT_EQ(settings().tutorial_finished, 1);
    EXPECT_EQ(campaign_screen_after_battle(), "");
}

// The screen after a won battle, for every hero's fresh tree. With no experience nothing is
// ready to buy, though several trees start with free penalty nodes open: a penalty is no reason
// to show the Skills screen. With the price of the cheapest open priced node (past a bought
// penalty where the tree opens with penalties only) Skills comes up, one short of it the Hand.
// The hub's Skills badge asks the same rule.
TEST_F(BattleEnd, TheScreenAfterABattleOffersSkillsOnlyWhenANodeCanBePaid) {
    battle(0, "EE");
    ASSERT_EQ(campaign_battle_end(r.st()).next, "node_done");
    std::set<int> penalty_first;
    for (int hero = 1; hero <= 11; ++hero) {
        SCOPED_TRACE(hero);
        create_katka_with_hero(hero);
        KatkaSave& k = katka();
        ASSERT_FALSE(k.skill_tree.empty());
        k.expa = 0;
        EXPECT_EQ(campaign_screen_after_battle(), "Hand");
        EXPECT_FALSE(skill_ready_to_buy(k));
        const auto cheapest_open = [&k] {
            int cheapest = 0;
            for (std::size_t i = 0; i < k.skill_tree.size(); ++i) {
                const SkillNode& n = k.skill_tree[i];
                if (n.locked && n.expa > 0 && skill_node_open(k.skill_tree, static_cast<int>(i)) &&
                    (cheapest == 0 || n.expa < cheapest))
                    cheapest = n.expa;
            }
            return cheapest;
        };
        if (cheapest_open() == 0) {
            penalty_first.insert(hero);
            k.expa = 1000000;
            bool bought = false;
            for (std::size_t i = 0; i < k.skill_tree.size() && !bought; ++i)
                if (skill_node_penalty(k.skill_tree[i]))
                    bought = buy_skill_node(k, static_cast<int>(i));
            ASSERT_TRUE(bought);
        }
        const int cheapest = cheapest_open();
        ASSERT_GT(cheapest, 0);
        for (const auto& [expa, screen] :
             {std::pair{cheapest - 1, "Hand"}, std::pair{cheapest, "Skills"}}) {
            k.expa = expa;
            EXPECT_EQ(campaign_screen_after_battle(), screen) << "experience " << expa;
            EXPECT_EQ(skill_ready_to_buy(k), std::string(screen) == "Skills");
        }
    }
    EXPECT_FALSE(penalty_first.empty()) << "no tree opens with penalties only";
}

// The results phase of a real battle settles into the run once, and the scores go up once.
TEST_F(BattleEnd, TheResultsPhaseSettlesTheRunOnceAndUploadsTheScoresOnce) {
    install_battle_end();
    test::FakeStore store;
    store.install();
    int uploads = 0;
    services().leaderboards_upload = [&uploads] { ++uploads; };
    katka().mission_id_to = 0;
    ASSERT_TRUE(r.start(test::mission_of("C", "RNDS53211", 2), battle_run_rules().run));
    ASSERT_TRUE(r.run_until([&] { return r.phase() == 10; }, 400000));
    for (int i = 0; i < 30; ++i) r.frame();
    EXPECT_EQ(global_progress().battles_completed_total, 1);
    EXPECT_EQ(uploads, 1);
    EXPECT_FALSE(campaign_last_battle_results().next.empty());
    battle_results_default() = nullptr;
}

// What the files say of a battle's end: the counters it raises and the run's state after it.
struct Banked {
    int battles = 0;
    int hero_exp = 0;
    int game_over = 0;
    int node_done = 0;
    int lives = 0;
    int banked = 0;
    friend bool operator==(const Banked&, const Banked&) = default;
};

std::ostream& operator<<(std::ostream& o, const Banked& b) {
    return o << "{battles " << b.battles << ", hero exp " << b.hero_exp << ", game over "
             << b.game_over << ", node done " << b.node_done << ", lives " << b.lives << ", banked "
             << b.banked << "}";
}

int g_writes_left = 0;

// The game killed at every moment of a battle's end (after each of its file writes; a kill
// inside a write leaves the file as before, so it is the moment after the previous write):
// the next start either resumes the battle, whose end then banks it once, or finds it banked.
// Never neither (a lost battle undone by closing the game) and never both (a result counted
// twice).
TEST_F(BattleEnd, AGameKilledDuringTheEndsWritesResumesTheBattleOrFindsItBankedOnce) {
    struct Case {
        const char* name;
        int lives;
        const char* convoy;
    };
    const Case cases[] = {
        {"a won battle", 3, "EE"},
        {"a lost battle", 3, "KK"},
        {"the lost last life, which ends and banks the run", 2, "KK"},
    };
    const std::string run_path = (dir_ / "savegameH.sav").string();
    const std::string progress_path = (dir_ / "savegameG.sav").string();
    const std::string settings_path = (dir_ / "settings.sav").string();
    const std::string snapshot_path = battle_save_path();
    auto stored_progress = [&] {
        GlobalSave g;
        EXPECT_EQ(load_global_file(progress_path, g, global_load_hooks()), SaveRead::loaded);
        return g;
    };
    auto banked_in_files = [&] {
        const KatkaSave k = stored_run();
        const GlobalSave g = stored_progress();
        return Banked{g.battles_completed_total,
                      g.meta_expa_heroes[1],
                      g.game_over,
                      k.campaign.empty() ? -1 : k.campaign[0].done,
                      k.zoloto_total,
                      k.last_banked_battle};
    };
    // Runs the battle's results phase in a child that dies after `writes` file writes; true when
    // the end finished first.
    auto end_killed_after = [&](int writes) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (writes == 0) ::raise(SIGKILL);
            g_writes_left = writes;
            files_test_after_write([](const std::string&) {
                if (--g_writes_left == 0) ::raise(SIGKILL);
            });
            // The battle's own results phase, with the game's saves.
            install_save_services();
            install_battle_end();
            r.st().game_phase = 10;
            r.game->game_phase_begin();
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };

    auto bytes_of = [](const std::string& p) { return read_file(p).value_or(""); };
    auto put = [](const std::string& p, const std::string& bytes) {
        ASSERT_TRUE(write_file_atomic(p, bytes));
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        katka().zoloto_total = c.lives;
        global_progress().meta_expa_heroes[1] = 50;
        battle(0, c.convoy);
        // The battle as it stands in its files while it runs: numbered by its first snapshot.
        const int serial = number_battle(r.st());
        ASSERT_GT(serial, 0);
        save_global();
        save_katka();
        ASSERT_TRUE(write_battle_save(snapshot_path, battle_save_of(r.st())));
        app().battle_on = 1;
        globals().katka_save_exists = 1;
        save_settings();
        const KatkaSave run_before = katka();
        const GlobalSave progress_before = global_progress();
        const std::string before[4] = {bytes_of(run_path), bytes_of(progress_path),
                                       bytes_of(settings_path), bytes_of(snapshot_path)};
        auto put_back = [&] {
            put(run_path, before[0]);
            put(progress_path, before[1]);
            put(settings_path, before[2]);
            put(snapshot_path, before[3]);
        };
        const Banked not_banked = banked_in_files();

        // The end uninterrupted, for reference.
        ASSERT_TRUE(end_killed_after(1000));
        const Banked once = banked_in_files();
        ASSERT_EQ(once.battles, not_banked.battles + 1);
        ASSERT_EQ(once.banked, serial);
        EXPECT_EQ(settings().battle_on, 0);

        int resumed = 0, found_banked = 0;
        for (int writes = 0; writes < 20; ++writes) {
            SCOPED_TRACE("killed after " + std::to_string(writes) + " writes");
            put_back();
            const bool finished = end_killed_after(writes);

            // The next start, as the main menu's continue takes it.
            const SettingsFile s = settings();
            if (s.battle_on != 0) ASSERT_EQ(s.katka_save_exists, 1) << "the run is offered";
            katka() = stored_run();
            global_progress() = stored_progress();
            if (s.battle_on != 0) {
                BattleSave snap;
                ASSERT_EQ(read_battle_save(snapshot_path, snap), SaveRead::loaded);
                if (battle_save_banked(snap)) {
                    ++found_banked;
                    EXPECT_EQ(banked_in_files(), once) << "dropped, so it must be banked";
                } else {
                    ++resumed;
                    // The battle resumed from its snapshot ends as before.
                    r.st().battle_serial = snap.battle_serial;
                    campaign_battle_end(r.st());
                    EXPECT_EQ(banked_in_files(), once) << "resumed and banked once";
                }
            } else {
                ++found_banked;
                EXPECT_EQ(banked_in_files(), once) << "no battle to resume, so it must be banked";
            }
            katka() = run_before;
            global_progress() = progress_before;
            if (finished) break;
        }
        EXPECT_GT(resumed, 0);
        EXPECT_GT(found_banked, 0);
    }
}

}  // namespace
}  // namespace kv
