#pragma once
// The selection frame over every cell: the three turning hover frames, the resting frame of the
// pinned cell, the chosen frames of the pending action's target, the confirmation animations of
// a swap, a deployment or a spell (which hold the battle while they run), the ring of the unit
// about to act and its targets. Also the preview reversal of a cell and the board's shake.
#include <array>
#include <functional>
#include <string>

#include "battle/controller/replan.h"
#include "battle/units/wait_anim.h"
#include "battle_ui/board/zone_overlays.h"
#include "platform/video/colour.h"
#include "platform/video/particles.h"
#include "rules/tile.h"

namespace kv {

class o_game;
class o_cell;
class Scene;

class o_cell_overlay2 : public AnimWaiter {
  public:
    InstanceId cell;
    CellLink link;
    std::string anim_state;
    double anim_step = 0;
    double blend_alpha = 0;
    double frame_rotation = 0;
    double spd = 0;
    int clicks = 0;
    double next_click = -4;
    Colour color{255, 225, 0};
    std::string sprite;
    double frame_scale = 1;
    int plr = 1;
    double xx = 0, yy = 0;
    // The cell's look before a change.
    Tile old_tile;
    std::array<int, 3> old_halfroad{};
    std::string old_decal2 = "s_empty";
    std::string old_unit_sprite = "s_empty";
    int old_unit_mirrored = 0;
    // The next-unit ring (set by the controller when a unit starts to act).
    int next_unit_anim_sprite = 1;
    Colour next_unit_anim_color = c_white;
    ParticleSystem parts{1500};

    ~o_cell_overlay2() override;
    void on_create() override;
    void on_destroy() override;
    void on_end_step() override;
    void on_alarm(int which) override;
    void on_draw() override;
    void on_draw_end() override;
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;
    std::string waiter_name() const override { return "the cell animation " + anim_state; }

    // Starts a confirmation animation ("change_1", "deploy_1", "spell_1"): at once (its first
    // tick now) or on the next frame.
    void play(const std::string& state, const CellOldLook& old, int plr, bool at_once);
    // One tick of the running confirmation animation.
    void overlay2_animation();
    bool animating() const;

  private:
    void frame_end_step();
    void emit(double pos, int n, double shrink = 1);
    void click_particles(int points, int chance_in_5);
};

// Where the frames start a confirmation animation, from the battle's calls.
void overlay2_play(o_game& g, o_cell& c, const std::string& state, const CellOldLook& old);

// Reverts whatever preview the cell holds (the chosen card's preview is on one cell at most),
// and, as a cancel does, re-plans every unit and recomputes the dangers.
void cell_return_to_static(o_game& g, o_cell& c);
// Every cell reverts its preview.
void revert_all_previews(o_game& g);

// What the frames ask of the move-plan display: the acting unit's targets (null: none shown).
std::function<void(class BattleUnit&)>& frame_show_targets();

}  // namespace kv
