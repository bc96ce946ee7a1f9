#pragma once
// A hand card: one unit, tile or spell of the battle's pools, or the take-back card. It rests
// in its slot of the hand panel, pops and glows when pointed at, is chosen by a click (the
// selection steps), flies between places along the card curve and shows its cost and
// cooldown.
#include <cmath>
#include <optional>
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"
#include "platform/video/particles.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

class o_game;
class o_box_menu;

class o_box_dummy : public Instance {
  public:
    // Set by the creator.
    int card_class = 0;  // 0 unit, 1 tile, 2 spell, 3 take-back
    std::optional<Unit> unit;
    std::optional<Tile> tile;
    std::optional<Spell> spell;
    int pool_num = 0;
    int i = 0;  // slot in the panel's list
    InstanceId box;
    double move_to_x = 0, move_to_y = 0;
    int stopped = 0;  // hidden until the board's action animation releases it

    // Own state.
    int mouse_over = 0, old_mouse_over = 0;
    int inactive = 0, fixed = 0, old_fixed = 0, selected_for_show = 0, halo = 0;
    double scale_mul = 1, target_scale_mul = 1, scale = 0.3;
    double move_from_x = 0, move_from_y = 0, move_val = 0;
    int disappearing = 0, just_spawned = 0;
    double move_to_x_center = 0, move_to_y_center = 0;
    std::string hint;
    Colour blend_frm = c_white;
    double base_depth = 0;
    ParticleSystem particles{600};

    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_alarm(int which) override;
    void on_destroy() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    o_game* battle() const;
    o_box_menu* panel() const;
    // The card's cost in mana (0 for the take-back card and tiles).
    int manacost() const;
    // Whether a GUI point lies on the card's picture at its resting scale.
    bool covers(double px, double py) const;
    // At rest in its place (only x decides, as the flight does).
    bool resting() const { return std::abs(x - move_to_x) <= 1; }
    // A new flight from where the card is to (tx, ty).
    void fly_to(double tx, double ty);
    // The letter of the card's record ("" for the take-back card).
    std::string letter() const;
    // The cooldown mark (picture and digit) this frame, in GUI pixels; none when it is not
    // drawn.
    std::optional<BBox> cooldown_mark_box() const;

  private:
    void motion();
    void emit_particles();
    void burst();
    void draw_card(bool end_pass);
    void draw_marks();
};

// The flight curve at t (0..1): the stored card curve, or a plain ease-out without one.
double card_fly_ease(double t);

// Every hidden card shows (the board's swap animation has faded).
void release_stopped_cards(class Scene& scene);

}  // namespace kv
