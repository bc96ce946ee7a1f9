#pragma once
// A battle built from a mission record, a run and a seed with no screen at all: what the
// tests and the headless battle runner drive and read.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/controller/battle_setup.h"

namespace kv {

class HeadlessBattle {
  public:
    HeadlessBattle();
    HeadlessBattle(const HeadlessBattle&) = delete;
    HeadlessBattle& operator=(const HeadlessBattle&) = delete;

    // Seeds the rules stream and runs the set-up; false (and error()) when the mission is bad.
    bool start(const MissionArgs& mission, const RunState& run, std::uint64_t seed);
    // Drops the convoy as the controller does when the board is ready.
    void place_convoy();

    BattleState& state() { return state_; }
    const BattleState& state() const { return state_; }
    const Board& board() const { return state_.board; }
    o_cell* cell(int col, int row) const { return state_.board.at(col, row); }
    const std::string& error() const { return error_; }

    // One line per row, one terrain letter per cell, "." where a corner was trimmed, "#" on
    // the road and "T" for the tower when `road` is set.
    std::string terrain_map(bool road = false) const;
    std::string hand_codes() const;
    std::string tile_codes() const;
    std::string spell_codes() const;
    const std::vector<std::string>& deploy_modes() const {
        return state_.ai_deploy_modes_full_list;
    }
    const std::vector<std::string>& deploy_units() const {
        return state_.ai_deploy_units_full_list;
    }

  private:
    OwningBoardHost host_;
    BattleState state_;
    RunState run_;
    std::string error_;
};

}  // namespace kv
