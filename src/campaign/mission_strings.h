#pragma once
// The generators of a mission's two strings: who the enemies are (an enemy string, one unit
// code per enemy) and what ground the battle is fought on (a map recipe "RND" + size letter +
// five weights). What they read of the run and of the global progress is passed in, and every
// draw comes from the given generator, so a mission can be made again from its seed.
#include <span>
#include <string>
#include <string_view>

namespace kv {

class Rng;

// What the enemy generator reads beyond its arguments.
struct EnemyStringInputs {
    int battles_completed_total = 0;  // global progress
    std::string campaign_faction;     // the act's boss faction ("h", "n", "i", "o", ...)
};
// The inputs as the program-wide run and progress hold them now.
EnemyStringInputs enemy_string_inputs_from_run();

// The enemies of a mission. `code`: faction letter and tier digit ("H1" .. "U3"; "h", "n", "i"
// and "o" share the lists of their upper-case faction). `mission_type`: "C", "D", "H" or "B".
// `newbie`: the stage's newbie meter. A tier outside 1..3 is taken as the nearest tier (a
// missing or non-digit tier as 1); a code of no faction gives the fallback enemies.
std::string make_enemies_string(std::string_view code, std::string_view mission_type, int newbie,
                                const EnemyStringInputs& in, Rng& rng);

// The terrain recipe of a mission of `code` (read as given, no change of case) on a board of
// `size` ("S", "M", "L" or "B"; anything else is made "M"). A code of no faction gives
// create_random_map_string(), whatever the size.
std::string make_map_string(std::string_view code, std::string_view size,
                            std::string_view mission_type, Rng& rng);

// The fallback recipe: always size "M".
std::string create_random_map_string(Rng& rng);

// The lists the enemy generator draws from, for checks over the whole table: the compositions
// of a faction letter (upper or lower case) and tier 1..3, and its newcomer compositions; empty
// for a letter or tier without a list.
std::span<const std::string_view> enemy_compositions(char32_t faction, int tier);
std::span<const std::string_view> newcomer_compositions(char32_t faction);

// The fixed composition of the "h" boss, and what a code of no faction gets.
inline constexpr std::string_view kHeroBossEnemies = "αβγδεαβγδεαβγδεαβγδεαβγδαβγ";
inline constexpr std::string_view kFallbackEnemies = "fffffffeeeeeeeaaaaaaaa";

}  // namespace kv
