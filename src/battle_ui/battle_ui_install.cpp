/*
 * Connects the battle's rules and controller to the objects that draw the interface. BattleUi
 * answers the controller's calls, while its two helpers, Hooks and Visuals, answer calls made for
 * units and by the rules. They mostly find the scene or the running battle, convert the arguments
 * where needed and pass the call to a free function; when no scene or battle is found, a call is
 * dropped or answered with a neutral value. battle_ui_install ties a controller to the one shared
 * BattleUi and has to run before any of this is reached from that controller.
 */
#include "battle_ui/battle_ui_install.h"

#include "battle/board/cell_actions.h"
#include "battle/controller/replan.h"
#include "battle_ui/board/cell_frame.h"
#include "battle_ui/board/danger_marks.h"
#include "battle_ui/board/move_plan.h"
#include "battle_ui/board/view_toggles.h"
#include "battle_ui/board/zone_overlays.h"
#include "battle_ui/cards/o_gui_mission_details.h"
#include "battle_ui/counters/action_icons.h"
#include "battle_ui/counters/endturn_art.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/counters/wait_items.h"
#include "battle_ui/effects/battle_effects.h"
#include "battle_ui/effects/o_attack_effect.h"
#include "battle_ui/effects/o_new_turn_announce.h"
#include "battle_ui/effects/o_talkies.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/cards.h"
#include "battle_ui/hand/o_box_menu.h"
#include "battle_ui/hand/selection.h"
#include "battle_ui/tutorial/o_tutor_splash.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "shell/screenshake.h"
#include "shell/sound/services.h"

namespace kv {

// Calls that come with a unit or a cell use that object's own scene; calls that bring only
// coordinates go through the engine's current scene. Neither is kept between calls, so a scene
// change needs no update here.
class BattleUi::Hooks : public UnitHooks {
  public:
    InstanceId create_attack_effect(BattleUnit& victim, const std::string& sprite,
                                    double orig_x) override {
        Scene* s = victim.scene();
        // A victim outside any scene has nowhere to show an effect, so the base class supplies the
        // id.
        if (!s) return UnitHooks::create_attack_effect(victim, sprite, orig_x);
        return create_attack_effect_on(*s, &victim, victim.x, victim.y, sprite, orig_x)->id();
    }
    // The null victim marks a hit on the cell itself; otherwise this takes the same path as a hit
    // on a unit.
    void cell_hit_effect(o_cell& c, const std::string& sprite, double orig_x) override {
        if (Scene* s = c.scene()) create_attack_effect_on(*s, nullptr, c.x, c.y, sprite, orig_x);
    }
    void screenshake(double dx, double dy, double amplitude, int frames) override {
        if (Engine* e = engine_ptr()) kv::screenshake(e->scene(), dx, dy, amplitude, frames);
    }
    void hand_card_from(double x, double y) override {
        Engine* e = engine_ptr();
        o_game* g = e ? find_game(e->scene()) : nullptr;
        if (!g || g->st.hand().empty()) return;
        // The returned card is taken to be the last one in the hand. The empty check above keeps
        // this index from becoming -1.
        hand_card_returned(e->scene(), *g, static_cast<int>(g->st.hand().size()) - 1, x, y);
    }
    // Tokens, bursts, pop-ups and dust (board points in, screen points for what draws there).
    void reward_tokens(double x, double y, int mana, int sparks, bool, int mana_added,
                       int sparks_added) override {
        Engine* e = engine_ptr();
        o_game* g = e ? find_game(e->scene()) : nullptr;
        if (!g) return;
        const ScreenPt p = board_to_screen(x, y);
        grant_tokens(e->scene(), *g, p.x, p.y, mana, sparks, mana_added, sparks_added);
    }
    // The colour is packed as 0xRRGGBB: 0xFF8000 becomes red 255, green 128 and blue 0.
    void particle_burst(double x, double y, int count, std::uint32_t colour) override {
        if (Engine* e = engine_ptr()) {
            const ScreenPt p = board_to_screen(x, y);
            spark_burst(e->scene(), p.x, p.y, count,
                        Colour{static_cast<std::uint8_t>(colour >> 16 & 0xFF),
                               static_cast<std::uint8_t>(colour >> 8 & 0xFF),
                               static_cast<std::uint8_t>(colour & 0xFF)});
        }
    }
    // Unlike tokens and bursts, the point is passed on in board units, without board_to_screen.
    void unit_puff(double x, double y, double xscale, double yscale) override {
        if (Engine* e = engine_ptr()) create_unit_puff(e->scene(), x, y, xscale, yscale);
    }
    void success_fail_popup(const std::string& sprite, int status, double x, double y) override {
        if (Engine* e = engine_ptr()) create_success_fail_popup(e->scene(), sprite, status, x, y);
    }
    // The danger dot, the plan's focus and the unit's card in the turn-order strip.
    InstanceId create_dangerdot(BattleUnit& u) override {
        Scene* s = u.scene();
        return s ? create_dangerdot_for(*s, u) : InstanceId{};
    }
    bool unit_hovered(const BattleUnit& u) override;
    void order_card_deleting(BattleUnit& u) override {
        if (Scene* s = u.scene()) kv::order_card_deleting(*s, u);
    }
    void order_card_evacuated(BattleUnit& u, bool shrink) override {
        if (Scene* s = u.scene()) kv::order_card_evacuated(*s, u, shrink);
    }
    void order_card_respawned(BattleUnit& u) override {
        if (Scene* s = u.scene()) kv::order_card_respawned(*s, u);
    }
    void gui_order_add_spawn(const std::string& code, double x, double y) override;
};

namespace {

// Null when there is no engine or its scene holds no battle, so each caller tests the result. The
// two Hooks methods that use it are defined further down because it is declared after that class.
o_game* running_game() {
    Engine* e = engine_ptr();
    return e ? find_game(e->scene()) : nullptr;
}

}  // namespace

// What the rules ask of the selection: its end after a spell, and the settling after an action.
class BattleUi::Visuals : public RulesVisuals {
  public:
    void gui_clear_menus() override {
        if (o_game* g = running_game()) kv::gui_clear_menus(*g);
    }
    void fix_gui_after_action() override {
        if (o_game* g = running_game()) hand_after_action(*g);
    }
    void boost_popup(o_cell& c, const std::string& sprite, int dir, double dy) override {
        if (Scene* s = c.scene()) create_boost_popup(*s, c, sprite, dir, dy);
    }
    void remove_popups(const o_cell* c) override {
        if (o_game* g = running_game(); g && g->scene()) remove_boost_popups(*g->scene(), c);
    }
    void spell_effect(o_cell& c, const std::string& sprite) override {
        if (Scene* s = c.scene()) create_spell_effect(*s, c, sprite);
    }
    void sparks_fly(o_cell& c, int n) override {
        // Called before the battle adds the sparks: those above the cap are wasted.
        o_game* g = running_game();
        Scene* s = c.scene();
        if (!g || !s || n <= 0) return;
        // Sparks that still fit under the cap. With 5 sparks per energy, a maximum of 10 energy
        // and 47 sparks held, 3 fit. For n = 5, five tokens then fly but only three are passed on
        // as added. The lower bound of 0 covers a store already at or above the cap.
        const int room =
            std::max(0, g->st.sparks_in_energy * g->st.max_energy - g->st.energy_sparks);
        const ScreenPt p = board_to_screen(c.x, c.y);
        grant_tokens(*s, *g, p.x, p.y, 0, n, 0, std::min(n, room));
    }
    void gui_update_order() override {
        if (o_game* g = running_game()) g->ui().gui_update_order(*g);
    }
    void bind_deploy_card(BattleUnit& u, int unit_num) override {
        if (Scene* s = u.scene()) kv::bind_deploy_card(*s, u, unit_num);
    }
    // A tile swap previewed: the change view, once the plan display has been drawn.
    void show_changes(bool on) override {
        PlanViewFlags& f = plan_view_flags();
        // Turning the preview on shows the changes only if debug_show_changes is set as well;
        // turning it off always clears the flag.
        f.show_path_changes = on && f.debug_show_changes ? 1 : 0;
    }
    void overlay2_play(o_cell& c, const std::string& anim_state, const CellOldLook& old) override {
        if (o_game* g = running_game()) kv::overlay2_play(*g, c, anim_state, old);
    }
    // The rules name the lifted layer "Instances" and the resting one "Tiles"; the screen keeps
    // a lift layer under the units and a layer per grey level.
    void cell_to_layer(o_cell& c, const std::string& layer) override {
        Scene* s = c.scene();
        if (!s) return;
        // Any name other than "Instances" counts as the resting layer, and the cell then goes to
        // the layer of its own grey level.
        s->set_layer(c, layer == "Instances" ? std::string(kLiftLayer)
                                             : desat_layer_name(c.desated_layer_id));
    }
};

// Tells whether the player is looking at this unit: the pointer is over its cell, or its cell is
// the fixed one. During spell targeting the answer is no for all units, whatever the pointer is
// over.
bool BattleUi::Hooks::unit_hovered(const BattleUnit& u) {
    o_game* g = running_game();
    if (!g || !u.cell || g->actions().spell_mode) return false;
    if (u.cell->mouse_over) return true;
    Scene* s = g->scene();
    return s && s->find_any(g->cell_fixed) == u.cell;
}

void BattleUi::Hooks::gui_order_add_spawn(const std::string& code, double x, double y) {
    if (o_game* g = running_game()) kv::gui_order_add_spawn(*g->scene(), *g, code, x, y);
}

// The helpers are created once and live as long as the interface, so the raw pointers handed out
// by unit_hooks and rules_visuals stay valid until it is destroyed.
BattleUi::BattleUi() : hooks_(std::make_unique<Hooks>()), visuals_(std::make_unique<Visuals>()) {}

// Defined here, where Hooks and Visuals are complete types; the unique_ptr members could not
// delete them from the header.
BattleUi::~BattleUi() = default;

// Returns an id, not a pointer, so the controller can keep it after the banner has gone. Without a
// scene the id is empty.
InstanceId BattleUi::create_banner(o_game& g, const std::string& text1, const std::string& text2,
                                   const std::string& text3) {
    Scene* s = g.scene();
    if (!s) return {};
    return s
        ->create<o_new_turn_announce>("InkStainLayer", 0, 0,
                                      [&](o_new_turn_announce& b) {
                                          b.text1 = text1;
                                          b.text2 = text2;
                                          b.text3 = text3;
                                          b.game = g.id();
                                      })
        ->id();
}

void BattleUi::dismiss_banner(o_game& g, InstanceId banner) {
    Scene* s = g.scene();
    if (!s) return;
    // The banner may have gone already, hence the test. Setting the flag only asks it to leave;
    // the object is not destroyed here.
    if (auto* b = s->find<o_new_turn_announce>(banner)) b->disappearing = 1;
}

UnitHooks* BattleUi::unit_hooks() {
    return hooks_.get();
}

RulesVisuals* BattleUi::rules_visuals() {
    return visuals_.get();
}

void BattleUi::revert_previews(o_game& g) {
    revert_all_previews(g);
}

void BattleUi::tiles_desat_redraw(o_game& g) {
    // The kv:: prefix is required in these forwarders: without it the name would find the member
    // function itself.
    kv::tiles_desat_redraw(g);
}

void BattleUi::end_update(o_game& g) {
    battle_end_update(g);
}

void BattleUi::cell_desat_step(o_game& g, o_cell& c) {
    kv::cell_desat_step(g, c);
}

void BattleUi::chest_appears(o_game& g, o_cell& c) {
    // The cell's present look is passed as the old one, with no unit sprite and player 0. Because
    // the player is not 1, overlay2_play starts the animation through the alarm instead of running
    // its first tick at once.
    kv::overlay2_play(g, c, "deploy_1", CellOldLook{c.type, c.halfroad, c.decal2, "", 0});
}

void BattleUi::gui_clear_menus(o_game& g) {
    kv::gui_clear_menus(g);
}

bool BattleUi::hand_settled(o_game& g) {
    Scene* s = g.scene();
    // Without a scene there is no hand to wait for, so it counts as settled and cannot hold up the
    // caller.
    return !s || kv::hand_settled(*s);
}

void BattleUi::box_dummy_rebuild(o_game& g) {
    if (Scene* s = g.scene()) {
        // A snapshot was read (or the screen is first laid out): the effects of the board that
        // went go with it, applying nothing.
        destroy_board_effects(*s);
        kv::box_dummy_rebuild(*s, g);
    }
}

void BattleUi::box_dummy_rearrange(o_game& g) {
    if (Scene* s = g.scene()) kv::box_dummy_rearrange(*s, g);
}

// Bursts the icon that matches the action, then hands the card over. Actions without an icon skip
// the burst but still reach hand_card_played.
void BattleUi::card_played(o_game& g, int card_class, int pool_num, CellAction a, o_cell& c) {
    Scene* s = g.scene();
    if (!s) return;
    switch (a) {
        case CellAction::tile_swap:
            action_icon_burst(*s, 'C');
            break;
        case CellAction::unit_swap:
            action_icon_burst(*s, 'U');
            break;
        case CellAction::deploy:
            action_icon_burst(*s, 'D');
            break;
        case CellAction::take_back:
            // Taking a unit back shares the 'D' icon with deploying, but bursts it only while
            // take_button is 1.
            if (g.st.take_button == 1) action_icon_burst(*s, 'D');
            break;
        default:
            break;
    }
    hand_card_played(*s, g, card_class, pool_num, a, c);
}

void BattleUi::gui_rebuild_order(o_game& g) {
    if (Scene* s = g.scene()) kv::gui_rebuild_order(*s, g);
}

void BattleUi::gui_update_order(o_game& g) {
    if (Scene* s = g.scene()) kv::gui_update_order(*s, g);
}

void BattleUi::gui_resize_order(o_game& g) {
    if (Scene* s = g.scene()) kv::gui_resize_order(*s, g);
}

void BattleUi::hover_sound(o_game&) {
    play_hover_sound();
}

// Measures the button's position from the hand panel's width plus scaled gaps. With a panel 200
// wide and a scale of 1 the result is 224, or 269 while the overlay control column is visible. No
// scene or no panel gives no value, which the caller must tell apart from position 0.
std::optional<double> BattleUi::end_turn_button_x(o_game& g) {
    Scene* s = g.scene();
    const o_box_menu* panel = s ? hand_panel(*s) : nullptr;
    if (!panel) return std::nullopt;
    const double gsl = gui_scale_left_now(s);
    const o_gui_overlay_control_main* column = s->first<o_gui_overlay_control_main>();
    return panel->panel_width() + 24 * gsl + (column && column->visible ? 45 * gsl : 0);
}

void BattleUi::wi_start_sparks(o_game& g) {
    Scene* s = g.scene();
    if (!s) return;
    // The icons' reminder sparks are among the previews that now fly: the icons must not
    // take them back when they go quiet.
    kv::wi_start_sparks(*s, g);
    // Runs after wi_start_sparks, once the reminder sparks have become part of the flight.
    action_icons_release_sparks(*s);
}

void BattleUi::wi_all_items_to_inventory(o_game& g, int divisor) {
    if (Scene* s = g.scene()) kv::wi_all_items_to_inventory(*s, g, divisor);
}

void BattleUi::wi_all_items_to_inventory_retrieve(o_game& g, int divisor) {
    if (Scene* s = g.scene()) kv::wi_all_items_to_inventory_retrieve(*s, g, divisor);
}

void BattleUi::destroy_wait_items(o_game& g) {
    if (Scene* s = g.scene()) kv::destroy_wait_items(*s, g);
}

void BattleUi::open_tutor_pages(o_game& g, int first, int last) {
    if (Scene* s = g.scene()) open_tutor_splash(*s, first, last);
}

void BattleUi::destroy_tutor_pages(o_game& g) {
    if (Scene* s = g.scene()) destroy_tutor_splash(*s);
}

// Built on the first call and then shared, so controllers installed one after another get the same
// hooks and visuals.
BattleUi& battle_ui() {
    static BattleUi ui;
    return ui;
}

// Besides setting the interface, this gives the controller its looks and its clickable area,
// registers the help-window test and creates the talkies. The art is registered before the sprite
// that belongs to it is selected.
void battle_ui_install(o_game& g) {
    g.set_ui(&battle_ui());
    // The controller is the end-turn button.
    endturn_art_register();
    g.sprite_index = kEndTurnSprite;
    g.image_speed = 0;
    // The plate is what the pointer finds, whether or not a video backend knows the art.
    g.set_bbox(kEndTurnPlateX - kEndTurnPlateW / 2, kEndTurnPlateY - kEndTurnPlateH / 2,
               kEndTurnPlateX + kEndTurnPlateW / 2, kEndTurnPlateY + kEndTurnPlateH / 2);
    // The mission card stays hidden while the help window has pages not yet reached.
    set_tutor_pages_pending([](o_game& game) {
        // Looks the window up at each call instead of capturing it, so the answer stays right when
        // the window opens or closes later. No scene or no window means that nothing is pending.
        Scene* s = game.scene();
        const o_tutor_splash* t = s ? s->first<o_tutor_splash>() : nullptr;
        return t && !t->pages.all_seen();
    });
    if (Scene* s = g.scene()) create_talkies(*s);
}

}  // namespace kv
