#pragma once
// The hex board of one battle: its cells by grid position, the geometry behind their
// positions, the road and the convoy or chest zones.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/board/cell.h"
#include "battle/board/hex.h"
#include "battle/results/mission_strings.h"

namespace kv {

// Makes and removes the board's instances. The default keeps them itself (tests, benchmarks,
// headless set-up); the battle controller hands in one that puts them into the scene.
class BoardHost {
  public:
    virtual ~BoardHost() = default;
    virtual o_cell* create_cell(double x, double y) = 0;
    virtual void destroy_cell(o_cell* cell) = 0;
    virtual o_unit* create_unit(double x, double y) = 0;
    virtual void destroy_unit(o_unit* unit) = 0;
    // Every unit it made, on a cell or not (a unit in mid-move stands on none).
    virtual void destroy_all_units() = 0;
};

// A host that owns its instances outright.
class OwningBoardHost : public BoardHost {
  public:
    o_cell* create_cell(double x, double y) override;
    void destroy_cell(o_cell* cell) override;
    o_unit* create_unit(double x, double y) override;
    void destroy_unit(o_unit* unit) override;
    void destroy_all_units() override;
    std::size_t cell_count() const { return cells_.size(); }
    std::size_t unit_count() const { return units_.size(); }

  private:
    std::vector<std::unique_ptr<o_cell>> cells_;
    std::vector<std::unique_ptr<o_unit>> units_;
};

struct Board {
    BoardHost* host = nullptr;
    HexGeometry geom;
    int grid_width = 0, grid_height = 0;
    int road_length = 0;
    int samedir_max = 4;
    double grid_middleline = 0;

    // cells_map[col][row], flattened; trimmed positions hold null.
    std::vector<o_cell*> cells_map;
    std::vector<o_cell*> all_cells;  // row by row, left to right

    // Corner references of the full grid, before the trims.
    double top_left_x = 0, top_left_y = 0, bottom_left_y = 0, top_right_x = 0;
    double room_width = 0, room_height = 0, camera_ratio = 1;

    // Road and zones.
    std::vector<o_cell*> road_cells;  // travel order; empty in defence and capture missions
    o_cell* road_stop = nullptr;      // the tower
    o_cell* zoloto_spawn_point = nullptr;
    std::vector<o_cell*> zoloto_spawn_zones;
    std::array<int, 4> zoloto_spawn_zone_x{-4, -4, -4, -4};
    std::array<int, 4> zoloto_spawn_zone_y{-4, -4, -4, -4};

    // Sight lines test the same sample points against the same cells every time they are asked:
    // which cells meet each point depends on where the cells rest alone. Those lists are kept
    // per pair of cells until the cells change (clear, remove_cell) or the geometry does; an
    // entry also checks that both ends still rest where they did.
    struct SightLine {
        const o_cell* from = nullptr;
        const o_cell* to = nullptr;
        double from_x = 0, from_y = 0, to_x = 0, to_y = 0;
        bool none = false;  // no line at all (a cell and itself)
        // Per sample point, the cells that meet it, each list ended by a null.
        std::vector<const o_cell*> cells;
    };
    mutable std::vector<SightLine> sight_lines;
    // sight_lines' entry per pair of grid places (from, to), -1 while not asked.
    mutable std::vector<std::int32_t> sight_index;
    mutable HexGeometry sight_geom;
    void forget_sight_lines() const {
        sight_lines.clear();
        sight_index.clear();
    }

    Board() = default;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;
    ~Board() { clear(); }

    o_cell* at(int col, int row) const;
    int cell_count() const { return static_cast<int>(all_cells.size()); }
    // First column of a row that still has a cell, -1 for an empty row.
    int row_first_col(int row) const;
    // A cell's distance from the left end of its row.
    int distance_from_row_start(const o_cell* c) const;

    // Builds the full grid (no trims) and sets the geometry fields; removes any old board.
    void build_grid(int width, int height);
    // Removes the cell at (col, row), if any.
    void remove_cell(int col, int row);
    // Removes every cell (and whatever unit stands on one) and forgets the road and zones.
    void clear();
};

// The positions a board of this height loses at its corners (none for other heights).
std::vector<GridPos> corner_trims(int grid_width, int grid_height);

// The cell at offset (x, y) from `cell` (see hex_offset_target), or null when there is none.
// A cell never finds itself.
o_cell* shift_cell(const o_cell* cell, int x, int y);

// Line of sight from one cell centre to another on behalf of `viewer`, which never blocks its
// own line. Neighbours always see each other; a cell does not see itself.
bool los_between_cells(const o_cell* from, const o_cell* to, bool forest_vision,
                       const o_unit* viewer);
// The same with every occupant ignored.
bool los_between_cells_no_units(const o_cell* from, const o_cell* to, bool forest_vision);

}  // namespace kv

// The full unit for everything that sees the board.
#include "battle/units/o_unit.h"
