#pragma once
// The battle snapshot "savegameC.sav": the start of the current player turn (or of the opening
// deployment). The main menu resumes a closed battle from it and the undo button reloads it.
//
// The snapshot is a plain record taken from the battle's data and put back into it, so it
// round-trips without a screen. Reading is strict: a file that names an object type other than
// a cell or a unit, a code no kind answers to, a place off the board, a position outside the
// board's area or two units of one number is not used at all (it is kept aside and logged),
// and nothing of the running battle is touched before the whole file has been checked.
// Counters and amounts (turn, tutorial step, mana, sparks, hit points ...) are clamped into
// bounds far beyond any battle instead, with a log line, so a snapshot the game wrote always
// loads.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/controller/battle_state.h"
#include "rules/boost.h"
#include "shell/saves/common.h"

namespace kv {

class o_game;
class Rng;
class Scene;

inline constexpr std::string_view battle_save_file_name = "savegameC.sav";

// The only object types a saved battle or a premade map may create.
inline constexpr std::string_view saved_cell_obj = "o_cell";
inline constexpr std::string_view saved_unit_obj = "o_unit";

// One board cell. `type` is the terrain letter (the file holds it as the record's `letter`).
struct SavedCell {
    std::string obj{saved_cell_obj};
    int grid_x = 0, grid_y = 0;
    double x = 0, y = 0;
    double base_x = 0, base_y = 0;
    std::string type;
    int halfroad1 = 0, halfroad2 = 0;
    int chest_id = 0;  // 0 none, else chest index + 1
    int magically_deploy_zone = 0;
    friend bool operator==(const SavedCell&, const SavedCell&) = default;
};

// One unit on the board. `type` is the unit code.
struct SavedUnit {
    std::string obj{saved_unit_obj};
    int grid_x = 0, grid_y = 0;
    double x = 0, y = 0;
    std::string type;
    std::vector<Boost> boosts;
    int player = 1, side = 1, orig_player = 1, orig_side = 1;
    int zoloto_num = -1;  // index in the convoy list, -1 for any other unit
    int current_hp = 0;
    int unit_id = 0;
    friend bool operator==(const SavedUnit&, const SavedUnit&) = default;
};

// What a snapshot and a premade map both hold: the grid, its corners, the convoy's entry cell,
// the four sites (-4: none), the cells and the units.
struct SavedBoard {
    int grid_height = 0, grid_width = 0;
    double top_left_y = 0, bottom_left_y = 0, top_right_x = 0, top_left_x = 0;
    int zoloto_spawn_point_x = -4, zoloto_spawn_point_y = -4;
    std::array<int, 4> zone_x{-4, -4, -4, -4};
    std::array<int, 4> zone_y{-4, -4, -4, -4};
    std::vector<SavedCell> cells;
    std::vector<SavedUnit> units;
    friend bool operator==(const SavedBoard&, const SavedBoard&) = default;
};

struct SavedZoloto {
    std::string status = "R";
    int unit = -4;  // unit_id while on the board; loading links by the units' zoloto_num
    std::string type;
    std::string sprite = "s_empty";
    friend bool operator==(const SavedZoloto&, const SavedZoloto&) = default;
};

struct SavedChest {
    std::string status = "R";
    int cell = -4;  // index in `cells` while on the board; loading links by the cells' chest_id
    friend bool operator==(const SavedChest&, const SavedChest&) = default;
};

struct SavedPrize {
    std::string container_id = "reward";
    std::string prize_id = "empty";
    double value = 0;
    int shown = 0;
    friend bool operator==(const SavedPrize&, const SavedPrize&) = default;
};

struct BattleSave {
    SavedBoard board;
    int game_turn = 0;
    int game_phase = 0;
    std::optional<std::vector<int>> chest_turns;  // older files lack it: computed anew
    int mana = 0, mana_limit = 0, mana_per_turn = 0;
    int expa = 0;
    std::string frags, frags_all_sides, frags_bosses, casted;
    int sparks_in_energy = 6, energy_sparks = 0, max_energy = 1;
    int start_deploy_distance = 0, deploys_available = 0;
    std::string spells_available, spells_cd;
    int units_limit = 0, take_button = 0;
    int zoloto_qty_on_mission_start = 0;
    std::string mission_type = "C";
    std::vector<SavedZoloto> zoloto_pool;
    std::vector<SavedChest> chest_pool;
    std::string unitpool1, unitpool2, base_unitpool_2, tile_pool;
    std::vector<std::string> ai_deploy_modes_full_list, ai_deploy_units_full_list;
    std::vector<SavedPrize> current_mission_reward;
    int last_unit_id_used = 0;
    int tutor_scenario_step = 0;
    int battle_serial = 0;  // older files lack it: 0, a battle of no number
    friend bool operator==(const BattleSave&, const BattleSave&) = default;
};

// ---- records and JSON (pure)

// The hex geometry boards are laid out with (the start-up constants once they are set). A cell
// rests at the centre of its grid place in it, whatever position a file stores.
HexGeometry saved_board_geometry();

// The board as it stands: cells in board order, then every unit standing on a cell.
SavedBoard saved_board_of(const Board& board, bool with_deploy_zones);
// The whole snapshot of a battle's record and board.
BattleSave battle_save_of(const BattleState& b);

Json to_json(const BattleSave& s);
// False, with `why` and `s` unusable, when the object is not a readable snapshot. Keys older
// files lack are completed here (base_unitpool_2 from unitpool2, a cell's rest position from its
// position; both logged) or left for the loader (chest_turns).
bool battle_save_from_json(const Json& j, BattleSave& s, std::string& why);

// The board part shared with premade maps.
Json board_to_json(const SavedBoard& b, bool with_deploy_zones);
bool board_from_json(const Json& j, SavedBoard& b, bool with_deploy_zones, std::string_view file,
                     std::string& why);
// Places, codes and indices: false with `why` when a cell or unit lies off the grid, two share
// a place, a unit stands where there is no cell, a site or entry cell is missing, the grid is
// larger than its cells (a column or row without a cell), or a convoy or chest index points
// past its list (`convoy`, `chests`: the list sizes, -1 not checked; with a convoy list the
// units are a battle's, whose numbers are unique).
bool check_saved_board(const SavedBoard& b, int convoy, int chests, std::string& why);

// ---- putting a record back into a battle

// Rebuilds the board (old cells and units removed, pools emptied) from a checked record: size,
// corners, room size and camera ratio, cells, their lookup, chest and road decals, the entry
// cell and the units, through the board's host. Corners, cells and units take the positions
// of their grid places (a stored position off its place is logged). A snapshot's units keep
// their stored hit points and numbers and its cells their deployment marks; a premade map's
// units start at their kind's full extra hit points with fresh numbers (their auras follow).
// Returns the units made, in record order.
enum class SavedBoardKind { snapshot, premade_map };
std::vector<o_unit*> build_saved_board(BattleState& b, const SavedBoard& s, SavedBoardKind kind);
// Sites k = 1..4 from the stored coordinates (a site with a -4 is left unset).
void set_saved_sites(Board& board, const SavedBoard& s);
// The road from the convoy's entry cell along the cells' exits: road_cells, road_stop (with the
// tower decal) and road_length. A road that runs into itself stops there.
void restore_road(Board& board);

// Puts a checked snapshot into the battle (everything of load_cells but the screen): fields,
// hand, tiles, spellbook, pools, board, units, convoy and chest links, road. Sets `loading`.
void apply_battle_save(BattleState& b, const BattleSave& s, Rng& rng);

// ---- the file

bool write_battle_save(const std::string& path, const BattleSave& s);
// loaded (s filled), missing, or unreadable (the file moved aside and logged, s untouched).
SaveRead read_battle_save(const std::string& path, BattleSave& s);
std::string battle_save_path();  // "savegameC.sav" in the save area

// ---- a battle's result is banked once
//
// Every battle of the game gets a number when its first snapshot is taken, kept in the snapshot.
// Its end writes the progress (with the battle's number as `last_counted_battle`), then the run
// (`last_banked_battle`), then the settings (battle_on 0). A game killed in between resumes the
// battle when the run does not hold its result yet, and drops it when it does; a progress file
// that already counted the battle is not counted again at the resumed battle's end.

// A number past every battle the run or the progress has banked or counted.
int next_battle_serial();
// The battle's number, given to it now when it has none.
int number_battle(BattleState& b);
// The run file holds this snapshot's result already.
bool battle_save_banked(const BattleSave& s);

// ---- in the battle controller

// Writes the snapshot of the controller's battle, then katka_save_exists := 1 and the settings.
void save_cells(o_game& g);
// Reads the snapshot into the controller. False (and the battle untouched) when the file is
// missing or unreadable.
bool load_cells(o_game& g);
// Resume (undoing 0) or undo (undoing 1): load_cells, then the board pops in again and the saved
// phase is entered as a load. An undo that cannot read the snapshot leaves the turn as it was
// (undoing cleared, logged); false then.
bool load_saved_game(o_game& g);

// The main menu's resume: checks the snapshot first; when it can be used, creates the controller
// on "GUI_1", lets `prepare` fit it (the battle interface), and resumes. When it cannot, no
// controller is made, battle_on is cleared and saved, and the main menu is built again, so the
// menu offers the run without the lost battle. Returns the controller or null.
o_game* resume_saved_battle(Scene& scene, const std::function<void(o_game&)>& prepare = {});

// Fills services().save_cells and load_saved_game (the running controller of the engine's
// scene), the main menu's resume (`prepare` fits each resumed controller: the battle
// interface) and the premade map loaders (see premade_map.h). Call it after the battle
// interface has installed its battle hooks.
void install_battle_save_services(std::function<void(o_game&)> prepare = {});

}  // namespace kv
