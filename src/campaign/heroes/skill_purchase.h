#pragma once
// Buying the nodes of a run's skill tree with run experience: which nodes are open, which can
// be paid now, and what a purchase changes. A penalty node (price 0 or less: a life, gold or a
// rule given up) is free but may be taken only while a node it opens can be paid for.
#include <vector>

#include "battle/enemy/suitability.h"
#include "shell/saves/records.h"

namespace kv {

struct KatkaSave;

// A node whose price is 0 or less.
bool skill_node_penalty(const SkillNode& node);

// The floors no purchase may cross: at least one convoy life, never below 0 gold. True when
// node i keeps the run above them (and for every other effect).
bool skill_node_within_floors(const KatkaSave& k, int i);

// Node i is locked, needs nothing or has a bought prerequisite, and the floors allow it: it
// shows a buy button. False for an i outside the tree.
bool skill_node_reachable(const KatkaSave& k, int i);

// Node i's button is active: reachable, and a priced node at most the run's experience, a
// penalty node only while some node it opens (bought or not) costs at most the experience.
bool skill_node_buyable(const KatkaSave& k, int i);

// Some node is ready to buy: locked, priced above 0 and at most the run's experience, and with
// no prerequisite or a bought one. The hub's Skills badge and the screen after a battle ask
// this; penalty nodes and the floors are the skill tree screen's own business.
bool skill_ready_to_buy(const KatkaSave& k);

// Buys node i when it is buyable: unlocked, its price taken from the run experience, its
// effect applied. False, and nothing changed, otherwise.
bool buy_skill_node(KatkaSave& k, int i);

// What the skill-tree achievements read of the run's tree.
std::vector<SkillNodeState> skill_tree_states(const KatkaSave& k);

}  // namespace kv
