// A run read back from its file drives the battles it starts: whatever a damaged file says, a
// battle gets deploy bands it can work with.
#include <gtest/gtest.h>

#include "battle/enemy/suitability.h"
#include "battle_ui/fixtures/game_run.h"
#include "platform/json_io.h"
#include "shell/saves/battle_save_run.h"
#include "shell/saves/katka.h"
#include "shell/saves/test_save_support.h"

namespace kv {
namespace {

class RunInBattle : public test::SaveAreaTest {
  protected:
    void TearDown() override {
        katka() = KatkaSave();
        test::SaveAreaTest::TearDown();
    }
};

// A huge band once overflowed the hex arithmetic (and so wrapped to a one-column band); the
// band of a file's huge depth is the whole board, a negative one none.
TEST_F(RunInBattle, DeployBandsFromAFileFitTheBoard) {
    struct Case {
        double stored;
        bool whole_board;
    };
    for (const Case c : {Case{2147483647.0, true}, Case{1e300, true}, Case{-2147483648.0, false}}) {
        Json j = to_json(KatkaSave());
        j["deploy_distance"] = c.stored;
        j["start_deploy_distance"] = c.stored;
        std::ofstream(game_save_path(katka_file_name), std::ios::binary) << json_encode(j);
        ASSERT_EQ(load_katka(), SaveRead::loaded);
        const BattleRunRules rules = battle_run_rules();

        test::GameRun r;
        const MissionArgs m = test::mission_of("C");
        ASSERT_TRUE(r.start(m, rules.run)) << r.error;
        for (const int phase : {5, 0}) {
            BattleState& b = r.st();
            b.game_phase = phase;
            const int depth = phase == 5 ? b.start_deploy_distance : b.deploy_distance;
            int in_band = 0;
            for (const o_cell* cell : b.board.all_cells) in_band += in_deploy_band(cell, depth);
            const int all = static_cast<int>(b.board.all_cells.size());
            EXPECT_EQ(in_band, c.whole_board ? all : 0) << c.stored << " in phase " << phase;
        }
    }
}

}  // namespace
}  // namespace kv
