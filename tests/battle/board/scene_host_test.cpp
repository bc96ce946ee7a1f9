#include <gtest/gtest.h>

#include "battle/board/scene_board_host.h"
#include "battle/controller/battle_setup.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/rng.h"

namespace kv {
namespace {

// The controller's way: cells and units live in the scene, the board only points at them.
TEST(SceneBoardHost, BoardInstancesLiveOnTheirLayers) {
    log_set_quiet(true);
    clear_unit_kinds();
    for (const char* code : {"r", "T"}) register_unit_kind(code, [](Unit&) {});
    Scene scene;
    SceneBoardHost host(scene);
    BattleState b;
    b.board.host = &host;
    MissionArgs m;
    m.map = "RNDS53211";
    m.enemies = "rrr";
    m.convoy = 2;
    Rng rng(4);
    RunState run;
    run.zoloto_possible_types = "T";
    ASSERT_TRUE(start_new_battle(b, m, run, rng));
    EXPECT_EQ(scene.count<o_cell>(), 42);
    for (const o_cell* c : b.board.all_cells) EXPECT_EQ(c->layer_name(), "Tiles");
    create_units_plr3(b, run, rng);
    EXPECT_EQ(scene.count<o_unit>(), 2);
    EXPECT_EQ(b.board.road_cells[0]->unit->layer_name(), "Units");

    // A new board replaces the old one: its cells and units leave the scene.
    ASSERT_TRUE(start_new_battle(b, m, run, rng));
    EXPECT_EQ(scene.count<o_cell>(), 42);
    EXPECT_EQ(scene.count<o_unit>(), 0);
    clear_unit_kinds();
    log_set_quiet(false);
}

}  // namespace
}  // namespace kv
