#pragma once
// The premade maps of a headless battle: read from the data folder only, so a runner never
// depends on (or creates) a player's save area.
#include <string>

#include "battle/controller/battle_hooks.h"
#include "platform/files.h"
#include "shell/saves/premade_map.h"

namespace kv {

class RunnerMapHooks : public BattleHooks {
  public:
    bool load_map(BattleState& battle, const std::string& name) override {
        if (!premade_map_name_ok(name) || !file_exists(data_path(name + ".map"))) return false;
        return kv::load_map(battle, name);
    }
};

// Makes the battle load premade maps; call once, before the first battle.
inline void install_runner_map_loader() {
    static RunnerMapHooks hooks;
    set_battle_hooks(&hooks);
}

}  // namespace kv
