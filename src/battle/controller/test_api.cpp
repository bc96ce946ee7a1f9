/*
 * Plays a battle's set-up without a screen. start resets the state, seeds the rules stream and
 * runs the set-up; place_convoy comes after it, since it needs the run kept there and goes on
 * drawing from the same stream. The remaining methods turn the board and hands into text.
 */
#include "battle/controller/test_api.h"

#include "battle/controller/battle_hooks.h"
#include "platform/rng.h"

namespace kv {

HeadlessBattle::HeadlessBattle() {
    // The board points at a member of this object, so a copied state would still refer to the
    // first object's host.
    state_.board.host = &host_;
}

bool HeadlessBattle::start(const MissionArgs& mission, const RunState& run, std::uint64_t seed) {
    // What creating the controller does before the set-up.
    GameResetCalls calls;
    calls.gui_set_ready = [] { battle_hooks().gui_set_ready(); };
    constants_core_game_initialize(state_, calls);
    // Seeded right before the set-up, so that its draws start from `seed` whatever ran earlier.
    rng_rules().reseed(seed);
    run_ = run;
    error_.clear();
    return start_new_battle(state_, mission, run, rng_rules(), &error_);
}

void HeadlessBattle::place_convoy() {
    create_units_plr3(state_, run_, rng_rules());
}

std::string HeadlessBattle::terrain_map(bool road) const {
    const Board& b = state_.board;
    std::string out;
    for (int row = 0; row < b.grid_height; ++row) {
        for (int col = 0; col < b.grid_width; ++col) {
            const o_cell* c = b.at(col, row);
            if (!c) {
                out += '.';
            } else if (road && c == b.road_stop) {
                out += 'T';
            } else if (road && c->on_road()) {
                out += '#';
            } else {
                out += c->type.letter.empty() ? std::string("?") : c->type.letter;
            }
        }
        out += '\n';
    }
    return out;
}

std::string HeadlessBattle::hand_codes() const {
    std::string s;
    for (const Unit& u : state_.hand()) s += u.letter;
    return s;
}

std::string HeadlessBattle::tile_codes() const {
    std::string s;
    for (const Tile& t : state_.tiles()) s += t.letter;
    return s;
}

std::string HeadlessBattle::spell_codes() const {
    std::string s;
    for (const Spell& sp : state_.spellbook) s += sp.letter;
    return s;
}

}  // namespace kv
