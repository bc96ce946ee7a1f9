// Generating an act (road, missions, prizes, shops, boss) the way the main menu's new run does,
// and redrawing the prizes of a whole act, over the shipped catalogue.
#include <benchmark/benchmark.h>

#include "campaign/campaign_map.h"
#include "campaign/missions.h"
#include "campaign/quests/quests.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/kinds/constants.h"

namespace {

// Times two pieces of work on the same mission inputs: building an act from nothing, and redrawing
// the prizes of an act that was built once before the timing. The inputs are a function-local
// static, filled by whichever benchmark asks first and handed out as a const reference, so their
// set-up stays outside both timed loops.
const kv::MissionInputs& inputs() {
    static const kv::MissionInputs in = [] {
        kv::log_set_quiet(true);
        kv::MainFields f;
        kv::constants_main_initialize(f);
        kv::MissionInputs m = kv::mission_inputs_from_run();
        const kv::HeroUnlockLists l = kv::default_unlock_lists(
            1, kv::constants().units_all_unlockable, kv::constants().spells_all_unlockable);
        m.units_unlocked = l.units;
        m.spells_unlocked = l.spells;
        m.battles_completed_total = 20;
        m.campaign_diffic = 2;
        return m;
    }();
    return in;
}

void BM_GenerateAct(benchmark::State& state) {
    const kv::MissionInputs& in = inputs();
    // Seeded before the loop and not inside it, so a run starts from the same state every time.
    kv::Rng rng(1);
    for (auto _ : state) {
        std::vector<kv::CampaignNode> act = kv::generate_act("I", 2, 10, 3, in, rng);
        benchmark::DoNotOptimize(act.data());
    }
}
BENCHMARK(BM_GenerateAct)->Unit(benchmark::kMicrosecond);

void BM_AdjustPrizes(benchmark::State& state) {
    const kv::MissionInputs& in = inputs();
    kv::Rng rng(1);
    std::vector<kv::CampaignNode> act = kv::generate_act("I", 2, 10, 3, in, rng);
    for (auto _ : state) {
        // The act is not rebuilt between iterations: each redraw works on the vector as the one
        // before left it.
        kv::campaign_adjust_prizes(act, in, rng);
        benchmark::DoNotOptimize(act.data());
    }
}
BENCHMARK(BM_AdjustPrizes)->Unit(benchmark::kMicrosecond);

}  // namespace
