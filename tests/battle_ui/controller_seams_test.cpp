#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/enemy/danger.h"
#include "battle/units/movement.h"
#include "battle_ui/fixtures/game_run.h"
#include "rules/kinds/constants.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

// ---- the opening deployment's marks --------------------------------------------------------

std::vector<int> danger_marks(const o_game& g) {
    std::vector<int> out;
    for (const o_cell* c : g.st.board.all_cells) out.push_back(g.rules.marks.is_in_danger(c));
    return out;
}

// An enemy of `code` put where its plan walks at least one step; null when no cell does.
BattleUnit* walking_enemy(o_game& g, const char* code) {
    for (o_cell* c : g.st.board.all_cells) {
        if (c->unit || c->grid_x < g.st.board.grid_width / 2) continue;
        BattleUnit* u = create_battle_unit(g.units, c, *unit_type(code), 2);
        if (!u) continue;
        unit_move_planning(*u);
        if (u->step_order.size() > 1) return u;
        u->release_cell();
        u->destroy();
    }
    return nullptr;
}

// Resumed units come back with no plan: the deployment's entry plans them before it marks the
// cells, so the marks and their baseline are those of the fresh plans.
TEST(OpeningDeployment, MarksFollowTheFreshPlans) {
    GameRun r;
    ASSERT_TRUE(r.catalogue_ok);
    ASSERT_TRUE(r.start(mission_of("C"))) << r.error;
    ASSERT_TRUE(r.run_to_phase(5, 20000, false)) << r.phase_string();
    BattleUnit* e = walking_enemy(*r.game, "k");
    ASSERT_NE(e, nullptr);
    for (BattleUnit* u : r.game->all_units()) u->step_order.clear();

    r.game->game_phase_begin();
    const std::vector<int> entered = danger_marks(*r.game);
    EXPECT_GT(e->step_order.size(), 1u);
    std::vector<int> baseline;
    for (const o_cell* c : r.st().board.all_cells) {
        baseline.push_back(r.game->rules.marks.get(c).is_in_danger_static);
    }
    replan_all_and_dangers(r.game->rules);
    EXPECT_EQ(entered, danger_marks(*r.game));
    EXPECT_EQ(baseline, danger_marks(*r.game));
}

// ---- the enemy's deployment cards ----------------------------------------------------------

struct CardLog : RulesVisuals {
    std::vector<int> bound;
    void bind_deploy_card(BattleUnit&, int unit_num) override { bound.push_back(unit_num); }
};

struct VisualsUi : GameUi {
    CardLog log;
    RulesVisuals* rules_visuals() override { return &log; }
};

// Each enemy placed in phase 4 takes the card of its own plan entry, first to last.
TEST(EnemyDeployment, EachPlacedEnemyTakesItsOwnCard) {
    VisualsUi ui;
    GameRun r(&ui);
    ASSERT_TRUE(r.catalogue_ok);
    ASSERT_TRUE(r.start(mission_of("C"))) << r.error;
    ASSERT_EQ(r.game->rules.visuals, &ui.log);
    r.st().ai_deploy_units_full_list.assign(1, "kkk");
    r.st().ai_deploy_modes_full_list.assign(1, "222");
    ASSERT_TRUE(r.run_to_phase(6)) << r.phase_string();
    ASSERT_EQ(ui.log.bound.size(), 3u);
    EXPECT_EQ(ui.log.bound, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.game->rules.marks.ai_deploy_list_index, 4);
}

TEST(EnemyDeployment, NoInterfaceShowsNothing) {
    VisualsUi ui;
    GameRun r(&ui);
    r.game->set_ui(nullptr);
    EXPECT_EQ(r.game->rules.visuals, nullptr);
}

// ---- phase entry -----------------------------------------------------------------------------

struct ModeCase {
    const char* set;
    const char* taken;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << '"' << c.set << '"';
}

class TargetMode : public ::testing::TestWithParam<ModeCase> {};

// The program-wide choice reaches the units at the next phase entry; anything unknown is "max".
TEST_P(TargetMode, FollowsTheProgramWideChoice) {
    GameRun r;
    ASSERT_TRUE(r.start(mission_of("C"))) << r.error;
    ASSERT_TRUE(r.run_to_phase(5, 20000, false));
    const std::string old = constants().target_select_mode;
    constants().target_select_mode = GetParam().set;
    r.game->end_turn_pressed();  // phase 4 entry
    const std::string taken = r.game->units.target_select_mode;
    constants().target_select_mode = old;
    EXPECT_EQ(r.phase(), 4);
    EXPECT_EQ(taken, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Modes, TargetMode,
                         ::testing::Values(ModeCase{"max", "max"}, ModeCase{"min", "min"},
                                           ModeCase{"random", "random"}, ModeCase{"", "max"},
                                           ModeCase{"MIN", "max"}));

// Every unit of the battle, on a cell or between two, starts each phase ready to attack.
TEST(PhaseEntry, EveryUnitIsReadyToAttack) {
    GameRun r;
    ASSERT_TRUE(r.start(mission_of("C"))) << r.error;
    ASSERT_TRUE(r.run_to_phase(5, 20000, false));
    std::vector<BattleUnit*> all = all_battle_units(r.game->units);
    ASSERT_GE(all.size(), 2u);
    all[0]->attack_status = "success";
    all[1]->attack_status = "ongoing";
    all[1]->release_cell();  // in mid-step
    r.game->end_turn_pressed();
    EXPECT_EQ(r.phase(), 4);
    for (BattleUnit* u : all) EXPECT_EQ(u->attack_status, "ready") << u->type.letter;
}

}  // namespace
}  // namespace kv

#include <set>

#include "battle/fixtures/hook_log.h"

namespace kv {
namespace {

struct HooksUi : GameUi {
    test::HookLog log;
    UnitHooks* unit_hooks() override { return &log; }
};

// Through the rules and the controller, every hook the two of them do not keep reaches the
// interface's hooks; the controller's three set its own timers instead.
TEST(ControllerHooks, EveryOtherHookReachesTheInterface) {
    HooksUi ui;
    GameRun r(&ui);
    ASSERT_TRUE(r.start(mission_of("C"))) << r.error;
    ASSERT_TRUE(r.run_to_phase(5, 20000, false));
    std::vector<BattleUnit*> all = r.game->all_units();
    ASSERT_FALSE(all.empty());
    BattleUnit& u = *all[0];
    const std::set<std::string> kept = {"refresh_all_boosts",      "boost_apply_in_auto",
                                        "compute_spawn_tune_mode", "battle_end_check",
                                        "replan_next_frame",       "set_attack_timer"};
    for (const auto& h : test::every_hook_call()) {
        ui.log.calls.clear();
        h.call(r.game->units.hook(), u, *u.cell, r.st());
        if (kept.count(h.name)) {
            EXPECT_TRUE(ui.log.calls.empty()) << h.name;
        } else {
            EXPECT_EQ(ui.log.calls, std::vector<std::string>{h.name}) << h.name;
        }
    }
    EXPECT_EQ(r.game->alarm[7], 1);
    EXPECT_EQ(r.game->alarm[5], 3);
}

}  // namespace
}  // namespace kv
