#pragma once
// The phase banner: a two-line caption over a spreading ink stain. Once its entry has run it
// moves the battle to the next phase, once; the phase then entered dismisses it and it shrinks
// away.
#include <string>

#include "platform/engine/instance.h"

namespace kv {

class o_new_turn_announce : public Instance {
  public:
    std::string text1, text2, text3;
    InstanceId game;  // the controller it advances
    int disappearing = 0;
    double step = 0;
    double scale1 = 2, scale2 = 2, target_scale = 1;
    double alpha1 = 0.1, alpha2 = 0.1;
    double ink_stain_distort_scale = 2;
    double scale_dir = -1;
    bool advanced = false;  // the phase was moved on

    // Steps into the entry at which the phase moves on.
    static constexpr double kAdvanceStep = 65;
    // The stain's art is larger than the size its scale grows for.
    static constexpr double kInkArt = 0.4;

    // The caption's lines show from these steps on.
    bool line1_shown() const { return step > 5; }
    bool line2_shown() const { return step > 15; }

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void on_draw_gui_end() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;
};

}  // namespace kv
