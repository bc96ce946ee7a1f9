/*
 * Draws the target highlight over units and animates it, with one number per cell,
 * `cell_under_attack_anim`, as its whole state. Marking writes that number on the candidates'
 * cells, the per-frame step moves it according to the battle's `anim_attk_phase`, and the view
 * turns it into size, alpha and text without drawing. Drawing goes through the view and registers
 * its sprites on demand. The small turn number reads the same cell value, which keeps it from
 * showing together with the large one.
 */
#include "battle/units/attack_marks.h"

#include <algorithm>
#include <cmath>

#include "battle/units/o_unit.h"
#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/draw.h"
#include "platform/video/fonts.h"
#include "platform/video/sprites.h"
#include "rules/globals.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Where the parts sit around a unit, in board units from its cell centre: the figure's middle
// is about 82 above it; the number and the provoke sign ride above its upper left and upper
// right, clear of its head.
constexpr double kFigureMidY = 82;
constexpr double kBadgeDx = 72, kBadgeDy = 150;

constexpr Colour kSignRed{235, 30, 36};
constexpr Colour kSignRim{70, 6, 10};
constexpr Colour kPlate{34, 36, 48};

// Half of 220 is 110, and the rim stroke of a bar ends 102 + 5 / 2 = 104.5 from the centre, so
// longer bars need a larger sprite.
constexpr int kSignSide = 220;
constexpr int kPlateSide = 100;
constexpr int kNumberPx = 56;

}  // namespace

void attack_marks_art_register() {
    const SpriteModule module("attack_marks_art");
    // Drawing calls this for each shown mark, so repeated calls must end here before the sprites
    // are defined again.
    if (module.installed_before()) return;
    // A crosshair: a ring round the figure and four bars across it, red on a dark rim so that
    // it reads on every terrain.
    sprite_define("s_attack_target_sign",
                  SpriteInfo{kSignSide, kSignSide, 1, kSignSide / 2.0, kSignSide / 2.0},
                  [](Canvas& cv, int) {
                      const double c = kSignSide / 2.0;
                      // The dark pass comes first and is 5 wider, so the red pass painted over it
                      // leaves a dark edge.
                      for (const bool rim : {true, false}) {
                          const Colour col = rim ? kSignRim : kSignRed;
                          const double w = rim ? 5 : 0;
                          cv.ring(c, c, 80, 10 + w, col, rim ? 0.85 : 1);
                          for (int k = 0; k < 4; ++k) {
                              const double a = k * kPi / 2;
                              const double ca = std::cos(a), sa = std::sin(a);
                              // Each bar runs from 62 to 102 from the centre and so crosses the
                              // ring at 80; the rim pass is 2.5 longer at both ends.
                              cv.stroke({{c + ca * (62 - w / 2), c + sa * (62 - w / 2)},
                                         {c + ca * (102 + w / 2), c + sa * (102 + w / 2)}},
                                        10 + w, col, rim ? 0.85 : 1);
                          }
                      }
                  });
    // The plate under the large turn number.
    sprite_define("s_attack_number_plate",
                  SpriteInfo{kPlateSide, kPlateSide, 1, kPlateSide / 2.0, kPlateSide / 2.0},
                  [](Canvas& cv, int) {
                      const double c = kPlateSide / 2.0;
                      cv.fill_circle(c, c + 2, 42, c_black, 0.35);
                      cv.fill_circle(c, c, 40, kPlate, 0.95);
                      cv.ring(c, c, 38, 4, Colour{235, 235, 240}, 1);
                  });
}

namespace {

FontId number_font() {
    static const std::string name = "_attack_mark_number";
    // The font is looked up by name first, so it is added once and then reused in later frames.
    if (const FontId f = font_find(name); f != kNoFont) return f;
    FontStyle style;
    style.effect = FontEffect::Outline;
    style.outline_px = 3;
    return font_add_family(name, "DejaVu Sans", true, kNumberPx, style);
}

// Unpacks 0xRRGGBB and ignores higher bits: 0xEB1E24 gives 235, 30, 36.
Colour rgb(std::uint32_t v) {
    return make_colour_rgb(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                           static_cast<int>(v & 0xFF));
}

// The cells an attacker may hit, in its zone's order.
const std::vector<o_cell*>& candidates(const BattleUnit& a) {
    return a.type.attack_everyone ? a.any_units_in_los : a.enemies_in_los;
}

}  // namespace

void mark_attack_candidates(BattleUnit& attacker, bool emphasise) {
    for (o_cell* c : candidates(attacker))
        if (c) c->cell_under_attack_anim = emphasise ? 0.99 : 1;
    // Must follow the loop, which has just put 0.99 on the chosen cell too. The two values lie on
    // either side of 1, the limit by which the step decides between growing and shrinking.
    if (emphasise && attacker.enemy_to_attack)
        attacker.enemy_to_attack->cell_under_attack_anim = 1.01;
}

void step_attack_mark(BattleUnit& u) {
    if (!u.cell || !u.battle) return;
    const int phase = u.battle->anim_attk_phase;
    double& m = u.cell->cell_under_attack_anim;
    if (phase >= 4) {
        m = 0;
    } else if (phase == 3) {
        const double speed = globals().anim_speed;
        // A mark never crosses 1 here, so its starting side decides its course. At speed 1 the
        // chosen mark takes 38 frames from 1.01 to 1.2, and the others 66 frames from 0.99 to 0.
        m = m >= 1 ? std::min(1.2, m + 0.005 * speed) : std::max(0.0, m - 0.015 * speed);
    }
}

AttackMarkView attack_mark_view(const BattleUnit& u) {
    AttackMarkView v;
    const o_cell* c = u.cell;
    // The cell must name this unit as its occupant; otherwise a unit that still points at a cell
    // held by another would show that one's mark.
    if (!c || c->unit != &u || !(c->cell_under_attack_anim > 0)) return v;
    if (u.units().target_select_mode == "random") return v;
    v.shown = true;
    v.size = c->cell_under_attack_anim;
    // The size may reach 1.2, but the alpha stops at 1.
    v.alpha = std::clamp(v.size, 0.0, 1.0);
    v.number = u.order_for_show_str;
    v.provoke = u.type.weight_modifier > 1;
    return v;
}

bool small_turn_number_shown(const BattleUnit& u) {
    if (u.order_for_show_str.empty() || !u.battle || !u.battle->state) return false;
    const int phase = u.battle->state->game_phase;
    // In phase 0 the number shows whatever the unit's state or mark; in phases 1 to 4 it needs an
    // idle unit on an unmarked cell.
    if (phase == 0) return true;
    if (phase < 1 || phase > 4 || u.state != "idle") return false;
    return !(u.cell && u.cell->cell_under_attack_anim > 0);
}

void draw_attack_mark(const BattleUnit& u) {
    const AttackMarkView v = attack_mark_view(u);
    if (!v.shown || !draw_active()) return;
    attack_marks_art_register();
    const double a = u.image_alpha;
    const double cx = u.x, cy = u.y - kFigureMidY;
    // The sign vanishes by scale alone, while the plate, number and provoke sign keep their size
    // and fade with `v.alpha`.
    draw_sprite_ext("s_attack_target_sign", 0, cx, cy, v.size, v.size, 0, c_white, a);
    const double bx = u.x - kBadgeDx, by = u.y - kBadgeDy;
    if (!v.number.empty()) {
        draw_sprite_ext("s_attack_number_plate", 0, bx, by, 1, 1, 0, c_white, v.alpha * a);
        // Font and alignment are shared drawing state, so they are saved here and put back for
        // whatever draws next.
        const FontId old_font = draw_get_font();
        const HAlign old_h = draw_get_halign();
        const VAlign old_v = draw_get_valign();
        draw_set_font(number_font());
        draw_set_halign(fa_center);
        draw_set_valign(fa_middle);
        draw_text_colour(bx, by, v.number, rgb(u.order_color), v.alpha * a);
        draw_set_font(old_font);
        draw_set_halign(old_h);
        draw_set_valign(old_v);
    }
    if (v.provoke) {
        draw_sprite_ext("s_feat_provoke", 0, u.x + kBadgeDx, by, 1.2, 1.2, 0, c_white, v.alpha * a);
    }
}

}  // namespace kv
