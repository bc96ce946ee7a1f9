#pragma once
// Start-up constants and the code lists derived from all kinds (constants_main_initialize),
// and the per-battle reset of the battle controller's fields (constants_core_game_initialize).
// What belongs to later layers (the window, the quest table, the battle GUI, the controller's
// timers) is reached through hooks those layers fill; left empty they do nothing.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/asset.h"
#include "rules/globals.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A channel of one of the game's five animation curves.
struct CurveChannelRef {
    int curve = 0;
    int channel = 0;
    friend bool operator==(const CurveChannelRef&, const CurveChannelRef&) = default;
};

// A price or reward item as the shop stores it: item class and amount (4 gold).
struct PriceItem {
    int type = 0;
    int value = 0;
    friend bool operator==(const PriceItem&, const PriceItem&) = default;
};

// Program-wide values set once at start. Loading the settings, the global progress and a run
// replaces the run defaults; the rest hold for the whole program run.
struct Constants {
    // Window and pointer.
    int window_min_width = 0;
    int window_min_height = 0;
    Sprite cursor_sprite;  // "" on phones: no pointer is drawn

    // Board and drawing geometry.
    double hex_width = 0, hex_height = 0;            // the plain cell
    double hex_width_tiny = 0, hex_height_tiny = 0;  // zone diagrams on cards
    double gridborder = 0;                           // spacing factor of board cells
    double gui_sprite_scale = 0;
    double jump_height_coeff = 0;  // a jump rises 1/this of its distance
    double outline_scale = 0;
    double frame_rotation = 0, frame_rotation2 = 0, frame_rotation3 = 0;
    double image_blend_outline = 0, cellmagic_alpha = 0;

    // Colours. side_color is indexed by player number 1 to 3.
    std::array<Rgb, 4> side_color{};
    Rgb action_color, rotating_frame_color, los_color, no_los_color;
    double los_alpha = 0, no_los_alpha = 0;

    // Animation-curve channels.
    CurveChannelRef ch_glow, dd_scale, dd_y;
    CurveChannelRef boost_popup_y, boost_popup_x, boost_popup_scale, boost_popup_alpha;
    CurveChannelRef boost_popup_y_2, boost_popup_x_2, boost_popup_scale_2, boost_popup_alpha_2;
    CurveChannelRef dummy_fly;

    // Board layers a cell passes through while the board desaturates.
    std::vector<std::string> tile_desat_layers;

    // Run and progress defaults.
    int hero_active = 0;
    int heroes_types_total = 0;
    int campaign = 0;  // -4: no road map yet; the campaign keeps the map itself
    std::string campaign_faction;
    int campaign_diffic = 0;
    int total_diffic = 0;
    std::string psb;
    PriceItem reroll_price;
    int tutor_scenario_step = 0;
    int show_tutor_splash = 0;
    int mission_id_from = 0, mission_id_to = 0;  // -1: none
    int battles_completed_total = 0;
    int steam_api = 0;
    int quests = 0;  // -4: no quest table; the reset at the end of start-up builds one
    std::string units_unlocked_korvapedia;
    std::string spells_unlocked_korvapedia;

    // Tuning values.
    int ai_tune_min_dangers_for_easy = 0;
    int ai_tune_max_dangers_for_hard = 0;
    int zoloto_max_qty_on_mission_s = 0;
    int zoloto_max_qty_on_mission_m = 0;
    int zoloto_max_qty_on_mission_l = 0;
    double traders_share = 0;
    double traders_randomizer = 0;
    std::string target_select_mode;

    // Sound state: -4 / "" is none.
    int music = 0;
    Sound prev_bg_music;
    Sound prev_bg_music_2;

    // Code lists, each code one code point, in catalogue order.
    std::vector<std::string> tile_types_full_list;
    std::vector<std::string> unit_types_full_list;
    std::vector<std::string> unit_types_bosses_list;
    std::vector<std::string> unit_types_telega_list;
    std::vector<std::string> spell_types_full_list;
    std::string units_all;
    std::string units_all_unlockable;
    std::string spells_all;
    std::string spells_all_unlockable;

    // What the start-up check found wrong in the unit property table.
    std::vector<std::string> unit_table_problems;
};

Constants& constants();

// Fields of the application object that start-up sets.
struct MainFields {
    int cur_width = 0, cur_height = 0;
    double snake_roll = 0;
    int abort_pressed = 0;
    double all_details_curtain_alpha = 0;
    double target_all_details_curtain_alpha = 0;
};

// Filled by the shell and the campaign before start-up runs.
struct StartupHooks {
    std::function<void(int w, int h)> window_set_min_size;
    std::function<std::pair<int, int>()> window_size;      // width, height
    std::function<void(const Sprite& cursor)> set_cursor;  // hides the system pointer
    // The campaign's reset of the quest table and the per-hero progress (runs last).
    std::function<void()> quests_reset_quests_and_heroes;
};
StartupHooks& startup_hooks();

// Runs once per program start, in the application object's scope. Returns the message of a
// unit property table that cannot be used (every value is still set); problems the check
// finds in a usable table are logged and kept in constants().unit_table_problems.
std::optional<std::string> constants_main_initialize(MainFields& main);

// The korvapedia's act (what the catalogue needs of it): opening it starts at boss_diffic,
// its act button cycles 1, 2, 3, 1, and closing it gives the kinds boss_diffic back.
void korvapedia_act_open();
int korvapedia_act_cycle();
void korvapedia_act_close();

// --- the per-battle reset --------------------------------------------------------------------

struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
};

// The battle controller's fields that every battle starts from. The controller embeds them,
// with its own instance reference (`Ref`), move-plan stop (`Stop`) and waiting-item handle
// (`Item`) types.
template <class Ref, class Stop, class Item = Ref>
struct GameFields {
    int gui_zone_width = 0;
    int gui_zone_curr_width = 0;
    int gui_zone_height = 0;
    std::array<Viewport, 8> view{};
    std::vector<Ref> all_cells;
    std::vector<std::vector<Ref>> good_cells;  // per enemy deployment mode 0 to 5
    std::string spawn_tune_mode;
    int anim_time = 0;
    double anim_step = 0, anim_step3 = 0;
    int undoing = 0;
    std::array<std::optional<std::vector<Unit>>, 3> unit_pool;  // 1 hand, 2 enemy reserve
    std::optional<std::vector<Tile>> tile_pool;
    std::vector<Ref> road_cells;
    std::vector<Stop> all_unit_stops, all_unit_stops_static, all_unit_stops_changes;
    std::optional<std::vector<Ref>> unit_order;  // nullopt: -4
    std::vector<Item> wait_items;
    std::array<std::vector<Ref>, 4> turn_order;  // players 1 to 3; entry 0 unused
    int units_plr1 = 0;
    int snd_cell_pyck = 0;
    double jump_start = 0, jump_end = 0;
    double scale_anim_dd = 0, scale_anim_dd2 = 0;
    Rgb blend_bg, blend_fg, blend_frm;
    double image_xscale = 0, image_yscale = 0;
    int battle_ending = 0;
};

// What the reset calls in the controller's scope.
struct GameResetCalls {
    std::function<void()> gui_set_ready;                   // the battle GUI reset
    std::function<void(int timer, int frames)> set_timer;  // one of the controller's timers
};

// Runs at the start of every battle, from the controller's create event.
template <class Ref, class Stop, class Item>
void constants_core_game_initialize(GameFields<Ref, Stop, Item>& g, const GameResetCalls& calls) {
    g.gui_zone_width = 270;
    g.gui_zone_curr_width = 270;
    g.gui_zone_height = 60;
    g.view[2].x = 270;
    g.view[2].y = 30;
    g.view[0].w = 270;
    // The GUI reset runs here, so the lists below end empty whatever it set.
    if (calls.gui_set_ready) calls.gui_set_ready();
    g.all_cells.clear();
    g.good_cells.assign(6, {});
    g.spawn_tune_mode = "NORM";
    g.anim_time = 40;
    globals().anim_speed = globals().anim_speed_standard;
    g.anim_step = 0;
    g.anim_step3 = 0;
    if (calls.set_timer) calls.set_timer(9, 1);  // starts the rotating-frame ticker
    g.undoing = 0;
    g.unit_pool[1].reset();
    g.unit_pool[2].reset();
    g.tile_pool.reset();
    g.road_cells.clear();
    g.all_unit_stops.clear();
    g.all_unit_stops_static.clear();
    g.all_unit_stops_changes.clear();
    g.unit_order.emplace();
    g.wait_items.clear();
    for (auto& t : g.turn_order) t.clear();
    g.units_plr1 = 0;
    g.snd_cell_pyck = -4;
    g.jump_start = 0;
    g.jump_end = 1;
    g.scale_anim_dd = 0;
    g.scale_anim_dd2 = 0;
    g.blend_bg = g.blend_fg = g.blend_frm = Rgb{};
    g.image_xscale = 0.42;
    g.image_yscale = 0.42;
    g.battle_ending = 0;
}

}  // namespace kv
