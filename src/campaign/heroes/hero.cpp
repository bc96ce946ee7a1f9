/*
 * Holds the starting data heroes share, the default meta levels and skill tree, and turns a hero
 * number into a Hero. hero_type builds the kind and then gives it the tree from hero_skill_tree.
 * base_skill_tree writes its nodes as a table, numbers them by position and prices them from stage
 * and value.
 */
#include "campaign/heroes/hero.h"

#include <cmath>

#include "campaign/heroes/hero_trees.h"

namespace kv {

namespace {

MetaLevel level(int min_expa, const char* effect, NumOrText value) {
    MetaLevel m;
    m.min_expa = min_expa;
    m.effect = effect;
    m.value = std::move(value);
    return m;
}

MetaLevel no_level() {
    return MetaLevel{};  // "none", no value
}

SkillNode node(const char* effect, double value, int p1, int p2, int p3, int stage, double line) {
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

}  // namespace

// Thresholds rise from 100 at index 2 to 1000 at index 10. The two empty entries in front hold
// those indexes in place, so removing one shifts every level. A value is either a number or text.
std::vector<MetaLevel> Hero::base_meta_levels() {
    return {no_level(),
            no_level(),
            level(100, "zoloto_total", 1.0),
            level(200, "units_inventory", std::string("F")),
            level(300, "money", 20.0),
            level(400, "units_limit", 1.0),
            level(500, "unitpool_limit", 1.0),
            level(600, "money", 20.0),
            level(700, "spells_limit", 1.0),
            level(800, "tiles_limit", 2.0),
            level(1000, "spells_inventory", std::string("U"))};
}

// Predecessors are given as row positions counted from 0, with -1 for none: the fifth row,
// mana_limit at stage 3, follows rows 2 and 3. A row inserted in the middle shifts these numbers,
// so add rows at the end or renumber the links.
std::vector<SkillNode> Hero::base_skill_tree() {
    std::vector<SkillNode> t = {
        node("unitpool_limit", 1, -1, -1, -1, 1, 1),
        node("deploys_available", 1, -1, -1, -1, 1, 2),
        node("tiles_limit", 1, 0, -1, -1, 2, 1),
        node("units_limit", 1, 1, -1, -1, 2, 2),
        node("mana_limit", -1, 2, 3, -1, 3, 1.5),
        node("start_energy_sparks", 2, 4, -1, -1, 4, 1),
        node("start_deploy_distance", 1, 4, -1, -1, 4, 2),
        node("spells_limit", -1, 5, 6, -1, 5, 1.5),
        node("tiles_limit", 2, 7, -1, -1, 6, 1),
        node("take_button", 1, 7, -1, -1, 6, 2),
        node("mana_per_turn", -1, 8, 9, -1, 7, 1.5),
        node("unitpool_limit", 1, 10, -1, -1, 8, 1),
        node("units_limit", 1, 10, -1, -1, 8, 2),
        node("money", 50, -1, -1, -1, 2, 3),
        node("zoloto_total", 1, 4, 21, -1, 4, 3),
        node("zoloto_total", 1, 7, 24, -1, 6, 3),
        node("zoloto_total", 1, 10, 27, -1, 8, 3),
        node("mana_limit", 1, -1, -1, -1, 1, 4),
        node("start_mana", 1, -1, -1, -1, 1, 5),
        node("spells_limit", 1, 17, -1, -1, 2, 4),
        node("mana_limit", 1, 18, -1, -1, 2, 5),
        node("start_deploy_distance", -1, 19, 20, -1, 3, 4.5),
        node("mana_per_turn", 1, 21, -1, -1, 4, 4),
        node("start_mana", 1, 21, -1, -1, 4, 5),
        node("deploys_available", -1, 22, 23, -1, 5, 4.5),
        node("spells_limit", 1, 24, -1, -1, 6, 4),
        node("mana_limit", 3, 24, -1, -1, 6, 5),
        node("units_limit", -1, 25, 26, -1, 7, 4.5),
        node("mana_per_turn", 1, 27, -1, -1, 8, 4),
        node("start_mana", 3, 27, -1, -1, 8, 5),
    };
    number_skill_nodes(t);
    for (SkillNode& n : t) n.expa = base_skill_price(n);
    return t;
}

// Only a positive number has a price: stage 1 costs 20 * 3 = 60 and stage 8 costs 200. Negative
// values, such as mana_limit -1, and text values cost 0.
int base_skill_price(const SkillNode& n) {
    const double* v = std::get_if<double>(&n.value);
    if (!v || *v <= 0) return 0;
    return static_cast<int>(std::lround(20.0 * (n.stage + 2)));
}

// Overwrites any earlier ids and locks the whole tree.
void number_skill_nodes(std::vector<SkillNode>& tree) {
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree[i].skill_id = static_cast<int>(i);
        tree[i].locked = 1;
    }
}

namespace {

std::optional<Hero> hero_kind(int n) {
    switch (n) {
        case 1:
            return humans();
        case 2:
            return forester();
        case 3:
            return necro_forest_hero();
        case 4:
            return ork_hero();
        case 5:
            return demon_hero();
        case 6:
            return necro_hero();
        case 7:
            return dwarf_hero();
        case 8:
            return human2_hero();
        case 9:
            return drow_hero();
        case 10:
            return dwarf_demon_hero();
        case 11:
            return drago_hero();
        default:
            return std::nullopt;
    }
}

}  // namespace

// The tree is set last, replacing whatever the kind brought with it. An unknown number returns
// nothing and skips the tree.
std::optional<Hero> hero_type(int n) {
    std::optional<Hero> h = hero_kind(n);
    if (h) h->skill_tree = hero_skill_tree(n);
    return h;
}

}  // namespace kv
