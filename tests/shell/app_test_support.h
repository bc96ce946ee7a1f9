/*
 * Lets tests drive the shell's start-up and frames without a real window, sound output or saved
 * player data. The fixture installs its own window, links, audio and store factory in process-wide
 * slots, then builds the engine, so start() has to come after SetUp. From there each stepped frame
 * runs the shell against the fakes, and a test reads the outcome from the window's fields, the
 * list of recorded calls or the audio gains. TearDown empties the same slots, since they hold
 * pointers into the fixture.
 */
#pragma once
// A headless application for the shell's tests: o_main over a fake window, recording links
// with a fake battle controller and hub, a silent audio on a clock the test moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/services/store_client.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/shell_links.h"
#include "shell/text/locale.h"

namespace kv::test {

// A window that takes every call at once, never below 1280 x 720.
class FakeWindow : public AppWindow {
  public:
    int w = 1280, h = 800, px = 100, py = 100;
    bool full = false, minimised = false;
    // Both count calls, not effects: resized also rises for a request that fullscreen ignores, and
    // centring leaves px and py alone.
    int centred = 0, resized = 0;
    std::string cursor;

    // Minimising hides the size without losing it: w and h keep their values and are reported
    // again once minimised is false.
    int width() override { return minimised ? 0 : w; }
    int height() override { return minimised ? 0 : h; }
    int x() override { return px; }
    int y() override { return py; }
    bool fullscreen() override { return full; }
    // Leaving fullscreen does not bring the old size back; w and h stay at 1920 x 1080 until a
    // set_size call, so restoring the windowed size is up to the shell.
    void set_fullscreen(bool on) override {
        full = on;
        if (on) {
            w = display_w;
            h = display_h;
        }
    }
    void set_size(int nw, int nh) override {
        ++resized;
        if (full) return;  // a fullscreen window keeps the display's size
        // A request for 800 x 900 becomes 1280 x 900, each side being clamped on its own.
        w = std::max(nw, 1280);
        h = std::max(nh, 720);
    }
    void set_position(int nx, int ny) override {
        px = nx;
        py = ny;
    }
    void center() override { ++centred; }
    void set_cursor(const std::string& s) override { cursor = s; }

    int display_w = 1920, display_h = 1080;
};

// The battle controller as the shell sees it: an instance on "GUI_1" with a phase.
class FakeGame : public Instance {
  public:
    int phase = 0;
    bool cell_selected = false;
    void on_draw() override {}
};

// A bare instance that stands for the open hub; its presence in the scene is the only state it
// carries.
class FakeHub : public Instance {
  public:
    void on_draw() override {}
};

// Notes calls by name in the order they arrive, so tests can check sequence as well as number.
// Some overrides then run the base version, some act on the fakes, and the rest stop at the note,
// leaving the real work undone.
class RecordingLinks : public ShellLinks {
  public:
    std::vector<std::string> calls;
    // Whether Text() already answered from the table when the settings were read.
    bool text_ready_at_settings = true;
    // What load_screen_settings hands to the app state in place of stored values; a test changes
    // them before start() to begin with another window.
    int screen_x = 100, screen_y = 100, screen_w = 1280, screen_h = 800, screen_full = 0;
    bool details = false;

    void note(const std::string& c) { calls.push_back(c); }
    // Whole strings are compared, so counting "save_settings" does not pick up
    // "save_screen_settings".
    int count(const std::string& c) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), c));
    }

    Instance* battle(Scene& scene) override { return scene.first<FakeGame>(); }
    // The cast is unchecked: g must be a FakeGame, which is what battle() looks up.
    int battle_phase(const Instance& g) override { return static_cast<const FakeGame&>(g).phase; }
    bool battle_cell_selected(const Instance& g) override {
        return static_cast<const FakeGame&>(g).cell_selected;
    }
    void destroy_battle(Scene& scene) override {
        // Noted even when no battle exists, unlike destroy_meta_menu.
        note("destroy_battle");
        scene.destroy_all<FakeGame>();
    }
    void gui_resize_battle(Scene&, double, double) override { note("gui_resize_battle"); }

    void load_settings() override {
        note("load_settings");
        // Sampled before the base call, so it shows whether the English table was in place by the
        // time settings are read. It stays true if settings are never loaded.
        text_ready_at_settings = Text("start") == "Start";
        ShellLinks::load_settings();
    }
    void load_screen_settings() override {
        note("load_screen_settings");
        AppState& a = app();
        a.fullscreen = screen_full;
        a.windowed_width = screen_w;
        a.windowed_height = screen_h;
        a.windowed_x = screen_x;
        a.windowed_y = screen_y;
    }
    void load_global() override { note("load_global"); }
    void save_settings() override { note("save_settings"); }
    void save_screen_settings() override { note("save_screen_settings"); }
    void quests_check_after_demo() override { note("quests_check_after_demo"); }
    void quests_fix_clear_duplicates() override { note("quests_fix_clear_duplicates"); }
    void quests_add_for_dungeon_dlc() override { note("quests_add_for_dungeon_dlc"); }

    InstanceId create_meta_menu(Scene& scene) override {
        note("create_meta_menu");
        return scene.create<FakeHub>("meta_screen", 150, 150)->id();
    }
    void destroy_meta_menu(Scene& scene) override {
        // Noted only when a hub is really there, so the count gives actual closings and not mere
        // requests.
        if (scene.any<FakeHub>()) note("destroy_meta_menu");
        scene.destroy_all<FakeHub>();
    }
    void destroy_quests_menu(Scene&) override { note("destroy_quests_menu"); }
    void destroy_korvapedia_menu(Scene&) override { note("destroy_korvapedia_menu"); }
    void meta_rebuild_on_return(Scene&) override { note("meta_rebuild_on_return"); }

    InstanceId create_game_menu_button(Scene& scene) override {
        note("create_game_menu_button");
        return ShellLinks::create_game_menu_button(scene);
    }
    void main_menu_create_buttons(Scene& scene) override {
        note("main_menu_create_buttons");
        ShellLinks::main_menu_create_buttons(scene);
    }
    void main_menu_destroy_buttons(Scene& scene) override {
        note("main_menu_destroy_buttons");
        ShellLinks::main_menu_destroy_buttons(scene);
    }
    void main_menu_buttons_sprites_and_align(Scene&) override { note("menu_align"); }
    void main_menu_buttons_sprites_and_align_promiser(Scene&) override { note("promiser_align"); }
    void destroy_detail_cards(Scene&) override { note("destroy_detail_cards"); }
    InstanceId create_cheats(Scene& scene) override {
        note("create_cheats");
        return ShellLinks::create_cheats(scene);
    }
    void create_menu_particles() override { note("create_menu_particles"); }
    bool all_details_available(Scene&) override { return details; }
};

// Owns everything the global slots point to, which is why the slots must be emptied before the
// fixture goes away.
class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Globals outlive a single test in the same process, so leftovers are cleared before
        // anything new is installed.
        reset_app();
        reset_globals();
        reset_services();
        locale = lang_english;
        // Process id plus test name keeps tests running in parallel out of each other's save
        // folder; the removal below clears what an earlier run with the same name left.
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_app_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        set_save_area(dir_.string());
        set_app_window(&window);
        set_shell_links(&links);
        AudioOptions ao;
        ao.silent = true;
        // Audio time stands still until a test raises now_ms, which makes fades repeatable.
        ao.clock = [this] { return now_ms; };
        audio = std::make_unique<Audio>(ao);
        AppServices& s = app_services();
        s.audio = audio.get();
        s.seed = 7;
        s.fonts_on_video = false;
        // The language is read when the store is made, so a test can change store_language after
        // SetUp but before start().
        s.make_store = [this] { return std::make_unique<OfflineStoreClient>(store_language); };
        EngineOptions eo;
        eo.headless = true;
        engine = std::make_unique<Engine>(eo);
    }
    void TearDown() override {
        // The engine goes first, while the audio, window and links its scene may use still exist.
        // The services are cleared next so that they never hold a pointer to destroyed audio.
        engine.reset();
        app_services() = AppServices{};
        audio.reset();
        set_shell_links(nullptr);
        set_app_window(nullptr);
        reset_services();
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(dir_, ec);
    }

    Scene& scene() { return engine->scene(); }
    // Start-up, then the four audio groups loaded, so that their gains are settled before
    // a test looks at them.
    o_main& start() {
        m = start_application(scene());
        // Waits on the real clock because now_ms does not move here; the 60 seconds turn a stuck
        // load into a failed expectation instead of a hang.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto all_loaded = [this] {
            for (int g = 0; g < kAudioGroupCount; ++g)
                if (!audio->group_loaded(static_cast<AudioGroup>(g))) return false;
            return true;
        };
        while (!all_loaded() && std::chrono::steady_clock::now() < until) {
            audio->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(all_loaded());
        return *m;
    }
    void frame() { engine->step_frame(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Esc goes down in one frame and up (released) in the next.
    void press(const std::string& key) {
        // The script line is stamped with the current frame: at frame 12 it reads "12 key " and
        // the key's name. The two frames stepped afterwards cover both the press and the release.
        const std::int64_t f = engine->frame();
        ScriptParse p = parse_input_script(std::to_string(f) + " key " + key + "\n");
        ASSERT_TRUE(p.ok()) << p.error;
        engine->set_input_script(InputScript(std::move(p.events)));
        frames(2);
    }
    FakeGame* add_battle(int phase) {
        // The phase is set through the creation callback, so it is already in place when create
        // returns.
        return scene().create<FakeGame>("GUI_1", 0, 0, [phase](FakeGame& g) { g.phase = phase; });
    }
    double gain(AudioGroup g) const { return audio->group_gain(g); }

    FakeWindow window;
    RecordingLinks links;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Engine> engine;
    o_main* m = nullptr;
    std::uint64_t now_ms = 1000;
    std::string store_language = "english";
    std::filesystem::path dir_;
};

}  // namespace kv::test
