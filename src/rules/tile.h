#pragma once
// Terrain kinds. A tile's passability is one bit of the masks that units and spells use.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "rules/asset.h"

namespace kv {

// Passability bits, shared with the unit masks and the spell terrain filters. No terrain
// carries kPassRoad: being on the road belongs to the cell, not to its terrain.
constexpr int kPassRoad = 1;
constexpr int kPassPlain = 2;
constexpr int kPassForest = 4;
constexpr int kPassSwamp = 8;
constexpr int kPassMountain = 16;
constexpr int kPassLake = 32;

struct Tile {
    std::string name;  // text key
    Sprite sprite = "s_empty";
    Sprite sprite2 = "s_empty";  // picture on the cell detail card
    Sprite decal = "s_empty";
    int passability = 0;
    int visibility = 0;        // 1: sight passes over it
    int road_breaker = 0;      // 1: cannot lie under a road
    int decal_above_road = 0;  // 1: the decal is drawn over the road
    int manacost = 0;          // always 0
    std::string letter;
};

Tile plain();
Tile forest();
Tile swamp();
Tile mountain();
Tile lake();
Tile bossground();

// "P", "F", "S", "M", "L" or "B": a new record; anything else: nullopt.
std::optional<Tile> tile_type(std::string_view code);

// The shared terrain list: index 1 plain ... 5 lake (passability 2^i); index 0 holds none.
const std::array<std::optional<Tile>, 6>& tiles_types();

}  // namespace kv
