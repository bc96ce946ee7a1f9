#include "battle/unit_art.h"

#include "platform/video/icon_art.h"
#include "platform/video/sprites.h"

namespace kv {

// The hit-point row's marks are the catalogue's armour pictures; a headless board that never
// opened the video layer defines them here on first use.
void unit_art_ready() {
    if (!sprite_exists("s_armor_icon_ending")) icon_art_register();
}

}  // namespace kv
