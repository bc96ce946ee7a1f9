// The hand played with the mouse, as a player plays it: korvane under Xvfb with an input
// script that starts the tutorial from the play button, ends the first turn, deploys the
// hand's unit by clicking its card and then its marked cell, lays a tile the same way and
// ends the turn; the next turn's snapshot holds the unit on the board and the new tile, and
// the hand has one unit less.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"
#include "shell/battle_save.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

TEST(HandScript, TutorialCardThenCellDeploysAndTheNextSnapshotHasTheUnit) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "minutes of software drawing under the sanitizers";
#endif
    const fs::path dir =
        fs::temp_directory_path() / ("korvane_hand_script_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream ini(dir / "settings.ini");
        ini << "[Settings]\nfullscreen=0\nwindowed_width=1920\nwindowed_height=1080\n"
               "windowed_x=0\nwindowed_y=0\n";
    }
    const std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
        "xvfb-run -a -s '-screen 0 1920x1080x24' timeout 500 " +
        std::string(KORVANE_EXE) + " --save-dir " + dir.string() +
        " --seed 4 --input-script " KORVANE_FIXTURES "/hand_deploy.txt > " +
        (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");

    // The snapshot names its units by kind: the catalogue reads it.
    ASSERT_FALSE(kv::init_units_properties().has_value());
    kv::register_unit_kinds();
    kv::BattleSave s;
    ASSERT_EQ(kv::read_battle_save((dir / "savegameC.sav").string(), s), kv::SaveRead::loaded)
        << log;
    // The snapshot of the third turn's start.
    EXPECT_EQ(s.game_turn, 3) << log;
    EXPECT_EQ(s.game_phase, 0);
    int deployed = 0;
    for (const kv::SavedUnit& u : s.board.units) deployed += u.orig_player == 1 && u.type == "s";
    EXPECT_EQ(deployed, 1) << log;
    // The tutorial's hand "shfeAS" without its first unit, and the horseman "e" the tutorial
    // hands out at the start of the third turn.
    EXPECT_EQ(s.unitpool1, "hfeASe");
    bool forest = false;
    for (const kv::SavedCell& c : s.board.cells) {
        if (c.grid_x == 5 && c.grid_y == 3) forest = c.type == "F";
    }
    EXPECT_TRUE(forest) << "cell (5, 3) keeps its old tile";
    // The plain tile that left the board is back in the tile hand in the forest's place.
    EXPECT_EQ(s.tile_pool, "PPSML");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
