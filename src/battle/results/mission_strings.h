#pragma once
// Readers of the two mission strings the campaign writes: the terrain recipe (MapString) and
// the enemy composition (EnemiesString). Both check everything and report what is wrong
// instead of handing half a recipe to the board builder.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

// Board size chosen by the size letter.
struct BoardSize {
    char letter = 'M';
    int grid_width = 11;
    int grid_height = 8;
    int road_length = 8;
};
// The size of letter S, M, L or B; false for any other letter.
bool board_size_for_letter(char letter, BoardSize& out);

struct MapRecipe {
    bool premade = false;  // a premade map: only `premade_name` is set
    std::string premade_name;
    BoardSize size;
    std::array<int, 5> weights{};  // plain, forest, swamp, mountain, lake
};

// "RND" + size letter + five digit weights, or a name beginning "Map". On failure returns
// false and a message naming the fault; `out` is then left unchanged.
bool parse_map_string(std::string_view text, MapRecipe& out, std::string& error);

// The five weights alone (what the board builder gets: the map string from its fifth
// character on).
bool parse_map_weights(std::string_view digits, std::array<int, 5>& out, std::string& error);

// The codes of an enemy string, one code point per enemy. `known` tells whether a code names a
// unit kind; an unknown code, or bytes that are not UTF-8, make the string malformed.
bool parse_enemies_string(std::string_view text, const std::function<bool(char32_t)>& known,
                          std::u32string& out, std::string& error);

}  // namespace kv
