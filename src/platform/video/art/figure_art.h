#pragma once
// The unit kinds' figures, drawn by code. Each kind has a look: a silhouette for its role
// (footman, spearman, archer, rider, mage, beast, machine, wagon...), its faction's palette
// and the side's colour on its cloth and under its feet. Figures face right; the board
// mirrors them for units that face left. A sprite per kind, side and pose holds all of that
// pose's frames, and every unit of the kind shares it.
#include <string>

#include "platform/video/canvas.h"

namespace kv {

enum class UnitPose { idle, move, jump, attack, hurt };
inline constexpr int kFigurePoseFrames = 8;

// Canvas size and foot point of a kind's figure: bosses stand on a larger canvas.
struct FigureBox {
    int w = 180, h = 200;
    double xorigin = 90, yorigin = 178;
};
FigureBox unit_figure_box(char32_t code);

// Paints frame `frame` of a pose of a kind's figure for a side (1 the player's, 2 the enemy,
// 3 convoy and allies, 0 neutral). A code without a look gets a plain hooded figure.
void paint_unit_figure(Canvas& cv, char32_t code, int player, UnitPose pose, int frame);

// The silhouette family of a kind's look ("foot", "robed", "rider", "beast", "machine"...);
// empty for a code that has no look of its own.
std::string unit_figure_role(char32_t code);
bool unit_figure_is_boss(char32_t code);

}  // namespace kv
