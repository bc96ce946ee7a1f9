// The new-run screen as a player uses it: korvane driven by an input script from the main
// menu's start button onto the new-run screen, a locked hero looked at and left, a difficulty
// and easy mode chosen, and Start onto the road map; headless with state dumps, and under Xvfb
// with a screenshot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

std::string first_of_type(const std::string& dump, const std::string& type) {
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(at, end - at);
        if (line.find("\"type\":\"" + type + "\"") != std::string::npos) return line;
        at = end + 1;
    }
    return "";
}

bool has(const std::string& line, const std::string& field) {
    return line.find(field) != std::string::npos;
}

fs::path fresh_save_dir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (name + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.sav")
        << "[Settings]\ntutorial_started=\"0.000000\"\ntutorial_finished=\"1.000000\"\n";
    std::ofstream(dir / "settings.ini") << "[Settings]\nfullscreen=0\nwindowed_width=1920\n"
                                           "windowed_height=1080\nwindowed_x=0\nwindowed_y=0\n";
    return dir;
}

TEST(NewgameScript, PicksAHeroAndADifficultyAndStartsTheRunOnTheRoadMap) {
    const fs::path dir = fresh_save_dir("korvane_newgame_");
    std::string dumps;
    for (int f : {45, 80, 110, 140, 170, 230}) {
        dumps += " --dump " + std::to_string(f) + ":" +
                 (dir / ("d" + std::to_string(f) + ".json")).string();
    }
    const std::string cmd = std::string(KORVANE_EXE) +
                            " --headless --seed 3 --frames 240 --save-dir " + dir.string() +
                            " --input-script " KORVANE_FIXTURES "/newgame_flow.txt" + dumps +
                            " > " + (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");
    const auto screen = [&](int f) {
        return first_of_type(read_all(dir / ("d" + std::to_string(f) + ".json")),
                             "o_meta_newgame_menu");
    };
    const auto start = [&](int f) {
        const std::string d = read_all(dir / ("d" + std::to_string(f) + ".json"));
        std::size_t at = d.find("\"button_func\":\"Start\"");
        if (at == std::string::npos) return std::string();
        const std::size_t b = d.rfind('\n', at), e = d.find('\n', at);
        return d.substr(b == std::string::npos ? 0 : b + 1,
                        e - (b == std::string::npos ? 0 : b + 1));
    };
    // The first hero, unlocked, with its preview, perks and level row; Start offered.
    ASSERT_FALSE(screen(45).empty()) << log;
    EXPECT_TRUE(has(screen(45), "\"hero_active\":1"));
    EXPECT_TRUE(has(screen(45), "\"hero_unlocked\":1"));
    EXPECT_TRUE(has(screen(45), "\"units\":8")) << screen(45);
    EXPECT_TRUE(has(screen(45), "\"unlocks\":9"));
    EXPECT_TRUE(has(start(45), "\"inactive\":0")) << start(45);
    // Hero 2, locked: nothing of the run to see and no Start.
    EXPECT_TRUE(has(screen(80), "\"hero_active\":2"));
    EXPECT_TRUE(has(screen(80), "\"hero_unlocked\":0"));
    EXPECT_TRUE(has(screen(80), "\"units\":0"));
    EXPECT_TRUE(has(screen(80), "\"perks\":0"));
    EXPECT_TRUE(has(start(80), "\"inactive\":1")) << start(80);
    // Back to hero 1; the nightmare difficulty; easy mode switched off.
    EXPECT_TRUE(has(screen(110), "\"hero_active\":1"));
    EXPECT_TRUE(has(screen(140), "\"total_diffic\":3"));
    EXPECT_TRUE(has(screen(170), "\"easy_mode\":0"));
    // Start: the road map, and the choices kept in the progress and the settings.
    const std::string d230 = read_all(dir / "d230.json");
    EXPECT_TRUE(first_of_type(d230, "o_meta_newgame_menu").empty());
    EXPECT_FALSE(first_of_type(d230, "o_meta_mission_menu").empty()) << log;
    EXPECT_TRUE(has(read_all(dir / "savegameG.sav"), "\"total_diffic\":3"));
    EXPECT_TRUE(has(read_all(dir / "settings.sav"), "easy_mode=\"0\""))
        << read_all(dir / "settings.sav");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(NewgameScript, TheNewRunScreenUnderXvfbIsDrawn) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "minutes of software drawing under the sanitizers";
#endif
    const fs::path dir = fresh_save_dir("korvane_newgame_shot_");
    const fs::path shot = dir / "new.png";
    const std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
        "xvfb-run -a -n " +
        kv::test::xvfb_server_num() + " -s '-screen 0 1920x1080x24' timeout 500 " +
        std::string(KORVANE_EXE) + " --save-dir " + dir.string() +
        " --seed 3 --frames 200 --input-script " KORVANE_FIXTURES
        "/newgame_shots.txt --screenshot 190:" +
        shot.string() + " --dump 190:" + (dir / "d.json").string() + " > " +
        (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");
    const std::string s = first_of_type(read_all(dir / "d.json"), "o_meta_newgame_menu");
    ASSERT_FALSE(s.empty()) << log;
    EXPECT_TRUE(has(s, "\"hero_active\":1"));
    EXPECT_TRUE(has(s, "\"total_diffic\":3"));
    std::error_code ec;
    const auto size = fs::file_size(shot, ec);
    ASSERT_FALSE(ec) << log;
    EXPECT_GT(size, 400000u);
    fs::remove_all(dir, ec);
}

}  // namespace
