#include "battle/board/hex.h"

#include <array>
#include <cmath>

namespace kv {

namespace {

bool odd(int v) {
    return (v % 2 + 2) % 2 == 1;
}

std::array<Point, 6> hex_corners(const HexGeometry& g, Point c) {
    const double hw = g.hex_width / 2, hh = g.hex_height / 2, qh = g.hex_height / 4;
    return {{{c.x, c.y - hh},
             {c.x + hw, c.y - qh},
             {c.x + hw, c.y + qh},
             {c.x, c.y + hh},
             {c.x - hw, c.y + qh},
             {c.x - hw, c.y - qh}}};
}

double dist_to_segment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Point hex_cell_center(const HexGeometry& g, int col, int row) {
    const double W = g.hex_width, H = g.hex_height, k = g.gridborder;
    const double cx = odd(row) ? col + 0.5 : col;
    return {k * W * cx + 0.52 * W + 20, k * (0.75 * H - 1) * row + 0.51 * H + 30};
}

GridPos hex_offset_target(int col, int row, int x, int y) {
    // Work in half cells so both row parities stay whole numbers.
    int disp = 2 * x;
    if (odd(y)) disp = x > 0 ? 2 * x - 1 : 2 * x + 1;
    const int row2 = row + y;
    const int half = 2 * col + (odd(row) ? 1 : 0) + disp;
    return {(half - (odd(row2) ? 1 : 0)) / 2, row2};
}

Point hex_offset_pixels(const HexGeometry& g, int x, int y) {
    const double step = g.hex_width * g.gridborder;
    double dx = x * step;
    if (odd(y)) dx = (x > 0 ? x - 0.5 : x + 0.5) * step;
    return {dx, y * 0.75 * g.hex_height * g.gridborder};
}

bool hex_contains_point(const HexGeometry& g, Point c, Point p) {
    const double ax = std::abs(p.x - c.x), ay = std::abs(p.y - c.y);
    const double hw = g.hex_width / 2, hh = g.hex_height / 2;
    if (ax > hw || ay > hh) return false;
    // The slanted edge runs from (0, hh) to (hw, hh / 2).
    return ay <= hh - (hh / 2) * (ax / hw) + 1e-9;
}

bool hex_meets_disc(const HexGeometry& g, Point c, Point p, double r) {
    // The hexagon lies in its box: a point farther than r from the box (with room for
    // rounding) is farther from every edge. Most cells a sight line asks about are.
    const double slack = r + 1e-6;
    if (std::abs(p.x - c.x) > g.hex_width / 2 + slack ||
        std::abs(p.y - c.y) > g.hex_height / 2 + slack)
        return false;
    if (hex_contains_point(g, c, p)) return true;
    const auto k = hex_corners(g, c);
    for (int i = 0; i < 6; ++i) {
        if (dist_to_segment(p, k[i], k[(i + 1) % 6]) <= r) return true;
    }
    return false;
}

double hex_room_width(const HexGeometry& g, int grid_width) {
    return g.hex_width * (grid_width + 0.6) * g.gridborder + 30;
}

double hex_room_height(const HexGeometry& g, int grid_height) {
    return g.hex_height * grid_height * 0.785 * g.gridborder + 120;
}

}  // namespace kv
