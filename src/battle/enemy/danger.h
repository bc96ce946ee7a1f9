#pragma once
// Danger marks: how many enemy strikes each cell can receive along the enemies' planned paths,
// which enemies threaten the convoy (with an arrow per threat), the cells the player's units
// can strike, and the spawn tuning that follows from the threats.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/board/cell.h"

namespace kv {

struct BattleRules;
class BattleUnit;

// One threat arrow of an enemy: the threatened convoy member's cell and the direction (degrees
// counterclockwise) from that cell's centre toward the enemy's current cell.
struct DangerDir {
    o_cell* cell = nullptr;
    double angle = 0;
};

struct CellMarks {
    int is_in_danger = 0;
    int is_in_danger_static = 0;  // the baseline the previews compare with
    int safe_for_plr2 = 1;
};

// The marks of one battle, kept by grid position so a rebuilt board never reads a stale cell.
class BattleMarks {
  public:
    CellMarks get(const o_cell* c) const;
    CellMarks& at(const o_cell* c);  // grows to fit the cell's board
    int is_in_danger(const o_cell* c) const { return get(c).is_in_danger; }
    int safe_for_plr2(const o_cell* c) const { return get(c).safe_for_plr2; }
    void clear();

    // Keyed by the unit's instance handle, not its unit id: ids start again with every
    // battle, handles never repeat, so no unit ever reads another's entries.
    static std::int64_t key(const BattleUnit& u);
    // Threat arrows per unit, emptied by each danger pass.
    std::map<std::int64_t, std::vector<DangerDir>> danger_dirs;
    const std::vector<DangerDir>& dirs_of(const BattleUnit& u) const;
    // The AI's note on why it placed a unit there (developer view).
    std::map<std::int64_t, std::string> modeeeee;
    std::string mode_of(const BattleUnit& u) const;

    // The AI's last search: candidates no mode claimed, the last hypothetical path, and the
    // 1-based plan entry being deployed.
    std::vector<o_cell*> ai_all_cells;
    std::vector<o_cell*> step_order;
    int ai_deploy_list_index = 1;

  private:
    int width_ = 0, height_ = 0;
    std::vector<CellMarks> cells_;
};

// Recomputes every cell's is_in_danger and every unit's threat arrows from the current plans.
void check_for_danger_zones(BattleRules& r);
// Recomputes danger_for_zoloto of every side-2 unit.
void check_dangers_for_zoloto(BattleRules& r);
// Recomputes spawn_tune_mode from the convoy dangers; "NORM" on turn 0.
void ai_check_tune_spawn_difficulty(BattleRules& r);
// The tune mode the current marks give (what the check would set), without setting it.
std::string tune_mode_for(int game_turn, int dangers, int min_for_easy, int max_for_hard);
// Every cell's is_in_danger_static takes is_in_danger.
void danger_take_static(BattleRules& r);

// The strike test of an attack of `kind` from `from` at `to`: line of sight (with occupants
// unless `no_units`; `viewer` never blocks its own line) unless the kind needs none, and the
// terrain conditions of the kind.
bool strike_test(const Unit& kind, const o_cell* from, const o_cell* to, bool no_units,
                 const o_unit* viewer);

}  // namespace kv
