// Resident memory of a battle beside that of a bare window, in one run: each is measured in a
// child process of its own (forked before either touches SDL), so neither inherits the other's
// pages. Counters: bare_MB (a window and renderer at 1920 x 1080 clearing frames), battle_MB
// (the whole program with sound, a battle on the board, after its deployment settled),
// above_MB (the difference), peak_MB (the battle's high-water mark) and first_frame_ms (the
// battle's first frame, start call included), with the battle's textures_MB and music_MB.
// Needs a display: run under xvfb-run (scripts/bench_memory.sh).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "battle/battle_setup.h"
#include "battle/o_game.h"
#include "battle_ui/gui_layout.h"
#include "campaign/campaign_install.h"
#include "meta_ui/meta_ui_install.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/audio.h"
#include "platform/video/sdl_video.h"
#include "platform/video/draw.h"
#include "platform/video/fonts.h"
#include "platform/video/sprites.h"
#include "shell/app_state.h"
#include "shell/o_main.h"

namespace {

namespace fs = std::filesystem;

struct Figures {
    long rss_kb = -1;
    long hwm_kb = -1;
    double textures_mb = 0, music_mb = 0, text_mb = 0, surfaces_mb = 0;
    long text_entries = 0;
    double first_frame_ms = 0;
    int ok = 0;
};

long status_kb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
    return -1;
}

Figures in_child(const std::function<Figures()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const Figures f = fn();
        [[maybe_unused]] const auto w = ::write(fds[1], &f, sizeof f);
        ::_exit(0);
    }
    ::close(fds[1]);
    Figures f;
    if (pid < 0 || ::read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f = {};
    ::close(fds[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return f;
}

kv::VideoConfig window_config() {
    kv::VideoConfig vc;
    vc.width = 1920;
    vc.height = 1080;
    vc.vsync = false;
    return vc;
}

// The floor: SDL, a window and its renderer, and nothing of the game.
Figures bare_window() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return {};
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1920, 1080, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (!r) return {};
    for (int i = 0; i < 60; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 20, 30, 40, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    Figures f;
    f.rss_kb = status_kb("VmRSS:");
    f.hwm_kb = status_kb("VmHWM:");
    f.ok = 1;
    return f;
}

// The program as main() builds it, with sound, and a battle of the campaign's middle size.
Figures battle() {
    const fs::path dir = fs::temp_directory_path() / ("korvane_bench_mem_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    kv::set_save_area(dir.string());
    kv::log_open((dir / "debug.log").string());
    kv::log_set_quiet(true);
    kv::install_battle_screen();
    kv::install_campaign();
    kv::install_meta_ui();
    auto engine = std::make_unique<kv::Engine>(kv::EngineOptions{});
    kv::video_install_engine_hooks();
    auto video = kv::make_sdl_video(window_config());
    if (!video) return {};
    engine->set_backend(video.get());
    kv::Audio audio(kv::AudioOptions{});
    kv::app_services().audio = &audio;
    kv::app_services().seed = 7;
    kv::app_services().fonts_on_video = true;
    kv::o_main* main = kv::start_application(engine->scene());
    for (int i = 0; i < 60; ++i) engine->step_frame();
    main->game_unpause();

    kv::MissionArgs m;
    m.map = "RNDM53211";
    m.enemies = "rrrrooookkkkuuuu";
    kv::RunState run;
    run.start_unitpool = "ffaaee";
    std::string error;
    const auto t0 = std::chrono::steady_clock::now();
    kv::o_game* g = kv::start_battle_on_screen(engine->scene(), m, run, &error);
    if (!g) return {};
    engine->step_frame();
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000 && kv::find_game(engine->scene()) &&
                    kv::find_game(engine->scene())->st.game_phase != 5;
         ++i)
        engine->step_frame();
    for (int i = 0; i < 120; ++i) engine->step_frame();

    Figures f;
    f.rss_kb = status_kb("VmRSS:");
    f.hwm_kb = status_kb("VmHWM:");
    auto sizes = kv::sprite_texture_sizes();
    for (const auto& [name, bytes] : sizes) f.textures_mb += bytes / 1048576.0;
    // KORVANE_MEMORY_LIST=N: the N largest textures, to see where the pixels go.
    if (const char* list = std::getenv("KORVANE_MEMORY_LIST")) {
        std::sort(sizes.begin(), sizes.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
        const std::size_t n = std::min<std::size_t>(sizes.size(), std::atoi(list));
        for (std::size_t i = 0; i < n; ++i)
            std::fprintf(stderr, "%8.2f MB  %s\n", sizes[i].second / 1048576.0, sizes[i].first.c_str());
    }
    f.music_mb = audio.music_bytes() / 1048576.0;
    f.surfaces_mb = kv::surface_bytes() / 1048576.0;
    const kv::FontCacheStats fc = kv::font_cache_stats();
    f.text_mb = fc.bytes / 1048576.0;
    f.text_entries = static_cast<long>(fc.entries);
    f.first_frame_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    f.ok = 1;
    engine->scene().destroy_everything();
    engine->scene().flush();
    kv::app_services() = kv::AppServices{};
    fs::remove_all(dir);
    return f;
}

Figures bare_placeholder() {
    Figures f;
    f.rss_kb = f.hwm_kb = 0;
    f.ok = 1;
    return f;
}

void BM_BattleMemoryAboveABareWindow(benchmark::State& state) {
    Figures bare, game;
    // KORVANE_MEMORY_INLINE=1: the battle runs in this process, for heaptrack and the like.
    const bool inline_battle = std::getenv("KORVANE_MEMORY_INLINE") != nullptr;
    for (auto _ : state) {
        bare = inline_battle ? bare_placeholder() : in_child(bare_window);
        game = inline_battle ? battle() : in_child(battle);
    }
    if (!bare.ok || !game.ok) {
        state.SkipWithError("no window (run under xvfb-run) or the battle did not start");
        return;
    }
    state.counters["bare_MB"] = bare.rss_kb / 1024.0;
    state.counters["battle_MB"] = game.rss_kb / 1024.0;
    state.counters["above_MB"] = (game.rss_kb - bare.rss_kb) / 1024.0;
    state.counters["peak_MB"] = game.hwm_kb / 1024.0;
    state.counters["first_frame_ms"] = game.first_frame_ms;
    state.counters["textures_MB"] = game.textures_mb;
    state.counters["music_MB"] = game.music_mb;
    state.counters["surfaces_MB"] = game.surfaces_mb;
    state.counters["text_MB"] = game.text_mb;
    state.counters["texts"] = game.text_entries;
}
BENCHMARK(BM_BattleMemoryAboveABareWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
