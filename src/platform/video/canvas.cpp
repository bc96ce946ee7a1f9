/*
 * Turns polygons, strokes and bitmaps into anti-aliased pixels of a straight-alpha RGBA buffer.
 * The shape calls build rings of points and hand them to coverage_fill, which measures how much of
 * each pixel is covered and passes colour and alpha on to blend; the two blits feed their source
 * pixels to blend directly. blend does no bounds check, so whoever calls it has to clip first.
 * outline and tint rewrite what is already in the buffer, so they must come after the drawing they
 * should affect.
 */
#include "platform/video/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
// Only the vertical direction is sampled; along a row the coverage is computed exactly. A
// horizontal edge therefore shows in steps of 1/5 of the alpha, while a vertical edge is smooth.
constexpr int kSub = 5;  // sub-scanlines per pixel row
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// Both sides are clamped to at least 1, so the buffer is never empty. px_ is sized from the
// clamped members, which works because w_ and h_ are declared before it. Zero bytes mean fully
// transparent, the state blend and outline treat as not drawn.
Canvas::Canvas(int w, int h)
    : w_(std::clamp(w, 1, kMaxSide)),
      h_(std::clamp(h, 1, kMaxSide)),
      px_(static_cast<std::size_t>(w_) * h_ * 4, 0) {}

std::uint32_t Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    const std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Source-over for straight alpha. The caller must pass a position inside the canvas; a is the
// source's opacity, and values above 1 are cut to 1.
void Canvas::blend(int x, int y, Colour c, double a) {
    if (a <= 0) return;
    if (a > 1) a = 1;
    std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    // An empty pixel takes the colour unmixed, so its meaningless black does not darken the edges
    // of a shape. It also keeps oa above zero in the division below.
    if (a >= 0.999 || p[3] == 0) {
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
        p[3] = static_cast<std::uint8_t>(a * 255 + 0.5);
        return;
    }
    // The colour weights ka and kd add up to 1, since oa is the combined opacity. Red at a = 0.25
    // over opaque blue gives oa = 1 and weights 0.25 and 0.75, hence (64, 0, 191, 255).
    const double da = p[3] * (1.0 / 255);
    const double oa = a + da * (1 - a);
    const double ka = a / oa, kd = da * (1 - a) / oa;
    p[0] = static_cast<std::uint8_t>(c.r * ka + p[0] * kd + 0.5);
    p[1] = static_cast<std::uint8_t>(c.g * ka + p[1] * kd + 0.5);
    p[2] = static_cast<std::uint8_t>(c.b * ka + p[2] * kd + 0.5);
    p[3] = static_cast<std::uint8_t>(oa * 255 + 0.5);
}

// Scanline fill with the non-zero rule over all rings together, so overlapping rings of the same
// direction are painted once. Each pixel row is cut by kSub sample lines; the spans between
// crossings add to cov_ and run, and the row is blended once when all of its sample lines are
// done. shader takes precedence over row_shader, and c is used when neither is given.
void Canvas::coverage_fill(const std::vector<std::vector<Pt>>& rings, Colour c, double alpha,
                           const Shader& shader, const RowShader* row_shader) {
    // A side of a ring stored top to bottom; x0 belongs to y0, and dir keeps the original
    // direction (1 down, -1 up) for the winding count.
    struct Edge {
        double y0, y1, x0, slope;
        int dir;
    };
    std::vector<Edge> edges;
    double miny = 1e9, maxy = -1e9;
    for (const auto& r : rings) {
        const std::size_t n = r.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Pt& a = r[i];
            const Pt& b = r[(i + 1) % n];
            // A horizontal side crosses no sample line and would divide by zero in the slope. The
            // sum is non-finite as soon as one coordinate is, so one test covers all four.
            if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y)) continue;
            const bool down = b.y > a.y;
            const Pt& top = down ? a : b;
            const Pt& bot = down ? b : a;
            edges.push_back(
                {top.y, bot.y, top.x, (bot.x - top.x) / (bot.y - top.y), down ? 1 : -1});
            miny = std::min(miny, top.y);
            maxy = std::max(maxy, bot.y);
        }
    }
    if (edges.empty()) return;
    // Edges sorted by their top; the active set grows as the scan goes down.
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
    // Rows outside the canvas are skipped here. Edges that begin above it still enter the active
    // set at the first sample line, since they are taken by y0 <= sy.
    const int y0 = std::max(0, static_cast<int>(std::floor(miny)));
    const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(maxy)));
    cov_.assign(static_cast<std::size_t>(w_) + 2, 0.f);
    // A span adds its weight at its first full pixel and takes it away after the last, so a wide
    // span costs two writes per sample line; the running sum while blending restores the coverage.
    std::vector<float> run(static_cast<std::size_t>(w_) + 2, 0.f);  // full pixels, as differences
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    std::vector<const Edge*> active;
    std::size_t next = 0;
    for (int y = y0; y <= y1; ++y) {
        int minx = w_, maxx = -1;
        for (int s = 0; s < kSub; ++s) {
            // Sample lines lie at the middle of each fifth: 0.1, 0.3, 0.5, 0.7 and 0.9 below the
            // top of the row.
            const double sy = y + (s + 0.5) / kSub;
            while (next < edges.size() && edges[next].y0 <= sy) active.push_back(&edges[next++]);
            xs.clear();
            for (std::size_t k = 0; k < active.size();) {
                const Edge* e = active[k];
                // An edge counts from y0 inclusive to y1 exclusive, so a vertex exactly on a
                // sample line, shared by two edges going the same way, is crossed once and not
                // twice.
                if (e->y1 <= sy) {
                    // The last edge moves into the gap and k stays, so that the moved edge is
                    // tested too. The order of the active set does not matter because the
                    // crossings are sorted afterwards.
                    active[k] = active.back();
                    active.pop_back();
                    continue;
                }
                if (e->y0 <= sy) xs.push_back({e->x0 + (sy - e->y0) * e->slope, e->dir});
                ++k;
            }
            std::sort(xs.begin(), xs.end(),
                      [](const Cross& l, const Cross& r) { return l.x < r.x; });
            int wind = 0;
            for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].dir;
                // A sum of zero means outside. Two overlapping rings of the same direction give 1,
                // 2, 1, 0 and fill through, while opposite ones cancel and leave a hole.
                if (wind == 0) continue;
                const double xa = std::clamp(xs[i].x, 0.0, static_cast<double>(w_));
                const double xb = std::clamp(xs[i + 1].x, 0.0, static_cast<double>(w_));
                if (xb <= xa) continue;
                // xb can equal w_, so pb is held to the last column; the fraction xb - pb is then
                // 1, a whole pixel.
                const int pa = static_cast<int>(xa), pb = std::min(w_ - 1, static_cast<int>(xb));
                minx = std::min(minx, pa);
                maxx = std::max(maxx, pb);
                constexpr float kW = 1.0f / kSub;
                if (pa == pb) {
                    cov_[pa] += static_cast<float>((xb - xa) * kW);
                } else {
                    // For a span from 2.25 to 5.5, pixel 2 gets 0.75 and pixel 5 gets 0.5 of kW,
                    // and run marks +kW at 3 and -kW at 5, so pixels 3 and 4 are full. With
                    // neighbouring pa and pb the two marks cancel.
                    cov_[pa] += static_cast<float>((pa + 1 - xa) * kW);
                    if (xb > pb) cov_[pb] += static_cast<float>((xb - pb) * kW);
                    run[pa + 1] += kW;
                    run[pb] -= kW;
                }
            }
        }
        float acc = 0;
        // The row shader is asked at the row's centre, and only if some span reached the canvas.
        const Colour row_col = row_shader && maxx >= minx ? (*row_shader)(y + 0.5) : c;
        for (int x = minx; x <= maxx; ++x) {
            acc += run[x];
            const float cv = cov_[x] + acc;
            // Both buffers are cleared as they are read, before the skip below, because the next
            // row reuses them without a new fill.
            cov_[x] = 0;
            run[x] = 0;
            // Adding and subtracting kW in float can leave a tiny remainder after a span; the
            // threshold keeps it from being painted.
            if (cv <= 0.001f) continue;
            const Colour col = shader ? shader(x + 0.5, y + 0.5) : row_col;
            blend(x, y, col, std::min(1.0, static_cast<double>(cv)) * alpha);
        }
        if (maxx >= 0) run[maxx + 1] = 0;
    }
}

void Canvas::fill_polygon(const std::vector<Pt>& pts, Colour c, double alpha, const Shader& sh) {
    if (pts.size() < 3) return;
    coverage_fill({pts}, c, alpha, sh);
}

void Canvas::fill_polygon_rows(const std::vector<Pt>& pts, Colour c, double alpha,
                               const RowShader& row_shader) {
    if (pts.size() < 3) return;
    coverage_fill({pts}, c, alpha, nullptr, row_shader ? &row_shader : nullptr);
}

void Canvas::fill_polygons(const std::vector<std::vector<Pt>>& rings, Colour c, double alpha,
                           const Shader& sh) {
    coverage_fill(rings, c, alpha, sh);
}

std::vector<Pt> Canvas::ellipse_points(double cx, double cy, double rx, double ry, int n) {
    // Without a count the number of corners follows the larger radius: 50 gives 40 points, and
    // small shapes still get 16.
    if (n <= 0) n = std::clamp(static_cast<int>(std::max(rx, ry) * 0.8), 16, 128);
    std::vector<Pt> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        pts[i] = {cx + std::cos(a) * rx, cy + std::sin(a) * ry};
    }
    return pts;
}

std::vector<Pt> Canvas::hex_points(double cx, double cy, double w, double h) {
    // Pointy top: vertices at the top and bottom, vertical sides left and right.
    return {{cx, cy - h / 2}, {cx + w / 2, cy - h / 4}, {cx + w / 2, cy + h / 4},
            {cx, cy + h / 2}, {cx - w / 2, cy + h / 4}, {cx - w / 2, cy - h / 4}};
}

void Canvas::fill_ellipse(double cx, double cy, double rx, double ry, Colour c, double alpha,
                          const Shader& sh) {
    fill_polygon(ellipse_points(cx, cy, rx, ry), c, alpha, sh);
}

// Draws a quad per segment and a disc at each point, which gives round joins and, on an open line,
// round ends. Points that coincide still leave a dot.
void Canvas::stroke(const std::vector<Pt>& pts, double width, Colour c, double alpha, bool closed) {
    if (pts.size() < 2) return;
    // One fill of all segment quads and round joins, so overlaps do not double the alpha.
    std::vector<std::vector<Pt>> rings;
    const double hw = width / 2;
    const std::size_t n = pts.size();
    const std::size_t segs = closed ? n : n - 1;
    for (std::size_t i = 0; i < segs; ++i) {
        const Pt a = pts[i], b = pts[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        if (len <= 0) continue;
        const double nx = -dy / len * hw, ny = dx / len * hw;
        std::vector<Pt> q{
            {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        // Keep every ring wound the same way for the non-zero rule.
        double area = 0;
        // The sum is twice the signed area, and its sign tells the direction. From (0,0) to (10,0)
        // with hw = 1 it is -40, so the quad is reversed to match the discs, whose sum is
        // positive. With mixed directions an overlap could cancel to zero and leave a gap.
        for (int k = 0; k < 4; ++k) area += q[k].x * q[(k + 1) % 4].y - q[(k + 1) % 4].x * q[k].y;
        if (area < 0) std::reverse(q.begin(), q.end());
        rings.push_back(std::move(q));
    }
    for (std::size_t i = 0; i < n; ++i) {
        rings.push_back(ellipse_points(pts[i].x, pts[i].y, hw, hw, 12));
    }
    coverage_fill(rings, c, alpha, nullptr);
}

void Canvas::ring(double cx, double cy, double r, double width, Colour c, double alpha) {
    auto outer = ellipse_points(cx, cy, r + width / 2, r + width / 2);
    // The inner circle gets the outer one's point count, so the corners of both line up and the
    // band keeps an even width. When half the width reaches r, the inner circle shrinks to a point
    // and a full disc remains.
    auto inner = ellipse_points(cx, cy, std::max(0.0, r - width / 2), std::max(0.0, r - width / 2),
                                static_cast<int>(outer.size()));
    // Running the other way, the inner ring brings the winding sum back to zero, which leaves the
    // middle open.
    std::reverse(inner.begin(), inner.end());
    coverage_fill({outer, inner}, c, alpha, nullptr);
}

void Canvas::blit_canvas(const Canvas& src, int x0, int y0, double alpha) {
    for (int y = 0; y < src.h_; ++y) {
        const int ty = y0 + y;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; ++x) {
            const int tx = x0 + x;
            if (tx < 0 || tx >= w_) continue;
            const std::uint8_t* p = &src.px_[(static_cast<std::size_t>(y) * src.w_ + x) * 4];
            if (p[3] == 0) continue;
            blend(tx, ty, Colour{p[0], p[1], p[2]}, p[3] / 255.0 * alpha);
        }
    }
}

// For each pixel, finds the highest alpha within a disc of `radius`, then lays that edge beneath
// the picture. The radius is capped at 16. The edge is finished in its own buffer before px_
// changes, otherwise new edge pixels would spread further.
void Canvas::outline(int radius, Colour c, double alpha) {
    if (radius <= 0) return;
    radius = std::min(radius, 16);
    // Only the drawn area and a margin of `radius` around it can change.
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (px_[(static_cast<std::size_t>(y) * w_ + x) * 4 + 3]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return;
    x0 = std::max(0, x0 - radius), y0 = std::max(0, y0 - radius);
    x1 = std::min(w_ - 1, x1 + radius), y1 = std::min(h_ - 1, y1 + radius);
    const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    // The disc as a half-width per row; the alpha's maximum over each distinct half-width is
    // taken along the rows once, then over the disc's rows per pixel.
    std::vector<int> span(static_cast<std::size_t>(2 * radius + 1));
    // The extra half pixel rounds the disc off: for radius 2, r2 is 6.25 and the half-widths from
    // top to bottom are 1, 2, 2, 2, 1, so only two row maxima are needed.
    const double r2 = (radius + 0.5) * (radius + 0.5);
    for (int dy = -radius; dy <= radius; ++dy)
        span[static_cast<std::size_t>(dy + radius)] =
            std::min(radius, static_cast<int>(std::sqrt(std::max(0.0, r2 - dy * dy))));
    std::vector<std::vector<std::uint8_t>> row_max(static_cast<std::size_t>(radius + 1));
    for (int sp : span) {
        auto& m = row_max[static_cast<std::size_t>(sp)];
        if (!m.empty()) continue;
        m.assign(static_cast<std::size_t>(bw) * bh, 0);
        for (int y = 0; y < bh; ++y) {
            // Points at the alpha byte of column 0, so stepping by 4 walks through the alphas
            // alone.
            const std::uint8_t* row = &px_[(static_cast<std::size_t>(y + y0) * w_) * 4 + 3];
            for (int x = 0; x < bw; ++x) {
                std::uint8_t v = 0;
                const int lo = std::max(0, x + x0 - sp), hi = std::min(w_ - 1, x + x0 + sp);
                for (int k = lo; k <= hi; ++k)
                    v = std::max(v, row[static_cast<std::size_t>(k) * 4]);
                m[static_cast<std::size_t>(y) * bw + x] = v;
            }
        }
    }
    std::vector<std::uint8_t> edge(static_cast<std::size_t>(bw) * bh, 0);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            // Nothing shows behind an opaque pixel, so its edge stays 0 and compositing skips it.
            if (px_[(static_cast<std::size_t>(y + y0) * w_ + x + x0) * 4 + 3] == 255) continue;
            std::uint8_t v = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                const int yy = y + dy;
                // Rows beyond the box hold no drawn pixel, because the box was widened from the
                // bounds of everything drawn.
                if (yy < 0 || yy >= bh) continue;
                const auto& m =
                    row_max[static_cast<std::size_t>(span[static_cast<std::size_t>(dy + radius)])];
                v = std::max(v, m[static_cast<std::size_t>(yy) * bw + x]);
            }
            edge[static_cast<std::size_t>(y) * bw + x] = v;
        }
    // Composite the picture over its edge.
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const double ea = edge[static_cast<std::size_t>(y) * bw + x] / 255.0 * alpha;
            // From here on ea is above zero, so oa is too and the divisions are defined.
            if (ea <= 0) continue;
            std::uint8_t* p = &px_[(static_cast<std::size_t>(y + y0) * w_ + x + x0) * 4];
            const double sa = p[3] / 255.0;
            const double oa = sa + ea * (1 - sa);
            const double ks = sa / oa, ke = ea * (1 - sa) / oa;
            p[0] = static_cast<std::uint8_t>(p[0] * ks + c.r * ke + 0.5);
            p[1] = static_cast<std::uint8_t>(p[1] * ks + c.g * ke + 0.5);
            p[2] = static_cast<std::uint8_t>(p[2] * ks + c.b * ke + 0.5);
            p[3] = static_cast<std::uint8_t>(oa * 255 + 0.5);
        }
}

void Canvas::tint(Colour c, double amount) {
    const double k = std::clamp(amount, 0.0, 1.0);
    for (std::size_t i = 0; i + 3 < px_.size(); i += 4) {
        // Undrawn pixels keep their zero bytes; the rest move by k, so 200 toward 100 at 0.25
        // becomes 175.
        if (px_[i + 3] == 0) continue;
        px_[i] = static_cast<std::uint8_t>(px_[i] + (c.r - px_[i]) * k + 0.5);
        px_[i + 1] = static_cast<std::uint8_t>(px_[i + 1] + (c.g - px_[i + 1]) * k + 0.5);
        px_[i + 2] = static_cast<std::uint8_t>(px_[i + 2] + (c.b - px_[i + 2]) * k + 0.5);
    }
}

void Canvas::blit_alpha(const SDL_Surface* src, int x0, int y0, Colour c, double alpha) {
    if (!src) return;
    // Converting gives a private copy with the bytes in R, G, B, A order whatever the source
    // format and the machine's byte order. It belongs to this method and is freed at the end.
    SDL_Surface* s =
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(src), SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const int ty = y0 + y;
        if (ty < 0 || ty >= h_) continue;
        // Rows are found by pitch, since a surface may pad them beyond w * 4 bytes.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const int tx = x0 + x;
            if (tx < 0 || tx >= w_) continue;
            const std::uint8_t* p = row + x * 4;
            if (p[3] == 0) continue;
            // Multiplying makes white source pixels take exactly c, while darker ones stay darker
            // in proportion.
            const Colour pc = make_colour_rgb(p[0] * c.r / 255, p[1] * c.g / 255, p[2] * c.b / 255);
            blend(tx, ty, pc, p[3] / 255.0 * alpha);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

}  // namespace kv
