#pragma once
// The board's cell and the fields of a battle unit that the board rules read. Both are engine
// instances; the board keeps plain pointers to them and forgets a cell when it removes it.
#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/instance.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

struct Board;

class BattleUnit;
using o_unit = BattleUnit;

class o_cell : public Instance {
  public:
    Board* board = nullptr;  // the board that holds the cell
    int grid_x = 0, grid_y = 0;
    double base_x = 0, base_y = 0;
    Tile type;
    std::array<int, 3> halfroad{};  // [1] entry, [2] exit: 0 none, 1 up, 2 straight, 3 down
    o_unit* unit = nullptr;
    int chest_id = 0;  // 0 none, else chest index + 1
    std::string decal2 = "s_empty";
    double decal2_alpha = 1;
    int magically_deploy_zone = 0;
    int protected_by_unit = 0;
    // Size of the attack highlight over the cell's unit while an attacker picks its target.
    double cell_under_attack_anim = 0;
    double pitch = 1, gain = 1;
    int mouse_over = 0;  // the pointer is on the cell (phases 0 and 5)
    int tile_preview = 0;  // its tile is a card's preview, not laid yet
    int desated_layer_id = 0;  // how grey the cell is drawn, 0 (full colour) to 5

    // Suitability marks (rewritten by each pass of their check).
    int suits_for_spawn1 = 0;
    int suits_for_spawn1_for_sparks = 0;
    int suits_for_spawn1_for_sparks_but_not = 0;
    int suits_for_spawn2_type = 0;
    int suits_for_cell_magic = 0;
    int suits_for_cell_magic_but_not = 0;
    int suits_for_cell_magic_all_types = 0;
    int suits_for_unit_magic = 0;
    int suits_for_unit_magic_but_not = 0;
    int ready_for_spell = 0;
    std::array<int, 3> suits_for_evac{};  // [1] side 1 leaves here, [2] side 2 leaves here

    bool on_road() const { return halfroad[1] != 0; }
    bool has_unit() const { return unit != nullptr; }

    const char* object_name() const override { return "o_cell"; }
    // Column and row, the tile's code and the occupant's unit_id (-4 none).
    void dump_fields(DumpFields& out) const override;
};

// A cell that waits with nothing to do rests; whoever arms its timers or hands it the pointer
// wakes it first.
void wake_cell(o_cell& c);

// A cell as the dump and the overlays name it: "column row".
std::string cell_name(const o_cell& c);

// Whether a terrain passability mask shares a bit with a unit mask.
inline bool shares_bit(int a, int b) {
    return (a & b) != 0;
}

}  // namespace kv

// The board and the full unit come with the cell.
#include "battle/board/board.h"
