// Entry point: parses the flags, prepares the save area, the log and the random streams, opens
// the window (unless headless) and runs the frame loop.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/services/audio.h"
#include "platform/video/sdl_video.h"

#include <SDL.h>

namespace {

std::uint64_t default_seed() { return static_cast<std::uint64_t>(SDL_GetPerformanceCounter()); }

}  // namespace

int main(int argc, char** argv) {
    kv::OptionsParse parsed = kv::parse_options(argc, argv);
    const std::string program = argc > 0 ? argv[0] : "korvane";
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), kv::options_usage(program).c_str());
        return 2;
    }
    kv::EngineOptions& opt = parsed.options;
    if (opt.help) {
        std::fputs(kv::options_usage(program).c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("%s\n", kv::version_text);
        return 0;
    }
    // Headless runs must never reach for a display or a sound card.
    if (opt.headless) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (!opt.save_dir.empty()) kv::set_save_area(opt.save_dir);
    if (!opt.data_dir.empty()) kv::set_data_dir(opt.data_dir);
    kv::log_open(kv::save_path("debug.log"));
    kv::rng_seed_all(opt.seed ? *opt.seed : default_seed());

    kv::Engine engine(opt);
    std::string error;
    if (!engine.load_input_script(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    kv::video_install_engine_hooks();
    std::unique_ptr<kv::VideoBackend> video;
    if (!opt.headless) {
        kv::VideoConfig vc;
        video = kv::make_sdl_video(vc);
        if (!video) {
            kv::log_error("no window could be opened; run with --headless to play without one");
            return 1;
        }
        engine.set_backend(video.get());
    }

    kv::AudioOptions ao;
    ao.silent = opt.headless;
    kv::Audio audio(ao);
    audio.load_groups_async();
    audio.set_on_group_loaded([&audio](kv::AudioGroup g) {
        if (g == kv::AudioGroup::MenuMusic) audio.music_play("snd_bg_menu_theme", 1000);
    });
    engine.add_frame_hook([&audio] { audio.update(); });

    const int status = engine.run();
    kv::log_close();
    return status;
}
