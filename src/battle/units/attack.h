#pragma once
// Attacks: what a unit can hit, its target, the strike (damage, push, weakening, poison,
// counterattack, advance, spawn) and how a pending hit lands.
#include "battle/units/o_unit.h"

namespace kv {

// Fills the unit's three zone lists as seen from cell c.
void attack_array(BattleUnit& u, const o_cell* c);

// Sets enemy_to_attack and next_attack_has_no_choice from the unit's lists.
void choose_enemy_to_attack(BattleUnit& u);

// Starts the acting unit's attack ("ongoing") or reports "no_targets".
void attack(BattleUnit& u);

// The strike on the unit of cell c, the victim's counterattack, then whether the attacker may
// advance into c.
void attack_execute(BattleUnit& u, o_cell* c);
// One attack_execute per cell, in order, each with its own chain of counterattacks; the last
// target decides the advance.
void attack_execute_all(BattleUnit& u, const std::vector<o_cell*>& cells);

// Marks a pending damage hit.
void unit_hurt(BattleUnit& u);
// Lands the pending hits (dmg_type, then dmg_type2).
void unit_apply_damage(BattleUnit& u);
// Kills the unit outright.
void unit_kill(BattleUnit& u);

// One frame of the "attacking" state.
void attack_animation_step(BattleUnit& u);

}  // namespace kv
