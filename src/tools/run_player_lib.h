#pragma once
// The run player: whole runs played headless on the real frame loop, from the new run to its
// end, by the battle runner's simple players plus a rule for the road map and the shops. It
// starts as the game does (settings, progress and the quest repairs of the save folder),
// writes the game's save files there, and reports each node and the run's end as JSON Lines.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "shell/saves/katka.h"
#include "shell/saves/records.h"

namespace kv {

class Engine;
class GameUi;
struct MissionArgs;

struct RunPlayerOptions {
    int hero = 1;        // 1 to 11
    int difficulty = 1;  // 1 normal, 2 hard, 3 nightmare
    std::uint64_t seed = 1;
    std::string policy = "greedy";  // "end-turn", "greedy" or "search"
    int search_width = 8;           // the search player's breadth (1 to 64)
    std::string save_dir;           // "": a fresh temporary folder, removed at the end
    std::string data_dir;           // "": the game's data folder
    // A battle that has not ended by then stops the run (the battle runner's limits).
    long frame_limit = 2'000'000;
    int turn_limit = 200;
    int node_limit = 200;  // nodes entered in one run
};

// --hero, --difficulty (1-3 or normal, hard, nightmare), --seed, --policy, --search-width,
// --save-dir,
// --data-dir; "--flag value" or "--flag=value". False with a one-line message.
bool parse_run_player_args(const std::vector<std::string>& args, RunPlayerOptions& out,
                           std::string& error);
std::string run_player_usage();

// The road-map nodes the player may enter next: not done, and after `mission_id_from` (or,
// before the first, without a predecessor).
std::vector<int> reachable_nodes(const KatkaSave& k);
// The policy's choice among them: end-turn the first; greedy and search plan the way over
// the act's whole remaining road map to its boss, and take the first node of the way whose
// battles put the fewest lives at risk (each battle's share of the lives it stakes that such
// a battle costs, won or lost, by type, size and tier; a shop the purse can buy at, 100 gold or
// more, counts a little against the risk). `lost` names the nodes lost where the run stands,
// one entry a loss: each makes that node's battle harder than the table says. Ties: the safer
// first step (a shop with gold, a capture, a defence, a convoy; then the fewest lives at
// stake, then the fewest enemies), then the first. -1 for none.
int choose_node(const KatkaSave& k, const std::string& policy, const std::vector<int>& lost = {});
// Buys what the policy takes at the shop the run is at, by the shop's own rules (end-turn:
// nothing). Greedy and search buy offers paid in gold, or upgrades paid in owned units and
// gold, one at a time while the purse covers one: a convoy life first while the run holds
// fewer than six, then experience, then units the hand would take (a free place, or a unit
// better than its weakest) and upgrades that leave a better hand (as many units, of higher
// grades, asking no more mana than the hero has by its fifth turn), then (search alone, which
// plays them) spells and tiles the hand has room for; in list order within each. Once nothing
// more is worth buying, a run that would take a convoy life the offers do not hold rerolls
// while the purse still pays for a life after it (`reroll`: the shop screen's reroll on the
// same run, false when it was not made; none without it).
// `after_each` runs after every purchase (the saves). Returns the number of offers bought.
int shop_purchases(KatkaSave& k, const std::string& policy,
                   const std::function<void()>& after_each = {},
                   const std::function<bool()>& reroll = {});

// What a player thinks a skill node's effect is worth (lives first, then mana, the hand and the
// deployment; spells and tiles only to a policy that plays them), and what a penalty node's
// loss costs: a penalty that would leave no mana income, deployment, hand or units on the
// board is never worth it, nor one that takes a life while the run holds fewer than six. 0 for the
// end-turn policy, which plays no meta game.
double skill_node_worth(const KatkaSave& k, const SkillNode& n, const std::string& policy);

// Buys skill nodes by the skill screen's rules (skill_purchase.h). The goal is the node whose
// worth, less the loss of the penalty nodes on the cheapest way to it, is most for the
// experience that way costs; the way's next node is bought once the experience pays for it (a
// penalty node once the node it opens is paid for), and while it does not, the experience is
// saved for it. `after_each` runs after every node bought (the saves). Returns the nodes
// bought, in order; none for end-turn.
std::vector<int> skill_purchases(KatkaSave& k, const std::string& policy,
                                 const std::function<void()>& after_each = {});

// Puts the run's better units into the hand by the hand screen's rules: a unit its mana
// deploys by the third turn, the highest grade first, into a free place or in place of a hand
// unit at least a grade lower. `after_each` runs after every move. Returns the moves made;
// none for end-turn.
int arrange_hand(KatkaSave& k, const std::string& policy,
                 const std::function<void()>& after_each = {});

// Puts the run's better spells into the spell hand for the search player (the only one that
// casts), by a fixed order: Reverse, Unsummon and Haste first, then those that save a convoy
// member or stop an enemy, then speed; never one the mana bar cannot pay for. `after_each`
// runs after every move. Returns the moves made.
int arrange_spells(KatkaSave& k, const std::string& policy,
                   const std::function<void()>& after_each = {});

// One battle of the run's chosen node, played on `engine` as the battle runner plays it; its
// results phase settles it into the run. A boss battlefield that cannot be played (not in
// the data folder) is logged and the boss is fought on the random boss board instead.
struct NodeBattle {
    bool started = false;
    bool finished = false;  // the results phase was reached
    int turns = 0;
    std::string map;        // the board played
    bool fallback = false;  // the boss battlefield was replaced
    std::string error;      // why it did not start
};
NodeBattle play_node_battle(Engine& engine, const RunPlayerOptions& options, MissionArgs mission,
                            bool boss_node, GameUi* ui, std::ostream& err);

// Plays one run. Returns the exit status: 0 the run ended, 1 a battle did not end within
// the limits (the end line is still printed), 2 the run could not be played (a bad folder,
// a unit table that cannot be read, a battle that cannot be set up).
int run_player(const RunPlayerOptions& options, std::ostream& out, std::ostream& err,
               GameUi* ui = nullptr);

}  // namespace kv
