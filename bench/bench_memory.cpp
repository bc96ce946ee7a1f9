// Resident memory of a battle beside that of a bare window, in one run: each is measured in a
// child process of its own (forked before either touches SDL), so neither inherits the other's
// pages. Two readings of each: *_MB is VmRSS, which counts the program's mapped files too (its
// libraries, fonts), and *_anon_MB is RssAnon plus RssShmem, the memory the program made.
// Counters: bare (a window and renderer at 1920 x 1080 clearing frames), battle (the whole
// program with sound, a battle on the board, after its deployment settled), above (the
// difference), end (the same battle played out, its turns ended until it is over), next (a
// second battle of other kinds after its deployment: what the first left behind shows here),
// peak_MB (the high-water mark) and first_frame_ms (the battle's first frame, start call
// included), with the battle's textures_MB and music_MB at its deployment and end_textures_MB,
// next_textures_MB.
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

#include "battle/controller/battle_setup.h"
#include "battle/controller/o_game.h"
#include "battle_ui/board/view.h"
#include "battle_ui/gui_layout.h"
#include "campaign/campaign_install.h"
#include "meta_ui/meta_ui_install.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/services/audio.h"
#include "platform/video/sdl_video.h"
#include "platform/video/draw.h"
#include "platform/video/fonts.h"
#include "platform/video/sprites.h"
#include "rules/globals.h"
#include "shell/app_state.h"
#include "shell/o_main.h"

namespace {

namespace fs = std::filesystem;

struct Reading {
    long rss_kb = -1;
    long anon_kb = -1;
    double textures_mb = 0;
    long frames = 0;  // frames played to reach it
    int phase = -1;   // the battle's phase then (10: over)
};

struct Figures {
    long rss_kb = -1;
    long anon_kb = -1;
    long hwm_kb = -1;
    Reading end, next;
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

// The memory the program made itself: anonymous pages and shared memory (the graphics driver's
// buffers), without the file-backed pages of its libraries and fonts.
long anon_kb() {
    const long a = status_kb("RssAnon:"), sh = status_kb("RssShmem:");
    return a < 0 || sh < 0 ? -1 : a + sh;
}

double textures_mb() {
    double mb = 0;
    for (const auto& [name, bytes] : kv::sprite_texture_sizes()) mb += bytes / 1048576.0;
    return mb;
}

// KORVANE_MEMORY_LIST=N: the N largest textures, to see where the pixels go.
void list_textures(const char* when) {
    const char* list = std::getenv("KORVANE_MEMORY_LIST");
    if (!list) return;
    auto sizes = kv::sprite_texture_sizes();
    std::sort(sizes.begin(), sizes.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    const std::size_t n = std::min<std::size_t>(sizes.size(), std::atoi(list));
    std::fprintf(stderr, "textures, %s:\n", when);
    for (std::size_t i = 0; i < n; ++i)
        std::fprintf(stderr, "%8.2f MB  %s\n", sizes[i].second / 1048576.0, sizes[i].first.c_str());
}

Reading reading() {
    Reading r;
    r.rss_kb = status_kb("VmRSS:");
    r.anon_kb = anon_kb();
    r.textures_mb = textures_mb();
    return r;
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
    f.anon_kb = anon_kb();
    f.hwm_kb = status_kb("VmHWM:");
    f.ok = 1;
    return f;
}

// The program as main() builds it, with sound, and a battle of the campaign's middle size.
Figures battle() {
    kv::memory_setup();  // as main() does
    const fs::path dir = fs::temp_directory_path() / ("korvane_bench_mem_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Removed however the battle goes.
    struct Remove {
        fs::path p;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } remove{dir};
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
    f.anon_kb = anon_kb();
    auto sizes = kv::sprite_texture_sizes();
    for (const auto& [name, bytes] : sizes) f.textures_mb += bytes / 1048576.0;
    list_textures("deployed");
    f.music_mb = audio.music_bytes() / 1048576.0;
    f.surfaces_mb = kv::surface_bytes() / 1048576.0;
    const kv::FontCacheStats fc = kv::font_cache_stats();
    f.text_mb = fc.bytes / 1048576.0;
    f.text_entries = static_cast<long>(fc.entries);
    f.first_frame_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();

    // The battle played out as a player who ends every turn: the enemies come, fight and die,
    // with every kind's poses and every effect they bring.
    // At the quickest animations, and drawn every 20th frame only (a software renderer draws a
    // few frames a second): each pose and effect still shows and is painted.
    kv::globals().anim_speed_setting = 3;
    long played = 0;
    for (long i = 0; i < 20000; ++i, ++played) {
        kv::o_game* live = kv::find_game(engine->scene());
        if (!live || live->st.game_phase == 10) break;
        const int p = live->st.game_phase;
        if ((p == 0 || p == 5) && !live->wait_for_anim) live->end_turn_pressed();
        engine->set_backend(i % 20 == 0 ? video.get() : nullptr);
        engine->step_frame();
    }
    engine->set_backend(video.get());
    for (int i = 0; i < 120; ++i) engine->step_frame();
    f.end = reading();
    f.end.frames = played;
    if (const kv::o_game* over = kv::find_game(engine->scene())) f.end.phase = over->st.game_phase;
    list_textures("at the end");

    // The next battle, of other kinds, as the game starts one after a battle went.
    engine->scene().destroy_all<kv::o_game>();
    kv::destroy_battle_screen(engine->scene());
    for (int i = 0; i < 60; ++i) engine->step_frame();
    m.enemies = "ппппллллЛЛЛЛ";
    run.start_unitpool = "ffffff";
    if (kv::start_battle_on_screen(engine->scene(), m, run, &error)) {
        for (int i = 0; i < 3000 && kv::find_game(engine->scene()) &&
                        kv::find_game(engine->scene())->st.game_phase != 5;
             ++i)
            engine->step_frame();
        for (int i = 0; i < 120; ++i) engine->step_frame();
        f.next = reading();
        list_textures("the next battle deployed");
    }
    f.hwm_kb = status_kb("VmHWM:");
    f.ok = 1;
    engine->scene().destroy_everything();
    engine->scene().flush();
    kv::app_services() = kv::AppServices{};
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
    state.counters["bare_anon_MB"] = bare.anon_kb / 1024.0;
    state.counters["battle_anon_MB"] = game.anon_kb / 1024.0;
    state.counters["above_anon_MB"] = (game.anon_kb - bare.anon_kb) / 1024.0;
    state.counters["end_MB"] = game.end.rss_kb / 1024.0;
    state.counters["end_anon_MB"] = game.end.anon_kb / 1024.0;
    state.counters["end_textures_MB"] = game.end.textures_mb;
    state.counters["end_frames"] = game.end.frames;
    state.counters["end_phase"] = game.end.phase;
    state.counters["next_MB"] = game.next.rss_kb / 1024.0;
    state.counters["next_anon_MB"] = game.next.anon_kb / 1024.0;
    state.counters["next_textures_MB"] = game.next.textures_mb;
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
