#pragma once
// What the details cards (unit, spell, tile) and the mission card share: who decides what a
// card shows (the battle controller, or the between-battle screen that owns it), the card's
// scale, its panel, the fonts it writes with and where it stands between battles.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

class o_game;
class Scene;

// The selection a between-battle screen offers the cards it owns. The screen clears the
// hovered fields at every begin update (and the fixed ones while nothing is fixed).
struct DetailsSelection {
    std::optional<Unit> hovered_pool_unit_type, fixed_pool_unit_type;
    int hovered_pool_unit_dir = 1, fixed_pool_unit_dir = 1;  // 1 right, -1 left
    std::optional<Tile> hovered_magic_cell_type, fixed_magic_cell_type;
    std::optional<Spell> spell_hovered_type, spell_fixed_type;
};

// A between-battle screen that owns details cards (the hub, the quest list, the korvapedia).
class DetailsCardOwner {
  public:
    virtual ~DetailsCardOwner() = default;
    virtual const DetailsSelection& details_selection() const = 0;
};

class o_gui_details_card : public Instance {
  public:
    // "o_game" for the battle's cards; between battles the owning screen's type name, with
    // the screen itself in parent_screen.
    std::string parent = "o_game";
    InstanceId parent_screen;

    bool in_battle() const { return parent == "o_game"; }
    // The running battle of an in-battle card (null between battles or without one).
    o_game* battle() const;
    // The owner's selection between battles; null in battle or when the owner is gone.
    const DetailsSelection* owner_selection() const;
    // gui_scale in battle, 1 between battles.
    double card_scale() const;

    void on_draw() override {}
    void on_draw_gui() override {}
};

// The cards' two-frame panel, drawn from primitives so its border stays crisp however far it
// is stretched: the fill tinted `fill`, then the border tinted `frame`. `shaped` cuts the
// lower left corner (the between-battle tile card's panel).
void draw_card_panel(double left, double top, double right, double bottom, double s,
                     Colour fill = c_white, Colour frame = c_white, bool shaped = false);

// Markup prefixes of the rich-text fonts: "[FontScrib_thin]" and "[FontScrib_thick]" of the
// current language, with a scale tag when `scale` is given.
std::string scrib_thin(std::optional<double> scale = std::nullopt);
std::string scrib_thick(std::optional<double> scale = std::nullopt);
// Sets the plain fonts FontMain_thin / FontMain_thick for draw_text.
void set_main_thin();
void set_main_thick();
// "1.25", "2": a scale as a markup tag writes it.
std::string scale_text(double v);

// The key with the device's suffix: "_sd" on the handheld, "_andr" on phones.
std::string device_text_key(const std::string& base);

// Where a card stands between battles, by the application state and the screen. `top_anchor`
// is the tile card (anchored at its top right, 150 high), otherwise the card is anchored at
// its bottom right. `keep`: the anchor stays where it was; `hidden`: no place (quest list).
struct MetaCardPlace {
    bool keep = false, hidden = false;
    double x = 0, y = 0;
};
MetaCardPlace meta_card_place(std::string_view paused, std::string_view meta_screen, double menu_w,
                              double menu_h, double main_y_offset, double card_w, double card_h,
                              bool top_anchor);
// The same for the running program's state.
MetaCardPlace meta_card_place_now(double card_w, double card_h, bool top_anchor);

// The cost line's colour: red in battle during the player's turn when the cost exceeds the
// mana, white otherwise.
Colour cost_colour(bool in_battle, int cost, int mana, int game_phase);

inline constexpr Colour kCostRed{255, 0, 0};

}  // namespace kv
