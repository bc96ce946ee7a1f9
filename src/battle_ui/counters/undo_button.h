#pragma once
// The undo button: a small round button beside the end-turn button that reloads the snapshot
// taken at the start of the turn (or of the opening deployment). It is offered once an action
// has been committed this turn and, in easy mode, also while the units act.
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"

namespace kv {

class o_game;

class o_gui_undo_button : public Instance {
  public:
    // The disc sits right of the origin, so that it can still be seen when the origin lies left
    // of the screen's edge (the automatic phases' anchor).
    static constexpr double kDiscX = 300, kDiscY = 100, kRadius = 80;  // at image scale 1

    void on_create() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui() override;

    int ready = 0;
    int mouse_over = 0;
    std::string hint;
    Colour blend_bg = c_white, blend_frm = c_white, blend_fg = c_white;

    // Whether a screen-space point is on the disc.
    bool covers(double px, double py) const;
};

// Whether the battle shows the button, and whether it takes an undo now.
bool undo_button_visible(const o_game& g, bool easy_mode);
bool undo_button_ready(const o_game& g, bool easy_mode);

// The undo itself: the selection and previews go, then the turn's snapshot is read back.
void undo_turn(o_game& g);

// The undo button's picture (idempotent).
void undo_button_art_register();

}  // namespace kv
