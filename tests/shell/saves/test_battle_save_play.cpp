// Whole battles played on the frame loop, with the snapshot the game writes at the start of
// every deployment and turn read back and undone to: whatever the game writes, it can read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "battle/controller/battle_hooks.h"
#include "battle_ui/fixtures/game_run.h"
#include "shell/menus/main_menu.h"
#include "shell/saves/battle_save.h"
#include "test_save_support.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

struct PlayCase {
    const char* name;
    MissionArgs mission;
    RunState run;
    int turns = 12;      // turns checked at most (the tutorial's second turn waits for the player)
    int step_past = -1;  // a tutorial step some snapshot must hold more than
};

RunState tutorial_run(int step) {
    RunState run;
    run.tutor_scenario_step = step;
    run.start_unitpool = "f";
    run.start_tilepool = "M";
    run.spells_available = "";
    run.start_mana = 0;
    run.mana_per_turn = 0;
    run.units_limit = 2;
    run.zoloto_possible_types = "T";
    return run;
}

MissionArgs tutorial_mission() {
    MissionArgs m;
    m.map = "Map_TUTORIAL";
    m.convoy = 1;
    return m;
}

// Rules far past the defaults, at the bounds of what the run file holds.
RunState rich_run() {
    RunState run;
    run.start_unitpool = "ffa";
    run.mana_limit = 999;
    run.start_mana = 900;
    run.mana_per_turn = 300;
    run.units_limit = 200;
    run.deploys_available = 999;
    run.start_deploy_distance = 64;
    run.sparks_in_energy = 12;
    run.max_energy = 40;
    run.start_energy_sparks = 300;
    run.expa = 2000000000;
    return run;
}

MissionArgs boss_with_every_life() {
    MissionArgs m = mission_of("B", "RNDM53211", 120);
    return m;
}

std::vector<PlayCase> play_cases() {
    RunState plain;
    plain.start_unitpool = "ffa";
    return {
        {"convoy", mission_of("C"), plain},
        {"defence", mission_of("D"), plain},
        {"capture", mission_of("H"), plain},
        {"tutorial", tutorial_mission(), tutorial_run(1), 2},
        // A tutorial far along its steps writes a step past a thousand on its next turn.
        {"tutorial_at_step_999", tutorial_mission(), tutorial_run(999), 2, 1000},
        {"rich_run", mission_of("C"), rich_run()},
        {"boss_risking_120_lives", boss_with_every_life(), plain},
    };
}

// The first key whose value differs, for a readable failure.
std::string first_difference(const Json& a, const Json& b) {
    if (a == b) return "";
    if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) return it.key() + " (missing)";
            const std::string d = first_difference(*it, b[it.key()]);
            if (!d.empty()) return it.key() + "." + d;
        }
        return "(keys)";
    }
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::string d = first_difference(a[i], b[i]);
            if (!d.empty()) return std::to_string(i) + "." + d;
        }
    }
    return a.dump() + " vs " + b.dump();
}

class PlayedSnapshots : public test::SaveAreaTest, public ::testing::WithParamInterface<PlayCase> {
  protected:
    void TearDown() override {
        main_menu_hooks().resume_saved_battle = nullptr;
        set_battle_hooks(nullptr);
        reset_services();
        test::SaveAreaTest::TearDown();
    }
};

// At every deployment and turn start: the file the game just wrote loads and holds the battle
// as it stands; the undo reloads it and comes back to the same battle; then the turn is ended.
TEST_P(PlayedSnapshots, EveryTurnsSnapshotLoadsAndUndoes) {
    auto r = std::make_unique<GameRun>();
    install_battle_save_services();
    ASSERT_TRUE(r->catalogue_ok);
    ASSERT_TRUE(r->start(GetParam().mission, GetParam().run)) << r->error;
    BattleState& st = r->st();
    int checked = 0;
    int top_step = -1;
    int last_turn = -1;
    bool deployment_checked = false;
    const int turns = GetParam().turns;
    for (int frame = 0; frame < 200000 && st.game_phase != 10 && last_turn < turns; ++frame) {
        const int p = st.game_phase;
        const bool fresh = (p == 5 && !deployment_checked) || (p == 0 && st.game_turn != last_turn);
        if (fresh && st.undoing == 0) {
            SCOPED_TRACE("phase " + std::to_string(p) + ", turn " + std::to_string(st.game_turn));
            BattleSave saved;
            ASSERT_EQ(read_battle_save(battle_save_path(), saved), SaveRead::loaded);
            top_step = std::max(top_step, saved.tutor_scenario_step);
            BattleSave held = battle_save_of(st);
            held.game_phase = p;
            ASSERT_EQ(saved, held) << first_difference(to_json(saved), to_json(held));

            log_take_recent();
            st.undoing = 1;
            ASSERT_TRUE(load_saved_game(*r->game));
            // What the game wrote needs no correction.
            const std::string log = log_take_recent();
            EXPECT_EQ(log.find("taken from the grid"), std::string::npos) << log;
            EXPECT_EQ(log.find("out of range"), std::string::npos) << log;
            ASSERT_TRUE(
                r->run_until([&] { return st.game_phase == p && st.undoing == 0; }, 5000, false));
            BattleSave again = battle_save_of(st);
            again.game_phase = p;
            ASSERT_EQ(again, saved) << first_difference(to_json(again), to_json(saved));
            ++checked;
            if (p == 5) deployment_checked = true;
            if (p == 0) last_turn = st.game_turn;
        }
        if (p == 0 || p == 5) r->game->end_turn_pressed();
        r->frame();
    }
    // The deployment (none in the tutorial) and at least two turns were checked, up to the end
    // of the battle or the last turn wanted.
    EXPECT_GE(checked, 2);
    EXPECT_GT(top_step, GetParam().step_past);
    EXPECT_TRUE(st.game_phase == 10 || last_turn >= turns) << r->phase_string();
}

INSTANTIATE_TEST_SUITE_P(Battles, PlayedSnapshots, ::testing::ValuesIn(play_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
