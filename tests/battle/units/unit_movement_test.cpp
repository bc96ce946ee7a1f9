#include <gtest/gtest.h>

#include "battle/controller/helpers.h"
#include "battle/enemy/suitability.h"
#include "battle/fixtures/unit_board.h"

namespace kv {
namespace {

using test::test_kind;
using test::UnitBoard;

// A 6 x 5 board (middle row 2) with a few cells changed: "col,row=letter".
struct PathCase {
    const char* name;
    std::vector<std::pair<std::pair<int, int>, const char*>> terrain;
    int stop_on_unpreferred;
    const char* expected;
};

class PlannedPath : public ::testing::TestWithParam<PathCase> {};

// Straight ahead first, then the diagonal toward the middle row, then the other one; liked
// terrain before tolerated terrain; lakes never.
TEST_P(PlannedPath, FromTheMiddleRow) {
    const PathCase& pc = GetParam();
    UnitBoard b;
    b.build({"PPPPPP", "PPPPPP", "PPPPPP", "PPPPPP", "PPPPPP"});
    for (const auto& [pos, letter] : pc.terrain) {
        b.at(pos.first, pos.second)->type = *tile_type(letter);
    }
    Unit k = test_kind("a");
    k.move_speed = 3;
    k.stop_on_unpreferred = pc.stop_on_unpreferred;
    BattleUnit* u = b.put(0, 2, 1, k);
    unit_move_planning(*u);
    EXPECT_EQ(UnitBoard::path(*u), pc.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Terrain, PlannedPath,
    ::testing::Values(
        PathCase{"liked_straight", {}, 0, "0,2 1,2 2,2 3,2"},
        // On the middle row "toward the middle" is down; below it, up.
        PathCase{"disliked_straight_takes_liked_diagonal", {{{1, 2}, "F"}}, 0, "0,2 0,3 1,3 2,3"},
        PathCase{"only_disliked_ahead_goes_straight",
                 {{{1, 2}, "F"}, {{0, 3}, "F"}, {{0, 1}, "F"}},
                 0,
                 "0,2 1,2 2,2 3,2"},
        PathCase{"stop_on_disliked", {{{1, 2}, "F"}, {{0, 3}, "F"}, {{0, 1}, "F"}}, 1, "0,2 1,2"},
        PathCase{"lake_and_disliked_take_the_other_diagonal",
                 {{{1, 2}, "L"}, {{0, 3}, "F"}, {{0, 1}, "P"}},
                 0,
                 "0,2 0,1 1,1 2,1"},
        PathCase{
            "all_shut_keeps_its_place", {{{1, 2}, "L"}, {{0, 3}, "M"}, {{0, 1}, "S"}}, 0, "0,2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitPlanning, StopsWhenAnOpponentComesIntoItsZone) {
    UnitBoard b;
    b.build({"PPPPPP", "PPPPPP", "PPPPPP"});
    Unit k = test_kind("a");
    k.move_speed = 5;
    BattleUnit* walker = b.put(0, 1, 1, k);
    BattleUnit* enemy = b.put(4, 1, 2, test_kind("e"));
    enemy->type.move_speed = 2;
    unit_move_planning(*walker);
    EXPECT_EQ(UnitBoard::path(*walker), "0,1 1,1 2,1 3,1");
    ASSERT_EQ(walker->enemies_in_los.size(), 1u);
    EXPECT_EQ(walker->enemies_in_los[0], enemy->cell);
    EXPECT_EQ(walker->next_attack_has_no_choice, 1);

    // Side 2 walks left; already facing an opponent it plans one cell.
    unit_move_planning(*enemy);
    EXPECT_EQ(UnitBoard::path(*enemy), "4,1 3,1 2,1");
    b.put(3, 1, 1, test_kind("b"));
    unit_move_planning(*enemy);
    EXPECT_EQ(UnitBoard::path(*enemy), "4,1");
}

TEST(UnitPlanning, SpeedZeroAndJustSpawnedStayPut) {
    UnitBoard b;
    b.build({"PPPP", "PPPP"});
    Unit k = test_kind("a");
    k.move_speed = 0;
    BattleUnit* still = b.put(0, 0, 1, k);
    BattleUnit* fresh = b.put(0, 1, 1, test_kind("b"));
    fresh->just_spawned = 1;
    b.put(1, 1, 2, test_kind("e"));
    unit_move_planning(*still);
    unit_move_planning(*fresh);
    EXPECT_EQ(UnitBoard::path(*still), "0,0");
    EXPECT_EQ(UnitBoard::path(*fresh), "0,1");
    EXPECT_TRUE(fresh->enemies_in_los.empty());  // sees nothing until the next turn
}

TEST(UnitPlanning, FarEdgeAndOwnEdge) {
    UnitBoard b;
    b.build({"PPPPPP", "PPPPPP", "PPPPPP"});
    Unit k = test_kind("a");
    k.move_speed = 5;
    BattleUnit* out = b.put(3, 0, 1, k);
    BattleUnit* back = b.put(3, 2, 1, k);
    back->dir = -1;  // a reversing boost
    choose_unit_atk_zones(*back);
    Unit e = test_kind("e", "none");
    e.move_speed = 5;
    BattleUnit* enemy = b.put(2, 1, 2, e);
    unit_move_planning(*out);
    unit_move_planning(*back);
    unit_move_planning(*enemy);
    EXPECT_EQ(UnitBoard::path(*out), "3,0 4,0 5,0");
    EXPECT_EQ(UnitBoard::path(*back), "3,2 2,2 1,2 0,2");
    EXPECT_EQ(UnitBoard::path(*enemy), "2,1 1,1 0,1");
    EXPECT_TRUE(is_exit_for(*out, b.at(5, 0)));
    EXPECT_FALSE(is_exit_for(*back, b.at(0, 2)));  // its own edge is no way out
    EXPECT_TRUE(is_exit_for(*enemy, b.at(0, 1)));
}

TEST(UnitPlanning, ConvoyFollowsTheRoadToTheTower) {
    UnitBoard b;
    b.build({"PPPPPP", "PPPPPP", "PPPPPP"});
    for (int col = 0; col < 5; ++col) b.state.board.road_cells.push_back(b.at(col, 1));
    b.state.board.road_stop = b.at(4, 1);
    Unit t = test_kind("T", "none");
    t.road_user = 1;
    t.move_speed = 9;
    BattleUnit* convoy = b.put(1, 1, 3, t);
    unit_move_planning(*convoy);
    EXPECT_EQ(UnitBoard::path(*convoy), "1,1 2,1 3,1 4,1");

    b.put(3, 1, 1, test_kind("a"));  // a unit on the road holds it up
    unit_move_planning(*convoy);
    EXPECT_EQ(UnitBoard::path(*convoy), "1,1 2,1");
}

TEST(UnitMovement, WalksItsPlanStepByStep) {
    UnitBoard b;
    b.build({"PPPPPP", "PPFPPP", "PPPPPP"});
    Unit k = test_kind("a");
    k.move_speed = 3;
    BattleUnit* u = b.put(0, 1, 1, k);
    unit_move_planning(*u);
    ASSERT_EQ(UnitBoard::path(*u), "0,1 1,1 2,2 3,2");  // round the forest at (2,1)
    o_cell* start = u->cell;
    for (int i = 1; i < static_cast<int>(u->step_order.size()); ++i) {
        unit_move_execute(*u, i);
        EXPECT_EQ(u->state, "move");
        EXPECT_EQ(u->cell, u->step_order[static_cast<std::size_t>(i)]);
        EXPECT_EQ(u->cell->unit, u);
        ASSERT_TRUE(b.settle());
    }
    EXPECT_EQ(start->unit, nullptr);
    EXPECT_DOUBLE_EQ(u->x, b.at(3, 2)->x);
    EXPECT_DOUBLE_EQ(u->y, b.at(3, 2)->y);

    // A cell taken after the plan was made is never shared.
    unit_move_planning(*u);
    ASSERT_EQ(UnitBoard::path(*u), "3,2 4,2 5,2");
    BattleUnit* late = b.put(4, 2, 1, test_kind("b"));
    unit_move_execute(*u, 1);
    EXPECT_EQ(u->cell, b.at(3, 2));
    EXPECT_EQ(b.at(4, 2)->unit, late);
    EXPECT_EQ(b.at(3, 2)->unit, u);
}

// Where planned moves end, with the players of the units ending there, in the order they
// were visited; against the snapshot while a tile swap is chosen.
TEST(UnitPlanning, StopsOfAllPlans) {
    UnitBoard b;
    b.build({"PPPPPP", "PPPPPP", "PPPPPP"});
    BattleUnit* a = b.put(1, 1, 1, test_kind("a", "none"));
    BattleUnit* e = b.put(3, 1, 2, test_kind("e", "none"));
    Unit still = test_kind("s", "none");
    still.move_speed = 0;
    BattleUnit* s = b.put(0, 0, 1, still);
    for (BattleUnit* u : {a, e, s}) unit_move_planning(*u);
    unit_move_find_all_stops(b.units);
    ASSERT_EQ(b.state.all_unit_stops.size(), 1u);  // both walk into (2,1); "s" stays
    EXPECT_EQ(b.state.all_unit_stops[0].cell, b.at(2, 1));
    EXPECT_EQ(b.state.all_unit_stops[0].color, (std::vector<int>{1, 2}));

    b.state.all_unit_stops_static = b.state.all_unit_stops;
    b.units.cell_change_mode = 1;
    unit_move_find_all_stops(b.units);
    EXPECT_TRUE(b.state.all_unit_stops_changes.empty());
    e->player = 3;  // the same cell with another player list is a change
    unit_move_find_all_stops(b.units);
    ASSERT_EQ(b.state.all_unit_stops_changes.size(), 1u);
    EXPECT_EQ(b.state.all_unit_stops_changes[0].color, (std::vector<int>{1, 3}));
}

// A pusher walking into a row of units shoves the whole chain one cell, the far end first.
class PushChain : public ::testing::Test {
  protected:
    void SetUp() override {
        b.build({"PPPPPP", "PPPPPP", "PPPPPP"});
        pusher_kind = test_kind("p", "none");
        pusher_kind.can_push = 1;
        pusher_kind.move_speed = 1;
    }
    BattleUnit* line_up(int first_col, std::vector<std::string> kinds) {
        BattleUnit* p = b.put(first_col, 1, 1, pusher_kind);
        int col = first_col + 1;
        for (const std::string& k : kinds) {
            Unit u = test_kind(k, "none");
            if (k == "T") u.road_user = 1;
            if (k == "N") u.non_pushable = 1;
            chain.push_back(b.put(col++, 1, 2, u));
        }
        return p;
    }
    UnitBoard b;
    Unit pusher_kind;
    std::vector<BattleUnit*> chain;
};

TEST_F(PushChain, MovesFromTheFarEnd) {
    BattleUnit* p = line_up(0, {"a", "b"});
    unit_move_planning(*p);
    ASSERT_EQ(UnitBoard::path(*p), "0,1 1,1");  // it may walk into a pushable unit
    unit_move_execute(*p, 1);
    // Every cell is taken at once, each by one unit.
    EXPECT_EQ(UnitBoard::where(p), "1,1");
    EXPECT_EQ(UnitBoard::where(chain[0]), "2,1");
    EXPECT_EQ(UnitBoard::where(chain[1]), "3,1");
    EXPECT_EQ(p->pushed, 0);         // the starter jumps,
    EXPECT_EQ(chain[0]->pushed, 1);  // the others slide
    EXPECT_EQ(b.at(0, 1)->unit, nullptr);
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.count_units(), 3);
}

TEST_F(PushChain, LastUnitAtTheEdgeIsPushedOff) {
    BattleUnit* p = line_up(3, {"a", "b"});
    unit_move_planning(*p);
    unit_move_execute(*p, 1);
    EXPECT_EQ(chain[1]->pushed_to_death, 1);
    EXPECT_EQ(UnitBoard::where(chain[0]), "5,1");
    EXPECT_EQ(UnitBoard::where(p), "4,1");
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.count_units(), 2);
    EXPECT_EQ(b.state.frags, "b");  // an enemy death counts
}

TEST_F(PushChain, TerrainItCannotEnterKillsTheShovedUnit) {
    b.at(2, 1)->type = *tile_type("L");
    BattleUnit* p = line_up(0, {"a"});
    unit_move_planning(*p);
    unit_move_execute(*p, 1);
    EXPECT_EQ(chain[0]->pushed_to_death, 1);
    EXPECT_EQ(UnitBoard::where(p), "1,1");
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.count_units(), 1);
}

TEST_F(PushChain, ConvoyIsNeverShovedAside) {
    BattleUnit* p = line_up(0, {"a", "T"});
    chain[1]->player = 3;
    chain[1]->side = 1;
    b.state.zoloto_pool.resize(1);
    chain[1]->zoloto_num = 0;
    b.state.zoloto_pool[0].status = "F";
    b.state.zoloto_pool[0].unit = chain[1];
    unit_move_planning(*p);
    unit_move_execute(*p, 1);
    EXPECT_EQ(chain[1]->pushed_to_death, 1);  // even with room ahead
    EXPECT_EQ(UnitBoard::where(chain[0]), "2,1");
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.state.zoloto_pool[0].status, "K");
    EXPECT_EQ(b.state.zoloto_pool[0].unit, nullptr);
}

TEST_F(PushChain, NonPushableStopsTheChainAndThePlan) {
    BattleUnit* p = line_up(0, {"a", "N"});
    unit_move_planning(*p);
    unit_move_execute(*p, 1);
    // "a" cannot make room, so it goes under; the pusher takes its cell, "N" stays.
    EXPECT_EQ(chain[0]->pushed_to_death, 1);
    EXPECT_EQ(UnitBoard::where(chain[1]), "2,1");
    EXPECT_EQ(UnitBoard::where(p), "1,1");
    ASSERT_TRUE(b.settle());

    // Walking, the pusher never plans into a unit it cannot shove: it goes round.
    unit_move_planning(*p);
    EXPECT_EQ(UnitBoard::path(*p), "1,1 2,2");
}

TEST_F(PushChain, StarterFacingAShutCellStays) {
    BattleUnit* p = line_up(0, {"a"});
    unit_move_planning(*p);
    // The pushed unit turns out to be immovable after the plan was made.
    chain[0]->type.non_pushable = 1;
    unit_move_execute(*p, 1);
    EXPECT_EQ(UnitBoard::where(p), "0,1");
    EXPECT_EQ(p->pushed_to_death, 0);
    EXPECT_EQ(UnitBoard::where(chain[0]), "1,1");
}

// Departures: at the far edge a player's unit goes back to the hand, an enemy is queued to be
// deployed again this turn, a convoy member is escorted out.
TEST(UnitLeaving, AtEitherSide) {
    UnitBoard b;
    b.build({"PPPPPP", "PPPPPP", "PPPPPP"});
    b.state.game_turn = 2;
    b.state.mana = 1;
    b.units.mana_for_our_evac = 2;
    BattleUnit* mine = b.put(5, 0, 1, test_kind("a", "none"));
    BattleUnit* theirs = b.put(0, 1, 2, test_kind("e", "none"));
    BattleUnit* middle = b.put(3, 2, 1, test_kind("m", "none"));
    for (BattleUnit* u : {mine, theirs, middle}) unit_check_for_evac(*u);
    EXPECT_EQ(mine->state, "evac");
    EXPECT_EQ(theirs->state, "evac");
    EXPECT_EQ(middle->state, "idle");
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.count_units(), 1);
    EXPECT_EQ(b.at(5, 0)->unit, nullptr);
    EXPECT_EQ(b.at(0, 1)->unit, nullptr);

    ASSERT_EQ(b.state.unit_pool[1]->size(), 1u);
    EXPECT_EQ((*b.state.unit_pool[1])[0].letter, "a");
    EXPECT_EQ(b.state.mana, 3);
    ASSERT_GT(b.state.ai_deploy_units_full_list.size(), 2u);
    EXPECT_EQ(b.state.ai_deploy_units_full_list[2], "e");
    EXPECT_EQ(b.state.ai_deploy_modes_full_list[2], "1");
    EXPECT_TRUE(contains(b.hooks.log, std::string("spawn card e")));
}

TEST(UnitLeaving, ConvoyAtTheTower) {
    UnitBoard b;
    b.build({"PPPPPP", "PPPPPP"});
    b.state.board.road_stop = b.at(3, 1);
    Unit t = test_kind("T", "none");
    t.road_user = 1;
    BattleUnit* convoy = b.put(3, 1, 3, t);
    b.state.zoloto_pool.resize(1);
    convoy->zoloto_num = 0;
    b.state.zoloto_pool[0].unit = convoy;
    unit_check_for_evac(*convoy);
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.state.zoloto_pool[0].status, "E");
    EXPECT_EQ(b.state.zoloto_pool[0].unit, nullptr);
    EXPECT_TRUE(contains(b.hooks.log, std::string("end check")));
    EXPECT_TRUE(b.state.unit_pool[1]->empty());  // a convoy member is no card
}

}  // namespace
}  // namespace kv
