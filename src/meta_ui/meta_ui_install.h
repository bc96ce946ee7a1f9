#pragma once
// The between-battle screens' part of the program, put into the application object's seams at
// start: the hub on "to_meta" and "to_new_meta", its removal on "pausing", and the road map's
// rebuild on the way back to a remembered screen.
#include <functional>
#include <string>

#include "battle/controller/battle_setup.h"
#include "battle_ui/gui_layout.h"

namespace kv {

class o_game;
class Scene;

class MetaShellLinks : public BattleShellLinks {
  public:
    InstanceId create_meta_menu(Scene& scene) override;
    void destroy_meta_menu(Scene& scene) override;
    void meta_rebuild_on_return(Scene& scene) override;
    void destroy_korvapedia_menu(Scene& scene) override;
    void destroy_quests_menu(Scene& scene) override;
};

// Starts the battle of a node as the game shows it (default: start_run_battle_on_screen).
using MetaBattleStarter = std::function<o_game*(Scene&, const MissionArgs&, std::string*)>;
MetaBattleStarter& meta_battle_starter();

// What happens once a battle of the game has settled its results into the run: by default the
// mission report over the finished board.
using MetaBattleEnd = std::function<void(o_game&)>;
MetaBattleEnd& meta_battle_end();
// Chains meta_battle_end() after a results hook of the controller's own (the default hook
// already calls it).
void meta_watch_battle_end(o_game& g);
// The hub again, after a battle: the battle removed, "to_meta" on `screen`.
void meta_return_from_battle(const std::string& screen);

// Installs the links and the results hook (after install_battle_screen and install_campaign).
// Idempotent.
void install_meta_ui();
void uninstall_meta_ui();

}  // namespace kv
