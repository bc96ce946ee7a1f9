#include "battle_ui/battle_ui_install.h"

#include "battle_ui/o_attack_effect.h"
#include "battle_ui/o_new_turn_announce.h"
#include "platform/engine/scene.h"

namespace kv {

class BattleUi::Hooks : public UnitHooks {
  public:
    InstanceId create_attack_effect(BattleUnit& victim, const std::string& sprite,
                                    double orig_x) override {
        Scene* s = victim.scene();
        if (!s) return UnitHooks::create_attack_effect(victim, sprite, orig_x);
        return create_attack_effect_on(*s, &victim, victim.x, victim.y, sprite, orig_x)->id();
    }
    void cell_hit_effect(o_cell& c, const std::string& sprite, double orig_x) override {
        if (Scene* s = c.scene()) create_attack_effect_on(*s, nullptr, c.x, c.y, sprite, orig_x);
    }
};

BattleUi::BattleUi() : hooks_(std::make_unique<Hooks>()) {}

BattleUi::~BattleUi() = default;

InstanceId BattleUi::create_banner(o_game& g, const std::string& text1, const std::string& text2,
                                   const std::string& text3) {
    Scene* s = g.scene();
    if (!s) return {};
    return s
        ->create<o_new_turn_announce>("InkStainLayer", 0, 0,
                                      [&](o_new_turn_announce& b) {
                                          b.text1 = text1;
                                          b.text2 = text2;
                                          b.text3 = text3;
                                          b.game = g.id();
                                      })
        ->id();
}

void BattleUi::dismiss_banner(o_game& g, InstanceId banner) {
    Scene* s = g.scene();
    if (!s) return;
    if (auto* b = s->find<o_new_turn_announce>(banner)) b->disappearing = 1;
}

UnitHooks* BattleUi::unit_hooks() {
    return hooks_.get();
}

BattleUi& battle_ui() {
    static BattleUi ui;
    return ui;
}

void battle_ui_install(o_game& g) {
    g.set_ui(&battle_ui());
}

}  // namespace kv
