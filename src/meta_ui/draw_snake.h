#pragma once
// The dotted arrow of the road map's links and of a dragged hand item: dots along a half-sine
// bow from a start point toward an end point, ending in a head (an arrow head when animated).
#include <vector>

#include "platform/video/colour.h"

namespace kv {

struct SnakeDot {
    double x = 0, y = 0, scale = 0;
};
struct SnakeShape {
    std::vector<SnakeDot> dots;
    SnakeDot head;
    double head_angle = 0;  // degrees, counter-clockwise, 0 pointing right
    bool arrow = false;     // the head is the arrow head, else a dot
};

// The shape alone, for the two clocks given (snake_roll in [0, 160), anim_step2 in [0, 1)).
// y grows downward; the head's angle is taken with y pointing up, as the screen shows it.
SnakeShape snake_shape(double x1, double y1, double x2, double y2, bool animated, double snake_roll,
                       double anim_step2);

// Draws it in the caller's pass and coordinates, with the application object's clocks.
void draw_snake(double x1, double y1, double x2, double y2, Colour colour, bool animated);

inline constexpr const char* kSnakeDotSprite = "rough_white_massive_outline_particle";
inline constexpr const char* kSnakeHeadSprite = "s_mouse_cursor_snake_2";

}  // namespace kv
