#pragma once
// The danger marks of the player's turn: a dot that rises over every enemy whose planned
// attack reaches a convoy member, with a pulsing ring once it settles and an arrow on each
// threatened convoy cell pointing at the enemy. The threats come from the battle's danger
// pass; the battle arms each dot's timer 0 at the start of the turn.
#include "platform/engine/instance.h"

namespace kv {

class BattleUnit;
class Scene;
class o_game;

class o_unit_dangerdot : public Instance {
  public:
    InstanceId unit;
    int ready_to_show = 0;
    double anim_step = 0;  // the appearance, 0 to 1
    int pulsation = 0;
    InstanceId pulse;
    double y2 = 0;             // board height the dot is drawn at
    double xxx = 0, yyy2 = 0;  // the same point on screen
    int shown = 0;             // this frame's visibility test held

    void on_create() override;
    void on_end_step() override;
    void on_alarm(int which) override;
    void on_destroy() override;
    void on_draw() override;
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;

  private:
    BattleUnit* unit_ptr() const;
    void drop_pulse();
};

// The ring that expands from a settled dot for two thirds of a second, then rests as long.
class o_dangerdot_pulse : public Instance {
  public:
    InstanceId dd;
    double step = 0;
    double step_end = 40, pause_time = 40;

    void on_create() override;
    void on_step() override;
    void dump_fields(DumpFields& out) const override;
};

// The dot's appearance curve: its scale and its height over the unit at a point of the
// appearance (0 to 1).
double danger_dot_scale(double anim_step);
double danger_dot_height(double anim_step);

// The dot of a new unit (on "GUI").
InstanceId create_dangerdot_for(Scene& scene, const BattleUnit& u);

}  // namespace kv
