/*
 * Builds the starting unlock lists of each hero and writes them, together with the default quest
 * table, over the progress in a GlobalSave. The reset that takes parameters does all the work; the
 * one without them hands it the program-wide progress and the start-up code lists. Two hooks reach
 * the same reset from outside: the start-up hook works on the program-wide progress, the load hook
 * on the save it is given.
 */
#include "campaign/quests/quests.h"

#include <string>

#include "rules/globals.h"
#include "rules/kinds/constants.h"

namespace kv {
namespace {

// Entry 0 belongs to no hero; it is filled like the others and read by none.
constexpr std::string_view kNoHeroUnits = "fFsbahxй";
constexpr std::string_view kNoHeroSpells = "tusRvbcCSa";

}  // namespace

HeroUnlockLists default_unlock_lists(int hero, std::string_view units_all_unlockable,
                                     std::string_view spells_all_unlockable) {
    // Copies both views into strings of their own, so the result does not depend on how long the
    // caller's lists live.
    auto lists = [](std::string_view u, std::string_view s) {
        return HeroUnlockLists{std::string(u), std::string(s)};
    };
    // Repeats are meant: draws pick a position, so a repeated code comes up twice as often.
    switch (hero) {
        case 1:
            return lists("fFsbahx", "tusRvbcCSa");
        case 2:
            return lists("пПлЛyuw", "nNswxblvSthcuqRfryY1LV");
        case 3:
            return lists("плyukKzZбю", "nNswBXxblvSthcCuqRpfrUyYFz1LVAzW");
        case 4:
            return lists("vгчrыfik", "scSv");
        case 5:
            return lists("iIтжЖэop", "1crRstuvQpN");
        case 6:
            return lists("zZ4kKьбjю", "X45pRszUyYWvVTtSQPMmLlKkFDA");
        case 7:
            return lists("%Vшцщm", "AsS3B");
        case 8:
            return lists(units_all_unlockable, spells_all_unlockable);
        case 9:
            return lists("кµ÷£º°Ç®", "NrSLtuWX45pRszUyYvVTQPlKkFDAbBx91r0wfZan");
        case 10:
            return lists("iIтжЖэop%VшцщmMЩШзЗмЭPOяЯQ", "1crRstuvQpNyYLSkPWAS3B");
        case 11:
            return lists(units_all_unlockable, "0123459AaBbcCDeFhHkKlLmMnNpPQqRsStTuUwWxXYyZz");
        default:
            return lists(kNoHeroUnits, kNoHeroSpells);
    }
}

void quests_reset_quests_and_heroes(GlobalSave& g, bool mobile,
                                    std::string_view units_all_unlockable,
                                    std::string_view spells_all_unlockable) {
    // Slot 0 is filled too, with the lists of the default case, so no slot keeps an old value.
    for (int i = 0; i < hero_slots; ++i) {
        g.meta_expa_heroes[i] = 0;
        g.heroes_unlocked[i] = 0;
        const HeroUnlockLists l =
            default_unlock_lists(i, units_all_unlockable, spells_all_unlockable);
        g.units_unlocked[i] = l.units;
        g.spells_unlocked[i] = l.spells;
        g.units_unlocked_high_priority[i].clear();
        g.spells_unlocked_high_priority[i].clear();
    }
    // Has to follow the loop, which has just cleared every hero's flag, hero 1's included.
    g.heroes_unlocked[1] = 1;
    // Replaces the whole table: earlier counts and completed quests are dropped, not merged.
    g.quests = default_quest_table(mobile);
}

void quests_reset_quests_and_heroes() {
    const Constants& c = constants();
    quests_reset_quests_and_heroes(global_progress(), globals().mobile, c.units_all_unlockable,
                                   c.spells_all_unlockable);
}

// The constants and the mobile flag are read when a hook runs, not when it is installed.
void install_quest_hooks() {
    startup_hooks().quests_reset_quests_and_heroes = [] { quests_reset_quests_and_heroes(); };
    global_load_hooks().quests_reset_quests_and_heroes = [](GlobalSave& g) {
        const Constants& c = constants();
        quests_reset_quests_and_heroes(g, globals().mobile, c.units_all_unlockable,
                                       c.spells_all_unlockable);
    };
}

void uninstall_quest_hooks() {
    startup_hooks().quests_reset_quests_and_heroes = nullptr;
    global_load_hooks().quests_reset_quests_and_heroes = nullptr;
}

}  // namespace kv
