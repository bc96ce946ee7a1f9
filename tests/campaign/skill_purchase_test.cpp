// Buying skill nodes with run experience: which purchases are allowed and which refused (too
// little experience, no bought prerequisite, the floors of lives and gold, a penalty with
// nothing it opens affordable), and what a bought node changes, side by side with what a hero
// level of the same effect does.
#include "campaign/heroes/skill_purchase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/heroes/hero_trees.h"
#include "campaign/katka_create.h"
#include "campaign/run_effects.h"
#include "rules/globals.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

SkillNode node(const char* effect, NumOrText value, int price, int prev1 = -1, int prev2 = -1) {
    SkillNode n;
    n.effect = effect;
    n.value = std::move(value);
    n.expa = price;
    n.id_prev1 = prev1;
    n.id_prev2 = prev2;
    return n;
}

KatkaSave run_with(std::vector<SkillNode> tree, int expa) {
    KatkaSave k;
    number_skill_nodes(tree);
    k.skill_tree = std::move(tree);
    k.expa = expa;
    return k;
}

class SkillPurchase : public ::testing::Test {
  protected:
    void TearDown() override { reset_globals(); }
};

TEST_F(SkillPurchase, AllowedAndRefused) {
    struct Case {
        const char* why;
        std::vector<SkillNode> tree;
        std::vector<int> bought;  // nodes unlocked beforehand
        int expa, money, lives;
        int target;
        bool buyable;
    };
    const Case cases[] = {
        {"a root node paid exactly", {node("start_mana", 1.0, 40)}, {}, 40, 0, 3, 0, true},
        {"one experience short", {node("start_mana", 1.0, 40)}, {}, 39, 0, 3, 0, false},
        {"already bought", {node("start_mana", 1.0, 40)}, {0}, 100, 0, 3, 0, false},
        {"its prerequisite not bought",
         {node("start_mana", 1.0, 40), node("mana_limit", 1.0, 40, 0)},
         {},
         100,
         0,
         3,
         1,
         false},
        {"one of two prerequisites is enough",
         {node("start_mana", 1.0, 40), node("mana_limit", 1.0, 40),
          node("units_limit", 1.0, 60, 0, 1)},
         {1},
         100,
         0,
         3,
         2,
         true},
        {"a life given up leaving one",
         {node("zoloto_total", -1.0, 0), node("start_mana", 1.0, 40, 0)},
         {},
         40,
         0,
         2,
         0,
         true},
        {"a life given up leaving none",
         {node("zoloto_total", -1.0, 0), node("start_mana", 1.0, 40, 0)},
         {},
         40,
         0,
         1,
         0,
         false},
        {"gold paid leaving 0",
         {node("money", -100.0, 0), node("start_mana", 1.0, 40, 0)},
         {},
         40,
         100,
         3,
         0,
         true},
        {"gold paid leaving less than 0",
         {node("money", -100.0, 0), node("start_mana", 1.0, 40, 0)},
         {},
         40,
         99,
         3,
         0,
         false},
        {"a penalty whose node behind it is too dear",
         {node("mana_per_turn", -1.0, 0), node("start_mana", 1.0, 40, 0)},
         {},
         39,
         0,
         3,
         0,
         false},
        {"a penalty whose node behind it is affordable",
         {node("mana_per_turn", -1.0, 0), node("start_mana", 1.0, 40, 0)},
         {},
         40,
         0,
         3,
         0,
         true},
        {"a penalty opening a bought, affordable node",
         {node("mana_per_turn", -1.0, 0), node("start_mana", 1.0, 40, 0),
          node("mana_limit", 1.0, 40)},
         {1},
         40,
         0,
         3,
         0,
         true},
        {"a penalty opening nothing", {node("mana_per_turn", -1.0, 0)}, {}, 1000, 0, 3, 0, false},
        {"a node outside the tree", {node("start_mana", 1.0, 40)}, {}, 100, 0, 3, 5, false},
        {"a negative index", {node("start_mana", 1.0, 40)}, {}, 100, 0, 3, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        KatkaSave k = run_with(c.tree, c.expa);
        k.money = c.money;
        k.zoloto_total = c.lives;
        for (int b : c.bought) k.skill_tree[static_cast<std::size_t>(b)].locked = 0;
        EXPECT_EQ(skill_node_buyable(k, c.target), c.buyable);
        const KatkaSave before = k;
        EXPECT_EQ(buy_skill_node(k, c.target), c.buyable);
        if (!c.buyable) {
            EXPECT_EQ(k, before);  // a refusal changes nothing
        } else {
            const SkillNode& n = k.skill_tree[static_cast<std::size_t>(c.target)];
            EXPECT_EQ(n.locked, 0);
            EXPECT_EQ(k.expa, c.expa - std::max(0, n.expa));
        }
    }
}

// Reachable decides the button, the price does not: an unaffordable open node shows an inactive
// button, a node over a floor shows none.
TEST_F(SkillPurchase, ReachableIsAboutPrerequisitesAndFloorsNotThePrice) {
    KatkaSave k = run_with(
        {node("start_mana", 1.0, 400), node("money", -100.0, 0), node("mana_limit", 1.0, 40, 1)},
        0);
    k.money = 99;
    EXPECT_TRUE(skill_node_reachable(k, 0));
    EXPECT_FALSE(skill_node_buyable(k, 0));
    EXPECT_FALSE(skill_node_reachable(k, 1));
    k.money = 100;
    EXPECT_TRUE(skill_node_reachable(k, 1));
    EXPECT_FALSE(skill_node_buyable(k, 1));  // the node it opens costs 40, the run has 0
    k.expa = 40;
    ASSERT_TRUE(buy_skill_node(k, 1));
    EXPECT_EQ(k.money, 0);
    EXPECT_EQ(k.quests_this_katka_earned_gold, -100);
    EXPECT_EQ(k.expa, 40);
    EXPECT_TRUE(skill_node_buyable(k, 2));
}

// A node adds to a kill or evacuation reward, a level switches it on; both go through one
// function and every other effect reads the same either way.
TEST_F(SkillPurchase, ANodeAddsWhereALevelSwitchesOn) {
    for (const char* e : {"mana_for_enemy_kill", "mana_for_our_kill", "mana_for_our_evac",
                          "spark_for_enemy_kill", "spark_for_our_kill", "spark_for_our_evac"}) {
        SCOPED_TRACE(e);
        KatkaSave by_node, by_level;
        apply_run_effect(by_node, e, NumOrText(1.0), EffectSource::skill);
        apply_run_effect(by_node, e, NumOrText(1.0), EffectSource::skill);
        MetaLevel m;
        m.effect = e;
        m.value = 3.0;
        apply_level_effect(by_level, m);
        apply_level_effect(by_level, m);
        const KatkaSave blank;
        EXPECT_NE(by_node, blank);
        KatkaSave want_node, want_level;
        apply_run_effect(want_node, e, NumOrText(2.0), EffectSource::skill);
        apply_run_effect(want_level, e, NumOrText(1.0), EffectSource::skill);
        EXPECT_EQ(by_node, want_node);    // 1 + 1
        EXPECT_EQ(by_level, want_level);  // 1, whatever the value
    }
    // A hero that starts with the reward and buys a node of 1 has 2.
    KatkaSave k;
    k.mana_for_enemy_kill = 1;
    apply_run_effect(k, "mana_for_enemy_kill", NumOrText(1.0), EffectSource::skill);
    EXPECT_EQ(k.mana_for_enemy_kill, 2);
    for (const char* e :
         {"start_mana", "mana_limit", "units_limit", "zoloto_total", "deploy_distance",
          "can_change_cells_under_ally", "take_button", "take_button_free"}) {
        SCOPED_TRACE(e);
        KatkaSave a, b;
        apply_run_effect(a, e, NumOrText(2.0), EffectSource::skill);
        apply_run_effect(b, e, NumOrText(2.0), EffectSource::level);
        EXPECT_EQ(a, b);
    }
}

TEST_F(SkillPurchase, WhatABoughtNodeChanges) {
    struct Case {
        SkillNode n;
        void (*want)(KatkaSave&);
    };
    const Case cases[] = {
        {node("mana_per_turn", -1.0, 0), [](KatkaSave& k) { k.mana_per_turn -= 1; }},
        {node("start_energy_sparks", 2.0, 40), [](KatkaSave& k) { k.start_energy_sparks += 2; }},
        {node("money", 50.0, 40),
         [](KatkaSave& k) {
             k.money += 50;
             k.quests_this_katka_earned_gold += 50;
         }},
        {node("units_inventory", std::string("h"), 40),
         [](KatkaSave& k) { k.units_inventory += "h"; }},
        {node("spells_inventory", std::string("2"), 40),
         [](KatkaSave& k) { k.spells_inventory += "2"; }},
        {node("take_button_free", 1.0, 40), [](KatkaSave& k) { k.take_button = 2; }},
        {node("start_cooldown_decrease", 1.0, 40),
         [](KatkaSave& k) { k.start_cooldown_decrease += 1; }},
        {node("unitpool_limit", 1.0, 40), [](KatkaSave& k) { k.unitpool_limit += 1; }},
        // Codes where a number belongs change nothing.
        {node("start_mana", std::string("F"), 40), [](KatkaSave&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n.effect);
        // A node behind it, so that a penalty may be taken.
        KatkaSave k = run_with({c.n, node("mana_limit", 1.0, 40, 0)}, 100);
        KatkaSave want = k;
        ASSERT_TRUE(buy_skill_node(k, 0));
        c.want(want);
        want.skill_tree[0].locked = 0;
        want.expa -= std::max(0, c.n.expa);
        EXPECT_EQ(k, want);
    }
}

TEST_F(SkillPurchase, LoweringAHandLimitMovesItemsToTheInventory) {
    struct Case {
        const char* effect;
        double value;
        std::string hand;
        int limit;
        std::string want_hand, want_inventory_tail;
        int want_limit;
    };
    const Case cases[] = {
        // Two spells equipped under a limit of 3: the last goes, one stays, the limit is 2.
        {"spells_limit", -1, "sU", 3, "s", "U", 2},
        // A hand within its new limit still gives up as many items as the limit fell.
        {"unitpool_limit", -2, "abc", 6, "a", "cb", 4},
        {"tiles_limit", -1, "PF", 5, "P", "F", 4},
        // Codes beyond ASCII move whole.
        {"unitpool_limit", -1, "aп", 6, "a", "п", 5},
        // An empty hand gives up nothing; a limit never goes below 0.
        {"spells_limit", -3, "", 1, "", "", 0},
        {"tiles_limit", -5, "PF", 2, "", "FP", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " " + c.hand);
        KatkaSave k;
        std::string* hand = nullptr;
        std::string* inv = nullptr;
        int* limit = nullptr;
        if (std::string_view(c.effect) == "spells_limit") {
            hand = &k.spells_available, inv = &k.spells_inventory, limit = &k.spells_limit;
        } else if (std::string_view(c.effect) == "tiles_limit") {
            hand = &k.start_tilepool, inv = &k.tiles_inventory, limit = &k.tiles_limit;
        } else {
            hand = &k.start_unitpool, inv = &k.units_inventory, limit = &k.unitpool_limit;
        }
        *hand = c.hand;
        *limit = c.limit;
        const std::string inv_before = *inv;
        apply_run_effect(k, c.effect, NumOrText(c.value), EffectSource::skill);
        EXPECT_EQ(*hand, c.want_hand);
        EXPECT_EQ(*inv, inv_before + c.want_inventory_tail);
        EXPECT_EQ(*limit, c.want_limit);
    }
    // A level lowering a limit moves nothing (no level does; the node's rule is the node's).
    KatkaSave k;
    k.spells_available = "sU";
    k.spells_limit = 3;
    apply_run_effect(k, "spells_limit", NumOrText(-1.0), EffectSource::level);
    EXPECT_EQ(k.spells_available, "sU");
    EXPECT_EQ(k.spells_limit, 2);
}

// The convoy perks live in the program-wide rules, which the unit kinds read and the run file
// is saved from: a node must set them there too, or saving the run would lose the purchase.
TEST_F(SkillPurchase, AConvoyPerkReachesTheRulesAndSurvivesSaving) {
    reset_globals();
    KatkaSave k =
        run_with({node("alma_has_armor", 1.0, 40), node("alma_gives_vigilance", 1.0, 40)}, 80);
    ASSERT_TRUE(buy_skill_node(k, 0));
    ASSERT_TRUE(buy_skill_node(k, 1));
    EXPECT_EQ(k.alma_has_armor, 1);
    EXPECT_EQ(globals().alma_has_armor, 1);
    EXPECT_EQ(globals().alma_gives_vigilance, 1);
    EXPECT_EQ(globals().alma_has_magic_armor, 0);
    const std::vector<SkillNodeState> st = skill_tree_states(k);
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0].locked, 0);
    EXPECT_EQ(st[0].effect, "alma_has_armor");
    EXPECT_DOUBLE_EQ(st[0].value, 1);
    // Hero 8's achievement for both perks is now due.
    const std::vector<std::string> due = heroes_achievements_due(8, st);
    EXPECT_NE(std::find(due.begin(), due.end(), "ach_alma_talents"), due.end());
}

// Every hero's tree: every open root is buyable with enough experience, and buying the whole
// tree in order never crosses a floor or fails on a reachable node.
TEST_F(SkillPurchase, EveryHerosTreeCanBeBoughtWhole) {
    for (int h = 1; h <= 11; ++h) {
        SCOPED_TRACE(h);
        KatkaSave k;
        k.skill_tree = hero_skill_tree(h);
        ASSERT_FALSE(k.skill_tree.empty());
        k.expa = 1000000;
        k.money = 100000;
        k.zoloto_total = 100;
        bool progress = true;
        while (progress) {
            progress = false;
            for (int i = 0; i < static_cast<int>(k.skill_tree.size()); ++i)
                if (buy_skill_node(k, i)) progress = true;
        }
        for (const SkillNode& n : k.skill_tree) EXPECT_EQ(n.locked, 0) << n.skill_id << n.effect;
        EXPECT_GE(k.zoloto_total, 1);
        EXPECT_GE(k.money, 0);
    }
}

}  // namespace
}  // namespace kv
