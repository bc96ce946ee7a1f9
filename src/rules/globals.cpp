/*
 * Holds the one Globals object, built on first use; a reset assigns over it in place.
 */
#include "rules/globals.h"

namespace kv {

Globals& globals() {
    static Globals g;
    return g;
}

void reset_globals() {
    globals() = Globals{};
}

int unit_act_in_force() {
    const Globals& g = globals();
    return g.korvapedia_act_chosen ? *g.korvapedia_act_chosen : g.boss_diffic;
}

}  // namespace kv
