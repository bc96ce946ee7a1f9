#include "shell/saves/global.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "platform/files.h"
#include "platform/json_io.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"

namespace kv {
namespace {

constexpr const char* kWhere = "load_global";
// The shipped table holds about two hundred quests and the repairs add a few dozen; twenty
// times that is no progress file the game wrote, and keeps start-up's quest work small.
constexpr std::size_t kQuestTableMax = 4000;

// A per-hero list as stored: its entries, however many the file had; numbers in [lo, hi].
template <class T>
bool read_stored_list(const Json& j, const char* key, std::vector<T>& out, int lo = 0, int hi = 0) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return false;
    // A bad entry further on returns false with `out` partly filled, so callers must discard the
    // list then, as global_from_json does with its local vectors.
    out.clear();
    for (const Json& e : *it) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!e.is_string()) return false;
            out.push_back(e.get<std::string>());
        } else {
            // read_int_clamped wants an object and a key, so the entry is wrapped in a one-member
            // object; a clamp is then logged under the name of the list.
            const Json wrap{{key, e}};
            int v = 0;
            if (!read_int_clamped(wrap, key, v, lo, hi)) return false;
            out.push_back(v);
        }
    }
    return true;
}

// Twelve entries from the stored ones: extra entries are dropped, missing ones come from
// `fill` (the initial state), so a file from a version with fewer heroes keeps its heroes.
template <class T>
void to_hero_slots(const std::vector<T>& stored, const std::array<T, hero_slots>& fill,
                   std::array<T, hero_slots>& out) {
    // With 9 stored entries, slots 0 to 8 come from the file and 9 to 11 from `fill`; with 14, the
    // last two are ignored.
    for (int i = 0; i < hero_slots; ++i)
        out[i] = static_cast<std::size_t>(i) < stored.size() ? stored[i] : fill[i];
}

// Replaces the quests and the hero lists together, through the installed hook when there is one.
// The counters, difficulty and korvapedia texts are not touched by the fallback below.
void reset_quests_and_heroes(GlobalSave& g, const GlobalLoadHooks& hooks) {
    if (hooks.quests_reset_quests_and_heroes) {
        hooks.quests_reset_quests_and_heroes(g);
        return;
    }
    // No campaign yet: an empty quest table and only the first hero.
    log_warn("progress: no quest reset installed; using an empty quest table");
    g.quests.clear();
    g.heroes_unlocked.fill(0);
    // Slot 1 is the first hero; slot 0 stays locked.
    g.heroes_unlocked[1] = 1;
    g.meta_expa_heroes.fill(0);
    for (auto* list : {&g.units_unlocked, &g.units_unlocked_high_priority, &g.spells_unlocked,
                       &g.spells_unlocked_high_priority})
        list->fill("");
}

// The state of a missing progress file.
void reset_as_missing(GlobalSave& g, const GlobalLoadHooks& hooks) {
    reset_quests_and_heroes(g, hooks);
    g.game_over = 0;
    g.battles_completed_total = 0;
    g.bossfights_completed_total = 0;
}

// Keeps the list free of duplicates, so a code earned through both a quest and an achievement
// appears once. An empty code is ignored.
void append_once(std::string& list, std::string_view code) {
    if (code.empty() || utf8::find(list, code) != utf8::npos) return;
    list += code;
}

// Pairs an achievement with the unit codes it proves the player has met; some bosses have several
// codes, and all of them are added together.
struct BossCodes {
    const char* achievement;
    std::vector<const char*> codes;
};

const std::vector<BossCodes>& boss_codes() {
    static const std::vector<BossCodes> list = {
        {"ach_devil_beaten", {"d", "D"}},
        {"ach_demon_beaten", {"_", "\u2116"}},
        {"ach_king_beaten", {"g"}},
        {"ach_trent_beaten", {"W"}},
        {"ach_orcs_beaten", {"\u0451", "\u0401"}},
        {"ach_machine_beaten", {"\u0426"}},
        {"ach_lich_beaten", {"N"}},
        {"ach_zombie_beaten", {"1", "2", "3"}},
    };
    return list;
}

// Heroes 9 to 11 came with a later version; files from before it get their lists here.
void migrate_late_heroes(GlobalSave& g, const GlobalLoadHooks& hooks) {
    const std::string units[3] = {"\u043a\u00b5\u00f7\u00a3\u00ba\u00b0\u00c7\u00ae",
                                  "iI\u0442\u0436\u0416\u044dop%V\u0448\u0446\u0449mM\u0429"
                                  "\u0428\u0437\u0417\u043c\u042dPO\u044f\u042fQ",
                                  hooks.units_all_unlockable};
    const char* spells[3] = {"NrSLtuWX45pRszUyYvVTQPlKkFDAbBx91r0wfZan", "1crRstuvQpNyYLSkPWAS3B",
                             "0123459AaBbcCDeFhHkKlLmMnNpPQqRsStTuUwWxXYyZz"};
    // i = 0, 1, 2 fills heroes 9, 10 and 11. Whatever those slots held is overwritten: the heroes
    // are locked with no experience, but their normal unit and spell lists are filled. The third
    // unit list comes from the hooks, so units_all_unlockable must be set before loading.
    for (int i = 0; i < 3; ++i) {
        const int hero = 9 + i;
        g.meta_expa_heroes[hero] = 0;
        g.heroes_unlocked[hero] = 0;
        g.units_unlocked_high_priority[hero].clear();
        g.spells_unlocked_high_priority[hero].clear();
        g.units_unlocked[hero] = units[i];
        g.spells_unlocked[hero] = spells[i];
    }
}

}  // namespace

Json to_json(const GlobalSave& g) {
    Json j = Json::object();
    j["quests"] = to_json_list(g.quests);
    j["game_over"] = g.game_over;
    j["heroes_unlocked"] = g.heroes_unlocked;
    j["units_unlocked"] = g.units_unlocked;
    j["units_unlocked_high_priority"] = g.units_unlocked_high_priority;
    j["spells_unlocked"] = g.spells_unlocked;
    j["spells_unlocked_high_priority"] = g.spells_unlocked_high_priority;
    j["meta_expa_heroes"] = g.meta_expa_heroes;
    j["battles_completed_total"] = g.battles_completed_total;
    j["bossfights_completed_total"] = g.bossfights_completed_total;
    j["total_diffic"] = g.total_diffic;
    j["psb"] = g.psb;
    j["units_unlocked_korvapedia"] = g.units_unlocked_korvapedia;
    j["spells_unlocked_korvapedia"] = g.spells_unlocked_korvapedia;
    j["last_counted_battle"] = g.last_counted_battle;
    return j;
}

// Rebuilds both lists from scratch, starting from "tT" for units and nothing for spells. Only
// traces of past play count, so codes known in some other way are not recovered.
void korvapedia_unlock_restore(GlobalSave& g, const GlobalLoadHooks& hooks) {
    std::string units = "tT";
    std::string spells;
    for (const Quest& q : g.quests) {
        // A quest counts only once it has progress, and only if its letter is a single code point;
        // a longer or empty text names no single unit or spell.
        if (q.cur_num <= 0 || utf8::length(q.letter) != 1) continue;
        if (q.type == "kill_unit") append_once(units, q.letter);
        if (q.type == "cast_spells") append_once(spells, q.letter);
    }
    // The hooks are optional, and achievements are asked for only when the store reports ready.
    // Otherwise the lists rest on the quests alone.
    if (hooks.store_ready && hooks.store_ready() && hooks.achievement_unlocked)
        for (const BossCodes& b : boss_codes())
            if (hooks.achievement_unlocked(b.achievement))
                for (const char* code : b.codes) append_once(units, code);
    g.units_unlocked_korvapedia = std::move(units);
    g.spells_unlocked_korvapedia = std::move(spells);
}

bool global_from_json(const Json& j, GlobalSave& out, const GlobalLoadHooks& hooks, bool* damaged) {
    const std::string file(global_file_name);
    const ReadingFile reading(file);
    GlobalSave g = out;
    // A guard stands in for keys older versions did not write, not for broken ones.
    auto note_broken = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            if (damaged && j.contains(key)) *damaged = true;
    };

    // 1. The quest table is read anew, never added to.
    g.quests.clear();
    if (!read_int_clamped(j, "game_over", g.game_over, 0, 1)) {
        log_error(file + ": key \"game_over\" is missing or broken");
        return false;
    }

    // 2. Quests and per-hero lists stand or fall together.
    std::vector<int> unlocked, expa;
    std::vector<std::string> uu, uuh, su, suh;
    std::vector<Quest> quests;
    const char* bad = nullptr;
    // The chain stops at the first list that fails and names it in the log. One bad list discards
    // all seven, since quests and unlocks from different states would not fit together.
    if (!read_list(j, "quests", quests))
        bad = "quests";
    else if (!read_stored_list(j, "heroes_unlocked", unlocked, 0, 1))
        bad = "heroes_unlocked";
    else if (!read_stored_list(j, "units_unlocked", uu))
        bad = "units_unlocked";
    else if (!read_stored_list(j, "units_unlocked_high_priority", uuh))
        bad = "units_unlocked_high_priority";
    else if (!read_stored_list(j, "spells_unlocked", su))
        bad = "spells_unlocked";
    else if (!read_stored_list(j, "spells_unlocked_high_priority", suh))
        bad = "spells_unlocked_high_priority";
    else if (!read_stored_list(j, "meta_expa_heroes", expa, 0, save_count_max))
        bad = "meta_expa_heroes";
    if (bad) {
        // Marks damage only if the key exists but is broken; a key that is simply absent is the
        // normal sign of an older file.
        note_broken({bad});
        log_guard_failure(file, kWhere, std::string("key \"") + bad + "\" is missing",
                          "the initial quests and hero lists");
        reset_quests_and_heroes(g, hooks);
    } else {
        if (quests.size() > kQuestTableMax) {
            note_broken({"quests"});
            log_warn(file + ": " + std::to_string(quests.size()) + " quests, more than the " +
                     std::to_string(kQuestTableMax) + " the game can hold; the rest are dropped");
            quests.resize(kQuestTableMax);
        }
        g.quests = std::move(quests);
        // Entries a shorter list lacks take the initial state.
        GlobalSave init = g;
        // The shortest of the six lists decides whether initial values are needed at all. The
        // reset then runs on `init`, a copy, because running it on `g` would wipe the quests just
        // loaded.
        const std::size_t shortest =
            std::min({unlocked.size(), uu.size(), uuh.size(), su.size(), suh.size(), expa.size()});
        if (shortest < static_cast<std::size_t>(hero_slots)) reset_quests_and_heroes(init, hooks);
        to_hero_slots(unlocked, init.heroes_unlocked, g.heroes_unlocked);
        to_hero_slots(uu, init.units_unlocked, g.units_unlocked);
        to_hero_slots(uuh, init.units_unlocked_high_priority, g.units_unlocked_high_priority);
        to_hero_slots(su, init.spells_unlocked, g.spells_unlocked);
        to_hero_slots(suh, init.spells_unlocked_high_priority, g.spells_unlocked_high_priority);
        to_hero_slots(expa, init.meta_expa_heroes, g.meta_expa_heroes);

        // 3. A file from before heroes 9 to 11.
        if (expa.size() <= 10) {
            // Has to follow the slot filling, which would otherwise overwrite the migrated lists.
            // Ten entries cover slots 0 to 9 only, so such a file is migrated, while one with
            // eleven is not.
            migrate_late_heroes(g, hooks);
            log_guard_failure(file, kWhere, "\"meta_expa_heroes\" has no entry for hero 10",
                              "the lists of heroes 9 to 11, locked");
        }
    }

    // 4.
    if (!read_int_clamped(j, "battles_completed_total", g.battles_completed_total, 0,
                          save_count_max)) {
        g.battles_completed_total = 0;
        note_broken({"battles_completed_total"});
        log_guard_failure(file, kWhere, "key \"battles_completed_total\" is missing", "0");
    }
    // 5.
    if (!read_text(j, "units_unlocked_korvapedia", g.units_unlocked_korvapedia) ||
        !read_text(j, "spells_unlocked_korvapedia", g.spells_unlocked_korvapedia)) {
        note_broken({"units_unlocked_korvapedia", "spells_unlocked_korvapedia"});
        // Needs the quest table settled in step 2. If only the spell text is unusable, the unit
        // text already read is replaced too, so both lists come from the same source.
        korvapedia_unlock_restore(g, hooks);
        log_guard_failure(file, kWhere, "the korvapedia lists are missing",
                          "lists rebuilt from quests and achievements");
    }
    // 6.
    if (!read_int_clamped(j, "bossfights_completed_total", g.bossfights_completed_total, 0,
                          save_count_max)) {
        g.bossfights_completed_total = 0;
        note_broken({"bossfights_completed_total"});
        log_guard_failure(file, kWhere, "key \"bossfights_completed_total\" is missing", "0");
    }
    // 7.
    if (!read_int_clamped(j, "total_diffic", g.total_diffic, 1, 3)) {
        // Uses the boss count from step 6, so that step must stay ahead of this one: 3 boss fights
        // give difficulty 1, and 4 give 2.
        g.total_diffic = g.bossfights_completed_total > 3 ? 2 : 1;
        note_broken({"total_diffic"});
        log_guard_failure(file, kWhere, "key \"total_diffic\" is missing",
                          std::to_string(g.total_diffic));
    }
    // 8.
    if (!read_text(j, "psb", g.psb)) {
        // Without this, the psb the caller passed in, such as the startup default, would remain.
        g.psb.clear();
        note_broken({"psb"});
        log_guard_failure(file, kWhere, "key \"psb\" is missing", "an empty boss cycle");
    }
    // Read before the clamp check below, so that a serial that had to be changed also marks the
    // file as damaged.
    g.last_counted_battle = read_battle_serial(j, "last_counted_battle");
    // A number the game never writes: the file was damaged, so a copy of it is kept.
    if (damaged && reading.clamped()) *damaged = true;
    out = std::move(g);
    return true;
}

// `g` is always usable afterwards, whatever the status says: it holds either the loaded progress
// or the reset state.
SaveRead load_global_file(const std::string& path, GlobalSave& g, const GlobalLoadHooks& hooks) {
    SaveRead status = SaveRead::missing;
    const std::optional<Json> j = open_json_save(path, status);
    bool damaged = false;
    if (j && global_from_json(*j, g, hooks, &damaged)) {
        // The original stays in place and the next save may overwrite it, so the copy is made now.
        if (damaged) keep_copy_aside(path, "a value was broken or out of range");
        return SaveRead::loaded;
    }
    if (j) {
        set_aside_unusable(path, "a progress key is missing or broken");
        status = SaveRead::unreadable;
    }
    // Reached both for a missing file and for one that was set aside. A failed global_from_json
    // has not changed `g`, so the reset works on the caller's own values.
    reset_as_missing(g, hooks);
    return status;
}

bool save_global_file(const std::string& path, const GlobalSave& g) {
    const Json j = to_json(g);
    // Every start saves the progress after its quest repairs, which mostly change nothing: a
    // file that already holds these bytes is left alone (a rewrite waits for the disk).
    try {
        const std::string bytes = json_encode(j);
        // True means that the file holds the progress, whether or not anything was written.
        if (const auto old = read_file(path); old && *old == bytes) return true;
        return write_file_atomic(path, bytes);
    } catch (const std::exception&) {
        return json_write_file(path, j);  // logs what could not be encoded
    }
}

GlobalSave& global_progress() {
    static GlobalSave g;
    return g;
}

// Returned by reference so that other code can install its own hooks, which must happen before
// load_global. The two defaults look up services() at each call, so services set up later are
// still found, and an absent one simply counts as not ready or not unlocked.
GlobalLoadHooks& global_load_hooks() {
    static GlobalLoadHooks h = [] {
        GlobalLoadHooks d;
        d.store_ready = [] { return services().steam_api && services().steam_api() == 2; };
        d.achievement_unlocked = [](const std::string& id) {
            return services().achievement_get && services().achievement_get(id) == 1;
        };
        return d;
    }();
    return h;
}

void global_take_startup_defaults() {
    const Constants& c = constants();
    GlobalSave& g = global_progress();
    g.total_diffic = c.total_diffic;
    g.psb = c.psb;
    g.battles_completed_total = c.battles_completed_total;
    g.units_unlocked_korvapedia = c.units_unlocked_korvapedia;
    g.spells_unlocked_korvapedia = c.spells_unlocked_korvapedia;
}

void save_global() {
    if (!save_global_file(game_save_path(global_file_name), global_progress()))
        log_error("the progress could not be saved");
}

SaveRead load_global() {
    // A copy, so the unit list filled in from the constants does not stay in the shared hooks; a
    // list installed there takes precedence.
    GlobalLoadHooks hooks = global_load_hooks();
    if (hooks.units_all_unlockable.empty())
        hooks.units_all_unlockable = constants().units_all_unlockable;
    return load_global_file(game_save_path(global_file_name), global_progress(), hooks);
}

}  // namespace kv
