#pragma once
// Pictures of the main menu, the in-game menu button and the thanks screen, drawn by code in
// the game's flat vector style. Shapes are white where the drawing tints them.
namespace kv {

// Defines s_main_menu_button (the round button's 44 frames), s_game_menu_button, the logo
// s_logo_shield and its emblem s_logo_shield_1, and the worker s_Worker_work. Idempotent.
void menu_art_register();

inline constexpr int kWorkerFrames = 8;

}  // namespace kv
