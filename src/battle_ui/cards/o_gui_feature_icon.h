#pragma once
// The small feature pictures on the details cards, one instance per feature of the card's
// subject. Hovering one shows its short hint, a click toggles the full hint; moving off
// forgets the full hint again.
//   o_gui_feature_icon_u: features and boosts on the unit card, placed from the card's anchor;
//   o_gui_feature_icon_c: features of a tile and a board cell on the tile card;
//   o_gui_feature_icon_s: a spell's icons, never drawn, only carried for the all-details view.
// In battle the icons live in screen space; between battles in the scene.
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"
#include "rules/icon.h"

namespace kv {

class Scene;

class o_gui_feature_icon : public Instance {
  public:
    void on_step() override;
    void on_draw() override;
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    // Sets the record and the sprite together (the cards do this right after creating).
    void set_type(const Icon& icon);

    Icon type;
    int mouse_over = 0;
    int show_full = 0;
    std::string num_to_show;  // written under the icon; "" none
    Colour clr = c_white;     // colour of that number
    int duration = 999;       // turns left of the boost the icon stands for
    InstanceId card;          // the card that made the icon (its anchor and visibility)

    // Whether a point (screen space in battle, scene space between battles) is on the picture.
    bool covers(double px, double py) const;
    // Which hint the icon shows now: 0 none, 1 the short one, 2 the full one.
    int hint_shown() const;

  protected:
    virtual bool reacts() const { return true; }
    virtual void follow_card(Instance& card_inst) { visible = card_inst.visible; }
    virtual bool draws_extras() const { return false; }

  private:
    void draw_icon(double gui_scale) const;
};

class o_gui_feature_icon_u : public o_gui_feature_icon {
  public:
    void dump_fields(DumpFields& out) const override;
    double x_offset = 0, y_offset = 0;  // place relative to the unit card's anchor

  protected:
    void follow_card(Instance& card_inst) override;
    bool draws_extras() const override { return true; }
};

class o_gui_feature_icon_c : public o_gui_feature_icon {};

class o_gui_feature_icon_s : public o_gui_feature_icon {
  public:
    void on_create() override { visible = false; }
    void on_draw() override {}
    void on_draw_gui() override {}
    void on_draw_gui_end() override {}

  protected:
    bool reacts() const override { return false; }
    void follow_card(Instance&) override { visible = false; }
};

// Whether the pointer is on a feature icon that takes it (a press there is a press on
// something, so it does not clear the selection).
bool feature_icon_under_pointer(Scene& scene);
// Whether any feature icon of the three types exists (the all-details overlay needs one).
bool feature_icons_exist(Scene& scene);

}  // namespace kv
