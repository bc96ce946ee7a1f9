/*
 * Draws shapes, sprites, text and off-screen surfaces through one SDL renderer, turning scene
 * coordinates into pixels with the current view. The functions share the state in ds(): the
 * renderer, the pen settings, the view, the target stack and a queue of triangles. Shapes go into
 * that queue, while sprites, text and surfaces are copied directly and flush it first, so that
 * things land in call order. A change of view or render target flushes too. video_attach must
 * supply a renderer before anything shows; without one the drawing calls return early, but views
 * and the surface stack still work. Call draw_flush before presenting.
 */
#include "platform/video/draw.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "platform/log.h"
#include "platform/video/richtext.h"
#include "platform/video/sdl_video.h"
#include "platform/video/video_context.h"

namespace kv {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The defaults form an identity with no clip, which surface_set_target relies on to make one scene
// unit equal one pixel of the surface.
struct Xform {
    double sx = 1, sy = 1, ox = 0, oy = 0;  // pixel = scene * s + o
    bool clip = false;
    SDL_Rect clip_rect{0, 0, 0, 0};
};

// A slot in DrawState::surfaces, with its index as the SurfaceId. alive is kept apart from tex
// because a surface made without a renderer has a size and an id but no texture.
struct Surface {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool alive = false;
};

struct DrawState {
    SDL_Window* window = nullptr;
    SDL_Renderer* r = nullptr;
    Colour colour = c_white;
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    HAlign halign = fa_left;
    VAlign valign = fa_top;
    FontId font = kNoFont;
    Xform view;                 // the camera's transform
    // Grows and shrinks together with target_stack. The front entry is the view from before the
    // outermost surface became the target, which is the one draw_set_view replaces while a surface
    // is active.
    std::vector<Xform> saved;   // views saved while a surface is the target
    std::vector<Xform> pushed;  // draw_push_view
    std::vector<SurfaceId> target_stack;
    std::vector<Surface> surfaces;
    int window_w = 1280, window_h = 720, drawable_w = 1280, drawable_h = 720;
    // Positions are already in pixels, so a later change of view does not move them, but the clip
    // and target in force when they are flushed do apply.
    std::vector<SDL_Vertex> verts;  // queued primitives, one blend mode
    BlendMode verts_blend = BlendMode::Normal;
    double bloom = 0;
    bool bloom_on = false;
    double desaturation = 0;
    // Distortion: its own render target, kept between frames.
    SDL_Texture* distort_tex = nullptr;
    int distort_w = 0, distort_h = 0;
    bool distort_on = false;
    DistortParams distort;
    DrawStats stats;
};

// The state is built on first use and lives until the program exits, so it can be used before a
// renderer is attached.
DrawState& ds() {
    static DrawState s;
    return s;
}

SDL_BlendMode sdl_blend(BlendMode m) {
    switch (m) {
        case BlendMode::Add:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MOD;
        // Gives destination minus source times source alpha, and leaves the destination's alpha as
        // it was: REV_SUBTRACT takes the source from the destination, and the ZERO and ONE alpha
        // factors drop the source's alpha.
        case BlendMode::Subtract:
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDOPERATION_REV_SUBTRACT, SDL_BLENDFACTOR_ZERO,
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// Rounds to the nearest step instead of cutting off: 0.5 becomes 127.5 and then 128. Values
// outside 0..1 are clamped first, so the cast cannot wrap.
std::uint8_t a8(double a) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
}

SDL_Color sdl_colour(Colour c, double a) {
    return SDL_Color{c.r, c.g, c.b, a8(a)};
}

// Uses the view at the time of the call, which is why the queue holds pixels and not scene
// coordinates.
float px_x(double x) {
    return static_cast<float>(x * ds().view.sx + ds().view.ox);
}
float px_y(double y) {
    return static_cast<float>(y * ds().view.sy + ds().view.oy);
}

// Hands the current view's clip to SDL. It has to run again after each change of view or target
// and after code that lifts the clip for a moment, or later drawing would be cut by the wrong
// rectangle.
void apply_clip() {
    auto& s = ds();
    if (!s.r) return;
    if (s.view.clip)
        SDL_RenderSetClipRect(s.r, &s.view.clip_rect);
    else
        SDL_RenderSetClipRect(s.r, nullptr);
}

// Sends the queue as plain triangles, three vertices each, without a texture or an index list. It
// must run before a change of clip or target and before a direct texture copy; otherwise the
// queued shapes would be clipped wrongly, land in the wrong target or appear on top of things
// drawn after them.
void flush_verts() {
    auto& s = ds();
    if (!s.r || s.verts.empty()) return;
    SDL_SetRenderDrawBlendMode(s.r, sdl_blend(s.verts_blend));
    SDL_RenderGeometry(s.r, nullptr, s.verts.data(), static_cast<int>(s.verts.size()), nullptr, 0);
    s.verts.clear();
    ++s.stats.batches;
}

// Queues one triangle in scene coordinates.
void tri(double x1, double y1, Colour c1, double x2, double y2, Colour c2, double x3, double y3,
         Colour c3, double alpha) {
    auto& s = ds();
    // The queue carries a single blend mode, so triangles queued under another one are sent first.
    // Setting a blend mode therefore costs nothing until a shape is drawn with it.
    if (!s.verts.empty() && s.verts_blend != s.blend) flush_verts();
    s.verts_blend = s.blend;
    const SDL_FPoint none{0, 0};
    s.verts.push_back({{px_x(x1), px_y(y1)}, sdl_colour(c1, alpha), none});
    s.verts.push_back({{px_x(x2), px_y(y2)}, sdl_colour(c2, alpha), none});
    s.verts.push_back({{px_x(x3), px_y(y3)}, sdl_colour(c3, alpha), none});
    // Checked after a whole triangle has been added, so a flush never splits one. The size grows
    // by three, so the limit is crossed at 30003 vertices.
    if (s.verts.size() > 30000) flush_verts();
}

// Builds a line as two triangles around its centre, moving both ends by half the width along the
// normal. From (0,0) to (10,0) with w = 2 the normal is (0,1), and the corners are (0,1), (10,1),
// (10,-1) and (0,-1). A line of no length has no direction: it draws nothing and is not counted.
void quad_line(double x1, double y1, double x2, double y2, double w, Colour c1, Colour c2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double len = std::hypot(dx, dy);
    if (len <= 0) return;
    const double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    const double a = ds().alpha;
    tri(x1 + nx, y1 + ny, c1, x2 + nx, y2 + ny, c2, x2 - nx, y2 - ny, c2, a);
    tri(x1 + nx, y1 + ny, c1, x2 - nx, y2 - ny, c2, x1 - nx, y1 - ny, c1, a);
    ++ds().stats.primitives;
}

// One pixel wide, whatever the camera's scale.
double hairline() {
    // The floor keeps a zero scale from dividing by zero. At a scale of 2 the result is 0.5 scene
    // units, which is one pixel again.
    const double s = std::max(1e-9, std::abs(ds().view.sx));
    return 1.0 / s;
}

// Picks the segment count from the larger radius in pixels, so zoomed-in circles stay round. A
// radius of 10 pixels gives 7 and is raised to 12, 100 gives 70, and 200 gives 140 and is cut to
// 96.
int segments_for(double rx, double ry) {
    const double pr = std::max(std::abs(rx * ds().view.sx), std::abs(ry * ds().view.sy));
    return std::clamp(static_cast<int>(pr * 0.7), 12, 96);
}

// Places one frame so that its origin lands on (x, y) and turns it about that point. Negative
// scales mirror through the flip flags while the size stays positive. It does not flush the queue
// or check the renderer, so callers must do both first.
void sprite_copy(const SpriteFrame& fr, const SpriteInfo& info, double x, double y, double xs,
                 double ys, double angle, Colour c, double alpha, SDL_BlendMode bm) {
    auto& s = ds();
    const double kx = std::abs(xs) * s.view.sx, ky = std::abs(ys) * s.view.sy;
    // The origin from the drawn frame's top-left corner (mirrored when flipped), and where the
    // part the texture holds lies in the drawn frame.
    const double ox = (xs < 0 ? info.w - info.xorigin : info.xorigin) * kx;
    const double oy = (ys < 0 ? info.h - info.yorigin : info.yorigin) * ky;
    // A frame's texture may hold just a part of the full picture, and mirroring moves that part to
    // the other side. With info.w 32, xorigin 8, fr.ox 4, fr.w 20 and xs = -1 at view scale 1, ox
    // is 24 and px is 8, so the copy starts at x - 16.
    const double px = (xs < 0 ? info.w - fr.ox - fr.w : fr.ox) * kx;
    const double py = (ys < 0 ? info.h - fr.oy - fr.h : fr.oy) * ky;
    SDL_FRect dst{static_cast<float>(px_x(x) - ox + px), static_cast<float>(px_y(y) - oy + py),
                  static_cast<float>(fr.w * kx), static_cast<float>(fr.h * ky)};
    SDL_Rect src{fr.sx, fr.sy, fr.w, fr.h};
    // SDL measures the pivot from the corner of dst, not from the full picture. In the example
    // above it is 24 - 8 = 16, which falls exactly on x.
    SDL_FPoint centre{static_cast<float>(ox - px), static_cast<float>(oy - py)};
    int flip = SDL_FLIP_NONE;
    if (xs < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (ys < 0) flip |= SDL_FLIP_VERTICAL;
    // Colour, alpha and blend mode stay set on a texture between copies, so all three are set each
    // time to override what the last user left.
    SDL_SetTextureColorMod(fr.tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(fr.tex, a8(alpha));
    SDL_SetTextureBlendMode(fr.tex, bm);
    // SDL turns clockwise for positive angles. The minus makes positive angles here turn
    // counter-clockwise, as text_draw does.
    SDL_RenderCopyExF(s.r, fr.tex, &src, &dst, -angle, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

// Returns null for an id out of range or a freed slot. The pointer goes into the surfaces vector,
// so it must not be kept across surface_create, which may move the elements.
Surface* surface(SurfaceId id) {
    auto& s = ds();
    if (id < 0 || static_cast<std::size_t>(id) >= s.surfaces.size()) return nullptr;
    Surface* sf = &s.surfaces[id];
    return sf->alive ? sf : nullptr;
}

// Flushes before switching, so queued triangles reach the target they were drawn for.
void set_render_target(SDL_Texture* t) {
    flush_verts();
    SDL_SetRenderTarget(ds().r, t);
}

// Top of the target stack, or the window (null).
SDL_Texture* current_target() {
    auto& s = ds();
    // With no surface active, drawing goes to the distortion texture between distortion_begin and
    // distortion_end, and to the window otherwise.
    if (s.target_stack.empty()) return s.distort_on ? s.distort_tex : nullptr;
    Surface* sf = surface(s.target_stack.back());
    return sf ? sf->tex : nullptr;
}

}  // namespace

namespace video {

SDL_Renderer* renderer() {
    return ds().r;
}

// Makes a static texture from RGBA bytes and returns null when there is no renderer, the size is
// not positive or creation fails. No reference is kept here, so the caller has to destroy the
// texture.
SDL_Texture* upload_rgba(const unsigned char* rgba, int w, int h, int pitch) {
    SDL_Renderer* r = ds().r;
    if (!r || w <= 0 || h <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        log_warn(std::string("video: texture ") + std::to_string(w) + "x" + std::to_string(h) +
                 " failed: " + SDL_GetError());
        return nullptr;
    }
    // A pitch of zero or less means tightly packed rows of w * 4 bytes. With null pixels the
    // texture is created but not filled.
    if (rgba) SDL_UpdateTexture(t, nullptr, rgba, pitch > 0 ? pitch : w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Copies a part of a texture, given in texture pixels, to a rectangle given in scene units. The
// blend mode comes from the shared state, but alpha is taken from the argument alone, and the copy
// is counted under texts.
void draw_texture_scene(SDL_Texture* t, int sx, int sy, int sw, int sh, double x, double y,
                        double w, double h, Colour c, double alpha) {
    auto& s = ds();
    if (!s.r || !t || alpha <= 0) return;
    flush_verts();
    SDL_Rect src{sx, sy, sw, sh};
    SDL_FRect dst{px_x(x), px_y(y), static_cast<float>(w * s.view.sx),
                  static_cast<float>(h * s.view.sy)};
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, a8(alpha));
    SDL_SetTextureBlendMode(t, sdl_blend(s.blend));
    SDL_RenderCopyF(s.r, t, &src, &dst);
    ++s.stats.texts;
}

}  // namespace video

// Drops the old renderer's resources first, then records the sizes, then sets the view; that order
// matters because draw_set_view computes its scale from the sizes. Without a window the renderer's
// output size serves for both. The starting view shows one scene unit per window unit.
void video_attach(SDL_Window* window, SDL_Renderer* r) {
    video_detach();
    auto& s = ds();
    s.window = window;
    s.r = r;
    int ow = 1280, oh = 720;
    if (r) SDL_GetRendererOutputSize(r, &ow, &oh);
    int ww = ow, wh = oh;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    draw_set_window_size(ww, wh, ow, oh);
    draw_set_view_gui(ww, wh);
}

// Textures belong to the renderer, so they are released while it is still set, and the pointer is
// cleared last. Queued triangles are dropped, not drawn. Surface ids from before the call are dead
// afterwards, while pen settings such as colour, font and blend mode survive.
void video_detach() {
    auto& s = ds();
    if (!s.r) return;
    s.verts.clear();
    video::fonts_drop_textures();
    video::sprites_drop_textures();
    for (auto& sf : s.surfaces) {
        if (sf.tex) SDL_DestroyTexture(sf.tex);
        sf = Surface{};
    }
    s.surfaces.clear();
    s.target_stack.clear();
    s.saved.clear();
    if (s.distort_tex) SDL_DestroyTexture(s.distort_tex);
    s.distort_tex = nullptr;
    s.distort_on = false;
    s.bloom_on = false;
    s.r = nullptr;
    s.window = nullptr;
}

SDL_Renderer* video_renderer() {
    return ds().r;
}

bool draw_active() {
    return ds().r != nullptr;
}

void draw_set_colour(Colour c) {
    ds().colour = c;
}
Colour draw_get_colour() {
    return ds().colour;
}
void draw_set_alpha(double a) {
    ds().alpha = std::clamp(a, 0.0, 1.0);
}
double draw_get_alpha() {
    return ds().alpha;
}
void gpu_set_blendmode(BlendMode m) {
    ds().blend = m;
}
BlendMode gpu_get_blendmode() {
    return ds().blend;
}
void draw_set_halign(HAlign h) {
    ds().halign = h;
}
void draw_set_valign(VAlign v) {
    ds().valign = v;
}
HAlign draw_get_halign() {
    return ds().halign;
}
VAlign draw_get_valign() {
    return ds().valign;
}
void draw_set_font(FontId f) {
    ds().font = f;
}
FontId draw_get_font() {
    return ds().font;
}

// Draws untinted: the pen's alpha applies, but its colour does not.
void draw_sprite(std::string_view name, int frame, double x, double y) {
    draw_sprite_ext(name, frame, x, y, 1, 1, 0, c_white, ds().alpha);
}

void draw_sprite_ext(std::string_view name, int frame, double x, double y, double xs, double ys,
                     double angle, Colour c, double alpha) {
    if (!ds().r) return;
    const SpriteId id = sprite_find(name);
    if (id == kNoSpriteId) {
        // Once per name, so missing art shows up in the log without flooding it.
        static std::unordered_set<std::string> told;
        // insert reports true for a name just the first time. The limit of 1000 names bounds the
        // set's memory; past it, further missing names are skipped silently.
        if (!name.empty() && told.size() < 1000 && told.insert(std::string(name)).second)
            log_warn("video: no sprite named " + std::string(name));
        return;
    }
    draw_sprite_id_ext(id, frame, x, y, xs, ys, angle, c, alpha);
}

// Draws the frame, then up to two more copies over it: the grey one for desaturation and the
// enlarged one for bloom. Zero scale, zero alpha or a frame without a texture draws nothing. The
// extra copies do not count in the statistics.
void draw_sprite_id_ext(SpriteId id, int frame, double x, double y, double xs, double ys,
                        double angle, Colour c, double alpha) {
    auto& s = ds();
    if (!s.r || id == kNoSpriteId || alpha <= 0 || xs == 0 || ys == 0) return;
    const SpriteFrame fr = sprite_frame(id, frame);
    if (!fr.tex) return;
    flush_verts();
    const SpriteInfo info = sprite_get_info(id);
    sprite_copy(fr, info, x, y, xs, ys, angle, c, alpha, sdl_blend(s.blend));
    ++s.stats.sprites;
    if (s.desaturation > 0) {
        // The grey picture over the coloured one: a mix by the desaturation for opaque pixels.
        const SpriteFrame grey = sprite_frame(id, frame, SpriteVariant::grey);
        if (grey.tex)
            sprite_copy(grey, info, x, y, xs, ys, angle, c, alpha * s.desaturation,
                        sdl_blend(s.blend));
    }
    // Growth and glow strength level off separately. A bloom of 0.1 gives a scale of 1.032 and a
    // quarter of the alpha; growth stops at 0.25 with 1.08, and the alpha factor reaches 1 at 0.4.
    // The copy grows about the sprite's origin, since sprite_copy keeps that point fixed.
    if (s.bloom_on && s.bloom > 0) {
        // The glow: the same picture, a little larger, added on top.
        const double g = 1 + 0.08 * std::min(1.0, s.bloom * 4);
        sprite_copy(fr, info, x, y, xs * g, ys * g, angle, c, alpha * std::min(1.0, s.bloom * 2.5),
                    SDL_BLENDMODE_ADD);
    }
}

void draw_sprite_stretched_ext(std::string_view name, int frame, double x, double y, double w,
                               double h, Colour c, double alpha) {
    const SpriteId id = sprite_find(name);
    if (!ds().r || id == kNoSpriteId) return;
    SpriteInfo info = sprite_get_info(id);
    // Stretched drawing ignores the origin.
    const double xs = w / info.w, ys = h / info.h;
    // Adds the scaled origin that sprite_copy will take off again, so (x, y) becomes the corner.
    // For a 64 wide sprite with xorigin 32 drawn at x = 10 with w = 128, xs is 2, 74 is passed on,
    // and the left edge lands at 10.
    draw_sprite_id_ext(id, frame, x + info.xorigin * xs, y + info.yorigin * ys, xs, ys, 0, c,
                       alpha);
}

// Uses the flat_white variant, so the colour mod alone decides the colour of the shape. It copies
// the frame once and applies neither bloom nor desaturation.
void draw_sprite_flash(std::string_view name, int frame, double x, double y, double xs, double ys,
                       double angle, Colour flash, double alpha) {
    auto& s = ds();
    const SpriteId id = sprite_find(name);
    if (!s.r || id == kNoSpriteId || alpha <= 0) return;
    const SpriteFrame fr = sprite_frame(id, frame, SpriteVariant::flat_white);
    if (!fr.tex) return;
    flush_verts();
    sprite_copy(fr, sprite_get_info(id), x, y, xs, ys, angle, flash, alpha, sdl_blend(s.blend));
    ++s.stats.sprites;
}

void draw_line(double x1, double y1, double x2, double y2) {
    if (!ds().r) return;
    quad_line(x1, y1, x2, y2, hairline(), ds().colour, ds().colour);
}

void draw_line_width(double x1, double y1, double x2, double y2, double w) {
    if (!ds().r) return;
    quad_line(x1, y1, x2, y2, w, ds().colour, ds().colour);
}

void draw_line_width_colour(double x1, double y1, double x2, double y2, double w, Colour c1,
                            Colour c2) {
    if (!ds().r) return;
    quad_line(x1, y1, x2, y2, w, c1, c2);
}

// The colours run around the rectangle from (x1, y1): c1, c2 at (x2, y1), c3 at (x2, y2) and c4 at
// (x1, y2). They belong to the corners after sorting, so swapping the coordinates in a call does
// not swap the colours.
void draw_rectangle_colour(double x1, double y1, double x2, double y2, Colour c1, Colour c2,
                           Colour c3, Colour c4, bool outline) {
    if (!ds().r) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    const double a = ds().alpha;
    if (outline) {
        // Each side is moved inward by half its width, so the outline stays within the rectangle.
        // At scale 1 the side at x1 = 0 is centred on 0.5 and covers 0 to 1. An outline counts as
        // four primitives, a filled rectangle as one.
        const double w = hairline();
        quad_line(x1, y1 + w / 2, x2, y1 + w / 2, w, c1, c2);
        quad_line(x2 - w / 2, y1, x2 - w / 2, y2, w, c2, c3);
        quad_line(x2, y2 - w / 2, x1, y2 - w / 2, w, c3, c4);
        quad_line(x1 + w / 2, y2, x1 + w / 2, y1, w, c4, c1);
        return;
    }
    tri(x1, y1, c1, x2, y1, c2, x2, y2, c3, a);
    tri(x1, y1, c1, x2, y2, c3, x1, y2, c4, a);
    ++ds().stats.primitives;
}

void draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
    const Colour c = ds().colour;
    draw_rectangle_colour(x1, y1, x2, y2, c, c, c, c, outline);
}

// Walks around the rim from angle 0 and joins each point to the one before, held in px and py.
// Filled, each step is a triangle from the centre, fading from ci to co; as an outline only co is
// used. The last step reaches a full turn and closes the shape.
void draw_ellipse_colour_(double cx, double cy, double rx, double ry, Colour ci, Colour co,
                          bool outline) {
    if (!ds().r) return;
    rx = std::abs(rx), ry = std::abs(ry);
    const int n = segments_for(rx, ry);
    const double a = ds().alpha;
    double px = cx + rx, py = cy;
    const double w = hairline();
    for (int i = 1; i <= n; ++i) {
        const double t = 2 * kPi * i / n;
        const double nx = cx + std::cos(t) * rx, ny = cy + std::sin(t) * ry;
        if (outline) {
            // A thin ring: two triangles per segment between the inner and outer edge.
            const double t0 = 2 * kPi * (i - 1) / n;
            // The floor at zero keeps the inner edge from passing through the centre and out the
            // other side when the radius is under a pixel.
            const double ix0 = cx + std::cos(t0) * std::max(0.0, rx - w);
            const double iy0 = cy + std::sin(t0) * std::max(0.0, ry - w);
            const double ix1 = cx + std::cos(t) * std::max(0.0, rx - w);
            const double iy1 = cy + std::sin(t) * std::max(0.0, ry - w);
            tri(px, py, co, nx, ny, co, ix1, iy1, co, a);
            tri(px, py, co, ix1, iy1, co, ix0, iy0, co, a);
        } else {
            tri(cx, cy, ci, px, py, co, nx, ny, co, a);
        }
        px = nx, py = ny;
    }
    ++ds().stats.primitives;
}

void draw_circle(double x, double y, double r, bool outline) {
    draw_ellipse_colour_(x, y, r, r, ds().colour, ds().colour, outline);
}

void draw_circle_colour(double x, double y, double r, Colour centre, Colour edge, bool outline) {
    draw_ellipse_colour_(x, y, r, r, centre, edge, outline);
}

// Takes two opposite corners of the bounding box in either order, because the radii are made
// positive later.
void draw_ellipse(double x1, double y1, double x2, double y2, bool outline) {
    draw_ellipse_colour_((x1 + x2) / 2, (y1 + y2) / 2, (x2 - x1) / 2, (y2 - y1) / 2, ds().colour,
                         ds().colour, outline);
}

void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
    if (!ds().r) return;
    if (outline) {
        const double w = hairline();
        const Colour c = ds().colour;
        quad_line(x1, y1, x2, y2, w, c, c);
        quad_line(x2, y2, x3, y3, w, c, c);
        quad_line(x3, y3, x1, y1, w, c, c);
        return;
    }
    const Colour c = ds().colour;
    tri(x1, y1, c, x2, y2, c, x3, y3, c, ds().alpha);
    ++ds().stats.primitives;
}

// Fewer than three points draw nothing. An outline wraps from the last point back to the first, so
// callers need not repeat it. The fill works on a copy, which shrinks as ears are cut off.
void draw_polygon(const std::vector<Pt>& pts, bool outline) {
    if (!ds().r || pts.size() < 3) return;
    const Colour c = ds().colour;
    if (outline) {
        const double w = hairline();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Pt& a = pts[i];
            const Pt& b = pts[(i + 1) % pts.size()];
            quad_line(a.x, a.y, b.x, b.y, w, c, c);
        }
        return;
    }
    // Ear clipping: concave outlines are filled correctly; self-crossing ones as well as
    // the clipping allows, and never with a loop that does not end.
    std::vector<Pt> p = pts;
    double area = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is twice the signed area. The square (0,0), (1,0), (1,1), (0,1) gives 2 and is kept;
    // the same points backwards give -2 and are reversed. The tests below depend on this winding,
    // in which a positive cross product means a convex corner.
    if (area < 0) std::reverse(p.begin(), p.end());
    auto cross = [](const Pt& a, const Pt& b, const Pt& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // The comparisons are strict, so a point lying on an edge, or a duplicate of a corner, does
    // not stop an ear from being cut.
    auto inside = [&](const Pt& q, const Pt& a, const Pt& b, const Pt& c) {
        return cross(a, b, q) > 0 && cross(b, c, q) > 0 && cross(c, a, q) > 0;
    };
    // Each pass removes one point or leaves the loop, so this count is a second limit on top of
    // that.
    std::size_t guard = p.size() * p.size() + 8;
    while (p.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const Pt& a = p[(i + p.size() - 1) % p.size()];
            const Pt& b = p[i];
            const Pt& cc = p[(i + 1) % p.size()];
            // Corners that bend inward or lie on a straight line cannot be ears.
            if (cross(a, b, cc) <= 0) continue;
            bool ear = true;
            for (std::size_t j = 0; j < p.size() && ear; ++j) {
                if (j == i || j == (i + 1) % p.size() || j == (i + p.size() - 1) % p.size())
                    continue;
                if (inside(p[j], a, b, cc)) ear = false;
            }
            if (!ear) continue;
            // The triangle is queued before the erase, because a, b and cc refer to elements of p
            // that the erase shifts.
            tri(a.x, a.y, c, b.x, b.y, c, cc.x, cc.y, c, ds().alpha);
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // No ear is left, as can happen with self-crossing or flat outlines. The remaining points
        // go to the fan below.
        if (!clipped) break;
    }
    // What is left (a triangle, or a degenerate rest) is drawn as a fan.
    for (std::size_t i = 1; i + 1 < p.size(); ++i)
        tri(p[0].x, p[0].y, c, p[i].x, p[i].y, c, p[i + 1].x, p[i + 1].y, c, ds().alpha);
    ++ds().stats.primitives;
}

// Queued triangles are dropped because the clear would cover them; they all belong to this target,
// since a target switch flushes. The clip is lifted so the whole target is cleared, then put back.
// Alpha is written as given, so a surface can be cleared to transparent.
void draw_clear_alpha(Colour c, double alpha) {
    auto& s = ds();
    if (!s.r) return;
    s.verts.clear();
    SDL_RenderSetClipRect(s.r, nullptr);
    SDL_SetRenderDrawColor(s.r, c.r, c.g, c.b, a8(alpha));
    SDL_RenderClear(s.r);
    apply_clip();
}

void draw_clear(Colour c) {
    draw_clear_alpha(c, 1);
}

namespace {

// Splits at newlines into views of the caller's text, which must outlive them. The loop runs one
// step past the end to emit the last line, so "a\n" gives "a" and an empty line, and empty text
// gives one empty line.
void text_lines(std::string_view text, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
}

// Draws each line from its own texture, with alignment worked out in unscaled text units and then
// scaled and turned about (x, y). The pen's font is used, or the rich text default when none is
// set.
void text_draw(double x, double y, std::string_view text, double xs, double ys, double angle,
               Colour c, double alpha) {
    auto& s = ds();
    if (!s.r || text.empty() || alpha <= 0) return;
    const FontId f = s.font != kNoFont ? s.font : rich_get_default_font();
    const int lh = font_line_height(f);
    // Kept between calls to reuse its memory. The views in it are valid for the current call only,
    // as text_lines refills it each time.
    static thread_local std::vector<std::string_view> lines;
    text_lines(text, lines);
    const double total_h = lh * static_cast<double>(lines.size());
    // Vertical alignment moves the block as a whole: three lines of height 20 start at -30 for
    // fa_middle and at -60 for fa_bottom.
    double y0 = 0;
    if (s.valign == fa_middle) y0 = -total_h / 2;
    if (s.valign == fa_bottom) y0 = -total_h;
    flush_verts();
    const double rad = angle * kPi / 180, ca = std::cos(rad), sa = std::sin(rad);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const TextTexture* t = font_text_texture(f, lines[li]);
        // A line without a texture is skipped but still takes up its height, because ly is
        // computed from the line number.
        if (!t) continue;
        double lx = 0;
        // Each line is aligned by its own measured width, so centred lines of different lengths
        // share a middle.
        if (s.halign == fa_center) lx = -t->m.w / 2.0;
        if (s.halign == fa_right) lx = -t->m.w;
        const double ly = y0 + lh * static_cast<double>(li);
        // The texture's top-left in the text's own frame, then rotated about (x, y).
        const double tx = (lx + t->ox) * xs, ty = (ly + t->oy) * ys;
        // Turns counter-clockwise with y pointing down: at 90 degrees an offset of 10 to the right
        // ends up 10 above (x, y).
        const double wx = x + tx * ca + ty * sa, wy = y - tx * sa + ty * ca;
        SDL_FRect dst{px_x(wx), px_y(wy), static_cast<float>(t->w * xs * s.view.sx),
                      static_cast<float>(t->h * ys * s.view.sy)};
        // The corner has already been moved to its turned position, so SDL has to turn the texture
        // about that same corner.
        SDL_FPoint pivot{0, 0};
        SDL_SetTextureColorMod(t->tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t->tex, a8(alpha));
        SDL_SetTextureBlendMode(t->tex, sdl_blend(s.blend));
        SDL_RenderCopyExF(s.r, t->tex, nullptr, &dst, -angle, &pivot, SDL_FLIP_NONE);
        ++s.stats.texts;
    }
}

}  // namespace

void draw_text(double x, double y, std::string_view text) {
    text_draw(x, y, text, 1, 1, 0, ds().colour, ds().alpha);
}

void draw_text_transformed(double x, double y, std::string_view text, double xs, double ys,
                           double angle) {
    text_draw(x, y, text, xs, ys, angle, ds().colour, ds().alpha);
}

void draw_text_colour(double x, double y, std::string_view text, Colour c, double alpha) {
    text_draw(x, y, text, 1, 1, 0, c, alpha);
}

// The width of the widest line, in the units text has before scaling. It picks the font as
// text_draw does, so measurements match what is drawn.
double string_width(std::string_view text) {
    std::vector<std::string_view> lines;
    text_lines(text, lines);
    int w = 0;
    const FontId f = ds().font != kNoFont ? ds().font : rich_get_default_font();
    for (auto l : lines) w = std::max(w, font_measure(f, l).w);
    return w;
}

// Lines times line height, as text_draw lays them out. Empty text counts as one line.
double string_height(std::string_view text) {
    std::vector<std::string_view> lines;
    text_lines(text, lines);
    const FontId f = ds().font != kNoFont ? ds().font : rich_get_default_font();
    return static_cast<double>(font_line_height(f)) * static_cast<double>(lines.size());
}

// Stores the window size and the size in real pixels, which differ on high-density displays. Both
// are at least 1 because the views divide by them. The current view is not recomputed, so set it
// again after a resize.
void draw_set_window_size(int ww, int wh, int dw, int dh) {
    auto& s = ds();
    s.window_w = std::max(1, ww);
    s.window_h = std::max(1, wh);
    s.drawable_w = std::max(1, dw);
    s.drawable_h = std::max(1, dh);
}

// The port is in window units and the camera rectangle in scene units. With a 1280 wide window of
// 2560 pixels, a port over the whole window and a camera at x = 100 with w = 640, hx is 2, sx is 4
// and ox is -400: scene 100 falls on pixel 0 and scene 740 on 2560.
void draw_set_view(const Camera& cam, const Port& port) {
    auto& s = ds();
    // Queued triangles must be sent while the old view's clip is still set.
    flush_verts();
    const double hx = static_cast<double>(s.drawable_w) / s.window_w;
    const double hy = static_cast<double>(s.drawable_h) / s.window_h;
    const double pw = port.w * hx, ph = port.h * hy;
    // A camera of zero size is treated as one unit, to avoid dividing by zero.
    const double cw = cam.w != 0 ? cam.w : 1, ch = cam.h != 0 ? cam.h : 1;
    Xform x;
    x.sx = pw / cw;
    x.sy = ph / ch;
    x.ox = port.x * hx - cam.x * x.sx;
    x.oy = port.y * hy - cam.y * x.sy;
    x.clip = true;
    x.clip_rect = SDL_Rect{static_cast<int>(std::lround(port.x * hx)),
                           static_cast<int>(std::lround(port.y * hy)),
                           static_cast<int>(std::lround(pw)), static_cast<int>(std::lround(ph))};
    if (!s.target_stack.empty()) {
        // Inside a surface, the view to restore afterwards changes; the surface keeps 1:1.
        if (!s.saved.empty()) s.saved.front() = x;
        return;
    }
    s.view = x;
    apply_clip();
}

// Stretches gw by gh scene units over the whole window, whatever its size.
void draw_set_view_gui(double gw, double gh) {
    auto& s = ds();
    draw_set_view(Camera{0, 0, gw, gh, 0},
                  Port{0, 0, static_cast<double>(s.window_w), static_cast<double>(s.window_h)});
}

// Saves the view apart from the surface stack. Beyond 64 entries a push is ignored, which bounds
// the list if pushes are not matched by pops.
void draw_push_view() {
    auto& s = ds();
    if (s.pushed.size() < 64) s.pushed.push_back(s.view);
}

void draw_pop_view() {
    auto& s = ds();
    if (s.pushed.empty()) return;
    flush_verts();
    s.view = s.pushed.back();
    s.pushed.pop_back();
    apply_clip();
}

// Goes from scene to pixels and then back to window units. With the example in draw_set_view,
// scene x 420 is pixel 1280 and window x 640; window_to_view turns 640 back into 420.
Pt view_to_window(double x, double y) {
    auto& s = ds();
    const double hx = static_cast<double>(s.drawable_w) / s.window_w;
    const double hy = static_cast<double>(s.drawable_h) / s.window_h;
    return {(x * s.view.sx + s.view.ox) / hx, (y * s.view.sy + s.view.oy) / hy};
}

Pt window_to_view(double wx, double wy) {
    auto& s = ds();
    const double hx = static_cast<double>(s.drawable_w) / s.window_w;
    const double hy = static_cast<double>(s.drawable_h) / s.window_h;
    return {(wx * hx - s.view.ox) / s.view.sx, (wy * hy - s.view.oy) / s.view.sy};
}

// The size is held within 1 to 8192. The id is returned even if there is no renderer or the
// texture fails, and drawing that surface then does nothing. The texture is not cleared here, so
// clear it before relying on its content.
SurfaceId surface_create(int w, int h) {
    auto& s = ds();
    w = std::clamp(w, 1, 8192);
    h = std::clamp(h, 1, 8192);
    Surface sf;
    sf.w = w;
    sf.h = h;
    sf.alive = true;
    if (s.r) {
        sf.tex = SDL_CreateTexture(s.r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (sf.tex) {
            SDL_SetTextureBlendMode(sf.tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(sf.tex, SDL_ScaleModeLinear);
        }
    }
    // Reuses the first freed slot, so an id may name a different surface after surface_free.
    // Holders should forget an id once it is freed.
    for (std::size_t i = 0; i < s.surfaces.size(); ++i) {
        if (!s.surfaces[i].alive) {
            s.surfaces[i] = sf;
            return static_cast<SurfaceId>(i);
        }
    }
    s.surfaces.push_back(sf);
    return static_cast<SurfaceId>(s.surfaces.size() - 1);
}

bool surface_exists(SurfaceId id) {
    return surface(id) != nullptr;
}

void surface_free(SurfaceId id) {
    Surface* sf = surface(id);
    if (!sf) return;
    auto& st = ds().target_stack;
    // Looks through the whole stack, not just the top, since surface_reset_target will return to
    // the ones below. The call has no effect in that case, and the surface stays alive.
    if (std::find(st.begin(), st.end(), id) != st.end()) return;  // still the target
    if (sf->tex) SDL_DestroyTexture(sf->tex);
    *sf = Surface{};
}

int surface_get_width(SurfaceId id) {
    Surface* sf = surface(id);
    return sf ? sf->w : 0;
}

int surface_get_height(SurfaceId id) {
    Surface* sf = surface(id);
    return sf ? sf->h : 0;
}

// Estimates texture memory at four bytes a pixel, so a 1280 by 720 surface counts as 3686400
// bytes. The kept distortion texture is included; surfaces without a texture are not.
std::size_t surface_bytes() {
    auto& s = ds();
    std::size_t n = s.distort_tex ? static_cast<std::size_t>(s.distort_w) * s.distort_h * 4 : 0;
    for (const Surface& sf : s.surfaces)
        if (sf.alive && sf.tex) n += static_cast<std::size_t>(sf.w) * sf.h * 4;
    return n;
}

// Makes a surface the target and gives it a 1:1 view without a clip. Calls may nest. False means
// the id is dead and nothing was pushed, so call surface_reset_target only after a true result.
bool surface_set_target(SurfaceId id) {
    auto& s = ds();
    Surface* sf = surface(id);
    if (!sf) return false;
    if (!s.r || !sf->tex) {
        // Headless: keep the stack balanced so reset pairs with set.
        s.target_stack.push_back(id);
        s.saved.push_back(s.view);
        return true;
    }
    set_render_target(sf->tex);
    s.target_stack.push_back(id);
    s.saved.push_back(s.view);
    s.view = Xform{};
    apply_clip();
    return true;
}

// Flushes into the surface, then drops it and restores the view saved with it. An extra call on an
// empty stack is ignored.
void surface_reset_target() {
    auto& s = ds();
    if (s.target_stack.empty()) return;
    flush_verts();
    s.target_stack.pop_back();
    s.view = s.saved.back();
    s.saved.pop_back();
    if (!s.r) return;
    // The entry has been popped by now, so this picks the enclosing surface, the distortion
    // texture or the window.
    SDL_SetRenderTarget(s.r, current_target());
    apply_clip();
}

void draw_surface_ext(SurfaceId id, double x, double y, double xs, double ys, double angle,
                      Colour c, double alpha) {
    auto& s = ds();
    Surface* sf = surface(id);
    if (!s.r || !sf || !sf->tex) return;
    // A texture cannot be read while it is being rendered to.
    if (!s.target_stack.empty() && s.target_stack.back() == id) return;  // onto itself
    flush_verts();
    // Treats the whole surface as a single sprite frame with its origin at the top-left corner, so
    // it turns about that corner.
    SpriteFrame fr{sf->tex, 0, 0, sf->w, sf->h};
    SpriteInfo info{sf->w, sf->h, 1, 0, 0};
    sprite_copy(fr, info, x, y, xs, ys, angle, c, alpha, sdl_blend(s.blend));
    ++s.stats.sprites;
}

// Draws nothing itself; draw_sprite_id_ext adds the glow to sprites drawn until draw_bloom_end.
void draw_bloom_begin(double strength) {
    ds().bloom = std::clamp(strength, 0.0, 1.0);
    ds().bloom_on = true;
}

void draw_bloom_end() {
    ds().bloom_on = false;
}

void draw_set_desaturation(double amount) {
    // A NaN would pass through clamp unchanged, so values that are not finite become 0.
    ds().desaturation = std::isfinite(amount) ? std::clamp(amount, 0.0, 1.0) : 0;
}
double draw_get_desaturation() {
    return ds().desaturation;
}

// Sends the drawing that follows into a texture as large as the drawable area, so the current view
// and clip fit it unchanged. It does nothing if distortion is already on or a surface is the
// target.
void distortion_begin(const DistortParams& p) {
    auto& s = ds();
    if (!s.r || s.distort_on || !s.target_stack.empty()) return;
    if (!s.distort_tex || s.distort_w != s.drawable_w || s.distort_h != s.drawable_h) {
        if (s.distort_tex) SDL_DestroyTexture(s.distort_tex);
        s.distort_tex = SDL_CreateTexture(s.r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                          s.drawable_w, s.drawable_h);
        s.distort_w = s.drawable_w;
        s.distort_h = s.drawable_h;
        // distort_on is still false here, so drawing carries on undistorted and distortion_end
        // does nothing.
        if (!s.distort_tex) return;
        SDL_SetTextureBlendMode(s.distort_tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(s.distort_tex, SDL_ScaleModeLinear);
    }
    set_render_target(s.distort_tex);
    // Clears to transparent, so that parts not drawn on leave the window's earlier content visible
    // when the strips are copied.
    SDL_SetRenderDrawColor(s.r, 0, 0, 0, 0);
    SDL_RenderSetClipRect(s.r, nullptr);
    SDL_RenderClear(s.r);
    apply_clip();
    s.distort = p;
    s.distort_on = true;
}

void distortion_end() {
    auto& s = ds();
    if (!s.r || !s.distort_on) return;
    s.distort_on = false;
    // Flushes the last queued triangles into the distortion texture before the window becomes the
    // target, so they are distorted too.
    set_render_target(nullptr);
    SDL_RenderSetClipRect(s.r, nullptr);
    // Thin horizontal strips, each pushed sideways and sampled a little above or below by
    // two crossing waves. Copies of whole strips leave no seams on any renderer.
    const int W = s.distort_w, H = s.distort_h;
    constexpr int kStrip = 2;
    // Scales the sway with the picture height, but less than in proportion: at 1080 the factor is
    // 1, at 2160 it is about 1.67 and not 2.
    const double amp = s.distort.amount * 0.1 * (H / 1080.0 + 0.5) / 1.5;  // pixels
    // A scale of 1 gives three full waves over the height. The floor of 0.1 keeps some wave at
    // tiny or negative scales.
    const double freq = std::max(0.1, s.distort.scale) * 3 * 2 * kPi;
    const double ph = s.distort.offset;
    for (int y = 0; y < H; y += kStrip) {
        const double t = static_cast<double>(y) / H;
        const double dx =
            amp * (std::sin(t * freq + ph) + 0.5 * std::sin(t * freq * 2.3 + ph * 1.7));
        const double dy = amp * 0.5 * std::cos(t * freq * 1.3 + ph * 0.7);
        // Keeps the source strip inside the texture: at y = 0 a dy of -1 would read above the
        // first row, so row 0 is used.
        const int sy = std::clamp(static_cast<int>(std::lround(y + dy)), 0, H - kStrip);
        SDL_Rect src{0, sy, W, std::min(kStrip, H - sy)};
        SDL_FRect dst{static_cast<float>(dx), static_cast<float>(y), static_cast<float>(W),
                      static_cast<float>(src.h)};
        SDL_RenderCopyF(s.r, s.distort_tex, &src, &dst);
    }
    apply_clip();
}

// Saves whatever is the target now: a surface, the distortion texture or the window. For the
// window, call it before the frame is presented, while the picture is still in the back buffer.
// The clip is lifted for the read and then restored.
bool screen_save(const std::string& path) {
    auto& s = ds();
    if (!s.r) {
        log_warn("video: no screenshot without a renderer");
        return false;
    }
    flush_verts();
    int w = 0, h = 0;
    SDL_Texture* target = SDL_GetRenderTarget(s.r);
    if (target)
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(s.r, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return false;
    SDL_RenderSetClipRect(s.r, nullptr);
    bool ok =
        SDL_RenderReadPixels(s.r, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    apply_clip();
    if (ok) {
        // The window has no alpha of its own: store it opaque.
        auto* px = static_cast<std::uint8_t*>(shot->pixels);
        // RGBA32 stores the bytes as R, G, B, A on every platform, so alpha is the byte at offset
        // 3. Rows are stepped by the pitch because they may be padded.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[y * shot->pitch + x * 4 + 3] = 255;
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok) log_error("video: screenshot to " + path + " failed: " + SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

// Queued triangles are unknown to SDL until they are flushed, so code that presents the frame or
// uses the renderer directly has to call this first.
void draw_flush() {
    flush_verts();
}

// Returns the counts since the last call and starts again from zero. Triangles still in the queue
// are already counted as primitives, but their batch is counted when they are flushed.
DrawStats draw_stats_take() {
    DrawStats out = ds().stats;
    ds().stats = DrawStats{};
    return out;
}

}  // namespace kv
