// A battle on screen under Xvfb: the tutorial started as its main-menu button starts it, and a
// generated battle played by Enter, each shot and checked by its pixels. The test runs itself
// again under xvfb-run; the inner run draws, the outer one reads the pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include "xvfb_server.h"
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "battle/units/o_unit.h"
#include "platform/utf8.h"
#include "rules/unit.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/o_gui_bg.h"
#include "campaign/campaign_install.h"
#include "game/picture.h"
#include "game/screen_harness.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/audio.h"
#include "platform/video/sdl_video.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/o_main.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const char* child_dir() {
    return std::getenv("KORVANE_SCREEN_CHILD");
}

class Screen : public test::ScreenHarness {
  public:
    Screen(const fs::path& dir, int w, int h)
        : ScreenHarness(dir, w, h, {.seed = 4, .campaign = true, .draw_before_shots = 2}) {}
};

// ---- the inner runs (only under the outer test)

TEST(BattleScreenChild, Tutorial) {
    if (!child_dir()) GTEST_SKIP() << "run by BattleScreen";
    const fs::path dir = child_dir();
    Screen s(dir, 1920, 1080);
    ASSERT_NE(s.video, nullptr);
    s.frames(30);
    // What the main menu's tutorial button does.
    main_menu_start_tutorial();
    ASSERT_NE(s.game(), nullptr);
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 0; }));
    s.frames(90);
    ASSERT_TRUE(s.shot(dir / "tutorial_day.png"));
    std::ofstream(dir / "tutorial.txt") << s.phase() << "\n";
}

// A boss board from the data folder, as the road map's boss node starts it: the deep's
// caverns with the beholder by the tower.
TEST(BattleScreenChild, BossBoard) {
    if (!child_dir()) GTEST_SKIP() << "run by BattleScreen";
    const fs::path dir = child_dir();
    Screen s(dir, 1280, 720);
    ASSERT_NE(s.video, nullptr);
    MissionArgs m;
    m.map = "Map_BFU5";
    m.mission_type = "B";
    m.enemies = "÷÷÷÷÷ккккк£££££µµµµµ";
    RunState run;
    run.campaign_faction = "U";
    std::string error;
    ASSERT_NE(s.start_battle(m, run, &error), nullptr) << error;
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5; }));
    s.frames(60);
    ASSERT_TRUE(s.shot(dir / "boss_board.png"));
    int beholders = 0;
    for (const o_cell* c : s.game()->st.board.all_cells)
        beholders += c->unit && c->unit->type.letter == "&";
    std::ofstream(dir / "boss.txt") << s.game()->st.board.road_cells.size() << " " << beholders
                                    << "\n";
}

TEST(BattleScreenChild, EnterPlaysATurn) {
    if (!child_dir()) GTEST_SKIP() << "run by BattleScreen";
    const fs::path dir = child_dir();
    // A smaller window: the software renderer draws it faster.
    Screen s(dir, 1280, 720);
    ASSERT_NE(s.video, nullptr);
    std::string error;
    ASSERT_NE(s.start_battle(test::small_mission(), test::small_run(), &error), nullptr) << error;
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5; }));
    s.frames(60);
    ASSERT_TRUE(s.shot(dir / "deploy_day.png"));
    s.enter();
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 0; }));
    s.frames(40);
    s.enter();
    ASSERT_TRUE(s.run_until(600, [&] { return s.phase() >= 1 && s.phase() <= 3; }));
    s.frames(45);
    ASSERT_TRUE(s.shot(dir / "units_act_night.png"));
    ASSERT_TRUE(s.run_until(6000, [&] { return s.phase() == 0; }));
    s.frames(60);
    ASSERT_TRUE(s.shot(dir / "second_turn_day.png"));
    std::ofstream(dir / "turns.txt") << s.game()->st.game_turn << "\n";
}

// The in-game menu button over the hand panel's corner in the player's turn: shot with the
// button and with the button put away, so the outer test can tell what the button adds.
TEST(BattleScreenChild, MenuButtonOverThePanel) {
    if (!child_dir()) GTEST_SKIP() << "run by BattleScreen";
    const fs::path dir = child_dir();
    Screen s(dir, 1280, 720);
    ASSERT_NE(s.video, nullptr);
    std::string error;
    ASSERT_NE(s.start_battle(test::small_mission(), test::small_run(), &error), nullptr) << error;
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5; }));
    s.enter();
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 0; }));
    s.frames(40);
    Instance* button = s.engine->scene().find(s.main->game_menu_button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->visible);
    ASSERT_TRUE(s.shot(dir / "menu_button.png"));
    s.engine->scene().deactivate(*button);
    s.frames(1);
    ASSERT_TRUE(s.shot(dir / "menu_button_away.png"));
}

// A big board filled with figures of many kinds on both sides, and the hand full of cards: the
// pictures a player must read at a glance.
TEST(BattleScreenChild, FiguresOnABigBoard) {
    if (!child_dir()) GTEST_SKIP() << "run by BattleScreen";
    const fs::path dir = child_dir();
    Screen s(dir, 1920, 1080);
    ASSERT_NE(s.video, nullptr);
    MissionArgs m;
    m.map = "RNDB33211";
    m.enemies = "чЧrRvыв#ёгkK7zZ8jюб";
    RunState run;
    run.start_unitpool = "fFaAcChbæl";
    std::string error;
    ASSERT_NE(s.start_battle(m, run, &error), nullptr) << error;
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5; }));
    o_game* g = s.game();
    int max_row = 0;
    for (const o_cell* c : g->st.board.all_cells) max_row = std::max(max_row, c->grid_y);
    const std::string ours = "fFsSxXeEcChHbBaAlLæÅйGшШзЗщmMИц%VУuUyлЛДъwп";
    const std::string theirs = "гГчЧrRvыЫв#$ёipPoOтяэжмQ-kK679z4Z58ьЬjJюЮбБнкµ÷¥£Ð^ÇÑ§°®ºʘ";
    std::size_t a = 0, b = 0;
    int placed = 0;
    for (o_cell* c : g->st.board.all_cells) {
        if (c->unit) continue;
        const bool mine = c->grid_y * 2 > max_row;
        const std::string& pool = mine ? ours : theirs;
        std::size_t& at = mine ? a : b;
        const std::string code = utf8::char_at(pool, at % utf8::length(pool));
        ++at;
        auto kind = unit_type(code);
        if (!kind) continue;
        placed += create_battle_unit(g->units, c, std::move(*kind), mine ? 1 : 2) != nullptr;
    }
    s.frames(60);
    ASSERT_TRUE(s.shot(dir / "big_board.png"));
    std::ofstream(dir / "big_board.txt") << placed << "\n";
}

// ---- the outer test

using test::Picture;

// Distinct colours along a row (a rough measure of how much is drawn there).
int variety(const Picture& pic, int y) {
    int n = 0;
    Picture::Rgb last{0, 0, 0};
    for (int x = 0; x < pic.w(); x += 4) {
        const Picture::Rgb c = pic.at(x, y);
        if (std::abs(c.r - last.r) + std::abs(c.g - last.g) + std::abs(c.b - last.b) > 30) ++n;
        last = c;
    }
    return n;
}

class BattleScreen : public test::ScreenChildTest {
  protected:
    BattleScreen()
        : ScreenChildTest(
              {"KORVANE_SCREEN_CHILD", "BattleScreenChild", "korvane_battle_screen_", 400}) {}
};

// The backdrop fills the window's edges in its day sand or night teal; the board in the
// middle is busy with cells, road and units. The backdrop is read right of the board, two
// thirds down (the left carries the hand panel), unless `left_low` asks for the lower left
// corner (the tutorial's pages fill the mission card down the right).
void expect_battle_picture(const fs::path& p, int w, int h, bool night, bool left_low = false) {
    Picture pic(p);
    ASSERT_TRUE(pic.ok()) << p;
    ASSERT_EQ(pic.w(), w);
    ASSERT_EQ(pic.h(), h);
    const Picture::Rgb bg = left_low ? pic.at(w / 20, h * 92 / 100) : pic.at(w * 9 / 10, h * 2 / 3);
    if (night) {
        EXPECT_LT(bg.r, 60) << p;
        EXPECT_GT(bg.b, bg.r) << p;
    } else {
        EXPECT_GT(bg.r, 150) << p;
        EXPECT_GT(bg.r, bg.b + 60) << p;
    }
    EXPECT_GT(variety(pic, h / 2), 12) << p;
}

TEST_F(BattleScreen, TutorialButtonStartsTheTutorialOnScreen) {
    ASSERT_EQ(child("Tutorial"), 0) << out("Tutorial");
    expect_battle_picture(dir_ / "tutorial_day.png", 1920, 1080, false, true);
}

TEST_F(BattleScreen, ABossBoardComesUpWithItsBossAndRoad) {
    ASSERT_EQ(child("BossBoard"), 0) << out("BossBoard");
    expect_battle_picture(dir_ / "boss_board.png", 1280, 720, false);
    std::ifstream in(dir_ / "boss.txt");
    std::size_t road = 0;
    int beholders = 0;
    in >> road >> beholders;
    EXPECT_EQ(road, 9u);
    EXPECT_EQ(beholders, 1);
}

TEST_F(BattleScreen, EnterEndsTheTurnAndTheNightFalls) {
    ASSERT_EQ(child("EnterPlaysATurn"), 0) << out("EnterPlaysATurn");
    expect_battle_picture(dir_ / "deploy_day.png", 1280, 720, false);
    expect_battle_picture(dir_ / "units_act_night.png", 1280, 720, true);
    expect_battle_picture(dir_ / "second_turn_day.png", 1280, 720, false);
    std::ifstream turns(dir_ / "turns.txt");
    int turn = 0;
    turns >> turn;
    EXPECT_EQ(turn, 2);
}

// The button's dark disc shows whole over the panel's corner: inside the panel's box (right of
// x 20, below y 25) the pixels change when the button is put away, and there they are the
// disc's grey.
TEST_F(BattleScreen, TheMenuButtonShowsWholeOverTheHandPanel) {
    ASSERT_EQ(child("MenuButtonOverThePanel"), 0) << out("MenuButtonOverThePanel");
    Picture with(dir_ / "menu_button.png"), without(dir_ / "menu_button_away.png");
    ASSERT_TRUE(with.ok());
    ASSERT_TRUE(without.ok());
    // Points of the disc (centre 38, 38; radius 30 at scale 0.38) clear of its three bars and
    // its ring, all within the panel's top left corner.
    const int pts[][2] = {{53, 59}, {26, 59}, {38, 62}, {58, 48}};
    for (const auto& p : pts) {
        SCOPED_TRACE(std::to_string(p[0]) + ", " + std::to_string(p[1]));
        const Picture::Rgb a = with.at(p[0], p[1]), b = without.at(p[0], p[1]);
        EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 30);
        EXPECT_NEAR(a.r, 64, 16);
        EXPECT_NEAR(a.g, 64, 16);
        EXPECT_NEAR(a.b, 64, 16);
    }
}

TEST_F(BattleScreen, ABigBoardFullOfFiguresAndAFullHand) {
    ASSERT_EQ(child("FiguresOnABigBoard"), 0) << out("FiguresOnABigBoard");
    expect_battle_picture(dir_ / "big_board.png", 1920, 1080, false);
    std::ifstream in(dir_ / "big_board.txt");
    int placed = 0;
    in >> placed;
    EXPECT_GT(placed, 40);
    // The board is busy with figures across its middle, not bare cells.
    Picture pic(dir_ / "big_board.png");
    ASSERT_TRUE(pic.ok());
    EXPECT_GT(variety(pic, 1080 / 3), 40);
    EXPECT_GT(variety(pic, 1080 * 2 / 3), 40);
}

}  // namespace
}  // namespace kv
