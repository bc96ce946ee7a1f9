/*
 * Plays headless battles frame by frame and checks that a side's turn and the battle's phases come
 * to an end. duel() takes two neighbouring cells from free_pair() and puts a player unit beside an
 * enemy there while the battle waits in phase 0. In the strike tests, ending the turn leads to
 * phase 1, and the test waits for that phase to pass within a frame limit, so a hang shows up as a
 * failure.
 */
#include <gtest/gtest.h>

#include "battle/units/movement.h"
#include "battle_ui/fixtures/game_run.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

// A free cell of the middle row with a free cell to its right, both plain enough for kind.
o_cell* free_pair(BattleState& b, const Unit& kind) {
    // The last column is left out: with a width of 9 the search tries columns 2 to 6, so the
    // right-hand cell is at most column 7.
    const int row = b.board.grid_height / 2;
    for (int col = 2; col + 1 < b.board.grid_width - 1; ++col) {
        o_cell* a = b.board.at(col, row);
        o_cell* c = b.board.at(col + 1, row);
        if (a && c && !a->unit && !c->unit && !a->on_road() && !c->on_road() &&
            terrain_enterable(kind, a) && terrain_enterable(kind, c)) {
            return a;
        }
    }
    return nullptr;
}

struct Duel {
    BattleUnit* mine = nullptr;
    BattleUnit* enemy = nullptr;
};

// Sets a unit of the player next to an enemy it can strike at the start of turn 1.
Duel duel(GameRun& r) {
    Duel d;
    auto f = unit_type("f");
    auto e = unit_type("r");
    if (!f || !e) return d;
    o_cell* a = free_pair(r.st(), *f);
    if (!a) return d;
    d.mine = create_battle_unit(r.game->units, a, *f, 1);
    d.enemy = create_battle_unit(r.game->units, r.st().board.at(a->grid_x + 1, a->grid_y), *e, 2);
    return d;
}

TEST(Sequencer, AnAttackWhoseTargetVanishesStillEndsTheSide) {
    GameRun r;
    r.game->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(0, 40000, true));
    Duel d = duel(r);
    ASSERT_TRUE(d.mine && d.enemy);
    // The id is taken while the unit lives; after destroy() the pointer must not be followed, but
    // the id can still be looked up.
    const InstanceId enemy = d.enemy->id();
    r.game->end_turn_pressed();
    ASSERT_TRUE(r.run_until([&] { return r.game->units.anim_attk_phase == 2; }, 2000, false))
        << "the unit never chose its target";
    // The target leaves the board before the strike.
    d.enemy->release_cell();
    d.enemy->destroy();
    EXPECT_FALSE(r.engine().scene().exists(enemy));
    EXPECT_TRUE(r.run_until([&] { return r.phase() != 1; }, 3000, false))
        << "the player's side never ended: " << d.mine->attack_status;
}

TEST(Sequencer, PlayerUnitStrikesItsNeighbourInItsTurn) {
    GameRun r;
    r.game->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(0, 40000, true));
    Duel d = duel(r);
    ASSERT_TRUE(d.mine && d.enemy);
    // The strike may kill the enemy, and then this reference yields null where a raw pointer would
    // dangle.
    const UnitRef enemy(d.enemy);
    const int hp = d.enemy->current_hp, armour = d.enemy->current_armor;
    r.game->end_turn_pressed();
    ASSERT_TRUE(r.run_until([&] { return r.phase() != 1; }, 5000, false));
    BattleUnit* e = enemy.get();
    // Health and armour are added up so that a hit taken by armour alone counts as damage; a dead
    // enemy counts too.
    EXPECT_TRUE(!e || e->current_hp + e->current_armor < hp + armour) << "no damage was dealt";
    EXPECT_EQ(d.mine->turn_is_done, 1);
}

TEST(Phases, OpeningDeploymentEndsByItselfWithNoDeploymentsLeft) {
    GameRun r;
    RunState run;
    run.deploys_available = 0;
    ASSERT_TRUE(r.start(mission_of("C"), run));
    ASSERT_TRUE(r.run_to_phase(4, 40000, false));
    EXPECT_EQ(r.phase_string(), "8 9 5 4");
}

TEST(Phases, BattleEndSendsThePlayersUnitsBackToTheHand) {
    GameRun r;
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(0, 40000, true));
    Duel d = duel(r);
    ASSERT_TRUE(d.mine);
    const UnitRef mine(d.mine);
    const std::size_t hand = r.st().hand().size();
    // With each member marked "K", ending the turn sets battle_ending and goes from phase 0 to 12
    // instead of to the strikes.
    for (Zoloto& z : r.st().zoloto_pool) z.status = "K";
    r.game->end_turn_pressed();
    EXPECT_EQ(r.phase(), 12);
    EXPECT_EQ(r.st().battle_ending, 1);
    ASSERT_TRUE(r.run_to_phase(10, 5000, false));
    EXPECT_TRUE(mine.is_none());
    EXPECT_EQ(r.st().hand().size(), hand + 1);
    EXPECT_TRUE(r.phase_string().ends_with("0 12 11 10"));
}

}  // namespace
}  // namespace kv
