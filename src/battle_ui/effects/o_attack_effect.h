#pragma once
// The hit effect over an attacked unit: its animation lands the attack's damage at two thirds
// of its frames (at the latest at its end), then it goes.
#include <string>

#include "battle/units/o_unit.h"
#include "battle/units/wait_anim.h"

namespace kv {

class o_attack_effect : public AnimWaiter {
  public:
    UnitRef unit;  // none: a struck cell nobody stands on
    double orig_x = 0;
    double frame = 0;  // position in the animation

    // Frames of the animation when its sprite has no frames of its own.
    static constexpr int kPlainFrames = 12;
    int frame_count() const;

    std::string waiter_name() const override { return "hit effect"; }
    void on_create() override;
    void on_step() override;
    void on_draw() override;

  private:
    void land();
};

// Makes the effect a little in front of the victim (mirrored when the attacker stands to its
// right) and returns it.
o_attack_effect* create_attack_effect_on(Scene& scene, BattleUnit* victim, double x, double y,
                                         const std::string& sprite, double orig_x);

}  // namespace kv
