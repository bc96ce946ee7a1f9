#pragma once
// Turning a mission into a ready battle: the board, the hand, the spellbook and cooldowns, the
// enemy's deployment plan, the chests and, once the board is up, the convoy.
#include <string>
#include <vector>

#include "battle/controller/battle_state.h"

namespace kv {

class Rng;

// The mission record as the hub passes it.
struct MissionArgs {
    std::string map = "RNDM53211";
    std::string enemies = "rrrrrrrrrrrooooooooooookkkkkkkkkkkkuuuuuuuuuuuuu";
    std::vector<Prize> prizes;
    std::string mission_type = "C";
    int difficulty = 1;
    int convoy = 3;
    int chests = 1;
};

// Builds the battle into `b`. Everything in the mission is checked before the old board is
// touched: a malformed map or enemy string, an unknown mission type or a defence mission for
// a convoy outside 1 to 4 (which also shows the map error) returns false with a message, and
// the battle does not start.
bool start_new_battle(BattleState& b, const MissionArgs& m, const RunState& run, Rng& rng,
                      std::string* error = nullptr);

// Empties the pools and the AI's lists and removes the board's cells and units.
void delete_game_instances(BattleState& b);

void create_unitpool(BattleState& b, int p, const std::string& codes);
void create_tilepool(BattleState& b, const std::string& codes);
void create_spellbook(BattleState& b, const std::string& codes);
// The hand and the tile hand back into the run's code strings.
void save_unitpool(const BattleState& b, RunState& run);
void save_tilepool(const BattleState& b, RunState& run);
void unitpool_delete(BattleState& b, int p, int i);
// Appends a record to unit_pool[p] (making the list when there is none); for the hand the
// interface then makes its card.
void unitpool_create(BattleState& b, int p, Unit record, double x = -9999, double y = -9999);

void create_chests(BattleState& b, int n, Rng& rng);
void create_chest_turns(BattleState& b, Rng& rng);

// Drops the convoy onto the first road cells (defence: onto its sites). Members beyond the
// cells available are left waiting ("R").
void create_units_plr3(BattleState& b, const RunState& run, Rng& rng);

// A unit code the catalogue builds.
bool unit_code_known(char32_t code);

}  // namespace kv
