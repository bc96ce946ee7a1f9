/*
 * Drives whole frames of an engine and checks what happened in them, in which order and in which
 * frame. The fake window, the instances and some of the frame hooks append to one shared list, so
 * a single comparison shows how their calls interleave; the fixture empties that list before a
 * test starts. Some tests step single frames, others let run() loop until a frame limit, a closed
 * window, end_program() or a scripted quit ends it. The two option tests at the end need no engine
 * and check how command line words become settings or an error text.
 */
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace kv {
namespace {

// One list for the backend, the instances and the hooks. With a list for each of them, the order
// between a draw and a present could not be compared.
std::vector<std::string> g_calls;

// Stands in for the window: records what the frame loop asks of it.
class RecordingBackend : public VideoBackend {
  public:
    // The press is fed from inside the pump, the point where real window events would reach the
    // input. Returning false is how the backend asks for the loop to end.
    bool pump_events(Input& input) override {
        g_calls.push_back("pump");
        if (press_on_pump) input.on_button_down(MouseButton::left);
        return !close_now;
    }
    void begin_frame() override { g_calls.push_back("begin_frame"); }
    void begin_gui() override { g_calls.push_back("begin_gui"); }
    void end_frame() override { g_calls.push_back("end_frame"); }
    // Claims success without writing a file; the path goes into the entry so a test can tell which
    // shot was taken.
    bool save_screenshot(const std::string& path) override {
        g_calls.push_back("shot " + path);
        return true;
    }
    bool close_now = false;
    bool press_on_pump = false;
};

// Writes one "name:event" entry per call. It overrides neither the create nor the destroy event,
// so those leave no entry of their own.
struct Watcher : Instance {
    std::string name = "w";
    void on_begin_step() override { g_calls.push_back(name + ":begin"); }
    void on_alarm(int) override { g_calls.push_back(name + ":alarm"); }
    void on_step() override { g_calls.push_back(name + ":step"); }
    void on_end_step() override { g_calls.push_back(name + ":end"); }
    void on_draw() override { g_calls.push_back(name + ":draw"); }
    void on_draw_gui() override { g_calls.push_back(name + ":gui"); }
};

using Calls = std::vector<std::string>;

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_calls.clear();
        log_set_quiet(true);
    }
    // Hands the list over and leaves an empty one behind, so the next comparison covers just what
    // happened since this call.
    Calls take() { return std::exchange(g_calls, {}); }
};

TEST_F(EngineTest, FrameRunsInputHooksStepsDrawsInOrder) {
    Engine e;
    RecordingBackend b;
    e.set_backend(&b);
    e.add_frame_hook([] { g_calls.push_back("hook"); });
    Watcher* w = e.scene().create<Watcher>("Units", 0, 0);
    // An alarm of 1 runs out in the first alarm pass, which puts "w:alarm" between the begin step
    // and the step of this very frame.
    w->alarm[0] = 1;
    take();
    e.step_frame();
    EXPECT_EQ(take(), (Calls{"pump", "hook", "w:begin", "w:alarm", "w:step", "w:end", "begin_frame",
                             "w:draw", "begin_gui", "w:gui", "end_frame"}));
    // The counter moves on when a frame is finished: 0 while the first one runs, 1 after it.
    EXPECT_EQ(e.frame(), 1);
}

TEST_F(EngineTest, HeadlessRunsTheSameStepsWithoutDrawing) {
    EngineOptions o;
    o.headless = true;
    Engine e(o);
    RecordingBackend b;
    e.set_backend(&b);  // ignored when headless
    e.scene().create<Watcher>("Units", 0, 0);
    take();
    e.step_frame();
    // Neither "pump" nor a draw entry appears although a backend was set. No alarm was set either,
    // so the alarm pass leaves no entry.
    EXPECT_EQ(take(), (Calls{"w:begin", "w:step", "w:end"}));
}

// The headless sounds' clock is game time: a frame that takes long (a loaded machine, a slow
// worker) moves it by one frame like any other, and a second of it is 60 frames.
TEST_F(EngineTest, TheFrameClockCountsFramesNotWallTime) {
    EngineOptions o;
    o.headless = true;
    o.frames = 61;
    Engine e(o);
    std::vector<std::uint64_t> seen;
    e.add_frame_hook([&] {
        // The hook runs before the counter moves on, so seen[n] is the clock during frame n: n *
        // 1000 / 60 cut to whole milliseconds, such as 166 for frame 10 and 183 for frame 11.
        seen.push_back(e.frame_clock_ms());
        // 120 ms is about seven frames long. A clock that followed real time would show 286 or
        // more in the next frame instead of 183.
        if (e.frame() == 10) std::this_thread::sleep_for(std::chrono::milliseconds(120));
    });
    e.run();
    // Has to stop the test on a wrong count, because the lines below index up to 60.
    ASSERT_EQ(seen.size(), 61u);
    EXPECT_EQ(seen[10], 166u);
    EXPECT_EQ(seen[11], 183u);  // the slow frame 10 counts one frame
    EXPECT_EQ(seen[60], 1000u);
    // After the run the counter stands at 61, and 61 * 1000 / 60 is 1016 when cut.
    EXPECT_EQ(e.frame_clock_ms(), 1016u);
}

TEST_F(EngineTest, RunStopsAfterFramesAndTakesScreenshotsOnTheirFrames) {
    EngineOptions o;
    o.frames = 3;
    // With three frames the run covers frames 0, 1 and 2. The shot for frame 7 is never due, and
    // that does not make run() fail.
    o.screenshots = {{1, "one.png"}, {7, "never.png"}};
    Engine e(o);
    RecordingBackend b;
    e.set_backend(&b);
    // Pacing at 60 a second: three frames take about 50 ms, not seconds.
    EXPECT_EQ(e.run(), 0);
    EXPECT_EQ(e.frame(), 3);
    Calls calls = take();
    Calls shots;
    int presents = 0;
    for (auto& c : calls) {
        // A search from the end that may start no later than position 0 can match only there, so
        // this is a prefix test.
        if (c.rfind("shot ", 0) == 0) shots.push_back(c);
        // The comparison adds 0 or 1.
        presents += c == "end_frame";
    }
    EXPECT_EQ(shots, (Calls{"shot one.png"}));
    EXPECT_EQ(presents, 3);
    // The screenshot follows the frame's present.
    auto shot = std::find(calls.begin(), calls.end(), "shot one.png");
    // Frames count from 0, so the shot of frame 1 comes after two presents, those of frames 0 and
    // 1. One taken before its own present would find 1 here.
    EXPECT_EQ(std::count(calls.begin(), shot, "end_frame"), 2);
}

// Drawing only around the screenshots: every frame steps, only frames 4..6 (two before the
// shot of 6) and 10..12 (12 wanted by the caller) are drawn, and nothing waits to pace them.
TEST_F(EngineTest, DrawShotsOnlyStepsEveryFrameAndDrawsTheShotsFrames) {
    EngineOptions o;
    o.frames = 600;  // ten seconds paced
    // How many frames are drawn ahead of each wanted one: with 2, the shot of frame 6 brings in
    // frames 4 and 5.
    o.draw_shots_only = 2;
    o.screenshots = {{6, "six.png"}};
    Engine e(o);
    RecordingBackend b;
    e.set_backend(&b);
    // Asks for a drawn frame without a screenshot. It gets the same lead, so 10 and 11 are drawn
    // as well.
    e.want_drawn(12);
    std::vector<std::int64_t> drawn;
    int steps = 0;
    // A local class cannot use the variables of the function around it, so the counters are passed
    // in as pointers. They must be set before run(), as the events follow them without a null
    // check.
    struct Counter : Instance {
        int* steps = nullptr;
        std::vector<std::int64_t>* drawn = nullptr;
        void on_step() override { ++*steps; }
        void on_draw() override { drawn->push_back(engine().frame()); }
    };
    Counter* c = e.scene().create<Counter>("Units", 0, 0);
    c->steps = &steps;
    c->drawn = &drawn;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(e.run(), 0);
    // 600 frames at 60 a second would take ten seconds. Staying under five shows the pacing is off
    // and leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(steps, 600);
    EXPECT_EQ(drawn, (std::vector<std::int64_t>{4, 5, 6, 10, 11, 12}));
    EXPECT_EQ(e.last_drawn_frame(), 12);
    const Calls calls = take();
    // Window events are pumped in the undrawn frames too, while presents happen just in the six
    // drawn ones.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pump"), 600);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end_frame"), 6);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "shot six.png"), 1);
}

TEST_F(EngineTest, WindowCloseAndEndProgramFinishTheCurrentFrame) {
    Engine e;
    RecordingBackend b;
    b.close_now = true;
    e.set_backend(&b);
    e.scene().create<Watcher>("Units", 0, 0);
    e.run();
    // No frame limit is set, so the refused pump is what ends run(). The frame it came in still
    // counts as finished.
    EXPECT_EQ(e.frame(), 1);
    // The pump comes first in a frame, so an end step in the list proves that the steps went on
    // after the close request.
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "w:end"), g_calls.end());

    struct Quitter : Instance {
        // Called in the middle of the step pass of frame 0; the frame runs to its end, which is
        // why the counter reads 1 and not 0.
        void on_step() override { engine().end_program(); }
    };
    EngineOptions o;
    o.headless = true;
    Engine h(o);
    h.scene().create<Quitter>("main_layer", 0, 0);
    h.run();
    EXPECT_EQ(h.frame(), 1);
}

TEST_F(EngineTest, InputScriptDrivesInputAndQuits) {
    const std::string path = std::string(KORVANE_BINARY_DIR) + "/engine_test_script.txt";
    // The stream is a temporary, so it is closed at the end of this statement and the text is in
    // the file before the engine reads it.
    std::ofstream(path) << "0 move 100 200\n1 press left\n2 release left\n3 quit\n";
    EngineOptions o;
    o.headless = true;
    o.input_script = path;
    Engine e(o);
    std::string err;
    // Must stop the test on failure: no frame limit is set, and the script's quit is what ends
    // run() below.
    ASSERT_TRUE(e.load_input_script(&err)) << err;
    struct Clicks : Instance {
        std::vector<std::int64_t> pressed, released;
        void on_step() override {
            Input& in = engine().input();
            if (in.mouse_pressed(MouseButton::left)) pressed.push_back(engine().frame());
            if (in.mouse_released(MouseButton::left)) released.push_back(engine().frame());
        }
    };
    Clicks* c = e.scene().create<Clicks>("main_layer", 0, 0);
    e.run();
    // The quit comes in frame 3, which is still finished: frames 0 to 3 make four.
    EXPECT_EQ(e.frame(), 4);
    EXPECT_EQ(c->pressed, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(c->released, (std::vector<std::int64_t>{2}));
    // A pointer position is a state and not an edge. The move of frame 0 still holds after the
    // last frame.
    EXPECT_EQ(e.input().window_mouse_x(), 100);
}

TEST_F(EngineTest, BadInputScriptIsReported) {
    const std::string path = std::string(KORVANE_BINARY_DIR) + "/engine_test_bad.txt";
    std::ofstream(path) << "0 move 1 2\n1 moonwalk\n";
    EngineOptions o;
    o.input_script = path;
    Engine e(o);
    std::string err;
    // The first line of the script is good, so the message has to point at the second.
    EXPECT_FALSE(e.load_input_script(&err));
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
}

TEST_F(EngineTest, BackendEventsAndScriptEventsAreBothSeen) {
    const std::string path = std::string(KORVANE_BINARY_DIR) + "/engine_test_both.txt";
    std::ofstream(path) << "0 keydown space\n";
    EngineOptions o;
    o.input_script = path;
    Engine e(o);
    // The error pointer may be null when the caller wants just the yes or no.
    ASSERT_TRUE(e.load_input_script(nullptr));
    RecordingBackend b;
    b.press_on_pump = true;
    e.set_backend(&b);
    bool both = false;
    // Checked from a hook because press edges last a single frame, and the hook runs after both
    // the pump and the script have fed the input. One source wiping the other's events would leave
    // this false.
    e.add_frame_hook([&] {
        both = e.input().mouse_pressed(MouseButton::left) && e.input().key_pressed(vk_space);
    });
    e.step_frame();
    EXPECT_TRUE(both);
}

TEST_F(EngineTest, RestartDestroysEverythingAndCallsTheOwner) {
    EngineOptions o;
    o.headless = true;
    Engine e(o);
    int starts = 0;
    // Called during the restart, once the old instances are gone; what it creates is the start of
    // the new run.
    e.set_restart_handler([&](Engine& en) {
        ++starts;
        en.scene().create<Watcher>("main_layer", 0, 0);
    });
    struct Restarter : Instance {
        void on_step() override { engine().restart_program(); }
        void on_destroy() override { g_calls.push_back("restarter:destroy"); }
    };
    Restarter* r = e.scene().create<Restarter>("main_layer", 0, 0);
    // An inactive instance is hidden from ordinary visits and must still be removed by the
    // restart.
    e.scene().deactivate(*e.scene().create<Watcher>("GUI", 0, 0));
    int timer_fired = 0;
    // Belongs to no instance, so destroying the instances does not cancel it. The restart has to
    // clear the timers themselves.
    e.scene().call_later(InstanceId::none(), 2, [&] { ++timer_fired; });
    // Read now, because the pointer is no longer valid once the restart has freed the instance.
    InstanceId rid = r->id();
    take();
    e.step_frame();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(e.scene().find(rid), nullptr);
    EXPECT_EQ(e.scene().instance_count(), 1u);  // only the new start
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "restarter:destroy"), g_calls.end());
    // With the restart frame these make three, one more than the two the timer was waiting for.
    e.step_frame();
    e.step_frame();
    EXPECT_EQ(timer_fired, 0);  // timers of the old run are gone
}

TEST_F(EngineTest, FrameHooksCanBeRemovedEvenFromInsideAHook) {
    Engine e;
    int a = 0, b = 0;
    int id_b = 0;
    e.add_frame_hook([&] {
        ++a;
        // Reads the id when the hook runs and not when it is added. By then the line below has
        // stored the real one.
        e.remove_frame_hook(id_b);
    });
    id_b = e.add_frame_hook([&] { ++b; });
    e.step_frame();
    e.step_frame();
    // In the second frame the id is already gone, and removing it again does no harm.
    EXPECT_EQ(a, 2);
    // The hook was registered before the first frame, yet it does not run even in the frame that
    // removes it.
    EXPECT_EQ(b, 0);
}

TEST_F(EngineTest, GlobalAccessorFollowsTheLiveEngine) {
    EXPECT_EQ(engine_ptr(), nullptr);
    {
        Engine outer;
        EXPECT_EQ(&engine(), &outer);
        {
            Engine inner;
            // The newest engine takes over the global accessor. When it goes, the one before it is
            // current again, so engines have to end in the reverse order of their creation, as
            // these nested blocks make them do.
            EXPECT_EQ(&engine(), &inner);
        }
        EXPECT_EQ(&engine(), &outer);
    }
    EXPECT_EQ(engine_ptr(), nullptr);
}

TEST(Options, ParsesEveryFlag) {
    OptionsParse p = parse_options(std::vector<std::string>{
        "--headless", "--frames", "600", "--seed", "18446744073709551615", "--save-dir", "/tmp/s",
        "--data-dir", "d", "--input-script", "in.txt", "--screenshot", "10:a.png", "--screenshot",
        "0:C:/x.png", "--help", "--version", "--draw-shots-only"});
    ASSERT_TRUE(p.ok()) << p.error;
    const EngineOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    // The largest unsigned 64-bit number; it would not fit a signed one.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.save_dir, "/tmp/s");
    EXPECT_EQ(o.data_dir, "d");
    EXPECT_EQ(o.input_script, "in.txt");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 10);
    EXPECT_EQ(o.screenshots[0].path, "a.png");
    EXPECT_EQ(o.screenshots[1].path, "C:/x.png");  // only the first colon splits
    EXPECT_TRUE(o.help);
    EXPECT_TRUE(o.version);
    // The bare flag means a lead of 2. An explicit 0 stays 0, and without the flag the value is
    // -1, so the three cases can be told apart.
    EXPECT_EQ(o.draw_shots_only, 2);
    EXPECT_EQ(
        parse_options(std::vector<std::string>{"--draw-shots-only=0"}).options.draw_shots_only, 0);
    EXPECT_EQ(
        parse_options(std::vector<std::string>{"--draw-shots-only=30"}).options.draw_shots_only,
        30);

    // In this form the first word is the program's name and is skipped; read as an argument it
    // would be refused as unexpected.
    const char* argv[] = {"korvane", "--headless", "--frames", "5"};
    OptionsParse q = parse_options(4, argv);
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q.options.frames, 5);
    EXPECT_EQ(q.options.draw_shots_only, -1);  // every frame drawn unless asked
    // The seed is optional so that a seed of 0 differs from no seed.
    EXPECT_FALSE(q.options.seed.has_value());
    EXPECT_EQ(std::string(version_text), "v 1.20");
}

TEST(Options, BadFlagsGiveAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Numbers must fill the whole word, so "12x" is refused and not read as 12. A seed of
    // 18446744073709551616 is one past the largest and is refused, not wrapped to 0. The faulty
    // word is quoted in the message.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"level1"}, "unexpected argument 'level1'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number of frames from 1, not '0'"},
        {{"--frames", "12x"}, "--frames needs a whole number of frames from 1, not '12x'"},
        {{"--frames", "-3"}, "--frames needs a whole number of frames from 1, not '-3'"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0, not '-1'"},
        {{"--seed", "18446744073709551616"},
         "--seed needs a whole number from 0, not '18446744073709551616'"},
        {{"--save-dir", ""}, "--save-dir needs a non-empty value"},
        {{"--screenshot", "12"},
         "--screenshot needs FRAME:PATH (a frame from 0, a file), not '12'"},
        {{"--screenshot", "x:a.png"},
         "--screenshot needs FRAME:PATH (a frame from 0, a file), not 'x:a.png'"},
        {{"--screenshot", "3:"},
         "--screenshot needs FRAME:PATH (a frame from 0, a file), not '3:'"},
        {{"--headless", "--input-script"}, "--input-script needs a value"},
        {{"--draw-shots-only="},
         "--draw-shots-only=N needs a whole number of frames from 0 to 600, not ''"},
        {{"--draw-shots-only=-1"},
         "--draw-shots-only=N needs a whole number of frames from 0 to 600, not '-1'"},
        {{"--draw-shots-only=2x"},
         "--draw-shots-only=N needs a whole number of frames from 0 to 600, not '2x'"},
        {{"--draw-shots-onlyx"}, "unknown option '--draw-shots-onlyx'"},
    };
    for (const Case& c : cases) {
        OptionsParse p = parse_options(c.args);
        // The whole text is compared, so a changed wording in the parser has to be changed here
        // too.
        EXPECT_EQ(p.error, c.error) << c.args[0];
    }
    EXPECT_NE(options_usage("korvane").find("--screenshot FRAME:PATH"), std::string::npos);
    EXPECT_NE(options_usage("korvane").find("--draw-shots-only[=N]"), std::string::npos);
}

}  // namespace
}  // namespace kv
