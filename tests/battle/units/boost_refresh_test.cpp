/*
 * Checks that a refresh rebuilds every unit's record from the code of its kind and then lays the
 * boosts in the unit's list over it. RulesBoard registers hand-made kinds, wires the rules to a
 * pop-up log and builds a plain board of six by three cells. A test places units, writes their
 * boost lists directly, calls refresh_all_boosts or countdown_all_boosts, and reads back the
 * record, side, facing, points and log. The kind registry and g_builds are global, so the fixture
 * fills the registry when it is built and empties it when it goes.
 */
#include <gtest/gtest.h>

#include "battle/controller/replan.h"
#include "battle/enemy/suitability.h"
#include "battle/fixtures/unit_board.h"
#include "battle/units/boosts.h"

namespace kv {
namespace {

// Kinds built by hand, so the refresh rebuilds records we can reason about.
void fighter(Unit& u) {
    // Plain is preferred and forest unpreferred; the water_walk and weaken tests compare against
    // exactly this pair.
    u.preferred_passability = kPassPlain;
    u.unpreferred_passability = kPassForest;
    // The speed expectations below are sums on this 1: speed_2 gives 3, speed_5 gives 6.
    u.move_speed = 1;
    u.extra_hp = 1;
    // One cell straight ahead: {1, 0} for a unit with dir 1, mirrored to {-1, 0} with dir -1.
    apply_atk_zone(u, "front_1");
}
// How many records of "c" and "k" were built.
int g_builds = 0;

// Each builder calls fighter first and then changes fields, so its own values win over the shared
// ones. The letter is the code a refresh uses to find the builder again.
void register_kinds() {
    clear_unit_kinds();
    register_unit_kind("a", fighter);
    // Same record as "a", but every run of the builder is counted, which shows whether units of
    // one kind share a build.
    register_unit_kind("c", [](Unit& u) {
        ++g_builds;
        fighter(u);
    });
    // Counted as well, and it grants speed_1 to its side, so the build-count test also covers
    // auras between two givers of one kind.
    register_unit_kind("k", [](Unit& u) {
        ++g_builds;
        fighter(u);
        u.give_feat_spd1 = 1;
    });
    register_unit_kind("z", fighter);
    // The same speed_1 aura as "k" without the counter, for the aura tests.
    register_unit_kind("l", [](Unit& u) {
        fighter(u);
        u.give_feat_spd1 = 1;
    });
    // Two aura flags on one kind: the aura test expects the speed to be granted and the vigilance
    // to be left out.
    register_unit_kind("2", [](Unit& u) {
        fighter(u);
        u.give_feat_spd2 = 1;
        u.give_feat_vigilance = 1;
    });
    register_unit_kind("g", [](Unit& u) {
        fighter(u);
        u.cant_be_targeted = 1;
    });
    // Holds many of the abilities that weakening has to strip. Its extra_hp of 2 replaces the 1
    // set by fighter.
    register_unit_kind("s", [](Unit& u) {
        fighter(u);
        u.can_push = u.no_los_attack = u.attack_back = u.forest_vision = 1;
        u.magic_armor = 1;
        u.extra_hp = 2;
        u.give_feat_revenge = 1;
    });
    register_unit_kind("d", [](Unit& u) {
        fighter(u);
        u.protect_tiles_nearby = "F";
    });
}

// Writes the visual calls as text in the order they arrive: "+s_feat_spd_2@1,1" for a boost gained
// at (1, 1), "-" for one lost. Comparing the whole log therefore checks order and absence too, not
// just presence.
class PopupLog : public RulesVisuals {
  public:
    std::vector<std::string> log;
    // The unnamed last argument is left out of the text, so these tests say nothing about it.
    void boost_popup(o_cell& c, const std::string& sprite, int dir, double) override {
        log.push_back((dir > 0 ? "+" : "-") + sprite + "@" + std::to_string(c.grid_x) + "," +
                      std::to_string(c.grid_y));
    }
    // A null cell stands for the whole board and is logged apart from the clearing of one cell.
    void remove_popups(const o_cell* c) override {
        log.push_back(c ? "clear@" + std::to_string(c->grid_x) + "," + std::to_string(c->grid_y)
                        : "clear all");
    }
};

// The order matters here: the base class comes first because rules is built from its units, and
// vis is declared before rules so that the object behind rules.visuals outlives rules. Kinds are
// registered before any unit can be placed.
struct RulesBoard : test::UnitBoard {
    PopupLog vis;
    BattleRules rules{units};
    RulesBoard() {
        register_kinds();
        rules.visuals = &vis;
        install_boost_services(rules, &hooks);
        build({"PPPPPP", "PPPPPP", "PPPPPP"});
    }
    // The registry is global; without this the hand-made kinds would still be there for whatever
    // test runs next in the process.
    ~RulesBoard() { clear_unit_kinds(); }
    // The lookup result is dereferenced unchecked, so pass only codes that register_kinds knows.
    BattleUnit* put_kind(int col, int row, int player, const char* code) {
        return put(col, row, player, *unit_type(code));
    }
    // Replaces the whole list, dropping any aura the unit already holds, and refreshes at once so
    // that the caller can read the new record straight away.
    BattleUnit* with(BattleUnit* u, std::vector<Boost> boosts) {
        u->boosts = std::move(boosts);
        refresh_all_boosts(rules);
        return u;
    }
};

// ---- the effects of the main pass ------------------------------------------------------------

struct EffectCase {
    const char* effect;
    int player;  // of the unit that holds it
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    bool (*holds)(const BattleUnit&);
};

class OneEffect : public ::testing::TestWithParam<EffectCase> {};

// Every effect is held with a duration of 3 and giver id 0, meaning that no unit grants it. The
// second refresh would expose an effect piled on the previous result: speed_1 must stay at 1 + 1 =
// 2 and not reach 3.
TEST_P(OneEffect, ChangesTheRebuiltRecord) {
    const EffectCase& c = GetParam();
    RulesBoard b;
    BattleUnit* u = b.with(b.put_kind(2, 1, c.player, "a"), {Boost{c.effect, 3, 0}});
    EXPECT_TRUE(c.holds(*u)) << c.effect;
    // The change comes from the boost, not from the record: a second refresh gives the same.
    refresh_all_boosts(b.rules);
    EXPECT_TRUE(c.holds(*u)) << c.effect << " after a second refresh";
}

// Control and confuse are held by a unit of player 2, since a change of side would not show on
// player 1. The poison row expects the point to be still there, because a refresh alone does no
// damage; an unknown effect must leave the record as built.
INSTANTIATE_TEST_SUITE_P(
    Table, OneEffect,
    ::testing::Values(
        EffectCase{"speed_1", 1, [](const BattleUnit& u) { return u.type.move_speed == 2; }},
        EffectCase{"speed_2", 1, [](const BattleUnit& u) { return u.type.move_speed == 3; }},
        EffectCase{"speed_5", 1, [](const BattleUnit& u) { return u.type.move_speed == 6; }},
        EffectCase{"static", 1, [](const BattleUnit& u) { return u.type.move_speed == 0; }},
        EffectCase{"noattack", 1, [](const BattleUnit& u) { return u.type.attack_cells.empty(); }},
        EffectCase{"speed_back", 1,
                   [](const BattleUnit& u) {
                       // The zone turns with the unit: the fighter's {1, 0} becomes {-1, 0}.
                       return u.dir == -1 && u.type.attack_cells == CellList{{-1, 0}};
                   }},
        EffectCase{"armor_1", 1, [](const BattleUnit& u) { return u.type.extra_hp == 2; }},
        EffectCase{"vigilant", 1,
                   [](const BattleUnit& u) {
                       // The mirrored cell is added after the front one, and the comparison
                       // depends on that order.
                       return u.type.attack_cells == CellList{{1, 0}, {-1, 0}};
                   }},
        EffectCase{"forest_vision", 1,
                   [](const BattleUnit& u) { return u.type.forest_vision == 1; }},
        EffectCase{"flight", 1,
                   [](const BattleUnit& u) {
                       return u.type.preferred_passability == 63 &&
                              u.type.unpreferred_passability == 0;
                   }},
        EffectCase{"water_walk", 1,
                   [](const BattleUnit& u) {
                       // Lake is added to the plain the fighter already walks, and forest stays
                       // unpreferred.
                       return u.type.preferred_passability == (kPassPlain | kPassLake) &&
                              u.type.unpreferred_passability == kPassForest;
                   }},
        EffectCase{"provoke", 1, [](const BattleUnit& u) { return u.type.weight_modifier == 3; }},
        EffectCase{"revenge", 1, [](const BattleUnit& u) { return u.type.attack_back == 1; }},
        EffectCase{"control", 2,
                   [](const BattleUnit& u) {
                       // A unit of player 2 attacks to the left by itself, so the {1, 0} shows
                       // that the zone is chosen after control has turned it.
                       return u.player == 1 && u.side == 1 && u.dir == 1 &&
                              u.type.attack_cells == CellList{{1, 0}};
                   }},
        EffectCase{"confuse", 2,
                   [](const BattleUnit& u) { return u.player == 3 && u.side == 1 && u.dir == 1; }},
        EffectCase{"afterlife_z", 1,
                   [](const BattleUnit& u) {
                       return u.type.spawn_after_death && u.type.spawn_after_death->letter == "z";
                   }},
        EffectCase{"afterlife_0", 1,
                   [](const BattleUnit& u) {
                       // The "0" names no kind: it brings back the holder's own kind, here "a".
                       return u.type.spawn_after_death && u.type.spawn_after_death->letter == "a";
                   }},
        EffectCase{"spark_for_kill_2", 1,
                   [](const BattleUnit& u) { return u.type.spark_for_kill == 2; }},
        EffectCase{"mana_for_kill_3", 1,
                   [](const BattleUnit& u) { return u.type.mana_for_kill == 3; }},
        EffectCase{"poison", 1,
                   [](const BattleUnit& u) { return u.type.move_speed == 1 && u.current_hp == 1; }},
        EffectCase{"no_such_effect", 1,
                   [](const BattleUnit& u) { return u.type.move_speed == 1 && u.dir == 1; }}),
    [](const auto& info) { return std::string(info.param.effect); });

// Static sets the speed to 0 and speed_1 then adds one, giving 1. Applied in list order the result
// would be 1 + 1 = 2, then 0.
TEST(BoostRefresh, StaticIsAppliedBeforeTheSpeedBoostsWhateverTheListOrder) {
    RulesBoard b;
    BattleUnit* u = b.with(b.put_kind(1, 1, 1, "a"), {{"speed_1", 3, 0}, {"static", 1, 0}});
    EXPECT_EQ(u->type.move_speed, 1);
}

TEST(BoostRefresh, RecordsComeBackFromTheKindCode) {
    RulesBoard b;
    BattleUnit* u = b.put_kind(1, 1, 1, "a");
    // Both values are spoiled by hand. The refresh has to undo them, so a lasting change cannot be
    // made by writing to the record or to player.
    u->type.move_speed = 9;
    u->player = 2;
    refresh_all_boosts(b.rules);
    EXPECT_EQ(u->type.move_speed, 1);
    EXPECT_EQ(u->player, 1);
    // A code no kind answers to keeps what it has rather than losing the unit's record.
    u->type.letter = "?";
    // With no builder to call, the 4 must survive instead of being replaced by an empty record.
    u->type.move_speed = 4;
    refresh_all_boosts(b.rules);
    EXPECT_EQ(u->type.move_speed, 4);
}

TEST(BoostRefresh, BuildsEachKindOnceAndKeepsEveryUnitsBoostsItsOwn) {
    RulesBoard b;
    BattleUnit* c1 = b.put_kind(0, 0, 1, "c");
    BattleUnit* c2 = b.put_kind(1, 0, 1, "c");
    BattleUnit* c3 = b.put_kind(2, 0, 2, "c");
    BattleUnit* k1 = b.put_kind(0, 2, 2, "k");
    BattleUnit* k2 = b.put_kind(1, 2, 2, "k");
    c1->boosts = {{"speed_2", 3, 0}};
    c2->boosts = {{"static", 2, 0}};
    // A spoiled speed, so that the 0 expected below cannot come from a record that was never
    // rebuilt.
    c2->type.move_speed = 7;
    // Placing the units has already run the builders, so counting starts here.
    g_builds = 0;
    refresh_all_boosts(b.rules);
    // Five units but two kinds, hence two builds.
    EXPECT_EQ(g_builds, 2);
    // One unit's boosts never reach another of its kind through the shared build.
    EXPECT_EQ(c1->type.move_speed, 3);
    // Static wins over the spoiled 7 and over the kind's own 1.
    EXPECT_EQ(c2->type.move_speed, 0);
    // Each "k" grants speed_1 to the rest of its side: c3 takes both, each "k" the other's.
    EXPECT_EQ(c3->type.move_speed, 3);
    // A giver does not boost itself: 1 + 1 from the other "k", not 1 + 2.
    EXPECT_EQ(k1->type.move_speed, 2);
    EXPECT_EQ(k2->type.move_speed, 2);
    EXPECT_EQ(k1->type.give_feat_spd1, 1);
    // The second refresh builds both kinds again. A build is shared within one refresh and not
    // kept for the next.
    g_builds = 0;
    c1->boosts.clear();
    refresh_all_boosts(b.rules);
    EXPECT_EQ(g_builds, 2);
    EXPECT_EQ(c1->type.move_speed, 1);
}

// Control sets dir to 1 whatever it was. With speed_back listed later that 1 becomes -1; listed
// earlier, the reversal is overwritten. These two boosts follow list order, unlike static and the
// speeds.
TEST(BoostRefresh, SpeedBackReversesAControlledUnitOnlyWhenListedAfterControl) {
    RulesBoard b;
    BattleUnit* before = b.put_kind(1, 0, 2, "a");
    BattleUnit* after = b.put_kind(1, 2, 2, "a");
    before->boosts = {{"speed_back", 1, 0}, {"control", 1, 0}};
    after->boosts = {{"control", 1, 0}, {"speed_back", 1, 0}};
    refresh_all_boosts(b.rules);
    EXPECT_EQ(before->dir, 1);
    EXPECT_EQ(after->dir, -1);
    EXPECT_EQ(after->side, 1);
}

TEST(BoostRefresh, WeakenStripsAbilitiesButKeepsSpeedControlAndRewards) {
    RulesBoard b;
    BattleUnit* u = b.put_kind(1, 1, 2, "s");
    // Full points for this kind, so the later 0 shows that current_hp is cut down to the weakened
    // record.
    u->current_hp = 2;
    // Weaken stands last in the list, after the boosts whose abilities it must remove.
    b.with(u, {{"flight", 999, 0},
               {"water_walk", 999, 0},
               {"revenge", 999, 0},
               {"vigilant", 999, 0},
               {"forest_vision", 2, 0},
               {"armor_1", 999, 0},
               {"afterlife_z", 999, 0},
               {"speed_1", 3, 0},
               {"provoke", 999, 0},
               {"control", 1, 0},
               {"spark_for_kill_2", 999, 0},
               {"weaken", 999, 0}});
    const Unit& t = u->type;
    EXPECT_EQ(t.preferred_passability, kPassPlain);
    EXPECT_EQ(t.unpreferred_passability, kPassForest);
    // A sum of flags is enough, as any one left at 1 makes it differ from 0.
    EXPECT_EQ(t.attack_back + t.vigilant + t.forest_vision + t.can_push + t.no_los_attack, 0);
    EXPECT_EQ(t.extra_hp + t.magic_armor + t.give_feat_revenge, 0);
    EXPECT_FALSE(t.spawn_after_death);
    EXPECT_EQ(u->current_hp, 0);
    EXPECT_EQ(t.attack_cells, (CellList{{1, 0}}));  // one facing: vigilance is gone
    // What weakening leaves alone.
    EXPECT_EQ(t.move_speed, 2);
    // The 3 comes from provoke, which weakening does not touch.
    EXPECT_EQ(t.weight_modifier, 3);
    EXPECT_EQ(t.spark_for_kill, 2);
    EXPECT_EQ(u->player, 1);
}

TEST(BoostRefresh, NoAttackStaysOffWhenTheZoneIsRebuiltLater) {
    RulesBoard b;
    BattleUnit* u = b.with(b.put_kind(1, 1, 1, "a"), {{"noattack", 1, 0}});
    choose_unit_atk_zones(*u);  // what the unit's own frame update does
    EXPECT_TRUE(u->type.attack_cells.empty());
}

// ---- auras -----------------------------------------------------------------------------------

TEST(Auras, ReachTheGiversSideOnlyAndOnlyTheFirstFlag) {
    // Giver, friend and untargetable unit share side 1; the foe is the check that the aura stays
    // on that side.
    RulesBoard b;
    BattleUnit* giver = b.put_kind(0, 0, 1, "2");
    BattleUnit* friend_ = b.put_kind(1, 1, 1, "a");
    BattleUnit* ghost = b.put_kind(2, 1, 1, "g");
    BattleUnit* foe = b.put_kind(5, 1, 2, "a");
    // Placing units refreshed quietly already; start over to see the pop-ups.
    friend_->boosts.clear();
    b.vis.log.clear();
    refresh_all_boosts(b.rules);
    // An aura is stored as an ordinary boost of duration 999 that carries its giver's unit_id;
    // this id ties it to the giver.
    EXPECT_EQ(friend_->boosts, (std::vector<Boost>{{"speed_2", 999, giver->unit_id}}));
    EXPECT_EQ(friend_->type.move_speed, 3);
    EXPECT_EQ(friend_->type.vigilant, 0);
    EXPECT_TRUE(giver->boosts.empty());
    EXPECT_TRUE(ghost->boosts.empty());
    EXPECT_TRUE(foe->boosts.empty());
    // The cell is cleared before the new pop-up is shown. The other way round, the clearing would
    // remove it.
    EXPECT_EQ(b.vis.log, (std::vector<std::string>{"clear@1,1", "+s_feat_spd_2@1,1"}));

    // Without pop-ups (a preview taken back) the same grant shows nothing.
    friend_->boosts.clear();
    b.vis.log.clear();
    refresh_all_boosts(b.rules, false);
    EXPECT_EQ(friend_->boosts.size(), 1u);
    EXPECT_TRUE(b.vis.log.empty());
}

// The aura step runs before the step that applies control, so it reads the sides left by the last
// refresh. A change of side therefore reaches the auras one refresh late, both on gaining and on
// losing them.
TEST(Auras, SeeTheSidesThePreviousRefreshLeft) {
    RulesBoard b;
    BattleUnit* leader = b.put_kind(0, 1, 1, "l");
    BattleUnit* foe = b.put_kind(4, 1, 2, "a");
    foe->boosts = {{"control", 2, 0}};
    refresh_all_boosts(b.rules);  // the aura step still saw the foe on side 2
    EXPECT_EQ(foe->side, 1);
    EXPECT_EQ(foe->boosts.size(), 1u);
    refresh_all_boosts(b.rules);  // now it sees side 1
    ASSERT_EQ(foe->boosts.size(), 2u);
    // The aura is appended behind the control boost, so it sits at index 1.
    EXPECT_EQ(foe->boosts[1], (Boost{"speed_1", 999, leader->unit_id}));
    EXPECT_EQ(foe->type.move_speed, 2);

    // Control ends: the first refresh still sees side 1 and keeps the aura, the next drops it.
    foe->boosts.erase(foe->boosts.begin());
    refresh_all_boosts(b.rules);
    EXPECT_EQ(foe->side, 2);
    EXPECT_EQ(foe->boosts.size(), 1u);
    refresh_all_boosts(b.rules);
    EXPECT_TRUE(foe->boosts.empty());
    EXPECT_EQ(foe->type.move_speed, 1);
}

// The giver loses its aura flag while records are rebuilt, which comes after the auras were handed
// out. The friend keeps speed_1 through that refresh and loses it in the next, with a "-" pop-up.
TEST(Auras, AWeakenedGiverLosesItsAuraOneRefreshLater) {
    RulesBoard b;
    BattleUnit* giver = b.put_kind(0, 1, 1, "l");
    BattleUnit* friend_ = b.put_kind(2, 1, 1, "a");
    refresh_all_boosts(b.rules);
    ASSERT_EQ(friend_->boosts.size(), 1u);
    giver->boosts.push_back({"weaken", 999, 0});
    refresh_all_boosts(b.rules);
    EXPECT_EQ(friend_->boosts.size(), 1u);
    b.vis.log.clear();
    refresh_all_boosts(b.rules);
    EXPECT_TRUE(friend_->boosts.empty());
    EXPECT_EQ(b.vis.log, (std::vector<std::string>{"clear@2,1", "-s_feat_spd_1@2,1"}));
}

TEST(Auras, GoWithTheirGiver) {
    RulesBoard b;
    BattleUnit* giver = b.put_kind(0, 1, 1, "l");
    BattleUnit* friend_ = b.put_kind(2, 1, 1, "a");
    refresh_all_boosts(b.rules);
    ASSERT_EQ(friend_->boosts.size(), 1u);
    // Destroy and flush both come before the refresh, so it works on a board without the giver and
    // finds nobody behind the stored unit_id.
    giver->destroy();
    b.scene.flush();
    refresh_all_boosts(b.rules);
    EXPECT_TRUE(friend_->boosts.empty());
    EXPECT_EQ(friend_->type.move_speed, 1);
}

// ---- protected cells -------------------------------------------------------------------------

TEST(BoostRefresh, ProtectorsMarkTheirForestNeighbours) {
    RulesBoard b;
    b.build({"PPFPPP", "PPFPPP", "PFPFPP"});
    // The protector's own cell is turned to plain, so it stays out of the expected list of forest
    // cells.
    b.at(2, 1)->type = *tile_type("P");
    b.at(4, 1)->type = *tile_type("F");  // not a neighbour of (2, 1)
    BattleUnit* d = b.put_kind(2, 1, 1, "d");
    refresh_all_boosts(b.rules);
    std::string marked;
    // Cells are collected in the order of all_cells, which the expected string relies on.
    for (const o_cell* c : b.state.board.all_cells) {
        if (c->protected_by_unit)
            marked += std::to_string(c->grid_x) + "," + std::to_string(c->grid_y) + " ";
    }
    // Row 1 sits half a cell right: (2, 1) touches (2, 0), (3, 0), (2, 2), (3, 2).
    EXPECT_EQ(marked, "2,0 3,2 ");
    d->destroy();
    b.scene.flush();
    refresh_all_boosts(b.rules);
    // Marks are worked out anew at each refresh, so none outlives its protector.
    for (const o_cell* c : b.state.board.all_cells) EXPECT_EQ(c->protected_by_unit, 0);
}

// ---- countdown and attacks -------------------------------------------------------------------

TEST(Countdown, EndedBoostsGoWithALostPopup) {
    RulesBoard b;
    // Speed starts at 1 + 2 + 1 = 4. The first countdown ends speed_2 and takes speed_1 from 2 to
    // 1, leaving 1 + 1 = 2; the second ends that too.
    BattleUnit* u = b.with(b.put_kind(1, 1, 1, "a"), {{"speed_2", 1, 0}, {"speed_1", 2, 0}});
    EXPECT_EQ(u->type.move_speed, 4);
    b.vis.log.clear();
    // The countdown refreshes by itself: the speed read below is already the new one.
    countdown_all_boosts(b.rules, *u);
    EXPECT_EQ(u->boosts, (std::vector<Boost>{{"speed_1", 1, 0}}));
    EXPECT_EQ(u->type.move_speed, 2);
    EXPECT_EQ(b.vis.log, (std::vector<std::string>{"clear@1,1", "-s_feat_spd_2@1,1"}));
    countdown_all_boosts(b.rules, *u);
    EXPECT_TRUE(u->boosts.empty());
    EXPECT_EQ(u->type.move_speed, 1);
}

// Poison acts when it runs out, not on every turn: 2 goes to 1 with the point kept, then 1 goes to
// 0 and the unit is hit.
TEST(Countdown, PoisonOfTwoTurnsHitsAtTheEndOfTheSecond) {
    RulesBoard b;
    BattleUnit* u = b.with(b.put_kind(1, 1, 1, "a"), {{"poison", 2, 0}});
    ASSERT_EQ(u->current_hp, 1);
    countdown_all_boosts(b.rules, *u);
    EXPECT_EQ(u->current_hp, 1);
    countdown_all_boosts(b.rules, *u);
    EXPECT_EQ(u->current_hp, 0);
    EXPECT_TRUE(u->boosts.empty());
    EXPECT_EQ(u->state, "hurt");
}

// Counting down from 0 skips past 0 to -1, so an end test for exactly 0 would never remove the
// boost.
TEST(Countdown, AStoredDurationOfZeroEndsInsteadOfLastingForever) {
    RulesBoard b;
    BattleUnit* u = b.with(b.put_kind(1, 1, 1, "a"), {{"speed_1", 0, 0}});
    countdown_all_boosts(b.rules, *u);
    EXPECT_TRUE(u->boosts.empty());
}

TEST(BoostFromAttack, PoisonTakesAndUntargetableKindsRefuseWeakening) {
    RulesBoard b;
    BattleUnit* u = b.put_kind(1, 1, 2, "a");
    BattleUnit* ghost = b.put_kind(3, 1, 2, "g");
    // Through the unit hooks, as the attack rules reach them.
    b.units.hook().boost_apply_in_auto(*u, "poison", 1);
    b.units.hook().boost_apply_in_auto(*ghost, "weaken", 999);
    EXPECT_EQ(u->boosts, (std::vector<Boost>{{"poison", 1, 0}}));
    EXPECT_TRUE(ghost->boosts.empty());
    // The last entry still belongs to the poisoned unit, so the refused weakening showed no pop-up
    // after it.
    EXPECT_EQ(b.vis.log.back(), "+s_feat_poison@1,1");
}

// Icon names do not simply repeat the effect: revenge maps to "attackback". A joined name such as
// "static+noattack" is not split and gets the empty icon.
TEST(BoostSprite, NamesTheIconOrTheEmptyOne) {
    EXPECT_EQ(boost_sprite("revenge"), "s_feat_attackback");
    EXPECT_EQ(boost_sprite("afterlife_0"), "s_feat_spawn_after_death");
    EXPECT_EQ(boost_sprite("mana_for_kill_2"), "s_feat_mana_for_kill_2");
    EXPECT_EQ(boost_sprite("static+noattack"), "s_feat_empty");
    EXPECT_EQ(boost_sprite(""), "s_feat_empty");
}

}  // namespace
}  // namespace kv
