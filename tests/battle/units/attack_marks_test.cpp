// The attack highlight: which cells carry the mark while an attacker picks its target, how the
// chosen one grows and the others shrink, what the highlight shows, and that the strike clears
// it. Played on the real frame loop, headless.
#include "battle/units/attack_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/fixtures/unit_board.h"
#include "battle/units/movement.h"
#include "battle/units/turn_order.h"
#include "battle_ui/fixtures/game_run.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

// --- one frame of the mark --------------------------------------------------------------------

TEST(AttackMark, OneFrameFollowsTheAttackStep) {
    struct Case {
        int anim_attk_phase;
        double before, speed, after;
    };
    const Case cases[] = {
        {0, 1.0, 1.6, 1.0},     // before the choice nothing moves
        {2, 1.0, 1.6, 1.0},     // the candidates hold while the target is being chosen
        {2, 0.99, 1.6, 0.99},   //
        {3, 1.01, 1.6, 1.018},  // the chosen target grows
        {3, 1.0, 3.2, 1.016},   // faster when the battle runs faster
        {3, 1.198, 1.6, 1.2},   // up to 1.2
        {3, 1.2, 1.6, 1.2},     //
        {3, 0.99, 1.6, 0.966},  // the others shrink
        {3, 0.01, 1.6, 0.0},    // down to nothing
        {3, 0.0, 1.6, 0.0},     // an unmarked cell stays so
        {4, 1.2, 1.6, 0.0},     // the strike clears every mark
        {10, 0.5, 1.6, 0.0},    // and so does the end of the attack
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anim_attk_phase) + " from " + std::to_string(c.before));
        test::UnitBoard b;
        b.build({"PPPP", "PPPP"});
        BattleUnit* u = b.put(1, 0, 2, test::test_kind("e"));
        ASSERT_NE(u, nullptr);
        globals().anim_speed = c.speed;
        b.units.anim_attk_phase = c.anim_attk_phase;
        u->cell->cell_under_attack_anim = c.before;
        b.frame();
        EXPECT_NEAR(u->cell->cell_under_attack_anim, c.after, 1e-9);
    }
}

TEST(AttackMark, ShownOnlyOverAMarkedUnitAndNotInRandomMode) {
    test::UnitBoard b;
    b.build({"PPPP", "PPPP"});
    Unit pushy = test::test_kind("p");
    pushy.weight_modifier = 3;
    BattleUnit* u = b.put(1, 0, 2, pushy);
    BattleUnit* w = b.put(2, 0, 2, test::test_kind("w"));
    ASSERT_TRUE(u && w);
    u->order_for_show_str = "7";
    w->order_for_show_str = "3";
    b.state.game_phase = 1;

    EXPECT_FALSE(attack_mark_view(*u).shown);
    EXPECT_TRUE(small_turn_number_shown(*u));

    u->cell->cell_under_attack_anim = 1.1;
    w->cell->cell_under_attack_anim = 0.4;
    const AttackMarkView v = attack_mark_view(*u);
    EXPECT_TRUE(v.shown);
    EXPECT_DOUBLE_EQ(v.size, 1.1);
    EXPECT_DOUBLE_EQ(v.alpha, 1.0);
    EXPECT_EQ(v.number, "7");
    EXPECT_TRUE(v.provoke);
    const AttackMarkView fading = attack_mark_view(*w);
    EXPECT_EQ(fading.number, "3");
    EXPECT_FALSE(fading.provoke);
    EXPECT_DOUBLE_EQ(fading.alpha, 0.4);
    // The large number takes the small one's place while the units act; in the player's turn
    // the small one stays.
    EXPECT_FALSE(small_turn_number_shown(*u));
    b.state.game_phase = 0;
    EXPECT_TRUE(small_turn_number_shown(*u));

    b.units.target_select_mode = "random";
    EXPECT_FALSE(attack_mark_view(*u).shown);
}

// --- a whole attack on the frame loop ----------------------------------------------------------

struct Placement {
    o_cell* at = nullptr;     // the attacker
    o_cell* front = nullptr;  // its right-hand neighbour
    o_cell* upper = nullptr;  // its upper right-hand neighbour
};

bool free_for(const o_cell* c, const Unit& a, const Unit& b) {
    return c && !c->unit && !c->on_road() && terrain_enterable(a, c) && terrain_enterable(b, c);
}

// An attacker's cell with both front neighbours free, off the road and away from the edges.
Placement place(BattleState& st, const Unit& attacker, const Unit& enemy) {
    for (int row = 1; row + 1 < st.board.grid_height; ++row) {
        for (int col = 1; col + 2 < st.board.grid_width; ++col) {
            Placement p{st.board.at(col, row), nullptr, nullptr};
            if (!free_for(p.at, attacker, attacker)) continue;
            p.front = shift_cell(p.at, 1, 0);
            p.upper = shift_cell(p.at, 1, -1);
            o_cell* lower = shift_cell(p.at, 1, 1);
            if (!free_for(p.front, enemy, enemy) || !free_for(p.upper, enemy, enemy)) continue;
            if (lower && lower->unit) continue;
            return p;
        }
    }
    return {};
}

struct Frame {
    int step = 0;  // the attack step after the frame
    double front = 0, upper = 0;
};

struct AttackCase {
    const char* name;
    const char* upper_kind;  // "" leaves the upper cell empty
    bool choice;             // more than one target: the chosen one is emphasised
};

void PrintTo(const AttackCase& c, std::ostream* os) {
    *os << c.name;
}

class AttackHighlight : public ::testing::TestWithParam<AttackCase> {};

TEST_P(AttackHighlight, MarksTheCandidatesThenTheChosenThenClears) {
    const AttackCase& k = GetParam();
    GameRun r;
    r.game->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(0, 40000, true));
    auto heavy = unit_type("h");
    auto rider = unit_type("r");
    ASSERT_TRUE(heavy && rider);
    ASSERT_GT(heavy->weight_modifier, 1) << "the heavy kind should provoke";
    ASSERT_EQ(rider->weight_modifier, 1);
    Placement p = place(r.st(), *heavy, *heavy);
    ASSERT_NE(p.at, nullptr) << "no room for the fight";
    // The upper right cell lies left of the right-hand one, so its enemy acts first and has the
    // lower turn number.
    ASSERT_LT(column_position(p.upper), column_position(p.front));
    BattleUnit* a = create_battle_unit(r.game->units, p.at, *heavy, 1);
    BattleUnit* front = create_battle_unit(r.game->units, p.front, *rider, 2);
    BattleUnit* upper = nullptr;
    if (*k.upper_kind)
        upper = create_battle_unit(r.game->units, p.upper, *unit_type(k.upper_kind), 2);
    ASSERT_TRUE(a && front && (upper || !*k.upper_kind));

    r.game->end_turn_pressed();
    std::vector<Frame> frames;
    std::string numbers_front, numbers_upper;
    bool provoke_front = false, provoke_upper = false;
    o_cell* chosen = nullptr;
    for (int i = 0; i < 3000 && r.phase() <= 1; ++i) {
        r.frame();
        const int step = r.game->units.anim_attk_phase;
        if (frames.empty() && step != 2) continue;  // until the target is chosen
        frames.push_back({step, p.front->cell_under_attack_anim, p.upper->cell_under_attack_anim});
        if (step == 2) {
            const AttackMarkView vf = attack_mark_view(*front);
            EXPECT_TRUE(vf.shown);
            numbers_front = vf.number;
            provoke_front = vf.provoke;
            EXPECT_FALSE(small_turn_number_shown(*front));
            if (upper) {
                const AttackMarkView vu = attack_mark_view(*upper);
                EXPECT_TRUE(vu.shown);
                numbers_upper = vu.number;
                provoke_upper = vu.provoke;
            }
            EXPECT_FALSE(attack_mark_view(*a).shown) << "the attacker is no candidate";
        }
        if (step == 3) chosen = a->enemy_to_attack;
        if (step >= 4) break;
    }
    ASSERT_FALSE(frames.empty()) << "the attacker never chose a target";
    ASSERT_GE(frames.back().step, 4) << "the strike never came";

    // While the target is chosen every candidate carries the full mark, the number it acts
    // at and, when it provokes, the provoke sign.
    const Frame& first = frames.front();
    EXPECT_DOUBLE_EQ(first.front, 1.0);
    EXPECT_DOUBLE_EQ(first.upper, upper ? 1.0 : 0.0);
    EXPECT_EQ(numbers_front, front->order_for_show_str);
    EXPECT_FALSE(numbers_front.empty());
    EXPECT_FALSE(provoke_front);
    if (upper) {
        EXPECT_EQ(numbers_upper, upper->order_for_show_str);
        // The upper enemy acts first: picking it over the other is the provoking's doing.
        ASSERT_FALSE(numbers_upper.empty());
        EXPECT_LT(std::stoi(numbers_upper), std::stoi(numbers_front));
        EXPECT_EQ(provoke_upper, upper->type.weight_modifier > 1);
    }

    const bool emphasised =
        std::any_of(frames.begin(), frames.end(), [](const Frame& f) { return f.step == 3; });
    EXPECT_EQ(emphasised, k.choice);
    if (k.choice) {
        // A provoking enemy is taken first; else the one that acts last.
        const bool provokes = upper->type.weight_modifier > 1;
        o_cell* want = provokes ? p.upper : p.front;
        EXPECT_EQ(chosen, want);
        double last_chosen = 1.01, last_other = 0.99, top = 0, bottom = 1;
        for (const Frame& f : frames) {
            if (f.step != 3) continue;
            const double c = chosen == p.front ? f.front : f.upper;
            const double o = chosen == p.front ? f.upper : f.front;
            EXPECT_GE(c, last_chosen);
            EXPECT_LE(o, last_other);
            last_chosen = c;
            last_other = o;
            top = std::max(top, c);
            bottom = std::min(bottom, o);
        }
        EXPECT_DOUBLE_EQ(top, 1.2) << "the chosen sign grows to its full size";
        EXPECT_DOUBLE_EQ(bottom, 0.0) << "the other signs shrink away before the strike";
    } else {
        for (const Frame& f : frames)
            if (f.step == 2) {
                EXPECT_DOUBLE_EQ(f.front, 1.0);
            }
    }

    // The strike clears every mark on the board.
    const Frame& last = frames.back();
    EXPECT_EQ(last.front, 0.0);
    EXPECT_EQ(last.upper, 0.0);
    for (const o_cell* c : r.st().board.all_cells)
        if (c) {
            EXPECT_EQ(c->cell_under_attack_anim, 0.0) << c->grid_x << "," << c->grid_y;
        }
}

INSTANTIATE_TEST_SUITE_P(Targets, AttackHighlight,
                         ::testing::Values(AttackCase{"OneTarget", "", false},
                                           AttackCase{"LastToActIsChosen", "r", true},
                                           AttackCase{"ProvokerIsChosen", "h", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv
