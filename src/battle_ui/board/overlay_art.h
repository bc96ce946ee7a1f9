#pragma once
// The pictures of the cells' overlays and of the action icons, drawn by code: the striped hatch,
// its no-sight and wrong-terrain marks, the two-spark mark, a zone edge, the thick unit outline,
// the frames of the selection (resting, change, deploy, hover) and the white flash hex; the
// action icons' sheet and the energy mark of the centre hint.
namespace kv {

inline constexpr const char* kHatchSprite = "hex_white_filled_striped_animated";
inline constexpr const char* kNoLosSprite = "hex_white_filled_striped_nolos";
inline constexpr const char* kNoLikeSprite = "hex_white_filled_striped_nolike";
inline constexpr const char* kTwoSparksSprite = "s_two_sparks";
inline constexpr const char* kBorderSprite = "rough_white_hex_outline_borders";
inline constexpr const char* kThickOutlineSprite = "s_hex_outlined_thick";
inline constexpr const char* kFrameOutlineSprite = "rough_white_massive_outline";
inline constexpr const char* kFrameChangeSprite = "rough_white_massive_change";
inline constexpr const char* kFrameDeploySprite = "rough_white_massive_deploy";
inline constexpr const char* kHoverFrameSprite = "rough_white_hex_outlined";
inline constexpr const char* kWhiteHexSprite = "white_hex_solid";
inline constexpr const char* kIconSheetSprite = "s_gui_magic_icons";
inline constexpr const char* kEnergyFullSprite = "s_energy_full";
// The side-coloured hex beneath a unit on the board (and the ring of the unit about to act): a
// rim with a light fill, so the terrain still shows through. One frame per player, 0 to 3.
inline constexpr const char* kPlayerHexSprite = "s_hex_overlay_players_board";
// The hatch turns through this many frames.
inline constexpr int kHatchFrames = 20;
// The layer of the frames that show a state: in front of the units.
inline constexpr const char* kFrameLayer = "Cell_frames";

// Defines them all (idempotent).
void overlay_art_register();

}  // namespace kv
