/*
 * Holds the attack-zone shapes as constant offset lists and hands them out by name. zone_shape
 * looks a name up in kShapes and returns a view of its list, and apply_atk_zone copies that list
 * and its mirror into a unit's record. The lists and names have static storage, so a returned span
 * stays valid as long as the program runs and a lookup allocates nothing. A new shape needs its
 * list, its row in kShapes and the array sizes changed together.
 */
#include "rules/zones.h"

#include <algorithm>
#include <array>

#include "rules/unit.h"

namespace kv {
namespace {

// Owns nothing: both members are views, so a row may point only at a string literal and at an
// array that outlives the table.
struct Shape {
    std::string_view name;
    std::span<const cell_xy> cells;
};

// Offsets facing right, in list order. Where the family descriptions and these lists differ,
// the lists are what the game plays.
constexpr cell_xy kSemi1[] = {{1, 1}, {1, -1}, {1, 0}};
constexpr cell_xy kSemi2[] = {{1, -2}, {2, -1}, {2, 0}, {2, 1}, {1, 2}};
// kSemi1 followed by kSemi2, so the adjacent cells stand before those two steps away and win a tie
// between equal targets.
constexpr cell_xy kSemi12[] = {{1, 1}, {1, -1}, {1, 0}, {1, -2}, {2, -1}, {2, 0}, {2, 1}, {1, 2}};
// Of the third ring only (3,0), (2,3) and (2,-3) are here, the next cells of the three straight
// lines.
constexpr cell_xy kSemi23[] = {{1, -2}, {2, -1}, {2, 0}, {2, 1}, {1, 2}, {3, 0}, {2, 3}, {2, -3}};
constexpr cell_xy kSemi3Lines4[] = {{3, 0}, {4, 0}, {3, -1}, {3, 1},  {2, -2},
                                    {2, 2}, {2, 3}, {2, -3}, {2, -4}, {2, 4}};
constexpr cell_xy kSemi34[] = {{3, 0}, {4, 0}, {3, -1}, {4, -1}, {3, 1},  {4, 1},  {2, -2}, {3, -2},
                               {2, 2}, {2, 3}, {3, 2},  {3, 3},  {2, -3}, {3, -3}, {2, -4}, {2, 4}};
constexpr cell_xy kCircle1[] = {{1, 1}, {1, -1}, {1, 0}, {-1, 1}, {-1, -1}, {-1, 0}};
constexpr cell_xy kCircle12[] = {{1, 1},  {1, -1}, {1, 0},  {-1, 1}, {-1, -1}, {-1, 0},
                                 {2, 0},  {1, 2},  {1, -2}, {-2, 0}, {-1, 2},  {-1, -2},
                                 {0, -2}, {0, 2},  {2, -1}, {2, 1},  {-2, -1}, {-2, 1}};
// The full first ring (6 cells) and the full third (18); a unit two steps away is out of reach.
constexpr cell_xy kCircle13[] = {{1, 1},   {1, -1}, {1, 0},  {-1, 1},  {-1, -1}, {-1, 0},
                                 {3, 0},   {3, -1}, {3, 1},  {2, -2},  {2, 2},   {2, 3},
                                 {2, -3},  {1, 3},  {1, -3}, {-3, 0},  {-3, -1}, {-3, 1},
                                 {-2, -2}, {-2, 2}, {-2, 3}, {-2, -3}, {-1, 3},  {-1, -3}};
constexpr cell_xy kCircle12Lines3[] = {{1, 1},  {1, -1}, {1, 0},  {-1, 1}, {-1, -1}, {-1, 0},
                                       {2, 0},  {3, 0},  {1, 2},  {2, 3},  {1, -2},  {2, -3},
                                       {-2, 0}, {-3, 0}, {-1, 2}, {-2, 3}, {-1, -2}, {-2, -3},
                                       {0, -2}, {0, 2},  {2, -1}, {2, 1},  {-2, -1}, {-2, 1}};
// All five rings, 6 + 12 + 18 + 24 + 30 = 90 cells. They are grouped by side, not by ring: every
// cell with x of 0 or more comes before the first with a negative x, so a tie favours the front.
constexpr cell_xy kCircle12345[] = {
    {1, 0},   {2, 0},   {3, 0},   {4, 0},   {5, 0},   {1, -1},  {2, -1},  {3, -1},  {4, -1},
    {5, -1},  {1, 1},   {2, 1},   {3, 1},   {4, 1},   {5, 1},   {0, -2},  {1, -2},  {2, -2},
    {3, -2},  {4, -2},  {0, 2},   {1, 2},   {2, 2},   {3, 2},   {4, 2},   {1, -3},  {2, -3},
    {3, -3},  {4, -3},  {1, 3},   {2, 3},   {3, 3},   {4, 3},   {0, -4},  {1, -4},  {2, -4},
    {3, -4},  {0, 4},   {1, 4},   {2, 4},   {3, 4},   {1, -5},  {2, -5},  {3, -5},  {1, 5},
    {2, 5},   {3, 5},   {-1, 0},  {-2, 0},  {-3, 0},  {-4, 0},  {-5, 0},  {-1, -1}, {-2, -1},
    {-3, -1}, {-4, -1}, {-5, -1}, {-1, 1},  {-2, 1},  {-3, 1},  {-4, 1},  {-5, 1},  {-1, -2},
    {-2, -2}, {-3, -2}, {-4, -2}, {-1, 2},  {-2, 2},  {-3, 2},  {-4, 2},  {-1, -3}, {-2, -3},
    {-3, -3}, {-4, -3}, {-1, 3},  {-2, 3},  {-3, 3},  {-4, 3},  {-1, -4}, {-2, -4}, {-3, -4},
    {-1, 4},  {-2, 4},  {-3, 4},  {-1, -5}, {-2, -5}, {-3, -5}, {-1, 5},  {-2, 5},  {-3, 5}};
constexpr cell_xy kFront1[] = {{1, 0}};
constexpr cell_xy kFront12[] = {{1, 0}, {2, 0}};
constexpr cell_xy kFront123[] = {{1, 0}, {2, 0}, {3, 0}};
constexpr cell_xy kFront12345[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
constexpr cell_xy kPawn1[] = {{1, 1}, {1, -1}};
constexpr cell_xy kPawn12[] = {{1, -2}, {1, 1}, {1, -1}, {1, 2}};
constexpr cell_xy kLines12[] = {{1, 1}, {1, -1}, {1, 0}, {2, 0}, {1, 2}, {1, -2}};
constexpr cell_xy kLines123[] = {{1, 1}, {1, -1}, {1, 0},  {2, 0}, {3, 0},
                                 {1, 2}, {2, 3},  {1, -2}, {2, -3}};
constexpr cell_xy kLines23[] = {{2, 0}, {3, 0}, {1, 2}, {2, 3}, {1, -2}, {2, -3}};
constexpr cell_xy kLines1234[] = {{1, 1}, {1, -1}, {1, 0}, {2, 0},  {3, 0},  {4, 0},
                                  {1, 2}, {2, 3},  {2, 4}, {1, -2}, {2, -3}, {2, -4}};
constexpr cell_xy kLines234[] = {{2, 0}, {3, 0},  {4, 0},  {1, 2}, {2, 3},
                                 {2, 4}, {1, -2}, {2, -3}, {2, -4}};
constexpr cell_xy kLines2345[] = {{2, 0}, {3, 0}, {4, 0},  {5, 0},  {1, 2},  {2, 3},
                                  {2, 4}, {3, 5}, {1, -2}, {2, -3}, {2, -4}, {3, -5}};
constexpr cell_xy kLines23456[] = {{2, 0},  {3, 0},  {4, 0},  {5, 0},  {6, 0},
                                   {1, 2},  {2, 3},  {2, 4},  {3, 5},  {3, 6},
                                   {1, -2}, {2, -3}, {2, -4}, {3, -5}, {3, -6}};
// On a slanting line x grows only on every second row: (1,1), (1,2), (2,3), (2,4), (3,5), (3,6).
// All six directions are listed, so mirroring gives the same cells in another order, now with the
// left side first.
constexpr cell_xy kLines123456[] = {
    {1, 0},  {2, 0},  {3, 0},  {4, 0},   {5, 0},   {6, 0},   {1, 1},   {1, 2},   {2, 3},
    {2, 4},  {3, 5},  {3, 6},  {1, -1},  {1, -2},  {2, -3},  {2, -4},  {3, -5},  {3, -6},
    {-1, 0}, {-2, 0}, {-3, 0}, {-4, 0},  {-5, 0},  {-6, 0},  {-1, 1},  {-1, 2},  {-2, 3},
    {-2, 4}, {-3, 5}, {-3, 6}, {-1, -1}, {-1, -2}, {-2, -3}, {-2, -4}, {-3, -5}, {-3, -6}};
constexpr cell_xy kSemi2Lines3[] = {{1, -2}, {2, -1},  {2, 0},   {2, 1},  {1, 2},  {3, 0},
                                    {2, 3},  {2, -3},  {-2, 0},  {-3, 0}, {-1, 2}, {-2, 3},
                                    {-2, 1}, {-1, -2}, {-2, -1}, {-2, -3}};
constexpr cell_xy kCannonDw[] = {{4, 0}, {4, 1}, {4, -1}, {3, 0}};
constexpr cell_xy kDiamond[] = {{1, 0}, {2, 1}, {2, -1}, {2, 0}};

// The order here is also the order of zone_shape_names. The size must equal the number of rows: a
// spare row would have an empty name, and is_zone_shape would then accept an empty string.
const std::array<Shape, 29> kShapes = {{
    {"none", {}},
    {"semi_1", kSemi1},
    {"semi_2", kSemi2},
    {"semi_12", kSemi12},
    {"semi_23", kSemi23},
    {"semi_3_lines_4", kSemi3Lines4},
    {"semi_34", kSemi34},
    {"circle_1", kCircle1},
    {"circle_12", kCircle12},
    {"circle_13", kCircle13},
    {"circle_12_lines_3", kCircle12Lines3},
    {"circle_12345", kCircle12345},
    {"front_1", kFront1},
    {"front_12", kFront12},
    {"front_123", kFront123},
    {"front_12345", kFront12345},
    {"pawn_1", kPawn1},
    {"pawn_12", kPawn12},
    {"lines_12", kLines12},
    {"lines_123", kLines123},
    {"lines_23", kLines23},
    {"lines_1234", kLines1234},
    {"lines_234", kLines234},
    {"lines_2345", kLines2345},
    {"lines_23456", kLines23456},
    {"lines_123456", kLines123456},
    {"semi_2_lines_3", kSemi2Lines3},
    {"cannon_dw", kCannonDw},
    {"diamond", kDiamond},
}};

// Copied out of kShapes so the names can be returned as one span. The size has to match that of
// kShapes, since the loop writes one entry for each row there.
const std::array<std::string_view, 29> kNames = [] {
    std::array<std::string_view, 29> n{};
    for (std::size_t i = 0; i < kShapes.size(); ++i) n[i] = kShapes[i].name;
    return n;
}();

}  // namespace

std::span<const cell_xy> zone_shape(std::string_view name) {
    for (const Shape& s : kShapes)
        if (s.name == name) return s.cells;
    // The same empty span as for "none"; a caller that must tell a wrong name from "no zone" asks
    // is_zone_shape.
    return {};
}

bool is_zone_shape(std::string_view name) {
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

std::span<const std::string_view> zone_shape_names() {
    return kNames;
}

// Negating x is an exact mirror on both kinds of row. On an odd row x = 1 lies half a cell to the
// right and x = -1 half a cell to the left, which is why no list has x = 0 on an odd row. Order is
// kept: {1,1}, {1,-1} becomes {-1,1}, {-1,-1}.
CellList mirror_zone(std::span<const cell_xy> cells) {
    CellList out;
    out.reserve(cells.size());
    for (const cell_xy& c : cells) out.push_back({-c.x, c.y});
    return out;
}

// Clearing comes first, so nothing of an earlier zone survives a call without a name. For
// "pawn_1", attack_cells and attack_cells_pos get (1,1), (1,-1) and attack_cells_neg gets (-1,1),
// (-1,-1). attack_cells starts as the right-facing list whichever way the unit faces.
void apply_atk_zone(Unit& u, std::optional<std::string_view> name) {
    u.attack_cells.clear();
    u.attack_cells_pos.clear();
    u.attack_cells_neg.clear();
    if (!name) return;
    const auto cells = zone_shape(*name);
    u.attack_cells.assign(cells.begin(), cells.end());
    u.attack_cells_pos = u.attack_cells;
    u.attack_cells_neg = mirror_zone(cells);
}

}  // namespace kv
