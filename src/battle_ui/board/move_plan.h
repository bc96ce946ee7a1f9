#pragma once
// What every unit will do when the turn ends, drawn over the board during the player's turn
// and the opening deployment: paths with arrows, stops, targets, exits and summons, all at
// once in the plan view, in detail for the unit in focus, and only where a previewed tile
// swap changes them. The display keeps no state: it reads the units' plans every frame.
//
// The same object carries the controller's screen end pass: the end-turn hint, the tutorial
// arrows, the wavy line from the chosen card to the pointer and the hints at the bottom right.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/instance.h"

namespace kv {

class BattleUnit;
class Scene;
class o_game;

// ---- program-wide view flags (0 or 1)
struct PlanViewFlags {
    int show_plan = 1;          // the plan view is on
    int show_order = 0;         // equal to show_plan; the usual-view test reads it
    int show_plan_fixed = 0;    // the plan toggle's latch, kept across a new toggle column
    int show_danger_zones = 0;  // the danger view is on
    int show_danger_zones_fixed = 0;
    int show_path_changes = 0;   // a tile swap is being previewed
    int debug_show_changes = 0;  // the change view may come up (on from the first plan frame)
};
PlanViewFlags& plan_view_flags();
// The battle start's values.
void plan_view_flags_reset();

// ---- the arithmetic of the marks (board pixels, degrees counter-clockwise, y down)

// Steps of an n-step path shown at a fade: ceil(n x arrow_alpha), clamped to 0 ... n.
int shown_steps(int n, double arrow_alpha);

// The arrow frames of segment i (1-based) of m shown.
struct ArrowFrames {
    int colour = 0, shadow = 0;
};
ArrowFrames path_arrow_frames(int i, int m);

// Direction from one point to another, rounded to whole degrees.
double point_direction(double x1, double y1, double x2, double y2);

// The height of a lobbing attack's arc over a distance D.
double lob_height(double distance);

// One small triangle of a far attack.
struct AttackTriangle {
    double x = 0, y = 0, angle = 0;
    double t = 0;  // where along the line (0 the attacker, 1 the target)
};
// The row of triangles from an end cell's centre to a target's (both already raised for a
// lobbing kind); empty when the target is nearer than 300.
std::vector<AttackTriangle> far_attack_triangles(double ex, double ey, double tx, double ty,
                                                 bool lobbing);
// The points an attack line is measured between: raised by 60 and 10 for lobbing kinds.
struct AttackLine {
    double ex = 0, ey = 0, tx = 0, ty = 0;
    double direction = 0, distance = 0;
};
AttackLine attack_line(double ex, double ey, double tx, double ty, bool lobbing);

// The stop marker of a cell where units of these players end: one segment per player, at most
// five.
struct StopSegment {
    int frame = 0;  // of s_path_semicircle: the segment's size
    double angle = 0;
    int player = 1;
};
std::vector<StopSegment> stop_marker_segments(const std::vector<int>& players);

// Whether the drag line from the chosen card shows: phases 0 and 5, a card chosen, and the
// pointer strictly between the hand panel's right edge and the mission card's left edge (each
// moved 10 x gui_scale_left to the right).
struct DragGate {
    int phase = 0;
    bool card_chosen = false;
    double pointer_x = 0;
    double panel_x = 0, panel_xscale = 1;
    double mission_x = 0, mission_xscale = 1;
    double gui_scale_left = 1;
};
bool drag_line_shown(const DragGate& g);

// The plan view's rule for one frame.
struct PlanViewInputs {
    int phase = 0;
    bool shift = false, right_button = false, fixed = false;
    bool long_tap = false, all_details = false;
    bool unit_hovered = false, tutor_open = false;
    bool end_turn_hovered = false;
};
bool plan_view_on(const PlanViewInputs& in);
// The toggle looks pressed.
bool plan_toggle_pressed(const PlanViewInputs& in);

// ---- drawing

// Draws the unit's plan in board coordinates in one of the modes "show_path_thin_moves",
// "show_path_thin_attacks", "show_path_detailed_moves_n_attacks",
// "show_targets_percents_n_arrows_only" and "targets_only"; any other mode draws nothing.
void unit_show_move_plan(const BattleUnit& u, const std::string& mode);

// Whether the step lists or the targets differ from the baselines taken when a tile card was
// chosen.
bool plan_changed(const BattleUnit& u);

// The board end pass and the screen end pass of a battle's controller.
class o_plan_display : public Instance {
  public:
    InstanceId game;

    void on_step() override;
    void on_end_step() override;
    void on_draw() override {}
    void on_draw_end() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    // What the board pass drew in the last frame (the state dump and the tests read it).
    int plan_units = 0, detailed_units = 0, change_units = 0, stops_drawn = 0;

  private:
    void draw_board(o_game& g);
    void draw_screen(o_game& g);
};

// The hint at the bottom right of this frame (the plan view's, the danger reminder's or the
// speed-up one) and the box it covers in GUI pixels, its mark included; none when no hint
// shows.
struct CornerHint {
    std::string markup;
    double x = 0, y = 0;  // right and bottom of the text
    bool danger_dot = false;
    double dot_x = 0, dot_y = 0;
    BBox box;
};
std::optional<CornerHint> corner_hint(Scene& s, const o_game& g, double gui_scale);

// Makes the battle's plan display (one per battle; an old one goes).
void create_plan_display(Scene& scene, o_game& g);

}  // namespace kv
