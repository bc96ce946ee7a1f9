#include "rules/zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "rules/unit.h"

namespace kv {
namespace {

// An offset in half-cell widths across and rows down. On an odd row the target lies half a
// width nearer to the unit's column, so x > 0 is 2x - 1 half widths and x < 0 is 2x + 1.
std::pair<int, int> doubled(cell_xy c) {
    if (c.y % 2 == 0) return {2 * c.x, c.y};
    return {c.x > 0 ? 2 * c.x - 1 : 2 * c.x + 1, c.y};
}

int distance(cell_xy c) {
    const auto [dx, dy] = doubled(c);
    return std::abs(dy) + std::max(0, (std::abs(dx) - std::abs(dy)) / 2);
}

// Hex distance between two cells of offset rows whose odd rows sit half a cell right.
int cube_distance(int c1, int r1, int c2, int r2) {
    const int q1 = c1 - (r1 - (r1 & 1)) / 2, q2 = c2 - (r2 - (r2 & 1)) / 2;
    const int dq = q1 - q2, dr = r1 - r2;
    return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

// All cells at hex distance d, as doubled offsets.
std::set<std::pair<int, int>> ring(int d) {
    std::set<std::pair<int, int>> out;
    for (int dy = -d; dy <= d; ++dy)
        for (int dx = -2 * d; dx <= 2 * d; ++dx)
            if ((dx + dy) % 2 == 0 &&
                std::abs(dy) + std::max(0, (std::abs(dx) - std::abs(dy)) / 2) == d)
                out.insert({dx, dy});
    return out;
}

// The six straight lines at distance d: ahead, down-forward, up-forward and their mirrors.
std::set<std::pair<int, int>> lines_at(int d, bool forward_only) {
    std::set<std::pair<int, int>> out = {{2 * d, 0}, {d, d}, {d, -d}};
    if (!forward_only) out.insert({{-2 * d, 0}, {-d, d}, {-d, -d}});
    return out;
}

std::set<std::pair<int, int>> as_set(std::span<const cell_xy> cells) {
    std::set<std::pair<int, int>> out;
    for (const cell_xy& c : cells) out.insert(doubled(c));
    return out;
}

std::set<std::pair<int, int>> forward(std::set<std::pair<int, int>> s) {
    std::erase_if(s, [](const auto& p) { return p.first <= 0; });
    return s;
}
std::set<std::pair<int, int>> backward(std::set<std::pair<int, int>> s) {
    std::erase_if(s, [](const auto& p) { return p.first >= 0; });
    return s;
}
void add(std::set<std::pair<int, int>>& to, const std::set<std::pair<int, int>>& from) {
    to.insert(from.begin(), from.end());
}

struct ShapeCase {
    const char* name;
    std::size_t cells;
    std::set<std::pair<int, int>> expected;  // as doubled offsets; empty: checked elsewhere
};

std::vector<ShapeCase> shape_cases() {
    auto semi = [](std::initializer_list<int> ds) {
        std::set<std::pair<int, int>> s;
        for (int d : ds) add(s, forward(ring(d)));
        return s;
    };
    auto circle = [](std::initializer_list<int> ds) {
        std::set<std::pair<int, int>> s;
        for (int d : ds) add(s, ring(d));
        return s;
    };
    auto lines = [](std::initializer_list<int> ds, bool fwd = true) {
        std::set<std::pair<int, int>> s;
        for (int d : ds) add(s, lines_at(d, fwd));
        return s;
    };
    auto front = [](std::initializer_list<int> ds) {
        std::set<std::pair<int, int>> s;
        for (int d : ds) s.insert({2 * d, 0});
        return s;
    };
    auto u = [&](std::set<std::pair<int, int>> a, const std::set<std::pair<int, int>>& b) {
        add(a, b);
        return a;
    };
    return {
        {"none", 0, {}},
        {"semi_1", 3, semi({1})},
        {"semi_2", 5, semi({2})},
        {"semi_12", 8, semi({1, 2})},
        {"semi_23", 8, u(semi({2}), lines({3}))},
        // The lists of these two hold less of ring 3 than the whole forward half; the lists
        // are what the game plays, so only their own cells are checked (below).
        {"semi_3_lines_4", 10, {}},
        {"semi_34", 16, {}},
        {"circle_1", 6, circle({1})},
        {"circle_12", 18, circle({1, 2})},
        {"circle_13", 24, circle({1, 3})},
        {"circle_12_lines_3", 24, u(circle({1, 2}), lines({3}, false))},
        {"circle_12345", 90, circle({1, 2, 3, 4, 5})},
        {"front_1", 1, front({1})},
        {"front_12", 2, front({1, 2})},
        {"front_123", 3, front({1, 2, 3})},
        {"front_12345", 5, front({1, 2, 3, 4, 5})},
        {"pawn_1", 2, {{1, 1}, {1, -1}}},
        {"pawn_12", 4, {{1, 1}, {1, -1}, {2, 2}, {2, -2}}},
        {"lines_12", 6, lines({1, 2})},
        {"lines_123", 9, lines({1, 2, 3})},
        {"lines_23", 6, lines({2, 3})},
        {"lines_1234", 12, lines({1, 2, 3, 4})},
        {"lines_234", 9, lines({2, 3, 4})},
        {"lines_2345", 12, lines({2, 3, 4, 5})},
        {"lines_23456", 15, lines({2, 3, 4, 5, 6})},
        {"lines_123456", 36, lines({1, 2, 3, 4, 5, 6}, false)},
        {"semi_2_lines_3", 16, u(u(semi({2}), backward(ring(2))), lines({3}, false))},
        {"cannon_dw", 4, {{6, 0}, {8, 0}, {7, 1}, {7, -1}}},
        {"diamond", 4, {{2, 0}, {4, 0}, {3, 1}, {3, -1}}},
    };
}

TEST(ZoneShapes, AllTwentyNineShapesCoverTheirCells) {
    const auto cases = shape_cases();
    ASSERT_EQ(cases.size(), 29u);
    ASSERT_EQ(zone_shape_names().size(), 29u);
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(std::find(zone_shape_names().begin(), zone_shape_names().end(), c.name),
                  zone_shape_names().end());
        Unit u;
        apply_atk_zone(u, c.name);
        ASSERT_EQ(u.attack_cells.size(), c.cells);
        const auto cells = as_set(u.attack_cells);
        EXPECT_EQ(cells.size(), c.cells) << "a cell is listed twice";
        for (const cell_xy& o : u.attack_cells)
            EXPECT_FALSE(o.x == 0 && o.y % 2 != 0) << "x 0 on an odd row has no cell";
        if (!c.expected.empty()) {
            EXPECT_EQ(cells, c.expected);
        }
    }
}

TEST(ZoneShapes, ShapesWithOnlyTheirListToGoBy) {
    // Forward cells only, at the distances the name gives.
    const std::pair<const char*, std::set<int>> cases[] = {{"semi_3_lines_4", {3, 4}},
                                                           {"semi_34", {3, 4}}};
    for (const auto& [name, dists] : cases) {
        SCOPED_TRACE(name);
        const auto cells = zone_shape(name);
        ASSERT_FALSE(cells.empty());
        for (const cell_xy& c : cells) {
            EXPECT_GT(doubled(c).first, 0);
            EXPECT_TRUE(dists.count(distance(c))) << c.x << "," << c.y;
        }
    }
    // "semi_3_lines_4": its distance-4 cells lie on the three forward lines.
    for (const cell_xy& c : zone_shape("semi_3_lines_4"))
        if (distance(c) == 4) {
            EXPECT_TRUE(lines_at(4, true).count(doubled(c)));
        }
}

TEST(ZoneShapes, BothFacingsOnEvenAndOddRows) {
    for (std::string_view name : zone_shape_names()) {
        SCOPED_TRACE(std::string(name));
        Unit u;
        apply_atk_zone(u, name);
        ASSERT_EQ(u.attack_cells_pos, u.attack_cells);
        ASSERT_EQ(u.attack_cells_neg.size(), u.attack_cells.size());
        for (std::size_t i = 0; i < u.attack_cells.size(); ++i) {
            const cell_xy p = u.attack_cells_pos[i], n = u.attack_cells_neg[i];
            EXPECT_EQ(n.x, -p.x);
            EXPECT_EQ(n.y, p.y);
            // Mirrored across the unit's column: same distance, opposite side.
            EXPECT_EQ(distance(n), distance(p));
            EXPECT_EQ(doubled(n).first, -doubled(p).first);
            // From a unit on an even and on an odd row the target is the same hex step:
            // resolve it on offset rows (odd rows half a cell right) and measure in cube
            // coordinates, independently of the doubled offsets above.
            for (int row : {4, 5}) {
                for (const cell_xy o : {p, n}) {
                    const int col = 7;
                    const int tx = 2 * col + (row & 1) + doubled(o).first;
                    const int trow = row + o.y;
                    ASSERT_EQ((tx - (trow & 1)) % 2, 0) << o.x << "," << o.y;
                    const int tcol = (tx - (trow & 1)) / 2;
                    EXPECT_EQ(cube_distance(col, row, tcol, trow), distance(o));
                }
            }
        }
    }
}

TEST(ZoneShapes, OrderOfTheLists) {
    Unit u;
    apply_atk_zone(u, "circle_1");
    const CellList mirrored = {{-1, 1}, {-1, -1}, {-1, 0}, {1, 1}, {1, -1}, {1, 0}};
    EXPECT_EQ(u.attack_cells_neg, mirrored);
    const CellList right = {{1, 1}, {1, -1}, {1, 0}, {-1, 1}, {-1, -1}, {-1, 0}};
    EXPECT_EQ(u.attack_cells, right);

    apply_atk_zone(u, "circle_12");
    for (const CellList* l : {&u.attack_cells_pos, &u.attack_cells_neg}) {
        EXPECT_EQ((*l)[12], (cell_xy{0, -2}));
        EXPECT_EQ((*l)[13], (cell_xy{0, 2}));
    }
    apply_atk_zone(u, "cannon_dw");
    EXPECT_EQ(u.attack_cells.back(), (cell_xy{3, 0}));
    EXPECT_EQ(u.attack_cells_neg.front(), (cell_xy{-4, 0}));
}

TEST(ZoneShapes, OddRowOffsetsAtDistanceTwo) {
    // (2,1) is one and a half widths right and a row down: a neighbour of (1,0).
    EXPECT_EQ(doubled({2, 1}), std::make_pair(3, 1));
    EXPECT_EQ(distance({2, 1}), 2);
    EXPECT_TRUE(ring(1).count({3 - 2, 1 - 0}));
    // (1,2) is one width right, two rows down.
    EXPECT_EQ(doubled({1, 2}), std::make_pair(2, 2));
    EXPECT_EQ(distance({1, 2}), 2);
}

TEST(ZoneShapes, NoZoneAndReplacement) {
    Unit u;
    apply_atk_zone(u, "circle_12345");
    ASSERT_EQ(u.attack_cells.size(), 90u);
    for (std::optional<std::string_view> name :
         {std::optional<std::string_view>("none"), std::optional<std::string_view>("Semi_1"),
          std::optional<std::string_view>(""), std::optional<std::string_view>("semi_1 "),
          std::optional<std::string_view>()}) {
        apply_atk_zone(u, "lines_123456");
        apply_atk_zone(u, name);
        EXPECT_TRUE(u.attack_cells.empty());
        EXPECT_TRUE(u.attack_cells_pos.empty());
        EXPECT_TRUE(u.attack_cells_neg.empty());
    }
    EXPECT_TRUE(zone_shape("none").empty());
    EXPECT_TRUE(is_zone_shape("none"));
    EXPECT_FALSE(is_zone_shape("semi_9"));
    // A later shape replaces an earlier one whole.
    apply_atk_zone(u, "circle_12345");
    apply_atk_zone(u, "semi_12");
    EXPECT_EQ(u.attack_cells.size(), 8u);
    EXPECT_EQ(u.attack_cells_neg.size(), 8u);
}

}  // namespace
}  // namespace kv
