#pragma once
// Casting a spell on a cell: the payment, the cast log, the effect on the board and the
// re-planning that follows. The caller has already checked the target and set the cooldown.
#include "rules/spell.h"

namespace kv {

struct BattleRules;
class o_cell;

// Carries out a cast. A spell whose effect needs a unit does nothing on an empty cell.
void spell_apply(BattleRules& r, o_cell& cell, const Spell& spell);

// The effect alone (step 3 of a cast), without payment or the re-planning after it.
void spell_effect_apply(BattleRules& r, o_cell& cell, const Spell& spell);

}  // namespace kv
