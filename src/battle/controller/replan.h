#pragma once
// The battle's rules services in one place: the boost refresh, the spells and the enemy AI
// work on a BattleRules, which ties the units, the danger marks and the visual seams
// together. replan_all_and_dangers is the one way to re-plan: plans first, marks second.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/enemy/danger.h"
#include "battle/units/o_unit.h"

namespace kv {

// The old look of a cell for its confirmation animation.
struct CellOldLook {
    Tile tile;                      // its terrain before the change
    std::array<int, 3> halfroad{};  // road codes
    std::string decal2 = "s_empty";
    std::string unit_sprite;  // "" for no unit
    int plr = 1;              // whose colour a deploy animation takes: 0 neutral, 1, 3
};

// What boosts, spells and the AI ask of the battle interface. Every call does nothing by
// default, so a headless battle plays the same rules.
class RulesVisuals {
  public:
    virtual ~RulesVisuals() = default;
    // A floating boost icon beside the cell's unit: dir 1 gained, -1 lost; dy moves it down
    // (negative: higher).
    virtual void boost_popup(o_cell& c, const std::string& sprite, int dir, double dy) {}
    // Removes the pop-ups of a cell (null: every pop-up).
    virtual void remove_popups(const o_cell* c) {}
    // A one-shot spell animation over a cell.
    virtual void spell_effect(o_cell& c, const std::string& sprite) {}
    // The cell's confirmation animation ("spell_1", "change_1") from its old look.
    virtual void overlay2_play(o_cell& c, const std::string& anim_state, const CellOldLook& old) {}
    // The cell (and its overlay) moves to another layer.
    virtual void cell_to_layer(o_cell& c, const std::string& layer) {}
    // n spark tokens fly from the cell to the energy display.
    virtual void sparks_fly(o_cell& c, int n) {}
    // One armour point k of n lost (the silver burst over the unit's armour row).
    virtual void armor_point_lost(BattleUnit& u, int k, int n) {}
    // The white flash and scale bounce of a changed unit.
    virtual void unit_transform_flash(BattleUnit& u) {}
    // The preview change displays (plans, dangers) follow a board change.
    virtual void show_changes(bool on) {}
    // Turn-order strip and selection.
    virtual void gui_update_order() {}
    virtual void gui_clear_menus() {}
    virtual void fix_gui_after_action() {}
    // Every turn-order card inactive, then the planned card `unit_num` bound to u and active.
    virtual void bind_deploy_card(BattleUnit& u, int unit_num) {}
};

class RulesUnitHooks;

// The units must outlive their rules (the rules put the units' hooks back as they go).
struct BattleRules {
    BattleUnits* units = nullptr;
    RulesVisuals* visuals = nullptr;  // null: nothing is shown
    BattleMarks marks;
    std::unique_ptr<RulesUnitHooks> hooks;  // made by install_boost_services

    BattleRules();
    explicit BattleRules(BattleUnits& bu);
    ~BattleRules();
    BattleRules(const BattleRules&) = delete;
    BattleRules& operator=(const BattleRules&) = delete;

    // False for rules not tied to a battle yet: every pass then does nothing.
    bool has_battle() const { return units && units->state; }
    BattleState& state() const { return *units->state; }
    RulesVisuals& vis() const;
};

// The unit hooks with the real boost rules and spawn tuning; every other hook goes on to the
// hooks the interface gave (or the defaults).
class RulesUnitHooks : public ForwardingUnitHooks {
  public:
    RulesUnitHooks(BattleRules& rules, UnitHooks* inner) : rules_(rules), inner_(inner) {}
    UnitHooks* forward_to() const override { return inner_; }
    UnitHooks* inner_or_null() const { return inner_; }

    void refresh_all_boosts(bool popups) override;
    void boost_apply_in_auto(BattleUnit& u, const std::string& effect, int duration) override;
    std::string compute_spawn_tune_mode(const BattleState& b) override;

  private:
    BattleRules& rules_;
    UnitHooks* inner_;
};

// Puts the rules hooks into the battle's units; `inner` (kept by the caller, may be null)
// receives everything that is not a rule.
void install_boost_services(BattleRules& rules, UnitHooks* inner = nullptr);

// Every unit on the board, created order (the scene's), that belongs to this battle.
std::vector<BattleUnit*> rules_units(const BattleRules& rules);

// Every unit re-plans, then the danger marks and the convoy dangers are recomputed.
void replan_all_and_dangers(BattleRules& rules);

// Every unit re-plans (no marks).
void replan_all(BattleRules& rules);

}  // namespace kv
