#include "battle/board/cell_pointer.h"

#include <cmath>

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle/controller/replan.h"
#include "battle/units/movement.h"
#include "platform/engine/engine.h"
#include "rules/globals.h"

namespace kv {

namespace {

bool planning(const o_game& g) {
    return g.st.game_phase == 0 || g.st.game_phase == 5;
}

const Input* pointer() {
    Engine* e = engine_ptr();
    return e ? &e->input() : nullptr;
}

}  // namespace

bool cell_contains(const o_cell& c, double px, double py) {
    const Board* b = c.board;
    const double w = (b ? b->geom.hex_width : 208) * std::abs(c.image_xscale);
    const double h = (b ? b->geom.hex_height : 240) * std::abs(c.image_yscale);
    if (!(w > 0 && h > 0)) return false;
    // A pointy-top hexagon: the side edges are vertical, the top and bottom come to a point.
    const double dx = std::abs(px - c.x), dy = std::abs(py - c.y);
    if (dx > w / 2) return false;
    return dy <= h / 2 - dx * (h / 2) / w;
}

void cell_pointer_begin_step(o_game& g, o_cell& c) {
    const Input* in = pointer();
    if (in) {
        double px = 0, py = 0;
        in->mouse_room(px, py);
        if (cell_contains(c, px, py)) return;
    }
    c.mouse_over = 0;
    if (g.cell_selected() == &c) g.actions().return_to_static();
}

void cell_pin(o_game& g, o_cell& c) {
    g.ui().gui_clear_menus(g);
    replan_all_and_dangers(g.rules);
    unit_move_find_all_stops(g.units);
    g.hovered_pool_unit_type.reset();
    g.hovered_magic_cell_type.reset();
    g.spell_hovered_type.reset();
    g.actions().drop_modes();
    g.cell_fixed = c.id();
    // The reset above forgets this frame's hovered cell, but the pointer is still on it: a
    // press on it is a press on something, which the panel's press-on-nothing rule must see.
    g.cell_hovered = &c;
}

void cell_pointer_step(o_game& g, o_cell& c) {
    if (!planning(g)) {
        c.mouse_over = 0;
        return;
    }
    const Input* in = pointer();
    if (!in || g.st.undoing) return;
    if (!g.show_tutor_splash && c.image_xscale == 1) {
        double px = 0, py = 0;
        in->mouse_room(px, py);
        if (cell_contains(c, px, py)) g.cell_hovered = &c;
    }
    if (g.cell_hovered != &c) return;
    if (!c.mouse_over) g.ui().hover_sound(g);
    c.mouse_over = 1;
    if (g.wait_for_anim) return;
    CellActions& a = g.actions();
    if (a.selected() != &c) a.preview(c);
    const bool press = globals().mobile ? in->mouse_released(MouseButton::left)
                                        : in->mouse_pressed(MouseButton::left);
    if (!press) return;
    if (a.selected() == &c) {
        a.commit(c);
    } else {
        cell_pin(g, c);
    }
}

}  // namespace kv
