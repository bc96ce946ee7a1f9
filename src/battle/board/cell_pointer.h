#pragma once
// The pointer on the board's cells: the cell under the pointer is the hovered cell, hovering a
// cell that suits the chosen card previews the action there, leaving takes it back, and a
// press commits it (on phones the release). A press on a cell with no action for it ends the
// selection and pins the cell for the details cards.
namespace kv {

class o_cell;
class o_game;

// Whether a point in room coordinates lies on the cell's hexagon (at its drawn scale).
bool cell_contains(const o_cell& c, double px, double py);

// The cell's begin update: a preview whose cell the pointer has left is taken back.
void cell_pointer_begin_step(o_game& g, o_cell& c);
// The cell's update: hover, preview and commit.
void cell_pointer_step(o_game& g, o_cell& c);

// What a press on a cell that shows no preview does: the selection ends and the cell is pinned.
void cell_pin(o_game& g, o_cell& c);

}  // namespace kv
