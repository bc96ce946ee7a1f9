/*
 * Sorts the units on the board into one acting list per player, then numbers them for display.
 * plr_turn_order rebuilds the lists from scratch, and turn_order_for_show only reads them, so it
 * has to run after a rebuild to show the current order.
 */
#include "battle/units/turn_order.h"

#include <algorithm>

namespace kv {

// Doubling keeps the half-cell shift in whole numbers: grid_x 3 gives 6 on an even row and 7 on an
// odd one.
int column_position(const o_cell* c) {
    return 2 * c->grid_x + (c->grid_y % 2 != 0 ? 1 : 0);
}

void plr_turn_order(BattleUnits& bu) {
    for (auto& list : bu.turn_order) list.assign(1, UnitRef{});
    if (!bu.state) return;
    std::array<std::vector<BattleUnit*>, 4> by_player;
    for (BattleUnit* u : board_units(*bu.state)) {
        if (u->player >= 1 && u->player <= 3 && u->cell) {
            by_player[static_cast<std::size_t>(u->player)].push_back(u);
        }
    }
    for (int p = 1; p <= 3; ++p) {
        auto& list = by_player[static_cast<std::size_t>(p)];
        // Side 1 walks right, so its front (rightmost) acts first; side 2 the other way.
        const bool rightmost_first = p != 2;
        std::stable_sort(list.begin(), list.end(),
                         [rightmost_first](const BattleUnit* a, const BattleUnit* b) {
                             const int pa = column_position(a->cell), pb = column_position(b->cell);
                             if (pa != pb) return rightmost_first ? pa > pb : pa < pb;
                             return a->cell->grid_y < b->cell->grid_y;
                         });
        for (BattleUnit* u : list) bu.turn_order[static_cast<std::size_t>(p)].emplace_back(u);
    }
}

void turn_order_for_show(BattleUnits& bu) {
    bu.unit_order.clear();
    int n = 0;
    for (int p = 1; p <= 3; ++p) {
        for (const UnitRef& r : bu.turn_order[static_cast<std::size_t>(p)]) {
            BattleUnit* u = r.get();
            // Entry 0 is an empty reference. Skipping before the increment keeps the shown numbers
            // consecutive.
            if (!u) continue;
            u->order_for_show = ++n;
            bu.unit_order.push_back(r);
        }
    }
}

}  // namespace kv
