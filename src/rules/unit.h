#pragma once
// The unit record every kind is built into, and the factory that builds a kind from its code.
// Rule values come from the unit property table (unit_table.h); the kinds themselves only set
// their art, sounds and speech, and register their constructors here.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/asset.h"
#include "rules/value_box.h"
#include "rules/zones.h"

namespace kv {

// Speech slots: 0 an opponent was killed, 1 the convoy was saved (convoy member), 2 a convoy
// member was killed (convoy member), 3 after its own kill, 4 a convoy member was killed
// (fighter), 5 just deployed, 6 just evacuated, 7 a boss was killed.
using Phrases = std::array<std::vector<std::string>, 8>;
const Phrases& default_phrases();

// Flags are 0 or 1 and kept as int, like every value read from the table.
struct Unit {
    std::string name = "unit";  // text key
    std::string letter;         // the kind's code, one code point
    std::string upgrade_letter;
    Sprite sprite = "s_Succubus_tutor";
    Sprite sprite_idle = "s_Succubus_tutor";
    Sprite sprite_move = "s_Succubus_tutor";
    Sprite sprite_hurt = "s_Succubus_tutor";
    Sprite sprite_jump = "s_Succubus_tutor";
    Sprite sprite_attack = "s_Succubus_tutor";
    Sprite sprite_attack_r = "s_Succubus_tutor";
    Sprite sprite_attack_m = "s_Succubus_tutor";
    Sprite sprite_shadow_idle = "s_shadow_middle";
    Sprite sprite_shadow_hurt = "s_shadow_large";
    double shadow_offset_idle = 0;
    double shadow_offset_hurt = 0;
    double jump_weight = 20;
    double jump_height = 75;
    Sound sound_attack = "snd_default_atk";
    Sound sound_attack2 = "snd_arrow";
    Sound sound_jump = "snd_steps";
    Sound sound_hurtdeath = "snd_death_human";
    Sound sound_talkie = "snd_hoo_long";
    Sound sound_move = "o_jump";  // no kind changes it
    Sprite projectile_sprite = "s_empty";
    Sprite sprite_target_hurt = "s_melee_atk_effect";
    std::string attack_type = "melee";  // "melee", "ranged", "melee_ranged", "spawn", "multi"
    int is_ranged_for_ambush = 0;
    Phrases phrases = default_phrases();
    int preferred_passability = 3;
    int unpreferred_passability = 12;
    int spawn_preferences = 15;
    int stop_on_unpreferred = 0;
    int move_speed = 1;
    int road_user = 0;
    int can_push = 0;
    int non_pushable = 0;
    int no_los_attack = 0;
    int multi_attack = 0;
    int attack_everyone = 0;
    int attack_back = 0;
    int attack_back_infinite = 0;
    Box<Unit> spawn_after_death;     // empty: none
    Box<Unit> spawn_instead_attack;  // empty: none
    int death_after_attack = 0;
    int advance_after_attack = 0;
    int super_advance = 0;
    int attack_from_preferred = 0;
    int attack_to_preferred = 0;
    int no_attack_after_move = 0;
    int poison1_instead_hurt = 0;
    int poison2_instead_hurt = 0;
    int weaken_instead_hurt = 0;
    int push_instead_hurt = 0;
    int charm_instead_hurt = 0;  // carried only
    int forest_vision = 0;
    int deploy_outside_zone = 0;
    int boss = 0;
    int magic_armor = 0;
    int extra_hp = 0;
    int cant_be_targeted = 0;
    int vigilant = 0;
    double weight_nominal = 1;
    double weight_modifier = 1;
    double weight_secret_modifier = 1;
    int not_returnable = 0;
    int give_feat_spd1 = 0;
    int give_feat_spd2 = 0;
    int give_feat_shield = 0;  // carried only
    int give_feat_nolos = 0;   // carried only; weakening clears it
    int give_feat_vigilance = 0;
    int give_feat_revenge = 0;
    int give_feat_forest_vision = 0;
    double mana_for_frag = 0;   // carried only
    double spark_for_frag = 0;  // carried only
    int mana_for_kill = 0;
    int spark_for_kill = 0;
    int manacost = 0;
    int exp_for_kill = 2;
    double gold_exp_prize_chance = 0.5;
    // Zone lists; an empty list means no zone. attack_cells is the working list that the
    // battle refills per facing.
    CellList attack_cells;
    CellList attack_cells_pos;
    CellList attack_cells_neg;
    std::optional<std::string> attack_zone_type;  // nullopt: none (a summoner has no zone)
    std::string protect_tiles_nearby;             // "F", "S" or ""
    double gold_price = 0;
    Sprite sprite_promiser;  // "" for kinds that have none
};

// --- kinds -------------------------------------------------------------------------------

// A kind's constructor: gets a record with the defaults above and `letter` already set to the
// code it was registered for, sets the kind's art and sounds, calls
// unit_load_all_props(u, u.letter) and then whatever it overrides.
using UnitKindFn = void (*)(Unit&);

// Registers (or replaces) the constructor of a code. Registration is explicit, from the kinds'
// init function: static initialisers in a static library would be dropped by the linker.
void register_unit_kind(std::string_view code, UnitKindFn build);
void clear_unit_kinds();  // tests
bool unit_kind_registered(std::string_view code);
// Registered codes in the order they were first registered.
const std::vector<std::string>& registered_unit_codes();

// A new record of the kind with that code; nullopt when the code names no kind (several code
// points, "", an unregistered code) or when building it would summon itself again.
std::optional<Unit> unit_type(std::string_view code);
// While on, unit_type answers each code with a copy of the record it built first (every switch
// forgets them). For a throwaway copy of a battle, in which nothing a record is built from (the
// kinds, the unit table, the act, the hero's perks) changes.
void set_unit_kind_memo(bool on);
// unit_type's record for `code` into `out` (which may hold the code itself); false, and `out`
// as it was, when there is none. Reuses what `out` holds where the memo has the record.
bool unit_type_into(std::string_view code, Unit& out);

// Fills the record under construction from the property table for `code`, applies the
// derivations ("spawn", "multi", spawn_preferences) and builds the zone. Builds the summoned
// kinds of columns 7 and 8 with unit_type.
void unit_load_all_props(Unit& u, std::string_view code);

// In the developer sound-tuning mode, points the kind's step, attack, second attack and death
// sounds at their run-time names; otherwise does nothing.
void load_unit_sounds(Unit& u, std::string_view code);

}  // namespace kv
