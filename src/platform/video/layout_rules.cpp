/*
 * Pure arithmetic that turns a window's size into GUI scales, a clamped aspect ratio and a menu
 * height.
 */
#include "platform/video/layout_rules.h"

#include <algorithm>

namespace kv {

double gui_scale_for_width(double width) {
    double s = 1;
    if (width > 1500) s = 1.25;
    if (width > 2200) s = 1.5;
    if (width > 3000) s = 2;
    return s;
}

double gui_scale_left_for(double gui_scale, bool phone) {
    return phone ? gui_scale : (gui_scale - 1) / 2 + 1;
}

SizeD aspect_clamp(double w, double h) {
    // Written as negated tests so that NaN returns here too, before the divisions.
    if (!(w > 0) || !(h > 0)) return {w, h};
    const double ratio = w / h;
    const double r = std::clamp(ratio, 32.0 / 21.0, 32.0 / 17.0);
    if (r < ratio) {
        // For example 2000 x 1000 has ratio 2, so w becomes about 1882.
        w = h * r;
    } else if (r > ratio) {
        h = w / r;
    }
    return {w, h};
}

double menu_area_height(double w, double h) {
    // Compared as products so that exactly 32:19 is not wider than itself.
    return w * 19 > h * 32 ? 1080 : 1200;
}

}  // namespace kv
