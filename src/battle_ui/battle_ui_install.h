#pragma once
// Fills a battle controller's interface seams with the battle interface's objects: the phase
// banner and the hit effect.
#include <memory>

#include "battle/o_game.h"

namespace kv {

class BattleUi : public GameUi {
  public:
    BattleUi();
    ~BattleUi() override;
    InstanceId create_banner(o_game& g, const std::string& text1, const std::string& text2,
                             const std::string& text3) override;
    void dismiss_banner(o_game& g, InstanceId banner) override;
    UnitHooks* unit_hooks() override;

  private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
};

// The program-wide interface the controllers use.
BattleUi& battle_ui();
// Puts battle_ui() into the controller.
void battle_ui_install(o_game& g);

}  // namespace kv
