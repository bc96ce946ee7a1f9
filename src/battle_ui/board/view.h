#pragma once
// What the board cells show beyond their terrain picture (which each cell draws itself): their
// shadows, the day and night tint, the road, the terrain decals, the tower and the chests. Two
// instances on the cells' layer do it, one behind every cell (shadows) and one in front of
// every cell but behind the units (road and decals), so that the board reads in one piece.
#include <array>

#include "platform/engine/instance.h"
#include "platform/video/colour.h"

namespace kv {

class Scene;
class o_game;
class o_cell;

class o_board_view : public Instance {
  public:
    enum class Pass { shadows, overlays };
    Pass pass = Pass::shadows;
    InstanceId game;  // the battle it draws; it goes when that battle goes
    // The road and decals are drawn per tile layer, for the cells on this drawer's layer, so
    // that they stay on their own cells whichever grey level each cell is at.

    void on_step() override;
    void on_draw() override;

  private:
    void draw_shadows(o_game& g);
    void draw_overlays(o_game& g);
};

// Screen point of a road half from a cell centre: exit 1 up-right, 2 right, 3 down-right;
// entry 1 from the upper left, 2 from the left, 3 from the lower left. `radius` is the
// distance to the edge. Any other direction gives the centre.
struct RoadEnd {
    double x = 0, y = 0;
};
RoadEnd road_exit_point(double cx, double cy, int dir, double radius);
RoadEnd road_entry_point(double cx, double cy, int dir, double radius);
// The road halves of a cell (halfroad[1] entry, [2] exit) at cell scale k, rims then fill.
void draw_cell_road(double cx, double cy, const std::array<int, 3>& halfroad, double k,
                    Colour tint, double alpha);

// The two board drawers of a battle on "Tiles".
void create_board_view(Scene& scene, o_game& g);
// Removes the battle's background, board drawers and screen-space stand-ins (a failed start,
// or a battle that went).
void destroy_battle_screen(Scene& scene);

// The tower and the shiny chest of the board (idempotent).
void board_art_register();

}  // namespace kv
