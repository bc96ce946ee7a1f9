// Planning every unit on a full size B board with 40 units of the shipped catalogue: what every
// preview and every phase start costs.
#include <benchmark/benchmark.h>

#include "battle/board/scene_board_host.h"
#include "battle/controller/battle_setup.h"
#include "battle/units/movement.h"
#include "battle/units/o_unit.h"
#include "battle/units/turn_order.h"
#include "bench_catalogue.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"

namespace {

using kv::bench::init_catalogue;

// A B board of a convoy mission with 20 units a side: the player's on the left half, the
// enemy's on the right half, on cells their kind can stand on.
struct FullBoard {
    kv::Scene scene;
    kv::SceneBoardHost host{scene};
    kv::BattleState state;
    kv::BattleUnits units;
    std::vector<kv::BattleUnit*> all;

    explicit FullBoard(std::uint64_t seed) {
        state.board.host = &host;
        units.scene = &scene;
        units.state = &state;
        kv::MissionArgs m;
        m.map = "RNDB53211";
        m.convoy = 3;
        kv::RunState run;
        kv::Rng rng(seed);
        if (!kv::start_new_battle(state, m, run, rng)) return;
        const std::u32string mine = kv::utf8::decode("ffaaxhbbsSeA");
        const std::u32string theirs = kv::utf8::decode("rrookkuuggww");
        int placed[3] = {0, 0, 0};
        for (int tries = 0; tries < 4000 && placed[1] + placed[2] < 40; ++tries) {
            const int player = placed[1] <= placed[2] ? 1 : 2;
            const std::u32string& pool = player == 1 ? mine : theirs;
            const auto code = kv::utf8::encode(
                pool[static_cast<std::size_t>(rng.irandom(static_cast<int>(pool.size()) - 1))]);
            auto kind = kv::unit_type(code);
            if (!kind) continue;
            const int w = state.board.grid_width;
            const int col = player == 1 ? static_cast<int>(rng.irandom(w / 2 - 1))
                                        : static_cast<int>(rng.irandom_range(w / 2, w - 1));
            const int row = static_cast<int>(rng.irandom(state.board.grid_height - 1));
            kv::o_cell* c = state.board.at(col, row);
            if (!c || c->unit || !kv::terrain_enterable(*kind, c)) continue;
            if (kv::BattleUnit* u = kv::create_battle_unit(units, c, std::move(*kind), player)) {
                all.push_back(u);
                ++placed[player];
            }
        }
    }
    ~FullBoard() { state.board.clear(); }
};

void BM_PlanAllUnits_B40(benchmark::State& st) {
    init_catalogue();
    FullBoard fb(3);
    if (fb.all.size() != 40) {
        st.SkipWithError("could not place 40 units");
        return;
    }
    for (auto _ : st) {
        for (kv::BattleUnit* u : fb.all) kv::unit_move_planning(*u);
        benchmark::DoNotOptimize(fb.all.front()->step_order.data());
    }
    st.SetItemsProcessed(st.iterations() * 40);
}
BENCHMARK(BM_PlanAllUnits_B40)->Unit(benchmark::kMicrosecond);

// What a phase start or a preview runs: order, numbers, every plan and the stops.
void BM_ReplanBoard_B40(benchmark::State& st) {
    init_catalogue();
    FullBoard fb(3);
    if (fb.all.size() != 40) {
        st.SkipWithError("could not place 40 units");
        return;
    }
    for (auto _ : st) {
        kv::plr_turn_order(fb.units);
        kv::turn_order_for_show(fb.units);
        for (kv::BattleUnit* u : fb.all) kv::unit_move_planning(*u);
        kv::unit_move_find_all_stops(fb.units);
        benchmark::DoNotOptimize(fb.state.all_unit_stops.data());
    }
}
BENCHMARK(BM_ReplanBoard_B40)->Unit(benchmark::kMicrosecond);

}  // namespace
