#include <gtest/gtest.h>

#include <algorithm>

#include "battle/fixtures/unit_board.h"
#include "battle/units/wait_anim.h"
#include "platform/engine/scene.h"

namespace kv {
namespace {

using test::test_kind;
using test::UnitBoard;

// One side's turn the way the controller drives it, without its timers: each unit in order
// plans, then strikes or steps, the board settling after every action.
void play_side(UnitBoard& b, int player) {
    // A phase starts with every unit ready (nobody has attacked in it yet).
    for (BattleUnit* u : board_units(b.state)) u->attack_status = "ready";
    plr_turn_order(b.units);
    turn_order_for_show(b.units);
    const auto order = b.units.turn_order[static_cast<std::size_t>(player)];
    for (std::size_t i = 1; i < order.size(); ++i) {
        BattleUnit* u = order[i].get();
        if (!u || u->just_spawned || u->current_hp < 0) continue;
        unit_move_planning(*u);
        const int steps = static_cast<int>(u->step_order.size()) - 1;
        for (int step = 0;; ++step) {
            u = order[i].get();
            if (!u || u->current_hp < 0) break;
            attack_array(*u, u->cell);
            if (!u->enemies_in_los.empty()) {
                choose_enemy_to_attack(*u);
                if (u->enemy_to_attack) {
                    attack_execute(*u, u->enemy_to_attack);
                } else {
                    attack_execute_all(*u, u->enemies_in_los);
                }
                ASSERT_TRUE(b.settle());
                break;
            }
            if (step >= steps) break;
            unit_move_execute(*u, step + 1);
            ASSERT_TRUE(b.settle());
            if ((u = order[i].get())) unit_check_for_evac(*u);
            ASSERT_TRUE(b.settle());
        }
        if ((u = order[i].get())) u->turn_is_done = 1;
    }
}

// Two small armies walk into each other; everything ends idle, on its own cell, one unit to
// a cell, and the dead are gone from the board and the order.
TEST(UnitTurn, TwoArmiesMeet) {
    UnitBoard b;
    b.build({"PPPPPPPP", "PPFPPSPP", "PPPPPPPP", "PPPPPPPP"});
    Unit knight = test_kind("k");
    knight.extra_hp = 1;
    knight.move_speed = 2;
    Unit archer = test_kind("a", "front_123");
    archer.attack_type = "ranged";
    Unit brute = test_kind("b");
    brute.can_push = 1;
    brute.move_speed = 2;
    Unit orc = test_kind("o");
    orc.attack_back = 1;
    orc.move_speed = 2;
    b.put(1, 0, 1, knight);
    b.put(0, 2, 1, archer);
    b.put(1, 3, 1, brute);
    b.put(6, 0, 2, orc);
    b.put(7, 2, 2, orc);
    b.put(6, 3, 2, orc);
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        play_side(b, 1);
        play_side(b, 2);
        int on_board = 0;
        for (BattleUnit* u : board_units(b.state)) {
            ++on_board;
            EXPECT_EQ(u->state, "idle");
            EXPECT_EQ(u->wait_for_anim, 0);
            EXPECT_EQ(u->attacked, 0);
            EXPECT_EQ(u->cell->unit, u);
            EXPECT_DOUBLE_EQ(u->x, u->cell->x);
            EXPECT_GE(u->current_hp, 0);
        }
        EXPECT_EQ(on_board, b.count_units());
    }
    // Every unit that is gone either died (counted once) or left the board.
    const auto left =
        std::count_if(b.hooks.log.begin(), b.hooks.log.end(),
                      [](const std::string& s) { return s.starts_with("evacuated"); });
    EXPECT_EQ(static_cast<int>(b.state.frags_all_sides.size() + static_cast<std::size_t>(left)),
              6 - b.count_units());

    // What happened: the brute fell to an orc, the knight and the orc it struck fell together
    // (the orc struck back), the archer shot an orc, the last orc walked off and is queued.
    EXPECT_EQ(b.state.frags_all_sides, "boko");
    EXPECT_EQ(b.state.frags, "oo");
    ASSERT_EQ(b.count_units(), 1);
    EXPECT_EQ(UnitBoard::where(board_units(b.state).front()), "4,2");
    std::string hand;
    for (const Unit& u : *b.state.unit_pool[1]) hand += u.letter;
    EXPECT_EQ(hand, "bk");
    EXPECT_EQ(b.state.ai_deploy_units_full_list.at(0), "o");
}


// The animation gate hears every effect's hold as it is set and cleared, whatever happens to
// the effect holding it: destroyed while holding, copied, assigned, in another scene.
TEST(AnimationGate, SeesEveryHoldOfAnEffect) {
    struct Effect : AnimWaiter {};
    const long before = WaitFlag::held_anywhere();
    Scene scene, other;
    Effect* a = scene.create<Effect>("FX", 0, 0);
    Effect* b = scene.create<Effect>("FX", 0, 0);
    Effect* c = other.create<Effect>("FX", 0, 0);
    EXPECT_FALSE(anything_animates(scene, 2));
    b->wait_for_anim = 1;
    EXPECT_TRUE(anything_animates(scene, 2));
    b->wait_for_anim = 1;  // set twice, cleared once
    b->wait_for_anim = 0;
    EXPECT_FALSE(anything_animates(scene, 2));
    c->wait_for_anim = 1;  // a hold in another scene does not hold this one
    EXPECT_FALSE(anything_animates(scene, 2));
    EXPECT_TRUE(anything_animates(other, 2));
    c->wait_for_anim = 0;
    EXPECT_FALSE(anything_animates(other, 2));
    a->wait_for_anim = 2;
    {
        const WaitFlag copy = a->wait_for_anim;  // a copy holds as its original, and lets go
        EXPECT_EQ(static_cast<int>(copy), 2);
        EXPECT_EQ(WaitFlag::held_anywhere(), before + 2);
    }
    EXPECT_EQ(WaitFlag::held_anywhere(), before + 1);
    EXPECT_TRUE(anything_animates(scene, 2));
    b->wait_for_anim = a->wait_for_anim;
    a->wait_for_anim = 0;
    EXPECT_TRUE(anything_animates(scene, 2)) << "b holds now";
    b->destroy();  // gone while holding
    scene.flush();
    EXPECT_FALSE(anything_animates(scene, 2));
    EXPECT_EQ(WaitFlag::held_anywhere(), before);
    a->wait_for_anim = 1;
    EXPECT_TRUE(anything_animates(scene, 2));
    a->holds_player_phases = false;
    EXPECT_FALSE(anything_animates(scene, 0)) << "it holds the automatic phases only";
}

}  // namespace
}  // namespace kv
