/*
 * Draws what lies under and over the cells of a battle board: their shadows, then decals, roads
 * and second decals. One drawer handles the shadows and copies the background's tint into the
 * cells each step, while one drawer per tile layer paints the overlays of the cells now on that
 * layer. Each drawer keeps the game's id, not a pointer, and looks the game up again on every step
 * and draw, so it can remove itself once the game is gone. Without a background, the tint falls
 * back to white.
 */
#include "battle_ui/board/view.h"
#include "battle_ui/tutorial/o_tutor_splash.h"

#include <cmath>

#include "battle/controller/o_game.h"
#include "battle_ui/board/zone_overlays.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/o_gui_bg.h"
#include "platform/engine/scene.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/canvas.h"
#include "platform/video/draw.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Colour kRoadEdge{96, 70, 40};
// Base colours only: both pass through the tint and then the layer's grey before drawing.
constexpr Colour kRoadFill{214, 182, 120};

// The tower and the chest, in the board's vector style.
}  // namespace

// Called at the start of each overlay draw, so the module guard has to turn repeat calls into an
// early return.
void board_art_register() {
    const SpriteModule module("board_art");
    if (module.installed_before()) return;
    // The origin (60, 140) lies 20 above the tower's foot at y 160, so the base reaches a little
    // below the cell's centre.
    sprite_define("s_tower", SpriteInfo{120, 170, 1, 60, 140}, [](Canvas& cv, int) {
        const Colour stone{150, 146, 160}, dark{70, 64, 84}, roof{190, 60, 60};
        cv.fill_polygon({{26, 160}, {94, 160}, {86, 62}, {34, 62}}, dark);
        cv.fill_polygon({{30, 156}, {90, 156}, {83, 66}, {37, 66}}, stone);
        // Four battlements 10 wide at a pitch of 16, from x 30 to 88, leaving gaps of 6.
        for (int i = 0; i < 4; ++i) {
            const double x0 = 30 + i * 16;
            cv.fill_polygon({{x0, 66}, {x0 + 10, 66}, {x0 + 10, 50}, {x0, 50}}, stone);
        }
        cv.fill_polygon({{60, 4}, {94, 50}, {26, 50}}, roof);
        cv.fill_polygon({{52, 156}, {68, 156}, {68, 122}, {60, 114}, {52, 122}}, dark);
        cv.fill_polygon({{55, 84}, {65, 84}, {65, 100}, {55, 100}}, Colour{250, 220, 120});
    });
    sprite_define("s_chest_shiny", SpriteInfo{100, 80, 1, 50, 50}, [](Canvas& cv, int) {
        const Colour wood{150, 90, 40}, dark{80, 44, 20}, gold{250, 205, 70};
        cv.fill_ellipse(50, 70, 44, 9, c_black, 0.25);
        cv.fill_polygon({{8, 36}, {92, 36}, {88, 72}, {12, 72}}, dark);
        cv.fill_polygon({{12, 40}, {88, 40}, {85, 68}, {15, 68}}, wood);
        cv.fill_polygon({{10, 36}, {90, 36}, {84, 14}, {16, 14}}, Colour{176, 110, 52});
        cv.fill_polygon({{44, 30}, {56, 30}, {56, 50}, {44, 50}}, gold);
        // Painted last so that the band covers the seam between lid and body.
        cv.fill_polygon({{8, 34}, {92, 34}, {92, 40}, {8, 40}}, gold);
    });
}

namespace {

// Gives null for an instance of another type as well, so callers must test the result.
o_game* owner(Scene& s, InstanceId id) {
    return dynamic_cast<o_game*>(s.find_any(id));
}

// Multiplies channel by channel: white leaves the colour as it is, and 214 under a tint of 128
// comes to about 107.
Colour tinted(Colour c, Colour tint) {
    return make_colour_rgb(c.r * tint.r / 255, c.g * tint.g / 255, c.b * tint.b / 255);
}

// A road half: a packed-earth band with a darker rim, from the centre to an edge. The rims of
// the whole road go down before any fill, so that one cell's rim never cuts across the next
// cell's band where they meet.
void draw_road_half(double cx, double cy, RoadEnd e, double k, Colour c, double alpha, bool rim) {
    // Alpha is shared drawing state, so it is put back before returning.
    const double before = draw_get_alpha();
    draw_set_alpha(alpha);
    // At scale 1 the rim shows 7 pixels on each side of the fill, (44 - 30) / 2.
    const double w = (rim ? 44 : 30) * k;
    draw_line_width_colour(cx, cy, e.x, e.y, w, c, c);
    // Round caps close the notch where two halves meet at an angle in the centre, and the joint at
    // the cell's edge.
    draw_circle_colour(cx, cy, w / 2, c, c, false);
    draw_circle_colour(e.x, e.y, w / 2, c, c, false);
    draw_set_alpha(before);
}

// The road is drawn with primitives, which the layer's grey does not reach: its colours are
// greyed by hand as much as the layer greys its sprites.
Colour greyed(Colour c) {
    const double d = draw_get_desaturation();
    if (!(d > 0)) return c;
    // Weighted brightness: the road fill (214, 182, 120) gives 184, and the amount d then blends
    // toward that grey.
    const int l = static_cast<int>(0.3 * c.r + 0.59 * c.g + 0.11 * c.b);
    return merge_colour(c, make_colour_rgb(l, l, l), d);
}

void draw_decal(const o_cell& c, Colour tint) {
    if (c.type.decal.empty() || c.type.decal == "s_empty") return;
    draw_sprite_ext(c.type.decal, 0, c.x, c.y, c.image_xscale, c.image_yscale, 0, tint,
                    c.image_alpha);
}

}  // namespace

RoadEnd road_exit_point(double cx, double cy, int dir, double radius) {
    // A direction outside 1 to 3 collapses to the centre instead of pointing somewhere arbitrary.
    if (dir < 1 || dir > 3) return {cx, cy};
    // Directions 1, 2, 3 become 60, 0 and -60 degrees. Sine is subtracted because y grows
    // downward, so direction 1 at radius 100 ends near (cx + 50, cy - 87), up and to the right.
    const double a = (2 - dir) * 60 * kPi / 180;
    return {cx + radius * std::cos(a), cy - radius * std::sin(a)};
}

RoadEnd road_entry_point(double cx, double cy, int dir, double radius) {
    if (dir < 1 || dir > 3) return {cx, cy};
    // The exit angles mirrored to the left side: 120, 180 and 240 degrees. A road leaving by 1
    // therefore enters its upper-right neighbour by 3.
    const double a = (180 - (2 - dir) * 60) * kPi / 180;
    return {cx + radius * std::cos(a), cy - radius * std::sin(a)};
}

void o_board_view::on_step() {
    Scene& s = *scene();
    o_game* g = owner(s, game);
    if (!g) {
        destroy();
        return;
    }
    // Several drawers share this step; one of them is enough to write the tint.
    if (pass != Pass::shadows) return;
    // The cells take the background's tint each frame.
    const o_gui_bg* bg = battle_background(s);
    const Colour c = bg ? bg->cell_blend : c_white;
    // Packed with red in the high byte: (255, 128, 0) becomes 0xFF8000.
    const std::uint32_t blend =
        (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
    for (o_cell* cell : g->st.board.all_cells)
        if (cell) cell->image_blend = blend;
}

void o_board_view::on_draw() {
    if (!draw_active()) return;
    Scene& s = *scene();
    o_game* g = owner(s, game);
    if (!g) return;
    if (pass == Pass::shadows) {
        draw_shadows(*g);
    } else {
        draw_overlays(*g);
    }
}

void o_board_view::draw_shadows(o_game& g) {
    const o_gui_bg* bg = battle_background(*scene());
    // The offset is not scaled with the cell, while the shadow's size and alpha follow it.
    const double dx = bg ? bg->x_offs : 15, dy = bg ? bg->y_offs : 20;
    const Colour tint = bg ? bg->cell_blend : c_white;
    for (const o_cell* c : g.st.board.all_cells) {
        if (!c || !c->visible) continue;
        draw_sprite_ext("s_cell_shadow", 0, c->x + dx, c->y + dy, c->image_xscale, c->image_yscale,
                        0, tint, c->image_alpha);
    }
}

// The road of a single cell, for drawing it apart from the board pass. Entry 1 of halfroad is the
// way in and entry 2 the way out; 0 means no such half, and entry 0 is not read.
void draw_cell_road(double cx, double cy, const std::array<int, 3>& halfroad, double k,
                    Colour tint, double alpha) {
    if (!(k > 0)) return;
    const double r = kHexSpriteWidth / 2.0;
    for (const bool rim : {true, false}) {
        const Colour col = greyed(tinted(rim ? kRoadEdge : kRoadFill, tint));
        for (int half = 1; half <= 2; ++half) {
            const int dir = halfroad[static_cast<std::size_t>(half)];
            if (dir == 0) continue;
            const RoadEnd e = half == 1 ? road_entry_point(cx, cy, dir, r * k)
                                        : road_exit_point(cx, cy, dir, r * k);
            draw_road_half(cx, cy, e, k, col, alpha, rim);
        }
    }
}

void o_board_view::draw_overlays(o_game& g) {
    board_art_register();
    const o_gui_bg* bg = battle_background(*scene());
    const Colour tint = bg ? bg->cell_blend : c_white;
    const double r = kHexSpriteWidth / 2.0;
    // Compared afresh on each draw, so a cell that changes layer takes its overlays along and gets
    // the new layer's grey.
    const int mine = layer_id();
    // Only the cells on this drawer's layer.
    std::vector<const o_cell*> cells;
    cells.reserve(g.st.board.all_cells.size());
    for (const o_cell* c : g.st.board.all_cells)
        if (c && c->visible && c->layer_id() == mine) cells.push_back(c);
    // Decals under the road, the road, the decals over it, then the tower and the chests.
    for (const o_cell* c : cells)
        if (!c->type.decal_above_road) draw_decal(*c, tint);
    // The rim loop encloses the cell loop; calling draw_cell_road per cell instead would lay later
    // rims over earlier fills.
    for (const bool rim : {true, false}) {
        const Colour col = greyed(tinted(rim ? kRoadEdge : kRoadFill, tint));
        for (const o_cell* c : cells) {
            if (!c->on_road()) continue;
            // The vertical scale sizes the whole road, so a cell squashed to zero height or
            // flipped negative shows none.
            const double k = c->image_yscale;
            if (!(k > 0)) continue;
            for (int half = 1; half <= 2; ++half) {
                const int dir = c->halfroad[static_cast<std::size_t>(half)];
                if (dir == 0) continue;
                const RoadEnd e = half == 1 ? road_entry_point(c->x, c->y, dir, r * k)
                                            : road_exit_point(c->x, c->y, dir, r * k);
                draw_road_half(c->x, c->y, e, k, col, c->image_alpha, rim);
            }
        }
    }
    for (const o_cell* c : cells) {
        if (c->type.decal_above_road) draw_decal(*c, tint);
        // Unlike the first decal, this one is checked for existence, and its own alpha multiplies
        // the cell's: 0.5 on a half-faded cell draws at 0.25.
        if (!c->decal2.empty() && c->decal2 != "s_empty" && sprite_exists(c->decal2))
            draw_sprite_ext(c->decal2, 0, c->x, c->y, c->image_xscale, c->image_yscale, 0, tint,
                            c->image_alpha * c->decal2_alpha);
    }
}

void create_board_view(Scene& scene, o_game& g) {
    scene.create<o_board_view>("Tiles", 0, 0, [&](o_board_view& v) {
        v.game = g.id();
        v.pass = o_board_view::Pass::shadows;
        v.depth = 100000;  // behind every cell
    });
    // Must come before the loop, which creates drawers on the tile layers.
    setup_tile_layers(scene);
    // The bound is inclusive: the last round, k equal to kDesatLevels, makes the lift layer's
    // drawer.
    for (int k = 0; k <= kDesatLevels; ++k) {
        const std::string layer = k < kDesatLevels ? desat_layer_name(k) : kLiftLayer;
        scene.create<o_board_view>(layer, 0, 0, [&](o_board_view& v) {
            v.game = g.id();
            v.pass = o_board_view::Pass::overlays;
            v.depth = -100000;  // in front of every cell of its layer
        });
    }
}

// Clears by type across the scene, whichever game the instances belong to.
void destroy_battle_screen(Scene& scene) {
    scene.destroy_all<o_board_view>();
    scene.destroy_all<o_gui_bg>();
    scene.destroy_all<o_gui_bg_sides>();
    scene.destroy_all<o_box_menu>();
    scene.destroy_all<o_gui_undo_button>();
    scene.destroy_all<o_gui_overlay_control_main>();
    scene.destroy_all<o_gui_details_card>();
    destroy_tutor_splash(scene);
}

}  // namespace kv
