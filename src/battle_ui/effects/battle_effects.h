#pragma once
// What the battle's events look like on screen: a status icon drifting off a cell, a spell's
// animation over its target, the rising mark of a convoy member or a chest saved or lost, the
// dust of a landing, and the shared particle system the bursts go into.
#include <string>

#include "battle/units/wait_anim.h"
#include "platform/engine/instance.h"
#include "platform/video/colour.h"
#include "platform/video/particles.h"

namespace kv {

class o_cell;
class o_game;

// A status effect gained (effect_dir 1) or lost (-1) by the unit of a cell. It holds only the
// automatic phases and goes when its cell loses its unit.
class o_boost_popup : public AnimWaiter {
  public:
    int effect_dir = 1;
    InstanceId cell_id;  // the cell of the unit concerned (a handle: the board may go first)
    double anim_step = 0;
    double x_cell = 0, y_cell = 0;  // screen position at creation
    Colour colour = c_white;
    bool done = false;  // anim_step reached 1: goes in the next update

    o_boost_popup() { holds_player_phases = false; }
    std::string waiter_name() const override { return "boost pop-up"; }
    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    // Channel k of the pop-up's curve (1 for a lost effect) at s. Channel 1 is the size,
    // channel 2 the opacity, whatever other names say.
    double channel(int k, double s) const;
    // The drift direction: against the facing of the cell's unit, 0 without one.
    double drift() const;
    o_cell* the_cell() const;
};

// A spell's one-shot animation over its target cell, in screen space.
class o_spell_effect : public AnimWaiter {
  public:
    InstanceId cell;  // the target cell
    double frame = 0;

    std::string waiter_name() const override { return "spell effect"; }
    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;
    int frame_count() const;
};

// The rising mark of a convoy member (s_heart) or a chest (s_chest): 0 saved, 1 lost.
class o_success_fail_popup : public AnimWaiter {
  public:
    int status_num = 0;
    int age = 0;

    std::string waiter_name() const override { return "success/fail pop-up"; }
    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;
};

// Dust at the feet of a landing unit; it never holds the battle.
class o_unit_puff : public Instance {
  public:
    double frame = 0;
    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;
};

// The battle's shared particle system and its two particle types. It stays from its first
// use to the program's end and never holds the battle.
class o_gui_particles : public Instance {
  public:
    ParticleSystem ps{6000};
    ParticleType parts_spark_destroy, parts_unit_evac;
    int wait_for_anim = 0;

    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui_end() override;
    void on_alarm(int which) override;
    void dump_fields(DumpFields& out) const override;
};

// The particle owner of the scene, made on first use.
o_gui_particles& gui_particles(Scene& scene);
// A burst of `count` spark-burst particles of one colour at a screen point.
void spark_burst(Scene& scene, double sx, double sy, int count, Colour colour);
// A unit left the board: the evacuation particles rise more slowly from now on.
void unit_removed_particles(Scene& scene);

// Creators (the battle's requests). Positions are board positions unless said otherwise.
// The pop-ups already tied to the cell go first; dy shifts the new one (negative: higher).
o_boost_popup* create_boost_popup(Scene& scene, o_cell& cell, const std::string& sprite, int dir,
                                  double dy);
// Removes the pop-ups of a cell (null: all).
void remove_boost_popups(Scene& scene, const o_cell* cell);
o_spell_effect* create_spell_effect(Scene& scene, o_cell& cell, const std::string& sprite);
// At a board point.
o_success_fail_popup* create_success_fail_popup(Scene& scene, const std::string& sprite,
                                                int status, double x, double y);
o_unit_puff* create_unit_puff(Scene& scene, double x, double y, double xscale, double yscale);

// Every effect of the board goes (the board is removed or a snapshot is read); none applies.
void destroy_board_effects(Scene& scene);

}  // namespace kv
