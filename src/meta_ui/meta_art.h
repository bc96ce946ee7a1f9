#pragma once
// The between-battle screens' pictures, drawn by code: the tab plaque, the coin and the
// experience crystal, the large heart, the road map's flags, marks and mission icons, the
// traders' portraits and the dotted arrow's dot and head.
#include <string_view>
#include <vector>

#include "platform/video/canvas.h"

namespace kv {

// The horizontal scale a figure is drawn with to face left (negative) or right. Every picture
// of the screens, the unit figures included, faces right unmirrored, so this is the scale.
double facing_xscale(std::string_view sprite, double xscale);

// A star's outline of `n` points between the radii `r1` and `r2`, the first at the angle `rot`
// (radians; straight up by default).
std::vector<Pt> star_points(double cx, double cy, double r1, double r2, int n,
                            double rot = -1.57079632679489661923);

// The heart curve's outline around (cx, cy), `s` art units to each of its sixteen steps.
std::vector<Pt> heart_points(double cx, double cy, double s);

// Registers them (idempotent; the screens call it before drawing).
void meta_art_register();

// Sizes the layout reads (unscaled art units).
inline constexpr int kMetaButtonW = 300, kMetaButtonH = 96;  // s_meta_button
inline constexpr int kMetaIconArt = 200;                     // coin, crystal, heart, marks

}  // namespace kv
