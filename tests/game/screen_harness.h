// The program as main() puts it together, with a window and the battle screen installed, for
// the tests that drive it frame by frame under Xvfb and take screenshots.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "battle/controller/o_game.h"
#include "battle_ui/gui_layout.h"
#include "campaign/campaign_install.h"
#include "meta_ui/meta_ui_install.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/audio.h"
#include "platform/video/sdl_video.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "xvfb_server.h"

namespace kv::test {

struct ScreenSetup {
    std::uint64_t seed = 4;
    bool campaign = false;  // install the campaign screens too
    bool meta = false;      // and the between-battle screens, as main() does
    // From 0: draw only the last frame of each frames() call and this many before it (unless
    // KORVANE_DRAW_EVERY_FRAME is set), for pictures that need no earlier frame drawn.
    int draw_before_shots = -1;
};

class ScreenHarness {
  public:
    ScreenHarness(const std::filesystem::path& dir, int w, int h, ScreenSetup setup = {}) {
        set_save_area(dir.string());
        log_open((dir / "debug.log").string());
        install_battle_screen();
        if (setup.campaign) install_campaign();
        if (setup.meta) install_meta_ui();
        EngineOptions eo;
        if (setup.draw_before_shots >= 0 && !std::getenv("KORVANE_DRAW_EVERY_FRAME"))
            eo.draw_shots_only = setup.draw_before_shots;
        engine = std::make_unique<Engine>(eo);
        video_install_engine_hooks();
        VideoConfig vc;
        vc.width = w;
        vc.height = h;
        vc.vsync = false;
        vc.software = true;
        video = make_sdl_video(vc);
        if (video) engine->set_backend(video.get());
        AudioOptions ao;
        ao.silent = true;
        audio = std::make_unique<Audio>(ao);
        app_services().audio = audio.get();
        app_services().seed = setup.seed;
        app_services().fonts_on_video = video != nullptr;
        main = start_application(engine->scene());
        app().fullscreen = 0;
        app().windowed_width = w;
        app().windowed_height = h;
        main->gui_resize();
    }
    ~ScreenHarness() {
        engine->scene().destroy_everything();
        engine->scene().flush();
        app_services() = AppServices{};
        engine.reset();
        video.reset();
        audio.reset();
        log_close();
    }
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    void frames(int n) {
        if (n > 0) engine->want_drawn(engine->frame() + n - 1);
        for (int i = 0; i < n; ++i) engine->step_frame();
    }
    // Script lines relative to the next frame ("0 keydown shift\n40 keyup shift").
    void script(const std::string& lines) {
        const auto f = engine->frame();
        std::string text;
        std::size_t pos = 0;
        while (pos < lines.size()) {
            const std::size_t end = lines.find('\n', pos);
            const std::string line = lines.substr(pos, end == std::string::npos ? end : end - pos);
            pos = end == std::string::npos ? lines.size() : end + 1;
            if (line.empty()) continue;
            const std::size_t sp = line.find(' ');
            text += std::to_string(f + std::stoll(line.substr(0, sp))) + line.substr(sp) + "\n";
        }
        ScriptParse p = parse_input_script(text);
        engine->set_input_script(InputScript(std::move(p.events)));
    }
    // Enter goes down and up, as the player presses it.
    void enter() { script("0 key enter"); }
    o_game* game() { return find_game(engine->scene()); }
    int phase() {
        o_game* g = game();
        return g ? g->st.game_phase : -1;
    }
    // Steps until `done`; with draw_before_shots these frames are not drawn, so a picture
    // wants frames() after it.
    bool run_until(int limit, const std::function<bool()>& done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine->step_frame();
        }
        return done();
    }
    // A battle started as the game starts one, once the window has drawn a few frames;
    // nullptr, with the reason in `error`, when it does not start.
    o_game* start_battle(const MissionArgs& m, const RunState& run, std::string* error) {
        frames(10);
        main->game_unpause();
        return start_battle_on_screen(engine->scene(), m, run, error);
    }
    // The picture of the last frame run, which must have been drawn.
    bool shot(const std::filesystem::path& p) {
        if (engine->last_drawn_frame() != engine->frame() - 1) {
            ADD_FAILURE() << p.filename() << ": frame " << engine->frame() - 1 << " was not drawn";
            return false;
        }
        return video && video->save_screenshot(p.string());
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<VideoBackend> video;
    std::unique_ptr<Audio> audio;
    o_main* main = nullptr;
};

// The small battle most screen tests start from: four kinds of enemy on the default board
// against two footmen and an archer.
inline MissionArgs small_mission() {
    MissionArgs m;
    m.enemies = "rrrooookkkkuuuu";
    return m;
}
inline RunState small_run() {
    RunState run;
    run.start_unitpool = "ffa";
    return run;
}

// Runs this test binary again under a virtual display of its own, with `env_var` naming
// `dir` (so the inner run knows it is one), limited to `filter`; what it prints goes to `out`.
// The exit status as std::system gives it.
inline int run_screen_child(const std::string& env_var, const std::filesystem::path& dir,
                            const std::string& filter, int timeout_s,
                            const std::filesystem::path& out) {
    const std::string cmd = env_var + "=" + dir.string() +
                            " ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software "
                            "SDL_AUDIODRIVER=dummy timeout " + std::to_string(timeout_s) +
                            " xvfb-run -a -n " + xvfb_server_num() +
                            " -s \"-screen 0 1920x1080x24\" /proc/" + std::to_string(::getpid()) +
                            "/exe --gtest_filter=" + filter + " > " + out.string() + " 2>&1";
    return std::system(cmd.c_str());
}

// The outer half of a screen test: a folder of its own (kept with KORVANE_KEEP_SHOTS), and
// its inner runs under a virtual display of their own, each writing `<name>.out`.
struct ScreenChildSetup {
    const char* env_var;  // names the folder in the inner run
    const char* suite;    // the inner tests' suite
    const char* folder;   // prefix of the folder's name
    int timeout_s = 400;
    bool skip_under_sanitizers = false;  // minutes of software drawing there
    bool folder_per_test = false;
};

class ScreenChildTest : public ::testing::Test {
  protected:
    explicit ScreenChildTest(ScreenChildSetup setup) : setup_(setup) {}
    void SetUp() override {
        if (std::getenv(setup_.env_var)) GTEST_SKIP() << "inner run";
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_ADDRESS__)
        if (setup_.skip_under_sanitizers)
            GTEST_SKIP() << "minutes of software drawing under the sanitizers";
#endif
        std::string name = std::string(setup_.folder) + std::to_string(::getpid());
        if (setup_.folder_per_test)
            name +=
                std::string("_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty() && !std::getenv("KORVANE_KEEP_SHOTS"))
            std::filesystem::remove_all(dir_, ec);
    }
    // Runs the inner test `test` (a gtest filter within the suite); what it prints goes to
    // `<out_name>.out`, by default `<test>.out`.
    int child(const std::string& test, const std::string& out_name = "") {
        const std::string name = out_name.empty() ? test : out_name;
        return run_screen_child(setup_.env_var, dir_, std::string(setup_.suite) + "." + test,
                                setup_.timeout_s, dir_ / (name + ".out"));
    }
    std::string out(const std::string& name) const {
        std::ifstream in(dir_ / (name + ".out"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir_;

  private:
    ScreenChildSetup setup_;
};

}  // namespace kv::test
