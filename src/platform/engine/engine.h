#pragma once
// The frame loop: fixed steps at 60 a second, drawn through a VideoBackend when one is set,
// as fast as possible when headless. Headless runs take the same code path minus drawing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/input.h"
#include "platform/engine/input_script.h"
#include "platform/engine/scene.h"

namespace kv {

inline constexpr int room_speed = 60;  // steps per second

struct ScreenshotRequest {
    std::int64_t frame = 0;
    std::string path;
};

struct EngineOptions {
    bool headless = false;
    std::int64_t frames = -1;  // -1: until the program ends itself
    std::optional<std::uint64_t> seed;
    std::string save_dir;
    std::string data_dir;
    std::string input_script;
    std::vector<ScreenshotRequest> screenshots;
    std::vector<ScreenshotRequest> dumps;  // state dumps (JSON Lines) at the end of a frame
    // From 0: in a window, draw only the frames of a screenshot and this many before each, and
    // run the frames unpaced. Every frame still steps, so the game is the same. -1: draw all.
    int draw_shots_only = -1;
    bool help = false;
    bool version = false;
};

struct OptionsParse {
    EngineOptions options;
    std::string error;  // one line naming the bad flag; the caller prints usage and exits 2
    bool ok() const { return error.empty(); }
};
OptionsParse parse_options(int argc, const char* const* argv);
OptionsParse parse_options(const std::vector<std::string>& args);  // without the program name
std::string options_usage(const std::string& program);
inline constexpr const char* version_text = "v 1.20";

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return *scene_; }
    Input& input() { return input_; }
    const EngineOptions& options() const { return options_; }

    // Not owned; null draws nothing. Ignored when the options say headless.
    void set_backend(VideoBackend* backend) { backend_ = backend; }
    VideoBackend* backend() const { return options_.headless ? nullptr : backend_; }

    // Reads options().input_script when set; false with a message (line number) when bad.
    bool load_input_script(std::string* error);
    void set_input_script(InputScript script) { script_ = std::move(script); }

    // Runs frames until end_program(), the window closes, a script quits or --frames are done.
    // Returns the exit status (0).
    int run();
    // One frame: pump input, frame hooks, begin step, alarms and timers, step, end step,
    // animation, draws (with a backend), present, screenshots of this frame.
    void step_frame();

    void end_program() { ending_ = true; }
    bool ending() const { return ending_; }
    // At the end of the current frame: destroys every instance, then calls the restart
    // handler, which starts the program again (creates its first instance).
    void restart_program() { restart_requested_ = true; }
    void set_restart_handler(std::function<void(Engine&)> fn) { restart_handler_ = std::move(fn); }

    // Index of the frame being run (0 for the first); after step_frame, the next one.
    std::int64_t frame() const { return frame_; }
    // Milliseconds of game time: the frames run so far at room_speed. Headless, this is the
    // sounds' clock, so what plays when does not depend on how fast the machine runs frames.
    std::uint64_t frame_clock_ms() const {
        return static_cast<std::uint64_t>(frame_) * 1000 / room_speed;
    }

    // With draw_shots_only, frame `frame` (and the frames the option names before it) is drawn
    // as a screenshot's would be, for a caller that saves its own picture of it.
    void want_drawn(std::int64_t frame) { wanted_drawn_.push_back(frame); }
    // The last frame drawn, -1 before the first.
    std::int64_t last_drawn_frame() const { return last_drawn_; }

    // Run every frame after the input is pumped, before begin step (audio, store client).
    int add_frame_hook(std::function<void()> fn);
    void remove_frame_hook(int id);

  private:
    void pump();
    void draw();
    bool draws_this_frame() const;
    void take_screenshots();
    void take_dumps();

    EngineOptions options_;
    std::unique_ptr<Scene> scene_;
    Input input_;
    VideoBackend* backend_ = nullptr;
    std::optional<InputScript> script_;
    std::vector<std::pair<int, std::function<void()>>> hooks_;
    std::function<void(Engine&)> restart_handler_;
    int next_hook_ = 1;
    std::int64_t frame_ = 0;
    std::int64_t last_drawn_ = -1;
    std::vector<std::int64_t> wanted_drawn_;
    bool ending_ = false;
    bool restart_requested_ = false;
    Engine* previous_ = nullptr;
};

// The running engine (the last one constructed and not yet destroyed). engine() must not be
// called when there is none; engine_ptr() may.
Engine& engine();
Engine* engine_ptr();

}  // namespace kv
