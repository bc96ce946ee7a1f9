#pragma once
// The pictures of the details cards and the mission card, drawn by code: the terrain signs,
// the help sign, the convoy status marks, the chest, the big danger dot and the two animated
// rule pictures of the unit card's hints (attacks, moves), and the action hex's picture of the
// hints about sparks (the battle's action hex, the start-with-sparks perk). The hint pictures
// hang from the middle of their top edge: a hint places them there, under its text. The
// small hex of the zone diagrams
// is in sprite_art (pointyhex_sprite_tiny, frames 2 the unit, 3 a forward cell, 5 a back cell).
namespace kv {

// Registers the pictures (idempotent; sprite_art_register does it).
void card_art_register();

// Frames of the rule pictures: the attack picture plays a strike, the move picture a walk.
inline constexpr int kRulePictureFrames = 48;
// The action hex's picture: sparks fill it wedge by wedge.
inline constexpr int kActionHexPictureFrames = 60;
inline constexpr int kActionHexPictureW = 290, kActionHexPictureH = 220;

}  // namespace kv
