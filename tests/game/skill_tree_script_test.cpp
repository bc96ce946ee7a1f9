// The skill tree as a player reaches it: a run saved with experience to spend is continued from
// the main menu, the hub's Skills tab opens the tree, and a node is hovered and bought with the
// pointer; photographed under Xvfb on the way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "campaign/katka_create.h"
#include "platform/files.h"
#include "platform/rng.h"
#include "shell/save_global.h"
#include "shell/save_katka.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

std::vector<std::string> of_type(const std::string& dump, const std::string& type) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(at, end - at);
        if (line.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(line);
        at = end + 1;
    }
    return out;
}

bool has(const std::string& line, const std::string& field) {
    return line.find(field) != std::string::npos;
}

// A save folder holding a run of hero 1 with 300 experience and a few perks already earned.
fs::path saved_run_dir() {
    const fs::path dir =
        fs::temp_directory_path() / ("korvane_skills_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.sav") << "[Settings]\ntutorial_started=\"0.000000\"\n"
                                           "tutorial_finished=\"1.000000\"\n"
                                           "katka_save_exists=\"1.000000\"\n";
    std::ofstream(dir / "settings.ini") << "[Settings]\nfullscreen=0\nwindowed_width=1920\n"
                                           "windowed_height=1080\nwindowed_x=0\nwindowed_y=0\n";
    kv::global_progress().heroes_unlocked[1] = 1;
    kv::create_katka_with_hero(1);
    kv::KatkaSave k = kv::katka();
    k.expa = 300;
    k.take_button = 2;
    k.mana_for_enemy_kill = 1;
    k.spark_for_our_evac = 2;
    k.can_change_cells_under_enemy = 1;
    k.sparks_for_deploy = 2;
    k.start_cooldown_decrease = 1;
    EXPECT_TRUE(kv::save_katka_file((dir / kv::katka_file_name).string(), k));
    kv::katka() = kv::KatkaSave{};
    kv::global_progress() = kv::GlobalSave{};
    return dir;
}

TEST(SkillTreeScript, ASavedRunsExperienceBuysANodeOnTheSkillsTab) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "minutes of software drawing under the sanitizers";
#endif
    const fs::path dir = saved_run_dir();
    std::string outputs;
    for (int f : {150, 220, 250}) {
        const std::string n = std::to_string(f);
        outputs += " --screenshot " + n + ":" + (dir / ("skills" + n + ".png")).string() +
                   " --dump " + n + ":" + (dir / ("d" + n + ".json")).string();
    }
    const std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
        "xvfb-run -a -n " +
        kv::test::xvfb_server_num() + " -s '-screen 0 1920x1080x24' timeout 500 " +
        std::string(KORVANE_EXE) + " --save-dir " + dir.string() +
        " --seed 3 --frames 260 --input-script " KORVANE_FIXTURES "/skill_tree_shots.txt" +
        outputs + " > " + (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");

    // The tree is open and the hovered node is the one of stage 1, line 2, not yet bought.
    const std::string d150 = read_all(dir / "d150.json");
    ASSERT_EQ(of_type(d150, "o_meta_skill_menu").size(), 1u) << log;
    EXPECT_TRUE(has(of_type(d150, "o_meta_skill_menu")[0], "\"expa\":300"));
    int hovered = 0;
    for (const std::string& n : of_type(d150, "o_meta_skill_icon"))
        if (has(n, "\"mouse_over\":1")) {
            ++hovered;
            EXPECT_TRUE(has(n, "\"locked\":1"));
            EXPECT_TRUE(has(n, "\"has_button\":1"));
        }
    EXPECT_EQ(hovered, 1);

    // Bought: one node fewer locked, its price spent, and the run file says so.
    const std::string d220 = read_all(dir / "d220.json");
    ASSERT_EQ(of_type(d220, "o_meta_skill_menu").size(), 1u) << log;
    EXPECT_FALSE(has(of_type(d220, "o_meta_skill_menu")[0], "\"expa\":300"));
    int bought = 0;
    for (const std::string& n : of_type(d220, "o_meta_skill_icon"))
        bought += has(n, "\"locked\":0");
    EXPECT_EQ(bought, 1);
    kv::KatkaSave file;
    kv::Rng rng(1);
    ASSERT_EQ(kv::load_katka_file((dir / kv::katka_file_name).string(), file, rng),
              kv::SaveRead::loaded);
    int unlocked = 0;
    for (const kv::SkillNode& n : file.skill_tree) unlocked += n.locked == 0;
    EXPECT_EQ(unlocked, 1);
    EXPECT_LT(file.expa, 300);

    // The perk row under the pointer: one icon hovered.
    const std::string d250 = read_all(dir / "d250.json");
    int perk_hovered = 0;
    for (const std::string& p : of_type(d250, "o_meta_perk_icon"))
        perk_hovered += has(p, "\"mouse_over\":1");
    EXPECT_EQ(perk_hovered, 1);
    // A full picture of the tree compresses far less than a blank one.
    std::error_code ec;
    const auto size = fs::file_size(dir / "skills220.png", ec);
    ASSERT_FALSE(ec) << log;
    EXPECT_GT(size, 400000u);
    if (!std::getenv("KORVANE_KEEP_SHOTS")) fs::remove_all(dir, ec);
}

}  // namespace
