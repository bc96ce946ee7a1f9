#pragma once
// The counters of the hand panel's actions area: the action hex (sparks, six slots), the mana
// counter and the hover area of the unit counter that the panel draws. They follow the
// panel's anchors, show what has arrived of the battle's sparks and mana, burst when those are
// spent and explain themselves in a hint.
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/particles.h"

namespace kv {

class o_game;
class o_box_menu;

class o_gui_counter : public Instance {
  public:
    InstanceId panel;
    std::string hint;  // the hint text at the pointer
    int mouse_over = 0;
    ParticleSystem particles{800};

    void on_end_step() override;
    void on_draw() override {}
    o_game* battle() const;
    o_box_menu* box() const;
    // Whether the hint shows this frame (pointer on it, hints on, phase 0 or 5).
    bool hint_shown() const;

  protected:
    // Anchor x on the panel.
    virtual double anchor_x(const o_box_menu& p) const = 0;
    virtual void follow(o_game&) {}
};

class o_gui_energy_hex : public o_gui_counter {
  public:
    std::string text_hex, text_hint, text_hint2;  // looked up again every end update
    int last_sparks = -1;                          // to see sparks spent
    // The centre hint of a pending paid action: "action_hex_hint2" with the energy mark
    // (mode 1) or two sparks (mode 2); "" when nothing pending costs sparks.
    std::string spend_hint;
    int spend_hint_mode = 0;

    void on_create() override;
    void on_step() override;
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;
    // The burst of spent sparks (timer 0 of the hex).
    void burst();

  protected:
    double anchor_x(const o_box_menu& p) const override;
    void follow(o_game& g) override;
};

class o_gui_mana_icon : public o_gui_counter {
  public:
    int last_mana = -1;
    int last_spell_mode = 0;

    void on_create() override;
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;
    // The burst of a cast (timer 0 of the counter).
    void burst();

  protected:
    double anchor_x(const o_box_menu& p) const override;
    void follow(o_game& g) override;
};

class o_gui_unit_limit_icon : public o_gui_counter {
  public:
    void on_create() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

  protected:
    double anchor_x(const o_box_menu& p) const override;
};

// Made by the panel's creation, gone with the panel.
void create_counters(Scene& scene, const o_box_menu& panel);
void destroy_counters(Scene& scene);

// The mana counter's hint from the run's values.
std::string mana_hint_text(int start_mana, int mana_per_turn, int mana_limit);

}  // namespace kv
