// The shared animation clocks and the board view's shakes, run frame by frame on a headless
// engine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/video/sdl_video.h"
#include "rules/globals.h"
#include "shell/anim_clocks.h"
#include "shell/screenshake.h"

namespace kv {
namespace {

// Steps a headless engine frame by frame and checks what the animation clocks and the board shakes
// leave behind. Both groups of tests use this fixture under an alias. The clocks take their speed
// from globals().anim_speed, while shake objects in the scene move the process-wide board_shake(),
// which the tests read back. That shared state is reset before and after each test.
class HeadlessScene : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        reset_globals();
        board_shake().reset();
        video_install_engine_hooks();  // sprite frame counts from the definitions
        EngineOptions o;
        o.headless = true;
        engine_ = std::make_unique<Engine>(o);
    }
    void TearDown() override {
        // The engine goes first, so anything its objects change while being destroyed is cleared
        // by the resets that follow.
        engine_.reset();
        reset_globals();
        board_shake().reset();
    }
    Scene& scene() { return engine_->scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->step_frame();
    }
    std::unique_ptr<Engine> engine_;
};

using AnimClocks = HeadlessScene;

TEST_F(AnimClocks, OneOfEachOnTheMainLayer) {
    create_anim_clocks(scene());
    // The second call has to find the existing clocks; the counts below would otherwise be 2.
    create_anim_clocks(scene());
    EXPECT_EQ(scene().count<o_sprite_anim_ticker>(), 1);
    EXPECT_EQ(scene().count<o_sprite_anim_ticker2>(), 1);
    EXPECT_EQ(scene().count<o_sprite_anim_ticker3>(), 1);
    EXPECT_EQ(scene().first<o_sprite_anim_ticker>()->layer_name(), "main_layer");
    EXPECT_EQ(scene().first<o_sprite_anim_ticker2>()->layer_name(), "main_layer");
    EXPECT_EQ(scene().first<o_sprite_anim_ticker3>()->layer_name(), "main_layer");
    EXPECT_EQ(scene().first<o_sprite_anim_ticker2>()->image_number(), kAnimTicker2Frames);
}

// A clock advances anim_speed / 1.6 frames per step, so 3.2 gives 2. Over four steps the second
// clock gains 4 * 1.25 = 5 times that rate.
TEST_F(AnimClocks, RunAtTheBattlesSpeed) {
    create_anim_clocks(scene());
    struct Case {
        double anim_speed;
        double per_frame;  // first and third clock; the second runs 1.25 times as fast
    };
    for (const Case& c : {Case{1.6, 1.0}, Case{3.2, 2.0}, Case{0.8, 0.5}}) {
        SCOPED_TRACE(c.anim_speed);
        globals().anim_speed = c.anim_speed;
        frames(1);  // the clocks take the new speed
        const double a = anim_ticker_frame(scene()), b = anim_ticker2_frame(scene()),
                     t3 = anim_ticker3_frame(scene());
        frames(4);
        auto advanced = [](double from, double to, int n) {
            // Adding n keeps the difference positive across a wrap: from 8 to 2 in a clock of 10
            // frames gives 4. This works only while the advance is shorter than the clock.
            return std::fmod(to - from + n, static_cast<double>(n));
        };
        EXPECT_NEAR(advanced(a, anim_ticker_frame(scene()), kAnimTickerFrames), 4 * c.per_frame,
                    1e-9);
        EXPECT_NEAR(advanced(b, anim_ticker2_frame(scene()), kAnimTicker2Frames), 5 * c.per_frame,
                    1e-9);
        EXPECT_NEAR(advanced(t3, anim_ticker3_frame(scene()), kAnimTicker3Frames), 4 * c.per_frame,
                    1e-9);
    }
}

TEST_F(AnimClocks, SecondClockAlsoRunsBackwardAndAllWrap) {
    create_anim_clocks(scene());
    auto* t2 = scene().first<o_sprite_anim_ticker2>();
    bool wrapped = false;
    // Below any index, so the first frame cannot pass for a wrap.
    double last = -1;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        // Set in the update, before the frame's animation step moved the index on.
        const double before = t2->image_index - t2->image_speed;
        // A negative value means this step wrapped, so the frame count is added back to get the
        // index the update saw.
        const double idx = before < 0 ? before + kAnimTicker2Frames : before;
        // The fraction is dropped before mirroring: index 2.5 counts as frame 2 and gives the
        // third frame from the end.
        EXPECT_EQ(t2->image_index_reversed, kAnimTicker2Frames - 1 - static_cast<int>(idx));
        EXPECT_GE(t2->image_index_reversed, 0);
        EXPECT_LT(t2->image_index, kAnimTicker2Frames);
        if (t2->image_index < last) wrapped = true;
        last = t2->image_index;
    }
    EXPECT_TRUE(wrapped);
    anim_ticker_reset(scene());
    EXPECT_EQ(anim_ticker_frame(scene()), 0);
}

TEST_F(AnimClocks, BrokenSpeedsDoNotStopTheClocks) {
    create_anim_clocks(scene());
    // Not a number, backward and infinite: each may leave the clock at some frame, but the index
    // has to stay finite and not negative.
    for (double bad : {std::nan(""), -3.0, HUGE_VAL}) {
        globals().anim_speed = bad;
        frames(3);
        EXPECT_TRUE(std::isfinite(anim_ticker_frame(scene())));
        EXPECT_GE(anim_ticker_frame(scene()), 0);
    }
}

TEST_F(AnimClocks, MissingClocksReadAsFrameZero) {
    EXPECT_EQ(anim_ticker_frame(scene()), 0);
    EXPECT_EQ(anim_ticker2_frame(scene()), 0);
    // With no clock to reset, the call simply has to return.
    anim_ticker_reset(scene());
}

using ScreenShake = HeadlessScene;

TEST_F(ScreenShake, LeansAgainstTheHitAndJittersThenPutsTheCameraBack) {
    struct Case {
        double xdir, ydir, amplitude;
        int frames;
    };
    // The lean is -10 * direction * amplitude: the first case leans -20 in x and +20 in y. The
    // second has no direction and so only jitters.
    const Case cases[] = {{1, -1, 2, 2}, {0, 0, 4, 4}, {0, 1, 1, 2}, {-1, 0, 2, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xdir << "," << c.ydir << " amp " << c.amplitude);
        o_screenshake* s = screenshake(scene(), c.xdir, c.ydir, c.amplitude, c.frames);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->layer_name(), "Instances");
        // The id is kept because the pointer is no use once the shake has destroyed itself.
        const InstanceId id = s->id();
        int shaken = 0;
        for (int f = 0; f < c.frames + 2 && scene().exists(id); ++f) {
            frames(1);
            if (!scene().exists(id)) break;
            ++shaken;
            // Adding the lean back leaves only the jitter, which stays below twice the amplitude.
            const double jx = board_shake().x() + 10 * c.xdir * c.amplitude;
            const double jy = board_shake().y() + 10 * c.ydir * c.amplitude;
            EXPECT_LT(std::abs(jx), 2 * c.amplitude);
            EXPECT_LT(std::abs(jy), 2 * c.amplitude);
        }
        // The frame in which the shake ends is not counted, so a shake of 30 frames is seen for
        // 29.
        EXPECT_EQ(shaken, c.frames - 1) << "timer 0 ends it";
        EXPECT_FALSE(scene().exists(id));
        EXPECT_EQ(board_shake().x(), 0);
        EXPECT_EQ(board_shake().y(), 0);
    }
}

TEST_F(ScreenShake, JitterGoesBothWays) {
    // No direction means no lean, so the sign of x comes from the jitter alone; 400 frames outlast
    // the 300 watched.
    screenshake(scene(), 0, 0, 3, 400);
    int left = 0, right = 0;
    for (int f = 0; f < 300; ++f) {
        frames(1);
        if (board_shake().x() < 0) ++left;
        if (board_shake().x() > 0) ++right;
    }
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
}

TEST_F(ScreenShake, OverlappingShakesAllMoveTheCamera) {
    screenshake(scene(), 1, 0, 2, 3);
    frames(1);
    // The lean is -20 and the jitter less than 4, so the sign is certain.
    EXPECT_LT(board_shake().x(), 0) << "the first leans left";
    screenshake(scene(), -1, 0, 2, 6);
    frames(2);  // the first ends in the second of these frames
    EXPECT_EQ(scene().count<o_screenshake>(), 1);
    EXPECT_GT(board_shake().x(), 0) << "the second goes on moving the camera";
    // The second shake has used two of its six frames, so these four end it.
    frames(4);
    EXPECT_EQ(scene().count<o_screenshake>(), 0);
    EXPECT_EQ(board_shake().x(), 0);
}

TEST_F(ScreenShake, EndsEvenWithoutTimeOrWhenTornDown) {
    // A length of zero or less must still end, here within the first frame.
    screenshake(scene(), 1, 1, 2, 0);
    screenshake(scene(), 1, 1, 2, -5);
    frames(1);
    EXPECT_EQ(scene().count<o_screenshake>(), 0);

    screenshake(scene(), 1, 1, 2, 100);
    frames(2);
    EXPECT_NE(board_shake().x(), 0);
    // The shake never reaches its timer here, so its destruction has to put the camera back.
    scene().destroy_layer("Instances");  // the battle goes mid-shake
    EXPECT_EQ(board_shake().x(), 0);
    EXPECT_EQ(board_shake().y(), 0);

    // A hit's whole vector leans the camera no further than its direction.
    screenshake(scene(), 30, -12, 2, 3);
    frames(1);
    // 30 and -12 count as 1 and -1, giving leans of -20 and 20; the tolerance of 4 is the largest
    // jitter at amplitude 2.
    EXPECT_NEAR(board_shake().x(), -20, 4);
    EXPECT_NEAR(board_shake().y(), 20, 4);
    // Uses up the rest of this shake, so the next one starts alone.
    frames(2);

    screenshake(scene(), std::nan(""), 1, std::nan(""), 3);
    frames(2);
    EXPECT_TRUE(std::isfinite(board_shake().x()));
    EXPECT_TRUE(std::isfinite(board_shake().y()));
}

}  // namespace
}  // namespace kv
