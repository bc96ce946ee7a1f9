#pragma once
// What the search player's copies of a battle shed: the battle interface's own instances.
// A copy plays without the interface's seam, so these would only redo their per-frame work
// (every cell's overlays, the turn order's cards, the danger dots) for nobody.
#include "battle/battle_runner_lib.h"
#include "battle_ui/battle_effects.h"
#include "battle_ui/cell_frame.h"
#include "battle_ui/danger_marks.h"
#include "battle_ui/o_new_turn_announce.h"
#include "battle_ui/o_unitorder.h"
#include "battle_ui/zone_overlays.h"
#include "platform/engine/scene.h"

namespace kv {

inline void shed_battle_ui(Scene& s) {
    s.destroy_all<o_cell_overlay>();
    s.destroy_all<o_cell_overlay1>();
    s.destroy_all<o_cell_overlay2>();
    s.destroy_all<o_unitorder_dummy>();
    s.destroy_all<o_unitorder_main>();
    s.destroy_all<o_unit_dangerdot>();
    s.destroy_all<o_dangerdot_pulse>();
    s.destroy_all<o_gui_particles>();
    s.destroy_all<o_new_turn_announce>();
    s.flush();
}

// Call once, before the first battle, in a program that installs the battle interface.
inline void install_runner_copy_shedding() {
    set_copy_shedding(&shed_battle_ui);
}

}  // namespace kv
