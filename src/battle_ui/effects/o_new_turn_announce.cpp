/*
 * Draws and times a caption of two lines over a black stain and moves the controller's phase on
 * partway through. on_step runs the entry while disappearing is 0: step counts up, the lines
 * shrink and fade in, and banner_advance is called. Once disappearing is non-zero, the same method
 * enlarges and fades the caption, shrinks the stain and destroys the instance. The drawing methods
 * only read the values on_step leaves. on_create and on_destroy switch the layer's visibility and
 * distortion on and off.
 */
#include "battle_ui/effects/o_new_turn_announce.h"

#include <algorithm>

#include "battle/controller/o_game.h"
#include "battle_ui/effects/art.h"
#include "battle_ui/gui_layout.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/scene.h"
#include "platform/video/colour.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "rules/globals.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr const char* kLayer = "InkStainLayer";
// Half the gap between the caption's lines, at text scale 1: our fonts' line boxes are tight,
// so the lines meet at the middle rather than overlapping across it.
constexpr double kLineGap = 4;

// Text scale relative to a window 1280 wide: 1920 gives 1.5. The floor of 1 keeps the factor above
// zero.
double window_factor() {
    return std::max(1, globals().cur_width) / 1280.0;
}

}  // namespace

void o_new_turn_announce::on_create() {
    effects_art_register();
    image_blend = 0x000000;
    image_alpha = 1;
    image_xscale = image_yscale = 5;
    scale1 = scale2 = 2 * window_factor();
    target_scale = window_factor();
    alpha1 = alpha2 = 0.1;
    disappearing = 0;
    step = 0;
    ink_stain_distort_scale = 2;
    scale_dir = -1;
    if (Scene* s = scene()) {
        s->set_layer_visible(kLayer, true);
        s->set_layer_effect(kLayer, "distort", true);
        s->set_layer_effect_param(kLayer, "g_DistortScale", ink_stain_distort_scale);
        s->set_layer_effect_param(kLayer, "g_DistortAmount", 75);
        s->set_layer_effect_param(kLayer, "g_DistortOffset", 0);
    }
}

void o_new_turn_announce::on_step() {
    Scene* s = scene();
    o_game* g = s ? s->find<o_game>(game) : nullptr;
    if (g) {
        x = g->st.board.room_width / 2;
        y = g->st.board.room_height / 2;
    }
    // Only step follows anim_speed; the scale and opacity changes below are fixed per update. At
    // anim_speed 1.6 step grows by 1, at 1 by 0.625, so kAdvanceStep is passed after about 66 or
    // 105 updates.
    step += globals().anim_speed / 1.6;
    if (!disappearing) {
        target_scale = window_factor();
        if (step > 5) {
            scale1 = scale1 > target_scale ? scale1 * 0.95 : target_scale;
            // 0.1 grows by 15% per update and passes 0.99 on the 17th, at about 1.08; the next
            // update sets it to 1. on_draw_gui_end clamps that overshoot.
            alpha1 = alpha1 < 0.99 ? alpha1 * 1.15 : 1;
        }
        if (step > 15) {
            scale2 = scale2 > target_scale ? scale2 * 0.95 : target_scale;
            alpha2 = alpha2 < 0.99 ? alpha2 * 1.15 : 1;
        }
        // Once only: a slow next phase must not be entered twice.
        if (step > kAdvanceStep && !advanced) {
            advanced = true;
            if (g) g->banner_advance(id());
        }
        const int rows = g ? g->st.board.grid_height : 8;
        // With 8 rows the stain grows from 5 until it is no longer below 16, which takes 15
        // updates and ends at 16.25.
        if (image_xscale < 2 * rows) {
            image_xscale += 0.75;
            image_yscale += 0.75;
        }
        ink_stain_distort_scale *= 1 + scale_dir * 0.001;
    } else {
        // Growing by 8% from its settled scale, the caption needs 15 updates to pass three times
        // that size; the next one destroys the banner.
        target_scale = 3 * window_factor();
        if (scale1 < target_scale) {
            scale1 *= 1.08;
        } else {
            destroy();
            return;
        }
        scale2 = scale1;
        alpha1 *= 0.95;
        alpha2 = alpha1;
        image_alpha *= 0.8;
        image_xscale = std::max(0.0, image_xscale - 0.33);
        image_yscale = std::max(0.0, image_yscale - 0.33);
    }
    if (s) s->set_layer_effect_param(kLayer, "g_DistortScale", ink_stain_distort_scale);
}

void o_new_turn_announce::on_draw() {
    // The ink stain, black; the layer's distortion makes its edge crawl.
    if (!draw_active()) return;
    draw_sprite_ext("s_ink_stain", 0, x, y, image_xscale * kInkArt, image_yscale * kInkArt, 0,
                    c_black, image_alpha);
}

void o_new_turn_announce::on_draw_gui_end() {
    if (!draw_active()) return;
    // Anchored on the board's centre as it shows on screen.
    const ScreenPt c = board_to_screen(x, y);
    const double xx = c.x, yy = c.y;
    const std::string font = "[" + program_fonts().choice().huge + "]";
    RichOptions o;
    o.colour = c_yellow;
    // Scale and opacity go in the options, not the markup: the markup stays one cached text.
    if (line1_shown()) {
        o.xscale = o.yscale = scale1;
        o.alpha = std::clamp(alpha1, 0.0, 1.0);
        // The lines slide in opposite directions, 1.5 units per step: the first starts right of
        // the centre and moves left, the second mirrors it. At step 65 the first is 47.5 left of
        // the centre.
        rich_draw(xx + 50 - 1.5 * step, yy - kLineGap * scale1,
                  "[c_yellow]" + font + "[fa_center][fa_bottom]" + text1, o);
    }
    if (line2_shown()) {
        o.xscale = o.yscale = scale2;
        o.alpha = std::clamp(alpha2, 0.0, 1.0);
        rich_draw(xx - 50 + 1.5 * step, yy + kLineGap * scale2,
                  "[c_yellow]" + font + "[fa_center][fa_top]" + text2 + text3, o);
    }
}

void o_new_turn_announce::dump_fields(DumpFields& out) const {
    out.add("text1", text1);
    out.add("text2", text2);
    out.add("text3", text3);
    out.add("step", step);
    out.add("scale1", scale1);
    out.add("alpha1", alpha1);
    out.add("scale2", scale2);
    out.add("alpha2", alpha2);
    out.add("target_scale", target_scale);
    out.add("disappearing", disappearing);
    out.add("ink_stain_distort_scale", ink_stain_distort_scale);
    out.add("advanced", advanced);
}

void o_new_turn_announce::on_destroy() {
    if (Scene* s = scene()) {
        s->set_layer_visible(kLayer, false);
        s->set_layer_effect(kLayer, "distort", false);
    }
}

}  // namespace kv
