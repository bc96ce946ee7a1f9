#pragma once
// What the tests that run korvane as a player would share: a save area to start from, the
// command lines that run it headless or under a virtual display, and its state dumps read back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "picture.h"
#include "platform/files.h"
#include "xvfb_server.h"

namespace kv::test {

inline std::string read_all(const std::filesystem::path& p) {
    return kv::read_file(p.string()).value_or("");
}

// The dump's lines (one object each) of one type, as they stand.
inline std::vector<std::string> of_type(const std::string& dump, const std::string& type) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(at, end - at);
        if (line.find("\"object\":\"" + type + "\"") != std::string::npos) out.push_back(line);
        at = end + 1;
    }
    return out;
}

// The first of them, or "" when there is none.
inline std::string first_of_type(const std::string& dump, const std::string& type) {
    const std::vector<std::string> all = of_type(dump, type);
    return all.empty() ? std::string() : all[0];
}

// The dump's objects of one type, parsed.
inline std::vector<nlohmann::json> json_of_type(const std::string& dump, const std::string& type) {
    std::vector<nlohmann::json> out;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        nlohmann::json j = nlohmann::json::parse(dump.substr(at, end - at), nullptr, false);
        if (j.is_object() && j.value("object", "") == type) out.push_back(std::move(j));
        at = end + 1;
    }
    return out;
}

inline bool has(const std::string& line, const std::string& field) {
    return line.find(field) != std::string::npos;
}

// A field of a dump line: a text without its quotes, a number as written; "" when absent.
inline std::string field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    if (from < line.size() && line[from] == '"') {
        const std::size_t end = line.find('"', from + 1);
        return line.substr(from + 1, end - from - 1);
    }
    const std::size_t end = line.find_first_of(",}", from);
    return line.substr(from, end - from);
}

// A window of 1920x1080 in the corner of the virtual display.
inline void write_window_settings(const std::filesystem::path& dir) {
    std::ofstream(dir / "settings.ini") << "[Settings]\nfullscreen=0\nwindowed_width=1920\n"
                                           "windowed_height=1080\nwindowed_x=0\nwindowed_y=0\n";
}

// An empty save area of this process, the tutorial behind it; `more_settings` are further
// lines of settings.sav.
inline std::filesystem::path fresh_save_dir(const std::string& name,
                                            const std::string& more_settings = "") {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.sav")
        << "[Settings]\ntutorial_started=\"0.000000\"\ntutorial_finished=\"1.000000\"\n"
        << more_settings;
    write_window_settings(dir);
    return dir;
}

// " --dump F:DIR/dF.json" for each frame; dump_at reads one back.
inline std::string dump_args(const std::filesystem::path& dir, std::initializer_list<int> frames) {
    std::string out;
    for (int f : frames)
        out += " --dump " + std::to_string(f) + ":" +
               (dir / ("d" + std::to_string(f) + ".json")).string();
    return out;
}
inline std::string dump_at(const std::filesystem::path& dir, int frame) {
    return read_all(dir / ("d" + std::to_string(frame) + ".json"));
}

// " --draw-shots-only=N": a window draws only the screenshots' frames and the `before` frames
// before each. With KORVANE_DRAW_EVERY_FRAME set it is left out, so a test's pictures can be
// compared with those of a window that drew every frame.
inline std::string draw_shots_only(int before = 2) {
    if (std::getenv("KORVANE_DRAW_EVERY_FRAME")) return " ";
    return " --draw-shots-only=" + std::to_string(before) + " ";
}

// korvane with `args` over the save area `save_dir`, all it prints going to `out`.
inline std::string korvane_command(const std::filesystem::path& save_dir, const std::string& args,
                                   const std::filesystem::path& out) {
    return std::string(KORVANE_EXE) + " --save-dir '" + save_dir.string() + "' " + args + " > '" +
           out.string() + "' 2>&1";
}

// A command under a virtual display of its own, stopped after `timeout_s` seconds.
inline std::string under_xvfb(const std::string& command, int timeout_s = 500) {
    return "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
           "xvfb-run -a -n " +
           xvfb_server_num() + " -s '-screen 0 1920x1080x24' timeout " + std::to_string(timeout_s) +
           " " + command;
}

// korvane run headless or drawn, over `dir` as save area, printing into dir/out.txt; the exit
// status as std::system gives it.
inline int run_headless(const std::filesystem::path& dir, const std::string& args) {
    return std::system(korvane_command(dir, "--headless " + args, dir / "out.txt").c_str());
}
inline int run_under_xvfb(const std::filesystem::path& dir, const std::string& args,
                          int timeout_s = 500) {
    return std::system(under_xvfb(korvane_command(dir, args, dir / "out.txt"), timeout_s).c_str());
}

// The program ran to its end and exited with 0.
inline ::testing::AssertionResult exited_zero(int rc) {
    if (rc == -1) return ::testing::AssertionFailure() << "not started\n";
    if (!WIFEXITED(rc)) return ::testing::AssertionFailure() << "killed, status " << rc << "\n";
    if (WEXITSTATUS(rc) != 0)
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(rc) << "\n";
    return ::testing::AssertionSuccess();
}

// Where a dumped position lies on a screenshot: the application object's line gives the world
// view and the GUI size of that frame.
struct ScreenMap {
    double view_x = 0, view_y = 0, view_w = 1, view_h = 1, gui_w = 1, gui_h = 1;
    int pic_w = 1, pic_h = 1;

    static ScreenMap of(const std::string& dump, const Picture& pic) {
        const std::string m = first_of_type(dump, "o_main");
        const auto num = [&](const char* name) { return std::atof(field(m, name).c_str()); };
        ScreenMap s;
        s.view_x = num("view_x");
        s.view_y = num("view_y");
        s.view_w = std::max(1.0, num("view_w"));
        s.view_h = std::max(1.0, num("view_h"));
        const double scale = std::max(0.01, num("gui_scale"));
        s.gui_w = std::max(1.0, num("cur_width") / scale);
        s.gui_h = std::max(1.0, num("cur_height") / scale);
        s.pic_w = std::max(1, pic.w());
        s.pic_h = std::max(1, pic.h());
        return s;
    }
    // The square of half-size `half` screen pixels around a line's x and y, drawn in world
    // space (the board, the between-battle screens) or in GUI space (the battle's panels).
    Picture::Rect world(const std::string& line, int half) const {
        return square((num(line, "x") - view_x) * pic_w / view_w,
                      (num(line, "y") - view_y) * pic_h / view_h, half);
    }
    // Drawn in window pixels (the mission report).
    Picture::Rect screen(const std::string& line, int half) const {
        return square(num(line, "x"), num(line, "y"), half);
    }
    Picture::Rect gui(const std::string& line, int half) const {
        return square(num(line, "x") * pic_w / gui_w, num(line, "y") * pic_h / gui_h, half);
    }

  private:
    static double num(const std::string& line, const char* name) {
        return std::atof(field(line, name).c_str());
    }
    static Picture::Rect square(double x, double y, int half) {
        const int cx = static_cast<int>(x), cy = static_cast<int>(y);
        return {cx - half, cy - half, cx + half, cy + half};
    }
};

// The gold the screens draw their chosen and reachable things in: a frame, a ring, a hovered
// entry's disc. The grass of a tile, yellow as it is, keeps more blue.
inline bool goldish(Picture::Rgb c) {
    return c.r > 200 && c.g > 160 && c.g < 235 && c.b < 100 && c.r - c.b > 130;
}

// A region shows little: at most `most` colours (an empty panel, the night sky).
inline ::testing::AssertionResult flat_at(const Picture& pic, Picture::Rect q, int most) {
    if (!pic.ok()) return ::testing::AssertionFailure() << "no picture\n";
    const int n = pic.colours(q);
    if (n > most)
        return ::testing::AssertionFailure() << "(" << q.l << "," << q.t << ")-(" << q.r << ","
                                             << q.b << ") holds " << n << " colours, mean "
                                             << pic.mean(q) << "\n";
    return ::testing::AssertionSuccess();
}

// Every line of `lines` that the dump calls visible is drawn at its place, the square of
// half-size `half` around it in world space (or window pixels) holding at least `least`
// colours.
inline ::testing::AssertionResult all_drawn(const Picture& pic, const ScreenMap& map,
                                            const std::vector<std::string>& lines, int half,
                                            int least, bool in_pixels = false) {
    int checked = 0;
    for (const std::string& l : lines) {
        if (field(l, "visible") != "true") continue;
        ++checked;
        const Picture::Rect q = in_pixels ? map.screen(l, half) : map.world(l, half);
        const int n = pic.colours(q);
        if (n < least)
            return ::testing::AssertionFailure()
                   << "(" << q.l << "," << q.t << ")-(" << q.r << "," << q.b << ") holds " << n
                   << " colours, mean " << pic.mean(q) << ", where the dump has " << l << "\n";
    }
    if (checked == 0) return ::testing::AssertionFailure() << "nothing visible to look at\n";
    return ::testing::AssertionSuccess();
}

// With KORVANE_KEEP_SHOTS naming a folder, a test's pictures and dumps are copied there
// (under `prefix`) for a look.
inline void keep_for_a_look(const std::filesystem::path& dir, const std::string& prefix) {
    const char* keep = std::getenv("KORVANE_KEEP_SHOTS");
    if (!keep) return;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".png" && ext != ".json") continue;
        std::filesystem::copy_file(e.path(),
                                   std::filesystem::path(keep) /
                                       (prefix + "_" + e.path().filename().string()),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
}

// A region of a screenshot is drawn on: at least `least` colours in it.
inline ::testing::AssertionResult drawn_at(const Picture& pic, Picture::Rect q, int least) {
    if (!pic.ok()) return ::testing::AssertionFailure() << "no picture\n";
    const int n = pic.colours(q);
    if (n < least)
        return ::testing::AssertionFailure() << "(" << q.l << "," << q.t << ")-(" << q.r << ","
                                             << q.b << ") holds " << n << " colours, mean "
                                             << pic.mean(q) << "\n";
    return ::testing::AssertionSuccess();
}

}  // namespace kv::test

// Drawn tests need xvfb-run, and take minutes of software drawing under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_SKIP_UNLESS_DRAWN() \
    GTEST_SKIP() << "minutes of software drawing under the sanitizers"
#else
#define KORVANE_SKIP_UNLESS_DRAWN() \
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run"
#endif
