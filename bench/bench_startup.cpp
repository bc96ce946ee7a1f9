// Start-up to the first frame: the application object's start-up (constants and the unit
// table, settings, texts, fonts, window, menu) and the first frame, which builds the main menu.
// The whole program as a new process beside a bare SDL program started the same way, headless
// and with a window (the window ones need a display: scripts/bench_startup.sh runs them under
// Xvfb), with their ratio; then the start in-process, headless and with a hidden window.
// Started with KORVANE_BENCH_BARE=headless, =window or =fullscreen, this program is the bare
// one: SDL (and a window presenting one frame), nothing of the game.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "battle_ui/gui_layout.h"
#include "campaign/campaign_install.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "platform/services/audio.h"
#include "platform/video/sdl_video.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The bare program: what any SDL program pays before its first frame.
int bare_program(bool window, bool fullscreen) {
    if (!window) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
    if (window) {
        // A plain window, or the one the game opens on a first start: desktop fullscreen.
        SDL_Window* w = SDL_CreateWindow(
            "bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
            SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
        if (!r) return 1;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 20, 30, 40, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        SDL_DestroyRenderer(r);
        SDL_DestroyWindow(w);
    } else {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    SDL_Quit();
    return 0;
}

// Runs before the benchmarks are set up, so the bare program loads nothing else of ours.
[[maybe_unused]] const bool bare_mode = [] {
    const char* m = std::getenv("KORVANE_BENCH_BARE");
    if (!m) return false;
    std::_Exit(bare_program(std::strcmp(m, "headless") != 0, std::strcmp(m, "fullscreen") == 0));
}();

// Every run's scratch folder, removed when the benchmarks end.
struct Scratch {
    fs::path root = fs::temp_directory_path() / ("korvane_bench_" + std::to_string(::getpid()));
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

fs::path scratch() {
    static Scratch s;
    fs::create_directories(s.root);
    return s.root;
}

fs::path self_exe() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

// Starts a program with its output dropped and waits for it: milliseconds, or -1 on failure.
double run_ms(const std::vector<std::string>& argv, const std::vector<std::string>& env_add) {
    std::vector<std::string> env_s;
    for (char** e = environ; *e; ++e) env_s.emplace_back(*e);
    for (const std::string& e : env_add) env_s.push_back(e);
    std::vector<char*> av, ev;
    for (const std::string& a : argv) av.push_back(const_cast<char*>(a.c_str()));
    av.push_back(nullptr);
    for (const std::string& e : env_s) ev.push_back(const_cast<char*>(e.c_str()));
    ev.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, av[0], &fa, nullptr, av.data(), ev.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
        .count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The program beside this benchmark's folder (build/bench/.. /korvane).
fs::path program() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path().parent_path() / "korvane";
}

void BM_ProcessToFirstFrameHeadless(benchmark::State& state) {
    const fs::path exe = program();
    if (exe.empty() || !fs::exists(exe)) {
        state.SkipWithError("korvane not built beside the benchmarks");
        return;
    }
    const fs::path dir = scratch() / "process";
    const std::string cmd =
        exe.string() + " --headless --frames 1 --save-dir " + dir.string() + " > /dev/null 2>&1";
    for (auto _ : state) {
        const int rc = std::system(cmd.c_str());
        if (rc == -1 || !WIFEXITED(rc) || WEXITSTATUS(rc) != 0) {
            state.SkipWithError("korvane failed");
            break;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ProcessToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);

// The game and the bare program started one after the other, each iteration both, each to its
// exit: bare_ms and game_ms are medians, ratio is game over bare (the goals: 2 headless, 1.5 with
// a window). With a window, the game in a 1280 x 720 window beside a bare 1280 x 720 window
// (bare_ms, game_ms, ratio), and as on a first start, desktop fullscreen, beside a bare
// desktop-fullscreen window (fs_bare_ms, fs_game_ms, fs_ratio).
void startup_beside_bare(benchmark::State& state, bool window) {
    const fs::path exe = program();
    if (exe.empty() || !fs::exists(exe)) {
        state.SkipWithError("korvane not built beside the benchmarks");
        return;
    }
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run: scripts/bench_startup.sh)");
        return;
    }
    const std::string mode = window ? "window" : "headless";
    const auto game_in = [&](const fs::path& dir) {
        std::vector<std::string> g = {exe.string(), "--frames", "1", "--save-dir", dir.string()};
        if (!window) g.insert(g.begin() + 1, "--headless");
        return g;
    };
    const fs::path dir = scratch() / ("beside_" + mode), fs_dir = scratch() / "beside_fullscreen";
    const std::vector<std::string> game = game_in(dir), fs_game = game_in(fs_dir);
    const std::vector<std::string> bare = {self_exe().string()};
    const std::vector<std::string> quiet = {"SDL_AUDIODRIVER=dummy"};
    // A first start writes the settings and the logs: not what a start costs. Then the
    // windowed game is told its window.
    run_ms(game, quiet);
    if (window) {
        run_ms(fs_game, quiet);
        std::ofstream(dir / "settings.ini") << "[Settings]\nfullscreen=\"0\"\nwindowed_width=\"1280\"\n"
                                               "windowed_height=\"720\"\nwindowed_x=\"-1\"\n"
                                               "windowed_y=\"-1\"\n";
    }
    std::vector<double> b, g, fb, fg;
    for (auto _ : state) {
        const double tb = run_ms(bare, {"KORVANE_BENCH_BARE=" + mode});
        const double tg = run_ms(game, quiet);
        const double tfb = window ? run_ms(bare, {"KORVANE_BENCH_BARE=fullscreen"}) : 0;
        const double tfg = window ? run_ms(fs_game, quiet) : 0;
        if (tb < 0 || tfb < 0 || tg < 0 || tfg < 0) {
            state.SkipWithError(tg < 0 || tfg < 0 ? "korvane failed" : "the bare program failed");
            break;
        }
        b.push_back(tb);
        g.push_back(tg);
        fb.push_back(tfb);
        fg.push_back(tfg);
    }
    fs::remove_all(dir);
    fs::remove_all(fs_dir);
    const auto put = [&state](const std::string& pre, double mb, double mg) {
        state.counters[pre + "bare_ms"] = mb;
        state.counters[pre + "game_ms"] = mg;
        state.counters[pre + "ratio"] = mb > 0 ? mg / mb : 0;
    };
    put("", median(b), median(g));
    if (window) put("fs_", median(fb), median(fg));
}
void BM_StartupBesideBareHeadless(benchmark::State& state) {
    startup_beside_bare(state, false);
}
BENCHMARK(BM_StartupBesideBareHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_StartupBesideBareWindow(benchmark::State& state) {
    startup_beside_bare(state, true);
}
BENCHMARK(BM_StartupBesideBareWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// One start in this process: a fresh engine, o_main's start-up and the first frame.
void start_once(bool window, benchmark::State& state) {
    kv::reset_app();
    kv::reset_globals();
    kv::reset_services();
    kv::AudioOptions ao;
    ao.silent = true;
    kv::Audio audio(ao);
    kv::AppServices& s = kv::app_services();
    s = kv::AppServices{};
    s.audio = &audio;
    s.seed = 1;
    // The fonts are opened and measured with or without a window, as the program does.
    s.fonts_on_video = true;
    kv::EngineOptions eo;
    eo.headless = !window;
    kv::Engine engine(eo);
    std::unique_ptr<kv::VideoBackend> video;
    if (window) {
        kv::VideoConfig vc;
        vc.hidden = true;
        vc.vsync = false;
        video = kv::make_sdl_video(vc);
        if (!video) {
            state.SkipWithError("no window can be opened here");
            return;
        }
        engine.set_backend(video.get());
    }
    // The real main menu and battle screen, as the program installs them.
    kv::install_battle_screen();
    kv::install_campaign();
    kv::start_application(engine.scene());
    engine.step_frame();
    benchmark::DoNotOptimize(kv::app().paused);
    engine.scene().destroy_everything();
    kv::uninstall_battle_screen();
    s = kv::AppServices{};
}

void BM_InProcessToFirstFrameHeadless(benchmark::State& state) {
    kv::set_save_area((scratch() / "inproc").string());
    for (auto _ : state) start_once(false, state);
}
BENCHMARK(BM_InProcessToFirstFrameHeadless)->Unit(benchmark::kMillisecond);

void BM_InProcessToFirstFrameWindow(benchmark::State& state) {
    kv::set_save_area((scratch() / "window").string());
    kv::video_install_engine_hooks();
    for (auto _ : state) start_once(true, state);
}
BENCHMARK(BM_InProcessToFirstFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
