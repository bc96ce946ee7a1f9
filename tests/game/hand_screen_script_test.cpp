// The hand screen as a player reaches it: korvane driven by an input script from the main
// menu through a new run to the hub's Hand tab, where a hand unit is sent to the inventory by a
// double click and an inventory unit is dragged into the freed hand slot; each move is saved.
// And the same screen under Xvfb, photographed while a unit is being dragged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/rng.h"
#include "script_support.h"
#include "shell/saves/katka.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;

// The unit codes of the hand (pocket) or the inventory, in the order of their strings.
std::string units_shown(const std::string& dump, bool pocket) {
    std::string out;
    for (const std::string& l : of_type(dump, "o_meta_box_dummy"))
        if (field(l, "class") == "0" && field(l, "in_pocket") == (pocket ? "1" : "0"))
            out += field(l, "code");
    return out;
}

TEST(HandScreenScript, AUnitGoesToTheInventoryByDoubleClickAndAnotherIsDraggedIntoTheHand) {
    const fs::path dir = fresh_save_dir("korvane_hand_screen_");
    const int rc = run_headless(dir, "--seed 3 --frames 210 --input-script " KORVANE_FIXTURES
                                     "/hand_moves.txt" +
                                         dump_args(dir, {120, 165, 200}));
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");

    // The Hand tab shows the hand screen, its unit hand full.
    const std::string d120 = read_all(dir / "d120.json");
    ASSERT_EQ(of_type(d120, "o_meta_box_menu").size(), 1u) << log;
    EXPECT_EQ(field(of_type(d120, "o_meta_menu")[0], "meta_screen"), "Hand");
    EXPECT_EQ(of_type(d120, "o_meta_box_button").size(), 2u);
    const std::string hand0 = units_shown(d120, true), inv0 = units_shown(d120, false);
    ASSERT_EQ(hand0.size(), 6u) << d120;
    ASSERT_FALSE(inv0.empty());

    // The double click sent the hand's last unit to the end of the inventory.
    const std::string d165 = read_all(dir / "d165.json");
    ASSERT_EQ(of_type(d165, "o_meta_box_menu").size(), 1u);
    EXPECT_EQ(field(of_type(d165, "o_meta_box_menu")[0], "moves"), "1");
    EXPECT_EQ(units_shown(d165, true), hand0.substr(0, 5));
    EXPECT_EQ(units_shown(d165, false), inv0 + hand0.substr(5));

    // The drag brought the inventory's first unit to the end of the hand.
    const std::string d200 = read_all(dir / "d200.json");
    EXPECT_EQ(field(of_type(d200, "o_meta_box_menu")[0], "moves"), "2");
    const std::string hand2 = hand0.substr(0, 5) + inv0.substr(0, 1);
    const std::string inv2 = inv0.substr(1) + hand0.substr(5);
    EXPECT_EQ(units_shown(d200, true), hand2);
    EXPECT_EQ(units_shown(d200, false), inv2);
    EXPECT_EQ(field(of_type(d200, "o_meta_box_menu")[0], "dragged_dummy"), "-4");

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
    KORVANE_SKIP_UNLESS_DRAWN();
    const fs::path dir = fresh_save_dir("korvane_hand_screen_shot_");
    const fs::path held = dir / "held.png", after = dir / "after.png";
    const int rc = run_under_xvfb(
        dir, draw_shots_only() +
                 "--seed 3 --frames 240 --input-script " KORVANE_FIXTURES "/hand_shots.txt" +
                 std::string(" --screenshot 218:") + held.string() + " --dump 218:" +
                 (dir / "held.json").string() + " --screenshot 235:" + after.string() +
                 " --dump 235:" + (dir / "after.json").string());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");
    // While held: the drag is on (its arrow drawn), one move made so far.
    const std::string d1 = read_all(dir / "held.json");
    ASSERT_EQ(of_type(d1, "o_meta_box_menu").size(), 1u) << log;
    EXPECT_NE(field(of_type(d1, "o_meta_box_menu")[0], "dragged_dummy"), "-4");
    EXPECT_EQ(field(of_type(d1, "o_meta_box_menu")[0], "moves"), "1");
    const std::string hand1 = units_shown(d1, true), inv1 = units_shown(d1, false);
    ASSERT_EQ(hand1.size(), 5u);
    ASSERT_FALSE(inv1.empty());
    // Released: the inventory's first unit ends the hand.
    const std::string d2 = read_all(dir / "after.json");
    ASSERT_EQ(of_type(d2, "o_meta_box_menu").size(), 1u) << log;
    EXPECT_EQ(field(of_type(d2, "o_meta_box_menu")[0], "moves"), "2");
    EXPECT_EQ(units_shown(d2, true), hand1 + inv1.substr(0, 1));
    // Both pictures show the grids the dumps describe: every item drawn at its place (the
    // held one too, ringed, with the arrow to its new place), and in the released hand the
    // free place at the end of its last row shows the bare panel.
    for (const auto& [shot, d] : {std::pair{held, d1}, std::pair{after, d2}}) {
        SCOPED_TRACE(shot.filename().string());
        const Picture pic(shot);
        ASSERT_TRUE(pic.ok()) << shot;
        const ScreenMap map = ScreenMap::of(d, pic);
        EXPECT_TRUE(all_drawn(pic, map, of_type(d, "o_meta_box_dummy"), 22, 12));
        EXPECT_TRUE(all_drawn(pic, map, of_type(d, "o_meta_box_button"), 22, 12));
    }
    const Picture pic(after);
    const ScreenMap map = ScreenMap::of(d2, pic);
    std::vector<std::string> hand;
    for (const std::string& l : of_type(d2, "o_meta_box_dummy"))
        if (field(l, "in_pocket") == "1") hand.push_back(l);
    ASSERT_GE(hand.size(), 3u);
    const auto by_i = [](const std::string& a, const std::string& b) {
        return std::stoi(field(a, "i")) < std::stoi(field(b, "i"));
    };
    std::sort(hand.begin(), hand.end(), by_i);
    // Three to a row: the last row's first item and the step between columns.
    const std::string& last = hand.back();
    const int col = std::stoi(field(last, "i")) % 3;
    ASSERT_LT(col, 2) << "the released hand's last row is full: " << last;
    const double step = std::atof(field(hand[1], "x").c_str()) -
                        std::atof(field(hand[0], "x").c_str());
    ASSERT_GT(step, 20);
    Picture::Rect end = map.world(last, 22);
    const int shift = static_cast<int>(step * (2 - col) * pic.w() / map.view_w);
    end.l += shift;
    end.r += shift;
    EXPECT_TRUE(flat_at(pic, end, 3));
    keep_for_a_look(dir, "hand_screen");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
