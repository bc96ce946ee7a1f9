#pragma once
// Who acts when: each side's units by column, and the numbers the turn-order strip shows.
#include "battle/units/o_unit.h"

namespace kv {

// A cell's horizontal position in half cells (odd rows sit half a cell to the right).
int column_position(const o_cell* c);

// Rebuilds turn_order[1..3]: players 1 and 3 from the rightmost column leftward, player 2 from
// the leftmost rightward, a column from top to bottom. Entry 0 of each list holds nothing.
void plr_turn_order(BattleUnits& bu);

// Numbers player 1's list, then player 2's, then player 3's from 1 into order_for_show and
// fills unit_order in that order.
void turn_order_for_show(BattleUnits& bu);

}  // namespace kv
