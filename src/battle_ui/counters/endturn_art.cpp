#include "battle_ui/counters/endturn_art.h"

#include <vector>

#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/sprites.h"

namespace kv {

namespace {

constexpr double kPlateW = kEndTurnPlateW, kPlateH = kEndTurnPlateH;

// The plate: lit from above, so the tint reads as a raised button rather than a flat patch.
void paint_plate(Canvas& cv) {
    const double top = kEndTurnPlateY - kPlateH / 2, span = kPlateH;
    cv.fill_polygon_rows(Canvas::hex_points(kEndTurnPlateX, kEndTurnPlateY, kPlateW, kPlateH),
                         c_white, 1, [&](double y) {
                             const double f = (y - top) / span;  // 0 top, 1 bottom
                             const int v = static_cast<int>(255 - 70 * f);
                             return make_colour_rgb(v, v, v);
                         });
    // A soft highlight across the upper half.
    cv.fill_polygon(
        Canvas::hex_points(kEndTurnPlateX, kEndTurnPlateY - 26, kPlateW * 0.72, kPlateH * 0.5),
        c_white, 0.25);
}

// Two solid wedges and a bar: "on to the next".
void paint_mark(Canvas& cv) {
    const double cx = kEndTurnPlateX, cy = kEndTurnPlateY;
    const double h = 36;  // half height of a wedge
    const std::vector<Pt> first = {{cx - 50, cy - h}, {cx - 6, cy}, {cx - 50, cy + h}};
    const std::vector<Pt> second = {{cx - 10, cy - h}, {cx + 34, cy}, {cx - 10, cy + h}};
    const std::vector<Pt> bar = {
        {cx + 36, cy - h}, {cx + 50, cy - h}, {cx + 50, cy + h}, {cx + 36, cy + h}};
    // A dark edge keeps the gold mark readable on the silver plate.
    Canvas mark(kEndTurnArtW, kEndTurnArtH);
    for (const auto* p : {&first, &second, &bar}) mark.fill_polygon(*p, c_white);
    mark.outline(4, make_colour_rgb(70, 70, 70), 0.55);
    cv.blit_canvas(mark, 0, 0);
}

void paint_rim(Canvas& cv) {
    std::vector<Pt> outer =
        Canvas::hex_points(kEndTurnPlateX, kEndTurnPlateY, kPlateW - 8, kPlateH - 8);
    cv.stroke(outer, 10, c_white, 1, true);
    std::vector<Pt> inner =
        Canvas::hex_points(kEndTurnPlateX, kEndTurnPlateY, kPlateW - 34, kPlateH - 36);
    cv.stroke(inner, 3, c_white, 0.55, true);
}

void paint(Canvas& cv, int frame) {
    if (frame == 0) {
        paint_plate(cv);
    } else if (frame == 1) {
        paint_mark(cv);
    } else {
        paint_rim(cv);
    }
}

}  // namespace

void endturn_art_register() {
    const SpriteModule module("endturn_art");
    if (module.installed_before()) return;
    sprite_define(kEndTurnSprite, SpriteInfo{kEndTurnArtW, kEndTurnArtH, 3, 0, 0}, paint);
}

}  // namespace kv
