// The battle controller as the application object sees it.
#include "battle/controller/o_game.h"
#include "platform/engine/scene.h"
#include "shell/shell_links.h"

namespace kv {

Instance* ShellLinks::battle(Scene& scene) {
    return scene.first<o_game>();
}

int ShellLinks::battle_phase(const Instance& controller) {
    const auto* g = dynamic_cast<const o_game*>(&controller);
    return g ? g->st.game_phase : -1;
}

void ShellLinks::destroy_battle(Scene& scene) {
    // Only active instances are visited: the caller wakes the kept battle first.
    scene.destroy_all<o_game>();
}

}  // namespace kv
