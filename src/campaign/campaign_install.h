#pragma once
// The campaign's part of the program, put into the shell's seams at start: run creation for
// the main menu's start and tutorial buttons, and the act's boss and road map.
#include <functional>
#include <string>

namespace kv {

// The act generator's two calls, as the main menu reaches them: by default the boss draw and
// the act generator of campaign_map.h.
struct CampaignActs {
    std::function<std::string()> choose_boss;
    std::function<void(const std::string& faction, int act, int stages, int shop_stages)>
        create_campaign;
};
CampaignActs& campaign_acts();

// Fills the main menu's run hooks (run creation, the tutorial run, the boss and the act).
// Called once at start, after the battle screen is installed.
void install_campaign();

}  // namespace kv
