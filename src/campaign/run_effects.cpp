/*
 * Applies one named effect of a level or a node to the run's state. The name is looked up in a row
 * of tables that pair it with a field through a member pointer; the first match does the change
 * and returns, and a name found nowhere changes nothing. The source matters for gold, hand limits
 * and kill rewards, where a node acts differently from a level. A number is first made whole and
 * bounded, and additions stop at the limits of int.
 */
#include "campaign/run_effects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/utf8.h"
#include "rules/globals.h"
#include "shell/saves/katka.h"

namespace kv {

namespace {

// Adds in 64 bits, where two ints cannot overflow, then clamps: INT_MAX plus 1 stays INT_MAX.
void add_clamped(int& field, int add) {
    const std::int64_t sum = static_cast<std::int64_t>(field) + add;
    field = static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

struct NamedInt {
    std::string_view name;
    int KatkaSave::*member;
};

// Added by both a level and a node.
constexpr NamedInt kAdded[] = {
    {"mana_per_turn", &KatkaSave::mana_per_turn},
    {"start_mana", &KatkaSave::start_mana},
    {"start_cooldown_decrease", &KatkaSave::start_cooldown_decrease},
    {"start_energy_sparks", &KatkaSave::start_energy_sparks},
    {"mana_limit", &KatkaSave::mana_limit},
    {"deploys_available", &KatkaSave::deploys_available},
    {"start_deploy_distance", &KatkaSave::start_deploy_distance},
    {"deploy_distance", &KatkaSave::deploy_distance},
    {"zoloto_total", &KatkaSave::zoloto_total},
    {"money", &KatkaSave::money},
    {"units_limit", &KatkaSave::units_limit},
    {"sparks_per_turn", &KatkaSave::sparks_per_turn},
    {"sparks_for_deploy", &KatkaSave::sparks_for_deploy},
    {"sparks_for_tilechange", &KatkaSave::sparks_for_tilechange},
    {"sparks_for_unitchange", &KatkaSave::sparks_for_unitchange},
    {"expa", &KatkaSave::expa},
};

// Switched on by both.
constexpr NamedInt kSetToOne[] = {
    {"can_change_cells_under_your", &KatkaSave::can_change_cells_under_your},
    {"can_change_cells_under_ally", &KatkaSave::can_change_cells_under_ally},
    {"can_change_cells_under_enemy", &KatkaSave::can_change_cells_under_enemy},
};

// A level switches the reward on; a node raises it by its value.
constexpr NamedInt kRewards[] = {
    {"mana_for_enemy_kill", &KatkaSave::mana_for_enemy_kill},
    {"mana_for_our_kill", &KatkaSave::mana_for_our_kill},
    {"mana_for_our_evac", &KatkaSave::mana_for_our_evac},
    {"spark_for_enemy_kill", &KatkaSave::spark_for_enemy_kill},
    {"spark_for_our_kill", &KatkaSave::spark_for_our_kill},
    {"spark_for_our_evac", &KatkaSave::spark_for_our_evac},
};

// Ties a limit to the hand it governs and to the inventory that takes what the hand gives up.
struct HandLimit {
    std::string_view name;
    int KatkaSave::*limit;
    std::string KatkaSave::*hand;
    std::string KatkaSave::*inventory;
};

constexpr HandLimit kHandLimits[] = {
    {"unitpool_limit", &KatkaSave::unitpool_limit, &KatkaSave::start_unitpool,
     &KatkaSave::units_inventory},
    {"spells_limit", &KatkaSave::spells_limit, &KatkaSave::spells_available,
     &KatkaSave::spells_inventory},
    {"tiles_limit", &KatkaSave::tiles_limit, &KatkaSave::start_tilepool,
     &KatkaSave::tiles_inventory},
};

struct NamedText {
    std::string_view name;
    std::string KatkaSave::*member;
};

constexpr NamedText kAppended[] = {
    {"units_inventory", &KatkaSave::units_inventory},
    {"spells_inventory", &KatkaSave::spells_inventory},
    {"tiles_inventory", &KatkaSave::tiles_inventory},
};

// One perk has two flags, one in the run's save and one in the program-wide rules.
struct ConvoyPerk {
    std::string_view name;
    int KatkaSave::*run;
    int Globals::*rules;
};

constexpr ConvoyPerk kConvoyPerks[] = {
    {"alma_has_magic_armor", &KatkaSave::alma_has_magic_armor, &Globals::alma_has_magic_armor},
    {"alma_has_armor", &KatkaSave::alma_has_armor, &Globals::alma_has_armor},
    {"alma_gives_vigilance", &KatkaSave::alma_gives_vigilance, &Globals::alma_gives_vigilance},
};

// A node that lowers a limit gives up that many items from the end of the hand, however full
// the hand is; an empty hand gives up nothing.
void move_to_inventory(std::string& hand, std::string& inventory, int count) {
    for (int i = 0; i < count; ++i) {
        // Counts characters, not bytes, because a code may be a letter of several bytes in UTF-8.
        const std::size_t n = utf8::length(hand);
        if (n == 0) return;
        // Copied before the hand is cut, last item first: from the hand "abc" a count of 2 adds
        // "cb" to the inventory and leaves "a".
        inventory += utf8::char_at(hand, n - 1);
        hand = utf8::substr(hand, 0, n - 1);
    }
}

}  // namespace

// No value, a text, an infinity or NaN give nothing. Halves round away from zero, so 2.5 becomes 3
// and -2.5 becomes -3. The clamp comes first so that the result fits an int.
std::optional<int> effect_whole_value(const std::optional<NumOrText>& value) {
    if (!value) return std::nullopt;
    const double* v = std::get_if<double>(&*value);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return static_cast<int>(std::lround(std::clamp(*v, -1e9, 1e9)));
}

void apply_run_effect(KatkaSave& k, std::string_view e, const std::optional<NumOrText>& value,
                      EffectSource from) {
    // Empty for a text; the tables that append codes read `value` itself instead.
    const std::optional<int> v = effect_whole_value(value);
    for (const NamedInt& f : kAdded) {
        if (e != f.name) continue;
        // A known name without a usable number ends here with nothing changed.
        if (!v) return;
        add_clamped(k.*f.member, *v);
        // Gold a node takes counts against the gold the run has earned for the quests.
        if (e == "money" && from == EffectSource::skill)
            add_clamped(k.quests_this_katka_earned_gold, *v);
        return;
    }
    for (const HandLimit& f : kHandLimits) {
        if (e != f.name) continue;
        if (!v) return;
        add_clamped(k.*f.limit, *v);
        // A limit never stays below zero: 2 lowered by 5 becomes 0.
        k.*f.limit = std::max(0, k.*f.limit);
        // The number of items moved follows the effect's value and not the drop in the limit: a
        // limit of 1 lowered by 3 becomes 0, yet up to three items leave the hand. The inner max
        // bounds the count at a million.
        if (from == EffectSource::skill && *v < 0)
            move_to_inventory(k.*f.hand, k.*f.inventory, -std::max(*v, -1000000));
        return;
    }
    for (const NamedInt& f : kSetToOne) {
        if (e != f.name) continue;
        // The value is not looked at; the name alone switches the flag on.
        k.*f.member = 1;
        return;
    }
    for (const NamedInt& f : kRewards) {
        if (e != f.name) continue;
        if (from == EffectSource::level) {
            k.*f.member = 1;
        } else if (v) {
            // A node worth 2 raises a reward of 1 to 3; without a number it changes nothing.
            add_clamped(k.*f.member, *v);
        }
        return;
    }
    for (const NamedText& f : kAppended) {
        if (e != f.name) continue;
        if (!value) return;
        // Codes are appended as they come, repeats included; a number is ignored.
        if (const std::string* codes = std::get_if<std::string>(&*value)) k.*f.member += *codes;
        return;
    }
    for (const ConvoyPerk& f : kConvoyPerks) {
        if (e != f.name) continue;
        // Both flags are set together, so the run's save and the rules in force agree.
        k.*f.run = 1;
        globals().*f.rules = 1;
        return;
    }
    // A paid take-back never replaces a free one.
    if (e == "take_button") {
        // Turns 0 into 1 and leaves 2, the free form, as it is.
        k.take_button = std::max(k.take_button, 1);
    } else if (e == "take_button_free") {
        k.take_button = 2;
    }
}

}  // namespace kv
