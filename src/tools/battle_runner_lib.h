#pragma once
// The battle runner: one battle played headless on the real frame loop by a simple player,
// reported as JSON Lines. The executable only parses its flags and calls run_battle.
#include <charconv>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "battle/controller/battle_setup.h"
#include "battle/results/results.h"
#include "battle/results/state_checksum.h"

namespace kv {

class Engine;
class GameUi;
class Scene;
class o_game;

// The search player's breadth: moves tried on copies of the battle per decision.
inline constexpr int kSearchWidthDefault = 8;
inline constexpr int kSearchWidthMax = 64;
// Moves the search player makes at most in one deployment or turn.
inline constexpr int kSearchMovesPerTurn = 6;

struct RunnerOptions {
    MissionArgs mission;  // the defaults of a new battle
    std::uint64_t seed = 1;
    std::string policy = "end-turn";  // "end-turn", "greedy" or "search"
    int search_width = kSearchWidthDefault;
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
// --convoy, --chests, --seed, --policy, --search-width, --trace, --data-dir; "--flag value" or
// "--flag=value". False with a one-line message naming the bad flag.
bool parse_runner_args(const std::vector<std::string>& args, RunnerOptions& out,
                       std::string& error);
std::string runner_usage();
// The value of --search-width: 1 to kSearchWidthMax. False with a one-line message.
bool parse_search_width(const std::string& value, int& out, std::string& error);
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

// What a copy of the battle sheds before it plays on (`whole`): a copy keeps the interface but
// its end update's displays (every cell's zones and overlays), so the instances only those keep
// show nothing there, and their per-frame work is the better part of a copy's. Called again
// (not `whole`) after each animation of a cell, which makes every cell's overlays anew. Set by
// the programs that install the interface (null: a copy keeps the whole interface).
using CopyShedding = void (*)(Scene& scene, bool whole);
void set_copy_shedding(CopyShedding shed);
// The interface a battle the search player plays runs with, headless: `ui` but for the
// displays a copy sheds, the same as its copies', so that no copy has them to shed (nobody sees
// them in the battle either). Null (keep `ui`) for the other players, without a `ui` or when no
// shedding is set. Set before the battle starts; kept by the caller while the battle lasts.
std::unique_ptr<GameUi> lean_battle_ui(GameUi* ui, const std::string& policy);

// Runs `body` in a copy of this whole process (a forked child) and hands back what it returned
// in `reply`. The child leaves at once after replying, running no exit handlers. The shared
// libraries that only the program's own libraries load (the window's, the sound's and the
// fonts' own dependencies, which a headless battle never calls into) are left out of every copy
// from the first on, so a copy costs the kernel less to make and to end; should a copy die as
// it would reaching one of them, it is made again with them all, and so is every copy after.
// False when the copy could not be made, or died or failed to reply.
bool forked_copy(const std::function<std::string()>& body, std::string& reply);
// Whether copies are being made without those libraries (for the tests).
bool copies_leave_libraries_out();
// Copies this process made without those libraries, and of them those made again with them
// all, since it started (for the tests).
struct CopyLibraryCounts {
    long made_without = 0;
    long made_again = 0;
};
CopyLibraryCounts copy_library_counts();
// Copies are made with every library again, and the next one looks anew for the libraries to
// leave out. A search player does so when it is done, so that a later fork of the process (a
// test's child that opens a window) has them all.
void reset_copy_libraries();

// What the search player did, for the tests and the benchmark.
struct SearchStats {
    long decisions = 0;      // times it weighed moves
    long copies = 0;         // copies of the battle played out
    long moves = 0;          // moves it committed
    long predicted = 0;      // turns whose outcome a copy had foreseen
    long mispredicted = 0;   // of those, turns that came out otherwise than the copy
    long failed_copies = 0;  // copies that could not be made or died
};

struct RunnerOutcome {
    bool started = false;
    bool finished = false;  // the results phase was reached
    bool victory = false;
    int turns = 0;
    int lives_lost = 0;
    std::string kills;
    long frames = 0;
    std::string checksum;
    SearchStats search;  // the search player's counts (zero for the others)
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
// Once no enemy stands on the board, a unit of ours on the road ahead of the convoy holds it up
// for good: the greedy player plays the first action (no sparks) whose preview sends it off
// the road: taken back, a tile, a unit of the hand swapped in. True when it played one.
bool greedy_clear_road(o_game& g);

// One move of the hand on the board: a card (class and index, as CellActions::choose_card takes
// them) played on the cell of that index in the board's cell list.
struct SearchMove {
    int card_class = 0;
    int pool_num = 0;
    int cell = 0;
    friend bool operator==(const SearchMove&, const SearchMove&) = default;
};

// Every move the rules offer now and the mana and sparks pay for, cards in hand order (units,
// tiles, spells, take-back), cells row by row. Each is previewed and taken back, so the board
// is as it was after the call; `hint` (when given) gets a quick score of each preview.
std::vector<SearchMove> legal_moves(o_game& g, std::vector<double>* hint = nullptr);
// Plays the move as the pointer would: chooses the card, previews the cell and commits. False
// (and nothing changed) when the rules refuse it.
bool play_move(o_game& g, const SearchMove& m);
// How good the battle stands for the player: won or lost outright, then convoy members
// escorted, killed, still on the road (by how far along it, how threatened and whether the
// strikes planned on it would kill it), chests taken, and the strength left on both sides.
double outcome_score(const o_game& g);

// The runner's players. Called once a frame, before the frame runs, while the battle is in the
// opening deployment (phase 5) or a player turn (phase 0); acts when nothing animates.
// end-turn ends at once; greedy deploys once a turn (any number of times in the opening
// deployment) with greedy_deploy, then ends; search weighs its moves on copies of the battle.
class RunnerPlayer {
  public:
    RunnerPlayer(std::string policy, int search_width);
    ~RunnerPlayer();
    RunnerPlayer(const RunnerPlayer&) = delete;
    RunnerPlayer& operator=(const RunnerPlayer&) = delete;
    void act(o_game& g, Engine& engine, long frame);
    const SearchStats& stats() const { return stats_; }

  private:
    std::string policy_;
    int width_;
    int acted_phase_ = -1, acted_turn_ = -1;
    long acted_frame_ = -2;
    int moves_this_turn_ = 0;
    // The score of ending the turn as the board stands, when a copy has already played that
    // out (the move just committed was tried that way).
    bool baseline_known_ = false;
    double baseline_ = 0;
    // The checksum a copy saw at the start of the next turn after ending this one as it stands.
    std::string foreseen_;
    int foreseen_turn_ = -1;
    SearchStats stats_;

    bool search_move(o_game& g, Engine& engine);
};

// The run values the battle's results settle into: a fresh run of the first hero with the
// hand and spells of `run`, at least `convoy` lives and the hero's unlock lists.
RunTally fresh_run_tally(const RunState& run, int convoy, const std::string& units_unlocked,
                         const std::string& spells_unlocked);

// The board line of the trace (without the newline).
std::string board_json(const o_game& g);

}  // namespace kv
