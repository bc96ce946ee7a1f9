// One shop dealing: the deck, up to twenty attempts of trades and the reroll price, at each
// trader, for a hero with a plain deck and for hero 11 (whose decks end with his heroes).
#include <benchmark/benchmark.h>

#include "campaign/quests/quests.h"
#include "campaign/shop_trades.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/kinds/constants.h"
#include "shell/saves/katka.h"

namespace {

using namespace kv;

void init() {
    static const bool done = [] {
        log_set_quiet(true);
        set_data_dir(KORVANE_DATA_DIR);
        MainFields f;
        constants_main_initialize(f);
        return true;
    }();
    (void)done;
}

void BM_ShopDealing(benchmark::State& state) {
    init();
    static const char* const kTypes[] = {"S", "M", "U", "Y"};
    const char* type = kTypes[state.range(0)];
    const int hero = static_cast<int>(state.range(1));
    const Constants& c = constants();
    const HeroUnlockLists l =
        default_unlock_lists(hero, c.units_all_unlockable, c.spells_all_unlockable);
    ShopLists lists{l.units, l.spells, c.units_all_unlockable, c.spells_all_unlockable, 2, 0.1};
    KatkaSave k;
    k.hero_active = hero;
    k.campaign_diffic = 2;
    Rng rng(7);
    for (auto _ : state) {
        create_shop_trades(k, lists, type, rng);
        benchmark::DoNotOptimize(k.trades.data());
    }
    state.SetLabel(std::string(type) + " hero " + std::to_string(hero));
}
BENCHMARK(BM_ShopDealing)->ArgsProduct({{0, 1, 2, 3}, {1, 11}})->Unit(benchmark::kMicrosecond);

}  // namespace
