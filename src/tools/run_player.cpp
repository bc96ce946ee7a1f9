// korvane-run: plays whole runs headless and prints JSON Lines (see docs/battle-runner.md).
#include <SDL.h>

#include <iostream>
#include <string>
#include <vector>

#include "battle_ui/battle_ui_install.h"
#include "tools/run_player_lib.h"
#include "tools/runner_copies.h"
#include "tools/runner_maps.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    kv::RunPlayerOptions options;
    std::string error;
    if (!kv::parse_run_player_args(args, options, error)) {
        std::cerr << "korvane-run: " << error << "\n" << kv::run_player_usage();
        return 2;
    }
    // Never reach for a display or a sound card.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    kv::install_runner_map_loader();
    kv::install_runner_copy_shedding();
    return kv::run_player(options, std::cout, std::cerr, &kv::battle_ui());
}
