// A save killed at any moment leaves the old file or the new one, never a mix or a stub.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/json_io.h"
#include "shell/save_global.h"
#include "shell/save_katka.h"
#include "shell/settings_file.h"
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

class SaveCrashTest : public test::SaveAreaTest {};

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

}  // namespace
}  // namespace kv
