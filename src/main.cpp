// Entry point: parses the flags, prepares the save area and the log, opens the window (unless
// headless) and the audio, and hands over to the application object, whose create event is
// the game's start-up.
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "battle_ui/gui_layout.h"
#include "campaign/campaign_install.h"
#include "meta_ui/meta_ui_install.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/services/audio.h"
#include "platform/video/fonts.h"
#include "platform/video/sdl_video.h"
#include "platform/video/sprites.h"
#include "shell/app_state.h"
#include "shell/menus/background.h"
#include "shell/o_main.h"

int main(int argc, char** argv) {
    kv::memory_setup();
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
    kv::log_info("data folder: " + kv::data_dir());
    // Headless too: text is measured with the fonts.
    kv::fonts_load_config_ahead();

    kv::Engine engine(opt);
    std::string error;
    if (!engine.load_input_script(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    kv::video_install_engine_hooks();
    std::unique_ptr<kv::VideoBackend> video;
    if (!opt.headless) {
        // The main menu's pictures are painted on workers while the window opens.
        kv::sprites_expect_window();
        kv::menu_art_paint_ahead();
        kv::VideoConfig vc;
        // Frames are paced by the loop's own sleeping, not by the display.
        vc.vsync = false;
        video = kv::make_sdl_video(vc);
        if (!video) {
            kv::log_error("no window could be opened; run with --headless to play without one");
            return 1;
        }
        engine.set_backend(video.get());
    }

    kv::AudioOptions ao;
    ao.silent = opt.headless;
    // Headless, a sound lasts its length in frames, not in wall-clock time: whether it is still
    // playing (and so whether it is played again) must not depend on how fast the machine runs.
    // So too when frames run unpaced, drawing only the screenshots.
    if (opt.headless || opt.draw_shots_only >= 0)
        ao.clock = [&engine] { return engine.frame_clock_ms(); };
    // With a window, the sounds are rendered once the first frame is on screen.
    ao.hold_loading = !opt.headless;
    kv::Audio audio(ao);

    kv::AppServices& services = kv::app_services();
    services.audio = &audio;
    services.seed = opt.seed;
    // Headless too: text is measured with the same fonts, so every box has its windowed size.
    services.fonts_on_video = true;
    // The main menu, the battle screen, battle saves and premade maps in place of the shell's
    // stand-ins, then the campaign's run creation and the between-battle screens.
    kv::install_battle_screen();
    kv::install_campaign();
    kv::install_meta_ui();
    kv::start_application(engine.scene());
    // Phones start the program again when the player quits; the scene is empty by then.
    engine.set_restart_handler([](kv::Engine& e) {
        kv::reset_app();
        kv::start_application(e.scene());
    });

    // The first frame is presented when the second begins, before its hooks run. The hook's
    // id outlives this block: the hook reads it to remove itself.
    int release_hook = -1;
    if (!opt.headless) {
        release_hook = engine.add_frame_hook([&engine, &audio, &release_hook] {
            if (engine.frame() < 1) return;
            audio.release_loading();
            engine.remove_frame_hook(release_hook);
        });
    }
    // Headless, nothing is presented: the first frame is done when the second begins.
    if (opt.headless) {
        engine.add_frame_hook([&engine] {
            if (engine.frame() == 1) kv::video_mark_first_frame();
        });
    }
    const int status = engine.run();
    kv::log_info("ended after " + std::to_string(engine.frame()) + " frames");
    // Everything that plays or draws goes before the audio and the window it uses.
    engine.scene().destroy_everything();
    services.audio = nullptr;
    kv::log_close();
    return status;
}
