// korvane-battle: plays one battle headless and prints JSON Lines (see docs/battle-runner.md).
#include <SDL.h>

#include <iostream>
#include <string>
#include <vector>

#include "battle_ui/battle_ui_install.h"
#include "campaign/quests/quests.h"
#include "tools/battle_runner_lib.h"
#include "tools/runner_copies.h"
#include "tools/runner_maps.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    kv::RunnerOptions options;
    std::string error;
    if (!kv::parse_runner_args(args, options, error)) {
        std::cerr << "korvane-battle: " << error << "\n" << kv::runner_usage();
        return 2;
    }
    // Chest prizes draw from the first hero's lists of a first start.
    const kv::HeroUnlockLists first = kv::default_unlock_lists(1, "", "");
    options.units_unlocked = first.units;
    options.spells_unlocked = first.spells;
    // Never reach for a display or a sound card.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    kv::install_runner_map_loader();
    kv::install_runner_copy_shedding();
    return kv::run_battle(options, std::cout, std::cerr, &kv::battle_ui());
}
