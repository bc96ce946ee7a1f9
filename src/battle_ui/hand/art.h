#pragma once
// The pictures of the hand panel and its cards, drawn by code: the panel's frame, the unit
// bubble, the spell frame, the take-back picture, the mana drop, the cooldown mark, the
// disabled stripe, the tile card's edges and one picture per spell.
#include <string>

#include "rules/spell.h"

namespace kv {

// Registers the panel's and the cards' sprites (idempotent).
void hand_art_register();

// The card picture of a spell (made on first request from the spell's effect and code).
std::string spell_card_picture(const Spell& s);

// Sizes the layout reads (unscaled art units).
inline constexpr int kPanelArtW = 243, kPanelArtH = 200;  // s_frame_shaped_inventory2
inline constexpr int kPanelBaseH = 100;                   // s_box_menu: the panel's own picture
inline constexpr int kCardArt = 300;                      // bubble, frames, evacuation

}  // namespace kv
