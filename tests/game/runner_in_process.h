#pragma once
// One battle of korvane-battle played inside the test's own process from the program's flags,
// by default with the first hero's unlocks as the program gives them (RunnerProgram's chest
// test holds the program to that): its status, output, JSON Lines and what the battle came to.
#include <sstream>
#include <string>
#include <vector>

#include "battle_ui/battle_ui_install.h"
#include "campaign/quests/quests.h"
#include "program_output.h"
#include "tools/battle_runner_lib.h"

namespace kv::test {

struct RunnerPlayed : ProgramOutput {
    RunnerOutcome outcome;
};

// Without `with_ui` the battle plays out the same, without its banners and effects.
inline RunnerPlayed play_runner(const std::vector<std::string>& args, bool with_ui = true,
                                const HeroUnlockLists& unlocks = default_unlock_lists(1, "", "")) {
    RunnerPlayed p;
    RunnerOptions o;
    o.units_unlocked = unlocks.units;
    o.spells_unlocked = unlocks.spells;
    std::string error;
    if (!parse_runner_args(args, o, error)) {
        p.err = error;
        return p;
    }
    std::ostringstream out, err;
    p.status = run_battle(o, out, err, with_ui ? &battle_ui() : nullptr, &p.outcome);
    p.out = out.str();
    p.err = err.str();
    p.lines = json_lines(p.out);
    return p;
}

}  // namespace kv::test
