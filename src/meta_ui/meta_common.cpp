/*
 * Gives the between-battle screens their input, their saves, the clearing of card selections and
 * the hit test for details cards. Nothing here keeps state of its own: the functions work on the
 * engine, the services or the object passed in. details_card_at puts its point to
 * details_card_covers for the cards of a scene.
 */
#include "meta_ui/meta_common.h"

#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "rules/services.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {

Input* input_now() {
    Engine* e = engine_ptr();
    return e ? &e->input() : nullptr;
}

void save_run_now() {
    if (services().save_katka)
        services().save_katka();
    else
        save_katka();
}

void save_progress_now() {
    if (services().save_global)
        services().save_global();
    else
        save_global();
}

void forget_hovered(DetailsSelection& sel) {
    sel.hovered_pool_unit_type.reset();
    sel.hovered_magic_cell_type.reset();
    sel.spell_hovered_type.reset();
}

void forget_fixed(DetailsSelection& sel) {
    sel.fixed_pool_unit_type.reset();
    sel.fixed_magic_cell_type.reset();
    sel.spell_fixed_type.reset();
}

bool details_card_covers(const o_gui_details_card& card, double px, double py) {
    if (!card.visible) return false;
    double w = 0, h = 0;
    bool from_top = false;
    // The size is a field of the concrete card types, hence the casts. A unit card anchored at
    // (500, 400) and sized 200 by 300 covers x 300 to 500 and y 100 to 400, edges included; a cell
    // card there covers y 400 to 700.
    if (const auto* u = dynamic_cast<const o_gui_unit_details*>(&card)) {
        w = u->card_width;
        h = u->card_height;
    } else if (const auto* sp = dynamic_cast<const o_gui_spell_details*>(&card)) {
        w = sp->card_width;
        h = sp->card_height;
    } else if (const auto* c = dynamic_cast<const o_gui_cell_details*>(&card)) {
        w = c->card_width;
        h = c->card_height;
        from_top = true;
    }
    // A card of another type still has size 0 here and covers nothing.
    if (!(w > 0) || !(h > 0)) return false;
    const double top = from_top ? card.y : card.y - h;
    return px >= card.x - w && px <= card.x && py >= top && py <= top + h;
}

bool details_card_at(Scene& scene, double px, double py) {
    bool on = false;
    scene.each<o_gui_details_card>(
        [&](o_gui_details_card& c) { on = on || details_card_covers(c, px, py); });
    return on;
}

}  // namespace kv
