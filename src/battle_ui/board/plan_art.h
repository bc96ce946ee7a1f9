#pragma once
// The pictures of the move-plan display, the danger marks, the middle line, the view toggles
// and the turn-order strip, drawn by code. All are white (or white and black) so that the
// drawing call's colour tints them.

namespace kv {

// Registers every sprite below (idempotent):
//   s_path_arrow (8 frames: 0/1 first segment, 4/5 later segments, 2/3/6/7 their shadows; the
//     odd colour frames carry the head), s_path_semicircle (0..4 ring and its halves, thirds,
//     quarters, fifths; 6 the target ring), s_fight_dir_triangle, s_tut_arrow (0 arrow, 1 its
//     outline, 2 a pointing hand), rough_white_massive_outline_particle,
//     s_mouse_cursor_snake_3, s_danger_dot_big (1 rising, 2 settled), s_dangerdot_pulse,
//     s_fight_direction (3 the threat arrow), rough_white_hex_outline_borders (1 one edge),
//     s_middleline, s_tutor_screen_move, rough_white_hex_outlined, s_button_meta,
//     s_unit_dummy_ready_to_deploy and ..._deploy2, s_gui_show_toggle.
void plan_art_register();

// Length of the path arrow's shaft in board pixels: one cell step.
inline constexpr double kPathStep = 208;

}  // namespace kv
