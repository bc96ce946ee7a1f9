/*
 * Builds the record of each spell. Every builder starts from the Spell defaults, overwrites the
 * identity, cost, cooldown, targeting and effect fields, and returns the record by value;
 * spell_type in spell.cpp picks the builder by its code. The effect name and the boost go
 * together: the effect "boost" comes with a filled boost, any other effect with an emptied one.
 * Spells that set no sound keep the constructor's default unless load_spell_sounds replaces it.
 * Four of the summoning spells also read the unit table while they build, to work out where the
 * unit may appear.
 */
#include <array>

#include "rules/globals.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {
namespace {

// Limits a unit's walking bits to the six terrain kinds. Bits 64 and 128 of cell_type_filter carry
// other meanings, so a passability bit outside this mask must not pass into the filter.
constexpr int kTerrainMask =
    kPassRoad | kPassPlain | kPassForest | kPassSwamp | kPassMountain | kPassLake;

// A summoned ally may stand on road cells and on every terrain its kind walks on, never on a
// chest; the kind's masks come from the unit property table.
int summon_filter(std::string_view unit_code) {
    // Starts from road alone, so a unit code that the table does not know still gives a filter:
    // road cells without a chest.
    int f = kPassRoad | kFilterRefuseChest;
    // Both masks are joined, so terrain the unit walks on but does not prefer counts too. A kind
    // with plain as preferred and forest as unpreferred gives road, plain, forest and the chest
    // bit.
    if (const auto u = unit_type(unit_code))
        f |= (u->preferred_passability | u->unpreferred_passability) & kTerrainMask;
    return f;
}

}  // namespace

Spell spell_reverse() {
    Spell s;
    s.letter = "R";
    s.name = "Reverse";
    s.hint = "Unit reverses it's direction";
    s.sprite = "s_spell_reverse";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_R02";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    // 7 is 1 + 2 + 4, so units of any of the three sides qualify and empty cells, bit 8, are
    // refused.
    s.cell_filter = 7;
    // 63 sets every bit below 64 but neither 64 nor 128, so no passability bit is left out, chests
    // are not refused and units marked cant_be_targeted are not admitted.
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"speed_back", 1, 0};
    return s;
}

Spell spell_revenge() {
    Spell s;
    s.letter = "r";
    s.name = "Revenge";
    s.hint = "Unit gets an 'Attack back'";
    s.sprite = "s_spell_revenge";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_r";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"revenge", 999, 0};
    s.icons.push_back(icon_attack_back());
    return s;
}

Spell spell_charge_sparks_2() {
    Spell s;
    s.letter = "c";
    s.name = "Charge Up";
    s.hint = "Gives you up to 2 sparks";
    s.sprite = "s_spell_charge_up";
    s.effect_sprite = "s_effect_charge";
    s.sound = "spell_c";
    s.manacost = 3;
    s.cooldown = 2;
    s.start_cooldown = 1;
    // 15 adds bit 8 to the three unit bits, so the cast may be aimed at an occupied or an empty
    // cell; by the hint, the sparks go to the player and not to a unit.
    s.cell_filter = 15;
    s.cell_type_filter = 63;
    // spell_effect_sparks reads the eighth code point, here "2", and returns 2. It reads a single
    // digit, so the amount in an effect name has to stay within 0 to 9.
    s.effect = "sparks_2";
    // Spell starts with a speed_1 boost, so a record whose effect is not "boost" has to clear it;
    // otherwise it would still carry that boost.
    s.boost.reset();
    return s;
}

Spell spell_charge_sparks_6() {
    Spell s;
    s.letter = "C";
    s.name = "Full Energy";
    s.hint = "Gives you up to 6 sparks";
    s.sprite = "s_spell_full_energy";
    s.effect_sprite = "s_effect_charge";
    // Shares the sound of "c". The name does not follow the letter: load_spell_sounds would turn
    // "C" into "spell_C02" in tuning mode, and it is not called here.
    s.sound = "spell_c";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 15;
    s.cell_type_filter = 63;
    s.effect = "sparks_6";
    s.boost.reset();
    return s;
}

Spell spell_control() {
    Spell s;
    s.letter = "M";
    s.name = "Control";
    s.hint = "Unit becomes yours for 1 turn";
    s.sprite = "s_spell_mindcontrol";
    s.effect_sprite = "s_effect_gypno_spiral";
    s.sound = "spell_M02";
    s.manacost = 12;
    s.cooldown = 6;
    s.start_cooldown = 3;
    // Bit 2 alone: player 2's units can be taken, while player 1's own units and the convoy side
    // are no target.
    s.cell_filter = 2;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"control", 1, 0};
    return s;
}

Spell spell_confuse() {
    Spell s;
    s.letter = "m";
    s.name = "Confuse";
    s.hint = "Unit becomes allied for 1 turn";
    s.sprite = "s_spell_confuse_2";
    s.effect_sprite = "s_effect_gypno_spiral";
    s.sound = "spell_m";
    s.manacost = 7;
    s.cooldown = 4;
    s.start_cooldown = 2;
    s.cell_filter = 2;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"confuse", 1, 0};
    return s;
}

Spell spell_mana_for_kill() {
    Spell s;
    s.letter = "n";
    s.name = "Mana Prize";
    s.hint = "You will get 3 mana when target unit dies";
    s.sprite = "s_spell_manaprize";
    s.effect_sprite = "s_effect_vertical_spell";
    s.manacost = 2;
    s.cooldown = 1;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    // The amount is part of the boost name: its 3 matches the 3 mana of the hint, so both have to
    // change together.
    s.boost = Boost{"mana_for_kill_3", 999, 0};
    // Has to run after the letter is set, because the sound name is built from it. In tuning mode
    // "n" gives "spell_n"; otherwise the constructor's snd_magic stays.
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_heal() {
    Spell s;
    s.letter = "h";
    s.name = "Cure Poison";
    s.hint = "Takes off poison";
    s.sprite = "s_spell_cure";
    s.effect_sprite = "s_effect_heal_protection";
    s.sound = "spell_h";
    s.manacost = 3;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "heal";
    s.boost.reset();
    return s;
}

Spell spell_heal_cure() {
    Spell s;
    s.letter = "H";
    s.name = "Total Restoration";
    s.hint = "Takes off poisons, weakeness effect and restores armor";
    s.sprite = "s_spell_heal_poison";
    s.effect_sprite = "s_effect_heal2";
    s.sound = "spell_H02";
    s.manacost = 6;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "heal+cure";
    s.boost.reset();
    return s;
}

Spell spell_mark_target() {
    Spell s;
    s.letter = "t";
    s.name = "Mark Target";
    s.hint = "Unit gets 'Provoke'";
    s.sprite = "s_spell_mark_target_2";
    s.effect_sprite = "s_effect_target";
    s.sound = "spell_t";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"provoke", 999, 0};
    s.icons.push_back(icon_provoke());
    return s;
}

Spell spell_tornado() {
    Spell s;
    s.letter = "T";
    s.name = "Tornado";
    s.hint = "Pushes all adjacent units away from centre";
    s.sprite = "s_spell_tornado";
    s.effect_sprite = "s_effect_tornado";
    s.sound = "spell_T02";
    s.manacost = 9;
    s.cooldown = 5;
    s.start_cooldown = 3;
    // Bit 8 is included, so the centre may be an empty cell; the hint speaks of adjacent units,
    // not of one standing on the target.
    s.cell_filter = 15;
    // 191 is 63 + 128: the six low bits plus kFilterAdmitUntargetable, so a unit marked
    // cant_be_targeted may stand on the target cell.
    s.cell_type_filter = 191;
    s.effect = "tornado";
    s.boost.reset();
    return s;
}

Spell spell_kill() {
    Spell s;
    s.letter = "k";
    s.name = "Sun Strike";
    s.hint = "Kills a target unit";
    s.sprite = "s_strike_down";
    s.effect_sprite = "s_effect_sun_strike";
    s.sound = "spell_k";
    s.manacost = 9;
    s.cooldown = 4;
    s.start_cooldown = 3;
    // Without bit 8 an empty cell is refused, as there has to be a unit to kill; spell_turbo_kill
    // uses 15 and accepts one.
    s.cell_filter = 7;
    s.cell_type_filter = 191;
    s.effect = "kill";
    s.boost.reset();
    return s;
}

Spell spell_turbo_kill() {
    Spell s;
    s.letter = "K";
    s.name = "Fire Blast";
    s.hint = "Kills a target unit and pushes all adjacent ones away";
    s.sprite = "s_spell_fire_blast";
    s.effect_sprite = "s_effect_fire_flower";
    s.sound = "spell_K02";
    s.manacost = 13;
    s.cooldown = 6;
    s.start_cooldown = 4;
    s.cell_filter = 15;
    s.cell_type_filter = 191;
    // Names both parts in one string. "tornado" and "kill" are also effects of their own, so a
    // prefix test for "tornado" would match this one as well.
    s.effect = "tornado+kill";
    s.boost.reset();
    return s;
}

Spell spell_spark_for_kill() {
    Spell s;
    s.letter = "N";
    s.name = "Sparks Prize";
    s.hint = "You will get 2 energy when target unit dies";
    s.sprite = "s_spell_sparkprize";
    s.effect_sprite = "s_effect_vertical_spell";
    s.manacost = 2;
    s.cooldown = 1;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"spark_for_kill_2", 999, 0};
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_unsummon() {
    Spell s;
    s.letter = "U";
    s.name = "Unsummon";
    s.hint = "Your unit will return to your hand. Enemy unit will redeploy in the next turn";
    s.sprite = "s_spell_unsummon";
    s.effect_sprite = "s_effect_unsummon";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "unsummon";
    s.boost.reset();
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_nudge() {
    Spell s;
    s.letter = "u";
    s.name = "Nudge";
    s.hint = "Pushes your or allied unit right";
    s.sprite = "s_spell_nudge_2";
    s.effect_sprite = "s_effect_hyperspeed";
    s.manacost = 3;
    s.cooldown = 1;
    s.start_cooldown = 1;
    // 5 is 1 + 4, player 1 and the convoy side, which matches "your or allied" in the hint; enemy
    // units, bit 2, are refused.
    s.cell_filter = 5;
    s.cell_type_filter = 63;
    s.effect = "push_right";
    s.boost.reset();
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_forest_vision() {
    Spell s;
    s.letter = "f";
    s.name = "Forest Vision";
    s.hint = "Unit gets 'Forest Vision' for 2 turns";
    s.sprite = "s_spell_forest_vision";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_f";
    s.manacost = 3;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"forest_vision", 2, 0};
    s.icons.push_back(icon_forest_vision());
    return s;
}

Spell spell_freeze() {
    Spell s;
    s.letter = "F";
    s.name = "Freeze";
    s.hint = "Unit gets 'Static' and doesn't attack for 1 turn";
    s.sprite = "s_spell_freeze_2";
    s.effect_sprite = "s_effect_ice_2";
    s.sound = "spell_F02";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    // One boost carries both halves, joined by "+", so they share a single second value, the 1
    // turn of the hint. The two icons below show the halves separately.
    s.boost = Boost{"static+noattack", 1, 0};
    s.icons.push_back(icon_boost_static());
    s.icons.push_back(icon_boost_noattack());
    return s;
}

Spell spell_water_walk() {
    Spell s;
    s.letter = "q";
    s.name = "Water Walk";
    s.hint = "Unit gets 'Water Walk'";
    s.sprite = "s_spell_water_walk";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_q";
    s.manacost = 3;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"water_walk", 999, 0};
    s.icons.push_back(icon_boost_water_walk());
    return s;
}

Spell spell_flight() {
    Spell s;
    s.letter = "Q";
    s.name = "Flight";
    s.hint = "Unit gets 'Flight'";
    s.sprite = "s_spell_flight";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_Q02";
    s.manacost = 6;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"flight", 999, 0};
    s.icons.push_back(icon_boost_flight());
    return s;
}

Spell spell_speedup() {
    Spell s;
    s.letter = "s";
    s.name = "Haste";
    s.hint = "Unit gets +1 speed for 3 turns";
    s.sprite = "s_spell_haste";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_s";
    s.manacost = 2;
    s.cooldown = 1;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    // Same boost name as the Spell default, with 3 in place of 1 for the hint's 3 turns. The
    // strength is in the name and the turns stand beside it: spell_speedup_2 has "speed_2" with 2.
    s.boost = Boost{"speed_1", 3, 0};
    return s;
}

Spell spell_speedup_2() {
    Spell s;
    s.letter = "S";
    s.name = "Speed Up";
    s.hint = "Unit gets +2 speed for 2 turns";
    s.sprite = "s_spell_speedup_2";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_S02";
    s.manacost = 3;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"speed_2", 2, 0};
    return s;
}

Spell spell_deploy_zone() {
    Spell s;
    s.letter = "D";
    s.name = "Magic Gate";
    s.hint = "Make a target tile a deploy zone";
    s.sprite = "s_spell_deploy_zone_2";
    s.effect_sprite = "s_effect_midnight";
    s.sound = "spell_D02";
    s.manacost = 7;
    s.cooldown = 4;
    s.start_cooldown = 2;
    // Bit 8 alone: the spell changes the tile, and a cell with a unit on it is refused. The 63
    // below lacks the chest bit, so an empty cell holding a chest is still accepted.
    s.cell_filter = 8;
    s.cell_type_filter = 63;
    s.effect = "deploy_zone";
    s.boost.reset();
    s.icons.push_back(icon_deploy_zone());
    return s;
}

Spell spell_bunnification() {
    Spell s;
    s.letter = "e";
    s.name = "Bunnification";
    s.hint = "Transforms an enemy unit to a bunny";
    s.sprite = "s_spell_bunnification";
    s.effect_sprite = "s_empty";
    s.sound = "spell_e";
    s.manacost = 7;
    s.cooldown = 4;
    s.start_cooldown = 2;
    s.cell_filter = 2;
    s.cell_type_filter = 63;
    s.effect = "bunnification";
    s.boost.reset();
    return s;
}

Spell spell_armor() {
    Spell s;
    s.letter = "a";
    s.name = "Protection";
    s.hint = "Unit gets an 'Armor 1'";
    s.sprite = "s_spell_armor_2";
    s.effect_sprite = "s_effect_electric_shield";
    s.sound = "spell_a";
    s.manacost = 6;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"armor_1", 999, 0};
    s.icons.push_back(icon_armor());
    return s;
}

Spell spell_armor_down() {
    Spell s;
    s.letter = "A";
    s.name = "Corrode Armor";
    s.hint = "Unit loses 1 usual armor. Doesn't work for magic armor";
    s.sprite = "s_spell_decrease_armor_2";
    s.effect_sprite = "s_effect_green_splash";
    s.sound = "spell_A02";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 191;
    // The change is written as a signed number inside the effect name, so this armor loss is no
    // boost and the boost field is cleared below.
    s.effect = "armor_-1";
    s.boost.reset();
    return s;
}

Spell spell_poison_2() {
    Spell s;
    s.letter = "p";
    s.name = "Poison";
    s.hint = "Unit takes a poison attack after 2 turns";
    s.sprite = "s_spell_poison_4";
    s.effect_sprite = "s_effect_poison";
    s.sound = "spell_p";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 191;
    s.effect = "boost";
    // The same boost name as in spell_poison; the second value is the delay from the hint, 2 turns
    // here and 1 there. The smaller number makes the stronger spell, so "p" costs 4 mana and "P"
    // costs 7.
    s.boost = Boost{"poison", 2, 0};
    s.icons.push_back(icon_boost_poison());
    return s;
}

Spell spell_poison() {
    Spell s;
    s.letter = "P";
    s.name = "Strong Poison";
    s.hint = "Unit takes a poison attack after 1 turn";
    s.sprite = "s_spell_poison_3";
    s.effect_sprite = "s_effect_poison";
    s.sound = "spell_P02";
    s.manacost = 7;
    s.cooldown = 4;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 191;
    s.effect = "boost";
    s.boost = Boost{"poison", 1, 0};
    s.icons.push_back(icon_boost_poison());
    return s;
}

Spell spell_speedup_5() {
    Spell s;
    s.letter = "y";
    s.name = "Super Speed";
    s.hint = "Unit gets +5 speed for 1 turn";
    s.sprite = "s_spell_superspeed_2";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_S02";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"speed_5", 1, 0};
    return s;
}

Spell spell_mass_speedup_1() {
    Spell s;
    s.letter = "Y";
    s.name = "Mass Haste";
    s.hint = "All your and allied units get +1 speed for 3 turns";
    s.sprite = "s_spell_mass_haste";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_S02";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 15;
    s.cell_type_filter = 63;
    // The 3 turns of the hint appear in no field of this record: the effect name holds only the
    // +1, so the duration has to come from the code that carries out "mass_speed_1".
    s.effect = "mass_speed_1";
    s.boost.reset();
    return s;
}

Spell spell_vigilance() {
    Spell s;
    s.letter = "v";
    s.name = "Attention";
    s.hint = "Unit gets 'Vigilance'";
    s.sprite = "s_spell_vigilance";
    s.effect_sprite = "s_effect_positive_boost";
    s.manacost = 3;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"vigilant", 999, 0};
    s.icons.push_back(icon_vigilant());
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_mass_vigilance() {
    Spell s;
    s.letter = "V";
    s.name = "Mass Attention";
    s.hint = "All your and allied units get 'Vigilance' for 2 turns";
    s.sprite = "s_spell_mass_attention";
    s.effect_sprite = "s_effect_positive_boost";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 15;
    s.cell_type_filter = 63;
    s.effect = "mass_vigilance";
    s.boost.reset();
    s.icons.push_back(icon_vigilant());
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_weaken() {
    Spell s;
    s.letter = "W";
    s.name = "Weakening";
    s.hint = "Unit gets 'Weakened' for 1 turn";
    s.sprite = "s_spell_weakness_2";
    s.effect_sprite = "s_effect_weaken";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"weaken", 999, 0};
    s.icons.push_back(icon_boost_weaken());
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_wait() {
    Spell s;
    s.letter = "w";
    s.name = "Entangle";
    s.hint = "Unit gets 'Static' for 1 turn";
    s.sprite = "s_spell_entangle2";
    s.effect_sprite = "s_effect_wait";
    s.manacost = 3;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    // The first half of spell_freeze's boost on its own: the unit is held for the hint's 1 turn,
    // and nothing in this record stops it from attacking.
    s.boost = Boost{"static", 1, 0};
    s.icons.push_back(icon_boost_static());
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_afterlife_zombie() {
    Spell s;
    s.letter = "z";
    s.name = "Second Chance";
    s.hint = "Unit gets 'Summon Zombie After Death'";
    s.sprite = "s_spell_second_chance";
    s.effect_sprite = "s_effect_spiral_black";
    s.manacost = 5;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    // The suffix tells what appears after death: "z" is also the unit code in "summon_z", while
    // spell_afterlife_self has "0" for the unit's own type.
    s.boost = Boost{"afterlife_z", 999, 0};
    s.icons.push_back(icon_spawn_after_death());
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_afterlife_self() {
    Spell s;
    s.letter = "Z";
    s.name = "Second Life";
    s.hint = "Unit gets 'Summon After Death' for the same unit type";
    s.sprite = "s_spell_second_life";
    s.effect_sprite = "s_effect_phoenix";
    s.sound = "spell_Z02";
    s.manacost = 8;
    s.cooldown = 4;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "boost";
    s.boost = Boost{"afterlife_0", 999, 0};
    s.icons.push_back(icon_spawn_after_death());
    return s;
}

Spell spell_plant_F() {
    Spell s;
    s.letter = "x";
    s.name = "Rampant Growth";
    s.hint = "Changes target tile to a Forest";
    s.sprite = "s_spell_rampant_growth";
    s.effect_sprite = "s_effect_bamboo";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 8;
    // 59 is 63 - 4: one terrain bit is left out and the other five stay. spell_plant_S drops 8
    // instead (55) and spell_plant_P drops 2 (61).
    s.cell_type_filter = 59;
    // spell_effect_plant_terrain takes the seventh code point, "F". That is the terrain code and
    // differs from the spell's own letter, "x".
    s.effect = "plant_F";
    s.boost.reset();
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_plant_S() {
    Spell s;
    s.letter = "X";
    s.name = "Desecration";
    s.hint = "Changes target tile to a Swamp";
    s.sprite = "s_spell_desecration";
    s.effect_sprite = "s_effect_scull";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 8;
    s.cell_type_filter = 55;
    s.effect = "plant_S";
    s.boost.reset();
    load_spell_sounds(s);  // no sound of its own
    return s;
}

Spell spell_plant_P() {
    Spell s;
    s.letter = "b";
    s.name = "Clearance";
    s.hint = "Changes target tile to a Plain";
    s.sprite = "s_spell_make_plain";
    s.effect_sprite = "s_effect_clearance";
    s.sound = "spell_b";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 8;
    s.cell_type_filter = 61;
    s.effect = "plant_P";
    s.boost.reset();
    return s;
}

Spell spell_plant_M() {
    Spell s;
    s.letter = "B";
    s.name = "Rise a Mountain";
    s.hint = "Changes target tile to a Mountain";
    s.sprite = "s_spell_raise_mountain";
    s.effect_sprite = "s_effect_magma_geyser";
    s.sound = "spell_B02";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 8;
    // 46 is 63 - 16 - 1, so two terrain bits are missing where the forest, swamp and plain spells
    // drop one each.
    s.cell_type_filter = 46;
    s.effect = "plant_M";
    s.boost.reset();
    return s;
}

Spell spell_plant_L() {
    Spell s;
    s.letter = "l";
    s.name = "Pour a Lake";
    s.hint = "Changes target tile to a Water";
    s.sprite = "s_spell_make_lake";
    s.effect_sprite = "s_effect_water_splash";
    s.sound = "spell_l";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 8;
    // 30 is 63 - 32 - 1. Bit 1 is off here as in spell_plant_M, while the three other planting
    // spells keep it.
    s.cell_type_filter = 30;
    s.effect = "plant_L";
    s.boost.reset();
    return s;
}

Spell spell_impatience() {
    Spell s;
    s.letter = "L";
    s.name = "Impatience";
    s.hint = "Decreases cooldown for all your spells by 1";
    s.sprite = "s_spell_impatience";
    s.effect_sprite = "s_effect_nebula";
    s.sound = "spell_L02";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 15;
    s.cell_type_filter = 63;
    // The amount of 1 stands only in the hint; the effect name carries no number, so the code that
    // carries out "spell_cd_down" settles it.
    s.effect = "spell_cd_down";
    s.boost.reset();
    return s;
}

Spell spell_summon_pixie() {
    Spell s;
    s.letter = "0";
    s.name = "Summon Pixie";
    s.hint = "Summons allied Pixie to a target Forest";
    s.sprite = "s_spell_summon_fairy_2";
    s.effect_sprite = "s_effect_summon_book";
    s.sound = "spell_0";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 8;
    // 69 is 64 + 4 + 1: two terrain bits and kFilterRefuseChest. The mask is fixed here, so a
    // change to the unit's passability in the table does not reach it, unlike in the spells that
    // call summon_filter.
    s.cell_type_filter = 69;
    // The unit code is the eighth code point, a Cyrillic letter that takes two bytes in UTF-8. The
    // reader counts code points; taking one byte would cut the letter in half.
    s.effect = "summon_п";
    s.boost.reset();
    return s;
}

Spell spell_summon_imp() {
    Spell s;
    s.letter = "1";
    s.name = "Summon Imp";
    s.hint = "Summons allied Imp to a target tile";
    s.sprite = "s_spell_summon_imp";
    s.effect_sprite = "s_effect_summon_book";
    // The seven summoning spells share this sound, so it does not follow the letter "1".
    s.sound = "spell_0";
    s.manacost = 6;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 8;
    // The code passed here has to be the one at the end of the effect name; with two different
    // codes the filter would follow one unit and the summon another.
    s.cell_type_filter = summon_filter("i");
    s.effect = "summon_i";
    s.boost.reset();
    return s;
}

Spell spell_summon_wolf() {
    Spell s;
    s.letter = "2";
    s.name = "Summon Wolf";
    s.hint = "Summons allied Wolf to a target Mountain";
    s.sprite = "s_spell_summon_wolf";
    s.effect_sprite = "s_effect_summon_book";
    s.sound = "spell_0";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 8;
    s.cell_type_filter = 81;
    // "v" is the unit code that spell_effect_summon_code returns; the spell's own letter is "2",
    // so the two must not be mixed up.
    s.effect = "summon_v";
    s.boost.reset();
    return s;
}

Spell spell_summon_tnt() {
    Spell s;
    s.letter = "3";
    s.name = "Summon TNT";
    s.hint = "Summons allied TNT to a target tile";
    s.sprite = "s_spell_summon_tnt";
    s.effect_sprite = "s_effect_summon_book";
    s.sound = "spell_0";
    s.manacost = 7;
    s.cooldown = 4;
    s.start_cooldown = 2;
    s.cell_filter = 8;
    // A code unknown to the unit table would leave road as the one terrain here, so a renamed unit
    // would show up as a spell that can be cast on roads alone.
    s.cell_type_filter = summon_filter("ц");
    s.effect = "summon_ц";
    s.boost.reset();
    return s;
}

Spell spell_summon_zombie() {
    Spell s;
    s.letter = "4";
    s.name = "Summon Zombie";
    s.hint = "Summons allied Zombie to a target Swamp";
    s.sprite = "s_spell_summon_zombie";
    s.effect_sprite = "s_effect_summon_book";
    s.sound = "spell_0";
    s.manacost = 4;
    s.cooldown = 2;
    s.start_cooldown = 1;
    s.cell_filter = 8;
    s.cell_type_filter = 73;
    s.effect = "summon_z";
    s.boost.reset();
    return s;
}

Spell spell_summon_skeleton() {
    Spell s;
    s.letter = "5";
    s.name = "Summon Skeleton";
    s.hint = "Summons allied Skeleton to a target tile";
    s.sprite = "s_spell_summon_skeleton";
    s.effect_sprite = "s_effect_summon_book";
    s.sound = "spell_0";
    s.manacost = 6;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 8;
    s.cell_type_filter = summon_filter("k");
    // "k" is a unit code here and has nothing to do with the spell code "k" of spell_kill; the two
    // sets of codes overlap.
    s.effect = "summon_k";
    s.boost.reset();
    return s;
}

Spell spell_summon_trent() {
    Spell s;
    s.letter = "9";
    s.name = "Summon Trent";
    s.hint = "Summons allied Trent to a target tile";
    s.sprite = "s_spell_summon_trent";
    s.effect_sprite = "s_effect_summon_book";
    s.sound = "spell_0";
    s.manacost = 6;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 8;
    s.cell_type_filter = summon_filter("w");
    s.effect = "summon_w";
    s.boost.reset();
    return s;
}

Spell spell_dispel() {
    Spell s;
    s.letter = "d";
    s.name = "Dispel Magic";
    s.hint = "Removes all effects from a target unit";
    s.sprite = "s_spell_dispel";
    s.effect_sprite = "s_effect_positive_boost";
    s.sound = "spell_d";
    s.manacost = 6;
    s.cooldown = 3;
    s.start_cooldown = 2;
    s.cell_filter = 7;
    s.cell_type_filter = 63;
    s.effect = "dispel";
    // This spell removes effects and grants none, so the default speed_1 boost must not remain in
    // its record.
    s.boost.reset();
    return s;
}

}  // namespace kv
