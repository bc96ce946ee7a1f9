/*
 * Checks how a text script becomes a list of input events sorted by frame, and how those events
 * are then fed to an input object one frame after the other. Parsing gives either the events or an
 * error that starts with the line number; loading from a file puts the path in front of that. For
 * a replay the caller starts the input's frame first and applies the script after it, and the
 * result of apply tells whether the quit has been reached.
 */
#include "platform/engine/input_script.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using Kind = ScriptEvent::Kind;

// A click at frame 2 becomes a move and a press in frame 2 and a release in frame 3; a key becomes
// down and up in the same way. Events of one frame keep the order of their script lines, so in
// frame 3 the click's release and the key's up come before the wheel.
TEST(InputScriptParse, ExpandsClickAndKeyAndSortsByFrame) {
    ScriptParse p = parse_input_script(
        "5 keydown shift\n"
        "  # indented comment\n"
        "\n"
        "2 click 10.5 -3\r\n"
        "2 key f12\n"
        "3 wheel -2\n"
        "7 release middle\n");
    ASSERT_TRUE(p.ok()) << p.error;
    struct Want {
        std::int64_t frame;
        Kind kind;
    };
    const Want want[] = {{2, Kind::move},     {2, Kind::press},  {2, Kind::key_down},
                         {3, Kind::release},  {3, Kind::key_up}, {3, Kind::wheel},
                         {5, Kind::key_down}, {7, Kind::release}};
    // Must stop the test, since the loop and the lines after it index into the events.
    ASSERT_EQ(p.events.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(p.events[i].frame, want[i].frame) << i;
        EXPECT_EQ(p.events[i].kind, want[i].kind) << i;
    }
    EXPECT_EQ(p.events[0].x, 10.5);
    // That line ends in a carriage return and a newline; the carriage return must not spoil the
    // second number.
    EXPECT_EQ(p.events[0].y, -3);
    EXPECT_EQ(p.events[2].key, vk_f12);
    EXPECT_EQ(p.events[5].wheel, -2);
    EXPECT_EQ(p.events[6].key, vk_shift);
    EXPECT_EQ(p.events[7].button, MouseButton::middle);
}

TEST(InputScriptParse, TextKeepsTheRestOfTheLine) {
    ScriptParse p = parse_input_script("1 text Map_000 #2 ok\n");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.events.size(), 1u);
    // A '#' starts a comment at the beginning of a line, not inside a text, and the blanks between
    // the words are kept.
    EXPECT_EQ(p.events[0].text, "Map_000 #2 ok");
}

TEST(InputScriptParse, BadLinesNameTheLine) {
    struct Case {
        const char* script;
        const char* error_start;
    };
    const Case cases[] = {
        {"x move 1 2", "line 1: frame 'x'"},
        {"-1 move 1 2", "line 1: frame '-1'"},
        {"99999999999999999999 quit", "line 1: frame"},
        {"# c\n\n3 fly", "line 3: unknown command 'fly'"},
        {"1", "line 1: expected"},
        {"1 move 5", "line 1: move needs X Y"},
        {"1 move 5 6 7", "line 1: unexpected '7'"},
        {"1 move a b", "line 1: move needs two numbers"},
        {"1 move nan 4", "line 1: move needs two numbers"},
        {"1 move inf 4", "line 1: move needs two numbers"},
        {"1 press", "line 1: press needs"},
        {"1 press thumb", "line 1: unknown mouse button 'thumb'"},
        {"1 key", "line 1: key needs a key name"},
        {"1 keyup hyper", "line 1: unknown key 'hyper'"},
        {"1 wheel 1.5", "line 1: wheel needs"},
        {"1 wheel 0", "line 1: wheel needs"},
        {"1 wheel 99999", "line 1: wheel needs"},
        {"1 text", "line 1: text needs"},
        {"1 text ", "line 1: text needs"},
        {"1 quit now", "line 1: unexpected 'now'"},
        {"1 move 1 2\n2 click 1", "line 2: click needs X Y"},
    };
    for (const Case& c : cases) {
        ScriptParse p = parse_input_script(c.script);
        EXPECT_FALSE(p.ok()) << c.script;
        // Compares just the start of the message, so the wording after it may change freely.
        EXPECT_EQ(p.error.rfind(c.error_start, 0), 0u) << c.script << " -> " << p.error;
        // A script is taken whole or not at all: in the last row the first line is good, and still
        // no event is handed out.
        EXPECT_TRUE(p.events.empty()) << c.script;
    }
}

TEST(InputScriptParse, BinaryGarbageIsAnErrorNotACrash) {
    std::string junk;
    // The factor is odd, so the low byte runs through all 256 values before repeating, zero bytes
    // and newlines among them. The sequence is the same on every run.
    for (int i = 0; i < 2000; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xFF));
    ScriptParse p = parse_input_script(junk);
    EXPECT_FALSE(p.ok());
}

TEST(InputScriptFile, LoadsFixtureAndReportsPathOnErrors) {
    ScriptParse good = load_input_script(std::string(KORVANE_FIXTURES) + "/menu_clicks.txt");
    ASSERT_TRUE(good.ok()) << good.error;
    EXPECT_EQ(good.events.back().kind, Kind::quit);
    // The quit is the last event after sorting, so nothing in the fixture is due after it.
    EXPECT_EQ(good.events.back().frame, 8);

    const std::string bad_path = std::string(KORVANE_FIXTURES) + "/bad_line.txt";
    ScriptParse bad = load_input_script(bad_path);
    // The parser's own message follows the path unchanged.
    EXPECT_EQ(bad.error, bad_path + ": line 4: unknown command 'jump'");

    ScriptParse missing = load_input_script("/nonexistent/script.txt");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("/nonexistent/script.txt"), std::string::npos);
}

TEST(InputScriptReplay, FeedsInputFrameByFrame) {
    ScriptParse p = parse_input_script("0 move 5 6\n1 click 20 30\n3 key a\n4 text hi\n5 quit\n");
    ASSERT_TRUE(p.ok()) << p.error;
    InputScript script(p.events);
    Input in;
    // The order matters: begin_frame clears the edges of the frame before, and after apply it
    // would wipe the events just fed.
    auto frame = [&](std::int64_t f) {
        in.begin_frame();
        return script.apply(f, in);
    };
    EXPECT_FALSE(frame(0));
    EXPECT_EQ(in.window_mouse_x(), 5);
    EXPECT_FALSE(frame(1));
    // A click carries its own position, so the pointer leaves the 5 of the earlier move.
    EXPECT_EQ(in.window_mouse_x(), 20);
    EXPECT_TRUE(in.mouse_pressed(MouseButton::left));
    EXPECT_FALSE(frame(2));
    EXPECT_TRUE(in.mouse_released(MouseButton::left));
    EXPECT_FALSE(frame(3));
    EXPECT_TRUE(in.key_pressed('a'));
    EXPECT_FALSE(frame(4));
    // The key went down in frame 3, so its release falls into frame 4 together with the text.
    EXPECT_TRUE(in.key_released('a'));
    EXPECT_EQ(in.text(), "hi");
    // The quit of frame 5 is still waiting here. Once apply has consumed it the script is
    // finished.
    EXPECT_FALSE(script.finished());
    EXPECT_TRUE(frame(5));
    EXPECT_TRUE(script.finished());
}

TEST(InputScriptReplay, SkippedFramesStillApplyTheirEvents) {
    InputScript script(parse_input_script("2 press right\n3 release right\n").events);
    Input in;
    in.begin_frame();
    script.apply(10, in);  // a late first call applies everything due so far
    // The press of frame 2 and the release of frame 3 land in the same input frame, and neither
    // edge hides the other.
    EXPECT_TRUE(in.mouse_pressed(MouseButton::right));
    EXPECT_TRUE(in.mouse_released(MouseButton::right));
}

}  // namespace
}  // namespace kv
