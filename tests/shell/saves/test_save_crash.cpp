// A save killed at any moment leaves the old file or the new one, never a mix or a stub.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "battle/controller/battle_hooks.h"
#include "battle_ui/fixtures/game_run.h"
#include "platform/json_io.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/saves/settings_file.h"
#include "test_save_support.h"

namespace kv {
namespace {

// Large enough that a write takes a while, so kills land inside writes.
KatkaSave big_run(int seed) {
    KatkaSave k;
    k.money = seed;
    for (int i = 0; i < 150; ++i) {
        CampaignNode n;
        n.mission_id = i;
        n.mission.enemy = std::string(40, static_cast<char>('a' + seed));
        n.mission.prize = {{"reward", 4.0, static_cast<double>(i + seed), 0}};
        k.campaign.push_back(n);
    }
    return k;
}

GlobalSave big_progress(int seed) {
    GlobalSave g;
    g.battles_completed_total = seed;
    for (int i = 0; i < 100; ++i) g.quests.push_back({"kill_unit", "f", 10, seed, 0, 0, "F", 1, 0});
    return g;
}

class SaveCrashTest : public test::SaveAreaTest {
  protected:
    void TearDown() override {
        main_menu_hooks().resume_saved_battle = nullptr;
        set_battle_hooks(nullptr);
        reset_services();
        reset_app();
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        test::SaveAreaTest::TearDown();
    }
};

TEST_F(SaveCrashTest, KilledWhileSavingLeavesTheOldOrTheNewFile) {
    const std::string run_path = path("savegameH.sav");
    const std::string global_path = path("savegameG.sav");
    const std::string settings_path = path("settings.sav");
    const KatkaSave runs[2] = {big_run(1), big_run(2)};
    const GlobalSave progress[2] = {big_progress(1), big_progress(2)};
    SettingsFile settings[2];
    settings[1].scrn_num = 77;
    settings[1].music_volume = 0.9;

    ASSERT_TRUE(save_katka_file(run_path, runs[0]));
    ASSERT_TRUE(save_global_file(global_path, progress[0]));
    ASSERT_TRUE(save_settings_file(settings_path, settings[0]));
    const std::string run_bytes[2] = {json_encode(to_json(runs[0])), json_encode(to_json(runs[1]))};
    const std::string global_bytes[2] = {json_encode(to_json(progress[0])),
                                         json_encode(to_json(progress[1]))};
    const std::string settings_bytes[2] = {settings_to_ini(settings[0]).to_string(),
                                           settings_to_ini(settings[1]).to_string()};

    // Kill moments spread over a few whole save cycles of this machine.
    const auto t0 = std::chrono::steady_clock::now();
    save_katka_file(run_path, runs[0]);
    save_global_file(global_path, progress[0]);
    save_settings_file(settings_path, settings[0]);
    const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - t0);
    std::mt19937 pick(20261231);
    std::uniform_int_distribution<long> delay_us(0, 3 * cycle.count() + 1000);
    // Kill until enough kills have landed inside a write (how many do depends on the load
    // of the machine), within a bound.
    constexpr int kMinKills = 50, kMaxKills = 600, kWantedInsideWrites = 10;
    int kills = 0;
    int changed = 0;
    int mid_write = 0;
    for (int round = 0; round < kMinKills || (mid_write < kWantedInsideWrites && round < kMaxKills);
         ++round) {
        ++kills;
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            for (int i = 0;; ++i) {
                save_katka_file(run_path, runs[i % 2]);
                save_global_file(global_path, progress[i % 2]);
                save_settings_file(settings_path, settings[i % 2]);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(pick)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const std::string run = bytes_of(run_path);
        const std::string global = bytes_of(global_path);
        const std::string sets = bytes_of(settings_path);
        ASSERT_TRUE(run == run_bytes[0] || run == run_bytes[1]) << "round " << round;
        ASSERT_TRUE(global == global_bytes[0] || global == global_bytes[1]) << "round " << round;
        ASSERT_TRUE(sets == settings_bytes[0] || sets == settings_bytes[1]) << "round " << round;
        changed += run == run_bytes[1];
        // A temporary file left behind means this kill landed inside a write.
        const auto tmps = files_starting("savegame");
        for (const auto& f : tmps)
            if (f.find(".tmp-") != std::string::npos) {
                ++mid_write;
                std::filesystem::remove(f);
            }
        for (const auto& f : files_starting("settings.sav.tmp-")) {
            ++mid_write;
            std::filesystem::remove(f);
        }
    }
    RecordProperty("rounds_with_new_run", changed);
    RecordProperty("kills", kills);
    RecordProperty("kills_inside_a_write", mid_write);
    EXPECT_GE(mid_write, kWantedInsideWrites);
    // The kills did land at different moments, not all before the first write.
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, kills);

    KatkaSave back;
    Rng rng;
    EXPECT_EQ(load_katka_file(run_path, back, rng), SaveRead::loaded);
}

// Closed after a battle's end wrote the run but before the settings: the settings still say the
// battle is on, and the main menu's resume must not play it again (its result would be counted
// twice). The snapshot's number tells: the run holds that battle's result, so the battle is
// dropped and the settings become what the end would have written. A run that does not hold it
// resumes the battle.
TEST_F(SaveCrashTest, ResumeDropsABattleWhoseResultTheRunHoldsAndResumesOneItDoesNot) {
    struct Case {
        const char* name;
        bool banked;
        int game_over;
    };
    for (const Case c : {Case{"banked, the run goes on", true, 0},
                         Case{"banked, the run is over", true, 1}, Case{"not banked", false, 0}}) {
        SCOPED_TRACE(c.name);
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        katka().last_banked_battle = 6;
        global_progress().last_counted_battle = 8;
        int serial = 0;
        {
            test::GameRun r;
            install_battle_save_services();
            ASSERT_TRUE(r.start(test::mission_of("C")));
            ASSERT_TRUE(r.run_until([&] { return r.phase() == 0; }, 60000));
            BattleSave snap;
            ASSERT_EQ(read_battle_save(battle_save_path(), snap), SaveRead::loaded);
            serial = snap.battle_serial;
            // Past every battle the run or the progress holds.
            EXPECT_EQ(serial, 9);
            EXPECT_EQ(r.st().battle_serial, 9);
            r.game->destroy();
            r.engine().scene().flush();
            r.game = nullptr;

            katka().last_banked_battle = c.banked ? serial : 6;
            global_progress().game_over = c.game_over;
            globals().katka_save_exists = 1;
            app().battle_on = 1;
            app().paused = "not_paused";
            Scene& scene = r.engine().scene();
            o_game* g = resume_saved_battle(scene);
            SettingsFile f;
            ASSERT_EQ(load_settings_file(path("settings.sav"), f), SaveRead::loaded);
            if (c.banked) {
                EXPECT_EQ(g, nullptr);
                EXPECT_EQ(scene.count<o_game>(), 0);
                EXPECT_EQ(app().battle_on, 0);
                EXPECT_EQ(f.battle_on, 0);
                EXPECT_EQ(f.katka_save_exists, c.game_over ? 0 : 1);
                EXPECT_EQ(app().paused, "pausing");
            } else {
                ASSERT_NE(g, nullptr);
                EXPECT_EQ(g->st.battle_serial, serial) << "the resumed battle keeps its number";
                EXPECT_EQ(app().battle_on, 1);
            }
        }
        reset_services();
        set_battle_hooks(nullptr);
        main_menu_hooks().resume_saved_battle = nullptr;
    }
}

// Files from before battles were numbered read as before, with no number (0): such a snapshot is
// never taken for banked, and its battle gets a number at its next snapshot.
TEST_F(SaveCrashTest, FilesWithoutBattleNumbersReadAsBefore) {
    KatkaSave k;
    k.last_banked_battle = 5;
    GlobalSave g;
    g.last_counted_battle = 5;
    Json jk = to_json(k), jg = to_json(g);
    EXPECT_EQ(jk.at("last_banked_battle"), 5);
    EXPECT_EQ(jg.at("last_counted_battle"), 5);
    jk.erase("last_banked_battle");
    jg.erase("last_counted_battle");
    Rng rng;
    KatkaSave k2;
    k2.last_banked_battle = 3;
    ASSERT_TRUE(katka_from_json(jk, k2, rng));
    EXPECT_EQ(k2.last_banked_battle, 0);
    GlobalSave g2;
    g2.last_counted_battle = 3;
    ASSERT_TRUE(global_from_json(jg, g2, GlobalLoadHooks{}));
    EXPECT_EQ(g2.last_counted_battle, 0);
    EXPECT_EQ(log_lines_with("last_"), 0) << "an older file is not a damaged one";
    // A number that is not one is logged and read as none.
    jk["last_banked_battle"] = "x";
    ASSERT_TRUE(katka_from_json(jk, k2, rng));
    EXPECT_EQ(k2.last_banked_battle, 0);
    EXPECT_GT(log_lines_with("last_banked_battle"), 0);
    BattleSave none;
    none.battle_serial = 0;
    katka().last_banked_battle = 0;
    EXPECT_FALSE(battle_save_banked(none));
}

}  // namespace
}  // namespace kv
