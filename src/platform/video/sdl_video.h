#pragma once
// The SDL window and renderer behind the engine's VideoBackend, and the window calls of the
// game (size, position, fullscreen, cursor sprite).
#include <memory>
#include <string>

#include "platform/engine/backend.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace kv {

struct VideoConfig {
    std::string title = "Korvane";
    int width = 1280, height = 720;
    int x = -1, y = -1;       // -1: centred
    bool fullscreen = false;  // desktop fullscreen
    bool software = false;    // force SDL's software renderer
    bool vsync = true;
    bool hidden = false;      // tests and benchmarks
    bool draw_cursor = true;  // hide the system pointer and draw the cursor sprite
    bool high_dpi = true;
};

// Opens the window (resizable, at least 1280 x 720) and a renderer: accelerated when the
// machine has one, else the software one. Null, with a log line, when no window can be made.
std::unique_ptr<VideoBackend> make_sdl_video(const VideoConfig& config);

// For the start-up benchmark: once, when the first frame is on screen (or, headless, done),
// one byte to the descriptor named by KORVANE_FIRST_FRAME_FD; nothing when it is not set.
void video_mark_first_frame();

// One window event as pump_events handles it; false when it asks the game to close. Lets a
// test feed events without the display's own ones (focus, pointer) racing them in the queue.
bool video_feed_event(VideoBackend& video, const SDL_Event& e, Input& in);

// The world passes are shown in this part of the window (points); by default the whole
// window. The battle sets the board view's port here.
void video_set_world_port(double x, double y, double w, double h);
void video_clear_world_port();

// Wires the engine to the video layer: Instance::draw_self, sprite frame counts and sizes.
// Safe headless: sizes and frame counts come from the sprite definitions, not from textures.
void video_install_engine_hooks();

// Layer effects, applied around a layer's world draw pass by the backend: an effect whose
// name contains "distort" (parameters g_DistortScale, g_DistortAmount, g_DistortOffset) and one
// whose name contains "desat" (parameter "intensity", 0..1, default 1).
void layer_effect_begin(const Layer& layer);
void layer_effect_end(const Layer& layer);

// For tests and tools that make their own window or renderer: drawing calls go to r.
void video_attach(SDL_Window* window, SDL_Renderer* r);
void video_detach();  // frees every texture made for r
SDL_Renderer* video_renderer();
const char* video_renderer_name();  // "software", "opengl", ... or "none"

// Window calls; each does nothing (or answers the configured size) without a window, except
// window_set_size, which headless sets the size the screens and the pointer are laid out for.
void window_set_fullscreen(bool on);
bool window_get_fullscreen();
void window_set_size(int w, int h);  // clamped to the 1280 x 720 minimum
int window_get_width();
int window_get_height();
void window_set_position(int x, int y);
int window_get_x();
int window_get_y();
void window_center();
// SDL's text input (typed characters, the system's input method) for a text field; nothing
// without a window.
void text_input_start();
void text_input_stop();
bool window_has_focus();
bool window_get_minimised();
int display_get_width();
int display_get_height();
// Sprite drawn as the pointer (at the pointer, 1 sprite pixel per window pixel); "" draws none.
void window_set_cursor(const std::string& sprite);
const std::string& window_get_cursor();

}  // namespace kv
