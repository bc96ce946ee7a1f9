#pragma once
// What the search player's copies of a battle shed: every cell's overlays, the turn order's
// cards and the danger dots, which the interface's end update, order calls and dot hook keep
// (a copy does without those) and which would only redo their per-frame work for nobody; and
// the overlays again whenever a cell's animation has made them all anew.
#include "battle_ui/board/cell_frame.h"
#include "battle_ui/board/danger_marks.h"
#include "battle_ui/board/zone_overlays.h"
#include "battle_ui/counters/o_unitorder.h"
#include "platform/engine/scene.h"
#include "tools/battle_runner_lib.h"

namespace kv {

// `whole`: as the copy begins. Otherwise a cell's animation on the board has just made every
// cell's overlays again (mid-frame): all of them go but the frames that animate, which the
// battle waits on.
inline void shed_battle_ui(Scene& s, bool whole) {
    s.destroy_all<o_cell_overlay>();
    s.destroy_all<o_cell_overlay1>();
    if (!whole) {
        s.each<o_cell_overlay2>([](o_cell_overlay2& f) {
            if (!f.animating()) f.destroy();
        });
        return;
    }
    s.destroy_all<o_cell_overlay2>();
    s.destroy_all<o_unitorder_dummy>();
    s.destroy_all<o_unitorder_main>();
    s.destroy_all<o_unit_dangerdot>();
    s.destroy_all<o_dangerdot_pulse>();
    s.flush();
}

// Call once, before the first battle, in a program that installs the battle interface.
inline void install_runner_copy_shedding() {
    set_copy_shedding(&shed_battle_ui);
}

}  // namespace kv
