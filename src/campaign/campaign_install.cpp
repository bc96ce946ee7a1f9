/*
 * Connects the campaign code to the hook structs the shell calls, so the menus reach run creation,
 * quests and act generation through std::function members. install_campaign fills the quest,
 * battle-end, repair and main menu hooks in one pass. The menu's two act calls go through one more
 * shared table, campaign_acts(), which their hooks read each time they run.
 */
#include "campaign/campaign_install.h"

#include "campaign/campaign_battle_end.h"
#include "campaign/campaign_map.h"
#include "campaign/katka_create.h"
#include "campaign/quests/progress.h"
#include "campaign/quests/quests.h"
#include "campaign/quests/repairs.h"
#include "shell/menus/main_menu.h"
#include "shell/shell_links.h"

namespace kv {

CampaignActs& campaign_acts() {
    // The lambda is needed because choose_boss is overloaded; it selects the one that reads the
    // run.
    static CampaignActs acts{[] { return choose_boss(); },
                             [](const std::string& faction, int act, int stages, int shops) {
                                 create_campaign(faction, act, stages, shops);
                             }};
    return acts;
}

void install_campaign() {
    install_quest_hooks();
    install_battle_end();
    QuestRepairHooks& r = quest_repair_hooks();
    r.check_after_demo = [] { quests_check_after_demo(); };
    r.fix_clear_duplicates = [] { quests_fix_clear_duplicates(); };
    r.add_for_dungeon_dlc = [] { quests_add_for_dungeon_dlc(); };
    MainMenuHooks& h = main_menu_hooks();
    h.quests_update_after_run = [] { quests_update_after_run(); };
    h.create_katka_with_hero = [](int n) { create_katka_with_hero(n); };
    h.create_tutor_katka = [] { create_tutor_katka(); };
    // Looking the table up on each call lets a later replacement in campaign_acts() take effect
    // without installing again.
    h.choose_boss = [] {
        const CampaignActs& a = campaign_acts();
        return a.choose_boss ? a.choose_boss() : std::string("I");
    };
    h.create_campaign = [](const std::string& faction, int act, int stages, int shops) {
        const CampaignActs& a = campaign_acts();
        if (a.create_campaign) a.create_campaign(faction, act, stages, shops);
    };
    // The thanks screen shows the act's boss.
    h.boss_code = [](const std::string& faction) {
        const std::optional<BossFaction> b = boss_faction(faction);
        return b ? std::string(b->unit) : std::string();
    };
}

}  // namespace kv
