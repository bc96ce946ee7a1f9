/*
 * Declares the icon record and, from a single macro list, one constructor function per icon name.
 * Each of those functions returns an Icon by value, so a caller may change its copy without
 * touching another card's icon. Code that has only a name at hand goes through the lookup by
 * string, which can fail and says so with an empty optional. KV_ICON_LIST stays defined after this
 * header, so other code can expand the same list in the same order.
 */
#pragma once
// Feature and effect icons shown on unit, cell and spell cards. Hints are text keys, looked up
// when shown (except icon_move_speed, whose hint is built looked up).
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rules/asset.h"

namespace kv {

// Every field has a default and there is no constructor, so positional braces fill the fields in
// the order written here; a field inserted in the middle would shift such initialisers. Untouched,
// the record is a blank icon with an empty hint and no boost frame.
struct Icon {
    Sprite sprite = "s_feat_empty";
    std::string hint;
    std::string hint_full;  // "" = no full hint
    Sprite hint_picture = "s_empty";
    int is_boost = 0;  // framed as a timed boost
};

// clang-format off
#define KV_ICON_LIST(X)             \
    X(icon_move_speed)              \
    X(icon_magic_armor)             \
    X(icon_armor)                   \
    X(icon_protect_forest)          \
    X(icon_protect_swamp)           \
    X(icon_multi_attack)            \
    X(icon_attack_back)             \
    X(icon_attack_back_infinite)    \
    X(icon_no_los_attack)           \
    X(icon_stop_on_unpreferred)     \
    X(icon_can_push)                \
    X(icon_non_pushable)            \
    X(icon_cant_be_targeted)        \
    X(icon_attack_to_preferred)     \
    X(icon_attack_from_preferred)   \
    X(icon_provoke)                 \
    X(icon_attack_everyone)         \
    X(icon_deploy_outside_zone)     \
    X(icon_mana_for_kill)           \
    X(icon_spark_for_kill)          \
    X(icon_mana_for_kill_2)         \
    X(icon_spark_for_kill_2)        \
    X(icon_mana_for_kill_3)         \
    X(icon_spark_for_kill_3)        \
    X(icon_road_user)               \
    X(icon_death_after_attack)      \
    X(icon_advance_after_attack)    \
    X(icon_superadvance)            \
    X(icon_spawn_after_death)       \
    X(icon_spawn_instead_attack)    \
    X(icon_not_returnable)          \
    X(icon_no_attack_after_move)    \
    X(icon_vigilant)                \
    X(icon_boost_spd1)              \
    X(icon_boost_spd2)              \
    X(icon_boost_spd5)              \
    X(icon_boost_spd_back)          \
    X(icon_give_feat_spd1)          \
    X(icon_give_feat_spd2)          \
    X(icon_give_feat_vigilance)     \
    X(icon_give_feat_revenge)       \
    X(icon_give_feat_forest_vision) \
    X(icon_boost_control)           \
    X(icon_boost_confuse)           \
    X(icon_boost_noattack)          \
    X(icon_boost_attack_back)       \
    X(icon_forest_vision)           \
    X(icon_boost_forest_vision)     \
    X(icon_boost_vigilant)          \
    X(icon_boost_weaken)            \
    X(icon_boost_water_walk)        \
    X(icon_boost_flight)            \
    X(icon_boost_static)            \
    X(icon_boost_poison)            \
    X(icon_push_instead_hurt)       \
    X(icon_weaken_instead_hurt)     \
    X(icon_poison1_instead_hurt)    \
    X(icon_poison2_instead_hurt)    \
    X(icon_visibility_0)            \
    X(icon_visibility_1)            \
    X(icon_evac_zone)               \
    X(icon_enemy_evaczone)          \
    X(icon_chest)                   \
    X(icon_deploy_zone)             \
    X(icon_road)                    \
    X(icon_tower)                   \
    X(icon_road_breaker)            \
    X(icon_protected)
// clang-format on

#define KV_DECLARE_ICON(n) Icon n();
// An entry such as X(icon_armor) expands to `Icon icon_armor();`. The macro supplies the
// semicolon, so the list needs no separators. A name added to the list gains only a declaration
// here, and a call to it will not link until the function is defined.
KV_ICON_LIST(KV_DECLARE_ICON)
#undef KV_DECLARE_ICON

// All 68 icon names, in table order.
std::span<const std::string_view> icon_names();
// A new icon by constructor name; nullopt for an unknown name.
std::optional<Icon> icon_by_name(std::string_view name);

}  // namespace kv
