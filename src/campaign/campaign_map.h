#pragma once
// An act's road map: ten stages of nodes crossed one node a stage, three stages of shops and
// the boss battle at the end; the boss of each act drawn from a pool that grows with the act
// and the chosen difficulty and skips the bosses already met in the cycle.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/missions.h"
#include "rules/unit.h"
#include "shell/saves/records.h"

namespace kv {

class Rng;

// How many times the structure of an act, or one node's mission, is made again at most before
// the last result is kept (and logged): start-up never hangs on bad data.
inline constexpr int act_structure_tries = 1000;
inline constexpr int node_redraw_tries = 1000;

// The boss of a faction and the tag of its premade maps ("Map_BF" + tag + "1".."5"); the "h"
// boss has none and fights on a random boss-size board.
struct BossFaction {
    std::string_view faction;
    std::string_view unit;  // the boss unit's code
    std::string_view map;   // "" for none
};
std::optional<BossFaction> boss_faction(std::string_view faction);
inline constexpr std::string_view boss_random_terrain = "RNDB44432";

// The stages that hold shops (1-based): ceil(j / shops x stages) - 1 for j = 1..shops.
std::vector<int> shop_stages(int stages, int shops);

// Only the road: node counts, rows and links, regenerated until no node before the last stage
// is a dead end. `tries` (when given) receives how many structures were built.
std::vector<CampaignNode> build_act_structure(int stages, int shops, Rng& rng,
                                              int* tries = nullptr);

// True when some node outside the last stage is nobody's predecessor.
bool act_has_dead_end(const std::vector<CampaignNode>& nodes);

// The whole act: the road, a mission on every node, shop letters on the shop stages and the
// boss node with its battlefield. Reads the run through `in` (its faction draws the mission
// factions; `faction` is the act's boss).
std::vector<CampaignNode> generate_act(std::string_view faction, int act, int stages, int shops,
                                       const MissionInputs& in, Rng& rng);

// The program-wide act: sets the boss difficulty, replaces the road map, forgets the chosen
// nodes and empties the shop offers. Values outside the game's ranges are brought into them.
void create_campaign(const std::string& faction = "I", int act = 1, int stages = 10, int shops = 3);

// The next boss faction. `psb` (the cycle so far) is emptied when every faction of the pool
// has been met.
std::string choose_boss(int campaign_diffic, int total_diffic, int hero_active, std::string& psb,
                        Rng& rng);
std::string choose_boss();

// The boss unit of a faction (a fresh record); none for a letter that is no boss faction.
std::optional<Unit> boss_type(std::string_view faction);
std::optional<Unit> boss_type();  // the act's faction

// The text keys of a mission type's name and goal ("" for no goal), and their texts.
std::string_view mission_type_key(std::string_view type);
std::string_view mission_goal_key(std::string_view type);
std::string mission_types(std::string_view type);
std::string mission_goals(std::string_view type);

}  // namespace kv
