/*
 * Checks the records that hero_type hands out and the base skill tree and level table behind them.
 * The tests call these functions directly and load no game data, so they need no fixture. Values
 * are compared with fixed numbers, so a change of balance has to be made here too.
 */
#include "campaign/heroes/hero.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(HeroType, OnlyHeroesOneToElevenAndEachCallIsItsOwnRecord) {
    EXPECT_FALSE(hero_type(0).has_value());
    EXPECT_FALSE(hero_type(12).has_value());
    EXPECT_FALSE(hero_type(-4).has_value());
    for (int n = 1; n <= heroes_types_total; ++n) EXPECT_TRUE(hero_type(n).has_value()) << n;

    std::optional<Hero> a = hero_type(1), b = hero_type(1);
    // Changing a must leave b alone, or one run's unlocked skills would show up in another.
    a->skill_tree[0].locked = 0;
    a->meta_levels.clear();
    EXPECT_EQ(b->skill_tree[0].locked, 1);
    EXPECT_EQ(b->meta_levels.size(), Hero::base_meta_levels().size());
}

TEST(HeroBase, TreePricesFollowTheStageAndSkipPenalties) {
    const std::vector<SkillNode> t = Hero::base_skill_tree();
    ASSERT_EQ(t.size(), 30u);
    struct Case {
        int node, price;
    } cases[] = {{0, 60}, {2, 80}, {4, 0}, {5, 120}, {13, 80}, {16, 200}, {21, 0}, {29, 200}};
    for (const Case& c : cases) EXPECT_EQ(t[c.node].expa, c.price) << "node " << c.node;
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].skill_id, static_cast<int>(i));
        EXPECT_EQ(t[i].locked, 1);
    }
    // A value of 0 is free even on a late stage, and a value held as text has no price.
    SkillNode zero;
    zero.value = 0.0;
    zero.stage = 8;
    EXPECT_EQ(base_skill_price(zero), 0);
    SkillNode codes;
    codes.value = std::string("F");
    EXPECT_EQ(base_skill_price(codes), 0);
}

TEST(HeroBase, LevelsStartAtOneAndRiseWithExperience) {
    const std::vector<MetaLevel> l = Hero::base_meta_levels();
    ASSERT_EQ(l.size(), 11u);
    EXPECT_EQ(l[0].min_expa, 0);
    // Levels 0 and 1 both need 0 experience, so a new hero already stands at level 1.
    EXPECT_EQ(l[1].min_expa, 0);
    EXPECT_FALSE(l[1].value.has_value());
    for (std::size_t i = 1; i < l.size(); ++i) EXPECT_LE(l[i - 1].min_expa, l[i].min_expa);
    EXPECT_EQ(l[10].effect, "spells_inventory");
    EXPECT_EQ(std::get<std::string>(*l[10].value), "U");
}

}  // namespace
}  // namespace kv
