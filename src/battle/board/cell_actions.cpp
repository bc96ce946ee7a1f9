/*
 * Runs one chosen hand card from selection to payment, with the board itself serving as the
 * preview. choose_card sets the modes and has the cells marked. action_on turns modes and marks
 * into one action for a cell, and price_on and affordable_on build on that answer. preview writes
 * the action onto the live cell and keeps the old values, which return_to_static puts back. commit
 * accepts only the previewed cell, so for swaps and deploys the change is already in place and it
 * mainly pays, updates the hand and closes the selection.
 */
#include "battle/board/cell_actions.h"

#include <algorithm>

#include "battle/controller/battle_setup.h"
#include "battle/controller/o_game.h"
#include "battle/controller/replan.h"
#include "battle/enemy/danger.h"
#include "battle/enemy/suitability.h"
#include "battle/units/boosts.h"
#include "battle/units/movement.h"
#include "battle/units/spell_effects.h"
#include "battle/units/turn_order.h"
#include "platform/video/art/sprite_art.h"
#include "rules/globals.h"
#include "rules/services.h"

namespace kv {

namespace {

// Phase 0 offers every kind of card. Phase 5 lets through only the deploy of a unit card, limited
// by deploys_available instead of the repeat charge.
bool planning_phase(const BattleState& b) {
    return b.game_phase == 0 || b.game_phase == 5;
}

// Sparks are stored as single units: with sparks_in_energy 3 and max_energy 4 the cap is 12.
int spark_cap(const BattleState& b) {
    return std::max(0, b.sparks_in_energy * b.max_energy);
}

}  // namespace

// The perk amounts are copied here once, so a later change to the run's values does not reach this
// object.
CellActions::CellActions(o_game& g)
    : sparks_for_deploy(g.run.sparks_for_deploy),
      sparks_for_tilechange(g.run.sparks_for_tilechange),
      sparks_for_unitchange(g.run.sparks_for_unitchange),
      g_(g) {}

// After forget() both fields are empty and nothing here touches the board.
CellActions::~CellActions() {
    // The controller may already be tearing its board down; only a live preview is undone.
    if (selected_ && shown_ != CellAction::none) return_to_static();
}

// Null when the chosen card is of another class or its index lies outside the hand. The pointer
// leads into the hand itself, so read what is needed before the hand changes.
const Unit* CellActions::card_unit() const {
    if (card_class_ != kCardUnit) return nullptr;
    const auto& hand = g_.st.hand();
    if (pool_num_ < 0 || pool_num_ >= static_cast<int>(hand.size())) return nullptr;
    return &hand[static_cast<std::size_t>(pool_num_)];
}

const Tile* CellActions::card_tile() const {
    if (card_class_ != kCardTile) return nullptr;
    const auto& tiles = g_.st.tiles();
    if (pool_num_ < 0 || pool_num_ >= static_cast<int>(tiles.size())) return nullptr;
    return &tiles[static_cast<std::size_t>(pool_num_)];
}

const Spell* CellActions::card_spell() const {
    if (card_class_ != kCardSpell) return nullptr;
    const auto& book = g_.st.spellbook;
    if (pool_num_ < 0 || pool_num_ >= static_cast<int>(book.size())) return nullptr;
    return &book[static_cast<std::size_t>(pool_num_)];
}

bool CellActions::spell_ready(int slot) const {
    const BattleState& b = g_.st;
    if (slot < 0 || slot >= static_cast<int>(b.spellbook.size())) return false;
    // A slot without a cooldown digit counts as cooling down: nothing to read means no cast.
    if (slot >= static_cast<int>(b.spells_cd.size())) return false;
    // Cooldowns are one character per slot: with "020" slots 0 and 2 can be cast and slot 1 must
    // wait. A negative mana cost counts as 0.
    return b.spells_cd[static_cast<std::size_t>(slot)] == '0' &&
           b.mana >= std::max(0, b.spellbook[static_cast<std::size_t>(slot)].manacost);
}

// The flag is 0 while the free use remains. After that a repeat needs a full sparks_in_energy:
// with 3 needed and 2 held the card is refused.
bool CellActions::repeat_affordable(int flag) const {
    return flag == 0 || g_.st.energy_sparks >= g_.st.sparks_in_energy;
}

// g_.units holds its own copy of cell_change_mode, so both are cleared together. Class and index
// -1 make the three card getters return null. A shown preview is left alone.
void CellActions::reset_modes() {
    unit_deploy_mode = cell_change_mode = unit_change_mode = unit_take_mode = spell_mode = 0;
    g_.units.cell_change_mode = 0;
    card_class_ = -1;
    pool_num_ = -1;
}

// The old preview is taken back first, so the new card is judged and its cells marked on the real
// board. A card that does not exist matches no branch and ends in the same reset as one that is
// not offered.
bool CellActions::choose_card(int card_class, int pool_num) {
    clear_selection();
    BattleState& b = g_.st;
    if (!planning_phase(b)) return false;
    const int p = b.game_phase;
    // The tutorial opens the actions one at a time.
    const int t = b.tutor_scenario_step;
    // Step 0 leaves every action open. Step 21 allows a deploy, 22 a tile, 31 a unit swap and 32 a
    // tile; at 45 deploys and tiles are open but swaps are not. commit adds 1 to a running step,
    // so a deploy made at 21 leads to 22, where a tile is allowed.
    const bool tutor_deploy = t == 0 || t == 21 || t > 40;
    const bool tutor_unit = t == 0 || t == 31 || t > 50;
    const bool tutor_tile = t == 0 || t == 22 || t == 32 || t > 40;
    card_class_ = card_class;
    pool_num_ = pool_num;
    bool offered = false;
    if (const Unit* u = card_unit()) {
        const bool mana_ok = b.mana >= std::max(0, u->manacost);
        int plr1 = 0;
        for (BattleUnit* bu : g_.all_units()) plr1 += bu->player == 1;
        const bool deploy_ok = p == 5 ? b.deploys_available > 0
                                      : tutor_deploy && repeat_affordable(b.magic_deploy_succ);
        // The unit limit stops deploys only. With the board full the same card can still be
        // offered as a swap, which adds no unit.
        if (mana_ok && deploy_ok && plr1 < b.units_limit) {
            unit_deploy_mode = 1;
            check_for_deploy_type(b, *u);
        }
        if (mana_ok && p == 0 && tutor_unit && repeat_affordable(b.magic_unit_succ)) {
            unit_change_mode = 1;
            check_for_unit_magic_type(b, *u);
        }
        offered = unit_deploy_mode || unit_change_mode;
    } else if (const Tile* t = card_tile()) {
        if (p == 0 && tutor_tile && repeat_affordable(b.magic_cell_succ)) {
            cell_change_mode = 1;
            g_.units.cell_change_mode = 1;
            check_for_cell_magic_type(b, *t);
            offered = true;
        }
    } else if (const Spell* s = card_spell()) {
        if (p == 0 && spell_ready(pool_num)) {
            spell_mode = 1;
            check_for_spell(b, s->cell_filter, s->cell_type_filter, s->effect);
            offered = true;
        }
    } else if (card_class == kCardTakeBack && p == 0) {
        // Button state 1 shares the free use and the repeat charge with deploys through
        // magic_deploy_succ. State 2 needs no sparks.
        const bool ok =
            (b.take_button == 1 && repeat_affordable(b.magic_deploy_succ)) || b.take_button == 2;
        if (ok) {
            unit_take_mode = 1;
            check_for_unit_magic(b);
            offered = true;
        }
    }
    if (!offered) reset_modes();
    return offered;
}

void CellActions::drop_modes() {
    reset_modes();
}

// The cell pointer is dropped without being read, so this works when the cell no longer exists.
void CellActions::forget() {
    selected_ = nullptr;
    shown_ = CellAction::none;
    preview_unit_ = UnitRef();
    old_unit_.reset();
}

// The preview goes back before the marks are computed again, otherwise they would be made from the
// previewed board.
void CellActions::clear_selection() {
    return_to_static();
    reset_modes();
    check_for_cell_magic(g_.st);
}

// The modes decide which marks count, so marks left from another card have no effect while their
// mode is off. A unit card sets two modes: an occupied cell with the unit mark gives a swap, an
// empty cell with a deploy mark gives a deploy.
CellAction CellActions::action_on(const o_cell& c) const {
    if (c.board != &g_.st.board) return CellAction::none;
    if (cell_change_mode && c.suits_for_cell_magic && card_tile()) return CellAction::tile_swap;
    if (unit_change_mode && c.suits_for_unit_magic && c.unit && card_unit()) {
        return CellAction::unit_swap;
    }
    if (unit_take_mode && c.suits_for_unit_magic && c.unit) return CellAction::take_back;
    // A deploy preview puts its own unit on the cell, so a previewing cell still suits it.
    const bool own_preview = &c == selected_ && shown_ == CellAction::deploy;
    if (unit_deploy_mode && (c.suits_for_spawn1 || c.suits_for_spawn1_for_sparks) &&
        (!c.unit || own_preview) && card_unit()) {
        return CellAction::deploy;
    }
    if (spell_mode && c.ready_for_spell && card_spell()) return CellAction::spell;
    return CellAction::none;
}

std::optional<ActionPrice> CellActions::price_on(const o_cell& c) const {
    const BattleState& b = g_.st;
    const int repeat = b.sparks_in_energy;
    ActionPrice price;
    // action_on names an action only when the matching card exists, so the card getters below are
    // dereferenced without a check.
    switch (action_on(c)) {
        case CellAction::none:
            return std::nullopt;
        case CellAction::deploy: {
            const Unit& u = *card_unit();
            price.mana = std::max(0, u.manacost);
            // The 2 extra sparks apply only to a cell that suits the deploy through the for-sparks
            // mark alone. With a repeat cost of 3, a second deploy on such a cell costs 5 sparks
            // in phase 0 and 2 in phase 5.
            if (u.deploy_outside_zone && c.suits_for_spawn1_for_sparks && !c.suits_for_spawn1) {
                price.sparks += 2;
            }
            if (b.game_phase != 5 && b.magic_deploy_succ == 1) price.sparks += repeat;
            break;
        }
        case CellAction::tile_swap:
            if (b.magic_cell_succ == 1) price.sparks = repeat;
            break;
        case CellAction::unit_swap:
            price.mana = std::max(0, card_unit()->manacost);
            if (b.magic_unit_succ == 1) price.sparks = repeat;
            break;
        case CellAction::take_back:
            if (b.take_button == 1 && b.magic_deploy_succ == 1) price.sparks = repeat;
            break;
        case CellAction::spell:
            price.mana = std::max(0, card_spell()->manacost);
            break;
    }
    return price;
}

bool CellActions::affordable_on(const o_cell& c) const {
    const auto price = price_on(c);
    if (!price) return false;
    // A spell also has to be off cooldown, which the price alone does not tell.
    if (action_on(c) == CellAction::spell && !spell_ready(pool_num_)) return false;
    return g_.st.mana >= price->mana && g_.st.energy_sparks >= price->sparks;
}

// `order` is true when a unit was added, swapped or removed, and the turn order is then rebuilt
// before the units re-plan. A tile swap leaves the order as it was.
void CellActions::after_board_change(bool order, bool shown) {
    // A preview taken back shows no pop-ups and no changes.
    refresh_all_boosts(g_.rules, shown);
    if (order) {
        plr_turn_order(g_.units);
        turn_order_for_show(g_.units);
    }
    replan_all_and_dangers(g_.rules);
    unit_move_find_all_stops(g_.units);
    g_.rules.vis().show_changes(shown);
    if (order) g_.rules.vis().gui_update_order();
}

// False does not always mean an empty selection: the cell that already shows the preview also gets
// false. These checks come before return_to_static, so a refused call leaves an earlier preview
// standing.
bool CellActions::preview(o_cell& c) {
    BattleState& b = g_.st;
    if (!planning_phase(b) || g_.wait_for_anim || &c == selected_) return false;
    const CellAction a = action_on(c);
    if (a == CellAction::none) return false;
    return_to_static();
    selected_ = &c;
    shown_ = a;
    switch (a) {
        case CellAction::tile_swap:
            old_tile_ = c.type;
            c.type = *card_tile();
            c.tile_preview = 1;
            c.sprite_index = c.type.sprite;
            g_.rules.vis().cell_to_layer(c, "Instances");
            after_board_change(false, true);
            break;
        case CellAction::unit_swap: {
            BattleUnit* u = unit_on(&c);
            if (!u) break;
            // Armour and hit points are saved beside the type because the new type overwrites
            // them. A unit down to 1 armour may show 2 from the card, and gets its 1 back when the
            // pointer leaves.
            old_unit_ = u->type;
            old_armor_ = u->current_armor;
            old_hp_ = u->current_hp;
            u->type = *card_unit();
            u->current_armor = u->type.magic_armor;
            u->current_hp = u->type.extra_hp;
            for (BattleUnit* v : g_.all_units()) choose_unit_color(*v);
            after_board_change(true, true);
            if (BattleUnit* v = unit_on(&c)) choose_unit_atk_zones(*v);
            break;
        }
        // Taking a unit back changes nothing on the board until the commit.
        case CellAction::take_back:
            old_unit_ = c.unit ? std::optional<Unit>(c.unit->type) : std::nullopt;
            break;
        case CellAction::deploy: {
            BattleUnit* u = create_battle_unit(g_.units, &c, *card_unit(), b.current_player);
            // Creation can fail. The earlier preview is already gone by then, so the selection is
            // emptied to match the board.
            if (!u) {
                selected_ = nullptr;
                shown_ = CellAction::none;
                return false;
            }
            preview_unit_ = UnitRef(u);
            after_board_change(true, true);
            break;
        }
        case CellAction::spell:
        case CellAction::none:
            break;
    }
    return true;
}

// The fields are cleared before the board is restored, so a second call, or one made during the
// restore, finds nothing to undo.
void CellActions::return_to_static() {
    o_cell* c = selected_;
    const CellAction a = shown_;
    selected_ = nullptr;
    shown_ = CellAction::none;
    if (!c) return;
    switch (a) {
        case CellAction::tile_swap:
            c->type = old_tile_;
            c->tile_preview = 0;
            c->sprite_index = c->type.sprite;
            g_.rules.vis().show_changes(false);
            g_.rules.vis().cell_to_layer(*c, "Tiles");
            replan_all_and_dangers(g_.rules);
            unit_move_find_all_stops(g_.units);
            break;
        case CellAction::unit_swap:
            if (BattleUnit* u = unit_on(c); u && old_unit_) {
                u->type = *old_unit_;
                u->current_armor = old_armor_;
                u->current_hp = old_hp_;
                for (BattleUnit* v : g_.all_units()) choose_unit_color(*v);
                after_board_change(true, false);
                if (BattleUnit* v = unit_on(c)) choose_unit_atk_zones(*v);
            }
            break;
        case CellAction::deploy:
            // The unit is destroyed before the board is recomputed; in the other order the new
            // plans would still count it.
            if (BattleUnit* u = preview_unit_.get()) {
                u->destroy();
            }
            preview_unit_ = UnitRef();
            after_board_change(true, false);
            break;
        default:
            break;
    }
    old_unit_.reset();
}

// Callers pass the flag before setting it to 1, so the first use passes 0 and costs nothing. With
// 5 sparks and a repeat cost of 3, the next one leaves 2.
void CellActions::pay_repeat(int flag) {
    BattleState& b = g_.st;
    if (flag != 1) return;
    b.energy_sparks = std::max(0, b.energy_sparks - b.sparks_in_energy);
    b.energy_sparks_to_show = b.energy_sparks;
}

void CellActions::perk_sparks(o_cell& c, int n) {
    if (n <= 0) return;
    BattleState& b = g_.st;
    g_.rules.vis().sparks_fly(c, n);
    // Gains above the cap are lost: 11 sparks plus 2 with a cap of 12 gives 12.
    b.energy_sparks = std::clamp(b.energy_sparks + n, 0, spark_cap(b));
    play_sound(globals().snd_fly_across_screen);
}

bool CellActions::commit(o_cell& c) {
    BattleState& b = g_.st;
    if (&c != selected_ || shown_ == CellAction::none) return false;
    if (!planning_phase(b) || g_.wait_for_anim) return false;
    if (!affordable_on(c)) return false;
    // Price, action and index are copied now because the steps below change the hand and clear the
    // selection they are read from.
    const ActionPrice price = *price_on(c);
    const CellAction a = shown_;
    const int pool = pool_num_;
    if (b.tutor_scenario_step > 0) ++b.tutor_scenario_step;
    switch (a) {
        case CellAction::tile_swap: {
            c.tile_preview = 0;
            // The cell already carries the new tile from the preview, so the old look has to come
            // from old_tile_.
            g_.rules.vis().overlay2_play(c, "change_1",
                                         CellOldLook{old_tile_, c.halfroad, c.decal2, ""});
            pay_repeat(b.magic_cell_succ);
            perk_sparks(c, sparks_for_tilechange);
            // The replaced tile takes the played card's slot, so the hand keeps its size.
            if (b.tile_pool && pool >= 0 && pool < static_cast<int>(b.tile_pool->size())) {
                (*b.tile_pool)[static_cast<std::size_t>(pool)] = old_tile_;
            }
            b.magic_cell_succ = 1;
            break;
        }
        case CellAction::unit_swap: {
            BattleUnit* u = unit_on(&c);
            if (!u || !old_unit_) return false;
            g_.rules.vis().overlay2_play(
                c, "change_1",
                CellOldLook{c.type, c.halfroad, c.decal2,
                            unit_figure_sprite(old_unit_->letter, u->player, UnitPose::idle)});
            b.mana = std::max(0, b.mana - price.mana);
            b.mana_to_show = b.mana;
            pay_repeat(b.magic_unit_succ);
            b.magic_unit_succ = 1;
            perk_sparks(c, sparks_for_unitchange);
            auto& hand = b.unit_pool[1];
            // The hand receives the old unit's type only; its damage is not carried into the card.
            if (hand && pool >= 0 && pool < static_cast<int>(hand->size())) {
                (*hand)[static_cast<std::size_t>(pool)] = *old_unit_;
            }
            u->current_armor = u->type.magic_armor;
            u->current_hp = u->type.extra_hp;
            u->start_dropping();
            g_.rules.vis().unit_transform_flash(*u);
            break;
        }
        case CellAction::take_back: {
            BattleUnit* u = unit_on(&c);
            if (!u) return false;
            g_.rules.vis().overlay2_play(
                c, "deploy_1", CellOldLook{c.type, c.halfroad, c.decal2, u->sprite_index, 1});
            if (b.take_button == 1) {
                pay_repeat(b.magic_deploy_succ);
                b.magic_deploy_succ = 1;
            } else {
                b.magic_magic_succ = 1;
            }
            u->start_evac();
            break;
        }
        case CellAction::deploy: {
            BattleUnit* u = preview_unit_.get();
            if (!u) return false;
            b.mana = std::max(0, b.mana - price.mana);
            b.mana_to_show = b.mana;
            // A for-sparks cell's 2 and a repeat's charge, as priced.
            b.energy_sparks = std::max(0, b.energy_sparks - price.sparks);
            b.energy_sparks_to_show = b.energy_sparks;
            if (b.game_phase != 5) perk_sparks(c, sparks_for_deploy);
            b.magic_deploy_succ = 1;
            u->current_armor = u->type.magic_armor;
            u->current_hp = u->type.extra_hp;
            u->start_dropping();
            unitpool_delete(b, 1, pool);
            // Letting go of the reference turns the preview into a lasting unit, since
            // return_to_static destroys whatever is still held here.
            preview_unit_ = UnitRef();
            break;
        }
        case CellAction::spell: {
            // The spell is copied and the selection closed before the effect runs, so the effect
            // works without a chosen card. This branch returns early and does not reach
            // fix_gui_after_action below.
            const Spell spell = *card_spell();
            if (pool >= 0 && pool < static_cast<int>(b.spells_cd.size())) {
                // The cooldown must fit one digit: 12 is stored as '9' and -1 as '0'.
                b.spells_cd[static_cast<std::size_t>(pool)] =
                    static_cast<char>('0' + std::clamp(spell.cooldown, 0, 9));
            }
            selected_ = nullptr;
            shown_ = CellAction::none;
            reset_modes();
            g_.ui().card_played(g_, kCardSpell, pool, a, c);
            spell_apply(g_.rules, c, spell);
            return true;
        }
        case CellAction::none:
            return false;
    }
    // reset_modes sets the class to -1, so it is read first for the interface call.
    const int card = card_class_;
    selected_ = nullptr;
    shown_ = CellAction::none;
    old_unit_.reset();
    reset_modes();
    // Phase 5 is tested before the interface call and the recomputation, so the deploy is counted
    // by the phase it was made in.
    const bool opening = b.game_phase == 5 && a == CellAction::deploy;
    g_.ui().card_played(g_, card, pool, a, c);
    fix_gui_after_action(g_);
    if (opening) b.deploys_available = std::max(0, b.deploys_available - 1);
    return true;
}

// The order matters: boosts and marks are refreshed first, then the units re-plan, then the
// dangers are computed from those plans. Phase 12 skips both the turn order and its display.
void fix_gui_after_action(o_game& g) {
    BattleState& b = g.st;
    g.cell_fixed = InstanceId::none();
    g.hovered_magic_cell_type.reset();
    g.fixed_magic_cell_type.reset();
    g.hovered_pool_unit_type.reset();
    g.fixed_pool_unit_type.reset();
    g.take_button_hovered = 0;
    g.dummy_fixed = InstanceId::none();
    g.actions().drop_modes();
    g.units.cell_change_mode = 0;
    refresh_all_boosts(g.rules, true);
    check_for_evac_zone(b);
    check_for_cell_magic(b);
    replan_all(g.rules);
    unit_move_find_all_stops(g.units);
    check_for_danger_zones(g.rules);
    check_dangers_for_zoloto(g.rules);
    g.rules.vis().show_changes(false);
    if (b.game_phase != 12) {
        plr_turn_order(g.units);
        turn_order_for_show(g.units);
    }
    // The baselines are taken after both danger checks; earlier they would keep the values from
    // before the action.
    danger_take_static(g.rules);
    for (BattleUnit* u : g.all_units()) u->danger_for_zoloto_static = u->danger_for_zoloto;
    g.rules.vis().fix_gui_after_action();
    if (b.game_phase != 12) g.rules.vis().gui_update_order();
}

}  // namespace kv
