#pragma once
// What the board shows of the selection, decided once a frame in the battle controller's end
// update after the cards, icons and cells have said what the pointer is on: the end-turn
// button's colours, the spend modes, which zone is hatched on the cells and how, the attack zone
// of the unit in focus, and the grey wave over the tile layers. Each cell carries a hatch
// (o_cell_overlay) and a player-colour hex (o_cell_overlay1); both only show, they never change
// the battle.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"

namespace kv {

class Scene;
class o_game;
class o_cell;
class BattleUnit;

// The layer the cells' overlays sit on: in front of every tile layer, behind the units.
inline constexpr const char* kOverlayLayer = "Tiles_6";
// The layer a cell previewing a tile swap is lifted to: in full colour over the grey board, still
// behind the hatches and the units.
inline constexpr const char* kLiftLayer = "Tiles_lift";
// The cells' desaturation levels 0 to 5.
inline constexpr int kDesatLevels = 6;
const std::string& desat_layer_name(int level);
// Puts the tile layers' grey effects in place (more grey with each level) and the lift layer.
void setup_tile_layers(Scene& scene);

// The cell an overlay stands on, looked up by its handle every frame: the cast to a cell is
// done once per handle (a handle never names another instance).
class CellLink {
  public:
    o_cell* find(const Scene& scene, InstanceId id) const;

  private:
    mutable InstanceId id_;
    mutable const Instance* seen_ = nullptr;
    mutable o_cell* cell_ = nullptr;
};

// The hatch over a cell.
class o_cell_overlay : public Instance {
  public:
    InstanceId cell;
    CellLink link;
    std::string overlay_sprite2 = "s_empty";
    std::array<int, 7> show_borders{};  // [0] part of a bordered zone, [1..6] edge drawn
    double target_image_alpha = 0, target_image_alpha2 = 0, image_alpha2 = 0;
    Colour colour = c_white;

    ~o_cell_overlay() override;
    void on_create() override;
    void on_destroy() override;
    void on_end_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;
};

// The player-colour hex beneath a unit.
class o_cell_overlay1 : public Instance {
  public:
    InstanceId cell;
    CellLink link;
    ~o_cell_overlay1() override;
    void on_create() override;
    void on_destroy() override;
    void on_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;
};

// The zone values every display reads (program-wide in the game's terms).
struct ZoneView {
    int show_cellmagic_zones = 0, show_spawn1_places = 0, show_take_unit_places = 0;
    int show_unitmagic_zones = 0, show_spell_zones = 0, show_danger_zones_unit = 0;
    int show_usual = 0, show_usual_or_cell_magic = 0;
    // The plan and danger views (set by their toggles; read here).
    int show_order = 0, show_danger_zones = 0;
    std::string zones_for_show = "none", zones_for_show_prev = "none";
    std::int64_t zones_for_show_uniq_id = 0, zones_for_show_uniq_id_prev = 0;
    int zones_for_show_reset = 1;
};
ZoneView& zone_view();
// The start state (gui_set_ready).
void zone_view_reset();

// ---- the decisions, pure so that they can be tested without a board

// Which of the nine zones shows, from the flags of this frame (rules 1 to 7, later ones win).
struct ZoneChoiceIn {
    int phase = 0;
    bool cellmagic = false, unitmagic = false, spawn1 = false, take = false;
    bool danger_unit = false, spell = false;
};
std::string choose_zone(const ZoneChoiceIn& in);

// The two spend modes of the selected cell's pending action.
struct SpendIn {
    bool cell_selected = false;
    int energy_sparks = 0, sparks_in_energy = 6, phase = 0, take_button = 0;
    bool unit_change_mode = false, unit_take_mode = false, unit_deploy_mode = false;
    bool cell_change_mode = false;
    int magic_unit_succ = 0, magic_deploy_succ = 0, magic_cell_succ = 0;
    // The selected cell's marks.
    bool suits_unit_magic = false, suits_spawn1 = false, suits_spawn1_for_sparks = false;
    // The chosen card is a unit card whose kind deploys outside the band onto a terrain it
    // prefers here.
    bool unit_card = false, outside_zone_on_preferred = false;
};
struct SpendModes {
    int energy_spend_mode = 0, sparks_spend_mode = 0;
    friend bool operator==(const SpendModes&, const SpendModes&) = default;
};
SpendModes spend_modes(const SpendIn& in);

// Edges 1 to 6 of a bordered cell that lie on the zone's outline: the edge toward a neighbour
// (shift_cell, so odd rows find theirs too) that is itself bordered is left out.
std::array<int, 7> border_edges(const o_cell& c,
                                const std::function<bool(const o_cell&)>& bordered);

// Frames until a cell at distance d from the wave's centre takes its first grey step.
int desat_delay(double d, double anim_speed);

// ---- the controller's end update and its seams

// The seventeen steps, once a frame.
void battle_end_update(o_game& g);
// Restarts the grey (or colour) wave over every cell.
void tiles_desat_redraw(o_game& g);
// A cell's desaturation step (its timer 0).
void cell_desat_step(o_game& g, o_cell& c);
// Marks the attack zone of one unit on the hatches.
void unit_mark_zones(o_game& g, BattleUnit& u);
// The cell's hatch, its hex and its frame (made on the first end update that sees the cell).
o_cell_overlay* cell_hatch(Scene& scene, const o_cell& c);
class o_cell_overlay2;
o_cell_overlay2* cell_frame(Scene& scene, const o_cell& c);
// The first-made frame of the board never rests: at its end step it wakes the frames a change
// concerns when anything a frame follows (the selection, the pinned and hovered cells, the ring,
// the pointer's cells, the aim) changed since it last looked.
bool frame_leads(const Instance& frame);
void wake_frames_on_change(o_game& g);
// How many hatches the end updates went through so far (for tests).
std::uint64_t hatches_visited();
// How many times the frames were woken so far, and how many resting frames that woke (for
// tests).
std::uint64_t frames_woken();
std::uint64_t resting_frames_woken();
// Said by every cell overlay that goes (destroyed or freed): the end update looks its overlays
// up again instead of trusting the ones it holds.
void cell_overlay_gone();
// The unit acting now in phases 1 to 3, or null (an index outside the side's order included).
BattleUnit* acting_unit_of(const o_game& g);

}  // namespace kv
