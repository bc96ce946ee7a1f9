/*
 * Runs the frame that lies over each board cell: the marker of a chosen or hovered cell and the
 * one-shot animations of a tile change, a deployment or a spell. play starts a one-shot state, and
 * overlay2_animation advances it by re-arming alarm 0. Between those animations frame_end_step
 * derives the state anew from the controller's selection, so the two share anim_state and
 * anim_step. Drawing only reads the result, in board units for the frame and in screen points for
 * particles. A frame with nothing left to do rests until it is woken.
 */
#include "battle_ui/board/cell_frame.h"

#include <algorithm>
#include <cmath>

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle/controller/replan.h"
#include "battle/units/movement.h"
#include "battle_ui/board/overlay_art.h"
#include "battle_ui/board/view.h"
#include "battle_ui/board/zone_overlays.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/video/draw.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Colour kGold{255, 225, 0};
constexpr Colour kYellow{255, 255, 0};
constexpr Colour kDark{64, 64, 64};
constexpr Colour kPurple{128, 0, 128};

// An unset, negative or non-finite speed falls back to 1.6, the speed at which the animation steps
// below advance by exactly 1.
double speed_now() {
    const double s = globals().anim_speed;
    return std::isfinite(s) && s > 0 ? s : 1.6;
}

Colour rgb_colour(const Rgb& c) {
    return make_colour_rgb(c.r, c.g, c.b);
}

// Players outside 1 to 3 get a light grey, which also keeps the index inside the table.
Colour side_col(int plr) {
    const auto& sc = constants().side_color;
    if (plr >= 1 && plr <= 3) return rgb_colour(sc[static_cast<std::size_t>(plr)]);
    return Colour{200, 200, 200};
}

// The cell is looked up anew on each use, and the result is null once there is no scene or no
// cell, so callers have to test it.
const o_cell* cell_in(const o_cell_overlay2& o) {
    Scene* s = o.scene();
    return s ? o.link.find(*s, o.cell) : nullptr;
}

// A point of the cell's outline path at position t (0 at the bottom vertex, running clockwise
// on screen), in board units from the centre.
struct Off {
    double x, y;
};
// Splits the outline into six equal edges and interpolates along one. For t = 0.25, f is 1.5, so
// the point lies halfway along edge 1, from (-104, 60) to (-104, -60), at (-104, 0). Values
// outside 0 to 1 wrap round: -0.1 is the same as 0.9.
Off outline_point(double t) {
    t -= std::floor(t);
    // Six vertices of the pointy hex, from the bottom one clockwise (screen y down).
    static const Off v[6] = {{0, 120}, {-104, 60}, {-104, -60}, {0, -120}, {104, -60}, {104, 60}};
    const double f = t * 6;
    // The modulo covers a tiny negative t that rounding turns into exactly 1: f is then 6, and the
    // index must return to 0.
    const int i = static_cast<int>(std::floor(f)) % 6;
    const double r = f - std::floor(f);
    const Off a = v[i], b = v[(i + 1) % 6];
    return {a.x + (b.x - a.x) * r, a.y + (b.y - a.y) * r};
}

// A missing or unusable scale counts as 1, so particles neither vanish nor get invalid positions.
double dsx() {
    const double k = battle_layout().display_scalex;
    return std::isfinite(k) && k > 0 ? k : 1;
}

// The common start of the particle types below. Sizes here are in unscaled units; callers set
// life, speed and gravity and then pass the type through scaled once.
ParticleType base_type() {
    ParticleType t;
    t.sprite = "s_hex_particle";
    t.colour1 = kYellow;
    t.colour2 = kDark;
    t.size_min = 0.4;
    t.size_max = 0.6;
    t.size_incr = -0.012;
    t.gravity_dir = 90;
    return t;
}

// Scales a type's lengths by the board's display scale.
ParticleType scaled(ParticleType t) {
    const double k = dsx();
    t.size_min *= k;
    t.size_max *= k;
    t.size_incr *= k;
    t.speed_min *= k;
    t.speed_max *= k;
    t.speed_incr *= k;
    t.gravity *= k;
    return t;
}

// The play service may be unset, in which case the sound is skipped.
void play_pitched(const Sound& snd, double pitch) {
    if (services().play) services().play(snd, 10, false, pitch);
}

// True in `in` of `of` cases on average: chance(1, 5) draws 0 to 4 and succeeds only on 0.
bool chance(int in, int of) {
    return rng_draw().irandom_range(0, of - 1) < in;
}

}  // namespace

// The slot for the function that draws an acting unit's targets. It is empty until someone assigns
// it, so on_draw_end tests it before calling.
std::function<void(BattleUnit&)>& frame_show_targets() {
    static std::function<void(BattleUnit&)> f;
    return f;
}

// ---- the frame

void o_cell_overlay2::on_create() {
    overlay_art_register();
    const double os = constants().outline_scale;
    // An outline_scale of 0.5 gives a frame 1.25 times the normal size.
    frame_scale = 1 + os * os;
    color = rgb_colour(constants().rotating_frame_color);
    // Black stands for a colour that was not configured, and gold is used instead. frame_end_step
    // applies the same rule when it resets the colour.
    if (color == c_black) color = kGold;
    depth = 848;
    visible = false;
}

o_cell_overlay2::~o_cell_overlay2() {
    cell_overlay_gone();
}

void o_cell_overlay2::on_destroy() {
    cell_overlay_gone();
    // A card this animation still hides would stay hidden for good.
    if (animating())
        if (Scene* s = scene()) release_stopped_cards(*s);
    parts.clear();
}

// Lists the one-shot states only. "idle" and the states ending in "_chosen" are left out, because
// frame_end_step may replace those on any frame but must not touch a running animation.
bool o_cell_overlay2::animating() const {
    return anim_state == "change_1" || anim_state == "change_2" || anim_state == "deploy_1" ||
           anim_state == "deploy_2" || anim_state == "spell_1" || anim_state == "spell_2";
}

// Starts a one-shot animation and replaces a running one. With at_once the first tick happens
// inside this call, so its sound and its hold on the battle begin immediately; otherwise they
// begin with the alarm.
void o_cell_overlay2::play(const std::string& state, const CellOldLook& old, int player,
                           bool at_once) {
    Scene* s = scene();
    // The animation this one replaces lets its cards go first.
    if (animating() && s) release_stopped_cards(*s);
    anim_state = state;
    // A step of 0 is what makes the first tick of a state play its sound, take the hold and choose
    // the sprite.
    anim_step = 0;
    // Only change_1 draws the old look, so a spell leaves the stored one alone.
    if (state != "spell_1") {
        old_tile = old.tile;
        old_halfroad = old.halfroad;
        old_decal2 = old.decal2.empty() ? "s_empty" : old.decal2;
        old_unit_sprite = old.unit_sprite.empty() ? "s_empty" : old.unit_sprite;
        const o_cell* c = cell_in(*this);
        old_unit_mirrored = c && c->unit && c->unit->side == 2;
    }
    if (!(state == "deploy_1" && player == 3)) blend_alpha = 0.05;
    plr = player;
    // A resting frame has to be woken, or it would not act on what is started here.
    if (s) s->wake(*this);
    if (at_once) {
        overlay2_animation();
    } else {
        alarm[0] = 1;
    }
}

void o_cell_overlay2::on_alarm(int which) {
    if (which == 0) overlay2_animation();
}

void o_cell_overlay2::emit(double pos, int n, double shrink) {
    const Off o = outline_point(pos);
    const double k = dsx();
    ParticleType t = scaled(base_type());
    parts.burst(t, xx + o.x * shrink * k, yy + o.y * shrink * k, n);
}

// One tick of the one-shot animations. Each runs in two parts, change_1 to change_2, deploy_1 to
// deploy_2 or spell_1 to spell_2, and ends with an empty state. Every branch re-arms the alarm for
// the next tick, so a branch that forgot to do so would freeze with its hold still set. Any other
// state falls through to the end, which drops the hold.
void o_cell_overlay2::overlay2_animation() {
    Scene* sc = scene();
    o_cell* c = sc ? link.find(*sc, cell) : nullptr;
    o_game* g = sc ? find_game(*sc) : nullptr;
    const double sp = speed_now();
    // Progress per tick relative to speed 1.6: at speed 3.2 each tick counts as two steps.
    const double s = sp / 1.6;
    // If the cell has gone, the last known screen position stays in use.
    if (c) {
        const ScreenPt p = board_to_screen(c->x, c->y);
        xx = p.x;
        yy = p.y;
    }
    const double k = dsx();
    if (anim_state == "change_1") {
        if (anim_step == 0) {
            play_sound_faster(sound_ids().snd_transform);
            wait_for_anim = 1;
            sprite = kFrameChangeSprite;
        }
        alarm[0] = 1;
        anim_step += s;
        // The frame spins faster and faster: at speed 1.6 the fifth tick turns it by 1 degree and
        // the tenth by 4.
        frame_rotation -= anim_step * anim_step / 25;
        while (frame_rotation < 0) frame_rotation += 360;
        // From 0.05 the white reaches full strength on the 32nd tick, whatever the speed. The
        // small tolerance below absorbs rounding in the repeated sums.
        blend_alpha += 0.03;
        if (blend_alpha >= 1 - 1e-9) {
            blend_alpha = 1;
            ParticleType t = base_type();
            t.speed_min = 0;
            t.speed_max = 5;
            t.speed_incr = 0.01;
            t.gravity = 0.05;
            t.life_min = 20;
            t.life_max = 80;
            t = scaled(t);
            for (int i = 0; i < 60; ++i) {
                const double pos = (1 + 6.0 * i) / 360;
                const Off o = outline_point(pos);
                // The minus before o.y turns screen y, which grows downward, into an upward angle.
                // Taking off 170 instead of 180 aims the particles across the cell, 10 degrees off
                // its centre: from the left side, at 180, they fly towards 10.
                const double dir = std::atan2(-o.y, o.x) * 180 / kPi - 170;
                t.dir_min = dir - 2;
                t.dir_max = dir + 2;
                parts.burst(t, xx + o.x * k, yy + o.y * k, 5);
            }
            anim_state = "change_2";
            anim_step = 0;
            // The gate opens as the white starts to fade.
            wait_for_anim = 0;
        }
        return;
    }
    if (anim_state == "change_2") {
        wait_for_anim = 0;
        alarm[0] = 1;
        anim_step += s;
        // At speed 1.6 the white loses 0.024 a tick and is gone after 42 ticks.
        blend_alpha -= 0.015 * sp;
        if (blend_alpha <= 0) {
            blend_alpha = 0;
            if (sc) release_stopped_cards(*sc);
            anim_state = "";
            anim_step = 0;
            // Cancels the alarm armed at the top of this branch. The hold is already dropped here,
            // so this animation needs no closing tick.
            alarm[0] = -1;
        }
        return;
    }
    if (anim_state == "deploy_1") {
        if (anim_step == 0) {
            play_sound_faster(sound_ids().snd_deploy);
            wait_for_anim = 1;
            // A deployment holds the controller as well as this frame.
            if (g) g->wait_for_anim = 1;
            // The arriving unit stays hidden until the two sparks meet. On a cell without a unit
            // the second decal is hidden instead, and frame_end_step fades it back in.
            if (c && c->unit) {
                c->unit->visible = false;
            } else if (c) {
                c->decal2_alpha = 0;
            }
            sprite = kFrameDeploySprite;
        }
        const double before = anim_step;
        anim_step += s;
        ParticleType t = base_type();
        t.colour1 = side_col(plr);
        t.life_min = 20;
        t.life_max = 50;
        t.speed_min = 0.5;
        t.speed_max = 1;
        t.speed_incr = 0.04;
        t.gravity = 0.07;
        t.dir_min = 0;
        t.dir_max = 360;
        t = scaled(t);
        // Every whole even step passed this tick (a fast tick may pass two).
        for (int st = static_cast<int>(std::ceil(before)); st < anim_step && st < 20; ++st) {
            // The loop covers the steps from `before` up to but not including the new value, so
            // none is emitted twice. Going from 1.5 to 3 handles step 2 only.
            if (st % 2 != 0) continue;
            // Two sparks leave the top vertex and run down opposite sides. At step 0 both
            // positions are 0.5, the top; at step 18 they are 0.95 and 0.05, close to the bottom.
            for (double pos : {1 - (180 - 9.0 * st) / 360, (180 - 9.0 * st) / 360}) {
                const Off o = outline_point(pos);
                parts.burst(t, xx + o.x * k, yy + o.y * k, 1);
            }
        }
        if (anim_step >= 20) {
            // The copy is already scaled, so the new speeds are multiplied by k by hand. Passing
            // it through scaled again would scale its sizes twice.
            ParticleType b = t;
            b.speed_min = 0;
            b.speed_max = 5 * k;
            b.speed_incr = 0.05 * k;
            for (int i = 0; i < 90; ++i) {
                const Off o = outline_point((1 + 4.0 * i) / 360);
                const double dir = std::atan2(-o.y, o.x) * 180 / kPi - 170;
                b.dir_min = b.dir_max = dir;
                parts.burst(b, xx + o.x * k, yy + o.y * k, 2);
            }
            anim_state = "deploy_2";
            anim_step = 0;
            blend_alpha = 1;
            // The unit is looked up again on this tick, because the one hidden at the start may
            // have left the cell since. It comes back with a white flash and a squash.
            if (c && c->unit) {
                BattleUnit* u = c->unit;
                u->visible = true;
                u->flash_alpha = 1;
                u->flash_colour = 0xFFFFFF;
                u->squash_x = 0;
                u->squash_y = 2;
            }
            // The cards may show again once the unit is on the board, before the white has faded.
            if (sc) release_stopped_cards(*sc);
        }
        alarm[0] = 1;
        return;
    }
    if (anim_state == "deploy_2") {
        blend_alpha -= 0.025 * sp;
        // Left armed even when the state ends below: the hold taken in deploy_1 is dropped only by
        // the extra tick that falls through to the end of this method.
        alarm[0] = 1;
        if (blend_alpha <= 0) {
            blend_alpha = 0;
            anim_state = "";
        }
        return;
    }
    if (anim_state == "spell_1") {
        if (anim_step == 0) {
            wait_for_anim = 1;
            sprite = kFrameOutlineSprite;
        }
        const double before = anim_step;
        anim_step += s;
        ParticleType t = base_type();
        t.colour1 = c_fuchsia;
        t.colour2 = kPurple;
        t.life_min = 20;
        t.life_max = 40;
        t.speed_wiggle = 1;
        t.size_min = 0.07;
        t.size_max = 0.1;
        t.size_incr = -0.002;
        t = scaled(t);
        for (int st = static_cast<int>(std::ceil(before)); st < anim_step && st < 30; ++st) {
            // Emits on steps 0, 3, 6 and so on up to 27.
            if (st % 3 != 0) continue;
            // The ring of sparks closes in on the centre: it lies on the outline at step 0,
            // halfway in at step 15 and at a tenth of the size at step 27.
            const double pull = 1 - st / 30.0;
            // Random gaps of 4 to 16 degrees keep the ring from looking regular.
            for (double deg = 1; deg < 360; deg += rng_draw().irandom_range(4, 16)) {
                const Off o = outline_point(deg / 360);
                parts.burst(t, xx + o.x * pull * k, yy + o.y * pull * k, 1);
            }
        }
        if (anim_step >= 30) {
            ParticleType b = base_type();
            b.colour1 = c_fuchsia;
            b.colour2 = kPurple;
            b.speed_min = 2;
            b.speed_max = 10;
            b.speed_incr = 0.05;
            b.speed_wiggle = 1;
            b.life_min = 20;
            b.life_max = 80;
            b.size_min = 0.4;
            b.size_max = 0.52;
            b = scaled(b);
            for (double deg = 1; deg < 360; deg += rng_draw().irandom_range(10, 20)) {
                const Off o = outline_point(deg / 360);
                // No turn by 170 here: these particles fly outward. Each starts a tenth of the way
                // out on the opposite side and so crosses the centre first.
                b.dir_min = b.dir_max = std::atan2(-o.y, o.x) * 180 / kPi;
                parts.burst(b, xx - o.x * 0.1 * k, yy - o.y * 0.1 * k, 15);
            }
            anim_state = "spell_2";
            anim_step = 0;
        }
        alarm[0] = 1;
        return;
    }
    if (anim_state == "spell_2") {
        blend_alpha -= 0.025 * sp;
        alarm[0] = 1;
        // Runs on each tick of this state, so the cards are let go from its first tick on. As
        // after a deployment, the hold itself ends with the extra tick.
        if (sc) release_stopped_cards(*sc);
        if (blend_alpha <= 0) {
            blend_alpha = 0;
            anim_state = "";
        }
        return;
    }
    // The tick after an animation ended.
    anim_step = 0;
    wait_for_anim = 0;
}

// Visits evenly spaced points of the outline and lets each emit with a chance of chance_in_5 in
// five. 60 points at 2 give about 24 particles, 30 points at 1 about 6.
void o_cell_overlay2::click_particles(int points, int chance_in_5) {
    ParticleType t = base_type();
    t.speed_min = 0.5;
    t.speed_max = 1;
    t.speed_incr = 0.04;
    t.gravity = 0.09;
    t.life_min = 20;
    t.life_max = 50;
    t.dir_min = 0;
    t.dir_max = 360;
    t = scaled(t);
    const double k = dsx();
    for (int i = 0; i < points; ++i) {
        if (!chance(chance_in_5, 5)) continue;
        const Off o = outline_point((1 + 360.0 / points * i) / 360);
        parts.burst(t, xx + o.x * k, yy + o.y * k, 1);
    }
}

// One frame leads: before its own update it wakes the frames that a change in the controller
// concerns. It returns before the resting code, since the others depend on it staying awake.
void o_cell_overlay2::on_end_step() {
    const bool lead = frame_leads(*this);
    if (lead)
        if (Scene* sc = scene())
            if (o_game* g = find_game(*sc)) wake_frames_on_change(*g);
    frame_end_step();
    if (lead) return;
    // Nothing left to move or show of its own: it rests until the end update sees what it
    // follows change, a confirmation animation starts, or the cell goes.
    Scene* sc = scene();
    // frame_end_step may just have destroyed this frame because its cell was gone, so that is
    // checked before the lookup.
    const o_cell* c = sc && !destroyed() ? link.find(*sc, cell) : nullptr;
    // Each of these is work that needs further frames: a state to show, a hold, flying particles,
    // or a decal that only frame_end_step fades in.
    if (!c || animating() || !anim_state.empty() || wait_for_anim || parts.count() > 0 ||
        c->decal2_alpha < 1)
        return;
    // An armed alarm still has to fire; the closing tick that drops a hold depends on it.
    for (int a : alarm)
        if (a >= 0) return;
    // The scene cannot be null here, because c was found through it.
    if (const o_game* g = find_game(*sc); g && g->next_unit_anim > 0 && g->next_unit_anim_id == c)
        return;  // the ring follows the camera
    sc->rest(*this, cell);
}

// Brings the frame up to date with its cell and the controller: first the state, then layer and
// visibility, and last the motion of the state shown. A frame whose cell has gone destroys itself.
void o_cell_overlay2::frame_end_step() {
    Scene* sc = scene();
    o_cell* c = sc ? link.find(*sc, cell) : nullptr;
    if (!c) {
        destroy();
        return;
    }
    o_game* g = find_game(*sc);
    // Particles move on before any of the returns below that only hide the frame, so those already
    // flying finish.
    parts.step();
    // A chest decal hidden by its arrival fades back in.
    if (c->decal2_alpha < 1)
        c->decal2_alpha = std::min(1.0, c->decal2_alpha + 0.015 * speed_now() / 1.6);
    if (!g) {
        visible = false;
        return;
    }
    const CellActions& a = g->actions();
    x = c->x;
    y = c->y;
    // Only the selected cell gets a chosen state. The tests run in rising priority, as a later
    // match overwrites an earlier one: spell over change, and change over deploy or take back.
    // "idle" marks the fixed cell only if none of them applies.
    if (!animating()) {
        anim_state = "";
        if (g->cell_selected() == c) {
            if (a.unit_deploy_mode && c->suits_for_spawn1) anim_state = "deploy_chosen";
            if (a.unit_take_mode && c->suits_for_unit_magic) anim_state = "deploy_chosen";
            if ((a.cell_change_mode && c->suits_for_cell_magic) ||
                (a.unit_change_mode && c->suits_for_unit_magic))
                anim_state = "change_chosen";
            if (a.spell_mode) anim_state = "spell_chosen";
        }
        if (anim_state.empty() && g->cell_fixed == c->id()) anim_state = "idle";
    }
    // In front of everything on the board while it shows a state; else just over its cell.
    static const std::string overlay_layer = kOverlayLayer, frame_layer = kFrameLayer;
    const std::string& want = anim_state.empty() ? overlay_layer : frame_layer;
    // The layer is set only when it differs, so a frame that keeps its state is not moved each
    // time.
    if (layer_name() != want) sc->set_layer(*this, want);
    depth = 848;
    const bool ring = g->next_unit_anim > 0 && g->next_unit_anim_id == c;
    const bool hovered = c->mouse_over && g->cell_fixed != c->id();
    // Nothing shows until all cells are ready. In attack phase 2 every awake frame counts as
    // visible, because on_draw_end draws an acting unit's targets only from a visible frame.
    visible = g->st.all_cells_are_ready &&
              (!anim_state.empty() || ring || hovered || g->units.anim_attk_phase == 2);
    // Hiding also drops leftovers such as the fuchsia of a spell, so the next showing starts with
    // the configured colour and no rotation.
    if (!visible) {
        color = rgb_colour(constants().rotating_frame_color);
        if (color == c_black) color = kGold;
        frame_rotation = 0;
        return;
    }
    const ScreenPt p = board_to_screen(c->x, c->y);
    xx = p.x;
    yy = p.y;
    const double sp = speed_now();
    const double k = dsx();
    if (anim_state == "spell_chosen") {
        sprite = kFrameOutlineSprite;
        color = c_fuchsia;
        ParticleType t = base_type();
        t.colour1 = c_fuchsia;
        t.colour2 = kPurple;
        t.dir_min = 85;
        t.dir_max = 95;
        t.speed_min = 0;
        t.speed_max = 1;
        t.speed_incr = 0.0001;
        t.gravity = 0.03;
        t.life_min = 40;
        t.life_max = 70;
        t.size_incr = -0.01;
        t = scaled(t);
        for (int i = 0; i < 30; ++i) {
            // 30 points at 5 in 1001 give roughly one particle every seven frames.
            if (!chance(5, 1001)) continue;
            const Off o = outline_point((1 + 12.0 * i) / 360);
            parts.burst(t, xx + o.x * k, yy + o.y * k, 1);
        }
    } else if (anim_state == "deploy_chosen") {
        sprite = kFrameDeploySprite;
        anim_step += sp;
        if (anim_step > 150) anim_step = 0;
        ParticleType t = base_type();
        t.speed_min = 0.5;
        t.speed_max = 1;
        t.speed_incr = 0.04;
        t.gravity = 0.09;
        t.life_min = 20;
        t.life_max = 50;
        t = scaled(t);
        // Two sparks run from near the top to near the bottom on opposite sides: at 10 the
        // positions are about 0.56 and 0.44, at 70 about 0.89 and 0.11. The random test thins the
        // trail to a fifth.
        if (anim_step >= 10 && anim_step <= 70) {
            t.dir_min = 0;
            t.dir_max = 360;
            for (double pos : {1 - (180 - 2 * anim_step) / 360, (180 - 2 * anim_step) / 360}) {
                if (!chance(1, 5)) continue;
                const Off o = outline_point(pos);
                parts.burst(t, xx + o.x * k, yy + o.y * k, 1);
            }
        } else if (anim_step >= 75 && anim_step <= 105) {
            // The source of the side sprays moves down from 110 units above the centre at step 75
            // to 20 above it at step 105.
            const double dy = (-120 + 10 + 3 * (anim_step - 75)) * battle_layout().display_scaley;
            for (auto [lo, hi] : {std::pair{180.0, 240.0}, std::pair{-60.0, 0.0}}) {
                if (!chance(1, 5)) continue;
                t.dir_min = lo;
                t.dir_max = hi;
                parts.burst(t, xx, yy + dy, 1);
            }
        }
    } else if (anim_state == "change_chosen") {
        sprite = kFrameChangeSprite;
        anim_step = std::fmod(anim_step + sp, 110);
        blend_alpha = std::sin(anim_step / 25 * kPi) * 0.1 + 0.05;
        // The next rest position, one sixth of a turn further on. A rotation of 0 aims at -60, and
        // -70 is cut to -60 and aims at -120.
        next_click = 60 * std::trunc(frame_rotation / 60) - 60;
        if (anim_step >= 60) {
            // Covers a third of the remaining angle per frame. Of 60 degrees, 40, 26.7, 17.8, 11.9
            // and 7.9 remain, so the fifth frame snaps into place and counts as a click.
            frame_rotation += (next_click - frame_rotation) / 3;
            if (std::abs(frame_rotation - next_click) < 10) {
                frame_rotation = next_click;
                ++clicks;
                // The third click ends the series: the counter and the step return to 0, which
                // gives a long pause before the next one.
                if (clicks >= 3) {
                    play_pitched(sound_ids().snd_ready_to_act, 1.05);
                    anim_step = 0;
                    clicks = 0;
                    click_particles(60, 2);
                } else {
                    play_pitched(sound_ids().snd_ready_to_act, 1);
                    // Stepping back by 14 can put the step below 60 again, which makes a short
                    // pause between two clicks.
                    anim_step -= 14;
                    click_particles(30, 1);
                }
            }
        }
        // Keeps the angle bounded however long the cell stays chosen.
        if (frame_rotation < -360) frame_rotation += 360;
    } else if (anim_state == "idle") {
        sprite = kFrameOutlineSprite;
        // Eases what is left of the turn back to a multiple of 60, where the hexagon looks the
        // same as unturned. A remainder of 40 shrinks by 2 in the first frame; within 1 degree the
        // easing stops and the full sixths are dropped.
        double r = std::fmod(frame_rotation, 60);
        if (std::abs(r) > 1) {
            frame_rotation -= r / 20;
        } else {
            frame_rotation = std::fmod(frame_rotation, 60);
        }
    } else if (anim_state.empty()) {
        frame_rotation = 0;
    }
}

// Draws the parts that lie on the board, at the cell's own board position.
void o_cell_overlay2::on_draw() {
    if (!visible || !draw_active()) return;
    const o_cell* c = cell_in(*this);
    if (!c) return;
    const std::string& st = anim_state;
    if (st == "idle" || st == "change_chosen" || st == "deploy_chosen" || st == "spell_chosen")
        draw_sprite_ext(sprite, 0, c->x, c->y, frame_scale, frame_scale, frame_rotation, color, 1);
    if (st == "change_chosen" || st == "deploy_chosen" || st == "change_2" || st == "spell_2")
        draw_sprite_ext(kWhiteHexSprite, 0, c->x, c->y, 1, 1, 0, c_white, blend_alpha);
    // Paints the old look over the cell, which already has its new one, while the white grows on
    // top. When the state turns to change_2 only the white is drawn, and its fading uncovers the
    // new tile. The order matters: tile, road with the decal below or above it, second decal,
    // unit, white.
    if (st == "change_1") {
        const double k = c->image_xscale;
        // image_blend is split as 0xRRGGBB, the top byte of the three being red.
        const Colour tint = make_colour_rgb(static_cast<int>((c->image_blend >> 16) & 0xFF),
                                            static_cast<int>((c->image_blend >> 8) & 0xFF),
                                            static_cast<int>(c->image_blend & 0xFF));
        draw_sprite_ext(old_tile.sprite, 0, c->x, c->y, k, c->image_yscale, 0, c_white, 1);
        const bool decal = !old_tile.decal.empty() && old_tile.decal != "s_empty";
        if (decal && !old_tile.decal_above_road)
            draw_sprite_ext(old_tile.decal, 0, c->x, c->y, k, c->image_yscale, 0, tint, 1);
        draw_cell_road(c->x, c->y, old_halfroad, c->image_yscale, tint, 1);
        if (decal && old_tile.decal_above_road)
            draw_sprite_ext(old_tile.decal, 0, c->x, c->y, k, c->image_yscale, 0, tint, 1);
        if (old_decal2 != "s_empty" && sprite_exists(old_decal2))
            draw_sprite_ext(old_decal2, 0, c->x, c->y, k, c->image_yscale, 0, tint, 1);
        if (old_unit_sprite != "s_empty")
            draw_sprite_ext(old_unit_sprite, 0, c->x, c->y, old_unit_mirrored ? -1 : 1, 1, 0,
                            c_white, 1);
        draw_sprite_ext(kWhiteHexSprite, 0, c->x, c->y, 1, 1, 0, c_white, blend_alpha);
        // The turning frame is drawn only for changes made by player 1; others show just the
        // white.
        if (plr == 1)
            draw_sprite_ext(sprite, 0, c->x, c->y, frame_scale, frame_scale, frame_rotation,
                            rgb_colour(constants().action_color), 1);
    }
    if (st == "deploy_1" && plr == 1)
        draw_sprite_ext(sprite, 0, c->x, c->y, frame_scale, frame_scale, frame_rotation,
                        rgb_colour(constants().action_color), 1);
}

void o_cell_overlay2::on_draw_end() {
    if (!visible || !draw_active()) return;
    Scene* sc = scene();
    const o_cell* c = cell_in(*this);
    const o_game* g = sc ? find_game(*sc) : nullptr;
    if (!c || !g) return;
    const int p = g->st.game_phase;
    const std::string& st = anim_state;
    // The hover ring belongs to phases 0 and 5 and gives way to a fixed or chosen cell, which has
    // its own frame. Three copies at different angles are stacked, the black one between the two
    // coloured ones.
    if (c->mouse_over && g->cell_fixed != c->id() && (p == 0 || p == 5) && st != "spell_chosen" &&
        st != "change_chosen" && st != "deploy_chosen") {
        const Colour rc = g->actions().spell_mode ? c_fuchsia : color;
        draw_sprite_ext(kHoverFrameSprite, 0, c->x, c->y, 0.925, 0.925, 100 + g->frame_rotation3,
                        rc, 1);
        draw_sprite_ext(kHoverFrameSprite, 0, c->x, c->y, 0.925, 0.925, -100 + g->frame_rotation,
                        c_black, 1);
        draw_sprite_ext(kHoverFrameSprite, 0, c->x, c->y, 0.925, 0.925, g->frame_rotation2, rc, 1);
    }
    if (p >= 1 && p <= 3 && g->units.anim_attk_phase == 2) {
        // Every visible frame gets here, but only the one over the acting unit's cell draws, so
        // the targets appear once.
        BattleUnit* u = acting_unit_of(*g);
        if (u && u->cell == c && frame_show_targets()) frame_show_targets()(*u);
    }
}

// Works in screen points and does not ask `visible`, so the camera ring and particles still in
// flight are drawn for a hidden frame too.
void o_cell_overlay2::on_draw_gui() {
    if (!draw_active()) return;
    Scene* sc = scene();
    const o_cell* c = cell_in(*this);
    const o_game* g = sc ? find_game(*sc) : nullptr;
    if (c && g && g->next_unit_anim > 0 && g->next_unit_anim_id == c) {
        const double na = g->next_unit_anim;
        // The ring grows as it fades: at na = 1 its opacity is 0.6, at 2 it is 0.1, and from 2.2
        // on it is 0.
        const double k = c->image_xscale * na * dsx();
        draw_sprite_ext(kPlayerHexSprite, std::clamp(next_unit_anim_sprite, 0, 3), xx,
                        yy, k, k, 0, next_unit_anim_color, std::max(0.0, 0.6 - (na - 1) / 2));
    }
    parts.draw();
}

void o_cell_overlay2::dump_fields(DumpFields& out) const {
    const o_cell* c = cell_in(*this);
    // Written as "x y" in grid coordinates, or left empty once the cell has gone.
    out.add("cell", c ? std::to_string(c->grid_x) + " " + std::to_string(c->grid_y) : "");
    out.add("anim_state", anim_state);
    out.add("anim_step", anim_step);
    out.add("blend_alpha", blend_alpha);
    out.add("frame_rotation", frame_rotation);
    out.add("clicks", clicks);
    out.add("wait_for_anim", wait_for_anim);
    out.add("plr", plr);
}

void overlay2_play(o_game& g, o_cell& c, const std::string& state, const CellOldLook& old) {
    Scene* s = g.scene();
    if (!s) return;
    o_cell_overlay2* f = cell_frame(*s, c);
    if (!f) {
        // Runs the end update so that a new cell gets its frame, then looks again. If there is
        // still none, the animation is skipped.
        battle_end_update(g);  // the overlays of a cell made this frame
        f = cell_frame(*s, c);
    }
    if (!f) return;
    // A tile change and player 1's own deployment respond within this call; the rest start with
    // the alarm.
    const bool at_once = state == "change_1" || (state == "deploy_1" && old.plr == 1);
    f->play(state, old, old.plr, at_once);
}

// Takes back what hovering or selecting this one cell previewed. The selection is cleared only if
// it is this cell, and the plans are remade after that, so they no longer see the preview. The
// stops are searched last, after the re-planning.
void cell_return_to_static(o_game& g, o_cell& c) {
    c.mouse_over = 0;
    if (g.cell_selected() == &c) g.actions().return_to_static();
    replan_all_and_dangers(g.rules);
    unit_move_find_all_stops(g.units);
}

void revert_all_previews(o_game& g) {
    // Clears the hover mark on the whole board first, so a single re-planning afterwards is
    // enough. The list may contain null entries.
    for (o_cell* c : g.st.board.all_cells)
        if (c) c->mouse_over = 0;
    g.actions().return_to_static();
    replan_all_and_dangers(g.rules);
    unit_move_find_all_stops(g.units);
}

}  // namespace kv
