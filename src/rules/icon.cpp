/*
 * Builds the icons that show a feat, boost or tile property, each with a sprite name and hint
 * texts. Nearly all of them come from rows of the constant table kIcons: a named function passes
 * its own name to by_def, which finds the row and has from_def turn it into an Icon. The move
 * speed icon has no row and is put together by its own function. Code that has the name as data
 * uses icon_by_name, which covers both sources and can report a miss, and icon_names lists the
 * names. Nothing is cached, so each call returns a fresh Icon.
 */
#include "rules/icon.h"

#include <array>

#include "rules/services.h"

namespace kv {
namespace {

// One table row. The name is the lookup key and also decides the boost flag, so it is more than a
// label. The members are views and pointers to string literals, which lets the whole table be
// constexpr and stay valid for the program's life.
struct IconDef {
    std::string_view name;
    const char* sprite;
    const char* hint;
    const char* hint_full;
};

// Hints are text keys of the localisation table, spelt as the table spells them.
constexpr IconDef kIcons[] = {
    {"icon_magic_armor", "s_feat_magic_armor", "Magic armor",
     "Protects from attacks, recovers every turn"},
    {"icon_armor", "s_feat_armor", "Armor", "Protects from attacks, doesn't recover"},
    {"icon_protect_forest", "s_feat_protect_forest", "Protects Forests",
     "Protects adjacent Forests from change"},
    {"icon_protect_swamp", "s_feat_protect_swamp", "Protects Swamps",
     "Protects adjacent Swamps from change"},
    {"icon_multi_attack", "s_feat_multiattack", "Multi attack",
     "Attack every enemy in its attack zone"},
    {"icon_attack_back", "s_feat_attackback", "Attack back",
     "Attacks back if under attack (1 per turn)"},
    {"icon_attack_back_infinite", "s_feat_attack_back_infinite", "Attack back infinite",
     "Attacks back if under attack (infinite)"},
    {"icon_no_los_attack", "s_feat_nolosattack", "No LOS attack",
     "Attacks even without line of sight"},
    {"icon_stop_on_unpreferred", "s_feat_stop_on_unpreferred", "Stop on unpreferred",
     "Ends its movement when stepped"},
    {"icon_can_push", "s_feat_can_push", "Push", "Pushes units instead of moving around them"},
    {"icon_non_pushable", "s_feat_cant_be_pushed", "Can't be pushed", ""},
    {"icon_cant_be_targeted", "s_feat_cant_be_targeted", "Magic resistance",
     "Can't be targeted by your actions, spells. Can't be buffed by units"},
    {"icon_attack_to_preferred", "s_feat_attack_to_preferred", "Attack only TO preffered terrain",
     "Will not attack an enemy who stands on [s_bad_sign_tut] terrain"},
    {"icon_attack_from_preferred", "s_feat_attack_from_preferred",
     "Attack only FROM preffered terrain",
     "Will not attack when stands on [s_bad_sign_tut] terrain"},
    {"icon_provoke", "s_feat_provoke", "Provoke", "Will be attacked first"},
    {"icon_attack_everyone", "s_feat_attack_everyone", "attack_everyone", "attack_everyone_desc"},
    {"icon_deploy_outside_zone", "s_feat_deploy_outside_zone", "Deploy on preffered terrain",
     "Can be deployed on [s_good_sign_tut] tiles even outside of a deploy zone"},
    {"icon_mana_for_kill", "s_feat_mana_for_kill", "Mana for kill",
     "You will get 1 mana when this unit dies"},
    {"icon_spark_for_kill", "s_feat_spark_for_kill", "Sparks for kill",
     "You will get 1 spark when this unit dies"},
    {"icon_mana_for_kill_2", "s_feat_mana_for_kill_2", "Mana for kill 2",
     "You will get 2 mana when this unit dies"},
    {"icon_spark_for_kill_2", "s_feat_spark_for_kill_2", "Sparks for kill 2",
     "You will get 2 sparks when this unit dies"},
    {"icon_mana_for_kill_3", "s_feat_mana_for_kill_3", "Mana for kill 3",
     "You will get 3 mana when this unit dies"},
    {"icon_spark_for_kill_3", "s_feat_spark_for_kill_3", "Sparks for kill 3",
     "You will get 3 sparks when this unit dies"},
    {"icon_road_user", "s_feat_road_user", "Civillian (roads only)", "Moves by roads only"},
    {"icon_death_after_attack", "s_feat_death_after_attack", "Death after attack",
     "Dies after making an attack"},
    {"icon_advance_after_attack", "s_feat_advance_after_attack", "Advance after attack",
     "Moves to target's cell after a kill"},
    {"icon_superadvance", "s_feat_superadvance", "superadvance", "superadvance_desc"},
    {"icon_spawn_after_death", "s_feat_spawn_after_death", "Summon after death",
     "Summon after death 2"},
    {"icon_spawn_instead_attack", "s_feat_spawn_instead_attack", "spawn_instead_attack",
     "spawn_instead_attack_desc"},
    {"icon_not_returnable", "s_feat_no_return", "No return", "Will not return to your hand"},
    {"icon_no_attack_after_move", "s_feat_no_attack_after_move", "No attack after move",
     "Will not attack after making a step"},
    {"icon_vigilant", "s_feat_vigilance", "Vigilance", "Attack zone is mirrored backwards"},
    {"icon_boost_spd1", "s_feat_spd_1", "Move speed +1", ""},
    {"icon_boost_spd2", "s_feat_spd_2", "Move speed +2", ""},
    {"icon_boost_spd5", "s_feat_spd_5", "Move speed +5", ""},
    {"icon_boost_spd_back", "s_feat_spd_back", "Movement direction reversed", ""},
    {"icon_give_feat_spd1", "s_feat_give_feat_spd1", "give_feat_spd1", "give_feat_spd1_desc"},
    {"icon_give_feat_spd2", "s_feat_give_feat_spd2", "give_feat_spd2", "give_feat_spd2_desc"},
    {"icon_give_feat_vigilance", "s_feat_give_feat_vigilance", "give_feat_vigilance",
     "give_feat_vigilance_desc"},
    {"icon_give_feat_revenge", "s_feat_give_feat_revenge", "give_feat_revenge",
     "give_feat_revenge_desc"},
    {"icon_give_feat_forest_vision", "s_feat_give_feat_forest_vision", "give_feat_forest_vision",
     "give_feat_forest_vision_desc"},
    {"icon_boost_control", "s_feat_controlled", "Charmed",
     "Unit is under your temporary control. Will not go to your hand if evaced"},
    {"icon_boost_confuse", "s_feat_confused", "Confused", "Unit is temporary allied"},
    {"icon_boost_noattack", "s_feat_no_attack", "No attacks", "Unit doesn't attack"},
    {"icon_boost_attack_back", "s_feat_attackback", "Attack back",
     "Attacks back if under attack (1 per turn)"},
    {"icon_forest_vision", "s_feat_forest_vision", "Forest vision", "Can see through forests"},
    {"icon_boost_forest_vision", "s_feat_forest_vision", "Forest vision",
     "Can see through forests"},
    {"icon_boost_vigilant", "s_feat_vigilance", "Vigilance", "Attack zone is mirrored backwards"},
    {"icon_boost_weaken", "s_feat_weaken", "Weakened", "Disables all positive feats"},
    {"icon_boost_water_walk", "s_feat_water_walk", "Water Walking", "Unit can walk by water"},
    {"icon_boost_flight", "s_feat_flight", "Flying", "Unit can walk by any terrain types"},
    {"icon_boost_static", "s_feat_static", "Static", "Base unit speed decreased to 0"},
    {"icon_boost_poison", "s_feat_poison", "Delayed damage",
     "Unit will be hit when the timer counts to 0"},
    {"icon_push_instead_hurt", "s_feat_push_instead_hurt", "Attack by Push",
     "Pushes a target instead of attack"},
    {"icon_weaken_instead_hurt", "s_feat_weaken_instead_hurt", "Attack by Weaken",
     "Applies 'Weaken' instead of attack. A target loses all positive feats for 1 turn"},
    {"icon_poison1_instead_hurt", "s_feat_poison1_instead_hurt", "Attack by Delayed damage 1",
     "Applies 'Delayed damage 1' instead of attack. A target will be hit after 1 turn"},
    {"icon_poison2_instead_hurt", "s_feat_poison2_instead_hurt", "Attack by Delayed damage 2",
     "Applies 'Delayed damage 2' instead of attack. A target will be hit after 2 turns"},
    {"icon_visibility_0", "s_feat_visibility0", "Blocks line of sight", ""},
    {"icon_visibility_1", "s_feat_visibility1", "Doesn't block line of sight", ""},
    {"icon_evac_zone", "s_feat_evaczone", "Evac zone", "Your unit will return to your hand"},
    {"icon_enemy_evaczone", "s_feat_enemy_evaczone", "enemy_evaczone", "enemy_evaczone_desc"},
    {"icon_chest", "s_feat_chest", "Bonus chest", "Contains precious things"},
    {"icon_deploy_zone", "s_feat_deployzone", "Deploy zone", "You can deploy a unit there"},
    {"icon_road", "s_feat_road", "Road",
     "A path for your convoy. Can't be broken by lakes or mountains"},
    {"icon_tower", "s_feat_tower", "Tower", "Bring your convoy here to complete your mission"},
    {"icon_road_breaker", "s_feat_road_breaker", "Road breaker", "Can't be placed upon roads"},
    {"icon_protected", "s_feat_protected", "Protected from change",
     "Protected from change by an adjacent unit"},
};

// Copies a row into a new Icon. Fields not set here keep the defaults of Icon, and an empty
// hint_full, as in the row of icon_non_pushable, is passed on as it is.
Icon from_def(const IconDef& d) {
    Icon i;
    i.sprite = d.sprite;
    i.hint = d.hint;
    i.hint_full = d.hint_full;
    // The flag comes from the name's prefix, not from a column: "icon_boost_vigilant" gives 1,
    // while "icon_vigilant" and "icon_give_feat_spd1" give 0. Renaming a row across that prefix
    // changes the flag.
    i.is_boost = d.name.starts_with("icon_boost_") ? 1 : 0;
    return i;
}

// Lookup for the named functions below. The name has to match a row exactly, because a miss is not
// reported: the caller gets a default Icon. icon_by_name does the same search but tells a miss
// apart.
Icon by_def(std::string_view name) {
    // Rows are tried from the top and the first match wins, so a second row with the same name
    // would never be reached.
    for (const IconDef& d : kIcons)
        if (d.name == name) return from_def(d);
    return Icon{};
}

// The names as strings, in the order of KV_ICON_LIST. The # operator turns each list entry into a
// literal, so an entry has to be spelt exactly like its row in kIcons to be found by name.
constexpr std::string_view kNames[] = {
#define KV_ICON_NAME(n) #n,
    KV_ICON_LIST(KV_ICON_NAME)
#undef KV_ICON_NAME
};
// The two sizes differ by one because icon_move_speed is built without a row. Adding a table icon
// means a list entry, a row and both numbers raised by one.
static_assert(std::size(kNames) == 68);
// These checks compare counts at compile time, not spellings: a list entry and a row that disagree
// by one letter still pass.
static_assert(std::size(kIcons) == 67);

}  // namespace

// Its hint is shown as built: the card writes the unit's speed over the " 0".
Icon icon_move_speed() {
    // Starts from a default Icon and sets two fields, so hint_full and is_boost keep their
    // defaults.
    Icon i;
    i.sprite = "s_feat_spd";
    // The Text value is needed on the left, since two string literals cannot be joined with +.
    i.hint = Text("Move speed") + " 0";
    return i;
}

// From here on each function passes its own name as the key, so function, row and list entry have
// to be renamed together.
Icon icon_magic_armor() {
    return by_def("icon_magic_armor");
}
Icon icon_armor() {
    return by_def("icon_armor");
}
Icon icon_protect_forest() {
    return by_def("icon_protect_forest");
}
Icon icon_protect_swamp() {
    return by_def("icon_protect_swamp");
}
Icon icon_multi_attack() {
    return by_def("icon_multi_attack");
}
Icon icon_attack_back() {
    return by_def("icon_attack_back");
}
Icon icon_attack_back_infinite() {
    return by_def("icon_attack_back_infinite");
}
Icon icon_no_los_attack() {
    return by_def("icon_no_los_attack");
}
Icon icon_stop_on_unpreferred() {
    return by_def("icon_stop_on_unpreferred");
}
Icon icon_can_push() {
    return by_def("icon_can_push");
}
Icon icon_non_pushable() {
    return by_def("icon_non_pushable");
}
Icon icon_cant_be_targeted() {
    return by_def("icon_cant_be_targeted");
}
// The bracketed [s_bad_sign_tut] in this row's full hint is copied unchanged; nothing here
// replaces it.
Icon icon_attack_to_preferred() {
    return by_def("icon_attack_to_preferred");
}
Icon icon_attack_from_preferred() {
    return by_def("icon_attack_from_preferred");
}
Icon icon_provoke() {
    return by_def("icon_provoke");
}
Icon icon_attack_everyone() {
    return by_def("icon_attack_everyone");
}
Icon icon_deploy_outside_zone() {
    return by_def("icon_deploy_outside_zone");
}
// The amount is part of the name: 1, 2 and 3 mana are separate rows with their own sprite and text
// keys, and the name for 1 carries no number. The spark icons follow the same pattern.
Icon icon_mana_for_kill() {
    return by_def("icon_mana_for_kill");
}
Icon icon_spark_for_kill() {
    return by_def("icon_spark_for_kill");
}
Icon icon_mana_for_kill_2() {
    return by_def("icon_mana_for_kill_2");
}
Icon icon_spark_for_kill_2() {
    return by_def("icon_spark_for_kill_2");
}
Icon icon_mana_for_kill_3() {
    return by_def("icon_mana_for_kill_3");
}
Icon icon_spark_for_kill_3() {
    return by_def("icon_spark_for_kill_3");
}
Icon icon_road_user() {
    return by_def("icon_road_user");
}
Icon icon_death_after_attack() {
    return by_def("icon_death_after_attack");
}
Icon icon_advance_after_attack() {
    return by_def("icon_advance_after_attack");
}
Icon icon_superadvance() {
    return by_def("icon_superadvance");
}
Icon icon_spawn_after_death() {
    return by_def("icon_spawn_after_death");
}
Icon icon_spawn_instead_attack() {
    return by_def("icon_spawn_instead_attack");
}
// The sprite here is "s_feat_no_return", so a sprite name cannot be worked out from the icon name;
// the row has to be read.
Icon icon_not_returnable() {
    return by_def("icon_not_returnable");
}
Icon icon_no_attack_after_move() {
    return by_def("icon_no_attack_after_move");
}
Icon icon_vigilant() {
    return by_def("icon_vigilant");
}
Icon icon_boost_spd1() {
    return by_def("icon_boost_spd1");
}
Icon icon_boost_spd2() {
    return by_def("icon_boost_spd2");
}
Icon icon_boost_spd5() {
    return by_def("icon_boost_spd5");
}
Icon icon_boost_spd_back() {
    return by_def("icon_boost_spd_back");
}
// Unlike icon_boost_spd1, this has is_boost 0, since its name begins with "icon_give_feat_".
Icon icon_give_feat_spd1() {
    return by_def("icon_give_feat_spd1");
}
Icon icon_give_feat_spd2() {
    return by_def("icon_give_feat_spd2");
}
Icon icon_give_feat_vigilance() {
    return by_def("icon_give_feat_vigilance");
}
Icon icon_give_feat_revenge() {
    return by_def("icon_give_feat_revenge");
}
Icon icon_give_feat_forest_vision() {
    return by_def("icon_give_feat_forest_vision");
}
Icon icon_boost_control() {
    return by_def("icon_boost_control");
}
Icon icon_boost_confuse() {
    return by_def("icon_boost_confuse");
}
Icon icon_boost_noattack() {
    return by_def("icon_boost_noattack");
}
// Same sprite and hints as icon_attack_back, but with is_boost 1. Both rows are needed, as the
// flag follows the name.
Icon icon_boost_attack_back() {
    return by_def("icon_boost_attack_back");
}
Icon icon_forest_vision() {
    return by_def("icon_forest_vision");
}
// Twin of icon_forest_vision with is_boost 1; a change to the sprite or hints of one row does not
// reach the other.
Icon icon_boost_forest_vision() {
    return by_def("icon_boost_forest_vision");
}
// Pairs with icon_vigilant in the same way: shared picture and texts, different flag.
Icon icon_boost_vigilant() {
    return by_def("icon_boost_vigilant");
}
Icon icon_boost_weaken() {
    return by_def("icon_boost_weaken");
}
Icon icon_boost_water_walk() {
    return by_def("icon_boost_water_walk");
}
Icon icon_boost_flight() {
    return by_def("icon_boost_flight");
}
Icon icon_boost_static() {
    return by_def("icon_boost_static");
}
Icon icon_boost_poison() {
    return by_def("icon_boost_poison");
}
Icon icon_push_instead_hurt() {
    return by_def("icon_push_instead_hurt");
}
// Separate from icon_boost_weaken: this one has its own sprite and hints, and is_boost 0.
Icon icon_weaken_instead_hurt() {
    return by_def("icon_weaken_instead_hurt");
}
// The delay is written into the name and text keys, 1 turn here and 2 in the next function; no
// number is stored in the Icon.
Icon icon_poison1_instead_hurt() {
    return by_def("icon_poison1_instead_hurt");
}
Icon icon_poison2_instead_hurt() {
    return by_def("icon_poison2_instead_hurt");
}
// The suffix 0 is the blocking case and 1 the case that does not block.
Icon icon_visibility_0() {
    return by_def("icon_visibility_0");
}
Icon icon_visibility_1() {
    return by_def("icon_visibility_1");
}
Icon icon_evac_zone() {
    return by_def("icon_evac_zone");
}
// "evaczone" is one word here but "evac_zone" is two in the function above, and lookups need each
// exact spelling.
Icon icon_enemy_evaczone() {
    return by_def("icon_enemy_evaczone");
}
Icon icon_chest() {
    return by_def("icon_chest");
}
Icon icon_deploy_zone() {
    return by_def("icon_deploy_zone");
}
Icon icon_road() {
    return by_def("icon_road");
}
Icon icon_tower() {
    return by_def("icon_tower");
}
Icon icon_road_breaker() {
    return by_def("icon_road_breaker");
}
Icon icon_protected() {
    return by_def("icon_protected");
}

std::span<const std::string_view> icon_names() {
    // The span points into a constant array with static storage, so callers may keep it and its
    // views.
    return kNames;
}

// Lookup for names that come from data. "icon_road" gives that icon, while "road" or an empty name
// gives nullopt, so callers have to check before using the result.
std::optional<Icon> icon_by_name(std::string_view name) {
    // Tested first because kIcons has no such row; without this line a valid name would end as
    // nullopt.
    if (name == "icon_move_speed") return icon_move_speed();
    for (const IconDef& d : kIcons)
        if (d.name == name) return from_def(d);
    // An empty optional rather than a default Icon, so an unknown name stays distinct from an icon
    // that was found.
    return std::nullopt;
}

}  // namespace kv
