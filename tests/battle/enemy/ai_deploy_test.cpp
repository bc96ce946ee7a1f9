#include <gtest/gtest.h>

#include "battle/controller/helpers.h"
#include "battle/controller/replan.h"
#include "battle/enemy/enemy_ai.h"
#include "battle/fixtures/unit_board.h"
#include "battle/units/boosts.h"

namespace kv {
namespace {

void raider(Unit& u) {
    u.preferred_passability = kPassPlain;
    u.unpreferred_passability = kPassForest;
    u.spawn_preferences = kPassPlain;
    u.move_speed = 1;
    apply_atk_zone(u, "semi_1");
}
void register_kinds() {
    clear_unit_kinds();
    register_unit_kind("e", raider);
    register_unit_kind("r", [](Unit& u) {
        raider(u);
        u.attack_type = "ranged";
        u.is_ranged_for_ambush = 1;
    });
    register_unit_kind("c", [](Unit& u) {
        raider(u);
        u.road_user = 1;
        u.move_speed = 0;
        apply_atk_zone(u, "none");
    });
    register_unit_kind("b", [](Unit& u) {
        raider(u);
        u.move_speed = 0;
        apply_atk_zone(u, "front_1");
    });
}

// An 8 x 5 plain board with the road along the middle row, the tower at its right end.
struct RoadBoard : test::UnitBoard {
    BattleRules rules{units};
    RoadBoard() {
        register_kinds();
        install_boost_services(rules, &hooks);
        build(std::vector<std::string>(5, "PPPPPPPP"));
        Board& bd = state.board;
        for (int col = 0; col < 8; ++col) {
            o_cell* c = at(col, 2);
            c->halfroad = {0, 2, col == 7 ? 0 : 2};
            bd.road_cells.push_back(c);
        }
        bd.road_length = 8;
        bd.road_stop = at(7, 2);
        state.mission_type = 'C';
        state.sync_board_lists();
    }
    ~RoadBoard() { clear_unit_kinds(); }
    BattleUnit* put_kind(int col, int row, int player, const char* code) {
        return put(col, row, player, *unit_type(code));
    }
    static std::string cells(const std::vector<o_cell*>& list) {
        std::string s;
        for (const o_cell* c : list) {
            s += std::to_string(c->grid_x) + "," + std::to_string(c->grid_y) + " ";
        }
        return s;
    }
    std::string deploy(char mode) {
        return test::UnitBoard::where(ai_deploy_unit(rules, *unit_type("e"), mode));
    }
};

// The convoy member stands on road cell 1, (1, 2). A raider walks one cell a turn and strikes
// ahead and both front diagonals. Mode 0 wants the strike in its first move: from (2, 2),
// (1, 1) or (1, 3), all next to the convoy, so the candidates are the cells one straight step
// behind them. Mode 1 aims at road cell 2 a move later: one or two steps behind (3, 2),
// (2, 1) and (2, 3), less what mode 0 took.
TEST(GoodCells, WorkedOutByHandForOneConvoyMember) {
    RoadBoard b;
    b.put_kind(1, 2, 3, "c");
    const Unit kind = *unit_type("e");
    check_for_magic2_type(b.rules, kind);
    check_for_safety_for_plr2(b.rules);
    const std::string text = ai_find_good_cells(b.rules, kind, 0, 0);
    EXPECT_EQ(RoadBoard::cells(b.state.good_cells[0]), "2,1 3,2 2,3 ");
    EXPECT_EQ(RoadBoard::cells(b.state.good_cells[1]), "3,1 4,1 4,2 5,2 3,3 4,3 ");
    EXPECT_EQ(text.substr(0, 4), "3 6 ");
    // Nothing next to the convoy member is ever a candidate.
    for (const auto& list : b.state.good_cells) {
        for (const o_cell* c : list) {
            for (int d = 1; d <= 6; ++d) EXPECT_NE(neighbour_in_direction(b.at(1, 2), d), c);
        }
    }
}

TEST(Placement, FarthestGoodCellFromTheConvoy) {
    RoadBoard b;
    b.put_kind(1, 2, 3, "c");
    EXPECT_EQ(b.deploy('0'), "3,2");
    BattleUnit* u = unit_on(b.at(3, 2));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->player, 2);
    EXPECT_EQ(u->side, 2);
    EXPECT_EQ(u->dir, -1);
    EXPECT_EQ(u->state, "dropping");
    EXPECT_TRUE(u->boosts.empty());
    const std::string why = b.rules.marks.mode_of(*u);
    EXPECT_EQ(why.substr(why.size() - 4), "\n0 0");
    // Its plan already takes it to the convoy's front in this move.
    EXPECT_EQ(test::UnitBoard::path(*u), "3,2 2,2");
}

TEST(Placement, PrefersCellsThePlayerCannotStrike) {
    RoadBoard b;
    b.put_kind(1, 2, 3, "c");
    b.put_kind(2, 2, 1, "b");  // guards (3, 2)
    // Two safe cells are left, equally far: the first in board order.
    EXPECT_EQ(b.deploy('0'), "2,1");
}

TEST(Placement, LateTurnsAndLaterModesAimAMoveLater) {
    for (const auto& [turn, mode] : {std::pair{0, '1'}, std::pair{1, '0'}}) {
        RoadBoard b;
        b.state.game_turn = turn;  // from turn 1 on a 5-row board mode 0 is never used
        b.put_kind(1, 2, 3, "c");
        EXPECT_EQ(b.deploy(mode), "5,2") << turn << mode;
    }
}

// In a defence mission the convoy does not advance: every mode aims at its site, a move later
// for each mode.
TEST(Placement, DefenceAimsEveryModeAtTheSite) {
    RoadBoard b;
    b.state.mission_type = 'D';
    b.state.board.road_cells.clear();
    b.state.board.zoloto_spawn_zones = {b.at(1, 2)};
    b.put_kind(1, 2, 3, "c");
    const Unit kind = *unit_type("e");
    check_for_magic2_type(b.rules, kind);
    check_for_safety_for_plr2(b.rules);
    ai_find_good_cells(b.rules, kind, 0, 0);
    EXPECT_EQ(RoadBoard::cells(b.state.good_cells[0]), "2,1 3,2 2,3 ");
    EXPECT_EQ(RoadBoard::cells(b.state.good_cells[1]), "3,1 4,2 3,3 ");
    EXPECT_EQ(b.deploy('1'), "4,2");
}

TEST(Placement, NoConvoyMeansNoCellAndNoRepeatedSearch) {
    RoadBoard b;
    EXPECT_EQ(ai_deploy_unit(b.rules, *unit_type("e"), '2'), nullptr);
    EXPECT_EQ(b.count_units(), 0);
}

TEST(Placement, ConvoyBeforeTheTowerLeavesOnlyModeZero) {
    RoadBoard b;
    b.put_kind(6, 2, 3, "c");
    const Unit kind = *unit_type("e");
    check_for_magic2_type(b.rules, kind);
    ai_find_good_cells(b.rules, kind, 0, 0);
    EXPECT_FALSE(b.state.good_cells[0].empty());
    for (int m = 1; m <= 5; ++m) EXPECT_TRUE(b.state.good_cells[m].empty()) << m;
    // "NORM" tries 2, 3, 4, 1, 5 and then 0.
    EXPECT_EQ(ai_unit_to_mode_compatibility(b.rules, kind, '2'), 5);
    EXPECT_EQ(ai_unit_to_mode_compatibility(b.rules, kind, '0'), 0);
}

TEST(Placement, AmbushersWatchBothWaysAndWaitForTheConvoy) {
    RoadBoard b;
    b.put_kind(1, 2, 3, "c");
    BattleUnit* u = ai_deploy_unit(b.rules, *unit_type("r"), '0');
    ASSERT_NE(u, nullptr);
    // Road of 8 on turn 0: static for 8 - 4 turns; vigilant comes first.
    EXPECT_EQ(u->boosts, (std::vector<Boost>{{"vigilant", 999, 0}, {"static", 4, 0}}));
    EXPECT_EQ(u->type.move_speed, 0);
    EXPECT_EQ(u->type.attack_cells.size(), 6u);
}

TEST(Placement, CaptureGuardsStayNearTheirChestSite) {
    RoadBoard b;
    b.state.mission_type = 'H';
    b.state.board.road_cells.clear();
    b.state.board.zoloto_spawn_zones = {b.at(6, 2)};
    b.at(6, 2)->decal2 = "s_chest";
    BattleUnit* u = ai_deploy_unit(b.rules, *unit_type("e"), '1');
    ASSERT_NE(u, nullptr);
    EXPECT_TRUE(contains(b.state.good_cells[1], u->cell));
    EXPECT_LE(u->cell->grid_x, 6);
    EXPECT_EQ(u->boosts, (std::vector<Boost>{{"static", 1, 0}}));  // mode 1 - turn 0
    EXPECT_NE(u->cell, b.at(6, 2));

    // An ambusher guards for good: it never moves and strikes both ways.
    BattleUnit* a = ai_deploy_unit(b.rules, *unit_type("r"), '1');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->boosts, (std::vector<Boost>{{"vigilant", 999, 0}, {"static", 999, 0}}));
    EXPECT_EQ(a->type.move_speed, 0);
    EXPECT_EQ(a->type.attack_cells.size(), 6u);
    EXPECT_EQ(a->step_order.size(), 1u);
}

TEST(Placement, GivenCellWithoutSearch) {
    RoadBoard b;
    BattleUnit* u = ai_deploy_unit_specified(b.rules, *unit_type("r"), 3, 1);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(test::UnitBoard::where(u), "3,1");
    EXPECT_EQ(u->current_hp, 0);
    EXPECT_EQ(u->boosts.front(), (Boost{"vigilant", 999, 0}));
    EXPECT_EQ(ai_deploy_unit_specified(b.rules, *unit_type("e"), 3, 1), nullptr);  // taken
    EXPECT_EQ(ai_deploy_unit_specified(b.rules, *unit_type("e"), 40, -2), nullptr);
    EXPECT_EQ(b.count_units(), 1);
}

// ---- durations and the plan ------------------------------------------------------------------

struct DurationCase {
    char mission;
    const char* kind;
    const char* attack_type;
    int turn, mode;
    AiDurations expected;
};

class Durations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(Durations, ByMissionAndKind) {
    const DurationCase& c = GetParam();
    RoadBoard b;
    b.state.mission_type = c.mission;
    b.state.game_turn = c.turn;
    Unit k = *unit_type(c.kind);
    k.attack_type = c.attack_type;
    const AiDurations d = ai_deploy_durations(b.rules, k, c.mode);
    EXPECT_EQ(d.vigilant, c.expected.vigilant);
    EXPECT_EQ(d.static_turns, c.expected.static_turns);
}

INSTANTIATE_TEST_SUITE_P(Table, Durations,
                         ::testing::Values(DurationCase{'D', "r", "ranged", 0, 0, {0, 0}},
                                           DurationCase{'H', "r", "ranged", 0, 3, {999, 999}},
                                           DurationCase{'H', "e", "melee", 1, 3, {0, 2}},
                                           DurationCase{'H', "e", "melee", 4, 3, {0, 0}},
                                           DurationCase{'C', "r", "melee_ranged", 1, 0, {999, 2}},
                                           DurationCase{'B', "r", "ranged", 1, 0, {999, 3}},
                                           DurationCase{'C', "r", "ranged", 9, 0, {999, 0}},
                                           DurationCase{'C', "e", "melee", 0, 0, {0, 0}}));

TEST(PlanEntry, ReadsCodesSafely) {
    RoadBoard b;
    b.state.ai_deploy_units_full_list = {"", "e?r"};
    b.state.ai_deploy_modes_full_list = {"", "3"};
    EXPECT_FALSE(ai_plan_entry(b.rules, 0, 0));  // a slot without a code
    auto first = ai_plan_entry(b.rules, 1, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind.letter, "e");
    EXPECT_EQ(first->mode, '3');
    EXPECT_FALSE(ai_plan_entry(b.rules, 1, 1));  // no such kind
    auto third = ai_plan_entry(b.rules, 1, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->mode, '0');                 // the mode string is shorter
    EXPECT_FALSE(ai_plan_entry(b.rules, 1, 3));  // past the end
    EXPECT_FALSE(ai_plan_entry(b.rules, 5, 0));
    EXPECT_FALSE(ai_plan_entry(b.rules, -1, 0));
}

}  // namespace
}  // namespace kv
