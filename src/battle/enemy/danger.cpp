/*
 * Works out which cells and convoy members the side-2 units threaten along their planned paths,
 * then turns the number of threatening units into a spawn tuning mode. Results live in the
 * battle's BattleMarks grid and in per-unit flags, which the passes reset and refill.
 * check_dangers_for_zoloto has to run before ai_check_tune_spawn_difficulty, which only counts the
 * flags it finds, and danger_take_static copies whatever check_for_danger_zones counted last.
 * strike_test decides whether an attack carries from one cell to another, for placed units and
 * hypothetical ones alike.
 */
#include "battle/enemy/danger.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/controller/replan.h"
#include "battle/units/attack.h"
#include "battle/units/movement.h"
#include "platform/log.h"

namespace kv {

// ---- marks -----------------------------------------------------------------------------------

CellMarks BattleMarks::get(const o_cell* c) const {
    // A cell outside the stored grid reads as the defaults, no danger and safe, so reading never
    // grows the grid.
    if (!c || c->grid_x < 0 || c->grid_y < 0 || c->grid_x >= width_ || c->grid_y >= height_) {
        return CellMarks{};
    }
    // Cells are stored column by column: with a height of 8, x 2 and y 3 give index 19.
    return cells_[static_cast<std::size_t>(c->grid_x * height_ + c->grid_y)];
}

CellMarks& BattleMarks::at(const o_cell* c) {
    // Writes for a null cell or a negative position land here and are wiped by the next such call.
    static CellMarks scratch;
    if (!c || c->grid_x < 0 || c->grid_y < 0) {
        scratch = CellMarks{};
        return scratch;
    }
    // The index depends on the height, so growing has to move every entry: when the height goes
    // from 8 to 10, the cell at x 1, y 0 moves from index 8 to 10. References returned earlier are
    // invalid afterwards.
    if (c->grid_x >= width_ || c->grid_y >= height_) {
        const int w = std::max(width_, c->grid_x + 1);
        const int h = std::max(height_, c->grid_y + 1);
        std::vector<CellMarks> grown(static_cast<std::size_t>(w * h));
        for (int x = 0; x < width_; ++x) {
            for (int y = 0; y < height_; ++y) {
                grown[static_cast<std::size_t>(x * h + y)] =
                    cells_[static_cast<std::size_t>(x * height_ + y)];
            }
        }
        cells_ = std::move(grown);
        width_ = w;
        height_ = h;
    }
    return cells_[static_cast<std::size_t>(c->grid_x * height_ + c->grid_y)];
}

void BattleMarks::clear() {
    cells_.clear();
    width_ = height_ = 0;
    danger_dirs.clear();
    modeeeee.clear();
    ai_all_cells.clear();
    step_order.clear();
    ai_deploy_list_index = 1;
}

std::int64_t BattleMarks::key(const BattleUnit& u) {
    return u.id().to_number();
}

const std::vector<DangerDir>& BattleMarks::dirs_of(const BattleUnit& u) const {
    // The function returns a reference, so a unit without arrows needs an empty list that outlives
    // the call.
    static const std::vector<DangerDir> kNone;
    const auto it = danger_dirs.find(key(u));
    return it == danger_dirs.end() ? kNone : it->second;
}

std::string BattleMarks::mode_of(const BattleUnit& u) const {
    const auto it = modeeeee.find(key(u));
    return it == modeeeee.end() ? std::string() : it->second;
}

// ---- strike test -----------------------------------------------------------------------------

bool strike_test(const Unit& kind, const o_cell* from, const o_cell* to, bool no_units,
                 const o_unit* viewer) {
    if (!from || !to) return false;
    if (!kind.no_los_attack) {
        const bool fv = kind.forest_vision != 0;
        if (no_units ? !los_between_cells_no_units(from, to, fv)
                     : !los_between_cells(from, to, fv, viewer)) {
            return false;
        }
    }
    if (kind.attack_from_preferred && !terrain_preferred(kind, from)) return false;
    if (kind.attack_to_preferred && !terrain_preferred(kind, to)) return false;
    return true;
}

namespace {

bool holds_road_user(const o_cell* c) {
    return c && c->unit && !c->unit->destroyed() && c->unit->type.road_user;
}

// Each offset of the zone once, in zone order (a vigilant zone joins both facings).
std::vector<cell_xy> distinct_offsets(const CellList& zone) {
    std::vector<cell_xy> out;
    for (const cell_xy& o : zone) {
        // A repeated offset would count the same strike twice in is_in_danger.
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    }
    return out;
}

double angle_from_to(const o_cell* from, const o_cell* to) {
    const double dx = to->base_x - from->base_x;
    // With the sign of dy flipped in the return, a target straight above (dx 0, dy -10) gives 90
    // degrees.
    const double dy = to->base_y - from->base_y;
    // Screen y grows downward; the angle counts counterclockwise.
    return std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
}

bool path_moves(const BattleUnit& u) {
    return u.step_order.size() > 1;
}

}  // namespace

// ---- passes ----------------------------------------------------------------------------------

void check_for_danger_zones(BattleRules& r) {
    if (!r.has_battle()) return;
    BattleMarks& m = r.marks;
    // Only the live count is cleared; is_in_danger_static keeps its baseline until
    // danger_take_static runs.
    for (const o_cell* c : r.state().board.all_cells) m.at(c).is_in_danger = 0;
    m.danger_dirs.clear();
    const bool random_targets = r.units->target_select_mode == "random";
    for (BattleUnit* u : rules_units(r)) {
        if (u->side != 2 || !u->cell || u->type.attack_cells.empty()) continue;
        if (path_moves(*u) && u->type.no_attack_after_move) continue;
        const std::vector<cell_xy> zone = distinct_offsets(u->type.attack_cells);
        std::vector<o_cell*> path = u->step_order;
        // A unit without a plan still strikes from where it stands.
        if (path.empty()) path.push_back(u->cell);
        for (const o_cell* s : path) {
            for (const cell_xy& off : zone) {
                o_cell* c = shift_cell(s, off.x, off.y);
                if (!c || !strike_test(u->type, s, c, false, u)) continue;
                // Strikes add up over the path steps, so a cell within reach from three steps of
                // one unit gets 3 from that unit alone.
                ++m.at(c).is_in_danger;
                const BattleUnit* v = unit_on(c);
                if (!v || !v->type.road_user || v->side != 1) continue;
                // Without random targeting, a unit that still has a choice gets an arrow only for
                // the cell it has picked as enemy_to_attack.
                if (random_targets || u->next_attack_has_no_choice == 1 ||
                    c == u->enemy_to_attack) {
                    // The angle points at the unit's current cell even when the strike comes from
                    // a later step of its path.
                    m.danger_dirs[BattleMarks::key(*u)].push_back(
                        DangerDir{c, angle_from_to(c, u->cell)});
                }
            }
        }
    }
}

void check_dangers_for_zoloto(BattleRules& r) {
    if (!r.has_battle()) return;
    for (BattleUnit* u : rules_units(r)) {
        if (u->side != 2) continue;
        // Cleared before the skips below, so a unit that cannot attack after its move reads 0 and
        // not last time's flag.
        u->danger_for_zoloto = 0;
        if (!u->cell || (path_moves(*u) && u->type.no_attack_after_move)) continue;
        // Unlike the cell marks, this flag is judged from the end of the path alone.
        const o_cell* last = u->step_order.empty() ? u->cell : u->step_order.back();
        attack_array(*u, last);
        for (const o_cell* c : u->enemies_in_los) {
            if (holds_road_user(c)) u->danger_for_zoloto = 1;
        }
    }
}

std::string tune_mode_for(int game_turn, int d, int min_for_easy, int max_for_hard) {
    std::string mode = "NORM";
    if (game_turn <= 0) return mode;
    // Later tests override earlier ones. With thresholds 2 and 0, three dangers give EASIEST, two
    // EASY, one NORM and none HARD; HARDEST needs a hard threshold of at least 1, because the
    // count is never negative.
    if (d >= min_for_easy) mode = "EASY";
    if (d >= min_for_easy + 1) mode = "EASIEST";
    if (d <= max_for_hard) mode = "HARD";
    if (d <= max_for_hard - 1) mode = "HARDEST";
    return mode;
}

void ai_check_tune_spawn_difficulty(BattleRules& r) {
    if (!r.has_battle()) return;
    BattleState& b = r.state();
    int d = 0, enemies = 0;
    for (const BattleUnit* u : rules_units(r)) {
        if (u->side != 2) continue;
        ++enemies;
        if (u->danger_for_zoloto == 1) ++d;
    }
    b.spawn_tune_mode = tune_mode_for(b.game_turn, d, b.ai_tune_min_dangers_for_easy,
                                      b.ai_tune_max_dangers_for_hard);
    log_write(LogLevel::Debug, "spawn tuning: " + std::to_string(d) + " of " +
                                   std::to_string(enemies) + " enemies threaten the convoy, mode " +
                                   b.spawn_tune_mode);
}

void danger_take_static(BattleRules& r) {
    if (!r.has_battle()) return;
    for (const o_cell* c : r.state().board.all_cells) {
        CellMarks& cm = r.marks.at(c);
        cm.is_in_danger_static = cm.is_in_danger;
    }
}

}  // namespace kv
