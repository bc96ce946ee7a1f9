// The whole tutorial as a player plays it: korvane headless at 1280 x 720 with an input
// script that starts it from the main menu's tutorial button, reads every help page as it
// opens, deploys, swaps and lays tiles as each turn asks, and ends turns until the convoy is
// through; the battle is won, the tutorial counts as finished, the mission report's continue
// brings up the new run's screens and the program ends with status 0. State dumps taken just before
// each range of pages is closed show every page of it reached.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

// The help window's line of a dump ("" when there is none).
std::string splash_line(const fs::path& p) {
    std::istringstream in(read_all(p));
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("\"object\":\"o_tutor_splash\"") != std::string::npos) return line;
    }
    return "";
}

// Each range's last page, and the frame just before the script closes it.
struct Closing {
    int frame, last_page, pages;
};
constexpr Closing kClosings[] = {{612, 2, 3},   {1117, 4, 2},  {1383, 7, 3},  {1707, 11, 4},
                                 {2342, 13, 2}, {2582, 15, 2}, {2854, 17, 2}, {3499, 19, 2},
                                 {3713, 20, 1}, {4011, 23, 3}, {4782, 26, 3}};

// Nothing is read from the picture: headless, laid out as the window of settings.ini, the
// help pages' arrows are where the script clicks them.
TEST(TutorialPlay, FromTheTutorialButtonThroughEveryHelpPageToTheVictory) {
    const fs::path dir =
        fs::temp_directory_path() / ("korvane_tutorial_play_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream ini(dir / "settings.ini");
        ini << "[Settings]\nfullscreen=0\nwindowed_width=1280\nwindowed_height=720\n"
               "windowed_x=0\nwindowed_y=0\n";
        // The quickest speed setting: the units' moves and the banners take a third as long.
        std::ofstream sav(dir / "settings.sav");
        sav << "[Settings]\nanim_speed_setting=\"3\"\n";
    }
    std::string dumps;
    for (const Closing& c : kClosings) {
        dumps += " --dump " + std::to_string(c.frame) + ":" +
                 (dir / ("pages_" + std::to_string(c.last_page) + ".jsonl")).string();
    }
    const std::string cmd = "SDL_AUDIODRIVER=dummy timeout 300 " + std::string(KORVANE_EXE) +
                            " --headless --save-dir " + dir.string() +
                            " --seed 4 --input-script " KORVANE_FIXTURES "/tutorial_play.txt" +
                            dumps + " > " + (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    EXPECT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");

    // The main menu, the battle, then the between-battle screens of the new run.
    std::size_t at = 0;
    for (const char* state : {"paused", "not_paused", "meta"}) {
        at = log.find(std::string("application state: ") + state + "\n", at);
        ASSERT_NE(at, std::string::npos) << state << "\n" << log;
        ++at;
    }
    for (const Closing& c : kClosings) {
        SCOPED_TRACE("pages up to " + std::to_string(c.last_page));
        const std::string s =
            splash_line(dir / ("pages_" + std::to_string(c.last_page) + ".jsonl"));
        ASSERT_FALSE(s.empty()) << log;
        EXPECT_NE(s.find("\"current_tut_screen\":" + std::to_string(c.last_page) + ","),
                  std::string::npos)
            << s;
        EXPECT_NE(s.find("\"tut_screen_max\":" + std::to_string(c.last_page) + ","),
                  std::string::npos)
            << s;
        const std::string n = std::to_string(c.pages);
        EXPECT_NE(s.find("\"tut_screens_available\":" + n + ","), std::string::npos) << s;
        EXPECT_NE(s.find("\"tut_screens_shown\":" + n + ","), std::string::npos) << s;
    }
    // Won: the store stand-in has the finished tutorial's achievement and not the lost one's.
    const std::string store = read_all(dir / "store.json");
    EXPECT_NE(store.find("ach_fin_tutor"), std::string::npos) << store;
    EXPECT_EQ(store.find("ach_lost_tutor"), std::string::npos) << store;
    EXPECT_NE(read_all(dir / "settings.sav").find("tutorial_finished=\"1\""), std::string::npos);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
