// The skill trees of the eleven heroes, node by node, and each hero's price rule.
#include "campaign/heroes/hero_trees.h"

#include <cmath>
#include <string>
#include <variant>

#include "campaign/heroes/hero.h"

namespace kv {

namespace {

// A node that adds (or, when negative, takes) a number; prerequisites fill from the first.
SkillNode at(int stage, double line, const char* effect, double value, int p1 = -1, int p2 = -1,
             int p3 = -1) {
    // Price, id and lock are not set here; priced() fills them in once the node stands in its
    // tree. p1 to p3 are positions in that tree's list, counted from 0, and -1 means no
    // prerequisite. The order of a list is therefore part of its meaning: a node inserted in the
    // middle shifts those behind it, and every reference to them has to move along.
    SkillNode n;
    n.effect = effect;
    n.value = value;
    n.id_prev1 = p1;
    n.id_prev2 = p2;
    n.id_prev3 = p3;
    n.stage = stage;
    n.line = line;
    return n;
}

// A node that gives one unit or spell code.
SkillNode gift(int stage, double line, const char* effect, const char* code, int p1 = -1,
               int p2 = -1, int p3 = -1) {
    SkillNode n = at(stage, line, effect, 0.0, p1, p2, p3);
    // Replaces the 0.0 passed above with text. From here the value holds no double, so
    // is_penalty() answers false and the gift is charged its stage's full price.
    n.value = std::string(code);
    return n;
}

// Switches a surcharge on at a single stage, so each price rule stays one expression. With
// humans_price, stage 6 gives 25 x 6.6 = 165, while stage 7 gains one extra step: 25 x (7 + 0.6 +
// 1) = 215.
double at_stage(int s, int k) {
    return s == k ? 1.0 : 0.0;
}

// Prices are whole experience points; rounding keeps a product such as 25 x 1.6 from landing a
// hair below 40.
int whole(double x) {
    // The narrowing from long to int loses nothing here: over stages 1 to 8 the highest price of
    // the eleven rules is 500.
    return static_cast<int>(std::lround(x));
}

// From 40 at stage 1 the price climbs by 25 a stage; stage 8 adds two extra steps, 25 x (8 + 0.6 +
// 2) = 265.
int humans_price(int s) {
    return whole(25.0 * (s + 0.6 + at_stage(s, 7) + 2 * at_stage(s, 8)));
}
// Same shape as humans_price but 10 points cheaper at every stage, since 0.2 replaces 0.6: stage 1
// costs 30, stage 7 costs 205 and stage 8 costs 255.
int forester_price(int s) {
    return whole(25.0 * (s + 0.2 + at_stage(s, 7) + 2 * at_stage(s, 8)));
}
// Stage 1 costs 45, stage 7 costs 30 x 8.5 = 255 and stage 8 costs 30 x 10.5 = 315.
int necro_forest_hero_price(int s) {
    return whole(30.0 * (s + 0.5 + at_stage(s, 7) + 2 * at_stage(s, 8)));
}
// Plain 30 a stage up to 180 at stage 6, then 240 and 300 with the late surcharges.
int ork_hero_price(int s) {
    return whole(30.0 * (s + at_stage(s, 7) + 2 * at_stage(s, 8)));
}
// Only the last stage carries a surcharge: stage 7 is 280 and stage 8 jumps to 40 x 9 = 360.
int demon_hero_price(int s) {
    return whole(40.0 * (s + at_stage(s, 8)));
}
int necro_hero_price(int s) {
    return whole(50.0 * s);
}
// Gives the same numbers as the base rule, 60 at stage 1 up to 200 at stage 8; the gold nodes of
// this hero are repriced afterwards in dwarf_hero_skill_tree().
int dwarf_hero_price(int s) {
    return whole(20.0 * (s + 2));
}
// Stage 8 adds three steps instead of the two some other heroes pay: 20 x (8 + 1.5 + 3) = 250,
// against 190 at stage 7.
int human2_hero_price(int s) {
    return whole(20.0 * (s + 1.5 + at_stage(s, 7) + 3 * at_stage(s, 8)));
}
int drow_hero_price(int s) {
    return whole(30.0 * (s + 1));
}
int dwarf_demon_hero_price(int s) {
    return whole(40.0 * (s + 1));
}
// The steepest end of all the rules, with surcharges on three stages: stage 5 costs 240, then 320,
// 400 and 40 x (8 + 1 + 3.5) = 500.
int drago_hero_price(int s) {
    return whole(40.0 * (s + 1 + at_stage(s, 6) + 2 * at_stage(s, 7) + 3.5 * at_stage(s, 8)));
}

using PriceRule = int (*)(int stage);

// Indexed by hero number minus one, so the order must match the cases of hero_skill_tree(). The
// tree builders name their rule directly and do not read this table; a hero given another rule
// needs the change in both places, or hero_stage_price() and the tree disagree.
constexpr PriceRule kPriceRules[] = {
    humans_price,     forester_price,         necro_forest_hero_price, ork_hero_price,
    demon_hero_price, necro_hero_price,       dwarf_hero_price,        human2_hero_price,
    drow_hero_price,  dwarf_demon_hero_price, drago_hero_price};

// The variant is asked for a double first: a unit or spell code yields a null pointer and counts
// as no penalty. Zero is no penalty either, only a number below it.
bool is_penalty(const SkillNode& n) {
    const double* v = std::get_if<double>(&n.value);
    return v && *v < 0;
}

// Ids and locks, then every node but a penalty at its stage's price.
std::vector<SkillNode> priced(std::vector<SkillNode> t, PriceRule rule) {
    // Numbering has to see the finished list, because an id is simply the node's position. The
    // list is taken by value, so the caller's temporary is filled in and handed back.
    number_skill_nodes(t);
    for (SkillNode& n : t) n.expa = is_penalty(n) ? 0 : rule(n.stage);
    return t;
}

}  // namespace

int hero_stage_price(int n, int stage) {
    // The range check guards the table index below. It does not ask whether the hero has a node at
    // that stage: hero 8 has none at stage 3, yet the answer is 20 x 4.5 = 90.
    if (n < 1 || n > 11 || stage < 1 || stage > 8) return 0;
    return kPriceRules[n - 1](stage);
}

// The base record's nodes, priced by the hero's own rule.
std::vector<SkillNode> humans_skill_tree() {
    // The base tree arrives with base prices already set, and priced() overwrites each of them: a
    // positive node at stage 1 goes from 60 to 40.
    return priced(Hero::base_skill_tree(), humans_price);
}

// Upper branch of mana and spells, lower branch of tile swaps and deployment, and a line-3
// chain of mana nodes, each after the one before.
std::vector<SkillNode> forester_skill_tree() {
    // Nodes 3 and 22 are the penalties, one in each branch. They cost nothing, but everything
    // deeper in the branch lies behind them. The line-3 chain is nodes 12 to 18; node 12 names no
    // prerequisite, so the chain is open from the start at stage 2 and never touches the branches.
    // Buying it whole costs 55 + 80 + 105 + 130 + 155 + 205 + 255 = 985.
    return priced(
        {
            at(1, 1.5, "start_mana", 1),
            at(2, 1, "mana_limit", 1, 0),
            at(2, 2, "tiles_limit", 1, 0),
            at(3, 1.5, "units_limit", -1, 1, 2),
            gift(4, 1, "spells_inventory", "2", 3),  // spell_summon_wolf
            at(4, 2, "spells_limit", 1, 3),
            at(5, 1.5, "can_change_cells_under_ally", 1, 4, 5),
            gift(6, 1, "spells_inventory", "9", 6),  // spell_summon_trent
            at(6, 2, "start_mana", 1, 6),
            at(7, 1.5, "mana_for_our_kill", 1, 7, 8),
            gift(8, 1, "spells_inventory", "e", 9),  // spell_bunnification
            gift(8, 2, "spells_inventory", "U", 9),  // spell_unsummon
            at(2, 3, "spells_limit", 1),
            at(3, 3, "mana_limit", 1, 12),
            at(4, 3, "start_mana", 1, 13),
            at(5, 3, "mana_per_turn", 1, 14),
            at(6, 3, "mana_limit", 1, 15),
            at(7, 3, "start_mana", 1, 16),
            at(8, 3, "mana_per_turn", 1, 17),
            at(1, 4.5, "tiles_limit", 1),
            at(2, 4, "start_mana", 1, 19),
            at(2, 5, "mana_limit", 1, 19),
            at(3, 4.5, "spells_limit", -2, 20, 21),
            at(4, 4, "unitpool_limit", 1, 22),
            gift(4, 5, "spells_inventory", "h", 22),  // spell_heal
            at(5, 4.5, "can_change_cells_under_your", 1, 23, 24),
            at(6, 4, "start_deploy_distance", 1, 25),
            at(6, 5, "units_limit", 1, 25),
            at(7, 4.5, "mana_for_our_evac", 1, 26, 27),
            gift(8, 4, "spells_inventory", "D", 28),  // spell_deploy_zone
            at(8, 5, "deploy_distance", 1, 28),
        },
        forester_price);
}

// Two penalties in each branch; the line-3 nodes of stages 2, 4 and 6 open from either branch.
std::vector<SkillNode> necro_forest_hero_skill_tree() {
    return priced(
        {
            at(1, 1.5, "start_mana", 1),
            at(2, 1, "mana_limit", 1, 0),
            at(2, 2, "tiles_limit", 1, 0),
            at(3, 1.5, "start_deploy_distance", -1, 1, 2),
            gift(4, 1, "spells_inventory", "2", 3),  // spell_summon_wolf
            at(4, 2, "spells_limit", 1, 3),
            at(5, 1.5, "units_limit", -1, 4, 5),
            gift(6, 1, "spells_inventory", "F", 6),  // spell_freeze
            at(6, 2, "start_mana", 1, 6),
            at(7, 1.5, "mana_for_our_kill", 1, 7, 8),
            gift(8, 1, "spells_inventory", "e", 9),  // spell_bunnification
            at(8, 2, "spells_limit", 1, 9),
            at(2, 3, "spells_limit", 1, 0, 17),
            at(4, 3, "mana_per_turn", 1, 3, 20),
            at(6, 3, "mana_limit", 3, 6, 23),
            at(7, 3, "start_mana", 2, 14),
            at(8, 3, "mana_per_turn", 1, 15),
            at(1, 4.5, "mana_limit", 1),
            at(2, 4, "start_mana", 1, 17),
            at(2, 5, "mana_limit", 2, 17),
            at(3, 4.5, "deploys_available", -1, 18, 19),
            at(4, 4, "spells_limit", 1, 20),
            gift(4, 5, "spells_inventory", "z", 20),  // spell_afterlife_zombie
            at(5, 4.5, "unitpool_limit", -1, 21, 22),
            at(6, 4, "start_mana", 1, 23),
            gift(6, 5, "spells_inventory", "5", 23),  // spell_summon_skeleton
            at(7, 4.5, "mana_for_enemy_kill", 1, 24, 25),
            gift(8, 4, "spells_inventory", "P", 26),  // spell_poison
            gift(8, 5, "spells_inventory", "W", 26),  // spell_weaken
        },
        necro_forest_hero_price);
}

// No penalties: two branches on half rows, crossing through the lives on line 3.
std::vector<SkillNode> ork_hero_skill_tree() {
    // Prerequisites may stand later in the list, as when node 5 names node 12; only the position
    // counts. Nodes 12 and 13 are the crossings: each opens from either branch and leads into
    // both. Starting from node 15, the route 16, 12, 5 enters the upper branch without nodes 0 or
    // 3, for 30 + 60 + 90 + 120 = 300. Node 14 opens nothing further. The last two entries close
    // the lower branch (27) and the upper one (28).
    return priced(
        {
            at(1, 2, "start_energy_sparks", 1),
            at(2, 1.5, "spark_for_our_evac", 1, 0),
            at(2, 2.5, "tiles_limit", 1, 0),
            at(3, 2, "take_button", 1, 1, 2),
            at(4, 1.5, "start_energy_sparks", 2, 3),
            at(4, 2.5, "spells_limit", 1, 3, 12),
            at(5, 1, "mana_limit", 1, 4),
            at(5, 2, "spark_for_our_kill", 1, 4, 5),
            at(6, 1.5, "take_button_free", 1, 6, 7),
            at(6, 2.5, "unitpool_limit", 1, 7, 13),
            at(7, 1, "sparks_per_turn", 1, 8),
            at(7, 2, "sparks_for_unitchange", 1, 8, 9),
            at(3, 3, "zoloto_total", 1, 2, 16),
            at(5, 3, "zoloto_total", 1, 5, 19),
            at(7, 3, "zoloto_total", 1, 9, 23),
            at(1, 4, "unitpool_limit", 1),
            at(2, 3.5, "start_energy_sparks", 1, 15),
            at(2, 4.5, "deploys_available", 1, 15),
            at(3, 4, "units_limit", 1, 16, 17),
            at(4, 3.5, "tiles_limit", 1, 12, 18),
            at(4, 4.5, "start_deploy_distance", 1, 18),
            at(5, 4, "deploys_available", 1, 19, 20),
            at(5, 5, "spark_for_enemy_kill", 1, 20),
            at(6, 3.5, "unitpool_limit", 1, 13, 21),
            at(6, 4.5, "deploy_distance", 1, 21, 22),
            at(7, 4, "units_limit", 1, 23, 24),
            at(7, 5, "sparks_for_deploy", 1, 24),
            gift(8, 4.5, "units_inventory", "в", 25, 26),  // orc_werewolf
            gift(8, 1.5, "units_inventory", "$", 10, 11),  // orc_priest
        },
        ork_hero_price);
}

// Every odd stage holds two penalties open from the start, so a branch can be entered at any
// depth by paying its penalty.
std::vector<SkillNode> demon_hero_skill_tree() {
    // The eight penalties are nodes 0, 3, 6, 9, 16, 19, 22 and 25. None names a prerequisite, and
    // every other node names exactly one of them, so no priced node ever leads to another. The
    // line-3 nodes 12 to 15 hang in turn on 0, 19, 6 and 25. A player can take node 9 first, at no
    // cost, and buy node 10 at stage 8 for 360.
    return priced(
        {
            at(1, 1.5, "start_energy_sparks", -2),
            at(2, 1, "mana_for_our_evac", 1, 0),
            at(2, 2, "start_mana", 4, 0),
            at(3, 1.5, "units_limit", -1),
            at(4, 1, "mana_for_our_kill", 1, 3),
            gift(4, 2, "spells_inventory", "n", 3),  // spell_mana_for_kill
            at(5, 1.5, "unitpool_limit", -1),
            at(6, 1, "mana_per_turn", 1, 6),
            at(6, 2, "start_mana", 4, 6),
            at(7, 1.5, "units_limit", -1),
            at(8, 1, "mana_for_enemy_kill", 1, 9),
            gift(8, 2, "spells_inventory", "K", 9),  // spell_turbo_kill
            at(2, 3, "mana_limit", 3, 0),
            at(4, 3, "unitpool_limit", 1, 19),
            at(6, 3, "spells_limit", 1, 6),
            at(8, 3, "units_limit", 1, 25),
            at(1, 4.5, "mana_limit", -2),
            at(2, 4, "sparks_for_unitchange", 1, 16),
            at(2, 5, "start_deploy_distance", 1, 16),
            at(3, 4.5, "spells_limit", -1),
            at(4, 4, "spark_for_our_kill", 1, 19),
            at(4, 5, "deploys_available", 1, 19),
            at(5, 4.5, "spells_limit", -1),
            at(6, 4, "spark_for_enemy_kill", 1, 22),
            at(6, 5, "deploy_distance", 1, 22),
            at(7, 4.5, "mana_limit", -4),
            gift(8, 4, "units_inventory", "-", 25),  // demon_cannon
            at(8, 5, "deploy_distance", 1, 25),
        },
        demon_hero_price);
}

// Each stage is passed by paying lives (line 5) or another rule (line 1).
std::vector<SkillNode> necro_hero_skill_tree() {
    // The line-5 penalties (1, 6, 11, 16) name no prerequisite and can be taken at any time; of
    // the line-1 penalties only node 0 can. The others, 5, 10 and 15, need one bought node of the
    // stage before. Either penalty of a stage opens the whole next stage: node 16 alone makes
    // nodes 17 to 21 available, at 400 each.
    return priced(
        {
            at(1, 1, "start_mana", -5),
            at(1, 5, "zoloto_total", -1),
            at(2, 2, "mana_limit", 3, 0, 1),
            at(2, 3, "mana_for_our_evac", 1, 0, 1),
            at(2, 4, "spells_limit", 1, 0, 1),
            at(3, 1, "tiles_limit", -2, 2, 3, 4),
            at(3, 5, "zoloto_total", -2),
            at(4, 2, "mana_limit", 4, 5, 6),
            at(4, 3, "mana_for_our_kill", 1, 5, 6),
            at(4, 4, "start_mana", 3, 5, 6),
            at(5, 1, "unitpool_limit", -2, 7, 8, 9),
            at(5, 5, "zoloto_total", -2),
            at(6, 2, "mana_per_turn", 1, 10, 11),
            at(6, 3, "start_cooldown_decrease", 1, 10, 11),
            at(6, 4, "can_change_cells_under_your", 1, 10, 11),
            at(7, 1, "units_limit", -2, 12, 13, 14),
            at(7, 5, "zoloto_total", -3),
            at(8, 1, "mana_limit", 5, 15, 16),
            at(8, 2, "mana_per_turn", 1, 15, 16),
            at(8, 3, "mana_for_enemy_kill", 1, 15, 16),
            at(8, 4, "start_cooldown_decrease", 1, 15, 16),
            at(8, 5, "spells_limit", 2, 15, 16),
        },
        necro_hero_price);
}

// A tree of gold: columns of gold penalties open from the start, each opening the node of its
// own row; stage 1 also sells gold for run experience.
std::vector<SkillNode> dwarf_hero_skill_tree() {
    // Kept in a local because four prices are changed after the rule has run; set any earlier,
    // they would be overwritten by priced(). The penalties at stages 1, 3, 5 and 7 each open one
    // node only: 8 opens 13, 18 opens 22, and 28, the dearest at 500 gold, opens the cannon in
    // node 33.
    std::vector<SkillNode> t = priced(
        {
            at(1, 1.5, "money", -50),
            at(1, 2.5, "money", 50),
            at(1, 3.5, "money", 100),
            at(1, 4.5, "money", -50),
            at(2, 1.5, "spark_for_our_evac", 1, 0),
            at(2, 2.5, "money", 200, 1),
            at(2, 3.5, "money", 300, 2),
            at(2, 4.5, "start_deploy_distance", 1, 3),
            at(3, 1, "money", -100),
            at(3, 2, "money", -100),
            at(3, 3, "money", -100),
            at(3, 4, "money", -100),
            at(3, 5, "money", -100),
            at(4, 1, "start_deploy_distance", 1, 8),
            at(4, 2, "tiles_limit", 2, 9),
            at(4, 3, "unitpool_limit", 1, 10),
            at(4, 4, "sparks_for_tilechange", 1, 11),
            at(4, 5, "deploys_available", 1, 12),
            at(5, 1.5, "money", -150),
            at(5, 2.5, "money", -150),
            at(5, 3.5, "money", -150),
            at(5, 4.5, "money", -150),
            at(6, 1.5, "take_button_free", 1, 18),
            at(6, 2.5, "can_change_cells_under_ally", 1, 19),
            at(6, 3.5, "deploy_distance", 1, 20),
            at(6, 4.5, "sparks_per_turn", 2, 21),
            at(7, 1, "money", -200),
            at(7, 2, "money", -200),
            at(7, 3, "money", -500),
            at(7, 4, "money", -200),
            at(7, 5, "money", -200),
            at(8, 1, "can_change_cells_under_enemy", 1, 26),
            at(8, 2, "units_limit", 1, 27),
            gift(8, 3, "units_inventory", "И", 28),  // dwarf_cannon
            at(8, 4, "sparks_for_tilechange", 1, 29),
            at(8, 5, "deploy_distance", 1, 30),
        },
        dwarf_hero_price);
    // Gold bought with run experience at its own rate.
    t[1].expa = 50;
    // These indexes are list positions, so they have to follow any node added or moved above them.
    // The rate worsens with the amount: 50 gold for 50 points, 100 for 150, 200 for 350 and 300
    // for 550. The rule alone would ask 60 at stage 1 and 80 at stage 2.
    t[2].expa = 150;
    t[5].expa = 350;
    t[6].expa = 550;
    return t;
}

// Five straight rows, stages 3 and 6 left empty, no penalties.
std::vector<SkillNode> human2_hero_skill_tree() {
    // Six nodes a row, so the rows start at indexes 0, 6, 12, 18 and 24, and every other node
    // names the one just before it. The empty stages do not break a row, because opening goes by
    // prerequisite and not by stage. Each row costs the same: 50 + 70 + 110 + 130 + 190 + 250 =
    // 800.
    return priced(
        {
            at(1, 1, "mana_limit", 3),
            at(2, 1, "spells_limit", 1, 0),
            at(4, 1, "start_cooldown_decrease", 1, 1),
            at(5, 1, "mana_limit", 3, 2),
            at(7, 1, "spells_limit", 1, 3),
            at(8, 1, "alma_has_armor", 1, 4),
            at(1, 2, "start_mana", 2),
            at(2, 2, "mana_for_our_evac", 1, 6),
            at(4, 2, "mana_per_turn", 1, 7),
            at(5, 2, "start_mana", 2, 8),
            at(7, 2, "mana_for_enemy_kill", 1, 9),
            at(8, 2, "mana_for_our_kill", 1, 10),
            at(1, 3, "tiles_limit", 1),
            at(2, 3, "tiles_limit", 1, 12),
            at(4, 3, "sparks_for_tilechange", 1, 13),
            at(5, 3, "can_change_cells_under_ally", 1, 14),
            at(7, 3, "can_change_cells_under_your", 1, 15),
            at(8, 3, "can_change_cells_under_enemy", 1, 16),
            at(1, 4, "start_deploy_distance", 1),
            at(2, 4, "deploys_available", 1, 18),
            at(4, 4, "sparks_for_deploy", 1, 19),
            at(5, 4, "take_button", 1, 20),
            at(7, 4, "sparks_for_unitchange", 1, 21),
            at(8, 4, "deploy_distance", 1, 22),
            at(1, 5, "start_energy_sparks", 2),
            at(2, 5, "unitpool_limit", 1, 24),
            at(4, 5, "units_limit", 1, 25),
            at(5, 5, "unitpool_limit", 1, 26),
            at(7, 5, "units_limit", 1, 27),
            at(8, 5, "alma_gives_vigilance", 1, 28),
        },
        human2_hero_price);
}

// Laid out like the orc's tree, with penalties at the start of each branch and lives on line 3.
std::vector<SkillNode> drow_hero_skill_tree() {
    return priced(
        {
            at(1, 2, "units_limit", -1),
            at(2, 1.5, "start_mana", 1, 0),
            at(2, 2.5, "mana_limit", 2, 0),
            at(3, 2, "spells_limit", 1, 1, 2),
            gift(4, 1.5, "spells_inventory", "m", 3),  // spell_confuse
            at(4, 2.5, "start_mana", 2, 3, 12),
            at(5, 1, "mana_for_enemy_kill", 1, 4),
            at(5, 2, "mana_for_our_kill", 1, 4, 5),
            at(6, 1.5, "spells_limit", 1, 6, 7),
            at(6, 2.5, "mana_limit", 3, 7, 13),
            at(7, 1, "start_cooldown_decrease", 1, 8),
            at(7, 2, "mana_per_turn", 1, 8, 9),
            at(3, 3, "zoloto_total", -2, 2, 16),
            at(5, 3, "zoloto_total", -1, 5, 19),
            at(7, 3, "tiles_limit", 2, 9, 23),
            at(1, 4, "mana_per_turn", -1),
            at(2, 3.5, "start_energy_sparks", 2, 15),
            at(2, 4.5, "deploys_available", 1, 15),
            at(3, 4, "unitpool_limit", 1, 16, 17),
            at(4, 3.5, "start_deploy_distance", 1, 12, 18),
            at(4, 4.5, "units_limit", 1, 18),
            at(5, 4, "spark_for_our_kill", 1, 19, 20),
            at(5, 5, "spark_for_enemy_kill", 1, 20),
            at(6, 3.5, "sparks_per_turn", 1, 13, 21),
            at(6, 4.5, "unitpool_limit", 1, 21, 22),
            at(7, 4, "deploy_distance", 1, 23, 24),
            at(7, 5, "units_limit", 1, 24),
            gift(8, 4.5, "units_inventory", "Ï", 25, 26),   // dragon_red
            gift(8, 1.5, "spells_inventory", "M", 10, 11),  // spell_control
        },
        drow_hero_price);
}

// Gold rows like the dwarf's, each column topped by a penalty on another rule that opens the
// whole next column.
std::vector<SkillNode> dwarf_demon_hero_skill_tree() {
    // Nodes 0, 7, 16 and 23 are the penalties on another rule; each is named by every node of the
    // next stage. Those nodes also name the gold penalty of their own row, and either one
    // suffices: node 4 opens after node 0 or node 1 and then costs 40 x 3 = 120. The order of two
    // prerequisites does not matter, so 17, 16 reads the same as 16, 17.
    return priced(
        {
            at(1, 1.5, "start_energy_sparks", -4),
            at(1, 2.5, "money", -100),
            at(1, 3.5, "money", -100),
            at(1, 4.5, "money", -100),
            at(2, 2.5, "start_mana", 2, 0, 1),
            gift(2, 3.5, "spells_inventory", "n", 0, 2),  // spell_mana_for_kill
            at(2, 4.5, "spells_limit", 1, 0, 3),
            at(3, 1, "mana_limit", -3),
            at(3, 2, "money", -200),
            at(3, 3, "money", -200),
            at(3, 4, "money", -200),
            at(3, 5, "money", -200),
            at(4, 2, "start_deploy_distance", 1, 7, 8),
            at(4, 3, "tiles_limit", 2, 7, 9),
            at(4, 4, "unitpool_limit", 2, 7, 10),
            at(4, 5, "sparks_for_tilechange", 1, 7, 11),
            at(5, 1.5, "mana_per_turn", -1),
            at(5, 2.5, "money", -300),
            at(5, 3.5, "money", -300),
            at(5, 4.5, "money", -300),
            at(6, 2.5, "units_limit", 2, 17, 16),
            at(6, 3.5, "can_change_cells_under_your", 1, 18, 16),
            at(6, 4.5, "can_change_cells_under_enemy", 1, 19, 16),
            at(7, 1, "deploy_distance", -1),
            at(7, 2, "money", -400),
            at(7, 3, "money", -400),
            at(7, 4, "money", -400),
            at(7, 5, "money", -400),
            at(8, 2, "mana_for_enemy_kill", 1, 23, 24),
            at(8, 3, "start_mana", 4, 23, 25),
            at(8, 4, "mana_limit", 5, 23, 26),
            at(8, 5, "spells_limit", 2, 23, 27),
        },
        dwarf_demon_hero_price);
}

// Three chains that meet in the one stage-8 node.
std::vector<SkillNode> drago_hero_skill_tree() {
    // The outer chains are nodes 0 to 6 and 7 to 13. The middle one, 14 to 18, starts at stage 2
    // from either first node and ends at stage 6, so it reaches node 19 without a stage-7
    // purchase. That route costs 80 + 120 + 160 + 200 + 240 + 320 + 500 = 1620, against 2020
    // through an outer chain.
    return priced(
        {
            at(1, 2.5, "start_mana", 3),
            at(2, 2, "spells_limit", 1, 0),
            at(3, 1.5, "mana_for_our_evac", 1, 1),
            at(4, 1, "mana_limit", 7, 2),
            at(5, 1.5, "mana_per_turn", 2, 3),
            at(6, 2, "spells_limit", 2, 4),
            at(7, 2.5, "mana_for_enemy_kill", 1, 5),
            at(1, 3.5, "start_energy_sparks", 3),
            at(2, 4, "take_button_free", 1, 7),
            at(3, 4.5, "spark_for_our_evac", 1, 8),
            at(4, 5, "start_deploy_distance", 2, 9),
            at(5, 4.5, "sparks_per_turn", 2, 10),
            at(6, 4, "sparks_for_unitchange", 1, 11),
            at(7, 3.5, "deploy_distance", 2, 12),
            at(2, 3, "tiles_limit", 1, 0, 7),
            at(3, 3, "can_change_cells_under_your", 1, 14),
            at(4, 3, "sparks_for_tilechange", 1, 15),
            at(5, 3, "can_change_cells_under_enemy", 1, 16),
            at(6, 3, "tiles_limit", 2, 17),
            at(8, 3, "units_limit", 1, 6, 13, 18),
        },
        drago_hero_price);
}

// Only the locks of the prerequisites are read, not the node's own, so a node already bought is
// judged by the same rule. Stage and price play no part either.
bool skill_node_open(const std::vector<SkillNode>& tree, int i) {
    if (i < 0 || i >= static_cast<int>(tree.size())) return false;
    const SkillNode& n = tree[static_cast<std::size_t>(i)];
    bool needs = false;
    for (int p : {n.id_prev1, n.id_prev2, n.id_prev3}) {
        // Skips -1, positions past the end and a node that names itself. Such an entry does not
        // set needs, so a node left with no usable prerequisite counts as open.
        if (p < 0 || p >= static_cast<int>(tree.size()) || p == i) continue;
        needs = true;
        if (tree[static_cast<std::size_t>(p)].locked == 0) return true;
    }
    // Reached when no usable prerequisite is bought: true if there was none to buy, false if at
    // least one is still locked.
    return !needs;
}

// Builds a new tree on each call, with every node locked; purchases live in the caller's copy.
std::vector<SkillNode> hero_skill_tree(int n) {
    switch (n) {
        case 1:
            return humans_skill_tree();
        case 2:
            return forester_skill_tree();
        case 3:
            return necro_forest_hero_skill_tree();
        case 4:
            return ork_hero_skill_tree();
        case 5:
            return demon_hero_skill_tree();
        case 6:
            return necro_hero_skill_tree();
        case 7:
            return dwarf_hero_skill_tree();
        case 8:
            return human2_hero_skill_tree();
        case 9:
            return drow_hero_skill_tree();
        case 10:
            return dwarf_demon_hero_skill_tree();
        case 11:
            return drago_hero_skill_tree();
        default:
            return {};
    }
}

}  // namespace kv
