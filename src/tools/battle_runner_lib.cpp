#include "tools/battle_runner_lib.h"

#include <gnu/libc-version.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle/results/mission_strings.h"
#include "battle/results/results.h"
#include "battle/results/state_checksum.h"
#include "battle/units/o_unit.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/services.h"
#include "rules/unit.h"
#include "rules/unit_table.h"

namespace kv {

namespace {

std::string json_escape(std::string_view s) {
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string quoted(std::string_view s) {
    return "\"" + json_escape(s) + "\"";
}

int road_index(const Board& b, const o_cell* c) {
    for (std::size_t i = 0; i < b.road_cells.size(); ++i) {
        if (b.road_cells[i] == c) return static_cast<int>(i);
    }
    return -1;
}

std::string prize_json(const PrizeSlot& p) {
    std::string v;
    if (p.prize_id == "0" || p.prize_id == "1" || p.prize_id == "2") {
        v = quoted(p.code);
    } else if (p.prize_id == "6") {
        v = "\"\"";
    } else {
        v = std::to_string(p.amount);
    }
    return "{\"container_id\":" + quoted(p.container_id) + ",\"prize_id\":" + quoted(p.prize_id) +
           ",\"value\":" + v + "}";
}

// The game's start-up constants and code lists over the unit table of the data folder, read
// once per folder. The start-up hooks belong to the window and the campaign, which a headless
// battle has not: they are left out while it runs.
bool catalogue_ready(std::string& error) {
    static std::string loaded_from;
    static std::optional<std::string> table_error;
    if (loaded_from.empty() || loaded_from != data_dir()) {
        StartupHooks hooks = std::exchange(startup_hooks(), StartupHooks{});
        MainFields main;
        table_error = constants_main_initialize(main);
        startup_hooks() = std::move(hooks);
        loaded_from = data_dir();
    }
    if (table_error) {
        error = *table_error;
        return false;
    }
    return true;
}

char map_size_letter(const std::string& map) {
    MapRecipe r;
    std::string e;
    if (!parse_map_string(map, r, e) || r.premade) return 'M';
    return map.size() > 3 ? map[3] : 'M';
}

}  // namespace

RunTally fresh_run_tally(const RunState& run, int convoy, const std::string& units_unlocked,
                         const std::string& spells_unlocked) {
    RunTally t;
    t.hero_active = 1;
    // A fresh run's lives, or as many as the mission puts at stake.
    t.zoloto_total = std::max(t.zoloto_total, convoy);
    t.mana_limit = run.mana_limit;
    t.spells_available = run.spells_available;
    t.start_unitpool = run.start_unitpool;
    t.start_tilepool = run.start_tilepool;
    t.units_unlocked = units_unlocked;
    t.spells_unlocked = spells_unlocked;
    t.units_unlocked_high_priority.clear();
    t.spells_unlocked_high_priority.clear();
    t.units_all_unlockable = constants().units_all_unlockable;
    t.spells_all_unlockable = constants().spells_all_unlockable;
    return t;
}

bool next_flag(const std::vector<std::string>& args, std::size_t& i,
               std::initializer_list<const char*> switches,
               std::initializer_list<const char*> valued, std::string& flag, std::string& value,
               std::string& error) {
    const std::string& arg = args[i++];
    flag = arg;
    value.clear();
    bool has_value = false;
    if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
        flag = arg.substr(0, eq);
        value = arg.substr(eq + 1);
        has_value = true;
    }
    auto among = [&flag](std::initializer_list<const char*> list) {
        for (const char* k : list)
            if (flag == k) return true;
        return false;
    };
    if (among(switches)) {
        if (!has_value) return true;
        error = flag + " takes no value";
        return false;
    }
    if (!among(valued)) {
        error = "unknown flag " + arg;
        return false;
    }
    if (has_value) return true;
    if (i >= args.size()) {
        error = flag + " needs a value";
        return false;
    }
    value = args[i++];
    return true;
}

std::string runner_usage() {
    return "usage: korvane-battle [--map MAPSTRING] [--enemies CODES] [--type C|D|H|B]\n"
           "                      [--difficulty 1-3] [--convoy N] [--chests N] [--seed N]\n"
           "                      [--policy end-turn|greedy|search] [--search-width N]\n"
           "                      [--trace] [--data-dir DIR]\n";
}

bool parse_runner_args(const std::vector<std::string>& args, RunnerOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size();) {
        std::string flag, value;
        if (!next_flag(args, i, {"--trace"},
                       {"--map", "--enemies", "--type", "--difficulty", "--convoy", "--chests",
                        "--seed", "--policy", "--search-width", "--data-dir"},
                       flag, value, error))
            return false;
        if (flag == "--trace") {
            o.trace = true;
            continue;
        }
        if (flag == "--map") {
            o.mission.map = value;
        } else if (flag == "--enemies") {
            o.mission.enemies = value;
        } else if (flag == "--type") {
            if (value != "C" && value != "D" && value != "H" && value != "B") {
                error = "--type must be C, D, H or B, not \"" + value + "\"";
                return false;
            }
            o.mission.mission_type = value;
        } else if (flag == "--difficulty") {
            int d = 0;
            if (!parse_flag_number(value, d) || d < 1 || d > 3) {
                error = "--difficulty must be 1, 2 or 3, not \"" + value + "\"";
                return false;
            }
            o.mission.difficulty = d;
        } else if (flag == "--convoy" || flag == "--chests") {
            // More than the longest road could hold only slows the set-up down.
            int n = 0;
            if (!parse_flag_number(value, n) || n < 0 || n > 20) {
                error = flag + " must be a whole number from 0 to 20, not \"" + value + "\"";
                return false;
            }
            (flag == "--convoy" ? o.mission.convoy : o.mission.chests) = n;
        } else if (flag == "--seed") {
            std::uint64_t s = 0;
            if (!parse_flag_number(value, s)) {
                error = "--seed must be a whole number, not \"" + value + "\"";
                return false;
            }
            o.seed = s;
        } else if (flag == "--policy") {
            if (value != "end-turn" && value != "greedy" && value != "search") {
                error = "--policy must be end-turn, greedy or search, not \"" + value + "\"";
                return false;
            }
            o.policy = value;
        } else if (flag == "--search-width") {
            if (!parse_search_width(value, o.search_width, error)) return false;
        } else if (flag == "--data-dir") {
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            o.data_dir = value;
        }
    }
    return true;
}

std::string board_json(const o_game& g) {
    const BattleState& b = g.st;
    std::string s = "{\"event\":\"board\",\"turn\":" + std::to_string(b.game_turn) +
                    ",\"width\":" + std::to_string(b.board.grid_width) +
                    ",\"height\":" + std::to_string(b.board.grid_height) +
                    ",\"mana\":" + std::to_string(b.mana) +
                    ",\"sparks\":" + std::to_string(b.energy_sparks) + ",\"cells\":[";
    bool first = true;
    for (const o_cell* c : b.board.all_cells) {
        if (!first) s += ',';
        first = false;
        const o_unit* u = c->unit;
        s += "{\"x\":" + std::to_string(c->grid_x) + ",\"y\":" + std::to_string(c->grid_y) +
             ",\"tile\":" + quoted(c->type.letter) +
             ",\"road\":" + std::to_string(road_index(b.board, c)) +
             ",\"unit\":" + quoted(u ? u->type.letter : "") +
             ",\"player\":" + std::to_string(u ? u->player : 0) +
             ",\"hp\":" + std::to_string(u ? u->current_hp : 0) +
             ",\"armor\":" + std::to_string(u ? u->current_armor : 0) + "}";
    }
    s += "]}";
    return s;
}

namespace {

bool enemy_on_board(const o_game& g) {
    for (const o_cell* c : g.st.board.all_cells) {
        if (c->unit && c->unit->player == 2) return true;
    }
    return false;
}

std::size_t card_count(const o_game& g, int card_class) {
    switch (card_class) {
        case kCardUnit:
            return g.st.hand().size();
        case kCardTile:
            return g.st.tiles().size();
        case kCardSpell:
            return g.st.spellbook.size();
        default:
            return 1;
    }
}

// The road index behind which every convoy member on the road stands (the rearmost member's);
// -1 with none on the road.
int convoy_rear(const o_game& g) {
    int rear = -1;
    for (const Zoloto& z : g.st.zoloto_pool) {
        if (z.status != "F" || !z.unit || !z.unit->cell) continue;
        const int i = road_index(g.st.board, z.unit->cell);
        if (i >= 0 && (rear < 0 || i < rear)) rear = i;
    }
    return rear;
}

// A road cell ahead of the convoy: a unit of ours there holds the convoy up, which cannot pass
// it; once the last enemy on the board has fallen nothing comes to move it.
bool ahead_of_convoy(const o_game& g, const o_cell* c) {
    const int rear = convoy_rear(g);
    return rear >= 0 && road_index(g.st.board, c) > rear;
}

// Whether a unit of ours stands on the road ahead of the convoy and will still stand there
// once it has made the move it plans.
bool road_blocked(const o_game& g) {
    for (const o_cell* c : g.st.board.all_cells) {
        const BattleUnit* u = c->unit;
        if (!u || u->player != 1 || !ahead_of_convoy(g, c)) continue;
        const o_cell* stop = u->step_order.empty() ? c : u->step_order.back();
        if (ahead_of_convoy(g, stop)) return true;
    }
    return false;
}

// Once no enemy stands on the board, a unit of ours that keeps the convoy from the tower will
// keep it there until the turns run out.
bool road_stalled(const o_game& g) {
    return !enemy_on_board(g) && road_blocked(g);
}

// What the search player holds a stalled road to cost: more than any unit, mana or sparks a
// move spends to clear it.
constexpr double kStalledRoad = 1000;

// What the search player holds a convoy member to cost, beyond each strike on it, when the
// enemies plan more strikes on its cell than it has hit points and armour to take: it falls in
// their next turn unless a move of ours stops them. Each strike alone weighs far less than the
// member, so without it a threat that only hurts and one that kills were weighed alike.
constexpr double kStrikesOutnumberHealth = 500;

// What the search player holds each enemy a unit of ours will strike, as the unit's plan
// stands, to be worth. A unit kept out of the enemies' reach keeps its worth and strikes
// nothing, one put in their way strikes first but may fall: the enemies left showed the
// strike only once it had landed, a turn after the unit was put there.
constexpr double kStrikeReady = 10;

}  // namespace

bool greedy_clear_road(o_game& g) {
    if (!road_stalled(g)) return false;
    // The first action that sends the unit off the road as the preview shows it (every unit
    // re-plans), among those that cost no sparks: taken back, the terrain ahead of it changed,
    // swapped for a unit of the hand.
    CellActions& act = g.actions();
    const std::vector<o_cell*> cells = g.st.board.all_cells;
    for (const int cls : {kCardTakeBack, kCardTile, kCardUnit}) {
        const std::size_t n = card_count(g, cls);
        for (std::size_t i = 0; i < n; ++i) {
            if (!act.choose_card(cls, static_cast<int>(i))) continue;
            for (o_cell* c : cells) {
                if (act.action_on(*c) == CellAction::none) continue;
                const auto price = act.price_on(*c);
                if (!price || price->sparks > 0 || !act.affordable_on(*c)) continue;
                if (!act.preview(*c)) continue;
                if (!road_blocked(g) && act.commit(*c)) return true;
                act.return_to_static();
            }
            act.clear_selection();
        }
    }
    return false;
}

bool greedy_deploy(o_game& g) {
    CellActions act(g);
    const auto& hand = g.st.hand();
    // The most expensive unit the mana pays for; ties go to the first in the hand.
    int best = -1;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        if (hand[i].manacost > g.st.mana) continue;
        if (best < 0 || hand[i].manacost > hand[static_cast<std::size_t>(best)].manacost) {
            best = static_cast<int>(i);
        }
    }
    if (best < 0 || !act.choose_card(kCardUnit, best) || !act.unit_deploy_mode) return false;
    o_cell* best_cell = nullptr;
    int best_score = 0;
    const std::vector<o_cell*> cells = g.st.board.all_cells;
    for (o_cell* c : cells) {
        if (act.action_on(*c) != CellAction::deploy) continue;
        if (ahead_of_convoy(g, c) && !enemy_on_board(g)) continue;
        const auto price = act.price_on(*c);
        if (!price || price->sparks > 0 || !act.affordable_on(*c)) continue;
        if (!act.preview(*c)) continue;
        // Enemies in reach first, then cells no enemy can strike.
        int score = 0;
        if (BattleUnit* u = unit_on(c)) {
            for (const o_cell* t : u->enemies_in_los) score += t && t->unit ? 10 : 0;
        }
        score -= g.rules.marks.is_in_danger(c);
        act.return_to_static();
        if (!best_cell || score > best_score) {
            best_cell = c;
            best_score = score;
        }
    }
    if (!best_cell || !act.preview(*best_cell)) return false;
    return act.commit(*best_cell);
}

bool parse_search_width(const std::string& value, int& out, std::string& error) {
    int n = 0;
    if (!parse_flag_number(value, n) || n < 1 || n > kSearchWidthMax) {
        error = "--search-width must be a whole number from 1 to " +
                std::to_string(kSearchWidthMax) + ", not \"" + value + "\"";
        return false;
    }
    out = n;
    return true;
}

namespace {

// The enemies a unit of ours will strike as its plan stands.
int enemies_in_sight(const BattleUnit& u) {
    int n = 0;
    for (const o_cell* t : u.enemies_in_los) n += t && t->unit && t->unit->player == 2 ? 1 : 0;
    return n;
}

// A preview's quick score, to rank the moves before any is played out: enemies our units
// threaten, the enemies' strength, and the threats on the convoy.
double preview_hint(const o_game& g) {
    double h = 0;
    for (const o_cell* c : g.st.board.all_cells) {
        const BattleUnit* u = c->unit;
        if (!u) continue;
        if (u->player == 2) h -= 5 + u->current_hp + u->current_armor;
        if (u->player == 1) h += 3 * enemies_in_sight(*u);
    }
    for (const Zoloto& z : g.st.zoloto_pool) {
        if (z.status == "F" && z.unit && z.unit->cell)
            h -= 15 * g.rules.marks.is_in_danger(z.unit->cell);
    }
    // Left standing, the battle can only run out of turns: a move that clears the road goes
    // first, or it may never be tried.
    if (road_stalled(g)) h -= kStalledRoad;
    return h;
}

}  // namespace

std::vector<SearchMove> legal_moves(o_game& g, std::vector<double>* hint) {
    std::vector<SearchMove> out;
    if (hint) hint->clear();
    CellActions& act = g.actions();
    act.clear_selection();
    const std::vector<o_cell*> cells = g.st.board.all_cells;
    for (const int cls : {kCardUnit, kCardTile, kCardSpell, kCardTakeBack}) {
        const std::size_t n = card_count(g, cls);
        for (std::size_t i = 0; i < n; ++i) {
            if (!act.choose_card(cls, static_cast<int>(i))) continue;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                o_cell& c = *cells[k];
                if (act.action_on(c) == CellAction::none || !act.affordable_on(c)) continue;
                if (!act.preview(c)) continue;
                out.push_back({cls, static_cast<int>(i), static_cast<int>(k)});
                if (hint) hint->push_back(preview_hint(g));
                act.return_to_static();
            }
            act.clear_selection();
        }
    }
    return out;
}

bool play_move(o_game& g, const SearchMove& m) {
    CellActions& act = g.actions();
    const auto& cells = g.st.board.all_cells;
    if (m.cell < 0 || m.cell >= static_cast<int>(cells.size())) return false;
    o_cell& c = *cells[static_cast<std::size_t>(m.cell)];
    if (!act.choose_card(m.card_class, m.pool_num)) return false;
    if (act.action_on(c) == CellAction::none || !act.affordable_on(c) || !act.preview(c)) {
        act.clear_selection();
        return false;
    }
    if (act.commit(c)) return true;
    act.clear_selection();
    return false;
}

double outcome_score(const o_game& g) {
    const BattleState& b = g.st;
    double s = 0;
    int escorted = 0;
    const std::size_t n = std::min<std::size_t>(
        static_cast<std::size_t>(std::max(0, b.zoloto_qty_on_mission_start)), b.zoloto_pool.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Zoloto& z = b.zoloto_pool[i];
        if (z.status == "E") {
            ++escorted;
            s += 1000;
        } else if (z.status == "K") {
            s -= 1000;
        } else if (z.status == "F" && z.unit) {
            const int health = z.unit->current_hp + z.unit->current_armor;
            s += 2.0 * health;
            if (z.unit->cell) {
                s += 8.0 * std::max(0, road_index(b.board, z.unit->cell));
                const int strikes = g.rules.marks.is_in_danger(z.unit->cell);
                s -= 60.0 * strikes;
                if (strikes > health) s -= kStrikesOutnumberHealth;
            }
        }
    }
    if (b.game_phase != 10 && road_stalled(g)) s -= kStalledRoad;
    // The battle is over: nothing later can mend or spoil it.
    if (b.game_phase == 10 && b.mission_type != 'H') s += escorted > 0 ? 100000 : -100000;
    for (const Chest& c : b.chest_pool) {
        if (c.status == "E") s += 150;
        if (c.status == "K") s -= 100;
    }
    for (const o_cell* c : b.board.all_cells) {
        const BattleUnit* u = c->unit;
        if (!u) continue;
        if (u->player == 2) s -= 10 + 2.0 * (u->current_hp + u->current_armor);
        if (u->player == 1) {
            s += 5 + u->current_hp + u->current_armor;
            s += kStrikeReady * enemies_in_sight(*u);
        }
    }
    return s + 0.5 * b.mana + 0.2 * b.energy_sparks;
}

namespace {

CopyShedding& copy_shedding() {
    static CopyShedding shed = nullptr;
    return shed;
}

// The interface as a copy sees it: all of it but the end update's displays (every cell's
// zones and overlays, redone each frame), the turn order's cards and the danger dots, which
// nobody sees there.
// The rest stays, effects and banners included: the battle waits on them.
class CopyUi final : public GameUi {
  public:
    CopyUi(GameUi& ui, CopyShedding shed) : ui_(ui), hooks_(ui), visuals_(ui, shed), shed_(shed) {}
    InstanceId create_banner(o_game& g, const std::string& a, const std::string& b,
                             const std::string& c) override {
        return ui_.create_banner(g, a, b, c);
    }
    void dismiss_banner(o_game& g, InstanceId banner) override { ui_.dismiss_banner(g, banner); }
    void revert_previews(o_game& g) override { ui_.revert_previews(g); }
    void gui_clear_menus(o_game& g) override { ui_.gui_clear_menus(g); }
    void gui_rebuild_order(o_game&) override {}
    void gui_update_order(o_game&) override {}
    void gui_resize_order(o_game&) override {}
    void tiles_desat_redraw(o_game& g) override { ui_.tiles_desat_redraw(g); }
    void end_update(o_game&) override {}
    void cell_desat_step(o_game& g, o_cell& c) override { ui_.cell_desat_step(g, c); }
    std::optional<double> end_turn_button_x(o_game& g) override { return ui_.end_turn_button_x(g); }
    void wi_start_sparks(o_game& g) override { ui_.wi_start_sparks(g); }
    void wi_all_items_to_inventory(o_game& g, int d) override {
        ui_.wi_all_items_to_inventory(g, d);
    }
    void wi_all_items_to_inventory_retrieve(o_game& g, int d) override {
        ui_.wi_all_items_to_inventory_retrieve(g, d);
    }
    void destroy_wait_items(o_game& g) override { ui_.destroy_wait_items(g); }
    void chest_appears(o_game& g, o_cell& c) override {
        ui_.chest_appears(g, c);
        shed_again(g);
    }
    bool hand_settled(o_game& g) override { return ui_.hand_settled(g); }
    void box_dummy_rebuild(o_game& g) override { ui_.box_dummy_rebuild(g); }
    void box_dummy_rearrange(o_game& g) override { ui_.box_dummy_rearrange(g); }
    void card_played(o_game& g, int cls, int pool, CellAction a, o_cell& c) override {
        ui_.card_played(g, cls, pool, a, c);
        shed_again(g);
    }
    void hover_sound(o_game& g) override { ui_.hover_sound(g); }
    void open_tutor_pages(o_game& g, int first, int last) override {
        ui_.open_tutor_pages(g, first, last);
    }
    void close_tutor_pages(o_game& g) override { ui_.close_tutor_pages(g); }
    void destroy_tutor_pages(o_game& g) override { ui_.destroy_tutor_pages(g); }
    UnitHooks* unit_hooks() override { return ui_.unit_hooks() ? &hooks_ : nullptr; }
    RulesVisuals* rules_visuals() override { return ui_.rules_visuals() ? &visuals_ : nullptr; }

  private:
    // A cell's animation makes every cell's overlays again: those that do not animate go.
    void shed_again(o_game& g) {
        if (Scene* s = g.scene()) shed_(*s, false);
    }
    // The rules' visuals, whose cell animations are followed by the shedding.
    class Visuals final : public RulesVisuals {
      public:
        Visuals(GameUi& ui, CopyShedding shed) : ui_(ui), shed_(shed) {}
        void boost_popup(o_cell& c, const std::string& sprite, int dir, double dy) override {
            v().boost_popup(c, sprite, dir, dy);
        }
        void remove_popups(const o_cell* c) override { v().remove_popups(c); }
        void spell_effect(o_cell& c, const std::string& sprite) override {
            v().spell_effect(c, sprite);
        }
        void overlay2_play(o_cell& c, const std::string& anim_state,
                           const CellOldLook& old) override {
            v().overlay2_play(c, anim_state, old);
            if (Scene* s = c.scene()) shed_(*s, false);
        }
        void cell_to_layer(o_cell& c, const std::string& layer) override {
            v().cell_to_layer(c, layer);
        }
        void sparks_fly(o_cell& c, int n) override { v().sparks_fly(c, n); }
        void armor_point_lost(BattleUnit& u, int k, int n) override {
            v().armor_point_lost(u, k, n);
        }
        void unit_transform_flash(BattleUnit& u) override { v().unit_transform_flash(u); }
        void show_changes(bool on) override { v().show_changes(on); }
        void gui_update_order() override { v().gui_update_order(); }
        void gui_clear_menus() override { v().gui_clear_menus(); }
        void fix_gui_after_action() override { v().fix_gui_after_action(); }
        void bind_deploy_card(BattleUnit& u, int unit_num) override {
            v().bind_deploy_card(u, unit_num);
        }

      private:
        RulesVisuals& v() const { return *ui_.rules_visuals(); }
        GameUi& ui_;
        CopyShedding shed_;
    };

    // The units' hooks but their danger dots, which only mark the threatened.
    class Hooks final : public ForwardingUnitHooks {
      public:
        explicit Hooks(GameUi& ui) : ui_(ui) {}
        UnitHooks* forward_to() const override { return ui_.unit_hooks(); }
        InstanceId create_dangerdot(BattleUnit&) override { return {}; }

      private:
        GameUi& ui_;
    };
    GameUi& ui_;
    Hooks hooks_;
    Visuals visuals_;
    CopyShedding shed_;
};

// The speed of a copy's phases (its moves' and spells' animations, the enemy's phases, the turn
// banners): over four times the fastest a player can choose for the automatic phases, yet
// slow enough that a figure's animation (8 frames, a third of the speed a frame) never wraps
// twice in one frame.
constexpr double kCopySpeed = 14;

// Runs `body` on a copy of the whole battle: a forked child of this process, whose memory is
// the battle as it stands (forked_copy). The child writes no save, no log line and no buffered
// output of the parent. The copy keeps the interface but for its displays (CopyUi, and the
// shedding). False when the copy could not be made or died before it reported.
bool in_copy(o_game& g, const std::function<std::string()>& body, std::string& reply) {
    return forked_copy(
        [&g, &body] {
            log_set_quiet(true);
            log_close();
            Services& sv = services();
            sv.save_cells = nullptr;
            sv.save_katka = nullptr;
            sv.save_global = nullptr;
            sv.save_settings = nullptr;
            sv.battle_on = nullptr;
            sv.achievement_set = nullptr;
            sv.leaderboards_upload = nullptr;
            sv.play = nullptr;
            // The runner's own hooks print the trace and settle the results into the run.
            g.on_phase_begin = nullptr;
            g.on_battle_results = nullptr;
            // The kinds' records are rebuilt many times a frame; in a copy they are built once.
            // A nested copy keeps the records its parent copy built, has its interface and has
            // shed what it does not redo already.
            // Nobody watches a copy: its animations may run faster than a player can choose.
            g.copy_speed = kCopySpeed;
            static bool nested = false;
            if (!nested) set_unit_kind_memo(true);
            nested = true;
            // A battle with the lean interface has nothing to shed (and neither has a nested
            // copy).
            if (copy_shedding() && g.scene() && !dynamic_cast<CopyUi*>(&g.ui())) {
                static std::optional<CopyUi> copy_ui;
                copy_ui.emplace(g.ui(), copy_shedding());
                g.set_ui(&*copy_ui);
                copy_shedding()(*g.scene(), true);
                copy_shedding() = nullptr;
            }
            return body();
        },
        reply);
}

// Frames a copy may take to play the turn out before it is scored as it stands.
constexpr long kCopyFrameLimit = 60'000;

// In a copy: ends the deployment or turn as the runner would (once nothing animates) and
// plays the automatic phases until the next player turn is ready or the battle is over.
// `committed`: a move was committed just before, and the runner waits two frames after one.
void play_turn_out(o_game& g, Engine& engine, bool committed) {
    const int p0 = g.st.game_phase, t0 = g.st.game_turn;
    long n = 0;
    if (committed) {
        engine.step_frame();
        engine.step_frame();
        n = 2;
    }
    while (g.wait_for_anim && g.st.game_phase == p0 && n < kCopyFrameLimit) {
        engine.step_frame();
        ++n;
    }
    if (g.st.game_phase == p0) g.end_turn_pressed();
    // The copy is thrown away: it runs at its own speed (set as it began), which shortens the
    // waits but decides nothing.
    globals().anim_speed_setting = 3;
    for (; n < kCopyFrameLimit; ++n) {
        engine.step_frame();
        const int p = g.st.game_phase;
        if (p == 10) break;
        if (p == 0 && (p0 == 5 || g.st.game_turn != t0) && !g.wait_for_anim) break;
    }
}

std::string score_reply(const o_game& g) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g ", outcome_score(g));
    return buf + state_checksum(g) + " " + std::to_string(g.st.game_turn);
}

struct CopyResult {
    bool ok = false;
    double score = 0;
    std::string checksum;
    int turn = -1;
};

CopyResult parse_score(const std::string& r) {
    CopyResult c;
    std::istringstream in(r);
    c.ok = static_cast<bool>(in >> c.score >> c.checksum >> c.turn);
    return c;
}

}  // namespace

namespace {

// The libraries a copy is made without: their loaded segments, each as one range.
struct LeftOut {
    std::vector<std::pair<std::uintptr_t, std::size_t>> ranges;
    bool tried = false;  // looked for once, in the first process that made a copy
    bool out = false;    // copies are made without them
    CopyLibraryCounts counts;
};
LeftOut& left_out() {
    static LeftOut l;
    return l;
}
// Set in every copy: a copy cannot give its own copies back what it was made without.
bool in_a_copy = false;
// A copy's status when one of its own copies died while the libraries were left out.
constexpr int kCopyLostLibrary = 4;

struct LoadedObject {
    std::uintptr_t lo = 0, hi = 0;
    bool runtime = false;  // the C, maths, C++ or unwinder library
};

int note_object(dl_phdr_info* info, std::size_t, void* data) {
    auto& objects = *static_cast<std::vector<LoadedObject>*>(data);
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    LoadedObject o;
    o.lo = UINTPTR_MAX;
    const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
    for (const char* lib : {"/libc.so", "/libm.so", "/libstdc++.so", "/libgcc_s.so"}) {
        o.runtime = o.runtime || name.find(lib) != std::string_view::npos;
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const std::uintptr_t a = info->dlpi_addr + ph.p_vaddr;
        o.lo = std::min(o.lo, a & ~(page - 1));
        o.hi = std::max(o.hi, (a + ph.p_memsz + page - 1) & ~(page - 1));
    }
    if (o.lo < o.hi) objects.push_back(o);
    return 0;
}

bool holds(const LoadedObject& o, std::uintptr_t a) {
    return a >= o.lo && a < o.hi;
}

void set_fork(bool fork_them) {
    for (const auto& [a, n] : left_out().ranges) {
        madvise(reinterpret_cast<void*>(a), n, fork_them ? MADV_DOFORK : MADV_DONTFORK);
    }
}

// The objects are loaded in the order symbols are looked up in: the program, then the
// libraries it needs, breadth first. What the program's code or the libraries before the C,
// maths, C++ and unwinder libraries look up lazily is found there at the latest, so the
// libraries after them (but the dynamic loader) are never reached. The unwinder and the
// thread-exit registration are bound before (one exception thrown and caught, one thread-local
// object made), since they ask the loader itself.
void leave_libraries_out() {
    LeftOut& l = left_out();
    l.tried = true;
    try {
        throw 0;
    } catch (int) {
    }
    // So is the registration of a thread-local object's destructor, which asks the loader too.
    static thread_local std::string bound_once;
    bound_once.assign(1, ' ');
    std::vector<LoadedObject> objects;
    dl_iterate_phdr(&note_object, &objects);
    const auto libc = reinterpret_cast<std::uintptr_t>(&gnu_get_libc_version);
    const std::uintptr_t loader = getauxval(AT_BASE);
    const std::uintptr_t vdso = getauxval(AT_SYSINFO_EHDR);
    const auto here = reinterpret_cast<std::uintptr_t>(&leave_libraries_out);
    std::size_t first = objects.size();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].runtime || holds(objects[i], libc)) first = i + 1;
    }
    for (std::size_t i = first; i < objects.size(); ++i) {
        const LoadedObject& o = objects[i];
        if ((loader && holds(o, loader)) || (vdso && holds(o, vdso)) || holds(o, here)) continue;
        l.ranges.push_back({o.lo, o.hi - o.lo});
    }
    for (const auto& [a, n] : l.ranges) {
        if (madvise(reinterpret_cast<void*>(a), n, MADV_DONTFORK) != 0) {
            set_fork(true);
            l.ranges.clear();
            return;
        }
    }
    l.out = !l.ranges.empty();
}

// One fork of `body`; `status` is the child's as waitpid gives it.
bool fork_once(const std::function<std::string()>& body, std::string& reply, int& status) {
    status = 0;
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        in_a_copy = true;
        if (left_out().out) {
            // A copy that reaches a library it was made without is made again: it dies of the
            // fault itself (a sanitizer's report of it would reach them too) and leaves no core
            // behind. A fault of its own faults again in the copy made with them, reported.
            const rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
            std::signal(SIGSEGV, SIG_DFL);
            std::signal(SIGBUS, SIG_DFL);
        }
        const std::string r = body();
        std::size_t done = 0;
        while (done < r.size()) {
            const ssize_t w = write(fds[1], r.data() + done, r.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) _exit(3);
            done += static_cast<std::size_t>(w);
        }
        _exit(0);
    }
    close(fds[1]);
    reply.clear();
    char buf[4096];
    for (;;) {
        const ssize_t r = read(fds[0], buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        reply.append(buf, static_cast<std::size_t>(r));
    }
    close(fds[0]);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace

bool forked_copy(const std::function<std::string()>& body, std::string& reply) {
    LeftOut& l = left_out();
    if (!l.tried && !in_a_copy) leave_libraries_out();
    int status = 0;
    const bool out = l.out;
    if (!fork_once(body, reply, status)) return false;
    if (out) ++l.counts.made_without;
    const bool lost = out && (WIFSIGNALED(status) ||
                              (WIFEXITED(status) && WEXITSTATUS(status) == kCopyLostLibrary));
    if (lost) {
        // This copy has not got them either: the first process makes its copy again.
        if (in_a_copy) _exit(kCopyLostLibrary);
        set_fork(true);
        l.out = false;
        ++l.counts.made_again;
        if (!fork_once(body, reply, status)) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool copies_leave_libraries_out() {
    return left_out().out;
}

CopyLibraryCounts copy_library_counts() {
    return left_out().counts;
}

void reset_copy_libraries() {
    set_fork(true);
    const CopyLibraryCounts counts = left_out().counts;
    left_out() = LeftOut{};
    left_out().counts = counts;
}

void set_copy_shedding(CopyShedding shed) {
    copy_shedding() = shed;
}

std::unique_ptr<GameUi> lean_battle_ui(GameUi* ui, const std::string& policy) {
    if (!ui || policy != "search" || !copy_shedding()) return nullptr;
    return std::make_unique<CopyUi>(*ui, copy_shedding());
}

RunnerPlayer::RunnerPlayer(std::string policy, int search_width)
    : policy_(std::move(policy)), width_(std::clamp(search_width, 1, kSearchWidthMax)) {}

RunnerPlayer::~RunnerPlayer() {
    if (policy_ == "search") reset_copy_libraries();
}

void RunnerPlayer::act(o_game& g, Engine& engine, long frame) {
    const int p = g.st.game_phase;
    if ((p != 0 && p != 5) || g.wait_for_anim || frame <= acted_frame_ + 1) return;
    const bool fresh = acted_phase_ != p || acted_turn_ != g.st.game_turn;
    if (fresh) {
        moves_this_turn_ = 0;
        baseline_known_ = false;
        if (!foreseen_.empty()) {
            // The copy that ended the last turn as it was played saw this very turn start.
            ++stats_.predicted;
            if (foreseen_turn_ != g.st.game_turn || foreseen_ != state_checksum(g)) {
                ++stats_.mispredicted;
            }
            foreseen_.clear();
        }
    }
    bool moved = false;
    if (policy_ == "greedy") {
        moved = greedy_clear_road(g) || ((fresh || p == 5) && greedy_deploy(g));
    } else if (policy_ == "search") {
        moved = moves_this_turn_ < kSearchMovesPerTurn && search_move(g, engine);
    }
    if (moved) {
        ++moves_this_turn_;
        acted_phase_ = p;
        acted_turn_ = g.st.game_turn;
        acted_frame_ = frame;
    } else if (g.st.game_phase == p) {
        acted_phase_ = p;
        acted_turn_ = g.st.game_turn;
        g.end_turn_pressed();
    }
}

bool RunnerPlayer::search_move(o_game& g, Engine& engine) {
    ++stats_.decisions;
    // The moves and their quick scores come from a copy too, so the battle itself is touched
    // only by the move that is kept.
    std::string reply;
    if (!in_copy(
            g,
            [&g, &engine] {
                std::vector<double> hint;
                const std::vector<SearchMove> moves = legal_moves(g, &hint);
                // A spell shows nothing before it is cast: its quick score is taken once it
                // has been cast on a copy and its effect has played. This copy is thrown
                // away too, so the last spell is cast on it rather than on one more.
                std::size_t last_spell = moves.size();
                for (std::size_t i = 0; i < moves.size(); ++i) {
                    if (moves[i].card_class == kCardSpell) last_spell = i;
                }
                for (std::size_t i = 0; i < moves.size(); ++i) {
                    if (moves[i].card_class != kCardSpell) continue;
                    std::string r;
                    const SearchMove m = moves[i];
                    auto cast = [&g, &engine, m] {
                        if (!play_move(g, m)) return std::string();
                        for (int f = 0; f < 2 || (g.wait_for_anim && f < 600); ++f) {
                            engine.step_frame();
                        }
                        char buf[40];
                        std::snprintf(buf, sizeof buf, "%.17g", preview_hint(g));
                        return std::string(buf);
                    };
                    bool ok = true;
                    if (i == last_spell) {
                        r = cast();
                    } else {
                        ok = in_copy(g, cast, r);
                    }
                    double h = 0;
                    if (ok && parse_flag_number(r, h)) {
                        hint[i] = h;
                    } else {
                        hint[i] = -1e18;  // refused or failed: tried last, if at all
                    }
                }
                std::ostringstream os;
                os.precision(17);
                for (std::size_t i = 0; i < moves.size(); ++i) {
                    os << moves[i].card_class << ' ' << moves[i].pool_num << ' ' << moves[i].cell
                       << ' ' << hint[i] << '\n';
                }
                return os.str();
            },
            reply)) {
        ++stats_.failed_copies;
        return false;
    }
    struct Ranked {
        SearchMove m;
        double hint;
    };
    std::vector<Ranked> ranked;
    {
        std::istringstream in(reply);
        Ranked r;
        while (in >> r.m.card_class >> r.m.pool_num >> r.m.cell >> r.hint) ranked.push_back(r);
    }
    if (ranked.empty()) return false;
    // The best previews first; no one card takes more than half the breadth, so a strong card
    // does not crowd every other kind of move out.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.hint > b.hint; });
    const std::size_t per_card = static_cast<std::size_t>(std::max(1, (width_ + 1) / 2));
    std::vector<SearchMove> tried;
    std::vector<std::pair<std::pair<int, int>, std::size_t>> used;
    for (const Ranked& r : ranked) {
        if (tried.size() >= static_cast<std::size_t>(width_)) break;
        const std::pair<int, int> card{r.m.card_class, r.m.pool_num};
        auto it = std::find_if(used.begin(), used.end(),
                               [&card](const auto& u) { return u.first == card; });
        if (it == used.end()) {
            used.push_back({card, 0});
            it = used.end() - 1;
        }
        if (it->second >= per_card) continue;
        ++it->second;
        tried.push_back(r.m);
    }

    if (!baseline_known_) {
        ++stats_.copies;
        const bool ok = in_copy(
            g,
            [&] {
                play_turn_out(g, engine, false);
                return score_reply(g);
            },
            reply);
        const CopyResult c = parse_score(reply);
        if (!ok || !c.ok) {
            ++stats_.failed_copies;
            return false;
        }
        baseline_ = c.score;
        baseline_known_ = true;
        foreseen_ = c.checksum;
        foreseen_turn_ = c.turn;
    }
    int best = -1;
    CopyResult best_result;
    for (std::size_t i = 0; i < tried.size(); ++i) {
        ++stats_.copies;
        const SearchMove m = tried[i];
        const bool ok = in_copy(
            g,
            [&] {
                if (!play_move(g, m)) return std::string("refused");
                play_turn_out(g, engine, true);
                return score_reply(g);
            },
            reply);
        const CopyResult c = parse_score(reply);
        if (!ok || !c.ok) {
            ++stats_.failed_copies;
            continue;
        }
        if (best < 0 || c.score > best_result.score) {
            best = static_cast<int>(i);
            best_result = c;
        }
    }
    // A move is kept only when it makes the turn's outcome better than ending it now. With the
    // road stalled, ending the turn brings the same board back every turn to the limit: a move
    // that does no worse is kept, so the next search starts from another board (the unit a
    // tile sent off the road may see another of ours step in for a turn, which the turn played
    // out scores as stalled still).
    if (best < 0 || best_result.score < baseline_) return false;
    if (best_result.score == baseline_ && !road_stalled(g)) return false;
    if (!play_move(g, tried[static_cast<std::size_t>(best)])) return false;
    ++stats_.moves;
    baseline_ = best_result.score;
    baseline_known_ = true;
    foreseen_ = best_result.checksum;
    foreseen_turn_ = best_result.turn;
    return true;
}

int run_battle(const RunnerOptions& o, std::ostream& out, std::ostream& err, GameUi* ui,
               RunnerOutcome* outcome) {
    RunnerOutcome res;
    std::string error;
    log_set_quiet(true);
    reset_globals();
    reset_services();
    if (!o.data_dir.empty()) set_data_dir(o.data_dir);
    if (!catalogue_ready(error)) {
        err << "korvane-battle: " << error << "\n";
        if (outcome) *outcome = res;
        return 2;
    }
    register_unit_kinds();

    // Outlives the engine, whose battle holds it.
    const std::unique_ptr<GameUi> lean = lean_battle_ui(ui, o.policy);
    EngineOptions eo;
    eo.headless = true;
    Engine engine(eo);
    Scene& scene = engine.scene();
    o_game* g = scene.create<o_game>("GUI_1", 0, 0);
    if (lean) {
        g->set_ui(lean.get());
    } else if (ui) {
        g->set_ui(ui);
    }
    RunState run;
    RunTally tally = fresh_run_tally(run, o.mission.convoy, o.units_unlocked, o.spells_unlocked);
    BattleResults results;
    bool settled = false;
    const ResultNode node{false, map_size_letter(o.mission.map), o.mission.difficulty, false};
    // The controller tells of an entry before running it, so an entry's lines wait until it
    // has run: until the next entry begins or the frame ends, whichever comes first.
    int last_phase = -1, last_turn = -1, entered = -1;
    auto print_entry = [&] {
        if (entered < 0) return;
        out << "{\"event\":\"phase\",\"phase\":" << entered << ",\"turn\":" << g->st.game_turn
            << "}\n";
        if (entered == 0 || entered == 5) out << board_json(*g) << "\n";
        // Read as it comes: every line leaves at once.
        out.flush();
        entered = -1;
    };
    g->on_phase_begin = [&](o_game& game) {
        const int p = game.st.game_phase;
        if (p == last_phase && game.st.game_turn == last_turn) return;
        last_phase = p;
        last_turn = game.st.game_turn;
        if (!o.trace) return;
        print_entry();
        entered = p;
    };
    g->on_battle_results = [&](o_game& game) {
        if (settled) return;
        settled = true;
        CampaignSteps none;
        results = settle_battle(game.st, node, tally, none, rng_rules());
    };

    rng_rules().reseed(o.seed);
    if (!g->start_battle(o.mission, run, &error)) {
        err << "korvane-battle: the mission cannot be played: " << error << "\n";
        scene.destroy_everything();
        scene.flush();
        if (outcome) *outcome = res;
        return 2;
    }
    res.started = true;

    // The player acts when nothing animates, then ends the deployment or turn. The controller
    // sees what an action started only from the next frame's begin step.
    RunnerPlayer player(o.policy, o.search_width);
    long frames = 0;
    for (; frames < o.frame_limit && g->st.game_phase != 10 && g->st.game_turn <= o.turn_limit;
         ++frames) {
        player.act(*g, engine, frames);
        engine.step_frame();
        print_entry();
    }
    print_entry();
    // The results run as phase 10 begins; let that frame finish.
    res.finished = g->st.game_phase == 10 && settled;
    res.victory = results.victory;
    res.turns = g->st.game_turn;
    res.lives_lost = results.lives_lost;
    res.kills = g->st.frags;
    res.frames = frames;
    res.checksum = state_checksum(*g);
    res.search = player.stats();
    out << "{\"event\":\"result\",\"victory\":" << (res.victory ? "true" : "false")
        << ",\"turns\":" << res.turns << ",\"lives_lost\":" << res.lives_lost
        << ",\"kills\":" << quoted(res.kills) << ",\"prizes\":[";
    for (std::size_t i = 0; i < results.prizes.size(); ++i) {
        out << (i ? "," : "") << prize_json(results.prizes[i]);
    }
    out << "],\"frames\":" << res.frames << ",\"checksum\":" << quoted(res.checksum) << "}\n";
    out.flush();
    if (!res.finished) {
        err << "korvane-battle: the battle had not ended after " << res.frames << " frames and "
            << res.turns << " turns\n";
    }
    scene.destroy_everything();
    scene.flush();
    if (outcome) *outcome = res;
    return res.finished ? 0 : 1;
}

}  // namespace kv
