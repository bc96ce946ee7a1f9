#pragma once
// Particle systems: a type describes how particles look and move, a system owns the live
// particles and is stepped and drawn by its owner (never automatically). Random spreads use
// the cosmetic generator, so particles never disturb the rules' random sequence.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/video/colour.h"
#include "platform/video/draw.h"

namespace kv {

struct ParticleType {
    std::string sprite = "s_hex_particle";
    double sprite_scale = 1;
    double size_min = 1, size_max = 1, size_incr = 0;
    double speed_min = 0, speed_max = 0, speed_incr = 0, speed_wiggle = 0;
    double dir_min = 0, dir_max = 0, dir_incr = 0, dir_wiggle = 0;  // degrees, 90 is up
    double orient_min = 0, orient_max = 0, orient_incr = 0, orient_wiggle = 0;
    bool orient_relative = false;  // orientation added to the direction of motion
    double gravity = 0, gravity_dir = 270;
    int life_min = 100, life_max = 100;           // steps
    Colour colour1 = c_white, colour2 = c_white;  // faded from the first to the second
    double alpha1 = 1, alpha2 = 1;
    BlendMode blend = BlendMode::Normal;
};

class ParticleSystem {
  public:
    explicit ParticleSystem(std::size_t max_particles = 4000) : max_(max_particles) {}
    void burst(const ParticleType& t, double x, double y, int count);
    // count particles spread evenly at random along the line from (x1, y1) to (x2, y2).
    void burst_line(const ParticleType& t, double x1, double y1, double x2, double y2, int count);
    void step();                                    // one frame of motion and ageing
    void draw(double dx = 0, double dy = 0) const;  // nothing headless
    std::size_t count() const { return parts_.size(); }
    void clear() { parts_.clear(); }

    struct Particle {
        double x, y, speed, dir, orient, size, gravity_vx = 0, gravity_vy = 0;
        int age = 0, life = 1;
        std::size_t type = 0;
    };
    const std::vector<Particle>& particles() const { return parts_; }

  private:
    std::size_t type_slot(const ParticleType& t);
    std::vector<ParticleType> types_;
    std::vector<Particle> parts_;
    std::size_t max_;
};

}  // namespace kv
