/*
 * Ties a battle's record, units and rules to engine events, timers and the interface. The
 * constructor gives the board a host that makes scene instances; start_battle or begin_load then
 * sets up the cells, which grow on their own timer 5, and arms timer 11 for board_ready. A frame
 * begins by clearing what was hovered, checking for animations and waking cells with work to do,
 * so that later steps can fill the selection anew. on_alarm turns timers into phase changes,
 * deployment, attacks and replanning. Cells, units and hooks point back here unowned, so teardown
 * must cut those links.
 */
#include "battle/controller/o_game.h"

#include <algorithm>
#include <cmath>

#include "battle/board/cell_actions.h"
#include "battle/board/cell_pointer.h"
#include "battle/controller/battle_hooks.h"
#include "battle/enemy/danger.h"
#include "battle/enemy/enemy_ai.h"
#include "battle/enemy/suitability.h"
#include "battle/units/attack.h"
#include "battle/units/boosts.h"
#include "battle/units/movement.h"
#include "battle/units/turn_order.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/video/colour.h"
#include "platform/video/draw.h"
#include "rules/globals.h"
#include "rules/services.h"

namespace kv {

namespace {

GameUi g_default_ui;

// A board cell that pops in on its timer 5 (the build-up waits until every cell stands at
// scale 1).
class PopCell : public o_cell {
  public:
    const BattleState* battle = nullptr;
    o_game* game = nullptr;
    // 1 while the width grows, -1 while it comes back from its overshoot.
    double x_appear_dir = 1;

    void on_begin_step() override {
        if (game) cell_pointer_begin_step(*game, *this);
    }
    void on_step() override {
        if (!game) return;
        cell_pointer_step(*game, *this);
        Engine* e = engine_ptr();
        const bool over = e && cell_contains(*this, e->input().mouse_x(), e->input().mouse_y());
        // The pointer is tested afresh here, because a resting cell gets no further steps until
        // the controller's begin step wakes it.
        if (!over && idle(game->cell_selected(), game->cell_hovered)) {
            if (Scene* s = scene()) s->rest(*this);
        }
    }

    // Nothing it would do in a frame while the pointer stays off it: not hovered or
    // previewed, no timer, standing still at full size, an animation that goes nowhere (a
    // one-frame sprite by whole frames).
    bool idle(const o_cell* selected, const o_cell* hovered) const {
        // A running timer must keep the cell awake, or the pop-in and the grey wave would stop
        // halfway.
        if (alarm_set()) return false;
        if (mouse_over || hovered == this || selected == this) return false;
        if (x != xprevious || y != yprevious || image_xscale != 1 || image_yscale != 1)
            return false;
        // A one-frame sprite at image_speed 1 lands on frame 0 again each time, so nothing visible
        // is lost by resting; a fractional speed would still move image_index.
        return image_speed == 0 || sprite_index.empty() ||
               (image_index == 0 && image_speed == std::trunc(image_speed) &&
                image_number() == 1);
    }

    void on_alarm(int which) override {
        // Timer 0 carries the grey wave and has nothing to do with the pop-in below, which belongs
        // to timer 5.
        if (which == 0 && game) game->ui().cell_desat_step(*game, *this);
        if (which != 5) return;
        const int undoing = battle ? battle->undoing : 0;
        // An undo doubles the pace: at anim_speed 1, k is 1 normally and 2 while undoing is 1. The
        // cap of 4 keeps a step at 0.2, small enough for the overshoot to be seen.
        const double k = std::clamp((undoing + 1) * globals().anim_speed, 1.0, 4.0);
        image_xscale += 0.05 * x_appear_dir * k;
        image_yscale += 0.045 * k;
        // At k = 1 the width takes about 24 ticks to reach 1.2 and then shrinks. The height only
        // grows, past 1 as well, until both snap to exactly 1, the value that idle() and the ready
        // check compare against.
        if (image_xscale >= 1.2) x_appear_dir = -1;
        if (x_appear_dir < 0 && image_xscale < 1.05) {
            image_xscale = image_yscale = 1;
            x_appear_dir = 1;
            return;
        }
        alarm[5] = 1;
    }
};

}  // namespace

// The controller's side of the units' hooks: its own timers and end check; everything else
// goes on to the interface's hooks.
class o_game::Hooks : public ForwardingUnitHooks {
  public:
    explicit Hooks(o_game& g) : g_(g) {}
    UnitHooks* forward_to() const override { return g_.ui().unit_hooks(); }

    void battle_end_check() override { g_.check_for_game_end(); }
    // Only arms timer 7, so several requests within one frame end in a single replan.
    void replan_next_frame() override { g_.alarm[7] = 1; }
    // A request for 0 frames still arms the timer for the next frame.
    void set_attack_timer(int frames) override { g_.alarm[5] = std::max(1, frames); }

  private:
    o_game& g_;
};

// Puts the board's cells and units into the scene, the units as battle units of this battle.
class o_game::Host : public BoardHost {
  public:
    explicit Host(o_game& g) : g_(g) {}
    o_cell* create_cell(double x, double y) override {
        Scene* s = g_.scene();
        if (!s) return nullptr;
        return s->create<PopCell>("Tiles", x, y, [&](PopCell& c) {
            c.battle = &g_.st;
            c.game = &g_;
        });
    }
    void destroy_cell(o_cell* cell) override {
        if (cell) cell->destroy();
    }
    o_unit* create_unit(double x, double y) override {
        Scene* s = g_.scene();
        if (!s) return nullptr;
        return s->create<BattleUnit>("Units", x, y, [&](BattleUnit& u) {
            u.battle = &g_.units;
            u.drop_from_x = x;
            u.drop_from_y = y;
        });
    }
    void destroy_unit(o_unit* unit) override {
        if (unit) unit->destroy();
    }
    void destroy_all_units() override {
        // Goes by the scene and not by the board's cells, so units that stand on no cell are
        // removed too.
        if (Scene* s = g_.scene()) s->each<o_unit>([](o_unit& u) { u.destroy(); });
    }

  private:
    o_game& g_;
};

// rules is built from units, which the class declares before it; keep that order. The record,
// hooks and host are joined here by plain pointers into this object, so a controller must stay at
// one address for its whole life.
o_game::o_game() : rules(units), hooks_(std::make_unique<Hooks>(*this)) {
    host_ = std::make_unique<Host>(*this);
    actions_ = std::make_unique<CellActions>(*this);
    st.board.host = host_.get();
    units.state = &st;
    install_boost_services(rules, hooks_.get());
    ai = default_game_ai();
    frame_spd_array.assign(20, 0);
}

o_game::~o_game() {
    // The scene may already have freed the cells: forget them without touching them.
    actions_->forget();
    // host_ is declared after st and is therefore destroyed first; the board must not keep a
    // pointer to it while st is still being taken down.
    st.board.host = nullptr;
    for (Zoloto& z : st.zoloto_pool) z.unit = nullptr;
    for (Chest& c : st.chest_pool) c.cell = nullptr;
}

// The interface is borrowed: it has to outlive the controller or be withdrawn with null, since
// on_destroy still calls it. The visuals are fetched once, here, so an interface that swaps them
// must be set again.
void o_game::set_ui(GameUi* ui) {
    ui_ = ui;
    rules.visuals = ui ? ui->rules_visuals() : nullptr;
}

GameUi& o_game::ui() const {
    return ui_ ? *ui_ : g_default_ui;
}

o_game* find_game(Scene& scene) {
    return scene.first<o_game>();
}

std::vector<BattleUnit*> o_game::all_units() const {
    return board_units(st);
}

void o_game::on_create() {
    units.scene = scene();
    take_target_mode();
    hint = Text(globals().mobile ? "endturn_hint_andr" : "endturn_hint");
    visible_button = inactive = mouse_over = 0;
    st.chest_turns.clear();
    GameResetCalls calls;
    // The reset works on the record alone and reaches the controller through these two callbacks,
    // for the selection and for the timers.
    calls.gui_set_ready = [this] {
        reset_selection();
        battle_hooks().gui_set_ready();
        globals().anim_speed = globals().anim_speed_standard;
    };
    calls.set_timer = [this](int timer, int frames) {
        // Timer numbers outside the alarm array are ignored instead of writing past its end.
        if (timer >= 0 && timer < alarm_count) alarm[static_cast<std::size_t>(timer)] = frames;
    };
    constants_core_game_initialize(st, calls);
    // Set after the reset, so that 40 stands whatever the reset wrote.
    st.anim_time = 40;
    if (services().battle_on) services().battle_on(1);
}

void o_game::on_destroy() {
    // A banner left up would never be told to go.
    dismiss_banner();
    // The preview is taken back while its cell still exists; delete_game_instances below removes
    // the cells.
    actions_->return_to_static();
    ui().gui_clear_menus(*this);
    ui().destroy_wait_items(*this);
    ui().destroy_tutor_pages(*this);
    delete_game_instances(st);
    // Animation waiters are instances of their own in the scene, so deleting the board does not
    // remove them.
    if (Scene* s = scene()) s->each<AnimWaiter>([](AnimWaiter& w) { w.destroy(); });
}

// The run is copied before the set-up, which reads that copy, so it is replaced even when the
// mission is refused. After a refusal no timer is armed and no music starts.
bool o_game::start_battle(const MissionArgs& mission, const RunState& run_state,
                          std::string* error) {
    run = run_state;
    if (!start_new_battle(st, mission, run, rng_rules(), error)) return false;
    reset_selection();
    take_run_perks();
    for (o_cell* c : st.board.all_cells) {
        if (auto* p = dynamic_cast<PopCell*>(c)) {
            p->battle = &st;
            p->game = this;
        }
    }
    // board_ready_timer is -1 when nothing has set it; the lower bound of 1 makes the timer run in
    // that case too.
    alarm[11] = std::max(1, st.board_ready_timer);
    start_music();
    return true;
}

// These are copies, so a later change to `run` has no effect on the battle until this is called
// again.
void o_game::take_run_perks() {
    sparks_per_turn = run.sparks_per_turn;
    // The action handler was made with the controller, before the run's rules came.
    actions_->sparks_for_deploy = run.sparks_for_deploy;
    actions_->sparks_for_tilechange = run.sparks_for_tilechange;
    actions_->sparks_for_unitchange = run.sparks_for_unitchange;
    units.mana_for_enemy_kill = run.mana_for_enemy_kill;
    units.mana_for_our_kill = run.mana_for_our_kill;
    units.mana_for_our_evac = run.mana_for_our_evac;
    units.spark_for_enemy_kill = run.spark_for_enemy_kill;
    units.spark_for_our_kill = run.spark_for_our_kill;
    units.spark_for_our_evac = run.spark_for_our_evac;
}

void o_game::begin_load(bool undo) {
    // The snapshot's units were made through the board's host; a preview went with the old
    // board.
    actions_->forget();
    actions_->drop_modes();
    adopt_board_units(units);
    // The ring of the unit about to act stood on a cell of the old board.
    next_unit_anim = 0;
    next_unit_anim_id = nullptr;
    // Must be read before game_phase is overwritten with 8 below. Phases 5 and 9 both count as the
    // turn phase 5; whatever else was saved goes back to 0.
    const int saved = st.game_phase == 5 || st.game_phase == 9 ? 5 : 0;
    st.loading = 1;
    if (undo) {
        // Besides marking the undo, this makes the cells pop in twice as fast, as PopCell
        // multiplies its pace by undoing + 1.
        st.undoing = 1;
        // A stale entry from before the undo must never fire into the reloaded turn.
        alarm.fill(-1);
        // The one-shots of later() are kept apart from the alarm array, so clearing the alarms
        // does not stop them.
        cancel_later();
        ui().destroy_wait_items(*this);
        st.wait_items.clear();
        st.battle_ending = 0;
        moving = 0;
        units.anim_attk_phase = 10;
        st.game_next_phase = saved;
    } else {
        // A resume goes through the phase ahead of the saved one, an undo straight into it: a
        // record saved in phase 5 continues with 9 after a resume and with 5 after an undo.
        st.game_next_phase = saved == 5 ? 9 : 6;
    }
    dismiss_banner();
    st.game_phase = 8;
    st.all_cells_are_ready = 0;
    // Column by column, 4 frames apart (a resume's own timers are set by its loader).
    for (o_cell* c : st.board.all_cells) {
        c->image_xscale = c->image_yscale = 0;
        // Column 0 starts after 1 frame and column 3 after 13, which makes the board rise from
        // left to right.
        c->alarm[5] = c->grid_x * 4 + 1;
        // A cell may have been resting, and without waking it its timer would not run.
        wake_cell(*c);
    }
    alarm[11] = 1;
    // Timer 9 normally re-arms itself, but the undo branch has just cleared it along with the
    // others. It has to be started after that, or the hover frames would stand still.
    alarm[9] = 1;
    // The snapshot's hand stands in its slots at once.
    ui().box_dummy_rebuild(*this);
    game_phase_begin();
}

o_cell* o_game::cell_selected() const {
    return actions_->selected();
}

int o_game::no_magic_menus_active() const {
    const CellActions& a = *actions_;
    return a.unit_deploy_mode || a.unit_change_mode || a.cell_change_mode || a.unit_take_mode ||
                   a.spell_mode
               ? 0
               : 1;
}

std::string o_game::hover_icon() const {
    switch (actions_->previewing()) {
        case CellAction::deploy:
            return "D";
        case CellAction::take_back:
            // With take_button at 2 a take-back is previewed without an icon.
            return st.take_button == 2 ? "" : "D";
        case CellAction::unit_swap:
            return "U";
        case CellAction::tile_swap:
            return "C";
        default:
            return "";
    }
}

void o_game::reset_selection() {
    // Called as a board is (re)built: a preview's cell belongs to the board that went.
    actions_->forget();
    actions_->drop_modes();
    dummy_fixed = InstanceId::none();
    hovered_pool_unit_type.reset();
    fixed_pool_unit_type.reset();
    hovered_magic_cell_type.reset();
    fixed_magic_cell_type.reset();
    spell_hovered_type.reset();
    spell_fixed_type.reset();
    take_button_hovered = 0;
    cell_hovered = nullptr;
    cell_fixed = InstanceId::none();
    mouse_over = 0;
    old_x = old_y = 0;
    frame_spd = 0;
    frame_dir = 1;
    // Twenty zeros are only a start value; the first rotation tick cuts the list to its 10 newest
    // samples.
    frame_spd_array.assign(20, 0);
    // The board starts in full colour, every cell stepping back at once.
    tiles_desaturate = 0;
    tiles_desaturate_center = InstanceId::none();
    energy_spend_mode = sparks_spend_mode = 0;
    for (o_cell* c : st.board.all_cells)
        if (c) {
            c->alarm[0] = 1;
            wake_cell(*c);
        }
}

void o_game::dump_fields(DumpFields& out) const {
    const CellActions& a = *actions_;
    out.add("game_phase", st.game_phase);
    out.add("game_turn", st.game_turn);
    out.add("mana", st.mana);
    out.add("energy_sparks", st.energy_sparks);
    out.add("unit_deploy_mode", a.unit_deploy_mode);
    out.add("unit_change_mode", a.unit_change_mode);
    out.add("cell_change_mode", a.cell_change_mode);
    out.add("unit_take_mode", a.unit_take_mode);
    out.add("spell_mode", a.spell_mode);
    out.add("dummy_fixed", static_cast<long long>(dummy_fixed.to_number()));
    out.add("fixed_pool_unit_type", fixed_pool_unit_type ? fixed_pool_unit_type->letter : "");
    out.add("fixed_magic_cell_type", fixed_magic_cell_type ? fixed_magic_cell_type->letter : "");
    out.add("spell_fixed_type", spell_fixed_type ? spell_fixed_type->letter : "");
    out.add("hovered_pool_unit_type", hovered_pool_unit_type ? hovered_pool_unit_type->letter : "");
    out.add("hovered_magic_cell_type",
            hovered_magic_cell_type ? hovered_magic_cell_type->letter : "");
    out.add("spell_hovered_type", spell_hovered_type ? spell_hovered_type->letter : "");
    out.add("take_button_hovered", take_button_hovered);
    // Gives the grid position, such as "3 5", or an empty string for no cell.
    const auto cell_name = [](const o_cell* c) {
        return c ? std::to_string(c->grid_x) + " " + std::to_string(c->grid_y) : std::string();
    };
    out.add("cell_hovered", cell_name(cell_hovered));
    out.add("cell_selected", cell_name(cell_selected()));
    // The fixed cell is kept as a handle, so a cell that has since been destroyed is not found and
    // dumps as empty.
    const Instance* fixed = scene() ? scene()->find(cell_fixed) : nullptr;
    out.add("cell_fixed", cell_name(dynamic_cast<const o_cell*>(fixed)));
    out.add("hover_icon", hover_icon());
    out.add("hovered_order_unit", static_cast<long long>(hovered_order_unit.to_number()));
    out.add("hovered_order_unit_type",
            hovered_order_unit_type ? hovered_order_unit_type->letter : "");
    out.add("arrow_alpha", arrow_alpha);
    out.add("no_magic_menus_active", no_magic_menus_active());
    out.add("deploy_possible", deploy_possible);
    out.add("unit_change_possible", unit_change_possible);
    out.add("tile_change_possible", tile_change_possible);
    out.add("unit_take_possible", unit_take_possible);
    out.add("spells_possible", spells_possible);
    out.add("magic_deploy_succ", st.magic_deploy_succ);
    out.add("magic_unit_succ", st.magic_unit_succ);
    out.add("magic_cell_succ", st.magic_cell_succ);
    out.add("magic_magic_succ", st.magic_magic_succ);
    out.add("energy_spend_mode", energy_spend_mode);
    out.add("sparks_spend_mode", sparks_spend_mode);
    out.add("tiles_desaturate", tiles_desaturate);
    const Instance* centre = scene() ? scene()->find(tiles_desaturate_center) : nullptr;
    out.add("tiles_desaturate_center", cell_name(dynamic_cast<const o_cell*>(centre)));
    out.add("wait_for_anim", wait_for_anim);
    out.add("tutor_scenario_step", st.tutor_scenario_step);
    out.add("show_tutor_splash", show_tutor_splash);
    out.add("inactive", inactive);
    out.add("visible_button", visible_button);
    out.add("mouse_over", mouse_over);
}

void o_game::check_waitforanim() {
    Scene* s = scene();
    std::string what;
    wait_for_anim = s && anything_animates(*s, st.game_phase, &what) ? 1 : 0;
    // The text of the last wait stays when the waiting ends, so waiting_for means something only
    // while wait_for_anim is 1.
    if (wait_for_anim) waiting_for = what;
}

void o_game::on_end_step() {
    ui().end_update(*this);
}

// The hovered fields go first, so that a card or cell the pointer has left does not linger;
// whatever lies under the pointer sets them again later in the frame. The animation check precedes
// the stall watch, which counts its result.
void o_game::on_begin_step() {
    energy_spend_mode = sparks_spend_mode = 0;
    hovered_pool_unit_type.reset();
    hovered_magic_cell_type.reset();
    spell_hovered_type.reset();
    take_button_hovered = 0;
    cell_hovered = nullptr;
    hovered_order_unit = InstanceId::none();
    hovered_order_unit_type.reset();
    // A chosen card can vanish without a click, for instance when the hand is rebuilt. Its record
    // must go with it, or an action could still be offered for a card that no longer exists.
    if (dummy_fixed.is_none() || !scene() || !scene()->find(dummy_fixed)) {
        dummy_fixed = InstanceId::none();
        fixed_pool_unit_type.reset();
        fixed_magic_cell_type.reset();
        spell_fixed_type.reset();
    }
    check_waitforanim();
    stall_.tick(wait_for_anim != 0, waiting_for);
    // A resting cell that has something to do again takes this frame's events from here on.
    // Where the pointer lies on the board is looked at only when it moved (or the view did).
    bool ready = true;
    Scene* s = scene();
    Engine* e = engine_ptr();
    const double px = e ? e->input().mouse_x() : std::nan("");
    const double py = e ? e->input().mouse_y() : std::nan("");
    // The stored position starts as NaN, which equals nothing, so the first frame with an engine
    // counts as moved and tests the resting cells against the pointer.
    const bool moved = e && !(px == cells_px_ && py == cells_py_);
    cells_px_ = px;
    cells_py_ = py;
    const o_cell* sel = cell_selected();
    const auto& cells = st.board.all_cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        o_cell* c = cells[i];
        // The cells lie apart in memory: ask for a later one's fields while this one is read.
        if (i + 4 < cells.size()) {
            const o_cell* n = cells[i + 4];
            const char* b = reinterpret_cast<const char*>(n);
            // Four steps of 64 bytes ask for the first 256 bytes of the cell; mouse_over is
            // requested separately. These are hints only and change no state.
            for (int line = 0; line < 4; ++line) __builtin_prefetch(b + 64 * line);
            __builtin_prefetch(&n->mouse_over);
        }
        // Stands before the resting test, so a cell that was shrunk while it rested still holds
        // the board back.
        if (c->image_xscale != 1) ready = false;
        if (!s || !s->resting(*c)) continue;
        auto* p = static_cast<PopCell*>(c);  // only these rest
        if (!p->idle(sel, cell_hovered) || (moved && cell_contains(*p, px, py))) {
            // A cell moved during its rest would otherwise seem to have jumped in the frame it
            // wakes.
            p->xprevious = p->x;
            p->yprevious = p->y;
            s->wake(*p);
        }
    }
    st.all_cells_are_ready = ready ? 1 : 0;
    pacing();
    int n = 0;
    for (BattleUnit* u : all_units()) n += u->player == 1;
    // Recounted from the board every frame, so code that places or removes units has no counter to
    // maintain.
    st.units_plr1 = n;
    availability();
    tutorial_arrows();
}

void o_game::on_alarm(int which) {
    switch (which) {
        case 2:
            game_phase_next();
            break;
        case 3:
            // The check is repeated here because the begin step's answer may be out of date. Until
            // animations end and the hand has settled, the timer asks again every 20 frames.
            check_waitforanim();
            if (wait_for_anim || !ui().hand_settled(*this)) {
                alarm[3] = 20;
            } else {
                game_phase_next();
            }
            break;
        case 5:
            attack_tick();
            break;
        case 4:
            tutorial_pages();
            break;
        case 6:
            // The first arrow shows, the second two seconds later.
            if (show_arrow) {
                show_arrow2 = 1;
            } else {
                alarm[6] = room_speed * 2;
            }
            show_arrow = 1;
            break;
        case 7:
            // Boosts come before the plans and the order display after both, so that what is shown
            // matches the new state.
            refresh_all_boosts(rules, true);
            replan_everything();
            ui().gui_update_order(*this);
            ui().gui_clear_menus(*this);
            break;
        case 8:
            deploy_tick();
            break;
        case 9:
            frame_rotation_tick();
            // Re-armed here and not in the tick, which returns early in some phases; the rotation
            // thus resumes by itself.
            alarm[9] = 1;
            break;
        case 10:
            sequencer_tick();
            break;
        case 11:
            board_ready();
            break;
        default:
            break;
    }
}

void o_game::tutorial_arrows() {
    const int t = st.tutor_scenario_step;
    // last_tutor_step starts at 0, so a battle without a tutorial does not enter this branch and
    // arms no page timer.
    if (t != last_tutor_step) {
        show_arrow = show_arrow2 = 0;
        tutor_arrow = tutor_arrow2 = TutorArrow{};
        ui().destroy_tutor_pages(*this);
        show_tutor_splash = 0;
        // Four seconds at speed 1, two at speed 2, and at least one frame however high the speed.
        alarm[4] = std::max(1, static_cast<int>(room_speed * 4 / globals().anim_speed));
        last_tutor_step = t;
        // Without this, the old step's window, closed just above, would look like one the player
        // had closed and would start the arrow timer.
        last_tutor_splash = 0;
    }
    if (show_tutor_splash) {
        tutor_arrow = tutor_arrow2 = TutorArrow{};
    } else if (last_tutor_splash) {
        const double k = std::clamp(globals().anim_speed, 1.0, 4.0);
        // Reached in the one frame after the window closes: the first arrow follows in 10 seconds
        // at speed 1 and in 2.5 at speed 4 or more.
        alarm[6] = std::max(1, static_cast<int>(room_speed * 10 / k));
    }
    last_tutor_splash = show_tutor_splash;
    if (!show_tutor_splash && t > 0 && show_arrow && (t == 11 || t == 23 || t == 33)) {
        // In steps 11, 23 and 33 the arrow points at this instance itself, the end-turn button, so
        // it is placed relative to its own position.
        tutor_arrow = {x + 30, y + 30, 315};
    }
}

bool tutor_page_range(int step, int& first, int& last) {
    struct Pages {
        int step, first, last;
    };
    // Each row is a step with its first and last page; the rows share out pages 0 to 26 without
    // gaps, and step 23 opens 8 to 11. For a step not listed, first and last are left as they
    // were.
    static constexpr Pages kPages[] = {{11, 0, 2},   {21, 3, 4},   {22, 5, 7},   {23, 8, 11},
                                       {31, 12, 13}, {32, 14, 15}, {33, 16, 17}, {41, 18, 19},
                                       {42, 20, 20}, {43, 21, 23}, {51, 24, 26}};
    for (const Pages& p : kPages) {
        if (p.step != step) continue;
        first = p.first;
        last = p.last;
        return true;
    }
    return false;
}

void o_game::tutorial_pages() {
    if (st.game_phase != 0) return;
    int first = 0, last = 0;
    if (!tutor_page_range(st.tutor_scenario_step, first, last)) return;
    // Previews are taken back before planning, so that the plans shown beside the pages rest on
    // the real board. The stops are then derived from those plans.
    ui().revert_previews(*this);
    ui().gui_clear_menus(*this);
    replan_all_and_dangers(rules);
    unit_move_find_all_stops(units);
    ui().open_tutor_pages(*this, first, last);
    // Counted as open at once, so a window closed within the same frame still brings
    // the arrows.
    show_tutor_splash = last_tutor_splash = 1;
}

void o_game::on_draw_gui() {
    if (!visible_button || sprite_index.empty()) return;
    const auto colour = [](const Rgb& c) { return make_colour_rgb(c.r, c.g, c.b); };
    // The three frames are tinted separately and drawn in the order 0, 2, 1, which leaves frame 1
    // on top.
    draw_sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, colour(st.blend_bg), 1);
    draw_sprite_ext(sprite_index, 2, x, y, image_xscale, image_yscale, 0, colour(st.blend_frm), 1);
    draw_sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, 0, colour(st.blend_fg), 1);
}

void o_game::frame_rotation_tick() {
    const int p = st.game_phase;
    if (p == 8 || p == 6 || p == 9 || p == 7) return;
    double px = old_x, py = old_y;
    // Only phases 0 and 5 follow the pointer. In the others the position stays put, so the
    // movement is 0 and the speed sinks to its minimum.
    if ((p == 0 || p == 5) && engine_ptr()) {
        px = engine_ptr()->input().gui_mouse_x();
        py = engine_ptr()->input().gui_mouse_y();
    }
    const double dx = px - old_x, dy = py - old_y;
    if (dx != 0) frame_dir = dx > 0 ? -1 : 1;
    if (p != 0 && p != 5) frame_dir = -1;
    frame_spd_array.insert(frame_spd_array.begin(), std::abs(dx) + std::abs(dy));
    if (frame_spd_array.size() > 10) frame_spd_array.resize(10);
    double sum = 0;
    for (double v : frame_spd_array) sum += v;
    // With ten samples this is a seventh of the mean movement: 35 pixels a tick for ten ticks give
    // 350 / 70 = 5.
    const double target = sum / 70;
    // Speeding up is immediate, slowing down takes 0.1 a tick, so from 6 back to 3 needs about 30
    // ticks.
    frame_spd = target < frame_spd ? frame_spd - 0.1 : target;
    frame_spd = std::clamp(frame_spd, 2.0, 6.0);
    frame_rotation += 0.5 * frame_dir * frame_spd;
    // Above speed 3 the three frames turn as one. Below it they drift apart: at speed 2 they turn
    // by 1, 1.5 and 0.5 degrees a tick.
    if (frame_spd > 3) {
        frame_rotation2 = frame_rotation3 = frame_rotation;
    } else {
        frame_rotation2 += 0.75 * frame_dir * frame_spd;
        frame_rotation3 += 0.25 * frame_dir * frame_spd;
    }
    for (double* a : {&frame_rotation, &frame_rotation2, &frame_rotation3}) {
        // A tick turns a frame by 3 degrees at most, so one correction is enough to bring it back
        // into range.
        if (*a > 360) *a -= 360;
        if (*a < 0) *a += 360;
    }
    old_x = px;
    old_y = py;
}

// ---- the enemy AI ----------------------------------------------------------------------------

GameAi default_game_ai() {
    // The lambdas capture nothing and take the controller as an argument, so the set can be copied
    // freely and single decisions replaced.
    GameAi ai;
    ai.deploy_unit = [](o_game& g, Unit kind, char mode) {
        return ai_deploy_unit(g.rules, std::move(kind), mode);
    };
    ai.unit_to_mode_compatibility = [](o_game& g, const Unit& kind, char mode) {
        return ai_unit_to_mode_compatibility(g.rules, kind, mode);
    };
    ai.deploy_unit_specified = [](o_game& g, Unit kind, int x, int y) {
        return ai_deploy_unit_specified(g.rules, std::move(kind), x, y);
    };
    ai.check_for_safety_for_plr2 = [](o_game& g) { check_for_safety_for_plr2(g.rules); };
    ai.check_tune_spawn_difficulty = [](o_game& g) { ai_check_tune_spawn_difficulty(g.rules); };
    return ai;
}

}  // namespace kv
