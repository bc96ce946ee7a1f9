#include "shell/juice.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/instance.h"
#include "platform/video/draw.h"

namespace kv {
namespace {

constexpr double kSettled = 0.01;

double finite_or(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

void Juice::juice_step() {
    xscale += (xscale_target - xscale) * scaling_speed;
    yscale += (yscale_target - yscale) * scaling_speed;
    if ((flash_alpha_speed > 0 && flash_alpha < 1) || (flash_alpha_speed < 0 && flash_alpha > 0))
        flash_alpha += flash_alpha_speed;
    const bool scale_done =
        std::abs(xscale - xscale_target) < kSettled && std::abs(yscale - yscale_target) < kSettled;
    // A flash that does not move (speed 0) has nowhere to go: it counts as settled, so an
    // instance waiting for juice_ended is never held for ever.
    const bool flash_done = flash_alpha_speed == 0 || (flash_alpha_speed > 0 && flash_alpha >= 1) ||
                            (flash_alpha_speed < 0 && flash_alpha <= 0);
    if (scale_done && flash_done) juice_ended = 1;
}

void Juice::juice_apply_scaling(double xs, double ys, double xt, double yt, double speed) {
    xscale_target = finite_or(xt, 1);
    yscale_target = finite_or(yt, 1);
    xscale = finite_or(xs, xscale_target);
    yscale = finite_or(ys, yscale_target);
    // Beyond 1 the factors would overshoot and beyond 2 never settle; at 0 or below (or NaN)
    // they would never move: such a bounce goes straight to its target.
    if (!(speed > 0)) {
        xscale = xscale_target;
        yscale = yscale_target;
        speed = 1;
    }
    scaling_speed = std::min(speed, 1.0);
    juice_ended = 0;
}

void Juice::juice_apply_flash(Colour colour, double alpha, double speed) {
    flash_color = colour;
    flash_alpha = finite_or(alpha, 0);
    flash_alpha_speed = finite_or(speed, 0);
    juice_ended = 0;
}

void Juice::juice_draw(const Instance& owner, double x, double y) const {
    if (owner.sprite_index.empty() || !draw_active()) return;
    const int frame = static_cast<int>(std::floor(finite_or(owner.image_index, 0)));
    const double xs = owner.image_xscale * xscale;
    const double ys = owner.image_yscale * yscale;
    const std::uint32_t b = owner.image_blend;
    const Colour tint = make_colour_rgb((b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF);
    draw_sprite_ext(owner.sprite_index, frame, x, y, xs, ys, owner.image_angle, tint,
                    owner.image_alpha);
    if (flash_alpha > 0) {
        draw_sprite_flash(owner.sprite_index, frame, x, y, xs, ys, owner.image_angle, flash_color,
                          std::min(flash_alpha, 1.0));
    }
}

}  // namespace kv
