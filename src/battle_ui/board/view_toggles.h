#pragma once
// The plan view and the danger view, and the column of toggle buttons that holds their latches.
// The column is kept hidden: the plan view is held with Shift, the right mouse button, a long
// tap on phones or by hovering the end-turn button; the danger view only by its latch, which
// nothing on screen offers while the column is hidden.
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"

namespace kv {

class o_game;
class Scene;

// The usual view of the player's turn: no plan or danger view, no zones of a chosen card,
// no unit hovered, no cell previewing an action.
bool view_is_usual(const o_game& g);

class o_gui_show_toggle : public Instance {
  public:
    int fixed = 0, mouse_over = 0;
    std::string hint;
    Colour blend_bg{128, 128, 128}, blend_frm{0x36, 0x36, 0x36}, blend_fg{255, 225, 0};
    InstanceId column;

    void on_create() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

  protected:
    void look(bool pressed);
};

class o_gui_show_orderplan : public o_gui_show_toggle {
  public:
    int old_show_plan = 0;
    void on_end_step() override;
    void dump_fields(DumpFields& out) const override;
};

class o_gui_show_dangers : public o_gui_show_toggle {
  public:
    void on_step() override;
};

class o_gui_overlay_control_main : public Instance {
  public:
    InstanceId b1, b2;  // the plan toggle, the danger toggle
    int count = 2;

    void on_create() override;
    void on_step() override;
    void on_destroy() override;
    void on_draw_gui() override {}
    void dump_fields(DumpFields& out) const override;
};

// The fade's rise each frame: by 0.1 up to within 0.05 of 1, where it snaps to 1.
double arrow_alpha_next(double a);

}  // namespace kv
