#pragma once
// Where the enemy's planned units enter the board: a cell from which the unit, walking by
// itself, reaches a convoy member in the move the plan's mode asks for, shifted by the tune
// path, preferring cells the player's units cannot strike and, among those, the farthest from
// the convoy.
#include <array>
#include <string>
#include <vector>

#include "rules/unit.h"

namespace kv {

struct BattleRules;
class BattleUnit;
class o_cell;

// The offsets tried on the asked mode, by tune mode (unknown modes: "NORM").
const std::array<int, 6>& tune_path(const std::string& spawn_tune_mode);

// How long a placed enemy stays put and watches both ways (turn counts, 0 none).
struct AiDurations {
    int vigilant = 0;
    int static_turns = 0;
};
// The durations of ai_deploy_unit.
AiDurations ai_deploy_durations(const BattleRules& r, const Unit& kind, int mode);
// The durations of ai_unit_to_mode_compatibility (not in defence missions) and
// ai_deploy_unit_specified.
AiDurations ai_plain_durations(const BattleRules& r, const Unit& kind);

// Spawn marks: suits_for_spawn2_type of every cell for the kind.
bool check_for_spawn_type(const o_cell* c, const Unit& kind);
void check_for_magic2_type(BattleRules& r, const Unit& kind);
// Re-plans every unit, then marks the cells no unit of side 1 can strike.
void check_for_safety_for_plr2(BattleRules& r);

// The cells of the search targets (road cells, convoy sites or chest sites).
std::vector<o_cell*> ai_target_cells(const BattleRules& r);

// One turn's walk of a would-be enemy from `cell`, into marks.step_order.
void ai_unit_move_planning_hipotetic(BattleRules& r, const Unit& kind, o_cell* cell, bool is_static,
                                     bool vigilant);
// Zone offsets (facing left, or both ways) whose cell holds a convoy member and can be struck.
int ai_attack_hipotetic(const Unit& kind, const o_cell* cell, bool vigilant);
// 1, 2 and 4 for each zone offset at t1, t2, t3 that can be struck; null targets never match.
int ai_attack_check(const Unit& kind, const o_cell* cell, const o_cell* t1, const o_cell* t2,
                    const o_cell* t3, bool vigilant);

// Fills good_cells[0..5] and marks.ai_all_cells; returns the counts as text.
std::string ai_find_good_cells(BattleRules& r, const Unit& kind, int static_turns, int vigilant);

struct AiCellChoice {
    o_cell* cell = nullptr;  // null: none
    std::string mode;        // why (developer view)
};
AiCellChoice ai_find_random_cell_for_deploy(BattleRules& r, const Unit& kind, char mode,
                                            int static_turns, int vigilant);

// Places an enemy of this kind (the unit keeps the record); null when no cell is found.
BattleUnit* ai_deploy_unit(BattleRules& r, Unit kind, char mode);
// 0 to 5: the position in the tune path of the first tried mode with good cells; -4 for none.
int ai_unit_to_mode_compatibility(BattleRules& r, const Unit& kind, char mode);
// Places an enemy on the given cell without a search; null when there is no such free cell.
BattleUnit* ai_deploy_unit_specified(BattleRules& r, Unit kind, int grid_x, int grid_y);

// Entry `index` (0-based) of turn `turn` of the deployment plan: the kind and its mode digit.
// Nothing for an entry without a known code; a missing mode digit reads as "0".
struct PlanEntry {
    Unit kind;
    char mode = '0';
};
std::optional<PlanEntry> ai_plan_entry(const BattleRules& r, int turn, int index);

// Refills the enemy's reserve from the battle's base reserve.
void unitpool_2_reshuffle(BattleRules& r);

}  // namespace kv
