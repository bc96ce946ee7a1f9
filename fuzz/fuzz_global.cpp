// Any bytes as the progress file "savegameG.sav": reading must not crash; progress that is
// taken keeps its flags, difficulty and quest progress in range, and saving and reading it
// back gives the same progress, with no number clamped the second time.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json_io.h"
#include "platform/log.h"
#include "shell/saves/global.h"

namespace {

kv::GlobalLoadHooks hooks() {
    kv::GlobalLoadHooks h;
    h.quests_reset_quests_and_heroes = [](kv::GlobalSave& g) {
        g.quests = {kv::Quest{"earn_xp", "", 1500, 0, 0, 7, 2.0, 1, 0}};
        g.heroes_unlocked.fill(0);
        g.heroes_unlocked[1] = 1;
        g.meta_expa_heroes.fill(0);
        for (int i = 0; i < kv::hero_slots; ++i) {
            g.units_unlocked[i] = "fF";
            g.spells_unlocked[i] = "tu";
            g.units_unlocked_high_priority[i].clear();
            g.spells_unlocked_high_priority[i].clear();
        }
    };
    h.store_ready = [] { return true; };
    // An id of even length counts as unlocked and one of odd length does not, so 4 characters give
    // true and 5 give false. Both answers can occur, and an id gets the same answer in both reads
    // of one input.
    h.achievement_unlocked = [](const std::string& id) { return id.size() % 2 == 0; };
    h.units_all_unlockable = "fFsbahx";
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::log_set_quiet(true);
    // Built on the first call and used by both reads below. The comparison of the two results
    // relies on the hooks answering alike each time.
    static const kv::GlobalLoadHooks h = hooks();
    const auto j = kv::json_parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (j && j->is_object()) {
        kv::GlobalSave g;
        bool damaged = false;
        if (kv::global_from_json(*j, g, h, &damaged)) {
            if (g.game_over < 0 || g.game_over > 1 || g.total_diffic < 1 || g.total_diffic > 3 ||
                g.battles_completed_total < 0 || g.bossfights_completed_total < 0)
                std::abort();
            for (int u : g.heroes_unlocked)
                if (u < 0 || u > 1) std::abort();
            // Passing both tests also means target_num is not negative, since 0 <= cur_num <=
            // target_num.
            for (const kv::Quest& q : g.quests)
                if (q.cur_num < 0 || q.cur_num > q.target_num || q.prev_num < 0 ||
                    q.prev_num > q.target_num)
                    std::abort();
            // The first read may rightly report numbers it had to clamp. Taking those lines out
            // here leaves the search below with only what the encoding and the second read logged.
            kv::log_take_recent();
            const auto again_json = kv::json_parse(kv::json_encode(kv::to_json(g)));
            kv::GlobalSave again;
            if (!again_json || !kv::global_from_json(*again_json, again, h)) std::abort();
            if (!(again == g)) std::abort();
            if (kv::log_take_recent().find("\" was ") != std::string::npos) std::abort();
        }
    }
    // Runs for rejected input too, so log lines do not carry over into the next input of the same
    // process.
    kv::log_take_recent();
    return 0;
}
