#pragma once
// Pictures the battle unit draws beside its figure that its markup names: the armour and hit
// point pips of its hit-point row. Painted by code on first use.

namespace kv {

// Defines the pips of the hit-point row ("s_armor_icon", "s_armor_icon_empty" and the row's
// end "s_armor_icon_ending"; white, so the row's colour tags tint them), the projectiles and
// the status badge, once.
void unit_art_ready();

}  // namespace kv
