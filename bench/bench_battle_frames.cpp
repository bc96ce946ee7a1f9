// Headless frames of a running battle on a full B board: the phases, the sequencer, the units
// and the interface's banner and hit effects, every turn ended at once. A finished battle is
// replaced by a new one outside the timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/controller/o_game.h"
#include "battle_ui/battle_ui_install.h"
#include "platform/engine/engine.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/globals.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"

namespace {

using namespace kv;

o_game* new_battle(Engine& e, std::uint64_t seed) {
    e.scene().destroy_everything();
    e.scene().flush();
    o_game* g = e.scene().create<o_game>("GUI_1", 0, 0);
    battle_ui_install(*g);
    MissionArgs m;
    m.map = "RNDB53211";
    m.mission_type = "C";
    m.convoy = 4;
    m.chests = 2;
    RunState run;
    run.start_unitpool = "ffaffa";
    rng_rules().reseed(seed);
    std::string error;
    if (!g->start_battle(m, run, &error)) log_error("bench: " + error);
    return g;
}

void BM_BattleFrames(benchmark::State& state) {
    log_set_quiet(true);
    reset_globals();
    if (init_units_properties()) {
        state.SkipWithError("unit property table not found");
        return;
    }
    register_unit_kinds();
    EngineOptions o;
    o.headless = true;
    Engine e(o);
    std::uint64_t seed = 1;
    o_game* g = new_battle(e, seed);
    std::int64_t frames = 0, battles = 0;
    for (auto _ : state) {
        const int p = g->st.game_phase;
        if (p == 0 || p == 5) g->end_turn_pressed();
        if (p == 10) {
            state.PauseTiming();
            ++battles;
            g = new_battle(e, ++seed);
            state.ResumeTiming();
        }
        e.step_frame();
        ++frames;
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["battles_done"] = static_cast<double>(battles);
    e.scene().destroy_everything();
    e.scene().flush();
}
BENCHMARK(BM_BattleFrames)->MinTime(2.0);

}  // namespace
