#pragma once
// The end-turn button's picture, drawn by code: a hexagonal plate beside the hand panel with a
// "skip forward" mark. Three white frames that the controller tints: 0 the plate, 1 the mark,
// 2 the rim.
namespace kv {

inline constexpr const char* kEndTurnSprite = "s_gui_endturn_button";
// Art size and the plate's centre, at image scale 1. The origin is the top-left corner: the
// button's anchor, which the undo button shares (its disc sits right of the plate).
inline constexpr int kEndTurnArtW = 200, kEndTurnArtH = 200;
inline constexpr double kEndTurnPlateX = 100, kEndTurnPlateY = 100;
inline constexpr double kEndTurnPlateW = 172, kEndTurnPlateH = 196;  // a pointy-top hex

// Defines the picture once (later calls do nothing).
void endturn_art_register();

}  // namespace kv
