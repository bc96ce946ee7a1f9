#pragma once
// The pictures of the feature and effect icons, the boost frame, the pictures texts carry
// inline (armour marks, the cooldown hourglass, the small digits) and the hint box's frame.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kIconArtSize = 64;  // every icon picture, its origin at the centre
inline constexpr const char* kHintFrameSpriteName = "s_frame_shaped_inventory_down_right";

// The disc's ring tells what an icon describes.
enum class IconFamily { feature, boost, cell };

// Registers the pictures (sprite_art_register does it).
void icon_art_register();
// Every icon picture's sprite name, and its family (feature for a name that is not an icon).
std::vector<std::string> icon_art_sprites();
IconFamily icon_art_family(std::string_view sprite);

}  // namespace kv
