#pragma once
// The drawing calls of the game, in the style its code is written in (draw_sprite_ext,
// draw_set_colour, draw_text ...). Every call does nothing when no renderer is attached
// (headless runs and tests of the rules), so game code calls them unconditionally.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/video/canvas.h"
#include "platform/video/colour.h"
#include "platform/video/fonts.h"
#include "platform/video/sprites.h"

namespace kv {

bool draw_active();  // a renderer is attached

// State read by the calls below that take no colour or alpha of their own.
void draw_set_colour(Colour c);
Colour draw_get_colour();
void draw_set_alpha(double a);
double draw_get_alpha();
enum class BlendMode { Normal, Add, Multiply, Subtract };
void gpu_set_blendmode(BlendMode m);
BlendMode gpu_get_blendmode();

enum HAlign { fa_left, fa_center, fa_right };
enum VAlign { fa_top, fa_middle, fa_bottom };
void draw_set_halign(HAlign h);
void draw_set_valign(VAlign v);
HAlign draw_get_halign();
VAlign draw_get_valign();
void draw_set_font(FontId f);
FontId draw_get_font();

// Sprites: the frame wraps, negative scales mirror, angle is counter-clockwise in degrees,
// rotation and scale are about the sprite's origin.
void draw_sprite(std::string_view name, int frame, double x, double y);
void draw_sprite_ext(std::string_view name, int frame, double x, double y, double xscale,
                     double yscale, double angle, Colour colour, double alpha);
void draw_sprite_id_ext(SpriteId id, int frame, double x, double y, double xscale, double yscale,
                        double angle, Colour colour, double alpha);
void draw_sprite_stretched_ext(std::string_view name, int frame, double x, double y, double w,
                               double h, Colour colour, double alpha);
// The sprite's shapes in one flat colour (hit and selection flashes).
void draw_sprite_flash(std::string_view name, int frame, double x, double y, double xscale,
                       double yscale, double angle, Colour flash, double alpha);

// Primitives in the current colour and alpha; outline = true draws the edge only.
void draw_line(double x1, double y1, double x2, double y2);
void draw_line_width(double x1, double y1, double x2, double y2, double width);
void draw_line_width_colour(double x1, double y1, double x2, double y2, double width, Colour c1,
                            Colour c2);
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
void draw_rectangle_colour(double x1, double y1, double x2, double y2, Colour c1, Colour c2,
                           Colour c3, Colour c4, bool outline);
void draw_circle(double x, double y, double r, bool outline);
void draw_circle_colour(double x, double y, double r, Colour centre, Colour edge, bool outline);
void draw_ellipse(double x1, double y1, double x2, double y2, bool outline);
void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
void draw_polygon(const std::vector<Pt>& pts, bool outline);  // concave allowed
void draw_clear(Colour c);
void draw_clear_alpha(Colour c, double alpha);

// Plain text in the current font, colour, alpha and alignment ("\n" breaks lines).
void draw_text(double x, double y, std::string_view text);
void draw_text_transformed(double x, double y, std::string_view text, double xscale, double yscale,
                           double angle);
void draw_text_colour(double x, double y, std::string_view text, Colour c, double alpha);
double string_width(std::string_view text);
double string_height(std::string_view text);

// Cameras: a camera's rectangle of scene space is shown in a port given in window points.
struct Port {
    double x = 0, y = 0, w = 1280, h = 720;
};
void draw_set_view(const Camera& cam, const Port& port);
void draw_set_view_gui(double gui_w, double gui_h);  // GUI space over the whole window
// Saves and restores the current view (a draw event that shows itself through its own camera,
// such as a background behind the board, pushes, draws and pops). Pops without a push are
// ignored.
void draw_push_view();
void draw_pop_view();
// Scene point to window point under the current view, and back.
Pt view_to_window(double x, double y);
Pt window_to_view(double wx, double wy);
void draw_set_window_size(int window_w, int window_h, int drawable_w, int drawable_h);

// Off-screen surfaces (render targets); ids stay valid until freed, a stale id is ignored.
using SurfaceId = int;
constexpr SurfaceId kNoSurface = -1;
SurfaceId surface_create(int w, int h);
bool surface_exists(SurfaceId s);
void surface_free(SurfaceId s);
int surface_get_width(SurfaceId s);
int surface_get_height(SurfaceId s);
// Pixel bytes of every surface alive and the distortion pass's own (the memory benchmark).
std::size_t surface_bytes();
bool surface_set_target(SurfaceId s);  // drawing goes to the surface, 1 unit = 1 pixel
void surface_reset_target();
void draw_surface_ext(SurfaceId s, double x, double y, double xscale, double yscale, double angle,
                      Colour c, double alpha);

// Bloom: sprites drawn between begin and end also get an additive glow of this strength.
void draw_bloom_begin(double strength);
void draw_bloom_end();

// Desaturation of the sprites drawn from now on: 0 full colour, 1 grey (greyed board layers).
void draw_set_desaturation(double amount);
double draw_get_desaturation();

// Layer distortion: what is drawn between begin and end is shown through a wavy displacement.
struct DistortParams {
    double scale = 2;    // size of the waves (larger: finer)
    double amount = 75;  // strength of the displacement
    double offset = 0;   // phase, animates the waves
};
void distortion_begin(const DistortParams& p);
void distortion_end();

// Pixels of the current target saved as PNG; false (and a log line) on failure or headless.
bool screen_save(const std::string& path);
// Sends what was queued to the renderer (called before presenting and by the tests).
void draw_flush();

struct DrawStats {
    long sprites = 0, primitives = 0, texts = 0, batches = 0;
};
DrawStats draw_stats_take();  // counts since the last call

}  // namespace kv
