#pragma once
// Colours as the game's code names them: c_red, make_colour_hsv, merge_colour.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

struct Colour {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Colour&) const = default;
};

constexpr Colour make_colour_rgb(int r, int g, int b) {
    auto c8 = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return Colour{c8(r), c8(g), c8(b)};
}
// Hue, saturation and value on a 0-255 scale each.
Colour make_colour_hsv(double h, double s, double v);
// a mixed toward b by t (0..1).
Colour merge_colour(Colour a, Colour b, double t);
// "c_red" and the other named colours, or "#RRGGBB"; nothing for an unknown name.
std::optional<Colour> colour_by_name(std::string_view name);

inline constexpr Colour c_white{255, 255, 255};
inline constexpr Colour c_black{0, 0, 0};
inline constexpr Colour c_red{255, 0, 0};
inline constexpr Colour c_lime{0, 255, 0};
inline constexpr Colour c_green{0, 128, 0};
inline constexpr Colour c_blue{0, 0, 255};
inline constexpr Colour c_yellow{255, 255, 0};
inline constexpr Colour c_orange{255, 160, 64};
inline constexpr Colour c_fuchsia{255, 0, 255};
inline constexpr Colour c_aqua{0, 255, 255};
inline constexpr Colour c_gray{128, 128, 128};
inline constexpr Colour c_ltgray{192, 192, 192};
inline constexpr Colour c_dkgray{64, 64, 64};
inline constexpr Colour c_silver{192, 192, 192};

}  // namespace kv
