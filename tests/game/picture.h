#pragma once
// A screenshot read back for the tests that judge what a screen shows: its pixels and the
// counts and means over a region that those tests build their checks from.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

namespace kv::test {

// Its pixels as 8-bit RGBA; empty when the file cannot be read.
class Picture {
  public:
    struct Rgb {
        int r = 0, g = 0, b = 0;
    };
    struct Rect {
        int l, t, r, b;  // right and bottom excluded
    };

    explicit Picture(const std::filesystem::path& png) {
        if (SDL_Surface* raw = IMG_Load(png.string().c_str())) {
            s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s_) SDL_FreeSurface(s_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return s_ != nullptr; }
    int w() const { return s_ ? s_->w : 0; }
    int h() const { return s_ ? s_->h : 0; }
    Rect whole() const { return {0, 0, w(), h()}; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w() && y < h(); }
    // A pixel that lies in the picture.
    Rgb at(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // The pixel nearest to (x, y) that lies in the picture.
    Rgb at_edge(int x, int y) const {
        return at(std::clamp(x, 0, s_->w - 1), std::clamp(y, 0, s_->h - 1));
    }

    // Calls f with each pixel of a rectangle (clipped to the picture).
    template <class F>
    void each(Rect q, F&& f) const {
        if (!s_) return;
        for (int y = std::max(0, q.t); y < std::min(s_->h, q.b); ++y)
            for (int x = std::max(0, q.l); x < std::min(s_->w, q.r); ++x) f(at(x, y));
    }
    // Calls f with each pixel of the picture from r0 to r1 away from (cx, cy): a disc from 0.
    template <class F>
    void each_in_ring(double cx, double cy, double r0, double r1, F&& f) const {
        for (int y = static_cast<int>(cy - r1); y <= static_cast<int>(cy + r1); ++y)
            for (int x = static_cast<int>(cx - r1); x <= static_cast<int>(cx + r1); ++x) {
                if (!inside(x, y)) continue;
                const double d = std::hypot(x - cx, y - cy);
                if (d >= r0 && d <= r1) f(at(x, y));
            }
    }

    // How many pixels of a rectangle, or of a ring, `pick` accepts.
    template <class Pred>
    int count(Rect q, Pred pick) const {
        int n = 0;
        each(q, [&](Rgb p) { n += pick(p) ? 1 : 0; });
        return n;
    }
    template <class Pred>
    int count_in_ring(double cx, double cy, double r0, double r1, Pred pick) const {
        int n = 0;
        each_in_ring(cx, cy, r0, r1, [&](Rgb p) { n += pick(p) ? 1 : 0; });
        return n;
    }
    // The share (0 to 1) of a rectangle's, or a ring's, pixels that `pick` accepts.
    template <class Pred>
    double share(Rect q, Pred pick) const {
        long long in = 0, n = 0;
        each(q, [&](Rgb p) {
            in += pick(p) ? 1 : 0;
            ++n;
        });
        return n ? static_cast<double>(in) / static_cast<double>(n) : 0;
    }
    template <class Pred>
    double share_in_ring(double cx, double cy, double r0, double r1, Pred pick) const {
        long long in = 0, n = 0;
        each_in_ring(cx, cy, r0, r1, [&](Rgb p) {
            in += pick(p) ? 1 : 0;
            ++n;
        });
        return n ? static_cast<double>(in) / static_cast<double>(n) : 0;
    }
    // The share of a rectangle's pixels within `tol` of a colour in every channel.
    double share_near(Rect q, Rgb c, int tol) const {
        return share(q, [&](Rgb p) {
            return std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol &&
                   std::abs(p.b - c.b) <= tol;
        });
    }

    // The mean colour of a rectangle.
    Rgb mean(Rect q) const {
        long long r = 0, g = 0, b = 0, n = 0;
        each(q, [&](Rgb c) {
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        });
        if (n == 0) return {};
        return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
    }
    // The share of a rectangle's pixels in its most common colour (channels in steps of 16):
    // near 1 for a solid fill, such as a disc drawn over what should show.
    double top_share(Rect q) const {
        std::vector<int> count(16 * 16 * 16);
        long long n = 0;
        int top = 0;
        each(q, [&](Rgb p) {
            top = std::max(top, ++count[bin(p)]);
            ++n;
        });
        return n ? static_cast<double>(top) / static_cast<double>(n) : 0;
    }
    // How many colours a rectangle holds, each channel taken in steps of 16: a flat fill or
    // a blank area has one or two, a drawn card or text many.
    int colours(Rect q) const {
        std::vector<bool> seen(16 * 16 * 16);
        int n = 0;
        each(q, [&](Rgb p) {
            if (!seen[bin(p)]) {
                seen[bin(p)] = true;
                ++n;
            }
        });
        return n;
    }

  private:
    static std::size_t bin(Rgb p) {
        return static_cast<std::size_t>((p.r >> 4) * 256 + (p.g >> 4) * 16 + (p.b >> 4));
    }
    SDL_Surface* s_ = nullptr;
};

inline std::ostream& operator<<(std::ostream& o, Picture::Rgb c) {
    return o << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// How many pixels two pictures differ in; -1 when either is missing or their sizes differ.
inline long differing_pixels(const Picture& a, const Picture& b) {
    if (!a.ok() || !b.ok() || a.w() != b.w() || a.h() != b.h()) return -1;
    long n = 0;
    for (int y = 0; y < a.h(); ++y)
        for (int x = 0; x < a.w(); ++x) {
            const Picture::Rgb p = a.at(x, y), q = b.at(x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return n;
}

}  // namespace kv::test
