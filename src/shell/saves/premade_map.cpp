/*
 * Turns a map name into a built battle board, and a live board back into a map file. Loading
 * resolves the name to a path, parses the JSON into a separate PremadeMap and checks it, and only
 * then changes the battle, so a failed load leaves the board alone. Saving filters a snapshot of
 * the board and writes it to the maps folder. One hook object, placed in front of the hooks found
 * at install, and one service entry give the rest of the program access to loading.
 */
#include "shell/saves/premade_map.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "battle/controller/battle_hooks.h"
#include "battle/controller/o_game.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "rules/services.h"

namespace kv {

bool premade_map_name_ok(std::string_view name) {
    // 64 characters pass and 65 are refused. Dots and slashes fail the test below, so "../x" is
    // refused before a path is built from it.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string developer_maps_dir() {
    return game_save_path("maps/");
}

std::string premade_map_path(std::string_view name) {
    if (!premade_map_name_ok(name)) return "";
    const std::string file = std::string(name) + ".map";
    // The shipped file is looked up first, so a map saved under a shipped name does not replace
    // it.
    const std::string shipped = data_path(file);
    if (file_exists(shipped)) return shipped;
    const std::string saved = developer_maps_dir() + file;
    if (file_exists(saved)) return saved;
    // Maps the panel saved before it had a folder of its own.
    const std::string older = game_save_path(file);
    if (file_exists(older)) return older;
    return "";
}

Json to_json_map(const PremadeMap& m) {
    return board_to_json(m, false);
}

bool premade_map_from_json(const Json& j, PremadeMap& m, std::string& why) {
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // Parsed into a local that is moved out only after the last check, so a failure leaves m as it
    // was.
    PremadeMap read;
    if (!board_from_json(j, read, false, "premade map", why)) return false;
    // A map has no convoy and no chests of its own: no unit belongs to the convoy, no cell
    // holds a chest.
    for (SavedUnit& u : read.units) u.zoloto_num = -1;
    // Both overwrites come before the check, which therefore sees these values whatever the file
    // held.
    for (SavedCell& c : read.cells) c.chest_id = 0;
    if (!check_saved_board(read, -1, -1, why)) return false;
    m = std::move(read);
    return true;
}

bool premade_map_shipped(const std::string& path) {
    const std::string& dir = data_dir();
    // Every path begins with an empty string, so without the first test an unset data folder would
    // make all maps count as shipped.
    return !dir.empty() && path.rfind(dir, 0) == 0;
}

SaveRead read_premade_map(const std::string& path, PremadeMap& m) {
    if (!premade_map_shipped(path)) {
        // One the developer panel saved: an unusable one is kept aside like any save.
        SaveRead status = SaveRead::missing;
        const std::optional<Json> j = open_json_save(path, status);
        if (!j) return status;
        std::string why;
        if (!premade_map_from_json(*j, m, why)) {
            set_aside_unusable(path, why);
            return SaveRead::unreadable;
        }
        return SaveRead::loaded;
    }
    // The game's own data is read-only: an unusable map stays as it is and counts as missing.
    if (!file_exists(path)) return SaveRead::missing;
    const std::optional<Json> j = json_read_file(path);
    // This text stays when no JSON could be read; otherwise the parser gives its own reason.
    std::string why = "not readable as JSON";
    if (j && premade_map_from_json(*j, m, why)) return SaveRead::loaded;
    log_error("premade map " + path + " cannot be used (" + why +
              "); it is left as it is and counts as missing");
    return SaveRead::unreadable;
}

PremadeMap premade_map_of(const Board& board) {
    PremadeMap m = saved_board_of(board, false);
    // Units of other sides are dropped, so a saved map carries the board and its side 2 units
    // only.
    std::erase_if(m.units, [](const SavedUnit& u) { return u.side != 2; });
    for (SavedCell& c : m.cells) c.chest_id = 0;
    return m;
}

bool save_map(const BattleState& b, const std::string& name) {
    if (!premade_map_name_ok(name)) {
        log_error("save map: \"" + name + "\" is not a map name (letters, digits, _ and -)");
        return false;
    }
    const std::string dir = developer_maps_dir();
    std::error_code ec;
    // A folder that already exists is no error here and leaves ec clear.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        log_error("save map: cannot create the maps folder " + dir + ": " + ec.message());
        return false;
    }
    return json_write_file(dir + name + ".map", to_json_map(premade_map_of(b.board)));
}

bool load_map(BattleState& b, const std::string& name) {
    const std::string path = premade_map_path(name);
    if (path.empty()) {
        log_error("premade map \"" + name + "\" not found");
        return false;
    }
    PremadeMap m;
    if (read_premade_map(path, m) != SaveRead::loaded) return false;

    b.all_cells_are_ready = 0;
    build_saved_board(b, m, SavedBoardKind::premade_map);
    Board& board = b.board;
    // The road comes before the sites, because the fallback below takes them from road_cells. A
    // 'D' mission drops any road left from the previous board.
    if (b.mission_type != 'D') {
        restore_road(board);
    } else {
        board.road_cells.clear();
        board.road_stop = nullptr;
        board.road_length = 0;
    }
    if (b.mission_type == 'D' || b.mission_type == 'H') {
        set_saved_sites(board, m);
    } else {
        board.zoloto_spawn_zones.clear();
        board.zoloto_spawn_zone_x.fill(-4);
        board.zoloto_spawn_zone_y.fill(-4);
        // With a road of two cells, entries 0 and 1 are set and entry 2 keeps -4.
        for (std::size_t i = 0; i < 3 && i < board.road_cells.size(); ++i) {
            o_cell* c = board.road_cells[i];
            board.zoloto_spawn_zones.push_back(c);
            board.zoloto_spawn_zone_x[i] = c->grid_x;
            board.zoloto_spawn_zone_y[i] = c->grid_y;
        }
    }
    b.sync_board_lists();
    return true;
}

namespace {

// The battle's hooks with load_map filled; everything else goes to the hooks found at install.
// Other layers chain their hooks the same way, so a call that comes back round stops here.
class PremadeMapHooks : public BattleHooks {
  public:
    // Not owned; while it is null every hook does nothing and load_map returns false.
    BattleHooks* next = nullptr;
    void show_message(const std::string& text) override {
        pass([&] { next->show_message(text); });
    }
    void gui_set_ready() override {
        pass([&] { next->gui_set_ready(); });
    }
    void gui_resize() override {
        pass([&] { next->gui_resize(); });
    }
    bool load_map(BattleState& battle, const std::string& name) override {
        bool ok = false;
        pass([&] {
            ok = kv::load_map(battle, name);
            // Called on next directly: this object's own create_middlelines would be stopped by
            // busy_, which is set here.
            if (ok) next->create_middlelines();
        });
        return ok;
    }
    void hand_card_created(BattleState& battle, int pool_num, double x, double y) override {
        pass([&] { next->hand_card_created(battle, pool_num, x, y); });
    }
    void create_middlelines() override {
        pass([&] { next->create_middlelines(); });
    }

  private:
    bool busy_ = false;
    template <class F>
    void pass(F&& f) {
        // One flag serves all hooks, so if next calls any hook of this object while a call is
        // being forwarded, that inner call is dropped instead of recursing.
        if (busy_ || !next) return;
        busy_ = true;
        f();
        busy_ = false;
    }
};

PremadeMapHooks g_map_hooks;

}  // namespace

void install_premade_map_services() {
    // A repeated install must not link the object to itself, which would lose the hooks installed
    // before it.
    if (&battle_hooks() != &g_map_hooks) {
        g_map_hooks.next = &battle_hooks();
        set_battle_hooks(&g_map_hooks);
    }
    services().load_map = [](const std::string& name) {
        // The game is looked up at each call, so this can be installed before one exists; without
        // an engine or game the result is false.
        Engine* e = engine_ptr();
        o_game* g = e ? find_game(e->scene()) : nullptr;
        return g && load_map(g->st, name);
    };
}

}  // namespace kv
