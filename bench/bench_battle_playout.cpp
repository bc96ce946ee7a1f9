// Whole battles played out headless by the runner's players, from set-up to the results: one
// iteration is one battle (a new seed each time), on the default "M" board. The search player
// runs a few battles only: each weighs its moves on a hundred or more copies of the battle.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <sstream>

#include "battle_ui/battle_ui_install.h"
#include "tools/battle_runner_lib.h"
#include "tools/runner_copies.h"

namespace {

using namespace kv;

// User and system CPU seconds of this process and of its children that have ended (the search
// player's copies are reaped before it moves on).
double cpu_seconds() {
    double t = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        if (getrusage(who, &u) != 0) continue;
        t += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
             static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return t;
}

void BM_BattlePlayout(benchmark::State& state, const char* type, const char* policy) {
    // As korvane-battle does: the search player's copies shed the interface.
    install_runner_copy_shedding();
    RunnerOptions o;
    o.mission.mission_type = type;
    o.policy = policy;
    std::uint64_t seed = 1;
    long frames = 0, copies = 0;
    const double cpu0 = cpu_seconds();
    for (auto _ : state) {
        o.seed = seed++;
        std::ostringstream out, err;
        RunnerOutcome r;
        const int status = run_battle(o, out, err, &battle_ui(), &r);
        if (status != 0) {
            state.SkipWithError("a battle did not end");
            break;
        }
        frames += r.frames;
        copies += r.search.copies;
        benchmark::DoNotOptimize(r.checksum);
    }
    state.counters["battles/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    // CPU per battle, the copies' included (the search player's copies run in child processes,
    // which the timer's CPU clock does not see).
    if (state.iterations() > 0) {
        state.counters["cpu_s/battle"] =
            (cpu_seconds() - cpu0) / static_cast<double>(state.iterations());
    }
    // The search player's copies of the battle, each played to the end of its turn.
    if (copies > 0) {
        state.counters["copies/s"] =
            benchmark::Counter(static_cast<double>(copies), benchmark::Counter::kIsRate);
    }
}

BENCHMARK_CAPTURE(BM_BattlePlayout, convoy_end_turn, "C", "end-turn")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattlePlayout, convoy_greedy, "C", "greedy")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BattlePlayout, defence_greedy, "D", "greedy")->Unit(benchmark::kMillisecond);
// The copies are child processes, whose time the parent's CPU clock does not see: wall time.
BENCHMARK_CAPTURE(BM_BattlePlayout, convoy_search, "C", "search")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
