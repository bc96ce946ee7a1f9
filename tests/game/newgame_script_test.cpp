// The new-run screen as a player uses it: korvane driven by an input script from the main
// menu's start button onto the new-run screen, a locked hero looked at and left, a difficulty
// and easy mode chosen, and Start onto the road map; headless with state dumps, and under Xvfb
// with a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "script_support.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;

TEST(NewgameScript, PicksAHeroAndADifficultyAndStartsTheRunOnTheRoadMap) {
    const fs::path dir = fresh_save_dir("korvane_newgame_");
    const int rc = run_headless(dir, "--seed 3 --frames 240 --input-script " KORVANE_FIXTURES
                                     "/newgame_flow.txt" +
                                         dump_args(dir, {45, 80, 110, 140, 170, 230}));
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");
    const auto screen = [&](int f) {
        return first_of_type(dump_at(dir, f), "o_meta_newgame_menu");
    };
    const auto start = [&](int f) {
        const std::string d = dump_at(dir, f);
        std::size_t at = d.find("\"button_func\":\"Start\"");
        if (at == std::string::npos) return std::string();
        const std::size_t b = d.rfind('\n', at), e = d.find('\n', at);
        return d.substr(b == std::string::npos ? 0 : b + 1,
                        e - (b == std::string::npos ? 0 : b + 1));
    };
    // The first hero, unlocked, with its preview, perks and level row; Start offered.
    ASSERT_FALSE(screen(45).empty()) << log;
    EXPECT_TRUE(has(screen(45), "\"hero_active\":1"));
    EXPECT_TRUE(has(screen(45), "\"hero_unlocked\":1"));
    EXPECT_TRUE(has(screen(45), "\"units\":8")) << screen(45);
    EXPECT_TRUE(has(screen(45), "\"unlocks\":9"));
    EXPECT_TRUE(has(start(45), "\"inactive\":0")) << start(45);
    // Hero 2, locked: nothing of the run to see and no Start.
    EXPECT_TRUE(has(screen(80), "\"hero_active\":2"));
    EXPECT_TRUE(has(screen(80), "\"hero_unlocked\":0"));
    EXPECT_TRUE(has(screen(80), "\"units\":0"));
    EXPECT_TRUE(has(screen(80), "\"perks\":0"));
    EXPECT_TRUE(has(start(80), "\"inactive\":1")) << start(80);
    // Back to hero 1; the nightmare difficulty; easy mode switched off.
    EXPECT_TRUE(has(screen(110), "\"hero_active\":1"));
    EXPECT_TRUE(has(screen(140), "\"total_diffic\":3"));
    EXPECT_TRUE(has(screen(170), "\"easy_mode\":0"));
    // Start: the road map, and the choices kept in the progress and the settings.
    const std::string d230 = read_all(dir / "d230.json");
    EXPECT_TRUE(first_of_type(d230, "o_meta_newgame_menu").empty());
    EXPECT_FALSE(first_of_type(d230, "o_meta_mission_menu").empty()) << log;
    EXPECT_TRUE(has(read_all(dir / "savegameG.sav"), "\"total_diffic\":3"));
    EXPECT_TRUE(has(read_all(dir / "settings.sav"), "easy_mode=\"0\""))
        << read_all(dir / "settings.sav");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(NewgameScript, TheNewRunScreenUnderXvfbIsDrawn) {
    KORVANE_SKIP_UNLESS_DRAWN();
    const fs::path dir = fresh_save_dir("korvane_newgame_shot_");
    const fs::path shot = dir / "new.png";
    const int rc =
        run_under_xvfb(dir, draw_shots_only() +
                                "--seed 3 --frames 200 --input-script " KORVANE_FIXTURES
                                "/newgame_shots.txt --screenshot 190:" +
                                shot.string() + " --dump 190:" + (dir / "d.json").string());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");
    const std::string s = first_of_type(read_all(dir / "d.json"), "o_meta_newgame_menu");
    ASSERT_FALSE(s.empty()) << log;
    EXPECT_TRUE(has(s, "\"hero_active\":1"));
    EXPECT_TRUE(has(s, "\"total_diffic\":3"));
    // The picture shows the screen the dump describes: the hero's arrows, perks, level row and
    // run items drawn where they stand; the chosen difficulty ringed in gold and the others
    // not; the night sky, where nothing stands, bare.
    const std::string dump = read_all(dir / "d.json");
    const Picture pic(shot);
    ASSERT_TRUE(pic.ok()) << shot;
    const ScreenMap map = ScreenMap::of(dump, pic);
    for (const char* object : {"o_meta_newgame_button", "o_meta_perk_icon", "o_meta_skill_icon",
                               "o_meta_dummy", "o_meta_button"})
        EXPECT_TRUE(all_drawn(pic, map, of_type(dump, object), 20, 12)) << object;
    int difficulties = 0;
    for (const std::string& b : of_type(dump, "o_meta_newgame_button")) {
        const std::string f = field(b, "button_func");
        if (f.rfind("diffic_", 0) != 0) continue;
        ++difficulties;
        const double gold = pic.share(map.world(b, 50), goldish);
        if (f == "diffic_hard")
            EXPECT_GT(gold, 0.05) << b;
        else
            EXPECT_LT(gold, 0.01) << b;
    }
    EXPECT_EQ(difficulties, 3);
    EXPECT_TRUE(flat_at(pic, {80, 280, 120, 320}, 4));
    keep_for_a_look(dir, "newgame");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
