/*
 * Turns the text of an input script into events sorted by frame, then feeds them to an Input as
 * frames go by. Loading reads the file and checks its size, parsing turns each line into zero or
 * more events, and InputScript walks the sorted list with a cursor that only moves forward.
 * Parsing is all or nothing: the first bad line empties the event list and leaves an error naming
 * that line. An event is applied once, so calling apply later with a smaller frame replays
 * nothing.
 */
#include "platform/engine/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/files.h"

namespace kv {

namespace {

// Far below the 64-bit limit, so the extra frame that click and key add to their second half
// cannot overflow.
constexpr std::int64_t max_frame = 1'000'000'000'000LL;
constexpr std::size_t max_script_bytes = 64u << 20;

// The words are views into s and live only as long as its characters do. Runs of blanks give no
// empty words, which is why the parser may read w[i][0] without a check.
std::vector<std::string_view> split_words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be a number: "12x" stops early and fails, as does a value that does not fit
// 64 bits. A minus sign is accepted here, so callers check the range themselves.
bool parse_int(std::string_view s, std::int64_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// strtod needs a terminated string, hence the copy, and the length cap keeps that copy small.
// strtod also reads "inf" and "nan", which the isfinite test turns down.
bool parse_number(std::string_view s, double& out) {
    if (s.empty() || s.size() > 64) return false;
    std::string tmp(s);
    char* end = nullptr;
    out = std::strtod(tmp.c_str(), &end);
    return end == tmp.c_str() + tmp.size() && std::isfinite(out);
}

std::string quoted(std::string_view s) {
    if (s.size() > 40) return "'" + std::string(s.substr(0, 40)) + "...'";
    return "'" + std::string(s) + "'";
}

}  // namespace

ScriptParse parse_input_script(std::string_view text) {
    ScriptParse result;
    int line_no = 0;
    std::size_t pos = 0;
    // The events gathered so far are dropped, so a caller that overlooks the error cannot replay
    // half a script.
    auto fail = [&](const std::string& why) {
        result.events.clear();
        result.error = "line " + std::to_string(line_no) + ": " + why;
        return result;
    };
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++line_no;
        // Files with CRLF line ends would otherwise carry the '\r' into the last word or into
        // typed text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::vector<std::string_view> w = split_words(line);
        // Blank and comment lines were already counted in line_no, so error messages match what an
        // editor shows.
        if (w.empty() || w[0][0] == '#') continue;
        if (w.size() < 2) return fail("expected 'FRAME COMMAND ...'");
        ScriptEvent ev;
        ev.line = line_no;
        if (!parse_int(w[0], ev.frame) || ev.frame < 0 || ev.frame > max_frame)
            return fail("frame " + quoted(w[0]) + " is not a whole number from 0");
        const std::string_view cmd = w[1];

        if (cmd == "text") {
            // The rest of the line after one separator is the text, '#' included.
            const std::size_t at = static_cast<std::size_t>(cmd.data() - line.data()) + cmd.size();
            // cmd is a view into line, so the pointer difference is its offset. For "5 text  hi"
            // cmd starts at 2, at is 6 and rest starts at 7, keeping the second space. For a bare
            // "5 text" min holds the start at the line's end and rest is empty.
            std::string_view rest = line.substr(std::min(line.size(), at + 1));
            if (rest.empty()) return fail("text needs something to type");
            ev.kind = ScriptEvent::Kind::text;
            ev.text = std::string(rest);
            result.events.push_back(std::move(ev));
            continue;
        }
        // Anything from a word starting with '#' is a comment.
        for (std::size_t i = 2; i < w.size(); ++i)
            if (w[i][0] == '#') {
                w.resize(i);
                break;
            }
        // Counted after the comment is cut off. At least two words remain, so the subtraction
        // cannot wrap.
        const std::size_t args = w.size() - 2;
        // Gives "" when the count is right. For "3 press left right" n is 1 and args is 2, so the
        // message names w[3], "right".
        auto want = [&](std::size_t n, const char* usage) -> std::string {
            if (args == n) return "";
            if (args < n) return std::string(cmd) + " needs " + usage;
            return "unexpected " + quoted(w[2 + n]) + " after " + std::string(cmd);
        };
        std::string err;
        if (cmd == "move" || cmd == "click") {
            if (!(err = want(2, "X Y")).empty()) return fail(err);
            if (!parse_number(w[2], ev.x) || !parse_number(w[3], ev.y))
                return fail(std::string(cmd) + " needs two numbers, got " + quoted(w[2]) + " " +
                            quoted(w[3]));
            // A click is a move, then a press on the same frame, then a release one frame later:
            // "10 click 5 6" gives frames 10, 10 and 11. The button keeps its default, left.
            ev.kind = ScriptEvent::Kind::move;
            result.events.push_back(ev);
            if (cmd == "click") {
                ev.kind = ScriptEvent::Kind::press;
                result.events.push_back(ev);
                ev.kind = ScriptEvent::Kind::release;
                ev.frame += 1;
                result.events.push_back(ev);
            }
        } else if (cmd == "press" || cmd == "release") {
            if (!(err = want(1, "left, right or middle")).empty()) return fail(err);
            if (!mouse_button_from_name(w[2], ev.button))
                return fail("unknown mouse button " + quoted(w[2]) + " (left, right, middle)");
            ev.kind = cmd == "press" ? ScriptEvent::Kind::press : ScriptEvent::Kind::release;
            result.events.push_back(ev);
        } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
            if (!(err = want(1, "a key name")).empty()) return fail(err);
            ev.key = key_from_name(w[2]);
            if (ev.key == 0) return fail("unknown key " + quoted(w[2]));
            ev.kind = cmd == "keyup" ? ScriptEvent::Kind::key_up : ScriptEvent::Kind::key_down;
            result.events.push_back(ev);
            if (cmd == "key") {
                ev.kind = ScriptEvent::Kind::key_up;
                ev.frame += 1;
                result.events.push_back(ev);
            }
        } else if (cmd == "wheel") {
            if (!(err = want(1, "a whole number of steps")).empty()) return fail(err);
            // Read as 64 bits and held to -1000..1000 first, so the cast to int below loses
            // nothing.
            std::int64_t n = 0;
            if (!parse_int(w[2], n) || n == 0 || n < -1000 || n > 1000)
                return fail("wheel needs a whole number of steps from -1000 to 1000, not 0");
            ev.kind = ScriptEvent::Kind::wheel;
            ev.wheel = static_cast<int>(n);
            result.events.push_back(ev);
        } else if (cmd == "quit") {
            if (!(err = want(0, "")).empty()) return fail(err);
            ev.kind = ScriptEvent::Kind::quit;
            result.events.push_back(ev);
        } else {
            return fail("unknown command " + quoted(cmd));
        }
    }
    // Second halves are pushed ahead of later lines that may belong to an earlier frame, so
    // sorting is needed even for a script written in order. A stable sort keeps file order within
    // a frame.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return result;
}

ScriptParse load_input_script(const std::string& path) {
    ScriptParse result;
    std::optional<std::string> text = read_file(path);
    if (!text) {
        result.error = "cannot read input script " + path;
        return result;
    }
    if (text->size() > max_script_bytes) {
        result.error = "input script " + path + " is too large";
        return result;
    }
    result = parse_input_script(*text);
    if (!result.ok()) result.error = path + ": " + result.error;
    return result;
}

// Sorted here too, because the events may come from somewhere other than the parser and apply
// stops at the first one that lies in the future.
InputScript::InputScript(std::vector<ScriptEvent> events) : events_(std::move(events)) {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}

// A quit does not end the loop: the other events due by this frame still reach the Input before
// true is returned.
bool InputScript::apply(std::int64_t frame, Input& in) {
    bool quit = false;
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ScriptEvent& ev = events_[next_++];
        switch (ev.kind) {
            case ScriptEvent::Kind::move:
                in.on_pointer_move(ev.x, ev.y);
                break;
            case ScriptEvent::Kind::press:
                in.on_button_down(ev.button);
                break;
            case ScriptEvent::Kind::release:
                in.on_button_up(ev.button);
                break;
            case ScriptEvent::Kind::key_down:
                in.on_key_down(ev.key);
                break;
            case ScriptEvent::Kind::key_up:
                in.on_key_up(ev.key);
                break;
            case ScriptEvent::Kind::wheel:
                in.on_wheel(ev.wheel);
                break;
            case ScriptEvent::Kind::text:
                in.on_text(ev.text);
                break;
            case ScriptEvent::Kind::quit:
                quit = true;
                break;
        }
    }
    return quit;
}

}  // namespace kv
