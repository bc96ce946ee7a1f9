#pragma once
// Whole-board passes that mark which cells suit each player action, which cells a unit leaves
// the board from, a unit's colour and facing, and the skill-tree achievements.
#include <string>
#include <vector>

#include "battle/controller/battle_state.h"

namespace kv {

void check_for_deploy(BattleState& b);
void check_for_deploy_type(BattleState& b, const Unit& kind);
void check_for_cell_magic(BattleState& b);
void check_for_cell_magic_type(BattleState& b, const Tile& tile);
void check_for_unit_magic(BattleState& b);
void check_for_unit_magic_type(BattleState& b, const Unit& kind);
void check_for_spell(BattleState& b, int cell_filter, int cell_type_filter,
                     const std::string& effect);
void check_for_evac_zone(BattleState& b);

// Whether a cell is among the first `depth` cells of its row (no cell `depth` steps left).
bool in_deploy_band(const o_cell* c, int depth);

void choose_unit_color(o_unit& u);
void choose_unit_atk_zones(o_unit& u);

// What the achievement check reads of one skill-tree node.
struct SkillNodeState {
    int locked = 1;
    double line = 1;  // 1 to 5 in steps of 1/2
    std::string effect;
    double value = 0;
};
// The skill-tree achievements of the hero, through the store client.
void check_heroes_achivs(int hero_active, const std::vector<SkillNodeState>& tree);
// The ids check_heroes_achivs would unlock (before asking the store).
std::vector<std::string> heroes_achievements_due(int hero_active,
                                                 const std::vector<SkillNodeState>& tree);

}  // namespace kv
