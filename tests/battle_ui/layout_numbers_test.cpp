#include <gtest/gtest.h>

#include <cmath>

#include "battle_ui/fixtures/screen_run.h"
#include "battle_ui/gui_layout.h"

namespace kv {
namespace {

constexpr double kEps = 1e-3;

// ---- the board fitted between the margins, worked out by hand for a 2000 x 1400 board area

struct FitCase {
    const char* name;
    double w, h;  // clamped screen
    double vw, vh, zone_w, zone_h, off_x, off_y, scale, wait_x, wait_y;
};

class BoardFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(BoardFit, MatchesTheWorkedNumbers) {
    const FitCase& c = GetParam();
    const BattleLayout l = battle_layout_for(c.w, c.h, 2000, 1400);
    EXPECT_NEAR(l.camera_ratio, 2000.0 / 1400, kEps);
    EXPECT_NEAR(l.cur_boardwidth, c.vw, kEps);
    EXPECT_NEAR(l.cur_boardheight, c.vh, kEps);
    EXPECT_NEAR(l.gui_zone_curr_width, c.zone_w, kEps);
    EXPECT_NEAR(l.gui_zone_curr_height, c.zone_h, kEps);
    EXPECT_NEAR(l.display_offset_x, c.off_x, kEps);
    EXPECT_NEAR(l.display_offset_y, c.off_y, kEps);
    EXPECT_NEAR(l.display_scalex, c.scale, kEps);
    EXPECT_NEAR(l.display_scaley, c.scale, kEps);
    EXPECT_NEAR(l.wait_place_x, c.wait_x, kEps);
    EXPECT_NEAR(l.wait_place_y, c.wait_y, kEps);
    // Centred, 25 pixels left of and 20 above the middle.
    EXPECT_NEAR(l.display_offset_x + l.cur_boardwidth / 2, c.w / 2 - 25, kEps);
    EXPECT_NEAR(l.display_offset_y + l.cur_boardheight / 2, c.h / 2 - 20, kEps);
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardFit,
                         ::testing::Values(
                             // 740 x 600 free: the width limits.
                             FitCase{"w1280x720", 1280, 720, 740, 518, 270, 101, 245, 81, 0.37,
                                     1152, 576},
                             // 1380 x 960 free: the height limits.
                             FitCase{"w1920x1080", 1920, 1080, 1371.428571, 960, 274.285714, 60,
                                     249.285714, 40, 0.685714, 1728, 864},
                             // 2560 x 1080 is clamped to 2032.94 x 1080 first.
                             FitCase{"w2560x1080", 1080 * 32.0 / 17, 1080, 1371.428571, 960,
                                     330.756303, 60, 305.756303, 40, 0.685714, 1829.647059, 864},
                             FitCase{"w3840x2160", 3840, 2160, 2914.285714, 2040, 462.857143, 60,
                                     437.857143, 40, 1.457143, 3456, 1728}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoardFit, EqualAspectTakesTheWidthBranchWithTheSameSize) {
    // 1280 x 720 leaves 740 x 600; a board of that very aspect fills it exactly.
    const BattleLayout l = battle_layout_for(1280, 720, 740 * 3, 600 * 3);
    EXPECT_NEAR(l.cur_boardwidth, 740, kEps);
    EXPECT_NEAR(l.cur_boardheight, 600, kEps);
    EXPECT_NEAR(l.display_scalex, 1.0 / 3, kEps);
}

TEST(BoardFit, ABoardOfNoSizeNeverDividesByZero) {
    for (const double rw : {0.0, -5.0, std::nan(""), HUGE_VAL}) {
        const BattleLayout l = battle_layout_for(1280, 720, rw, 900);
        EXPECT_TRUE(std::isfinite(l.display_scalex)) << rw;
        EXPECT_TRUE(std::isfinite(l.display_offset_x)) << rw;
        EXPECT_GT(l.cur_boardwidth, 0) << rw;
    }
    // A screen smaller than the margins still gets a board of some size.
    const BattleLayout tiny = battle_layout_for(300, 100, 2000, 1400);
    EXPECT_GT(tiny.cur_boardwidth, 0);
    EXPECT_GT(tiny.cur_boardheight, 0);
}

TEST(BoardMapping, BoardPointsAndScreenPointsGoBothWays) {
    battle_layout() = battle_layout_for(1920, 1080, 2000, 1400);
    const ScreenPt origin = board_to_screen(0, 0);
    EXPECT_NEAR(origin.x, 249.285714, kEps);
    EXPECT_NEAR(origin.y, 40, kEps);
    const ScreenPt corner = board_to_screen(2000, 1400);
    EXPECT_NEAR(corner.x, 249.285714 + 1371.428571, kEps);
    EXPECT_NEAR(corner.y, 1000, kEps);
    const ScreenPt back = screen_to_board(corner.x, corner.y);
    EXPECT_NEAR(back.x, 2000, kEps);
    EXPECT_NEAR(back.y, 1400, kEps);
    battle_layout() = BattleLayout{};
}

// ---- the whole layout through the application object, with a real battle

struct ScreenCase {
    const char* name;
    bool full;
    int w, h;
    double cur_w, cur_h;
    int menu_h;
    double gui_scale, gui_scale_left;
};

class ScreenLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenLayout, WindowMenuAreaAndBoard) {
    const ScreenCase& c = GetParam();
    test::ScreenRun r;
    ASSERT_NE(r.start(), nullptr) << r.error;
    if (c.full) {
        r.fullscreen(c.w, c.h);
    } else {
        r.windowed(c.w, c.h);
    }
    r.frames(1);
    const o_main& m = *r.main;
    EXPECT_NEAR(m.cur_width, c.cur_w, kEps);
    EXPECT_NEAR(m.cur_height, c.cur_h, kEps);
    EXPECT_EQ(m.cur_width_menu, 1920);
    EXPECT_EQ(m.cur_height_menu, c.menu_h);
    EXPECT_DOUBLE_EQ(m.gui_scale, c.gui_scale);
    EXPECT_DOUBLE_EQ(m.gui_scale_left, c.gui_scale_left);

    // The published mapping is the fit of this battle's board in this screen.
    const Board& b = r.game->st.board;
    ASSERT_GT(b.room_width, 0);
    const BattleLayout want = battle_layout_for(c.cur_w, c.cur_h, b.room_width, b.room_height);
    const BattleLayout& l = battle_layout();
    EXPECT_NEAR(l.display_scalex, want.display_scalex, kEps);
    EXPECT_NEAR(l.display_offset_x, want.display_offset_x, kEps);
    EXPECT_NEAR(l.display_offset_y, want.display_offset_y, kEps);
    EXPECT_NEAR(b.camera_ratio, b.room_width / b.room_height, kEps);
    // The board stays inside the margins it was given.
    EXPECT_GE(l.gui_zone_curr_width, 270 - kEps);
    EXPECT_GE(l.gui_zone_curr_height, 60 - kEps);

    // The screen-space interface is laid out in the clamped size, stretched over the window
    // like the board.
    EXPECT_NEAR(view_state().gui_w, c.cur_w, kEps);
    EXPECT_NEAR(view_state().gui_h, c.cur_h, kEps);

    // The board camera shows board point (x, y) where the mapping puts it on screen.
    const Camera& cam = m.board_camera;
    for (const o_cell* cell : {b.all_cells.front(), b.all_cells.back()}) {
        const double sx = (cell->x - cam.x) * (c.cur_w / cam.w);
        const double sy = (cell->y - cam.y) * (c.cur_h / cam.h);
        const ScreenPt p = board_to_screen(cell->x, cell->y);
        EXPECT_NEAR(sx, p.x, kEps);
        EXPECT_NEAR(sy, p.y, kEps);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLayout,
    ::testing::Values(ScreenCase{"w1280x720", false, 1280, 720, 1280, 720, 1080, 1, 1},
                      ScreenCase{"w1920x1080", false, 1920, 1080, 1920, 1080, 1080, 1.25, 1.125},
                      ScreenCase{"f2560x1080", true, 2560, 1080, 1080 * 32.0 / 17, 1080, 1080, 1.25,
                                 1.125},
                      ScreenCase{"w3840x2160", false, 3840, 2160, 3840, 2160, 1080, 2, 1.5},
                      // 5:4 is clamped in height; the menu area grows to 1200.
                      ScreenCase{"w1280x1024", false, 1280, 1024, 1280, 840, 1200, 1, 1},
                      // Exactly 32:19 is not wider than itself.
                      ScreenCase{"w1920x1140", false, 1920, 1140, 1920, 1140, 1200, 1.25, 1.125}),
    [](const auto& info) { return std::string(info.param.name); });

// The screen objects of the battle, at the places the layout gives them, one of each however
// often the window changes.
TEST(ScreenObjects, RecreatedAtTheirAnchorsOncePerLayout) {
    test::ScreenRun r;
    ASSERT_NE(r.start(), nullptr) << r.error;
    for (int pass = 0; pass < 3; ++pass) {
        r.windowed(pass == 1 ? 1920 : 1280, pass == 1 ? 1080 : 720);
        Scene& s = r.scene();
        EXPECT_EQ(s.count<o_box_menu>(), 1);
        EXPECT_EQ(s.count<o_gui_undo_button>(), 1);
        EXPECT_EQ(s.count<o_gui_overlay_control_main>(), 1);
        EXPECT_EQ(s.count<o_gui_unit_details>(), 1);
        EXPECT_EQ(s.count<o_gui_spell_details>(), 1);
        EXPECT_EQ(s.count<o_gui_cell_details>(), 1);
        EXPECT_EQ(s.count<o_gui_mission_details>(), 1);
        const o_box_menu& panel = *s.first<o_box_menu>();
        const double gsl = pass == 1 ? 1.125 : 1;
        EXPECT_DOUBLE_EQ(panel.panel_width(), 210 * gsl);
        // End-turn anchor and the undo button on it.
        EXPECT_DOUBLE_EQ(r.game->x, 210 * gsl + 45);
        EXPECT_DOUBLE_EQ(r.game->y, 18);
        const o_gui_undo_button& undo = *s.first<o_gui_undo_button>();
        EXPECT_DOUBLE_EQ(undo.x, r.game->x);
        EXPECT_DOUBLE_EQ(undo.y, r.game->y);
        const o_gui_overlay_control_main& ctl = *s.first<o_gui_overlay_control_main>();
        EXPECT_DOUBLE_EQ(ctl.x, 210 * gsl + 30);
        EXPECT_DOUBLE_EQ(ctl.y, 29);
        const BattleLayout& l = battle_layout();
        const double card_x = r.main->cur_width - l.gui_zone_curr_width / 2 - 115;
        EXPECT_DOUBLE_EQ(s.first<o_gui_unit_details>()->x, card_x);
        EXPECT_DOUBLE_EQ(s.first<o_gui_unit_details>()->y, r.main->cur_height - 20);
        EXPECT_DOUBLE_EQ(s.first<o_gui_spell_details>()->y, r.main->cur_height - 20);
        EXPECT_DOUBLE_EQ(s.first<o_gui_cell_details>()->y, 20);
        EXPECT_DOUBLE_EQ(s.first<o_gui_mission_details>()->x, card_x);
        EXPECT_EQ(s.first<o_gui_unit_details>()->parent, "o_game");
        // From the next frame the button keeps its own distance beside the panel (the column
        // it would make room for stays hidden), and the undo button follows it.
        r.frames(2);
        EXPECT_FALSE(ctl.visible);
        EXPECT_DOUBLE_EQ(r.game->x, 210 * gsl + 24 * gsl);
        EXPECT_DOUBLE_EQ(r.game->y, 18);
        EXPECT_DOUBLE_EQ(s.first<o_gui_undo_button>()->x, r.game->x);
    }
}

// With the battle kept behind the main menu the layout takes the no-battle branch: the
// details cards go, and returning to the battle lays it out for the new window.
TEST(ScreenObjects, BattleBehindTheMenuIsLaidOutOnReturn) {
    test::ScreenRun r;
    ASSERT_NE(r.start(), nullptr) << r.error;
    r.windowed(1280, 720);
    const double scale_small = battle_layout().display_scalex;
    r.scene().deactivate(*r.game);
    r.windowed(1920, 1080);
    EXPECT_EQ(r.scene().count<o_gui_unit_details>(), 0);
    EXPECT_EQ(r.scene().count<o_gui_cell_details>(), 0);
    EXPECT_DOUBLE_EQ(battle_layout().display_scalex, scale_small);
    r.main->game_unpause();
    EXPECT_GT(battle_layout().display_scalex, scale_small);
    EXPECT_EQ(r.scene().count<o_gui_unit_details>(), 1);
}

TEST(ScreenObjects, ABadMissionLeavesNothingBehind) {
    test::ScreenRun r;
    EXPECT_EQ(r.start("RNDM??", "C"), nullptr);
    r.frames(2);
    Scene& s = r.scene();
    EXPECT_EQ(s.count<o_game>(), 0);
    EXPECT_EQ(s.count<o_gui_bg>(), 0);
    EXPECT_EQ(s.count<o_gui_bg_sides>(), 0);
    EXPECT_EQ(s.count<o_board_view>(), 0);
}

}  // namespace
}  // namespace kv
