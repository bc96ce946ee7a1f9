#pragma once
// The game's art, drawn by code: board cells, unit figures, cursors and the small pictures
// texts carry; the feature icons and the hint frame are in icon_art.h. Definitions are cheap;
// each picture is painted on first use.
#include <string>
#include <string_view>

#include "platform/video/art/figure_art.h"
#include "platform/video/colour.h"

namespace kv {

// Size of the plain cell sprite s_cell_plain, a pointy-top hex. With the board's 1.02 spacing
// neighbouring centres are about 212 units apart and the second ring at least 367: the
// battle's 300-unit "near" covers exactly the first ring.
inline constexpr int kHexSpriteWidth = 208;
inline constexpr int kHexSpriteHeight = 240;

// Registers every sprite of the art (idempotent; also done by make_sdl_video).
void sprite_art_register();

// Name of the figure of a unit kind (its one-character code, UTF-8) for a player (1 the
// player's side, 2 the enemy, 3 convoy and allies, 0 neutral) in a pose (figure_art.h). The
// sprite is made on first request and shared by every unit of that kind, side and pose. An
// empty or invalid code gives the figure of "?".
std::string unit_figure_sprite(std::string_view code, int player, UnitPose pose = UnitPose::idle);

Colour side_colour(int player);     // the side colours of the start-up constants
Colour kind_colour(char32_t code);  // a stable accent colour per unit kind

}  // namespace kv
