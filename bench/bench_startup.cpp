// Start-up to the first frame: the application object's start-up (constants and the unit
// table, settings, texts, fonts, window, menu) and the first frame, which builds the main menu.
// The whole program as a new process beside a bare SDL program started the same way, headless
// and with a window (the window ones need a display: scripts/bench_startup.sh runs them under
// Xvfb), with their ratio: each timed from its start until it writes a byte to the pipe named by
// KORVANE_FIRST_FRAME_FD, when its first frame is on screen (headless: done), so closing the
// window and ending the process is not counted. Then the start in-process, headless and with a
// hidden window. Started with KORVANE_BENCH_BARE=headless, =window or =fullscreen, this program
// is the bare one: SDL (and a window presenting one frame), nothing of the game.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// As the game's video_mark_first_frame, written again so the bare program uses nothing of ours.
void bare_mark_first_frame() {
    const char* fd = std::getenv("KORVANE_FIRST_FRAME_FD");
    if (!fd) return;
    const int n = std::atoi(fd);
    const char byte = '1';
    if (n >= 3 && ::write(n, &byte, 1) == 1) ::close(n);
}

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
        bare_mark_first_frame();
        SDL_DestroyRenderer(r);
        SDL_DestroyWindow(w);
    } else {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        bare_mark_first_frame();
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

// The descriptor the started program writes its first-frame byte to.
constexpr int first_frame_fd = 9;

// Starts a program with its output dropped: milliseconds from its start to its first frame
// (the byte on the pipe), or -1 when it never got there or did not end well.
double run_ms(const std::vector<std::string>& argv, const std::vector<std::string>& env_add) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> env_s;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "KORVANE_FIRST_FRAME_FD=", 23) != 0) env_s.emplace_back(*e);
    for (const std::string& e : env_add) env_s.push_back(e);
    env_s.push_back("KORVANE_FIRST_FRAME_FD=" + std::to_string(first_frame_fd));
    std::vector<char*> av, ev;
    for (const std::string& a : argv) av.push_back(const_cast<char*>(a.c_str()));
    av.push_back(nullptr);
    for (const std::string& e : env_s) ev.push_back(const_cast<char*>(e.c_str()));
    ev.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The copy is left open across exec; the pipe's own ends close there.
    posix_spawn_file_actions_adddup2(&fa, fds[1], first_frame_fd);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, av[0], &fa, nullptr, av.data(), ev.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return -1;
    }
    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::read(fds[0], &byte, 1);
    } while (got < 0 && errno == EINTR);
    const auto t1 = std::chrono::steady_clock::now();
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        got != 1)
        return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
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
// first frame: bare_ms and game_ms are medians, ratio is game over bare (the goals: 2 headless,
// 1.5 with a window). With a window, the game in a 1280 x 720 window beside a bare 1280 x 720
// window (bare_ms, game_ms, ratio), and as on a first start, desktop fullscreen, beside a bare
// desktop-fullscreen window (fs_bare_ms, fs_game_ms, fs_ratio). KORVANE_BENCH_BEFORE names
// another build of the game, started in the same iterations (before_game_ms, before_ratio,
// fs_before_...): an earlier build against this one, side by side.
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
    const char* before_env = std::getenv("KORVANE_BENCH_BEFORE");
    const fs::path before = before_env && *before_env ? fs::path(before_env) : fs::path();
    if (!before.empty() && !fs::exists(before)) {
        state.SkipWithError("KORVANE_BENCH_BEFORE names no program");
        return;
    }
    const std::string mode = window ? "window" : "headless";
    const auto game_in = [&](const fs::path& program, const fs::path& dir) {
        // Two frames: the first is presented when the second begins.
        std::vector<std::string> g = {program.string(), "--frames", "2", "--save-dir",
                                      dir.string()};
        if (!window) g.insert(g.begin() + 1, "--headless");
        return g;
    };
    // The games to time: this build, then the earlier one; each plain and (windowed) fullscreen.
    std::vector<fs::path> programs = {exe};
    if (!before.empty()) programs.push_back(before);
    std::vector<std::vector<std::string>> games, fs_games;
    std::vector<fs::path> dirs;
    const std::vector<std::string> quiet = {"SDL_AUDIODRIVER=dummy"};
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::string tag = i ? "before_" : "";
        const fs::path dir = scratch() / ("beside_" + tag + mode);
        const fs::path fs_dir = scratch() / ("beside_" + tag + "fullscreen");
        dirs.push_back(dir);
        dirs.push_back(fs_dir);
        games.push_back(game_in(programs[i], dir));
        fs_games.push_back(game_in(programs[i], fs_dir));
        // A first start writes the settings and the logs: not what a start costs. Then the
        // windowed game is told its window.
        run_ms(games.back(), quiet);
        if (window) {
            run_ms(fs_games.back(), quiet);
            std::ofstream(dir / "settings.ini")
                << "[Settings]\nfullscreen=\"0\"\nwindowed_width=\"1280\"\n"
                   "windowed_height=\"720\"\nwindowed_x=\"-1\"\nwindowed_y=\"-1\"\n";
        }
    }
    const std::vector<std::string> bare = {self_exe().string()};
    std::vector<double> b, fb;
    std::vector<std::vector<double>> g(programs.size()), fg(programs.size());
    bool failed = false;
    for (auto _ : state) {
        const double tb = run_ms(bare, {"KORVANE_BENCH_BARE=" + mode});
        const double tfb = window ? run_ms(bare, {"KORVANE_BENCH_BARE=fullscreen"}) : 0;
        if (tb < 0 || tfb < 0) {
            state.SkipWithError("the bare program failed");
            break;
        }
        b.push_back(tb);
        fb.push_back(tfb);
        for (std::size_t i = 0; i < programs.size() && !failed; ++i) {
            const double tg = run_ms(games[i], quiet);
            const double tfg = window ? run_ms(fs_games[i], quiet) : 0;
            failed = tg < 0 || tfg < 0;
            g[i].push_back(tg);
            fg[i].push_back(tfg);
        }
        if (failed) {
            state.SkipWithError("korvane failed (or never showed a first frame)");
            break;
        }
    }
    for (const fs::path& d : dirs) fs::remove_all(d);
    const auto put = [&state](const std::string& pre, double mb, double mg) {
        state.counters[pre + "bare_ms"] = mb;
        state.counters[pre + "game_ms"] = mg;
        state.counters[pre + "ratio"] = mb > 0 ? mg / mb : 0;
    };
    put("", median(b), median(g[0]));
    if (window) put("fs_", median(fb), median(fg[0]));
    if (programs.size() > 1) {
        state.counters["before_game_ms"] = median(g[1]);
        state.counters["before_ratio"] = median(b) > 0 ? median(g[1]) / median(b) : 0;
        if (window) {
            state.counters["fs_before_game_ms"] = median(fg[1]);
            state.counters["fs_before_ratio"] = median(fb) > 0 ? median(fg[1]) / median(fb) : 0;
        }
    }
}
void BM_StartupBesideBareHeadless(benchmark::State& state) {
    startup_beside_bare(state, false);
}
BENCHMARK(BM_StartupBesideBareHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_StartupBesideBareWindow(benchmark::State& state) {
    startup_beside_bare(state, true);
}
BENCHMARK(BM_StartupBesideBareWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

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
