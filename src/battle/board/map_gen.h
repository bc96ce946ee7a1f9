#pragma once
// Generation of a battle board from a mission's terrain recipe.
#include <array>
#include <string>

#include "battle/board/board.h"

namespace kv {

class Rng;

inline constexpr const char* kMapErrorText = "Error while Map creating";

struct MapGenInput {
    std::array<int, 5> weights{};  // plain, forest, swamp, mountain, lake
    char mission_type = 'C';       // C convoy, D defence, H capture, B boss
    int zoloto_qty = 3;            // convoy members (defence sites)
    int hero_active = 1;           // 0: no terrain bias
    int total_diffic = 1;
};

// Builds the board on `board` (whose host, geometry, size and road length are set) and lays
// the road, the sites and the zones. A defence mission for a convoy count outside 1 to 4 shows
// the map error and returns false; the board then has no sites. Weights summing to 0 are
// refused before anything is built.
bool create_hex_map(Board& board, const MapGenInput& in, Rng& rng, std::string* error = nullptr);

// The hero's liked terrains ("PPFS" for most heroes).
std::string hero_liked_terrains(int hero);
// Deploy-band terrain bias toward the hero's liked terrains (last step of create_hex_map).
void adjust_map_for_current_faction(Board& board, const MapGenInput& in, Rng& rng);

// The defence sites of `count` convoy members as (row, second cell of the row?) pairs;
// empty for a count outside 1 to 4.
struct DefenceSite {
    int row;
    bool second;  // false: the row's first cell
};
std::vector<DefenceSite> defence_site_rows(int count, int grid_height);

}  // namespace kv
