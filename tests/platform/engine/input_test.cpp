/*
 * Checks the state kept for mouse, keys, text and touch: what is held, which edges belong to the
 * current frame, and where the pointer lies in the window, in the room and in the GUI. Events go
 * in through the on_ calls between two begin_frame calls; begin_frame clears edges, wheel and text
 * but keeps what is held. Room and GUI positions are worked out from a view state shared by the
 * whole program, which the fixture saves and puts back around its tests.
 */
#include "platform/engine/input.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/engine/backend.h"

namespace kv {
namespace {

// The backend hands SDL keycodes over unchanged.
static_assert(vk_enter == SDLK_RETURN && vk_escape == SDLK_ESCAPE && vk_space == SDLK_SPACE);
static_assert(vk_backspace == SDLK_BACKSPACE && vk_tab == SDLK_TAB && vk_delete == SDLK_DELETE);
static_assert(vk_left == SDLK_LEFT && vk_right == SDLK_RIGHT && vk_up == SDLK_UP &&
              vk_down == SDLK_DOWN);
static_assert(vk_f1 == SDLK_F1 && vk_f12 == SDLK_F12 && vk_f5 == SDLK_F5);
// The names without a side are the codes of the left keys. The right keys have codes of their own
// and are folded onto these by the input.
static_assert(vk_shift == SDLK_LSHIFT && vk_rshift == SDLK_RSHIFT && vk_control == SDLK_LCTRL &&
              vk_rcontrol == SDLK_RCTRL && vk_alt == SDLK_LALT && vk_ralt == SDLK_RALT);
static_assert(vk_insert == SDLK_INSERT && vk_home == SDLK_HOME && vk_end == SDLK_END &&
              vk_pageup == SDLK_PAGEUP && vk_pagedown == SDLK_PAGEDOWN);
static_assert(vk_subtract == SDLK_KP_MINUS && vk_add == SDLK_KP_PLUS &&
              vk_numpad_enter == SDLK_KP_ENTER && vk_back == SDLK_AC_BACK);
// Letter and digit keys are plain character codes, with letters in lower case.
static_assert('a' == SDLK_a && '0' == SDLK_0);

class InputTest : public ::testing::Test {
  protected:
    // view_state() gives access to one shared object, and some tests change its cameras and sizes.
    // Without saving and restoring it, a later test would start from whatever was left.
    void SetUp() override { saved_ = view_state(); }
    void TearDown() override { view_state() = saved_; }
    Input in;
    ViewState saved_;
};

TEST_F(InputTest, MouseEdgesLastOneFrame) {
    in.begin_frame();
    in.on_button_down(MouseButton::left);
    EXPECT_TRUE(in.mouse_pressed(MouseButton::left));
    EXPECT_TRUE(in.mouse_held(MouseButton::left));
    EXPECT_FALSE(in.mouse_released(MouseButton::left));
    EXPECT_FALSE(in.mouse_held(MouseButton::right));

    // Clears the press edge and leaves the held state alone, which is how the next event can be
    // recognised as a repeat.
    in.begin_frame();
    in.on_button_down(MouseButton::left);  // a repeat while held is no new press
    EXPECT_FALSE(in.mouse_pressed(MouseButton::left));
    EXPECT_TRUE(in.mouse_held(MouseButton::left));

    in.begin_frame();
    in.on_button_up(MouseButton::left);
    EXPECT_TRUE(in.mouse_released(MouseButton::left));
    EXPECT_FALSE(in.mouse_held(MouseButton::left));

    in.begin_frame();
    EXPECT_FALSE(in.mouse_released(MouseButton::left));
    in.on_button_up(MouseButton::left);  // release without a press: nothing
    EXPECT_FALSE(in.mouse_released(MouseButton::left));
}

// Press and release are separate edges, so a click that starts and ends between two frames is
// still seen even though the button is never found held.
TEST_F(InputTest, PressAndReleaseInOneFrameShowBothEdges) {
    in.begin_frame();
    in.on_button_down(MouseButton::middle);
    in.on_button_up(MouseButton::middle);
    EXPECT_TRUE(in.mouse_pressed(MouseButton::middle));
    EXPECT_TRUE(in.mouse_released(MouseButton::middle));
    EXPECT_FALSE(in.mouse_held(MouseButton::middle));
}

TEST_F(InputTest, WheelAndTextClearEachFrame) {
    in.begin_frame();
    in.on_wheel(1);
    in.on_text("h");
    // Text is appended within a frame, and a character of more than one byte arrives whole.
    in.on_text("é");
    EXPECT_TRUE(in.wheel_up());
    EXPECT_FALSE(in.wheel_down());
    EXPECT_EQ(in.text(), "hé");
    in.begin_frame();
    EXPECT_FALSE(in.wheel_up());
    EXPECT_EQ(in.text(), "");
    // The sign gives the direction; a step of -2 is one downward turn for this query.
    in.on_wheel(-2);
    EXPECT_TRUE(in.wheel_down());
}

TEST_F(InputTest, KeyEdgesAndRepeats) {
    in.begin_frame();
    in.on_key_down(vk_escape);
    EXPECT_TRUE(in.key_pressed(vk_escape));
    EXPECT_TRUE(in.any_key_pressed());
    in.begin_frame();
    in.on_key_down(vk_escape);  // auto-repeat
    EXPECT_FALSE(in.key_pressed(vk_escape));
    // Counts new presses, not held keys, so an auto-repeat does not answer a "press any key"
    // prompt.
    EXPECT_FALSE(in.any_key_pressed());
    EXPECT_TRUE(in.key_held(vk_escape));
    in.begin_frame();
    in.on_key_up(vk_escape);
    EXPECT_TRUE(in.key_released(vk_escape));
    EXPECT_FALSE(in.key_held(vk_escape));
    in.begin_frame();
    EXPECT_FALSE(in.key_released(vk_escape));
}

// Left and right share one logical key that stays held while at least one of them is down. The
// press edge comes with the first side going down, the release edge with the last one coming up.
TEST_F(InputTest, EitherSideModifierCountsAsOneKey) {
    in.begin_frame();
    in.on_key_down(vk_rshift);
    EXPECT_TRUE(in.key_pressed(vk_shift));
    in.begin_frame();
    in.on_key_down(vk_shift);  // left too: no second press
    EXPECT_FALSE(in.key_pressed(vk_shift));
    in.on_key_up(vk_rshift);  // left still down
    EXPECT_TRUE(in.key_held(vk_shift));
    EXPECT_FALSE(in.key_released(vk_shift));
    in.begin_frame();
    in.on_key_up(vk_shift);
    EXPECT_TRUE(in.key_released(vk_shift));
    EXPECT_FALSE(in.key_held(vk_shift));

    in.begin_frame();
    in.on_key_down(vk_ralt);
    in.on_key_down(vk_numpad_enter);
    // An upper case letter is folded to lower case, as the query below shows.
    in.on_key_down('Q');
    EXPECT_TRUE(in.key_held(vk_alt));
    EXPECT_TRUE(in.key_pressed(vk_enter));
    EXPECT_TRUE(in.key_held('q'));
}

TEST_F(InputTest, OutOfRangeKeysAreIgnored) {
    in.begin_frame();
    // Zero, a negative code, a large code without SDL's scancode bit (bit 30), a scancode of 600,
    // beyond SDL's table of 512, and the largest int. None may touch the state of a real key.
    for (int k : {0, -5, 1 << 29, (1 << 30) | 600, 0x7FFFFFFF}) {
        in.on_key_down(k);
        in.on_key_up(k);
        EXPECT_FALSE(in.key_held(k));
    }
    EXPECT_FALSE(in.any_key_pressed());
}

TEST_F(InputTest, FocusLossReleasesEverything) {
    in.begin_frame();
    in.on_key_down('a');
    in.on_key_down(vk_rcontrol);
    in.on_button_down(MouseButton::right);
    // Ends the press edges first, so what is seen afterwards comes from the loss of focus.
    in.begin_frame();
    in.on_focus_lost();
    // Losing focus counts as letting go of what was held. The real key-up would go to another
    // window, and the key would stay down.
    EXPECT_TRUE(in.key_released('a'));
    // Only the right control key was down; its release shows under the common name.
    EXPECT_TRUE(in.key_released(vk_control));
    EXPECT_TRUE(in.mouse_released(MouseButton::right));
    EXPECT_FALSE(in.any_key_held());
    // Keys come back cleanly afterwards.
    in.begin_frame();
    // If the right side were still remembered as down, this would count as a repeat and give no
    // press edge.
    in.on_key_down(vk_rcontrol);
    EXPECT_TRUE(in.key_pressed(vk_control));
    in.on_key_up(vk_rcontrol);
    EXPECT_FALSE(in.key_held(vk_control));
}

TEST_F(InputTest, PointerInRoomFollowsTheCamera) {
    ViewState& vs = view_state();
    vs.window_w = 1280;
    vs.window_h = 720;
    // Position, size and angle of the area shown. It is as large as the window here, so window and
    // room coordinates agree.
    vs.world = Camera{0, 0, 1280, 720, 0};
    in.on_pointer_move(640, 360);
    EXPECT_DOUBLE_EQ(in.mouse_x(), 640);
    EXPECT_DOUBLE_EQ(in.mouse_y(), 360);

    // The menu camera 2000 units up, showing a 1920 x 1080 area in the same window.
    vs.world = Camera{0, -2000, 1920, 1080, 0};
    // The area is 1.5 times the window: 320 * 1920 / 1280 = 480 and 180 * 1080 / 720 = 270, then
    // the camera's corner is added.
    in.on_pointer_move(320, 180);
    EXPECT_DOUBLE_EQ(in.mouse_x(), 480);
    EXPECT_DOUBLE_EQ(in.mouse_y(), -2000 + 270);

    // A camera moved by a shake.
    vs.world = Camera{-12, 7, 1280, 720, 0};
    // The pointer did not move since the last camera. The room position follows all the same, so
    // it is worked out when asked for and not stored at the move.
    EXPECT_DOUBLE_EQ(in.mouse_x(), 320 - 12);
    EXPECT_DOUBLE_EQ(in.mouse_y(), 180 + 7);

    // Turned by 90 degrees: a window point right of centre is a scene point above centre.
    vs.world = Camera{0, 0, 1280, 720, 90};
    in.on_pointer_move(640 + 100, 360);
    // Within a small tolerance, because the sine and cosine of 90 degrees are not exact in
    // floating point.
    EXPECT_NEAR(in.mouse_x(), 640, 1e-9);
    EXPECT_NEAR(in.mouse_y(), 360 - 100, 1e-9);
}

TEST_F(InputTest, PointerInGuiFollowsTheGuiScale) {
    ViewState& vs = view_state();
    struct Case {
        double scale;
        int window_w, window_h;
    };
    for (Case c :
         {Case{1, 1280, 720}, Case{1.25, 1600, 900}, Case{1.5, 2400, 1350}, Case{2, 3840, 2160}}) {
        vs.window_w = c.window_w;
        vs.window_h = c.window_h;
        // The GUI area is the window divided by the scale: 1600 / 1.25 gives 1280 units.
        vs.gui_w = c.window_w / c.scale;
        vs.gui_h = c.window_h / c.scale;
        // The right edge at half height: at scale 1.25 the window point (1600, 450) must give
        // (1280, 360) in the GUI.
        in.on_pointer_move(c.window_w, c.window_h / 2.0);
        EXPECT_DOUBLE_EQ(in.gui_mouse_x(), c.window_w / c.scale) << c.scale;
        EXPECT_DOUBLE_EQ(in.gui_mouse_y(), c.window_h / 2.0 / c.scale) << c.scale;
        EXPECT_DOUBLE_EQ(in.window_mouse_x(), c.window_w);
    }
}

TEST_F(InputTest, EmptyWindowAndBadCoordinatesStayFinite) {
    ViewState& vs = view_state();
    // The window size is a divisor when mapping the pointer, so zero must not lead to infinity or
    // NaN.
    vs.window_w = 0;  // minimised
    vs.window_h = 0;
    in.on_pointer_move(10, 10);
    // One bad coordinate drops the whole move, so the position stays at the 10 set before.
    in.on_pointer_move(std::nan(""), 5);  // ignored
    EXPECT_TRUE(std::isfinite(in.mouse_x()));
    EXPECT_TRUE(std::isfinite(in.gui_mouse_y()));
    EXPECT_EQ(in.window_mouse_x(), 10);
}

TEST(KeyNames, NamesAndCodes) {
    struct Case {
        const char* name;
        int key;
    };
    // 0 stands for "no such key". Case does not matter, and a function key must be written
    // exactly: f01 and f13 are both refused.
    const Case cases[] = {{"enter", vk_enter},
                          {"escape", vk_escape},
                          {"esc", vk_escape},
                          {"space", vk_space},
                          {"f1", vk_f1},
                          {"f12", vk_f12},
                          {"F3", vk_f3},
                          {"a", 'a'},
                          {"Z", 'z'},
                          {"0", '0'},
                          {"9", '9'},
                          {"shift", vk_shift},
                          {"delete", vk_delete},
                          {"pagedown", vk_pagedown},
                          {"back", vk_back},
                          {"f0", 0},
                          {"f13", 0},
                          {"f01", 0},
                          {"", 0},
                          {"!", 0},
                          {"enterx", 0}};
    for (const Case& c : cases) EXPECT_EQ(key_from_name(c.name), c.key) << c.name;
    // Each code's name must lead back to the same code. Where two names share a code, such as esc
    // and escape, either would do.
    for (int k : {vk_enter, vk_f7, int('m'), int('5'), vk_alt})
        EXPECT_EQ(key_from_name(key_name(k)), k) << k;
}

// ---- phones

TEST(TouchPointer, FirstFingerDrivesPointerOthersIgnored) {
    Input in;
    TouchPointer touch;
    in.begin_frame();
    // The first finger down owns the pointer until it is lifted: it moves the pointer and presses
    // the left button. The ids 7 and 8 just tell the fingers apart.
    touch.finger_down(in, 7, 100, 50);
    EXPECT_TRUE(in.mouse_pressed(MouseButton::left));
    EXPECT_EQ(in.window_mouse_x(), 100);
    touch.finger_down(in, 8, 500, 500);  // a second finger
    touch.finger_move(in, 8, 600, 600);
    EXPECT_EQ(in.window_mouse_x(), 100);
    touch.finger_move(in, 7, 110, 55);
    EXPECT_EQ(in.window_mouse_x(), 110);
    in.begin_frame();
    // Lifting the other finger must neither release the button nor drag the pointer to its (0, 0).
    touch.finger_up(in, 8, 0, 0);
    EXPECT_TRUE(in.mouse_held(MouseButton::left));
    // The lift carries a position of its own, and the pointer goes there, so the release is seen
    // at 120 and not at the last move's 110.
    touch.finger_up(in, 7, 120, 60);
    EXPECT_TRUE(in.mouse_released(MouseButton::left));
    EXPECT_EQ(in.window_mouse_x(), 120);
    EXPECT_FALSE(touch.touching());
}

TEST(LongTap, DoneAfterThirteenCountedFramesUntilRelease) {
    LongTap tap;
    // Twelve counted frames are one short; the thirteenth completes the tap.
    for (int i = 0; i < 12; ++i) tap.held_frame(true);
    EXPECT_FALSE(tap.done());
    tap.held_frame(true);
    EXPECT_TRUE(tap.done());
    tap.held_frame(true);
    EXPECT_TRUE(tap.done());
    tap.released();
    EXPECT_FALSE(tap.done());
    EXPECT_EQ(tap.frames(), 0);
    // A frame that does not count (a cell is selected) starts it over.
    for (int i = 0; i < 10; ++i) tap.held_frame(true);
    // Without the restart the count would reach 10 + 12 = 22, well past thirteen.
    tap.held_frame(false);
    for (int i = 0; i < 12; ++i) tap.held_frame(true);
    EXPECT_FALSE(tap.done());
}

#ifdef KORVANE_PHONE
TEST(PhoneInput, BackKeyAndTilt) {
    Input in;
    in.begin_frame();
    in.on_key_down(vk_back);
    // Puts the release in a frame of its own: the back key is acted on when it comes up, not when
    // it goes down.
    in.begin_frame();
    in.on_key_up(vk_back);
    EXPECT_TRUE(in.back_released());
    in.on_tilt(0.5, -0.25);
    EXPECT_EQ(in.tilt_x(), 0.5);
    EXPECT_EQ(in.tilt_y(), -0.25);
}
#endif

}  // namespace
}  // namespace kv
