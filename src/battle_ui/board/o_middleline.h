#pragma once
// The board's middle line, which units head for when the terrain above and below them is the
// same to them: two markers at its ends and a magenta seam along the hex edges between the two
// middle rows, with a picture hint when a marker is pointed at.
#include <string>

#include "platform/engine/instance.h"

namespace kv {

struct Board;
class Scene;
class o_game;

// Where a marker stands: at the left end of the upper middle row (lowered toward the line) or
// at the right end of the lower one (raised toward it). Not found when its row has no cell.
struct MiddleLinePlace {
    bool found = false;
    int row = 0, col = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    int up = 0;
};
MiddleLinePlace middleline_place(const Board& b, bool left, double scale = 0.75);

// The edges of a cell that lie on the middle line: 1 up-left, 2 up-right (row below the line),
// 3 down-left, 4 down-right (row above it).
struct MiddleLineEdges {
    bool e[5] = {};
};
MiddleLineEdges middleline_edges(const Board& b, int col, int row);

class o_middleline : public Instance {
  public:
    double scale = 0.75;
    int left = 1;
    int up = 0;
    int mouse_over = 0;
    int show_full = 0;
    int placed = 0;  // found a cell to stand at
    std::string hint_picture = "s_tutor_screen_move";
    std::string hint_full;
    InstanceId game;

    void on_create() override;
    void on_alarm(int which) override;
    void on_step() override;
    void on_draw() override;
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    // Places the marker (one frame after its creation).
    void middleline_rearrange();
};

// The magenta seam along the line, drawn on behalf of the left marker in the draw-begin pass:
// over the battle background, under the cells, so that only the strip between the two middle
// rows' hexes shows magenta. It stands on the background's layer just in front of it and its
// sides, since the markers' own layer draws before the background.
inline constexpr double kMiddlelineSeamDepth = -100;  // the background is 0, its sides -1
class o_middleline_seam : public Instance {
  public:
    InstanceId marker;
    void on_step() override;
    void on_draw_begin() override;
};

// The two markers of the battle's new board and the seam (old ones go).
void create_middlelines(Scene& scene, o_game& g);

}  // namespace kv
