#pragma once
// What a hero level reached or a skill node bought does to the run. Both name a run variable
// (their effect) and a value; one function applies either, so the two readings stay side by
// side: a node adds its value to a kill or evacuation reward where a level only switches it on,
// and a node that lowers a hand limit also moves the items over the new limit to the inventory.
#include <optional>
#include <string_view>

#include "shell/saves/records.h"

namespace kv {

struct KatkaSave;

enum class EffectSource { level, skill };

// Applies `effect` with `value` to the run. Unknown effects, and values of the wrong kind (a
// number where codes belong, codes where a number belongs), change nothing. Hand limits never
// go below 0. The convoy perks are also set in the program-wide rules, which the unit kinds read
// and the run file is saved from.
void apply_run_effect(KatkaSave& k, std::string_view effect, const std::optional<NumOrText>& value,
                      EffectSource from);

// The value as a whole number; none for codes, a missing or a non-finite value.
std::optional<int> effect_whole_value(const std::optional<NumOrText>& value);

}  // namespace kv
