#pragma once
// Attack-zone shapes: named lists of hex offsets, for a unit facing right and mirrored for one
// facing left. The order of a list matters: target choice keeps the first of equal candidates.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kv {

struct Unit;

// A hex offset on the board's offset rows. y counts rows downward; on an even y, x counts whole
// cell widths; on an odd y, the cell lies half a width nearer to the unit's column.
struct cell_xy {
    int x = 0;
    int y = 0;
    friend bool operator==(const cell_xy&, const cell_xy&) = default;
};

using CellList = std::vector<cell_xy>;

// Offsets of a named shape facing right, in list order; empty for "none" and unknown names.
std::span<const cell_xy> zone_shape(std::string_view name);
bool is_zone_shape(std::string_view name);  // "none" included

// Every shape name, "none" included (29).
std::span<const std::string_view> zone_shape_names();

// The same list with every x negated: the zone of a unit facing left.
CellList mirror_zone(std::span<const cell_xy> cells);

// Replaces the record's three zone lists by the named shape's; nullopt, "none" or a name that
// is no shape leaves all three empty (no attack zone). `attack_zone_type` is not touched.
void apply_atk_zone(Unit& u, std::optional<std::string_view> name = std::nullopt);

}  // namespace kv
