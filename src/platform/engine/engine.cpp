/*
 * Turns the command line into EngineOptions and runs the frame loop with them. parse_options gives
 * the options or an error, Engine keeps the options, and run() calls step_frame() until the
 * program ends or the frame count is reached. Each step feeds input_, runs the hooks, steps the
 * scene, draws if this frame is to be drawn, then handles screenshots, dumps and a pending
 * restart, all keyed by frame_, which goes up last. The current engine is reached through
 * g_engine, and the camera and window sizes through the shared g_view.
 */
#include "platform/engine/engine.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "platform/engine/dump.h"
#include "platform/log.h"

namespace kv {

namespace {
Engine* g_engine = nullptr;
ViewState g_view;

// True only when the whole text is a number that fits: empty text, "12x", " 5", "+5" and an
// overflow fail. On failure out may already hold the leading digits, so callers use it only on
// true.
bool parse_i64(std::string_view s, std::int64_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse_u64(std::string_view s, std::uint64_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

ViewState& view_state() {
    return g_view;
}

// ---- options

OptionsParse parse_options(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parse_options(args);
}

OptionsParse parse_options(const std::vector<std::string>& args) {
    OptionsParse r;
    EngineOptions& o = r.options;
    for (std::size_t i = 0; i < args.size() && r.ok(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the flag's value, whatever it looks like, and moves i past it
        // so the loop does not read it again: in "--save-dir --seed" the folder is "--seed".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--frames") {
            if (!value(v)) break;
            std::int64_t n = 0;
            if (!parse_i64(v, n) || n < 1)
                r.error = "--frames needs a whole number of frames from 1, not '" + v + "'";
            else
                o.frames = n;
        } else if (a == "--seed") {
            if (!value(v)) break;
            std::uint64_t n = 0;
            if (!parse_u64(v, n))
                r.error = "--seed needs a whole number from 0, not '" + v + "'";
            else
                o.seed = n;
        } else if (a == "--save-dir" || a == "--data-dir" || a == "--input-script") {
            if (!value(v)) break;
            if (v.empty()) {
                r.error = a + " needs a non-empty value";
                break;
            }
            (a == "--save-dir" ? o.save_dir : a == "--data-dir" ? o.data_dir : o.input_script) = v;
        } else if (a == "--draw-shots-only" || a.starts_with("--draw-shots-only=")) {
            // The prefix with its '=' is 18 characters, so "--draw-shots-only=5" leaves "5". The
            // bare flag is 17 long and keeps the default of 2; with '=' and nothing after it, the
            // empty number is an error.
            const std::string_view n =
                std::string_view(a).substr(std::min(a.size(), std::size_t{18}));
            std::int64_t before = 2;
            if (a.size() > 17 && (!parse_i64(n, before) || before < 0 || before > 600))
                r.error =
                    "--draw-shots-only=N needs a whole number of frames from 0 to 600, not '" +
                    std::string(n) + "'";
            else
                o.draw_shots_only = static_cast<int>(before);
        } else if (a == "--screenshot" || a == "--dump") {
            if (!value(v)) break;
            // Only the first colon splits, so the path may hold more of them: "120:C:/a.png" is
            // frame 120 and "C:/a.png".
            const std::size_t colon = v.find(':');
            std::int64_t frame = 0;
            if (colon == std::string::npos ||
                !parse_i64(std::string_view(v).substr(0, colon), frame) || frame < 0 ||
                colon + 1 >= v.size())
                r.error = a + " needs FRAME:PATH (a frame from 0, a file), not '" + v + "'";
            else
                (a == "--dump" ? o.dumps : o.screenshots).push_back({frame, v.substr(colon + 1)});
        } else if (!a.empty() && a[0] == '-') {
            r.error = "unknown option '" + a + "'";
        } else {
            r.error = "unexpected argument '" + a + "'";
        }
    }
    // A failed parse hands back default options, so half-read flags do not reach the caller.
    if (!r.ok()) r.options = EngineOptions{};
    return r;
}

std::string options_usage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --headless              run without a window, as fast as possible\n"
           "  --frames N              stop after N frames\n"
           "  --seed N                seed of the random generator\n"
           "  --save-dir DIR          folder for saves, settings and the log\n"
           "  --data-dir DIR          folder of locale.csv, datau.csv and the maps\n"
           "  --input-script FILE     replay pointer and key events (docs/input-script.md)\n"
           "  --screenshot FRAME:PATH save a PNG of frame FRAME (repeatable)\n"
           "  --dump FRAME:PATH       write every instance's state after frame FRAME (repeatable)\n"
           "  --draw-shots-only[=N]   in a window, draw only the screenshots' frames and the N\n"
           "                          before each (2 unless given), unpaced; the game is the same\n"
           "  --help                  show this text\n"
           "  --version               show the version\n";
}

// ---- engine

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), scene_(std::make_unique<Scene>()), previous_(g_engine) {
    g_engine = this;
}

Engine::~Engine() {
    // Destroyed while g_engine still points here, so code that runs as the scene goes can still
    // call engine().
    scene_.reset();
    if (g_engine == this) g_engine = previous_;
}

Engine& engine() {
    return *g_engine;
}
Engine* engine_ptr() {
    return g_engine;
}

bool Engine::load_input_script(std::string* error) {
    if (options_.input_script.empty()) return true;
    ScriptParse parsed = kv::load_input_script(options_.input_script);
    if (!parsed.ok()) {
        if (error) *error = parsed.error;
        return false;
    }
    script_ = InputScript(std::move(parsed.events));
    return true;
}

int Engine::add_frame_hook(std::function<void()> fn) {
    const int id = next_hook_++;
    hooks_.emplace_back(id, std::move(fn));
    return id;
}

void Engine::remove_frame_hook(int id) {
    // Only emptied here, since step_frame may be walking hooks_ by index; it erases the empty
    // entries after its loop.
    for (auto& h : hooks_)
        if (h.first == id) h.second = nullptr;
}

void Engine::pump() {
    // Must come before the events, or it would wipe the presses they have just recorded. Both
    // sources below may call end_program, which only sets a flag, so the current frame still runs
    // to its end.
    input_.begin_frame();
    if (VideoBackend* b = backend()) {
        if (!b->pump_events(input_)) end_program();
    }
    if (script_ && script_->apply(frame_, input_)) end_program();
}

bool Engine::draws_this_frame() const {
    if (!backend()) return false;
    const int before = options_.draw_shots_only;
    if (before < 0) return true;
    // With before = 2, a picture of frame 100 makes frames 98, 99 and 100 near.
    const auto near = [&](std::int64_t f) { return f >= frame_ && f - before <= frame_; };
    for (const ScreenshotRequest& s : options_.screenshots)
        if (near(s.frame)) return true;
    for (std::int64_t f : wanted_drawn_)
        if (near(f)) return true;
    return false;
}

void Engine::draw() {
    VideoBackend* b = backend();
    // Worked out before last_drawn_ changes. It starts at -1, so drawing frame 0 first reports 0;
    // drawing frame 10 after frame 7 reports 2.
    b->frames_skipped(frame_ - last_drawn_ - 1);
    last_drawn_ = frame_;
    b->begin_frame();
    scene_->run_draw_world(b);
    b->begin_gui();
    scene_->run_draw_gui();
    b->end_frame();
}

void Engine::take_screenshots() {
    for (const ScreenshotRequest& s : options_.screenshots) {
        if (s.frame != frame_) continue;
        VideoBackend* b = backend();
        if (!b) {
            log_warn("screenshot of frame " + std::to_string(frame_) +
                     " skipped: nothing is drawn");
        } else if (!b->save_screenshot(s.path)) {
            log_error("screenshot of frame " + std::to_string(frame_) + " to " + s.path +
                      " failed");
        }
    }
}

void Engine::take_dumps() {
    for (const ScreenshotRequest& d : options_.dumps)
        if (d.frame == frame_) write_scene_dump(*scene_, d.path);
}

void Engine::step_frame() {
    pump();
    // A hook may add or remove hooks: run the ones present now, by index.
    const std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (hooks_[i].second) {
            // Called through a copy: a hook may add another, which can reallocate hooks_, or
            // remove itself, which empties the stored function while it runs. A hook added here
            // first runs next frame.
            auto fn = hooks_[i].second;
            fn();
        }
    std::erase_if(hooks_, [](const auto& h) { return !h.second; });

    scene_->run_begin_step();
    scene_->run_alarms();
    scene_->run_step();
    scene_->run_end_step();
    scene_->run_animation();
    if (draws_this_frame()) draw();
    // Dropped only after the draw, as draws_this_frame needs this frame's own entry.
    std::erase_if(wanted_drawn_, [&](std::int64_t f) { return f <= frame_; });
    take_screenshots();
    take_dumps();

    if (restart_requested_) {
        // Cleared before the handler runs, so a restart asked for while restarting holds for the
        // next frame. Coming after the draws and dumps, the restart leaves this frame's output
        // showing the old scene.
        restart_requested_ = false;
        scene_->destroy_everything();
        scene_->cancel_all_timers();
        if (restart_handler_) restart_handler_(*this);
    }
    scene_->flush();
    ++frame_;
}

int Engine::run() {
    using clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(1.0 / room_speed));
    auto next = clock::now();
    while (!ending_ && (options_.frames < 0 || frame_ < options_.frames)) {
        step_frame();
        if (!backend() || options_.draw_shots_only >= 0) continue;
        // The deadline moves by a fixed step, not from the current time, so a frame that ran long
        // is made up by shorter sleeps. More than four steps behind, about 67 ms, the debt is
        // dropped.
        next += step;
        const auto now = clock::now();
        if (next < now - 4 * step) {
            next = now;  // far behind (a stall or a slow machine): do not race to catch up
        } else if (next > now) {
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

}  // namespace kv
