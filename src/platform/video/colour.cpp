/*
 * Computes colours from hue, saturation and value, mixes two of them, and looks them up by name or
 * hex text. The two computing functions clamp their input and finish in make_colour_rgb, while the
 * lookup reports unknown text as an empty optional.
 */
#include "platform/video/colour.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kv {

Colour make_colour_hsv(double h, double s, double v) {
    // Scales the hue to six sectors. A negative hue counts as 0 and 256 wraps to 0, while 255
    // becomes exactly 6, which the modulo below folds back to sector 0, so both ends are red.
    h = std::fmod(std::max(0.0, h), 256.0) / 255.0 * 6.0;
    s = std::clamp(s, 0.0, 255.0) / 255.0;
    v = std::clamp(v, 0.0, 255.0) / 255.0;
    const int i = static_cast<int>(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    // p is the lowest channel level, q falls from v to p through a sector and t rises from p to v.
    // Hue 85 lands on 2.0, the start of sector 2, with g = v and the others at p: pure green at
    // full saturation.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    return make_colour_rgb(static_cast<int>(std::lround(r * 255)),
                           static_cast<int>(std::lround(g * 255)),
                           static_cast<int>(std::lround(b * 255)));
}

Colour merge_colour(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // The sum is never negative, so adding 0.5 and truncating rounds to nearest: 0 toward 255 at
    // 0.25 is 64.25, stored as 64.
    auto mix = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return make_colour_rgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

// Names must match exactly, including case. Hex digits may be in either case, but all six and the
// # are required.
std::optional<Colour> colour_by_name(std::string_view name) {
    struct Named {
        std::string_view n;
        Colour c;
    };
    static constexpr Named kNames[] = {
        {"c_white", c_white},      {"c_black", c_black},       {"c_red", c_red},
        {"c_lime", c_lime},        {"c_green", c_green},       {"c_blue", c_blue},
        {"c_yellow", c_yellow},    {"c_orange", c_orange},     {"c_fuchsia", c_fuchsia},
        {"c_aqua", c_aqua},        {"c_gray", c_gray},         {"c_grey", c_gray},
        {"c_ltgray", c_ltgray},    {"c_ltgrey", c_ltgray},     {"c_dkgray", c_dkgray},
        {"c_dkgrey", c_dkgray},    {"c_silver", c_silver},     {"c_maroon", {128, 0, 0}},
        {"c_navy", {0, 0, 128}},   {"c_olive", {128, 128, 0}}, {"c_purple", {128, 0, 128}},
        {"c_teal", {0, 128, 128}},
    };
    for (const auto& e : kNames) {
        if (e.n == name) return e.c;
    }
    if (name.size() == 7 && name[0] == '#') {
        int v[6];
        for (int i = 0; i < 6; ++i) {
            const char ch = name[1 + i];
            if (ch >= '0' && ch <= '9')
                v[i] = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                v[i] = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                v[i] = ch - 'A' + 10;
            else
                return std::nullopt;
        }
        // Each pair of digits makes one channel: "#ff8000" gives 15 * 16 + 15 = 255, then 8 * 16 =
        // 128, then 0.
        return make_colour_rgb(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    }
    return std::nullopt;
}

}  // namespace kv
