#pragma once
// The campaign's part of the program, put into the shell's seams at start: run creation for
// the main menu's start and tutorial buttons, and the act's boss and road map.
#include <functional>
#include <string>

namespace kv {

// The act generator's two calls. Until the generator is built they do the least: the boss
// faction stays "I" and an act is an empty road map with its indexes and shop offers reset.
struct CampaignActs {
    std::function<std::string()> choose_boss;
    std::function<void(const std::string& faction, int act, int stages, int shop_stages)>
        create_campaign;
};
CampaignActs& campaign_acts();

// The least act: the boss difficulty of the act, no nodes, no node chosen, no offers.
void create_empty_campaign(const std::string& faction, int act, int stages, int shop_stages);

// Fills the main menu's run hooks (run creation, the tutorial run, the boss and the act).
// Called once at start, after the battle screen is installed.
void install_campaign();

}  // namespace kv
