/*
 * Works out each frame whether the plan view and the danger view are on, and publishes the result
 * in the shared flags of plan_view_flags(). The plan toggle gathers held keys, buttons and hover
 * state in its end step; the danger toggle flips its own latch in its step. The column creates
 * both toggles, passes its scale and visibility on to them, and takes them along when it is
 * destroyed. Each toggle writes its latch back to the flags, from which a newly created column
 * starts its toggles.
 */
#include "battle_ui/board/view_toggles.h"

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle/enemy/danger.h"
#include "battle/units/turn_order.h"
#include "battle_ui/board/move_plan.h"
#include "battle_ui/board/plan_art.h"
#include "battle_ui/cards/hint.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/video/draw.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};

o_game* battle(Scene* s) {
    return s ? find_game(*s) : nullptr;
}

// While an undo runs no unit counts as hovered, whatever cell_hovered still points at.
bool unit_hovered(const o_game& g) {
    return !g.st.undoing && g.cell_hovered && g.cell_hovered->unit;
}

}  // namespace

bool view_is_usual(const o_game& g) {
    const PlanViewFlags& f = plan_view_flags();
    // show_plan needs no test of its own: the plan toggle gives show_order the same value in its
    // end step.
    if (f.show_order || f.show_danger_zones) return false;
    const CellActions& a = g.actions();
    if (a.unit_deploy_mode || a.unit_change_mode || a.cell_change_mode || a.unit_take_mode ||
        a.spell_mode)
        return false;
    if (unit_hovered(g) || !g.hovered_order_unit.is_none()) return false;
    return g.cell_selected() == nullptr;
}

// From -0.5, fifteen calls bring the value to about 1 and the next returns exactly 1. A value of
// 1.05 or more comes back unchanged.
double arrow_alpha_next(double a) {
    if (std::abs(a - 1) < 0.05) return 1;
    return a < 1 ? a + 0.1 : a;
}

// ---- the toggles

void o_gui_show_toggle::on_create() {
    plan_art_register();
    sprite_index = "s_gui_show_toggle";
    image_speed = 0;
    look(false);
}

// Depth is relative to the column, or to 0 when the column isn't found: with a column at 100 the
// toggle sits at 95, or 90 when pressed.
void o_gui_show_toggle::look(bool pressed) {
    const o_gui_overlay_control_main* col =
        scene() ? scene()->find<o_gui_overlay_control_main>(column) : nullptr;
    const double base = col ? col->depth : 0;
    if (pressed) {
        blend_bg = kGold;
        blend_frm = blend_fg = c_black;
        depth = base - 10;
    } else {
        blend_bg = Colour{128, 128, 128};
        blend_frm = Colour{0x36, 0x36, 0x36};
        blend_fg = kGold;
        depth = base - 5;
    }
}

void o_gui_show_toggle::on_draw_gui() {
    if (!visible) return;
    // The order matters: background, then frame, then foreground, each drawn over the one before.
    draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, blend_bg, 1);
    draw_sprite_ext(sprite_index, 2, x, y, image_xscale, image_yscale, 0, blend_frm, 1);
    draw_sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, 0, blend_fg, 1);
}

void o_gui_show_toggle::on_draw_gui_end() {
    const o_game* g = battle(scene());
    if (visible && mouse_over && g && g->st.game_phase == 0) draw_hint(hint, 0);
}

void o_gui_show_toggle::dump_fields(DumpFields& out) const {
    out.add("fixed", fixed);
    out.add("mouse_over", mouse_over);
    out.add("hint", hint);
}

void o_gui_show_orderplan::on_end_step() {
    o_game* g = battle(scene());
    PlanViewFlags& f = plan_view_flags();
    // Without a battle the flags and the look stay as they were. Past this point scene() can't be
    // null, since the battle was found through it.
    if (!g) return;
    Engine* e = engine_ptr();
    const o_main* m = main_object(*scene());
    // The toggle takes no pointer input of its own; the held keys and buttons decide.
    mouse_over = 0;
    PlanViewInputs in;
    in.phase = g->st.game_phase;
    in.shift = e && e->input().key_held(vk_shift);
    in.right_button = e && e->input().mouse_held(MouseButton::right);
    in.fixed = fixed != 0;
    in.long_tap = m && m->long_tap_done;
    in.all_details = app().show_all_details;
    in.unit_hovered = unit_hovered(*g);
    in.tutor_open = g->show_tutor_splash != 0;
    in.end_turn_hovered = g->mouse_over != 0;
    f.show_plan = plan_view_on(in) ? 1 : 0;
    f.show_order = f.show_plan;
    // Only the frame on which the view opens gets here, so holding the key works the turn order
    // out once. The fade starts below zero, which puts five steps of 0.1 before it reaches 0.
    if (f.show_plan && !old_show_plan) {
        plr_turn_order(g->units);
        turn_order_for_show(g->units);
        g->arrow_alpha = -0.5;
    }
    // Has to come after the comparison above, or the opening would never be noticed.
    old_show_plan = f.show_plan;
    f.show_plan_fixed = fixed;
    look(plan_toggle_pressed(in));
}

void o_gui_show_orderplan::dump_fields(DumpFields& out) const {
    o_gui_show_toggle::dump_fields(out);
    out.add("old_show_plan", old_show_plan);
}

void o_gui_show_dangers::on_step() {
    o_game* g = battle(scene());
    PlanViewFlags& f = plan_view_flags();
    mouse_over = 0;
    // A hidden toggle answers no pointer: an empty place on screen never turns the view on.
    Engine* e = engine_ptr();
    if (g && e && visible && g->st.game_phase == 0 && !g->show_tutor_splash) {
        const BBox b = bbox();
        if (Scene::box_contains(b, e->input().gui_mouse_x(), e->input().gui_mouse_y())) {
            mouse_over = 1;
            if (e->input().mouse_released(MouseButton::left)) fixed = fixed ? 0 : 1;
        }
    }
    // Hovering shows the zones for as long as it lasts; the latch keeps them on, even while the
    // toggle is hidden.
    f.show_danger_zones = mouse_over || fixed ? 1 : 0;
    // Unlike the turn order, this runs on every step while the view is on.
    if (g && f.show_danger_zones) check_for_danger_zones(g->rules);
    f.show_danger_zones_fixed = fixed;
    look(f.show_danger_zones != 0);
}

// ---- the column

void o_gui_overlay_control_main::on_create() {
    Scene* s = scene();
    if (!s) return;
    // The layout puts the column beside the hand panel.
    image_yscale = 1.33;
    // Toggles of an earlier column go first, so there is never a second pair. Their latches
    // survive in the flags read below.
    s->each<o_gui_show_orderplan>([](o_gui_show_orderplan& t) { t.destroy(); });
    s->each<o_gui_show_dangers>([](o_gui_show_dangers& t) { t.destroy(); });
    const PlanViewFlags& f = plan_view_flags();
    // Rows are 37 apart: for a column at y 100 the plan toggle lands at 160 and the danger toggle
    // at 197.
    auto* plan =
        s->create<o_gui_show_orderplan>("GUI", x, y + 23 + 37, [&](o_gui_show_orderplan& t) {
            t.column = id();
            t.hint = Text("Show/hide turn order (SHIFT)");
            t.fixed = f.show_plan_fixed;
        });
    auto* danger =
        s->create<o_gui_show_dangers>("GUI", x, y + 23 + 2 * 37, [&](o_gui_show_dangers& t) {
            t.column = id();
            t.hint = Text("Show/hide danger zones");
            t.fixed = f.show_danger_zones_fixed;
        });
    b1 = plan->id();
    b2 = danger->id();
}

void o_gui_overlay_control_main::on_step() {
    // Kept hidden: the end-turn button leaves no room for it, and its toggles follow.
    visible = false;
    Scene* s = scene();
    if (!s) return;
    for (InstanceId t : {b1, b2}) {
        if (auto* b = s->find<o_gui_show_toggle>(t)) {
            b->visible = visible;
            // Both scales come from the column's horizontal one, so its 1.33 vertical stretch
            // doesn't distort the toggles.
            b->image_xscale = b->image_yscale = image_xscale;
        }
    }
}

void o_gui_overlay_control_main::on_destroy() {
    Scene* s = scene();
    if (!s) return;
    // The toggles may already be gone, for instance when a newer column cleared them. find_any
    // also reaches inactive ones.
    for (InstanceId t : {b1, b2})
        if (Instance* b = s->find_any(t)) b->destroy();
}

void o_gui_overlay_control_main::dump_fields(DumpFields& out) const {
    out.add("count", count);
    out.add("b1", static_cast<long long>(b1.to_number()));
    out.add("b2", static_cast<long long>(b2.to_number()));
}

}  // namespace kv
