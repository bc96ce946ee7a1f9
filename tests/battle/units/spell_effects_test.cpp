/*
 * Casts spells by their codes through spell_apply and checks what they leave on the board: boosts,
 * points, positions, resources, plans and the order of the visual calls. SpellBoard registers its
 * own kinds, connects the log and the boost services, and sets known amounts of mana, sparks and
 * cooldowns. The tables pair a setup with its expected result around one cast at (2, 1), while the
 * later tests follow longer effects such as replanning and returning auras. Kinds live in a global
 * registry that each board fills and clears, and services must be installed before the first cast.
 */
#include "battle/units/spell_effects.h"

#include <gtest/gtest.h>

#include <functional>

#include "battle/controller/helpers.h"
#include "battle/controller/replan.h"
#include "battle/fixtures/unit_board.h"
#include "battle/units/boosts.h"

namespace kv {
namespace {

// Common base for the kinds below: one step, one point and one attacked cell ahead. Expected
// numbers in the tables are worked out from these values.
void fighter(Unit& u) {
    u.preferred_passability = kPassPlain;
    u.unpreferred_passability = kPassForest;
    u.spawn_preferences = kPassPlain;
    u.move_speed = 1;
    u.extra_hp = 1;
    apply_atk_zone(u, "front_1");
}
void register_kinds() {
    clear_unit_kinds();
    register_unit_kind("a", fighter);
    register_unit_kind("i", fighter);  // what "summon_i" calls
    // What bunnification turns a unit into. With no points and a speed of 2 it differs from every
    // other kind here, so the change is easy to tell.
    register_unit_kind("Й", [](Unit& u) {
        fighter(u);
        u.extra_hp = 0;
        u.move_speed = 2;
    });
    // The convoy kind. Two points let it survive strong poison with one left, and "none" has to
    // follow fighter to replace its zone.
    register_unit_kind("c", [](Unit& u) {
        fighter(u);
        u.road_user = 1;
        u.extra_hp = 2;
        apply_atk_zone(u, "none");
    });
    register_unit_kind("g", [](Unit& u) {
        fighter(u);
        u.cant_be_targeted = 1;
    });
    // Stands next to the tornado to show that a push leaves it in place.
    register_unit_kind("n", [](Unit& u) {
        fighter(u);
        u.non_pushable = 1;
    });
    register_unit_kind("l", [](Unit& u) {
        fighter(u);
        u.give_feat_spd1 = 1;
    });
    // The kind with both sorts of protection, one magic and three ordinary points, so a test can
    // tell which of them a spell takes.
    register_unit_kind("h", [](Unit& u) {
        fighter(u);
        u.magic_armor = 1;
        u.extra_hp = 3;
    });
}

// All visual calls end in one list, so tests can compare the order of different sorts of effects
// and use front and back for the first and last thing shown.
class CastLog : public RulesVisuals {
  public:
    std::vector<std::string> log;
    static std::string at(const o_cell& c) {
        return std::to_string(c.grid_x) + "," + std::to_string(c.grid_y);
    }
    // The offset is written only when it is not 0, cut to a whole number: the second pop-up of
    // freeze ends in " dy-30".
    void boost_popup(o_cell& c, const std::string& sprite, int dir, double dy) override {
        log.push_back((dir > 0 ? "+" : "-") + sprite + "@" + at(c) +
                      (dy != 0 ? " dy" + std::to_string(static_cast<int>(dy)) : ""));
    }
    void remove_popups(const o_cell* c) override {
        log.push_back(c ? "clear@" + at(*c) : "clear all");
    }
    void spell_effect(o_cell& c, const std::string& sprite) override {
        log.push_back("effect " + sprite + "@" + at(c));
    }
    // Takes the letter from the old look handed in, since by now the cell itself may already have
    // its new type.
    void overlay2_play(o_cell& c, const std::string& state, const CellOldLook& old) override {
        log.push_back(state + "@" + at(c) + " from " + old.tile.letter);
    }
    void sparks_fly(o_cell& c, int n) override {
        log.push_back(std::to_string(n) + " sparks@" + at(c));
    }
    void armor_point_lost(BattleUnit&, int k, int n) override {
        log.push_back("armour " + std::to_string(k) + "/" + std::to_string(n));
    }
};

// As members are destroyed in reverse order, vis outlives the rules that point to it.
struct SpellBoard : test::UnitBoard {
    CastLog vis;
    BattleRules rules{units};
    SpellBoard() {
        register_kinds();
        rules.visuals = &vis;
        install_boost_services(rules, &hooks);
        build({"PPPPPP", "PPPPPP", "PPPPPP"});
        // The starting amounts are part of the expectations: the spark cases count from 1, and the
        // payment test subtracts from 8.
        state.mana = 8;
        state.energy_sparks = 1;
        state.spells_cd = "0000";
    }
    ~SpellBoard() { clear_unit_kinds(); }
    BattleUnit* put_kind(int col, int row, int player, const char* code) {
        return put(col, row, player, *unit_type(code));
    }
    // Goes straight to spell_apply with an unchecked lookup, so the code must name a known spell
    // and the cell must be on the board.
    void cast(const char* code, int col, int row) {
        spell_apply(rules, *at(col, row), *spell_type(code));
    }
    // Compares the effect name alone. An aura and a cast boost of the same effect both count,
    // whatever their duration or giver.
    bool holds(const BattleUnit* u, const std::string& effect) const {
        for (const Boost& b : u->boosts) {
            if (b.effect == effect) return true;
        }
        return false;
    }
};

// ---- boost spells ----------------------------------------------------------------------------

struct BoostSpellCase {
    const char* spell;
    // Compared as a whole list, so order, durations and the giver id 0 count too.
    std::vector<Boost> boosts;  // what the target holds afterwards
    std::vector<std::string> popups;
};

class BoostSpell : public ::testing::TestWithParam<BoostSpellCase> {};

TEST_P(BoostSpell, AddsItsTemplateWithGainedPopups) {
    const BoostSpellCase& c = GetParam();
    SpellBoard b;
    BattleUnit* u = b.put_kind(2, 1, 1, "a");
    // Placing a unit may already have logged something; only the cast should be judged.
    b.vis.log.clear();
    b.cast(c.spell, 2, 1);
    EXPECT_EQ(u->boosts, c.boosts);
    std::vector<std::string> popups;
    for (const std::string& s : b.vis.log) {
        // Keeps gained and lost pop-ups and drops the clearing entries, which are not the subject
        // of this table.
        if (s[0] == '+' || s[0] == '-') popups.push_back(s);
    }
    EXPECT_EQ(popups, c.popups);
}

// Freeze is the row with two boosts: static stops movement and noattack the strike. Its second
// icon is shifted by -30 so that the two do not cover each other.
INSTANTIATE_TEST_SUITE_P(
    Table, BoostSpell,
    ::testing::Values(BoostSpellCase{"s", {{"speed_1", 3, 0}}, {"+s_feat_spd_1@2,1"}},
                      BoostSpellCase{"R", {{"speed_back", 1, 0}}, {"+s_feat_spd_back@2,1"}},
                      BoostSpellCase{"F",
                                     {{"static", 1, 0}, {"noattack", 1, 0}},
                                     {"+s_feat_static@2,1", "+s_feat_no_attack@2,1 dy-30"}},
                      BoostSpellCase{"W", {{"weaken", 999, 0}}, {"+s_feat_weaken@2,1"}},
                      BoostSpellCase{"p", {{"poison", 2, 0}}, {"+s_feat_poison@2,1"}},
                      BoostSpellCase{
                          "N", {{"spark_for_kill_2", 999, 0}}, {"+s_feat_spark_for_kill_2@2,1"}}),
    [](const auto& info) { return std::string(info.param.spell); });

TEST(BoostSpells, ArmourAddsAPointAtOnceAndFreezeStopsTheUnit) {
    SpellBoard b;
    BattleUnit* u = b.put_kind(2, 1, 1, "a");
    b.cast("a", 2, 1);
    // The boost raises the record's extra_hp from 1 to 2, and the cast raises current_hp with it.
    // A larger limit alone would leave the unit at 1.
    EXPECT_EQ(u->current_hp, 2);
    EXPECT_EQ(u->type.extra_hp, 2);
    b.cast("F", 2, 1);
    EXPECT_EQ(u->type.move_speed, 0);
    EXPECT_TRUE(u->type.attack_cells.empty());
    // A path includes the cell the unit stands on, so a frozen unit has a path of one cell rather
    // than an empty one.
    EXPECT_EQ(test::UnitBoard::path(*u), "2,1");
}

// The damage is done within the cast, 2 - 1 = 1, and no poison boost stays behind to hit again at
// a later countdown.
TEST(BoostSpells, StrongPoisonOnAConvoyMemberHitsAtOnce) {
    SpellBoard b;
    BattleUnit* convoy = b.put_kind(2, 1, 3, "c");
    b.cast("P", 2, 1);
    EXPECT_EQ(convoy->current_hp, 1);
    EXPECT_TRUE(convoy->boosts.empty());
}

// ---- the other effects -----------------------------------------------------------------------

struct EffectCase {
    const char* name;
    const char* spell;
    // Runs before the log is cleared, so whatever the setup shows does not reach the check.
    std::function<void(SpellBoard&)> arrange;  // units on the board; the target cell is (2, 1)
    std::function<void(SpellBoard&)> check;
};

class SpellEffect : public ::testing::TestWithParam<EffectCase> {};

// The clearing between setup and cast lets the checks read front and back of the log as the first
// and last visual of the spell itself.
TEST_P(SpellEffect, ActsOnTheBoard) {
    const EffectCase& c = GetParam();
    SpellBoard b;
    c.arrange(b);
    b.vis.log.clear();
    b.cast(c.spell, 2, 1);
    c.check(b);
    // Every cast pays and is logged.
    EXPECT_EQ(b.state.casted, c.spell);
    EXPECT_EQ(b.state.magic_magic_succ, 1);
}

// Looks the unit up by cell after the cast, because a push may have moved or removed the one
// placed there. An empty cell gives null, which the push cases test for.
BattleUnit* on(SpellBoard& b, int col, int row) {
    return unit_on(b.at(col, row));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpellEffect,
    ::testing::Values(
        EffectCase{"sparks_clamped_to_the_display", "C", [](SpellBoard&) {},
                   [](SpellBoard& b) {
                       EXPECT_EQ(b.state.energy_sparks, 6);  // 1 + 6, at most 6 x 1
                       // All six sparks fly although only five fit: the limit applies to the
                       // stored amount, not to the show.
                       EXPECT_EQ(b.vis.log.back(), "6 sparks@2,1");
                   }},
        EffectCase{"two_sparks", "c", [](SpellBoard&) {},
                   [](SpellBoard& b) { EXPECT_EQ(b.state.energy_sparks, 3); }},
        EffectCase{"dispel_every_boost", "d",
                   [](SpellBoard& b) {
                       BattleUnit* u = b.put_kind(2, 1, 2, "a");
                       // Written without a refresh, as the dispel has to empty the list whatever
                       // the record shows at that moment.
                       u->boosts = {{"speed_1", 3, 0}, {"poison", 1, 0}};
                   },
                   [](SpellBoard& b) {
                       EXPECT_TRUE(on(b, 2, 1)->boosts.empty());
                       EXPECT_EQ(on(b, 2, 1)->type.move_speed, 1);
                   }},
        EffectCase{"deploy_zone", "D", [](SpellBoard&) {},
                   [](SpellBoard& b) { EXPECT_EQ(b.at(2, 1)->magically_deploy_zone, 1); }},
        EffectCase{"impatience", "L", [](SpellBoard& b) { b.state.spells_cd = "2031"; },
                   [](SpellBoard& b) { EXPECT_EQ(b.state.spells_cd, "1020"); }},
        EffectCase{"mass_haste_reaches_side_1_only", "Y",
                   [](SpellBoard& b) {
                       b.put_kind(0, 0, 1, "a");
                       // Belongs to player 2 but is controlled, so the spell must go by side and
                       // not by owner.
                       b.put_kind(5, 0, 2, "a")->boosts = {{"control", 1, 0}};
                       b.put_kind(5, 2, 2, "a");
                       // On the right side but untargetable, so even a mass spell passes it by.
                       b.put_kind(0, 2, 1, "g");
                       // Control changes the side during a refresh. Without this call the unit at
                       // (5, 0) would still count as side 2 when the spell picks its targets.
                       refresh_all_boosts(b.rules);
                   },
                   [](SpellBoard& b) {
                       EXPECT_EQ(on(b, 0, 0)->type.move_speed, 2);
                       EXPECT_TRUE(b.holds(on(b, 5, 0), "speed_1"));  // controlled: side 1
                       EXPECT_TRUE(on(b, 5, 2)->boosts.empty());
                       EXPECT_TRUE(on(b, 0, 2)->boosts.empty());
                       // A mass spell clears the pop-ups of the whole board once, ahead of its
                       // own.
                       EXPECT_EQ(b.vis.log.front(), "clear all");
                   }},
        EffectCase{"mass_vigilance", "V", [](SpellBoard& b) { b.put_kind(0, 0, 1, "a"); },
                   [](SpellBoard& b) {
                       EXPECT_EQ(on(b, 0, 0)->boosts, (std::vector<Boost>{{"vigilant", 2, 0}}));
                   }},
        EffectCase{"unsummon", "U", [](SpellBoard& b) { b.put_kind(2, 1, 2, "a"); },
                   [](SpellBoard& b) { EXPECT_EQ(on(b, 2, 1)->state, "evac"); }},
        EffectCase{"summon_an_ally", "1", [](SpellBoard&) {},
                   [](SpellBoard& b) {
                       BattleUnit* u = on(b, 2, 1);
                       // Guards the reads below. The assertion leaves just this lambda, and the
                       // test body goes on with its own checks.
                       ASSERT_NE(u, nullptr);
                       EXPECT_EQ(u->type.letter, "i");
                       // The summoned unit belongs to player 3 yet fights on side 1: owner and
                       // side are separate values.
                       EXPECT_EQ(u->player, 3);
                       EXPECT_EQ(u->side, 1);
                       EXPECT_EQ(u->current_hp, 1);
                       EXPECT_TRUE(contains(b.vis.log, std::string("effect s_effect_summon@2,1")));
                   }},
        EffectCase{"plant_forest_changes_the_plans", "x",
                   [](SpellBoard& b) {
                       BattleUnit* u = b.put_kind(1, 1, 1, "a");
                       u->type.unpreferred_passability = 0;  // the kind itself walks forest
                   },
                   [](SpellBoard& b) {
                       EXPECT_EQ(b.at(2, 1)->type.letter, "F");
                       // The walker's next cell is forest now: it goes round it.
                       EXPECT_EQ(test::UnitBoard::path(*on(b, 1, 1)), "1,1 2,2");
                       // The cell is already forest, but the overlay is given the plain look it
                       // had before, so the change can be shown as a transition.
                       EXPECT_EQ(b.vis.log.back(), "change_1@2,1 from P");
                   }},
        EffectCase{"bunnification_lasts", "e", [](SpellBoard& b) { b.put_kind(2, 1, 2, "h"); },
                   [](SpellBoard& b) {
                       BattleUnit* u = on(b, 2, 1);
                       EXPECT_EQ(u->type.letter, "Й");
                       EXPECT_EQ(u->current_hp, 0);
                       EXPECT_EQ(u->current_armor, 0);
                       // A refresh rebuilds the record from its letter. The speed of 2 survives
                       // because the letter itself was changed; had only the fields been replaced,
                       // the unit would turn back into "h" with a speed of 1.
                       refresh_all_boosts(b.rules);
                       EXPECT_EQ(u->type.move_speed, 2);
                   }},
        EffectCase{"kill_hits_once", "k", [](SpellBoard& b) { b.put_kind(2, 1, 2, "h"); },
                   [](SpellBoard& b) {
                       // One hit takes one point, and magic armour is used up first: armour goes
                       // from 1 to 0 and the three ordinary points stay.
                       EXPECT_EQ(on(b, 2, 1)->current_armor, 0);
                       EXPECT_EQ(on(b, 2, 1)->current_hp, 3);
                   }},
        EffectCase{"tornado_pushes_outward_but_not_the_unpushable", "T",
                   [](SpellBoard& b) {
                       // Three neighbours of the target cell with three outcomes: moved away from
                       // the centre, held in place, and pushed over the edge. The target cell
                       // itself is empty.
                       b.put_kind(1, 1, 2, "a");
                       b.put_kind(3, 1, 2, "n");
                       b.put_kind(2, 0, 1, "a");  // up-left of (2, 1), on the top edge
                   },
                   [](SpellBoard& b) {
                       EXPECT_EQ(on(b, 1, 1), nullptr);
                       EXPECT_NE(on(b, 0, 1), nullptr);  // pushed left
                       EXPECT_EQ(on(b, 3, 1)->type.letter, "n");
                       EXPECT_EQ(on(b, 2, 0), nullptr);  // shoved off the board
                   }},
        EffectCase{"fire_flower_on_an_empty_cell_only_pushes", "K",
                   [](SpellBoard& b) { b.put_kind(3, 1, 2, "a"); },
                   [](SpellBoard& b) {
                       EXPECT_EQ(on(b, 3, 1), nullptr);
                       ASSERT_NE(on(b, 4, 1), nullptr);
                       // The point is still there, so the neighbour was pushed without being hit.
                       EXPECT_EQ(on(b, 4, 1)->current_hp, 1);
                   }},
        EffectCase{"nudge_right", "u", [](SpellBoard& b) { b.put_kind(2, 1, 2, "a"); },
                   [](SpellBoard& b) {
                       EXPECT_EQ(on(b, 2, 1), nullptr);
                       EXPECT_NE(on(b, 3, 1), nullptr);
                   }},
        EffectCase{"armour_down_takes_a_point", "A",
                   [](SpellBoard& b) { b.put_kind(2, 1, 2, "h"); },
                   [](SpellBoard& b) {
                       // Unlike the kill spell, this one goes past the magic armour and takes an
                       // ordinary point, 3 - 1 = 2.
                       EXPECT_EQ(on(b, 2, 1)->current_hp, 2);
                       EXPECT_EQ(on(b, 2, 1)->current_armor, 1);  // magic armour untouched
                       EXPECT_EQ(b.vis.log.back(), "armour 2/4");
                   }},
        EffectCase{"armour_down_without_points_does_nothing", "A",
                   [](SpellBoard& b) { b.put_kind(2, 1, 2, "a")->current_hp = 0; },
                   [](SpellBoard& b) { EXPECT_EQ(on(b, 2, 1)->current_hp, 0); }},
        EffectCase{"heal_and_cure", "H",
                   [](SpellBoard& b) {
                       BattleUnit* u = b.put_kind(2, 1, 1, "h");
                       u->current_hp = 1;
                       u->boosts = {{"poison", 1, 0}, {"speed_1", 3, 0}, {"weaken", 999, 0}};
                       // Puts the weakening into the record before the cast. Its extra_hp is then
                       // 0, which cuts current_hp from 1 to 0.
                       refresh_all_boosts(b.rules);
                   },
                   [](SpellBoard& b) {
                       // Weakened when healed: back to the weakened record's 0, then cured.
                       EXPECT_EQ(on(b, 2, 1)->current_hp, 0);
                       // Poison and weakening are cured, while the helpful speed_1 stays.
                       EXPECT_EQ(on(b, 2, 1)->boosts, (std::vector<Boost>{{"speed_1", 3, 0}}));
                       // The record is back at 3 once the weakening is gone, but the current
                       // points stay at 0: healing came first and the cure does not refill them.
                       EXPECT_EQ(on(b, 2, 1)->type.extra_hp, 3);
                   }},
        EffectCase{"heal_leaves_weakening", "h",
                   [](SpellBoard& b) {
                       // The lesser heal removes the poison and keeps the weakening, which is
                       // where it differs from "H".
                       b.put_kind(2, 1, 1, "h")->boosts = {{"poison", 1, 0}, {"weaken", 999, 0}};
                   },
                   [](SpellBoard& b) {
                       EXPECT_EQ(on(b, 2, 1)->boosts, (std::vector<Boost>{{"weaken", 999, 0}}));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Casting, PaysManaAndRecomputesThePlansAndMarks) {
    SpellBoard b;
    BattleUnit* u = b.put_kind(1, 1, 1, "a");
    BattleUnit* foe = b.put_kind(4, 1, 2, "a");
    // Plans are made once before the cast, so the longer path afterwards must come from the cast's
    // own replanning.
    replan_all_and_dangers(b.rules);
    EXPECT_EQ(test::UnitBoard::path(*u), "1,1 2,1");
    b.cast("S", 1, 1);  // haste 2: the walker now reaches the foe's front
    // The price is read from the spell itself, so a change of cost does not break the test.
    EXPECT_EQ(b.state.mana, 8 - spell_type("S")->manacost);
    EXPECT_EQ(b.state.mana_to_show, b.state.mana);
    // A speed of 1 + 2 = 3 would allow three steps, but the foe stands on (4, 1) and the walk ends
    // in front of it after two.
    EXPECT_EQ(test::UnitBoard::path(*u), "1,1 2,1 3,1");
    // The foe's zone covers (3, 1) from its cell, and the baseline follows the marks.
    EXPECT_EQ(b.rules.marks.is_in_danger(b.at(3, 1)), 1);
    // The static value is the baseline kept beside the current mark. Both must be 1 after a cast,
    // as the new plans count as the settled state.
    EXPECT_EQ(b.rules.marks.get(b.at(3, 1)).is_in_danger_static, 1);
    (void)foe;
}

TEST(Casting, DispelTakesAnAuraThatComesBackAtOnce) {
    SpellBoard b;
    BattleUnit* giver = b.put_kind(0, 1, 1, "l");
    BattleUnit* u = b.put_kind(2, 1, 1, "a");
    // Added beside the speed_1 aura, so the dispel meets one boost with a lasting source and one
    // without.
    u->boosts.push_back({"speed_2", 2, 0});
    refresh_all_boosts(b.rules);
    ASSERT_EQ(u->boosts.size(), 2u);
    b.vis.log.clear();
    b.cast("d", 2, 1);
    // The dispel empties the list, and the refresh that follows finds the giver still in place and
    // grants its aura anew. Speed_2 has no giver and stays away, so the speed is 1 + 1 = 2.
    EXPECT_EQ(u->boosts, (std::vector<Boost>{{"speed_1", 999, giver->unit_id}}));
    EXPECT_EQ(u->type.move_speed, 2);
    // Both boosts leave with their pop-ups, then the aura is granted again.
    EXPECT_TRUE(contains(b.vis.log, std::string("-s_feat_spd_2@2,1")));
    EXPECT_TRUE(contains(b.vis.log, std::string("-s_feat_spd_1@2,1")));
    // Last in the log, so the grant came after both removals.
    EXPECT_EQ(b.vis.log.back(), "+s_feat_spd_1@2,1");
}

TEST(Casting, SpellsThatNeedAUnitDoNothingOnAnEmptyCell) {
    for (const char* code : {"s", "d", "k", "A", "H", "h", "e", "U", "u"}) {
        // A fresh board for each code keeps one spell's effects and payment from reaching the
        // next.
        SpellBoard b;
        b.cast(code, 2, 1);
        // Besides running without a unit to act on, the spell must not create one; the code is
        // printed to tell which one failed.
        EXPECT_EQ(b.count_units(), 0) << code;
    }
}

}  // namespace
}  // namespace kv
