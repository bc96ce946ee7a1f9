#pragma once
// Board geometry of pointy-top hexes in offset rows: odd rows sit half a cell to the right.
// Everything here is pure arithmetic on grid coordinates and pixel positions.
#include <optional>

namespace kv {

struct HexGeometry {
    double hex_width = 208;   // pixel size of the plain cell picture
    double hex_height = 240;  // (the start-up constants replace these when a battle starts)
    double gridborder = 1.02;
};

struct Point {
    double x = 0, y = 0;
};

struct GridPos {
    int col = 0, row = 0;
    bool operator==(const GridPos&) const = default;
};

// Rest position of the centre of cell (col, row).
Point hex_cell_center(const HexGeometry& g, int col, int row);

// The grid position at offset (x, y) from (col, row) in the offset-row convention: on an odd
// y a positive x means x - 1/2 cells to the right and an x of 0 or below x + 1/2. No bounds
// check; (0, 0) gives the cell itself.
GridPos hex_offset_target(int col, int row, int x, int y);

// Pixel displacement of offset (x, y) (what a lookup from a cell's centre aims at).
Point hex_offset_pixels(const HexGeometry& g, int x, int y);

// Whether the disc of radius r around p meets the hexagon of the cell centred at c.
bool hex_meets_disc(const HexGeometry& g, Point c, Point p, double r);
// Whether p lies inside (or on the border of) the hexagon centred at c.
bool hex_contains_point(const HexGeometry& g, Point c, Point p);

// Board area ("room") of a grid_width x grid_height board.
double hex_room_width(const HexGeometry& g, int grid_width);
double hex_room_height(const HexGeometry& g, int grid_height);

}  // namespace kv
