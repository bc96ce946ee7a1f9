#pragma once
// What the battle asks of the screens above it. The battle interface and the shell fill this
// at start; until then (and in tests) every call does nothing.
#include <string>

namespace kv {

struct BattleState;

class BattleHooks {
  public:
    virtual ~BattleHooks() = default;
    // The one blocking message of the game ("Error while Map creating").
    virtual void show_message(const std::string& text) {}
    // Battle interface: reset the display and selection state, lay the board view out.
    virtual void gui_set_ready() {}
    virtual void gui_resize() {}
    // Builds the board of a premade map (name + ".map") into the battle: removes the old board
    // (delete_game_instances), sets size, cells, road, zones and road_length. False, with
    // nothing changed, when the map cannot be read.
    virtual bool load_map(BattleState& battle, const std::string& name) { return false; }
    // A unit record was appended to the hand at `pool_num`: the interface makes its card, flying
    // in from (x, y) (-9999: from nowhere in particular), straight into the hand in phases 0, 5
    // and 12 and through the waiting ring otherwise.
    virtual void hand_card_created(BattleState& battle, int pool_num, double x, double y) {}
    // The two middle-line markers of a newly built board (the first with `left` 1).
    virtual void create_middlelines() {}
};

// The hooks in use (never null: a do-nothing set until one is installed).
BattleHooks& battle_hooks();
// Installs hooks (null puts the do-nothing set back). The caller keeps ownership.
void set_battle_hooks(BattleHooks* hooks);

}  // namespace kv
