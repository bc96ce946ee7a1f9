/*
 * Runs the game's window on SDL: opens it with a renderer, turns SDL events into Input calls,
 * frames each drawn picture and answers the window calls. make_sdl_video fills the WindowState
 * behind ws() and hands back an SdlVideo; the free window functions share that state and treat a
 * null window as a headless run. A frame goes begin_frame, world passes, begin_gui, end_frame, and
 * is presented only when the next pump_events or begin_frame starts. Sizes flow through
 * refresh_sizes into view_state(), which the views and the GUI then read. The engine hooks at
 * namespace level work without a window, since they read sprite definitions.
 */
#include "platform/video/sdl_video.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/input.h"
#include "platform/engine/instance.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/draw.h"
#include "platform/video/layout_rules.h"
#include "platform/video/richtext.h"
#include "platform/video/video_context.h"

namespace kv {

// The first call uses up the one chance, even when the variable is unset. The descriptor is closed
// after the byte, so this process keeps no end of it open.
void video_mark_first_frame() {
    static bool marked = false;
    if (marked) return;
    marked = true;
    const char* fd = std::getenv("KORVANE_FIRST_FRAME_FD");
    if (!fd || !*fd) return;
    char* end = nullptr;
    const long n = std::strtol(fd, &end, 10);
    // The whole string must be a number: "7" is accepted, "7x" and "2" are not.
    if (*end || n < 3) return;  // never the standard streams
    const char byte = '1';
    // The result is taken but not acted on: a failed write must not disturb the game.
    [[maybe_unused]] const ssize_t w = ::write(static_cast<int>(n), &byte, 1);
    ::close(static_cast<int>(n));
}

namespace {

// State shared by the backend and the free window functions. A null window means headless.
struct WindowState {
    SDL_Window* window = nullptr;
    std::string cursor = "s_mouse_cursor";
    bool draw_cursor = true;
    // -1000 stands for "no motion event yet"; end_frame tests for it.
    double mouse_x = -1000, mouse_y = -1000;
    bool mouse_inside = false;
    // world_port counts only while this is true; otherwise begin_frame uses the whole window.
    bool has_world_port = false;
    Port world_port;
};

WindowState& ws() {
    static WindowState s;
    return s;
}

// Copies the window size (points) and the renderer's output size (pixels) into view_state(). On a
// high-DPI display a 1280 x 720 window may have a 2560 x 1440 output, so the two are kept apart.
// With gui_too false the GUI size stays as it was. Does nothing until both a window and a renderer
// exist.
void refresh_sizes(bool gui_too) {
    SDL_Window* w = ws().window;
    SDL_Renderer* r = video_renderer();
    if (!w || !r) return;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GetRendererOutputSize(r, &dw, &dh);
    // The last usable sizes stay in place, so layout never sees a zero width or height.
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return;  // minimised
    ViewState& vs = view_state();
    vs.window_w = ww;
    vs.window_h = wh;
    vs.drawable_w = dw;
    vs.drawable_h = dh;
    if (gui_too) {
        // The GUI space is the window in points; screens scale themselves by the GUI scale.
        vs.gui_w = ww;
        vs.gui_h = wh;
    }
    draw_set_window_size(ww, wh, dw, dh);
}

// Owns the window and the renderer, and the SDL video subsystem too when own_ is set.
class SdlVideo final : public VideoBackend {
  public:
    SdlVideo(SDL_Window* w, SDL_Renderer* r, bool own_video) : window_(w), r_(r), own_(own_video) {}
    ~SdlVideo() override {
        // Order matters: textures belong to the renderer and the renderer to the window, so they
        // go in that order. Clearing ws().window then sends later window calls down their headless
        // branch instead of to a destroyed window.
        video_detach();
        if (r_) SDL_DestroyRenderer(r_);
        if (window_) SDL_DestroyWindow(window_);
        ws().window = nullptr;
        if (own_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Shows the finished frame, then empties the queue. A close request does not stop the loop, so
    // events queued behind it still reach the input.
    bool pump_events(Input& in) override {
        present_pending();
        // Kept for end_frame, so the Input must outlive the frames drawn after this pump.
        input_ = &in;
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e))
            if (!handle_event(e, in)) open = false;
        return open;
    }

    // False when the event asks the game to close.
    bool handle_event(const SDL_Event& e, Input& in) {
        bool open = true;
        {
            switch (e.type) {
                case SDL_QUIT:
                    open = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        e.window.event == SDL_WINDOWEVENT_RESIZED) {
                        refresh_sizes(true);
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        in.on_focus_lost();
                    } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                        ws().mouse_inside = false;
                    } else if (e.window.event == SDL_WINDOWEVENT_ENTER) {
                        ws().mouse_inside = true;
                    } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                        open = false;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    ws().mouse_x = e.motion.x;
                    ws().mouse_y = e.motion.y;
                    ws().mouse_inside = true;
                    in.on_pointer_move(e.motion.x, e.motion.y);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    // Buttons other than left, right and middle leave the switch here, before the
                    // pointer is moved or a press reported.
                    MouseButton b = MouseButton::left;
                    if (e.button.button == SDL_BUTTON_RIGHT)
                        b = MouseButton::right;
                    else if (e.button.button == SDL_BUTTON_MIDDLE)
                        b = MouseButton::middle;
                    else if (e.button.button != SDL_BUTTON_LEFT)
                        break;
                    // The position goes first, so the press or release lands where it happened
                    // even if no motion event came before it.
                    in.on_pointer_move(e.button.x, e.button.y);
                    if (e.type == SDL_MOUSEBUTTONDOWN)
                        in.on_button_down(b);
                    else
                        in.on_button_up(b);
                    break;
                }
                case SDL_MOUSEWHEEL: {
                    int y = e.wheel.y;
                    // A flipped wheel reports the opposite sign: y = 1 becomes -1. Purely sideways
                    // scrolling has y = 0 and is dropped below.
                    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                    if (y != 0) in.on_wheel(y);
                    break;
                }
                case SDL_KEYDOWN:
                    // Auto-repeat is dropped, so holding a key gives one on_key_down until it is
                    // released.
                    if (!e.key.repeat) in.on_key_down(e.key.keysym.sym);
                    break;
                case SDL_KEYUP:
                    in.on_key_up(e.key.keysym.sym);
                    break;
                case SDL_TEXTINPUT:
                    in.on_text(e.text.text);
                    break;
                default:
                    break;
            }
        }
        return open;
    }

    void frames_skipped(std::int64_t frames) override {
        // Animated text (rainbow, waves) runs on the frames the game stepped, drawn or not.
        if (frames > 0) rich_advance_time(static_cast<double>(frames));
    }

    // Shows the previous frame before anything clears or draws over it, then sets up the world
    // view. Sizes are read again each frame, but the GUI size is left alone.
    void begin_frame() override {
        present_pending();
        video::sprites_frame_begins();
        refresh_sizes(false);
        draw_clear(c_black);
        const ViewState& vs = view_state();
        draw_set_view(vs.world, ws().has_world_port ? ws().world_port
                                                    : Port{0, 0, static_cast<double>(vs.window_w),
                                                           static_cast<double>(vs.window_h)});
    }

    void begin_gui() override {
        const ViewState& vs = view_state();
        draw_set_view_gui(vs.gui_w, vs.gui_h);
    }

    void end_frame() override {
        // The pointer the game reads (an input script moves it too), where the sparkles rise.
        const double mx = input_ ? input_->window_mouse_x() : ws().mouse_x;
        const double my = input_ ? input_->window_mouse_y() : ws().mouse_y;
        // Moved by a script: away from the window's pointer, and placed at all (the input's
        // pointer starts at the corner before anything moved it).
        const bool placed = mx != 0 || my != 0 || ws().mouse_x > -1000;
        const bool moved = placed && (mx != ws().mouse_x || my != ws().mouse_y);
        // The sprite shows while the pointer is inside, or when the input's position differs from
        // the window's. With no motion event yet, a script at (300, 200) gets a cursor, while (0,
        // 0) does not count as placed. If the pointer leaves the window and both positions agree,
        // nothing is drawn.
        if (ws().draw_cursor && (ws().mouse_inside || moved) && !ws().cursor.empty()) {
            const ViewState& vs = view_state();
            // A view of the window's own size makes one sprite pixel one window point, whatever
            // view the GUI used.
            draw_set_view_gui(vs.window_w, vs.window_h);
            draw_sprite_ext(ws().cursor, 0, mx, my, 1, 1, 0, c_white, 1);
        }
        draw_flush();
        // Shown when the next frame begins: until then the frame can still be read back, so a
        // screenshot taken after end_frame is this frame with every renderer (an accelerated
        // one may discard its back buffer once presented).
        pending_present_ = true;
        // The drawn frame counts as one step; frames_skipped adds the others.
        rich_advance_time(1);
    }

    // Both pump_events and begin_frame call this; the flag makes it one present for each
    // end_frame. With vsync the wait for the display falls here.
    void present_pending() {
        if (!pending_present_) return;
        pending_present_ = false;
        SDL_RenderPresent(r_);
        video_mark_first_frame();
    }

    bool save_screenshot(const std::string& path) override { return screen_save(path); }

    void begin_layer(const Layer& layer) override { layer_effect_begin(layer); }
    void end_layer(const Layer& layer) override { layer_effect_end(layer); }

  private:
    SDL_Window* window_;
    SDL_Renderer* r_;
    bool own_;
    bool pending_present_ = false;
    // Not owned; null until the first pump, when end_frame falls back to the window's own pointer.
    const Input* input_ = nullptr;  // the engine's, from the last pump
#ifdef KORVANE_PHONE
    TouchPointer touch_;
#endif
};

// Draws an instance from its own fields. image_blend is read as 0xRRGGBB: 0xFF8000 gives red 255,
// green 128, blue 0.
void draw_instance(const Instance& inst) {
    const Colour c = make_colour_rgb((inst.image_blend >> 16) & 255, (inst.image_blend >> 8) & 255,
                                     inst.image_blend & 255);
    // The frame is taken modulo the frame count before it becomes an int: an index grown
    // huge (or not a number) must not overflow.
    const int n = std::max(1, sprite_get_number(inst.sprite_index));
    double f = std::isfinite(inst.image_index) ? std::fmod(std::floor(inst.image_index), n) : 0;
    // fmod keeps the sign, so negative indexes are wrapped up: with 4 frames, -0.5 floors to -1
    // and becomes 3, while 9.7 floors to 9 and becomes 1.
    if (f < 0) f += n;
    draw_sprite_ext(inst.sprite_index, static_cast<int>(f), inst.x, inst.y, inst.image_xscale,
                    inst.image_yscale, inst.image_angle, c, inst.image_alpha);
}

// 0 for an unknown name. The lookup may run the sprite resolvers, which can define the sprite on
// the spot.
int frames_of(const std::string& name) {
    return sprite_get_number(name);
}

SpriteSize size_of(const std::string& name) {
    const SpriteId id = sprite_find(name);
    if (id == kNoSpriteId) return {};
    const SpriteInfo i = sprite_get_info(id);
    return SpriteSize{static_cast<double>(i.w), static_cast<double>(i.h), i.xorigin, i.yorigin};
}

}  // namespace

namespace {
// A value that is infinite or not a number is passed over, so the fallback is used unless a later
// entry of that name is finite.
double param(const Layer& l, std::string_view name, double fallback) {
    for (const auto& [k, v] : l.effect_params)
        if (k == name && std::isfinite(v)) return v;
    return fallback;
}
bool is_distortion(const std::string& e) {
    return e.find("distort") != std::string::npos;
}
bool is_desaturation(const std::string& e) {
    return e.find("desat") != std::string::npos;
}
}  // namespace

// Distortion is tested first, so a name matching both kinds counts as distortion. layer_effect_end
// tests in the same order; the layer's effect and enabled flag must not change between the two
// calls, or the effect would stay on.
void layer_effect_begin(const Layer& l) {
    if (!l.effect_enabled) return;
    if (is_distortion(l.effect)) {
        distortion_begin(DistortParams{param(l, "g_DistortScale", 2),
                                       param(l, "g_DistortAmount", 75),
                                       param(l, "g_DistortOffset", 0)});
    } else if (is_desaturation(l.effect)) {
        draw_set_desaturation(param(l, "intensity", 1));
    }
}

void layer_effect_end(const Layer& l) {
    if (!l.effect_enabled) return;
    if (is_distortion(l.effect))
        distortion_end();
    else if (is_desaturation(l.effect))
        draw_set_desaturation(0);
}

// A backend of another kind ignores the event and stays open. Unlike pump_events, this neither
// presents a frame nor remembers the Input.
bool video_feed_event(VideoBackend& video, const SDL_Event& e, Input& in) {
    auto* sdl = dynamic_cast<SdlVideo*>(&video);
    return sdl ? sdl->handle_event(e, in) : true;
}

std::unique_ptr<VideoBackend> make_sdl_video(const VideoConfig& cfg) {
    // Video already started by someone else is left running, both on failure here and in the
    // destructor.
    const bool own = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (own && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log_error(std::string("video: SDL video init failed: ") + SDL_GetError());
        return nullptr;
    }
    // Linear filtering. SDL reads this hint when a texture is created, so it must be set before
    // any sprite is uploaded.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
#ifdef KORVANE_PHONE
    // Fingers are read as fingers; SDL's own mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#endif
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (cfg.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (cfg.hidden) flags |= SDL_WINDOW_HIDDEN;
    const int w = std::max(cfg.width, kWindowMinWidth), h = std::max(cfg.height, kWindowMinHeight);
    // Any negative coordinate centres its axis, not just -1.
    const int x = cfg.x < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : cfg.x;
    const int y = cfg.y < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : cfg.y;
    SDL_Window* win = SDL_CreateWindow(cfg.title.c_str(), x, y, w, h, flags);
    if (!win) {
        log_error(std::string("video: cannot open the window: ") + SDL_GetError());
        if (own) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(win, kWindowMinWidth, kWindowMinHeight);
    SDL_Renderer* r = nullptr;
    const Uint32 vs = cfg.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!cfg.software) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | vs);
    // Reached with no renderer either because software was asked for or because the accelerated
    // one failed; only the second is logged.
    if (!r) {
        if (!cfg.software) log_info("video: no accelerated renderer, using the software one");
        r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log_error(std::string("video: cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(win);
        if (own) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // Recorded only once both window and renderer exist, so the failures above leave the shared
    // state headless.
    ws().window = win;
    ws().draw_cursor = cfg.draw_cursor;
    if (cfg.draw_cursor) SDL_ShowCursor(SDL_DISABLE);
    // Must come before refresh_sizes, which gives up when video_renderer() is null.
    video_attach(win, r);
    refresh_sizes(true);
    sprite_art_register();
    return std::make_unique<SdlVideo>(win, r, own);
}

void video_install_engine_hooks() {
    // The art's names and frame counts without a window too: animations advance by their frame
    // count, so a headless run must know the same counts as a window.
    sprite_art_register();
    set_draw_self_hook(&draw_instance);
    set_sprite_frames_lookup(&frames_of);
    set_sprite_size_lookup(&size_of);
}

const char* video_renderer_name() {
    SDL_Renderer* r = video_renderer();
    if (!r) return "none";
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0) return "unknown";
    // The string belongs to SDL's driver, not to the local info, so it may be returned.
    return info.name;
}

void window_set_fullscreen(bool on) {
    // Only on a change: under X11 each switch waits for the window manager's answer (up to a
    // tenth of a second without one).
    if (ws().window && window_get_fullscreen() != on)
        SDL_SetWindowFullscreen(ws().window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    refresh_sizes(true);
}

bool window_get_fullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so desktop fullscreen counts too.
    return ws().window && (SDL_GetWindowFlags(ws().window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// With a window, the sizes are refreshed at once, so the caller can lay out without waiting for
// the resize event.
void window_set_size(int w, int h) {
    w = std::max(w, kWindowMinWidth);
    h = std::max(h, kWindowMinHeight);
    if (!ws().window) {
        // Headless runs lay out and read script points as a window of this size would.
        ViewState& vs = view_state();
        vs.window_w = vs.drawable_w = w;
        vs.window_h = vs.drawable_h = h;
        vs.gui_w = w;
        vs.gui_h = h;
        draw_set_window_size(w, h, w, h);
        return;
    }
    int cw = 0, ch = 0;
    SDL_GetWindowSize(ws().window, &cw, &ch);
    if (cw != w || ch != h) SDL_SetWindowSize(ws().window, w, h);
    refresh_sizes(true);
}

int window_get_width() {
    // The stored width is the headless answer; with a window SDL overwrites it. h is only there to
    // receive the other half.
    int w = view_state().window_w, h = 0;
    if (ws().window) SDL_GetWindowSize(ws().window, &w, &h);
    return w;
}

int window_get_height() {
    int w = 0, h = view_state().window_h;
    if (ws().window) SDL_GetWindowSize(ws().window, &w, &h);
    return h;
}

// Negative coordinates are passed on as they are, unlike those in VideoConfig.
void window_set_position(int x, int y) {
    if (ws().window) SDL_SetWindowPosition(ws().window, x, y);
}

int window_get_x() {
    int x = 0, y = 0;
    if (ws().window) SDL_GetWindowPosition(ws().window, &x, &y);
    return x;
}

int window_get_y() {
    int x = 0, y = 0;
    if (ws().window) SDL_GetWindowPosition(ws().window, &x, &y);
    return y;
}

void window_center() {
    if (ws().window)
        SDL_SetWindowPosition(ws().window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// While this is on, typed characters arrive as SDL_TEXTINPUT and handle_event passes them to
// on_text.
void text_input_start() {
    if (ws().window) SDL_StartTextInput();
}

void text_input_stop() {
    if (ws().window) SDL_StopTextInput();
}

bool window_has_focus() {
    return ws().window && (SDL_GetWindowFlags(ws().window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool window_get_minimised() {
    return ws().window && (SDL_GetWindowFlags(ws().window) & SDL_WINDOW_MINIMIZED) != 0;
}

// Width of the desktop on the window's display, or on display 0 without a window. A failed display
// lookup is negative and also becomes 0. 1920 is the answer when video is not running or the mode
// cannot be read.
int display_get_width() {
    SDL_DisplayMode m;
    const int d = ws().window ? SDL_GetWindowDisplayIndex(ws().window) : 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(std::max(0, d), &m) == 0)
        return m.w;
    return 1920;
}

int display_get_height() {
    SDL_DisplayMode m;
    const int d = ws().window ? SDL_GetWindowDisplayIndex(ws().window) : 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(std::max(0, d), &m) == 0)
        return m.h;
    return 1080;
}

void video_set_world_port(double x, double y, double w, double h) {
    // Written this way round so a size that is not a number is refused as well; the earlier port
    // then stays.
    if (!(w > 0) || !(h > 0)) return;
    ws().world_port = Port{x, y, w, h};
    ws().has_world_port = true;
}

void video_clear_world_port() {
    ws().has_world_port = false;
}

void window_set_cursor(const std::string& sprite) {
    ws().cursor = sprite;
}
// Refers to the shared string itself, so its content changes with the next window_set_cursor; copy
// it to restore it later.
const std::string& window_get_cursor() {
    return ws().cursor;
}

}  // namespace kv
