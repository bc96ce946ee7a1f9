/*
 * Sets a battle up: start_new_battle checks the mission, copies the run's values into the battle,
 * gets a board from create_hex_map or the load_map hook, then fills the hand, tiles, spells, enemy
 * plan and chests. The order matters, since deployment modes and chest turns read the finished
 * board's height and road length. The convoy needs a separate call to create_units_plr3 once the
 * board stands. Other functions here edit single pool entries or write the pools back to the run
 * as letters.
 */
#include "battle/controller/battle_setup.h"

#include <algorithm>

#include "battle/board/map_gen.h"
#include "battle/controller/battle_hooks.h"
#include "battle/enemy/battle_plan.h"
#include "battle/enemy/suitability.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/services.h"

namespace kv {

namespace {

constexpr int kMaxChests = 16;  // a node's chest count is small; never trust a huge one

// Always returns false, so a caller can log, fill error and leave in one statement. error may be
// null.
bool fail(std::string* error, const std::string& text) {
    log_error("battle set-up: " + text);
    if (error) *error = text;
    return false;
}

// Timing only, so it draws from the pacing stream and never shifts the rules stream.
void schedule_pop_in(BattleState& b, Rng& rng) {
    // At anim_speed 1.6 f is 1, and the cells' alarms come out as 90, 120, 150 or 180. The floor
    // of 0.01 keeps the divisions by f away from zero.
    const double f = std::max(0.01, globals().anim_speed / 1.6);
    for (o_cell* c : b.board.all_cells) {
        c->image_xscale = c->image_yscale = 0;
        const int k = static_cast<int>(rng.irandom_range(0, 3));
        c->alarm[5] = static_cast<int>(90 + k * 30 / f);
        wake_cell(*c);
        c->pitch = 0.6;
        c->gain = 2;
    }
    // A premade map's units wait hidden and drop in one after another.
    int u = 0;
    for (o_cell* c : b.board.all_cells) {
        if (!c->unit) continue;
        c->unit->visible = false;
        c->unit->wait_for_anim = 1;
        c->unit->alarm[9] = static_cast<int>(120 + 90 / f + 4 * u++);
    }
    // Must follow the loop over all cells, because it overwrites their alarms: road cells get 1,
    // 7, 13 and so on, in road order, whatever the animation speed.
    for (std::size_t i = 0; i < b.board.road_cells.size(); ++i) {
        o_cell* c = b.board.road_cells[i];
        c->alarm[5] = static_cast<int>(6 * i + 1);
        wake_cell(*c);
        c->pitch = 1.1;
        c->gain = 1;
    }
}

}  // namespace

// Also handed to parse_enemies_string as its test for a valid code.
bool unit_code_known(char32_t code) {
    return unit_kind_registered(utf8::encode(code));
}

// The static empty list gives callers a valid reference even before create_unitpool has made pool
// 1.
const std::vector<Unit>& BattleState::hand() const {
    static const std::vector<Unit> kNone;
    return unit_pool[1] ? *unit_pool[1] : kNone;
}

const std::vector<Tile>& BattleState::tiles() const {
    static const std::vector<Tile> kNone;
    return tile_pool ? *tile_pool : kNone;
}

// These are copies of the board's pointer lists, so call this again after any change to the
// board's cells or road.
void BattleState::sync_board_lists() {
    all_cells = board.all_cells;
    road_cells = board.road_cells;
}

// Pools are emptied but stay created. Pointers to units and cells are nulled before the host
// destroys the units and the board is cleared, so no record is left dangling.
void delete_game_instances(BattleState& b) {
    for (auto& p : b.unit_pool) {
        if (p) p->clear();
    }
    if (b.tile_pool) b.tile_pool->clear();
    b.all_cells.clear();
    for (auto& g : b.good_cells) g.clear();
    // Records that point at board instances must not outlive them.
    for (Zoloto& z : b.zoloto_pool) z.unit = nullptr;
    for (Chest& c : b.chest_pool) c.cell = nullptr;
    for (o_cell* c : b.board.all_cells) c->unit = nullptr;
    if (b.board.host) b.board.host->destroy_all_units();
    b.board.clear();
    b.road_cells.clear();
}

// Pool 1 is the hand; other numbers than 1 and 2 are ignored. An existing pool is replaced.
// Unknown codes are skipped, so the pool can be shorter than the code string.
void create_unitpool(BattleState& b, int p, const std::string& codes) {
    if (p < 1 || p > 2) return;
    auto& pool = b.unit_pool[static_cast<std::size_t>(p)].emplace();
    for (char32_t c : utf8::decode(codes)) {
        if (auto u = unit_type(utf8::encode(c))) {
            pool.push_back(std::move(*u));
        } else {
            log_warn("hand: no unit kind " + utf8::encode(c));
        }
    }
}

void create_tilepool(BattleState& b, const std::string& codes) {
    auto& pool = b.tile_pool.emplace();
    for (char32_t c : utf8::decode(codes)) {
        if (auto t = tile_type(utf8::encode(c))) {
            pool.push_back(std::move(*t));
        } else {
            log_warn("tile hand: no terrain " + utf8::encode(c));
        }
    }
}

void create_spellbook(BattleState& b, const std::string& codes) {
    b.spellbook.clear();
    for (char32_t c : utf8::decode(codes)) {
        if (auto s = spell_type(utf8::encode(c))) {
            b.spellbook.push_back(std::move(*s));
        } else {
            log_warn("spellbook: no spell " + utf8::encode(c));
        }
    }
}

// Writes the hand in order, in the form create_unitpool reads. Only letters are kept, so other
// changes to a record are not carried over.
void save_unitpool(const BattleState& b, RunState& run) {
    run.start_unitpool.clear();
    for (const Unit& u : b.hand()) run.start_unitpool += u.letter;
}

void save_tilepool(const BattleState& b, RunState& run) {
    run.start_tilepool.clear();
    for (const Tile& t : b.tiles()) run.start_tilepool += t.letter;
}

// Later records move down one, so indexes held above i become stale.
void unitpool_delete(BattleState& b, int p, int i) {
    if (p < 1 || p > 2) return;
    auto& pool = b.unit_pool[static_cast<std::size_t>(p)];
    if (!pool || i < 0 || i >= static_cast<int>(pool->size())) return;
    pool->erase(pool->begin() + i);
}

// Makes the pool if it is missing. The hook runs after the push, so the index it gets already
// names the new record.
void unitpool_create(BattleState& b, int p, Unit record, double x, double y) {
    if (p < 1 || p > 2) return;
    auto& pool = b.unit_pool[static_cast<std::size_t>(p)];
    if (!pool) pool.emplace();
    pool->push_back(std::move(record));
    if (p == 1) battle_hooks().hand_card_created(b, static_cast<int>(pool->size()) - 1, x, y);
}

// The count is held to 0 to 16, so 40 gives 16 chests. The pool must be sized before the turns,
// which are made from its size.
void create_chests(BattleState& b, int n, Rng& rng) {
    b.chest_pool.assign(static_cast<std::size_t>(std::clamp(n, 0, kMaxChests)), Chest{});
    create_chest_turns(b, rng);
}

// Replaces the turns and leaves the chests alone. The board's height and road length must be set
// by now.
void create_chest_turns(BattleState& b, Rng& rng) {
    b.chest_turns =
        make_chest_turns(static_cast<int>(b.chest_pool.size()), b.mission_type,
                         b.tutor_scenario_step > 0, b.board.grid_height, b.board.road_length, rng);
}

// Cells are filled from the front while members count down: with three members, cells[0] takes
// member 2, cells[1] member 1 and cells[2] member 0. The pool is sized before the early return, so
// a record exists for each member even when no unit is made. Sites are used for defence, road
// cells otherwise.
void create_units_plr3(BattleState& b, const RunState& run, Rng& rng) {
    const int count = std::max(0, b.zoloto_qty_on_mission_start);
    b.zoloto_pool.assign(static_cast<std::size_t>(count), Zoloto{});
    const std::vector<o_cell*>& cells =
        b.mission_type == 'D' ? b.board.zoloto_spawn_zones : b.board.road_cells;
    const std::u32string kinds = utf8::decode(run.zoloto_possible_types);
    if (kinds.empty() || !b.board.host) return;
    for (int i = 0; i < count; ++i) {
        const int j = count - 1 - i;  // the last member goes first
        // Members beyond the last cell keep a default record, as does one whose cell is occupied.
        if (i >= static_cast<int>(cells.size())) break;
        o_cell* cell = cells[static_cast<std::size_t>(i)];
        if (cell->unit) continue;
        const std::string code = utf8::encode(kinds[static_cast<std::size_t>(
            rng.irandom_range(0, static_cast<std::int64_t>(kinds.size()) - 1))]);
        auto kind = unit_type(code);
        if (!kind) {
            log_warn("convoy: no unit kind " + code);
            continue;
        }
        o_unit* u = b.board.host->create_unit(cell->x - 200, -500);
        if (!u) {
            log_warn("convoy: the board made no unit");
            break;
        }
        u->type = std::move(*kind);
        u->player = u->orig_player = 3;
        u->side = u->orig_side = 1;
        u->cell = cell;
        u->sprite_index = u->type.sprite_idle;
        u->current_armor = u->type.magic_armor;
        u->current_hp = u->type.extra_hp;
        // A host that makes battle units has numbered it already.
        if (u->unit_id == 0) u->unit_id = ++b.last_unit_id_used;
        choose_unit_color(*u);
        choose_unit_atk_zones(*u);
        // Multiplied rather than set, so a horizontal scale or mirroring the unit already has is
        // kept.
        u->image_xscale *= 2;  // drops in at twice its size
        u->image_yscale = 2;
        u->state = "dropping";
        u->move_val = i * 0.25;
        u->image_index = 0;
        u->wait_for_anim = 1;
        u->zoloto_num = j;
        cell->unit = u;
        Zoloto& z = b.zoloto_pool[static_cast<std::size_t>(j)];
        z.status = "F";
        z.unit = u;
        z.type = code;
        z.sprite = u->type.sprite_idle;
    }
}

// Returns false with the reason in error, if given. A bad mission is refused before the battle
// changes, but a failure in the board step comes after the controller fields have been
// overwritten.
bool start_new_battle(BattleState& b, const MissionArgs& m, const RunState& run, Rng& rng,
                      std::string* error) {
    // Check the whole mission first: nothing is built from a bad one.
    MapRecipe recipe;
    std::string why;
    if (!parse_map_string(m.map, recipe, why)) return fail(error, why);
    std::u32string enemies;
    if (!parse_enemies_string(m.enemies, unit_code_known, enemies, why)) return fail(error, why);
    if (m.mission_type.size() != 1 ||
        std::string("CDHB").find(m.mission_type[0]) == std::string::npos) {
        return fail(error, "unknown mission type '" + m.mission_type + "'");
    }
    const char type = m.mission_type[0];
    const bool tutorial = run.tutor_scenario_step > 0;
    // The same counts for which defence_site_rows has no layout, caught before any field changes.
    // Premade maps skip this because defence_site_rows is not used for them.
    if (type == 'D' && !recipe.premade && (m.convoy < 1 || m.convoy > 4)) {
        battle_hooks().show_message(kMapErrorText);
        return fail(error, kMapErrorText);
    }

    // 1. Controller fields.
    b.game_phase = 8;
    b.game_turn = 0;
    b.loading = b.undoing = b.battle_ending = 0;
    b.mana_per_turn = run.mana_per_turn;
    b.mana_limit = run.mana_limit;
    b.mana = b.mana_to_show = run.start_mana;
    b.energy_sparks = b.energy_sparks_to_show = run.start_energy_sparks;
    b.max_energy = run.max_energy;
    b.sparks_in_energy = run.sparks_in_energy;
    // Whole units only: 7 sparks at 3 per energy give 2. A zero divisor yields 0 energy.
    b.energy = b.sparks_in_energy > 0 ? b.energy_sparks / b.sparks_in_energy : 0;
    b.mission_type = type;
    b.mission_difficulty = std::clamp(m.difficulty, 1, 3);
    b.zoloto_qty_on_mission_start = type == 'H' ? 0 : std::max(0, m.convoy);
    b.spells_available = run.spells_available;
    b.units_limit = run.units_limit;
    b.take_button = run.take_button;
    b.deploys_available = run.deploys_available;
    b.start_deploy_distance = run.start_deploy_distance;
    b.start_unitpool[1] = run.start_unitpool;
    b.start_tilepool = run.start_tilepool;
    b.expa = run.expa;
    b.frags.clear();
    b.frags_all_sides.clear();
    b.frags_bosses.clear();
    b.casted.clear();
    b.current_mission_reward = m.prizes;
    b.last_unit_id_used = 0;
    b.deploy_distance = run.deploy_distance;
    b.tutor_scenario_step = run.tutor_scenario_step;
    b.can_change_cells_under = {0, run.can_change_cells_under_your,
                                run.can_change_cells_under_enemy, run.can_change_cells_under_ally};
    b.magic_deploy_succ = b.magic_cell_succ = b.magic_unit_succ = b.magic_magic_succ = 0;

    // 2. Enemy AI thresholds.
    const AiTuneThresholds t = ai_tune_thresholds(b.mission_difficulty, run.total_diffic);
    b.ai_tune_min_dangers_for_easy = t.min_dangers_for_easy;
    b.ai_tune_max_dangers_for_hard = t.max_dangers_for_hard;

    // 3. Board.
    if (recipe.premade) {
        if (!battle_hooks().load_map(b, recipe.premade_name)) {
            return fail(error, "premade map " + recipe.premade_name + " could not be loaded");
        }
    } else {
        b.board.grid_width = recipe.size.grid_width + (type == 'H' ? 1 : 0);
        b.board.grid_height = recipe.size.grid_height;
        b.board.road_length = recipe.size.road_length;
        b.board.samedir_max = 4;
        // The old units and cells must go before create_hex_map builds new ones. On the premade
        // path this is left to the load_map hook.
        delete_game_instances(b);
        const Constants& k = constants();
        // Unless all three constants are positive, the board keeps the geometry it has.
        if (k.hex_width > 0 && k.hex_height > 0 && k.gridborder > 0) {
            b.board.geom = {k.hex_width, k.hex_height, k.gridborder};
        }
        MapGenInput in;
        in.weights = recipe.weights;
        in.mission_type = type;
        in.zoloto_qty = b.zoloto_qty_on_mission_start;
        in.hero_active = run.hero_active;
        in.total_diffic = run.total_diffic;
        if (!create_hex_map(b.board, in, rng, &why)) return fail(error, why);
    }
    b.sync_board_lists();

    // 4. Pop-in, road first.
    schedule_pop_in(b, rng_pace());

    // 5. The board-ready timer and the first phase after it.
    b.all_cells_are_ready = 0;
    b.board_ready_timer = 1;
    b.game_next_phase = tutorial ? 7 : 9;
    battle_hooks().gui_set_ready();

    // 6. Hand, tiles, spells.
    create_unitpool(b, 1, b.start_unitpool[1]);
    create_tilepool(b, b.start_tilepool);
    create_spellbook(b, b.spells_available);
    // Slot i of the spellbook is code i of spells_available: drop codes that built nothing.
    b.spells_available.clear();
    for (const Spell& s : b.spellbook) b.spells_available += s.letter;
    // Taken from the spellbook, not from the run's codes, so the cooldowns are listed in slot
    // order without gaps for dropped codes.
    std::vector<int> start_cd;
    for (const Spell& s : b.spellbook) start_cd.push_back(s.start_cooldown);
    b.spells_cd = make_spell_cooldowns(start_cd, run.start_cooldown_decrease);

    // 7-9. Deployment plan.
    ModePlanInput mp;
    mp.mission_type = type;
    mp.road_length = b.board.road_length;
    mp.grid_height = b.board.grid_height;
    mp.total_diffic = run.total_diffic;
    mp.battles_completed_total = run.battles_completed_total;
    mp.campaign_faction = run.campaign_faction;
    mp.difficulty = b.mission_difficulty;
    mp.tutorial = tutorial;
    b.ai_deploy_modes_full_list = make_deploy_modes(mp);
    const EnemySplit split = split_enemies(enemies);
    b.base_unitpool_2 = utf8::encode(split.reserve);
    // A working copy for the planner. base_unitpool_2 keeps the reserve as split, while
    // start_unitpool[2] is written from this copy after planning, so that write must stay below
    // the call.
    std::u32string reserve = split.reserve;
    if (tutorial) {
        b.ai_deploy_units_full_list = tutorial_deploy_units();
    } else {
        b.ai_deploy_units_full_list = make_deploy_units(
            b.ai_deploy_modes_full_list, split.first_deploy, reserve, split.reserve, rng);
    }
    b.start_unitpool[2] = utf8::encode(reserve);

    // 10. Chests.
    int chests = m.chests;
    // Capture missions ignore the mission's chest count and get one chest for each site actually
    // placed, so three sites give three chests. This test comes before the tutorial's single
    // chest.
    if (type == 'H') {
        chests = static_cast<int>(b.board.zoloto_spawn_zones.size());
    } else if (tutorial) {
        chests = 1;
    }
    create_chests(b, chests, rng);

    // 11. Layout.
    battle_hooks().gui_resize();
    return true;
}

}  // namespace kv
