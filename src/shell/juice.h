#pragma once
// Scale bounce and colour flash of units and turn-order cards. An instance embeds a Juice,
// calls juice_set() at creation and juice_step() every frame, draws with juice_draw(), and
// waits for juice_ended before it changes state.
#include "platform/video/colour.h"

namespace kv {

class Instance;

struct Juice {
    double xscale = 1, yscale = 1;  // extra factors multiplied into the drawn scale
    double xscale_target = 1, yscale_target = 1;
    double scaling_speed = 0.1;  // fraction of the remaining distance covered per frame
    double flash_alpha = 0;      // opacity of the flat-colour flash over the sprite
    Colour flash_color = c_white;
    double flash_alpha_speed = -0.1;  // per frame; positive fades in, negative fades out
    int juice_ended = 0;              // 1 once scale and flash have settled

    void juice_set() { *this = Juice{}; }
    void juice_step();
    // The owner's sprite and frame at (x, y), its scale times the factors, its angle, tint and
    // alpha; then the flash over it while flash_alpha > 0. Nothing when headless.
    void juice_draw(const Instance& owner, double x, double y) const;
    void juice_apply_scaling(double xs, double ys, double xt, double yt, double speed);
    void juice_apply_flash(Colour colour, double alpha, double speed);
};

}  // namespace kv
