#pragma once
// What ranged attackers throw, drawn by code: arrows, bolts, spears, axes, bombs and fire, each
// pointing along +x from its middle (the unit turns it toward the target), and the badge over a
// unit that carries one status effect.
#include <span>
#include <string_view>

namespace kv {

// Registers the pictures (idempotent).
void projectile_art_register();

// The names this module draws.
std::span<const std::string_view> projectile_art_sprites();

}  // namespace kv
