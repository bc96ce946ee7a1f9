#pragma once
// The developer panel of non-public builds: a badge at the right edge of the screen whose keys
// edit the battle board, the hand, the run's items, the run and the saves, for trying
// situations out. Public builds create it too, but none of its keys act there. Commands that
// need a name or a recipe ask for it in a small text field drawn in the game.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/controller/battle_setup.h"
#include "platform/engine/instance.h"
#include "rules/tile.h"

namespace kv {

class Engine;
class o_game;
class o_cell;
class Scene;

// A hand card under the pointer, as the battle's interface reports it.
struct DevPointedCard {
    InstanceId id;
    int card_class = 0;  // 0 unit, 1 tile, 2 spell
    int pool_num = 0;    // index in its pool (the spellbook slot for a spell)
};

// An item of the hand-and-inventory screen under the pointer.
struct DevPointedItem {
    std::string code;    // the item's one-character code
    int item_class = 0;  // 0 unit, 1 tile, 2 spell
    bool in_hand = false;
};

// What the panel needs of the layers above the shell; the top of the program fills them at
// start. Each left empty means that part is not there (its command does nothing).
struct DevPanelHooks {
    std::function<std::optional<DevPointedCard>(Scene&, o_game&)> pointed_card;
    // A unit card leaves the hand: the later cards move up one pool place and it fades out.
    std::function<void(Scene&, o_game&, const DevPointedCard&)> unit_card_removed;
    // A tile card shows another tile kind (the card alone).
    std::function<void(Scene&, const DevPointedCard&, const Tile&)> tile_card_set;
    // Every danger dot is marked ready to show.
    std::function<void(Scene&, o_game&)> danger_dots_ready;
    // The panel's help text in a hint box beside the pointer.
    std::function<void(const std::string&)> draw_hint;

    // The between-battle hub exists.
    std::function<bool(Scene&)> hub_exists;
    std::function<std::optional<DevPointedItem>(Scene&)> pointed_item;
    // The hand-and-inventory screen cleared and built again.
    std::function<void(Scene&)> hand_screen_rebuild;
    // An open road map rebuilt with no mission shown; an open shop screen rebuilt.
    std::function<void(Scene&)> road_map_rebuild;
    std::function<void(Scene&)> shop_rebuild;
    // The offers of a shop generated anew for the mission type of its node.
    std::function<void(const std::string& mission_type)> create_shop_trades;
    // The battle record of a road-map node (none for a node that is no battle).
    std::function<std::optional<MissionArgs>(int node)> node_mission;
    // A battle of the road map on the screen, replacing any battle there is.
    std::function<bool(Scene&, const MissionArgs&, std::string*)> start_node_battle;
};
DevPanelHooks& dev_panel_hooks();

// Which parts of the board refresh run (the commands leave some out).
struct BoardRefresh {
    bool boosts = true;         // the boost refresh first
    bool cell_copy = true;      // the cells' danger baselines taken after the danger pass
    bool enemy_copy = true;     // the enemies' convoy-danger baselines taken at the end
    bool zoloto = true;         // the convoy dangers recomputed
    bool dots = true;           // the danger dots marked ready
    bool static_first = false;  // the cells' baselines taken before the danger pass instead
};
// Re-plans the board after a change and brings the danger marks and the turn order along.
void dev_board_refresh(Scene& scene, o_game& g, const BoardRefresh& how = {});

// Map names the panel accepts: letters, digits, "_" and "-", at most 64.
bool dev_map_name_ok(const std::string& name);

// The text field of the panel: a few lines of question, the answer being typed (its default
// first, replaced by the first key typed), and a line saying why an answer was refused.
struct DevPrompt {
    std::vector<std::string> lines;
    std::string text;
    bool fresh = true;  // the default is still untouched
    std::string refused;
    // Called with the answer; returns the refusal text ("" when the answer is taken).
    std::function<std::string(const std::string&)> on_answer;
};

class o_cheats : public Instance {
  public:
    std::string hint;  // the help text (English, for the developers)
    int i = 0;         // the repeated shop generation's counter, 0 when idle
    int mouse_over = 0;
    // The last thing a command said (what it did, or why it could not).
    std::string status;
    std::optional<DevPrompt> prompt;

    void on_create() override;
    void on_destroy() override;
    void on_begin_step() override;
    void on_step() override;
    void on_draw() override {}
    void on_draw_gui_end() override;
    void dump_fields(DumpFields& out) const override;

    // The pointer's targets of a command; unset ones are missing.
    struct Target {
        o_cell* cell = nullptr;
        std::optional<DevPointedCard> card;
        std::optional<DevPointedItem> item;
    };
    Target pointed() const;
    // One key's command on the given targets; false when nothing acted (always in a public
    // build). `shift`: Shift was held.
    bool command(int key, bool shift, const Target& t);
    // The open prompt takes an answer as Enter would; false when there is no prompt.
    bool answer_prompt(const std::string& text);
    void cancel_prompt();

  private:
    bool battle_command(int key, bool shift, const Target& t, o_game& g);
    bool any_command(int key, bool shift);
    void ask(std::vector<std::string> lines, std::string def,
             std::function<std::string(const std::string&)> on_answer);
    bool shop_regenerate();
    bool repeating_ = false;  // G: the shop generation runs every frame
    int capture_hook_ = 0;    // the engine's frame hook that hands the keyboard to the field
    Engine* hook_engine_ = nullptr;
    void prompt_keys();
    void draw_panel() const;
};

// The panel's badge sprite and the prompt's drawing (in shell/dev_panel/draw.cpp).
void dev_panel_art_register();
// SDL's text input on while a prompt is open.
void dev_text_input(bool on);
void draw_dev_prompt(const DevPrompt& p, double gui_w, double gui_h, int frame);
void draw_dev_badge(double x, double y, bool lit, const std::string& status, int counter);

}  // namespace kv
