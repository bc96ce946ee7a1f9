#include <gtest/gtest.h>

#include "battle_ui/battle_ui_install.h"
#include "battle_ui/fixtures/game_run.h"
#include "battle_ui/o_new_turn_announce.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

struct FlowCase {
    const char* name;
    const char* type;
    int tutorial_step;
    const char* phases;  // from the start to the second player turn
};

class PhaseSequence : public ::testing::TestWithParam<FlowCase> {};

// Every turn is ended at once, on the real frame loop with the real banner and hit effects.
TEST_P(PhaseSequence, ToTheSecondTurn) {
    const FlowCase& c = GetParam();
    GameRun r(&battle_ui());
    ASSERT_TRUE(r.catalogue_ok);
    RunState run;
    run.tutor_scenario_step = c.tutorial_step;
    ASSERT_TRUE(r.start(mission_of(c.type), run)) << r.error;
    ASSERT_TRUE(r.run_until([&] { return r.st().game_turn == 2 && r.phase() == 0; }, 40000))
        << r.phase_string();
    EXPECT_EQ(r.phase_string(), c.phases);
}

INSTANTIATE_TEST_SUITE_P(Missions, PhaseSequence,
                         ::testing::Values(FlowCase{"convoy", "C", 0, "8 9 5 4 6 0 1 2 3 4 6 0"},
                                           FlowCase{"defence", "D", 0, "8 9 5 4 6 0 1 2 3 4 6 0"},
                                           FlowCase{"capture", "H", 0, "8 9 5 6 0 1 2 3 4 6 0"},
                                           FlowCase{"tutorial", "C", 1, "8 7 0 1 2 3 4 6 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
