/*
 * Checks how units plan a path and then walk it. Planning fills step_order from the unit's own
 * cell onward without moving anything; execution takes one index of that plan at a time and moves
 * the unit. Terrain, opponents, board edges, the road and other units cut a plan short or turn it
 * aside. Paths are compared as "col,row" text that starts with the cell the unit stands on.
 */
#include <gtest/gtest.h>

#include "battle/fixtures/unit_board.h"
#include "battle/suitability.h"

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
    // Three steps at most, so a full path shows four cells.
    k.move_speed = 3;
    k.stop_on_unpreferred = pc.stop_on_unpreferred;
    BattleUnit* u = b.put(0, 2, 1, k);
    unit_move_planning(*u);
    EXPECT_EQ(UnitBoard::path(*u), pc.expected);
}

// Rows are staggered: from row 2 the diagonals ahead keep the column, so 0,2 leads to 0,3 or 0,1.
// After a detour the unit goes straight on in its new row instead of returning. With
// stop_on_unpreferred the forest cell is still entered, and the path ends there.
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
    // Speed 5 would reach further, but at 3,1 the opponent on 4,1 is in the zone, so three steps
    // are planned.
    EXPECT_EQ(UnitBoard::path(*walker), "0,1 1,1 2,1 3,1");
    ASSERT_EQ(walker->enemies_in_los.size(), 1u);
    EXPECT_EQ(walker->enemies_in_los[0], enemy->cell);
    EXPECT_EQ(walker->next_attack_has_no_choice, 1);

    // Side 2 walks left; already facing an opponent it plans one cell.
    unit_move_planning(*enemy);
    // The walker still stands on 0,1, as planning moved nobody, so its planned cells are free for
    // this path.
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
    // A unit that stays has a plan of one cell, its own, not an empty one.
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
    // The zone does not follow a dir set by hand, so it has to be chosen again before planning.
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
    // The way out goes by side and not by facing: side 1 leaves at the last column and side 2 at
    // column 0, so the turned unit finds no exit at column 0.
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
    // Speed 9 is more than the road is long, so the path must end at road_stop and not for lack of
    // steps; column 5 stays unused.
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
    // Index 0 is the cell the unit already stands on, so walking starts at 1.
    for (int i = 1; i < static_cast<int>(u->step_order.size()); ++i) {
        unit_move_execute(*u, i);
        EXPECT_EQ(u->state, "move");
        EXPECT_EQ(u->cell, u->step_order[static_cast<std::size_t>(i)]);
        // The new cell is taken as soon as the step begins, before settle() lets the movement
        // finish, so nothing else can claim it meanwhile.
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
    // The step finds 4,2 occupied, so the unit stays on 3,2 and both cells keep their own units.
    unit_move_execute(*u, 1);
    EXPECT_EQ(u->cell, b.at(3, 2));
    EXPECT_EQ(b.at(4, 2)->unit, late);
    EXPECT_EQ(b.at(3, 2)->unit, u);
}

}  // namespace
}  // namespace kv
