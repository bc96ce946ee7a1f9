#pragma once
// The pictures of the details cards and the mission card, drawn by code: the terrain signs,
// the help sign, the convoy status marks, the chest, the big danger dot and the two animated
// rule pictures of the unit card's hints (attacks, moves). The small hex of the zone diagrams
// is in sprite_art (pointyhex_sprite_tiny, frames 2 the unit, 3 a forward cell, 5 a back cell).
namespace kv {

// Registers the pictures that are not there yet (idempotent; sprite_art_register does it).
void card_art_register();

// Frames of the rule pictures: the attack picture plays a strike, the move picture a walk.
inline constexpr int kRulePictureFrames = 48;

}  // namespace kv
