/*
 * Keeps the hand's cards in step with a committed board action. A played card is found by class
 * and pool index, then its place in the panel's dummy list is refilled by a swap or erased by a
 * deploy; a record returning from the board is appended as a new card. A take-back is remembered
 * in two file-level variables between hand_card_played and hand_after_action, so the settling call
 * has to follow the play it belongs to.
 */
#include "battle_ui/hand/cards.h"

#include <algorithm>
#include <cmath>

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle_ui/counters/wait_items.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/o_box_menu.h"
#include "battle_ui/hand/selection.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "rules/services.h"
#include "shell/sound/ids.h"

namespace kv {

namespace {

// The take-back card kept chosen while its unit leaves the board.
InstanceId g_takeback;
// Set by a take_back and consumed by the next hand_after_action, so exactly one settling keeps the
// card chosen; a later one forgets the id.
bool g_takeback_committed = false;

o_box_dummy* played_card(Scene& scene, const o_box_menu& p, int card_class, int pool_num) {
    for (InstanceId id : p.dummy) {
        auto* c = scene.find<o_box_dummy>(id);
        if (c && !c->disappearing && c->card_class == card_class && c->pool_num == pool_num) {
            return c;
        }
    }
    return nullptr;
}

// The record is read from g.st during the call, so the pool must already hold what came off the
// board. A pool_num past the end, or a negative one wrapped to a huge size_t, leaves the card
// without a record. The caller stores the new id in the panel's list.
o_box_dummy* new_card(Scene& scene, const o_box_menu& p, const o_game& g, int card_class,
                      int pool_num, int slot, double x, double y, double tx, double ty,
                      int stopped) {
    const auto k = static_cast<std::size_t>(pool_num);
    return scene.create<o_box_dummy>("Instances", x, y, [&](o_box_dummy& c) {
        c.card_class = card_class;
        c.pool_num = pool_num;
        if (card_class == 0 && k < g.st.hand().size()) c.unit = g.st.hand()[k];
        if (card_class == 1 && k < g.st.tiles().size()) c.tile = g.st.tiles()[k];
        c.i = slot;
        c.box = p.id();
        c.move_from_x = x;
        c.move_from_y = y;
        c.move_to_x = tx;
        c.move_to_y = ty;
        c.stopped = stopped;
    });
}

// The unit that lands on the cell drops in from the card's place.
void drop_from_card(o_cell& c, const o_box_dummy& card) {
    BattleUnit* u = unit_on(&c);
    if (!u) return;
    // Cards live in screen coordinates and units in board coordinates, hence the conversion.
    const ScreenPt b = screen_to_board(card.x, card.y);
    u->drop_from_x = u->x = b.x;
    u->drop_from_y = u->y = b.y;
}

}  // namespace

void hand_card_played(Scene& scene, o_game& g, int card_class, int pool_num, CellAction a,
                      o_cell& c) {
    o_box_menu* p = hand_panel(scene);
    if (!p) return;
    o_box_dummy* card = played_card(scene, *p, card_class, pool_num);
    if (!card) return;
    const auto slot =
        static_cast<std::size_t>(std::clamp(card->i, 0, static_cast<int>(p->dummy.size()) - 1));
    const ScreenPt at = board_to_screen(c.x, c.y);
    switch (a) {
        case CellAction::tile_swap: {
            // Made before fly_to, which overwrites the move_to values that the replacement
            // inherits as its place in the hand. It starts at the cell with stopped = 1, so it
            // stays hidden until release_stopped_cards.
            o_box_dummy* back = new_card(scene, *p, g, 1, pool_num, card->i, at.x, at.y,
                                         card->move_to_x, card->move_to_y, 1);
            p->dummy[slot] = back->id();
            card->fly_to(at.x, at.y);
            card->disappearing = 1;
            break;
        }
        case CellAction::unit_swap: {
            o_box_dummy* back = new_card(scene, *p, g, 0, pool_num, card->i, at.x, at.y,
                                         card->move_to_x, card->move_to_y, 1);
            // The slot is refilled and the card's position read before destroy(), because
            // on_destroy lays the hand out again.
            p->dummy[slot] = back->id();
            drop_from_card(c, *card);
            card->destroy();
            break;
        }
        case CellAction::deploy:
            drop_from_card(c, *card);
            p->dummy.erase(p->dummy.begin() + static_cast<std::ptrdiff_t>(slot));
            card->destroy();
            break;
        case CellAction::take_back:
            g_takeback = card->id();
            g_takeback_committed = true;
            break;
        default:
            break;
    }
}

void hand_card_returned(Scene& scene, o_game& g, int pool_num, double x, double y) {
    o_box_menu* p = hand_panel(scene);
    if (!p) return;
    const int ph = g.st.game_phase;
    const BattleLayout& l = battle_layout();
    ScreenPt from{l.wait_place_x, l.wait_place_y};
    // Either coordinate at or below -9000 counts as no position, so -9999 keeps the waiting place
    // as the start.
    if (x > -9000 && y > -9000) from = board_to_screen(x, y);
    const int slot = static_cast<int>(p->dummy.size());
    // Start and target coincide, so the card stays put until a layout gives it a target.
    o_box_dummy* card =
        new_card(scene, *p, g, 0, pool_num, slot, from.x, from.y, from.x, from.y, 0);
    p->dummy.push_back(card->id());
    if (ph == 0 || ph == 5 || ph == 12) {
        fix_gui_after_action(g);
        return;
    }
    // Outside the player's phases it waits on the ring with the tokens until the next turn.
    card->just_spawned = 1;
    // The first drift comes after 180 to 240 ticks; on_alarm then sets its own shorter intervals.
    card->alarm[2] = static_cast<int>(rng_pace().irandom_range(120, 180)) + 60;
    play_sound(sound_ids().snd_fly_across_screen);
    wait_items_add_card(scene, g, card->id());
}

void hand_after_action(o_game& g) {
    Scene* s = g.scene();
    if (!s) return;
    // Has to run before the branch below, which fixes the take-back card again after the general
    // unfixing.
    fix_gui_after_action_ui(g);
    if (g_takeback_committed) {
        // The commit's own settling: the take-back card stays chosen.
        g_takeback_committed = false;
        if (auto* c = s->find<o_box_dummy>(g_takeback)) {
            c->fixed = 1;
            g.dummy_fixed = c->id();
            g.take_button_hovered = 1;
        }
        return;
    }
    g_takeback = InstanceId::none();
}

}  // namespace kv
