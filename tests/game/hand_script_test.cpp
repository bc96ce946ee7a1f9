// The hand played with the mouse, as a player plays it: korvane headless with an input
// script that starts the tutorial from the play button, ends the first turn, deploys the
// hand's footman by clicking its card and then its marked cell, lays the mountain the same way
// and ends the turn; the state dump shows the footman on the board, the enemy under the
// mountain standing while the tile is only shown and gone once it is laid, and the next turn's
// snapshot holds the footman and the new tile, with the hand that the tutorial gives then.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"
#include "shell/saves/battle_save.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

// The dump's lines of units whose figure begins so (it names the kind's code in hex, the
// player and the pose): "s_fig_66_1_" player 1's footmen, "s_fig_4f_2_" orc enemies.
int units_in_dump(const fs::path& p, const std::string& figure) {
    std::istringstream in(read_all(p));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        n += line.find("\"object\":\"o_unit\"") != std::string::npos &&
             line.find("\"sprite\":\"" + figure) != std::string::npos;
    }
    return n;
}
int footmen_in_dump(const fs::path& p) {
    return units_in_dump(p, "s_fig_66_1_");
}
// Orcs not dying: any pose but the hurt one, which a dying unit keeps until it goes.
int standing_orcs_in_dump(const fs::path& p) {
    return units_in_dump(p, "s_fig_4f_2_") - units_in_dump(p, "s_fig_4f_2_hurt");
}

// Nothing is read from the picture: headless lays the board out as the 1920 x 1080 window.
TEST(HandScript, TutorialCardThenCellDeploysAndTheNextSnapshotHasTheUnit) {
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
        "SDL_AUDIODRIVER=dummy timeout 300 " + std::string(KORVANE_EXE) +
        " --headless --save-dir " + dir.string() +
        " --seed 4 --input-script " KORVANE_FIXTURES "/hand_deploy.txt --dump 1030:" +
        (dir / "before.jsonl").string() + " --dump 1145:" + (dir / "hover.jsonl").string() +
        " --dump 1190:" + (dir / "after.jsonl").string() + " > " + (dir / "out.txt").string() +
        " 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string log = read_all(dir / "debug.log");
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc)) << log;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << log << read_all(dir / "out.txt");

    // The dump: no footman before the plays, one on the board after them.
    EXPECT_EQ(footmen_in_dump(dir / "before.jsonl"), 0);
    EXPECT_EQ(footmen_in_dump(dir / "after.jsonl"), 1) << log;
    // The mountain shown on (5, 3) for a second leaves its orc standing; laid, it kills it.
    EXPECT_EQ(standing_orcs_in_dump(dir / "hover.jsonl"), 1);
    EXPECT_EQ(standing_orcs_in_dump(dir / "after.jsonl"), 0);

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
    for (const kv::SavedUnit& u : s.board.units) deployed += u.orig_player == 1 && u.type == "f";
    EXPECT_EQ(deployed, 1) << log;
    // The tutorial's hand "f" without its footman, and the horseman "e" the tutorial hands
    // out at the start of the third turn.
    EXPECT_EQ(s.unitpool1, "e");
    std::string laid;
    for (const kv::SavedCell& c : s.board.cells) {
        if (c.grid_x == 5 && c.grid_y == 3) laid = c.type;
    }
    EXPECT_EQ(laid, "M") << "cell (5, 3) keeps its old tile";
    // The plain tile that left the board is in the tile hand in the mountain's place.
    EXPECT_EQ(s.tile_pool, "P");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
