// The main menu driven as a player drives it: korvane under Xvfb with an input script that
// steps the language, raises the sound, toggles fullscreen and quits through the thanks
// screen; the program ends by itself with status 0, and the settings it saved say so.
#include <gtest/gtest.h>

#include "script_support.h"
#include "xvfb_server.h"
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

class MenuFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korvane_menu_flow_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Windowed at the display's size: fullscreen then keeps every point where it was.
        std::ofstream ini(dir_ / "settings.ini");
        ini << "[Settings]\nfullscreen=0\nwindowed_width=1920\nwindowed_height=1080\n"
               "windowed_x=0\nwindowed_y=0\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(MenuFlow, SettingsChangeAndTheThanksScreenEndsTheProgram) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path shots = fs::path(KORVANE_BINARY_DIR);
    // The X client libraries keep allocations until exit, which a sanitizer build reports as
    // leaks of ours; the headless whole-program tests keep the leak check for the game's code.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software "
                            "xvfb-run -a -n " + kv::test::xvfb_server_num() + " -s '-screen 0 1920x1080x24' timeout 400 " +
                            std::string(KORVANE_EXE) + " --save-dir " + dir_.string() +
                            " --seed 4" + kv::test::draw_shots_only() + "--input-script " KORVANE_FIXTURES
                            "/menu_settings_and_quit.txt --screenshot 25:" +
                            (shots / "menu_flow_menu.png").string() +
                            " --screenshot 300:" + (shots / "menu_flow_thanks.png").string() +
                            " > " + (dir_ / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir_ / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    EXPECT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir_ / "out.txt");
    EXPECT_NE(log.find("application state: promiser"), std::string::npos) << log;
    // Ended by the thanks screen's button, long before the script's own quit.
    const auto at = log.find("ended after ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(std::stoi(log.substr(at + 12)), 400) << log;

    const std::string settings = read_all(dir_ / "settings.sav");
    EXPECT_NE(settings.find("locale=\"1\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("sound_volume=\"0.85\""), std::string::npos) << settings;
    const std::string screen = read_all(dir_ / "settings.ini");
    EXPECT_NE(screen.find("fullscreen=\"0\""), std::string::npos) << screen;
    EXPECT_TRUE(fs::exists(shots / "menu_flow_menu.png"));
    EXPECT_TRUE(fs::exists(shots / "menu_flow_thanks.png"));
}

}  // namespace
