/*
 * Raises a dot over a threatening unit, then, once the dot has settled, keeps a ring pulsing
 * behind it and arrows on the cells that unit threatens. Timer 0 arms the dot; its end step then
 * tests visibility, advances the appearance and stores the position in board and screen
 * coordinates. The board pass draws the arrows and the settled dot, the GUI pass the dot while it
 * rises. Dot and ring know each other by instance id and look the other up at each use, so either
 * may disappear first.
 */
#include "battle_ui/board/danger_marks.h"

#include <algorithm>
#include <cmath>

#include "battle/controller/o_game.h"
#include "battle/enemy/danger.h"
#include "battle_ui/board/plan_art.h"
#include "battle_ui/board/view_toggles.h"
#include "battle_ui/gui_layout.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/video/curves.h"
#include "platform/video/draw.h"
#include "rules/globals.h"

namespace kv {

namespace {

// The appearance channels stored with the game, or a built-in rise when they are missing.
double curve_channel(const char* name, double pos, double fallback) {
    if (const AnimCurve* c = animcurve_find("danger_dot")) {
        // A curve that exists but lacks the asked channel also ends at the fallback.
        for (const CurveChannel& ch : c->channels)
            if (ch.name == name) return ch.evaluate(pos);
    }
    return fallback;
}

o_game* battle_of(Scene* s) {
    return s ? find_game(*s) : nullptr;
}

}  // namespace

double danger_dot_scale(double a) {
    // The built-in rise gives 0.7 at 0.2, peaks at 1.4 at 0.4 and comes down to 1 at the end.
    a = std::clamp(a, 0.0, 1.0);
    // Pops up past its size and settles.
    const double fallback = a < 0.4 ? a / 0.4 * 1.4 : 1.4 - 0.4 * (a - 0.4) / 0.6;
    return curve_channel("dd_scale", a, fallback);
}

double danger_dot_height(double a) {
    a = std::clamp(a, 0.0, 1.0);
    // The built-in height climbs from 60 to 215 along a quarter sine, fast at first and slowing
    // towards the top.
    const double fallback = 60 + 155 * std::sin(a * 3.14159265358979323846 / 2);
    return curve_channel("dd_y", a, fallback);
}

InstanceId create_dangerdot_for(Scene& scene, const BattleUnit& u) {
    return scene
        .create<o_unit_dangerdot>("GUI", u.x, u.y,
                                  [&](o_unit_dangerdot& d) {
                                      d.unit = u.id();
                                      // Starts level with the unit; on_end_step replaces it with
                                      // the lifted height once the dot shows.
                                      d.y2 = u.y;
                                  })
        ->id();
}

// ---- the dot

void o_unit_dangerdot::on_create() {
    plan_art_register();
    sprite_index = "s_danger_dot_big";
    image_speed = 0;
    image_alpha = 0;
    image_xscale = image_yscale = 0;
    image_index = 0;
}

BattleUnit* o_unit_dangerdot::unit_ptr() const {
    return scene() ? scene()->find<BattleUnit>(unit) : nullptr;
}

// Clears the id even when the ring is already gone, so a second call finds nothing to destroy.
void o_unit_dangerdot::drop_pulse() {
    if (Scene* s = scene()) {
        if (Instance* p = s->find_any(pulse)) p->destroy();
    }
    pulse = InstanceId::none();
}

// After every update of the frame, so the hovers of the cells and the strip are in.
void o_unit_dangerdot::on_end_step() {
    BattleUnit* u = unit_ptr();
    o_game* g = battle_of(scene());
    if (!u || !g) {
        // The unit went (its own destroy removes the dot; this covers a stray one).
        if (!u) destroy();
        return;
    }
    const int phase = g->st.game_phase;
    // The view is asked last: most units threaten nothing.
    shown = ready_to_show && u->side == 2 && u->danger_for_zoloto &&
            (anim_step < 1 || view_is_usual(*g));
    // A rising dot passes the test whatever the view is; a settled one needs the usual view. While
    // hidden, progress and opacity keep their values, so a returning dot resumes instead of rising
    // again.
    if (shown) {
        x = u->x;
        // The fade takes about 40 updates at any animation speed, while the rise below takes about
        // 80 at an anim_speed of 1.6 and fewer when that is higher.
        image_alpha = std::min(1.0, image_alpha + 0.025);
        anim_step = std::min(1.0, anim_step + 0.0125 * (globals().anim_speed / 1.6));
        image_xscale = image_yscale = danger_dot_scale(anim_step);
        // Board y grows downwards, so the lift is subtracted. With the built-in curve a settled
        // dot ends 200 above the unit (215 - 15).
        y2 = u->y - (danger_dot_height(anim_step) - 15);
        y = y2;
        const ScreenPt p = board_to_screen(x, y2);
        xxx = p.x;
        yyy2 = p.y;
        // Frame 0 outside phase 0, frame 1 while rising, frame 2 once settled.
        image_index = phase != 0 ? 0 : (anim_step < 1 ? 1 : 2);
        // The ring pulses in the planning phase only: made in another it would go again at once,
        // every frame.
        if (anim_step >= 1 && phase == 0) {
            pulsation = 1;
            Scene* s = scene();
            auto* ring = s->find<o_dangerdot_pulse>(pulse);
            if (!ring) {
                ring = s->create<o_dangerdot_pulse>("GUI", x, y2, [&](o_dangerdot_pulse& r) {
                    // One deeper than the dot, so the ring is drawn behind it.
                    r.dd = id();
                    r.depth = depth + 1;
                });
                pulse = ring->id();
            }
            ring->dd = id();
        }
    }
    if (!shown || phase != 0) {
        pulsation = 0;
        drop_pulse();
    }
}

// Restarts the appearance from nothing. Nothing else in this class sets ready_to_show, so a dot
// stays hidden until its first alarm.
void o_unit_dangerdot::on_alarm(int which) {
    if (which != 0) return;
    ready_to_show = 1;
    anim_step = 0;
    image_alpha = 0;
}

void o_unit_dangerdot::on_destroy() {
    drop_pulse();
}

void o_unit_dangerdot::on_draw() {
    if (!draw_active() || !shown) return;
    const o_game* g = battle_of(scene());
    const BattleUnit* u = unit_ptr();
    if (!g || !u || g->st.game_phase != 0 || !u->visible || u->state == "dropping") return;
    plan_art_register();
    const double s = image_xscale;
    const Colour col = g->color_dd;
    // The two axes follow separate pulse values and have their own caps: at scale 1 with both
    // pulses at 1, the arrow is 2.1 by 3, the second cut down from 4.
    const double xs = std::min(2.5, s * g->st.scale_anim_dd2 * 2.1);
    const double ys = std::min(3.0, s * 4 * g->st.scale_anim_dd);
    for (const DangerDir& d : g->rules.marks.dirs_of(*u)) {
        if (!d.cell) continue;
        draw_sprite_ext("s_fight_direction", 3, d.cell->x, d.cell->y, xs, ys, d.angle, col, 1);
    }
    // The GUI pass tests for the opposite, so the dot is not drawn twice in one frame.
    if (anim_step >= 1) {
        draw_sprite_ext("s_danger_dot_big", static_cast<int>(image_index), u->x, y2, 0.75 * s,
                        0.75 * s, 0, c_white, image_alpha);
    }
}

void o_unit_dangerdot::on_draw_gui() {
    if (!draw_active() || !shown || anim_step >= 1) return;
    const o_game* g = battle_of(scene());
    const BattleUnit* u = unit_ptr();
    if (!g || !u || g->st.game_phase != 0 || !u->visible || u->state == "dropping") return;
    // Still rising: drawn over everything until it settles.
    const double s = 0.5 * image_xscale;
    draw_sprite_ext("s_danger_dot_big", static_cast<int>(image_index), xxx, yyy2, s, s, 0, c_white,
                    image_alpha);
}

void o_unit_dangerdot::dump_fields(DumpFields& out) const {
    out.add("unit", static_cast<long long>(unit.to_number()));
    out.add("ready_to_show", ready_to_show);
    out.add("anim_step", anim_step);
    out.add("pulsation", pulsation);
    out.add("pulse", static_cast<long long>(pulse.to_number()));
    out.add("shown", shown);
    out.add("y2", y2);
    out.add("xxx", xxx);
    out.add("yyy2", yyy2);
}

// ---- the ring

void o_dangerdot_pulse::on_create() {
    plan_art_register();
    sprite_index = "s_dangerdot_pulse";
    image_speed = 0;
    // Two thirds of a second at the game's nominal frame rate.
    step_end = pause_time = room_speed / 1.5;
    visible = false;
}

void o_dangerdot_pulse::on_step() {
    Scene* s = scene();
    // The ring removes itself when its dot can no longer be found.
    const auto* d = s ? s->find<o_unit_dangerdot>(dd) : nullptr;
    if (!d) {
        destroy();
        return;
    }
    step += globals().anim_speed / 1.6;
    // Subtracts the whole cycle instead of zeroing, so the leftover carries over: with 40 and 40,
    // a step of 80.5 becomes 0.5 and the rhythm holds.
    if (step >= step_end + pause_time) step -= step_end + pause_time;
    y = d->y2;
    visible = d->pulsation && step < step_end;
    // Halfway through the expansion the ring is 2.75 wide, 2.2 high and 0.675 opaque. During the
    // rest this stays clamped at 1 while the ring is invisible.
    const double k = std::clamp(step / step_end, 0.0, 1.0);
    image_xscale = 1.5 + (4 - 1.5) * k;
    image_yscale = 0.8 * image_xscale;
    image_alpha = 1 - (1 - 0.35) * k;
}

void o_dangerdot_pulse::dump_fields(DumpFields& out) const {
    out.add("dd", static_cast<long long>(dd.to_number()));
    out.add("step", step);
    out.add("step_end", step_end);
    out.add("pause_time", pause_time);
}

}  // namespace kv
