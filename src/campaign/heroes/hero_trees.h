#pragma once
// The skill trees of the eleven heroes. Every node is bought once per run with run experience;
// a penalty node (a negative value) costs nothing and stands in front of the nodes it opens.
#include <vector>

#include "shell/saves/records.h"

namespace kv {

// The tree of hero n (1 to 11) with ids, locks and prices set; empty for any other n.
std::vector<SkillNode> hero_skill_tree(int n);

// What a node of the given stage costs hero n by its own rule (before hero 7's set prices);
// 0 for a hero or stage outside the trees.
int hero_stage_price(int n, int stage);

// Whether node i can be bought: it is open from the start when it needs nothing, else as soon
// as any one of its prerequisites is bought. Prerequisites that name no node of the tree (a
// damaged run file) are passed over, so such a node is never shut for good. False for an i
// outside the tree.
bool skill_node_open(const std::vector<SkillNode>& tree, int i);

// One tree per hero kind.
std::vector<SkillNode> humans_skill_tree();
std::vector<SkillNode> forester_skill_tree();
std::vector<SkillNode> necro_forest_hero_skill_tree();
std::vector<SkillNode> ork_hero_skill_tree();
std::vector<SkillNode> demon_hero_skill_tree();
std::vector<SkillNode> necro_hero_skill_tree();
std::vector<SkillNode> dwarf_hero_skill_tree();
std::vector<SkillNode> human2_hero_skill_tree();
std::vector<SkillNode> drow_hero_skill_tree();
std::vector<SkillNode> dwarf_demon_hero_skill_tree();
std::vector<SkillNode> drago_hero_skill_tree();

}  // namespace kv
