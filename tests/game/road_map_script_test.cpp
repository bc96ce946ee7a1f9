// The road of a run as a player walks it: korvane driven by an input script from the main
// menu's start button through the new-run screen's Start onto the act's road map, a node chosen
// there, its battle started from the hub and played to its end, its mission report continued,
// and back to the hub; and the
// same road under Xvfb, photographed on the road map.
#include <gtest/gtest.h>

#include "xvfb_server.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

// The dump's lines of one type.
std::vector<std::string> of_type(const std::string& dump, const std::string& type) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(at, end - at);
        if (line.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(line);
        at = end + 1;
    }
    return out;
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

TEST(RoadMapScript, ANewRunReachesTheRoadMapPlaysTheChosenNodeAndComesBackToTheHub) {
    const fs::path dir = fresh_save_dir("korvane_road_map_");
    std::string dumps;
    for (int f : {50, 90, 150, 400, 4440, 4700}) {
        dumps += " --dump " + std::to_string(f) + ":" +
                 (dir / ("d" + std::to_string(f) + ".json")).string();
    }
    const std::string cmd = std::string(KORVANE_EXE) +
                            " --headless --seed 3 --frames 4800 --save-dir " + dir.string() +
                            " --input-script " KORVANE_FIXTURES "/road_map_flow.txt" + dumps +
                            " > " + (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");

    // The new run's hub on "New": only its Start.
    const std::string d50 = read_all(dir / "d50.json");
    ASSERT_EQ(of_type(d50, "o_meta_menu").size(), 1u) << log;
    EXPECT_TRUE(has(of_type(d50, "o_meta_menu")[0], "\"meta_screen\":\"New\""));
    EXPECT_EQ(of_type(d50, "o_meta_newgame_menu").size(), 1u);

    // The road map: every node of the act, the first stage's three reachable.
    const std::string d90 = read_all(dir / "d90.json");
    ASSERT_EQ(of_type(d90, "o_meta_mission_menu").size(), 1u) << log;
    const std::vector<std::string> nodes = of_type(d90, "o_meta_mission_mission");
    EXPECT_EQ(nodes.size(), 30u);
    int reachable = 0;
    for (const std::string& n : nodes) reachable += has(n, "\"ready_to_play\":1");
    EXPECT_EQ(reachable, 3);

    // The third one chosen: its card shows its enemies and prizes.
    const std::string d150 = read_all(dir / "d150.json");
    ASSERT_EQ(of_type(d150, "o_meta_menu").size(), 1u);
    EXPECT_TRUE(has(of_type(d150, "o_meta_menu")[0], "\"mission_id_to\":2"));
    EXPECT_TRUE(has(of_type(d150, "o_meta_mission_menu")[0], "\"show_mission\":2"));
    EXPECT_FALSE(of_type(d150, "o_meta_dummy").empty());

    // Start: the battle runs and nothing of the hub is left.
    const std::string d400 = read_all(dir / "d400.json");
    EXPECT_EQ(of_type(d400, "o_game").size(), 1u) << log;
    EXPECT_TRUE(of_type(d400, "o_meta_menu").empty());
    EXPECT_TRUE(of_type(d400, "o_meta_mission_mission").empty());
    EXPECT_TRUE(of_type(d400, "o_meta_button").empty());

    // Its end: the mission report over the finished board, settled into the run.
    const std::string d4440 = read_all(dir / "d4440.json");
    ASSERT_EQ(of_type(d4440, "o_gui_mission_report").size(), 1u) << log;
    EXPECT_EQ(of_type(d4440, "o_game").size(), 1u);
    EXPECT_NE(log.find("battle end:"), std::string::npos) << log;

    // Its continue: the hub again, without the battle.
    const std::string d4700 = read_all(dir / "d4700.json");
    EXPECT_TRUE(of_type(d4700, "o_game").empty()) << log;
    EXPECT_TRUE(of_type(d4700, "o_gui_mission_report").empty());
    ASSERT_EQ(of_type(d4700, "o_meta_menu").size(), 1u) << log;
    EXPECT_TRUE(has(of_type(d4700, "o_meta_menu")[0], "\"meta_screen\":\"Hand\""));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(RoadMapScript, TheRoadMapUnderXvfbIsDrawn) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "minutes of software drawing under the sanitizers";
#endif
    const fs::path dir = fresh_save_dir("korvane_road_map_shot_");
    const fs::path shot = dir / "map.png";
    const std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
        "xvfb-run -a -n " + kv::test::xvfb_server_num() + " -s '-screen 0 1920x1080x24' timeout 500 " +
        std::string(KORVANE_EXE) + " --save-dir " + dir.string() +
        " --seed 3 --frames 230 --input-script " KORVANE_FIXTURES
        "/road_map_shots.txt --screenshot 220:" +
        shot.string() + " --dump 220:" + (dir / "d.json").string() + " > " +
        (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");
    const std::string dump = read_all(dir / "d.json");
    ASSERT_EQ(of_type(dump, "o_meta_mission_menu").size(), 1u) << log;
    EXPECT_TRUE(has(of_type(dump, "o_meta_menu")[0], "\"mission_id_to\":2"));
    // A full picture of the map compresses far less than a blank or a half-drawn one.
    std::error_code ec;
    const auto size = fs::file_size(shot, ec);
    ASSERT_FALSE(ec) << log;
    EXPECT_GT(size, 400000u);
    fs::remove_all(dir, ec);
}

}  // namespace
