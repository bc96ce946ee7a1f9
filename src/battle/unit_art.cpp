#include "battle/unit_art.h"

#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr int kPipW = 44, kPipH = 52;

}  // namespace

void unit_art_ready() {
    if (sprite_exists("s_armor_icon_ending")) return;
    const double cx = kPipW / 2.0, cy = kPipH / 2.0;
    // A full pip: a white hex on a dark rim.
    sprite_define("s_armor_icon", SpriteInfo{kPipW, kPipH, 1, cx, cy}, [=](Canvas& cv, int) {
        cv.fill_polygon(Canvas::hex_points(cx, cy, kPipW - 2, kPipH - 2), c_black, 0.8);
        cv.fill_polygon(Canvas::hex_points(cx, cy, kPipW - 12, kPipH - 12), c_white);
    });
    // A spent pip: the rim with a hollow middle.
    sprite_define("s_armor_icon_empty", SpriteInfo{kPipW, kPipH, 1, cx, cy}, [=](Canvas& cv, int) {
        cv.fill_polygon(Canvas::hex_points(cx, cy, kPipW - 2, kPipH - 2), c_black, 0.8);
        cv.stroke(Canvas::hex_points(cx, cy, kPipW - 14, kPipH - 14), 4, c_white, 0.9, true);
    });
    // The row's end: a narrow gap, so that rows of different units never touch.
    sprite_define("s_armor_icon_ending", SpriteInfo{6, kPipH, 1, 3, cy}, nullptr);
}

}  // namespace kv
