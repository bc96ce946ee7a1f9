#pragma once
// A stored quest table lives across versions of the game; every start brings it up to date
// before anything reads it: an older table is migrated, duplicates are merged and hero unlocks
// completed, and the later heroes' quests are added once. Repeating them changes nothing.
#include <string_view>

#include "shell/saves/global.h"

namespace kv {

// Tables from before the second hero get the hero-unlock quests and the quests of heroes 4
// to 7; the unlock lists of heroes 2 and 4 to 8 go back to their defaults, and the rewards
// of those heroes' completed quests are granted again. Saves nothing.
void quests_check_after_demo(GlobalSave& g, bool mobile, std::string_view units_all_unlockable,
                             std::string_view spells_all_unlockable);
// Current targets, merged duplicates, hero unlocks of full quests, the second quest to hero
// 3, and the unlocked heroes' achievements while the store is ready. Saves nothing.
void quests_fix_clear_duplicates(GlobalSave& g);
// The quests to heroes 9 to 11 (started from the best progress so far) and 38 unit quests.
void quests_add_for_dungeon_dlc(GlobalSave& g);

// The program-wide forms, as start-up runs them; the repair ends by saving the progress.
void quests_check_after_demo();
void quests_fix_clear_duplicates();
void quests_add_for_dungeon_dlc();

// The store achievement of every unlocked hero 2 to 11 that is not yet unlocked; nothing
// while the store client is not ready.
void unlock_hero_achievements(const GlobalSave& g);

}  // namespace kv
