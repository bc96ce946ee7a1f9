// Paints the desktop icon at build time: no picture file is kept in the sources.
// Usage: korvane-icon OUT.png [SIZE]
// A gold-rimmed hex tile of the board with a sword standing on it, supersampled so its
// edges stay smooth at every size the desktop scales it to.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Paints `top` over `under`.
Rgba over(Rgba under, Rgba top) {
    const double a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {};
    auto mix = [&](double t, double u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Signed distance to a pointy-top regular hexagon of circumradius r centred at 0.
double hex_distance(double x, double y, double r) {
    const double kx = -0.8660254037844386, ky = 0.5, kz = 0.5773502691896258;
    x = std::fabs(x);
    y = std::fabs(y);
    // Rotate the flat-top formula by swapping axes.
    std::swap(x, y);
    const double d = 2 * std::min(kx * x + ky * y, 0.0);
    x -= d * kx;
    y -= d * ky;
    const double apothem = r * 0.8660254037844386;
    x -= std::clamp(x, -kz * apothem, kz * apothem);
    y -= apothem;
    return std::sqrt(x * x + y * y) * (y < 0 ? -1 : 1);
}

bool in_box(double x, double y, double x0, double y0, double x1, double y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// The colour of one sample point in a unit square ([-1, 1] on both axes, y down).
Rgba sample(double x, double y) {
    Rgba c;
    const double hex = hex_distance(x, y, 0.96);
    if (hex < 0) {
        // The tile: a deep teal field lit from the top left.
        const double light = std::clamp(0.55 - 0.35 * y - 0.2 * x, 0.0, 1.0);
        c = {0.06 + 0.10 * light, 0.22 + 0.25 * light, 0.30 + 0.22 * light, 1};
        // A second, inner hex line as on the board's cells.
        const double inner = hex_distance(x, y, 0.70);
        if (std::fabs(inner) < 0.018) c = over(c, {0.55, 0.85, 0.80, 0.35});
    }
    // The gold rim.
    if (hex < 0 && hex > -0.10) {
        const double t = (hex + 0.10) / 0.10;
        c = over(c, {0.95 - 0.25 * t, 0.74 - 0.22 * t, 0.25 - 0.12 * t, 1});
    }
    // The sword, point up, slightly right of centre so the guard reads as a cross.
    const double sx = x, sy = y;
    const double blade_half = 0.075 * std::clamp((sy + 0.62) / 0.14, 0.0, 1.0);
    if (sy > -0.62 && sy < 0.22 && std::fabs(sx) < std::max(blade_half, 0.0)) {
        const double shade = sx < 0 ? 0.92 : 0.70;  // the two faces of the edge
        c = over(c, {shade, shade, std::min(1.0, shade + 0.06), 1});
    }
    if (sy >= 0.22 && sy < 0.31 && std::fabs(sx) < 0.30) c = over(c, {0.92, 0.70, 0.22, 1});
    if (in_box(sx, sy, -0.045, 0.31, 0.045, 0.58)) c = over(c, {0.42, 0.24, 0.12, 1});
    for (double wy = 0.35; wy < 0.58; wy += 0.07) {
        if (std::fabs(sy - wy) < 0.012 && std::fabs(sx) < 0.045) c = over(c, {0.25, 0.13, 0.06, 1});
    }
    const double px = sx, py = sy - 0.64;
    if (px * px + py * py < 0.075 * 0.075) c = over(c, {0.92, 0.70, 0.22, 1});
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [SIZE]\n", argv[0]);
        return 2;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "size must be 16 to 1024\n");
        return 2;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        std::fprintf(stderr, "%s\n", SDL_GetError());
        return 1;
    }
    const int ss = 4;
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int v = 0; v < ss; ++v) {
                for (int u = 0; u < ss; ++u) {
                    const double x = ((i + (u + 0.5) / ss) / size) * 2 - 1;
                    const double y = ((j + (v + 0.5) / ss) / size) * 2 - 1;
                    const Rgba c = sample(x, y);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            Uint8* p = px + j * s->pitch + i * 4;
            const double n = ss * ss;
            const double alpha = a / n;
            auto chan = [&](double sum) {
                return static_cast<Uint8>(std::lround(std::clamp(a > 0 ? sum / a : 0.0, 0.0, 1.0) * 255));
            };
            p[0] = chan(r);
            p[1] = chan(g);
            p[2] = chan(b);
            p[3] = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
        }
    }
    const int rc = IMG_SavePNG(s, argv[1]);
    SDL_FreeSurface(s);
    if (rc != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    return 0;
}
