#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rules/code_string.h"
#include "rules_fixture.h"

namespace kv::test {
namespace {

class UnitTypeTest : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        load_fixture_table();
        register_table_kinds(
            {"f", "F", "a", "p", "q", "s", "d", "n", "k", "x", "ш", "ʘ", "№", "g", "v", "z", "?"});
    }
};

struct Derived {
    const char* code;
    const char* attack_type;
    int multi_attack;
    int spawn_preferences;
    int cant_be_targeted;
    std::optional<std::string> zone_type;
    std::size_t zone_cells;
};

TEST_F(UnitTypeTest, Derivations) {
    const Derived cases[] = {
        // Column 18 (99 for "f") is replaced by preferred | unpreferred.
        {"f", "melee", 0, 14, 0, "semi_1", 3},
        // attack_everyone implies a multi attack.
        {"a", "multi", 1, 15, 0, "circle_1", 6},
        // Attacking only from preferred terrain deploys only there.
        {"p", "melee", 0, 4, 0, "semi_1", 3},
        {"q", "melee", 0, 12, 0, "semi_1", 3},
        // A summoner has no zone and cannot be targeted, whatever its row says.
        {"s", "spawn", 0, 15, 1, std::nullopt, 0},
        // Summoning a code that names no kind: it attacks normally.
        {"g", "melee", 0, 15, 0, "semi_1", 3},
        // A shape name that is no shape gives no zone but keeps the name.
        {"v", "melee", 0, 15, 0, "semi_9", 0},
        {"ш", "melee", 0, 15, 0, "front_12", 2},
    };
    for (const Derived& c : cases) {
        SCOPED_TRACE(c.code);
        const auto u = unit_type(c.code);
        ASSERT_TRUE(u.has_value());
        EXPECT_EQ(u->letter, c.code);
        EXPECT_EQ(u->attack_type, c.attack_type);
        EXPECT_EQ(u->multi_attack, c.multi_attack);
        EXPECT_EQ(u->spawn_preferences, c.spawn_preferences);
        EXPECT_EQ(u->cant_be_targeted, c.cant_be_targeted);
        EXPECT_EQ(u->attack_zone_type, c.zone_type);
        EXPECT_EQ(u->attack_cells.size(), c.zone_cells);
        EXPECT_EQ(u->attack_cells_pos.size(), c.zone_cells);
        EXPECT_EQ(u->attack_cells_neg.size(), c.zone_cells);
        EXPECT_EQ(u->weight_nominal, 1);
        EXPECT_EQ(u->sprite, "s_test");  // the kind's own art survives the loader
    }
}

TEST_F(UnitTypeTest, EveryColumnReachesItsField) {
    // One row with a distinct value in every numeric column: a field wired to the wrong
    // column shows up as a wrong number.
    Cells row{{0, "e"},
              {kColName, "Every"},
              {kColUpgradeLetter, "E"},
              {kColProtectTilesNearby, "F"},
              {kColAttackType, "melee_ranged"}};
    for (int c = 0; c < kUnitColumns; ++c)
        if (unit_col_is_number(c)) row[c] = std::to_string(100 + c);
    row[kColGoldExpPrizeChance] = "0.75";
    row[kColMultiAttack] = "0";
    row[kColAttackEveryone] = "0";
    row[kColAttackFromPreferred] = "0";
    row[kColWeightModifier] = "1.5";
    // Counts have ranges the table must keep to: distinct values inside them.
    const std::pair<int, const char*> counts[] = {
        {kColMoveSpeed, "7"},    {kColMagicArmor, "4"},   {kColExtraHp, "8"},
        {kColManaForFrag, "1"},  {kColSparkForFrag, "2"}, {kColManaForKill, "3"},
        {kColSparkForKill, "6"}, {kColManacost, "29"},
    };
    for (const auto& [c, v] : counts) row[c] = v;
    ASSERT_FALSE(unit_table().load_text(make_table({}, {row}), "datau.csv"));
    register_table_kinds({"e"});
    const auto u = unit_type("e");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->name, "Every");
    EXPECT_EQ(u->upgrade_letter, "E");
    EXPECT_EQ(u->protect_tiles_nearby, "F");
    EXPECT_EQ(u->attack_type, "melee_ranged");
    EXPECT_EQ(u->is_ranged_for_ambush, 110);
    EXPECT_EQ(u->preferred_passability, 111);
    EXPECT_EQ(u->unpreferred_passability, 112);
    EXPECT_EQ(u->spawn_preferences, 111 | 112);
    const std::pair<int, int> ints[] = {
        {u->stop_on_unpreferred, 119},
        {u->move_speed, 7},
        {u->road_user, 121},
        {u->boss, 122},
        {u->can_push, 123},
        {u->non_pushable, 124},
        {u->no_los_attack, 125},
        {u->attack_back, 127},
        {u->attack_back_infinite, 128},
        {u->death_after_attack, 129},
        {u->advance_after_attack, 130},
        {u->super_advance, 131},
        {u->attack_to_preferred, 133},
        {u->no_attack_after_move, 134},
        {u->poison1_instead_hurt, 135},
        {u->poison2_instead_hurt, 136},
        {u->weaken_instead_hurt, 137},
        {u->push_instead_hurt, 138},
        {u->charm_instead_hurt, 139},
        {u->forest_vision, 140},
        {u->deploy_outside_zone, 141},
        {u->magic_armor, 4},
        {u->extra_hp, 8},
        {u->cant_be_targeted, 144},
        {u->vigilant, 145},
        {u->not_returnable, 148},
        {u->give_feat_spd1, 149},
        {u->give_feat_spd2, 150},
        {u->give_feat_shield, 151},
        {u->give_feat_nolos, 152},
        {u->give_feat_vigilance, 153},
        {u->give_feat_revenge, 154},
        {u->give_feat_forest_vision, 155},
        {u->mana_for_kill, 3},
        {u->spark_for_kill, 6},
        {u->manacost, 29},
        {u->exp_for_kill, 161},
    };
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(ints[i].first, ints[i].second) << "entry " << i;
    EXPECT_DOUBLE_EQ(u->weight_modifier, 1.5);
    EXPECT_DOUBLE_EQ(u->weight_secret_modifier, 147);
    EXPECT_DOUBLE_EQ(u->mana_for_frag, 1);
    EXPECT_DOUBLE_EQ(u->spark_for_frag, 2);
    EXPECT_DOUBLE_EQ(u->gold_exp_prize_chance, 0.75);
    EXPECT_DOUBLE_EQ(u->jump_weight, 163);
    EXPECT_DOUBLE_EQ(u->jump_height, 164);
    EXPECT_DOUBLE_EQ(u->gold_price, 166);
}

TEST_F(UnitTypeTest, CodeWithoutRowTakesTheDefaultsRow) {
    const auto u = unit_type("?");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->name, "Default unit");
    EXPECT_EQ(u->attack_zone_type, "semi_1");
    EXPECT_EQ(u->preferred_passability, 3);
    EXPECT_EQ(u->exp_for_kill, 2);
    EXPECT_DOUBLE_EQ(u->gold_price, 10);
    // An empty name cell in a row shows the defaults row's name as well.
    EXPECT_EQ(unit_type("n")->name, "Default unit");
}

TEST_F(UnitTypeTest, CodesThatNameNoKind) {
    for (const char* code : {"", "ff", "fF", "G", "L", "\xD1", "\xD1\x88\xD1", "P"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(unit_type(code).has_value());
    }
    // Look-alikes are other kinds: Cyrillic "ш" is registered, Latin "w" is not.
    EXPECT_TRUE(unit_type("ш").has_value());
    EXPECT_FALSE(unit_type("w").has_value());
}

TEST_F(UnitTypeTest, SummonedKindsAreBuiltWithTheirOwnRows) {
    const auto s = unit_type("s");
    ASSERT_TRUE(s && s->spawn_instead_attack);
    EXPECT_EQ(s->spawn_instead_attack->letter, "f");
    EXPECT_EQ(s->spawn_instead_attack->name, "Footmen");
    EXPECT_EQ(s->spawn_instead_attack->attack_cells.size(), 3u);
    EXPECT_FALSE(s->spawn_after_death);

    const auto d = unit_type("d");
    ASSERT_TRUE(d && d->spawn_after_death);
    EXPECT_EQ(d->spawn_after_death->letter, "f");
    EXPECT_EQ(d->attack_type, "melee");  // summoning after death is no summoner
    EXPECT_EQ(d->cant_be_targeted, 0);
}

TEST_F(UnitTypeTest, RecordsAreIndependent) {
    auto a = unit_type("s");
    auto b = unit_type("s");
    ASSERT_TRUE(a && b);
    a->move_speed = 9;
    a->attack_cells_pos.push_back({7, 7});
    a->spawn_instead_attack->move_speed = 5;
    a->spawn_instead_attack->attack_cells.clear();
    EXPECT_EQ(b->move_speed, 1);
    EXPECT_TRUE(b->attack_cells_pos.empty());
    EXPECT_EQ(b->spawn_instead_attack->move_speed, 1);
    EXPECT_EQ(b->spawn_instead_attack->attack_cells.size(), 3u);

    // Copies are deep too: the battle copies records freely.
    Unit c = *b;
    c.spawn_instead_attack->name = "changed";
    EXPECT_EQ(b->spawn_instead_attack->name, "Footmen");
    c = *a;
    EXPECT_EQ(c.spawn_instead_attack->move_speed, 5);
    c.spawn_instead_attack->move_speed = 6;
    EXPECT_EQ(a->spawn_instead_attack->move_speed, 5);
}

// A record refreshed in place (as the boosts refresh every unit's) comes out as unit_type builds
// it, with the memo or without, even from the code the record itself holds; a code no kind
// answers to leaves the record as it was.
TEST_F(UnitTypeTest, RecordsRefreshedInPlace) {
    for (const bool memo : {false, true}) {
        SCOPED_TRACE(memo ? "memo" : "no memo");
        set_unit_kind_memo(memo);
        const auto s = unit_type("s");
        ASSERT_TRUE(s);
        // Twice with the memo: built, then answered from it.
        for (int round = 0; round < 2; ++round) {
            Unit u = *unit_type("f");
            u.letter = "s";
            u.move_speed = 9;
            ASSERT_TRUE(unit_type_into(u.letter, u));
            EXPECT_EQ(u.letter, "s");
            EXPECT_EQ(u.name, s->name);
            EXPECT_EQ(u.move_speed, s->move_speed);
            EXPECT_EQ(u.attack_type, s->attack_type);
            ASSERT_TRUE(u.spawn_instead_attack);
            EXPECT_EQ(u.spawn_instead_attack->name, "Footmen");
            // The memo's record is not the unit's: changing one leaves the other.
            u.spawn_instead_attack->name = "changed";
            ASSERT_TRUE(unit_type_into("s", u));
            EXPECT_EQ(u.spawn_instead_attack->name, "Footmen");

            u.move_speed = 9;
            EXPECT_FALSE(unit_type_into("w", u));
            EXPECT_FALSE(unit_type_into("", u));
            EXPECT_EQ(u.letter, "s");
            EXPECT_EQ(u.move_speed, 9);
        }
    }
    set_unit_kind_memo(false);
}

// A kind that, like the per-act bosses, summons after the loader: here it asks for itself.
void self_summoner(Unit& u) {
    unit_load_all_props(u, u.letter);
    u.spawn_instead_attack = Box<Unit>();
    if (auto again = unit_type(u.letter)) u.spawn_instead_attack = std::move(*again);
}

TEST_F(UnitTypeTest, SelfSummonAfterTheLoaderEndsInsteadOfRecursing) {
    register_unit_kind("o", self_summoner);
    log_take_recent();
    const auto u = unit_type("o");
    ASSERT_TRUE(u);
    EXPECT_FALSE(u->spawn_instead_attack);
    EXPECT_NE(log_take_recent().find("loops"), std::string::npos);
    // The guard is released: the next build works the same.
    EXPECT_TRUE(unit_type("o").has_value());
}

TEST_F(UnitTypeTest, SummonAndMultiAttackInOneRowIsAMultiAttacker) {
    const std::string text = make_table(
        {}, {{{0, "m"}, {kColSpawnInsteadAttack, "f"}, {kColMultiAttack, "1"}}, {{0, "f"}}});
    log_take_recent();
    ASSERT_FALSE(unit_table().load_text(text, "datau.csv"));
    EXPECT_NE(log_take_recent().find("\"m\""), std::string::npos);
    register_table_kinds({"m"});
    const auto u = unit_type("m");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->attack_type, "multi");
    EXPECT_EQ(u->cant_be_targeted, 1);
    EXPECT_TRUE(u->attack_cells.empty());
}

TEST_F(UnitTypeTest, FractionsAndHugeNumbersInWholeFields) {
    const std::string text = make_table({}, {{{0, "r"},
                                              {kColStopOnUnpreferred, "2.6"},
                                              {kColIsRangedForAmbush, "99999999999999999999"}}});
    ASSERT_FALSE(unit_table().load_text(text, "datau.csv"));
    register_table_kinds({"r"});
    const auto u = unit_type("r");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->stop_on_unpreferred, 3);
    EXPECT_EQ(u->is_ranged_for_ambush, 1000000000);  // clamped, not overflowed
}

TEST_F(UnitTypeTest, OverlappingMasksGiveTheirUnion) {
    const std::string text = make_table(
        {}, {{{0, "o"}, {kColPreferredPassability, "6"}, {kColUnpreferredPassability, "2"}}});
    ASSERT_FALSE(unit_table().load_text(text, "datau.csv"));
    register_table_kinds({"o"});
    EXPECT_EQ(unit_type("o")->spawn_preferences, 6);  // a sum would give 8 (swamp)
}

TEST_F(UnitTypeTest, KindsBuiltWithoutATableKeepTheRecordDefaults) {
    unit_table().clear();
    const auto u = unit_type("f");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->name, "unit");
    EXPECT_EQ(u->spawn_preferences, 15);
    EXPECT_TRUE(u->attack_cells.empty());
}

TEST_F(UnitTypeTest, Registry) {
    const auto before = registered_unit_codes();
    register_unit_kind("f", self_summoner);  // replaces, keeps its place
    EXPECT_EQ(registered_unit_codes(), before);
    register_unit_kind("ff", table_kind);
    register_unit_kind("", table_kind);
    register_unit_kind("y", nullptr);
    EXPECT_EQ(registered_unit_codes(), before);
    EXPECT_FALSE(unit_kind_registered("ff"));
    EXPECT_FALSE(unit_kind_registered("y"));
    EXPECT_EQ(before.front(), "f");
    EXPECT_EQ(before.back(), "?");
}

TEST_F(UnitTypeTest, DefaultRecord) {
    const Unit u;
    EXPECT_EQ(u.name, "unit");
    EXPECT_EQ(u.sprite, "s_Succubus_tutor");
    EXPECT_EQ(u.sprite_shadow_hurt, "s_shadow_large");
    EXPECT_EQ(u.sound_attack2, "snd_arrow");
    EXPECT_FALSE(u.spawn_after_death);
    const std::size_t sizes[] = {6, 5, 7, 5, 6, 3, 3, 3};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(u.phrases[i].size(), sizes[i]) << i;
    EXPECT_EQ(u.phrases[7].front(), "WE DID IT!");
}

TEST_F(UnitTypeTest, SoundTuningNames) {
    Unit lower, upper, cyr;
    load_unit_sounds(lower, "f");
    EXPECT_EQ(lower.sound_jump, "snd_steps");  // shipped builds change nothing
    globals().sound_tune_version = true;
    load_unit_sounds(lower, "f");
    load_unit_sounds(upper, "S");
    load_unit_sounds(cyr, "Ж");
    EXPECT_EQ(lower.sound_jump, "f_jump");
    EXPECT_EQ(lower.sound_attack, "f_atk");
    EXPECT_EQ(lower.sound_attack2, "f_atk2");
    EXPECT_EQ(lower.sound_hurtdeath, "f_death");
    EXPECT_EQ(upper.sound_attack, "S_atk02");
    EXPECT_EQ(cyr.sound_hurtdeath, "Ж_death02");
}

}  // namespace
}  // namespace kv::test
