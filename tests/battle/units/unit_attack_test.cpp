/*
 * Plays out small battles on a UnitBoard and checks how a unit picks its target, what a strike
 * does to both sides, and what follows from it: counterattacks, advances, deaths, spawns, overhead
 * texts and landings. Attacks run in two stages. attack_execute or attack_execute_all settles at
 * once who strikes whom and whether the attacker may advance, while the hits land and the dead
 * leave the board only as b.frame() or b.settle() runs. Checks made before settling therefore
 * mainly read decisions and pending marks, and checks made after it read hit points, places and
 * unit counts. The plain test kinds start with 0 hit points, so a single hit kills them; kinds
 * meant to survive get a larger extra_hp.
 */
#include <gtest/gtest.h>

#include "battle/controller/helpers.h"
#include "battle/fixtures/unit_board.h"
#include "platform/video/art/sprite_art.h"

namespace kv {
namespace {

using test::test_kind;
using test::UnitBoard;

// --- target choice -----------------------------------------------------------------------------

// An attacker at (2,2) with the six-neighbour zone, listed (2,3) (2,1) (3,2) (1,3) (1,1) (1,2).
struct Foe {
    // Index into kZone. It fixes both the cell the foe stands on and its rank when a tie is
    // broken.
    int zone_index;
    // Written straight into order_for_show, so a case can set up ties without running the turn
    // order code.
    int order;
    // A heavier foe is preferred before the order is looked at: in provoking_first, weight 2.0
    // with order 2 wins over weight 1 with order 9.
    double weight_modifier = 1;
};
struct TargetCase {
    const char* name;
    const char* mode;
    std::vector<Foe> foes;
    int multi_attack;
    int expected;  // zone index of the target, -1 for none chosen
    // 1 when there is nothing to pick between, either because one opponent is in reach or because
    // the attack hits them all. enemy_to_attack then stays null, so such a case also has expected
    // = -1.
    int no_choice;
};

// The sequence matters, not just the set of cells: ties go to the lowest index here, so this table
// has to list the cells in the same order as the circle_1 zone does.
constexpr int kZone[6][2] = {{2, 3}, {2, 1}, {3, 2}, {1, 3}, {1, 1}, {1, 2}};

class TargetChoice : public ::testing::TestWithParam<TargetCase> {};

// Foes are put down in the order the case lists them, which in the tie cases differs from zone
// order. A choice that merely took the first unit created would fail there.
TEST_P(TargetChoice, AmongSeveralOpponents) {
    const TargetCase& tc = GetParam();
    UnitBoard b;
    b.build({"PPPPP", "PPPPP", "PPPPP", "PPPPP", "PPPPP"});
    b.units.target_select_mode = tc.mode;
    Unit k = test_kind("a", "circle_1");
    k.multi_attack = tc.multi_attack;
    BattleUnit* a = b.put(2, 2, 1, k);
    for (const Foe& f : tc.foes) {
        Unit e = test_kind("e", "none");
        e.weight_modifier = f.weight_modifier;
        BattleUnit* u = b.put(kZone[f.zone_index][0], kZone[f.zone_index][1], 2, e);
        u->order_for_show = f.order;
    }
    // attack_array fills enemies_in_los, and choose_enemy_to_attack picks from that list, so the
    // calls cannot be swapped. The size check makes sure that each foe was really in reach;
    // otherwise a wrong target could just mean a foe that was never seen.
    attack_array(*a, a->cell);
    ASSERT_EQ(a->enemies_in_los.size(), tc.foes.size());
    choose_enemy_to_attack(*a);
    EXPECT_EQ(a->next_attack_has_no_choice, tc.no_choice);
    if (tc.expected < 0) {
        EXPECT_EQ(a->enemy_to_attack, nullptr);
    } else {
        // The target is stored as a cell, not as a unit, hence the comparison with b.at().
        EXPECT_EQ(a->enemy_to_attack, b.at(kZone[tc.expected][0], kZone[tc.expected][1]));
    }
}

// Two cases traced: max_tie_first_in_zone_order has orders 6, 6 and 2 at zone indices 4, 1 and 2.
// The two sixes tie and index 1 comes before 4, so 1 is the target although 4 was listed first. In
// min_tie_first_in_zone_order both foes have order 1 at indices 5 and 3, so 3 wins.
INSTANTIATE_TEST_SUITE_P(
    Modes, TargetChoice,
    ::testing::Values(
        TargetCase{"max_acts_last", "max", {{0, 3}, {2, 7}, {4, 5}}, 0, 2, 0},
        TargetCase{"max_tie_first_in_zone_order", "max", {{4, 6}, {1, 6}, {2, 2}}, 0, 1, 0},
        TargetCase{"provoking_first", "max", {{0, 9}, {3, 2, 2.0}, {5, 1, 1.5}}, 0, 3, 0},
        TargetCase{"min_acts_first", "min", {{0, 3}, {2, 7}, {4, 5}}, 0, 0, 0},
        TargetCase{"min_tie_first_in_zone_order", "min", {{5, 1}, {3, 1}}, 0, 3, 0},
        TargetCase{"one_opponent_no_choice", "max", {{2, 4}}, 0, -1, 1},
        TargetCase{"multi_attack_hits_all", "max", {{0, 3}, {2, 7}}, 1, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With real turn numbers, "max" strikes the opponent that acts last: for side 2 the one
// furthest right.
TEST(TargetChoice, MaxStrikesTheOpponentThatActsLast) {
    UnitBoard b;
    b.build({"PPPPP", "PPPPP", "PPPPP"});
    BattleUnit* a = b.put(1, 1, 1, test_kind("a", "circle_1"));
    b.put(2, 1, 2, test_kind("x", "none"));  // position 5
    b.put(1, 0, 2, test_kind("y", "none"));  // position 2
    b.put(0, 1, 2, test_kind("z", "none"));  // position 1
    // The turn order is worked out first and then turned into the shown numbers that "max"
    // compares. Both must be done before unit_move_planning, which here gathers the opponents and
    // picks the target in one go.
    plr_turn_order(b.units);
    turn_order_for_show(b.units);
    unit_move_planning(*a);
    ASSERT_EQ(a->enemies_in_los.size(), 3u);
    ASSERT_NE(a->enemy_to_attack, nullptr);
    EXPECT_EQ(unit_on(a->enemy_to_attack)->type.letter, "x");
}

// Random choice is tested without depending on a seed: with weights 0 and 3 the whole draw belongs
// to the heavy unit, so its result is certain.
TEST(TargetChoice, RandomFollowsWeights) {
    UnitBoard b;
    b.build({"PPPPP", "PPPPP", "PPPPP"});
    b.units.target_select_mode = "random";
    BattleUnit* a = b.put(1, 1, 1, test_kind("a", "circle_1"));
    BattleUnit* light = b.put(2, 1, 2, test_kind("l", "none"));
    BattleUnit* heavy = b.put(1, 0, 2, test_kind("h", "none"));
    light->weight_secret_actual = 0;
    heavy->weight_secret_actual = 3;
    attack_array(*a, a->cell);
    // One draw could hit the heavy unit by luck; fifty in a row show that weight 0 is left out.
    // The candidate list is gathered once and reused, as choosing does not use it up.
    for (int i = 0; i < 50; ++i) {
        choose_enemy_to_attack(*a);
        ASSERT_EQ(a->enemy_to_attack, heavy->cell);
    }
    // Nobody weighs anything: the first candidate.
    heavy->weight_secret_actual = 0;
    // With a total weight of 0 there is nothing to draw from, yet a target must still come out, so
    // the front of the list is taken rather than none.
    choose_enemy_to_attack(*a);
    EXPECT_EQ(a->enemy_to_attack, a->enemies_in_los.front());
}

// --- damage ------------------------------------------------------------------------------------

struct DamageCase {
    int armor, hp, hits;
    int armor_after, hp_after;
    bool dead;
    // The letter tells armour (M) from hit points (H), and the number is the icon's place in the
    // whole row, armour included. With 2 armour and 1 hit point the third hit empties "H3". A
    // killing hit finds no full icon left, so the name from the hit before it stays.
    const char* shattered;  // the icon the last hit emptied
};

class Damage : public ::testing::TestWithParam<DamageCase> {};

// Armour goes first, then hit points; a unit dies once below 0.
TEST_P(Damage, ArmourThenHitPoints) {
    // Armour 2 and hit points 1, traced: hits one and two take the armour to 0, hit three takes
    // the hit points from 1 to 0 and the unit still stands, and hit four takes them to -1 and it
    // dies.
    const DamageCase& dc = GetParam();
    UnitBoard b;
    b.build({"PPP", "PPP"});
    Unit k = test_kind("v", "none");
    k.magic_armor = dc.armor;
    k.extra_hp = dc.hp;
    BattleUnit* v = b.put(1, 0, 2, k);
    EXPECT_EQ(v->current_armor, dc.armor);
    EXPECT_EQ(v->current_hp, dc.hp);
    for (int i = 0; i < dc.hits; ++i) {
        // unit_hurt only marks the hit as pending; unit_apply_damage takes the point and clears
        // the mark. The pair is called by hand here, so no frames run between hits and a unit
        // already below 0 is not removed before the checks.
        unit_hurt(*v);
        EXPECT_EQ(v->attacked, 1);
        unit_apply_damage(*v);
        EXPECT_EQ(v->attacked, 0);
        EXPECT_EQ(v->state, "hurt");
    }
    EXPECT_EQ(v->current_armor, dc.armor_after);
    EXPECT_EQ(v->current_hp, dc.hp_after);
    EXPECT_EQ(v->armor_icon_shattered, dc.shattered);
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.count_units(), dc.dead ? 0 : 1);
    // A death adds the kind's letter to frags; a survivor leaves it as it was.
    EXPECT_EQ(b.state.frags, dc.dead ? "v" : "");
}

INSTANTIATE_TEST_SUITE_P(Hits, Damage,
                         ::testing::Values(DamageCase{0, 0, 1, 0, -1, true, ""},
                                           DamageCase{1, 0, 1, 0, 0, false, "M1"},
                                           DamageCase{1, 0, 2, 0, -1, true, "M1"},
                                           DamageCase{1, 1, 1, 0, 1, false, "M1"},
                                           DamageCase{0, 2, 1, 0, 1, false, "H1"},
                                           DamageCase{0, 2, 2, 0, 0, false, "H2"},
                                           DamageCase{0, 2, 3, 0, -1, true, "H2"},
                                           DamageCase{2, 1, 3, 0, 0, false, "H3"},
                                           DamageCase{2, 1, 4, 0, -1, true, "H3"}));

// --- strikes and counterattacks ----------------------------------------------------------------

class Duel : public ::testing::Test {
  protected:
    // A fresh board for each test. Tests that loop over cases build a board of their own inside
    // the loop instead, since units left by one case would stand in the way of the next.
    void SetUp() override { b.build({"PPPPPP", "PPPPPP", "PPPPPP"}); }
    // Attacker and victim stand side by side in one row, on opposite sides, so each is within the
    // one-cell reach of a plain kind.
    BattleUnit* attacker(Unit k) { return b.put(1, 1, 1, std::move(k)); }
    BattleUnit* victim(Unit k) { return b.put(2, 1, 2, std::move(k)); }
    // Picks the landing entries out of the hook log, which makes the moment of impact visible from
    // outside: an empty result means that no hit has landed so far.
    std::vector<std::string> lands() {
        std::vector<std::string> out;
        for (const std::string& s : b.hooks.log) {
            if (s.starts_with("land ")) out.push_back(s);
        }
        return out;
    }
    UnitBoard b;
};

TEST_F(Duel, CounterattackIsMarkedBeforeThePendingHitLands) {
    BattleUnit* a = attacker(test_kind("a"));
    Unit vk = test_kind("b");
    vk.attack_back = 1;
    BattleUnit* v = victim(vk);
    attack_execute(*a, v->cell);
    // Both hits are pending, neither has landed: the victim strikes back although the hit it
    // takes will kill it.
    EXPECT_EQ(v->attacked, 1);
    // dmg_type holds the kind of the pending hit. Both units carry one while their hit points are
    // still untouched, which shows that the answer was settled inside attack_execute without a
    // frame in between.
    EXPECT_EQ(v->dmg_type, "damage");
    EXPECT_EQ(a->attacked, 1);
    EXPECT_EQ(a->dmg_type, "damage");
    EXPECT_EQ(v->current_hp, 0);
    EXPECT_EQ(a->current_hp, 0);
    EXPECT_EQ(a->state, "attacking");
    EXPECT_EQ(v->state, "attacking");
    EXPECT_EQ(a->attack_status, "success");
    EXPECT_EQ(v->attack_status, "success");

    // The hits land together, and only then do the units die.
    int frames = 0;
    while (lands().empty() && frames++ < 100) b.frame();
    // The loop stops after the first frame with any landing, so a count of 2 means that both hits
    // landed in that same frame. Both units are still counted because removal comes later. The
    // limit of 100 frames keeps a hit that never lands from hanging the test.
    EXPECT_EQ(lands().size(), 2u);
    EXPECT_EQ(b.count_units(), 2);
    EXPECT_LT(a->current_hp, 0);
    EXPECT_LT(v->current_hp, 0);
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.count_units(), 0);
}

// attack_back answers only while the unit has not attacked in this phase, which its attack_status
// tells; attack_back_infinite ignores that. In two_infinite_end the attacker strikes, the victim
// answers, the attacker answers that, and the victim has had its turn: 1 hit on the attacker, 2 on
// the victim.
TEST_F(Duel, CounterattackRules) {
    struct Case {
        const char* name;
        int attack_back, infinite;
        const char* victim_status;
        int attacker_infinite;
        int hits_on_attacker, hits_on_victim;
    };
    const Case cases[] = {
        {"no_attack_back", 0, 0, "ready", 0, 0, 1},
        {"attack_back", 1, 0, "ready", 0, 1, 1},
        {"already_attacked_this_phase", 1, 0, "success", 0, 0, 1},
        {"infinite_even_after_attacking", 0, 1, "success", 0, 1, 1},
        // Both strike back without limit: each does so once and the chain ends.
        {"two_infinite_end", 0, 1, "ready", 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitBoard d;
        d.build({"PPPPPP", "PPPPPP", "PPPPPP"});
        Unit ak = test_kind("a");
        // Five hit points on both sides keep everyone alive, so the number of hits taken is simply
        // 5 minus what is left.
        ak.extra_hp = 5;
        ak.attack_back_infinite = c.attacker_infinite;
        Unit vk = test_kind("b");
        vk.extra_hp = 5;
        vk.attack_back = c.attack_back;
        vk.attack_back_infinite = c.infinite;
        BattleUnit* a = d.put(1, 1, 1, ak);
        BattleUnit* v = d.put(2, 1, 2, vk);
        // Set after put and before the attack, to play a victim that has already used its attack.
        v->attack_status = c.victim_status;
        attack_execute(*a, v->cell);
        ASSERT_TRUE(d.settle());
        EXPECT_EQ(5 - a->current_hp, c.hits_on_attacker);
        EXPECT_EQ(5 - v->current_hp, c.hits_on_victim);
    }
}

// Hitting several at once: each victim is struck and strikes back in turn.
TEST_F(Duel, EveryVictimStrikesBackOnce) {
    Unit ak = test_kind("a", "circle_1");
    ak.multi_attack = 1;
    ak.attack_type = "multi";
    ak.extra_hp = 3;
    BattleUnit* a = b.put(2, 1, 1, ak);
    Unit vk = test_kind("v", "circle_1");
    vk.attack_back = 1;
    vk.extra_hp = 1;
    BattleUnit* v1 = b.put(3, 1, 2, vk);
    BattleUnit* v2 = b.put(1, 1, 2, vk);
    attack_array(*a, a->cell);
    choose_enemy_to_attack(*a);
    // With multi_attack there is no single target to choose, so the whole list in enemies_in_los
    // goes to attack_execute_all.
    ASSERT_EQ(a->next_attack_has_no_choice, 1);
    attack_execute_all(*a, a->enemies_in_los);
    EXPECT_EQ(v1->dmg_type, "damage");
    EXPECT_EQ(v2->dmg_type, "damage");
    EXPECT_EQ(a->dmg_type, "damage");
    // A unit can hold two pending hits at once, the second in dmg_type2. If both shared one field,
    // one of the strikes back would be lost and the attacker would end on 2 instead of 1.
    EXPECT_EQ(a->dmg_type2, "damage");  // two strikes back, both pending
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(a->current_hp, 1);
    EXPECT_EQ(v1->current_hp, 0);
    EXPECT_EQ(v2->current_hp, 0);
}

// Each target of a multiple attack starts a chain of its own: an attacker that always strikes
// back answers every victim's counterattack, not only the first one's.
TEST_F(Duel, EveryTargetHasItsOwnChain) {
    Unit ak = test_kind("a", "circle_1");
    ak.multi_attack = 1;
    ak.attack_type = "multi";
    ak.attack_back_infinite = 1;
    ak.extra_hp = 5;
    BattleUnit* a = b.put(2, 1, 1, ak);
    Unit vk = test_kind("v", "circle_1");
    vk.attack_back = 1;
    vk.extra_hp = 5;
    BattleUnit* v1 = b.put(3, 1, 2, vk);
    BattleUnit* v2 = b.put(1, 1, 2, vk);
    attack_array(*a, a->cell);
    ASSERT_EQ(a->enemies_in_los.size(), 2u);
    // If answering were limited to once per attack rather than once per target, the second victim
    // would lose 1 point instead of 2.
    attack_execute_all(*a, a->enemies_in_los);
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(5 - a->current_hp, 2);   // one counterattack from each victim
    EXPECT_EQ(5 - v1->current_hp, 2);  // the strike and the answer to its counterattack
    EXPECT_EQ(5 - v2->current_hp, 2);
}

// The advance is decided once the counterattack is over: a victim that survives the hit but
// dies of its own counterattack leaves its cell to the attacker. With several targets the last
// one decides, and the attack adds one step at most.
TEST_F(Duel, AdvanceIsDecidedAfterTheCounterattack) {
    struct Case {
        const char* name;
        std::vector<int>
            victims;  // per target: 0 survives, 1 dies of the hit, 2 of its strike back
        int attacker_infinite;
        int advance;
        int advance_target;  // index of the target whose cell is entered
    };
    const Case cases[] = {
        {"dies_of_its_own_counterattack", {2}, 0, 1, 0},
        {"survives", {0}, 0, 0, -1},
        {"answered_again_still_one_step", {1}, 1, 1, 0},
        {"last_survives", {1, 0}, 0, 0, -1},
        {"last_dies", {0, 1}, 0, 1, 1},
        {"both_die_last_decides", {1, 1}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitBoard d;
        d.build({"PPPPPP", "PPPPPP", "PPPPPP"});
        Unit ak = test_kind("a", "circle_1");
        ak.advance_after_attack = 1;
        ak.attack_back_infinite = c.attacker_infinite;
        ak.extra_hp = 5;
        BattleUnit* a = d.put(2, 1, 1, ak);
        const int spots[2][2] = {{3, 1}, {1, 1}};
        std::vector<o_cell*> targets;
        for (std::size_t i = 0; i < c.victims.size(); ++i) {
            Unit vk = test_kind("v", "circle_1");
            // A unit with 0 hit points dies of the hit, one with 2 is left with 1. Kind 2
            // therefore lives through the hit and dies only because death_after_attack follows its
            // own strike back.
            vk.extra_hp = c.victims[i] == 1 ? 0 : 2;
            vk.attack_back = c.victims[i] != 0 ? 1 : 0;
            vk.death_after_attack = c.victims[i] == 2;
            targets.push_back(d.put(spots[i][0], spots[i][1], 2, vk)->cell);
        }
        // The path starts with the cell the unit stands on, and the advance adds the victim's cell
        // behind it. Starting from a known path of one cell lets the comparison below catch a
        // second step added by mistake.
        a->step_order = {a->cell};
        attack_execute_all(*a, targets);
        // Read before any frame has run: the advance is worked out from the outcome of the pending
        // hits, not from units that have already left the board. In last_survives the first target
        // dies, but the second does not, so no step is added.
        EXPECT_EQ(a->advance_after_attack_possible, c.advance);
        std::vector<o_cell*> expected = {a->cell};
        if (c.advance_target >= 0) expected.push_back(targets[c.advance_target]);
        EXPECT_EQ(a->step_order, expected);
    }
}

// The front_12 attacker hits from two cells away, while the victim reaches only one. Being willing
// to strike back is not enough; the victim takes its hit unanswered and dies, leaving one unit.
TEST_F(Duel, CounterattackNeedsTheAttackerInItsZone) {
    Unit ak = test_kind("a", "front_12");
    BattleUnit* a = b.put(0, 1, 1, ak);
    Unit vk = test_kind("b");  // reaches one cell only
    vk.attack_back = 1;
    BattleUnit* v = victim(vk);
    attack_execute(*a, v->cell);
    EXPECT_EQ(a->attacked, 0);
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.count_units(), 1);
}

TEST_F(Duel, AttackOnAnEmptyCellDoesNothing) {
    BattleUnit* a = attacker(test_kind("a"));
    // The failed attack must not use up the unit's turn, so its status stays "ready" and it can
    // still strike later.
    attack_execute(*a, b.at(2, 1));
    EXPECT_EQ(a->state, "idle");
    EXPECT_EQ(a->attack_status, "ready");
}

// Mild hits: a push, a weakening, a poison; never on a convoy member, which is hurt instead.
TEST_F(Duel, MildHits) {
    struct Case {
        const char* name;
        int push, weaken, poison1, poison2;
        int road_user, non_pushable;
        const char* victim_at;
        int hp_lost;
        const char* boost;
    };
    const Case cases[] = {
        {"push", 1, 0, 0, 0, 0, 0, "3,1", 0, ""},
        {"push_non_pushable_no_harm", 1, 0, 0, 0, 0, 1, "2,1", 0, ""},
        {"push_convoy_hurts", 1, 0, 0, 0, 1, 0, "2,1", 1, ""},
        {"weaken", 0, 1, 0, 0, 0, 0, "2,1", 0, "weaken999"},
        {"poison_1", 0, 0, 1, 0, 0, 0, "2,1", 0, "poison1"},
        {"poison_2", 0, 0, 0, 1, 0, 0, "2,1", 0, "poison2"},
        {"poison_convoy_hurts", 0, 0, 1, 0, 1, 0, "2,1", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitBoard d;
        d.build({"PPPPPP", "PPPPPP", "PPPPPP"});
        Unit ak = test_kind("a");
        ak.push_instead_hurt = c.push;
        ak.weaken_instead_hurt = c.weaken;
        ak.poison1_instead_hurt = c.poison1;
        ak.poison2_instead_hurt = c.poison2;
        Unit vk = test_kind("b", "none");
        vk.extra_hp = 3;
        vk.road_user = c.road_user;
        vk.non_pushable = c.non_pushable;
        BattleUnit* a = d.put(1, 1, 1, ak);
        BattleUnit* v = d.put(2, 1, 2, vk);
        attack_execute(*a, v->cell);
        ASSERT_TRUE(d.settle());
        EXPECT_EQ(UnitBoard::where(v), c.victim_at);
        EXPECT_EQ(3 - v->current_hp, c.hp_lost);
        std::string boosts;
        // Effect and duration are joined into one text, so "poison2" is the effect poison for 2.
        // An unexpected extra boost would lengthen the text and fail the case, and an empty text
        // means no boost at all.
        for (const Boost& bo : v->boosts) boosts += bo.effect + std::to_string(bo.duration);
        EXPECT_EQ(boosts, c.boost);
    }
}

// The direction of a push is part of dmg_type and depends on where the victim stands seen from the
// attacker. Two victims of one attack get different directions, so it has to be worked out per
// victim.
TEST_F(Duel, PushDirectionFollowsTheVictimsSide) {
    Unit ak = test_kind("a", "circle_1");
    ak.push_instead_hurt = 1;
    BattleUnit* a = b.put(2, 1, 1, ak);
    BattleUnit* up_left = b.put(2, 0, 2, test_kind("u", "none"));
    BattleUnit* down_right = b.put(3, 2, 2, test_kind("d", "none"));
    attack_execute_all(*a, {up_left->cell, down_right->cell});
    EXPECT_EQ(up_left->dmg_type, "push_4");
    EXPECT_EQ(down_right->dmg_type, "push_3");
}

// Advancing: into the cell of a victim the hit kills; after a push only into a free cell.
TEST_F(Duel, AdvanceAfterTheKill) {
    Unit ak = test_kind("a");
    ak.advance_after_attack = 1;
    BattleUnit* a = attacker(ak);
    BattleUnit* v = victim(test_kind("b", "none"));
    o_cell* c = v->cell;
    a->step_order = {a->cell};
    attack_execute(*a, c);
    EXPECT_EQ(a->advance_after_attack_possible, 1);
    ASSERT_EQ(a->step_order.size(), 2u);
    EXPECT_EQ(a->step_order[1], c);
    // The dead victim has to leave first: the advance goes only into a free cell, and until the
    // board has settled the victim still stands there.
    ASSERT_TRUE(b.settle());
    unit_move_execute(*a, 1);
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(a->cell, c);

    // A survivor stops the advance.
    Unit tough = test_kind("t", "none");
    tough.extra_hp = 1;
    b.put(3, 1, 2, tough);
    // The path from the first advance is replaced by the current cell, so the size check below
    // counts only what this attack adds. The tough unit goes from 1 to 0 and stands, so the flag
    // must read 0 although the first attack had set it to 1.
    a->step_order = {a->cell};
    attack_execute(*a, b.at(3, 1));
    EXPECT_EQ(a->advance_after_attack_possible, 0);
    EXPECT_EQ(a->step_order.size(), 1u);
}

// The advance is granted when the attack is made, but whether the cell is free is found out only
// when the unit moves. That is why both cases expect the flag to be 1 and yet end in different
// places.
TEST_F(Duel, AdvanceAfterAPushOnlyIntoAFreeCell) {
    for (int non_pushable = 0; non_pushable <= 1; ++non_pushable) {
        SCOPED_TRACE(non_pushable);
        UnitBoard d;
        d.build({"PPPPPP", "PPPPPP", "PPPPPP"});
        Unit ak = test_kind("a");
        ak.advance_after_attack = 1;
        ak.push_instead_hurt = 1;
        // Set so that the attacker could shove units while moving; even so, the advance must not
        // push a victim that has kept its cell.
        ak.can_push = 1;
        Unit vk = test_kind("b", "none");
        vk.non_pushable = non_pushable;
        BattleUnit* a = d.put(1, 1, 1, ak);
        BattleUnit* v = d.put(2, 1, 2, vk);
        o_cell* c = v->cell;
        a->step_order = {a->cell};
        attack_execute(*a, c);
        ASSERT_EQ(a->advance_after_attack_possible, 1);  // a 0/0 unit counts as killed
        ASSERT_TRUE(d.settle());
        unit_move_execute(*a, 1);
        ASSERT_TRUE(d.settle());
        if (non_pushable) {
            EXPECT_EQ(UnitBoard::where(a), "1,1");  // never shares, never shoves
            EXPECT_EQ(UnitBoard::where(v), "2,1");
        } else {
            EXPECT_EQ(UnitBoard::where(a), "2,1");
            EXPECT_EQ(UnitBoard::where(v), "3,1");
        }
    }
}

// The victim has 0 hit points and dies of the hit, which would normally open its cell. Its spawn
// will take that same cell, so the advance has to be refused already when the attack is made.
TEST_F(Duel, NoAdvanceWhereTheVictimsSpawnWouldStand) {
    Unit ak = test_kind("a");
    ak.advance_after_attack = 1;
    BattleUnit* a = attacker(ak);
    Unit vk = test_kind("b", "none");
    vk.spawn_after_death = test_kind("s", "none");
    victim(vk);
    a->step_order = {a->cell};
    attack_execute(*a, b.at(2, 1));
    EXPECT_EQ(a->advance_after_attack_possible, 0);
}

TEST_F(Duel, DeathAfterAttack) {
    Unit ak = test_kind("a");
    ak.death_after_attack = 1;
    ak.extra_hp = 2;
    BattleUnit* a = attacker(ak);
    Unit vk = test_kind("b", "none");
    vk.extra_hp = 2;
    BattleUnit* v = victim(vk);
    attack_execute(*a, v->cell);
    // The attacker is below 0 as soon as attack_execute returns, but its hit is already pending
    // and still lands: the victim goes from 2 to 1 and is the one unit left.
    EXPECT_LT(a->current_hp, 0);
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(v->current_hp, 1);
    EXPECT_EQ(b.count_units(), 1);
}

// --- starting an attack ------------------------------------------------------------------------

TEST(AttackStart, OngoingOnlyWithSomethingToShow) {
    UnitBoard b;
    b.build({"PPPPPP", "PPPPPP"});
    BattleUnit* a = b.put(1, 0, 1, test_kind("a"));
    Unit still = test_kind("s");
    // With no speed the unit goes through its attack phase even when nobody is in reach, unlike
    // the mobile one beside it, which ends at once with "no_targets".
    still.move_speed = 0;
    BattleUnit* s = b.put(1, 1, 1, still);
    attack(*a);
    attack(*s);
    EXPECT_EQ(a->attack_status, "no_targets");
    EXPECT_EQ(s->attack_status, "ongoing");  // a unit that cannot move shows its zone
    b.put(2, 0, 2, test_kind("e"));
    // A leftover value from an earlier attack, so that the 0 below can only come from attack()
    // restarting the animation.
    b.units.anim_attk_phase = 10;
    attack(*a);
    EXPECT_EQ(a->attack_status, "ongoing");
    EXPECT_EQ(b.units.anim_attk_phase, 0);
    // Starting an attack does not pick the target; that is left to the planning or to
    // choose_enemy_to_attack.
    EXPECT_EQ(a->enemy_to_attack, nullptr);
}

TEST(AttackStart, SummonerQueuesItsSpawn) {
    for (const char* tune : {"", "EASY", "HARDEST"}) {
        SCOPED_TRACE(tune);
        UnitBoard b;
        b.build({"PPPPPP", "PPPPPP"});
        b.state.game_turn = 1;
        b.state.spawn_tune_mode = tune;
        Unit k = test_kind("m", "none");
        k.attack_type = "spawn";
        k.spawn_instead_attack = test_kind("i", "none");
        k.death_after_attack = 1;
        BattleUnit* m = b.put(4, 0, 2, k);
        attack(*m);
        // A summoner's animation starts at phase 3, not at 0 as for a strike.
        EXPECT_EQ(b.units.anim_attk_phase, 3);
        // A summoner has no victim, so a null target cell is valid for it.
        attack_execute(*m, nullptr);
        ASSERT_TRUE(b.settle());
        // Guards the reads of entry 1 in both lists. Units and modes are kept side by side: the
        // same index gives the summoned kind and the mode it is deployed with, "3" for EASY, "1"
        // for HARDEST and "2" for the remaining case.
        ASSERT_GT(b.state.ai_deploy_units_full_list.size(), 1u);
        EXPECT_EQ(b.state.ai_deploy_units_full_list[1], "i");
        const std::string want = std::string(tune) == "EASY"      ? "3"
                                 : std::string(tune) == "HARDEST" ? "1"
                                                                  : "2";
        EXPECT_EQ(b.state.ai_deploy_modes_full_list[1], want);
        EXPECT_EQ(b.count_units(), 0);  // it died after summoning
    }
}

// --- deaths --------------------------------------------------------------------------------------

TEST(UnitDeath, PlayersUnitWithSpawnLeavesACardAndAnAlly) {
    UnitBoard b;
    b.build({"PPPP", "PPPP"});
    b.state.mana = 0;
    Unit k = test_kind("a", "none");
    k.spawn_after_death = test_kind("s", "none");
    k.mana_for_kill = 2;
    BattleUnit* u = b.put(1, 0, 1, k);
    // Number and cell are noted before the kill, because the unit is gone once the board has
    // settled and its pointer must not be read then.
    const int id = u->unit_id;
    o_cell* c = u->cell;
    unit_kill(*u);
    ASSERT_TRUE(b.settle());
    // One death gives two things: the unit's own card goes back to the player's pool, and its
    // spawn stands on the cell as an ally of player 3, a new unit with a number of its own. The
    // mana for the kill is paid as well, taking 0 to 2.
    ASSERT_EQ(b.state.unit_pool[1]->size(), 1u);
    EXPECT_EQ((*b.state.unit_pool[1])[0].letter, "a");
    ASSERT_EQ(b.count_units(), 1);
    BattleUnit* ally = unit_on(c);
    ASSERT_NE(ally, nullptr);
    EXPECT_EQ(ally->type.letter, "s");
    EXPECT_EQ(ally->player, 3);
    EXPECT_EQ(ally->orig_player, 3);
    EXPECT_EQ(ally->just_spawned, 1);
    EXPECT_NE(ally->unit_id, id);
    EXPECT_EQ(b.state.mana, 2);
    EXPECT_EQ(b.state.frags_all_sides, "a");
    unit_move_planning(*ally);
    EXPECT_EQ(ally->step_order.size(), 1u);  // it does not act until the next turn
}

TEST(UnitDeath, ControlledEnemySpawnsForThePlayer) {
    UnitBoard b;
    b.build({"PPPP", "PPPP"});
    Unit k = test_kind("e", "none");
    k.spawn_after_death = test_kind("s", "none");
    BattleUnit* u = b.put(1, 0, 2, k);
    // Only player and side change, as when control is taken; where the unit came from is left
    // alone. The spawn follows whoever holds the unit at its death, while the card depends on its
    // origin.
    u->player = 1;  // under control
    u->side = 1;
    unit_kill(*u);
    ASSERT_TRUE(b.settle());
    BattleUnit* s = unit_on(b.at(1, 0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->player, 3);
    EXPECT_TRUE(b.state.unit_pool[1]->empty());  // it was never the player's card
}

TEST(UnitDeath, PushedOffNeverSpawnsAndNotReturnableStaysGone) {
    UnitBoard b;
    b.build({"PPPP", "PPPP"});
    Unit k = test_kind("a", "none");
    k.spawn_after_death = test_kind("s", "none");
    BattleUnit* u = b.put(3, 0, 1, k);
    // Column 3 is the last one on this board, so a single push to the right takes the unit off it.
    // It still returns as a card, but there is no cell left for a spawn to stand on.
    u->push_starter = 0;
    push_unit(*u, 2);  // off the right edge
    Unit gone = test_kind("g", "none");
    gone.not_returnable = 1;
    BattleUnit* g = b.put(0, 1, 1, gone);
    unit_kill(*g);
    ASSERT_TRUE(b.settle());
    EXPECT_EQ(b.count_units(), 0);
    ASSERT_EQ(b.state.unit_pool[1]->size(), 1u);  // the pushed unit's card only
    EXPECT_EQ((*b.state.unit_pool[1])[0].letter, "a");
}

// The check runs during a frame, not when the tile changes. Phases 0, 3 and 5 must kill and phase
// 6 must not, which puts the limit between 5 and 6. With 0 hit points, one point of loss is enough
// to show as a value below 0.
TEST(UnitDeath, TerrainItCannotStandOnKillsInThePlayersPhases) {
    for (int phase : {0, 3, 5, 6}) {
        SCOPED_TRACE(phase);
        UnitBoard b;
        b.build({"PPP", "PPP"});
        b.state.game_phase = phase;
        BattleUnit* u = b.put(1, 0, 1, test_kind("a", "none"));
        b.at(1, 0)->type = *tile_type("L");  // a tile swap under it
        b.frame();
        EXPECT_EQ(u->current_hp < 0, phase <= 5);
    }
}

// The row of armour and hit-point icons over a unit.
TEST(UnitLooks, HitPointRow) {
    UnitBoard b;
    b.build({"PPP", "PPP"});
    Unit k = test_kind("a", "none");
    k.magic_armor = 1;
    k.extra_hp = 2;
    BattleUnit* u = b.put(1, 0, 1, k);
    u->current_armor = 0;
    u->current_hp = 1;
    b.frame();
    EXPECT_EQ(u->hp_string,
              "[c_fuchsia][s_armor_icon_empty][/c][c_white][s_armor_icon_empty][/c]"
              "[c_white][s_armor_icon][/c][s_armor_icon_ending]");
    b.state.game_phase = 6;  // banners show none
    b.frame();
    EXPECT_EQ(u->hp_string, "");
    BattleUnit* plain = b.put(0, 1, 1, test_kind("p", "none"));
    // Back to a phase that shows rows, so that the empty text comes from the unit having neither
    // armour nor hit points and not from the phase.
    b.state.game_phase = 0;
    b.frame();
    EXPECT_EQ(plain->hp_string, "");
}

// The texts over a unit follow what they show from one frame to the next, back and forth.
TEST(UnitLooks, TextsFollowEveryChange) {
    UnitBoard b;
    b.build({"PPP", "PPP"});
    Unit k = test_kind("a", "none");
    k.magic_armor = 1;
    k.extra_hp = 1;
    BattleUnit* u = b.put(1, 0, 1, k);
    const std::string full = "[c_fuchsia][s_armor_icon][/c][c_white][s_armor_icon][/c]"
                             "[s_armor_icon_ending]";
    const std::string hit = "[c_fuchsia][s_armor_icon_empty][/c][c_white][s_armor_icon][/c]"
                            "[s_armor_icon_ending]";
    struct Step {
        int phase, armor, hp, order;
        std::size_t boosts;
        std::string row, number, boosts_text;
    };
    // The steps are built to catch a text kept too long. The second repeats the first, so an
    // unchanged unit must keep its texts. The fourth changes the phase and the order, which blanks
    // row and number but not the boost count; the fifth returns to phase 0 and the row must come
    // back with the armour unchanged. Order 0 shows as no number, while 0 boosts show as "0".
    const Step steps[] = {
        {0, 1, 1, 3, 0, full, "3", "0"},  {0, 1, 1, 3, 0, full, "3", "0"},
        {0, 0, 1, 12, 2, hit, "12", "2"}, {7, 0, 1, 0, 2, "", "", "2"},
        {0, 0, 1, 0, 1, hit, "", "1"},    {0, 1, 1, 1, 0, full, "1", "0"},
    };
    for (const Step& st : steps) {
        b.state.game_phase = st.phase;
        u->current_armor = st.armor;
        u->current_hp = st.hp;
        u->order_for_show = st.order;
        // Only the number of boosts is shown, so default entries will do.
        u->boosts.resize(st.boosts);
        b.frame();
        EXPECT_EQ(u->hp_string, st.row) << "phase " << st.phase << " armour " << st.armor;
        EXPECT_EQ(u->order_for_show_str, st.number) << "order " << st.order;
        EXPECT_EQ(u->boosts_length, st.boosts_text);
    }
    u->state = "hurt";  // a hit hides the row until it is over
    b.frame();
    EXPECT_EQ(u->hp_string, "");
}

// While the player plans, the hovered unit shows what it will do.
TEST(UnitLooks, HoveredUnitShowsItsPlan) {
    // Reports each unit as hovered, so both plans show at once without a mouse. It is declared
    // before the board, which keeps a pointer to it, and so outlives it.
    struct Hover : test::LogHooks {
        bool unit_hovered(const BattleUnit&) override { return true; }
    } hover;
    UnitBoard b;
    b.units.hooks = &hover;
    b.build({"PPPPP", "PPPPP"});
    b.state.game_phase = 0;
    BattleUnit* walker = b.put(0, 0, 1, test_kind("w"));
    BattleUnit* striker = b.put(1, 1, 1, test_kind("s"));
    b.put(2, 1, 2, test_kind("e", "none"));
    // The walker has no enemy within reach and plans a step, so it wears the move figure. The
    // striker stands next to the enemy and plans a strike, so its own figure is hidden while the
    // plan is shown.
    unit_move_planning(*walker);
    unit_move_planning(*striker);
    b.frame();
    EXPECT_EQ(walker->sprite_index, walker->figure(UnitPose::move));
    EXPECT_EQ(walker->hidden_for_plan, 0);
    EXPECT_EQ(striker->hidden_for_plan, 1);
    b.scene.run_draw_world();  // headless: the draw events run and draw nothing
    b.scene.run_draw_gui();
    // Leaving the planning phase has to undo both effects within one frame, or a unit would stay
    // hidden while it acts.
    b.state.game_phase = 1;  // not while units act
    b.frame();
    EXPECT_EQ(walker->sprite_index, walker->figure(UnitPose::idle));
    EXPECT_EQ(striker->hidden_for_plan, 0);
}

// --- landing -----------------------------------------------------------------------------------

TEST(UnitLanding, PicksUpTheChest) {
    for (int player : {1, 2}) {
        SCOPED_TRACE(player);
        UnitBoard b;
        b.build({"PPPP", "PPPP"});
        b.state.chest_pool.resize(1);
        b.state.chest_pool[0].status = "F";
        b.state.chest_pool[0].cell = b.at(2, 0);
        // The number on a cell is the pool index plus one, so entry 0 is chest 1 and 0 is left to
        // mean no chest. Pool entry and cell refer to each other, and both must be set up.
        b.at(2, 0)->chest_id = 1;
        Unit k = test_kind("a", "none");
        BattleUnit* u = b.put(player == 1 ? 1 : 3, 0, player, k);
        unit_move_planning(*u);
        // The two sides walk towards each other's edge, so the starting columns 1 and 3 both lead
        // onto column 2. Checking the path first makes sure that the unit really enters the
        // chest's cell.
        ASSERT_EQ(UnitBoard::path(*u), player == 1 ? "1,0 2,0" : "3,0 2,0");
        unit_move_execute(*u, 1);
        ASSERT_TRUE(b.settle());
        // The status tells who took the chest: "E" for player 1 and "K" for player 2. In both
        // cases the cell is cleared, so it cannot be picked up twice.
        EXPECT_EQ(b.state.chest_pool[0].status, player == 1 ? "E" : "K");
        EXPECT_EQ(b.at(2, 0)->chest_id, 0);
    }
}

TEST(UnitLanding, DropInEndsOnItsCell) {
    UnitBoard b;
    b.build({"PPPP", "PPPP"});
    BattleUnit* u = b.put(2, 1, 3, test_kind("T", "none"));
    u->start_dropping();
    EXPECT_EQ(u->state, "dropping");
    EXPECT_EQ(u->wait_for_anim, 1);
    ASSERT_TRUE(b.settle());
    // The unit must end exactly on the cell's position and at full height again, as any remainder
    // of the drop or of the squash on landing would stay visible.
    EXPECT_DOUBLE_EQ(u->x, b.at(2, 1)->x);
    EXPECT_DOUBLE_EQ(u->y, b.at(2, 1)->y);
    EXPECT_DOUBLE_EQ(u->image_yscale, 1);

    // A drop its creator set up starts where the unit was put, also for a unit made on the
    // board without the battle and taken in afterwards.
    BattleUnit* v = b.scene.create<BattleUnit>("Units", 0, 0);
    v->type = test_kind("t", "none");
    v->player = v->orig_player = 3;
    // The cell has to be taken before the start of the drop is set, since that position is
    // reckoned from v->cell.
    v->take_cell(b.at(1, 0));
    adopt_board_units(b.units);
    EXPECT_EQ(v->battle, &b.units);
    // The creator's start point, left of the cell and far above it. After one frame the unit must
    // still be left of its cell and more than 100 above it; a drop that began afresh at a place of
    // its own would lose this offset.
    v->x = v->cell->x - 200;
    v->y = -500;
    v->state = "dropping";
    v->move_val = 0;
    v->wait_for_anim = 1;
    b.frame();
    EXPECT_LT(v->x, v->cell->x);
    EXPECT_LT(v->y, v->cell->y - 100);
    ASSERT_TRUE(b.settle());
    EXPECT_DOUBLE_EQ(v->x, b.at(1, 0)->x);
}

}  // namespace
}  // namespace kv
