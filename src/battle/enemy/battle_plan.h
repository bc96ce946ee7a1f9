#pragma once
// The pure parts of a battle's set-up: the enemy's deployment plan per turn, the turns on
// which chests appear, the spell cooldown digits and the enemy AI's tuning thresholds.
#include <string>
#include <vector>

namespace kv {

class Rng;

// What the mode table of a mission depends on.
struct ModePlanInput {
    char mission_type = 'C';  // C, D, H, B
    int road_length = 8;
    int grid_height = 8;
    int total_diffic = 1;
    int battles_completed_total = 0;
    std::string campaign_faction = "I";  // boss faction letter (one code)
    int difficulty = 1;                  // the mission's own, 1 to 3
    bool tutorial = false;
};

// Number of empty entries appended after a mission's own table.
inline constexpr int kDeployPlanTail = 100;

// ai_deploy_modes_full_list: one string of AI mode digits per turn, tail included.
std::vector<std::string> make_deploy_modes(const ModePlanInput& in);

// The enemy string split into what deploys first (each distinct code once, in order of first
// appearance) and the reserve (the rest, in order).
struct EnemySplit {
    std::u32string first_deploy;
    std::u32string reserve;  // also base_unitpool_2
};
EnemySplit split_enemies(const std::u32string& enemies);

// ai_deploy_units_full_list, one string of unit codes (UTF-8) per entry of `modes`. `reserve`
// is consumed (the battle's start_unitpool[2] afterwards) and refilled from `base` whenever it
// runs dry.
std::vector<std::string> make_deploy_units(const std::vector<std::string>& modes,
                                           std::u32string first_deploy, std::u32string& reserve,
                                           const std::u32string& base, Rng& rng);
// The tutorial's fixed unit plan (turns 0 to 11).
std::vector<std::string> tutorial_deploy_units();

// chest_turns for `chests` chests.
std::vector<int> make_chest_turns(int chests, char mission_type, bool tutorial, int grid_height,
                                  int road_length, Rng& rng);

// spells_cd at battle start: one digit per spell.
std::string make_spell_cooldowns(const std::vector<int>& start_cooldowns, int decrease);
// One turn start: every digit above 0 falls by one.
std::string lower_spell_cooldowns(const std::string& cd);

struct AiTuneThresholds {
    int min_dangers_for_easy = 2;
    int max_dangers_for_hard = 0;
};
AiTuneThresholds ai_tune_thresholds(int difficulty, int total_diffic);

}  // namespace kv
