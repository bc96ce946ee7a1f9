#pragma once
// The item icon o_meta_dummy: one unit, tile, spell, amount of gold or experience, or a convoy
// life, on the road map's node card, the new-run screen and the shop. It grows under the
// pointer and reports its kind to the hub's selection, so that the hub's cards show it; a
// click keeps that card open.
#include <optional>
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/fonts.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

inline constexpr int meta_item_unit = 0, meta_item_tile = 1, meta_item_spell = 2,
                     meta_item_gold = 4, meta_item_expa = 5, meta_item_life = 6;

class o_meta_dummy : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;

    // ---- creation fields
    int item_class = meta_item_unit;  // `class`
    std::optional<Unit> unit;         // `type` for class 0
    std::optional<Tile> tile;         // class 1
    std::optional<Spell> spell;       // class 2
    int amount = 0;                   // classes 4 and 5
    int enemy = 0;                    // an enemy of a road-map node: faces left
    InstanceId trade;                 // shop only: the offer's buy button
    int trade_done = 0;               // shop only: that offer is taken
    int dont_have = 0;                // shop only: the player lacks this price item

    // ---- own fields
    int reroll_button = 0;
    int mouse_over = 0, old_mouse_over = 0;
    int fixed = 0;
    int selected_for_show = 0;
    double scale_mul = 1, target_scale_mul = 1;
    // Shop only: how far an offer's icon may reach above and below its row's middle, so that
    // six rows of offers stay apart; 0 leaves the icon its own size.
    double row_room = 0;

    // The icon's drawn scale: gui_sprite_scale x 0.8 x the emphasis factor.
    double icon_scale() const;
    bool covers(double px, double py) const;
    // The emphasis goal: 1, 1.1 shown, 1.2 fixed, times 1.75 on the shop.
    static double emphasis_goal(bool shown, bool fixed, bool on_shop);

    // Where a gold or experience icon puts its picture and its amount: the amount below the
    // picture, the two shrunk together about the icon's middle when they would leave
    // `row_room`. `text_h` is the amount's height at scale 1 in its font.
    struct AmountPlace {
        double picture_y = 0, picture_scale = 0, text_y = 0, text_scale = 0;
        double top = 0, bottom = 0;
    };
    AmountPlace amount_place(double text_h) const;
    // The amount as drawn and the font it is drawn in.
    std::string amount_text() const { return std::to_string(amount); }
    FontId amount_font() const;
};

}  // namespace kv
