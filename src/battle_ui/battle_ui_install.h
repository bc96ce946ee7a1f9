/*
 * Declares the object through which a battle controller reaches its interface. The controller is
 * passed into each call that needs it, so one shared instance can serve whichever controller it
 * was installed into.
 */
#pragma once
// Fills a battle controller's interface seams with the battle interface's objects: the phase
// banner, the hit effect, the hand and the selection.
#include <memory>

#include "battle/controller/o_game.h"

namespace kv {

// Holds no battle state of its own, only the two helpers; what a call needs is read from the
// controller or its scene.
class BattleUi : public GameUi {
  public:
    BattleUi();
    ~BattleUi() override;
    InstanceId create_banner(o_game& g, const std::string& text1, const std::string& text2,
                             const std::string& text3) override;
    void dismiss_banner(o_game& g, InstanceId banner) override;
    void revert_previews(o_game& g) override;
    void gui_clear_menus(o_game& g) override;
    void tiles_desat_redraw(o_game& g) override;
    void end_update(o_game& g) override;
    void cell_desat_step(o_game& g, o_cell& c) override;
    void chest_appears(o_game& g, o_cell& c) override;
    bool hand_settled(o_game& g) override;
    void box_dummy_rebuild(o_game& g) override;
    void box_dummy_rearrange(o_game& g) override;
    void card_played(o_game& g, int card_class, int pool_num, CellAction a, o_cell& c) override;
    void hover_sound(o_game& g) override;
    std::optional<double> end_turn_button_x(o_game& g) override;
    void wi_start_sparks(o_game& g) override;
    void wi_all_items_to_inventory(o_game& g, int divisor) override;
    void wi_all_items_to_inventory_retrieve(o_game& g, int divisor) override;
    void destroy_wait_items(o_game& g) override;
    void gui_rebuild_order(o_game& g) override;
    void gui_update_order(o_game& g) override;
    void gui_resize_order(o_game& g) override;
    void open_tutor_pages(o_game& g, int first, int last) override;
    void destroy_tutor_pages(o_game& g) override;
    UnitHooks* unit_hooks() override;
    RulesVisuals* rules_visuals() override;

  private:
    // Only declared here, which keeps the interface headers they use out of this one. The
    // constructor and destructor must therefore stay in the source file, where both types are
    // complete.
    class Hooks;
    class Visuals;
    std::unique_ptr<Hooks> hooks_;
    std::unique_ptr<Visuals> visuals_;
};

// The program-wide interface the controllers use.
BattleUi& battle_ui();
// Puts battle_ui() into the controller.
void battle_ui_install(o_game& g);

}  // namespace kv
