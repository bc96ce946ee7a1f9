// A whole first session as a player plays it: korvane headless with an input script that
// changes the settings, starts the tutorial from the play button, ends a turn and takes it back
// while the units act, ends it again, leaves for the main menu and back, and quits through the
// thanks screen; the program ends by itself with status 0 after the states it passed through.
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

// The whole file, or "" when it cannot be read.
std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

// Nothing is read from the picture: headless lays the screens out as the 1920 x 1080 window.
TEST(Scenario, FirstSessionFromTheSettingsThroughTheTutorialToTheThanksScreen) {
    const fs::path dir =
        fs::temp_directory_path() / ("korvane_scenario_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // Windowed at the display's size: fullscreen then keeps every point where it was.
        std::ofstream ini(dir / "settings.ini");
        ini << "[Settings]\nfullscreen=0\nwindowed_width=1920\nwindowed_height=1080\n"
               "windowed_x=0\nwindowed_y=0\n";
    }
    const std::string cmd = "SDL_AUDIODRIVER=dummy timeout 300 " + std::string(KORVANE_EXE) +
                            " --headless --save-dir " + dir.string() +
                            " --seed 4 --input-script " KORVANE_FIXTURES "/scenario.txt > " +
                            (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    EXPECT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");

    // Menu, battle, menu, battle, menu, thanks: in that order.
    std::size_t at = 0;
    for (const char* state :
         {"paused", "not_paused", "paused", "not_paused", "paused", "promiser"}) {
        at = log.find(std::string("application state: ") + state + "\n", at);
        ASSERT_NE(at, std::string::npos) << state << "\n" << log;
        ++at;
    }
    // Ended by the thanks screen's button, before the script's own quit.
    const auto end = log.find("ended after ");
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_LT(std::stoi(log.substr(end + 12)), 2700) << log;

    const std::string settings = read_all(dir / "settings.sav");
    EXPECT_NE(settings.find("locale=\"1\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("sound_volume=\"0.85\""), std::string::npos) << settings;
    EXPECT_TRUE(fs::exists(dir / "savegameC.sav"));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
