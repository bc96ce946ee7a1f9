#pragma once
// What every between-battle screen needs the same way: the frame loop's input, the run and
// the progress written now, and the cards' selection cleared at a begin update.
#include "battle_ui/details_card.h"

namespace kv {

class Input;

// The running frame loop's input; null without one (a screen built alone in a test).
Input* input_now();

// Through the services' hooks when a test or a tool set them, to the save area otherwise.
void save_run_now();
void save_progress_now();

// The cards the pointer is on, forgotten at each begin update; the fixed ones as well once
// nothing holds them.
void forget_hovered(DetailsSelection& sel);
void forget_fixed(DetailsSelection& sel);

}  // namespace kv
