#pragma once
// The battle unit: one unit standing on the board, with its own copy of its kind's record, its
// hit points and armour, its plan for the turn and the small state machine that animates its
// steps, drop-ins, attacks, hits, deaths and departures.
//
// Everything that keeps a unit across frames (turn order, targets, auras) keeps a UnitRef,
// which resolves to nothing once the unit is gone. The cell and the convoy entry point back
// with plain pointers; the unit clears them whenever it lets go of them and as it is destroyed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/board/cell.h"
#include "battle/controller/battle_state.h"
#include "platform/engine/scene.h"
#include "rules/boost.h"
#include "rules/unit.h"

namespace kv {

class BattleUnit;
struct BattleUnits;
struct BattleState;

// A handle on a battle unit: null once the unit is destroyed, in a scene or not. The id is
// what a save stores.
struct UnitRef {
    InstanceId id;

    UnitRef() = default;
    explicit UnitRef(const BattleUnit* u);
    BattleUnit* get() const;
    bool is_none() const { return get() == nullptr; }
    friend bool operator==(const UnitRef& a, const UnitRef& b) { return a.get() == b.get(); }

  private:
    BattleUnit* ptr_ = nullptr;
    std::weak_ptr<const int> alive_;
};

// The battle unit of a cell, or null (a cell may still hold a stand-in of the board tests).
BattleUnit* unit_on(const o_cell* c);

// What the unit asks of the layers above the battle (effects, pop-ups, turn-order cards, the
// hand's flying cards) and of the boost rules. The defaults keep a headless battle playable:
// a pending hit lands at once, poison and weakening are recorded as boosts, and everything
// visual does nothing.
// A new hook here also goes into ForwardingUnitHooks below.
class UnitHooks {
  public:
    virtual ~UnitHooks() = default;

    // The hit effect on a victim with a pending hit. The battle interface makes one that calls
    // unit_apply_damage at two thirds of its animation (and returns its id, kept in
    // atk_eff_obj); the default lands the hit at once.
    virtual InstanceId create_attack_effect(BattleUnit& victim, const std::string& sprite,
                                            double orig_x);
    // The same effect over a cell nobody stands on (an attack on everyone).
    virtual void cell_hit_effect(o_cell& c, const std::string& sprite, double orig_x) {}
    // Boosts: rebuilds every unit's record from its kind and boosts; adds a boost during the
    // automatic phases. The default refresh does nothing; the default apply appends the boost
    // (a unit that cannot be targeted refuses a weakening).
    virtual void refresh_all_boosts(bool popups) {}
    virtual void boost_apply_in_auto(BattleUnit& u, const std::string& effect, int duration);
    // The spawn tuning of the enemy AI, computed when a summoner's spawn is queued.
    virtual std::string compute_spawn_tune_mode(const BattleState& b);
    // The controller: its battle-end check, a re-plan on the next frame (its timer 7) and its
    // attack animation steps (its timer 5).
    virtual void battle_end_check() {}
    virtual void replan_next_frame() {}
    virtual void set_attack_timer(int frames) {}

    // The battle interface.
    virtual InstanceId create_dangerdot(BattleUnit& u) { return {}; }
    // Whether the pointer is on the unit's cell or the cell is fixed, with no spell selected.
    virtual bool unit_hovered(const BattleUnit& u) { return false; }
    virtual void order_card_deleting(BattleUnit& u) {}
    virtual void order_card_evacuated(BattleUnit& u, bool shrink) {}
    virtual void order_card_respawned(BattleUnit& u) {}
    virtual void gui_order_add_spawn(const std::string& code, double x, double y) {}
    virtual void hand_card_from(double x, double y) {}
    // One token per point; `*_added` of them raised the real counter (the rest met its cap).
    virtual void reward_tokens(double x, double y, int mana, int sparks, bool to_counters,
                               int mana_added, int sparks_added) {}
    virtual void particle_burst(double x, double y, int count, std::uint32_t colour) {}
    virtual void unit_puff(double x, double y, double xscale, double yscale) {}
    virtual void success_fail_popup(const std::string& sprite, int status, double x, double y) {}
    virtual void screenshake(double dx, double dy, double amplitude, int frames) {}
    // Cell animations of the board: a dip under a jump, a jolt of a neighbour at rest.
    virtual void cell_dip(o_cell& c, double amount) {}
    virtual void cell_jolt(o_cell& c, double dx, double dy, int delay) {}
};

// Hooks that pass every call on to another set of hooks (the defaults when there is none).
// A layer that takes over a few hooks derives from it and overrides just those, so nothing
// else is lost on the way. A new hook in UnitHooks gets its forwarding line here too.
class ForwardingUnitHooks : public UnitHooks {
  public:
    // Where the calls go; null: the defaults of UnitHooks.
    virtual UnitHooks* forward_to() const = 0;

    InstanceId create_attack_effect(BattleUnit& victim, const std::string& sprite,
                                    double orig_x) override {
        UnitHooks* h = forward_to();
        return h ? h->create_attack_effect(victim, sprite, orig_x)
                 : UnitHooks::create_attack_effect(victim, sprite, orig_x);
    }
    void cell_hit_effect(o_cell& c, const std::string& sprite, double orig_x) override {
        if (UnitHooks* h = forward_to()) h->cell_hit_effect(c, sprite, orig_x);
    }
    void refresh_all_boosts(bool popups) override {
        if (UnitHooks* h = forward_to()) h->refresh_all_boosts(popups);
    }
    void boost_apply_in_auto(BattleUnit& u, const std::string& effect, int duration) override {
        UnitHooks* h = forward_to();
        if (h) {
            h->boost_apply_in_auto(u, effect, duration);
        } else {
            UnitHooks::boost_apply_in_auto(u, effect, duration);
        }
    }
    std::string compute_spawn_tune_mode(const BattleState& b) override {
        UnitHooks* h = forward_to();
        return h ? h->compute_spawn_tune_mode(b) : UnitHooks::compute_spawn_tune_mode(b);
    }
    void battle_end_check() override {
        if (UnitHooks* h = forward_to()) h->battle_end_check();
    }
    void replan_next_frame() override {
        if (UnitHooks* h = forward_to()) h->replan_next_frame();
    }
    void set_attack_timer(int frames) override {
        if (UnitHooks* h = forward_to()) h->set_attack_timer(frames);
    }
    InstanceId create_dangerdot(BattleUnit& u) override {
        UnitHooks* h = forward_to();
        return h ? h->create_dangerdot(u) : InstanceId{};
    }
    bool unit_hovered(const BattleUnit& u) override {
        UnitHooks* h = forward_to();
        return h && h->unit_hovered(u);
    }
    void order_card_deleting(BattleUnit& u) override {
        if (UnitHooks* h = forward_to()) h->order_card_deleting(u);
    }
    void order_card_evacuated(BattleUnit& u, bool shrink) override {
        if (UnitHooks* h = forward_to()) h->order_card_evacuated(u, shrink);
    }
    void order_card_respawned(BattleUnit& u) override {
        if (UnitHooks* h = forward_to()) h->order_card_respawned(u);
    }
    void gui_order_add_spawn(const std::string& code, double x, double y) override {
        if (UnitHooks* h = forward_to()) h->gui_order_add_spawn(code, x, y);
    }
    void hand_card_from(double x, double y) override {
        if (UnitHooks* h = forward_to()) h->hand_card_from(x, y);
    }
    void reward_tokens(double x, double y, int mana, int sparks, bool to_counters, int mana_added,
                       int sparks_added) override {
        if (UnitHooks* h = forward_to())
            h->reward_tokens(x, y, mana, sparks, to_counters, mana_added, sparks_added);
    }
    void particle_burst(double x, double y, int count, std::uint32_t colour) override {
        if (UnitHooks* h = forward_to()) h->particle_burst(x, y, count, colour);
    }
    void unit_puff(double x, double y, double xscale, double yscale) override {
        if (UnitHooks* h = forward_to()) h->unit_puff(x, y, xscale, yscale);
    }
    void success_fail_popup(const std::string& sprite, int status, double x, double y) override {
        if (UnitHooks* h = forward_to()) h->success_fail_popup(sprite, status, x, y);
    }
    void screenshake(double dx, double dy, double amplitude, int frames) override {
        if (UnitHooks* h = forward_to()) h->screenshake(dx, dy, amplitude, frames);
    }
    void cell_dip(o_cell& c, double amount) override {
        if (UnitHooks* h = forward_to()) h->cell_dip(c, amount);
    }
    void cell_jolt(o_cell& c, double dx, double dy, int delay) override {
        if (UnitHooks* h = forward_to()) h->cell_jolt(c, dx, dy, delay);
    }
};

// The battle-wide side of the units: what the controller keeps for them. One per battle.
struct BattleUnits {
    Scene* scene = nullptr;
    BattleState* state = nullptr;
    UnitHooks* hooks = nullptr;  // null: the defaults

    // Acting order per player (entry 0 unused) and every unit in display order.
    std::array<std::vector<UnitRef>, 4> turn_order;
    std::vector<UnitRef> unit_order;

    // The attack animation step of the controller: 0 start, 1 pause, 2 target chosen, 3 target
    // emphasised, 4 damage dealt, 10 done.
    int anim_attk_phase = 10;
    std::string target_select_mode = "max";  // "max", "min" or "random"
    int cell_change_mode = 0;                // a tile swap is being chosen

    // Rewards of the hero's run rules.
    int mana_for_enemy_kill = 0, mana_for_our_kill = 0;
    int spark_for_enemy_kill = 0, spark_for_our_kill = 0;
    int mana_for_our_evac = 0, spark_for_our_evac = 0;

    UnitHooks& hook() const;
};

enum class UnitPose;

class BattleUnit : public Instance {
  public:
    Unit type;
    int player = 1;  // 1 the player's, 2 enemies, 3 convoy and allies
    int side = 1;    // 1 faces right, 2 faces left
    int orig_player = 1;
    int orig_side = 1;
    int dir = 1;
    std::uint32_t order_color = 0xFFFFFF;
    int unit_id = 0;
    int zoloto_num = -4;
    int current_armor = 0;
    int current_hp = 0;
    std::string state = "idle";
    double move_val = 0;
    int wait_for_anim = 0;
    class o_cell* cell = nullptr;

    BattleUnits* battle = nullptr;

    // Plan of the turn: element 0 the current cell.
    std::vector<o_cell*> step_order, step_order_static;
    int order_for_show = 0;
    std::string order_for_show_str;
    // Cells in the attack zone, in the zone's offset order.
    std::vector<o_cell*> enemies_in_los, any_units_in_los, enemies_in_los_provoking;
    std::vector<o_cell*> enemies_in_los_static;
    o_cell* enemy_to_attack = nullptr;  // null: every listed target
    int next_attack_has_no_choice = 0;

    // Pending hit.
    int attacked = 0;
    std::string dmg_type, dmg_type2;  // "damage", "weaken", "poison_1/2", "push_1".."push_6"
    InstanceId atk_eff_obj;
    std::string attack_status = "ready";  // "ready", "ongoing", "no_targets", "success"
    int advance_after_attack_possible = 0;
    std::string current_attack_type;  // "melee", "ranged", "multi", "spawn"
    double shoot_to_x = 0, shoot_to_y = 0;

    int active = 0;
    int turn_is_done = 0;
    int just_spawned = 0;
    int danger_for_zoloto = 0, danger_for_zoloto_static = 0;
    InstanceId dangerdot;
    std::vector<Boost> boosts;
    std::string boosts_length = "0";

    double move_from_x = 0, move_from_y = 0, move_to_x = 0, move_to_y = 0;
    int pushed = 0, push_starter = 0, pushed_to_death = 0;
    double jump_y = 0;
    double projectile_x = 0, projectile_y = 0, projectile_angle = 0;
    double projectile_show_step = 0;
    std::string armor_icon_shattered;
    std::string hp_string;
    int snd = 0, snd_death = 0;
    double weight_actual = 1, weight_secret_actual = 1;

    // Animation bookkeeping.
    double anim_pos = 0;  // 0 to 1 over the current one-shot animation
    double flash_alpha = 0;
    std::uint32_t flash_colour = 0xFFFFFF;
    double squash_x = 1, squash_y = 1;  // eased back to 1
    double shrink = 1;                  // evac: 1 down to 0
    int hits_made = 0;                  // the hit effects of this attack were made
    int dying = 0;                      // death has begun
    int spawn_pending = 0;              // a summoner's spawn is due at the end of its attack
    double lunge_x = 0, lunge_y = 0;    // target point of a melee lunge
    double drop_from_x = 0, drop_from_y = 0;
    int drop_from_set = 0;    // a drop set up by its creator starts where the unit was put
    int hidden_for_plan = 0;  // hovered, it attacks without moving: the plan display shows it
    double drop_delay_acc = 0;
    o_cell* move_left_cell = nullptr;  // the cell a jump leaves (it dips)
    o_cell* advance_cell = nullptr;    // the victim's cell an advance after a hit may enter

    BattleUnit();
    // Expires when the unit is destroyed; handles watch it.
    const std::shared_ptr<const int>& life() const { return life_; }

    // The battle's side of the units; a unit made outside a battle gets an empty one (no
    // scene, no state, the default hooks).
    BattleUnits& units() const;
    BattleState& state_of() const { return *battle->state; }  // only with a battle and state
    bool alive_unit() const { return current_hp >= 0; }
    // The figure of the unit's kind for its player in a pose (made on first use).
    const std::string& figure(UnitPose pose) const;

    void on_create() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_draw() override;
    void on_draw_end() override;
    void on_destroy() override;
    const char* object_name() const override { return "o_unit"; }
    // Its id, kind code, allegiance, hit points and armour, state, status effects and cell.
    void dump_fields(DumpFields& out) const override;

    // Puts the unit on a cell (the cell points back); releases the old one if it still points
    // to this unit.
    void take_cell(o_cell* c);
    void release_cell();

    // Starts the drop-in onto the unit's cell.
    void start_dropping();
    // Starts leaving the board (state "evac").
    void start_evac();

  private:
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
    // The last figure named, by what names it: the idle step asks every frame.
    struct FigureName {
        std::string letter;
        int player = -1;
        UnitPose pose{};
        std::string name;
    };
    mutable FigureName figure_;
    void step_idle();
    void step_move();
    void step_dropping();
    void step_hurt();
    void step_evac();
    void step_death();
    void finish_death();
    void leave_board();
    void refresh_derived();
    void ease_juice();
    void land_on_cell();
};

// Creates a unit of `kind` for `player` on `cell` (layer "Units" of the scene, or through the
// board's host when there is no scene), at the cell's centre, with its colour, facing, zone,
// armour and hit points; boosts are refreshed. Null when the cell is missing or taken.
BattleUnit* create_battle_unit(BattleUnits& bu, o_cell* cell, Unit kind, int player);

// Takes in the units that were made on the board without this battle (through the board's
// host, as the convoy's drop is): they get the battle, their danger dot and their figure.
void adopt_board_units(BattleUnits& bu);

// Every battle unit on the board, in board order.
std::vector<BattleUnit*> board_units(const BattleState& b);
// Every unit of the battle in creation order (the scene's when there is one, else the board's
// order), the ones that let go of their cell included.
std::vector<BattleUnit*> all_battle_units(const BattleUnits& bu);

// Gives a record back to the hand (the card flies in from x, y).
void unit_give_back_to_hand(BattleUnits& bu, Unit record, double x, double y);

// Pays out kill or departure rewards at a point: raises mana and sparks (clamped to their
// limits) and shows the tokens.
void unit_pay_rewards(BattleUnits& bu, double x, double y, int mana, int sparks);

}  // namespace kv
