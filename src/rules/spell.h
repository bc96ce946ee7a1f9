#pragma once
// Spell kinds: cost, cooldowns, which cells they may target, their effect and boost.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/asset.h"
#include "rules/boost.h"
#include "rules/icon.h"

namespace kv {

// Occupant filter bits (cell_filter).
constexpr int kOccPlayer = 1;  // player 1's units
constexpr int kOccEnemy = 2;   // player 2
constexpr int kOccConvoy = 4;  // player 3: convoy and allies
constexpr int kOccEmpty = 8;
// Terrain filter bits beyond the passability bits (cell_type_filter).
constexpr int kFilterRefuseChest = 64;         // empty cells holding a chest are refused
constexpr int kFilterAdmitUntargetable = 128;  // units marked cant_be_targeted may be targeted

struct Spell {
    Spell();  // the base defaults; reads the program-wide snd_magic

    std::string name = "spell";  // text key
    std::string letter;
    Sprite sprite = "s_Succubus_tutor";
    Sprite effect_sprite = "s_empty";
    Sound sound;  // set from snd_magic
    std::string hint = "Default spell hint";
    int cell_filter = 1;
    int cell_type_filter = 63;
    int manacost = 5;
    int cooldown = 2;        // 0 to 9: one digit per spellbook slot
    int start_cooldown = 1;  // 0 to 9
    std::string effect = "boost";
    std::optional<Boost> boost = Boost{"speed_1", 1, 0};
    std::vector<Icon> icons;
};

// Arguments packed in effect names: "sparks_2" (8th code point), "plant_F" (7th), "summon_i"
// (8th). "" when the effect has no such argument.
int spell_effect_sparks(std::string_view effect);                 // -1 when not "sparks_"
std::string spell_effect_plant_terrain(std::string_view effect);  // terrain code or ""
std::string spell_effect_summon_code(std::string_view effect);    // unit code or ""

// A new record of the spell with that code; nullopt when no spell has it.
std::optional<Spell> spell_type(std::string_view code);

// In the developer sound-tuning mode, the spell's cast sound becomes its run-time sound
// ("spell_" + code, "02" after an upper-case code); otherwise nothing changes.
void load_spell_sounds(Spell& s);

// The 50 codes in catalogue order ("d", which no list offers, last).
std::span<const std::string_view> spell_codes();

// clang-format off
#define KV_SPELL_LIST(X)      \
    X(spell_reverse)          \
    X(spell_revenge)          \
    X(spell_charge_sparks_2)  \
    X(spell_charge_sparks_6)  \
    X(spell_control)          \
    X(spell_confuse)          \
    X(spell_mana_for_kill)    \
    X(spell_heal)             \
    X(spell_heal_cure)        \
    X(spell_mark_target)      \
    X(spell_tornado)          \
    X(spell_kill)             \
    X(spell_turbo_kill)       \
    X(spell_spark_for_kill)   \
    X(spell_unsummon)         \
    X(spell_nudge)            \
    X(spell_forest_vision)    \
    X(spell_freeze)           \
    X(spell_water_walk)       \
    X(spell_flight)           \
    X(spell_speedup)          \
    X(spell_speedup_2)        \
    X(spell_deploy_zone)      \
    X(spell_bunnification)    \
    X(spell_armor)            \
    X(spell_armor_down)       \
    X(spell_poison_2)         \
    X(spell_poison)           \
    X(spell_speedup_5)        \
    X(spell_mass_speedup_1)   \
    X(spell_vigilance)        \
    X(spell_mass_vigilance)   \
    X(spell_weaken)           \
    X(spell_wait)             \
    X(spell_afterlife_zombie) \
    X(spell_afterlife_self)   \
    X(spell_plant_F)          \
    X(spell_plant_S)          \
    X(spell_plant_P)          \
    X(spell_plant_M)          \
    X(spell_plant_L)          \
    X(spell_impatience)       \
    X(spell_summon_pixie)     \
    X(spell_summon_imp)       \
    X(spell_summon_wolf)      \
    X(spell_summon_tnt)       \
    X(spell_summon_zombie)    \
    X(spell_summon_skeleton)  \
    X(spell_summon_trent)     \
    X(spell_dispel)
// clang-format on

#define KV_DECLARE_SPELL(n) Spell n();
KV_SPELL_LIST(KV_DECLARE_SPELL)
#undef KV_DECLARE_SPELL

}  // namespace kv
