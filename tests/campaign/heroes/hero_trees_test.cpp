/*
 * Pins the skill trees of heroes 1 to 11 to literal tables, so an edit to a node, price or link
 * fails here until the table changes too. One test renders nodes as text and compares them with
 * the listing; the others check the structure that purchases rely on, such as prices by stage,
 * prerequisites at lower stages, the value type of an effect and the opening of nodes. Trees come
 * fresh from hero_skill_tree, where a node's position in the vector is its id and -1 marks an
 * empty prerequisite slot.
 */
#include "campaign/heroes/hero_trees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/heroes/hero.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/spell.h"

namespace kv {
namespace {

// One node as "stage line effect value prerequisites" ("-" for none), prerequisites in order.
std::string describe(const SkillNode& n) {
    std::ostringstream s;
    s << n.stage << ' ' << n.line << ' ' << n.effect << ' ';
    // A number and a text code can print alike: the spell code in hero 3's row "6 5
    // spells_inventory 5 23" looks the same as the number 5. The text comparison cannot tell them
    // apart, so the type of the value is checked by EveryEffectIsARunRuleWithAValueOfItsKind.
    if (const double* v = std::get_if<double>(&n.value))
        s << *v;
    else
        s << std::get<std::string>(n.value);
    std::string after;
    // Empty slots are skipped without a trace, so slots {3, -1, -1} and {-1, 3, -1} both print
    // "3". That the slots fill from the first is checked by
    // PrerequisitesAreEarlierNodesFilledFromTheFirst.
    for (int p : {n.id_prev1, n.id_prev2, n.id_prev3})
        if (p != -1) after += (after.empty() ? "" : " ") + std::to_string(p);
    s << ' ' << (after.empty() ? "-" : after);
    return s.str();
}

// get_if yields null when the node holds a text code, so unit and spell gifts count as
// non-penalties instead of throwing. The comparison is strict, so zero would not count either.
bool is_penalty(const SkillNode& n) {
    const double* v = std::get_if<double>(&n.value);
    return v && *v < 0;
}

// Every node of every tree, in list order.
const std::vector<std::vector<std::string>> kTrees = {
    {
        // hero 1
        "1 1 unitpool_limit 1 -",
        "1 2 deploys_available 1 -",
        "2 1 tiles_limit 1 0",
        "2 2 units_limit 1 1",
        "3 1.5 mana_limit -1 2 3",
        "4 1 start_energy_sparks 2 4",
        "4 2 start_deploy_distance 1 4",
        "5 1.5 spells_limit -1 5 6",
        "6 1 tiles_limit 2 7",
        "6 2 take_button 1 7",
        "7 1.5 mana_per_turn -1 8 9",
        "8 1 unitpool_limit 1 10",
        "8 2 units_limit 1 10",
        "2 3 money 50 -",
        "4 3 zoloto_total 1 4 21",
        "6 3 zoloto_total 1 7 24",
        "8 3 zoloto_total 1 10 27",
        "1 4 mana_limit 1 -",
        "1 5 start_mana 1 -",
        "2 4 spells_limit 1 17",
        "2 5 mana_limit 1 18",
        "3 4.5 start_deploy_distance -1 19 20",
        "4 4 mana_per_turn 1 21",
        "4 5 start_mana 1 21",
        "5 4.5 deploys_available -1 22 23",
        "6 4 spells_limit 1 24",
        "6 5 mana_limit 3 24",
        "7 4.5 units_limit -1 25 26",
        "8 4 mana_per_turn 1 27",
        "8 5 start_mana 3 27",
    },
    {
        // hero 2
        "1 1.5 start_mana 1 -",
        "2 1 mana_limit 1 0",
        "2 2 tiles_limit 1 0",
        "3 1.5 units_limit -1 1 2",
        "4 1 spells_inventory 2 3",
        "4 2 spells_limit 1 3",
        "5 1.5 can_change_cells_under_ally 1 4 5",
        "6 1 spells_inventory 9 6",
        "6 2 start_mana 1 6",
        "7 1.5 mana_for_our_kill 1 7 8",
        "8 1 spells_inventory e 9",
        "8 2 spells_inventory U 9",
        "2 3 spells_limit 1 -",
        "3 3 mana_limit 1 12",
        "4 3 start_mana 1 13",
        "5 3 mana_per_turn 1 14",
        "6 3 mana_limit 1 15",
        "7 3 start_mana 1 16",
        "8 3 mana_per_turn 1 17",
        "1 4.5 tiles_limit 1 -",
        "2 4 start_mana 1 19",
        "2 5 mana_limit 1 19",
        "3 4.5 spells_limit -2 20 21",
        "4 4 unitpool_limit 1 22",
        "4 5 spells_inventory h 22",
        "5 4.5 can_change_cells_under_your 1 23 24",
        "6 4 start_deploy_distance 1 25",
        "6 5 units_limit 1 25",
        "7 4.5 mana_for_our_evac 1 26 27",
        "8 4 spells_inventory D 28",
        "8 5 deploy_distance 1 28",
    },
    {
        // hero 3
        "1 1.5 start_mana 1 -",
        "2 1 mana_limit 1 0",
        "2 2 tiles_limit 1 0",
        "3 1.5 start_deploy_distance -1 1 2",
        "4 1 spells_inventory 2 3",
        "4 2 spells_limit 1 3",
        "5 1.5 units_limit -1 4 5",
        "6 1 spells_inventory F 6",
        "6 2 start_mana 1 6",
        "7 1.5 mana_for_our_kill 1 7 8",
        "8 1 spells_inventory e 9",
        "8 2 spells_limit 1 9",
        "2 3 spells_limit 1 0 17",
        "4 3 mana_per_turn 1 3 20",
        "6 3 mana_limit 3 6 23",
        "7 3 start_mana 2 14",
        "8 3 mana_per_turn 1 15",
        "1 4.5 mana_limit 1 -",
        "2 4 start_mana 1 17",
        "2 5 mana_limit 2 17",
        "3 4.5 deploys_available -1 18 19",
        "4 4 spells_limit 1 20",
        "4 5 spells_inventory z 20",
        "5 4.5 unitpool_limit -1 21 22",
        "6 4 start_mana 1 23",
        "6 5 spells_inventory 5 23",
        "7 4.5 mana_for_enemy_kill 1 24 25",
        "8 4 spells_inventory P 26",
        "8 5 spells_inventory W 26",
    },
    {
        // hero 4
        "1 2 start_energy_sparks 1 -",
        "2 1.5 spark_for_our_evac 1 0",
        "2 2.5 tiles_limit 1 0",
        "3 2 take_button 1 1 2",
        "4 1.5 start_energy_sparks 2 3",
        "4 2.5 spells_limit 1 3 12",
        "5 1 mana_limit 1 4",
        "5 2 spark_for_our_kill 1 4 5",
        "6 1.5 take_button_free 1 6 7",
        "6 2.5 unitpool_limit 1 7 13",
        "7 1 sparks_per_turn 1 8",
        "7 2 sparks_for_unitchange 1 8 9",
        "3 3 zoloto_total 1 2 16",
        "5 3 zoloto_total 1 5 19",
        "7 3 zoloto_total 1 9 23",
        "1 4 unitpool_limit 1 -",
        "2 3.5 start_energy_sparks 1 15",
        "2 4.5 deploys_available 1 15",
        "3 4 units_limit 1 16 17",
        "4 3.5 tiles_limit 1 12 18",
        "4 4.5 start_deploy_distance 1 18",
        "5 4 deploys_available 1 19 20",
        "5 5 spark_for_enemy_kill 1 20",
        "6 3.5 unitpool_limit 1 13 21",
        "6 4.5 deploy_distance 1 21 22",
        "7 4 units_limit 1 23 24",
        "7 5 sparks_for_deploy 1 24",
        "8 4.5 units_inventory в 25 26",
        "8 1.5 units_inventory $ 10 11",
    },
    {
        // hero 5
        "1 1.5 start_energy_sparks -2 -",
        "2 1 mana_for_our_evac 1 0",
        "2 2 start_mana 4 0",
        "3 1.5 units_limit -1 -",
        "4 1 mana_for_our_kill 1 3",
        "4 2 spells_inventory n 3",
        "5 1.5 unitpool_limit -1 -",
        "6 1 mana_per_turn 1 6",
        "6 2 start_mana 4 6",
        "7 1.5 units_limit -1 -",
        "8 1 mana_for_enemy_kill 1 9",
        "8 2 spells_inventory K 9",
        "2 3 mana_limit 3 0",
        "4 3 unitpool_limit 1 19",
        "6 3 spells_limit 1 6",
        "8 3 units_limit 1 25",
        "1 4.5 mana_limit -2 -",
        "2 4 sparks_for_unitchange 1 16",
        "2 5 start_deploy_distance 1 16",
        "3 4.5 spells_limit -1 -",
        "4 4 spark_for_our_kill 1 19",
        "4 5 deploys_available 1 19",
        "5 4.5 spells_limit -1 -",
        "6 4 spark_for_enemy_kill 1 22",
        "6 5 deploy_distance 1 22",
        "7 4.5 mana_limit -4 -",
        "8 4 units_inventory - 25",
        "8 5 deploy_distance 1 25",
    },
    {
        // hero 6
        "1 1 start_mana -5 -",
        "1 5 zoloto_total -1 -",
        "2 2 mana_limit 3 0 1",
        "2 3 mana_for_our_evac 1 0 1",
        "2 4 spells_limit 1 0 1",
        "3 1 tiles_limit -2 2 3 4",
        "3 5 zoloto_total -2 -",
        "4 2 mana_limit 4 5 6",
        "4 3 mana_for_our_kill 1 5 6",
        "4 4 start_mana 3 5 6",
        "5 1 unitpool_limit -2 7 8 9",
        "5 5 zoloto_total -2 -",
        "6 2 mana_per_turn 1 10 11",
        "6 3 start_cooldown_decrease 1 10 11",
        "6 4 can_change_cells_under_your 1 10 11",
        "7 1 units_limit -2 12 13 14",
        "7 5 zoloto_total -3 -",
        "8 1 mana_limit 5 15 16",
        "8 2 mana_per_turn 1 15 16",
        "8 3 mana_for_enemy_kill 1 15 16",
        "8 4 start_cooldown_decrease 1 15 16",
        "8 5 spells_limit 2 15 16",
    },
    {
        // hero 7
        "1 1.5 money -50 -",
        "1 2.5 money 50 -",
        "1 3.5 money 100 -",
        "1 4.5 money -50 -",
        "2 1.5 spark_for_our_evac 1 0",
        "2 2.5 money 200 1",
        "2 3.5 money 300 2",
        "2 4.5 start_deploy_distance 1 3",
        "3 1 money -100 -",
        "3 2 money -100 -",
        "3 3 money -100 -",
        "3 4 money -100 -",
        "3 5 money -100 -",
        "4 1 start_deploy_distance 1 8",
        "4 2 tiles_limit 2 9",
        "4 3 unitpool_limit 1 10",
        "4 4 sparks_for_tilechange 1 11",
        "4 5 deploys_available 1 12",
        "5 1.5 money -150 -",
        "5 2.5 money -150 -",
        "5 3.5 money -150 -",
        "5 4.5 money -150 -",
        "6 1.5 take_button_free 1 18",
        "6 2.5 can_change_cells_under_ally 1 19",
        "6 3.5 deploy_distance 1 20",
        "6 4.5 sparks_per_turn 2 21",
        "7 1 money -200 -",
        "7 2 money -200 -",
        "7 3 money -500 -",
        "7 4 money -200 -",
        "7 5 money -200 -",
        "8 1 can_change_cells_under_enemy 1 26",
        "8 2 units_limit 1 27",
        "8 3 units_inventory И 28",
        "8 4 sparks_for_tilechange 1 29",
        "8 5 deploy_distance 1 30",
    },
    {
        // hero 8
        "1 1 mana_limit 3 -",
        "2 1 spells_limit 1 0",
        "4 1 start_cooldown_decrease 1 1",
        "5 1 mana_limit 3 2",
        "7 1 spells_limit 1 3",
        "8 1 alma_has_armor 1 4",
        "1 2 start_mana 2 -",
        "2 2 mana_for_our_evac 1 6",
        "4 2 mana_per_turn 1 7",
        "5 2 start_mana 2 8",
        "7 2 mana_for_enemy_kill 1 9",
        "8 2 mana_for_our_kill 1 10",
        "1 3 tiles_limit 1 -",
        "2 3 tiles_limit 1 12",
        "4 3 sparks_for_tilechange 1 13",
        "5 3 can_change_cells_under_ally 1 14",
        "7 3 can_change_cells_under_your 1 15",
        "8 3 can_change_cells_under_enemy 1 16",
        "1 4 start_deploy_distance 1 -",
        "2 4 deploys_available 1 18",
        "4 4 sparks_for_deploy 1 19",
        "5 4 take_button 1 20",
        "7 4 sparks_for_unitchange 1 21",
        "8 4 deploy_distance 1 22",
        "1 5 start_energy_sparks 2 -",
        "2 5 unitpool_limit 1 24",
        "4 5 units_limit 1 25",
        "5 5 unitpool_limit 1 26",
        "7 5 units_limit 1 27",
        "8 5 alma_gives_vigilance 1 28",
    },
    {
        // hero 9
        "1 2 units_limit -1 -",
        "2 1.5 start_mana 1 0",
        "2 2.5 mana_limit 2 0",
        "3 2 spells_limit 1 1 2",
        "4 1.5 spells_inventory m 3",
        "4 2.5 start_mana 2 3 12",
        "5 1 mana_for_enemy_kill 1 4",
        "5 2 mana_for_our_kill 1 4 5",
        "6 1.5 spells_limit 1 6 7",
        "6 2.5 mana_limit 3 7 13",
        "7 1 start_cooldown_decrease 1 8",
        "7 2 mana_per_turn 1 8 9",
        "3 3 zoloto_total -2 2 16",
        "5 3 zoloto_total -1 5 19",
        "7 3 tiles_limit 2 9 23",
        "1 4 mana_per_turn -1 -",
        "2 3.5 start_energy_sparks 2 15",
        "2 4.5 deploys_available 1 15",
        "3 4 unitpool_limit 1 16 17",
        "4 3.5 start_deploy_distance 1 12 18",
        "4 4.5 units_limit 1 18",
        "5 4 spark_for_our_kill 1 19 20",
        "5 5 spark_for_enemy_kill 1 20",
        "6 3.5 sparks_per_turn 1 13 21",
        "6 4.5 unitpool_limit 1 21 22",
        "7 4 deploy_distance 1 23 24",
        "7 5 units_limit 1 24",
        "8 4.5 units_inventory Ï 25 26",
        "8 1.5 spells_inventory M 10 11",
    },
    {
        // hero 10
        "1 1.5 start_energy_sparks -4 -",
        "1 2.5 money -100 -",
        "1 3.5 money -100 -",
        "1 4.5 money -100 -",
        "2 2.5 start_mana 2 0 1",
        "2 3.5 spells_inventory n 0 2",
        "2 4.5 spells_limit 1 0 3",
        "3 1 mana_limit -3 -",
        "3 2 money -200 -",
        "3 3 money -200 -",
        "3 4 money -200 -",
        "3 5 money -200 -",
        "4 2 start_deploy_distance 1 7 8",
        "4 3 tiles_limit 2 7 9",
        "4 4 unitpool_limit 2 7 10",
        "4 5 sparks_for_tilechange 1 7 11",
        "5 1.5 mana_per_turn -1 -",
        "5 2.5 money -300 -",
        "5 3.5 money -300 -",
        "5 4.5 money -300 -",
        "6 2.5 units_limit 2 17 16",
        "6 3.5 can_change_cells_under_your 1 18 16",
        "6 4.5 can_change_cells_under_enemy 1 19 16",
        "7 1 deploy_distance -1 -",
        "7 2 money -400 -",
        "7 3 money -400 -",
        "7 4 money -400 -",
        "7 5 money -400 -",
        "8 2 mana_for_enemy_kill 1 23 24",
        "8 3 start_mana 4 23 25",
        "8 4 mana_limit 5 23 26",
        "8 5 spells_limit 2 23 27",
    },
    {
        // hero 11
        "1 2.5 start_mana 3 -",           "2 2 spells_limit 1 0",
        "3 1.5 mana_for_our_evac 1 1",    "4 1 mana_limit 7 2",
        "5 1.5 mana_per_turn 2 3",        "6 2 spells_limit 2 4",
        "7 2.5 mana_for_enemy_kill 1 5",  "1 3.5 start_energy_sparks 3 -",
        "2 4 take_button_free 1 7",       "3 4.5 spark_for_our_evac 1 8",
        "4 5 start_deploy_distance 2 9",  "5 4.5 sparks_per_turn 2 10",
        "6 4 sparks_for_unitchange 1 11", "7 3.5 deploy_distance 2 12",
        "2 3 tiles_limit 1 0 7",          "3 3 can_change_cells_under_your 1 14",
        "4 3 sparks_for_tilechange 1 15", "5 3 can_change_cells_under_enemy 1 16",
        "6 3 tiles_limit 2 17",           "8 3 units_limit 1 6 13 18",
    },
};

// Compares by position, so moving a node within a list fails even if its content is unchanged.
// That matters because prerequisites refer to nodes by index: in hero 1's row "2 1 tiles_limit 1
// 0" the last 0 means the first node of the list.
TEST(HeroTrees, EveryNodeOfEveryTreeIsAsDesigned) {
    ASSERT_EQ(kTrees.size(), 11u);
    for (int h = 1; h <= 11; ++h) {
        const std::vector<SkillNode> t = hero_skill_tree(h);
        const std::vector<std::string>& want = kTrees[h - 1];
        // Fatal because the inner loop indexes both vectors with the same i; a longer tree would
        // read beyond want. The ASSERT leaves the whole test, so heroes after a mismatch are not
        // compared in that run.
        ASSERT_EQ(t.size(), want.size()) << "hero " << h;
        for (std::size_t i = 0; i < t.size(); ++i)
            EXPECT_EQ(describe(t[i]), want[i]) << "hero " << h << " node " << i;
    }
}

TEST(HeroTrees, SizesPenaltiesAndOpenNodes) {
    struct Case {
        int hero;
        std::size_t nodes;
        int penalties;
        // Indexes of nodes without prerequisites, in ascending order. The loop below collects them
        // in that order, so the vectors can be compared directly. Hero 11 has two, 0 and 7, the
        // heads of its two chains.
        std::vector<int> open;
    };
    const Case cases[] = {
        {1, 30, 6, {0, 1, 13, 17, 18}},
        {2, 31, 2, {0, 12, 19}},
        {3, 29, 4, {0, 17}},
        {4, 29, 0, {0, 15}},
        {5, 28, 8, {0, 3, 6, 9, 16, 19, 22, 25}},
        {6, 22, 8, {0, 1, 6, 11, 16}},
        {7, 36, 16, {0, 1, 2, 3, 8, 9, 10, 11, 12, 18, 19, 20, 21, 26, 27, 28, 29, 30}},
        {8, 30, 0, {0, 6, 12, 18, 24}},
        {9, 29, 4, {0, 15}},
        {10, 32, 18, {0, 1, 2, 3, 7, 8, 9, 10, 11, 16, 17, 18, 19, 23, 24, 25, 26, 27}},
        {11, 20, 0, {0, 7}},
    };
    std::size_t all = 0, later = 0;
    for (const Case& c : cases) {
        const std::vector<SkillNode> t = hero_skill_tree(c.hero);
        EXPECT_EQ(t.size(), c.nodes) << "hero " << c.hero;
        EXPECT_EQ(std::count_if(t.begin(), t.end(), is_penalty), c.penalties) << "hero " << c.hero;
        std::vector<int> open;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i].id_prev1 == -1 && t[i].id_prev2 == -1 && t[i].id_prev3 == -1)
                open.push_back(static_cast<int>(i));
        EXPECT_EQ(open, c.open) << "hero " << c.hero;
        all += t.size();
        if (c.hero >= 5) later += t.size();
    }
    EXPECT_EQ(all, 316u);
    EXPECT_EQ(later, 197u);
    EXPECT_TRUE(hero_skill_tree(0).empty());
    EXPECT_TRUE(hero_skill_tree(12).empty());
}

// Prices rise with the stage but not evenly, and the steps differ between heroes: hero 1 starts at
// 40 and adds 25 up to stage 6 (165), then adds 50 twice to reach 215 and 265. A change to the
// price rule therefore has to be checked against whole rows, not just the first and last price.
TEST(HeroTrees, PriceOfEveryStageByEachHerosRule) {
    const int table[11][8] = {
        {40, 65, 90, 115, 140, 165, 215, 265},   {30, 55, 80, 105, 130, 155, 205, 255},
        {45, 75, 105, 135, 165, 195, 255, 315},  {30, 60, 90, 120, 150, 180, 240, 300},
        {40, 80, 120, 160, 200, 240, 280, 360},  {50, 100, 150, 200, 250, 300, 350, 400},
        {60, 80, 100, 120, 140, 160, 180, 200},  {50, 70, 90, 110, 130, 150, 190, 250},
        {60, 90, 120, 150, 180, 210, 240, 270},  {80, 120, 160, 200, 240, 280, 320, 360},
        {80, 120, 160, 200, 240, 320, 400, 500},
    };
    for (int h = 1; h <= 11; ++h)
        for (int s = 1; s <= 8; ++s)
            EXPECT_EQ(hero_stage_price(h, s), table[h - 1][s - 1])
                << "hero " << h << " stage " << s;
    // A hero outside 1..11 or a stage outside 1..8 is priced 0. Zero is also the price of a
    // penalty, so a node with a wrong stage would look free;
    // NodePricesFollowTheStageAndSkipPenalties guards against that with its own check on expa > 0.
    EXPECT_EQ(hero_stage_price(0, 1), 0);
    EXPECT_EQ(hero_stage_price(12, 1), 0);
    EXPECT_EQ(hero_stage_price(1, 0), 0);
    EXPECT_EQ(hero_stage_price(1, 9), 0);
}

// Penalties cost nothing; every other node, a gift of a code included, its stage's price.
TEST(HeroTrees, NodePricesFollowTheStageAndSkipPenalties) {
    // Four nodes of hero 7, by index, whose prices are fixed apart from the stage rule: its stage
    // 1 costs 60 and stage 2 costs 80, while nodes 1, 2, 5 and 6 cost 50, 150, 350 and 550. Moving
    // nodes in hero 7's list means moving these keys too.
    const std::map<int, int> hand_set = {{1, 50}, {2, 150}, {5, 350}, {6, 550}};
    for (int h = 1; h <= 11; ++h) {
        const std::vector<SkillNode> t = hero_skill_tree(h);
        for (std::size_t i = 0; i < t.size(); ++i) {
            // The penalty test comes first, so a penalty is free whatever its stage: hero 1's node
            // 10 at stage 7 costs 0 and not 215. A gift such as hero 2's node 4 at stage 4 takes
            // the full 105.
            int want = is_penalty(t[i]) ? 0 : hero_stage_price(h, t[i].stage);
            if (h == 7 && hand_set.count(static_cast<int>(i)))
                want = hand_set.at(static_cast<int>(i));
            EXPECT_EQ(t[i].expa, want) << "hero " << h << " node " << i;
            // Catches what the equality check cannot: for a stage outside 1..8, hero_stage_price
            // gives 0, so a paid node priced 0 would match want and slip through unless its price
            // must also be positive.
            EXPECT_EQ(t[i].expa > 0, !is_penalty(t[i])) << "hero " << h << " node " << i;
        }
    }
    // Spot prices that a player sees.
    struct Case {
        // Literal prices that do not go through hero_stage_price, so an error shared by the trees
        // and the price rule still shows. The node is a list index and not a stage: hero 1's node
        // 14 is "4 3 zoloto_total 1 4 21", stage 4, hence 115.
        int hero, node, price;
    } cases[] = {
        {1, 4, 0},    {1, 14, 115},  {1, 10, 0},  {1, 11, 265}, {1, 0, 40},
        {8, 0, 50},   {8, 4, 190},   {8, 5, 250}, {11, 0, 80},  {11, 5, 320},
        {11, 6, 400}, {11, 19, 500}, {7, 0, 0},   {7, 1, 50},   {7, 2, 150},
        {7, 5, 350},  {7, 6, 550},   {7, 4, 80},  {7, 33, 200}, {2, 4, 105},
        {4, 27, 300}, {5, 26, 360},  {6, 1, 0},   {9, 27, 270}, {10, 28, 360},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hero_skill_tree(c.hero)[c.node].expa, c.price)
            << "hero " << c.hero << " node " << c.node;
}

// Earlier means a lower stage, not a lower index. Hero 4's node 5 at stage 4 needs node 12, which
// stands later in the list but at stage 3. Because the stage has to drop along every link, a tree
// that passes cannot contain a cycle.
TEST(HeroTrees, PrerequisitesAreEarlierNodesFilledFromTheFirst) {
    for (int h = 1; h <= 11; ++h) {
        const std::vector<SkillNode> t = hero_skill_tree(h);
        // Gathers the nodes named as prerequisites across the whole tree. The penalty check needs
        // the set complete, since the nodes that depend on a penalty may come after it in the
        // list, so that check runs in a second loop.
        std::set<int> needed;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const SkillNode& n = t[i];
            const int p[3] = {n.id_prev1, n.id_prev2, n.id_prev3};
            for (int k = 0; k < 3; ++k) {
                // The first -1 ends the list: {4, -1, -1} passes, while {-1, 4, -1} fails on the
                // slot after the gap. The break keeps the empty slots away from the range checks,
                // where -1 would be rejected.
                if (p[k] == -1) {
                    for (int j = k + 1; j < 3; ++j)
                        EXPECT_EQ(p[j], -1) << "hero " << h << " node " << i;
                    break;
                }
                ASSERT_GE(p[k], 0) << "hero " << h << " node " << i;
                ASSERT_LT(p[k], static_cast<int>(t.size())) << "hero " << h << " node " << i;
                EXPECT_LT(t[p[k]].stage, n.stage) << "hero " << h << " node " << i;
                for (int j = 0; j < k; ++j) EXPECT_NE(p[j], p[k]) << "hero " << h << " node " << i;
                needed.insert(p[k]);
            }
            // The id has to equal the position, because prerequisites, the hand-set prices and the
            // skill_node_open calls here address a node by index.
            EXPECT_EQ(n.skill_id, static_cast<int>(i));
            EXPECT_EQ(n.locked, 1);
        }
        // A penalty is only ever paid to go on.
        for (std::size_t i = 0; i < t.size(); ++i)
            if (is_penalty(t[i])) {
                // A penalty that no node needs would give no reason to buy it. Hero 5's node 0,
                // start_energy_sparks -2, passes because nodes 1, 2 and 12 name it.
                EXPECT_TRUE(needed.count(static_cast<int>(i))) << "hero " << h << " node " << i;
            }
    }
}

// The screen lays a tree out between its extreme stages and lines, so every tree spans 1..8 and
// 1..5, on whole or half rows.
TEST(HeroTrees, EveryTreeSpansEightStagesAndFiveLines) {
    for (int h = 1; h <= 11; ++h) {
        const std::vector<SkillNode> t = hero_skill_tree(h);
        // The starting values lie outside the ranges 1..8 and 1..5 on the wrong side, so the first
        // node replaces them, and an empty tree would fail with 9 and 0 instead of passing.
        int lo_s = 9, hi_s = 0;
        double lo_l = 9, hi_l = 0;
        for (const SkillNode& n : t) {
            lo_s = std::min(lo_s, n.stage);
            hi_s = std::max(hi_s, n.stage);
            lo_l = std::min(lo_l, n.line);
            hi_l = std::max(hi_l, n.line);
            // Doubling turns whole and half rows into whole numbers: 4.5 gives 9, which survives
            // the cast to int, while 1.25 gives 2.5 and is cut to 2. Halves are exact in binary
            // floating point, so the equality needs no tolerance.
            EXPECT_EQ(n.line * 2, static_cast<int>(n.line * 2)) << "hero " << h;
        }
        EXPECT_EQ(lo_s, 1) << "hero " << h;
        EXPECT_EQ(hi_s, 8) << "hero " << h;
        EXPECT_EQ(lo_l, 1) << "hero " << h;
        EXPECT_EQ(hi_l, 5) << "hero " << h;
    }
}

// What a node's value has to look like. Add takes a whole number other than zero, negative for a
// penalty; AddOne and Flag must be exactly 1 and are checked alike; Unit and Spell take a text
// code that resolves to a known kind.
enum class Kind { Add, AddOne, Flag, Unit, Spell };

// Every effect a node may name, by the kind of value it takes, and the heroes whose trees use it.
TEST(HeroTrees, EveryEffectIsARunRuleWithAValueOfItsKind) {
    struct Effect {
        Kind kind;
        std::set<int> heroes;
    };
    const std::set<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Gives the complement within 1..11, so but({4, 7}) is {1, 2, 3, 5, 6, 8, 9, 10, 11}. It
    // shortens the entries for effects that nearly all trees contain.
    auto but = [&](std::set<int> out) {
        std::set<int> s;
        for (int h : all)
            if (!out.count(h)) s.insert(h);
        return s;
    };
    const std::map<std::string, Effect> effects = {
        {"start_mana", {Kind::Add, but({4, 7})}},
        {"mana_per_turn", {Kind::Add, but({4, 7})}},
        {"mana_limit", {Kind::Add, but({7})}},
        {"start_energy_sparks", {Kind::Add, {1, 4, 5, 8, 9, 10, 11}}},
        {"sparks_per_turn", {Kind::Add, {4, 7, 9, 11}}},
        {"sparks_for_deploy", {Kind::Add, {4, 8}}},
        {"sparks_for_tilechange", {Kind::Add, {7, 8, 10, 11}}},
        {"sparks_for_unitchange", {Kind::Add, {4, 5, 8, 11}}},
        {"deploys_available", {Kind::Add, {1, 3, 4, 5, 7, 8, 9}}},
        {"start_deploy_distance", {Kind::Add, but({6})}},
        {"deploy_distance", {Kind::Add, {2, 4, 5, 7, 8, 9, 10, 11}}},
        {"units_limit", {Kind::Add, all}},
        {"unitpool_limit", {Kind::Add, but({11})}},
        {"spells_limit", {Kind::Add, but({7})}},
        {"tiles_limit", {Kind::Add, but({5})}},
        {"zoloto_total", {Kind::Add, {1, 4, 6, 9}}},
        {"money", {Kind::Add, {1, 7, 10}}},
        {"units_inventory", {Kind::Unit, {4, 5, 7, 9}}},
        {"spells_inventory", {Kind::Spell, {2, 3, 5, 9, 10}}},
        {"take_button", {Kind::Flag, {1, 4, 8}}},
        {"take_button_free", {Kind::Flag, {4, 7, 11}}},
        {"start_cooldown_decrease", {Kind::Add, {6, 8, 9}}},
        {"can_change_cells_under_your", {Kind::Flag, {2, 6, 8, 10, 11}}},
        {"can_change_cells_under_ally", {Kind::Flag, {2, 7, 8}}},
        {"can_change_cells_under_enemy", {Kind::Flag, {7, 8, 10, 11}}},
        {"mana_for_enemy_kill", {Kind::AddOne, {3, 5, 6, 8, 9, 10, 11}}},
        {"mana_for_our_kill", {Kind::AddOne, {2, 3, 5, 6, 8, 9}}},
        {"mana_for_our_evac", {Kind::AddOne, {2, 5, 6, 8, 11}}},
        {"spark_for_enemy_kill", {Kind::AddOne, {4, 5, 9}}},
        {"spark_for_our_kill", {Kind::AddOne, {4, 5, 9}}},
        {"spark_for_our_evac", {Kind::AddOne, {4, 7, 11}}},
        {"alma_has_armor", {Kind::Flag, {8}}},
        {"alma_gives_vigilance", {Kind::Flag, {8}}},
    };
    std::map<std::string, std::set<int>> used;
    for (int h = 1; h <= 11; ++h) {
        const std::vector<SkillNode> t = hero_skill_tree(h);
        for (std::size_t i = 0; i < t.size(); ++i) {
            const SkillNode& n = t[i];
            const auto e = effects.find(n.effect);
            ASSERT_NE(e, effects.end()) << "hero " << h << " node " << i << ": " << n.effect;
            used[n.effect].insert(h);
            const double* v = std::get_if<double>(&n.value);
            const std::string* code = std::get_if<std::string>(&n.value);
            switch (e->second.kind) {
                case Kind::Add:
                    ASSERT_TRUE(v) << "hero " << h << " node " << i;
                    // Zero would be neither a gift nor a penalty, yet the price rule would charge
                    // for it as a gift.
                    EXPECT_NE(*v, 0) << "hero " << h << " node " << i;
                    EXPECT_EQ(*v, static_cast<int>(*v)) << "hero " << h << " node " << i;
                    break;
                case Kind::AddOne:
                case Kind::Flag:
                    ASSERT_TRUE(v) << "hero " << h << " node " << i;
                    // Since a flag or one-point perk must be 1, every penalty in the trees belongs
                    // to an Add effect.
                    EXPECT_EQ(*v, 1) << "hero " << h << " node " << i;
                    break;
                case Kind::Unit:
                    ASSERT_TRUE(code) << "hero " << h << " node " << i;
                    EXPECT_FALSE(unit_kind_name(*code).empty()) << "hero " << h << " node " << i;
                    break;
                case Kind::Spell:
                    ASSERT_TRUE(code) << "hero " << h << " node " << i;
                    EXPECT_TRUE(spell_type(*code).has_value()) << "hero " << h << " node " << i;
                    break;
            }
        }
    }
    // used[name] inserts an empty set for an effect that no tree contains, so a stale entry in the
    // table fails instead of being passed over. used is non-const for that reason.
    for (const auto& [name, e] : effects) EXPECT_EQ(used[name], e.heroes) << name;
}

// The unit gifts name the kinds meant, whatever their code points.
TEST(HeroTrees, UnitGiftsBuildTheirKinds) {
    struct Case {
        int hero, node;
        const char* kind;
    } cases[] = {{4, 27, "orc_werewolf"},
                 {4, 28, "orc_priest"},
                 {5, 26, "demon_cannon"},
                 {7, 33, "dwarf_cannon"},
                 {9, 27, "dragon_red"}};
    // std::get throws if the node holds a number, so an index that points at the wrong sort of
    // node fails as well as a wrong name; Google Test reports the exception as a failure.
    for (const Case& c : cases)
        EXPECT_EQ(unit_kind_name(std::get<std::string>(hero_skill_tree(c.hero)[c.node].value)),
                  c.kind)
            << "hero " << c.hero << " node " << c.node;
}

// Any one prerequisite bought opens a node; the open nodes of a fresh tree are those of the
// size table above.
TEST(HeroTrees, ANodeOpensAfterAnyOneOfItsPrerequisites) {
    // The bought nodes are marked as owned, then each index in open must be open and each in
    // closed must not. In the first row, buying hero 1's node 4 opens 14, whose prerequisites are
    // 4 and 21; the second row opens the same node through 21 alone.
    struct Case {
        int hero;
        std::vector<int> bought;
        std::vector<int> open, closed;
    } cases[] = {
        {1, {4}, {14, 5, 6}, {15, 7}},
        {1, {21}, {14, 22, 23}, {5, 6, 24}},
        {1, {14}, {}, {5, 6, 15, 22}},  // lives on line 3 lead nowhere
        {2, {0, 1, 3, 4, 6, 12, 13}, {7, 8, 14}, {15, 9}},
        {2, {14}, {15}, {16}},
        {5, {25}, {15, 26, 27}, {24}},
        {10, {9}, {13}, {12, 14, 15}},
        {10, {8}, {12}, {13}},
        {10, {7}, {12, 13, 14, 15}, {20}},
        {11, {18}, {19}, {}},
        {11, {13}, {19}, {14}},
        {11, {6}, {19}, {}},
    };
    for (const Case& c : cases) {
        std::vector<SkillNode> t = hero_skill_tree(c.hero);
        // Writes the flag directly, with no price or order applied, so a row can own a node whose
        // own prerequisites are locked. Hero 1's node 21 needs 19 or 20, yet owning it alone opens
        // 22: only the direct prerequisites count.
        for (int b : c.bought) t[static_cast<std::size_t>(b)].locked = 0;
        for (int i : c.open) EXPECT_TRUE(skill_node_open(t, i)) << "hero " << c.hero << " node " << i;
        for (int i : c.closed)
            EXPECT_FALSE(skill_node_open(t, i)) << "hero " << c.hero << " node " << i;
    }
    std::vector<SkillNode> t = hero_skill_tree(6);
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(t.size()); ++i)
        if (skill_node_open(t, i)) open.push_back(i);
    EXPECT_EQ(open, (std::vector<int>{0, 1, 6, 11, 16}));
    EXPECT_FALSE(skill_node_open(t, -1));
    // Hero 6 has 22 nodes, so 22 is the first index past the end; it and -1 give false instead of
    // reading outside the vector.
    EXPECT_FALSE(skill_node_open(t, 22));
    // A damaged file's prerequisite that names no node is passed over.
    t[2].id_prev1 = 99;
    // Node 2 now has 99, -7 and an empty third slot in place of 0 and 1. With no usable
    // prerequisite left it counts as a node without any, and opens.
    t[2].id_prev2 = -7;
    EXPECT_TRUE(skill_node_open(t, 2));
    // One real prerequisite, still locked, is enough to close the node again; the 99 beside it
    // neither opens nor blocks. Once node 0 is unlocked, node 2 opens.
    t[2].id_prev2 = 0;
    EXPECT_FALSE(skill_node_open(t, 2));
    t[0].locked = 0;
    EXPECT_TRUE(skill_node_open(t, 2));
}

TEST(HeroTrees, FirstHeroHasTheBaseNodesAtItsOwnPrices) {
    const std::vector<SkillNode> base = Hero::base_skill_tree();
    std::vector<SkillNode> t = hero_skill_tree(1);
    ASSERT_EQ(t.size(), base.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].expa, is_penalty(base[i]) ? 0 : hero_stage_price(1, base[i].stage)) << i;
        // Copies the base price over so that operator== is left to compare the other fields. It
        // has to come after the price check, which would otherwise read the overwritten value.
        t[i].expa = base[i].expa;
        EXPECT_EQ(t[i], base[i]) << i;
    }
}

// Every hero record carries its own tree, built afresh on every call.
TEST(HeroTrees, EachHeroRecordCarriesItsTree) {
    for (int n = 1; n <= heroes_types_total; ++n) {
        std::optional<Hero> h = hero_type(n);
        ASSERT_TRUE(h.has_value()) << n;
        EXPECT_EQ(h->skill_tree, hero_skill_tree(n)) << "hero " << n;
        // Unlocks a node in this caller's copy. If hero_type handed out state shared between
        // calls, the next call would show node 0 unlocked and one run's purchases would reach the
        // next.
        h->skill_tree[0].locked = 0;
        EXPECT_EQ(hero_type(n)->skill_tree[0].locked, 1) << "hero " << n;
    }
}

}  // namespace
}  // namespace kv
