// The SDL window backend: opened on the X display when there is one (the CI runs the tests
// under xvfb-run), else on SDL's dummy driver.
#include "platform/video/sdl_video.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/engine/input.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"

namespace kv {
namespace {

// The video subsystem is started once and left running: closing it unloads the X libraries,
// and what they keep would then be reported as leaks of unnamed modules.
bool start_video() {
    static const bool ok = [] {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    return ok;
}

class SdlVideoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!start_video()) GTEST_SKIP() << "no video device: " << SDL_GetError();
        VideoConfig cfg;
        cfg.software = true;
        cfg.hidden = false;
        cfg.vsync = false;
        cfg.width = 800;  // below the minimum: the window opens at 1280 x 720
        cfg.height = 600;
        video_ = make_sdl_video(cfg);
        if (!video_) GTEST_SKIP() << "no video device: " << SDL_GetError();
    }
    void TearDown() override { video_.reset(); }
    std::unique_ptr<VideoBackend> video_;
};

TEST_F(SdlVideoTest, OpensAtLeastAtTheMinimumAndReportsSizes) {
    EXPECT_GE(window_get_width(), 1280);
    EXPECT_GE(window_get_height(), 720);
    EXPECT_STREQ(video_renderer_name(), "software");
    EXPECT_GE(view_state().drawable_w, view_state().window_w);
    window_set_size(900, 500);  // clamped
    EXPECT_GE(window_get_width(), 1280);
    EXPECT_GE(window_get_height(), 720);
    EXPECT_TRUE(sprite_exists("s_cell_plain"));  // the art is registered with the window
}

TEST_F(SdlVideoTest, EventsReachTheInput) {
    // Fed one by one: under a real display the server's own focus and pointer events would
    // race events pushed through the queue.
    Input in;
    in.begin_frame();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 321;
    e.motion.y = 123;
    EXPECT_TRUE(video_feed_event(*video_, e, in));
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    EXPECT_TRUE(video_feed_event(*video_, e, in));
    e.key.repeat = 1;  // held keys repeat: not a second press
    EXPECT_TRUE(video_feed_event(*video_, e, in));
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 321;
    e.button.y = 123;
    EXPECT_TRUE(video_feed_event(*video_, e, in));
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    EXPECT_TRUE(video_feed_event(*video_, e, in));
    EXPECT_DOUBLE_EQ(in.window_mouse_x(), 321);
    EXPECT_DOUBLE_EQ(in.window_mouse_y(), 123);
    EXPECT_TRUE(in.key_pressed('a'));
    EXPECT_TRUE(in.mouse_pressed(MouseButton::right));
    EXPECT_TRUE(in.wheel_down());
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(video_feed_event(*video_, e, in));

    // Through the queue: a quit closes the game whatever else the display has sent.
    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(video_->pump_events(in));
}

// The engine saves its screenshots after end_frame: the picture must still be that frame,
// with the accelerated renderer too (this one asks for it and falls back when there is none).
TEST(SdlVideoAccelerated, ScreenshotAfterEndFrameIsThatFrame) {
    if (!start_video()) GTEST_SKIP() << "no video device";
    VideoConfig cfg;
    cfg.vsync = false;
    auto video = make_sdl_video(cfg);
    if (!video) GTEST_SKIP() << "no video device";
    const std::string path = std::string(KORVANE_BINARY_DIR) + "/sdl_video_after_end.png";
    for (Colour c : {c_blue, c_red}) {
        video->begin_frame();
        video->begin_gui();
        draw_set_colour(c);
        draw_rectangle(0, 0, 400, 300, false);
        video->end_frame();
    }
    ASSERT_TRUE(video->save_screenshot(path));
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_NE(img, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + 100 * rgba->pitch + 100 * 4;
    EXPECT_GT(p[0], 200) << video_renderer_name();
    EXPECT_LT(p[2], 50) << video_renderer_name();
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(img);
    video.reset();
}

TEST_F(SdlVideoTest, FrameIsDrawnAndSavedAsPng) {
    view_state().world = Camera{0, 0, 1280, 720, 0};
    video_->begin_frame();
    draw_sprite_ext("s_cell_water", 0, 640, 360, 1, 1, 0, c_white, 1);
    video_->begin_gui();
    draw_set_colour(c_red);
    draw_rectangle(10, 10, 60, 60, false);
    const std::string path = std::string(KORVANE_BINARY_DIR) + "/sdl_video_frame.png";
    std::filesystem::remove(path);
    EXPECT_TRUE(video_->save_screenshot(path));
    video_->end_frame();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    EXPECT_FALSE(video_->save_screenshot("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace kv
