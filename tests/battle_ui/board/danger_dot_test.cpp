// The danger dot of an enemy that threatens the convoy: armed by its timer, it rises for 80
// frames at normal speed, then settles with its pulsing ring; a view that is not the usual one
// hides the settled dot and takes the ring away, and the usual view brings them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/board/cell_actions.h"
#include "battle_ui/battle_ui_install.h"
#include "battle_ui/board/danger_marks.h"
#include "battle_ui/board/move_plan.h"
#include "battle_ui/fixtures/game_run.h"

namespace kv {
namespace {

// The usual view, and the dot of the last enemy on the board.
o_unit_dangerdot* enemy_dot(test::GameRun& run, BattleUnit** enemy_out) {
    plan_view_flags_reset();
    plan_view_flags().show_plan = plan_view_flags().show_order = 0;
    BattleUnit* enemy = nullptr;
    for (BattleUnit* u : run.game->all_units())
        if (u->side == 2) enemy = u;
    *enemy_out = enemy;
    return enemy ? run.engine().scene().find<o_unit_dangerdot>(enemy->dangerdot) : nullptr;
}

TEST(DangerDot, RisesSettlesPulsesAndHidesOutsideTheUsualView) {
    test::GameRun run(&battle_ui());
    ASSERT_TRUE(run.catalogue_ok);
    ASSERT_TRUE(run.start(test::mission_of("C"))) << run.error;
    ASSERT_TRUE(run.run_to_phase(0));
    for (int i = 0; i < 5; ++i) run.frame();
    Scene& sc = run.engine().scene();
    BattleUnit* enemy = nullptr;
    auto* dot = enemy_dot(run, &enemy);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(dot, nullptr) << "every unit gets its dot";
    // No threat: nothing shows even once armed.
    enemy->danger_for_zoloto = 0;
    dot->alarm[0] = 1;
    run.frame();
    run.frame();
    EXPECT_EQ(dot->ready_to_show, 1);
    EXPECT_EQ(dot->shown, 0);
    enemy->danger_for_zoloto = 1;
    int frames = 0;
    while (dot->anim_step < 1 && frames < 200) {
        run.frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 80, 1) << "80 frames at normal speed";
    EXPECT_EQ(dot->shown, 1);
    EXPECT_LT(dot->y2, enemy->y) << "the dot stands over its unit";
    run.frame();
    auto* ring = sc.find<o_dangerdot_pulse>(dot->pulse);
    ASSERT_NE(ring, nullptr);
    EXPECT_DOUBLE_EQ(ring->step_end, 40);
    EXPECT_DOUBLE_EQ(ring->pause_time, 40);
    // Expanding for 40 frames, resting for 40.
    int seen = 0;
    for (int i = 0; i < 80; ++i) {
        run.frame();
        seen += ring->visible;
    }
    EXPECT_NEAR(seen, 40, 2);
    // A card being played is not the usual view: the settled dot hides and its ring goes.
    // (The plan view's flag is rewritten every frame by its toggle, when one is on the board.)
    run.game->actions().spell_mode = 1;
    run.frame();
    EXPECT_EQ(dot->shown, 0);
    EXPECT_TRUE(dot->pulse.is_none());
    run.game->actions().spell_mode = 0;
    run.frame();
    run.frame();
    EXPECT_EQ(dot->shown, 1);
    EXPECT_FALSE(dot->pulse.is_none());
    // The dot goes with its unit.
    const InstanceId id = dot->id();
    enemy->release_cell();
    enemy->destroy();
    run.frame();
    EXPECT_EQ(sc.find<o_unit_dangerdot>(id), nullptr);
}

// A settled dot outside the planning phase has no ring, and makes none: a ring made there
// would go again in the same update, once a frame for every threatening enemy.
TEST(DangerDot, NoRingIsMadeOutsideThePlanningPhase) {
    test::GameRun run(&battle_ui());
    ASSERT_TRUE(run.catalogue_ok);
    ASSERT_TRUE(run.start(test::mission_of("C"))) << run.error;
    ASSERT_TRUE(run.run_to_phase(0));
    Scene& sc = run.engine().scene();
    BattleUnit* enemy = nullptr;
    auto* dot = enemy_dot(run, &enemy);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(dot, nullptr);
    enemy->danger_for_zoloto = 1;
    dot->alarm[0] = 1;
    for (int i = 0; i < 200 && dot->anim_step < 1; ++i) run.frame();
    run.frame();
    ASSERT_FALSE(dot->pulse.is_none()) << "settled in the planning phase, with its ring";
    for (int phase : {1, 2, 3, 5}) {
        SCOPED_TRACE(phase);
        run.game->st.game_phase = phase;
        for (int i = 0; i < 2; ++i) {
            // Nothing else is made between the two probes but what the dot's update makes.
            const std::uint64_t before = sc.create<Instance>("GUI", 0, 0)->serial();
            dot->on_end_step();
            const std::uint64_t after = sc.create<Instance>("GUI", 0, 0)->serial();
            EXPECT_EQ(after, before + 1) << "a ring was made";
            EXPECT_TRUE(dot->pulse.is_none());
            EXPECT_EQ(dot->pulsation, 0);
        }
    }
    run.game->st.game_phase = 0;
    dot->on_end_step();
    EXPECT_FALSE(dot->pulse.is_none()) << "back in the planning phase the ring comes back";
    EXPECT_EQ(dot->pulsation, 1);
}

// The threat arrows' colour pulses between half and two thirds of the way from white to red,
// never white and never full red, over the controller's 50-frame glow period.
TEST(DangerDot, ArrowColourEasesHalfToTwoThirdsTowardRed) {
    test::GameRun run(&battle_ui());
    ASSERT_TRUE(run.catalogue_ok);
    ASSERT_TRUE(run.start(test::mission_of("C"))) << run.error;
    ASSERT_TRUE(run.run_to_phase(0));
    double lo = 1, hi = 0;
    for (int frame = 0; frame < 100; ++frame) {
        run.frame();
        const Colour c = run.game->color_dd;
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_EQ(static_cast<int>(c.r), 255);
        EXPECT_EQ(static_cast<int>(c.g), static_cast<int>(c.b));
        const double toward_red = 1 - c.g / 255.0;
        EXPECT_GE(toward_red, 0.5 - 0.01);
        EXPECT_LE(toward_red, 2.0 / 3 + 0.01);
        lo = std::min(lo, toward_red);
        hi = std::max(hi, toward_red);
    }
    // A whole pulse is seen: both ends reached.
    EXPECT_NEAR(lo, 0.5, 0.02);
    EXPECT_NEAR(hi, 2.0 / 3, 0.02);
}

}  // namespace
}  // namespace kv
