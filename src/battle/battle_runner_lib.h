#pragma once
// The battle runner: one battle played headless on the real frame loop by a simple player,
// reported as JSON Lines. The executable only parses its flags and calls run_battle.
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <vector>

#include "battle/battle_setup.h"
#include "battle/results.h"

namespace kv {

class GameUi;
class o_game;

struct RunnerOptions {
    MissionArgs mission;  // the defaults of a new battle
    std::uint64_t seed = 1;
    std::string policy = "end-turn";  // "end-turn" or "greedy"
    bool trace = false;
    // The folder of the unit table and the premade maps; "" leaves the data folder as it is.
    std::string data_dir;
    // A battle that has not ended by then is reported unfinished (a convoy can stall for good
    // behind enemies that never strike it).
    long frame_limit = 2'000'000;
    int turn_limit = 200;
    // The first hero's unlock lists, which chest prizes draw from; the program takes them
    // from the campaign's default lists.
    std::string units_unlocked, spells_unlocked;
};

// Parses the flags (without the program name): --map, --enemies, --type, --difficulty,
// --convoy, --chests, --seed, --policy, --trace, --data-dir; "--flag value" or "--flag=value".
// False with a one-line message naming the bad flag.
bool parse_runner_args(const std::vector<std::string>& args, RunnerOptions& out,
                       std::string& error);
std::string runner_usage();
// A flag's whole number: digits alone (a sign only for signed types), nothing after them.
template <class T>
bool parse_flag_number(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

// Reads the flag at args[i] and moves i past it: a switch takes no value, any other known
// flag one, as "--flag value" or "--flag=value". False with a one-line message for an unknown
// flag, a switch given a value or a missing value.
bool next_flag(const std::vector<std::string>& args, std::size_t& i,
               std::initializer_list<const char*> switches,
               std::initializer_list<const char*> valued, std::string& flag, std::string& value,
               std::string& error);

struct RunnerOutcome {
    bool started = false;
    bool finished = false;  // the results phase was reached
    bool victory = false;
    int turns = 0;
    int lives_lost = 0;
    std::string kills;
    long frames = 0;
    std::string checksum;
};

// Plays the battle, writing JSON Lines to `out` and messages to `err`. `ui` (kept by the
// caller; null for none) is the battle interface's seam. Returns the exit status: 0 done, 1 the
// battle did not end within the frame or turn limit, 2 the mission could not be set up.
int run_battle(const RunnerOptions& options, std::ostream& out, std::ostream& err,
               GameUi* ui = nullptr, RunnerOutcome* outcome = nullptr);

// The greedy player's move in a deployment or a player turn: deploys the most expensive unit
// it can afford without sparks on the cell where it threatens most enemies (ties: the first
// cell). True when it deployed.
bool greedy_deploy(o_game& g);

// The run values the battle's results settle into: a fresh run of the first hero with the
// hand and spells of `run`, at least `convoy` lives and the hero's unlock lists.
RunTally fresh_run_tally(const RunState& run, int convoy, const std::string& units_unlocked,
                         const std::string& spells_unlocked);

// The board line of the trace (without the newline).
std::string board_json(const o_game& g);
// A digest of the battle's state (board, units, economy, convoy, chests, logs) in hex.
std::string state_checksum(const o_game& g);

}  // namespace kv
