#pragma once
// The hand panel at the left edge of the battle screen: its top half is the actions area (the
// action icons and counters), its bottom half the hand, one card per spell of the spellbook,
// tile of the tile pool, the take-back card when the run has one, and unit of the hand, in
// that order, in a grid of 1 to 4 columns. The panel builds the cards from the pools, lays
// them out again after every change and draws its frame and the unit counter.
#include <string>
#include <vector>

#include "platform/engine/instance.h"

namespace kv {

class Scene;
class o_game;
class o_box_dummy;
struct BattleState;

// The grid of a hand of n cards in a panel `panel_w` wide with `room` pixels of height for it.
struct HandGrid {
    int columns = 1;          // box_items_in_row
    double scale_mul = 1;     // box_items_scale_mul
    double slot = 0;          // the slot's side in pixels
    int rows = 0;             // ceil(n / columns)
    double frame_yscale = 0;  // the hand frame's height factor
};
// `rebuild` picks the frame height of a fresh build ((rows x slot + 60) / 100); a re-lay
// uses 50 x gsl instead of 60.
HandGrid hand_grid(int n, double panel_w, double room, double gsl, double gss, bool rebuild);

// Centre of slot p (hand order, from 0) of a grid whose column centre line is cx and whose
// hand area starts at box_y.
struct SlotCentre {
    double x = 0, y = 0;
};
SlotCentre hand_slot_centre(int p, const HandGrid& g, double cx, double box_y, double gsl,
                            double gss);

// The hand in its order: spells, tiles, the take-back card, units; each with its pool index.
struct HandEntry {
    int card_class = 0;
    int pool_num = 0;
    friend bool operator==(const HandEntry&, const HandEntry&) = default;
};
std::vector<HandEntry> hand_order(const BattleState& b);

class o_box_menu : public Instance {
  public:
    double gsl = 1;  // the milder GUI scale the panel was laid out with
    double panel_scale = 1.75;
    double _x = 0, right_border = 0;
    double mana_x = 0, energy_x = 0, unit_limit_x = 0, mana_y = 0, box_y = 0;
    double icon_row = 0;            // gui_magic_icon_y
    std::vector<InstanceId> dummy;  // the hand cards by slot
    int box_items_in_row = 1;
    double box_items_scale_mul = 1;
    double box_yscale = 0.6, box_target_yscale = 0.6;
    InstanceId game;
    bool rebuilding = false;  // cards destroyed by a rebuild do not re-lay the hand

    void on_create() override;
    void on_destroy() override;
    void on_end_step() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;

    double panel_width() const { return image_xscale * 120; }
    // The "Hand" caption's box this frame: in its place under the hand's top edge, raised
    // above the cooldown marks of the first row where they would reach it.
    BBox hand_caption_box() const;
    // The scale, the centre line, the counters' and the icons' row and the hand's top from the
    // current milder GUI scale.
    void gui_box_rescale();
    o_game* battle() const;
    o_box_dummy* card(std::size_t slot) const;

  private:
    void end_on_press_elsewhere(o_game& g);
};

// The panel of the scene, or null.
o_box_menu* hand_panel(Scene& scene);

// Destroys every hand card and builds the hand anew from the battle's pools; the cards stand
// in their slots at once.
void box_dummy_rebuild(Scene& scene, o_game& g);
// Lays the hand out for the current pools and sends every card that is neither leaving nor
// waiting outside the hand to its slot. Every card's slot and pool index are taken anew from
// its place in the panel's list, so both always name the same entry.
void box_dummy_rearrange(Scene& scene, o_game& g);
// Whether every hand card rests in its place.
bool hand_settled(Scene& scene);
// Whether a GUI point is on something of the battle screen that a press means for itself: a
// cell, a hand card, a feature icon, a details card, a view toggle, a turn-order card or a
// button.
bool pointer_on_battle_gui(Scene& scene, const o_game& g, double px, double py);

// The milder GUI scale of the application object (1 without one).
double gui_scale_left_now(Scene* scene);
// The GUI size (the window after the aspect clamp).
double gui_height_now(Scene* scene);
double gui_width_now(Scene* scene);

}  // namespace kv
