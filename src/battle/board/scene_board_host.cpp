/*
 * Forwards the board's requests to the scene, which makes the objects on a layer chosen by type.
 * Single destroys ignore null, while destroy_all_units reaches every o_unit in the scene.
 */
#include "battle/board/scene_board_host.h"

#include "platform/engine/scene.h"

namespace kv {

o_cell* SceneBoardHost::create_cell(double x, double y) {
    return scene_.create<o_cell>("Tiles", x, y);
}

void SceneBoardHost::destroy_cell(o_cell* cell) {
    if (cell) cell->destroy();
}

o_unit* SceneBoardHost::create_unit(double x, double y) {
    return scene_.create<o_unit>("Units", x, y);
}

void SceneBoardHost::destroy_unit(o_unit* unit) {
    if (unit) unit->destroy();
}

void SceneBoardHost::destroy_all_units() {
    scene_.each<o_unit>([](o_unit& u) { u.destroy(); });
}

}  // namespace kv
