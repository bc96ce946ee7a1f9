/*
 * Decides which skill nodes a run may buy and carries the purchase out. The checks stack: buying
 * asks for buyable, buyable asks for reachable, and reachable asks for an open node within the
 * floors, so a rule added low down also binds the purchase. The readiness check walks the tree on
 * its own, without the floors. A purchase writes to the same save the checks read, so an answer
 * obtained earlier may be stale after it.
 */
#include "campaign/heroes/skill_purchase.h"

#include <climits>
#include <cstdint>

#include "campaign/heroes/hero_trees.h"
#include "campaign/run_effects.h"
#include "shell/saves/katka.h"

namespace kv {

namespace {

const SkillNode* node_at(const KatkaSave& k, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= k.skill_tree.size()) return nullptr;
    return &k.skill_tree[static_cast<std::size_t>(i)];
}

// A value with no whole number in it counts as 0, so the floor tests then look at the current
// total alone.
std::int64_t value_of(const SkillNode& n) {
    return effect_whole_value(n.value).value_or(0);
}

}  // namespace

bool skill_node_penalty(const SkillNode& node) {
    return node.expa <= 0;
}

bool skill_node_within_floors(const KatkaSave& k, int i) {
    const SkillNode* n = node_at(k, i);
    if (!n) return false;
    // With 1 life a value of -1 gives 0 and fails; with 2 lives it gives 1 and passes.
    if (n->effect == "zoloto_total") return k.zoloto_total + value_of(*n) >= 1;
    if (n->effect == "money") return k.money + value_of(*n) >= 0;
    return true;
}

bool skill_node_reachable(const KatkaSave& k, int i) {
    const SkillNode* n = node_at(k, i);
    if (!n || n->locked == 0) return false;
    return skill_node_open(k.skill_tree, i) && skill_node_within_floors(k, i);
}

bool skill_node_buyable(const KatkaSave& k, int i) {
    if (!skill_node_reachable(k, i)) return false;
    const SkillNode& n = *node_at(k, i);
    if (!skill_node_penalty(n)) return n.expa <= k.expa;
    for (const SkillNode& d : k.skill_tree) {
        if (&d == &n) continue;
        const bool opens = d.id_prev1 == i || d.id_prev2 == i || d.id_prev3 == i;
        if (opens && d.expa <= k.expa) return true;
    }
    return false;
}

bool skill_ready_to_buy(const KatkaSave& k) {
    // A prerequisite outside the tree is never bought (unlike skill_node_open, which skips it).
    const auto bought = [&](int id) {
        const SkillNode* n = node_at(k, id);
        return n && n->locked == 0;
    };
    for (const SkillNode& n : k.skill_tree) {
        if (n.locked == 0 || skill_node_penalty(n) || n.expa > k.expa) continue;
        const bool root = n.id_prev1 == -1 && n.id_prev2 == -1 && n.id_prev3 == -1;
        if (root || bought(n.id_prev1) || bought(n.id_prev2) || bought(n.id_prev3)) return true;
    }
    return false;
}

bool buy_skill_node(KatkaSave& k, int i) {
    if (!skill_node_buyable(k, i)) return false;
    SkillNode& n = k.skill_tree[static_cast<std::size_t>(i)];
    n.locked = 0;
    // A penalty's price is 0 (never negative in the catalogue); a negative one gives nothing.
    if (n.expa > 0) k.expa -= n.expa;
    // The effect is handed the run that owns the tree, so it works from a copy and not from
    // references into the tree.
    const SkillNode bought = n;
    apply_run_effect(k, bought.effect, bought.value, EffectSource::skill);
    return true;
}

std::vector<SkillNodeState> skill_tree_states(const KatkaSave& k) {
    std::vector<SkillNodeState> out;
    out.reserve(k.skill_tree.size());
    for (const SkillNode& n : k.skill_tree) {
        SkillNodeState s;
        s.locked = n.locked;
        s.line = n.line;
        s.effect = n.effect;
        // A value that holds no double leaves the state's own default.
        if (const double* v = std::get_if<double>(&n.value)) s.value = *v;
        out.push_back(s);
    }
    return out;
}

}  // namespace kv
