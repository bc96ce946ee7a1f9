#pragma once
// The catalogue and code lists of the game's data folder, loaded once for the campaign's
// generator tests, and the inputs of a hero's fresh run.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "campaign/heroes/hero.h"
#include "campaign/missions.h"
#include "campaign/quests/quests.h"
#include "platform/files.h"
#include "platform/log.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/unit_table.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv::test {

class CampaignData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        log_set_quiet(true);
        reset_globals();
        uninstall_quest_hooks();
        // No window here: hooks another test's application object left must not be called.
        startup_hooks() = StartupHooks{};
        constants() = {};
        set_data_dir(KORVANE_DATA_DIR);
        MainFields f;
        ASSERT_FALSE(constants_main_initialize(f).has_value());
    }
    static void TearDownTestSuite() {
        reset_globals();
        unit_table().clear();
        constants() = {};
    }
    void SetUp() override {
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
    }
    void TearDown() override {
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
    }

    // A fresh run of hero n with its default unlock lists, an experienced player and the
    // catalogue's lookups.
    static MissionInputs hero_inputs(int n, int battles = 20, int act = 1) {
        MissionInputs in = mission_inputs_from_run();
        const Constants& c = constants();
        const HeroUnlockLists l =
            default_unlock_lists(n, c.units_all_unlockable, c.spells_all_unlockable);
        const std::optional<Hero> h = hero_type(n);
        in.hero_active = n;
        in.battles_completed_total = battles;
        in.campaign_diffic = act;
        in.units_unlocked = l.units;
        in.spells_unlocked = l.spells;
        in.units_unlocked_high_priority.clear();
        in.spells_unlocked_high_priority.clear();
        if (h) {
            in.pref_prize = h->pref_prize;
            in.zoloto_total = h->zoloto_total;
            in.mana_limit = h->mana_limit;
            in.spells_inventory = h->spells_inventory;
            in.spells_available = h->spells_available;
        }
        return in;
    }
};

}  // namespace kv::test
