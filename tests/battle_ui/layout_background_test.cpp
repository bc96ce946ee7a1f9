#include <gtest/gtest.h>

#include <cmath>

#include "battle_ui/board/view.h"
#include "battle_ui/board/zone_overlays.h"
#include "battle_ui/fixtures/screen_run.h"
#include "battle_ui/o_gui_bg.h"
#include "platform/engine/engine.h"
#include "shell/menus/main_menu.h"

namespace kv {
namespace {

// A background on its own, for the easing rules (no battle: the test moves it by phase).
class Background : public ::testing::Test {
  protected:
    Background() : engine_(headless()) {
        bg = engine_.scene().create<o_gui_bg>("Instances", -1000, 0);
    }
    static EngineOptions headless() {
        EngineOptions o;
        o.headless = true;
        return o;
    }
    void run(int phase, int n) {
        for (int i = 0; i < n; ++i) bg->advance(phase);
    }
    Engine engine_;
    o_gui_bg* bg = nullptr;
};

std::string hex(Colour c) {
    char b[8];
    std::snprintf(b, sizeof b, "#%02X%02X%02X", c.r, c.g, c.b);
    return b;
}

struct PhaseCase {
    int phase, day;
};
class DayByPhase : public ::testing::TestWithParam<PhaseCase> {};
TEST_P(DayByPhase, PlayerPhasesAreDay) {
    EXPECT_EQ(bg_day_for_phase(GetParam().phase), GetParam().day) << GetParam().phase;
}
INSTANTIATE_TEST_SUITE_P(Phases, DayByPhase,
                         ::testing::Values(PhaseCase{0, 1}, PhaseCase{1, 0}, PhaseCase{2, 0},
                                           PhaseCase{3, 0}, PhaseCase{4, 0}, PhaseCase{5, 1},
                                           PhaseCase{6, 1}, PhaseCase{7, 1}, PhaseCase{8, 1},
                                           PhaseCase{9, 1}, PhaseCase{10, 1}, PhaseCase{11, 1},
                                           PhaseCase{12, 1}));

TEST_F(Background, StartsInItsBuildUpColours) {
    EXPECT_EQ(hex(bg->colour), "#826C30");
    EXPECT_EQ(bg->day, 1);
    EXPECT_EQ(bg->x_offs, 15);
    EXPECT_EQ(bg->y_offs, 20);
    EXPECT_EQ(bg->cell_blend, c_white);
    // The two sides, one step in front of the backdrop, the right one mirrored.
    auto* l = engine_.scene().find<o_gui_bg_sides>(bg->left_side);
    auto* r = engine_.scene().find<o_gui_bg_sides>(bg->right_side);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(l->x, -1000);
    EXPECT_EQ(l->image_xscale, 0.5);
    EXPECT_EQ(r->x, -360);
    EXPECT_EQ(r->image_xscale, -0.5);
    EXPECT_LT(l->depth, bg->depth);
}

TEST_F(Background, FirstDayFrameSwingsTheShadowsInThenEasesToTheDay) {
    run(8, 1);
    // The jump to (70, -20), then one 10 % step toward (15, 20).
    EXPECT_DOUBLE_EQ(bg->x_offs, 70 + (15 - 70) * 0.1);
    EXPECT_DOUBLE_EQ(bg->y_offs, -20 + (20 + 20) * 0.1);
    EXPECT_DOUBLE_EQ(bg->value3, 130 + (210 - 130) * 0.08);
    EXPECT_DOUBLE_EQ(bg->value1, 33);  // within 3 of the day hue: snapped
    EXPECT_EQ(bg->stripes_alpha, 0.5);
    // Later day frames do not jump again.
    run(8, 1);
    EXPECT_LT(bg->x_offs, 64.5);
    run(0, 200);
    EXPECT_EQ(bg->x_offs, 15);
    EXPECT_EQ(bg->y_offs, 20);
    EXPECT_EQ(bg->value3, 210);
    EXPECT_EQ(hex(bg->colour), "#D2B54E");
    EXPECT_EQ(hex(bg->side_colour), "#877432");
}

TEST_F(Background, NightSlidesTheShadowsAndTintsTheCellsBlue) {
    run(0, 200);
    run(1, 1);
    EXPECT_EQ(bg->day, 0);
    // No jump at nightfall: a 10 % step from the day place.
    EXPECT_DOUBLE_EQ(bg->x_offs, 15 + (-50 - 15) * 0.1);
    EXPECT_EQ(bg->stripes_alpha, 1);
    // The hue goes straight through the values, not round the wheel.
    EXPECT_DOUBLE_EQ(bg->value1, 33 + (135 - 33) * 0.25);
    // The tint approaches pale blue step by step.
    int last = 1000;
    for (int i = 0; i < 30; ++i) {
        const Colour c = bg->cell_blend;
        const int d = std::abs(c.r - 0xB2) + std::abs(c.g - 0xD9) + std::abs(c.b - 0xFF);
        EXPECT_LE(d, last);
        last = d;
        run(2, 1);
    }
    run(3, 300);
    EXPECT_EQ(bg->x_offs, -50);
    EXPECT_EQ(bg->y_offs, 40);
    EXPECT_EQ(bg->value3, 70);
    EXPECT_EQ(bg->value1, 135);
    EXPECT_EQ(hex(bg->colour), "#1A3E46");
    EXPECT_EQ(hex(bg->cell_blend), "#B2D9FF");
    // The sides are 75 darker, never below black.
    EXPECT_EQ(hex(bg->side_colour), hex(make_colour_hsv(135, 160, 0)));
    // The next morning jumps again.
    run(4, 0);
    run(0, 1);
    EXPECT_DOUBLE_EQ(bg->x_offs, 70 + (15 - 70) * 0.1);
    EXPECT_DOUBLE_EQ(bg->y_offs, -20 + (20 + 20) * 0.1);
}

TEST_F(Background, GoesWithItsSides) {
    const InstanceId l = bg->left_side, r = bg->right_side;
    bg->destroy();
    engine_.step_frame();
    EXPECT_EQ(engine_.scene().find_any(l), nullptr);
    EXPECT_EQ(engine_.scene().find_any(r), nullptr);
}

// The shadows under the board, and the road and decals once per tile layer (the six grey
// levels and the lift of a previewed tile).
constexpr int kBoardDrawers = 1 + kDesatLevels + 1;

// In a battle the cells take the tint and the background follows the phases.
TEST(BattleBackground, FollowsTheBattleAndGoesWithIt) {
    test::ScreenRun r;
    ASSERT_NE(r.start(), nullptr) << r.error;
    Scene& s = r.scene();
    ASSERT_EQ(s.count<o_gui_bg>(), 1);
    EXPECT_EQ(s.count<o_gui_bg_sides>(), 2);
    EXPECT_EQ(s.count<o_board_view>(), kBoardDrawers);
    bool saw_night = false, tinted = false;
    for (int i = 0; i < 20000 && !(saw_night && r.game->st.game_phase == 0); ++i) {
        if (r.game->st.game_phase == 0 || r.game->st.game_phase == 5) r.game->end_turn_pressed();
        r.frames(1);
        ASSERT_NE(s.first<o_gui_bg>(), nullptr);
        const o_gui_bg& bg = *s.first<o_gui_bg>();
        EXPECT_EQ(bg.day, bg_day_for_phase(r.game->st.game_phase));
        if (!bg.day) saw_night = true;
        const Colour c = bg.cell_blend;
        const std::uint32_t want = (c.r << 16) | (c.g << 8) | c.b;
        if (c != c_white) tinted = true;
        for (const o_cell* cell : r.game->st.board.all_cells) ASSERT_EQ(cell->image_blend, want);
    }
    EXPECT_TRUE(saw_night);
    EXPECT_TRUE(tinted);
    r.game->destroy();
    r.frames(2);
    EXPECT_EQ(s.count<o_gui_bg>(), 0);
    EXPECT_EQ(s.count<o_gui_bg_sides>(), 0);
    EXPECT_EQ(s.count<o_board_view>(), 0);
}

// Road halves meet the cell's edges in the six directions; anything else stays at the centre.
TEST(BoardView, RoadHalvesPointAtTheirEdges) {
    struct Case {
        int dir;
        bool exit;
        double x, y;
    };
    const double r = 100, h = 100 * std::sqrt(3.0) / 2;
    for (const Case c : {Case{1, true, 50, -h}, Case{2, true, 100, 0}, Case{3, true, 50, h},
                         Case{1, false, -50, -h}, Case{2, false, -100, 0}, Case{3, false, -50, h},
                         Case{0, true, 0, 0}, Case{7, false, 0, 0}, Case{-1, true, 0, 0}}) {
        const RoadEnd e =
            c.exit ? road_exit_point(0, 0, c.dir, r) : road_entry_point(0, 0, c.dir, r);
        EXPECT_NEAR(e.x, c.x, 1e-9) << c.dir << c.exit;
        EXPECT_NEAR(e.y, c.y, 1e-9) << c.dir << c.exit;
    }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// A battle left for the main menu and resumed from its snapshot comes back with the same
// screen: background, board drawers and a layout for the window.
TEST(BattleBackground, AResumedBattleGetsItsScreenBack) {
    test::ScreenRun r;
    ASSERT_NE(r.start(), nullptr) << r.error;
    r.windowed(1920, 1080);
    for (int i = 0; i < 20000 && r.game->st.game_phase != 5; ++i) r.frames(1);
    ASSERT_EQ(r.game->st.game_phase, 5);
    r.frames(2);
    Scene& s = r.scene();
    r.main->kill_o_game();
    r.frames(2);
    ASSERT_EQ(s.count<o_game>(), 0);
    battle_layout() = BattleLayout{};
    ASSERT_TRUE(main_menu_hooks().resume_saved_battle);
    r.main->game_unpause();
    main_menu_hooks().resume_saved_battle(s);
    o_game* g = find_game(s);
    ASSERT_NE(g, nullptr);
    r.frames(2);
    EXPECT_EQ(s.count<o_gui_bg>(), 1);
    EXPECT_EQ(s.count<o_board_view>(), kBoardDrawers);
    EXPECT_EQ(s.count<o_gui_unit_details>(), 1);
    const BattleLayout want =
        battle_layout_for(1920, 1080, g->st.board.room_width, g->st.board.room_height);
    EXPECT_NEAR(battle_layout().display_scalex, want.display_scalex, 1e-6);
    EXPECT_NEAR(battle_layout().display_offset_x, want.display_offset_x, 1e-6);
}

}  // namespace
}  // namespace kv
