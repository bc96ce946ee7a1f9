// The korvapedia as a player opens it: korvane driven by an input script from the main menu's
// korvapedia button, pointing at open and locked entries and stepping the act button, then
// back to the main menu; headless with state dumps, and under Xvfb with screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script_support.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;

void replace_once(std::string& s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
}

// A save area whose progress has three battles behind it, some unit kinds met and spells
// cast: the program's own first progress file, with those values put in.
fs::path pedia_save_dir(const std::string& name, std::string& error) {
    const fs::path dir = fresh_save_dir(name);
    // A new run from the main menu writes the progress file.
    std::ofstream(dir / "start.txt") << "20 move 733 333\n21 click 640 620\n";
    const std::string cmd = std::string(KORVANE_EXE) +
                            " --headless --seed 3 --frames 60 --save-dir " + dir.string() +
                            " --input-script " + (dir / "start.txt").string() + " > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) error = "the first start failed";
    std::string g = read_all(dir / "savegameG.sav");
    if (g.empty()) {
        error = "no progress file after a new run";
        return dir;
    }
    replace_once(g, "\"battles_completed_total\":0", "\"battles_completed_total\":3");
    replace_once(g, "\"units_unlocked_korvapedia\":\"tT\"",
                 "\"units_unlocked_korvapedia\":\"tTfaAgGhsS\"");
    replace_once(g, "\"spells_unlocked_korvapedia\":\"\"",
                 "\"spells_unlocked_korvapedia\":\"RrcCM\"");
    fs::remove(dir / "savegameH.sav");
    std::ofstream(dir / "savegameG.sav", std::ios::binary) << g;
    return dir;
}

TEST(KorvapediaScript, OpensStepsItsActsAndReturnsToTheMainMenu) {
    std::string error;
    const fs::path dir = pedia_save_dir("korvane_pedia_", error);
    ASSERT_TRUE(error.empty()) << error;
    const int rc = run_headless(dir, "--seed 3 --frames 310 --input-script " KORVANE_FIXTURES
                                     "/korvapedia_flow.txt" +
                                         dump_args(dir, {50, 110, 140, 160, 210, 240, 270, 300}));
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");

    const auto menu = [&](int f) {
        return first_of_type(dump_at(dir, f), "o_meta_korvapedia_menu");
    };
    // Open: every entry, the act of the run (1 after start-up), no main-menu button left.
    const std::string d50 = read_all(dir / "d50.json");
    ASSERT_FALSE(menu(50).empty()) << log;
    EXPECT_TRUE(has(menu(50), "\"act_chosen\":1"));
    EXPECT_TRUE(has(menu(50), "\"entries\":198"));
    EXPECT_TRUE(of_type(d50, "o_button").empty());
    const std::vector<std::string> entries = of_type(d50, "o_meta_korvapedia_dummy");
    int locked = 0;
    for (const std::string& e : entries) locked += has(e, "\"locked\":1");
    EXPECT_EQ(entries.size(), 198u);
    EXPECT_EQ(locked, 198 - 5 - 10 - 5);  // five terrains, ten unit kinds and five spells open
    // The pointer on open entries fills the cards' fields: a unit, the boss, a spell, a terrain.
    EXPECT_TRUE(has(menu(110), "\"hovered_pool_unit_type\":\"g\"")) << menu(110);
    EXPECT_TRUE(has(menu(140), "\"act_chosen\":2"));
    EXPECT_TRUE(has(menu(160), "\"act_chosen\":3"));
    EXPECT_TRUE(has(menu(210), "\"spell_hovered_type\":\"R\"")) << menu(210);
    EXPECT_TRUE(has(menu(240), "\"hovered_magic_cell_type\":\"F\"")) << menu(240);
    EXPECT_TRUE(has(menu(270), "\"act_chosen\":1"));
    // Escape: the main menu again, nothing of the korvapedia left.
    const std::string d300 = read_all(dir / "d300.json");
    EXPECT_TRUE(menu(300).empty());
    EXPECT_TRUE(of_type(d300, "o_meta_korvapedia_dummy").empty());
    EXPECT_TRUE(of_type(d300, "o_meta_korvapedia_button").empty());
    EXPECT_FALSE(of_type(d300, "o_button").empty());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(KorvapediaScript, TheKorvapediaUnderXvfbIsDrawn) {
    KORVANE_SKIP_UNLESS_DRAWN();
    std::string error;
    const fs::path dir = pedia_save_dir("korvane_pedia_shot_", error);
    ASSERT_TRUE(error.empty()) << error;
    const fs::path shot = dir / "pedia.png";
    const int rc =
        run_under_xvfb(dir, draw_shots_only() +
                                "--seed 3 --frames 200 --input-script " KORVANE_FIXTURES
                                "/korvapedia_shots.txt --screenshot 190:" +
                                shot.string() + " --dump 190:" + (dir / "d.json").string());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(exited_zero(rc)) << log << read_all(dir / "out.txt");
    const std::string dump = read_all(dir / "d.json");
    ASSERT_EQ(of_type(dump, "o_meta_korvapedia_menu").size(), 1u) << log;
    EXPECT_TRUE(has(of_type(dump, "o_meta_korvapedia_menu")[0], "\"act_chosen\":3"));
    EXPECT_TRUE(
        has(of_type(dump, "o_meta_korvapedia_menu")[0], "\"hovered_pool_unit_type\":\"g\""));
    // The picture shows the catalogue the dump describes: every entry drawn at its place, the
    // hovered one (the King) in gold and no other, its unit card drawn at the lower right, the
    // sky between the terrain row and the title bare.
    const Picture pic(shot);
    ASSERT_TRUE(pic.ok());
    const ScreenMap map = ScreenMap::of(dump, pic);
    const std::vector<std::string> entries = of_type(dump, "o_meta_korvapedia_dummy");
    EXPECT_TRUE(all_drawn(pic, map, entries, 20, 10));
    int golden = 0;
    for (const std::string& e : entries) {
        const double gold = pic.share(map.world(e, 40), goldish);
        if (has(e, "\"mouse_over\":1")) {
            EXPECT_TRUE(has(e, "\"type\":\"g\"")) << e;
            EXPECT_GT(gold, 0.08) << e;
        } else {
            EXPECT_LT(gold, 0.08) << e;
        }
        golden += gold > 0.08;
    }
    EXPECT_EQ(golden, 1);
    const std::string card = first_of_type(dump, "o_gui_unit_details");
    EXPECT_TRUE(has(card, "\"unit_type_for_show_details\":\"g\"")) << card;
    EXPECT_TRUE(has(card, "\"visible\":true")) << card;
    Picture::Rect body = map.world(card, 100);  // its anchor is the card's lower right corner
    body.l -= 150;
    body.r -= 150;
    body.t -= 150;
    body.b -= 150;
    EXPECT_TRUE(drawn_at(pic, body, 200));
    EXPECT_TRUE(flat_at(pic, {700, 40, 760, 80}, 4));
    keep_for_a_look(dir, "korvapedia");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
