/*
 * Turns raw pointer, button and key events into state that is read frame by frame. begin_frame()
 * clears the edges, the on_ calls then set held state and pressed or released edges, and the reads
 * follow; an edge lasts until the next begin_frame(). Keys go through fold() to a logical key and
 * slot() to a bitset index, while raw_held_ tracks the physical keys. The pointer is kept in
 * window points and converted on reading through view_state(). TouchPointer feeds the same calls
 * from fingers, and LongTap counts held frames on its own.
 */
#include "platform/engine/input.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/engine/backend.h"

namespace kv {

namespace {

struct NamedKey {
    const char* name;
    int key;
};
// Names must be lower case, as key_from_name lowers only its input. Where a key has two names,
// key_name returns the first listed: vk_enter gives "enter", not "return".
constexpr NamedKey named_keys[] = {
    {"enter", vk_enter},       {"return", vk_enter},
    {"escape", vk_escape},     {"esc", vk_escape},
    {"space", vk_space},       {"backspace", vk_backspace},
    {"tab", vk_tab},           {"delete", vk_delete},
    {"insert", vk_insert},     {"home", vk_home},
    {"end", vk_end},           {"pageup", vk_pageup},
    {"pagedown", vk_pagedown}, {"left", vk_left},
    {"right", vk_right},       {"up", vk_up},
    {"down", vk_down},         {"shift", vk_shift},
    {"control", vk_control},   {"ctrl", vk_control},
    {"alt", vk_alt},           {"numpad_minus", vk_subtract},
    {"numpad_plus", vk_add},   {"back", vk_back},
};

}  // namespace

int key_from_name(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return c;
        if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
        if (c >= '0' && c <= '9') return c;
        return 0;
    }
    if ((name.size() == 2 || name.size() == 3) && (name[0] == 'f' || name[0] == 'F')) {
        int n = 0;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return 0;
            n = n * 10 + (name[i] - '0');
        }
        // "f12" gives vk_f1 + 11; "f0", "f13" and the zero-led "f01" are unknown.
        if (n >= 1 && n <= 12 && name[1] != '0') return vk_f1 + n - 1;
        return 0;
    }
    for (const NamedKey& k : named_keys) {
        std::string_view kn = k.name;
        if (kn.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < kn.size() && same; ++i) {
            char c = name[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == kn[i];
        }
        if (same) return k.key;
    }
    return 0;
}

std::string key_name(int key) {
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= vk_f1 && key <= vk_f12) return "f" + std::to_string(key - vk_f1 + 1);
    for (const NamedKey& k : named_keys)
        if (k.key == key) return k.name;
    return "";
}

bool mouse_button_from_name(std::string_view name, MouseButton& out) {
    if (name == "left") {
        out = MouseButton::left;
    } else if (name == "right") {
        out = MouseButton::right;
    } else if (name == "middle") {
        out = MouseButton::middle;
    } else {
        return false;
    }
    return true;
}

// ---- Input

int Input::slot(int key) {
    if (key > 0 && key < 128) return key;
    if (key & (1 << 30)) {
        const int sc = key & ~(1 << 30);
        if (sc >= 0 && sc < 512) return 128 + sc;
    }
    return -1;
}

int Input::fold(int key) {
    if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
    if (key == vk_numpad_enter) return vk_enter;
    if (key == vk_rshift) return vk_shift;
    if (key == vk_rcontrol) return vk_control;
    if (key == vk_ralt) return vk_alt;
    return key;
}

void Input::begin_frame() {
    for (int i = 0; i < 3; ++i) pressed_mb_[i] = released_mb_[i] = false;
    wheel_ = 0;
    pressed_keys_.reset();
    released_keys_.reset();
    text_.clear();
}

void Input::on_pointer_move(double window_x, double window_y) {
    // A NaN or infinite position would spread into the room and GUI conversions, so the last
    // finite one stays.
    if (!std::isfinite(window_x) || !std::isfinite(window_y)) return;
    wx_ = window_x;
    wy_ = window_y;
}

void Input::on_button_down(MouseButton b) {
    const int i = index(b);
    // A second down while held makes no new pressed edge, just as an up without a down makes no
    // released one.
    if (i < 0 || i > 2 || held_mb_[i]) return;
    held_mb_[i] = true;
    pressed_mb_[i] = true;
}

void Input::on_button_up(MouseButton b) {
    const int i = index(b);
    if (i < 0 || i > 2 || !held_mb_[i]) return;
    held_mb_[i] = false;
    released_mb_[i] = true;
}

void Input::on_wheel(int steps) {
    wheel_ += steps;
}

namespace {
int modifier_index(int logical) {
    if (logical == vk_shift) return 0;
    if (logical == vk_control) return 1;
    if (logical == vk_alt) return 2;
    return -1;
}
}  // namespace

// A modifier counts as down while either side is: left Shift then right Shift gives one pressed
// edge and a count of 2, and only the second release makes the released edge. raw_held_ drops key
// repeats first, so they cannot raise the count.
void Input::on_key_down(int key) {
    const int raw = slot(key);
    if (raw < 0 || raw_held_[raw]) return;
    raw_held_[raw] = true;
    const int logical = fold(key);
    const int s = slot(logical);
    const int m = modifier_index(logical);
    if (m >= 0 && fold_count_[m]++ > 0) return;  // the other side's key is already down
    if (!held_keys_[s]) {
        held_keys_[s] = true;
        pressed_keys_[s] = true;
    }
}

void Input::on_key_up(int key) {
    const int raw = slot(key);
    if (raw < 0 || !raw_held_[raw]) return;
    raw_held_[raw] = false;
    const int logical = fold(key);
    const int s = slot(logical);
    const int m = modifier_index(logical);
    if (m >= 0 && --fold_count_[m] > 0) return;
    if (held_keys_[s]) {
        held_keys_[s] = false;
        released_keys_[s] = true;
    }
}

void Input::on_text(std::string_view utf8) {
    text_.append(utf8);
}

void Input::on_focus_lost() {
    for (int i = 0; i < 3; ++i)
        if (held_mb_[i]) on_button_up(static_cast<MouseButton>(i));
    // Taken before held_keys_ is cleared, or the released edges would be lost. Raw state and
    // counts are reset too, so a late key up is ignored and the next down starts afresh.
    released_keys_ |= held_keys_;
    held_keys_.reset();
    raw_held_.reset();
    for (auto& c : fold_count_) c = 0;
}

bool Input::key_pressed(int key) const {
    return !capture_ && captured_key_pressed(key);
}
bool Input::key_held(int key) const {
    return !capture_ && captured_key_held(key);
}
bool Input::key_released(int key) const {
    return !capture_ && captured_key_released(key);
}
bool Input::captured_key_released(int key) const {
    const int s = slot(fold(key));
    return s >= 0 && released_keys_[s];
}
bool Input::captured_key_pressed(int key) const {
    const int s = slot(fold(key));
    return s >= 0 && pressed_keys_[s];
}
bool Input::captured_key_held(int key) const {
    const int s = slot(fold(key));
    return s >= 0 && held_keys_[s];
}

namespace {
// Window point -> fraction of the window, guarded against an empty window.
double frac(double v, int size) {
    return size > 0 ? v / size : 0;
}

// The pointer in room space through the world camera (rotation included).
struct RoomPoint {
    double x, y;
};
RoomPoint room_point(double wx, double wy) {
    const ViewState& vs = view_state();
    const Camera& c = vs.world;
    // u and v are offsets from the window's centre in scene units, so the camera turns about its
    // own centre. With a 1280-wide camera and window, wx = 960 gives u = 320; at angle 90 that
    // moves the result 320 up instead of right, as y grows downward.
    const double u = (frac(wx, vs.window_w) - 0.5) * c.w;
    const double v = (frac(wy, vs.window_h) - 0.5) * c.h;
    const double cx = c.x + c.w / 2, cy = c.y + c.h / 2;
    if (c.angle == 0) return {cx + u, cy + v};
    const double a = c.angle * std::numbers::pi / 180.0;
    return {cx + u * std::cos(a) + v * std::sin(a), cy - u * std::sin(a) + v * std::cos(a)};
}
}  // namespace

double Input::mouse_x() const {
    return room_point(wx_, wy_).x;
}

double Input::mouse_y() const {
    return room_point(wx_, wy_).y;
}

void Input::mouse_room(double& x, double& y) const {
    const RoomPoint p = room_point(wx_, wy_);
    x = p.x;
    y = p.y;
}

double Input::gui_mouse_x() const {
    const ViewState& vs = view_state();
    return frac(wx_, vs.window_w) * vs.gui_w;
}

double Input::gui_mouse_y() const {
    const ViewState& vs = view_state();
    return frac(wy_, vs.window_h) * vs.gui_h;
}

// ---- touch

void TouchPointer::finger_down(Input& in, std::int64_t finger, double wx, double wy) {
    // Negative ids are refused because -1 in primary_ means no finger.
    if (primary_ >= 0 || finger < 0) return;
    primary_ = finger;
    in.on_pointer_move(wx, wy);
    in.on_button_down(MouseButton::left);
}

void TouchPointer::finger_move(Input& in, std::int64_t finger, double wx, double wy) {
    if (finger != primary_ || primary_ < 0) return;
    in.on_pointer_move(wx, wy);
}

void TouchPointer::finger_up(Input& in, std::int64_t finger, double wx, double wy) {
    if (finger != primary_ || primary_ < 0) return;
    // Moved first, so that the release is read where the finger lifted.
    in.on_pointer_move(wx, wy);
    in.on_button_up(MouseButton::left);
    primary_ = -1;
}

void LongTap::held_frame(bool counting) {
    if (!counting) {
        released();
        return;
    }
    // The cap keeps a very long hold from overflowing the count. With threshold 12, done_ turns
    // true on the 13th counted frame.
    if (frames_ < 1000000) ++frames_;
    if (frames_ > threshold) done_ = true;
}

void LongTap::released() {
    frames_ = 0;
    done_ = false;
}

}  // namespace kv
