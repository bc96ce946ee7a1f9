/*
 * Plays a one-shot animation and applies a unit's damage partway through it.
 * create_attack_effect_on hands over the victim as a UnitRef; on_step then advances frame, calls
 * land() and destroys the instance after the last frame. wait_for_anim stays 1 from creation until
 * that end, so it outlasts the damage.
 */
#include "battle_ui/effects/o_attack_effect.h"

#include <cmath>

#include "battle/units/attack.h"
#include "platform/engine/scene.h"
#include "platform/video/colour.h"
#include "platform/video/draw.h"
#include "rules/globals.h"

namespace kv {

int o_attack_effect::frame_count() const {
    const int n = sprite_index.empty() ? 1 : image_number();
    return n > 1 ? n : kPlainFrames;
}

void o_attack_effect::on_create() {
    wait_for_anim = 1;
    // The effect keeps its own frame position, so it never depends on the art being loaded.
    image_speed = 0;
}

// Empties unit before anything else, so the second call from on_step finds no unit and the damage
// is applied once.
void o_attack_effect::land() {
    BattleUnit* u = unit.get();
    unit = {};
    if (!u) return;
    unit_apply_damage(*u);
    u->atk_eff_obj = {};
}

void o_attack_effect::on_step() {
    const int n = frame_count();
    frame += globals().anim_speed / 1.6;
    image_index = std::floor(frame);
    // With the 12 plain frames the threshold is 8, and ceil(frame) reaches it once frame passes 7.
    if (!unit.is_none() && std::ceil(frame) >= std::ceil(n * 2.0 / 3.0)) land();
    if (frame >= n) {
        land();
        wait_for_anim = 0;
        destroy();
    }
}

void o_attack_effect::on_draw() {
    if (!draw_active()) return;
    if (image_number() > 1) {
        draw_self();
        return;
    }
    // No art of its own: a red flash that fades over the animation.
    const double t = frame / frame_count();
    // Halfway through, at frame 6 of 12, t is 0.5: radius 35 and opacity 0.5.
    draw_set_colour(c_red);
    draw_set_alpha(std::max(0.0, 1 - t));
    draw_circle(x, y, 20 + 30 * t, false);
    draw_set_alpha(1);
}

o_attack_effect* create_attack_effect_on(Scene& scene, BattleUnit* victim, double x, double y,
                                         const std::string& sprite, double orig_x) {
    const bool mirrored = orig_x > x;
    return scene.create<o_attack_effect>("Units", x + (mirrored ? 10 : -10), y,
                                         [&](o_attack_effect& e) {
                                             e.sprite_index = sprite == "s_empty" ? "" : sprite;
                                             e.unit = UnitRef(victim);
                                             e.orig_x = orig_x;
                                             e.depth = -100;
                                             if (mirrored) e.image_xscale = -1;
                                         });
}

}  // namespace kv
