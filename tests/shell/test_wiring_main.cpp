// The application object's start-up creates the shared clocks, and its board view follows
// the board shakes.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "platform/video/sdl_video.h"
#include "shell/anim_clocks.h"
#include "shell/screenshake.h"

namespace kv::test {
namespace {

class MainWiring : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        video_install_engine_hooks();  // the clocks' sprites get their frame counts
        // The shake is shared by the whole program, so it is cleared before and after each test; a
        // leftover offset would move the next test's view.
        board_shake().reset();
    }
    void TearDown() override {
        board_shake().reset();
        AppFixture::TearDown();
    }
};

TEST_F(MainWiring, StartUpCreatesEachSharedClockOnceOnTheMainLayer) {
    start();
    EXPECT_EQ(scene().count<o_sprite_anim_ticker>(), 1);
    EXPECT_EQ(scene().count<o_sprite_anim_ticker2>(), 1);
    EXPECT_EQ(scene().count<o_sprite_anim_ticker3>(), 1);
    EXPECT_EQ(scene().first<o_sprite_anim_ticker>()->layer_name(), "main_layer");
    frames(3);
    EXPECT_GT(anim_ticker_frame(scene()), 0) << "the clocks run from the first frames";
    EXPECT_GT(anim_ticker2_frame(scene()), 0);
    // The menus switch layers off and on again; the clocks stay alive.
    m->kill_o_game();
    // A count of exactly 1 afterwards rules out both a clock that was destroyed and a second one
    // created beside it.
    frames(2);
    EXPECT_EQ(scene().count<o_sprite_anim_ticker>(), 1);
}

TEST_F(MainWiring, BoardViewCarriesTheShakeAndTheMenuViewDoesNot) {
    o_main& o = start();
    frame();
    add_battle(0);
    o.game_unpause();
    frame();
    // A copy, so later checks compare with the camera as it was before the shake.
    const Camera rest = o.board_camera;
    EXPECT_DOUBLE_EQ(view_state().world.x, rest.x);
    // Two different values of opposite sign, so swapped axes or a wrong sign would fail.
    board_shake().set(12, -7);
    frame();
    EXPECT_DOUBLE_EQ(view_state().world.x, rest.x + 12);
    EXPECT_DOUBLE_EQ(view_state().world.y, rest.y - 7);
    EXPECT_DOUBLE_EQ(o.board_camera.x, rest.x) << "the camera itself is not moved";
    EXPECT_DOUBLE_EQ(view_state().world.w, rest.w);

    // The offset of 12 and -7 is still set here, so an exact match shows that the menu view leaves
    // it out.
    press("escape");  // into the menu over the battle
    EXPECT_DOUBLE_EQ(view_state().world.x, o.menu_camera.x);
    EXPECT_DOUBLE_EQ(view_state().world.y, o.menu_camera.y);

    board_shake().reset();
    // No frame runs before the checks, so unpausing itself must bring the board view back.
    o.game_unpause();
    EXPECT_DOUBLE_EQ(view_state().world.x, rest.x);
    EXPECT_DOUBLE_EQ(view_state().world.y, rest.y);
}

TEST_F(MainWiring, ARealShakeMovesTheBoardViewAndPutsItBack) {
    o_main& o = start();
    frame();
    add_battle(0);
    o.game_unpause();
    frame();
    const Camera rest = o.board_camera;
    screenshake(scene(), 1, 0, 1, 5);
    // Two frames land inside the shake; ten more carry it past its end, when both axes must be
    // exactly at rest.
    frames(2);
    EXPECT_NE(view_state().world.x, rest.x);
    frames(10);
    EXPECT_DOUBLE_EQ(view_state().world.x, rest.x);
    EXPECT_DOUBLE_EQ(view_state().world.y, rest.y);
}

}  // namespace
}  // namespace kv::test
