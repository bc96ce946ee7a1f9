// The menus' look: the hand cursors, the parallax, the sparks by state, and whole frames of
// the main menu and the thanks screen drawn into a software target (written to the build
// folder as main_menu.png and thanks_screen.png).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/files.h"
#include "platform/services/store_client.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "platform/video/sdl_video.h"
#include "platform/video/video_test_util.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/background.h"
#include "shell/menus/main_menu.h"
#include "shell/menus/main_menu_links.h"
#include "shell/o_main.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/text/locale.h"

namespace kv {
namespace {

TEST(MenuCursor, PlainCursorsBecomeTheHandOfTheGuiScale) {
    struct Case {
        const char* cursor;
        double scale;
        const char* want;
    };
    const Case cases[] = {
        {"s_mouse_cursor", 1, "s_mouse_cursor_hand_glow"},
        {"s_mouse_cursor", 1.25, "s_mouse_cursor_hand_glow"},
        {"s_mouse_cursor", 1.5, "s_mouse_cursor_hand_glow_1"},
        {"s_mouse_cursor", 2, "s_mouse_cursor_hand_glow_2"},
        {"s_mouse_cursor_spell", 1, "s_mouse_cursor_spell_hand"},
        {"s_mouse_cursor_spell", 1.5, "s_mouse_cursor_spell_hand_1"},
        {"s_mouse_cursor_spell", 2, "s_mouse_cursor_spell_hand"},
        {"s_mouse_cursor_wait", 1.25, "s_mouse_cursor_wait"},
        {"s_mouse_cursor_wait", 1.5, "s_mouse_cursor_wait_1"},
        {"s_mouse_cursor_waitfastest", 2, "s_mouse_cursor_waitfastest_2"},
        {"s_mouse_cursor_waitfaster", 1.5, "s_mouse_cursor_waitfaster_1"},
        // Converted ones and others stay.
        {"s_mouse_cursor_hand_glow_1", 1, "s_mouse_cursor_hand_glow_1"},
        {"s_mouse_cursor_wait_2", 1, "s_mouse_cursor_wait_2"},
        {"", 2, ""},
    };
    sprite_art_register();
    for (const Case& c : cases) {
        EXPECT_EQ(hand_cursor_for(c.cursor, c.scale), c.want) << c.cursor << " " << c.scale;
        // Every name it hands out is a sprite of the art.
        EXPECT_TRUE(std::string(c.want).empty() || sprite_exists(c.want)) << c.want;
    }
    EXPECT_TRUE(is_glowing_hand_cursor("s_mouse_cursor_hand_glow_2"));
    EXPECT_FALSE(is_glowing_hand_cursor("s_mouse_cursor_spell_hand"));
}

TEST(MenuParallax, TargetsFollowThePointerOrTheClampedTilt) {
    const ParallaxTarget centre = parallax_target_pointer(960, 540, 1920, 1080);
    EXPECT_DOUBLE_EQ(centre.x, 0);
    EXPECT_DOUBLE_EQ(centre.y, 0);
    EXPECT_DOUBLE_EQ(parallax_target_pointer(0, 540, 1920, 1080).x, 64);
    EXPECT_DOUBLE_EQ(parallax_target_pointer(960, 0, 1920, 1080).y, 27);

    EXPECT_DOUBLE_EQ(parallax_target_tilt(0, 0.25).x, -75);
    EXPECT_DOUBLE_EQ(parallax_target_tilt(0, 3).x, -150);  // clamped at half a unit
    EXPECT_DOUBLE_EQ(parallax_target_tilt(-9, 0).y, 110);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ(parallax_target_tilt(nan, nan).x, 0);

    // A fifth of the way each frame, then onto the target once within 3 pixels.
    EXPECT_DOUBLE_EQ(parallax_step(0, 64), 12.8);
    EXPECT_DOUBLE_EQ(parallax_step(62, 64), 64);
    double o = 0;
    int n = 0;
    while (o != 64 && n < 100) {
        o = parallax_step(o, 64);
        ++n;
    }
    EXPECT_EQ(o, 64);
    EXPECT_LT(n, 20);
    EXPECT_DOUBLE_EQ(parallax_step(5, nan), 5);
    EXPECT_DOUBLE_EQ(parallax_step(nan, 5), 5);
}

TEST(MenuParticles, TypesAsTheLookNeedsThem) {
    const ParticleType spark = menu_spark_type(), hex = menu_hex_type(),
                       sparkle = cursor_sparkle_type();
    EXPECT_EQ(spark.sprite, "s_energy_spark_small");
    EXPECT_EQ(hex.sprite, "s_hex_particle");
    EXPECT_EQ(sparkle.sprite_scale, 0.75);
    for (const ParticleType* t : {&spark, &hex, &sparkle}) {
        EXPECT_EQ(t->gravity_dir, 90);  // they rise
        EXPECT_EQ(t->blend, BlendMode::Normal);
        EXPECT_EQ(t->colour2, (Colour{64, 64, 64}));
    }
    EXPECT_EQ(spark.colour1, (Colour{255, 160, 64}));
    EXPECT_EQ(hex.life_max, 350);
}

// A renderer of the test's own: the frame loop draws into a software surface.
class SurfaceBackend : public VideoBackend {
  public:
    SurfaceBackend(int w, int h) : target(w, h), w_(w), h_(h) {}
    bool pump_events(Input&) override { return true; }
    void begin_frame() override {
        ViewState& vs = view_state();
        vs.window_w = vs.drawable_w = w_;
        vs.window_h = vs.drawable_h = h_;
        vs.gui_w = w_;
        vs.gui_h = h_;
        draw_clear(c_black);
        draw_set_view(vs.world, Port{0, 0, static_cast<double>(w_), static_cast<double>(h_)});
    }
    void begin_gui() override { draw_set_view_gui(w_, h_); }
    void end_frame() override { draw_flush(); }
    bool save_screenshot(const std::string& path) override { return screen_save(path); }

    testing_video::SoftwareTarget target;

  private:
    int w_, h_;
};

class MenuFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_app();
        reset_globals();
        reset_services();
        katka() = KatkaSave();
        global_progress() = GlobalSave();
        locale = lang_english;
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_menu_bg_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        set_save_area(dir_.string());
        set_shell_links(&links_);
        video_install_engine_hooks();
        sprite_art_register();  // as the window does when it opens
        AudioOptions ao;
        ao.silent = true;
        audio_ = std::make_unique<Audio>(ao);
        AppServices& s = app_services();
        s.audio = audio_.get();
        s.seed = 5;
        s.make_store = [] { return std::make_unique<OfflineStoreClient>("english"); };
        backend_ = std::make_unique<SurfaceBackend>(1920, 1080);
        ASSERT_TRUE(backend_->target.ok());
        // The pointer maps over the same window whether a frame is drawn or not.
        ViewState& vs = view_state();
        vs.window_w = vs.drawable_w = 1920;
        vs.window_h = vs.drawable_h = 1080;
        vs.gui_w = 1920;
        vs.gui_h = 1080;
        s.fonts_on_video = true;
        EngineOptions eo;
        engine_ = std::make_unique<Engine>(eo);
    }
    void TearDown() override {
        engine_.reset();
        backend_.reset();
        app_services() = AppServices{};
        audio_.reset();
        set_shell_links(nullptr);
        reset_services();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->step_frame();
    }
    // Frames are stepped undrawn (a software frame of 1920 x 1080 is slow); these are drawn.
    void drawn_frames(int n) {
        engine_->set_backend(backend_.get());
        frames(n);
        engine_->set_backend(nullptr);
    }
    void script(const std::string& text) {
        ScriptParse p = parse_input_script(text);
        ASSERT_TRUE(p.ok()) << p.error;
        engine_->set_input_script(InputScript(std::move(p.events)));
    }
    testing_video::Rgb at(int x, int y) const { return backend_->target.at(x, y); }
    void save(const std::string& name) {
        IMG_SavePNG(backend_->target.surface(),
                    (std::string(KORVANE_BINARY_DIR) + "/" + name).c_str());
    }

    MenuShellLinks links_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<SurfaceBackend> backend_;
    std::unique_ptr<Engine> engine_;
    std::filesystem::path dir_;
};

bool goldish(testing_video::Rgb c) {
    return c.r > 180 && c.g > 150 && c.b < 120;
}

TEST_F(MenuFrames, TheMainMenuIsDrawnOverItsBackground) {
    start_application(engine_->scene());
    script("0 move 300 300\n");
    frames(60);
    drawn_frames(2);
    ASSERT_TRUE(paused_is(app_states::paused));
    save("main_menu.png");
    // The start button's ring at the bottom centre is gold, its disc dark.
    const o_main* m = main_object();
    ASSERT_NE(m, nullptr);
    const double k = 1080.0 / m->cur_height_menu;
    const int cx = 960, cy = static_cast<int>(std::lround((m->cur_height_menu - 150) * k));
    bool ring = false;
    for (int dx = 60; dx <= 100 && !ring; ++dx) ring = goldish(at(cx + dx, cy));
    EXPECT_TRUE(ring);
    const testing_video::Rgb disc = at(cx + 20, cy + 30);
    EXPECT_LT(disc.r + disc.g + disc.b, 200);
    // The sky is neither black nor flat: the background layers are there.
    const testing_video::Rgb top = at(960, 40), low = at(960, 700);
    EXPECT_GT(top.r + top.g + top.b, 30);
    EXPECT_NE(top.b, low.b);
    // The hand cursor replaced the plain one.
    EXPECT_EQ(window_get_cursor(), "s_mouse_cursor_hand_glow");
}

// The very first frame: the buttons in their own colours (not plain white discs until they
// have stepped once), and only the art it shows sent to the renderer (the window sends the rest
// of what was painted ahead over its next frames).
TEST_F(MenuFrames, TheFirstFrameShowsTheButtonsAndSendsOnlyWhatItShows) {
    const std::size_t before = sprite_pixels_uploaded();
    start_application(engine_->scene());
    drawn_frames(1);
    const std::size_t first = sprite_pixels_uploaded() - before;
    save("main_menu_first_frame.png");
    const o_main* m = main_object();
    ASSERT_NE(m, nullptr);
    const double k = 1080.0 / m->cur_height_menu;
    const int cx = 960, cy = static_cast<int>(std::lround((m->cur_height_menu - 150) * k));
    bool ring = false;
    for (int dx = 60; dx <= 110 && !ring; ++dx) ring = goldish(at(cx + dx, cy));
    EXPECT_TRUE(ring);
    const testing_video::Rgb disc = at(cx + 20, cy + 30);
    EXPECT_LT(disc.r + disc.g + disc.b, 200);
    // Every round button of the right column has a dark disc: sampled just inside its rim.
    int discs = 0, white = 0;
    const double top = menu_area().y0;  // the menu's top edge is the window's
    engine_->scene().each<o_button>([&](const o_button& b) {
        if (!b.visible || b.button_func == "L" || b.button_func == "LOC") return;
        const double r = kMenuButtonRadius * 1.23 * b.image_xscale * 0.7;
        const testing_video::Rgb c = at(static_cast<int>(std::lround(b.x * k)),
                                        static_cast<int>(std::lround((b.y - top + r) * k)));
        ++discs;
        white += c.r + c.g + c.b > 600 ? 1 : 0;
    });
    EXPECT_GT(discs, 4);
    EXPECT_EQ(white, 0);

    std::size_t all = 0;  // every pixel of the menu's art, every frame of its sprites
    for (const char* name : {"mmbg5", "mmbg7", "mmbg6", "mmbg3", "mmbg2", "mmbg1",
                             "s_logo_shield", "s_logo_shield_1", "s_main_menu_button"}) {
        const SpriteInfo i = sprite_get_info(sprite_find(name));
        all += static_cast<std::size_t>(i.w) * i.h * i.frames;
    }
    EXPECT_LT(first, all / 2) << first << " of " << all;
    // The buttons' frames not on this menu (the other languages' flags, the speeds) wait.
    EXPECT_GT(sprite_frames_waiting(), 20u);
}

TEST_F(MenuFrames, SparksRiseOnTheMenuButNotOnTheThanksScreen) {
    start_application(engine_->scene());
    frames(600);
    const std::size_t on_menu = menu_look().ps.count();
    EXPECT_GT(on_menu, 0u);
    // Every spark starts below the window and rises.
    for (const auto& p : menu_look().ps.particles()) EXPECT_LT(p.y, 1200);

    const o_main* m = main_object();
    const double k = 1080.0 / m->cur_height_menu;
    const int qy = static_cast<int>(std::lround((m->cur_height_menu - 70) * k));
    script(std::to_string(engine_->frame()) + " click 90 " + std::to_string(qy) + "\n");
    frames(3);
    ASSERT_TRUE(paused_is(app_states::promiser));
    menu_look().ps.clear();
    frames(400);
    EXPECT_EQ(menu_look().ps.count(), 0u);
    drawn_frames(2);
    save("thanks_screen.png");
    // The farewell in red at the lower right.
    bool red = false;
    for (int x = 1500; x < 1900 && !red; x += 2)
        for (int y = 1020; y < 1070 && !red; ++y) {
            const testing_video::Rgb c = at(x, y);
            red = c.r > 180 && c.g < 80 && c.b < 80;
        }
    EXPECT_TRUE(red);
}

// Sparks are drawn only on the main menu and the between-battle screens, but they keep ageing
// elsewhere: coming back, no old spark hangs where it was.
TEST_F(MenuFrames, SparksAgeAndDieWhileTheyAreNotShown) {
    start_application(engine_->scene());
    frames(600);
    ASSERT_GT(menu_look().ps.count(), 0u);
    app().paused = std::string(app_states::quests);
    frames(360);  // longer than the longest spark lives
    EXPECT_EQ(menu_look().ps.count(), 0u);
}

}  // namespace
}  // namespace kv
