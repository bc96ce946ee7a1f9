/*
 * Creates, moves and draws the battle's short-lived effects: boost pop-ups, spell animations,
 * success or fail marks, dust puffs and particle bursts. Most create functions set fields in the
 * callback given to scene.create, and on_create then reads them, so a field it needs belongs in
 * that callback. After that on_step advances the instance and destroys it at its end. Effects tied
 * to a cell hold its id and look it up again at each use. Bursts share one o_gui_particles
 * instance, made on first use.
 */
#include "battle_ui/effects/battle_effects.h"

#include <algorithm>
#include <cmath>

#include "battle/board/cell.h"
#include "battle/controller/o_game.h"
#include "battle/units/o_unit.h"
#include "battle_ui/effects/art.h"
#include "battle_ui/effects/o_attack_effect.h"
#include "battle_ui/gui_layout.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/video/curves.h"
#include "platform/video/draw.h"
#include "platform/video/art/icon_art.h"
#include "platform/video/art/sprite_art.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/sound/ids.h"

namespace kv {

namespace {

constexpr Colour kGrey{0x80, 0x80, 0x80};

// Loads the curve file only if curve 0 is missing, and tries once per run, so a failed load is not
// repeated by every pop-up in every step.
void ensure_curves() {
    static bool tried = false;
    if (!animcurve_get(0) && !tried) {
        tried = true;
        curves_load_file(data_path("curves.txt"));
    }
}

// A scale that is zero, negative or not finite becomes 1, so effects keep a usable size when the
// layout has none.
double dsx() {
    const double s = battle_layout().display_scalex;
    return std::isfinite(s) && s > 0 ? s : 1;
}

}  // namespace

// ---- boost pop-up

o_cell* o_boost_popup::the_cell() const {
    Scene* s = scene();
    return s ? s->find<o_cell>(cell_id) : nullptr;
}

// Curve 1 serves a negative effect_dir and curve 0 the rest. Channel 0 is the vertical offset, 1
// the scale, 2 the opacity and 3 the sideways drift.
double o_boost_popup::channel(int k, double s) const {
    ensure_curves();
    return animcurve_channel_evaluate(effect_dir < 0 ? 1 : 0, k, std::clamp(s, 0.0, 1.0));
}

// Points against the sign of the unit's image_xscale: a positive scale gives -1. An empty cell
// gives 0.
double o_boost_popup::drift() const {
    const o_cell* c = the_cell();
    if (!c || !c->unit) return 0;
    const double xs = c->unit->image_xscale;
    return xs > 0 ? -1 : xs < 0 ? 1 : 0;
}

void o_boost_popup::on_create() {
    icon_art_register();
    anim_step = 0;
    // on_step computes each position from this anchor rather than from the last x and y, so
    // offsets do not add up.
    x_cell = x;
    y_cell = y;
    wait_for_anim = 1;
    depth -= 5000;
    image_speed = 0;
    if (effect_dir < 0) play_sound(sound_ids().snd_status_off);
    const double d = drift();
    x = x_cell + d * channel(3, 0);
    y = y_cell + channel(0, 0);
    image_alpha = channel(2, 0);
    image_xscale = image_yscale = channel(1, 0) * dsx() * 2;
    if (effect_dir < 0) colour = merge_colour(colour, kGrey, 0.2);
}

void o_boost_popup::on_step() {
    const o_cell* c = the_cell();
    // The pop-up goes as soon as its cell or the unit on it is gone. Otherwise done is set in the
    // step that reaches the curve's end, that last pose can still be drawn, and the next step
    // destroys it. At anim_speed 1 this takes about 100 steps.
    if (!c || !c->unit || done) {
        destroy();
        return;
    }
    if (anim_step < 1) {
        anim_step = std::min(1.0, anim_step + 0.01 * globals().anim_speed);
    } else {
        done = true;
    }
    if (anim_step >= 1) done = true;
    const double d = drift();
    const double s = anim_step;
    x = x_cell + d * channel(3, s) * dsx() * 1.5;
    y = y_cell + channel(0, s);
    image_alpha = channel(2, s);
    image_xscale = image_yscale = channel(1, s) * dsx() * 2;
    // Applied to the already greyed colour in each step, so the tint builds up: after ten steps
    // roughly a third of the remaining difference from grey is left.
    if (effect_dir < 0) colour = merge_colour(colour, kGrey, 0.1);
}

void o_boost_popup::on_draw_gui_end() {
    if (!draw_active() || sprite_index.empty()) return;
    draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, colour, image_alpha);
}

void o_boost_popup::dump_fields(DumpFields& out) const {
    out.add("effect_dir", effect_dir);
    out.add("anim_step", anim_step);
    out.add("x_cell", x_cell);
    out.add("y_cell", y_cell);
    out.add("wait_for_anim", wait_for_anim);
    const o_cell* c = the_cell();
    // Written as grid coordinates, not as the id, and as empty text once the cell is gone.
    out.add("cell_id", c ? std::to_string(c->grid_x) + " " + std::to_string(c->grid_y) : "");
}

o_boost_popup* create_boost_popup(Scene& scene, o_cell& cell, const std::string& sprite, int dir,
                                  double dy) {
    // Clears the cell's earlier pop-up first, so that two do not overlap on one cell.
    remove_boost_popups(scene, &cell);
    const ScreenPt p = board_to_screen(cell.x, cell.y);
    const InstanceId cid = cell.id();
    return scene.create<o_boost_popup>("Instances", p.x, p.y + dy, [&](o_boost_popup& b) {
        b.sprite_index = sprite;
        // A dir of 0 counts as positive.
        b.effect_dir = dir < 0 ? -1 : 1;
        b.cell_id = cid;
    });
}

// With a null cell it removes every boost pop-up in the scene.
void remove_boost_popups(Scene& scene, const o_cell* cell) {
    scene.each<o_boost_popup>([&](o_boost_popup& b) {
        if (!cell || b.cell_id == cell->id()) b.destroy();
    });
}

// ---- spell effect

int o_spell_effect::frame_count() const {
    // Without the sprite registry (headless) the art's own frame count holds.
    const int n = image_number();
    return n > 1 ? n : effect_look(sprite_index).frames;
}

void o_spell_effect::on_create() {
    effects_art_register();
    wait_for_anim = 1;
    depth -= 5000;
    image_alpha = 1;
    image_xscale = image_yscale = dsx() * 2;
    image_speed = 0;  // it keeps its own frame position
    if (Scene* s = scene()) {
        if (const o_cell* c = s->find<o_cell>(cell)) {
            const ScreenPt p = board_to_screen(c->x, c->y);
            x = p.x;
            y = p.y;
        }
    }
}

void o_spell_effect::on_step() {
    if (Scene* s = scene()) {
        // Follows the cell in each step, unlike a boost pop-up, which keeps its starting anchor.
        // If the cell is gone the effect plays on at its last place.
        if (const o_cell* c = s->find<o_cell>(cell)) {
            const ScreenPt p = board_to_screen(c->x, c->y);
            x = p.x;
            y = p.y;
        }
    }
    image_xscale = image_yscale = dsx() * 1.5;
    // At anim_speed 1 this adds 0.625 frames per step. A 20 frame effect ends when image_index
    // reaches 19, in step 31.
    frame += globals().anim_speed / 1.6;
    image_index = std::floor(frame);
    if (image_index >= frame_count() - 1 || frame >= frame_count()) {
        wait_for_anim = 0;
        destroy();
    }
}

void o_spell_effect::on_draw_gui() {
    if (!draw_active() || sprite_index.empty()) return;
    // The art factor is applied at drawing, so image_xscale and image_yscale stay in the units the
    // layout uses.
    draw_sprite_ext(sprite_index, static_cast<int>(image_index), x, y,
                    image_xscale * kEffectArtScale, image_yscale * kEffectArtScale, 0, c_white,
                    image_alpha);
}

void o_spell_effect::dump_fields(DumpFields& out) const {
    out.add("frame", frame);
    out.add("frames", frame_count());
    out.add("wait_for_anim", wait_for_anim);
}

o_spell_effect* create_spell_effect(Scene& scene, o_cell& cell, const std::string& sprite) {
    // Callers get null when there is nothing to show and must check before using the result.
    if (sprite.empty() || sprite == "s_empty") return nullptr;
    effects_art_register();
    const InstanceId cid = cell.id();
    return scene.create<o_spell_effect>("Instances", 0, 0, [&](o_spell_effect& e) {
        e.sprite_index = sprite;
        e.cell = cid;
    });
}

// ---- success / fail pop-up

void o_success_fail_popup::on_create() {
    effects_art_register();
    wait_for_anim = 1;
    image_speed = 0;
    play_sound(status_num == 0 ? sound_ids().snd_success : sound_ids().snd_fail);
}

void o_success_fail_popup::on_step() {
    // Its rise and fade keep their pace whatever the battle's speed.
    image_xscale = image_yscale = dsx() * 3;
    y -= 1;
    // Each step takes 0.02 of opacity and one pixel of height, so from full opacity it lasts about
    // 50 steps and rises about 50 pixels.
    image_alpha -= 0.02;
    ++age;
    if (image_alpha <= 0) {
        wait_for_anim = 0;
        destroy();
    }
}

void o_success_fail_popup::on_draw_gui_end() {
    if (!draw_active() || sprite_index.empty()) return;
    const double a = std::max(0.0, image_alpha);
    draw_sprite_ext(sprite_index, 0, x, y, image_xscale / 2, image_yscale / 2, 0, c_white, a);
    draw_sprite_ext("s_zoloto_statuses", status_num, x + 15, y, image_xscale / 2, image_yscale / 2,
                    0, c_white, a);
}

void o_success_fail_popup::dump_fields(DumpFields& out) const {
    out.add("status_num", status_num);
    out.add("age", age);
    out.add("wait_for_anim", wait_for_anim);
}

o_success_fail_popup* create_success_fail_popup(Scene& scene, const std::string& sprite,
                                                int status, double x, double y) {
    // Takes board coordinates and converts them once, so the mark does not follow later board
    // movement.
    const ScreenPt p = board_to_screen(x, y);
    return scene.create<o_success_fail_popup>("Instances", p.x, p.y, [&](o_success_fail_popup& s) {
        s.sprite_index = sprite;
        // Reduced to 0 or 1 because the value is also the frame drawn from s_zoloto_statuses and
        // picks the sound.
        s.status_num = status != 0 ? 1 : 0;
    });
}

// ---- dust puff

void o_unit_puff::on_create() {
    effects_art_register();
    sprite_index = "s_unit_puff";
    image_speed = 0;
    image_alpha = 1;
    image_xscale = 0.5;
    image_yscale = 0.6;
}

void o_unit_puff::on_step() {
    frame += globals().anim_speed / 1.6;
    image_index = std::floor(frame);
    // With 8 frames at anim_speed 1 the puff lasts 13 steps. The max gives it a length even when
    // the sprite reports no frames.
    if (frame >= std::max(1, image_number())) destroy();
}

void o_unit_puff::on_draw() {
    if (draw_active()) draw_self();
}

void o_unit_puff::dump_fields(DumpFields& out) const {
    out.add("frame", frame);
}

o_unit_puff* create_unit_puff(Scene& scene, double x, double y, double xscale, double yscale) {
    auto* p = scene.create<o_unit_puff>("Units", x, y);
    // Multiplied after creation, because on_create assigns the base of 0.5 and 0.6: an xscale of 2
    // gives 1.0. Set in a create callback, the values would be overwritten.
    p->image_xscale *= xscale;
    p->image_yscale *= yscale;
    p->depth = -50;
    return p;
}

// ---- particles

void o_gui_particles::on_create() {
    ParticleType& a = parts_spark_destroy;
    a.sprite = "s_spark_particle";
    // White, and half the size the sizes are meant for.
    a.sprite_scale = 2;
    a.size_min = 0.15;
    a.size_max = 0.25;
    // Taken off per step, this brings the smallest particle, 0.15, to zero after 60 steps, the
    // longest life. Raising either number calls for a look at the other.
    a.size_incr = -0.0025;
    a.colour1 = Colour{0xFF, 0xA0, 0x40};
    a.colour2 = Colour{0x40, 0x40, 0x40};
    a.speed_min = 0;
    a.speed_max = 0.5;
    a.speed_incr = 0.0001;
    a.dir_min = 0;
    a.dir_max = 359;
    a.gravity = 0.02;
    a.gravity_dir = 90;
    a.orient_min = 0;
    a.orient_max = 359;
    a.orient_wiggle = 1;
    a.life_min = 20;
    a.life_max = 60;
    ParticleType& b = parts_unit_evac;
    b.sprite = "s_unitpool_particle";
    b.sprite_scale = 2;
    b.size_min = 0.15;
    b.size_max = 0.25;
    b.size_incr = -0.0025;
    b.colour1 = Colour{0x80, 0x80, 0x80};
    b.colour2 = c_white;
    // The minimum speed is above zero, so these particles all leave their starting point, while
    // sparks may start at rest.
    b.speed_min = 0.3;
    b.speed_max = 0.9;
    b.speed_incr = 0.0001;
    b.dir_min = 0;
    b.dir_max = 359;
    b.gravity = 0.04;
    b.gravity_dir = 90;
    b.life_min = 20;
    b.life_max = 60;
    depth = -30000;
}

void o_gui_particles::on_step() {
    ps.step();
}

void o_gui_particles::on_alarm(int which) {
    if (which == 1) wait_for_anim = 0;
}

void o_gui_particles::on_draw_gui_end() {
    ps.draw();
}

void o_gui_particles::dump_fields(DumpFields& out) const {
    out.add("particles", static_cast<long long>(ps.count()));
    out.add("wait_for_anim", wait_for_anim);
}

// The single access point to the shared instance: it returns the existing one or registers the
// sprites and creates it, so a scene needs no setup before the first burst.
o_gui_particles& gui_particles(Scene& scene) {
    if (auto* p = scene.first<o_gui_particles>()) return *p;
    effects_art_register();
    sprite_art_register();
    return *scene.create<o_gui_particles>("Instances", 0, 0);
}

void spark_burst(Scene& scene, double sx, double sy, int count, Colour colour) {
    o_gui_particles& p = gui_particles(scene);
    // The users set one colour on the type before each burst.
    p.parts_spark_destroy.colour1 = p.parts_spark_destroy.colour2 = colour;
    p.ps.burst(p.parts_spark_destroy, sx, sy, std::max(0, count));
}

void unit_removed_particles(Scene& scene) {
    // Halves the 0.04 set in on_create. The change is to the shared type, so it holds for later
    // bursts too, and the call creates the instance if there is none.
    gui_particles(scene).parts_unit_evac.gravity = 0.02;
}

// Leaves the o_gui_particles instance alone, so particles already in flight finish their lives.
void destroy_board_effects(Scene& scene) {
    scene.destroy_all<o_attack_effect>();
    scene.destroy_all<o_boost_popup>();
    scene.destroy_all<o_spell_effect>();
    scene.destroy_all<o_success_fail_popup>();
    scene.destroy_all<o_unit_puff>();
}

}  // namespace kv
