/*
 * Runs one card of the hand: its flight, growth, particles, hint and picture. Each step decides
 * visibility, lets the selection code change the card's flags, and only then updates particles and
 * motion, which depend on those flags. Flights are described by a start, a target and a progress
 * value that fly_to resets and motion advances. Drawing is split into two passes, so that chosen,
 * hovered and moving cards are painted in the end pass. Battle and panel are looked up when
 * needed, and most work is skipped if either is gone.
 */
#include "battle_ui/hand/o_box_dummy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/controller/o_game.h"
#include "battle_ui/hand/art.h"
#include "battle_ui/hand/o_box_menu.h"
#include "battle_ui/hand/selection.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/curves.h"
#include "platform/video/draw.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/button.h"
#include "shell/o_main.h"
#include "shell/sound/ids.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Colour kGold{255, 225, 0};
constexpr Colour kGrey{192, 192, 192};
constexpr Colour kPale{255, 240, 127};
constexpr Colour kDark{64, 64, 64};

// A zero or negative configured scale falls back to 0.3, so cards cannot shrink to nothing.
double gss() {
    const double s = constants().gui_sprite_scale;
    return s > 0 ? s : 0.3;
}

double pulse(Scene* s, bool second = false) {
    const o_main* m = s ? main_object(*s) : nullptr;
    if (!m) return 0.7;
    return second ? m->image_pulsation2 : m->image_pulsation;
}

// A point of the card's outline (a hexagon around the picture) at parameter t in 0..1, in art
// units around the centre.
Pt outline_point(double t) {
    static const std::vector<Pt> hex = Canvas::hex_points(0, 0, 260, 300);
    // For t = 0.25, f is 1.5, giving k = 1 and u = 0.5: the midpoint between corners 1 and 2. The
    // modulo brings t = 1 back to corner 0. A negative t would give a negative index, so callers
    // keep t at 0 or above.
    const double f = t * 6;
    const int k = static_cast<int>(std::floor(f)) % 6;
    const double u = f - std::floor(f);
    const Pt a = hex[static_cast<std::size_t>(k)];
    const Pt b = hex[static_cast<std::size_t>((k + 1) % 6)];
    return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
}

// Base particle for both effects; burst overrides its life, size, speed and direction. Directions
// are in degrees with 90 pointing up, so these drift upwards.
ParticleType rising(const o_box_dummy& c) {
    ParticleType t;
    t.sprite = "s_hex_particle";
    t.size_min = 0.12;
    t.size_max = 0.2;
    t.size_incr = -0.004;
    t.dir_min = 85;
    t.dir_max = 95;
    t.speed_min = 0;
    t.speed_max = 1;
    t.gravity = 0.03;
    t.gravity_dir = 90;
    t.life_min = 40;
    t.life_max = 60;
    t.colour1 = c.card_class == 2 ? c_fuchsia : kGold;
    t.colour2 = c.card_class == 2 ? Colour{128, 0, 128} : kDark;
    return t;
}

// Looked up on each call, so a changed font choice takes effect at the next draw.
FontId thick_font() {
    return font_find(plain_font_name(program_fonts().choice().main_thick));
}

}  // namespace

double card_fly_ease(double t) {
    t = std::clamp(t, 0.0, 1.0);
    static bool tried = false;
    const CurveChannelRef ref = constants().dummy_fly;
    // The curve file is tried at most once, so a missing curve does not cause a file read on every
    // step of every flight. The curve is then fetched again, since the load may have supplied it.
    if (!animcurve_get(ref.curve) && !tried) {
        tried = true;
        curves_load_file(data_path("curves.txt"));
    }
    if (const AnimCurve* c = animcurve_get(ref.curve);
        c && ref.channel >= 0 && ref.channel < static_cast<int>(c->channels.size())) {
        return c->channels[static_cast<std::size_t>(ref.channel)].evaluate(t);
    }
    // Without a usable curve the flight slows towards its end: t = 0.5 already gives 0.75.
    return 1 - (1 - t) * (1 - t);
}

// The cards reappear at their next on_step, which works out visible again from stopped and the
// phase.
void release_stopped_cards(Scene& scene) {
    scene.each<o_box_dummy>([](o_box_dummy& c) { c.stopped = 0; });
}

o_game* o_box_dummy::battle() const {
    Scene* s = scene();
    return s ? find_game(*s) : nullptr;
}

// Resolved from the stored id each time, so a removed panel yields null and not a dangling
// pointer.
o_box_menu* o_box_dummy::panel() const {
    Scene* s = scene();
    return s ? s->find<o_box_menu>(box) : nullptr;
}

// Tiles and the take-back card cost 0, which also keeps draw_marks from drawing a mana drop on
// them.
int o_box_dummy::manacost() const {
    if (card_class == 0 && unit) return unit->manacost;
    if (card_class == 2 && spell) return spell->manacost;
    return 0;
}

std::string o_box_dummy::letter() const {
    if (unit) return unit->letter;
    if (tile) return tile->letter;
    if (spell) return spell->letter;
    return "";
}

bool o_box_dummy::covers(double px, double py) const {
    const o_box_menu* p = panel();
    const double rest = gss() * (p ? p->box_items_scale_mul : 1);
    const double half = 135 * rest;
    return std::abs(px - x) <= half && std::abs(py - y) <= half;
}

// Starting from the current position lets a card be redirected in mid-flight without a jump.
void o_box_dummy::fly_to(double tx, double ty) {
    move_from_x = x;
    move_from_y = y;
    move_val = 0;
    move_to_x = tx;
    move_to_y = ty;
}

void o_box_dummy::on_create() {
    hand_art_register();
    static constexpr const char* kHints[] = {
        "Click to deploy or swap this unit", "Click to swap this tile with another on board",
        "Click to cast this spell", "Click and choose your unit to take it from the board"};
    // card_class serves as the index: 0 unit, 1 tile, 2 spell, 3 take-back. Other values are
    // clamped to the nearest hint.
    hint = std::string(kHints[std::clamp(card_class, 0, 3)]) + (app().mobile ? "_andr" : "");
    if (card_class == 2) {
        blend_frm = c_fuchsia;
        if (spell) sprite_index = spell_card_picture(*spell);
    }
    move_from_x = x;
    move_from_y = y;
    // Gives the card a size for any draw that comes before its first motion().
    scale = gss() * scale_mul;
    // A card held back for the board's animation is not drawn even in the frame it is made.
    if (stopped) visible = false;
}

void o_box_dummy::on_alarm(int which) {
    o_game* g = battle();
    switch (which) {
        case 0:
            // Joins the hand from the waiting ring.
            just_spawned = 0;
            play_sound(sound_ids().snd_fly_across_screen);
            if (g && scene()) box_dummy_rearrange(*scene(), *g);
            break;
        case 2:
            // A waiting card hovers around its centre point and sets the alarm again after each
            // hop. With target_scale_mul at 0.6 a hop reaches at most 6 units per axis. In phase 0
            // the alarm is not renewed, so the drifting ends.
            if (just_spawned && g && g->st.game_phase != 0) {
                Rng& r = rng_pace();
                const double a = static_cast<double>(r.irandom_range(-2, 2));
                const double b = static_cast<double>(r.irandom_range(-2, 2));
                fly_to(move_to_x_center + a * target_scale_mul * 5,
                       move_to_y_center + b * target_scale_mul * 5);
                alarm[2] = static_cast<int>(r.irandom_range(140, 240));
            }
            break;
        default:
            break;
    }
}

void o_box_dummy::on_destroy() {
    particles.clear();
    Scene* s = scene();
    o_box_menu* p = panel();
    o_game* g = battle();
    // While the panel is rebuilding, the removal of single cards must not trigger a layout of the
    // half-changed hand.
    if (!s || !p || !g || p->rebuilding) return;
    box_dummy_rearrange(*s, *g);
}

void o_box_dummy::on_step() {
    o_game* g = battle();
    o_box_menu* p = panel();
    if (!g || !p) return;
    const int ph = g->st.game_phase;
    // The hand shows in phases 0, 5 and 12, a waiting card in any phase; stopped overrides both.
    visible = (ph == 0 || ph == 5 || ph == 12 || just_spawned) && !stopped;
    if (visible) depth = p->depth - 10 - i;
    // A card waiting outside the hand joins it, one after another, once the player's turn
    // (or the end of the battle) has begun.
    if (just_spawned && (ph == 0 || ph == 5 || ph == 12) && alarm[0] < 0) {
        int rank = 0;
        scene()->each<o_box_dummy>([&](o_box_dummy& c) {
            if (&c != this && c.just_spawned && c.alarm[0] >= 0) ++rank;
        });
        alarm[0] = (rank + 1) * 22;
    }
    // Saved before the selection step, which may change fixed; the comparison below then fires
    // only in the step where the card becomes chosen.
    old_fixed = fixed;
    card_selection_step(*g, *this);
    if (fixed) emit_particles();
    if (fixed && !old_fixed) {
        // A momentary jump in size that motion() eases back to the target. It comes before
        // burst(), whose particle speed depends on scale_mul.
        scale_mul *= 4;
        burst();
    }
    particles.step();
    motion();
}

void o_box_dummy::on_end_step() {
    const o_game* g = battle();
    // Worked out after on_step, so it sees the selection as the step left it.
    halo = g ? card_halo(*g, *this) : 0;
}

// Eases the size first and then the position, because a long flight replaces the scale computed
// from the eased size.
void o_box_dummy::motion() {
    const o_box_menu* p = panel();
    const double bm = p ? p->box_items_scale_mul : 1;
    const double gsl = p ? p->gsl : 1;
    target_scale_mul = 1;
    if (just_spawned) {
        // Waiting cards are drawn smaller than hand cards on ordinary screens but grow with the
        // width: 0.75 at 1920, 1.2 above 3000.
        const double w = gui_width_now(scene());
        const double r = w > 3000 ? 2 : w > 2200 ? 1.5 : w > 1800 ? 1.25 : 1;
        target_scale_mul = 0.6 * r;
        image_angle = 10 * pulse(scene(), true) - 5;
    }
    if (fixed) {
        target_scale_mul *= 1.75;
    } else if (mouse_over) {
        target_scale_mul *= 1.25;
    }
    // Only the step in which the pointer arrives gives this kick; holding it there does not repeat
    // it.
    if (mouse_over && !old_mouse_over) scale_mul *= 2.5;
    // A quarter of the gap closes per step. A card hovered at size 1 jumps to 2.5, then goes to
    // 2.1875 on its way to 1.25. The snap below ends the otherwise endless approach.
    scale_mul += (target_scale_mul - scale_mul) * 0.25;
    if (std::abs(scale_mul - target_scale_mul) < 0.01) scale_mul = target_scale_mul;
    scale = gss() * bm * scale_mul;

    // Horizontal distance alone decides whether the card is in flight; within 1 unit of the target
    // x, both coordinates are set at once.
    if (std::abs(x - move_to_x) > 1) {
        const bool far = std::abs(move_from_x - move_to_x) > 200 * gsl;
        // At anim_speed 1.6 a long flight takes about 25 steps and a short one about 50. The limit
        // of 200 grows with the panel's gsl.
        move_val = std::min(1.0, move_val + (far ? 0.04 : 0.02) * globals().anim_speed / 1.6);
        const double v = card_fly_ease(move_val);
        x = move_from_x + (move_to_x - move_from_x) * v;
        y = move_from_y + (move_to_y - move_from_y) * v;
        if (far) {
            const double s = std::sin(kPi * move_val);
            // The sine is zero at both ends, so the arc adds nothing at start or landing and 100
            // units halfway. Screen y grows downwards, so cards flying right bend upwards and
            // cards flying left bend downwards.
            y += 100 * s * (move_from_x > move_to_x ? 1 : -1);
            scale = gss() * bm * (scale_mul + 1.5 * std::abs(s));
        }
        // Forces arrival even if the loaded curve does not end at exactly 1; otherwise the card
        // could hang short of its target and never reach the branches below.
        if (move_val >= 1) x = move_to_x;
    } else if (disappearing) {
        // A played card removes itself in the step after it lands, which also makes the hand close
        // up through on_destroy.
        destroy();
    } else {
        // Start and progress are reset at rest, so a target assigned without fly_to still begins a
        // full flight from here.
        x = move_to_x;
        y = move_to_y;
        move_from_x = x;
        move_from_y = y;
        move_val = 0;
    }
}

void o_box_dummy::emit_particles() {
    Rng& r = rng_draw();
    const ParticleType t = rising(*this);
    for (int k = 0; k < 60; ++k) {
        // Sixty points, 6/360 of the outline apart, are tried each step. The stretch around t = 0
        // has three times the chance of the rest. Together this yields roughly one particle every
        // four steps.
        const double par = (1 + 6.0 * k) / 360;
        const bool side = par < 70.0 / 360 || par > 290.0 / 360;
        if (r.irandom_range(0, 2000) >= (side ? 15 : 5)) continue;
        const Pt q = outline_point(par);
        const double k2 = scale_mul / 3.3 * gss();
        particles.burst(t, x + q.x * k2, y + q.y * k2, 1);
    }
}

void o_box_dummy::burst() {
    Rng& r = rng_draw();
    ParticleType t = rising(*this);
    t.life_min = 15;
    t.life_max = 20;
    t.size_min = 0.16;
    t.size_max = 0.24;
    t.size_incr = -0.06 * target_scale_mul;
    t.gravity = 0.1;
    // The caller has just multiplied scale_mul by 4, so a card that stood at 1 throws particles at
    // speeds up to 8.
    t.speed_max = 2 * scale_mul;
    t.speed_incr = 0.02;
    // Random gaps of 3 to 8 parts in 360 put about 45 to 120 particles around the outline.
    for (double par = 1.0 / 360; par < 1; par += r.irandom_range(3, 8) / 360.0) {
        const Pt q = outline_point(par);
        // Points outwards from the centre. The y is negated because screen y grows downwards while
        // 90 degrees is up, so a point straight above the centre gives 90.
        const double dir = std::atan2(-q.y, q.x) * 180 / kPi;
        t.dir_min = dir - 2;
        t.dir_max = dir + 2;
        const double k2 = target_scale_mul / 5 * gss() * 3;
        particles.burst(t, x + q.x * k2, y + q.y * k2, 1);
    }
}

void o_box_dummy::on_draw_gui() {
    const o_game* g = battle();
    if (!visible || !g || !draw_active()) return;
    // on_draw_gui_end repeats this test with the opposite outcome, so a visible card is painted in
    // one pass only. Change both together, or cards will be drawn twice or not at all. A hovered
    // card moves to the end pass only while no card is fixed.
    const bool end = fixed || (mouse_over && g->dummy_fixed.is_none()) || !resting();
    if (!end) draw_card(false);
}

void o_box_dummy::on_draw_gui_end() {
    const o_game* g = battle();
    if (!visible || !g || !draw_active()) return;
    // Drawn before the card, so the sparks lie behind a card painted in this pass.
    particles.draw();
    const bool end = fixed || (mouse_over && g->dummy_fixed.is_none()) || !resting();
    if (end) draw_card(true);
    if (mouse_over && !inactive) draw_battle_hint_on_center(Text(hint));
}

void o_box_dummy::draw_card(bool end_pass) {
    const double s = scale;
    const double a = image_angle;
    // A card that is flying, waiting or leaving keeps its normal colours even when inactive.
    const bool grey = inactive && !disappearing && !just_spawned && resting();
    const std::string fig = unit ? unit_figure_sprite(unit->letter, 1) : std::string();
    // The unit figure stands on its feet: centre it on the bubble, a little high. A boss's
    // figure is drawn larger, so it is shrunk back to fill the bubble like the others.
    const double fig_scale = unit && unit_figure_is_boss(utf8::at(unit->letter, 0)) ? 1.1 : 1.45;
    const auto draw_figure = [&](double sc) {
        const double fs = sc * fig_scale;
        // The offset follows the figure's scale: at s = 0.3 an ordinary figure is scaled 0.435 and
        // placed 32.8 units below the centre, a boss 0.33 and 24.4.
        draw_sprite_ext(fig, 0, x, y + 80 * fs - 2, fs, fs, a, c_white, 1);
    };
    const auto draw_tile = [&](Colour col) {
        if (!tile) return;
        draw_sprite_ext(tile->sprite, 0, x, y, s * 1.2, s * 1.2, a, col, 1);
        if (tile->decal != "s_empty")
            draw_sprite_ext(tile->decal, 0, x, y, s * 1.2, s * 1.2, a, col, 1);
    };
    if (grey) {
        switch (card_class) {
            case 2:
                draw_sprite_ext(sprite_index, 0, x, y, 0.85 * s, 0.85 * s, a, kGrey, 1);
                draw_sprite_ext("s_magic_icons", 15, x, y, s, s, a, kGrey, 1);
                break;
            case 0:
                draw_sprite_ext("s_unit_bubble", 1, x, y, 1.07 * s, 1.07 * s, a, kGrey,
                                image_alpha / 3);
                draw_sprite_ext("s_unit_bubble", 6, x, y, s, s, a, c_black, 1);
                draw_figure(s);
                break;
            case 1:
                draw_tile(kGrey);
                // Grey implies resting, so a greyed tile shows its edges only while fixed or
                // hovered.
                if (end_pass) draw_sprite_ext("s_card_hex_edges", 0, x, y, s, s, a, kGrey, 1);
                break;
            default:
                draw_sprite_ext("s_evac", 0, x, y, s, s, a, kGrey, 1);
                break;
        }
        draw_sprite_ext("s_disabled_stripe", 0, x, y, 1.5 * s, 1.2 * s, a, c_black, 0.8);
        // Marks come after the stripe so that cost and cooldown stay readable on a disabled card.
        draw_marks();
        return;
    }
    // Painted before the picture, which covers its middle and leaves a rim. The halo grows from
    // 1.08 to 1.15 times the card and fades slightly as the pulse goes from 0 to 1.
    if (halo) {
        const double p = pulse(scene());
        const double hs = s * (1.08 + 0.07 * p);
        const double ha = 1 - 0.1 * p;
        switch (card_class) {
            case 2:
                draw_sprite_ext("s_magic_icons", 16, x, y, hs, hs, a, blend_frm, ha);
                break;
            case 0:
                draw_sprite_ext("s_unit_bubble", 2, x, y, hs, hs, a, Colour{255, 255, 0}, ha);
                break;
            case 1:
                draw_sprite_ext("s_card_hex_edges", 2, x, y, hs, hs, a, Colour{255, 255, 0}, ha);
                break;
            default:
                draw_sprite_ext("s_evac", 2, x, y, 1.3 * hs, 1.3 * hs, a, Colour{255, 255, 0}, ha);
                break;
        }
    }
    // A spell keeps its own frame colour even when inactive; other cards turn grey.
    const Colour accent = card_class == 2 ? blend_frm : inactive ? kGrey : kGold;
    if (!selected_for_show) {
        switch (card_class) {
            case 2:
                draw_sprite_ext(sprite_index, 0, x, y, 0.85 * s, 0.85 * s, a, c_white, 1);
                draw_sprite_ext("s_magic_icons", 15, x, y, s, s, a, blend_frm, 1);
                break;
            case 1:
                draw_tile(c_white);
                draw_sprite_ext("s_card_hex_edges", 0, x, y, s, s, a, c_white, 1);
                break;
            case 0:
                draw_sprite_ext("s_unit_bubble", 1, x, y, 1.07 * s, 1.07 * s, a, c_white, 0.7);
                draw_sprite_ext("s_unit_bubble", 6, x, y, s, s, a, c_black, 1);
                draw_figure(s);
                break;
            default:
                draw_sprite_ext("s_evac", 2, x, y, 1.25 * s, 1.25 * s, a, kGold, 1);
                draw_sprite_ext("s_evac", 0, x, y, s, s, a, kPale, 1);
                break;
        }
    } else {
        switch (card_class) {
            case 0:
                draw_sprite_ext("s_unit_bubble", 1, x, y, 1.07 * s, 1.07 * s, a, c_white,
                                end_pass ? 1 : 0.7);
                draw_sprite_ext("s_unit_bubble", 6, x, y, s, s, a, c_black, 1);
                draw_sprite_ext("s_unit_bubble", 5, x, y, 1.15 * s, 1.15 * s, a, accent, 1);
                draw_figure(s);
                break;
            case 2: {
                draw_sprite_ext(sprite_index, 0, x, y, 0.85 * s, 0.85 * s, a, c_white, 1);
                const o_main* m = scene() ? main_object(*scene()) : nullptr;
                // The frame is drawn once through the bloom shader for the glow and once more
                // without it, so its lines stay sharp on top.
                draw_bloom_begin(m ? m->bloom_shader_value : 0.5);
                draw_sprite_ext("s_magic_icons", 3, x, y, s, s, a, accent, 1);
                draw_bloom_end();
                draw_sprite_ext("s_magic_icons", 3, x, y, s, s, a, accent, 1);
                break;
            }
            case 1:
                draw_tile(c_white);
                draw_sprite_ext("s_card_hex_edges", 1, x, y, s, s, a, accent, 1);
                break;
            default:
                draw_sprite_ext("s_evac", 3, x, y, 1.35 * s, 1.35 * s, a, c_white, 1);
                draw_sprite_ext("s_evac", 2, x, y, 1.35 * s, 1.35 * s, a, accent, 1);
                draw_sprite_ext("s_evac", 0, x, y, s, s, a, kPale, 1);
                break;
        }
    }
    draw_marks();
}

void o_box_dummy::draw_marks() {
    const o_box_menu* p = panel();
    const o_game* g = battle();
    // Marks appear only on resting cards left of the panel's right border, the same condition
    // cooldown_mark_box applies.
    if (!p || !g || !resting() || x >= p->right_border) return;
    // Leaves out the sprite scale, so offsets are in screen units: at scale_mul 1 and panel factor
    // 1, k is 1.25 and the mana drop sits 35 right and 36.25 below the centre.
    const double k = scale_mul * p->box_items_scale_mul * 1.25;
    draw_set_font(thick_font());
    if (card_class != 3 && manacost() > 0) {
        // The larger black drop beneath the coloured one forms its outline.
        draw_sprite_ext("s_mana", 0, x + 28 * k, y + 29 * k, 0.3 * k, 0.3 * k, 0, c_black, 1);
        draw_sprite_ext("s_mana", 0, x + 28 * k, y + 29 * k, 0.24 * k, 0.24 * k, 0, c_fuchsia, 1);
        draw_set_halign(fa_right);
        draw_set_valign(fa_middle);
        draw_set_colour(manacost() > g->st.mana ? Colour{255, 0, 0} : c_white);
        draw_text_transformed(x + 20 * k, y + 30 * k, std::to_string(manacost()), 0.7 * k, 0.7 * k,
                              0);
    }
    // A returned box also proves that pool_num is a valid index into spells_cd, which the lines
    // below use without checking again.
    if (cooldown_mark_box()) {
        const auto slot = static_cast<std::size_t>(pool_num);
        draw_sprite_ext("s_cooldown", 0, x - 28 * k, y - 29 * k, 0.5 * k, 0.5 * k, 0, c_white, 1);
        draw_set_halign(fa_left);
        draw_set_valign(fa_middle);
        draw_set_colour(c_white);
        draw_text_transformed(x - 20 * k, y - 30 * k, std::string(1, g->st.spells_cd[slot]),
                              0.7 * k, 0.7 * k, 0);
    }
    // Colour and alignment are shared drawing state, so they go back to white, left and top for
    // whatever is drawn next.
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
}

// Gives the screen area of sprite and digit together, or nothing when no mark is shown. Its
// offsets and factors repeat those in draw_marks and must change along with them.
std::optional<BBox> o_box_dummy::cooldown_mark_box() const {
    const o_box_menu* p = panel();
    const o_game* g = battle();
    if (card_class != 2 || !p || !g || !visible || !resting() || x >= p->right_border)
        return std::nullopt;
    const auto slot = static_cast<std::size_t>(pool_num);
    // spells_cd holds one character per spell slot, and '0' means no cooldown. A negative pool_num
    // becomes a huge index and is rejected here too.
    if (slot >= g->st.spells_cd.size() || g->st.spells_cd[slot] == '0') return std::nullopt;
    const double k = scale_mul * p->box_items_scale_mul * 1.25;
    const SpriteInfo info = sprite_get_info(sprite_find("s_cooldown"));
    const double px = x - 28 * k, py = y - 29 * k, ps = 0.5 * k;
    BBox b{px - info.xorigin * ps, py - info.yorigin * ps, px + (info.w - info.xorigin) * ps,
           py + (info.h - info.yorigin) * ps};
    // The digit, left-aligned and centred on its line.
    const FontId old = draw_get_font();
    // Text measurements depend on the current font, so the mark's font is set for them and the
    // caller's font is put back afterwards.
    draw_set_font(thick_font());
    const std::string d(1, g->st.spells_cd[slot]);
    const double tw = string_width(d) * 0.7 * k, th = string_height(d) * 0.7 * k;
    draw_set_font(old);
    const double tx = x - 20 * k, ty = y - 30 * k;
    b.left = std::min(b.left, tx);
    b.right = std::max(b.right, tx + tw);
    // The text is vertically centred on ty, so half its height lies on each side.
    b.top = std::min(b.top, ty - th / 2);
    b.bottom = std::max(b.bottom, ty + th / 2);
    return b;
}

void o_box_dummy::dump_fields(DumpFields& out) const {
    out.add("class", card_class);
    out.add("type", letter());
    out.add("pool_num", pool_num);
    out.add("i", i);
    out.add("inactive", inactive);
    out.add("halo", halo);
    out.add("selected_for_show", selected_for_show);
    out.add("fixed", fixed);
    out.add("just_spawned", just_spawned);
    out.add("disappearing", disappearing);
    out.add("stopped", stopped);
}

}  // namespace kv
