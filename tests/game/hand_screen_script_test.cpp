// The hand screen as a player reaches it: korvane driven by an input script from the main
// menu through a new run to the hub's Hand tab, where a hand unit is sent to the inventory by a
// double click and an inventory unit is dragged into the freed hand slot; each move is saved.
// And the same screen under Xvfb, photographed while a unit is being dragged.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/rng.h"
#include "shell/save_katka.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

std::vector<std::string> lines_of_type(const std::string& dump, const std::string& type) {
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

std::string field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return "";
    std::size_t from = at + key.size();
    if (line[from] == '"') {
        const std::size_t end = line.find('"', from + 1);
        return line.substr(from + 1, end - from - 1);
    }
    std::size_t end = line.find_first_of(",}", from);
    return line.substr(from, end - from);
}

// The unit codes of the hand (pocket) or the inventory, in the order of their strings.
std::string units_shown(const std::string& dump, bool pocket) {
    std::string out;
    for (const std::string& l : lines_of_type(dump, "o_meta_box_dummy"))
        if (field(l, "class") == "0" && field(l, "in_pocket") == (pocket ? "1" : "0"))
            out += field(l, "code");
    return out;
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

TEST(HandScreenScript, AUnitGoesToTheInventoryByDoubleClickAndAnotherIsDraggedIntoTheHand) {
    const fs::path dir = fresh_save_dir("korvane_hand_screen_");
    std::string dumps;
    for (int f : {120, 165, 200})
        dumps += " --dump " + std::to_string(f) + ":" +
                 (dir / ("d" + std::to_string(f) + ".json")).string();
    const std::string cmd = std::string(KORVANE_EXE) +
                            " --headless --seed 3 --frames 210 --save-dir " + dir.string() +
                            " --input-script " KORVANE_FIXTURES "/hand_moves.txt" + dumps + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");

    // The Hand tab shows the hand screen, its unit hand full.
    const std::string d120 = read_all(dir / "d120.json");
    ASSERT_EQ(lines_of_type(d120, "o_meta_box_menu").size(), 1u) << log;
    EXPECT_EQ(field(lines_of_type(d120, "o_meta_menu")[0], "meta_screen"), "Hand");
    EXPECT_EQ(lines_of_type(d120, "o_meta_box_button").size(), 2u);
    const std::string hand0 = units_shown(d120, true), inv0 = units_shown(d120, false);
    ASSERT_EQ(hand0.size(), 6u) << d120;
    ASSERT_FALSE(inv0.empty());

    // The double click sent the hand's last unit to the end of the inventory.
    const std::string d165 = read_all(dir / "d165.json");
    ASSERT_EQ(lines_of_type(d165, "o_meta_box_menu").size(), 1u);
    EXPECT_EQ(field(lines_of_type(d165, "o_meta_box_menu")[0], "moves"), "1");
    EXPECT_EQ(units_shown(d165, true), hand0.substr(0, 5));
    EXPECT_EQ(units_shown(d165, false), inv0 + hand0.substr(5));

    // The drag brought the inventory's first unit to the end of the hand.
    const std::string d200 = read_all(dir / "d200.json");
    EXPECT_EQ(field(lines_of_type(d200, "o_meta_box_menu")[0], "moves"), "2");
    const std::string hand2 = hand0.substr(0, 5) + inv0.substr(0, 1);
    const std::string inv2 = inv0.substr(1) + hand0.substr(5);
    EXPECT_EQ(units_shown(d200, true), hand2);
    EXPECT_EQ(units_shown(d200, false), inv2);
    EXPECT_EQ(field(lines_of_type(d200, "o_meta_box_menu")[0], "dragged_dummy"), "-4");

    // And the run on disk is the run shown.
    kv::KatkaSave saved;
    kv::Rng rng(1);
    ASSERT_EQ(kv::load_katka_file((dir / "savegameH.sav").string(), saved, rng),
              kv::SaveRead::loaded);
    EXPECT_EQ(saved.start_unitpool, hand2);
    EXPECT_EQ(saved.units_inventory, inv2);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(HandScreenScript, UnderXvfbAUnitIsDrawnBeingDraggedIntoTheHandAndThenInIt) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "minutes of software drawing under the sanitizers";
#endif
    const fs::path dir = fresh_save_dir("korvane_hand_screen_shot_");
    const fs::path held = dir / "held.png", after = dir / "after.png";
    const std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
        "xvfb-run -a -n " +
        kv::test::xvfb_server_num() + " -s '-screen 0 1920x1080x24' timeout 500 " +
        std::string(KORVANE_EXE) + " --save-dir " + dir.string() +
        " --seed 3 --frames 240 --input-script " KORVANE_FIXTURES "/hand_shots.txt" +
        " --screenshot 218:" + held.string() + " --dump 218:" + (dir / "held.json").string() +
        " --screenshot 235:" + after.string() + " --dump 235:" + (dir / "after.json").string() +
        " > " + (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");
    // While held: the drag is on (its arrow drawn), one move made so far.
    const std::string d1 = read_all(dir / "held.json");
    ASSERT_EQ(lines_of_type(d1, "o_meta_box_menu").size(), 1u) << log;
    EXPECT_NE(field(lines_of_type(d1, "o_meta_box_menu")[0], "dragged_dummy"), "-4");
    EXPECT_EQ(field(lines_of_type(d1, "o_meta_box_menu")[0], "moves"), "1");
    const std::string hand1 = units_shown(d1, true), inv1 = units_shown(d1, false);
    ASSERT_EQ(hand1.size(), 5u);
    ASSERT_FALSE(inv1.empty());
    // Released: the inventory's first unit ends the hand.
    const std::string d2 = read_all(dir / "after.json");
    ASSERT_EQ(lines_of_type(d2, "o_meta_box_menu").size(), 1u) << log;
    EXPECT_EQ(field(lines_of_type(d2, "o_meta_box_menu")[0], "moves"), "2");
    EXPECT_EQ(units_shown(d2, true), hand1 + inv1.substr(0, 1));
    // Full pictures of both grids compress far less than a blank or a half-drawn one.
    for (const fs::path& shot : {held, after}) {
        std::error_code ec;
        const auto size = fs::file_size(shot, ec);
        ASSERT_FALSE(ec) << shot << log;
        EXPECT_GT(size, 400000u) << shot;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
