#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/instance.h"
#include "platform/video/draw.h"
#include "platform/video/video_test_util.h"
#include "shell/juice.h"

namespace kv {
namespace {

// Frames of juice_step until juice_ended, or -1 past `limit`.
int frames_to_end(Juice& j, int limit = 1000) {
    for (int n = 1; n <= limit; ++n) {
        j.juice_step();
        if (j.juice_ended) return n;
    }
    return -1;
}

TEST(Juice, SetGivesTheStartValues) {
    Juice j;
    j.juice_apply_scaling(0, 2, 3, 4, 0.5);
    j.juice_apply_flash(c_red, 0.5, 0.2);
    j.juice_ended = 1;
    j.juice_set();
    EXPECT_EQ(j.xscale, 1);
    EXPECT_EQ(j.yscale, 1);
    EXPECT_EQ(j.xscale_target, 1);
    EXPECT_EQ(j.yscale_target, 1);
    EXPECT_EQ(j.scaling_speed, 0.1);
    EXPECT_EQ(j.flash_alpha, 0);
    EXPECT_EQ(j.flash_color, c_white);
    EXPECT_EQ(j.flash_alpha_speed, -0.1);
    EXPECT_EQ(j.juice_ended, 0);
}

// The three combinations the units and the turn-order cards use.
TEST(Juice, BouncesEndWhenScaleAndFlashHaveSettled) {
    struct Case {
        const char* what;
        double xs, ys, xt, yt, speed;
        Colour colour;
        double alpha, alpha_speed;
        int frames;
    };
    const Case cases[] = {
        // The height factor is the slower one: 0.3 x 0.9^n < 0.01 from n = 33.
        {"hit", 0.7, 1.3, 1, 1, 0.1, c_red, 1, -0.1, 33},
        // The width factor: 0.92^n < 0.01 from n = 56.
        {"appearance", 0, 1.2, 1, 1, 0.08, c_white, 1, -0.05, 56},
        {"tall appearance", 0, 2, 1, 1, 0.08, c_white, 1, -0.05, 56},
        // Shrinking to nothing: 0.88^n < 0.01 from n = 37; the flash is done by frame 20.
        {"disappearance", 1, 1, 0, 1.2, 0.12, c_white, 0, 0.05, 37},
        // Quick one: the flash (20 steps of 0.05) outlasts the scale (13 steps).
        {"quick disappearance", 1, 1, 0, 1.2, 0.3, c_white, 0, 0.05, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Juice j;
        j.juice_set();
        j.juice_apply_scaling(c.xs, c.ys, c.xt, c.yt, c.speed);
        j.juice_apply_flash(c.colour, c.alpha, c.alpha_speed);
        EXPECT_EQ(frames_to_end(j), c.frames);
        EXPECT_EQ(j.flash_color, c.colour);
        // The flash may pass its end by less than one step, and then stays.
        const double end = c.alpha_speed > 0 ? 1 : 0;
        EXPECT_NEAR(j.flash_alpha, end, std::abs(c.alpha_speed));
        const double alpha = j.flash_alpha;
        for (int i = 0; i < 50; ++i) j.juice_step();
        EXPECT_EQ(j.flash_alpha, alpha);
        EXPECT_EQ(j.juice_ended, 1) << "stepping on never clears it";
    }
}

TEST(Juice, ApplyingAgainStartsANewBounce) {
    Juice j;
    j.juice_set();
    j.juice_apply_scaling(0.7, 1.3, 1, 1, 0.1);
    ASSERT_GT(frames_to_end(j), 0);
    j.juice_apply_flash(c_red, 1, -0.1);
    EXPECT_EQ(j.juice_ended, 0);
    // Ten steps of 0.1, or eleven when rounding leaves a trace above 0.
    const int n = frames_to_end(j);
    EXPECT_GE(n, 10);
    EXPECT_LE(n, 11);
    j.juice_apply_scaling(1, 1, 1, 1, 0.1);
    EXPECT_EQ(j.juice_ended, 0);
    EXPECT_EQ(frames_to_end(j), 1) << "already at its target";
}

// Values that would leave an instance waiting for juice_ended for ever.
TEST(Juice, BouncesThatCouldNotEndStillEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double xs, ys, speed, alpha, alpha_speed;
    };
    const Case cases[] = {
        {"a flash that does not move", 1, 1, 0.1, 0.5, 0},
        {"a scale speed of 0", 0, 2, 0, 0, -0.1},
        {"a negative scale speed", 0, 2, -0.5, 0, -0.1},
        {"a scale speed of NaN", 0, 2, nan, 0, -0.1},
        {"a scale speed past 2", 0, 2, 3, 0, -0.1},
        {"a start scale of NaN", nan, nan, 0.1, 0, -0.1},
        {"a flash of NaN", 1, 1, 0.1, nan, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Juice j;
        j.juice_set();
        j.juice_apply_scaling(c.xs, c.ys, 1, 1, c.speed);
        j.juice_apply_flash(c_white, c.alpha, c.alpha_speed);
        EXPECT_GT(frames_to_end(j), 0);
        EXPECT_TRUE(std::isfinite(j.xscale) && std::isfinite(j.yscale));
        EXPECT_TRUE(std::isfinite(j.flash_alpha));
        EXPECT_NEAR(j.xscale, 1, 0.01);
        EXPECT_NEAR(j.yscale, 1, 0.01);
    }
    Juice steady;
    steady.juice_set();
    steady.juice_apply_flash(c_red, 0.5, 0);
    frames_to_end(steady);
    EXPECT_EQ(steady.flash_alpha, 0.5) << "a still flash keeps its strength";
}

struct Figure : Instance {};

// Drawing: the owner's sprite scaled by the factors, and the flat flash over it.
class JuiceDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(target_.ok());
        // 20 x 20 blue square, origin at its centre.
        if (!sprite_exists("t_juice_square"))
            sprite_define("t_juice_square", SpriteInfo{20, 20, 1, 10, 10}, [](Canvas& cv, int) {
                cv.fill_polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, c_blue);
            });
        draw_set_window_size(100, 100, 100, 100);
        draw_set_view_gui(100, 100);
        draw_clear(c_black);
        fig_.sprite_index = "t_juice_square";
        juice_.juice_set();
    }
    testing_video::Rgb px(int x, int y) {
        draw_flush();
        return target_.at(x, y);
    }
    testing_video::SoftwareTarget target_{100, 100};
    Figure fig_;
    Juice juice_;
};

TEST_F(JuiceDraw, FlashCoversTheSpriteInItsColour) {
    juice_.juice_apply_flash(c_red, 1, -0.1);
    juice_.juice_draw(fig_, 50, 50);
    const auto c = px(50, 50);
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.b, 60);
    EXPECT_LT(px(70, 50).r, 30) << "only over the sprite's shape";
}

TEST_F(JuiceDraw, FactorsScaleTheOwnersScale) {
    fig_.image_xscale = 2;
    juice_.juice_apply_scaling(1.5, 0.5, 1, 1, 0.1);
    juice_.juice_draw(fig_, 50, 50);
    // 20 x 2 x 1.5 = 60 wide, 20 x 0.5 = 10 high, about the centre.
    EXPECT_GT(px(77, 50).b, 200);
    EXPECT_LT(px(83, 50).b, 30);
    EXPECT_GT(px(50, 53).b, 200);
    EXPECT_LT(px(50, 57).b, 30);
    EXPECT_LT(px(50, 50).r, 30) << "no flash at alpha 0";
}

TEST_F(JuiceDraw, NothingWithoutASpriteOrARenderer) {
    fig_.sprite_index = "";
    juice_.juice_apply_flash(c_red, 1, -0.1);
    juice_.juice_draw(fig_, 50, 50);
    EXPECT_LT(px(50, 50).r, 30);
    video_detach();
    fig_.sprite_index = "t_juice_square";
    juice_.juice_draw(fig_, 50, 50);  // headless: no-op
}

}  // namespace
}  // namespace kv
