/*
 * Writes the battle out as one text, cells first, then the two pools, the logs and the hand, and
 * hashes it into hex. Lists are written in their stored order, so the same items in another order
 * can give another digest.
 */
#include "battle/results/state_checksum.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "battle/board/cell.h"
#include "battle/controller/o_game.h"
#include "battle/units/o_unit.h"

namespace kv {

std::string state_checksum(const o_game& g) {
    const BattleState& b = g.st;
    std::ostringstream os;
    os << b.game_phase << '|' << b.game_turn << '|' << b.mana << '|' << b.energy_sparks << '|'
       << b.board.grid_width << 'x' << b.board.grid_height << '|';
    for (const o_cell* c : b.board.all_cells) {
        os << c->grid_x << ',' << c->grid_y << ',' << c->type.letter << ',' << c->halfroad[1]
           << c->halfroad[2] << ',' << c->chest_id;
        if (const o_unit* u = c->unit) {
            os << ',' << u->type.letter << ',' << u->player << ',' << u->current_hp << ','
               << u->current_armor;
        }
        os << ';';
    }
    for (const Zoloto& z : b.zoloto_pool) os << z.status;
    os << '/';
    for (const Chest& c : b.chest_pool) os << c.status;
    os << '|' << b.frags << '|' << b.frags_all_sides << '|' << b.casted << '|';
    for (const Unit& u : b.hand()) os << u.letter;
    // FNV-1a, 64 bits.
    std::uint64_t h = 1469598103934665603ull;
    for (const char ch : os.str()) {
        // The cast keeps a byte above 127 from being sign-extended, which would disturb the upper
        // bits of h where char is signed.
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;
    }
    // Padding with zeros fixes the length at 16 digits.
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace kv
