/*
 * Creates, moves, fades and draws short-lived sprites. A burst stores its type once in a shared
 * table and adds particles that refer to it by index; step() then moves and ages them and removes
 * the finished ones, and draw() reads the same table to blend colour and alpha by age. The table
 * may be emptied only while no particle is alive, since live indexes would otherwise point at
 * nothing.
 */
#include "platform/video/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/rng.h"

namespace kv {

namespace {
constexpr double kDeg = 3.14159265358979323846 / 180;

// An empty or reversed range yields lo and takes no number from the generator.
double spread(double lo, double hi) {
    return hi > lo ? rng_draw().random_range(lo, hi) : lo;
}

// Compares exactly; a field added to ParticleType must be added here, or types that differ only in
// it would share a slot.
bool same(const ParticleType& a, const ParticleType& b) {
    return a.sprite == b.sprite && a.sprite_scale == b.sprite_scale && a.size_incr == b.size_incr &&
           a.speed_incr == b.speed_incr && a.speed_wiggle == b.speed_wiggle &&
           a.dir_incr == b.dir_incr && a.dir_wiggle == b.dir_wiggle &&
           a.orient_incr == b.orient_incr && a.orient_wiggle == b.orient_wiggle &&
           a.orient_relative == b.orient_relative && a.gravity == b.gravity &&
           a.gravity_dir == b.gravity_dir && a.colour1 == b.colour1 && a.colour2 == b.colour2 &&
           a.alpha1 == b.alpha1 && a.alpha2 == b.alpha2 && a.blend == b.blend;
}
}  // namespace

// Particles keep the type as it was when they were made; equal types share one copy.
std::size_t ParticleSystem::type_slot(const ParticleType& t) {
    for (std::size_t i = 0; i < types_.size(); ++i)
        if (same(types_[i], t)) return i;
    // The table is emptied only with no live particles, because each one holds an index into it.
    if (types_.size() > 256 && parts_.empty()) types_.clear();
    types_.push_back(t);
    return types_.size() - 1;
}

void ParticleSystem::burst(const ParticleType& t, double x, double y, int count) {
    burst_line(t, x, y, x, y, count);
}

void ParticleSystem::burst_line(const ParticleType& t, double x1, double y1, double x2, double y2,
                                int count) {
    if (count <= 0) return;
    const std::size_t slot = type_slot(t);
    // Once max_ particles are alive, the rest of the burst is dropped.
    for (int i = 0; i < count && parts_.size() < max_; ++i) {
        const double k = x1 == x2 && y1 == y2 ? 0 : rng_draw().random01();
        Particle p{};
        p.x = x1 + (x2 - x1) * k;
        p.y = y1 + (y2 - y1) * k;
        p.speed = spread(t.speed_min, t.speed_max);
        p.dir = spread(t.dir_min, t.dir_max);
        p.orient = spread(t.orient_min, t.orient_max);
        p.size = spread(t.size_min, t.size_max);
        // Swapped life bounds are put in order, and a life of at least 1 keeps the division by
        // life in draw() valid.
        p.life = static_cast<int>(
            std::max<std::int64_t>(1, rng_draw().irandom_range(std::min(t.life_min, t.life_max),
                                                             std::max(t.life_min, t.life_max))));
        p.type = slot;
        parts_.push_back(p);
    }
}

void ParticleSystem::step() {
    for (auto& p : parts_) {
        const ParticleType& t = types_[p.type];
        p.x += std::cos(p.dir * kDeg) * p.speed + p.gravity_vx;
        // Screen y grows downwards, so the sine is subtracted: direction 90 moves up, and gravity
        // at 270 makes gravity_vy positive, which pulls down.
        p.y -= std::sin(p.dir * kDeg) * p.speed - p.gravity_vy;
        p.gravity_vx += std::cos(t.gravity_dir * kDeg) * t.gravity;
        p.gravity_vy -= std::sin(t.gravity_dir * kDeg) * t.gravity;
        p.speed =
            std::max(0.0, p.speed + t.speed_incr +
                              (t.speed_wiggle > 0 ? spread(-t.speed_wiggle, t.speed_wiggle) : 0));
        p.dir += t.dir_incr + (t.dir_wiggle > 0 ? spread(-t.dir_wiggle, t.dir_wiggle) : 0);
        p.orient +=
            t.orient_incr + (t.orient_wiggle > 0 ? spread(-t.orient_wiggle, t.orient_wiggle) : 0);
        p.size = std::max(0.0, p.size + t.size_incr);
        ++p.age;
    }
    // Removing at age >= life keeps the fade factor in draw() below 1.
    parts_.erase(std::remove_if(parts_.begin(), parts_.end(),
                                [](const Particle& p) { return p.age >= p.life || p.size <= 0; }),
                 parts_.end());
}

void ParticleSystem::draw(double dx, double dy) const {
    if (!draw_active()) return;
    const BlendMode saved = gpu_get_blendmode();
    for (const auto& p : parts_) {
        const ParticleType& t = types_[p.type];
        const double k = static_cast<double>(p.age) / p.life;
        const Colour c = merge_colour(t.colour1, t.colour2, k);
        const double a = t.alpha1 + (t.alpha2 - t.alpha1) * k;
        const double s = p.size * t.sprite_scale;
        gpu_set_blendmode(t.blend);
        draw_sprite_ext(t.sprite, 0, p.x + dx, p.y + dy, s, s,
                        t.orient_relative ? p.orient + p.dir : p.orient, c, a);
    }
    gpu_set_blendmode(saved);
}

}  // namespace kv
