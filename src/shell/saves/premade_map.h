#pragma once
// Premade battle maps (a name plus ".map"): the tutorial's board and the boss boards, built
// instead of a generated board when a mission's map string begins with "Map". A map holds the
// grid, its corners, the convoy's entry cell, the sites, every cell and the enemy's units, in
// the same records as the battle snapshot, and is read as strictly.
#include <string>
#include <string_view>

#include "battle/controller/battle_state.h"
#include "shell/saves/battle_save.h"

namespace kv {

using PremadeMap = SavedBoard;

// Letters, digits, "_" and "-" only: a name from a run file or typed into the developer panel
// never reaches outside the map folders.
bool premade_map_name_ok(std::string_view name);
// The folder in the save area that the developer panel's maps are written to.
std::string developer_maps_dir();
// The shipped map of that name, else one the developer panel saved in the save area; "" when
// there is none (or the name is not a map name).
std::string premade_map_path(std::string_view name);

Json to_json_map(const PremadeMap& m);
bool premade_map_from_json(const Json& j, PremadeMap& m, std::string& why);
// Whether the map at `path` is one the game ships (in the data folder), which is never moved
// or written.
bool premade_map_shipped(const std::string& path);
// loaded, missing, or unreadable (logged, m untouched). An unreadable map of the developer
// panel's is kept aside; a shipped one stays where it is.
SaveRead read_premade_map(const std::string& path, PremadeMap& m);

// The map of the current board: every cell and the units of side 2.
PremadeMap premade_map_of(const Board& board);
// Writes name + ".map" into the maps folder of the save area (the developer panel's "Save map
// with name:"); false, writing nothing, for a name that is not a map name.
bool save_map(const BattleState& b, const std::string& name);

// Builds the board of the premade map into the battle: old instances removed, cells, units of
// the map at their kinds' full extra hit points, the road (not in a defence mission) and the
// sites (stored ones in defence and capture missions, else the first three road cells). False,
// with the battle untouched, when the map is missing or unreadable.
bool load_map(BattleState& b, const std::string& name);

// Fills the battle's load_map hook (forwarding every other hook to the hooks installed before)
// and services().load_map. Call it after the battle interface has installed its hooks.
void install_premade_map_services();

}  // namespace kv
