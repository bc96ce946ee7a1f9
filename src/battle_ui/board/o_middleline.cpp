/*
 * Places a marker at each end of the board's middle row or rows and draws the seam between the two
 * halves. Creation sets an alarm, which works out the marker's place from the board; each step
 * then decides whether it shows and whether the pointer is on it, and the GUI pass draws the hint
 * from that result. The seam is a separate instance tied to the left marker, and it reads the
 * board afresh whenever it draws.
 */
#include "battle_ui/board/o_middleline.h"

#include <algorithm>
#include <cmath>

#include "battle/board/board.h"
#include "battle/controller/o_game.h"
#include "battle_ui/board/plan_art.h"
#include "battle_ui/cards/hint.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/video/draw.h"
#include "rules/services.h"

namespace kv {

namespace {

// Null for a missing scene, an id that finds nothing or an instance of another type, so callers
// need just one test.
o_game* game_of(Scene* s, InstanceId id) {
    return s ? dynamic_cast<o_game*>(s->find_any(id)) : nullptr;
}

// The base position wins unless both its coordinates are 0, which counts as unset; a base of (0,
// 50) is still used.
double cx_of(const o_cell* c) {
    return c->base_x != 0 || c->base_y != 0 ? c->base_x : c->x;
}
double cy_of(const o_cell* c) {
    return c->base_x != 0 || c->base_y != 0 ? c->base_y : c->y;
}

}  // namespace

// With an even height the two markers sit on different rows: height 8 gives mid 3.5, so left takes
// row 3 and right row 4. With height 7 both take row 3.
MiddleLinePlace middleline_place(const Board& b, bool left, double scale) {
    MiddleLinePlace p;
    if (b.grid_height <= 0 || b.grid_width <= 0) return p;
    const double mid = (b.grid_height - 1) / 2.0;
    p.row = static_cast<int>(left ? std::floor(mid) : std::ceil(mid));
    const o_cell* found = nullptr;
    // The scan runs inwards from the far side and keeps overwriting, so the last hit is the
    // outermost cell on the marker's side, even where the row has gaps.
    if (left) {
        for (int col = b.grid_width - 1; col >= 0; --col)
            if (const o_cell* c = b.at(col, p.row)) found = c, p.col = col;
    } else {
        for (int col = 0; col < b.grid_width; ++col)
            if (const o_cell* c = b.at(col, p.row)) found = c, p.col = col;
    }
    if (!found) return p;
    p.found = true;
    const double w = b.geom.hex_width;
    if (left) {
        p.x = cx_of(found) - w / 2;
        p.y = cy_of(found) + w / 4 * 1.125;
        p.xscale = scale;
        // Opposite signs on the two scales make the right marker the left one turned by half a
        // circle.
        p.yscale = -scale;
        p.up = 0;
    } else {
        p.x = cx_of(found) + w / 2;
        p.y = cy_of(found) - w / 4 * 1.125;
        p.xscale = -scale;
        p.yscale = scale;
        p.up = 1;
    }
    return p;
}

// Only an even height gives edges: an odd one makes mid whole, and a whole row never equals mid
// plus or minus 0.5. For height 8, row 4 looks to row 3 and row 3 to row 4, and an edge needs a
// cell on its other side.
MiddleLineEdges middleline_edges(const Board& b, int col, int row) {
    MiddleLineEdges e;
    const o_cell* c = b.at(col, row);
    if (!c) return e;
    const double mid = (b.grid_height - 1) / 2.0;
    if (row == mid + 0.5) {
        e.e[1] = shift_cell(c, -1, -1) != nullptr;
        e.e[2] = shift_cell(c, 1, -1) != nullptr;
    }
    if (row == mid - 0.5) {
        e.e[3] = shift_cell(c, -1, 1) != nullptr;
        e.e[4] = shift_cell(c, 1, 1) != nullptr;
    }
    return e;
}

void o_middleline::on_create() {
    plan_art_register();
    sprite_index = "s_middleline";
    image_speed = 0;
    visible = false;
    alarm[0] = 1;
}

void o_middleline::on_alarm(int which) {
    if (which == 0) middleline_rearrange();
}

void o_middleline::middleline_rearrange() {
    const o_game* g = game_of(scene(), game);
    if (!g) return;
    const MiddleLinePlace p = middleline_place(g->st.board, left != 0, scale);
    placed = p.found ? 1 : 0;
    up = p.up;
    // The old position stays, but placed is already 0, which keeps the marker hidden.
    if (!p.found) return;
    x = p.x;
    y = p.y;
    image_xscale = p.xscale;
    image_yscale = p.yscale;
}

void o_middleline::on_step() {
    o_game* g = game_of(scene(), game);
    if (!g) {
        destroy();
        return;
    }
    // A marker whose row has no cell stays hidden.
    visible = placed && g->st.all_cells_are_ready;
    hint_full = Text("middle_line_hint");
    mouse_over = 0;
    Engine* e = engine_ptr();
    if (visible && e && !g->show_tutor_splash) {
        const double px = e->input().mouse_x(), py = e->input().mouse_y();
        const SpriteSize sz = sprite_size(sprite_index);
        double x1 = x - sz.xorigin * image_xscale, x2 = x + (sz.w - sz.xorigin) * image_xscale;
        double y1 = y - sz.yorigin * image_yscale, y2 = y + (sz.h - sz.yorigin) * image_yscale;
        // A negative scale swaps the ends: with x 100, origin 0, width 40 and scale -1, x1 is 100
        // and x2 is 60. Without the swap the test below could never succeed.
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        mouse_over = px >= x1 && px <= x2 && py >= y1 && py <= y2;
    }
    show_full = mouse_over;
}

// The seam lives only as long as its marker.
void o_middleline_seam::on_step() {
    if (!scene() || !scene()->find<o_middleline>(marker)) destroy();
}

void o_middleline_seam::on_draw_begin() {
    if (!draw_active()) return;
    const auto* m = scene()->find<o_middleline>(marker);
    const o_game* g = m ? game_of(scene(), m->game) : nullptr;
    if (!g || !g->st.all_cells_are_ready) return;
    plan_art_register();
    const Board& b = g->st.board;
    // Indexed like the edge flags, from 1; entry 0 is a filler.
    static constexpr double kAngle[5] = {0, 60, 0, 180, 240};
    for (const o_cell* c : b.all_cells) {
        if (!c) continue;
        const MiddleLineEdges e = middleline_edges(b, c->grid_x, c->grid_y);
        for (int k = 1; k <= 4; ++k) {
            if (!e.e[k]) continue;
            draw_sprite_ext("rough_white_hex_outline_borders", 1, c->x, c->y, 1.1 * c->image_xscale,
                            1.1 * c->image_yscale, kAngle[k], c_fuchsia, 1);
        }
    }
}

void o_middleline::on_draw() {
    if (visible) draw_self();
}

void o_middleline::on_draw_gui_end() {
    const o_game* g = game_of(scene(), game);
    if (!g || !mouse_over) return;
    const int p = g->st.game_phase;
    if (p == 0 || p == 5) draw_hint_picture(hint_full, hint_picture, 0.55);
}

void o_middleline::dump_fields(DumpFields& out) const {
    out.add("left", left);
    out.add("up", up);
    out.add("scale", scale);
    out.add("placed", placed);
    out.add("mouse_over", mouse_over);
    out.add("show_full", show_full);
    out.add("hint_picture", hint_picture);
}

void create_middlelines(Scene& scene, o_game& g) {
    scene.each<o_middleline>([](o_middleline& m) { m.destroy(); });
    scene.each<o_middleline_seam>([](o_middleline_seam& m) { m.destroy(); });
    for (int left : {1, 0}) {
        auto* m = scene.create<o_middleline>("GUI", 0, 0, [&](o_middleline& l) {
            l.left = left;
            l.game = g.id();
        });
        // One seam covers the whole board, so only the left marker gets one. The marker must exist
        // first, because the seam stores its id.
        if (!left) continue;
        scene.create<o_middleline_seam>("Instances", 0, 0, [&](o_middleline_seam& seam) {
            seam.marker = m->id();
            seam.depth = kMiddlelineSeamDepth;
        });
    }
}

}  // namespace kv
