/*
 * Positions three hover areas on the hand panel, detects sparks and mana being spent, and draws
 * the hex, the mana figure, the hints and the particles. The shared end step carries the flow: it
 * reads the panel, places the counter, tests the pointer, then calls the counter's own follow,
 * which compares battle values with those it remembered from the update before. Drawing relies on
 * the position, scale and hover flag left by that step, with hints and particles left to the later
 * GUI pass. The panel is held by id and looked up on each use, and the counters are created and
 * destroyed as a set.
 */
#include "battle_ui/counters/o_gui_counters.h"

#include <algorithm>
#include <cmath>

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle_ui/cards/hint.h"
#include "battle_ui/counters/action_icons.h"
#include "battle_ui/counters/wait_items.h"
#include "battle_ui/effects/art.h"
#include "battle_ui/hand/art.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/video/draw.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/locale.h"

namespace kv {

namespace {

constexpr Colour kOrange{255, 160, 64};
constexpr double kPi = 3.14159265358979323846;
constexpr double kManaArt = kManaArtScale;

// Falls back to a steady 0.7 without a scene or main object, so callers can scale by it without a
// test.
double pulse2(Scene* s) {
    const o_main* m = s ? main_object(*s) : nullptr;
    return m ? m->image_pulsation2 : 0.7;
}

// Smooth wave with period 1: 0 at t = 0, 1 at t = 0.5 and back to 0 at t = 1.
double glow(double t) {
    return 0.5 - 0.5 * std::cos(2 * kPi * t);
}

// A point of the counter's outline (a hex of radius 1) at fraction f, scaled.
Pt outline_point(double f, double sx, double sy) {
    // Wraps any fraction into one lap. Corner 0 is the top, and since screen y grows downwards the
    // lap runs clockwise. For f = 0.25, seg is 1.5, so k = 1 and t = 0.5: halfway between the
    // corners at -30 and 30 degrees, giving (0.866, 0), the middle of the right side.
    f -= std::floor(f);
    const double seg = f * 6;
    // The remainder matters when a tiny negative f rounds to exactly 1 after wrapping: seg is then
    // 6, which must land on corner 0.
    const int k = static_cast<int>(seg) % 6;
    const double t = seg - std::floor(seg);
    const double a0 = (-90 + 60 * k) * kPi / 180, a1 = (-90 + 60 * (k + 1)) * kPi / 180;
    const double x = std::cos(a0) + (std::cos(a1) - std::cos(a0)) * t;
    const double y = std::sin(a0) + (std::sin(a1) - std::sin(a0)) * t;
    return {x * sx, y * sy};
}

// Sets no direction; outline_burst gives each particle its own.
ParticleType outward_type(Colour c) {
    ParticleType t;
    t.sprite = "s_spark_particle";
    t.size_min = 0.25;
    t.size_max = 0.45;
    t.size_incr = -0.01;
    t.speed_min = 1.5;
    t.speed_max = 3;
    t.speed_incr = -0.05;
    t.life_min = 15;
    t.life_max = 30;
    t.colour1 = c;
    t.colour2 = merge_colour(c, c_black, 0.6);
    return t;
}

ParticleType rising_type(Colour c) {
    ParticleType t;
    t.sprite = "s_spark_particle";
    t.size_min = 0.2;
    t.size_max = 0.35;
    t.size_incr = -0.005;
    t.speed_min = 0.3;
    t.speed_max = 0.9;
    // Directions are in degrees with 90 pointing up, so these drift within ten degrees of
    // vertical.
    t.dir_min = 80;
    t.dir_max = 100;
    t.life_min = 30;
    t.life_max = 60;
    t.colour1 = c;
    t.colour2 = merge_colour(c, c_white, 0.5);
    return t;
}

// Outward particles from evenly spread points of the outline, each thrown away from the
// centre, then rising ones on half the outline.
void outline_burst(ParticleSystem& ps, double cx, double cy, double size, int outward, int rising,
                   Colour c) {
    for (int i = 0; i < outward; ++i) {
        // The half step centres each point in its share of the outline, so none falls on the start
        // and the last does not meet the first. A count of zero skips the loop and with it the
        // division.
        const double f = (i + 0.5) / outward;
        const Pt p = outline_point(f, size, size);
        ParticleType t = outward_type(c);
        // y is negated because screen y grows downwards while particle directions count 90 as up.
        // A point at the top (0, -size) gives 90.
        const double dir = std::atan2(-p.y, p.x) * 180 / kPi;
        t.dir_min = t.dir_max = dir;
        ps.burst(t, cx + p.x, cy + p.y, 1);
    }
    const ParticleType r = rising_type(c);
    for (int i = 0; i < rising; ++i) {
        // These start on a hex of half the size, inside the ring of outward particles.
        const Pt p = outline_point((i + 0.5) / rising, size / 2, size / 2);
        ps.burst(r, cx + p.x, cy + p.y, 1);
    }
}

// Sparks rising off an outline now and then, a little more often near its top: 60 points of
// the outline, each with a small chance a frame.
void outline_trickle(ParticleSystem& ps, double cx, double cy, double sx, double sy, Colour c) {
    Rng& rng = rng_draw();
    const ParticleType t = rising_type(c);
    for (int i = 0; i < 60; ++i) {
        // Points 0 to 11 and 48 to 59 lie within a fifth of the lap on either side of the top.
        // They pass on a draw of 0 or 1, the others on 0 alone.
        const bool ends = i < 12 || i >= 48;
        if (rng.irandom_range(0, 2000) >= (ends ? 2 : 1)) continue;
        const Pt p = outline_point(i / 60.0, sx, sy);
        ps.burst(t, cx + p.x, cy + p.y, 1);
    }
}

FontId thick_font() {
    return font_find(plain_font_name(program_fonts().choice().main_thick));
}

// Tests a box centred on the instance, edges included, in GUI coordinates. The caller must have
// updated x and y for this frame first.
bool pointer_on(const Instance& i, double half_w, double half_h) {
    Engine* e = engine_ptr();
    if (!e) return false;
    const double mx = e->input().gui_mouse_x(), my = e->input().gui_mouse_y();
    return std::abs(mx - i.x) <= half_w && std::abs(my - i.y) <= half_h;
}

}  // namespace

std::string mana_hint_text(int start_mana, int mana_per_turn, int mana_limit) {
    auto line = [](const char* key, int n) { return Text(key) + " " + std::to_string(n); };
    return Text("mana_hint") + "\n\n" + line("start_mana", start_mana) + "\n" +
           line("mana_per_turn", mana_per_turn) + "\n" + line("mana_limit", mana_limit);
}

// ---- shared

o_box_menu* o_gui_counter::box() const {
    Scene* s = scene();
    return s ? s->find<o_box_menu>(panel) : nullptr;
}

o_game* o_gui_counter::battle() const {
    Scene* s = scene();
    return s ? find_game(*s) : nullptr;
}

// The hover flag comes from the last end step. Only phases 0 and 5 show a hint, and an open help
// page or the player's hint setting suppresses it.
bool o_gui_counter::hint_shown() const {
    const o_game* g = battle();
    if (!g || !mouse_over || g->show_tutor_splash || !app().hints_enabled) return false;
    return g->st.game_phase == 0 || g->st.game_phase == 5;
}

void o_gui_counter::on_end_step() {
    o_box_menu* p = box();
    o_game* g = battle();
    // Without a panel or battle the counter keeps its last position, visibility and hover flag,
    // and its particles stand still.
    if (!p || !g) return;
    const double gl = gui_scale_left_now(scene());
    x = anchor_x(*p);
    y = p->mana_y;
    image_xscale = image_yscale = 0.3 * gl;
    visible = p->visible;
    // The hover area: the counter's picture at its scale.
    const double half = 0.3 * gl * kHexArt / 2;
    // Must follow the new position, scale and visibility. The 0.87 is about the width-to-height
    // ratio of a pointy-top hex (0.866); a hidden counter never counts as hovered.
    mouse_over = visible && pointer_on(*this, half * 0.87, half) ? 1 : 0;
    // Runs before the particle step, so particles added by a burst or trickle here are already
    // stepped in this same update.
    follow(*g);
    particles.step();
}

// ---- the hex

void o_gui_energy_hex::on_create() {
    effects_art_register();
    sprite_index = "s_energy_hex";
    image_speed = 0;
    depth = -5;
}

double o_gui_energy_hex::anchor_x(const o_box_menu& p) const {
    return p.energy_x;
}

void o_gui_energy_hex::follow(o_game& g) {
    text_hex = Text("action_hex");
    text_hint = Text("action_hex_hint");
    text_hint2 = Text("action_hex_hint2");
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow.
    g.st.energy_sparks_to_show =
        std::clamp(g.st.energy_sparks_to_show, 0, std::max(0, g.st.sparks_in_energy));
    // Sparks spent (the real count fell in the player's turn): the hex bursts.
    if (last_sparks >= 0 && g.st.energy_sparks < last_sparks && g.st.game_phase == 0) burst();
    // Stored in every phase, so a fall outside phase 0 is absorbed here and cannot set off a burst
    // later. The starting -1 keeps the first update from bursting.
    last_sparks = g.st.energy_sparks;
    // The cost preview of the action the selected cell would commit (the controller's end
    // update, which runs before this one, has just set the modes).
    spend_hint_mode = g.energy_spend_mode ? 1 : g.sparks_spend_mode ? 2 : 0;
    // Emptied whenever neither mode is on, which is what stops on_draw_gui_end from showing the
    // centre hint.
    spend_hint = spend_hint_mode ? text_hint2 : std::string();
    if (g.energy_spend_mode && visible) {
        const double gl = gui_scale_left_now(scene());
        const double r = kHexArt / 2.0 * 0.3 * gl;  // on the rim
        outline_trickle(particles, x, y, r, r, kOrange);
    }
}

void o_gui_energy_hex::on_step() {
    Scene* s = scene();
    if (o_game* g = battle(); s && g) end_turn_preview_step(*s, *g);
}

void o_gui_energy_hex::burst() {
    const double gl = gui_scale_left_now(scene());
    outline_burst(particles, x, y, kHexArt / 2.0 * 0.3 * gl, 60, 60, kOrange);
}

void o_gui_energy_hex::on_draw_gui() {
    const o_game* g = battle();
    if (!visible || !g || !draw_active()) return;
    const int n = g->st.energy_sparks_to_show;
    // At least 1, so that an empty counter (n = 0) is never taken for a full one.
    const int sie = std::max(1, g->st.sparks_in_energy);
    const double sc = image_xscale;
    draw_sprite_ext("s_energy_hex", 0, x, y, sc, sc, 0, n >= sie ? kOrange : c_white, 1);
    // Partly filled: frame n in orange with frame n + 6 in white over it. With sie = 6 and n = 4
    // that is frames 4 and 10; the cap of 6 keeps n at 5 or less here, so the highest frame used
    // is 11.
    if (n >= 1 && n < std::min(sie, 6)) {
        draw_sprite_ext("s_energy_hex", n, x, y, sc, sc, 0, kOrange, 1);
        draw_sprite_ext("s_energy_hex", n + 6, x, y, sc, sc, 0, c_white, 1);
    } else if (n >= std::min(sie, 6)) {
        const double gl = gui_scale_left_now(scene());
        draw_sprite_ext("s_energy_full", 1, x, y, sc * 1.1, sc * 1.1, 0, Colour{0x99, 0x53, 0x00},
                        1);
        // The pulse swings the scale directly, apart from sc: at the fallback pulse of 0.7 it is
        // 0.65 * gl.
        const double p = (0.3 + 0.5 * pulse2(scene())) * gl;
        draw_sprite_ext("s_energy_full", 2, x, y, p * 1.1, p, 0, c_white, 1);
    }
}

void o_gui_energy_hex::on_draw_gui_end() {
    if (!visible || !draw_active()) return;
    // The cost hint does not depend on the pointer, so it can appear together with the hover hint.
    if (!spend_hint.empty()) draw_hint_on_center(spend_hint, spend_hint_mode);
    if (hint_shown()) draw_hint_picture(text_hint, "s_tutor_screen_hex", 1);
    particles.draw();
}

void o_gui_energy_hex::dump_fields(DumpFields& out) const {
    const o_game* g = battle();
    out.add("energy_sparks_to_show", g ? g->st.energy_sparks_to_show : 0);
    out.add("energy_sparks", g ? g->st.energy_sparks : 0);
    out.add("mouse_over", mouse_over);
    out.add("particles", static_cast<long long>(particles.count()));
    out.add("spend_hint", spend_hint);
    out.add("spend_hint_mode", spend_hint_mode);
}

// ---- the mana counter

void o_gui_mana_icon::on_create() {
    hand_art_register();
    effects_art_register();
    sprite_index = "s_mana";
    image_speed = 0;
    depth = -6;
    if (const o_game* g = battle()) {
        // Built once from the run's values at creation; if no battle is found then, the hint stays
        // empty.
        hint = mana_hint_text(g->run.start_mana, g->run.mana_per_turn, g->run.mana_limit);
    }
}

double o_gui_mana_icon::anchor_x(const o_box_menu& p) const {
    return p.mana_x;
}

void o_gui_mana_icon::follow(o_game& g) {
    const int spell = g.actions().spell_mode ? 1 : 0;
    // A cast lowers the mana while a spell was chosen: the counter bursts.
    if (last_mana >= 0 && g.st.mana < last_mana && last_spell_mode) burst();
    last_mana = g.st.mana;
    last_spell_mode = spell;
    if (spell && visible) {
        // The cost preview.
        const double gl = gui_scale_left_now(scene());
        // Works out to 9.9 * gl across and 10.23 * gl down, well inside the 18.6 * gl radius that
        // burst uses.
        const double sx = 100 * 0.3 * gl / 10 * 3.3, sy = 124 * 0.3 * gl / 8 * 2.2;
        outline_trickle(particles, x, y, sx, sy, c_fuchsia);
    }
}

void o_gui_mana_icon::burst() {
    const double gl = gui_scale_left_now(scene());
    outline_burst(particles, x, y, 124 * 0.3 * gl / 2, 36, 30, c_fuchsia);
}

void o_gui_mana_icon::on_draw_gui() {
    const o_game* g = battle();
    if (!visible || !g || !draw_active()) return;
    // The drop art is smaller than the hex's, drawn larger to stand beside it.
    const double sc = image_xscale * kManaArt;
    const double gl = gui_scale_left_now(scene());
    // The black copy, a tenth larger and drawn first, leaves a dark edge around the coloured drop.
    draw_sprite_ext("s_mana", 0, x, y, sc * 1.1, sc * 1.1, 0, c_black, 1);
    draw_sprite_ext("s_mana", 0, x, y, sc, sc, 0, c_fuchsia, 1);
    const bool full = g->st.mana_to_show >= g->st.mana_limit;
    const double ts = full ? 1.5 * gl : gl;
    // At the limit the figure is half as large again and swings from white to at most a third of
    // the way to red.
    const Colour c = full ? merge_colour(c_white, c_red, glow(g->st.anim_step3) / 3) : c_white;
    draw_set_font(thick_font());
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_colour(c);
    draw_text_transformed(x, y + 2 * gl + 124 * sc * 0.12, std::to_string(g->st.mana_to_show), ts,
                          ts, 0);
    // Colour and alignment persist between draw calls, so they are put back for whatever draws
    // next.
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
}

void o_gui_mana_icon::on_draw_gui_end() {
    if (!visible || !draw_active()) return;
    if (hint_shown()) draw_hint(hint);
    particles.draw();
}

void o_gui_mana_icon::dump_fields(DumpFields& out) const {
    const o_game* g = battle();
    out.add("mana_to_show", g ? g->st.mana_to_show : 0);
    out.add("mana", g ? g->st.mana : 0);
    out.add("mana_limit", g ? g->st.mana_limit : 0);
    out.add("mouse_over", mouse_over);
    out.add("particles", static_cast<long long>(particles.count()));
}

// ---- the unit counter's hover area

void o_gui_unit_limit_icon::on_create() {
    sprite_index = "s_hex_overlay_players";
    image_speed = 0;
    image_index = 1;
    hint = Text("unit_limit_hint");
}

double o_gui_unit_limit_icon::anchor_x(const o_box_menu& p) const {
    return p.unit_limit_x;
}

// This counter draws nothing but its hint; position and hover come from the shared end step, and
// it keeps the base class's empty follow.
void o_gui_unit_limit_icon::on_draw_gui_end() {
    if (visible && draw_active() && hint_shown()) draw_hint(hint);
}

void o_gui_unit_limit_icon::dump_fields(DumpFields& out) const {
    out.add("mouse_over", mouse_over);
}

// ---- lifetime

void create_counters(Scene& scene, const o_box_menu& panel) {
    // Clearing first means a repeated call replaces the counters instead of doubling them.
    destroy_counters(scene);
    const InstanceId pid = panel.id();
    // Each counter needs this id: without it box() finds no panel and the end step does nothing.
    // The coordinates passed below are only starting values, rewritten by that step.
    auto init = [pid](o_gui_counter& c) { c.panel = pid; };
    scene.create<o_gui_energy_hex>("Instances", panel.energy_x, panel.mana_y, init);
    scene.create<o_gui_mana_icon>("Instances", panel.mana_x, panel.mana_y, init);
    scene.create<o_gui_unit_limit_icon>("Instances", panel.unit_limit_x, panel.mana_y, init);
}

void destroy_counters(Scene& scene) {
    scene.destroy_all<o_gui_energy_hex>();
    scene.destroy_all<o_gui_mana_icon>();
    scene.destroy_all<o_gui_unit_limit_icon>();
}

}  // namespace kv
