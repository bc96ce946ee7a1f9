/*
 * Runs a battle unit from its placement on a cell to its removal. Each step first refreshes the
 * values derived from the unit's record, then the `state` string picks one handler, and the
 * handlers and timer 0 move the unit on by writing that string. `move_val` carries progress from 0
 * to 1 for slides, jumps and drops, while `anim_pos` marks a jump as begun and paces the death
 * frames. A cell and its unit point at each other, so take_cell and release_cell keep both ends in
 * step. Effects, cards and boost refreshes go through the hooks of the unit's BattleUnits.
 */
#include "battle/units/o_unit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <typeinfo>

#include "battle/enemy/suitability.h"
#include "battle/units/art.h"
#include "battle/units/attack.h"
#include "battle/units/attack_marks.h"
#include "battle/units/movement.h"
#include "platform/engine/dump_fields.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/colour.h"
#include "platform/video/draw.h"
#include "platform/video/richtext.h"
#include "platform/video/sprites.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"

namespace kv {

namespace {

UnitHooks g_default_unit_hooks;

// The lower bound is applied first and the upper one last, so `hi` wins if the two ever cross.
double clampd(double v, double lo, double hi) {
    return std::min(std::max(v, lo), hi);
}

double anim_speed() {
    return globals().anim_speed;
}

// Packs red into the high byte, the layout to_colour unpacks: r 255, g 128, b 0 gives 0xFF8000. A
// player outside 1 to 3 gets white instead of an index into the table.
std::uint32_t side_colour_value(int player) {
    if (player < 1 || player > 3) return 0xFFFFFF;
    const Rgb c = constants().side_color[static_cast<std::size_t>(player)];
    return static_cast<std::uint32_t>((c.r << 16) | (c.g << 8) | c.b);
}

Colour to_colour(std::uint32_t v) {
    return make_colour_rgb(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                           static_cast<int>(v & 0xFF));
}

}  // namespace

// ---- handles ---------------------------------------------------------------------------------

UnitRef::UnitRef(const BattleUnit* u)
    : id(u ? u->id() : InstanceId{}), ptr_(const_cast<BattleUnit*>(u)) {
    // The handle watches the unit's life token without owning it, so holding a UnitRef does not
    // keep the unit alive.
    if (u) alive_ = u->life();
}

// The stored pointer is handed out only while the token lives. on_destroy resets that token first,
// so a handle reads null from then on, even if the object's memory is still there.
BattleUnit* UnitRef::get() const {
    return ptr_ && !alive_.expired() ? ptr_ : nullptr;
}

BattleUnit* unit_on(const o_cell* c) {
    // An occupant already marked destroyed counts as an empty cell here, although the cell may
    // still point to it.
    if (!c || !c->unit || c->unit->destroyed()) return nullptr;
    // Nearly every occupant is exactly a battle unit: that test is far cheaper than the cast.
    if (typeid(*c->unit) == typeid(BattleUnit)) return static_cast<BattleUnit*>(c->unit);
    return dynamic_cast<BattleUnit*>(c->unit);
}

// All units without a battle share this one static object, so nothing belonging to a single unit
// may be stored in it.
BattleUnits& BattleUnit::units() const {
    static BattleUnits detached;
    return battle ? *battle : detached;
}

UnitHooks& BattleUnits::hook() const {
    return hooks ? *hooks : g_default_unit_hooks;
}

// The empty id tells the caller that no effect object exists to wait for; the damage has already
// been applied when this returns.
InstanceId UnitHooks::create_attack_effect(BattleUnit& victim, const std::string&, double) {
    unit_apply_damage(victim);
    return {};
}

std::string UnitHooks::compute_spawn_tune_mode(const BattleState& b) {
    return b.spawn_tune_mode;
}

// Boosts are appended without looking for an equal one, so the same effect given twice stands
// twice in the list, each with its own duration.
void UnitHooks::boost_apply_in_auto(BattleUnit& u, const std::string& effect, int duration) {
    if (effect == "weaken" && u.type.cant_be_targeted) return;
    u.boosts.push_back(Boost{effect, duration, 0});
}

// ---- creation --------------------------------------------------------------------------------

BattleUnit::BattleUnit() {
    // No place in the convoy pool: users of this index test for 0 or more before reading the pool.
    zoloto_num = -1;
    // Starts invisible; step_idle adds 0.04 a step, so a new unit fades in over 25 steps.
    image_alpha = 0;
    image_speed = 0;
    // 1 means no slide is under way, so the idle step keeps the unit on its cell instead of
    // interpolating.
    move_val = 1;
}

void BattleUnit::dump_fields(DumpFields& out) const {
    out.add("unit_id", unit_id);
    out.add("type", type.letter);
    out.add("player", player);
    out.add("side", side);
    out.add("current_hp", current_hp);
    out.add("current_armor", current_armor);
    out.add("state", state);
    // Each status effect as "effect:turns left", in the list's order.
    std::string list;
    // A weakening with 2 turns left followed by a poison with 3 reads "weaken:2 poison_1:3".
    for (const Boost& b : boosts) {
        if (!list.empty()) list += ' ';
        list += b.effect + ":" + std::to_string(b.duration);
    }
    out.add("boosts", list);
    out.add("cell", cell ? cell_name(*cell) : std::string());
}

void BattleUnit::on_create() {
    // Once per unit, headless too: what a unit throws animates by its frame count.
    unit_art_ready();
    // Both ends of the move start at the unit's own place, so interpolating before the first real
    // move leaves it where it is.
    move_from_x = move_to_x = projectile_x = x;
    move_from_y = move_to_y = projectile_y = y;
    // Needs `battle` to be set beforehand. The counter is raised before use, so after a last id of
    // 7 this unit gets 8.
    if (battle && battle->state) unit_id = ++battle->state->last_unit_id_used;
    if (battle) dangerdot = battle->hook().create_dangerdot(*this);
}

BattleUnit* create_battle_unit(BattleUnits& bu, o_cell* cell, Unit kind, int player) {
    // Any occupant blocks the cell, including one that is not a BattleUnit, because the raw
    // pointer is tested and not unit_on.
    if (!cell || !bu.state || cell->unit) return nullptr;
    player = std::clamp(player, 1, 3);
    // Moves `kind` into the unit, so it may run only once per call.
    auto init = [&](BattleUnit& n) {
        n.battle = &bu;
        n.type = std::move(kind);
        n.player = n.orig_player = player;
        // Convoy and allies (player 3) share side 1 with the player; only player 2 stands on side
        // 2.
        n.side = n.orig_side = player == 2 ? 2 : 1;
        n.current_armor = n.type.magic_armor;
        // Hit points count down to 0 and the unit still lives there: a kind with extra_hp 0 starts
        // at 0 and is dead at -1.
        n.current_hp = n.type.extra_hp;
    };
    BattleUnit* u = nullptr;
    if (bu.scene) {
        u = bu.scene->create<BattleUnit>("Units", cell->x, cell->y, init);
    } else if (BoardHost* host = bu.state->board.host) {
        // The host returns a plain o_unit. One that is not a BattleUnit goes back to the host, so
        // a refused creation leaves no stray object behind.
        o_unit* made = host->create_unit(cell->x, cell->y);
        u = dynamic_cast<BattleUnit*>(made);
        if (!u) {
            host->destroy_unit(made);
            return nullptr;
        }
        init(*u);
        // Called by hand after init, since it reads `battle` to take an id and a danger dot.
        u->on_create();
    }
    if (!u) return nullptr;
    u->take_cell(cell);
    choose_unit_color(*u);
    choose_unit_atk_zones(*u);
    u->sprite_index = u->figure(UnitPose::idle);
    // The first of a kind and side starts painting its standing frames on worker threads, so a
    // board that fills at once does not paint its figures one by one in the first frame.
    sprite_paint_ahead(u->sprite_index);
    // Comes last, when the unit is already on its cell and can be found by a walk over the board.
    bu.hook().refresh_all_boosts(false);
    return u;
}

// Can be called repeatedly: a unit that already has a battle is skipped, and an existing dot or
// figure is kept.
void adopt_board_units(BattleUnits& bu) {
    if (!bu.state) return;
    for (BattleUnit* u : board_units(*bu.state)) {
        if (u->battle) continue;
        u->battle = &bu;
        if (u->dangerdot.is_none()) u->dangerdot = bu.hook().create_dangerdot(*u);
        if (!u->sprite_index.starts_with("s_fig_")) u->sprite_index = u->figure(UnitPose::idle);
    }
}

std::vector<BattleUnit*> all_battle_units(const BattleUnits& bu) {
    if (!bu.scene) return bu.state ? board_units(*bu.state) : std::vector<BattleUnit*>{};
    std::vector<BattleUnit*> out;
    bu.scene->each<BattleUnit>([&out](BattleUnit& u) { out.push_back(&u); });
    return out;
}

std::vector<BattleUnit*> board_units(const BattleState& b) {
    std::vector<BattleUnit*> out;
    // Room for a full board's army at once instead of growing into it.
    out.reserve(std::min<std::size_t>(b.board.all_cells.size(), 64));
    for (const o_cell* c : b.board.all_cells) {
        if (BattleUnit* u = unit_on(c)) out.push_back(u);
    }
    return out;
}

// Rebuilds the name only when kind, player or pose changed since the last call. The returned
// reference points into the cache, so a later call for another pose changes the text behind it;
// copy it or use it at once.
const std::string& BattleUnit::figure(UnitPose pose) const {
    FigureName& f = figure_;
    if (f.player != player || f.pose != pose || f.letter != type.letter) {
        f.letter = type.letter;
        f.player = player;
        f.pose = pose;
        f.name = unit_figure_sprite(type.letter, player, pose);
    }
    return f.name;
}

// The old cell is cleared only if it still points here, so a unit that has since moved in is not
// wiped out. Passing null takes the unit off the board.
void BattleUnit::take_cell(o_cell* c) {
    if (cell && cell != c && cell->unit == this) cell->unit = nullptr;
    cell = c;
    if (c) c->unit = this;
}

// Frees the cell's side only; the unit's own `cell` stays set, so code after this can still read
// where it stood. Calling it twice does no harm.
void BattleUnit::release_cell() {
    if (cell && cell->unit == this) cell->unit = nullptr;
}

void BattleUnit::on_destroy() {
    // Goes first, so every UnitRef already reads null while the rest of the clean-up runs.
    life_.reset();
    release_cell();
    cell = nullptr;
    if (battle && battle->state) {
        // The pool holds plain pointers that do not expire by themselves, so each entry naming
        // this unit must be cleared here.
        for (Zoloto& z : battle->state->zoloto_pool) {
            if (z.unit == this) z.unit = nullptr;
        }
    }
    if (battle && battle->scene && !dangerdot.is_none()) {
        if (Instance* d = battle->scene->find_any(dangerdot)) d->destroy();
    }
    step_order.clear();
    enemies_in_los.clear();
    any_units_in_los.clear();
    enemies_in_los_provoking.clear();
}

// ---- hand and rewards ------------------------------------------------------------------------

void unit_give_back_to_hand(BattleUnits& bu, Unit record, double x, double y) {
    if (!bu.state) return;
    auto& hand = bu.state->unit_pool[1];
    // The player's pool is optional and may not exist yet, so the first returned card creates it.
    if (!hand) hand.emplace();
    hand->push_back(std::move(record));
    bu.hook().hand_card_from(x, y);
}

// Counters stop at their limits while the tokens show the whole reward. With 8 mana, a limit of 10
// and a reward of 5, mana becomes 10 and the hook hears 5 tokens, 2 of them added. Negative
// rewards count as 0.
void unit_pay_rewards(BattleUnits& bu, double x, double y, int mana, int sparks) {
    if (!bu.state) return;
    BattleState& b = *bu.state;
    mana = std::max(0, mana);
    sparks = std::max(0, sparks);
    const int mana_before = b.mana, sparks_before = b.energy_sparks;
    b.mana = std::clamp(b.mana + mana, 0, std::max(0, b.mana_limit));
    b.energy_sparks =
        std::clamp(b.energy_sparks + sparks, 0, std::max(0, b.sparks_in_energy * b.max_energy));
    if (mana + sparks > 0) {
        play_sound(globals().snd_fly_across_screen);
        // The added amounts are floored at 0 because a counter that stood above its limit is
        // pulled down by the clamp, which would make the difference negative.
        bu.hook().reward_tokens(x, y, mana, sparks, b.game_phase == 0,
                                std::max(0, b.mana - mana_before),
                                std::max(0, b.energy_sparks - sparks_before));
    }
}

// ---- frame update ----------------------------------------------------------------------------

namespace {

// A word compared by its length first: most states differ in length, and the rest are short.
bool is(const std::string& s, std::string_view word) {
    return std::string_view(s) == word;
}

// Puts a number's digits into `out` unless they stand there already.
void set_number_text(std::string& out, long long n) {
    // Large enough for any 64-bit value: a sign and 19 digits need 20 characters, so to_chars
    // cannot run out of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    const std::string_view digits(buf, static_cast<std::size_t>(r.ptr - buf));
    // A few digits: compared in line.
    bool same = out.size() == digits.size();
    for (std::size_t i = 0; same && i < digits.size(); ++i) same = out[i] == digits[i];
    if (!same) out.assign(digits);
}

}  // namespace

void BattleUnit::refresh_derived() {
    // Asked every frame: the texts are written only when what they show changed.
    set_number_text(boosts_length, static_cast<long long>(boosts.size()));
    if (order_for_show >= 1) {
        set_number_text(order_for_show_str, order_for_show);
    } else {
        order_for_show_str.clear();
    }
    weight_actual = type.weight_nominal * type.weight_modifier;
    // The danger is added to the modifier before multiplying: an actual weight of 15 with modifier
    // 1 and danger 2 gives 45.
    weight_secret_actual = weight_actual * (type.weight_secret_modifier + danger_for_zoloto);
    choose_unit_atk_zones(*this);
    step_attack_mark(*this);
    // The figure follows its cell's scale (cells dip and jolt) and faces its way, unless a hit
    // or an attack has it squashed or turned.
    const bool hurt = is(state, "hurt");
    if (cell && !hurt && !is(state, "attacking") && !is(state, "dropping")) {
        // `dir` is the sign of the width, so a unit with -1 is mirrored while its height keeps
        // following the cell.
        image_xscale = cell->image_xscale * dir;
        image_yscale = cell->image_yscale;
    }

    const int phase = battle && battle->state ? battle->state->game_phase : 0;
    // Kinds with neither armour nor extra hit points show no bar, and it is also blank during
    // hits, departures and phases 6 to 11.
    if (type.extra_hp + type.magic_armor > 0 && !hurt && !is(state, "evac") &&
        !(phase >= 6 && phase <= 11)) {
        // Built aside and copied only when it differs.
        static std::string text;
        // The static buffer keeps its capacity from unit to unit; it is shared, so the result must
        // be copied out before the next unit builds its own.
        text.clear();
        for (int i = type.magic_armor; i >= 1; --i) {
            text += current_armor < i ? "[c_fuchsia][s_armor_icon_empty][/c]"
                                      : "[c_fuchsia][s_armor_icon][/c]";
        }
        // Counts down, so lost points stand on the left: 1 of 2 hit points left gives an empty
        // icon, then a full one.
        for (int i = type.extra_hp; i >= 1; --i) {
            text += current_hp < i ? "[c_white][s_armor_icon_empty][/c]"
                                   : "[c_white][s_armor_icon][/c]";
        }
        text += "[s_armor_icon_ending]";
        if (hp_string != text) hp_string = text;
    } else {
        hp_string.clear();
    }
}

// The flash fades in about ten steps, while a squash of 0.7 loses a tenth of its gap per step and
// needs 33. Snapping within 0.01 matters: step_hurt compares with exactly 1, which the easing
// alone would only approach.
void BattleUnit::ease_juice() {
    flash_alpha = std::max(0.0, flash_alpha - 0.1);
    squash_x += (1 - squash_x) * 0.1;
    squash_y += (1 - squash_y) * 0.1;
    if (std::abs(squash_x - 1) < 0.01) squash_x = 1;
    if (std::abs(squash_y - 1) < 0.01) squash_y = 1;
}

void BattleUnit::on_step() {
    if (!battle || !battle->state) return;
    refresh_derived();
    // A drop-in waiting on timer 9 comes sooner when the battle runs faster.
    if (alarm[9] > 1) {
        // Speed 1.6 is the neutral point. At 3.2 this adds 1 a step, so the timer loses one extra
        // count each step and the wait halves; fractions are carried over to later steps.
        drop_delay_acc += anim_speed() / 1.6 - 1;
        // Stops at 1, leaving the last count to the timer itself, whose alarm starts the drop.
        while (drop_delay_acc >= 1 && alarm[9] > 1) {
            --alarm[9];
            drop_delay_acc -= 1;
        }
    }
    // Only the idle step sets this flag, so a unit leaving idle while hovered must have it cleared
    // here or on_draw would go on skipping it.
    if (!is(state, "idle")) hidden_for_plan = 0;
    // One branch runs per step: a state written by a handler takes effect on the next step.
    if (is(state, "idle")) {
        step_idle();
    } else if (is(state, "move")) {
        step_move();
    } else if (is(state, "dropping")) {
        step_dropping();
    } else if (is(state, "attacking")) {
        attack_animation_step(*this);
    } else if (is(state, "hurt")) {
        step_hurt();
    } else if (is(state, "evac")) {
        step_evac();
    }
    // "landing" holds its last frame until timer 0.
}

void BattleUnit::step_idle() {
    // A tile previewed under a unit that cannot stand on it only shows the death: the unit
    // fades, and dies once the tile is laid.
    const bool doomed_by_preview = cell && cell->tile_preview && !terrain_enterable(type, cell);
    if (doomed_by_preview) {
        // The fade stops at half strength, so a unit under a preview stays visible; taking the
        // preview away lets it fade back in.
        image_alpha = std::max(0.5, image_alpha - 0.04);
    } else {
        image_alpha = std::min(1.0, image_alpha + 0.04);
    }
    pushed = 0;
    // Hovered while the player plans, a walker shows its move pose and a unit that strikes
    // from where it stands gives way to the plan display.
    const int phase = state_of().game_phase;
    const bool planning = (phase == 0 || phase == 5) && units().hook().unit_hovered(*this);
    // Element 0 of the plan is the cell the unit stands on, so a walk needs at least two entries.
    const bool walks = step_order.size() > 1;
    hidden_for_plan = planning && !walks && !enemies_in_los.empty() ? 1 : 0;
    const std::string& pose = figure(planning && walks ? UnitPose::move : UnitPose::idle);
    if (sprite_index != pose) sprite_index = pose;
    image_speed = std::max(1.0, anim_speed() / 3);
    squash_x = squash_y = 1;
    if (move_val < 1) {
        // Covers 30 percent of the remaining way at speed 1. The floor of 0.01 makes the slide
        // end, and the cap of 0.4 keeps it visible at high speed.
        move_val += clampd(0.3 * (1 - move_val) * anim_speed(), 0.01, 0.4);
        if (move_val > 1) move_val = 1;
        x = move_from_x + (move_to_x - move_from_x) * move_val;
        y = move_from_y + (move_to_y - move_from_y) * move_val;
    } else if (cell) {
        x = cell->x;
        y = cell->y;
    }
    // Kills a unit whose cell it can no longer enter, in phases 0 to 5 only. The test for life
    // avoids killing it again, and a mere preview is exempt.
    if (phase >= 0 && phase <= 5 && cell && alive_unit() && !doomed_by_preview &&
        !terrain_enterable(type, cell)) {
        unit_kill(*this);
    }
}

void BattleUnit::step_move() {
    image_speed = 0;
    if (!pushed) {
        // True only on a jump's first step; setting anim_pos to 1 below keeps the sound and the
        // dip from repeating.
        if (move_val <= 0 && anim_pos <= 0) {
            sprite_index = figure(UnitPose::jump);
            snd = play_sound(type.sound_jump);
            if (move_left_cell) units().hook().cell_dip(*move_left_cell, type.jump_weight / 4);
        }
        anim_pos = 1;  // the jump has begun
        // Height as a fraction of the full jump: 0 at both ends and 1 halfway. A pushed unit skips
        // this block and slides along the ground.
        jump_y = std::sin(move_val * std::numbers::pi);
        const int frames = image_number();
        // Ties the frame to the distance covered: with 8 frames, halfway gives floor(3.5), frame
        // 3.
        image_index = std::floor(move_val * std::max(0, frames - 1));
    }
    // Fast at the ends and slow at the top: at speed 1 the step is 0.0625 at the start and 0.025
    // in the middle. Speed scales only the part that depends on the distance from the middle.
    move_val += clampd(0.025 + std::abs(move_val - 0.5) * 0.075 * anim_speed(), 0.005,
                       std::max(0.005, 1 - move_val));
    move_val = std::min(move_val, 1.0);
    x = move_from_x + (move_to_x - move_from_x) * move_val;
    y = move_from_y + (move_to_y - move_from_y) * move_val;
    // A deadly push ends about halfway between the cells. The unit turns to "hurt" there, and
    // step_hurt passes it to step_death because pushed_to_death is still set.
    if (pushed_to_death && move_val >= 0.48) {
        state = "hurt";
        flash_alpha = 1;
        flash_colour = 0xFF0000;
        squash_x = 0.7;
        squash_y = 1.3;
        jump_y = 0;
        return;
    }
    // 0.98 counts as arrived; the small remainder is removed when timer 0 puts the unit exactly on
    // its cell.
    if (move_val >= 0.98) {
        anim_pos = 0;
        jump_y = 0;
        state = "landing";
        if (!pushed) {
            // Heavier units rest longer: jump weight 10 at speed 2 gives 5 + 3 = 8 frames. The
            // 0.01 floor prevents a division by zero.
            alarm[0] = static_cast<int>(type.jump_weight / std::max(0.01, anim_speed())) + 3;
            units().hook().unit_puff(x, y, 1, 1);
            if (cell) units().hook().cell_dip(*cell, type.jump_weight);
        } else {
            alarm[0] = 5;
        }
    }
}

void BattleUnit::start_dropping() {
    if (!cell) return;
    state = "dropping";
    move_val = 0;
    wait_for_anim = 1;
    const Board* b = cell->board;
    const double top = b ? b->top_left_y : cell->y;
    // Side 1 falls in from the left and side 2 from the right, both starting 500 above the top of
    // the board.
    drop_from_x = cell->x + (side == 2 ? 200 : -200);
    drop_from_y = top - 500;
    drop_from_set = 1;
    x = drop_from_x;
    y = drop_from_y;
}

void BattleUnit::step_dropping() {
    if (!cell) {
        state = "idle";
        return;
    }
    if (!drop_from_set) {
        drop_from_x = x;
        drop_from_y = y;
        drop_from_set = 1;
    }
    image_speed = 0;
    sprite_index = figure(UnitPose::jump);
    image_alpha = 1;
    move_val += clampd(0.01 + std::abs(move_val - 0.5) * 0.05 * anim_speed(), 0.005,
                       std::max(0.005, 1 - move_val));
    move_val = std::min(move_val, 1.0);
    // The arc is ten times as high as an ordinary jump and is zero at both ends, so it bends the
    // path without moving its start or its landing.
    const double arc = type.jump_height * 10 * std::sin(move_val * std::numbers::pi);
    x = drop_from_x + (cell->x - drop_from_x) * move_val;
    y = drop_from_y + (cell->y - drop_from_y) * move_val - arc;
    const double s = 2 - move_val;  // twice the size at the start
    image_yscale = s;
    image_xscale = s * dir;
    if (move_val >= 0.98) land_on_cell();
}

void BattleUnit::land_on_cell() {
    UnitHooks& h = units().hook();
    state = "landing";
    move_val = 1;
    alarm[0] = static_cast<int>(type.jump_weight / std::max(0.01, anim_speed())) + 3;
    // Both move ends are set along with the position, so a later interpolation cannot pull the
    // unit back to an old place.
    x = move_from_x = move_to_x = cell->x;
    y = move_from_y = move_to_y = cell->y;
    image_xscale = dir;
    image_yscale = 1;
    h.unit_puff(x, y - 20, 2, 1.5);
    h.cell_dip(*cell, 2 * type.jump_weight);
    // The six neighbours jolt away from the landing.
    static constexpr int kNb[6][2] = {{1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const auto& d : kNb) {
        o_cell* n = shift_cell(cell, d[0], d[1]);
        if (!n) continue;
        // The push points away from the landing: offset {1, 0} gives (5, 0) and {1, -1} gives
        // (2.5, -3.75).
        const double dx = d[1] == 0 ? 5.0 * d[0] : 2.5 * d[0];
        const double dy = d[1] == 0 ? 0.0 : 3.75 * d[1];
        // At speed 1 the delay is 30 to 48 frames and at speed 6 it is 5 to 8; it never falls
        // below 2.
        const int delay =
            static_cast<int>(std::max(2.0, 6.0 * static_cast<double>(rng_pace().irandom_range(5, 8)) /
                                               std::max(0.01, anim_speed())));
        h.cell_jolt(*n, dx, dy, delay);
    }
    // A small shake along the fall.
    const double fall = cell->y - drop_from_y;
    h.screenshake(0, fall > 0 ? 1 : (fall < 0 ? -1 : 0), 1, 2);
    play_sound(type.sound_jump);
}

void BattleUnit::on_alarm(int which) {
    // The state is checked because a hit may have replaced "landing" while the timer ran; the
    // alarm then leaves the new state alone.
    if (which == 0 && state == "landing") {
        state = "idle";
        sprite_index = figure(UnitPose::idle);
        // A random first frame keeps units that land together from moving in unison.
        image_index = static_cast<double>(rng_pace().irandom(std::max(0, image_number() - 1)));
        wait_for_anim = 0;
        move_val = 1;
        if (!cell) return;
        x = cell->x;
        y = cell->y;
        // A chest on the cell is picked up by whoever lands there.
        if (cell->chest_id > 0 && battle && battle->state) {
            auto& pool = battle->state->chest_pool;
            // Chest ids start at 1 and 0 means none, so id 3 is entry 2 of the pool.
            const auto i = static_cast<std::size_t>(cell->chest_id - 1);
            if (i < pool.size()) {
                Chest& ch = pool[i];
                ch.status = side == 2 ? "K" : "E";
                ch.cell = nullptr;
                ch.taken = true;
                units().hook().success_fail_popup("s_chest", side == 2 ? 1 : 0, x, y);
            }
            cell->chest_id = 0;
        }
    } else if (which == 9) {
        // Shown only now, so a unit hidden while it waited for its turn to drop appears at the
        // start of its fall.
        visible = true;
        start_dropping();
    }
}

void BattleUnit::step_hurt() {
    if (current_hp < 0 || pushed_to_death) {
        step_death();
        return;
    }
    image_speed = 0;
    sprite_index = figure(UnitPose::hurt);
    ease_juice();
    // The hit ends only when flash and squash have both settled, which frees wait_for_anim and
    // returns the unit to idle.
    if (flash_alpha <= 0 && squash_x == 1 && squash_y == 1) {
        state = "idle";
        sprite_index = figure(UnitPose::idle);
        image_index = static_cast<double>(rng_pace().irandom(std::max(0, image_number() - 1)));
        wait_for_anim = 0;
    }
}

// Runs in two stages over many steps: the hurt frames play once, then the figure fades out and
// finish_death settles the outcome. `dying` limits the sound and the card notice to the first
// step.
void BattleUnit::step_death() {
    BattleState& b = state_of();
    if (!dying) {
        dying = 1;
        snd_death = play_sound(type.sound_hurtdeath);
        wait_for_anim = 1;
        sprite_index = figure(UnitPose::hurt);
        anim_pos = 0;
        // The card goes only if the unit will not come back as its spawn; a deadly push cancels
        // the spawn, so it goes then too.
        if (b.game_phase == 0 && (!type.spawn_after_death || pushed_to_death)) {
            units().hook().order_card_deleting(*this);
        }
    }
    image_speed = 0;
    ease_juice();
    const int frames = std::max(1, image_number());
    if (anim_pos < 1) {
        // With 8 frames at speed 1 this takes 8 steps. At anim_pos 1 the frame formula would give
        // 8, one past the end, hence the limit of frames - 1 below.
        anim_pos = std::min(1.0, anim_pos + std::clamp(anim_speed(), 1.0, 4.0) / frames);
        image_index = std::min<double>(frames - 1, std::floor(anim_pos * frames));
        return;
    }
    image_alpha -= 0.03;
    if (image_alpha <= 0) finish_death();
}

void BattleUnit::finish_death() {
    BattleState& b = state_of();
    BattleUnits& bu = units();
    UnitHooks& h = bu.hook();
    image_alpha = 0;
    wait_for_anim = 0;
    const bool spawns = type.spawn_after_death.has_value() && !pushed_to_death;
    // Frees the cell before the rewards and hooks below run; a unit that turns into its spawn
    // keeps its place.
    if (!spawns) release_cell();

    // Tallies.
    if (player == 2) {
        b.frags += type.letter;
        // A boss that still has a spawn to come is not counted as a beaten boss yet; the tally
        // waits for its last form.
        if (type.boss && !spawns) b.frags_bosses += type.letter;
    }
    b.frags_all_sides += type.letter;
    if (b.tutor_scenario_step >= 40 && type.letter == "e") unlock_achievement("ach_tut_horse");

    // The kind's own reward and the run's bonus for that side add up: 1 for the kind and 2 for an
    // enemy kill pay 3.
    unit_pay_rewards(bu, x, y,
                     type.mana_for_kill + (side == 2 ? bu.mana_for_enemy_kill : 0) +
                         (side == 1 ? bu.mana_for_our_kill : 0),
                     type.spark_for_kill + (side == 2 ? bu.spark_for_enemy_kill : 0) +
                         (side == 1 ? bu.spark_for_our_kill : 0));

    if (type.road_user && zoloto_num >= 0 && zoloto_num < static_cast<int>(b.zoloto_pool.size())) {
        Zoloto& z = b.zoloto_pool[static_cast<std::size_t>(zoloto_num)];
        z.status = "K";
        // Status and pointer are settled before battle_end_check below, so the check sees this
        // convoy member as lost.
        z.unit = nullptr;
        h.success_fail_popup("s_heart", 1, x, y);
        h.battle_end_check();
    }

    const bool returnable = type.not_returnable == 0;
    if (!spawns) {
        // Ownership goes by orig_player, so a unit that changed hands returns to the player it
        // began with.
        if (returnable && orig_player == 1) {
            h.particle_burst(x, y, 50, side_colour_value(orig_player));
            unit_give_back_to_hand(bu, type, x, y);
        }
        destroy();
        h.refresh_all_boosts(false);
        return;
    }

    // The same unit becomes its spawn.
    if (returnable) {
        h.particle_burst(x, y, 50, side_colour_value(orig_player));
        // Must happen before `type` is replaced below, so that the hand gets the kind that died
        // and not its spawn.
        if (orig_player == 1) unit_give_back_to_hand(bu, type, x, y);
    }
    if (!cell || (cell->unit && cell->unit != this)) {
        // Its cell went to someone else: the spawn has nowhere to stand.
        destroy();
        h.refresh_all_boosts(false);
        return;
    }
    // Copied out first because the spawn's record lies inside `type`, which the next assignments
    // overwrite.
    Unit next = *type.spawn_after_death;
    unit_id = ++b.last_unit_id_used;
    type = std::move(next);
    // The spawn of a player's unit joins the allies. As orig_player follows, it does not return to
    // the hand when it dies in turn.
    if (player == 1) player = 3;
    orig_player = player;
    orig_side = side;
    current_armor = type.magic_armor;
    current_hp = type.extra_hp;
    zoloto_num = -1;
    attacked = 0;
    dmg_type.clear();
    dmg_type2.clear();
    dying = 0;
    just_spawned = 1;
    boosts.clear();
    choose_unit_color(*this);
    choose_unit_atk_zones(*this);
    h.refresh_all_boosts(false);
    h.order_card_respawned(*this);
    state = "idle";
    sprite_index = figure(UnitPose::idle);
    // Back to invisible, so the idle step fades the spawn in like a new unit.
    image_alpha = 0;
    flash_alpha = 0;
    squash_x = squash_y = 1;
    take_cell(cell);
    // The old plan belonged to the dead form; the new one holds just the current cell, which means
    // no walk.
    step_order.assign(1, cell);
    enemies_in_los.clear();
    any_units_in_los.clear();
    enemies_in_los_provoking.clear();
    enemy_to_attack = nullptr;
    advance_cell = nullptr;
    advance_after_attack_possible = 0;
    pushed = pushed_to_death = 0;
}

void BattleUnit::start_evac() {
    // A second call would restart the shrinking, and a unit with negative hit points is left to
    // its death.
    if (state == "evac" || !alive_unit()) return;
    state = "evac";
    wait_for_anim = 1;
    flash_colour = 0xFFFFFF;
    flash_alpha = 0;
    shrink = 1;
}

void BattleUnit::step_evac() {
    image_speed = 0;
    flash_alpha = std::min(1.0, flash_alpha + 0.05);
    // Loses 12 percent of its width per step and falls below 0.02 after 31 steps, well after the
    // flash is full at about 20.
    shrink += (0 - shrink) * 0.12;
    if (shrink < 0.02) {
        shrink = 0;
        leave_board();
    }
}

// Settles a departure: convoy members count as rescued, the player's own units return to the hand
// and enemies are queued to deploy again. Rewards use the unit's position and side, so they are
// paid before destroy.
void BattleUnit::leave_board() {
    BattleState& b = state_of();
    BattleUnits& bu = units();
    UnitHooks& h = bu.hook();
    release_cell();
    wait_for_anim = 0;
    if (type.road_user) {
        if (zoloto_num >= 0 && zoloto_num < static_cast<int>(b.zoloto_pool.size())) {
            Zoloto& z = b.zoloto_pool[static_cast<std::size_t>(zoloto_num)];
            z.status = "E";
            z.unit = nullptr;
        }
        h.success_fail_popup("s_heart", 0, x, y);
        h.battle_end_check();
    } else if (orig_player == 1) {
        h.particle_burst(x, y, 50, side_colour_value(orig_player));
        unit_give_back_to_hand(bu, type, x, y);
    }
    if (orig_player == 2) {
        h.particle_burst(x, y, 50, side_colour_value(orig_player));
        // Queued again for this turn's deployment.
        const std::size_t turn = static_cast<std::size_t>(std::max(0, b.game_turn));
        if (b.ai_deploy_modes_full_list.size() <= turn)
            b.ai_deploy_modes_full_list.resize(turn + 1);
        if (b.ai_deploy_units_full_list.size() <= turn)
            b.ai_deploy_units_full_list.resize(turn + 1);
        std::string mode = "1";
        // Only this mission type varies the mode, by board height. Repeated entries act as
        // weights: below 8 rows, "1" comes up one time in three and "2" two times in three.
        if (b.mission_type == 'H') {
            const int h8 = b.board.grid_height;
            static const char* kLow[] = {"1", "2", "2"};
            static const char* kMid[] = {"2", "3", "3"};
            static const char* kHigh[] = {"3", "4"};
            if (h8 < 8) {
                mode = kLow[rng_rules().irandom(2)];
            } else if (h8 == 8) {
                mode = kMid[rng_rules().irandom(2)];
            } else {
                mode = kHigh[rng_rules().irandom(1)];
            }
        }
        // Mode and kind are appended together so that the two lists stay aligned for the turn.
        b.ai_deploy_modes_full_list[turn] += mode;
        b.ai_deploy_units_full_list[turn] += type.letter;
        h.gui_order_add_spawn(type.letter, x, y);
        if (b.game_phase == 0) h.replan_next_frame();
    }
    h.order_card_evacuated(*this, b.game_phase == 0);
    if (side == 1) unit_pay_rewards(bu, x, y, bu.mana_for_our_evac, bu.spark_for_our_evac);
    destroy();
    // The refresh follows destroy, so the departed unit has already let go of its cell; `h` was
    // fetched earlier and does not need the unit.
    h.refresh_all_boosts(false);
}

// ---- drawing ---------------------------------------------------------------------------------

void BattleUnit::on_draw() {
    if (!draw_active() || !visible || hidden_for_plan) return;
    // Figures are drawn facing right; a negative scale turns them to face left.
    const double xs = image_xscale * squash_x * shrink;
    const double ys = image_yscale * squash_y;
    const double lift = jump_y * type.jump_height;
    if (state != "dropping") {
        const bool hurt_shadow = sprite_index == figure(UnitPose::hurt);
        const std::string& shadow = hurt_shadow ? type.sprite_shadow_hurt : type.sprite_shadow_idle;
        const double off = hurt_shadow ? type.shadow_offset_hurt : type.shadow_offset_idle;
        // The shadow stays on the ground and shrinks to half size at the top of a jump, while only
        // the figure is lifted.
        const double s = 1 - 0.5 * jump_y;
        draw_sprite_ext(shadow, 0, x, y + off, s * shrink, s, 0, c_white, image_alpha);
    }
    draw_sprite_ext(sprite_index, static_cast<int>(image_index), x, y - lift, xs, ys, image_angle,
                    to_colour(image_blend), image_alpha);
    if (flash_alpha > 0) {
        // Scaled by the unit's own opacity, so a flash on a fading unit fades with it.
        draw_sprite_flash(sprite_index, static_cast<int>(image_index), x, y - lift, xs, ys,
                          image_angle, to_colour(flash_colour), flash_alpha * image_alpha);
    }
}

void BattleUnit::on_draw_end() {
    if (!draw_active() || !visible || state == "dropping" || !battle || !battle->state) return;
    if (small_turn_number_shown(*this)) {
        draw_text_colour(x - 60, y - 90, order_for_show_str, to_colour(order_color), image_alpha);
    }
    if (!hp_string.empty()) {
        // Centred over the figure's head; a boss stands taller.
        RichOptions o;
        o.halign = fa_center;
        o.valign = fa_bottom;
        o.alpha = image_alpha;
        rich_draw(x, y - (type.boss ? 190 : 150), hp_string, o);
    }
    if (boosts.size() == 1) {
        // Placed 80 behind the unit, opposite to its facing. One boost shows the badge; two or
        // more show their number instead.
        draw_sprite_ext("s_boost_badge", 0, x - 80 * dir, y - 40, 1, 1, 0, c_white, image_alpha);
    } else if (boosts.size() > 1) {
        draw_text_colour(x - 80 * dir, y - 40, boosts_length, c_white, image_alpha);
    }
    // Drawn strictly between steps 0 and 10, so either end value hides the projectile.
    if (state == "attacking" && projectile_show_step > 0 && projectile_show_step < 10) {
        draw_sprite_ext(type.projectile_sprite, 0, projectile_x, projectile_y, 1, 1,
                        projectile_angle, c_white, 1);
    }
    draw_attack_mark(*this);
}

}  // namespace kv
