#pragma once
// Automatic movement: the plan of a unit's walk for the turn, one step of it, pushes and the
// departure at the far side.
#include "battle/units/o_unit.h"

namespace kv {

// Terrain of a cell is preferred / unpreferred / enterable at all for a unit's record.
bool terrain_preferred(const Unit& t, const o_cell* c);
bool terrain_unpreferred(const Unit& t, const o_cell* c);
bool terrain_enterable(const Unit& t, const o_cell* c);

// The hex neighbour in push direction d (1 up-right, 2 right, 3 down-right, 4 up-left,
// 5 left, 6 down-left), or null.
o_cell* neighbour_in_direction(const o_cell* c, int d);
// Direction from one cell toward another: 1, 2 or 3 when `to` lies above, level with or below
// `from`, plus 3 when its centre lies to the left.
int direction_between(const o_cell* from, const o_cell* to);

// Whether the unit leaves the board from cell c: an exit of its side while facing forward.
bool is_exit_for(const BattleUnit& u, const o_cell* c);

// Rebuilds the unit's step_order (element 0 its cell), its attack lists from the plan's last
// cell and its target choice.
void unit_move_planning(BattleUnit& u);

// Rebuilds all_unit_stops (and, while a tile swap is chosen, all_unit_stops_changes).
void unit_move_find_all_stops(BattleUnits& bu);

// Moves the unit to step_order[i] (a pusher pushes itself there). Nothing for a bad index.
void unit_move_execute(BattleUnit& u, int i);

// Pushes the unit one cell in direction d (the chain ahead moves first); a unit that cannot
// move is pushed to its death.
void push_unit(BattleUnit& u, int d);

// Starts the unit's departure when it stands where it leaves the board.
void unit_check_for_evac(BattleUnit& u);

}  // namespace kv
