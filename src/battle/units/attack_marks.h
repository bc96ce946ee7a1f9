#pragma once
// The attack highlight: while an attacker pauses to pick its target, every unit it could hit
// carries a red target sign with its turn number (and the provoke sign when it provokes), so
// the player sees why the blow goes where it goes. The size of the sign is the cell's
// `cell_under_attack_anim`: 1 on every candidate, then the chosen one grows while the others
// shrink away, and the strike clears them all.
#include <string>

namespace kv {

class BattleUnit;

// The attacker's candidates: every opponent in its zone (every unit in it for a kind that hits
// everyone). Without `emphasise` each gets the mark 1 (its target was just chosen); with it
// each gets 0.99 and the chosen target 1.01, from where they shrink and grow.
void mark_attack_candidates(BattleUnit& attacker, bool emphasise);

// One frame of the mark on the unit's cell: while the chosen target is emphasised a mark of 1
// or more grows by 0.005 x speed up to 1.2 and a smaller one shrinks by 0.015 x speed to 0;
// from the strike on it is 0.
void step_attack_mark(BattleUnit& u);

// What the highlight shows over a unit this frame.
struct AttackMarkView {
    bool shown = false;    // its cell carries a mark and targets are not chosen at random
    double size = 0;       // scale of the red target sign
    double alpha = 0;      // of the turn number and the provoke sign, fading with a shrinking mark
    std::string number;    // the unit's turn number ("" before it has one)
    bool provoke = false;  // it provokes attacks: the provoke sign beside the number
};
AttackMarkView attack_mark_view(const BattleUnit& u);

// Whether the small turn number shows (it gives way to the large one of the highlight).
bool small_turn_number_shown(const BattleUnit& u);

// Draws the highlight over the unit in the draw-end pass (nothing when not shown).
void draw_attack_mark(const BattleUnit& u);

// The target sign and the number plate (idempotent).
void attack_marks_art_register();

}  // namespace kv
