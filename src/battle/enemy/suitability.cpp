/*
 * Marks each cell of the board for the actions a player may take on it, writing the answers into
 * the cells' own fields and returning none of them. The passes read the live battle state, so
 * marks are out of date once units, tiles, sparks or the phase change, and the pass has to run
 * again. The "but_not" fields carry a second answer for cells refused under particular conditions.
 * The remaining functions set a unit's colour, facing and attack zone, and decide which skill-tree
 * achievements are due.
 */
#include "battle/enemy/suitability.h"

#include <algorithm>

#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"

namespace kv {

namespace {

// The range test comes before the cast, so a unit of player 0 or below cannot become a huge index.
// A result of 0 means the cell under this unit may not be changed.
int allowance(const BattleState& b, const o_unit* u) {
    if (!u || u->player < 1 || u->player > 3) return 0;
    return b.can_change_cells_under[static_cast<std::size_t>(u->player)];
}

// Steps 1 to 50 take the fixed cell tables; step 0 and steps from 51 on follow the ordinary rules.
bool in_tutorial(const BattleState& b) {
    return b.tutor_scenario_step > 0 && b.tutor_scenario_step <= 50;
}

struct TutorCell {
    int step_lo, step_hi, col, row;
};

// Both ends of a step range count: {41, 42, 1, 1} matches column 1, row 1 on steps 41 and 42.
bool tutor_cell(const TutorCell* table, std::size_t n, int step, const o_cell* c) {
    for (std::size_t i = 0; i < n; ++i) {
        const TutorCell& t = table[i];
        if (step >= t.step_lo && step <= t.step_hi && c->grid_x == t.col && c->grid_y == t.row) {
            return true;
        }
    }
    return false;
}

// A tutorial step without a row here offers no deploy cell at all: on step 30 every mark stays 0.
constexpr TutorCell kTutorDeploy[] = {{21, 21, 1, 5}, {41, 42, 1, 1}, {41, 42, 2, 0}};
constexpr TutorCell kTutorTiles[] = {
    {22, 22, 5, 3}, {32, 32, 4, 4}, {41, 42, 3, 1}, {41, 42, 4, 0}};

int band_depth(const BattleState& b) {
    return b.game_phase == 5 ? b.start_deploy_distance : b.deploy_distance;
}

}  // namespace

// A depth of 0 or less is an empty band (an offset of 0 would find no cell and so admit every
// cell of the board).
bool in_deploy_band(const o_cell* c, int depth) {
    // With depth 3, the first three cells of a row have no cell three steps to their left and
    // pass; the fourth finds the first one and fails.
    return depth > 0 && shift_cell(c, -depth, 0) == nullptr;
}

// Answers for the hand as a whole: one unit that fits is enough, and an empty hand leaves every
// mark at 0. It compares against spawn_preferences, while check_for_deploy_type uses the preferred
// and unpreferred masks.
void check_for_deploy(BattleState& b) {
    const int d = band_depth(b);
    for (o_cell* c : b.board.all_cells) {
        // Cleared before the skips below, so a cell that has since been occupied loses its old
        // mark.
        c->suits_for_spawn1 = 0;
        if (c->unit || c->chest_id != 0) continue;
        if (!in_deploy_band(c, d) && c->magically_deploy_zone == 0) continue;
        for (const Unit& u : b.hand()) {
            if (shares_bit(c->type.passability, u.spawn_preferences)) {
                c->suits_for_spawn1 = 1;
                break;
            }
        }
    }
}

void check_for_deploy_type(BattleState& b, const Unit& kind) {
    const int d = band_depth(b);
    // A separate clearing loop, because the tutorial branch returns early and must not leave spark
    // marks from an earlier call.
    for (o_cell* c : b.board.all_cells) {
        c->suits_for_spawn1 = c->suits_for_spawn1_for_sparks = 0;
        c->suits_for_spawn1_for_sparks_but_not = 0;
    }
    if (in_tutorial(b)) {
        for (o_cell* c : b.board.all_cells) {
            if (tutor_cell(kTutorDeploy, std::size(kTutorDeploy), b.tutor_scenario_step, c)) {
                c->suits_for_spawn1 = 1;
            }
        }
        return;
    }
    const int sparks = b.energy_sparks;
    // Phase 5 lifts the limit of one successful magic deploy.
    const bool free_left = b.magic_deploy_succ == 0 || b.game_phase == 5;
    for (o_cell* c : b.board.all_cells) {
        if (c->unit || c->chest_id != 0) continue;
        const int pass = c->type.passability;
        if (in_deploy_band(c, d) || c->magically_deploy_zone == 1) {
            if (shares_bit(pass, kind.preferred_passability | kind.unpreferred_passability)) {
                // Inside the zone either passability mask will do; outside it, only preferred
                // ground counts, and only for kinds with deploy_outside_zone.
                c->suits_for_spawn1 = 1;
            }
        } else if (kind.deploy_outside_zone && shares_bit(pass, kind.preferred_passability)) {
            // The two spark marks exclude each other. With 2 sparks and no magic deploy yet, the
            // first is set; with 1 spark, the second. With 6 sparks after one deploy in phase 0,
            // free_left is false and only the second is set. With 3 sparks in that same state
            // neither is.
            if (free_left && sparks >= 2) c->suits_for_spawn1_for_sparks = 1;
            if (sparks < 2 || (sparks == 6 && b.magic_deploy_succ == 1 && b.game_phase == 0)) {
                c->suits_for_spawn1_for_sparks_but_not = 1;
            }
        }
    }
}

void check_for_cell_magic(BattleState& b) {
    for (o_cell* c : b.board.all_cells) {
        c->suits_for_cell_magic_all_types = c->protected_by_unit == 0 ? 1 : 0;
        c->suits_for_cell_magic_but_not = c->protected_by_unit;
        // An occupied cell whose unit has allowance 0 loses the mark without gaining the "but_not"
        // one, which here mirrors protection alone.
        if (c->unit && allowance(b, c->unit) == 0) c->suits_for_cell_magic_all_types = 0;
    }
}

// Each cell starts as suitable and the tests below can only take that away. Their order matters,
// since later tests look at the mark left by earlier ones.
void check_for_cell_magic_type(BattleState& b, const Tile& tile) {
    if (in_tutorial(b)) {
        for (o_cell* c : b.board.all_cells) {
            c->suits_for_cell_magic =
                tutor_cell(kTutorTiles, std::size(kTutorTiles), b.tutor_scenario_step, c) ? 1 : 0;
        }
        return;
    }
    for (o_cell* c : b.board.all_cells) {
        c->suits_for_cell_magic = 1;
        c->suits_for_cell_magic_but_not = 0;
        if (tile.road_breaker && c->on_road()) {
            c->suits_for_cell_magic = 0;
            // On an occupied road cell the second mark is left to the unit test below, which also
            // knows the allowance.
            if (!c->unit) c->suits_for_cell_magic_but_not = 1;
        }
        if (c->unit) {
            const Unit& k = c->unit->type;
            const int allowed = allowance(b, c->unit);
            // The new tile must still be ground the standing unit can occupy, preferred or not.
            if (!shares_bit(tile.passability,
                            k.preferred_passability | k.unpreferred_passability) ||
                allowed == 0) {
                c->suits_for_cell_magic = 0;
            }
            // Covers a refusal by the road test as well as by the unit test, but only for
            // allowance 1.
            if (c->suits_for_cell_magic == 0 && allowed == 1) c->suits_for_cell_magic_but_not = 1;
        }
        // Laying the same tile again would change nothing, so the cell is refused without setting
        // the second mark.
        if (c->type.letter == tile.letter) c->suits_for_cell_magic = 0;
        // Tested last, so protection is given as the reason only for a cell that passed everything
        // else.
        if (c->suits_for_cell_magic == 1 && c->protected_by_unit == 1) {
            c->suits_for_cell_magic = 0;
            if (!c->unit) c->suits_for_cell_magic_but_not = 1;
        }
    }
}

void check_for_unit_magic(BattleState& b) {
    for (o_cell* c : b.board.all_cells) {
        c->suits_for_unit_magic = c->suits_for_unit_magic_but_not = 0;
        const o_unit* u = c->unit;
        if (u && u->player == 1 && u->type.road_user == 0 && u->type.cant_be_targeted == 0) {
            c->suits_for_unit_magic = 1;
        }
    }
}

// The general pass has to run first, as this one only narrows its marks. A cell refused there gets
// neither mark; one refused here for its ground moves to "but_not".
void check_for_unit_magic_type(BattleState& b, const Unit& kind) {
    check_for_unit_magic(b);
    const int masks = kind.preferred_passability | kind.unpreferred_passability;
    for (o_cell* c : b.board.all_cells) {
        if (c->suits_for_unit_magic == 1 && !shares_bit(c->type.passability, masks)) {
            c->suits_for_unit_magic = 0;
            c->suits_for_unit_magic_but_not = 1;
        }
    }
}

// The low three bits of cell_filter admit units of players 1 to 3, and kOccEmpty admits empty
// cells. cell_type_filter mixes passability bits with extra flags.
void check_for_spell(BattleState& b, int cell_filter, int cell_type_filter,
                     const std::string& effect) {
    // An effect shorter than six characters compares unequal, so it needs no length check.
    const bool plants = effect.compare(0, 6, "plant_") == 0;
    for (o_cell* c : b.board.all_cells) {
        c->ready_for_spell = 0;
        bool ok = false;
        if (!c->unit) {
            // A road cell needs kPassRoad in the filter even when another passability bit matches.
            ok = (cell_filter & kOccEmpty) && shares_bit(cell_type_filter, c->type.passability) &&
                 (!c->on_road() || (cell_type_filter & kPassRoad)) &&
                 !(c->chest_id != 0 && (cell_type_filter & kFilterRefuseChest));
        } else {
            const int p = c->unit->player;
            // Player 2 is tested with 1 << 1, the value 2; the range test first keeps the shift
            // count valid.
            const bool filter_admits = p >= 1 && p <= 3 && (cell_filter & (1 << (p - 1)));
            // The ground under a unit is not tested, only its owner and whether it can be
            // targeted.
            ok = filter_admits && (c->unit->type.cant_be_targeted == 0 ||
                                   (cell_type_filter & kFilterAdmitUntargetable));
        }
        if (ok && plants && c->protected_by_unit == 1) ok = false;
        c->ready_for_spell = ok ? 1 : 0;
    }
}

void check_for_evac_zone(BattleState& b) {
    for (o_cell* c : b.board.all_cells) {
        // Index 1 marks the right end of each row and index 2 the left end.
        c->suits_for_evac[1] = shift_cell(c, 1, 0) ? 0 : 1;
        c->suits_for_evac[2] = shift_cell(c, -1, 0) ? 0 : 1;
    }
}

void choose_unit_color(o_unit& u) {
    if (u.player >= 1 && u.player <= 3) {
        const Rgb c = constants().side_color[static_cast<std::size_t>(u.player)];
        // Packs red into the high byte: 255, 128, 0 becomes 0xFF8000. Other player numbers keep
        // the colour they had.
        u.order_color = static_cast<std::uint32_t>((c.r << 16) | (c.g << 8) | c.b);
    }
    u.dir = u.side == 2 ? -1 : 1;
    u.image_xscale = u.dir;
}

// Reads dir, so the facing has to be set before this call.
void choose_unit_atk_zones(o_unit& u) {
    Unit& t = u.type;
    if (t.attack_cells_pos.empty() && t.attack_cells_neg.empty()) return;
    // Asked every frame; mostly the zone in place is the one chosen already.
    if (t.vigilant) {
        const auto& p = t.attack_cells_pos;
        const auto& n = t.attack_cells_neg;
        const auto& z = t.attack_cells;
        // The size test must come first: it keeps both comparisons inside the current zone list.
        if (z.size() == p.size() + n.size() && std::equal(p.begin(), p.end(), z.begin()) &&
            std::equal(n.begin(), n.end(), z.begin() + static_cast<std::ptrdiff_t>(p.size()))) {
            return;
        }
    } else if (t.attack_cells == (u.dir > 0 ? t.attack_cells_pos : t.attack_cells_neg)) {
        return;
    }
    t.attack_cells.clear();
    if (t.vigilant) {
        t.attack_cells = t.attack_cells_pos;
        t.attack_cells.insert(t.attack_cells.end(), t.attack_cells_neg.begin(),
                              t.attack_cells_neg.end());
    } else {
        t.attack_cells = u.dir > 0 ? t.attack_cells_pos : t.attack_cells_neg;
    }
}

std::vector<std::string> heroes_achievements_due(int hero,
                                                 const std::vector<SkillNodeState>& tree) {
    // A predicate that matches no node counts as all bought.
    auto all_bought = [&tree](auto pred) {
        for (const SkillNodeState& n : tree) {
            if (pred(n) && n.locked != 0) return false;
        }
        return true;
    };
    const bool low = all_bought([](const SkillNodeState& n) { return n.line < 3; });
    const bool high = all_bought([](const SkillNodeState& n) { return n.line > 3; });
    static const char* kHalves[6][2] = {{"", ""},
                                        {"ach_alf_might", "ach_alf_magic"},
                                        {"ach_brev_summ", "ach_brev_supp"},
                                        {"ach_brev2_life", "ach_brev2_death"},
                                        {"ach_oggri_wits", "ach_oggri_strong"},
                                        {"ach_tosha_up", "ach_tosha_down"}};
    std::vector<std::string> due;
    if (hero >= 1 && hero <= 5) {
        if (low) due.emplace_back(kHalves[hero][0]);
        if (high) due.emplace_back(kHalves[hero][1]);
    } else if (hero == 6) {
        if (all_bought([](const SkillNodeState& n) { return n.effect == "zoloto_total"; })) {
            due.emplace_back("ach_timeless_lives");
        }
    } else if (hero == 7) {
        // Adds up the negative money values of bought nodes. The limit is strict: -1000 and -500
        // give -1500, which is not enough.
        double spent = 0;
        for (const SkillNodeState& n : tree) {
            if (n.locked == 0 && n.effect == "money" && n.value < 0) spent += n.value;
        }
        if (spent < -1500) due.emplace_back("ach_carl_golden");
    } else if (hero == 8) {
        // This hero's talents are read from the globals; the tree is not consulted.
        if (globals().alma_gives_vigilance != 0 && globals().alma_has_armor != 0) {
            due.emplace_back("ach_alma_talents");
        }
    }
    return due;
}

void check_heroes_achivs(int hero, const std::vector<SkillNodeState>& tree) {
    for (const std::string& id : heroes_achievements_due(hero, tree)) unlock_achievement(id);
}

}  // namespace kv
