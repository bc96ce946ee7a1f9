#pragma once
// A hero: the run rules a run starts from, its levels (opened by hero experience over many
// runs) and its skill tree (bought with run experience within one run). Creating a run copies
// the rules into the run state and drops the record.
#include <optional>
#include <string>
#include <vector>

#include "shell/saves/records.h"

namespace kv {

struct Hero {
    // The 42 run rules, in their order; the values are the base record's.
    int start_mana = 2;
    int mana_per_turn = 1;
    int mana_limit = 6;
    int start_energy_sparks = 0;
    int max_energy = 1;
    int sparks_in_energy = 6;
    int money = 0;
    int deploys_available = 2;
    int start_deploy_distance = 3;
    int deploy_distance = 1;
    std::string start_unitpool = "shfeAS";
    std::string start_tilepool = "PFSML";
    int zoloto_max_qty_on_mission = 3;
    int zoloto_total = 3;
    std::string spells_available = "sUR";
    int units_limit = 5;
    int take_button = 0;  // 0 none, 1 granted, 2 granted and free
    int start_cooldown_decrease = 0;
    int sparks_per_turn = 0;
    int sparks_for_deploy = 0;
    int sparks_for_tilechange = 0;
    int sparks_for_unitchange = 0;
    int pref_prize = 0;  // item class
    int unitpool_limit = 6;
    int spells_limit = 3;
    int tiles_limit = 5;
    std::string units_inventory = "FEbBX";
    std::string tiles_inventory = "PPFFSLL";
    std::string spells_inventory = "MVW";
    std::string zoloto_possible_types = "Tt";
    int can_change_cells_under_your = 0;
    int can_change_cells_under_enemy = 0;
    int can_change_cells_under_ally = 0;
    int mana_for_enemy_kill = 0;
    int mana_for_our_kill = 0;
    int mana_for_our_evac = 0;
    int spark_for_enemy_kill = 0;
    int spark_for_our_kill = 0;
    int spark_for_our_evac = 0;
    // Presentation.
    std::string hero_name = "hero_name";
    std::string hero_description;
    std::string sprite = "s_empty";
    // Perks of the unit kind "G".
    int alma_gives_vigilance = 0;
    int alma_has_armor = 0;
    int alma_has_magic_armor = 0;

    std::vector<MetaLevel> meta_levels = base_meta_levels();
    std::vector<SkillNode> skill_tree = base_skill_tree();

    static std::vector<MetaLevel> base_meta_levels();
    // The base tree with its ids, locks and base prices set.
    static std::vector<SkillNode> base_skill_tree();
};

inline constexpr int heroes_types_total = 11;

// Price of a node by the base rule: 20 x (stage + 2) for a positive number, else 0.
int base_skill_price(const SkillNode& node);
// Sets skill_id to the index and locked to 1 on every node (prices are the caller's).
void number_skill_nodes(std::vector<SkillNode>& tree);

// A fresh record of hero n (1 to 11), never cached; none for any other n.
std::optional<Hero> hero_type(int n);

// The eleven hero kinds: each builds the base record and overrides its fields.
Hero humans();
Hero forester();
Hero necro_forest_hero();
Hero ork_hero();
Hero demon_hero();
Hero necro_hero();
Hero dwarf_hero();
Hero human2_hero();
Hero drow_hero();
Hero dwarf_demon_hero();
Hero drago_hero();

}  // namespace kv
