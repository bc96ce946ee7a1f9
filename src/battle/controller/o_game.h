#pragma once
// The battle controller: one per running battle, on "GUI_1". It owns the battle's record, its
// units and rules, and drives the phases: build-up, banners, the player's deployment and
// turns, the automatic phases, the enemy's deployment and the end of the battle. It is also
// the end-turn button.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/board/board.h"
#include "battle/controller/battle_setup.h"
#include "battle/controller/replan.h"
#include "battle/units/o_unit.h"
#include "battle/units/wait_anim.h"
#include "platform/engine/instance.h"
#include "platform/engine/scene.h"
#include "platform/video/colour.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"

namespace kv {

class o_game;
class CellActions;
enum class CellAction : int;

// What the controller asks of the battle interface. The defaults keep a battle playable with
// no screen: there is no banner (the controller moves on itself after the banner's time) and
// everything else does nothing.
class GameUi {
  public:
    virtual ~GameUi() = default;
    // The phase banner. It must call g.banner_advance(id) once its entry is done. None: the
    // controller advances on its own after the banner's entry time.
    virtual InstanceId create_banner(o_game& g, const std::string& text1, const std::string& text2,
                                     const std::string& text3) {
        return {};
    }
    // The next phase has begun: the banner shrinks away.
    virtual void dismiss_banner(o_game& g, InstanceId banner) {}
    // Every cell takes its preview back (cell_return_to_static).
    virtual void revert_previews(o_game& g) {}
    virtual void gui_clear_menus(o_game& g) {}
    virtual void gui_rebuild_order(o_game& g) {}
    virtual void gui_update_order(o_game& g) {}
    virtual void gui_resize_order(o_game& g) {}
    virtual void tiles_desat_redraw(o_game& g) {}
    // The end update's displays: zones, spend modes, the grey wave (once a frame).
    virtual void end_update(o_game& g) {}
    // A cell's step of the grey wave (its timer 0).
    virtual void cell_desat_step(o_game& g, o_cell& c) {}
    // The end-turn button's x this frame, beside the hand panel; none keeps the laid-out one.
    virtual std::optional<double> end_turn_button_x(o_game& g) { return std::nullopt; }
    // Income tokens: the previews start flying, land in their counters, or are taken back.
    virtual void wi_start_sparks(o_game& g) {}
    virtual void wi_all_items_to_inventory(o_game& g, int divisor) {}
    virtual void wi_all_items_to_inventory_retrieve(o_game& g, int divisor) {}
    virtual void destroy_wait_items(o_game& g) {}
    // The chest's appearance on its cell.
    virtual void chest_appears(o_game& g, o_cell& c) {}
    // Whether every hand card has reached its place (phase 12 waits for them).
    virtual bool hand_settled(o_game& g) { return true; }
    // The hand's cards: built anew from the pools (a snapshot was read), or re-laid.
    virtual void box_dummy_rebuild(o_game& g) {}
    virtual void box_dummy_rearrange(o_game& g) {}
    // A committed action played the hand card (class, pool index) on the cell; the pools
    // already hold what the action left there.
    virtual void card_played(o_game& g, int card_class, int pool_num, CellAction a, o_cell& c) {}
    // The pointer came onto a cell: the shared hover sound.
    virtual void hover_sound(o_game& g) {}
    // The tutorial's help pages first to last; closing them sets g.show_tutor_splash to 0.
    // At a change of the tutorial step the window goes altogether.
    virtual void open_tutor_pages(o_game& g, int first, int last) {}
    virtual void close_tutor_pages(o_game& g) {}
    virtual void destroy_tutor_pages(o_game& g) {}
    // Hit effects, pop-ups and the rest the units ask for; null: the headless defaults.
    virtual UnitHooks* unit_hooks() { return nullptr; }
    // What boosts, spells and the enemy AI show (pop-ups, turn-order cards, cell animations);
    // read by set_ui. Null: nothing is shown, as headless.
    virtual RulesVisuals* rules_visuals() { return nullptr; }
};

// The help pages a tutorial step opens, first to last; false for a step without pages.
bool tutor_page_range(int step, int& first, int& last);

// The enemy deployment decisions (a seam, so tests can place enemies by hand).
struct GameAi {
    std::function<BattleUnit*(o_game&, Unit kind, char mode)> deploy_unit;
    std::function<int(o_game&, const Unit& kind, char mode)> unit_to_mode_compatibility;
    std::function<BattleUnit*(o_game&, Unit kind, int grid_x, int grid_y)> deploy_unit_specified;
    std::function<void(o_game&)> check_for_safety_for_plr2;
    std::function<void(o_game&)> check_tune_spawn_difficulty;
};

// The enemy AI's own decisions.
GameAi default_game_ai();

class o_game : public Instance {
  public:
    // The battle's record. The controller embeds it rather than deriving from it: its fields
    // image_xscale and image_yscale would hide the instance's own.
    BattleState st;
    BattleUnits units;
    BattleRules rules;
    RunState run;
    GameAi ai;

    // Sequencer (timer 10) and the phase graph's working state. The enemy deployment's
    // position in the turn's plan is rules.marks.ai_deploy_list_index, which the placing reads.
    int moving = 0;
    int moving_unit_index = 1;
    int steps = 0;
    int zoloto_deploy = 0;
    int can_get_ach_sector_clear = 0;
    std::vector<o_cell*> cells_for_chest;  // candidates of the last chest placement
    int sparks_per_turn = 0;               // the run's spark income of the end-turn preview
    InstanceId banner;                     // the phase banner, none when there is none
    int banner_phase = -1;                 // the phase whose banner is up; it advances once

    // End-turn button and availability.
    int visible_button = 0, inactive = 0, mouse_over = 0;
    std::string hint;
    int deploy_possible = 0, unit_take_possible = 0, unit_change_possible = 0;
    int tile_change_possible = 0, spells_possible = 0;
    double anim_speed_spd = 1;  // the speed factor of the automatic phases, 1 to 3
    // Set: the speed factor of every phase but the results, above the option's, in a throwaway
    // copy of the battle (the search player's), which nobody watches; the battle waits on its
    // animations all the same.
    double copy_speed = 0;
    // Outline glow and the acting unit's ring.
    double image_blend_outline = 0, next_unit_anim = 0;
    // The danger arrows' pulse: white eased half to two thirds of the way to red.
    Colour color_dd = merge_colour(c_white, c_red, 0.5);
    o_cell* next_unit_anim_id = nullptr;
    // What the board shows of the selection (the end update): the fade of the plan arrows
    // (below 0 nothing shows, paths grow with it up to 1), the grey wave and where it starts, and whether the pending action costs an energy or two
    // sparks (cleared at every begin update).
    double arrow_alpha = 0;
    int tiles_desaturate = 0;
    InstanceId tiles_desaturate_center;
    int energy_spend_mode = 0, sparks_spend_mode = 0;
    // Tutorial: the help window and the two arrows (a control, a board cell).
    struct TutorArrow {
        double x = -2000, y = -2000, angle = 235;
    };
    int show_tutor_splash = 0, last_tutor_splash = 0, last_tutor_step = 0;
    int show_arrow = 0, show_arrow2 = 0;
    TutorArrow tutor_arrow, tutor_arrow2;
    // Rotating hover frames (timer 9).
    double frame_rotation = 0, frame_rotation2 = 0, frame_rotation3 = 0;
    double old_x = 0, old_y = 0, frame_spd = 0;
    int frame_dir = 1;
    std::vector<double> frame_spd_array;

    // The selection. Cards, cells and displays talk through these; the hovered ones are
    // cleared at every begin update and set again by whatever is under the pointer, the fixed
    // ones by a click. While a card is fixed, the hovered fields hold its record.
    InstanceId dummy_fixed;  // the chosen hand card
    std::optional<Unit> hovered_pool_unit_type, fixed_pool_unit_type;
    std::optional<Tile> hovered_magic_cell_type, fixed_magic_cell_type;
    std::optional<Spell> spell_hovered_type, spell_fixed_type;
    int take_button_hovered = 0;
    o_cell* cell_hovered = nullptr;  // this frame's cell under the pointer
    InstanceId cell_fixed;           // the cell the details cards show
    // The turn-order card under the pointer and its kind (cleared at every begin update).
    InstanceId hovered_order_unit;
    std::optional<Unit> hovered_order_unit_type;
    // The action modes, the preview and the commits of the chosen card.
    CellActions& actions() { return *actions_; }
    const CellActions& actions() const { return *actions_; }
    // The cell showing a live preview, or null.
    o_cell* cell_selected() const;
    // 1 while none of the five action modes is on.
    int no_magic_menus_active() const;
    // "D", "U", "C" or "": the action icon of the previewed action.
    std::string hover_icon() const;
    // The selection's start state (gui_set_ready): nothing chosen, hovered or fixed.
    void reset_selection();

    o_game();
    ~o_game() override;

    // Null: the headless defaults. Also ties the rules' visuals to the interface.
    void set_ui(GameUi* ui);
    GameUi& ui() const;

    // Runs the set-up of a new battle in the controller's scope and arms the board-ready timer.
    bool start_battle(const MissionArgs& mission, const RunState& run_state, std::string* error);
    // The run's perks that the controller and its units keep, from `run` (also on resume).
    void take_run_perks();
    // A snapshot was restored into st (resume, or undo when `undo`): the board pops in again
    // and the saved phase (0 or 5) is entered as a load.
    void begin_load(bool undo);

    // The phase machine.
    void game_phase_next();
    void game_phase_begin();
    // The banner's call: moves on once per banner, keeping `loading`.
    void banner_advance(InstanceId from);
    void check_for_game_end();
    int check_and_create_chests();
    void create_chests_in_heist();
    void check_waitforanim();
    void reset_anim_step() { st.anim_step = 0.1; }
    // The end-turn button was released (or Enter): ends the turn or the opening deployment.
    void end_turn_pressed();
    // The speed factor for the given options (clamped to 1..3).
    static double speed_factor(int battle_ending, int speed_setting, bool left_held,
                               bool right_held);

    // The waiting that the stall watch counts, and what it waits for.
    int wait_for_anim = 0;
    std::string waiting_for;

    // Told of every phase entry (the test API's phase log).
    std::function<void(o_game&)> on_phase_begin;
    // Called by the results phase (10); the results and rewards come with their own code.
    std::function<void(o_game&)> on_battle_results;

    void on_create() override;
    void on_destroy() override;
    void on_begin_step() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_end_step() override;
    void on_draw() override {}
    void on_draw_gui() override;
    void dump_fields(DumpFields& out) const override;

    // Every battle unit on the board.
    std::vector<BattleUnit*> all_units() const;

  private:
    class Hooks;
    class Host;
    std::unique_ptr<Hooks> hooks_;
    std::unique_ptr<Host> host_;
    GameUi* ui_ = nullptr;
    std::unique_ptr<CellActions> actions_;
    StallWatch stall_;
    // The pointer in room coordinates when the resting cells were last looked at.
    double cells_px_ = std::nan(""), cells_py_ = std::nan("");
    bool results_called_ = false;
    bool from_banner_ = false;
    int step_i_ = 0;  // steps the acting unit has taken

    void phase_entry_common();
    // The units' target choice follows the program-wide one ("max" unless it is "min" or
    // "random").
    void take_target_mode();
    void begin_player_turn();
    void begin_opening_deployment();
    void begin_side(int player);
    void make_banner(const std::string& t1, const std::string& t2, const std::string& t3);
    void dismiss_banner();
    void place_danger_dots();
    void compute_zoloto_deploy();
    void replan_everything();
    // The controller's own one-shot timers, so an undo can cancel them.
    void later(int frames, std::function<void()> fn);
    void cancel_later();
    std::vector<TimerId> pending_;
    void board_ready();
    void board_ready_entry(int t);
    void place_chest_on(o_cell& c, std::size_t chest);
    void deploy_tick();
    void sequencer_tick();
    void attack_tick();
    void frame_rotation_tick();
    void pacing();
    void availability();
    void tutorial_arrows();
    void tutorial_pages();
    void splash_music(int fade_ms);
    void start_music();
};

// The controller of the running battle in a scene, or null.
o_game* find_game(Scene& scene);

}  // namespace kv
