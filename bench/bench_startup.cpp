// Start-up to the first frame: the application object's start-up (constants and the unit
// table, settings, texts, fonts, window, menu) and the first frame, which builds the main menu.
// Three figures: the whole program as a new process (headless, so it measures our own work and
// not the display server), the same in-process, and in-process with a hidden window whose first
// frame is drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

namespace {

namespace fs = std::filesystem;

fs::path scratch() {
    const fs::path p = fs::temp_directory_path() / ("korvane_bench_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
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
