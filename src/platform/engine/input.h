#pragma once
// Pointer, mouse buttons, wheel and keyboard as the game's objects read them each frame.
// Fed by the video backend's events or by an input script; readable headless.
// Key codes equal SDL's keycodes, so the backend passes them straight through, without this
// header including SDL.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

namespace detail {
constexpr int scancode_key(int scancode) {
    return scancode | (1 << 30);
}
}  // namespace detail

inline constexpr int vk_nokey = 0;
inline constexpr int vk_enter = '\r';
inline constexpr int vk_escape = 27;
inline constexpr int vk_space = ' ';
inline constexpr int vk_backspace = 8;
inline constexpr int vk_tab = '\t';
inline constexpr int vk_delete = 127;
inline constexpr int vk_f1 = detail::scancode_key(58);
inline constexpr int vk_f2 = vk_f1 + 1;
inline constexpr int vk_f3 = vk_f1 + 2;
inline constexpr int vk_f4 = vk_f1 + 3;
inline constexpr int vk_f5 = vk_f1 + 4;
inline constexpr int vk_f6 = vk_f1 + 5;
inline constexpr int vk_f7 = vk_f1 + 6;
inline constexpr int vk_f8 = vk_f1 + 7;
inline constexpr int vk_f9 = vk_f1 + 8;
inline constexpr int vk_f10 = vk_f1 + 9;
inline constexpr int vk_f11 = vk_f1 + 10;
inline constexpr int vk_f12 = vk_f1 + 11;
inline constexpr int vk_insert = detail::scancode_key(73);
inline constexpr int vk_home = detail::scancode_key(74);
inline constexpr int vk_pageup = detail::scancode_key(75);
inline constexpr int vk_end = detail::scancode_key(77);
inline constexpr int vk_pagedown = detail::scancode_key(78);
inline constexpr int vk_right = detail::scancode_key(79);
inline constexpr int vk_left = detail::scancode_key(80);
inline constexpr int vk_down = detail::scancode_key(81);
inline constexpr int vk_up = detail::scancode_key(82);
inline constexpr int vk_subtract = detail::scancode_key(86);  // numpad -
inline constexpr int vk_add = detail::scancode_key(87);       // numpad +
inline constexpr int vk_numpad_enter = detail::scancode_key(88);
inline constexpr int vk_control = detail::scancode_key(224);  // either Ctrl
inline constexpr int vk_shift = detail::scancode_key(225);    // either Shift
inline constexpr int vk_alt = detail::scancode_key(226);      // either Alt
inline constexpr int vk_rcontrol = detail::scancode_key(228);
inline constexpr int vk_rshift = detail::scancode_key(229);
inline constexpr int vk_ralt = detail::scancode_key(230);
inline constexpr int vk_back = detail::scancode_key(270);  // the phones' Back key
// Letters and digits are their ASCII lowercase: 'a'..'z', '0'..'9'.

// Script and debug names: "enter", "escape", "f12", "a", "7", "shift", ... (0 when unknown).
int key_from_name(std::string_view name);
std::string key_name(int key);  // "" when the key has no name

enum class MouseButton { left = 0, right = 1, middle = 2 };
bool mouse_button_from_name(std::string_view name, MouseButton& out);

class Input {
  public:
    // ---- feeding: the backend or the script. begin_frame clears the frame's edges.
    void begin_frame();
    void on_pointer_move(double window_x, double window_y);  // window points
    void on_button_down(MouseButton b);
    void on_button_up(MouseButton b);
    void on_wheel(int steps);   // > 0 up (away from the user), < 0 down
    void on_key_down(int key);  // repeats of a held key are ignored
    void on_key_up(int key);
    void on_text(std::string_view utf8);
    void on_focus_lost();  // releases everything held, with released edges

    // ---- reading. Pointer in room coordinates through view_state().world, in GUI
    // coordinates through gui_w/gui_h, and in window points.
    double mouse_x() const;
    double mouse_y() const;
    // Both room coordinates through one transform (a cell test asks for both every frame).
    void mouse_room(double& x, double& y) const;
    double gui_mouse_x() const;
    double gui_mouse_y() const;
    double window_mouse_x() const { return wx_; }
    double window_mouse_y() const { return wy_; }

    bool mouse_pressed(MouseButton b) const { return pressed_mb_[index(b)]; }
    bool mouse_held(MouseButton b) const { return held_mb_[index(b)]; }
    bool mouse_released(MouseButton b) const { return released_mb_[index(b)]; }
    bool wheel_up() const { return wheel_ > 0; }
    bool wheel_down() const { return wheel_ < 0; }

    // Shift, Control and Alt of either side answer to vk_shift, vk_control, vk_alt; the numpad
    // Enter answers to vk_enter; upper-case letters to their lower case.
    bool key_pressed(int key) const;
    bool key_held(int key) const;
    bool key_released(int key) const;
    bool any_key_pressed() const { return !capture_ && pressed_keys_.any(); }
    bool any_key_held() const { return !capture_ && held_keys_.any(); }
    const std::string& text() const { return text_; }  // typed this frame, UTF-8

    // While a text field has the keyboard, the key reads above answer false for everyone
    // else; the field reads the keys through the captured_ calls.
    void set_key_capture(bool on) { capture_ = on; }
    bool key_capture() const { return capture_; }
    bool captured_key_pressed(int key) const;
    bool captured_key_held(int key) const;
    bool captured_key_released(int key) const;

#ifdef KORVANE_PHONE
    // Device tilt, each axis -1 .. 1 (0 when the device is flat or has no sensor).
    void on_tilt(double tx, double ty) {
        tilt_x_ = tx;
        tilt_y_ = ty;
    }
    double tilt_x() const {
        return tilt_x_;
    }
    double tilt_y() const {
        return tilt_y_;
    }
    bool back_released() const {
        return key_released(vk_back);
    }
#endif

  private:
    static constexpr int key_slots = 128 + 512;
    static int index(MouseButton b) {
        return static_cast<int>(b);
    }
    static int slot(int key);  // -1 for keys outside SDL's range
    static int fold(int key);  // the logical key a raw key counts as

    double wx_ = 0, wy_ = 0;
    bool pressed_mb_[3] = {}, held_mb_[3] = {}, released_mb_[3] = {};
    int wheel_ = 0;
    std::bitset<key_slots> raw_held_, held_keys_, pressed_keys_, released_keys_;
    unsigned char fold_count_[3] = {};  // raw keys held per modifier (shift, control, alt)
    std::string text_;
    bool capture_ = false;
#ifdef KORVANE_PHONE
    double tilt_x_ = 0, tilt_y_ = 0;
#endif
};

// Phones: fingers drive the pointer. The first finger down is the pointer and the left
// button; other fingers are ignored until it lifts.
class TouchPointer {
  public:
    void finger_down(Input& in, std::int64_t finger, double window_x, double window_y);
    void finger_move(Input& in, std::int64_t finger, double window_x, double window_y);
    void finger_up(Input& in, std::int64_t finger, double window_x, double window_y);
    bool touching() const { return primary_ >= 0; }

  private:
    std::int64_t primary_ = -1;
};

// Long tap: counted each frame the pointer is held. `counting` false (for example while a
// battle cell is selected) resets it. Done once held longer than `threshold` frames, until
// release.
class LongTap {
  public:
    static constexpr int threshold = 12;
    void held_frame(bool counting);
    void released();
    int frames() const { return frames_; }
    bool done() const { return done_; }

  private:
    int frames_ = 0;
    bool done_ = false;
};

}  // namespace kv
