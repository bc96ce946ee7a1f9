/*
 * Chooses where an enemy unit enters the board and places it there. A search first marks the cells
 * the kind can spawn on and the cells side 1 can strike, then sorts the candidates into six lists
 * by the turn on which a hypothetical walk would bring a target into reach. The mode digit and the
 * battle's spawn tuning pick the list, and a cell is taken from it. The lists, the leftover
 * candidates and the last path are shared through BattleState and BattleMarks and overwritten by
 * each search, so the marking passes must run for the same kind just before it.
 */
#include "battle/enemy/enemy_ai.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "battle/controller/helpers.h"
#include "battle/controller/replan.h"
#include "battle/enemy/danger.h"
#include "battle/enemy/suitability.h"
#include "battle/units/boosts.h"
#include "battle/units/movement.h"
#include "platform/rng.h"
#include "rules/code_string.h"

namespace kv {

namespace {

bool holds_road_user(const o_cell* c) {
    return c && c->unit && !c->unit->destroyed() && c->unit->type.road_user;
}

int mode_number(char mode) {
    // Anything that is not a digit counts as mode 0.
    return mode >= '0' && mode <= '9' ? mode - '0' : 0;
}

std::vector<o_cell*>& good_list(BattleState& b, int m) {
    if (b.good_cells.size() < 6) b.good_cells.resize(6);
    // Clamping lets callers add tuning offsets freely: index -2 reads list 0 and index 7 reads
    // list 5.
    return b.good_cells[static_cast<std::size_t>(std::clamp(m, 0, 5))];
}

CellList zone_for(const Unit& kind, bool vigilant) {
    // Without vigilance a unit covers only its attack_cells_neg side; a vigilant one covers both,
    // and an offset present in both lists then appears twice.
    if (!vigilant) return kind.attack_cells_neg;
    CellList z = kind.attack_cells_pos;
    z.insert(z.end(), kind.attack_cells_neg.begin(), kind.attack_cells_neg.end());
    return z;
}

// The convoy members' indices in the road (convoy, boss) or among the sites (defence); every
// site in a capture mission.
std::vector<int> target_indices(const BattleState& b) {
    std::vector<int> out;
    const Board& bd = b.board;
    if (b.mission_type == 'H') {
        for (std::size_t i = 0; i < bd.zoloto_spawn_zones.size(); ++i) {
            out.push_back(static_cast<int>(i));
        }
        return out;
    }
    // Positions whose road user is gone or destroyed drop out, so the result may be empty.
    const auto& list = b.mission_type == 'D' ? bd.zoloto_spawn_zones : bd.road_cells;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (holds_road_user(list[i])) out.push_back(static_cast<int>(i));
    }
    return out;
}

o_cell* target_cell(const BattleState& b, int i) {
    // Must pick the same list as target_indices for each mission type, because the indices mean
    // nothing in the other one.
    const auto& list = b.mission_type == 'C' || b.mission_type == 'B' ? b.board.road_cells
                                                                      : b.board.zoloto_spawn_zones;
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(i)];
}

std::array<o_cell*, 3> first_three(const BattleState& b, const std::vector<int>& idx) {
    // Unused places stay null, which ai_attack_check never matches.
    std::array<o_cell*, 3> t{nullptr, nullptr, nullptr};
    for (std::size_t k = 0; k < 3 && k < idx.size(); ++k) t[k] = target_cell(b, idx[k]);
    return t;
}

int count_hipotetic(const Unit& kind, const CellList& zone, const o_cell* cell) {
    int n = 0;
    for (const cell_xy& off : zone) {
        const o_cell* c = shift_cell(cell, off.x, off.y);
        // Sight ignores units here, because the occupants will have moved by the turn being
        // imagined.
        if (holds_road_user(c) && strike_test(kind, cell, c, true, nullptr)) ++n;
    }
    return n;
}

bool hipotetic_stop(const Unit& kind, const o_cell* c) {
    if (!shift_cell(c, -1, 0)) return true;  // the enemy's exit edge
    return kind.road_user && c->board && c == c->board->road_stop;
}

o_cell* hipotetic_next(const Unit& kind, const o_cell* c) {
    // The tie between the two diagonal steps goes to the one nearer the middle line: with the line
    // at 4, a unit in row 6 tries offset -1 before +1, while one on the line tries +1 first.
    const int toward_middle = c->board && c->grid_y > c->board->grid_middleline ? -1 : 1;
    o_cell* const cand[3] = {shift_cell(c, -1, 0), shift_cell(c, -1, toward_middle),
                             shift_cell(c, -1, -toward_middle)};
    // Preferred terrain in any of the three directions beats unpreferred terrain straight ahead. A
    // cell that is neither is not entered, and occupants are not looked at.
    for (int pass = 0; pass < 2; ++pass) {
        for (o_cell* n : cand) {
            if (!n) continue;
            if (pass == 0 ? terrain_preferred(kind, n) : terrain_unpreferred(kind, n)) return n;
        }
    }
    return nullptr;
}

std::vector<o_cell*> plan_hipotetic(const Unit& kind, o_cell* cell, bool is_static, bool vigilant) {
    std::vector<o_cell*> path{cell};
    // A null start comes back as a path holding one null, so callers can rely on the path having
    // an entry.
    if (!cell) return path;
    const CellList zone = zone_for(kind, vigilant);
    const int speed = is_static ? 0 : std::abs(kind.move_speed);
    // A unit that already reaches a target does not move at all.
    if (count_hipotetic(kind, zone, cell) > 0) return path;
    // The path holds the start plus at most one cell per point of speed, so speed 3 gives up to
    // four cells. A static unit has speed 0 and keeps just the start.
    for (int i = 0; i < speed; ++i) {
        const o_cell* last = path.back();
        if (hipotetic_stop(kind, last)) break;
        o_cell* next = hipotetic_next(kind, last);
        if (!next) break;
        path.push_back(next);
        // The unpreferred cell is entered first and ends the walk there, so it still belongs to
        // the path.
        if (kind.stop_on_unpreferred && terrain_unpreferred(kind, next)) break;
        if (count_hipotetic(kind, zone, next) > 0) break;
    }
    return path;
}

double distance(const o_cell* a, const o_cell* b) {
    return std::hypot(a->base_x - b->base_x, a->base_y - b->base_y);
}

std::vector<o_cell*> spawn_cells(const BattleState& b) {
    std::vector<o_cell*> out;
    // Takes every cell marked for the last checked kind, including those beside the convoy that
    // ai_find_good_cells leaves out.
    for (o_cell* c : b.board.all_cells) {
        if (c->suits_for_spawn2_type == 1) out.push_back(c);
    }
    return out;
}

o_cell* draw(const std::vector<o_cell*>& list) {
    // The bound below is the last valid index, which would be -1 for an empty list.
    if (list.empty()) return nullptr;
    const auto i = rng_rules().irandom(static_cast<std::int64_t>(list.size()) - 1);
    return list[static_cast<std::size_t>(i)];
}

void add_timed_boosts(BattleUnit& u, const AiDurations& d) {
    // A duration of 0 means the unit gets no such boost at all, not one that ends at once.
    if (d.vigilant > 0) u.boosts.push_back(Boost{"vigilant", d.vigilant, 0});
    if (d.static_turns > 0) u.boosts.push_back(Boost{"static", d.static_turns, 0});
}

void after_placing(BattleRules& r, BattleUnit& u) {
    // The list index is 1-based and the card index 0-based. The caller must have set the index to
    // the entry being deployed.
    r.vis().bind_deploy_card(u, r.marks.ai_deploy_list_index - 1);
    // A new unit can change the plans of the others, so everything is planned again before stops
    // and the evacuation zone are worked out.
    replan_all(r);
    unit_move_find_all_stops(*r.units);
    check_for_evac_zone(r.state());
}

}  // namespace

// Gives the offsets to add to the requested mode, in the order the lists are tried. For mode 2,
// NORM tries lists 2, 3, 4, 1, 5, 0, while HARD tries 2, 1, 3, 0, 4 and then 0 again after
// clamping. Easier settings lean to higher lists, where the first attack comes later. An unknown
// name is treated as NORM.
const std::array<int, 6>& tune_path(const std::string& mode) {
    static const std::array<int, 6> kEasiest{0, 1, 2, 3, 4, 5};
    static const std::array<int, 6> kEasy{0, 1, 2, 3, -1, -2};
    static const std::array<int, 6> kNorm{0, 1, 2, -1, 3, -2};
    static const std::array<int, 6> kHard{0, -1, 1, -2, 2, -3};
    static const std::array<int, 6> kHardest{0, -1, -2, -3, -4, -5};
    if (mode == "EASIEST") return kEasiest;
    if (mode == "EASY") return kEasy;
    if (mode == "HARD") return kHard;
    if (mode == "HARDEST") return kHardest;
    return kNorm;
}

AiDurations ai_deploy_durations(const BattleRules& r, const Unit& kind, int mode) {
    if (!r.has_battle()) return {};
    const BattleState& b = r.state();
    const int turn = b.game_turn;
    const int len = b.board.road_length;
    switch (b.mission_type) {
        case 'D':
            return {};
        case 'H':
            if (kind.is_ranged_for_ambush) return {kBoostForever, kBoostForever};
            // For mode 3 placed on turn 1 this leaves 2 turns; once the turn has reached the mode
            // it leaves 0.
            return {0, std::max(0, mode - turn)};
        default:
            if (!kind.is_ranged_for_ambush) return {};
            if (kind.attack_type == "melee_ranged") {
                // On a road of 8 at turn 1 this gives 2 turns, and the other ranged kinds below
                // get 3. The lower bound of 0 matters late in the battle, when the difference
                // turns negative.
                return {kBoostForever, std::max(0, len - 5 - turn)};
            }
            return {kBoostForever, std::max(0, len - 4 - turn)};
    }
}

// Goes by attack_type alone and ignores the mission type and is_ranged_for_ambush, so its result
// can differ from ai_deploy_durations for the same kind.
AiDurations ai_plain_durations(const BattleRules& r, const Unit& kind) {
    if (!r.has_battle()) return {};
    const BattleState& b = r.state();
    const int turn = b.game_turn;
    const int len = b.board.road_length;
    if (kind.attack_type == "melee_ranged") return {kBoostForever, std::max(0, len - 5 - turn)};
    if (kind.attack_type == "ranged") return {kBoostForever, std::max(0, len - 4 - turn)};
    return {};
}

bool check_for_spawn_type(const o_cell* c, const Unit& kind) {
    // One common bit is enough: a kind that accepts several terrains may spawn on any of them.
    return c && shares_bit(c->type.passability, kind.spawn_preferences);
}

void check_for_magic2_type(BattleRules& r, const Unit& kind) {
    if (!r.has_battle()) return;
    BattleState& b = r.state();
    check_for_deploy(b);
    for (o_cell* c : b.board.all_cells) {
        const bool shows_decal = !c->decal2.empty() && c->decal2 != kNoSprite;
        // Chests, visible decals, the road stop, occupied cells and cells marked for side 1 are
        // ruled out whatever the kind prefers.
        const bool blocked = c->suits_for_spawn1 == 1 || shows_decal || c->chest_id != 0 ||
                             c == b.board.road_stop || c->unit != nullptr;
        // The mark is overwritten for each kind, so it is valid only for the kind checked last.
        c->suits_for_spawn2_type = !blocked && check_for_spawn_type(c, kind) ? 1 : 0;
    }
}

void check_for_safety_for_plr2(BattleRules& r) {
    if (!r.has_battle()) return;
    // The loop below reads step_order, so the plans have to be current first.
    replan_all(r);
    for (const o_cell* c : r.state().board.all_cells) r.marks.at(c).safe_for_plr2 = 1;
    for (BattleUnit* u : rules_units(r)) {
        if (u->side != 1 || !u->cell || u->type.attack_cells.empty()) continue;
        std::vector<o_cell*> path = u->step_order;
        if (path.empty()) path.push_back(u->cell);
        for (const o_cell* s : path) {
            for (const cell_xy& off : u->type.attack_cells) {
                const o_cell* c = shift_cell(s, off.x, off.y);
                // One possible strike from any step makes the cell unsafe. Unlike the hypothetical
                // searches, this test lets units block the line of sight.
                if (c && strike_test(u->type, s, c, false, u)) r.marks.at(c).safe_for_plr2 = 0;
            }
        }
    }
}

std::vector<o_cell*> ai_target_cells(const BattleRules& r) {
    if (!r.has_battle()) return {};
    std::vector<o_cell*> out;
    const BattleState& b = r.state();
    for (int i : target_indices(b)) {
        if (o_cell* c = target_cell(b, i)) out.push_back(c);
    }
    return out;
}

void ai_unit_move_planning_hipotetic(BattleRules& r, const Unit& kind, o_cell* cell, bool is_static,
                                     bool vigilant) {
    // Replaces the path kept from the previous search.
    r.marks.step_order = plan_hipotetic(kind, cell, is_static, vigilant);
}

int ai_attack_hipotetic(const Unit& kind, const o_cell* cell, bool vigilant) {
    return count_hipotetic(kind, zone_for(kind, vigilant), cell);
}

int ai_attack_check(const Unit& kind, const o_cell* cell, const o_cell* t1, const o_cell* t2,
                    const o_cell* t3, bool vigilant) {
    int sum = 0;
    for (const cell_xy& off : zone_for(kind, vigilant)) {
        const o_cell* c = shift_cell(cell, off.x, off.y);
        // Skipping null cells here also keeps an absent target, which is null, from matching an
        // offset that leaves the board.
        if (!c || !strike_test(kind, cell, c, true, nullptr)) continue;
        // Each target has its own weight, so reaching the first and third gives 5. A vigilant zone
        // that lists an offset twice adds that weight twice, so the callers here only test for a
        // result above 0.
        if (c == t1) sum += 1;
        if (c == t2) sum += 2;
        if (c == t3) sum += 4;
    }
    return sum;
}

// Fills good_cells[m] with the candidates that could first attack on the m-th turn from now, and
// leaves the rest in ai_all_cells. It relies on suits_for_spawn2_type and safe_for_plr2 as they
// stand. The returned text holds the six list sizes and then the number left over, such as "3 2 0
// 0 1 0 7".
std::string ai_find_good_cells(BattleRules& r, const Unit& kind, int static_turns, int vigilant) {
    if (!r.has_battle()) return "";
    BattleState& b = r.state();
    BattleMarks& mk = r.marks;
    b.good_cells.assign(6, {});
    mk.ai_all_cells.clear();
    const std::vector<int> targets = target_indices(b);
    const char mission = b.mission_type;
    const bool on_road = mission == 'C' || mission == 'B';

    for (o_cell* c : b.board.all_cells) {
        if (c->suits_for_spawn2_type != 1) continue;
        bool next_to_convoy = false;
        // A candidate with a convoy member on any of its six sides is dropped for all modes.
        for (int d = 1; d <= 6; ++d) {
            next_to_convoy = next_to_convoy || holds_road_user(neighbour_in_direction(c, d));
        }
        if (!next_to_convoy) mk.ai_all_cells.push_back(c);
    }

    // Paths per candidate and turn, shared by the modes: turn t's walk starts where turn t-1's
    // ended, whatever mode asks.
    std::unordered_map<const o_cell*, std::vector<std::vector<o_cell*>>> paths;
    auto path_of = [&](o_cell* cand, int m) -> const std::vector<o_cell*>& {
        auto& chain = paths[cand];
        // Asking for turn 2 also plans turns 0 and 1 if they are not there yet, since each walk
        // starts at the last cell of the one before.
        while (static_cast<int>(chain.size()) <= m) {
            const int t = static_cast<int>(chain.size());
            o_cell* from = t == 0 ? cand : chain.back().back();
            // Boosts run out along the chain: with static_turns 2 the unit stands on turns 0 and 1
            // and walks from turn 2.
            chain.push_back(plan_hipotetic(kind, from, static_turns > t, vigilant > t));
        }
        mk.step_order = chain[static_cast<std::size_t>(m)];
        return chain[static_cast<std::size_t>(m)];
    };

    const int road_len = std::min(b.board.road_length, static_cast<int>(b.board.road_cells.size()));
    for (int m = 0; m <= 5; ++m) {
        std::vector<o_cell*> good;
        if (mission == 'H') {
            // In this mission the digit names a site, not a turn: modes 1 to 4 stand for the first
            // four sites, and lists 0 and 5 stay empty.
            if (m < 1 || m > 4) continue;
            const auto& sites = b.board.zoloto_spawn_zones;
            o_cell* site = static_cast<int>(sites.size()) >= m ? sites[m - 1] : nullptr;
            // The targets are the three neighbouring cells at offset -1 from the site, which a
            // unit may stand on or strike.
            o_cell* t1 = site ? shift_cell(site, -1, 0) : nullptr;
            o_cell* t2 = site ? shift_cell(site, -1, -1) : nullptr;
            o_cell* t3 = site ? shift_cell(site, -1, 1) : nullptr;
            for (o_cell* c : mk.ai_all_cells) {
                const bool is_target = c && (c == t1 || c == t2 || c == t3);
                // Only cells level with the site or on its lower-x side qualify. The strike is
                // tested from the candidate itself, without any walk.
                if (is_target || (site && c->base_x <= site->base_x &&
                                  ai_attack_check(kind, c, t1, t2, t3, true) > 0)) {
                    good.push_back(c);
                }
            }
        } else {
            std::vector<int> idx;
            for (int i : targets) {
                if (!on_road) {
                    // Sites do not move, so every turn aims at the same cells.
                    idx.push_back(i);
                } else if (i + m < road_len - 1) {
                    idx.push_back(i + m);
                }
            }
            if (idx.empty()) continue;
            const std::array<o_cell*, 3> t = first_three(b, idx);
            // Two rounds put the safe cells ahead of the unsafe ones, which decides ties when the
            // caller compares distances.
            for (int want_safe = 1; want_safe >= 0; --want_safe) {
                for (o_cell* c : mk.ai_all_cells) {
                    if (mk.safe_for_plr2(c) != want_safe) continue;
                    // Any step of that turn's walk counts, not just its end.
                    for (o_cell* s : path_of(c, m)) {
                        if (ai_attack_check(kind, s, t[0], t[1], t[2], vigilant > m) > 0) {
                            good.push_back(c);
                            break;
                        }
                    }
                }
            }
        }
        for (o_cell* c : good) {
            // Removing claimed cells puts each candidate in the lowest list that fits. It has to
            // wait until here because the loops above walk ai_all_cells.
            mk.ai_all_cells.erase(std::find(mk.ai_all_cells.begin(), mk.ai_all_cells.end(), c));
        }
        b.good_cells[static_cast<std::size_t>(m)] = std::move(good);
    }

    std::string text;
    for (const auto& g : b.good_cells) text += std::to_string(g.size()) + " ";
    return text + std::to_string(mk.ai_all_cells.size());
}

AiCellChoice ai_find_random_cell_for_deploy(BattleRules& r, const Unit& kind, char mode,
                                            int static_turns, int vigilant) {
    if (!r.has_battle()) return {};
    BattleState& b = r.state();
    const std::string text = ai_find_good_cells(r, kind, static_turns, vigilant);
    const int m = mode_number(mode);
    const std::string digit(1, static_cast<char>('0' + m));

    if (b.mission_type == 'H') {
        std::vector<o_cell*> weighted;
        // Without this test, good_list would clamp modes 6 to 9 to list 5; they go to the random
        // fallback instead.
        if (m <= 5) {
            const auto& g = good_list(b, m);
            for (std::size_t i = 0; i < g.size(); ++i) {
                // The first three cells get three tickets each: with five cells there are 11
                // tickets, so each of the first three has a 3 in 11 chance and the others 1 in 11.
                const int copies = i < 3 ? 3 : 1;
                for (int k = 0; k < copies; ++k) weighted.push_back(g[i]);
            }
        }
        if (o_cell* c = draw(weighted)) return {c, text + "\n" + digit};
        if (o_cell* c = draw(spawn_cells(b))) return {c, text + " Random"};
        return {nullptr, text + " -"};
    }

    std::vector<o_cell*> convoy;
    for (int i : target_indices(b)) {
        if (o_cell* c = target_cell(b, i)) convoy.push_back(c);
    }
    // With no convoy member left there is nothing to measure distance to, so no cell is offered.
    if (convoy.empty()) return {nullptr, text + " -"};
    if (convoy.size() > 3) convoy.resize(3);

    // Late in the battle list 0 is closed: on a grid of height 8, from turn 4 on, a request for
    // mode 0 starts at list 1.
    const int low = b.mission_type != 'D' && b.game_turn > b.board.grid_height - 5 ? 1 : 0;
    for (int off : tune_path(b.spawn_tune_mode)) {
        // Clamping may visit a list twice, which is harmless, since a second visit only happens if
        // the first found it empty.
        const int i = std::clamp(m + off, low, 5);
        const auto& g = good_list(b, i);
        std::vector<o_cell*> choice;
        for (o_cell* c : g) {
            if (r.marks.safe_for_plr2(c) == 1) choice.push_back(c);
        }
        // A single safe cell is not enough of a choice, so it then competes with the unsafe ones.
        if (choice.size() < 2) choice = g;
        o_cell* best = nullptr;
        double best_d = -1;
        for (o_cell* c : choice) {
            double nearest = std::numeric_limits<double>::max();
            for (const o_cell* t : convoy) nearest = std::min(nearest, distance(c, t));
            // Takes the cell whose nearest convoy member is farthest away: distances 80 and 90
            // beat 50 and 200, because 80 is more than 50. On a tie the earlier cell stays.
            if (nearest > best_d) {
                best_d = nearest;
                best = c;
            }
        }
        if (best) return {best, text + "\n" + digit + " " + std::to_string(i)};
    }

    const std::vector<o_cell*> all = spawn_cells(b);
    auto outside = [&](int upto) {
        std::vector<o_cell*> out;
        for (o_cell* c : all) {
            bool in = false;
            for (int k = 0; k <= upto; ++k) in = in || contains(good_list(b, k), c);
            if (!in) out.push_back(c);
        }
        return out;
    };
    // With no list usable, the draw first avoids cells that could attack on turn 0 or 1, then only
    // those of turn 0, and at last accepts any spawn cell.
    std::vector<o_cell*> pool = outside(1);
    if (pool.empty()) pool = outside(0);
    if (pool.empty()) pool = all;
    if (o_cell* c = draw(pool)) return {c, text + " Random"};
    return {nullptr, text + " -"};
}

BattleUnit* ai_deploy_unit(BattleRules& r, Unit kind, char mode) {
    if (!r.units || !r.units->state || !r.units->scene) return nullptr;
    // One search: a cell it finds is free and takes the unit, and a search that finds none
    // finds none again on the same board, so repeating it cannot help.
    check_for_magic2_type(r, kind);
    // Both marking passes must come before the search, which reads what they leave on the cells.
    check_for_safety_for_plr2(r);
    const AiDurations d = ai_deploy_durations(r, kind, mode_number(mode));
    const AiCellChoice pick =
        ai_find_random_cell_for_deploy(r, kind, mode, d.static_turns, d.vigilant);
    if (!pick.cell) return nullptr;
    // The kind is moved away here, so the durations and the search have to use it earlier.
    BattleUnit* u = create_battle_unit(*r.units, pick.cell, std::move(kind), 2);
    if (!u) return nullptr;
    r.marks.modeeeee[BattleMarks::key(*u)] = pick.mode;
    u->start_dropping();
    // The boosts go on before the refresh so that it takes them into account, and the attack zones
    // are chosen after it.
    add_timed_boosts(*u, d);
    choose_unit_color(*u);
    refresh_all_boosts(r);
    choose_unit_atk_zones(*u);
    after_placing(r, *u);
    return u;
}

int ai_unit_to_mode_compatibility(BattleRules& r, const Unit& kind, char mode) {
    if (!r.has_battle()) return -4;
    BattleState& b = r.state();
    const AiDurations d = b.mission_type == 'D' ? AiDurations{} : ai_plain_durations(r, kind);
    check_for_magic2_type(r, kind);
    // The safety marks are not renewed here. They only affect the order inside the lists, and this
    // method asks only whether a list is empty.
    ai_find_good_cells(r, kind, d.static_turns, d.vigilant);
    const std::array<int, 6>& path = tune_path(b.spawn_tune_mode);
    for (std::size_t p = 0; p < path.size(); ++p) {
        // The result is the position in the tuning path, so 0 is a perfect match and 5 the
        // poorest. With mode 1 under NORM and only list 0 filled, it is 3.
        if (!good_list(b, mode_number(mode) + path[p]).empty()) return static_cast<int>(p);
    }
    return -4;
}

BattleUnit* ai_deploy_unit_specified(BattleRules& r, Unit kind, int grid_x, int grid_y) {
    if (!r.units || !r.units->state || !r.units->scene) return nullptr;
    o_cell* cell = r.state().board.at(grid_x, grid_y);
    // The cell is given, so only an off-board or occupied one is refused; terrain, chests and
    // safety are not tested.
    if (!cell || cell->unit) return nullptr;
    const AiDurations d = ai_plain_durations(r, kind);
    BattleUnit* u = create_battle_unit(*r.units, cell, std::move(kind), 2);
    if (!u) return nullptr;
    // Filled when the next turn begins.
    u->current_armor = 0;
    u->current_hp = 0;
    add_timed_boosts(*u, d);
    refresh_all_boosts(r);
    choose_unit_color(*u);
    refresh_all_boosts(r);
    choose_unit_atk_zones(*u);
    after_placing(r, *u);
    return u;
}

std::optional<PlanEntry> ai_plan_entry(const BattleRules& r, int turn, int index) {
    if (!r.has_battle()) return std::nullopt;
    const BattleState& b = r.state();
    if (turn < 0 || index < 0) return std::nullopt;
    const auto t = static_cast<std::size_t>(turn);
    if (t >= b.ai_deploy_units_full_list.size()) return std::nullopt;
    const CodeString codes(CodeClass::Unit, b.ai_deploy_units_full_list[t]);
    // The index counts whole unit codes, not bytes, since a code may take several bytes in UTF-8.
    const std::string code = codes.at(static_cast<std::size_t>(index));
    if (code.empty()) return std::nullopt;
    std::optional<Unit> kind = unit_type(code);
    if (!kind) return std::nullopt;
    // Mode 0 stands in when the turn has no mode string, the string is too short or the character
    // is not a digit: with modes "03", index 1 gives 3 and index 2 gives 0.
    PlanEntry e{std::move(*kind), '0'};
    if (t < b.ai_deploy_modes_full_list.size()) {
        const std::string& modes = b.ai_deploy_modes_full_list[t];
        const auto i = static_cast<std::size_t>(index);
        if (i < modes.size() && modes[i] >= '0' && modes[i] <= '9') e.mode = modes[i];
    }
    return e;
}

void unitpool_2_reshuffle(BattleRules& r) {
    if (!r.has_battle()) return;
    BattleState& b = r.state();
    // Whatever is still in the pool is replaced, not added to, and the base stays intact for the
    // next refill.
    b.start_unitpool[2] = b.base_unitpool_2;
}

}  // namespace kv
