#pragma once
// What the frame loop needs of a window and a renderer. The engine owns none: headless runs
// have no backend at all, and the SDL one lives in platform/video.
#include <cstdint>
#include <string>

namespace kv {

class Input;
struct Layer;

// A world camera: the rectangle of scene space shown in the window.
struct Camera {
    double x = 0, y = 0;       // top-left in scene units
    double w = 1280, h = 720;  // size in scene units
    double angle = 0;          // degrees
};

// What the draw passes and the pointer conversions read this frame.
struct ViewState {
    Camera world;                             // camera of the world draw passes (board or menu)
    double gui_w = 1280, gui_h = 720;         // GUI space size: window size / GUI scale
    int window_w = 1280, window_h = 720;      // window size in points
    int drawable_w = 1280, drawable_h = 720;  // pixels (HiDPI)
};
ViewState& view_state();

class VideoBackend {
  public:
    virtual ~VideoBackend() = default;
    // Drains the window's events into input; false when the window asked to close.
    virtual bool pump_events(Input& input) = 0;
    virtual void begin_frame() = 0;  // clear, set up the world camera
    virtual void begin_gui() = 0;    // switch to GUI space for the draw GUI passes
    virtual void end_frame() = 0;    // present
    virtual bool save_screenshot(const std::string& path) = 0;  // PNG of the last frame drawn
    // Around each layer's instances in the world draw pass (not draw begin/end, not GUI), from
    // the deepest layer to the nearest; only for layers that draw something. The layer's
    // effect fields say what to apply.
    virtual void begin_layer(const Layer& /*layer*/) {}
    virtual void end_layer(const Layer& /*layer*/) {}
    // Before begin_frame: how many frames stepped undrawn since the last drawn one (0 when every
    // frame is drawn), so that clocks kept by the drawing keep the game's time.
    virtual void frames_skipped(std::int64_t /*frames*/) {}
};

// Hook for Instance::draw_self(): set by the video layer, null when nothing is drawn.

using DrawSelfHook = void (*)(const class Instance& inst);
void set_draw_self_hook(DrawSelfHook hook);
DrawSelfHook draw_self_hook();

}  // namespace kv
