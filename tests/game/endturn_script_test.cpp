// The end-turn button as a player uses it, korvane headless with an input script: the pointer on
// the button shows the income and the icons' reminder sparks and the plan view; a click ends the
// turn; the reminder sparks and the income then wait on the ring while the units act and fly,
// one after another, into the action hex at the next turn, filling it slot by slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "script_support.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;
using nlohmann::json;

json the(const std::string& dump, const std::string& type) {
    const std::vector<json> all = json_of_type(dump, type);
    return all.empty() ? json::object() : all[0];
}

TEST(EndTurnScript, TheButtonPreviewsTheIncomeEndsTheTurnAndTheSparksFlyIntoTheHex) {
    const fs::path dir =
        fs::temp_directory_path() / ("korvane_endturn_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.sav")
        << "[Settings]\ntutorial_started=\"0.000000\"\ntutorial_finished=\"1.000000\"\n";
    std::vector<int> frames = {1288, 1296, 1302, 1400};
    for (int f = 1900; f <= 2300; f += 2) frames.push_back(f);
    std::string dumps;
    for (int f : frames)
        dumps += " --dump " + std::to_string(f) + ":" +
                 (dir / ("d" + std::to_string(f) + ".json")).string();
    const int rc = run_headless(
        dir, "--seed 3 --frames 2301 --input-script " KORVANE_FIXTURES "/endturn_flow.txt" + dumps);
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");

    // Before: the turn is on, nothing previewed.
    const std::string d1288 = dump_at(dir, 1288);
    const json g0 = the(d1288, "o_game");
    ASSERT_EQ(g0.value("game_phase", -1), 0) << log;
    EXPECT_EQ(g0.value("sprite", ""), "s_gui_endturn_button");
    EXPECT_EQ(g0.value("visible_button", 0), 1);
    EXPECT_EQ(g0.value("mouse_over", 1), 0);
    EXPECT_TRUE(json_of_type(d1288, "o_energy_spark").empty());
    const int sparks_before = g0.value("energy_sparks", -1);

    // The pointer on the button: the plan view, the turn's mana beside it with a "+", and a
    // spark beside each icon whose free action is still untaken; those icons remind.
    const std::string d1296 = dump_at(dir, 1296);
    const json g1 = the(d1296, "o_game");
    EXPECT_EQ(g1.value("mouse_over", 0), 1);
    EXPECT_EQ(the(d1296, "o_gui_show_orderplan").value("old_show_plan", 0), 1);
    const std::vector<json> mana = json_of_type(d1296, "o_mana_drop");
    ASSERT_EQ(mana.size(), 1u);
    EXPECT_EQ(mana[0].value("state", ""), "waiting_still");
    EXPECT_EQ(mana[0].value("draw_plus", 0), 1);
    std::vector<long long> reminder_ids;
    for (const char* icon : {"o_gui_magic1c_icon", "o_gui_magic1d_icon", "o_gui_magic1u_icon"}) {
        const json i = the(d1296, icon);
        EXPECT_EQ(i.value("state", ""), "reminding") << icon;
        EXPECT_NE(i.value("spark", -4LL), -4LL) << icon;
    }
    const std::vector<json> still = json_of_type(d1296, "o_energy_spark");
    ASSERT_EQ(still.size(), 3u);
    for (const json& t : still) EXPECT_EQ(t.value("state", ""), "waiting_still");

    // The click: the turn is over; the same three sparks and the mana are on their way, numbered
    // sparks first, and the icons have let them go.
    const std::string d1302 = dump_at(dir, 1302);
    EXPECT_NE(the(d1302, "o_game").value("game_phase", 0), 0);
    std::vector<int> numbers;
    for (const json& t : json_of_type(d1302, "o_energy_spark")) {
        EXPECT_EQ(t.value("state", ""), "moving");
        numbers.push_back(t.value("wait_item_number", -1));
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(json_of_type(d1302, "o_mana_drop").size(), 1u);
    EXPECT_EQ(json_of_type(d1302, "o_mana_drop")[0].value("wait_item_number", -1), 3);
    for (const char* icon : {"o_gui_magic1c_icon", "o_gui_magic1d_icon", "o_gui_magic1u_icon"})
        EXPECT_EQ(the(d1302, icon).value("spark", 0LL), -4LL) << icon;
    // While the units act they rest on the ring.
    const std::string d1400 = dump_at(dir, 1400);
    ASSERT_EQ(json_of_type(d1400, "o_energy_spark").size(), 3u);
    for (const json& t : json_of_type(d1400, "o_energy_spark"))
        EXPECT_EQ(t.value("state", ""), "waiting_anim");

    // The next turn: they fly to the hex one after another; the hex counts each as it lands.
    int shown = -1, rises = 0, turn2 = -1;
    std::vector<int> places;
    for (int f : frames) {
        if (f < 1900) continue;
        const std::string d = dump_at(dir, f);
        const json g = the(d, "o_game");
        if (g.value("game_phase", -1) != 0) continue;
        if (turn2 < 0) {
            turn2 = f;
            for (const json& t : json_of_type(d, "o_energy_spark"))
                places.push_back(t.value("place", -1));
        }
        const int now = the(d, "o_gui_energy_hex").value("energy_sparks_to_show", -1);
        if (shown >= 0) {
            EXPECT_LE(now - shown, 1) << "frame " << f << ": one spark at a time";
            rises += now > shown;
        }
        shown = now;
    }
    ASSERT_GT(turn2, 0) << "no second turn by frame 2300";
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<int>{sparks_before + 1, sparks_before + 2, sparks_before + 3}));
    EXPECT_EQ(rises, 3);
    EXPECT_EQ(shown, sparks_before + 3);
    EXPECT_TRUE(json_of_type(dump_at(dir, 2300), "o_energy_spark").empty());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
