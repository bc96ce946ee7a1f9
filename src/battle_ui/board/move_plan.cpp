/*
 * Draws the planned moves and attacks of the units on the board and, on the screen layer, the
 * guide arrows, the line from a chosen card to the pointer and the corner hint. The display's end
 * step counts what the board pass is about to draw, and the board pass then repeats the same
 * tests, so the two must change together. Unit drawing goes through unit_show_move_plan, which
 * picks the routine from a mode string and reads the battle's fade into a fresh PlanFrame. The
 * view flags are shared by the whole module, and the fade decides how many steps of a path are
 * out. Geometry and gating sit in plain functions that work from their arguments alone.
 */
#include "battle_ui/board/move_plan.h"

#include <algorithm>
#include <cmath>

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle_ui/board/plan_art.h"
#include "battle_ui/board/view_toggles.h"
#include "battle_ui/cards/hint.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/counters/wait_items.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/anim_clocks.h"
#include "shell/app_state.h"
#include "shell/menus/button.h"
#include "shell/o_main.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The distance at which an attack changes from one triangle to a row of them. The drawing routines
// and far_attack_triangles must share it, or some attacks would get neither form.
constexpr double kFar = 300;
constexpr double kJumpHeightCoeff = 7;
constexpr Colour kStopGrey{0x40, 0x40, 0x40};

// One set for the whole program: creating a new plan display leaves it as it was, and
// plan_view_flags_reset puts the defaults back.
PlanViewFlags g_flags;

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Red sits in the high byte of the low 24 bits: 0xFFE100 gives 255, 225, 0.
Colour rgb_of(std::uint32_t c) {
    return make_colour_rgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

Colour side_colour(int player) {
    const auto& sc = constants().side_color;
    // A player outside 0 to 3 takes the nearest entry, so the colour table must hold at least
    // four.
    const std::size_t i = static_cast<std::size_t>(std::clamp(player, 0, 3));
    return make_colour_rgb(sc[i].r, sc[i].g, sc[i].b);
}

// What one frame of drawing reads besides the unit.
struct PlanFrame {
    // The defaults stand when the unit has no scene or the scene has no battle: a fully shown path
    // with a still clock.
    double alpha = 1;
    double clock = 0;
    double pulsation = 0.7;
    bool random_mode = false;
};

PlanFrame frame_of(const BattleUnit& u) {
    PlanFrame f;
    Scene* s = u.scene();
    if (s) {
        if (const o_game* g = find_game(*s)) f.alpha = g->arrow_alpha;
        f.clock = anim_ticker_frame(*s);
        if (const o_main* m = main_object(*s)) f.pulsation = m->image_pulsation;
    }
    // The battle pointer is tested first because units() is asked only of a unit that belongs to
    // one.
    f.random_mode = u.battle && u.units().target_select_mode == "random";
    return f;
}

int frames_of(const std::string& sprite) {
    // At least 1, so the result can serve as a divisor in wrap_frame.
    return std::max(1, sprite_get_number(sprite));
}

int wrap_frame(double v, int n) {
    const int k = static_cast<int>(std::floor(v));
    // The second modulo brings negative values into range: -0.5 with 4 frames floors to -1 and
    // gives frame 3.
    return n > 0 ? ((k % n) + n) % n : 0;
}


bool has_targets(const BattleUnit& u) {
    return !u.enemies_in_los.empty();
}

int steps_of(const BattleUnit& u) {
    // The list begins with the cell the unit leaves, so three cells make two steps.
    return u.step_order.empty() ? 0 : static_cast<int>(u.step_order.size()) - 1;
}

// The unit may strike from where its move ends.
bool may_attack(const BattleUnit& u) {
    // A unit with no_attack_after_move still strikes when its plan keeps it in place.
    return has_targets(u) && (!u.type.no_attack_after_move || steps_of(u) == 0);
}

const o_cell* end_cell(const BattleUnit& u) {
    // A unit without a path strikes from its own cell, which may be null; callers test the result.
    return u.step_order.empty() ? u.cell : u.step_order.back();
}

bool shows_all_targets(const BattleUnit& u, const PlanFrame& f) {
    return u.next_attack_has_no_choice || f.random_mode;
}

bool is_exit_mark(const BattleUnit& u, const o_cell* e) {
    if (!e) return false;
    const std::size_t side = static_cast<std::size_t>(std::clamp(u.side, 0, 2));
    // Side 2 moves forward with dir -1, the others with dir 1. The evacuation test needs that
    // direction, while the road stop below ignores it.
    const bool forward = u.side == 2 ? u.dir == -1 : u.dir == 1;
    if (e->suits_for_evac[side] && forward) return true;
    return u.type.road_user && e->board && e == e->board->road_stop;
}

void draw_path_arrows(const BattleUnit& u, int m, bool thin, const PlanFrame& f) {
    const Colour col = rgb_of(u.order_color);
    double ox = 0, oy = 0;
    // The thin view shifts paths by facing and owner, so they don't coincide: with dir 1, player 1
    // is drawn at (-8, 0) and the others at (-8, 12).
    if (thin) {
        ox = -8 * u.dir;
        oy = u.player == 1 ? 0 : 12 * u.dir;
    }
    const double ys = thin ? 0.9 : 1;
    for (int i = 1; i <= m; ++i) {
        const o_cell* a = u.step_order[static_cast<std::size_t>(i)];
        const o_cell* b = u.step_order[static_cast<std::size_t>(i - 1)];
        if (!a || !b) continue;
        // Measured from the cell entered back to the cell left, so the sprite's zero angle lies
        // against the direction of travel.
        const double ang = point_direction(a->x, a->y, b->x, b->y);
        const ArrowFrames fr = path_arrow_frames(i, m);
        // The shadow goes first and a quarter fainter, under the coloured arrow.
        draw_sprite_ext("s_path_arrow", fr.shadow, a->x + ox, a->y + oy, 1, ys, ang, c_black,
                        f.alpha - 0.25);
        draw_sprite_ext("s_path_arrow", fr.colour, a->x + ox, a->y + oy, 1, ys, ang, col, f.alpha);
    }
}

void draw_summon_badge(const BattleUnit& u) {
    if (!u.type.spawn_instead_attack) return;
    const o_cell* e = end_cell(u);
    if (!e) return;
    const double s = std::abs(u.image_xscale);
    // The black hexagon is slightly larger and drawn first, which leaves a dark rim around the
    // coloured one.
    draw_sprite_ext("s_hex_overlay_players", 2, e->x + 25, e->y - 75, s * 0.34, s * 0.38, 0,
                    c_black, 1);
    draw_sprite_ext("s_hex_overlay_players", 2, e->x + 25, e->y - 75, s * 0.33, s * 0.33, 0,
                    rgb_of(u.order_color), 1);
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
    // The alignment set here outlives the call; draw_board restores it after its last pass.
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    draw_set_alpha(1);
    draw_text_transformed(e->x - 25, e->y - 70, "+", 2, 2, 0);
}

void draw_exit_mark(const BattleUnit& u, double lift, double alpha) {
    const o_cell* e = end_cell(u);
    // The mark stands for leaving the board, so a unit with targets in reach doesn't get it.
    if (has_targets(u) || !is_exit_mark(u, e)) return;
    const double s = std::abs(u.image_xscale) * 0.33;
    draw_sprite_ext("s_evac", 0, e->x, e->y - lift, s, s, 0, rgb_of(u.order_color), alpha);
}

void draw_target_ring(const o_cell* c, double base, const Colour& col, const PlanFrame& f) {
    if (!c) return;
    // With the default pulsation of 0.7, the thin view's base of 0.75 gives 1.1 and the detailed
    // view's 1.75 gives 2.1.
    const double s = base + f.pulsation / 2;
    draw_sprite_ext("s_path_semicircle", 6, c->x, c->y, s, s, 30, col, f.alpha);
}

void draw_chance_text(double x, double y, double share) {
    draw_set_font(font_find(plain_font_name(program_fonts().choice().main_thick)));
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c_white);
    draw_set_alpha(1);
    draw_text_transformed(x, y, std::to_string(static_cast<int>(std::lround(share))) + "%", 2, 2,
                          0);
}

// The developer's random target mode: every target's chance.
void draw_target_chances(const BattleUnit& u, bool killplan) {
    double sum = 0;
    for (const o_cell* c : u.enemies_in_los)
        if (const BattleUnit* t = unit_on(c)) sum += t->weight_actual;
    // Without a positive total there are no shares to show, and the division below would have no
    // meaning.
    if (!(sum > 0)) return;
    for (const o_cell* c : u.enemies_in_los) {
        const BattleUnit* t = unit_on(c);
        if (!t) continue;
        if (killplan) draw_sprite_ext("s_path_semicircle", 6, c->x, c->y, 1.1, 1.1, 0, c_red, 1);
        // Weights of 1 and 3 read 25% and 75%. Rounding is per target, so three equal weights read
        // 33% each and don't add up to 100.
        draw_chance_text(c->x, c->y, t->weight_actual * 100 / sum);
    }
}

std::vector<const o_cell*> attack_targets(const BattleUnit& u, bool everyone_list,
                                          const PlanFrame& f) {
    // The full list when the unit has no choice or the mode is random, otherwise the one chosen
    // cell or nothing. Entries can be null, so callers test them.
    std::vector<const o_cell*> out;
    if (shows_all_targets(u, f)) {
        const auto& list =
            everyone_list && u.type.attack_everyone ? u.any_units_in_los : u.enemies_in_los;
        out.assign(list.begin(), list.end());
    } else if (u.enemy_to_attack) {
        out.push_back(u.enemy_to_attack);
    }
    return out;
}

// The far triangles of one target; `thin` picks the plan view's scales.
void draw_far_row(const BattleUnit& u, const o_cell* e, const o_cell* t, bool thin, bool chosen,
                  const PlanFrame& f) {
    const bool lob = u.type.no_los_attack != 0;
    const AttackLine l = attack_line(e->x, e->y, t->x, t->y, lob);
    const Colour col = rgb_of(u.order_color);
    for (const AttackTriangle& tr : far_attack_triangles(l.ex, l.ey, l.tx, l.ty, lob)) {
        double xs = 0.9, ys = 0.7;
        if (lob) {
            if (thin) xs = 0.8, ys = 0.6;
        } else if (thin || chosen) {
            // Triangles shrink towards the middle of the line: at t 0.5 the factor is 0.6 (0.54 by
            // 0.42), at t 0.9 it is 1.2 (1.08 by 0.84). Lobbed rows keep one size.
            const double k = std::max(0.6, std::abs(tr.t - 0.5) * 3);
            xs *= k;
            ys *= k;
        }
        draw_sprite_ext("s_fight_dir_triangle", 0, tr.x, tr.y, xs, ys, tr.angle, col, f.alpha);
    }
}

void draw_thin_attacks(const BattleUnit& u, const PlanFrame& f) {
    if (!may_attack(u)) return;
    const o_cell* e = end_cell(u);
    if (!e) return;
    const Colour col = rgb_of(u.order_color);
    const std::vector<const o_cell*> targets = attack_targets(u, true, f);
    for (const o_cell* t : targets) {
        if (!t) continue;
        const AttackLine l = attack_line(e->x, e->y, t->x, t->y, u.type.no_los_attack != 0);
        if (l.distance < kFar) {
            // Near targets get one triangle, 60% of the way along. Units of player 3 keep it on
            // the line, others move it aside by 5.
            const double k = u.player == 3 ? 0 : 5;
            const double r = 4 * l.direction / kPi;
            const double px = lerp(e->x, t->x, 0.6) + k * std::sin(r);
            const double py = lerp(e->y, t->y, 0.6) + k * std::cos(r);
            draw_sprite_ext("s_fight_dir_triangle", 0, px, py, 1.4, 0.7, l.direction, col, f.alpha);
        } else {
            draw_far_row(u, e, t, true, false, f);
        }
    }
    // A second loop, so the rings lie over the triangles of all the targets.
    for (const o_cell* t : targets) draw_target_ring(t, 0.75, col, f);
}

void draw_far_arrows_only(const BattleUnit& u, const PlanFrame& f) {
    if (!may_attack(u)) return;
    const o_cell* e = end_cell(u);
    if (!e) return;
    const bool all = shows_all_targets(u, f);
    for (const o_cell* t : attack_targets(u, false, f)) {
        if (!t) continue;
        const AttackLine l = attack_line(e->x, e->y, t->x, t->y, u.type.no_los_attack != 0);
        // Near targets are skipped here; in the detailed view their ring and the attack pose show
        // them. With a single chosen target the row uses the tapering sizes.
        if (l.distance >= kFar) draw_far_row(u, e, t, false, !all, f);
    }
}

void draw_attack_pose(const BattleUnit& u, const o_cell* e, const o_cell* target,
                      const PlanFrame& f) {
    if (!e || !target) return;
    const std::string pose = u.figure(UnitPose::attack);
    // A target to the left, or straight above or below, turns the figure with -1.
    const double xs = e->x >= target->x ? -1 : 1;
    const int n = frames_of(pose);
    // Cycles through the frames but leaves out the last: five frames play 0 to 3. A one-frame pose
    // stays on frame 0.
    const int frame = wrap_frame(f.clock + 1, std::max(1, n - 1));
    draw_sprite_ext(pose, frame, e->x, e->y, xs, u.image_yscale, u.image_angle,
                    rgb_of(u.image_blend), 1);
}

void draw_detailed(const BattleUnit& u, const PlanFrame& f) {
    const int n = steps_of(u);
    // The figures, rings and marks below depend on how far the path is out, so this count comes
    // first.
    const int m = shown_steps(n, f.alpha);
    if (n > 0) draw_path_arrows(u, m, false, f);
    const o_cell* e = end_cell(u);
    if (!e) return;
    // Moving figures on the way, a frame apart.
    if (m > 0) {
        const std::string walk = u.figure(UnitPose::move);
        const int frames = frames_of(walk);
        // Covers the cells between start and end, all at once as soon as one step is out. The end
        // cell is left to the attack pose or the idle figure.
        for (int i = 1; i < n; ++i) {
            const o_cell* c = u.step_order[static_cast<std::size_t>(i)];
            if (!c) continue;
            draw_sprite_ext(walk, wrap_frame(f.clock + i - 1, frames), c->x, c->y,
                            u.image_xscale * 0.5, u.image_yscale * 0.5,
                            u.image_angle, rgb_of(u.image_blend), f.alpha);
        }
    }
    const Colour col = rgb_of(u.order_color);
    const bool full = m == n;
    // The strike starts from the end cell, so it waits until the path has reached it. A unit that
    // stays put has no path to wait for.
    if ((full || n == 0) && may_attack(u)) {
        const auto& targets = u.type.attack_everyone ? u.any_units_in_los : u.enemies_in_los;
        if (shows_all_targets(u, f)) {
            for (const o_cell* t : targets) draw_target_ring(t, 1.75, col, f);
            // With every target shown, the pose faces the last in the list.
            if (!targets.empty()) draw_attack_pose(u, e, targets.back(), f);
        } else if (u.enemy_to_attack) {
            draw_attack_pose(u, e, u.enemy_to_attack, f);
            draw_target_ring(u.enemy_to_attack, 1.75, col, f);
            // Marks the targets whose type raises their weight above the normal 1, as these draw
            // the attack to themselves.
            for (const o_cell* t : u.enemies_in_los) {
                const BattleUnit* tu = unit_on(t);
                if (tu && tu->type.weight_modifier > 1) {
                    draw_sprite_ext("s_feat_provoke", 0, t->x, t->y - 120, 2, 2, 0, c_white,
                                    f.alpha);
                }
            }
        }
        if (f.random_mode && u.enemies_in_los.size() > 1 && !u.next_attack_has_no_choice) {
            draw_target_chances(u, false);
            double all = 0, back = 0;
            for (const o_cell* t : u.enemies_in_los) {
                if (const BattleUnit* tu = unit_on(t)) {
                    all += tu->weight_actual;
                    if (tu->type.attack_back) back += tu->weight_actual;
                }
            }
            // The share of target weight that belongs to units with attack_back: weights 1 and 3,
            // with the second striking back, read 75%. At 0 or 100% there is nothing uncertain, so
            // no number is drawn.
            if (all > 0 && back > 0 && back < all) draw_chance_text(e->x, e->y, back * 100 / all);
        }
    }
    // Only a unit that moves and finds no target ends as an idle figure, continuing the frame
    // offset of the figures along the way.
    if (full && n > 0 && !has_targets(u)) {
        const std::string idle = u.figure(UnitPose::idle);
        draw_sprite_ext(idle, wrap_frame(f.clock + n, frames_of(idle)), e->x, e->y,
                        u.image_xscale, u.image_yscale, u.image_angle,
                        rgb_of(u.image_blend), 1);
    }
    draw_summon_badge(u);
    if (full || n == 0) draw_exit_mark(u, 90, 1);
}

void draw_thin_moves(const BattleUnit& u, const PlanFrame& f) {
    const int n = steps_of(u);
    const int m = shown_steps(n, f.alpha);
    if (n > 0) draw_path_arrows(u, m, true, f);
    draw_summon_badge(u);
    // Here the mark fades with the path and sits lower than the detailed view's, which is fully
    // opaque.
    if (m == n) draw_exit_mark(u, 70, f.alpha);
}

void draw_stops(const std::vector<UnitStop>& stops) {
    for (const UnitStop& s : stops) {
        if (!s.cell) continue;
        for (const StopSegment& seg : stop_marker_segments(s.color)) {
            // Mixes the owner's colour half and half with grey, so stop markers look duller than
            // the paths.
            const Colour c = merge_colour(side_colour(seg.player), kStopGrey, 0.5);
            draw_sprite_ext("s_path_semicircle", seg.frame, s.cell->x, s.cell->y, 1, 1, seg.angle,
                            c, 1);
        }
    }
}

std::vector<BattleUnit*> order_units(const o_game& g) {
    // Leaves out dead references and units without a cell, so callers may read u->cell without a
    // test.
    std::vector<BattleUnit*> out;
    for (const UnitRef& r : g.units.unit_order)
        if (BattleUnit* u = r.get(); u && u->cell) out.push_back(u);
    return out;
}

bool planning_phase(const o_game& g) {
    return g.st.game_phase == 0 || g.st.game_phase == 5;
}

// The units whose detailed plan shows: every hovered unit, else the unit on the fixed cell.
std::vector<BattleUnit*> detailed_units(const o_game& g) {
    std::vector<BattleUnit*> out;
    // While a spell is being aimed, no detailed plan shows, hovered or fixed.
    if (g.actions().spell_mode) return out;
    for (BattleUnit* u : order_units(g))
        if (u->cell->mouse_over) out.push_back(u);
    if (out.empty() && g.scene()) {
        // The fixed cell counts only when no unit is hovered. A stale id, or one of another kind,
        // gives null, and unit_on takes the cell from there.
        if (auto* c = dynamic_cast<o_cell*>(g.scene()->find_any(g.cell_fixed))) {
            if (BattleUnit* u = unit_on(c)) out.push_back(u);
        }
    }
    return out;
}

bool plan_view_drawn(const o_game& g) {
    // The change view takes precedence: with both flags set this is false and change_view_drawn is
    // true. A running animation hides both.
    return !g.wait_for_anim && g_flags.show_plan && !g_flags.show_path_changes;
}

bool change_view_drawn(const o_game& g) {
    return !g.wait_for_anim && g_flags.show_path_changes;
}

o_game* game_of(Scene* s, InstanceId id) {
    return s ? dynamic_cast<o_game*>(s->find_any(id)) : nullptr;
}

}  // namespace

PlanViewFlags& plan_view_flags() {
    return g_flags;
}

void plan_view_flags_reset() {
    g_flags = PlanViewFlags{};
}

int shown_steps(int n, double arrow_alpha) {
    if (n <= 0 || !(arrow_alpha > 0)) return 0;
    // Rounds up, so the path grows by whole steps: 5 steps at 0.5 show 3. The small subtraction
    // stops a product a hair above 3 from counting as 4.
    const double m = std::ceil(n * arrow_alpha - 1e-9);
    return std::clamp(static_cast<int>(m), 0, n);
}

ArrowFrames path_arrow_frames(int i, int m) {
    // A step is first, last, both or in between. A path of three uses frames 0 and 2, then 4 and
    // 6, then 5 and 7; a path of one uses 1 and 3.
    const bool last = i >= m;
    if (i <= 1) return last ? ArrowFrames{1, 3} : ArrowFrames{0, 2};
    return last ? ArrowFrames{5, 7} : ArrowFrames{4, 6};
}

double point_direction(double x1, double y1, double x2, double y2) {
    if (x1 == x2 && y1 == y2) return 0;
    // Screen y grows downwards, so it is negated: a point straight above gives 90.
    double a = std::atan2(-(y2 - y1), x2 - x1) * 180 / kPi;
    if (a < 0) a += 360;
    a = std::round(a);
    // Rounding can turn 359.7 into 360, which must wrap to 0 to stay within 0 to 359.
    return a >= 360 ? a - 360 : a;
}

double lob_height(double distance) {
    // The arc grows with distance up to 820: 700 gives 100, and anything past the cap about 117.
    return std::min(820.0, distance) / kJumpHeightCoeff;
}

AttackLine attack_line(double ex, double ey, double tx, double ty, bool lobbing) {
    AttackLine l{ex, ey, tx, ty, 0, 0};
    if (lobbing) {
        // A lob leaves from above the shooter and lands just above the target's centre. Direction
        // and distance are taken after the shift, so a level target 296 away measures just over
        // 300 and counts as far.
        l.ey -= 60;
        l.ty -= 10;
    }
    l.direction = point_direction(l.ex, l.ey, l.tx, l.ty);
    l.distance = std::hypot(l.tx - l.ex, l.ty - l.ey);
    return l;
}

std::vector<AttackTriangle> far_attack_triangles(double ex, double ey, double tx, double ty,
                                                 bool lobbing) {
    std::vector<AttackTriangle> out;
    const double d = std::hypot(tx - ex, ty - ey);
    if (!(d >= kFar)) return out;
    // The step is a share of the line. At 600 away a direct attack gets 0.1, so triangles stand at
    // 0.2 to 0.9, eight in all. The 300 minimum keeps the divisor at 200 or more and the step at
    // 0.25 or less.
    const double s = (lobbing ? 40 : 50) / (d - 100);
    const double h = lob_height(d);
    const auto at = [&](double t) {
        double y = lerp(ey, ty, t);
        // The lift is zero at the first triangle (t = 2s) and again at the target, with its peak
        // halfway between.
        if (lobbing) y -= h * std::sin((t - 2 * s) / (1 - 2 * s) * kPi);
        return Point{lerp(ex, tx, t), y};
    };
    const double dir = point_direction(ex, ey, tx, ty);
    // Counted in whole steps, so rounding never adds or drops a triangle.
    for (int k = 2;; ++k) {
        const double t = k * s;
        // Stops a quarter step short of the target, so no triangle lands on it.
        if (t > 1 - s / 4 + 1e-12) break;
        const Point p = at(t);
        double angle = dir;
        if (lobbing) {
            // Aims from the point one step back, so the triangles follow the curve instead of the
            // straight line.
            const Point q = at(t - s);
            angle = point_direction(q.x, q.y, p.x, p.y);
        }
        out.push_back({p.x, p.y, angle, t});
    }
    return out;
}

std::vector<StopSegment> stop_marker_segments(const std::vector<int>& players) {
    std::vector<StopSegment> out;
    // A marker has at most five parts; players past the fifth are left out. Three players use
    // frame 2 at -45, 75 and 195 degrees.
    const int k = std::min<int>(5, static_cast<int>(players.size()));
    for (int j = 0; j < k; ++j) {
        out.push_back({k - 1, j * 360.0 / k - 45, players[static_cast<std::size_t>(j)]});
    }
    return out;
}

bool drag_line_shown(const DragGate& g) {
    if (g.phase != 0 && g.phase != 5) return false;
    if (!g.card_chosen) return false;
    // The line shows strictly between the card panel and the mission panel. With all scales at 1,
    // a panel at 0 and a mission at 1900, the pointer must be between 130 and 1885.
    const double left = g.panel_x + 120 * g.panel_xscale + 10 * g.gui_scale_left;
    const double right = g.mission_x - 25 * g.mission_xscale + 10 * g.gui_scale_left;
    return g.pointer_x > left && g.pointer_x < right;
}

bool plan_view_on(const PlanViewInputs& in) {
    if (in.phase != 0 && in.phase != 5) return false;
    // Hovering the end-turn button wins over a hovered unit or an open tutor, both of which block
    // the other requests.
    if (in.end_turn_hovered) return true;
    const bool asked = in.shift || in.right_button || in.fixed || (in.long_tap && !in.all_details);
    return asked && !in.unit_hovered && !in.tutor_open;
}

bool plan_toggle_pressed(const PlanViewInputs& in) {
    // Unlike plan_view_on, this ignores the phase, a long tap and whatever blocks the view.
    return in.shift || in.right_button || in.fixed || in.end_turn_hovered;
}

bool plan_changed(const BattleUnit& u) {
    // Compares the plan with its stored static copy; a different path or different targets is
    // enough.
    return u.step_order != u.step_order_static || u.enemies_in_los != u.enemies_in_los_static;
}

void unit_show_move_plan(const BattleUnit& u, const std::string& mode) {
    // Read anew at each call, so every mode sees the current fade. An unknown mode draws nothing.
    const PlanFrame f = frame_of(u);
    if (mode == "show_path_thin_moves") {
        draw_thin_moves(u, f);
    } else if (mode == "show_path_thin_attacks") {
        draw_thin_attacks(u, f);
    } else if (mode == "show_path_detailed_moves_n_attacks") {
        draw_detailed(u, f);
    } else if (mode == "show_targets_percents_n_arrows_only") {
        draw_far_arrows_only(u, f);
    } else if (mode == "targets_only") {
        if (f.random_mode && u.enemies_in_los.size() > 1 && !u.next_attack_has_no_choice)
            draw_target_chances(u, true);
    }
}

// ---- the controller's passes

void o_plan_display::on_step() {
    o_game* g = game_of(scene(), game);
    if (!g) {
        destroy();
        return;
    }
    // The fade climbs back in the controller's end update (the zone overlays).
}

// What the board pass will draw, once every hover of the frame is in.
void o_plan_display::on_end_step() {
    o_game* g = game_of(scene(), game);
    // Cleared before the early return, so a frame outside planning reports zeros instead of the
    // last counts.
    plan_units = detailed_units = change_units = stops_drawn = 0;
    if (!g || !planning_phase(*g)) return;
    // On for the rest of the battle once the first planning frame is drawn.
    g_flags.debug_show_changes = 1;
    const auto units = order_units(*g);
    if (plan_view_drawn(*g)) {
        plan_units = static_cast<int>(units.size());
        // Stops wait for the fade to be exactly 1, here and in draw_board, so the controller has
        // to end its climb on that value.
        if (g->arrow_alpha == 1) stops_drawn = static_cast<int>(g->st.all_unit_stops.size());
    }
    // The namespace is spelled out because the member of the same name hides the function.
    detailed_units = static_cast<int>(kv::detailed_units(*g).size());
    if (change_view_drawn(*g)) {
        for (BattleUnit* u : units) change_units += plan_changed(*u);
        if (g->arrow_alpha == 1)
            stops_drawn = static_cast<int>(g->st.all_unit_stops_changes.size());
    }
}

void o_plan_display::on_draw_end() {
    if (!draw_active()) return;
    o_game* g = game_of(scene(), game);
    if (g && planning_phase(*g)) draw_board(*g);
}

void o_plan_display::draw_board(o_game& g) {
    plan_art_register();
    // The texts drawn below change the alignment, so the caller's is put back at the end.
    const HAlign ha = draw_get_halign();
    const VAlign va = draw_get_valign();
    const auto units = order_units(g);
    if (plan_view_drawn(g)) {
        // Each layer is finished for all units before the next begins, so one unit's path can't
        // cover another's attack marks.
        for (BattleUnit* u : units) unit_show_move_plan(*u, "show_path_thin_moves");
        if (g.arrow_alpha == 1) draw_stops(g.st.all_unit_stops);
        for (BattleUnit* u : units) unit_show_move_plan(*u, "show_path_thin_attacks");
    }
    // Detailed plans come after the thin ones and lie over them.
    for (BattleUnit* u : kv::detailed_units(g)) {
        unit_show_move_plan(*u, "show_path_detailed_moves_n_attacks");
        unit_show_move_plan(*u, "show_targets_percents_n_arrows_only");
    }
    if (change_view_drawn(g)) {
        std::vector<BattleUnit*> changed;
        for (BattleUnit* u : units)
            if (plan_changed(*u)) changed.push_back(u);
        for (BattleUnit* u : changed) unit_show_move_plan(*u, "show_path_thin_moves");
        if (g.arrow_alpha == 1) draw_stops(g.st.all_unit_stops_changes);
        for (BattleUnit* u : changed) unit_show_move_plan(*u, "show_path_thin_attacks");
    }
    draw_set_halign(ha);
    draw_set_valign(va);
}

void o_plan_display::on_draw_gui_end() {
    if (!draw_active()) return;
    if (o_game* g = game_of(scene(), game)) draw_screen(*g);
}

namespace {

void draw_tutor_arrow(const o_game::TutorArrow& a, double gs, double k1, double k2) {
    draw_sprite_ext("s_tut_arrow", 1, a.x, a.y, 0.75 * k1 * gs, k2 * gs, a.angle, c_black, 1);
    draw_sprite_ext("s_tut_arrow", 0, a.x, a.y, 0.75 * k1 * gs, k2 * gs, a.angle, c_red, 1);
    const double r = a.angle * kPi / 180;
    // The third sprite sits 160 scaled units along the arrow, with the sine subtracted because y
    // grows downwards. It is mirrored when the arrow points right, as at angle 0.
    const double hx = a.x + std::cos(r) * 160 * gs, hy = a.y - std::sin(r) * 160 * gs;
    const double mirror = std::cos(r) >= 0 ? -1 : 1;
    draw_sprite_ext("s_tut_arrow", 2, hx, hy, 1.2 * gs * mirror, 1.2 * gs, 0, c_white, 1);
}

// The previewed action will cost sparks.
bool spends_sparks(const o_game& g) {
    const CellActions& a = g.actions();
    // The selected cell decides before the hovered one; with neither, or without a price there,
    // nothing is spent.
    const o_cell* c = a.selected() ? a.selected() : g.cell_hovered;
    if (!c) return false;
    const auto price = a.price_on(*c);
    return price && price->sparks > 0;
}

void draw_drag_line(Scene& s, const o_game& g, double gsl, double gs, double snake) {
    const auto* card = s.find<o_box_dummy>(g.dummy_fixed);
    const o_box_menu* panel = s.first<o_box_menu>();
    const o_gui_mission_details* mission = s.first<o_gui_mission_details>();
    Engine* e = engine_ptr();
    if (!card || !panel || !e) return;
    const double px = e->input().gui_mouse_x(), py = e->input().gui_mouse_y();
    DragGate gate;
    gate.phase = g.st.game_phase;
    gate.card_chosen = true;
    gate.pointer_x = px;
    gate.panel_x = panel->x;
    gate.panel_xscale = panel->image_xscale;
    // Without a mission panel the right edge of the layout stands in for it, so the line still has
    // a limit.
    gate.mission_x = mission ? mission->x : battle_layout().cur_width;
    gate.mission_xscale = mission ? mission->image_xscale : 1;
    gate.gui_scale_left = gsl;
    if (!drag_line_shown(gate)) return;
    const CellActions& a = g.actions();
    Colour col{255, 225, 0};
    // The spell colour goes before the spark colour, so an aimed spell shows it whatever its
    // price.
    if (a.spell_mode) {
        col = c_fuchsia;
    } else if (spends_sparks(g)) {
        col = Colour{255, 160, 64};
    }
    const double sx = card->x + 150 * card->scale - 10 * gsl, sy = card->y;
    const double gss = constants().gui_sprite_scale > 0 ? constants().gui_sprite_scale : 0.3;
    for (int i = 0; i < 40; ++i) {
        const double t = i / 40.0;
        // Two full waves along the line, added to x and y alike, so it sways diagonally and leaves
        // the card without an offset.
        const double wave = 20 * std::sin(4 * kPi * t);
        const double x = lerp(sx, px, t) + wave, y = lerp(sy, py, t) + wave;
        // Leaves out the beads within 15 of the pointer, which makes room for the tip.
        if (std::hypot(x - px, y - py) <= 15) continue;
        // Beads are largest at the card (0.8) and smallest in the middle (0.2). Those within 2 of
        // the running position grow by a fifth, and those nearer than 1 by another fifth, which
        // makes a bulge travel along the line.
        double f = std::abs((i - 20) / 40.0) * 1.2 + 0.2;
        if (std::abs(i - snake) <= 2) f *= 1.2;
        if (std::abs(i - snake) < 1) f *= 1.2;
        const double k = gss * 0.3 * f * gs;
        draw_sprite_ext("rough_white_massive_outline_particle", 0, x, y, k, k, 0, col, 1);
    }
    // Works out the last bead again, even if it was skipped, so the tip points along the end of
    // the wave.
    const double t = 39.0 / 40;
    const double wave = 20 * std::sin(4 * kPi * t);
    const double lx = lerp(sx, px, t) + wave, ly = lerp(sy, py, t) + wave;
    draw_sprite_ext("s_mouse_cursor_snake_3", 0, px, py, 0.5 * gs, 0.5 * gs,
                    point_direction(lx, ly, px, py), col, 1);
}

bool details_card_visible(Scene& s) {
    bool shown = false;
    s.each<o_gui_unit_details>([&](o_gui_unit_details& c) { shown = shown || c.visible; });
    s.each<o_gui_spell_details>([&](o_gui_spell_details& c) { shown = shown || c.visible; });
    return shown;
}

void draw_corner_hints(Scene& s, const o_game& g, double gs) {
    const std::optional<CornerHint> h = corner_hint(s, g, gs);
    if (!h) return;
    // These must match the options corner_hint measures with, or the text would leave its computed
    // box.
    RichOptions o;
    o.halign = fa_right;
    o.valign = fa_bottom;
    rich_draw(h->x, h->y, h->markup, o);
    if (h->danger_dot)
        draw_sprite_ext("s_danger_dot_big", 1, h->dot_x, h->dot_y, 0.2, 0.2, 0, c_white, 1);
}

}  // namespace

std::optional<CornerHint> corner_hint(Scene& s, const o_game& g, double gs) {
    const AppState& app_state = app();
    const int p = g.st.game_phase;
    const std::string prefix =
        "[" + program_fonts().choice().scrib_thin + "][scale, " + std::to_string(gs) + "]";
    RichOptions o;
    o.halign = fa_right;
    o.valign = fa_bottom;
    const double w = battle_layout().cur_width, h = battle_layout().cur_height;
    // Above the turn-order strip while it shows: its last cards reach the right part of the
    // bottom edge.
    const std::optional<double> strip = shown_strip_band_top(s, h, gs);
    // Takes the higher of the two limits: with a height of 1080, a strip top at 900 and scale 1,
    // the text ends at 892 instead of 1060.
    const double bottom = strip ? std::min(h - 20, *strip - 8 * gs) : h - 20;
    CornerHint c;
    if (p == 0 || p == 5) {
        // An open details card or the tutor splash suppresses the planning hint altogether.
        if (details_card_visible(s) || g.show_tutor_splash) return std::nullopt;
        if (!g_flags.show_order) {
            c.markup =
                prefix + Text(device_key("plan_view", app_state.steamdeck, app_state.mobile));
            c.x = w - 30;
        } else {
            c.markup = prefix + Text("attention");
            c.x = w - 20;
            c.danger_dot = true;
        }
    } else if (p >= 1 && p <= 4 && globals().anim_speed_setting < 3) {
        c.markup = prefix + Text(device_key("speed_up", app_state.steamdeck, app_state.mobile));
        c.x = w - 30;
    } else {
        return std::nullopt;
    }
    c.y = bottom;
    const RichSize sz = rich_measure(c.markup, o);
    // Anchored at its bottom right corner, so the box extends left and up by the measured size.
    c.box = {c.x - sz.w, c.y - sz.h, c.x, c.y};
    // The tokens earned while the units act wait on their ring in this corner: the speed-up
    // hint stands above them.
    if (p >= 1 && p <= 4) {
        if (const std::optional<BBox> ring = waiting_ring_box(s);
            ring && ring->left < c.box.right && c.box.left < ring->right &&
            ring->top < c.box.bottom && c.box.top < ring->bottom) {
            // Raising the text invalidates the box, so it is built again. Boxes that merely touch
            // don't count as overlapping.
            c.y = ring->top - 8 * gs;
            c.box = {c.x - sz.w, c.y - sz.h, c.x, c.y};
        }
    }
    if (c.danger_dot) {
        c.dot_x = c.x - sz.w / 2;
        c.dot_y = c.y - 20 - sz.h;
        const SpriteSize d = sprite_size("s_danger_dot_big");
        // The box also has to cover the dot above the text, drawn at 0.2 of its size around dot_y.
        c.box.top = std::min(c.box.top, c.dot_y - d.h * 0.2 / 2);
    }
    return c;
}

void o_plan_display::draw_screen(o_game& g) {
    plan_art_register();
    Scene& s = *scene();
    const o_main* m = main_object(s);
    // Without the main object both scales fall back to 1, so the pass still draws.
    const double gs = m ? m->gui_scale : 1;
    const double gsl = m ? m->gui_scale_left : 1;
    const int p = g.st.game_phase;
    if (g.visible_button && g.mouse_over) draw_battle_hint_on_center(g.hint);
    if (p == 0 && !g.show_tutor_splash) {
        const double k1 = g.st.scale_anim_dd, k2 = g.st.scale_anim_dd2;
        if (g.show_arrow) draw_tutor_arrow(g.tutor_arrow, gs, k1, k2);
        if (g.show_arrow2) draw_tutor_arrow(g.tutor_arrow2, gs, k1, k2);
    }
    // The line belongs to a card that is fixed in hand; draw_drag_line then checks the pointer and
    // the panels.
    if ((p == 0 || p == 5) && !g.dummy_fixed.is_none())
        draw_drag_line(s, g, gsl, gs, m ? m->snake_roll : 0);
    draw_corner_hints(s, g, gs);
}

void o_plan_display::dump_fields(DumpFields& out) const {
    out.add("show_plan", g_flags.show_plan);
    out.add("show_order", g_flags.show_order);
    out.add("show_path_changes", g_flags.show_path_changes);
    out.add("debug_show_changes", g_flags.debug_show_changes);
    out.add("show_danger_zones", g_flags.show_danger_zones);
    out.add("plan_units", plan_units);
    out.add("detailed_units", detailed_units);
    out.add("change_units", change_units);
    out.add("stops_drawn", stops_drawn);
}

void create_plan_display(Scene& scene, o_game& g) {
    // Removes earlier displays first, or a second battle's plan would be drawn twice.
    scene.each<o_plan_display>([](o_plan_display& d) { d.destroy(); });
    scene.create<o_plan_display>("GUI_1", 0, 0, [&](o_plan_display& d) {
        // Holds the id and not a pointer, so on_step can notice that the battle is gone and end
        // the display.
        d.game = g.id();
        d.depth = -100000;  // after the controller: over every board instance but the GUI
    });
}

}  // namespace kv
