/*
 * Maps spell codes to the functions that build their records, and reads the arguments packed into
 * effect names. A lookup scans one constant table, calls the matching builder and then applies the
 * cooldown override of the sound-tuning mode. The same table fills the code list, so both share
 * one order. Builders read the global settings as they run, so a record reflects the settings at
 * the moment of the call.
 */
#include "rules/spell.h"

#include <array>
#include <string>

#include "platform/utf8.h"
#include "rules/code_string.h"
#include "rules/globals.h"

namespace kv {
namespace {

using SpellFn = Spell (*)();

struct SpellKind {
    std::string_view code;
    SpellFn build;
};

// Catalogue order; "d" is in no spell list and comes last.
constexpr SpellKind kSpells[] = {
    {"R", spell_reverse},
    {"r", spell_revenge},
    {"c", spell_charge_sparks_2},
    {"C", spell_charge_sparks_6},
    {"M", spell_control},
    {"m", spell_confuse},
    {"n", spell_mana_for_kill},
    {"h", spell_heal},
    {"H", spell_heal_cure},
    {"t", spell_mark_target},
    {"T", spell_tornado},
    {"k", spell_kill},
    {"K", spell_turbo_kill},
    {"N", spell_spark_for_kill},
    {"U", spell_unsummon},
    {"u", spell_nudge},
    {"f", spell_forest_vision},
    {"F", spell_freeze},
    {"q", spell_water_walk},
    {"Q", spell_flight},
    {"s", spell_speedup},
    {"S", spell_speedup_2},
    {"D", spell_deploy_zone},
    {"e", spell_bunnification},
    {"a", spell_armor},
    {"A", spell_armor_down},
    {"p", spell_poison_2},
    {"P", spell_poison},
    {"y", spell_speedup_5},
    {"Y", spell_mass_speedup_1},
    {"v", spell_vigilance},
    {"V", spell_mass_vigilance},
    {"W", spell_weaken},
    {"w", spell_wait},
    {"z", spell_afterlife_zombie},
    {"Z", spell_afterlife_self},
    {"x", spell_plant_F},
    {"X", spell_plant_S},
    {"b", spell_plant_P},
    {"B", spell_plant_M},
    {"l", spell_plant_L},
    {"L", spell_impatience},
    {"0", spell_summon_pixie},
    {"1", spell_summon_imp},
    {"2", spell_summon_wolf},
    {"3", spell_summon_tnt},
    {"4", spell_summon_zombie},
    {"5", spell_summon_skeleton},
    {"9", spell_summon_trent},
    {"d", spell_dispel},
};
// Ties the table to the fixed size of kCodes: a new spell needs the 50s here and there raised,
// besides its row and its entry in KV_SPELL_LIST.
static_assert(std::size(kSpells) == 50);

const std::array<std::string_view, 50> kCodes = [] {
    std::array<std::string_view, 50> a{};
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = kSpells[i].code;
    return a;
}();

// The code point at a 1-based position after a fixed prefix, or "" when it is not there.
std::string arg_after(std::string_view effect, std::string_view prefix, std::size_t pos) {
    if (!effect.starts_with(prefix)) return {};
    // For "plant_F" pos is 7, so index 6 gives "F". Counting code points keeps a two-byte code
    // such as "ц" whole.
    return utf8::char_at(effect, pos - 1);
}

}  // namespace

Spell::Spell() : sound(globals().snd_magic) {}

int spell_effect_sparks(std::string_view effect) {
    const std::string d = arg_after(effect, "sparks_", 8);
    // The argument may be empty or several bytes long, so the size is tested before d[0] is read.
    if (d.size() != 1 || d[0] < '0' || d[0] > '9') return -1;
    return d[0] - '0';
}

std::string spell_effect_plant_terrain(std::string_view effect) {
    return arg_after(effect, "plant_", 7);
}

std::string spell_effect_summon_code(std::string_view effect) {
    return arg_after(effect, "summon_", 8);
}

void load_spell_sounds(Spell& s) {
    if (!globals().sound_tune_version || !is_single_code(s.letter)) return;
    s.sound = "spell_" + s.letter + (is_upper_case_code(s.letter) ? "02" : "");
}

std::optional<Spell> spell_type(std::string_view code) {
    for (const SpellKind& k : kSpells) {
        if (k.code != code) continue;
        Spell s = k.build();
        // Applies only to records made here; a builder called directly keeps its own cooldowns.
        if (globals().sound_tune_version) {
            s.cooldown = 0;
            s.start_cooldown = 0;
        }
        return s;
    }
    return std::nullopt;
}

std::span<const std::string_view> spell_codes() {
    return kCodes;
}

}  // namespace kv
