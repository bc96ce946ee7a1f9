#pragma once
// Quests carry progress from run to run: each counts one thing over the runs that qualify and,
// at its target, unlocks a unit kind or a spell for a hero, or a further hero. Here: the quest
// types and reward classes, the default quest table, the default per-hero unlock lists and the
// reset that puts the quests and per-hero progress back to the state of a first start.
#include <string>
#include <string_view>
#include <vector>

#include "shell/saves/global.h"
#include "shell/saves/records.h"

namespace kv {

// What a quest counts (its `type`).
inline constexpr std::string_view quest_kill_unit = "kill_unit";      // deaths of `letter`
inline constexpr std::string_view quest_kill_any = "kill_any";        // enemies killed
inline constexpr std::string_view quest_kill_boss = "kill_boss";      // enemy bosses killed
inline constexpr std::string_view quest_cast_spells = "cast_spells";  // casts of `letter`
inline constexpr std::string_view quest_earn_gold = "earn_gold";
inline constexpr std::string_view quest_earn_xp = "earn_xp";

// Reward classes (`reward`), numbered as the item classes. A unit or spell reward names its
// code in `rew_value` (a string); a hero reward names the hero (a number).
inline constexpr int quest_reward_unit = 0;
inline constexpr int quest_reward_spell = 2;
inline constexpr int quest_reward_hero = 7;

// The table a first start begins with, in its order. The phone build has one more hero-3
// quest at its head.
std::vector<Quest> default_quest_table(bool mobile);

// What prizes and shops may offer a hero's runs from the start. Hero 8 takes both given lists
// of every unlockable kind, hero 11 the unit list; heroes outside 1 to 11 get entry 0's lists.
struct HeroUnlockLists {
    std::string units;
    std::string spells;
};
HeroUnlockLists default_unlock_lists(int hero, std::string_view units_all_unlockable,
                                     std::string_view spells_all_unlockable);

// Quests, hero unlocks (only hero 1), the four per-hero lists and hero experience back to a
// first start's state; the other progress values stay. Saves nothing.
void quests_reset_quests_and_heroes(GlobalSave& g, bool mobile,
                                    std::string_view units_all_unlockable,
                                    std::string_view spells_all_unlockable);
// The same on the program-wide progress, for this build, with the start-up code lists.
void quests_reset_quests_and_heroes();

// Puts the reset into the start-up constants and the progress loader (the shell's seams).
void install_quest_hooks();
void uninstall_quest_hooks();  // tests

}  // namespace kv
