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

// Of a traced battle's boards, how many of our units begin a turn on the road ahead of the
// rearmost convoy member while no enemy stands: each one holds the convoy up.
inline int road_held_ahead_of_the_convoy(const std::vector<nlohmann::json>& lines) {
    int held = 0;
    for (const auto& l : lines) {
        if (l["event"] != "board") continue;
        int rear = -1;
        bool enemy = false;
        for (const auto& c : l["cells"]) {
            enemy = enemy || c["player"] == 2;
            const int road = c["road"];
            if (c["player"] == 3 && road >= 0 && (rear < 0 || road < rear)) rear = road;
        }
        if (enemy || rear < 0) continue;
        for (const auto& c : l["cells"]) {
            if (c["player"] == 1 && c["road"].get<int>() > rear) ++held;
        }
    }
    return held;
}

}  // namespace kv::test
