#include "battle/board/hex.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/board/board.h"
#include "battle/controller/helpers.h"

namespace kv {
namespace {

TEST(Helpers, RollWrapsAroundThePeriod) {
    struct Case {
        double value, step, period, expect;
    };
    const Case cases[] = {
        {5, 1, 6, 0}, {2, 3, 6, 5}, {0, -1, 6, 5}, {0.9, 0.2, 1, 0.1}, {0, 0, 6, 0}, {5, 13, 6, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(roll(c.value, c.step, c.period), c.expect, 1e-9)
            << c.value << " + " << c.step << " mod " << c.period;
    }
    // No period to wrap into: no division by zero, the sum comes back.
    EXPECT_EQ(roll(3, 2, 0), 5);
}

TEST(Helpers, BetweenContainsAndCleanup) {
    EXPECT_TRUE(between(3, 3, 5));
    EXPECT_TRUE(between(5, 3, 5));
    EXPECT_FALSE(between(6, 3, 5));
    EXPECT_FALSE(between(2.99, 3.0, 5.0));

    const std::vector<std::string> words = {"a", "bb", "c"};
    EXPECT_TRUE(contains(words, std::string("bb")));
    EXPECT_FALSE(contains(words, std::string("b")));

    auto shared = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3});
    auto other_holder = shared;
    array_cleanup(shared);
    EXPECT_TRUE(other_holder->empty());
    std::shared_ptr<std::vector<int>> none;
    array_cleanup(none);  // nothing to clean, nothing happens
    std::vector<int>* no_list = nullptr;
    array_cleanup(no_list);
}

// The odd-row rule of the offsets, from both row parities.
TEST(HexOffsets, OffsetTargetOnBothRowParities) {
    struct Case {
        int col, row, x, y, want_col, want_row;
    };
    const Case cases[] = {
        // even row 2, column 4
        {4, 2, 1, 0, 5, 2},
        {4, 2, -1, 0, 3, 2},
        {4, 2, 1, 1, 4, 3},   // lower right
        {4, 2, 0, 1, 4, 3},   // the same cell as (1, 1)
        {4, 2, -1, 1, 3, 3},  // lower left
        {4, 2, 1, -1, 4, 1},
        {4, 2, -1, -1, 3, 1},
        {4, 2, 0, 2, 4, 4},
        {4, 2, 2, 1, 5, 3},
        {4, 2, -2, -1, 2, 1},
        // odd row 3, column 4
        {4, 3, 1, 1, 5, 4},
        {4, 3, 0, 1, 5, 4},
        {4, 3, -1, 1, 4, 4},
        {4, 3, 1, -1, 5, 2},
        {4, 3, -1, -1, 4, 2},
        {4, 3, 2, 1, 6, 4},
        {4, 3, -2, 1, 3, 4},
        {4, 3, 1, 3, 5, 6},
    };
    for (const Case& c : cases) {
        const GridPos p = hex_offset_target(c.col, c.row, c.x, c.y);
        EXPECT_EQ(p, (GridPos{c.want_col, c.want_row}))
            << "from (" << c.col << "," << c.row << ") offset (" << c.x << "," << c.y << ")";
    }
}

// The grid rule picks the cell whose hexagon holds the point a pixel lookup aims at.
TEST(HexOffsets, GridRuleMatchesThePixelLookup) {
    HexGeometry g;
    for (int row = 0; row < 2; ++row) {
        for (int y = -4; y <= 4; ++y) {
            for (int x = -3; x <= 3; ++x) {
                const Point c = hex_cell_center(g, 5, row + 4);
                const Point d = hex_offset_pixels(g, x, y);
                const GridPos t = hex_offset_target(5, row + 4, x, y);
                EXPECT_TRUE(
                    hex_contains_point(g, hex_cell_center(g, t.col, t.row), {c.x + d.x, c.y + d.y}))
                    << "row " << row + 4 << " offset " << x << "," << y;
            }
        }
    }
}

TEST(HexGeometry, CellCentresFollowTheLayout) {
    HexGeometry g{100, 116, 1.02};
    const Point a = hex_cell_center(g, 0, 0);
    EXPECT_DOUBLE_EQ(a.x, 0.52 * 100 + 20);
    EXPECT_DOUBLE_EQ(a.y, 0.51 * 116 + 30);
    const Point b = hex_cell_center(g, 2, 1);
    EXPECT_DOUBLE_EQ(b.x, 1.02 * 100 * 2.5 + 72);
    EXPECT_DOUBLE_EQ(b.y, 1.02 * (0.75 * 116 - 1) + 0.51 * 116 + 30);
}

// A small plain board with chosen terrains and occupants for the neighbour and sight tests.
class SmallBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        board.host = &host;
        board.build_grid(9, 6);
        for (o_cell* c : board.all_cells) c->type = *tile_type("P");
    }
    void set(int col, int row, const char* letter) {
        board.at(col, row)->type = *tile_type(letter);
    }
    o_cell* at(int col, int row) { return board.at(col, row); }

    OwningBoardHost host;
    Board board;
};

TEST_F(SmallBoard, ShiftCellOnEdgesAndTrims) {
    // Both row parities, both edges.
    EXPECT_EQ(shift_cell(at(0, 2), -1, 0), nullptr);
    EXPECT_EQ(shift_cell(at(0, 2), -1, 1), nullptr);   // even row: lower left is column -1
    EXPECT_EQ(shift_cell(at(0, 3), -1, 1), at(0, 4));  // odd row: lower left stays in column 0
    EXPECT_EQ(shift_cell(at(0, 3), -1, 0), nullptr);
    EXPECT_EQ(shift_cell(at(8, 3), 1, 1), nullptr);  // odd row: lower right is column 9
    EXPECT_EQ(shift_cell(at(8, 2), 1, 1), at(8, 3));
    EXPECT_EQ(shift_cell(at(8, 2), 1, 0), nullptr);
    EXPECT_EQ(shift_cell(at(3, 0), 1, -1), nullptr);
    EXPECT_EQ(shift_cell(at(3, 5), -1, 1), nullptr);
    EXPECT_EQ(shift_cell(at(3, 3), 0, 0), nullptr);  // never itself
    EXPECT_EQ(shift_cell(at(3, 3), 0, 1), shift_cell(at(3, 3), 1, 1));
    EXPECT_EQ(shift_cell(at(3, 2), 0, 1), shift_cell(at(3, 2), 1, 1));

    board.remove_cell(0, 1);
    EXPECT_EQ(shift_cell(at(1, 1), -1, 0), nullptr);  // a trimmed cell is no cell
    EXPECT_EQ(shift_cell(at(0, 2), 1, -1), nullptr);
}

TEST_F(SmallBoard, LineOfSightTable) {
    struct Case {
        const char* what;
        GridPos from, to;
        bool forest_vision;
        bool expect;
    };
    set(3, 2, "F");  // forest between (2,2) and (4,2)
    set(5, 3, "M");
    set(4, 3, "M");  // mountains between (3,3) and (6,3)
    set(6, 1, "M");  // between (6,0) and (7,2)
    set(7, 4, "M");  // between (6,3) and (7,5)
    o_unit blocker;
    at(2, 4)->unit = &blocker;  // a unit between (1,4) and (3,4)
    const Case cases[] = {
        {"neighbour across a mountain", {4, 3}, {5, 3}, false, true},
        {"itself", {4, 4}, {4, 4}, false, false},
        {"forest blocks", {2, 2}, {4, 2}, false, false},
        {"forest vision sees through", {2, 2}, {4, 2}, true, true},
        {"mountains block even with forest vision", {3, 3}, {6, 3}, true, false},
        {"unit in between blocks", {1, 4}, {3, 4}, false, false},
        {"open plain, long row", {0, 5}, {8, 5}, false, true},
        {"from an even row, a mountain two rows down", {6, 0}, {7, 2}, false, false},
        {"from an even row, open", {2, 0}, {3, 2}, false, true},
        {"from an odd row, a mountain two rows down", {6, 3}, {7, 5}, false, false},
        {"from an odd row, open", {0, 1}, {1, 3}, false, true},
        {"open diagonal", {1, 0}, {3, 4}, false, true},
        {"diagonal neighbour, odd row", {4, 3}, {5, 4}, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(los_between_cells(at(c.from.col, c.from.row), at(c.to.col, c.to.row),
                                    c.forest_vision, nullptr),
                  c.expect)
            << c.what;
    }
    // The viewer itself never blocks; occupants ignored in the hypothetical check.
    EXPECT_TRUE(los_between_cells(at(1, 4), at(3, 4), false, &blocker));
    EXPECT_TRUE(los_between_cells_no_units(at(1, 4), at(3, 4), false));
    EXPECT_FALSE(los_between_cells_no_units(at(2, 2), at(4, 2), false));
}

TEST_F(SmallBoard, SightPointOnABorderIsClearWhenEitherCellIs) {
    // From (1,2) to (3,5) the middle sample falls on the border of (2,3) and (2,4).
    set(2, 3, "M");
    EXPECT_TRUE(los_between_cells(at(1, 2), at(3, 5), false, nullptr));
    set(2, 4, "M");
    EXPECT_FALSE(los_between_cells(at(1, 2), at(3, 5), false, nullptr));
}


// The sight rule worked out from scratch: sample points a cell width apart, each touching a
// see-through (and, with units counted, free) cell among those within two rows and columns.
bool sight_from_scratch(const Board& b, const o_cell* from, const o_cell* to, bool forest_vision,
                        bool count_units, const o_unit* viewer) {
    const double dx = to->base_x - from->base_x, dy = to->base_y - from->base_y;
    const double step = b.geom.hex_width * b.geom.gridborder;
    const double row_step = b.geom.gridborder * (0.75 * b.geom.hex_height - 1);
    const Point origin = hex_cell_center(b.geom, 0, 0);
    const long n = std::lround(std::sqrt(dx * dx + dy * dy) / step);
    if (n == 0) return false;
    for (long i = 1; i < n; ++i) {
        const Point p{from->base_x + dx * i / n, from->base_y + dy * i / n};
        const int row0 = static_cast<int>(std::floor((p.y - origin.y) / row_step));
        const int col0 = static_cast<int>(std::floor((p.x - origin.x) / step));
        bool clear = false;
        for (const o_cell* c : b.all_cells) {
            if (std::abs(c->grid_x - col0) > 2 || std::abs(c->grid_y - row0) > 2) continue;
            const bool open = c->type.visibility == 1 || (c->type.letter == "F" && forest_vision);
            if (!open || (count_units && c->unit && c->unit != viewer)) continue;
            clear = clear || hex_meets_disc(b.geom, {c->base_x, c->base_y}, p, 20);
        }
        if (!clear) return false;
    }
    return true;
}

// Sight lines asked again after the board changed under them answer as if asked first: tiles
// swapped, units moved, a cell removed, the geometry changed, the board built anew.
TEST_F(SmallBoard, SightLinesFollowEveryChangeOfTheBoard) {
    o_unit a, b2;
    auto compare_all = [&](const char* after) {
        int differ = 0;
        for (const o_cell* f : board.all_cells) {
            for (const o_cell* t : board.all_cells) {
                for (int fv = 0; fv <= 1; ++fv) {
                    const bool want = sight_from_scratch(board, f, t, fv, true, &a);
                    const bool want_free = sight_from_scratch(board, f, t, fv, false, nullptr);
                    differ += los_between_cells(f, t, fv, &a) != want;
                    differ += los_between_cells_no_units(f, t, fv) != want_free;
                }
            }
        }
        EXPECT_EQ(differ, 0) << after;
    };
    set(3, 2, "F");
    set(5, 3, "M");
    compare_all("first asked");
    set(4, 2, "M");  // a tile swapped
    set(3, 2, "P");
    compare_all("tiles swapped");
    at(4, 4)->unit = &b2;  // a unit comes between
    compare_all("a unit placed");
    at(4, 4)->unit = nullptr;  // and moves on
    at(2, 1)->unit = &b2;
    at(6, 4)->unit = &a;  // the viewer itself
    compare_all("units moved");
    at(2, 1)->unit = nullptr;
    at(6, 4)->unit = nullptr;
    board.remove_cell(4, 3);  // a hole where a cell was
    board.remove_cell(2, 3);
    compare_all("cells removed");
    board.geom.hex_width *= 1.5;  // wider cells: the same centres now lie closer in steps
    compare_all("geometry changed");
    board.build_grid(7, 8);
    for (o_cell* c : board.all_cells) c->type = *tile_type("P");
    set(3, 3, "M");
    set(2, 5, "F");
    compare_all("board built anew");
}

}  // namespace
}  // namespace kv
