/*
 * Decides whether something on screen still holds the battle, and reports holds that last too
 * long. The check asks the units first and the effects second, and stops at the first one found.
 */
#include "battle/units/wait_anim.h"

#include <string_view>

#include "battle/board/cell.h"
#include "platform/engine/scene.h"
#include "platform/log.h"

namespace kv {

bool anything_animates(Scene& scene, int game_phase, std::string* what) {
    bool found = false;
    scene.each<o_unit>([&](o_unit& u) {
        // Asked several times a frame: the state's length decides most units at once.
        if (u.wait_for_anim == 0 && std::string_view(u.state) == "idle") return true;
        found = true;
        if (what) {
            *what = "unit " + u.type.letter + " of player " + std::to_string(u.player) +
                    " in state \"" + u.state + "\"" +
                    (u.wait_for_anim ? " with wait_for_anim" : "");
        }
        return false;
    });
    if (found) return true;
    // The count spans all scenes, so zero settles the matter, while any other value still needs
    // the search of this scene.
    if (WaitFlag::held_anywhere() == 0) return false;
    const bool player_phase = game_phase == 0 || game_phase == 5;
    scene.each<AnimWaiter>([&](AnimWaiter& w) {
        if (w.wait_for_anim == 0) return true;
        if (player_phase && !w.holds_player_phases) return true;
        found = true;
        if (what) *what = w.waiter_name();
        return false;
    });
    return found;
}

bool StallWatch::tick(bool waiting, const std::string& what) {
    if (!waiting) {
        frames_ = 0;
        return false;
    }
    ++frames_;
    // With a limit of 600, frames 600 and 1200 report. A limit of zero or less turns reports off
    // and never reaches the modulo.
    if (limit_ <= 0 || frames_ % limit_ != 0) return false;
    log_warn("battle: waiting " + std::to_string(frames_) + " frames for " + what);
    return true;
}

}  // namespace kv
