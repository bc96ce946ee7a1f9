#pragma once
// The unit details card: the rules of one unit kind (figure, name, cost, feature and boost
// icons, terrain likes and attack zone). In battle it follows what the player points at or
// has pinned (a turn-order card, a board unit, a hand card, the pinned cell's unit) at the
// window's bottom right; between battles the owning screen's selection decides.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle_ui/cards/details_card.h"
#include "platform/video/colour.h"
#include "rules/boost.h"
#include "rules/icon.h"
#include "rules/unit.h"

namespace kv {

class BattleUnit;
class o_game;

// ---- what the card works out, without drawing

// One icon of the card with the fields the card sets on its instance.
struct UnitCardIcon {
    Icon icon;
    std::string num_to_show;
    Colour clr = c_white;
    int duration = 999;
};
// The icons of a shown kind in the card's order (speed, armours, then the feature flags),
// followed, for a board unit, by one icon per boost in list order. `current` is the board
// unit's current record (it names the kind an afterlife boost summons); null for none.
std::vector<UnitCardIcon> unit_details_icons(const Unit& kind,
                                             const std::vector<Boost>* boosts = nullptr,
                                             const Unit* current = nullptr);
// The icon of one boost effect; nullopt for an effect the card has no icon for.
std::optional<UnitCardIcon> unit_boost_icon(const Boost& b, const Unit* current);

// Rows of at most four icons.
int unit_icon_floors(int n);
struct IconPlace {
    double x = 0, y = 0;
};
// Icon places for n icons: rows centred on C (the right column's centre), R the right
// column's width (already scaled), T the card's top, s the card scale.
std::vector<IconPlace> unit_icon_places(int n, double R, double C, double T, double s);

// Rows a zone diagram spans: the forward and back cells and the unit's own row, at least 3.
int zone_rows(const CellList& forward, const CellList& back = {});
// The zone block's height in unscaled units: 2 x (rows x 0.75 x (hex height + 1) / 2 + 45).
double zone_block_height(int rows);
// Where a zone cell lies from the unit's own hex at card scale s (the board's offset rows).
IconPlace zone_cell_offset(cell_xy c, double s);

// How the zone diagram stands in the card: the unit's own hex at `centre`, every offset and
// hex drawn `scale` times their natural size at card scale s. The diagram keeps its natural
// size with the own hex at C when it fits between `left` and `right`; otherwise it is moved,
// and when that is not enough shrunk, until it does (long shooting lines).
struct ZoneFit {
    double centre = 0, scale = 1;
};
ZoneFit zone_fit(const CellList& forward, const CellList& back, double C, double left, double right,
                 double s);
// The room of the zone diagram in a card whose right edge is x: right of the labels, inside
// the card's border.
double zone_room_left(double x, double s);
double zone_room_right(double x, double s);

// The card's height before its icon rows, unscaled: 95, the zone block or 60, 30 for a cost
// line, 85 for the terrain row of a kind that is not a road user.
double unit_card_base_height(const Unit& kind, int manacost);
// The whole height at scale s with `floors` icon rows.
double unit_card_height(const Unit& kind, int manacost, int floors, double s);

// The turn-order strip's hovered card as the unit card reads it.
struct OrderHover {
    std::string letter;
    int plr = 1, dir = 1;
    InstanceId unit;  // the live unit of a "move" card, none for a planned one
};
// By default the strip's hovered card, read from the controller (tests may put another in;
// an empty one means no strip).
using OrderHoverSource = std::function<std::optional<OrderHover>(o_game&)>;
void set_order_hover_source(OrderHoverSource source);
// The strip's hovered card: its kind, side, facing and live unit (the default source).
std::optional<OrderHover> strip_order_hover(o_game& g);

class o_gui_unit_details : public o_gui_details_card {
  public:
    std::optional<Unit> unit_type_for_show_details;  // nullopt: none (-4)
    InstanceId existing_unit;                        // the board unit shown, or none
    int plr = 1;
    Colour order_color = c_white;
    int dir = 1;
    int manacost = 0;
    int ic_num = 0;
    int floors = 1;
    int mouse_over_a = 0, mouse_over_m = 0;
    std::string hint_full_a, hint_picture_a = "s_tutor_screens_atk";
    std::string hint_full_m, hint_picture_m = "s_tutor_screen_move";
    double card_height = 0;  // pixels, set every update
    double card_width = 0;

    void on_create() override;
    void on_end_step() override;
    void on_destroy() override;
    void on_draw() override;
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    // The right column's width and centre at the card's scale.
    double right_width() const;
    double right_centre() const;
    // The board unit shown, while it exists.
    BattleUnit* shown_unit() const;
    // How many times the icons were rebuilt (tests).
    int rebuilds() const { return rebuilds_; }

  private:
    void choose();
    void rebuild_icons();
    void lay_out_icons();
    void place();
    void draw_card(double s);
    const std::optional<Unit>& record_for(const std::string& letter);

    std::string prev_letter_;
    InstanceId prev_unit_;
    std::vector<Boost> prev_boosts_;
    std::string cached_letter_;
    std::optional<Unit> cached_record_;
    bool cached_valid_ = false;
    bool had_boosts_ = false;
    int rebuilds_ = 0;
};

// Destroys every unit-card icon.
void destroy_unit_card_icons(Scene& scene);

}  // namespace kv
