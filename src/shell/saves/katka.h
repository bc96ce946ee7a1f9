#pragma once
// The run ("katka"): its 61 program-wide variables and their file "savegameH.sav", one JSON
// object followed by a zero byte. Older files lack some keys; those are completed under guards.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rng.h"
#include "shell/saves/common.h"
#include "shell/saves/records.h"

namespace kv {

inline constexpr std::string_view katka_file_name = "savegameH.sav";

// The run state. Defaults are the start-up values and the base hero's rules. The three perks
// of kind "G" live in globals() (the unit kinds read them there); the fields here mirror them
// for the file: save_katka() takes them from globals() and load_katka() puts them back.
struct KatkaSave {
    std::vector<CampaignNode> campaign;
    std::string campaign_faction = "I";
    int campaign_diffic = 1;  // the act, 1 to 3
    int mission_id_from = -1;
    int mission_id_to = -1;
    std::vector<Trade> trades;
    TradeItem reroll_price{4, 150.0};
    int hero_active = 1;  // 1 to 11
    std::vector<MetaLevel> meta_levels;
    int hero_meta_level = 1;
    int meta_expa = 0;
    std::vector<SkillNode> skill_tree;
    int sparks_in_energy = 6;
    int start_energy_sparks = 0;
    int sparks_per_turn = 0;
    int sparks_for_deploy = 0;
    int sparks_for_tilechange = 0;
    int sparks_for_unitchange = 0;
    int alma_gives_vigilance = 0;
    int alma_has_armor = 0;
    int alma_has_magic_armor = 0;
    int max_energy = 1;
    int deploy_distance = 1;
    int start_deploy_distance = 3;
    int deploys_available = 2;
    int zoloto_max_qty_on_mission = 3;
    int zoloto_total = 3;
    std::string zoloto_possible_types = "Tt";
    int start_mana = 2;
    int mana_limit = 6;
    int mana_per_turn = 1;
    int expa = 0;
    int money = 0;
    int units_limit = 5;
    int take_button = 0;  // 0, 1 or 2
    int start_cooldown_decrease = 0;
    std::string start_unitpool = "shfeAS";
    std::string spells_available = "sUR";
    std::string start_tilepool = "PFSML";
    int unitpool_limit = 6;
    int spells_limit = 3;
    int tiles_limit = 5;
    std::string units_inventory = "FEbBX";
    std::string tiles_inventory = "PPFFSLL";
    std::string spells_inventory = "MVW";
    int can_change_cells_under_your = 0;
    int can_change_cells_under_enemy = 0;
    int can_change_cells_under_ally = 0;
    int mana_for_enemy_kill = 0;
    int mana_for_our_kill = 0;
    int mana_for_our_evac = 0;
    int spark_for_enemy_kill = 0;
    int spark_for_our_kill = 0;
    int spark_for_our_evac = 0;
    int pref_prize = 0;
    std::string quests_this_katka_killed;
    std::string quests_this_katka_enemy_killed;
    std::string quests_this_katka_bosses_killed;
    std::string quests_this_katka_casted;
    int quests_this_katka_earned_xp = 0;
    int quests_this_katka_earned_gold = 0;
    // The number of the last battle whose result this run holds (0: none).
    int last_banked_battle = 0;

    friend bool operator==(const KatkaSave&, const KatkaSave&) = default;
};

Json to_json(const KatkaSave& k);

// Reads a run file's object into `k`, completing what older files lack (each completion
// logged). False, with `k` unchanged, when a key that every version wrote is missing or broken.
// `damaged` is set when a later key was there but broken, or a number had to be clamped (no
// older version explains either).
bool katka_from_json(const Json& j, KatkaSave& k, Rng& rng, bool* damaged = nullptr);

// Chest count of a mission from an older file, by its type and size.
int katka_chests_for(std::string_view mission_type, std::string_view size, Rng& rng);
// The act the boss kinds take: the act, but 2 in act 1 on the hardest difficulty.
int boss_diffic_for(int campaign_diffic, int total_diffic);

// The file on its own. A missing file leaves `k` as it is; an unusable one is kept aside, and
// of a damaged one a copy is kept.
SaveRead load_katka_file(const std::string& path, KatkaSave& k, Rng& rng);
bool save_katka_file(const std::string& path, const KatkaSave& k);

// The program-wide run.
KatkaSave& katka();
// Copies the run defaults of the start-up constants (hero, act, faction, reroll price, nodes).
void katka_take_startup_defaults();
// Writes "savegameH.sav" from the run.
void save_katka();
// Reads "savegameH.sav" when it exists, then sets the boss difficulty (with or without a file).
SaveRead load_katka();

}  // namespace kv
