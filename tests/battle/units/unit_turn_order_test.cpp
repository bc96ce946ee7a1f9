#include <gtest/gtest.h>

#include "battle/fixtures/unit_board.h"

namespace kv {
namespace {

using test::test_kind;
using test::UnitBoard;

std::string order_letters(const BattleUnits& bu, int player) {
    std::string s;
    const auto& list = bu.turn_order[static_cast<std::size_t>(player)];
    for (std::size_t i = 1; i < list.size(); ++i) {
        const BattleUnit* u = list[i].get();
        s += u ? u->type.letter : "?";
    }
    return s;
}

// Side 1 acts from its front (right) backwards, side 2 from its front (left); a column acts
// top to bottom, and odd rows count half a cell further right.
TEST(UnitTurnOrder, EachSideFromItsFrontByHalfColumns) {
    UnitBoard b;
    b.build({"PPPPPP", "PPPPPP", "PPPPPP", "PPPPPP"});
    b.put(1, 0, 1, test_kind("a"));  // position 2
    b.put(1, 1, 1, test_kind("b"));  // position 3: odd row, half a cell right of "a"
    b.put(4, 2, 1, test_kind("c"));  // position 8
    b.put(4, 0, 1, test_kind("d"));  // position 8, above "c"
    b.put(0, 3, 3, test_kind("T"));  // position 1
    b.put(2, 2, 3, test_kind("t"));  // position 4
    b.put(5, 1, 2, test_kind("x"));  // position 11
    b.put(3, 3, 2, test_kind("y"));  // position 7
    b.put(3, 2, 2, test_kind("z"));  // position 6
    b.put(2, 3, 2, test_kind("w"));  // position 5
    plr_turn_order(b.units);

    EXPECT_EQ(order_letters(b.units, 1), "dcba");
    EXPECT_EQ(order_letters(b.units, 2), "wzyx");
    EXPECT_EQ(order_letters(b.units, 3), "tT");
    for (int p = 1; p <= 3; ++p) {
        EXPECT_TRUE(b.units.turn_order[static_cast<std::size_t>(p)][0].is_none());
    }

    // Numbers: player 1's list, then player 2's, then player 3's.
    turn_order_for_show(b.units);
    std::string shown;
    for (const UnitRef& r : b.units.unit_order) shown += r.get()->type.letter;
    EXPECT_EQ(shown, "dcbawzyxtT");
    EXPECT_EQ(b.units.unit_order[0].get()->order_for_show, 1);
    EXPECT_EQ(b.units.unit_order[9].get()->order_for_show, 10);
}

// A unit belongs to the list of its current player (a controlled enemy acts with player 1).
TEST(UnitTurnOrder, ListedUnderCurrentPlayer) {
    UnitBoard b;
    b.build({"PPPP", "PPPP"});
    BattleUnit* e = b.put(3, 0, 2, test_kind("e"));
    b.put(1, 0, 1, test_kind("a"));
    e->player = 1;
    plr_turn_order(b.units);
    EXPECT_EQ(order_letters(b.units, 1), "ea");
    EXPECT_EQ(order_letters(b.units, 2), "");
}

// Units that vanish in the middle of a turn leave handles that resolve to nothing.
TEST(UnitTurnOrder, GoneUnitsResolveToNothing) {
    UnitBoard b;
    b.build({"PPPP", "PPPP"});
    BattleUnit* a = b.put(1, 0, 1, test_kind("a"));
    b.put(2, 0, 1, test_kind("b"));
    o_cell* cell = a->cell;
    plr_turn_order(b.units);
    const UnitRef ref = b.units.turn_order[1][2];
    ASSERT_EQ(ref.get(), a);

    a->destroy();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(cell->unit, nullptr);  // the cell forgets it at once
    b.frame();                       // freed
    EXPECT_EQ(ref.get(), nullptr);

    // A new unit in the freed slot does not answer to the old handle.
    BattleUnit* c = b.put(1, 0, 1, test_kind("c"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ref.get(), nullptr);
    turn_order_for_show(b.units);
    ASSERT_EQ(b.units.unit_order.size(), 1u);  // the stale entry is skipped
    EXPECT_EQ(b.units.unit_order[0].get()->type.letter, "b");

    // The same for a unit that lives outside any scene.
    BattleUnit loose;
    const UnitRef loose_ref(&loose);
    EXPECT_EQ(loose_ref.get(), &loose);
    loose.destroy();
    EXPECT_EQ(loose_ref.get(), nullptr);
}

}  // namespace
}  // namespace kv
