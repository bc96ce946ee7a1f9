/*
 * Keeps the program's one AppState and derives screen sizes from the window's. reset_app assigns
 * over the same object, so references from app() stay valid.
 */
#include "shell/app_state.h"

#include <algorithm>

namespace kv {

AppState& app() {
    static AppState a;
    return a;
}

void reset_app() {
    app() = AppState{};
}

bool paused_is(std::string_view state) {
    return app().paused == state;
}

double gui_scale_for_width(double width) {
    if (width > 3000) return 2;
    if (width > 2200) return 1.5;
    if (width > 1500) return 1.25;
    return 1;
}

double gui_scale_left_for(double gui_scale, bool mobile) {
    return mobile ? gui_scale : (gui_scale - 1) / 2 + 1;
}

ClampedSize aspect_clamp(double w, double h) {
    ClampedSize out{w, h, 0};
    // A minimised or not yet sized window has no aspect; keep it as it is.
    if (!(w > 0) || !(h > 0)) return out;
    const double actual = w / h;
    const double r = std::clamp(actual, 32.0 / 21.0, 32.0 / 17.0);
    // A 1000 x 1000 window has aspect 1, raised to 32/21: the width stays and the height becomes
    // 656.25.
    if (r < actual) {
        out.w = h * r;
    } else {
        out.h = w / r;
    }
    out.ratio = r;
    return out;
}

int menu_height_for_ratio(double ratio) {
    return ratio > 32.0 / 19.0 ? 1080 : 1200;
}

}  // namespace kv
