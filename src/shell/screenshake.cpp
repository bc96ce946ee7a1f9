#include "shell/screenshake.h"

#include <cmath>

#include "platform/engine/scene.h"
#include "platform/rng.h"

namespace kv {
namespace {

double finite_or_zero(double v) {
    return std::isfinite(v) ? v : 0;
}

// Callers may hand over the hit's whole vector: only its direction counts.
double sign_of(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// -r or +r with equal chance, for r from 0 up to (not including) `range`.
double jitter(double range) {
    if (!(range > 0)) return 0;
    const double r = rng_pace().random_range(0, range);
    return rng_pace().random01() < 0.5 ? -r : r;
}

}  // namespace

BoardShake& board_shake() {
    static BoardShake s;
    return s;
}

void o_screenshake::on_step() {
    const double a = finite_or_zero(amplitude);
    const double lean = -10 * a;
    board_shake().set(finite_or_zero(xdir) * lean + jitter(2 * a),
                      finite_or_zero(ydir) * lean + jitter(2 * a));
}

void o_screenshake::on_alarm(int which) {
    if (which == 0) destroy();
}

void o_screenshake::on_destroy() {
    // Also when the battle is torn down mid-shake: the camera never stays off its place.
    board_shake().reset();
}

o_screenshake* screenshake(Scene& scene, double xdir, double ydir, double amplitude, int frames) {
    return scene.create<o_screenshake>("Instances", 0, 0, [&](o_screenshake& s) {
        s.xdir = sign_of(xdir);
        s.ydir = sign_of(ydir);
        s.amplitude = amplitude;
        // Timer 0 is its end: a shake with no time left still ends, on the next frame.
        s.alarm[0] = frames < 1 ? 1 : frames;
    });
}

}  // namespace kv
