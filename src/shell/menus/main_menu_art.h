#pragma once
// Pictures of the main menu, the in-game menu button and the thanks screen, drawn by code in
// the game's flat vector style. Shapes are white where the drawing tints them.
#include <string_view>

#include "platform/video/fonts.h"

namespace kv {

// Defines s_main_menu_button (the round button's 44 frames), s_game_menu_button, the logo
// s_logo_shield and its emblem s_logo_shield_1, and the worker s_Worker_work. Idempotent.
void menu_art_register();

inline constexpr int kWorkerFrames = 8;

// The "Settings" caption that reads upward along the menu's right edge beside the settings
// buttons (menu area W x H from Y0), in `font`, white. Its whole line, descenders and the
// taller CJK faces included, stays on the screen: the line's foot lies kSettingsLabelGap
// inside the right edge, whatever the font's height.
inline constexpr double kSettingsLabelGap = 3;
void draw_menu_settings_label(double W, double H, double Y0, FontId font, std::string_view text);

}  // namespace kv
