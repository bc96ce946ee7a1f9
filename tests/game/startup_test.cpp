// The korvane program as a player starts it: headless through the frame loop, driven by input
// scripts, and under Xvfb with a window whose screenshot is checked.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "xvfb_server.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string log;  // debug.log of the run
};

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("korvane_game_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs korvane with `args` (the save area is the test's own folder); `prefix` goes in
    // front of the command (xvfb-run). A hung program is stopped after a minute.
    RunResult run(const std::string& args, const std::string& prefix = "") {
        const std::string cmd = prefix + " timeout 60 " + std::string(KORVANE_EXE) +
                                " --save-dir " + dir_.string() + " " + args + " > " +
                                (dir_ / "out.txt").string() + " 2>&1";
        RunResult r;
        const int rc = std::system(cmd.c_str());
        if (rc != -1 && WIFEXITED(rc)) r.status = WEXITSTATUS(rc);
        std::ifstream in(dir_ / "debug.log");
        std::stringstream ss;
        ss << in.rdbuf();
        r.log = ss.str();
        return r;
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1))
            ++n;
        return n;
    }

    fs::path dir_;
};

TEST_F(ProgramTest, HeadlessRunStartsInOrderAndEndsCleanly) {
    const RunResult r = run("--headless --frames 600 --seed 3");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find("start-up: display, build_flags, o_steam, seed, "
                         "constants_main_initialize, load_settings, load_screen_settings, "
                         "load_global, quests_check_after_demo, quests_fix_clear_duplicates, "
                         "quests_add_for_dungeon_dlc, InitTranslations, fonts, window, "
                         "gui_resize, gains, game_menu_button, o_sound_controller, states, "
                         "o_cheats, main_menu_create_buttons, menu_particles ("),
              std::string::npos)
        << r.log;
    // The first frame builds the main menu; nothing moves it on by itself.
    EXPECT_EQ(count(r.log, "application state: "), 1) << r.log;
    EXPECT_NE(r.log.find("application state: paused"), std::string::npos);
    EXPECT_NE(r.log.find("ended after 600 frames"), std::string::npos) << r.log;
    EXPECT_EQ(count(r.log, "[ERROR]"), 0) << r.log;
}

TEST_F(ProgramTest, EscOnTheMainMenuDoesNothingAndQuitEndsTheRun) {
    const RunResult r = run("--headless --frames 600 --input-script " +
                            std::string(KORVANE_FIXTURES) + "/esc_on_menu.txt");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(count(r.log, "application state: "), 1) << r.log;
    EXPECT_NE(r.log.find("ended after 61 frames"), std::string::npos) << r.log;
}

// A second start takes the files the first one wrote as they are: none is set aside, and with
// nothing played in between every file stays what the first start wrote.
TEST_F(ProgramTest, SecondStartFindsItsOwnFilesAndStartsAgain) {
    auto save_files = [&] {
        std::map<std::string, std::string> files;  // name, bytes
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            if (name == "debug.log" || name == "out.txt") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            files[name] = ss.str();
        }
        return files;
    };
    const RunResult first = run("--headless --frames 30");
    ASSERT_EQ(first.status, 0) << first.log;
    const auto written = save_files();
    ASSERT_TRUE(written.count("savegameG.sav") && written.count("settings.ini")) << first.log;
    const RunResult again = run("--headless --frames 30");
    EXPECT_EQ(again.status, 0) << again.log;
    EXPECT_EQ(save_files(), written);
    EXPECT_EQ(count(again.log, "aside"), 0) << again.log;
    EXPECT_EQ(count(again.log, "[ERROR]"), 0) << again.log;
}

TEST_F(ProgramTest, SaveAreaThatCannotBeMadeStillStarts) {
    // A save folder under a plain file: nothing can be written, the game still runs.
    std::ofstream(dir_ / "plain") << "x";
    const std::string cmd = "timeout 60 " + std::string(KORVANE_EXE) + " --headless --frames 60 " +
                            "--save-dir " + (dir_ / "plain" / "saves").string() + " > " +
                            (dir_ / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
}

TEST_F(ProgramTest, BadInputScriptStopsBeforeTheFirstFrame) {
    std::ofstream(dir_ / "bad.txt") << "0 key hyper\n";
    const RunResult r = run("--headless --frames 60 --input-script " + (dir_ / "bad.txt").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.log.find("start-up:"), std::string::npos);
}

// The example script of docs/input-script.md does what its comment says: in a 1920 x 1080
// window its click lands on Start and the game begins (a first start: the tutorial battle).
TEST_F(ProgramTest, TheInputScriptExampleStartsTheGame) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    std::ifstream doc(fs::path(KORVANE_FIXTURES) / ".." / ".." / ".." / "docs" / "input-script.md");
    std::string line, script;
    bool in_example = false, in_block = false;
    while (std::getline(doc, line)) {
        if (line.rfind("## ", 0) == 0) in_example = line == "## Example";
        if (!in_example || line.rfind("```", 0) != 0) {
            if (in_block) script += line + "\n";
            continue;
        }
        if (in_block) break;
        in_block = true;
    }
    ASSERT_NE(script.find("click"), std::string::npos) << script;
    std::ofstream(dir_ / "example.txt") << script;
    const fs::path dump = dir_ / "dump.jsonl";
    const RunResult r =
        run("--input-script " + (dir_ / "example.txt").string() + " --dump 100:" + dump.string(),
            "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software "
            "SDL_AUDIODRIVER=dummy xvfb-run -a -n " +
                kv::test::xvfb_server_num() + " -s \"-screen 0 1920x1080x24\"");
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find("application state: not_paused"), std::string::npos) << r.log;
    std::ifstream in(dump);
    int battles = 0;
    while (std::getline(in, line)) battles += line.find("\"object\":\"o_game\"") != std::string::npos;
    EXPECT_EQ(battles, 1) << "the example left the game on the main menu";
}

// Under Xvfb with a window: the first frames show the main menu (the night sky over the whole
// window, the emblem's gold frame in the upper left).
TEST_F(ProgramTest, WindowShowsTheMainMenu) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path shot = dir_ / "menu.png";
    // The software renderer: Mesa's GL under a bare X server keeps drawing into the window's
    // first size after it goes fullscreen. The X and D-Bus client libraries keep allocations
    // until exit, which a sanitizer build would report as leaks of ours; the headless runs
    // above keep the leak check for the game's own code.
    const RunResult r = run("--frames 40 --screenshot 30:" + shot.string(),
                            "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software "
                            "SDL_AUDIODRIVER=dummy xvfb-run -a -n " + kv::test::xvfb_server_num() + " -s \"-screen 0 1920x1080x24\"");
    ASSERT_EQ(r.status, 0) << r.log;
    ASSERT_TRUE(fs::exists(shot)) << r.log;
    SDL_Surface* raw = IMG_Load(shot.string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    auto at = [s](int x, int y) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The menu's dark sky and hills in all four corners: the menu area fills the window.
    for (auto [x, y] : {std::pair{5, 5}, {s->w - 5, 5}, {5, s->h - 60}, {s->w - 200, s->h - 5}}) {
        const auto c = at(x, y);
        EXPECT_LT(c[0], 40) << x << "," << y;
        EXPECT_GT(c[2], c[0]) << x << "," << y;
        EXPECT_GT(c[2], 10) << x << "," << y;
    }
    // Gold emblem pixels across the upper quarter.
    int gold = 0;
    for (int x = 0; x < s->w; x += 2) {
        const auto c = at(x, s->h / 4);
        if (c[0] > 200 && c[1] > 170 && c[2] < 80) ++gold;
    }
    EXPECT_GT(gold, 20);
    SDL_FreeSurface(s);
}

}  // namespace
