#pragma once
// What every between-battle screen needs the same way: the frame loop's input, the run and
// the progress written now, and the cards' selection cleared at a begin update.
#include "battle_ui/cards/details_card.h"

namespace kv {

class Input;
class Scene;

// The running frame loop's input; null without one (a screen built alone in a test).
Input* input_now();

// Through the services' hooks when a test or a tool set them, to the save area otherwise.
void save_run_now();
void save_progress_now();

// The cards the pointer is on, forgotten at each begin update; the fixed ones as well once
// nothing holds them.
void forget_hovered(DetailsSelection& sel);
void forget_fixed(DetailsSelection& sel);

// Whether a point of the menu's scene lies on a shown details card's panel. The cards carry
// no collision box; their anchor is the panel's bottom right corner (the tile card's: top
// right).
bool details_card_covers(const o_gui_details_card& card, double px, double py);
// Whether any shown details card lies at that point.
bool details_card_at(Scene& scene, double px, double py);

}  // namespace kv
