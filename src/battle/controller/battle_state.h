#pragma once
// The fields of one battle that its set-up writes and the board rules read. The battle
// controller embeds this record; its phase machine, units and AI work on these fields.
#include <array>
#include <string>
#include <vector>

#include "battle/board/board.h"
#include "platform/engine/instance.h"
#include "rules/kinds/constants.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

// A reward slot of a mission or of the battle's results.
struct Prize {
    std::string container_id = "reward";  // "reward", "telega" or "chest"
    std::string prize_id = "empty";       // the item class, or "empty"
    double value = 0;
    int shown = 0;
};

// A chest of the battle: "R" waiting, "F" on the board, "E" taken by side 1, "K" by side 2.
struct Chest {
    std::string status = "R";
    o_cell* cell = nullptr;  // while "F"
    bool taken = false;      // the cell was cleared when it was taken
};

// A convoy member: "R" waiting, "F" on the board, "E" escorted out, "K" killed.
struct Zoloto {
    std::string status = "R";
    o_unit* unit = nullptr;
    std::string type;  // unit code, "" until placed
    Sprite sprite;
};

// The run's values that a battle's set-up reads (owned by the campaign).
struct RunState {
    int hero_active = 1;
    int total_diffic = 1;
    int battles_completed_total = 0;
    std::string campaign_faction = "I";
    int tutor_scenario_step = 0;  // 0: no tutorial

    // Defaults: the base hero's rules.
    int mana_per_turn = 1;
    int mana_limit = 6;
    int start_mana = 2;
    int start_energy_sparks = 0;
    int max_energy = 1;
    int sparks_in_energy = 6;
    std::string spells_available = "sUR";  // spell codes
    int units_limit = 5;
    int take_button = 0;
    int deploys_available = 2;
    int start_deploy_distance = 3;
    int deploy_distance = 1;
    int start_cooldown_decrease = 0;
    std::string start_unitpool = "shfeAS";  // unit codes of the hand
    std::string start_tilepool = "PFSML";   // tile codes
    int expa = 0;
    std::string zoloto_possible_types = "Tt";
    int can_change_cells_under_your = 0;
    int can_change_cells_under_enemy = 0;
    int can_change_cells_under_ally = 0;
    // Perks: sparks for the end of a turn and for each kind of action, and the mana and
    // sparks added to what dying and escaping units pay.
    int sparks_per_turn = 0;
    int sparks_for_deploy = 0;
    int sparks_for_tilechange = 0;
    int sparks_for_unitchange = 0;
    int mana_for_enemy_kill = 0, mana_for_our_kill = 0, mana_for_our_evac = 0;
    int spark_for_enemy_kill = 0, spark_for_our_kill = 0, spark_for_our_evac = 0;
};

// A cell where at least one unit's planned move ends, with the players of those units.
struct UnitStop {
    o_cell* cell = nullptr;
    std::vector<int> color;
};

// The per-battle fields the start-of-battle reset covers (pools, lists, undo and ending flags)
// come from GameFields; `board` is the truth about cells and road, copied into GameFields'
// all_cells and road_cells once the board is built (sync_board_lists).
// The waiting items are the interface's tokens and returning cards, kept by handle.
struct BattleState : GameFields<o_cell*, UnitStop, InstanceId> {
    Board board;

    // Phase and sequencing.
    int game_phase = 8;
    int game_next_phase = 9;
    int game_turn = 0;
    int loading = 0;
    int all_cells_are_ready = 0;
    int board_ready_timer = -1;  // the controller's timer 11: frames until the board is ready
    int current_player = 1;

    // Economy.
    int mana = 0, mana_to_show = 0, mana_per_turn = 0, mana_limit = 0;
    int energy_sparks = 0, energy_sparks_to_show = 0, max_energy = 1, sparks_in_energy = 6;
    int energy = 0;
    int magic_deploy_succ = 0, magic_cell_succ = 0, magic_unit_succ = 0, magic_magic_succ = 0;

    // Mission.
    char mission_type = 'C';
    int mission_difficulty = 1;
    int zoloto_qty_on_mission_start = 0;
    std::string spells_available;
    int units_limit = 0, take_button = 0, deploys_available = 0, start_deploy_distance = 0;
    std::array<std::string, 3> start_unitpool;  // [1] the hand's codes, [2] the enemy reserve
    std::string base_unitpool_2;
    std::string start_tilepool;
    int expa = 0;
    std::string frags, frags_all_sides, frags_bosses, casted;
    std::vector<Prize> current_mission_reward;
    int last_unit_id_used = 0;
    // Which battle this is, so that its result is banked once (0: not yet numbered).
    int battle_serial = 0;

    // The hand is unit_pool[1] and the tile hand tile_pool (GameFields); nullopt before the
    // first fill.
    std::vector<Spell> spellbook;
    std::string spells_cd;

    // Enemy deployment plan, by turn.
    std::vector<std::string> ai_deploy_modes_full_list;
    std::vector<std::string> ai_deploy_units_full_list;
    int ai_tune_min_dangers_for_easy = 2;
    int ai_tune_max_dangers_for_hard = 0;

    std::vector<Chest> chest_pool;
    std::vector<int> chest_turns;
    std::vector<Zoloto> zoloto_pool;

    // Run rules the board rules read during the battle.
    int deploy_distance = 2;
    int tutor_scenario_step = 0;
    std::array<int, 4> can_change_cells_under{0, 1, 1, 1};  // by player

    // The hand's records (empty when there is no hand yet).
    const std::vector<Unit>& hand() const;
    const std::vector<Tile>& tiles() const;
    // Copies the board's cell list and road into the GameFields lists.
    void sync_board_lists();
};

}  // namespace kv
