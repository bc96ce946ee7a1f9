#pragma once
// Progress across runs: its 14 program-wide variables and their file "savegameG.sav", one JSON
// object followed by a zero byte. Older files are completed under guards and migrated.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/saves/common.h"
#include "shell/saves/records.h"

namespace kv {

inline constexpr std::string_view global_file_name = "savegameG.sav";
inline constexpr int hero_slots = 12;  // per-hero lists: entry 0 (no hero) and heroes 1 to 11

// The progress. Defaults are those of the start-up constants; the quests and per-hero lists
// get their initial state from the campaign's reset.
struct GlobalSave {
    std::vector<Quest> quests;
    int game_over = 0;
    std::array<int, hero_slots> heroes_unlocked{};
    std::array<std::string, hero_slots> units_unlocked;
    std::array<std::string, hero_slots> units_unlocked_high_priority;
    std::array<std::string, hero_slots> spells_unlocked;
    std::array<std::string, hero_slots> spells_unlocked_high_priority;
    std::array<int, hero_slots> meta_expa_heroes{};
    int battles_completed_total = 0;
    int bossfights_completed_total = 0;
    int total_diffic = 1;  // 1 to 3
    std::string psb;
    std::string units_unlocked_korvapedia = "tT";
    std::string spells_unlocked_korvapedia;
    // The number of the last battle counted here (0: none).
    int last_counted_battle = 0;

    friend bool operator==(const GlobalSave&, const GlobalSave&) = default;
};

// What reading the progress needs from above: the campaign's reset of the quests and the
// per-hero lists, the store client's achievements, and the list of unlockable unit codes.
struct GlobalLoadHooks {
    std::function<void(GlobalSave&)> quests_reset_quests_and_heroes;
    std::function<bool()> store_ready;  // the store client has its stats
    std::function<bool(const std::string& id)> achievement_unlocked;
    std::string units_all_unlockable;
};

Json to_json(const GlobalSave& g);

// Reads a progress file's object into `g`, completing and migrating what older files lack
// (each step logged). False, with `g` unchanged, when `game_over` is missing or broken.
// `damaged` is set when a later key was there but broken, or a number had to be clamped (no
// older version explains either).
bool global_from_json(const Json& j, GlobalSave& g, const GlobalLoadHooks& hooks,
                      bool* damaged = nullptr);

// Rebuilds both korvapedia lists from quest progress and the bosses' achievements.
void korvapedia_unlock_restore(GlobalSave& g, const GlobalLoadHooks& hooks);

// The file on its own. A missing or unusable file (kept aside) resets the quests and per-hero
// lists and the counters; the other values stay as they are. Of a damaged file a copy is kept.
SaveRead load_global_file(const std::string& path, GlobalSave& g, const GlobalLoadHooks& hooks);
bool save_global_file(const std::string& path, const GlobalSave& g);

// The program-wide progress.
GlobalSave& global_progress();
// The hooks load_global() passes. The campaign sets the reset when it starts; the store
// entries default to the rules' services (steam_api, achievement_get).
GlobalLoadHooks& global_load_hooks();
// Copies the progress defaults of the start-up constants (difficulty, boss cycle, korvapedia).
void global_take_startup_defaults();
void save_global();
SaveRead load_global();

}  // namespace kv
