// The controller's time-driven work: each unit of a side acting in turn (timer 10), the attack
// steps (timer 5), the enemy's deployment (timer 8), the end-turn button with the end of the
// turn, and the pacing of the automatic phases.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "battle/controller/o_game.h"
#include "battle/enemy/danger.h"
#include "battle/units/attack.h"
#include "battle/units/attack_marks.h"
#include "battle/units/boosts.h"
#include "battle/units/movement.h"
#include "battle/units/turn_order.h"
#include "platform/engine/engine.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"

namespace kv {

namespace {

// Looks up moving_unit_index in the current side's turn order. The side is clamped to 0..3 and a
// negative index counts as 0; an index past the end, as with an empty side, gives null.
BattleUnit* acting_unit(const o_game& g) {
    const auto cp = static_cast<std::size_t>(std::clamp(g.st.current_player, 0, 3));
    const auto& list = g.units.turn_order[cp];
    const auto i = static_cast<std::size_t>(std::max(0, g.moving_unit_index));
    return i < list.size() ? list[i].get() : nullptr;
}

bool held(MouseButton b) {
    Engine* e = engine_ptr();
    return e && e->input().mouse_held(b);
}

bool enter_released() {
    Engine* e = engine_ptr();
    return e && e->input().key_released(vk_enter);
}

// The glow curve: 0 to 1 and back over one period.
double glow_curve(double t) {
    // t = 0 gives 0, 0.25 gives 0.5 and 0.5 gives 1, and t = 1 is back at 0, so a phase wrapping
    // from 1 to 0 makes no jump.
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t);
}

}  // namespace

// The speed-ups add up rather than multiply. Setting 1 with the left button held gives 1 + 0.67 +
// 0.75 = 2.42; with both buttons it would be 3.17, which is cut to 3.
double o_game::speed_factor(int battle_ending, int speed_setting, bool left_held, bool right_held) {
    const double spd = 1 + 0.5 * battle_ending + 0.67 * speed_setting + 0.75 * (left_held ? 1 : 0) +
                       0.75 * (right_held ? 1 : 0);
    return std::clamp(spd, 1.0, 3.0);
}

// Starts from the standard speed on each call, so a released button takes effect at once. Phases
// 10 and 11 use a fixed wait of 40; phases 0, 5, 6 and 9 leave st.anim_time as it was unless
// copy_speed is above 0.
void o_game::pacing() {
    Globals& gl = globals();
    // Fixed steps: every frame lasts the nominal time.
    gl.anim_speed_standard = 1.6;
    gl.anim_speed = gl.anim_speed_standard;
    const int p = st.game_phase;
    anim_speed_spd = 1;
    if (p == 10 || p == 11) {
        st.anim_time = 40;
    } else if (copy_speed > 0 || (p != 0 && p != 5 && p != 6 && p != 9)) {
        anim_speed_spd =
            std::max(copy_speed, speed_factor(st.battle_ending, gl.anim_speed_setting,
                                              held(MouseButton::left), held(MouseButton::right)));
        gl.anim_speed = gl.anim_speed_standard * anim_speed_spd;
        // A factor of 2.5 gives 40 / 2.5 = 16. The lower bound matters for a copy_speed above 40,
        // which would otherwise truncate the wait to 0.
        st.anim_time = std::clamp(static_cast<int>(40 / anim_speed_spd), 1, 40);
    }
}

// An action whose magic_*_succ counter is 0 needs no sparks; after that it needs at least
// sparks_in_energy of them. Tutor step 0 holds nothing back, while other steps open only some
// actions: 31 allows a unit change but no tile change.
void o_game::availability() {
    const int p = st.game_phase;
    const int t = st.tutor_scenario_step;
    const bool affordable = st.energy_sparks >= st.sparks_in_energy;
    const bool hand_unit = !st.hand().empty();
    const int plr1 = st.units_plr1;  // counted just before
    const bool deploy_ok = st.magic_deploy_succ == 0 || affordable;
    // Phase 5 goes by the deploys left and ignores sparks and the tutor step; both phases need a
    // unit in hand and room below units_limit.
    deploy_possible = ((p == 0 && (t == 0 || t == 21 || t > 40) && deploy_ok) ||
                       (p == 5 && st.deploys_available > 0)) &&
                      st.units_plr1 < st.units_limit && hand_unit;
    // take_button 1 is bound to the same spark condition as a deploy, 2 is not, and other values
    // forbid taking.
    unit_take_possible =
        p == 0 && plr1 > 0 && ((st.take_button == 1 && deploy_ok) || st.take_button == 2);
    unit_change_possible = p == 0 && (st.magic_unit_succ == 0 || affordable) &&
                           (t == 0 || t == 31 || t > 50) && hand_unit;
    tile_change_possible = p == 0 && (st.magic_cell_succ == 0 || affordable) &&
                           (t == 0 || t == 22 || t == 32 || t > 40);
    spells_possible = p == 0;
}

void o_game::on_step() {
    // Read once for the whole step, though end_turn_pressed may move the phase on. The check that
    // ends the opening deployment therefore reads st.game_phase afresh.
    const int p = st.game_phase;
    image_xscale = image_yscale = 0.42 * globals().gui_scale_left;
    // Beside the hand panel, which may have changed its width since the layout.
    if (const std::optional<double> bx = ui().end_turn_button_x(*this)) x = *bx;
    hint = Text(globals().mobile ? "endturn_hint_andr" : "endturn_hint");
    visible_button = p == 0 || p == 5;
    const int t = st.tutor_scenario_step;
    // In these tutor steps end_turn_pressed returns at once, for Enter as well as for a click.
    inactive = (t >= 21 && t <= 22) || (t >= 31 && t <= 32) || (t >= 41 && t <= 42);
    Engine* eng = engine_ptr();
    mouse_over = 0;
    if (eng && visible_button && !show_tutor_splash && !sprite_index.empty()) {
        const BBox b = bbox();
        // A box of no size (art not known) is nowhere, not the point at its corner.
        mouse_over = b.right > b.left && b.bottom > b.top &&
                     Scene::box_contains(b, eng->input().gui_mouse_x(), eng->input().gui_mouse_y());
    }
    if (enter_released() || (mouse_over && eng && eng->input().mouse_released(MouseButton::left))) {
        end_turn_pressed();
    }
    // A right press anywhere drops the selection and takes every preview back; an open help
    // page takes the press itself (it closes, or points at its next page).
    const bool players_phase = p == 0 || p == 5;
    if (eng && eng->input().mouse_pressed(MouseButton::right) &&
        !(players_phase && show_tutor_splash)) {
        if (players_phase) {
            // Previews go first, so that the plans, the marks and then the stops are worked out
            // from the board without them.
            ui().revert_previews(*this);
            ui().gui_clear_menus(*this);
            replan_all_and_dangers(rules);
            unit_move_find_all_stops(units);
        } else if (p == 10) {
            ui().gui_clear_menus(*this);
        }
    }
    // The opening deployment ends by itself once the last allowed unit has landed.
    if (st.game_phase == 5 && st.deploys_available <= 0 && !wait_for_anim) {
        ui().gui_rebuild_order(*this);
        game_phase_next();
    }
    st.anim_step += 0.006;
    // Subtracting 1 instead of setting 0 keeps the remainder, so the glow does not drift; at 0.006
    // a step one period takes about 167 steps.
    if (st.anim_step >= 1) st.anim_step -= 1;
    image_blend_outline = 0.6 - 0.25 * glow_curve(st.anim_step);
    constants().cellmagic_alpha = image_blend_outline + 0.05;
    st.anim_step3 += 0.02;
    if (st.anim_step3 >= 1) st.anim_step3 -= 1;
    const double c = glow_curve(st.anim_step3);
    // The two scales move against each other: as c goes from 0 to 1, the first grows from 0.98 to
    // 1.03 and the second shrinks from 0.95 to about 0.89.
    st.scale_anim_dd = c / 20 + 0.98;
    st.scale_anim_dd2 = 0.95 - c / 18;
    color_dd = merge_colour(c_white, c_red, c / 6 + 0.5);
    if (next_unit_anim > 0) {
        // Covers a twentieth of the distance to 2.5 each step. Started at 0.7 by the sequencer, it
        // passes 1.7 on the 16th step and goes back to 0, which means off.
        next_unit_anim += (2.5 - next_unit_anim) / 20;
        if (next_unit_anim > 1.7) next_unit_anim = 0;
    }
}

// Phases 0 and 5 take the previews back and re-plan before the phase moves on, and phase 0 also
// pays the turn's income. In phase 10 a press only clears the menus.
void o_game::end_turn_pressed() {
    if (inactive) return;
    const int p = st.game_phase;
    if (p == 0 || p == 5) {
        ui().revert_previews(*this);
        replan_all(rules);
    }
    if (p == 10) ui().gui_clear_menus(*this);
    if (p == 0) {
        // The amounts to show must be copied before the income below is added, as they hold the
        // old totals.
        st.energy_sparks_to_show = st.energy_sparks;
        st.mana_to_show = st.mana;
        st.wait_items.clear();
        ui().wi_start_sparks(*this);
        const int t = st.tutor_scenario_step;
        if (t == 0 || t >= 50) {
            // Each counter still at 0 earns one spark: if only magic_cell_succ is above 0, the
            // other two give 1 + 1 = 2. Tutor steps 1 to 49 give no such bonus.
            st.energy_sparks +=
                (st.magic_cell_succ == 0) + (st.magic_deploy_succ == 0) + (st.magic_unit_succ == 0);
        }
        st.energy_sparks += std::max(0, sparks_per_turn);
        // With 3 sparks per energy and max_energy 4 the total stops at 12. The inner max keeps the
        // upper bound from dropping below 0, since std::clamp needs its bounds in order.
        st.energy_sparks =
            std::clamp(st.energy_sparks, 0, std::max(0, st.sparks_in_energy * st.max_energy));
        st.mana =
            std::clamp(st.mana + std::max(0, st.mana_per_turn), 0, std::max(0, st.mana_limit));
        game_phase_next();
    } else if (p == 5) {
        ui().gui_rebuild_order(*this);
        game_phase_next();
    }
}

// ---- the move sequencer (timer 10) -----------------------------------------------------------

void o_game::sequencer_tick() {
    // While an animation runs, `moving` stays as it is and the same state is tried again on the
    // next step.
    check_waitforanim();
    if (wait_for_anim) {
        alarm[10] = 1;
        return;
    }
    BattleUnit* u = acting_unit(*this);
    // Where state 2 goes when the unit does not strike here: on to the next step, or to 4 once the
    // steps are used up or the unit has evacuated. It dereferences u, so call it only after the
    // null check.
    auto next_or_leave = [&] {
        moving = step_i_ >= steps ? 4 : 3;
        unit_check_for_evac(*u);
        if (u->state == "evac") moving = 4;
    };
    // State 1 picks and plans a unit, 2 lets it attack, 3 moves it one step, 4 closes its turn and
    // 5 ends the side's phase. A unit alternates between 2 and 3 until its steps or its attack are
    // over. States 1 to 4 set alarm[10] again; 5 does not, which stops the sequence.
    switch (moving) {
        case 1:
            refresh_all_boosts(rules, true);
            // Looked up again so that a turn order changed by the refresh is not met with an old
            // pointer. A unit that is skipped here still passes through state 4, which counts its
            // boosts down.
            u = acting_unit(*this);
            if (!u || u->turn_is_done || u->just_spawned) {
                moving = 4;
                alarm[10] = 1;
                break;
            }
            unit_move_planning(*u);
            u->active = 1;
            // State 3 raises step_i_ before using it, so index 0 is not executed: four entries
            // make three steps, and an empty plan or a single entry makes none.
            steps = std::max(0, static_cast<int>(u->step_order.size()) - 1);
            step_i_ = 0;
            next_unit_anim = 0.7;
            next_unit_anim_id = u->cell;
            moving = 2;
            alarm[10] = std::max(1, st.anim_time);
            u->attack_status = "ready";
            break;
        case 2:
            check_dangers_for_zoloto(rules);
            if (!u || u->current_hp < 0) {
                moving = 4;
            } else {
                // A unit with no_attack_after_move can strike only before its first step; one that
                // spawns instead of attacking waits until step_i_ reaches `steps`.
                const bool may_attack = !u->type.no_attack_after_move || step_i_ == 0;
                const bool spawns_later = u->type.spawn_instead_attack && step_i_ < steps;
                if (!may_attack || spawns_later) {
                    next_or_leave();
                } else if (u->attack_status == "ready") {
                    attack(*u);
                } else if (u->attack_status == "ongoing") {
                    // An attack whose steps are over and that struck nobody ends as one
                    // without targets instead of holding the side for ever.
                    if (units.anim_attk_phase == 10 && alarm[5] < 0)
                        u->attack_status = "no_targets";
                } else if (u->attack_status == "no_targets") {
                    next_or_leave();
                } else if (u->attack_status == "success") {
                    const bool advances = u->type.advance_after_attack || u->type.super_advance;
                    if (advances && u->advance_after_attack_possible && u->alive_unit()) {
                        // Cleared on both branches, so one success grants at most one advance.
                        // Raising `steps` makes that advance an extra step instead of one taken
                        // from the plan.
                        u->advance_after_attack_possible = 0;
                        moving = 3;
                        ++steps;
                    } else {
                        u->advance_after_attack_possible = 0;
                        moving = 4;
                        // A strike on the exit or the tower does not keep the unit there.
                        unit_check_for_evac(*u);
                    }
                }
            }
            // State 2 polls on every step, because the attack runs on its own timer and reports
            // back through attack_status.
            alarm[10] = 1;
            break;
        case 3:
            if (!u || u->current_hp < 0) {
                moving = 4;
            } else {
                ++step_i_;
                unit_move_execute(*u, step_i_);
                moving = 2;
                // After a strike, a unit without super_advance keeps "success", so the next pass
                // through state 2 ends its turn. Otherwise the unit may attack again from its new
                // cell.
                if (!(u->attack_status == "success" && !u->type.super_advance)) {
                    u->attack_status = "ready";
                }
            }
            alarm[10] = std::max(1, st.anim_time);
            break;
        case 4: {
            if (u) {
                u->turn_is_done = 1;
                countdown_all_boosts(rules, *u);
            }
            for (BattleUnit* a : all_units()) a->active = 0;
            const auto cp = static_cast<std::size_t>(std::clamp(st.current_player, 0, 3));
            const int last = static_cast<int>(units.turn_order[cp].size()) - 1;
            // An empty side has last = -1 and so goes straight to state 5.
            if (moving_unit_index >= last) {
                moving = 5;
                alarm[10] = std::max(1, st.anim_time);
            } else {
                ++moving_unit_index;
                moving = 1;
                // Side 3 goes on after one step, the others after half the usual wait: 40 gives
                // 20.
                alarm[10] = st.current_player == 3 ? 1 : std::max(1, st.anim_time / 2);
            }
            break;
        }
        case 5:
            // Cleared before the phase change, so that a value game_phase_next may set is not
            // overwritten.
            moving = 0;
            game_phase_next();
            break;
        default:
            break;
    }
}

// ---- the attack steps (timer 5) --------------------------------------------------------------

void o_game::attack_tick() {
    BattleUnit* a = acting_unit(*this);
    if (!a) {
        units.anim_attk_phase = 10;
        return;
    }
    // Speed counts twice, in anim_time and in the divisor: at normal speed (40 - 5) / 1 = 35, at
    // double speed (20 - 5) / 2 gives 7. The max covers an anim_time of 5 or less.
    const int T = std::max(1, static_cast<int>((st.anim_time - 5) / (globals().anim_speed / 1.6)));
    int& ph = units.anim_attk_phase;
    ++ph;
    // Skips the second marking of the candidates when there is nothing to choose, going straight
    // to the strike.
    if (ph == 3 && a->next_attack_has_no_choice) ph = 4;
    switch (ph) {
        case 1:
            a->enemy_to_attack = nullptr;
            alarm[5] = T;
            break;
        case 2:
            if (a->enemies_in_los.empty() && !a->type.spawn_instead_attack) {
                // Back to 0 with alarm[5] not set: the steps stop here, and a later attack counts
                // up from phase 1 again.
                ph = 0;
                a->wait_for_anim = 0;
                a->attack_status = "no_targets";
                break;
            }
            choose_enemy_to_attack(*a);
            mark_attack_candidates(*a, false);
            alarm[5] = T;
            break;
        case 3:
            mark_attack_candidates(*a, true);
            alarm[5] = std::max(1, static_cast<int>(1.5 * T));
            break;
        case 4: {
            alarm[5] = T;
            if (a->enemy_to_attack) {
                attack_execute(*a, a->enemy_to_attack);
            } else {
                std::vector<o_cell*> cells =
                    a->type.attack_everyone ? a->any_units_in_los : a->enemies_in_los;
                // A summoner summons from its own cell when nothing stands in its zone.
                if (cells.empty() && a->type.spawn_instead_attack && a->cell) cells = {a->cell};
                attack_execute_all(*a, cells);
            }
            break;
        }
        default:
            // Phase 10 with alarm[5] run out is how state 2 of the sequencer recognises an attack
            // that is over.
            ph = 10;
            a->wait_for_anim = 0;
            break;
    }
}

// ---- the enemy's deployment (timer 8) --------------------------------------------------------

void o_game::deploy_tick() {
    const auto turn = static_cast<std::size_t>(std::max(0, st.game_turn));
    // Turns beyond the plan read as empty strings, so nobody is deployed on them.
    if (st.ai_deploy_units_full_list.size() <= turn) st.ai_deploy_units_full_list.resize(turn + 1);
    if (st.ai_deploy_modes_full_list.size() <= turn) st.ai_deploy_modes_full_list.resize(turn + 1);
    std::u32string U = utf8::decode(st.ai_deploy_units_full_list[turn]);
    const std::string M = st.ai_deploy_modes_full_list[turn];
    // Counts from 1, one mode per call; 0 or a value past the end of M means nothing is left to
    // deploy.
    int& index = rules.marks.ai_deploy_list_index;
    const int i = index;
    if (i >= 1 && i <= static_cast<int>(M.size())) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const char mode = M[k];
        auto kind_at = [&](std::size_t n) { return unit_type(utf8::encode(U[n])); };
        const int t = st.tutor_scenario_step;
        if (t >= 11 && t <= 30) {
            if (k < U.size()) {
                if (auto kind = kind_at(k)) {
                    const bool first = t <= 20;
                    // The tutorial places its units with fixed arguments, 6 and 1 through step 20,
                    // then 5 and 0, and does not use the mode.
                    ai.deploy_unit_specified(*this, std::move(*kind), first ? 6 : 5, first ? 1 : 0);
                }
            }
        } else if (st.mission_type == 'H') {
            if (st.game_turn >= 1 && k < U.size()) {
                if (auto kind = kind_at(k)) ai.deploy_unit(*this, std::move(*kind), mode);
            }
        } else if (U.size() == 1) {
            // A single unit is not erased from the list, so it serves each mode still left this
            // turn.
            if (auto kind = kind_at(0)) ai.deploy_unit(*this, std::move(*kind), mode);
        } else if (!U.empty()) {
            if (ai.check_for_safety_for_plr2) ai.check_for_safety_for_plr2(*this);
            std::size_t pick = 0;
            int best = -4;
            // The kinds weighed are kept: the one chosen is deployed as it was built.
            std::vector<std::optional<Unit>> kinds;
            // The lowest result wins, a tie keeps the earlier unit and -4 rules a unit out:
            // results 2, -4, 1 pick the third. A 0 from the first unit ends the search. If all
            // give -4, pick stays 0 and the first unit is still tried.
            for (std::size_t n = 0; n < U.size(); ++n) {
                std::optional<Unit>& kind = kinds.emplace_back(kind_at(n));
                const int r = kind ? ai.unit_to_mode_compatibility(*this, *kind, mode) : -4;
                if (n == 0 && r == 0) {
                    best = 0;
                    break;
                }
                if (r != -4 && (best == -4 || r < best)) {
                    best = r;
                    pick = n;
                }
            }
            if (std::optional<Unit>& kind = kinds[pick]) {
                ai.deploy_unit(*this, std::move(*kind), mode);
            }
            // Written back without the chosen unit, so the next mode picks among the rest.
            U.erase(pick, 1);
            st.ai_deploy_units_full_list[turn] = utf8::encode(U);
        }
        index = i + 1;
        const int placed = std::min(i - 1, 4);  // 0.8 s after the first
        // The gaps shrink from 0.8 s to 0.8 * 0.32 = 0.256 s from the fifth unit on, at normal
        // speed. The cap of 4 keeps the factor positive; at 6 it would be -0.02.
        const double frames = room_speed * 0.8 * (1 - 0.17 * placed) / (globals().anim_speed / 1.6);
        alarm[8] = std::max(1, static_cast<int>(frames));
        return;
    }
    check_waitforanim();
    if (wait_for_anim) {
        alarm[8] = 3;
        return;
    }
    alarm[2] = 20 + check_and_create_chests();
}

}  // namespace kv
