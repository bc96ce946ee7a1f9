#pragma once
// What the battle's actions do to the hand's cards: a played card flies off or goes, the
// record that left the board comes back as a new card in the same slot, and a unit that
// returns to the hand gets a card of its own.
namespace kv {

class Scene;
class o_game;
class o_cell;
enum class CellAction : int;

// A committed action played the card of (class, pool index) on the cell.
void hand_card_played(Scene& scene, o_game& g, int card_class, int pool_num, CellAction a,
                      o_cell& c);
// The record at pool_num of the hand came back from the board at board point (x, y) (-9999:
// from nowhere in particular): its card flies into the hand in phases 0, 5 and 12 (and the
// selection ends), else it waits outside the hand until the next player turn.
void hand_card_returned(Scene& scene, o_game& g, int pool_num, double x, double y);
// The interface's part of settling after a committed action (cards unfixed, hand re-laid);
// a take-back's card stays chosen until its unit's card is back.
void hand_after_action(o_game& g);

}  // namespace kv
