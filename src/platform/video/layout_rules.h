#pragma once
// Window-size rules of the GUI: pure, so the shell and the tests share one definition.

namespace kv {

// 1 up to 1500 pixels of width, 1.25 above, 1.5 above 2200, 2 above 3000.
double gui_scale_for_width(double width);
// The hand panel's milder scale: (scale - 1) / 2 + 1 on desktop, the scale itself on phones.
double gui_scale_left_for(double gui_scale, bool phone);

struct SizeD {
    double w = 0, h = 0;
};
// Clamps the aspect ratio into 32:21 .. 32:17 by trimming the side that is too long.
SizeD aspect_clamp(double w, double h);
// Height of the menu area (always 1920 wide): 1080 when the clamped aspect is wider than
// 32:19, else 1200.
double menu_area_height(double clamped_w, double clamped_h);

constexpr int kWindowMinWidth = 1280;
constexpr int kWindowMinHeight = 720;

}  // namespace kv
