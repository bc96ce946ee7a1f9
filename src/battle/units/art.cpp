#include "battle/units/art.h"

#include "battle/units/projectile_art.h"
#include "platform/video/art/icon_art.h"
#include "platform/video/sprites.h"

namespace kv {

// The hit-point row's marks are the catalogue's armour pictures; a board that never opened the
// video layer (headless) defines them here when its first unit is made, with what the units
// throw and their status badge.
void unit_art_ready() {
    icon_art_register();
    projectile_art_register();
}

}  // namespace kv
