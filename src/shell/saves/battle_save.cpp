/*
 * Turns a running battle into a plain record, the record into JSON, and both back again. Saving
 * goes through battle_save_of, to_json and write_battle_save. Loading starts in read_battle_save,
 * which parses into a fresh record and refuses one whose codes, indices or places do not fit
 * together; apply_battle_save then rebuilds the board, fills the battle and links chests and
 * convoy to it again. The board has its own functions, with flags for boards that are not
 * snapshots. Reader does the member reads and keeps the first failure's message.
 */
#include "shell/saves/battle_save.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "battle/controller/battle_setup.h"
#include "battle/enemy/suitability.h"
#include "battle/units/o_unit.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "rules/kinds/constants.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"
#include "shell/saves/records.h"

namespace kv {

namespace {

// A board never comes near this; it bounds what a file can make us allocate.
constexpr int kMaxGrid = 64;
// Marks an absent place, unit or cell in the stored indices. Reads that may meet it take it as
// their low bound: a site's column is accepted from -4 to 63, and check_saved_board later asks
// whether a cell lies there.
constexpr int kNone = -4;
// Counters grow as a battle goes on; these bounds lie far beyond any battle that can be played
// (a turn takes seconds, so a million turns is years of one battle), and a value beyond them is
// clamped, not refused, so a snapshot the game wrote always loads.
constexpr int kMaxTurn = 1000000;
// The tutorial step is ten per turn plus the step within the turn.
constexpr int kMaxTutorStep = 10 * (kMaxTurn + 1) + 9;
constexpr int kMaxAmount = 1000000;  // chest numbers, convoy members
// The economy comes from the run, whose reader keeps every rule at most save_rule_max (no hero,
// level or skill comes near it); a battle only spends and refills up to those caps, so nothing
// beyond them can be in a snapshot the game wrote.
constexpr int kMaxRule = save_rule_max;
constexpr int kMaxSparksInEnergy = 99;  // as the run's sparks_in_energy and max_energy
constexpr int kMaxEnergies = 99;
// 99 sparks times 99 energies: at most 9801 sparks.
constexpr int kMaxSparks = kMaxSparksInEnergy * kMaxEnergies;
constexpr int kMaxBand = 64;  // a deployment band, as the run's
// Code strings: the hand's strings hold a few dozen codes at most (their limits are single
// digits plus perks), the enemy reserve and a turn's deployment over ten times a mission's
// longest enemy string (20 codes), the kill and cast tallies a code per kill or cast, as the
// run's.
constexpr std::size_t kHandCodes = 64;
constexpr std::size_t kReserveCodes = 256;
constexpr std::size_t kTallyCodes = 20000;
constexpr int kMaxId = 1000000000;   // unit numbers
constexpr int kMaxHp = 1000;
constexpr int kIntMax = 2147483647;

// Strict member reads that remember the first failure. Places, sizes, codes and indices are
// refused when out of range (nothing sensible can stand in for them); counters and amounts are
// clamped into their range. Either way a whole number written with a fraction is rounded, and
// every change to a value read is logged as the run and progress readers log theirs.
class Reader {
  public:
    // Keeps references to the object and to `why`, so both must outlive the reader. `where` goes
    // in front of the message, for example the file name followed by ": cell".
    Reader(const Json& obj, std::string where, std::string& why)
        : obj_(obj), where_(std::move(where)), why_(why) {}
    // Reads after a failure still run and return something, so callers must ask this before they
    // rely on what they read.
    bool ok() const { return ok_; }
    bool has(const char* key) const { return obj_.is_object() && obj_.contains(key); }

    // Refused outside [lo, hi].
    int i(const char* key, int lo = -1000000000, int hi = 1000000000) {
        // The range is tested on the raw number, before rounding: for 0 to 63, 62.6 passes and is
        // rounded to 63, while 63.4 is refused. The call to clamped then does the rounding.
        double d = 0;
        if (!read_real(obj_, key, d) || d < lo || d > hi) {
            fail(std::string("\"") + key + "\" is not a number in range");
            return 0;
        }
        return clamped(key, lo, hi);
    }
    // Clamped into [lo, hi], logged.
    int clamped(const char* key, int lo, int hi) {
        // A number out of range is no failure here; a member that cannot be read as a number is.
        int v = 0;
        if (!read_int_clamped(obj_, key, v, lo, hi))
            fail(std::string("\"") + key + "\" is not a number");
        return v;
    }
    // Refused below lo, clamped (and logged) above hi.
    int at_least(const char* key, int lo, int hi) {
        // With the bounds 1 and 99, a stored 0 is refused and a stored 150 becomes 99.
        double d = 0;
        if (!read_real(obj_, key, d) || d < lo) {
            fail(std::string("\"") + key + "\" is not a number in range");
            return 0;
        }
        return clamped(key, lo, hi);
    }
    // A real refused outside [lo, hi].
    double r(const char* key, double lo, double hi) {
        double d = 0;
        if (!read_real(obj_, key, d) || d < lo || d > hi) {
            fail(std::string("\"") + key + "\" is not a number in range");
            return 0;
        }
        return d;
    }
    // A real clamped into [lo, hi], logged.
    double clamped_real(const char* key, double lo, double hi) {
        double v = 0;
        if (!read_real_clamped(obj_, key, v, lo, hi))
            fail(std::string("\"") + key + "\" is not a number");
        return v;
    }
    std::string s(const char* key) {
        std::string v;
        if (!read_text(obj_, key, v)) fail(std::string("\"") + key + "\" is not a text");
        return v;
    }
    // A code string cut (and logged) past `max_codes` codes.
    std::string codes(const char* key, std::size_t max_codes) {
        std::string v;
        if (!read_codes_clamped(obj_, key, v, max_codes))
            fail(std::string("\"") + key + "\" is not a text");
        return v;
    }
    // Returns a pointer into the object, or null after a failure. An empty list is accepted and
    // gives a pointer that is not null.
    const Json* list(const char* key) {
        if (!obj_.is_object()) {
            fail("not an object");
            return nullptr;
        }
        const auto it = obj_.find(key);
        if (it == obj_.end() || !it->is_array()) {
            fail(std::string("\"") + key + "\" is not a list");
            return nullptr;
        }
        return &*it;
    }
    // The `letter` of a record object.
    std::string letter(const char* key) {
        // For a value that is no object, both sides of the test below are the end iterator, so it
        // is reported as having no letter and no search is made.
        const auto it = obj_.is_object() ? obj_.find(key) : obj_.end();
        std::string v;
        if (it == obj_.end() || !read_text(*it, "letter", v)) {
            fail(std::string("\"") + key + "\" has no letter");
        }
        return v;
    }
    void fail(const std::string& what) {
        // A later failure leaves the first message in place. Nested readers share why_ but have
        // their own ok_, so whoever makes one has to check that reader too.
        if (!ok_) return;
        ok_ = false;
        why_ = where_ + ": " + what;
    }
    const std::string& where() const { return where_; }

  private:
    const Json& obj_;
    std::string where_;
    std::string& why_;
    bool ok_ = true;
};

// The scene area a board's positions may lie in: its room and one room's size around it. Cells
// rest inside the room; a unit caught mid-move or mid-drop stays well within the margin.
struct PixelArea {
    double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0;
};

// Three rooms wide and three high: a room 1000 wide allows x from -1000 to 2000. The geometry is
// the one build_saved_board places cells with, so limits and placement stay in step.
PixelArea area_of(int grid_width, int grid_height) {
    const HexGeometry g = saved_board_geometry();
    const double w = hex_room_width(g, grid_width), h = hex_room_height(g, grid_height);
    return {-w, 2 * w, -h, 2 * h};
}

bool every_code(std::string_view codes, bool (*known)(const std::string&)) {
    // Goes code by code, not byte by byte, since a code may take several UTF-8 bytes. U+FFFD, the
    // usual sign of broken bytes, is refused before the lookup. A string without codes passes.
    for (char32_t c : utf8::decode(codes)) {
        if (c == 0xFFFD || !known(utf8::encode(c))) return false;
    }
    return true;
}

bool unit_known(const std::string& c) {
    return unit_type(c).has_value();
}
bool tile_known(const std::string& c) {
    return tile_type(c).has_value();
}
bool spell_known(const std::string& c) {
    return spell_type(c).has_value();
}

Json texts_json(const std::vector<std::string>& v) {
    Json a = Json::array();
    for (const std::string& s : v) a.push_back(s);
    return a;
}

// A deployment plan: a code string per turn, each cut past `max_codes` codes and the list past
// a turn the battle can reach, logged.
bool plan_from(const Json* a, const char* key, std::size_t max_codes,
               std::vector<std::string>& out) {
    // A null list means that Reader::list has already failed, so the caller's own fail after this
    // changes nothing.
    if (!a) return false;
    out.clear();
    // Turns run from 0 to 1000000, which makes 1000001 entries. Entries past that are dropped, but
    // an entry before it that is no text refuses the whole plan.
    const std::size_t turns = static_cast<std::size_t>(kMaxTurn) + 1;
    for (const Json& e : *a) {
        if (out.size() == turns) {
            log_clamp(key, std::to_string(a->size()) + " turns",
                      "the first " + std::to_string(turns));
            break;
        }
        // read_codes_clamped looks a member up by its key, so the bare list entry is wrapped in an
        // object with one member.
        const Json entry{{key, e}};
        std::string codes;
        if (!read_codes_clamped(entry, key, codes, max_codes)) return false;
        out.push_back(std::move(codes));
    }
    return true;
}

Json boost_json(const Boost& b) {
    return Json{
        {"effect", b.effect}, {"duration", b.duration}, {"from_buffing_unit", b.from_buffing_unit}};
}

Json cell_json(const SavedCell& c, bool with_deploy_zones) {
    // The terrain goes in as an object with a letter, the shape that Reader::letter expects on the
    // way back.
    Json j{{"obj", c.obj},
           {"grid_x", c.grid_x},
           {"grid_y", c.grid_y},
           {"x", json_number(c.x)},
           {"y", json_number(c.y)},
           {"base_x", json_number(c.base_x)},
           {"base_y", json_number(c.base_y)},
           {"type", Json{{"letter", c.type}}},
           {"halfroad1", c.halfroad1},
           {"halfroad2", c.halfroad2},
           {"chest_id", c.chest_id}};
    // Left out for boards without zones; cell_from, called with the same flag, then sets 0 without
    // looking for the key.
    if (with_deploy_zones) j["magically_deploy_zone"] = c.magically_deploy_zone;
    return j;
}

Json unit_json(const SavedUnit& u) {
    // A boost names its giver by unit number, so from_buffing_unit has a meaning just together
    // with the unit_id values of the same board.
    Json boosts = Json::array();
    for (const Boost& b : u.boosts) boosts.push_back(boost_json(b));
    return Json{{"obj", u.obj},
                {"grid_x", u.grid_x},
                {"grid_y", u.grid_y},
                {"x", json_number(u.x)},
                {"y", json_number(u.y)},
                {"type", Json{{"letter", u.type}}},
                {"boosts", boosts},
                {"player", u.player},
                {"side", u.side},
                {"orig_player", u.orig_player},
                {"orig_side", u.orig_side},
                {"zoloto_num", u.zoloto_num},
                {"current_hp", u.current_hp},
                {"unit_id", u.unit_id}};
}

bool cell_from(const Json& j, SavedCell& c, bool with_deploy_zones, const PixelArea& area,
               std::string_view file, std::string& why) {
    // All members are read before their meaning is judged. The checks at the end ask r.ok() first,
    // so that a text left over from a failed read is not reported as an unknown terrain.
    Reader r(j, std::string(file) + ": cell", why);
    c.obj = r.s("obj");
    c.grid_x = r.i("grid_x", 0, kMaxGrid - 1);
    c.grid_y = r.i("grid_y", 0, kMaxGrid - 1);
    c.x = r.r("x", area.x_lo, area.x_hi);
    c.y = r.r("y", area.y_lo, area.y_hi);
    // Both rest coordinates are needed: if one is missing, both are taken from the stored
    // position. After an earlier failure nothing is logged, because the cell is refused anyway.
    if (r.has("base_x") && r.has("base_y")) {
        c.base_x = r.r("base_x", area.x_lo, area.x_hi);
        c.base_y = r.r("base_y", area.y_lo, area.y_hi);
    } else if (r.ok()) {
        c.base_x = c.x;
        c.base_y = c.y;
        log_guard_failure(file, "cell rest position", "a cell has no base_x or base_y",
                          "its stored position");
    }
    c.type = r.letter("type");
    // restore_road follows halfroad2: 1, 2 and 3 lead on to a next cell, and 0 ends the road
    // there.
    c.halfroad1 = r.i("halfroad1", 0, 3);
    c.halfroad2 = r.i("halfroad2", 0, 3);
    // Chests count from 1 and 0 means none. Whether the chest exists is left to check_saved_board,
    // which is given the length of the chest list.
    c.chest_id = r.i("chest_id", 0, kMaxAmount);
    c.magically_deploy_zone = with_deploy_zones ? r.i("magically_deploy_zone", 0, 1) : 0;
    if (r.ok() && c.obj != saved_cell_obj) r.fail("object type \"" + c.obj + "\" is not a cell");
    if (r.ok() && !tile_known(c.type)) r.fail("unknown terrain \"" + c.type + "\"");
    return r.ok();
}

bool unit_from(const Json& j, SavedUnit& u, const PixelArea& area, std::string_view file,
               std::string& why) {
    Reader r(j, std::string(file) + ": unit", why);
    u.obj = r.s("obj");
    u.grid_x = r.i("grid_x", 0, kMaxGrid - 1);
    u.grid_y = r.i("grid_y", 0, kMaxGrid - 1);
    u.x = r.r("x", area.x_lo, area.x_hi);
    u.y = r.r("y", area.y_lo, area.y_hi);
    u.type = r.letter("type");
    u.boosts.clear();
    if (const Json* bl = r.list("boosts")) {
        for (const Json& e : *bl) {
            Reader br(e, r.where() + ": boost", why);
            Boost b;
            b.effect = br.s("effect");
            // Too long a duration is cut to kBoostForever and the unit still loads. A giver's
            // number out of range refuses the board, since a clamped number would name a different
            // unit.
            b.duration = br.clamped("duration", -kBoostForever, kBoostForever);
            b.from_buffing_unit = br.i("from_buffing_unit", 0, kMaxId);
            // The boost's reader has its own failure flag, so without this return a broken boost
            // would be kept and unit_from could still succeed.
            if (!br.ok()) return false;
            u.boosts.push_back(std::move(b));
        }
    }
    u.player = r.i("player", 1, 3);
    u.side = r.i("side", 1, 2);
    u.orig_player = r.i("orig_player", 1, 3);
    u.orig_side = r.i("orig_side", 1, 2);
    u.zoloto_num = r.i("zoloto_num", kNone, kMaxAmount);
    u.current_hp = r.clamped("current_hp", -kMaxHp, kMaxHp);
    u.unit_id = r.i("unit_id", 0, kMaxId);
    if (r.ok() && u.obj != saved_unit_obj) r.fail("object type \"" + u.obj + "\" is not a unit");
    if (r.ok() && !unit_known(u.type)) r.fail("unknown unit kind \"" + u.type + "\"");
    // An older convoy member index of "none" was -4.
    if (u.zoloto_num < -1) u.zoloto_num = -1;
    return r.ok();
}

o_cell* cell_at(const Board& b, int col, int row) {
    return b.at(col, row);
}

}  // namespace

// ---- records

SavedBoard saved_board_of(const Board& board, bool with_deploy_zones) {
    // Cells go out in the order of all_cells and none is skipped, so an index into all_cells is
    // also an index into s.cells. battle_save_of counts on this when it stores a chest's cell.
    SavedBoard s;
    s.grid_height = board.grid_height;
    s.grid_width = board.grid_width;
    s.top_left_y = board.top_left_y;
    s.bottom_left_y = board.bottom_left_y;
    s.top_right_x = board.top_right_x;
    s.top_left_x = board.top_left_x;
    // Without an entry cell, the record keeps its default coordinates.
    if (board.zoloto_spawn_point) {
        s.zoloto_spawn_point_x = board.zoloto_spawn_point->grid_x;
        s.zoloto_spawn_point_y = board.zoloto_spawn_point->grid_y;
    }
    s.zone_x = board.zoloto_spawn_zone_x;
    s.zone_y = board.zoloto_spawn_zone_y;
    for (const o_cell* c : board.all_cells) {
        SavedCell sc;
        sc.grid_x = c->grid_x;
        sc.grid_y = c->grid_y;
        sc.x = c->x;
        sc.y = c->y;
        sc.base_x = c->base_x;
        sc.base_y = c->base_y;
        sc.type = c->type.letter;
        // Held to the 0 to 3 that cell_from accepts, since one value outside it would make the
        // whole written snapshot unreadable.
        sc.halfroad1 = std::clamp(c->halfroad[1], 0, 3);
        sc.halfroad2 = std::clamp(c->halfroad[2], 0, 3);
        sc.chest_id = c->chest_id;
        sc.magically_deploy_zone = with_deploy_zones ? c->magically_deploy_zone : 0;
        s.cells.push_back(std::move(sc));
    }
    // Units are found through the cells that hold them, so one that no cell points at is left out.
    // The grid place is the cell's, while x and y are the unit's own and may lie between cells.
    for (const o_cell* c : board.all_cells) {
        const o_unit* u = c->unit;
        if (!u) continue;
        SavedUnit su;
        su.grid_x = c->grid_x;
        su.grid_y = c->grid_y;
        su.x = u->x;
        su.y = u->y;
        su.type = u->type.letter;
        // Boosts belong to BattleUnit; for a plain o_unit the saved list stays empty.
        if (const auto* bu = dynamic_cast<const BattleUnit*>(u)) su.boosts = bu->boosts;
        su.player = u->player;
        su.side = u->side;
        su.orig_player = u->orig_player;
        su.orig_side = u->orig_side;
        // Every negative number is saved as -1, the same form that unit_from gives a stored -4.
        su.zoloto_num = u->zoloto_num < 0 ? -1 : u->zoloto_num;
        su.current_hp = u->current_hp;
        su.unit_id = u->unit_id;
        s.units.push_back(std::move(su));
    }
    return s;
}

// Pointers mean nothing in a file, so a convoy member stores its unit's number and a chest the
// index of its cell, each -4 when there is none. The player's units are taken from the hand as it
// is now, the enemy's from start_unitpool[2].
BattleSave battle_save_of(const BattleState& b) {
    BattleSave s;
    s.board = saved_board_of(b.board, true);
    s.game_turn = b.game_turn;
    s.game_phase = b.game_phase;
    s.chest_turns = b.chest_turns;
    s.mana = b.mana;
    s.mana_limit = b.mana_limit;
    s.mana_per_turn = b.mana_per_turn;
    s.expa = b.expa;
    s.frags = b.frags;
    s.frags_all_sides = b.frags_all_sides;
    s.frags_bosses = b.frags_bosses;
    s.casted = b.casted;
    s.sparks_in_energy = b.sparks_in_energy;
    s.energy_sparks = b.energy_sparks;
    s.max_energy = b.max_energy;
    s.start_deploy_distance = b.start_deploy_distance;
    s.deploys_available = b.deploys_available;
    s.spells_available = b.spells_available;
    s.spells_cd = b.spells_cd;
    s.units_limit = b.units_limit;
    s.take_button = b.take_button;
    s.zoloto_qty_on_mission_start = b.zoloto_qty_on_mission_start;
    s.mission_type = std::string(1, b.mission_type);
    for (const Zoloto& z : b.zoloto_pool) {
        SavedZoloto sz{z.status, z.unit ? z.unit->unit_id : kNone, z.type, z.sprite};
        s.zoloto_pool.push_back(std::move(sz));
    }
    for (const Chest& c : b.chest_pool) {
        SavedChest sc{c.status, kNone};
        if (c.cell) {
            // The distance from the start of all_cells is the stored index. A cell that is not in
            // the list leaves -4.
            const auto it = std::find(b.board.all_cells.begin(), b.board.all_cells.end(), c.cell);
            if (it != b.board.all_cells.end())
                sc.cell = static_cast<int>(it - b.board.all_cells.begin());
        }
        s.chest_pool.push_back(std::move(sc));
    }
    for (const Unit& u : b.hand()) s.unitpool1 += u.letter;
    s.unitpool2 = b.start_unitpool[2];
    if (b.base_unitpool_2.empty()) {
        log_warn("battle snapshot: no enemy reserve base; the current reserve is taken as base");
        s.base_unitpool_2 = b.start_unitpool[2];
    } else {
        s.base_unitpool_2 = b.base_unitpool_2;
    }
    for (const Tile& t : b.tiles()) s.tile_pool += t.letter;
    s.ai_deploy_modes_full_list = b.ai_deploy_modes_full_list;
    s.ai_deploy_units_full_list = b.ai_deploy_units_full_list;
    for (const Prize& p : b.current_mission_reward) {
        s.current_mission_reward.push_back({p.container_id, p.prize_id, p.value, p.shown});
    }
    s.last_unit_id_used = b.last_unit_id_used;
    s.tutor_scenario_step = b.tutor_scenario_step;
    s.battle_serial = b.battle_serial;
    return s;
}

// ---- JSON

Json board_to_json(const SavedBoard& b, bool with_deploy_zones) {
    Json j{{"grid_height", b.grid_height},
           {"grid_width", b.grid_width},
           {"top_left_y", json_number(b.top_left_y)},
           {"bottom_left_y", json_number(b.bottom_left_y)},
           {"top_right_x", json_number(b.top_right_x)},
           {"top_left_x", json_number(b.top_left_x)},
           {"zoloto_spawn_point_x", b.zoloto_spawn_point_x},
           {"zoloto_spawn_point_y", b.zoloto_spawn_point_y}};
    for (int k = 0; k < 4; ++k) {
        // Names count from 1 and the arrays from 0: k = 2 writes zoloto_spawn_zone3_x and
        // zoloto_spawn_zone3_y. board_from_json builds the same names, so the two must change
        // together.
        const std::string n = std::to_string(k + 1);
        j["zoloto_spawn_zone" + n + "_x"] = b.zone_x[static_cast<std::size_t>(k)];
        j["zoloto_spawn_zone" + n + "_y"] = b.zone_y[static_cast<std::size_t>(k)];
    }
    Json cells = Json::array();
    for (const SavedCell& c : b.cells) cells.push_back(cell_json(c, with_deploy_zones));
    Json units = Json::array();
    for (const SavedUnit& u : b.units) units.push_back(unit_json(u));
    j["cells"] = std::move(cells);
    j["units"] = std::move(units);
    return j;
}

bool board_from_json(const Json& j, SavedBoard& b, bool with_deploy_zones, std::string_view file,
                     std::string& why) {
    const ReadingFile reading{std::string(file)};
    Reader r(j, std::string(file), why);
    b.grid_height = r.i("grid_height", 1, kMaxGrid);
    b.grid_width = r.i("grid_width", 1, kMaxGrid);
    // The position limits and the largest cell count below are worked out from the grid size, so a
    // bad size has to stop here.
    if (!r.ok()) return false;
    const PixelArea area = area_of(b.grid_width, b.grid_height);
    b.top_left_y = r.r("top_left_y", area.y_lo, area.y_hi);
    b.bottom_left_y = r.r("bottom_left_y", area.y_lo, area.y_hi);
    b.top_right_x = r.r("top_right_x", area.x_lo, area.x_hi);
    b.top_left_x = r.r("top_left_x", area.x_lo, area.x_hi);
    b.zoloto_spawn_point_x = r.i("zoloto_spawn_point_x", kNone, kMaxGrid - 1);
    b.zoloto_spawn_point_y = r.i("zoloto_spawn_point_y", kNone, kMaxGrid - 1);
    for (int k = 0; k < 4; ++k) {
        const std::string n = "zoloto_spawn_zone" + std::to_string(k + 1);
        b.zone_x[static_cast<std::size_t>(k)] = r.i((n + "_x").c_str(), kNone, kMaxGrid - 1);
        b.zone_y[static_cast<std::size_t>(k)] = r.i((n + "_y").c_str(), kNone, kMaxGrid - 1);
    }
    const Json* cells = r.list("cells");
    const Json* units = r.list("units");
    // A list that failed to read is a null pointer, so this return also protects the dereferences
    // below.
    if (!r.ok()) return false;
    // One cell and one unit per place: a grid of 9 by 7 admits 63 of each, and the largest grid
    // 4096. Testing this before the loops means that an oversized list is not read entry by entry.
    const std::size_t most = static_cast<std::size_t>(b.grid_width) * b.grid_height;
    if (cells->size() > most || units->size() > most) {
        why = std::string(file) + ": more cells or units than the grid holds";
        return false;
    }
    // A refusal further down leaves b half filled, so callers must not use it after false.
    b.cells.clear();
    b.units.clear();
    for (const Json& e : *cells) {
        SavedCell c;
        if (!cell_from(e, c, with_deploy_zones, area, file, why)) return false;
        b.cells.push_back(std::move(c));
    }
    for (const Json& e : *units) {
        SavedUnit u;
        if (!unit_from(e, u, area, file, why)) return false;
        b.units.push_back(std::move(u));
    }
    return true;
}

// Tests what single members cannot show: how places, numbers and lists fit together. A negative
// `chests` skips the chest test, and a negative `convoy` skips the tests of convoy places and unit
// numbers, for boards that come without such lists.
bool check_saved_board(const SavedBoard& b, int convoy, int chests, std::string& why) {
    auto inside = [&b](int col, int row) {
        return col >= 0 && row >= 0 && col < b.grid_width && row < b.grid_height;
    };
    // `cells` gathers the places that exist and `taken` those with a unit on them. The second
    // value of insert is false for a repeated place, which is how duplicates are found.
    std::set<std::pair<int, int>> cells, taken;
    for (const SavedCell& c : b.cells) {
        if (!inside(c.grid_x, c.grid_y)) {
            why = "a cell lies off the board";
            return false;
        }
        if (!cells.insert({c.grid_x, c.grid_y}).second) {
            why = "two cells share a place";
            return false;
        }
        // Chest numbers count from 1: with two chests in the list, 0, 1 and 2 pass and 3 is
        // refused.
        if (chests >= 0 && c.chest_id > chests) {
            why = "a cell holds a chest that is not in the chest list";
            return false;
        }
    }
    // The grid is the cells' extent: a column or row without a cell would size the board's
    // room beyond its cells and draw them off its middle.
    std::set<int> cols, rows;
    // The cells are known to lie inside the grid, so equal counts prove that no column or row is
    // empty. Holes are allowed: a board of 3 by 3 without its middle cell still has three columns
    // and three rows. A board without cells fails.
    for (const auto& [col, row] : cells) {
        cols.insert(col);
        rows.insert(row);
    }
    if (static_cast<int>(cols.size()) != b.grid_width ||
        static_cast<int>(rows.size()) != b.grid_height) {
        why = "the grid is larger than its cells";
        return false;
    }
    std::set<int> members, ids;
    for (const SavedUnit& u : b.units) {
        if (!cells.count({u.grid_x, u.grid_y})) {
            why = "a unit stands where there is no cell";
            return false;
        }
        if (!taken.insert({u.grid_x, u.grid_y}).second) {
            why = "two units share a cell";
            return false;
        }
        // With a convoy of three, the numbers 0, 1 and 2 can be claimed once each, and a negative
        // number claims no place. The bound is tested before insert, so `members` receives just
        // numbers in range.
        if (convoy >= 0 && u.zoloto_num >= 0 &&
            (u.zoloto_num >= convoy || !members.insert(u.zoloto_num).second)) {
            why = "a unit claims a convoy place that is not in the convoy list";
            return false;
        }
        // A battle's units are told apart by their numbers (an aura names its giver by it).
        if (convoy >= 0 && !ids.insert(u.unit_id).second) {
            why = "two units share a unit number";
            return false;
        }
    }
    auto place_ok = [&](int col, int row) {
        // One coordinate of -4 is enough to mean that there is no place. set_saved_sites skips a
        // site by the same rule.
        if (col == kNone || row == kNone) return true;
        return cells.count({col, row}) > 0;
    };
    if (!place_ok(b.zoloto_spawn_point_x, b.zoloto_spawn_point_y)) {
        why = "the convoy's entry cell is not on the board";
        return false;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        if (!place_ok(b.zone_x[k], b.zone_y[k])) {
            why = "a site is not on the board";
            return false;
        }
    }
    return true;
}

Json to_json(const BattleSave& s) {
    // The battle's members join the board's in one flat object, so a new key must not repeat one
    // that board_to_json writes.
    Json j = board_to_json(s.board, true);
    j["game_turn"] = s.game_turn;
    j["game_phase"] = s.game_phase;
    // A missing list and an empty one differ. Missing leaves the key out, and apply_battle_save
    // then makes new turns; an empty list is written as such and stays empty after loading.
    if (s.chest_turns) j["chest_turns"] = *s.chest_turns;
    j["mana"] = s.mana;
    j["mana_limit"] = s.mana_limit;
    j["mana_per_turn"] = s.mana_per_turn;
    j["expa"] = s.expa;
    j["frags"] = s.frags;
    j["frags_all_sides"] = s.frags_all_sides;
    j["frags_bosses"] = s.frags_bosses;
    j["casted"] = s.casted;
    j["sparks_in_energy"] = s.sparks_in_energy;
    j["energy_sparks"] = s.energy_sparks;
    j["max_energy"] = s.max_energy;
    j["start_deploy_distance"] = s.start_deploy_distance;
    j["deploys_available"] = s.deploys_available;
    j["spells_available"] = s.spells_available;
    j["spells_cd"] = s.spells_cd;
    j["units_limit"] = s.units_limit;
    j["take_button"] = s.take_button;
    j["zoloto_qty_on_mission_start"] = s.zoloto_qty_on_mission_start;
    j["mission_type"] = s.mission_type;
    Json zol = Json::array();
    for (const SavedZoloto& z : s.zoloto_pool) {
        zol.push_back(
            Json{{"status", z.status}, {"unit", z.unit}, {"type", z.type}, {"sprite", z.sprite}});
    }
    j["zoloto_pool"] = std::move(zol);
    Json chests = Json::array();
    for (const SavedChest& c : s.chest_pool)
        chests.push_back(Json{{"status", c.status}, {"cell", c.cell}});
    j["chest_pool"] = std::move(chests);
    j["unitpool1"] = s.unitpool1;
    j["unitpool2"] = s.unitpool2;
    j["base_unitpool_2"] = s.base_unitpool_2;
    j["tile_pool"] = s.tile_pool;
    j["ai_deploy_modes_full_list"] = texts_json(s.ai_deploy_modes_full_list);
    j["ai_deploy_units_full_list"] = texts_json(s.ai_deploy_units_full_list);
    Json prizes = Json::array();
    for (const SavedPrize& p : s.current_mission_reward) {
        prizes.push_back(Json{{"container_id", p.container_id},
                              {"prize_id", p.prize_id},
                              {"value", json_number(p.value)},
                              {"shown", p.shown}});
    }
    j["current_mission_reward"] = std::move(prizes);
    j["last_unit_id_used"] = s.last_unit_id_used;
    j["tutor_scenario_step"] = s.tutor_scenario_step;
    j["battle_serial"] = s.battle_serial;
    return j;
}

bool battle_save_from_json(const Json& j, BattleSave& s, std::string& why) {
    const std::string file(battle_save_file_name);
    const ReadingFile reading(file);
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    if (!board_from_json(j, s.board, true, file, why)) return false;
    Reader r(j, file, why);
    s.game_turn = r.clamped("game_turn", 0, kMaxTurn);
    // Refused when out of range, not clamped: a neighbouring phase would resume the battle at a
    // different point.
    s.game_phase = r.i("game_phase", 0, 12);
    if (r.has("chest_turns")) {
        std::vector<int> turns;
        const Json* a = r.list("chest_turns");
        // `a` is null when the member is no list. The reader has then failed already and the loop
        // does not run.
        for (std::size_t i = 0; a && i < a->size(); ++i) {
            // Reader works on the members of an object, so each bare number is wrapped under the
            // key "turn" to be read and clamped like the others.
            Json entry = Json::object();
            entry["turn"] = (*a)[i];
            Reader tr(entry, file + ": chest_turns", why);
            const int t = tr.clamped("turn", 0, kMaxTurn);
            if (!tr.ok()) {
                // The failure of tr does not reach r by itself. Without this call the snapshot
                // would be accepted with a shortened list of turns.
                r.fail("\"chest_turns\" holds something other than numbers");
                break;
            }
            turns.push_back(t);
        }
        s.chest_turns = std::move(turns);
    } else {
        s.chest_turns.reset();
    }
    // The battle never takes mana below 0, nor gives less than none a turn.
    s.mana = r.clamped("mana", 0, kMaxRule);
    s.mana_limit = r.clamped("mana_limit", 0, kMaxRule);
    s.mana_per_turn = r.clamped("mana_per_turn", 0, kMaxRule);
    s.expa = r.clamped("expa", 0, kIntMax);
    s.frags = r.codes("frags", kTallyCodes);
    s.frags_all_sides = r.codes("frags_all_sides", kTallyCodes);
    s.frags_bosses = r.codes("frags_bosses", kTallyCodes);
    s.casted = r.codes("casted", kTallyCodes);
    // A whole energy of no sparks would divide by zero: refused, not clamped.
    s.sparks_in_energy = r.at_least("sparks_in_energy", 1, kMaxSparksInEnergy);
    s.energy_sparks = r.clamped("energy_sparks", 0, kMaxSparks);
    s.max_energy = r.clamped("max_energy", 0, kMaxEnergies);
    // A band deeper than the board is the whole board.
    s.start_deploy_distance = r.clamped("start_deploy_distance", 0, kMaxBand);
    s.deploys_available = r.clamped("deploys_available", 0, kMaxRule);
    // Spells and cooldowns are cut at the same 64 codes, so two strings of equal length still
    // match after the cut.
    s.spells_available = r.codes("spells_available", kHandCodes);
    // One digit per spellbook slot (checked below).
    s.spells_cd = r.codes("spells_cd", kHandCodes);
    s.units_limit = r.clamped("units_limit", 0, kMaxRule);
    s.take_button = r.i("take_button", 0, 2);
    // A boss battle risks every life of the run.
    s.zoloto_qty_on_mission_start = r.clamped("zoloto_qty_on_mission_start", 0, kMaxRule);
    s.mission_type = r.s("mission_type");
    // Each list is emptied before it is filled, so a record that was used before keeps no old
    // entries.
    s.zoloto_pool.clear();
    if (const Json* a = r.list("zoloto_pool")) {
        for (const Json& e : *a) {
            Reader zr(e, file + ": convoy member", why);
            SavedZoloto z;
            z.status = zr.s("status");
            // Tested for its range and no more: apply_battle_save links members to units by the
            // units' zoloto_num and does not read this number. The same holds for a chest's cell
            // below, which is found again through the cells' chest_id.
            z.unit = zr.i("unit", kNone, kMaxId);
            z.type = zr.s("type");
            z.sprite = zr.s("sprite");
            if (!zr.ok()) return false;
            s.zoloto_pool.push_back(std::move(z));
        }
    }
    s.chest_pool.clear();
    if (const Json* a = r.list("chest_pool")) {
        for (const Json& e : *a) {
            Reader cr(e, file + ": chest", why);
            SavedChest c;
            c.status = cr.s("status");
            c.cell = cr.i("cell", kNone, kMaxGrid * kMaxGrid);
            if (!cr.ok()) return false;
            s.chest_pool.push_back(std::move(c));
        }
    }
    s.unitpool1 = r.codes("unitpool1", kHandCodes);
    s.unitpool2 = r.codes("unitpool2", kReserveCodes);
    if (r.has("base_unitpool_2")) {
        // Without its own member, the base is copied from unitpool2, which therefore has to be
        // read first, as it is just above.
        s.base_unitpool_2 = r.codes("base_unitpool_2", kReserveCodes);
    } else if (r.ok()) {
        s.base_unitpool_2 = s.unitpool2;
        log_guard_failure(file, "base_unitpool_2", "the snapshot has no base_unitpool_2",
                          "unitpool2");
    }
    s.tile_pool = r.codes("tile_pool", kHandCodes);
    // Once the first plan fails, the second is not read. If one of them is no list at all, r
    // already holds that message and the fail below leaves it in place.
    if (!plan_from(r.list("ai_deploy_modes_full_list"), "ai_deploy_modes_full_list", kReserveCodes,
                   s.ai_deploy_modes_full_list) ||
        !plan_from(r.list("ai_deploy_units_full_list"), "ai_deploy_units_full_list", kReserveCodes,
                   s.ai_deploy_units_full_list)) {
        r.fail("a deployment plan holds something other than texts");
    }
    s.current_mission_reward.clear();
    if (const Json* a = r.list("current_mission_reward")) {
        for (const Json& e : *a) {
            Reader pr(e, file + ": prize", why);
            SavedPrize p;
            p.container_id = pr.s("container_id");
            // A prize's id may be stored as a number or as a text. The record holds text, so a
            // number is turned into its JSON form.
            NumOrText id;
            if (!read_any(e, "prize_id", id)) pr.fail("\"prize_id\" is not a number or a text");
            if (const double* d = std::get_if<double>(&id)) {
                p.prize_id = json_number(*d).dump();
            } else if (const std::string* t = std::get_if<std::string>(&id)) {
                p.prize_id = *t;
            }
            p.value = pr.clamped_real("value", -1e12, 1e12);
            p.shown = pr.i("shown", 0, 1);
            if (!pr.ok()) return false;
            s.current_mission_reward.push_back(std::move(p));
        }
    }
    s.last_unit_id_used = r.clamped("last_unit_id_used", 0, kMaxId);
    s.tutor_scenario_step = r.clamped("tutor_scenario_step", 0, kMaxTutorStep);
    // Read without r, so its result has no part in the r.ok() test that follows.
    s.battle_serial = read_battle_serial(j, "battle_serial");
    // The checks below take the values as really read, so a failed read has to end here with its
    // own message.
    if (!r.ok()) return false;

    // Codes and indices.
    if (s.mission_type.size() != 1 ||
        std::string("CDHB").find(s.mission_type) == std::string::npos) {
        why = "unknown mission type \"" + s.mission_type + "\"";
        return false;
    }
    // The hand, the current enemy reserve and its base are tested alike, because one unknown code
    // in them could not be turned into a unit.
    if (!every_code(s.unitpool1, unit_known) || !every_code(s.unitpool2, unit_known) ||
        !every_code(s.base_unitpool_2, unit_known)) {
        why = "a unit list holds an unknown unit code";
        return false;
    }
    if (!every_code(s.tile_pool, tile_known)) {
        why = "the tile hand holds an unknown terrain";
        return false;
    }
    if (!every_code(s.spells_available, spell_known)) {
        why = "the spellbook holds an unknown spell";
        return false;
    }
    // One cooldown digit per spellbook slot: the battle reads them by slot.
    if (s.spells_cd.size() != utf8::length(s.spells_available)) {
        why = "the cooldowns do not match the spellbook";
        return false;
    }
    for (char ch : s.spells_cd) {
        if (ch < '0' || ch > '9') {
            why = "a cooldown is not a digit";
            return false;
        }
    }
    // Convoy members and chests share the four letters. For a chest, apply_battle_save takes E and
    // K as taken, R and F as not.
    auto status_ok = [](const std::string& st) {
        return st == "R" || st == "F" || st == "E" || st == "K";
    };
    for (const SavedZoloto& z : s.zoloto_pool) {
        // A member's kind may be left empty; any other text has to be a known unit code.
        if (!status_ok(z.status) || (!z.type.empty() && !unit_known(z.type))) {
            why = "a convoy member of unknown kind or status";
            return false;
        }
    }
    for (const SavedChest& c : s.chest_pool) {
        if (!status_ok(c.status)) {
            why = "a chest of unknown status";
            return false;
        }
    }
    // An empty convoy or chest list passes 0, not a negative number, so its tests still run and a
    // unit or cell that claims a place in it is refused.
    return check_saved_board(s.board, static_cast<int>(s.zoloto_pool.size()),
                             static_cast<int>(s.chest_pool.size()), why);
}

// ---- back into a battle

HexGeometry saved_board_geometry() {
    const Constants& k = constants();
    // All three sizes have to be above 0; otherwise the default geometry is used as a whole, so
    // sizes from both sources are never mixed.
    if (k.hex_width > 0 && k.hex_height > 0 && k.gridborder > 0)
        return {k.hex_width, k.hex_height, k.gridborder};
    return HexGeometry{};
}

// Replaces the battle's instances by the saved ones and returns the units made. The record should
// have passed check_saved_board. A snapshot keeps its unit numbers, hp and deployment zones; for
// the other kind, units are renumbered and start with the hp of their kind, and the zones are 0.
std::vector<o_unit*> build_saved_board(BattleState& b, const SavedBoard& s, SavedBoardKind kind) {
    const bool snapshot = kind == SavedBoardKind::snapshot;
    delete_game_instances(b);
    Board& board = b.board;
    board.geom = saved_board_geometry();
    const HexGeometry& g = board.geom;
    // Everything rests where its grid place is; a file only says which place.
    bool moved = false;
    // Notes a stored value that is more than 1 away from the grid's, and returns the grid's value
    // either way. With 100 wanted, a stored 100.8 goes unnoticed and 103 sets `moved`, but both
    // give 100.
    auto off = [&](double stored, double want) {
        moved = moved || std::abs(stored - want) > 1;
        return want;
    };
    // off is called here for its note alone; the point returned is the centre of the grid place.
    // The sum of these notes gives one warning for the whole board at the end.
    auto place = [&](double stored_x, double stored_y, int col, int row) {
        const Point p = hex_cell_center(g, col, row);
        off(stored_x, p.x);
        off(stored_y, p.y);
        return p;
    };
    board.grid_width = s.grid_width;
    board.grid_height = s.grid_height;
    // A height of 7 gives row 3 and a height of 6 gives 2.5, between two rows. Dividing by 2.0 is
    // what keeps the half.
    board.grid_middleline = (s.grid_height - 1) / 2.0;
    const Point tl = place(s.top_left_x, s.top_left_y, 0, 0);
    board.top_left_x = tl.x;
    board.top_left_y = tl.y;
    board.bottom_left_y = off(s.bottom_left_y, hex_cell_center(g, 0, s.grid_height - 1).y);
    board.top_right_x = off(s.top_right_x, hex_cell_center(g, s.grid_width - 1, 0).x);
    board.room_width = hex_room_width(g, s.grid_width);
    board.room_height = hex_room_height(g, s.grid_height);
    board.camera_ratio = board.room_height > 0 ? board.room_width / board.room_height : 1;
    // Starts with null everywhere, so a place without a saved cell stays null.
    board.cells_map.assign(static_cast<std::size_t>(s.grid_width) * s.grid_height, nullptr);
    std::vector<o_unit*> made;
    // Without a host nothing can be created. The board then has its size and corners but no cells
    // from the record, and the returned list is empty.
    if (!board.host) return made;

    // The lookup is row by row whatever order the file lists the cells in.
    std::vector<const SavedCell*> order;
    // Pointers are sorted in place of the cells, so the record itself is neither copied nor
    // reordered.
    for (const SavedCell& c : s.cells) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](const SavedCell* a, const SavedCell* z) {
        // Compares the row first and then the column: column 5 of row 0 comes before column 0 of
        // row 1.
        return std::pair(a->grid_y, a->grid_x) < std::pair(z->grid_y, z->grid_x);
    });
    for (const SavedCell* sc : order) {
        // The stored position can do no more than set the warning. The cell is created at its rest
        // point, even if it was saved in motion.
        place(sc->x, sc->y, sc->grid_x, sc->grid_y);
        const Point rest = place(sc->base_x, sc->base_y, sc->grid_x, sc->grid_y);
        o_cell* c = board.host->create_cell(rest.x, rest.y);
        if (!c) continue;
        c->board = &board;
        c->grid_x = sc->grid_x;
        c->grid_y = sc->grid_y;
        c->base_x = rest.x;
        c->base_y = rest.y;
        if (auto t = tile_type(sc->type)) c->type = std::move(*t);
        c->sprite_index = c->type.sprite;
        // Index 0 is a filler, so that halfroad[1] and halfroad[2] carry the numbers of the saved
        // names.
        c->halfroad = {0, sc->halfroad1, sc->halfroad2};
        c->chest_id = sc->chest_id;
        if (c->chest_id != 0) c->decal2 = "s_chest_shiny";
        c->magically_deploy_zone = snapshot ? sc->magically_deploy_zone : 0;
        // Stored column after column: with a height of 7, column 2 and row 3 go to 2 * 7 + 3 = 17,
        // while all_cells runs row by row. The place must lie inside the grid, which
        // check_saved_board makes sure of.
        board.cells_map[static_cast<std::size_t>(sc->grid_x) * s.grid_height + sc->grid_y] = c;
        board.all_cells.push_back(c);
    }
    board.zoloto_spawn_point = cell_at(board, s.zoloto_spawn_point_x, s.zoloto_spawn_point_y);

    std::vector<std::pair<int, int>> renumbered;  // a map's stored number, the fresh one
    for (const SavedUnit& su : s.units) {
        o_cell* cell = cell_at(board, su.grid_x, su.grid_y);
        auto unit_kind = unit_type(su.type);
        // A unit without a cell, on a cell already held or of an unknown kind is passed over, so
        // of two units on one cell the first in the list stays.
        if (!cell || cell->unit || !unit_kind) continue;
        place(su.x, su.y, su.grid_x, su.grid_y);
        o_unit* u = board.host->create_unit(cell->x, cell->y);
        if (!u) continue;
        u->x = cell->x;
        u->y = cell->y;
        u->type = std::move(*unit_kind);
        u->sprite_index = u->type.sprite_idle;
        u->player = su.player;
        u->side = su.side;
        u->orig_player = su.orig_player;
        u->orig_side = su.orig_side;
        u->zoloto_num = su.zoloto_num;
        u->current_armor = u->type.magic_armor;
        // A snapshot resumes with the hp at the time of saving, 0 or negative values included; a
        // unit of a map begins with the extra_hp of its kind.
        u->current_hp = snapshot ? su.current_hp : u->type.extra_hp;
        if (snapshot) {
            u->unit_id = su.unit_id;
        } else {
            // The battle's own numbering goes on from here, so a map's numbers are not kept.
            if (u->unit_id == 0) u->unit_id = ++b.last_unit_id_used;
            renumbered.emplace_back(su.unit_id, u->unit_id);
        }
        // A BattleUnit takes the cell through its own method. For a plain o_unit both directions
        // of the link are set by hand, since a unit without its cell's pointer would be missed by
        // saved_board_of.
        if (auto* bu = dynamic_cast<BattleUnit*>(u)) {
            bu->boosts = su.boosts;
            bu->take_cell(cell);
        } else {
            u->cell = cell;
            cell->unit = u;
        }
        choose_unit_color(*u);
        choose_unit_atk_zones(*u);
        made.push_back(u);
    }
    // A map's auras name their givers by the stored numbers.
    for (o_unit* u : made) {
        // This is a second pass because a giver may come later in the list than the unit it
        // boosts. If the stored numbers 5 and 9 became 1 and 2, a boost from 9 now names 2, one
        // from 12 is erased, and one from 0 has no giver and stays. For a snapshot `renumbered` is
        // empty and the boosts keep their numbers.
        auto* bu = dynamic_cast<BattleUnit*>(u);
        if (!bu || renumbered.empty()) continue;
        // An aura whose giver is not on the map goes; the boost refresh gives it anew.
        std::erase_if(bu->boosts, [&](Boost& boost) {
            if (boost.from_buffing_unit == 0) return false;
            const auto it = std::find_if(renumbered.begin(), renumbered.end(), [&](const auto& p) {
                return p.first == boost.from_buffing_unit;
            });
            if (it == renumbered.end()) return true;
            boost.from_buffing_unit = it->second;
            return false;
        });
    }
    if (moved) log_warn("saved board: positions off their grid places are taken from the grid");
    return made;
}

// All four pairs of coordinates are copied, absent ones too, but the list of zones takes just the
// sites that have a cell. It can therefore be shorter than four, and an index into it need not be
// the site's number.
void set_saved_sites(Board& board, const SavedBoard& s) {
    board.zoloto_spawn_zones.clear();
    for (std::size_t k = 0; k < 4; ++k) {
        board.zoloto_spawn_zone_x[k] = s.zone_x[k];
        board.zoloto_spawn_zone_y[k] = s.zone_y[k];
        if (s.zone_x[k] == kNone || s.zone_y[k] == kNone) continue;
        if (o_cell* c = board.at(s.zone_x[k], s.zone_y[k])) board.zoloto_spawn_zones.push_back(c);
    }
}

// Follows halfroad[2] from the entry cell, so the cells and the entry must be in place. Without an
// entry the road is empty and its length 0. road_stop is set where a cell has no way on; if the
// road leaves the board or meets itself, it stays null.
void restore_road(Board& board) {
    board.road_cells.clear();
    board.road_stop = nullptr;
    o_cell* cur = board.zoloto_spawn_point;
    if (cur) board.road_cells.push_back(cur);
    while (cur) {
        const int d = cur->halfroad[2];
        if (d < 1 || d > 3) {
            board.road_stop = cur;
            cur->decal2 = "s_tower";
            break;
        }
        // The values 1, 2 and 3 turn into steps of -1, 0 and 1.
        o_cell* next = shift_cell(cur, 1, d - 2);
        // A road that comes back onto itself would never end.
        if (!next || std::find(board.road_cells.begin(), board.road_cells.end(), next) !=
                         board.road_cells.end()) {
            break;
        }
        board.road_cells.push_back(next);
        cur = next;
    }
    // The entry cell counts too: an entry with two cells after it gives 3.
    board.road_length = static_cast<int>(board.road_cells.size());
}

// The board is built first, because the links, the sites and the road further down need its cells
// and units. `loading` is set to 1 and not cleared here. rng is used just for a snapshot without
// chest_turns.
void apply_battle_save(BattleState& b, const BattleSave& s, Rng& rng) {
    b.loading = 1;
    b.all_cells_are_ready = 0;
    const std::vector<o_unit*> units = build_saved_board(b, s.board, SavedBoardKind::snapshot);

    create_unitpool(b, 1, s.unitpool1);
    // The file holds the hand as it was when saved, so after loading that hand is also the
    // starting one. The tile hand below is treated in the same way.
    b.start_unitpool[1] = s.unitpool1;
    b.start_unitpool[2] = s.unitpool2;
    b.base_unitpool_2 = s.base_unitpool_2;
    create_tilepool(b, s.tile_pool);
    b.start_tilepool = s.tile_pool;

    b.game_turn = s.game_turn;
    b.game_phase = s.game_phase;
    // The shown amount is set together with the real one, so that both start out equal; the sparks
    // below are set the same way.
    b.mana = b.mana_to_show = s.mana;
    b.mana_limit = s.mana_limit;
    b.mana_per_turn = s.mana_per_turn;
    b.expa = s.expa;
    b.frags = s.frags;
    b.frags_all_sides = s.frags_all_sides;
    b.frags_bosses = s.frags_bosses;
    b.casted = s.casted;
    b.energy_sparks = b.energy_sparks_to_show = s.energy_sparks;
    // Kept at 1 or more even for a record that did not come through the reader, as the next line
    // divides by it. 17 sparks at 5 to an energy give 3 energies, with the remainder dropped.
    b.sparks_in_energy = std::max(1, s.sparks_in_energy);
    b.energy = b.energy_sparks / b.sparks_in_energy;
    b.max_energy = s.max_energy;
    b.start_deploy_distance = s.start_deploy_distance;
    b.deploys_available = s.deploys_available;
    b.spells_available = s.spells_available;
    create_spellbook(b, s.spells_available);
    b.spells_cd = s.spells_cd;
    b.units_limit = s.units_limit;
    b.take_button = s.take_button;
    b.zoloto_qty_on_mission_start = s.zoloto_qty_on_mission_start;
    b.mission_type = s.mission_type.empty() ? 'C' : s.mission_type[0];
    // Members are entered with a null unit and in their saved order, because a unit's zoloto_num
    // is the index into this list. The links follow once the pools are full.
    b.zoloto_pool.clear();
    for (const SavedZoloto& z : s.zoloto_pool)
        b.zoloto_pool.push_back({z.status, nullptr, z.type, z.sprite});
    b.chest_pool.clear();
    for (const SavedChest& c : s.chest_pool) {
        Chest ch;
        ch.status = c.status;
        // Not stored in the file, but worked out from the status.
        ch.taken = c.status == "E" || c.status == "K";
        b.chest_pool.push_back(std::move(ch));
    }
    b.ai_deploy_modes_full_list = s.ai_deploy_modes_full_list;
    b.ai_deploy_units_full_list = s.ai_deploy_units_full_list;
    b.current_mission_reward.clear();
    for (const SavedPrize& p : s.current_mission_reward) {
        b.current_mission_reward.push_back({p.container_id, p.prize_id, p.value, p.shown});
    }
    b.tutor_scenario_step = s.tutor_scenario_step;
    b.battle_serial = s.battle_serial;

    // Links: chests by the cells' chest_id, convoy members by the units' zoloto_num.
    for (o_cell* c : b.board.all_cells) {
        // Chest numbers count from 1, so chest_id 1 is entry 0 of the pool, and a cell without a
        // chest gives -1 and is passed over. If several cells name the same chest, the last one in
        // all_cells is linked.
        const int i = c->chest_id - 1;
        if (i >= 0 && i < static_cast<int>(b.chest_pool.size()))
            b.chest_pool[static_cast<std::size_t>(i)].cell = c;
    }
    int top_id = s.last_unit_id_used;
    for (o_unit* u : units) {
        // A stored count of 12 and a unit numbered 15 give 15, so the next unit is 16 and no
        // number is handed out twice.
        top_id = std::max(top_id, u->unit_id);
        if (u->zoloto_num >= 0 && u->zoloto_num < static_cast<int>(b.zoloto_pool.size()))
            b.zoloto_pool[static_cast<std::size_t>(u->zoloto_num)].unit = u;
    }
    // Creating the units handed out new numbers: the stored count goes back, never below an id
    // in use.
    b.last_unit_id_used = top_id;

    set_saved_sites(b.board, s.board);
    // Missions of type D and H get an empty road. For the others it is traced again from the
    // half-roads, as the file does not list the road's cells.
    if (b.mission_type != 'D' && b.mission_type != 'H') {
        restore_road(b.board);
    } else {
        b.board.road_cells.clear();
        b.board.road_stop = nullptr;
    }
    if (s.chest_turns) {
        b.chest_turns = *s.chest_turns;
    } else {
        create_chest_turns(b, rng);
    }
    // Comes last, when cells, units, sites and road have reached their loaded state.
    b.sync_board_lists();
}

// ---- the file

std::string battle_save_path() {
    return game_save_path(battle_save_file_name);
}

bool write_battle_save(const std::string& path, const BattleSave& s) {
    return json_write_file(path, to_json(s));
}

SaveRead read_battle_save(const std::string& path, BattleSave& s) {
    SaveRead status = SaveRead::missing;
    // When there is no JSON to read, the reason comes back through `status` and is passed on to
    // the caller unchanged.
    const std::optional<Json> j = open_json_save(path, status);
    if (!j) return status;
    // Parsing goes into a record of its own, so the caller's s keeps its old content after any
    // failure.
    BattleSave read;
    std::string why;
    // Has to be in place before the parse, since it is asked afterwards whether a value was
    // clamped.
    const ReadingFile reading(path);
    if (!battle_save_from_json(*j, read, why)) {
        // Valid JSON that breaks a rule of the snapshot ends here: it counts as unreadable, not as
        // missing, and the reason is passed along with the path.
        set_aside_unusable(path, why);
        return SaveRead::unreadable;
    }
    // A number the game never writes: the file was damaged, so a copy of it is kept.
    if (reading.clamped()) keep_copy_aside(path, "a value was broken or out of range");
    // Clamped values do not stop the load: the battle resumes with them, and the copy is extra.
    s = std::move(read);
    return SaveRead::loaded;
}

}  // namespace kv
