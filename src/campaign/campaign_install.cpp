#include "campaign/campaign_install.h"

#include "campaign/katka_create.h"
#include "campaign/quests.h"
#include "rules/globals.h"
#include "shell/main_menu.h"
#include "shell/save_global.h"
#include "shell/save_katka.h"

namespace kv {

void create_empty_campaign(const std::string& /*faction*/, int act, int /*stages*/,
                           int /*shop_stages*/) {
    KatkaSave& k = katka();
    globals().boss_diffic = boss_diffic_for(act, global_progress().total_diffic);
    k.campaign.clear();
    k.mission_id_from = -1;
    k.mission_id_to = -1;
    k.trades.clear();
}

CampaignActs& campaign_acts() {
    static CampaignActs acts{[] { return std::string("I"); }, create_empty_campaign};
    return acts;
}

void install_campaign() {
    install_quest_hooks();
    MainMenuHooks& h = main_menu_hooks();
    h.create_katka_with_hero = [](int n) { create_katka_with_hero(n); };
    h.create_tutor_katka = [] { create_tutor_katka(); };
    h.choose_boss = [] {
        const CampaignActs& a = campaign_acts();
        return a.choose_boss ? a.choose_boss() : std::string("I");
    };
    h.create_campaign = [](const std::string& faction, int act, int stages, int shops) {
        const CampaignActs& a = campaign_acts();
        if (a.create_campaign) a.create_campaign(faction, act, stages, shops);
    };
}

}  // namespace kv
