// The danger passes and one enemy placement on a full size B convoy board from the shipped
// catalogue: a convoy of three on the road, a few of the player's units and enemies on it.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/board/scene_board_host.h"
#include "battle/controller/battle_setup.h"
#include "battle/controller/replan.h"
#include "battle/enemy/danger.h"
#include "battle/enemy/enemy_ai.h"
#include "battle/units/o_unit.h"
#include "bench_catalogue.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/globals.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"

namespace {

using kv::bench::init_catalogue;

// Builds a started battle straight from its parts, then times enemy-side work on it: the danger
// passes alone, the replan together with the dangers, and the search for one placement. Each
// benchmark makes its own board from seed 3, so they begin from the same set-up. The constructor
// links scene, host, state, units and rules, starts the battle and adds the convoy and units by
// hand. Callers must test ok before they use the board.
struct BoardB {
    kv::Scene scene;
    // Declared after scene, which it is built from. The order of the members matters on the way
    // out too: rules goes before the units, state and scene it works on.
    kv::SceneBoardHost host{scene};
    kv::BattleState st;
    kv::BattleUnits units;
    std::unique_ptr<kv::BattleRules> rules;
    bool ok = false;

    explicit BoardB(std::uint64_t seed) {
        init_catalogue();
        st.board.host = &host;
        units.scene = &scene;
        units.state = &st;
        rules = std::make_unique<kv::BattleRules>(units);
        kv::install_boost_services(*rules);
        kv::MissionArgs m;
        m.map = "RNDB53211";
        m.mission_type = "C";
        m.chests = 0;
        kv::RunState run;
        run.start_unitpool = "ffaahh";
        kv::rng_rules().reseed(seed);
        ok = kv::start_new_battle(st, m, run, kv::rng_rules());
        // After a failed start nothing is placed or planned, and ok stays false for the caller to
        // see.
        if (!ok) return;
        st.game_phase = 0;
        st.game_turn = 2;
        const auto& road = st.board.road_cells;
        // The convoy takes the first three road cells; a shorter road gets fewer units.
        for (std::size_t i = 0; i < 3 && i < road.size(); ++i) {
            kv::create_battle_unit(units, road[i], *kv::unit_type("T"), 3);
        }
        // The player's units near the left end, enemies toward the right.
        place("faha", 1, 1);
        place("rokuro", 2, st.board.grid_width - 3);
        // Needed after the last placement: the danger passes are timed without a replan, so they
        // rely on plans made here.
        kv::replan_all_and_dangers(*rules);
    }
    // The board is emptied first, while host and scene still exist; the scene then destroys and
    // flushes its instances before the members go.
    ~BoardB() {
        st.board.clear();
        scene.destroy_everything();
        scene.flush();
    }
    // Puts one unit per character of codes into a single column, by rising row, in cells that are
    // free and off the road. After a placement the row moves on by two, so a unit in row 0 makes
    // the next search start at row 2. Codes left over when the column ends are dropped silently.
    // Each byte is taken as a code, so only one-byte letters work here.
    void place(const char* codes, int player, int col) {
        int row = 0;
        for (const char* p = codes; *p; ++p) {
            for (; row < st.board.grid_height; ++row) {
                kv::o_cell* c = st.board.at(col, row);
                if (c && !c->unit && !c->on_road()) {
                    kv::create_battle_unit(units, c, *kv::unit_type(std::string(1, *p)), player);
                    row += 2;
                    break;
                }
            }
        }
    }
};

void BM_DangerPasses_BoardB(benchmark::State& state) {
    BoardB b(3);
    if (!b.ok) {
        state.SkipWithError("board set-up failed");
        return;
    }
    for (auto _ : state) {
        kv::check_for_danger_zones(*b.rules);
        kv::check_dangers_for_zoloto(*b.rules);
        benchmark::DoNotOptimize(b.rules->marks.danger_dirs.size());
    }
    int cells = 0, marked = 0;
    for (const kv::o_cell* c : b.st.board.all_cells) {
        ++cells;
        // The comparison adds 0 or 1, so a cell counts once however high its danger is.
        marked += b.rules->marks.is_in_danger(c) > 0;
    }
    state.counters["cells"] = cells;
    state.counters["units"] = static_cast<double>(kv::rules_units(*b.rules).size());
    state.counters["marked"] = marked;
}
BENCHMARK(BM_DangerPasses_BoardB)->Unit(benchmark::kMicrosecond);

void BM_ReplanAndDangers_BoardB(benchmark::State& state) {
    BoardB b(3);
    if (!b.ok) {
        state.SkipWithError("board set-up failed");
        return;
    }
    for (auto _ : state) kv::replan_all_and_dangers(*b.rules);
}
BENCHMARK(BM_ReplanAndDangers_BoardB)->Unit(benchmark::kMicrosecond);

// One placement as the deployment ticker asks for it; the unit is taken off again so every
// iteration searches the same board.
void BM_EnemyPlacement_BoardB(benchmark::State& state) {
    BoardB b(3);
    if (!b.ok) {
        state.SkipWithError("board set-up failed");
        return;
    }
    const kv::Unit kind = *kv::unit_type("r");
    for (auto _ : state) {
        kv::BattleUnit* u = kv::ai_deploy_unit(*b.rules, kind, '1');
        benchmark::DoNotOptimize(u);
        state.PauseTiming();
        if (u) {
            // destroy() is followed by a flush so that the unit has left the scene before the next
            // search. A null result has nothing to undo.
            u->destroy();
            b.scene.flush();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnemyPlacement_BoardB)->Unit(benchmark::kMicrosecond);

}  // namespace
