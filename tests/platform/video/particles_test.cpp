/*
 * Runs particle systems without a render target, reading positions and counts after bursts and
 * steps. Reseeding the shared drawing generator first makes a test's random values independent of
 * the tests run before it. The rules generator must stay untouched by all of this.
 */
#include "platform/video/particles.h"

#include <gtest/gtest.h>

#include "platform/rng.h"

namespace kv {
namespace {

ParticleType rising() {
    ParticleType t;
    t.speed_min = t.speed_max = 0;
    t.gravity = 0.5;
    t.gravity_dir = 90;  // up
    t.life_min = 10;
    t.life_max = 20;
    t.colour1 = c_yellow;
    t.colour2 = c_dkgray;
    return t;
}

TEST(Particles, MoveByGravityAndDieOfAge) {
    rng_draw().reseed(7);
    ParticleSystem ps;
    ps.burst(rising(), 100, 100, 5);
    ASSERT_EQ(ps.count(), 5u);
    ps.step();
    // Two steps are fewer than the shortest life of 10, so all five particles are still there for
    // the loop to check.
    ps.step();
    for (const auto& p : ps.particles()) {
        EXPECT_LT(p.y, 100);  // up is negative y
        EXPECT_DOUBLE_EQ(p.x, 100);
        EXPECT_GE(p.life, 10);
        EXPECT_LE(p.life, 20);
    }
    // With the two steps above this makes 22, past the longest life of 20.
    for (int i = 0; i < 20; ++i) ps.step();
    EXPECT_EQ(ps.count(), 0u);
}

TEST(Particles, DirectionsAndLineEmitterAndCap) {
    rng_draw().reseed(3);
    ParticleType t;
    t.speed_min = t.speed_max = 2;
    t.dir_min = t.dir_max = 0;  // right
    ParticleSystem ps(50);
    ps.burst_line(t, 0, 10, 100, 10, 80);
    EXPECT_EQ(ps.count(), 50u);  // capped
    double lo = 1e9, hi = -1e9;
    for (const auto& p : ps.particles()) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 100);
    EXPECT_GT(hi - lo, 50);  // spread along the line
    const double before = ps.particles()[0].x;
    ps.step();
    // Speed 2 in direction 0 adds exactly 2 to x per step and leaves y alone.
    EXPECT_DOUBLE_EQ(ps.particles()[0].x, before + 2);
    EXPECT_DOUBLE_EQ(ps.particles()[0].y, 10);
    ps.draw();  // headless: nothing, no crash
    ps.burst(t, 0, 0, -3);
    EXPECT_EQ(ps.count(), 50u);
}

TEST(Particles, DrawnFromTheCosmeticStreamOnly) {
    rng_rules().reseed(99);
    const auto before = rng_rules().state();
    ParticleSystem ps;
    ParticleType t = rising();
    // A real range gives the burst directions to pick as well as lifetimes.
    t.dir_min = 0;
    t.dir_max = 180;
    ps.burst(t, 0, 0, 100);
    for (int i = 0; i < 5; ++i) ps.step();
    EXPECT_EQ(rng_rules().state(), before);
}

}  // namespace
}  // namespace kv
