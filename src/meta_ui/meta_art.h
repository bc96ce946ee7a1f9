#pragma once
// The between-battle screens' pictures, drawn by code: the tab plaque, the coin and the
// experience crystal, the large heart, the road map's flags, marks and mission icons, the
// traders' portraits and the dotted arrow's dot and head.
namespace kv {

// Registers them (idempotent; the screens call it before drawing).
void meta_art_register();

// Sizes the layout reads (unscaled art units).
inline constexpr int kMetaButtonW = 300, kMetaButtonH = 96;  // s_meta_button
inline constexpr int kMetaIconArt = 200;                     // coin, crystal, heart, marks

}  // namespace kv
