#pragma once
// Input scripts: recorded pointer and key events replayed frame by frame, for tests and for
// headless runs. The format is described in docs/input-script.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input.h"

namespace kv {

struct ScriptEvent {
    enum class Kind { move, press, release, key_down, key_up, wheel, text, quit };
    std::int64_t frame = 0;
    Kind kind = Kind::move;
    double x = 0, y = 0;  // move: window points
    MouseButton button = MouseButton::left;
    int key = 0;
    int wheel = 0;
    std::string text;
    int line = 0;  // source line, for messages
};

struct ScriptParse {
    std::vector<ScriptEvent> events;  // sorted by frame, file order within a frame
    std::string error;                // "line N: ..." when the script is bad
    bool ok() const { return error.empty(); }
};

// `click` and `key` expand into their two halves (the second on the next frame).
ScriptParse parse_input_script(std::string_view text);
ScriptParse load_input_script(const std::string& path);

// Hands a parsed script to an Input frame by frame.
class InputScript {
  public:
    InputScript() = default;
    explicit InputScript(std::vector<ScriptEvent> events);
    // Applies every event of `frame` (and of any earlier frame not yet applied); true when a
    // quit event was among them.
    bool apply(std::int64_t frame, Input& in);
    bool finished() const { return next_ >= events_.size(); }
    std::int64_t last_frame() const { return events_.empty() ? -1 : events_.back().frame; }

  private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace kv
