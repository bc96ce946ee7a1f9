/*
 * Builds the hex grid, takes it down again and answers whether one cell sees another. The board
 * holds plain pointers, while its host makes and destroys the cells and units behind them, so each
 * removal here drops the board's own pointer and goes through the host. Lookups by column and row
 * pass through Board::at, which gives null for trimmed positions as well as for those off the
 * grid. Sight queries walk lists of cells cached per pair of ends, and these must be forgotten
 * whenever a cell goes away, because they hold pointers to cells.
 */
#include "battle/board/board.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/dump_fields.h"
#include "platform/engine/scene.h"

namespace kv {

std::string cell_name(const o_cell& c) {
    return std::to_string(c.grid_x) + " " + std::to_string(c.grid_y);
}

// A cell that is in no scene, such as one made by OwningBoardHost, is left as it is.
void wake_cell(o_cell& c) {
    if (Scene* s = c.scene()) s->wake(c);
}

void o_cell::dump_fields(DumpFields& out) const {
    out.add("grid_x", grid_x);
    out.add("grid_y", grid_y);
    out.add("type", type.letter);
    out.add("unit", unit ? unit->unit_id : -4);
}

// Each cell has its own allocation, so the returned pointer stays good when the vector grows. It
// ends with destroy_cell or with the host.
o_cell* OwningBoardHost::create_cell(double x, double y) {
    cells_.push_back(std::make_unique<o_cell>());
    o_cell* c = cells_.back().get();
    c->x = c->xstart = x;
    c->y = c->ystart = y;
    return c;
}

// A pointer this host does not own matches nothing and is ignored. The unit standing on the cell
// is not touched, so the board destroys that first.
void OwningBoardHost::destroy_cell(o_cell* cell) {
    std::erase_if(cells_, [cell](const auto& p) { return p.get() == cell; });
}

o_unit* OwningBoardHost::create_unit(double x, double y) {
    units_.push_back(std::make_unique<o_unit>());
    o_unit* u = units_.back().get();
    u->x = u->xstart = x;
    u->y = u->ystart = y;
    return u;
}

void OwningBoardHost::destroy_unit(o_unit* unit) {
    std::erase_if(units_, [unit](const auto& p) { return p.get() == unit; });
}

void OwningBoardHost::destroy_all_units() {
    units_.clear();
}

// The map is stored column by column: with a grid_height of 8, column 2, row 3 is entry 2 * 8 + 3
// = 19. Code that writes to cells_map must use the same formula.
o_cell* Board::at(int col, int row) const {
    if (col < 0 || row < 0 || col >= grid_width || row >= grid_height) return nullptr;
    return cells_map[static_cast<std::size_t>(col) * grid_height + row];
}

int Board::row_first_col(int row) const {
    for (int c = 0; c < grid_width; ++c) {
        if (at(c, row)) return c;
    }
    return -1;
}

// Counts from the first cell left after the trims: in a row that starts at column 2, the cell at
// column 5 is at distance 3.
int Board::distance_from_row_start(const o_cell* c) const {
    return c->grid_x - row_first_col(c->grid_y);
}

void Board::build_grid(int width, int height) {
    clear();
    if (!host) return;
    grid_width = std::max(0, width);
    grid_height = std::max(0, height);
    // Falls between two rows when the height is even: 8 rows give 3.5, halfway between rows 3 and
    // 4.
    grid_middleline = (grid_height - 1) / 2.0;
    cells_map.assign(static_cast<std::size_t>(grid_width) * grid_height, nullptr);
    room_width = hex_room_width(geom, grid_width);
    room_height = hex_room_height(geom, grid_height);
    camera_ratio = room_height > 0 ? room_width / room_height : 1;
    // Rows form the outer loop to give all_cells its row by row order, although cells_map is laid
    // out by columns.
    for (int row = 0; row < grid_height; ++row) {
        for (int col = 0; col < grid_width; ++col) {
            const Point p = hex_cell_center(geom, col, row);
            o_cell* c = host->create_cell(p.x, p.y);
            c->board = this;
            c->grid_x = col;
            c->grid_y = row;
            c->base_x = p.x;
            c->base_y = p.y;
            cells_map[static_cast<std::size_t>(col) * grid_height + row] = c;
            all_cells.push_back(c);
        }
    }
    // Worked out from the geometry and not from cells, so the corners keep their values once the
    // trims have removed the cells there.
    const Point tl = hex_cell_center(geom, 0, 0);
    top_left_x = tl.x;
    top_left_y = tl.y;
    bottom_left_y = hex_cell_center(geom, 0, grid_height - 1).y;
    top_right_x = hex_cell_center(geom, grid_width - 1, 0).x;
}

void Board::remove_cell(int col, int row) {
    o_cell* c = at(col, row);
    if (!c) return;
    // The grid entry, the list entry and the cached sight lines go before the host frees the cell,
    // so none of them is left pointing at it. The unit goes before the cell because it is reached
    // through it.
    cells_map[static_cast<std::size_t>(col) * grid_height + row] = nullptr;
    std::erase(all_cells, c);
    forget_sight_lines();
    if (c->unit) host->destroy_unit(c->unit);
    host->destroy_cell(c);
}

// The destructor calls this too, so a host that is set must outlive the board. Units standing on
// no cell are not found here; the host's destroy_all_units covers those.
void Board::clear() {
    if (host) {
        for (o_cell* c : all_cells) {
            if (c->unit) host->destroy_unit(c->unit);
            host->destroy_cell(c);
        }
    }
    all_cells.clear();
    cells_map.clear();
    forget_sight_lines();
    road_cells.clear();
    road_stop = nullptr;
    zoloto_spawn_point = nullptr;
    zoloto_spawn_zones.clear();
    zoloto_spawn_zone_x.fill(-4);
    zoloto_spawn_zone_y.fill(-4);
}

// The second half of each list is the first turned by 180 degrees: (col, row) pairs with (w - 1 -
// col, h - 1 - row). At height 6, (1, 0) pairs with (w - 2, 5). An edit to one side needs its
// partner changed to keep the board symmetric.
std::vector<GridPos> corner_trims(int w, int h) {
    switch (h) {
        case 6:
            return {{0, 0},     {1, 0},     {0, 1},     {0, 2},     {0, 4},     {0, 5},
                    {w - 1, 0}, {w - 1, 1}, {w - 1, 3}, {w - 1, 4}, {w - 1, 5}, {w - 2, 5}};
        case 8:
            return {{0, 0},     {1, 0},     {0, 1},     {0, 2},     {0, 6},     {0, 7},
                    {w - 1, 0}, {w - 1, 1}, {w - 1, 5}, {w - 1, 6}, {w - 1, 7}, {w - 2, 7}};
        case 10:
            return {{0, 0},     {1, 0},     {2, 0},     {0, 1},     {1, 1},     {0, 2},
                    {1, 2},     {0, 3},     {0, 4},     {0, 6},     {0, 7},     {0, 8},
                    {1, 8},     {0, 9},     {1, 9},     {w - 1, 0}, {w - 2, 0}, {w - 1, 1},
                    {w - 2, 1}, {w - 1, 2}, {w - 1, 3}, {w - 1, 5}, {w - 1, 6}, {w - 1, 7},
                    {w - 2, 7}, {w - 1, 8}, {w - 2, 8}, {w - 1, 9}, {w - 2, 9}, {w - 3, 9}};
        default:
            return {};
    }
}

o_cell* shift_cell(const o_cell* cell, int x, int y) {
    if (!cell || !cell->board || (x == 0 && y == 0)) return nullptr;
    const GridPos p = hex_offset_target(cell->grid_x, cell->grid_y, x, y);
    return cell->board->at(p.col, p.row);
}

namespace {

// A larger disc touches more cells and so makes sight more lenient. The search in sight_line looks
// only two rows and two columns around a point, which holds only while this stays small against a
// cell.
constexpr double kLosProbeRadius = 20;

bool see_through(const o_cell* c, bool forest_vision) {
    return c->type.visibility == 1 || (c->type.letter == "F" && forest_vision);
}

// Sample points every cell width along the line between the two centres; each must touch at
// least one see-through (and, with units counted, free) cell. Which cells touch which point is
// the board's geometry alone; it is worked out once per pair (Board::sight_lines).
const Board::SightLine& sight_line(const Board& b, const o_cell* from, const o_cell* to) {
    const HexGeometry& g = b.geom;
    // Cached lists depend on cell size and spacing, so a change in any of the three values drops
    // them all.
    if (g.hex_width != b.sight_geom.hex_width || g.hex_height != b.sight_geom.hex_height ||
        g.gridborder != b.sight_geom.gridborder) {
        b.forget_sight_lines();
        b.sight_geom = g;
    }
    const std::size_t places = b.cells_map.size();
    // One entry per ordered pair of places: a 10 by 8 grid has 80 places and 6400 entries. An
    // index of another size is stale or was cleared, and is started again with -1 throughout.
    if (b.sight_index.size() != places * places) {
        b.forget_sight_lines();
        b.sight_index.assign(places * places, -1);
    }
    auto place = [&](const o_cell* c) {
        return c->grid_x >= 0 && c->grid_y >= 0 && c->grid_x < b.grid_width &&
                       c->grid_y < b.grid_height
                   ? static_cast<std::size_t>(c->grid_x) * b.grid_height + c->grid_y
                   : places;
    };
    const std::size_t pf = place(from), pt = place(to);
    // A cell outside the grid's places gets its line worked out afresh each time.
    static Board::SightLine loose;
    // The shared entry loses its ends so that the check below cannot match and the line is
    // computed again. The returned reference lasts only until the next call, which may refill this
    // entry or make sight_lines grow and move.
    loose.from = loose.to = nullptr;
    Board::SightLine* slot = &loose;
    if (pf < places && pt < places) {
        std::int32_t& k = b.sight_index[pf * places + pt];
        if (k < 0) {
            k = static_cast<std::int32_t>(b.sight_lines.size());
            b.sight_lines.emplace_back();
        }
        slot = &b.sight_lines[static_cast<std::size_t>(k)];
    }
    Board::SightLine& s = *slot;
    // A newly added entry has null ends and so fails this test. Comparing positions also catches
    // an end cell that has been moved since.
    if (s.from == from && s.to == to && s.from_x == from->base_x && s.from_y == from->base_y &&
        s.to_x == to->base_x && s.to_y == to->base_y) {
        return s;
    }
    // Starts with none set, so both early returns below leave an entry that means no sight.
    s = Board::SightLine{from, to, from->base_x, from->base_y, to->base_x, to->base_y, true, {}};
    const double dx = to->base_x - from->base_x, dy = to->base_y - from->base_y;
    const double step = g.hex_width * g.gridborder;
    if (!(step > 0)) return s;
    // Centres 3 steps apart give n = 3 and samples at i = 1 and 2, never at the ends themselves.
    // Neighbours give n = 1, hence no samples and an empty list, which los_impl takes as a clear
    // line.
    const long n = std::lround(std::sqrt(dx * dx + dy * dy) / step);
    if (n == 0) return s;
    s.none = false;
    const double row_step = g.gridborder * (0.75 * g.hex_height - 1);
    const Point origin = hex_cell_center(g, 0, 0);
    for (long i = 1; i < n; ++i) {
        const Point p{from->base_x + dx * i / n, from->base_y + dy * i / n};
        // Only cells within two rows and two columns can meet a small disc around p.
        const int row0 =
            row_step > 0 ? static_cast<int>(std::floor((p.y - origin.y) / row_step)) : 0;
        const int col0 = static_cast<int>(std::floor((p.x - origin.x) / step));
        for (int row = row0 - 2; row <= row0 + 2; ++row) {
            for (int col = col0 - 2; col <= col0 + 2; ++col) {
                const o_cell* c = b.at(col, row);
                if (c && hex_meets_disc(g, {c->base_x, c->base_y}, p, kLosProbeRadius)) {
                    s.cells.push_back(c);
                }
            }
        }
        // Added even when no cell met the point. Such a point then has nothing to see through and
        // blocks the line, as a gap in the board should.
        s.cells.push_back(nullptr);
    }
    return s;
}

bool los_impl(const o_cell* from, const o_cell* to, bool forest_vision, bool count_units,
              const o_unit* viewer) {
    if (!from || !to || !from->board || from->board != to->board) return false;
    const Board::SightLine& s = sight_line(*from->board, from, to);
    if (s.none) return false;
    bool clear = false;
    // One open cell is enough for a point. With the list a, b, null, c, null, where only b is
    // open, the first null passes and resets clear, then the second finds it false and the line is
    // blocked.
    for (const o_cell* c : s.cells) {
        if (!c) {
            if (!clear) return false;
            clear = false;
        } else if (!clear && see_through(c, forest_vision) &&
                   !(count_units && c->unit && c->unit != viewer)) {
            clear = true;
        }
    }
    return true;
}

}  // namespace

// With a null viewer, every occupant counts as blocking.
bool los_between_cells(const o_cell* from, const o_cell* to, bool forest_vision,
                       const o_unit* viewer) {
    return los_impl(from, to, forest_vision, true, viewer);
}

bool los_between_cells_no_units(const o_cell* from, const o_cell* to, bool forest_vision) {
    return los_impl(from, to, forest_vision, false, nullptr);
}

}  // namespace kv
