#pragma once
// Boosts: every lasting change of a unit is a timed entry of its boost list, and the refresh
// rebuilds every unit's record from its kind code, its boosts and the auras of its side.
#include <string>
#include <string_view>

#include "rules/boost.h"

namespace kv {

struct BattleRules;
class BattleUnit;

// Rebuilds every unit (aura clean-up and grant on the records of the previous refresh,
// protected cells, player and side, record, colour and facing, then the boosts). With
// `popups` false, aura changes show nothing (a preview being taken back).
void refresh_all_boosts(BattleRules& r, bool popups = true);

// Gives `effect` (an aura) from `giver` to every other unit of its side that can be targeted
// and holds nothing from this giver yet.
void check_and_apply_boosts_from_unit(BattleRules& r, BattleUnit& giver, const std::string& effect,
                                      bool popups = true);

// A boost an attack inflicts: a copy {effect, duration, 0} with its pop-up, then the refresh.
// Units that cannot be targeted refuse a weakening.
void boost_apply_in_auto(BattleRules& r, BattleUnit& u, const Boost& b);

// The end of one unit's place in the turn order: every boost loses a turn; ended ones go (a
// poison hits first); then the refresh.
void countdown_all_boosts(BattleRules& r, BattleUnit& u);

// The icon of an effect; "s_feat_empty" for any other name.
std::string boost_sprite(std::string_view effect);

// One hit as from an attack, landed at once.
void unit_take_hit_now(BattleUnit& u);

// Removes the unit's boost at index i with a lost pop-up (after removing the cell's pop-ups
// when `clear_first`).
void remove_boost_at(BattleRules& r, BattleUnit& u, std::size_t i, bool clear_first);

}  // namespace kv
