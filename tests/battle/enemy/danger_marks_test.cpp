#include <gtest/gtest.h>

#include "battle/controller/replan.h"
#include "battle/enemy/danger.h"
#include "battle/enemy/enemy_ai.h"
#include "battle/fixtures/unit_board.h"
#include "battle/units/boosts.h"
#include "battle/units/spell_effects.h"

namespace kv {
namespace {

void walker(Unit& u) {
    u.preferred_passability = kPassPlain;
    u.unpreferred_passability = kPassForest;
    u.spawn_preferences = kPassPlain;
    u.move_speed = 2;
    apply_atk_zone(u, "semi_1");
}
void register_kinds() {
    clear_unit_kinds();
    register_unit_kind("e", walker);
    register_unit_kind("q", [](Unit& u) {
        walker(u);
        u.no_attack_after_move = 1;
    });
    register_unit_kind("c", [](Unit& u) {
        walker(u);
        u.road_user = 1;
        u.move_speed = 0;
        apply_atk_zone(u, "none");
    });
    register_unit_kind("b", [](Unit& u) {
        walker(u);
        u.move_speed = 1;
        apply_atk_zone(u, "front_1");
    });
}

struct DangerBoard : test::UnitBoard {
    BattleRules rules{units};
    DangerBoard() {
        register_kinds();
        install_boost_services(rules, &hooks);
        build({"PPPPPP", "PPPPPP", "PPPPPP"});
    }
    ~DangerBoard() { clear_unit_kinds(); }
    BattleUnit* put_kind(int col, int row, int player, const char* code) {
        return put(col, row, player, *unit_type(code));
    }
    // The danger counts as one digit per cell, a line per row.
    std::string counts() const {
        std::string s;
        for (int row = 0; row < state.board.grid_height; ++row) {
            for (int col = 0; col < state.board.grid_width; ++col) {
                s += std::to_string(rules.marks.is_in_danger(at(col, row)));
            }
            s += "\n";
        }
        return s;
    }
    std::string arrows(const BattleUnit& u) const {
        std::string s;
        for (const DangerDir& d : rules.marks.dirs_of(u)) {
            s += std::to_string(d.cell->grid_x) + "," + std::to_string(d.cell->grid_y) + " ";
        }
        return s;
    }
};

// Two enemies walk two cells toward a convoy member at (1, 1), each striking its front and
// both front diagonals. Row 1 sits half a cell right, so from (4, 1) the diagonals are (4, 0)
// and (4, 2), and from (4, 0) the lower one is (3, 1). Worked out by hand:
//   enemy at (4, 1), path 4,1 3,1 2,1: (4,0) (4,2) (3,1) | (3,0) (3,2) (2,1) | (2,0) (2,2) (1,1)
//   enemy at (4, 0), path 4,0 3,0 2,0: (3,0) (3,1)       | (2,0) (2,1)       | (1,0) (1,1)
TEST(DangerZones, CountEveryStrikeAlongThePlannedPaths) {
    DangerBoard b;
    BattleUnit* convoy = b.put_kind(1, 1, 3, "c");
    BattleUnit* low = b.put_kind(4, 1, 2, "e");
    BattleUnit* high = b.put_kind(4, 0, 2, "e");
    replan_all_and_dangers(b.rules);
    ASSERT_EQ(test::UnitBoard::path(*low), "4,1 3,1 2,1");
    ASSERT_EQ(test::UnitBoard::path(*high), "4,0 3,0 2,0");
    EXPECT_EQ(b.counts(),
              "012210\n"
              "022200\n"
              "001110\n");
    // One arrow each, from the convoy cell toward the enemy's current cell.
    EXPECT_EQ(b.arrows(*low), "1,1 ");
    EXPECT_EQ(b.arrows(*high), "1,1 ");
    EXPECT_NEAR(b.rules.marks.dirs_of(*low)[0].angle, 0, 1e-9);
    const double up = b.rules.marks.dirs_of(*high)[0].angle;
    EXPECT_GT(up, 0);  // up and to the right
    EXPECT_LT(up, 45);
    EXPECT_TRUE(b.rules.marks.dirs_of(*convoy).empty());
    EXPECT_EQ(low->danger_for_zoloto, 1);
    EXPECT_EQ(high->danger_for_zoloto, 1);
}

TEST(DangerZones, AnArrowPerStepThatReachesTheConvoy) {
    DangerBoard b;
    b.put_kind(1, 1, 3, "c");
    BattleUnit* e = b.put_kind(3, 1, 2, "e");
    // A plan as the pass reads it: from (2, 1) the convoy is ahead, from (2, 2) up-left.
    e->step_order = {b.at(3, 1), b.at(2, 1), b.at(2, 2)};
    e->next_attack_has_no_choice = 1;
    check_for_danger_zones(b.rules);
    EXPECT_EQ(b.rules.marks.is_in_danger(b.at(1, 1)), 2);
    EXPECT_EQ(b.arrows(*e), "1,1 1,1 ");
}

TEST(DangerZones, NoAttackAfterMoveCountsOnlyWhenStanding) {
    DangerBoard b;
    b.put_kind(1, 1, 3, "c");
    BattleUnit* q = b.put_kind(4, 1, 2, "q");
    replan_all_and_dangers(b.rules);
    ASSERT_EQ(q->step_order.size(), 3u);
    EXPECT_EQ(b.counts(), "000000\n000000\n000000\n");
    EXPECT_EQ(q->danger_for_zoloto, 0);
    EXPECT_TRUE(b.rules.marks.dirs_of(*q).empty());

    // Held in place by a unit in its zone, it threatens from its own cell.
    b.put_kind(3, 1, 1, "b");
    replan_all_and_dangers(b.rules);
    ASSERT_EQ(q->step_order.size(), 1u);
    EXPECT_EQ(b.counts(), "000010\n000100\n000010\n");
}

TEST(DangerZones, ArrowsFollowTheTargetChoiceUnlessTargetsAreRandom) {
    for (const char* mode : {"max", "random"}) {
        DangerBoard b;
        b.units.target_select_mode = mode;
        b.put_kind(2, 0, 3, "c");
        b.put_kind(2, 2, 3, "c");
        BattleUnit* e = b.put_kind(2, 1, 2, "e");
        replan_all_and_dangers(b.rules);
        ASSERT_EQ(e->next_attack_has_no_choice, 0);
        // "max" ties go to the first in zone order: the lower diagonal.
        EXPECT_EQ(b.arrows(*e), std::string(mode) == "max" ? "2,2 " : "2,2 2,0 ") << mode;
        EXPECT_EQ(b.rules.marks.is_in_danger(b.at(2, 0)), 1) << mode;
    }
}

TEST(DangerZones, EachPassStartsFromNothing) {
    DangerBoard b;
    b.put_kind(1, 1, 3, "c");
    BattleUnit* e = b.put_kind(4, 1, 2, "e");
    replan_all_and_dangers(b.rules);
    ASSERT_NE(b.counts(), "000000\n000000\n000000\n");
    e->destroy();
    b.scene.flush();
    replan_all_and_dangers(b.rules);
    EXPECT_EQ(b.counts(), "000000\n000000\n000000\n");
    EXPECT_TRUE(b.rules.marks.danger_dirs.empty());
}

TEST(DangerZones, ANewBattlesUnitNeverReadsAnOldUnitsArrows) {
    DangerBoard b;
    b.put_kind(1, 1, 3, "c");
    BattleUnit* e = b.put_kind(4, 1, 2, "e");
    replan_all_and_dangers(b.rules);
    ASSERT_FALSE(b.rules.marks.dirs_of(*e).empty());
    const int id = e->unit_id;
    e->destroy();
    b.scene.flush();
    b.state.last_unit_id_used = id - 1;  // ids start again with the next battle
    BattleUnit* again = b.put_kind(4, 1, 2, "e");
    ASSERT_EQ(again->unit_id, id);
    EXPECT_TRUE(b.rules.marks.dirs_of(*again).empty());
}

TEST(SafetyMarks, CellsThePlayersUnitsCanStrikeAlongTheirPlans) {
    DangerBoard b;
    b.put_kind(1, 1, 1, "b");  // walks to (2, 1), striking (2, 1) and then (3, 1)
    b.put_kind(4, 2, 2, "e");  // enemies make nothing unsafe
    check_for_safety_for_plr2(b.rules);
    std::string unsafe;
    for (const o_cell* c : b.state.board.all_cells) {
        if (!b.rules.marks.safe_for_plr2(c))
            unsafe += std::to_string(c->grid_x) + "," + std::to_string(c->grid_y) + " ";
    }
    EXPECT_EQ(unsafe, "2,1 3,1 ");
}

// ---- tuning ----------------------------------------------------------------------------------

struct TuneCase {
    int turn, dangers;
    const char* mode;
};

class Tuning : public ::testing::TestWithParam<TuneCase> {};

TEST_P(Tuning, FromTheThreatsWithThresholdsTwoAndZero) {
    const TuneCase& c = GetParam();
    EXPECT_EQ(tune_mode_for(c.turn, c.dangers, 2, 0), c.mode);
}

INSTANTIATE_TEST_SUITE_P(Table, Tuning,
                         ::testing::Values(TuneCase{1, 0, "HARD"}, TuneCase{1, 1, "NORM"},
                                           TuneCase{1, 2, "EASY"}, TuneCase{1, 3, "EASIEST"},
                                           TuneCase{4, 7, "EASIEST"}, TuneCase{0, 0, "NORM"},
                                           TuneCase{0, 5, "NORM"}));

TEST(Tuning, CountsTheEnemiesThatThreatenTheConvoy) {
    DangerBoard b;
    b.state.game_turn = 2;
    b.put_kind(1, 1, 3, "c");
    b.put_kind(4, 1, 2, "e");
    b.put_kind(4, 0, 2, "e");
    replan_all_and_dangers(b.rules);
    ai_check_tune_spawn_difficulty(b.rules);
    EXPECT_EQ(b.state.spawn_tune_mode, "EASY");
    // The summoners' seam computes it the same way.
    b.state.spawn_tune_mode = "NORM";
    EXPECT_EQ(b.units.hook().compute_spawn_tune_mode(b.state), "EASY");
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Rules not tied to a battle yet (a controller before its set-up) do nothing, whatever runs.
TEST(UnboundRules, EveryPassIsANoOp) {
    BattleRules r;
    refresh_all_boosts(r);
    replan_all_and_dangers(r);
    check_for_danger_zones(r);
    check_dangers_for_zoloto(r);
    ai_check_tune_spawn_difficulty(r);
    danger_take_static(r);
    check_for_safety_for_plr2(r);
    Unit kind;
    check_for_magic2_type(r, kind);
    EXPECT_EQ(ai_find_good_cells(r, kind, 0, 0), "");
    EXPECT_EQ(ai_find_random_cell_for_deploy(r, kind, '0', 0, 0).cell, nullptr);
    EXPECT_EQ(ai_deploy_unit(r, kind, '0'), nullptr);
    EXPECT_EQ(ai_unit_to_mode_compatibility(r, kind, '0'), -4);
    EXPECT_EQ(ai_deploy_unit_specified(r, kind, 0, 0), nullptr);
    EXPECT_FALSE(ai_plan_entry(r, 0, 0));
    unitpool_2_reshuffle(r);
    o_cell c;
    spell_apply(r, c, Spell{});
    EXPECT_TRUE(r.marks.danger_dirs.empty());
}

}  // namespace
}  // namespace kv
