#pragma once
// The heroes' portraits: a head and shoulders on a round medallion in the hero's faction
// colours, one face per hero.
#include <string>
#include <vector>

namespace kv {

inline constexpr int kPortraitSize = 200;  // square, its origin at the centre

// Registers the portraits (sprite_art_register does it).
void portrait_art_register();
// Every portrait's sprite name.
std::vector<std::string> portrait_art_sprites();

}  // namespace kv
