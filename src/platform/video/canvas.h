#pragma once
// A small software rasteriser for the sprite factory: anti-aliased filled polygons and strokes
// into an RGBA buffer. Sprites are painted once into one of these and uploaded as a texture.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/video/colour.h"

struct SDL_Surface;

namespace kv {

struct Pt {
    double x = 0, y = 0;
};

class Canvas {
  public:
    static constexpr int kMaxSide = 8192;  // larger requests are clipped (no texture is larger)
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    // Straight-alpha RGBA bytes, row by row.
    const std::vector<std::uint8_t>& pixels() const { return px_; }
    std::uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA, 0 outside

    using Shader = std::function<Colour(double x, double y)>;
    // Non-zero winding fill; the shader, when given, chooses the colour per pixel.
    void fill_polygon(const std::vector<Pt>& pts, Colour c, double alpha = 1,
                      const Shader& shader = nullptr);
    // The same fill when the colour depends on the row only: asked once per pixel row.
    using RowShader = std::function<Colour(double y)>;
    void fill_polygon_rows(const std::vector<Pt>& pts, Colour c, double alpha,
                           const RowShader& row_shader);
    void fill_polygons(const std::vector<std::vector<Pt>>& rings, Colour c, double alpha = 1,
                       const Shader& shader = nullptr);
    void fill_ellipse(double cx, double cy, double rx, double ry, Colour c, double alpha = 1,
                      const Shader& shader = nullptr);
    void fill_circle(double cx, double cy, double r, Colour c, double alpha = 1) {
        fill_ellipse(cx, cy, r, r, c, alpha);
    }
    void stroke(const std::vector<Pt>& pts, double width, Colour c, double alpha = 1,
                bool closed = false);
    void ring(double cx, double cy, double r, double width, Colour c, double alpha = 1);
    // Composites an ARGB/RGBA surface (its alpha) tinted with c, top-left at (x, y).
    void blit_alpha(const SDL_Surface* s, int x, int y, Colour c, double alpha = 1);

    // Composites another canvas over this one, its top-left at (x, y).
    void blit_canvas(const Canvas& src, int x, int y, double alpha = 1);
    // Puts an edge of colour c, `radius` pixels wide, behind everything drawn so far, so a
    // figure stays readable on any ground.
    void outline(int radius, Colour c, double alpha = 1);
    // Mixes every drawn pixel toward c by `amount`, keeping its alpha (a flash).
    void tint(Colour c, double amount);

    static std::vector<Pt> ellipse_points(double cx, double cy, double rx, double ry, int n = 0);
    // Pointy-top hexagon of the given width and height centred at (cx, cy).
    static std::vector<Pt> hex_points(double cx, double cy, double w, double h);

  private:
    void blend(int x, int y, Colour c, double a);
    void coverage_fill(const std::vector<std::vector<Pt>>& rings, Colour c, double alpha,
                       const Shader& shader, const RowShader* row_shader = nullptr);
    int w_, h_;
    std::vector<std::uint8_t> px_;
    std::vector<float> cov_;
};

}  // namespace kv
