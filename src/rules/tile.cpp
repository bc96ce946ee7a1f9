/*
 * Builds terrain records by value: each kind's function passes its fixed values through one shared
 * helper, and tile_type picks a kind by its letter. A caller of these gets its own copy to change
 * freely, while tiles_types hands out one constant list shared by everybody.
 */
#include "rules/tile.h"

namespace kv {
namespace {

// The arguments are positional, and neighbours of the same type can be swapped without a compile
// error. manacost is not among them, so it keeps the struct's 0.
Tile make(const char* letter, const char* name, const char* sprite, const char* sprite2,
          const char* decal, int passability, int visibility, int road_breaker,
          int decal_above_road) {
    Tile t;
    t.letter = letter;
    t.name = name;
    t.sprite = sprite;
    t.sprite2 = sprite2;
    t.decal = decal;
    t.passability = passability;
    t.visibility = visibility;
    t.road_breaker = road_breaker;
    t.decal_above_road = decal_above_road;
    return t;
}

}  // namespace

Tile plain() {
    return make("P", "Plain", "s_cell_plain", "s_cell_plain", "s_empty", kPassPlain, 1, 0, 0);
}
Tile forest() {
    // Trees stand over the road, so a forest cell draws its decal above it.
    return make("F", "Forest", "s_cell_forest", "s_cell_forest2", "s_cell_forest_decal",
                kPassForest, 0, 0, 1);
}
Tile swamp() {
    return make("S", "Swamp", "s_cell_swamp", "s_cell_swamp", "s_empty", kPassSwamp, 1, 0, 0);
}
Tile mountain() {
    return make("M", "Mountain", "s_cell_mountain", "s_cell_mountain", "s_empty", kPassMountain, 0,
                1, 0);
}
Tile lake() {
    return make("L", "Water", "s_cell_water", "s_cell_water", "s_empty", kPassLake, 1, 1, 0);
}
Tile bossground() {
    // No passability bit: nothing walks onto it and no spell targets it.
    return make("B", "Bossground", "s_cell_gray", "s_cell_gray",
                "rough_white_massive_danger_outline", 0, 1, 0, 0);
}

// The match is exact and case-sensitive: "p" and "PF" both give nullopt.
std::optional<Tile> tile_type(std::string_view code) {
    if (code == "P") return plain();
    if (code == "F") return forest();
    if (code == "S") return swamp();
    if (code == "M") return mountain();
    if (code == "L") return lake();
    if (code == "B") return bossground();
    return std::nullopt;
}

// Built once, on the first call. Bossground is left out because its passability 0 is no power of
// two; index 0 is empty because 2^0 is kPassRoad, which no terrain carries.
const std::array<std::optional<Tile>, 6>& tiles_types() {
    static const std::array<std::optional<Tile>, 6> list = {std::nullopt, plain(),    forest(),
                                                            swamp(),      mountain(), lake()};
    return list;
}

}  // namespace kv
