// Headless runs lay the screens out as a window of the settings' size does: a script's points
// click the buttons they click in a window, and the same script opens the help window at the
// same size headless and under Xvfb, its text measured with the same fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "script_support.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;

// A save area of its own for one run (headless or drawn) of the same test.
fs::path save_area(const std::string& name, int w, int h, const std::string& sav) {
    const fs::path dir = fresh_save_dir(name);
    std::ofstream(dir / "settings.ini")
        << "[Settings]\nfullscreen=0\nwindowed_width=" << w << "\nwindowed_height=" << h
        << "\nwindowed_x=0\nwindowed_y=0\n";
    if (!sav.empty()) std::ofstream(dir / "settings.sav") << sav;
    return dir;
}

fs::path write_script(const fs::path& dir, const std::string& text) {
    const fs::path p = dir / "script.txt";
    std::ofstream(p) << text;
    return p;
}

// The fields of a dump line that say where and how large it is drawn.
std::string place_of(const std::string& line) {
    std::string out;
    for (const char* f : {"x", "y", "width", "height", "xscale", "yscale"})
        out += std::string(f) + "=" + field(line, f) + " ";
    return out;
}

struct Played {
    std::string log, dump;
};

Played play(const std::string& name, bool headless, int w, int h, const std::string& sav,
            const std::string& script, int dump_frame) {
    const fs::path dir = save_area(name + (headless ? "_headless_" : "_window_"), w, h, sav);
    const std::string args = "--seed 4 --input-script '" + write_script(dir, script).string() +
                             "'" + dump_args(dir, {dump_frame});
    const int rc = headless ? run_headless(dir, args) : run_under_xvfb(dir, args, 300);
    Played r{read_all(dir / "debug.log"), dump_at(dir, dump_frame)};
    EXPECT_TRUE(exited_zero(rc)) << r.log << read_all(dir / "out.txt");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

// The main menu's start button at 1920 x 1080, where the drawn tests click it in a window
// (hand_shots.txt, newgame_shots.txt): headless, the new run's screen opens too.
TEST(HeadlessLayout, ScriptPointsAtTheSettingsSizeClickStartAsInAWindow) {
    const std::string script = "0 move 960 300\n60 click 960 930\n121 quit\n";
    const Played r = play("korvane_layout_start", true, 1920, 1080, "", script, 120);
    EXPECT_NE(r.log.find("application state: meta"), std::string::npos) << r.log;
    EXPECT_FALSE(first_of_type(r.dump, "o_meta_newgame_menu").empty()) << r.dump;
}

TEST(HeadlessLayout, TheTutorialsHelpWindowHasItsWindowedSize) {
    KORVANE_SKIP_UNLESS_DRAWN();
    // The tutorial button at 1280 x 720; the first help window opens four seconds into the
    // battle, its height made for its measured text.
    const std::string sav = "[Settings]\nanim_speed_setting=\"3\"\n";
    const std::string script = "0 move 640 200\n60 click 1220 323\n561 quit\n";
    std::string sizes[2];
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        const Played r = play("korvane_layout_help", headless, 1280, 720, sav, script, 560);
        const std::string splash = first_of_type(r.dump, "o_tutor_splash");
        ASSERT_FALSE(splash.empty()) << r.log << r.dump;
        sizes[headless ? 0 : 1] = place_of(splash);
    }
    EXPECT_EQ(sizes[0], sizes[1]);
}

}  // namespace
