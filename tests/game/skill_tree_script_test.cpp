// The skill tree as a player reaches it: a run saved with experience to spend is continued from
// the main menu, the hub's Skills tab opens the tree, and a node is hovered and bought with the
// pointer; photographed under Xvfb on the way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "campaign/katka_create.h"
#include "platform/rng.h"
#include "script_support.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;

// A save folder holding a run of hero 1 with 300 experience and a few perks already earned.
fs::path saved_run_dir() {
    const fs::path dir = fresh_save_dir("korvane_skills_", "katka_save_exists=\"1.000000\"\n");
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
    KORVANE_SKIP_UNLESS_DRAWN();
    const fs::path dir = saved_run_dir();
    std::string outputs;
    for (int f : {150, 220, 250}) {
        const std::string n = std::to_string(f);
        outputs += " --screenshot " + n + ":" + (dir / ("skills" + n + ".png")).string() +
                   " --dump " + n + ":" + (dir / ("d" + n + ".json")).string();
    }
    const int rc = run_under_xvfb(dir, draw_shots_only() +
                                           "--seed 3 --frames 260 --input-script " KORVANE_FIXTURES
                                           "/skill_tree_shots.txt" +
                                           outputs);
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");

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
    // The tree's picture after the purchase: every node, perk and buy button drawn where the
    // dump puts it, each buy button's green plus there, and where the bought node's button
    // stood (left of the node, as the others stand) no green left.
    const Picture pic(dir / "skills220.png");
    ASSERT_TRUE(pic.ok());
    const ScreenMap map = ScreenMap::of(d220, pic);
    EXPECT_TRUE(all_drawn(pic, map, of_type(d220, "o_meta_skill_icon"), 20, 12));
    EXPECT_TRUE(all_drawn(pic, map, of_type(d220, "o_meta_perk_icon"), 20, 12));
    const auto green = [](Picture::Rgb c) { return c.g > c.r + 60 && c.g > c.b + 40; };
    const std::vector<std::string> buttons = of_type(d220, "o_meta_skill_buybutton");
    ASSERT_FALSE(buttons.empty());
    double offset = 0;
    for (const std::string& b : buttons) {
        EXPECT_GT(pic.share(map.world(b, 20), green), 0.4) << b;
        // The button stands at its node's row, a fixed step to its left.
        for (const std::string& n : of_type(d220, "o_meta_skill_icon"))
            if (field(n, "y") == field(b, "y") && has(n, "\"has_button\":1") &&
                std::atof(field(n, "x").c_str()) > std::atof(field(b, "x").c_str()))
                offset = std::atof(field(n, "x").c_str()) - std::atof(field(b, "x").c_str());
    }
    ASSERT_GT(offset, 0);
    int checked = 0;
    for (const std::string& n : of_type(d220, "o_meta_skill_icon")) {
        if (!has(n, "\"locked\":0")) continue;
        ++checked;
        Picture::Rect q = map.world(n, 20);
        const int dx = static_cast<int>(offset * pic.w() / map.view_w);
        q.l -= dx;
        q.r -= dx;
        EXPECT_LT(pic.share(q, green), 0.05) << n;
    }
    EXPECT_EQ(checked, 1);
    keep_for_a_look(dir, "skill_tree");
    std::error_code ec;
    if (!std::getenv("KORVANE_KEEP_SHOTS")) fs::remove_all(dir, ec);
}

}  // namespace
