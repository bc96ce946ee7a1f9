// Building a size B board with its whole battle set-up, from the shipped catalogue.
#include <benchmark/benchmark.h>

#include "battle/controller/test_api.h"
#include "bench_catalogue.h"
#include "platform/log.h"
#include "rules/kinds/constants.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"

namespace {

using kv::bench::init_catalogue;

// Times a complete headless battle start on two maps, one of mission type C with three chests and
// one of type H without a convoy. Both load the catalogue first, which happens once per program,
// and share the run state returned here.
kv::RunState bench_run() {
    kv::RunState run;
    run.total_diffic = 2;
    run.start_unitpool = "ffaaxhbb";
    run.start_tilepool = "PFSML";
    return run;
}

void BM_BoardB_WithSetUp(benchmark::State& state) {
    init_catalogue();
    const kv::RunState run = bench_run();
    kv::MissionArgs m;
    m.map = "RNDB53211";
    m.mission_type = "C";
    m.chests = 3;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        // Made anew in each iteration, so building and destroying the battle object is timed
        // together with start().
        kv::HeadlessBattle hb;
        // The seeds run 1, 2, 3 and so on, which spreads the time over different boards.
        const bool ok = hb.start(m, run, seed++);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(hb.board().road_stop);
    }
}
BENCHMARK(BM_BoardB_WithSetUp)->Unit(benchmark::kMicrosecond);

void BM_BoardB_CaptureWithSetUp(benchmark::State& state) {
    init_catalogue();
    const kv::RunState run = bench_run();
    kv::MissionArgs m;
    m.map = "RNDB43322";
    m.mission_type = "H";
    m.convoy = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        kv::HeadlessBattle hb;
        benchmark::DoNotOptimize(hb.start(m, run, seed++));
    }
}
BENCHMARK(BM_BoardB_CaptureWithSetUp)->Unit(benchmark::kMicrosecond);

}  // namespace
