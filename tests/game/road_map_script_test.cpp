// The road of a run as a player walks it: korvane driven by an input script from the main
// menu's start button through the new-run screen's Start onto the act's road map, a node chosen
// there, its battle started from the hub and played to its end, its mission report continued,
// and back to the hub; and the
// same road under Xvfb, photographed on the road map.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/rng.h"
#include "script_support.h"
#include "shell/saves/katka.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;

TEST(RoadMapScript, ANewRunReachesTheRoadMapPlaysTheChosenNodeAndComesBackToTheHub) {
    const fs::path dir = fresh_save_dir("korvane_road_map_");
    const int rc = run_headless(dir, "--seed 3 --frames 5800 --input-script " KORVANE_FIXTURES
                                     "/road_map_flow.txt" +
                                         dump_args(dir, {50, 90, 150, 400, 5390, 5700}));
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");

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
    // The board read from outside: each cell once by column and row with its tile, each unit
    // on the cell that names it back, the convoy on the board.
    const std::vector<nlohmann::json> cells = json_of_type(d400, "o_cell");
    const std::vector<nlohmann::json> units = json_of_type(d400, "o_unit");
    ASSERT_FALSE(cells.empty()) << log;
    std::map<std::string, nlohmann::json> by_place;
    for (const nlohmann::json& c : cells) {
        const std::string place = std::to_string(c["grid_x"].get<int>()) + " " +
                                  std::to_string(c["grid_y"].get<int>());
        EXPECT_TRUE(by_place.emplace(place, c).second) << place;
        EXPECT_EQ(c["type"].get<std::string>().size(), 1u) << c.dump();
    }
    int convoy = 0, occupied = 0;
    for (const nlohmann::json& c : cells) occupied += c["unit"] != -4;
    EXPECT_EQ(occupied, static_cast<int>(units.size()));
    for (const nlohmann::json& u : units) {
        ASSERT_TRUE(by_place.count(u["cell"])) << u.dump();
        EXPECT_EQ(by_place[u["cell"]]["unit"], u["unit_id"]) << u.dump();
        EXPECT_GE(u["current_hp"].get<int>(), 0);
        EXPECT_EQ(u["type"].get<std::string>().size(), 1u) << u.dump();
        if (u["player"] == 3) {
            ++convoy;
            EXPECT_EQ(u["side"], 1);
        }
    }
    EXPECT_GT(convoy, 0);
    // The hand's cards name their kinds: spells, tiles and units in the run's own order.
    kv::KatkaSave run;
    kv::Rng rng(1);
    ASSERT_EQ(kv::load_katka_file((dir / kv::katka_file_name).string(), run, rng),
              kv::SaveRead::loaded);
    std::string hand[3];
    for (const nlohmann::json& c : json_of_type(d400, "o_box_dummy")) {
        const int cls = c["class"].get<int>();
        if (cls >= 0 && cls < 3) hand[cls] += c["type"].get<std::string>();
    }
    EXPECT_EQ(hand[2], run.spells_available);
    EXPECT_EQ(hand[1], run.start_tilepool);
    EXPECT_EQ(hand[0], run.start_unitpool);

    // Its end: the mission report over the finished board, settled into the run.
    const std::string d5390 = read_all(dir / "d5390.json");
    ASSERT_EQ(of_type(d5390, "o_gui_mission_report").size(), 1u) << log;
    EXPECT_EQ(of_type(d5390, "o_game").size(), 1u);
    EXPECT_NE(log.find("battle end:"), std::string::npos) << log;

    // Its continue: the hub again, without the battle.
    const std::string d5700 = read_all(dir / "d5700.json");
    EXPECT_TRUE(of_type(d5700, "o_game").empty()) << log;
    EXPECT_TRUE(of_type(d5700, "o_gui_mission_report").empty());
    ASSERT_EQ(of_type(d5700, "o_meta_menu").size(), 1u) << log;
    EXPECT_TRUE(has(of_type(d5700, "o_meta_menu")[0], "\"meta_screen\":\"Hand\""));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(RoadMapScript, TheRoadMapUnderXvfbIsDrawn) {
    KORVANE_SKIP_UNLESS_DRAWN();
    const fs::path dir = fresh_save_dir("korvane_road_map_shot_");
    const fs::path shot = dir / "map.png";
    const int rc =
        run_under_xvfb(dir, draw_shots_only() +
                                "--seed 3 --frames 230 --input-script " KORVANE_FIXTURES
                                "/road_map_shots.txt --screenshot 220:" +
                                shot.string() + " --dump 220:" + (dir / "d.json").string());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");
    const std::string dump = read_all(dir / "d.json");
    ASSERT_EQ(of_type(dump, "o_meta_mission_menu").size(), 1u) << log;
    EXPECT_TRUE(has(of_type(dump, "o_meta_menu")[0], "\"mission_id_to\":2"));
    // The picture shows the map the dump describes: every node drawn at its place, the three
    // reachable ones framed in gold and the others not, the chosen node's card with its prizes,
    // the tabs; the sky above the act's title bare.
    const Picture pic(shot);
    ASSERT_TRUE(pic.ok()) << shot;
    const ScreenMap map = ScreenMap::of(dump, pic);
    const std::vector<std::string> nodes = of_type(dump, "o_meta_mission_mission");
    EXPECT_TRUE(all_drawn(pic, map, nodes, 20, 12));
    EXPECT_TRUE(all_drawn(pic, map, of_type(dump, "o_meta_dummy"), 20, 12));
    EXPECT_TRUE(all_drawn(pic, map, of_type(dump, "o_meta_button"), 20, 12));
    int framed = 0, reachable = 0;
    for (const std::string& n : nodes) {
        const bool ready = has(n, "\"ready_to_play\":1");
        reachable += ready;
        const double gold = pic.share(map.world(n, 45), goldish);
        framed += gold > 0.08;
        if (!ready) EXPECT_LT(gold, 0.08) << n;
    }
    EXPECT_EQ(reachable, 3);
    EXPECT_EQ(framed, 3);
    EXPECT_TRUE(flat_at(pic, {80, 280, 120, 320}, 4));
    keep_for_a_look(dir, "road_map");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
