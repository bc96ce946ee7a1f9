/*
 * Plans each unit's walk as a list of cells and then carries out its steps, pushes and departure.
 * Planning fills `step_order`, the attack lists and the target; execution takes an index into that
 * list and either starts a plain move or, for a pusher, goes through `push_unit`. Both ways change
 * the occupied cell at once and leave start and end coordinates for the slide. The list of stops
 * sums up finished plans, so planning has to run before it.
 */
#include "battle/units/movement.h"

#include <algorithm>
#include <cstdlib>

#include "battle/units/attack.h"

namespace kv {

// A null cell is never preferred, so a neighbour beyond the edge can be passed in unchecked.
bool terrain_preferred(const Unit& t, const o_cell* c) {
    return c && shares_bit(c->type.passability, t.preferred_passability);
}

bool terrain_unpreferred(const Unit& t, const o_cell* c) {
    return c && shares_bit(c->type.passability, t.unpreferred_passability);
}

bool terrain_enterable(const Unit& t, const o_cell* c) {
    return terrain_preferred(t, c) || terrain_unpreferred(t, c);
}

o_cell* neighbour_in_direction(const o_cell* c, int d) {
    // Row 0 is a filler that lets `d` index the table directly.
    static constexpr int kOffsets[7][2] = {{0, 0},   {1, -1}, {1, 0}, {1, 1},
                                           {-1, -1}, {-1, 0}, {-1, 1}};
    if (!c || d < 1 || d > 6) return nullptr;
    return shift_cell(c, kOffsets[d][0], kOffsets[d][1]);
}

int direction_between(const o_cell* from, const o_cell* to) {
    if (!from || !to) return 2;
    int d = to->grid_y < from->grid_y ? 1 : (to->grid_y == from->grid_y ? 2 : 3);
    // A cell above and to the left gives 1 + 3 = 4, and a level one to the left 2 + 3 = 5,
    // matching the rows of `neighbour_in_direction`.
    if (to->base_x < from->base_x) d += 3;
    return d;
}

bool is_exit_for(const BattleUnit& u, const o_cell* c) {
    if (!c) return false;
    // Side 1 leaves on the right and side 2 on the left. A unit turned to face its own edge has no
    // exit there.
    if (u.side == 1 && u.dir > 0) return shift_cell(c, 1, 0) == nullptr;
    if (u.side == 2 && u.dir < 0) return shift_cell(c, -1, 0) == nullptr;
    return false;
}

namespace {

bool on_tower(const BattleUnit& u, const o_cell* c) {
    return u.type.road_user && c && c->board && c == c->board->road_stop;
}

bool stops_here(const BattleUnit& u, const o_cell* c) {
    return is_exit_for(u, c) || on_tower(u, c);
}

// A free cell, or one whose occupant this unit may shove aside.
bool may_enter(const BattleUnit& u, const o_cell* c) {
    const o_unit* occ = c->unit;
    if (!occ || occ == &u) return true;
    // A pusher cannot shove another pusher or a `non_pushable` unit, so it plans around them as
    // around any other obstacle.
    return u.type.can_push && !occ->type.non_pushable && !occ->type.can_push;
}

o_cell* next_road_cell(const BattleUnit& u, const o_cell* c) {
    if (!c->board) return nullptr;
    const auto& road = c->board->road_cells;
    const auto it = std::find(road.begin(), road.end(), c);
    // Off the road or on its last cell there is no next step. A road user has no way round either:
    // a blocked next cell ends its walk.
    if (it == road.end() || it + 1 == road.end()) return nullptr;
    o_cell* next = *(it + 1);
    return may_enter(u, next) ? next : nullptr;
}

o_cell* next_cell(const BattleUnit& u, const o_cell* c) {
    if (u.type.road_user) return next_road_cell(u, c);
    const int ahead = u.dir < 0 ? -1 : 1;
    // The diagonal toward the middle row comes before the other one.
    const int toward_middle = c->board && c->grid_y > c->board->grid_middleline ? -1 : 1;
    o_cell* const cand[3] = {shift_cell(c, ahead, 0), shift_cell(c, ahead, toward_middle),
                             shift_cell(c, ahead, -toward_middle)};
    // All three cells are tried for preferred terrain first, so a preferred diagonal beats
    // unpreferred ground straight ahead.
    for (int pass = 0; pass < 2; ++pass) {
        for (o_cell* n : cand) {
            if (!n) continue;
            const bool fits =
                pass == 0 ? terrain_preferred(u.type, n) : terrain_unpreferred(u.type, n);
            if (fits && may_enter(u, n)) return n;
        }
    }
    return nullptr;
}

}  // namespace

void unit_move_planning(BattleUnit& u) {
    u.step_order.clear();
    u.advance_cell = nullptr;
    if (!u.cell) return;
    u.step_order.push_back(u.cell);
    // A unit that has just spawned plans to stay and gets no targets. The lists are emptied by
    // hand because `attack_array` is not run for it.
    if (u.just_spawned) {
        u.enemies_in_los.clear();
        u.any_units_in_los.clear();
        u.enemies_in_los_provoking.clear();
        return;
    }
    attack_array(u, u.cell);
    // With an enemy already in the zone the plan remains the unit's own cell, so it attacks
    // without walking.
    if (u.enemies_in_los.empty()) {
        // No path is longer than the board, whatever speed a record claims.
        const long long claimed = std::llabs(static_cast<long long>(u.type.move_speed));
        const int cells = u.cell->board ? u.cell->board->cell_count() : 0;
        const int speed = static_cast<int>(std::min<long long>(claimed, cells));
        for (int i = 0; i < speed; ++i) {
            o_cell* last = u.step_order.back();
            if (stops_here(u, last)) break;
            o_cell* next = next_cell(u, last);
            if (!next) break;
            u.step_order.push_back(next);
            // Looked at from every new cell, so the lists always describe the plan's end.
            attack_array(u, next);
            // With speed 3 and an enemy first in reach from the second new cell, the plan holds
            // three entries: the start and two steps.
            if (!u.enemies_in_los.empty()) break;
            // The unpreferred cell is still entered; it only ends the walk there.
            if (u.type.stop_on_unpreferred && terrain_unpreferred(u.type, next)) break;
            if (stops_here(u, next)) break;
        }
    }
    if (!u.enemies_in_los.empty()) choose_enemy_to_attack(u);
}

void unit_move_find_all_stops(BattleUnits& bu) {
    if (!bu.state) return;
    BattleState& b = *bu.state;
    b.all_unit_stops.clear();
    for (BattleUnit* up : all_battle_units(bu)) {
        BattleUnit& u = *up;
        // A unit that stays where it is adds no stop.
        if (u.step_order.empty() || u.step_order.back() == u.cell) continue;
        o_cell* end = u.step_order.back();
        auto it = std::find_if(b.all_unit_stops.begin(), b.all_unit_stops.end(),
                               [end](const UnitStop& s) { return s.cell == end; });
        if (it == b.all_unit_stops.end()) {
            b.all_unit_stops.push_back(UnitStop{end, {}});
            it = b.all_unit_stops.end() - 1;
        }
        // One entry per unit: if units of players 1 and 2 end on the same cell, its list is {1,
        // 2}.
        it->color.push_back(u.player);
    }
    if (!bu.cell_change_mode) return;
    b.all_unit_stops_changes.clear();
    for (const UnitStop& s : b.all_unit_stops) {
        const auto st = std::find_if(b.all_unit_stops_static.begin(), b.all_unit_stops_static.end(),
                                     [&s](const UnitStop& o) { return o.cell == s.cell; });
        // A stop counts as changed when its cell is new or its list of players differs, order
        // included.
        if (st == b.all_unit_stops_static.end() || st->color != s.color) {
            b.all_unit_stops_changes.push_back(s);
        }
    }
}

namespace {

void start_move(BattleUnit& u, o_cell* to, bool slide) {
    // Noted before `take_cell` replaces `u.cell`. The board shows the new occupant at once, while
    // the figure slides there from its present x and y.
    u.move_left_cell = u.cell;
    u.take_cell(to);
    u.state = "move";
    u.pushed = slide ? 1 : 0;
    u.move_from_x = u.x;
    u.move_from_y = u.y;
    u.move_to_x = to->x;
    u.move_to_y = to->y;
    u.move_val = 0;
    u.anim_pos = 0;
    u.wait_for_anim = 1;
}

void push_to_death(BattleUnit& u, int d) {
    const o_cell* from = u.cell;
    double tx = u.x, ty = u.y;
    // An existing neighbour, blocked or not enterable, only serves as the end point of the slide;
    // the dying unit does not take it.
    if (o_cell* n = neighbour_in_direction(from, d)) {
        tx = n->x;
        ty = n->y;
    } else if (from && from->board) {
        // No cell there: slide toward where it would be.
        static constexpr int kOffsets[7][2] = {{0, 0},   {1, -1}, {1, 0}, {1, 1},
                                               {-1, -1}, {-1, 0}, {-1, 1}};
        const Point p = hex_offset_pixels(from->board->geom, kOffsets[d][0], kOffsets[d][1]);
        tx = from->x + p.x;
        ty = from->y + p.y;
    }
    // Released after the end point has been worked out from the old cell, which frees it for the
    // unit pushing from behind.
    u.release_cell();
    u.state = "move";
    u.pushed = 1;
    u.pushed_to_death = 1;
    u.current_armor = 0;
    u.current_hp = -1;
    u.move_from_x = u.x;
    u.move_from_y = u.y;
    u.move_to_x = tx;
    u.move_to_y = ty;
    u.move_val = 0;
    u.wait_for_anim = 1;
}

}  // namespace

void unit_move_execute(BattleUnit& u, int i) {
    if (i < 0 || i >= static_cast<int>(u.step_order.size()) || !u.cell) return;
    o_cell* to = u.step_order[static_cast<std::size_t>(i)];
    if (!to || to == u.cell) return;
    // An advance after a hit enters the victim's cell only once it is free.
    const bool advancing = to == u.advance_cell;
    // A pusher steps through the same code as a shove, and `push_starter` tells the two apart. An
    // advance is a plain move and pushes nobody.
    if (u.type.can_push && !advancing) {
        u.push_starter = 1;
        push_unit(u, direction_between(u.cell, to));
        return;
    }
    if (to->unit && to->unit != &u) return;  // two units never share a cell
    start_move(u, to, false);
}

void push_unit(BattleUnit& u, int d) {
    if (!u.cell || d < 1 || d > 6 || u.pushed_to_death) {
        u.push_starter = 0;
        return;
    }
    const bool starter = u.push_starter != 0;
    // Cleared as soon as it is read, so a later shove of this unit is not mistaken for its own
    // step.
    u.push_starter = 0;
    // A shoved road user dies even if the next cell is free.
    if (u.type.road_user && !starter) {
        push_to_death(u, d);
        return;
    }
    o_cell* target = neighbour_in_direction(u.cell, d);
    if (target && target->unit && target->unit != &u && !target->unit->type.non_pushable) {
        // The chain moves from its far end.
        if (BattleUnit* ahead = unit_on(target)) push_unit(*ahead, d);
    }
    // The occupant is checked again because the chain may have emptied the cell; a `non_pushable`
    // unit still stands there and blocks it.
    if (target && !target->unit && terrain_enterable(u.type, target)) {
        start_move(u, target, !starter);
        return;
    }
    // A unit walking on its own that finds its way shut stays where it is; only a shoved one
    // goes over the edge.
    if (starter) return;
    push_to_death(u, d);
}

void unit_check_for_evac(BattleUnit& u) {
    if (!u.cell || !u.alive_unit() || u.state == "evac") return;
    const BattleState* b = u.battle ? u.battle->state : nullptr;
    bool leaves = is_exit_for(u, u.cell) || on_tower(u, u.cell);
    // In mission type 'D' a road user also leaves from wherever it stands once the turn equals the
    // grid height less one: turn 7 on a grid of height 8.
    if (!leaves && b && u.type.road_user && b->mission_type == 'D' &&
        b->game_turn == b->board.grid_height - 1) {
        leaves = true;
    }
    if (leaves) u.start_evac();
}

}  // namespace kv
