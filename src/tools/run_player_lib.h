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
// The policy's choice among them: end-turn the first; greedy and search a shop while the purse holds
// 100 gold or more, else the safest battle: capture before defence before convoy, then the
// fewest lives at stake, then the fewest enemies (ties: the first). -1 for none.
int choose_node(const KatkaSave& k, const std::string& policy);
// Buys what the policy takes at the shop the run is at (greedy, search: every offer paid in gold
// alone that the purse covers, in order; end-turn: nothing), by the shop's payment rules.
// `after_each` runs after every purchase (the saves). Returns the number of offers bought.
int shop_purchases(KatkaSave& k, const std::string& policy,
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
