#pragma once
// The turn-order strip along the bottom of the battle screen: one small figure per unit in
// the order the units will act (the player's, the enemies, the convoy and allies), then the
// convoy member still to enter and the enemies this turn's deployment plan will place. Cards
// come and go with a flash and a bounce; pointing at a card during the player's turn marks
// its unit's cell as hovered, so the board shows that unit's plan.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"
#include "rules/unit.h"
#include "shell/juice.h"

namespace kv {

class BattleUnit;
class Scene;
class o_game;

// ---- the layout

// The maximum gap G and the available width W (order_max_width) of a phase.
struct StripRoom {
    double max_gap = 0, width = 0;
    double c = 1;  // the strip's size factor, clamp(3 x display_scalex, 1, 2)
};
StripRoom strip_room(int phase, double cur_width, double display_scalex, double panel_xscale,
                     double mission_xscale);

struct StripLayout {
    int n = 0;
    double spacing = 0;   // between neighbouring slots
    double x_step = 0;    // width per gap: W / (n - 1), G for one card, 0 for none
    double x = 0, y = 0;  // the first slot and the baseline
    std::vector<double> slots;
};
StripLayout order_strip_layout(int n, const StripRoom& room, double cur_width, double cur_height,
                               double x_offset = -30);
// The row the cards rest on, above the baseline.
double strip_row_y(double baseline, double c);
// The height of the strip's caption line, centred over the cards.
double strip_caption_y(double baseline, double c);
// The top of the strip's band (its caption included) on a screen of this height: what stands
// at the bottom right beside the strip keeps above it.
double strip_band_top(double cur_height, double gui_scale);
// The same while the strip shows a card, else none.
std::optional<double> shown_strip_band_top(Scene& scene, double cur_height, double gui_scale);

// ---- the objects

class o_unitorder_dummy : public Instance {
  public:
    InstanceId unit;  // none: a coming deployment not yet placed
    std::optional<Unit> type;
    int plr = 2;
    int dir = -1;
    std::string purpose = "deploy";
    int unit_num = -4;
    int i = 0;
    std::string order_for_show;
    Colour order_color = c_white;
    std::string state;  // "", "adding", "deleting", "unsummoning"
    int active = 0, evaced = 0, respawned = 0;
    double move_to_x = 0;
    double move_from_x = 0, move_from_y = 0, move_val = 0;
    double target_image_angle = 0;
    double extra_x_val = 12, y_offset = 5, arrow_scale = 0.5;
    int hovered = 0;  // the pointer is on it this frame
    Juice juice;
    InstanceId strip;

    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    BattleUnit* unit_ptr() const;
    // The removal: a white flash rising while the card narrows to nothing.
    void start_removal(const std::string& how);
    // The arrival: a white flash fading while the card widens into place.
    void start_adding();

    // Whether a GUI point is on the card's figure at its drawing scale, and that figure's box.
    bool pointer_on(double px, double py) const;
    BBox figure_box() const;

  private:
    void draw_card(bool end_pass);
};

class o_unitorder_main : public Instance {
  public:
    std::vector<InstanceId> dummy;
    int active_dummy = -4;
    double x_offset = -30;
    double x_step = 0;
    double gap = 0;
    int draw_arrows = 0;
    double order_max_width = 0;
    // From the start of the opening deployment to the start of the first player turn.
    int turn_order_no_show = 0;
    int last_phase = -1;
    int hover_claimed = 0;  // a card re-planned its unit this frame

    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_end_step() override;
    void on_draw() override {}
    // The caption's box this frame (empty without cards).
    BBox caption_box() const;
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    std::vector<o_unitorder_dummy*> cards() const;
};

// The strip's operations, called by the battle through its interface seam.
void gui_rebuild_order(Scene& scene, o_game& g);
void gui_update_order(Scene& scene, o_game& g);
void gui_resize_order(Scene& scene, o_game& g);
// A summoned enemy's card, gliding from a board point into the strip.
void gui_order_add_spawn(Scene& scene, o_game& g, const std::string& letter, double board_x,
                         double board_y);

// The battle engine's notes on a unit's card.
void order_card_deleting(Scene& scene, const BattleUnit& u);
void order_card_evacuated(Scene& scene, const BattleUnit& u, bool shrink);
void order_card_respawned(Scene& scene, const BattleUnit& u);
// Every card inactive; the coming enemy at plan position unit_num now is u and is highlighted.
void bind_deploy_card(Scene& scene, BattleUnit& u, int unit_num);

// This turn's enemy deployment codes.
std::vector<std::string> deploy_codes_this_turn(const o_game& g);

}  // namespace kv
