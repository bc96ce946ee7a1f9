// The phase machine of the battle controller: the phase graph, the entry of every phase, the
// board-ready timer, chests and the end check.
#include <algorithm>
#include <array>
#include <cmath>

#include "battle/controller/o_game.h"
#include "battle/enemy/danger.h"
#include "battle/enemy/suitability.h"
#include "battle/results/results.h"
#include "battle/units/boosts.h"
#include "battle/units/movement.h"
#include "battle/units/turn_order.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"

namespace kv {

namespace {

// The last two battle themes, so the next differs from both.
std::string g_prev_music = "Theme04_wav";
// Until a theme has been started here, Theme04_wav is the only one barred from the draw. Boss
// missions leave both names alone.
std::string g_prev_music_2;

// Services are optional hooks, so an unset one makes this a silent no-op. A call with 0 and no
// fade, then one with the wanted volume and a fade, gives a fade-in from silence.
void music_gain(int group, double gain, int fade_ms) {
    if (services().audio_group_gain) services().audio_group_gain(group, gain, fade_ms);
}

// Calling an empty std::function throws, so an unset save hook is skipped here instead of at each
// call site.
void save_if_set(const std::function<void()>& fn) {
    if (fn) fn();
}

bool store_ready() {
    return services().steam_api && services().steam_api() == 2;
}

bool achievement_open(const std::string& id) {
    return store_ready() && services().achievement_get && services().achievement_get(id) == 0;
}

}  // namespace

void o_game::start_music() {
    if (services().play) {
        // The music of the menus stops first.
        if (st.mission_type == 'B') {
            services().play("BossesTheme_wav", 10, true, 1);
            music_gain(0, 0, 0);
            music_gain(0, globals().music_volume, 1000);
        } else {
            static const std::array<const char*, 7> kThemes = {
                "snd_BGTheme01_wav", "snd_BGTheme02_wav", "Theme03_wav", "Theme04_wav",
                "Theme05_wav",       "Theme06_wav",       "Theme07_wav"};
            std::string pick;
            // Two of the seven themes at most are barred, so a draw nearly always succeeds
            // quickly. The cap keeps an unlucky run from looping without end; the last pick is
            // then used even if it repeats.
            for (int tries = 0; tries < 100; ++tries) {
                // What is heard changes nothing, and a run without sound never draws it.
                pick = kThemes[static_cast<std::size_t>(rng_draw().irandom_range(0, 6))];
                if (pick != g_prev_music && pick != g_prev_music_2) break;
            }
            services().play(pick, 10, true, 1);
            music_gain(0, 0, 0);
            music_gain(0, globals().music_volume, 1500);
            // The older name is shifted before the newer one is overwritten; the other way round
            // both would hold the same theme.
            g_prev_music_2 = g_prev_music;
            g_prev_music = pick;
        }
    }
    // This runs even with no play hook set, fading group 1 to silence over half a second.
    music_gain(1, 0, 500);
}

// The music drops out under the splash sound and climbs back over fade_ms. With sound off there is
// no splash to make room for, so the music is left untouched.
void o_game::splash_music(int fade_ms) {
    if (globals().sound_volume <= 0) return;
    play_sound("snd_turn_splash");
    music_gain(0, 0, 0);
    music_gain(0, globals().music_volume, fade_ms);
}

// ---- the phase graph -------------------------------------------------------------------------

void o_game::banner_advance(InstanceId from) {
    // One advance per banner, whatever the next phase does with it.
    if (from != banner || banner_phase != st.game_phase) return;
    // Cleared before the advance, not after it: the next phase may call make_banner, which stores
    // a new banner_phase, and a late reset would wipe that value and leave the new banner unable
    // to advance.
    banner_phase = -1;
    // The banner is the caller: the controller's loading flag stays, so the phase after a
    // load's banner is entered as a load.
    from_banner_ = true;
    game_phase_next();
}

// A turn runs 6, 0, 1, 2, 3, 4 and back to 6. Phase 9 opens through 5, phase 7 goes straight to 0,
// and an ending battle leaves through 12, 11 and 10. Entering a phase can call this again: a side
// with no units passes on at once, so one call may cross several phases.
void o_game::game_phase_next() {
    // A preview never survives a phase change.
    ui().revert_previews(*this);
    ui().gui_clear_menus(*this);
    const int from = st.game_phase;
    int to = from;
    switch (from) {
        case 9:
            to = 5;
            break;
        case 7:
        case 6:
            to = 0;
            break;
        case 1:
            to = 2;
            break;
        case 2:
            to = 3;
            break;
        case 4:
            to = 6;
            break;
        case 12:
            to = 11;
            break;
        case 11:
            to = 10;
            break;
        // The end check sets battle_ending, which outranks the mission type. Otherwise mission 'H'
        // goes straight to the turn banner in 6, and the others pass through 4 first.
        case 5:
            check_for_game_end();
            if (st.battle_ending) {
                to = 12;
            } else if (st.mission_type != 'H') {
                to = 4;
                if (globals().sound_volume > 0) {
                    play_sound("snd_autoturn");
                    music_gain(0, 0, 0);
                    music_gain(0, globals().music_volume, 4000);
                }
            } else {
                to = 6;
            }
            break;
        // Mission 'H' is not checked here because begin_player_turn has already raised the turn
        // number. With a grid height of 16, turn 8 meets the limit as soon as it begins; leaving
        // the check to phase 3 lets the sides still move on that last turn.
        case 0:
            if (st.mission_type != 'H') check_for_game_end();
            to = st.battle_ending ? 12 : 1;
            break;
        case 3:
            check_for_game_end();
            to = st.battle_ending ? 12 : 4;
            break;
        default:
            break;  // 8 and 10 stay
    }
    st.game_phase = to;
    ui().tiles_desat_redraw(*this);
    // The loading flag outlives a phase change only when a banner made it. from_banner_ is reset
    // before the entry below, so a nested advance from inside that entry counts as an ordinary one
    // and drops the flag.
    if (!from_banner_) st.loading = 0;
    from_banner_ = false;
    game_phase_begin();
}

// The old banner goes first, since dismiss_banner also resets banner_phase; storing the phase
// before that call would lose it.
void o_game::make_banner(const std::string& t1, const std::string& t2, const std::string& t3) {
    dismiss_banner();
    banner_phase = st.game_phase;
    banner = ui().create_banner(*this, t1, t2, t3);
    if (banner.is_none()) {
        // No banner object: move on after the banner's entry time, once.
        const int phase = st.game_phase;
        // The timer remembers the phase it was set for. It does nothing if the phase has changed,
        // the advance was already taken, or a real banner has been created since, so the same
        // phase is not left twice.
        later(66, [this, phase] {
            if (st.game_phase != phase || banner_phase != phase || !banner.is_none()) return;
            banner_phase = -1;
            from_banner_ = true;
            game_phase_next();
        });
    }
}

// Resetting banner_phase as well as the handle makes a late banner_advance from the dismissed
// banner fail its check.
void o_game::dismiss_banner() {
    if (!banner.is_none()) ui().dismiss_banner(*this, banner);
    banner = {};
    banner_phase = -1;
}

// danger_take_static comes after the replanning, as it does in both deployment and turn entry.
void o_game::replan_everything() {
    replan_all_and_dangers(rules);
    unit_move_find_all_stops(units);
    plr_turn_order(units);
    turn_order_for_show(units);
    danger_take_static(rules);
}

// The flag is 1 when at least one of the first n pool members has status "R". Taking the smaller
// of the starting quantity and the pool size keeps the index inside the pool.
void o_game::compute_zoloto_deploy() {
    zoloto_deploy = 0;
    const int n =
        std::min<int>(st.zoloto_qty_on_mission_start, static_cast<int>(st.zoloto_pool.size()));
    for (int i = n - 1; i >= 0; --i) {
        if (st.zoloto_pool[static_cast<std::size_t>(i)].status == "R") {
            zoloto_deploy = 1;
            break;
        }
    }
}

// Starts the dots one after another, 70 frames apart, with a longer gap where the side changes.
// Two enemies followed by a threatened side 1 unit start at 20, 90 and 300 frames; a load adds 100
// to each.
void o_game::place_danger_dots() {
    Scene* s = scene();
    if (!s) return;
    int j = 0, side = 2;
    for (const UnitRef& r : units.unit_order) {
        BattleUnit* u = r.get();
        // A unit between cells has no cell to look up marks for, so it gets no dot.
        if (!u || !u->cell) continue;
        const bool enemy = u->side == 2 && (u->danger_for_zoloto || u->danger_for_zoloto_static);
        const CellMarks m = rules.marks.get(u->cell);
        const bool threatened =
            u->side == 1 && u->type.road_user && (m.is_in_danger || m.is_in_danger_static);
        if (!enemy && !threatened) continue;
        // The side starts as 2, so a list whose first marked unit is on side 1 begins at slot 2,
        // which is 160 frames.
        if (u->side != side) j += 2;
        side = u->side;
        if (Instance* dot = s->find_any(u->dangerdot)) {
            dot->alarm[0] = 70 * j + 20 + (st.loading ? 100 : 0);
        }
        // The slot is used up even when the unit has no dot instance, so the timing of the others
        // does not depend on it.
        ++j;
    }
}

// Anything other than "min" or "random", including an unknown word in the constants, falls back to
// "max".
void o_game::take_target_mode() {
    const std::string& m = constants().target_select_mode;
    units.target_select_mode = m == "min" || m == "random" ? m : "max";
}

void o_game::phase_entry_common() {
    globals().anim_speed = globals().anim_speed_standard;
    st.anim_time = 40;
    // The developer panel may have switched the target choice since the last phase.
    take_target_mode();
    // Units between cells too: a stale status would skip or hold a unit's next attack.
    for (BattleUnit* u : all_battle_units(units)) {
        // Units tied to another battle object are left as they are.
        if (u->battle == &units) u->attack_status = "ready";
    }
}

// The shared resets run first, then the hook, then the phase's own work, so a hook sees the reset
// values and can still change them. Banner phases wait for banner_advance, while phases 1 to 4 and
// 12 arm an alarm or pass straight on.
void o_game::game_phase_begin() {
    phase_entry_common();
    if (on_phase_begin) on_phase_begin(*this);
    switch (st.game_phase) {
        case 9:
            make_banner(Text("deploy_phase1"), Text("deploy_phase2"), "");
            splash_music(3000);
            break;
        case 7:
            make_banner(Text("tutorial1"), Text("tutorial2"), "");
            splash_music(3000);
            break;
        case 6: {
            // The banner comes before phase 0 raises the turn number, so it shows one more than
            // the stored turn. A load does not raise it: stored turn 4 shows as 4 after a load and
            // as 5 otherwise.
            const int turn = st.loading ? st.game_turn : st.game_turn + 1;
            std::string limit;
            if (st.mission_type == 'D') {
                limit = "/" + std::to_string(st.board.grid_height - 1);
            } else if (st.mission_type == 'H') {
                // The same halved height ends the battle in check_for_game_end, so the shown limit
                // and the real one must change together.
                limit = "/" + std::to_string(st.board.grid_height / 2);
            }
            make_banner(Text("turn"), std::to_string(turn),
                        limit.empty() ? "" : "[FontThickShadowed_small]" + limit);
            splash_music(3000);
            break;
        }
        case 11:
            make_banner(Text("battle_over1"), Text("battle_over2"), "");
            ui().destroy_wait_items(*this);
            st.wait_items.clear();
            if (globals().sound_volume > 0) {
                play_sound("snd_turn_splash");
                // Unlike the other splashes, the music is not cut to zero first; it moves from its
                // current level over 11 seconds.
                music_gain(0, globals().music_volume, 11000);
            }
            break;
        case 12:
            plr_turn_order(units);
            turn_order_for_show(units);
            for (BattleUnit* u : all_units()) {
                if (u->player != 1) continue;
                u->flash_colour = 0xFFFFFF;
                u->image_index = 0;
                u->start_evac();
            }
            ui().wi_all_items_to_inventory_retrieve(*this, 4);
            alarm[3] = 40;
            break;
        case 0:
            begin_player_turn();
            break;
        case 5:
            begin_opening_deployment();
            break;
        case 1:
            if (globals().sound_volume > 0) {
                play_sound("snd_turn_splash");
                music_gain(0, 0, 0);
                music_gain(0, globals().music_volume, 4000);
            }
            begin_side(1);
            ui().gui_resize_order(*this);
            break;
        case 2:
            begin_side(2);
            break;
        case 3:
            begin_side(3);
            break;
        case 4: {
            // The flag was set in begin_player_turn when at least three enemies stood on the
            // board. If none is left now, before this phase's alarm fires, the achievement is
            // granted.
            if (can_get_ach_sector_clear && achievement_open("ach_sector_clear")) {
                bool enemy = false;
                for (BattleUnit* u : all_units()) enemy = enemy || u->side == 2;
                if (!enemy && services().achievement_set) {
                    services().achievement_set("ach_sector_clear");
                }
            }
            st.current_player = 2;
            rules.marks.ai_deploy_list_index = 1;
            // anim_time was just reset to 40 in phase_entry_common, but the hook may have changed
            // it; the floor of 1 keeps the alarm at least a frame away.
            alarm[8] = std::max(1, st.anim_time);
            if (ai.check_tune_spawn_difficulty) ai.check_tune_spawn_difficulty(*this);
            break;
        }
        case 10:
            dismiss_banner();
            // The flag reaches the file only after the results have written the progress and
            // the run: a game closed before that resumes the battle, one closed after finds the
            // result banked (the snapshot's number tells the run's).
            if (services().battle_on) services().battle_on(0);
            st.battle_ending = 0;
            st.wait_items.clear();
            // Entering this phase again must not count the battle twice, so the results and the
            // upload run once per controller. A hook set on the controller replaces the default
            // results.
            if (!results_called_) {
                results_called_ = true;
                if (on_battle_results) {
                    on_battle_results(*this);
                } else if (battle_results_default()) {
                    battle_results_default()(*this);
                }
                // After the results have counted this battle; the scores go up next frame.
                if (store_ready() && services().leaderboards_upload)
                    services().leaderboards_upload();
            }
            // The settings are saved last, so they are written after both the cleared battle flag
            // and the results.
            save_if_set(services().save_settings);
            break;
        default:
            break;  // 8: nothing more
    }
}

// Starts the units of one side moving, or ends the side when it has none.
void o_game::begin_side(int player) {
    st.current_player = player;
    plr_turn_order(units);
    if (player == 1) turn_order_for_show(units);
    moving = 0;
    const auto& list = units.turn_order[static_cast<std::size_t>(player)];
    bool any = false;
    // Slot 0 of the turn order is unused, so the scan and moving_unit_index both start at 1. A
    // list holding nothing but dead references counts as empty.
    for (std::size_t i = 1; i < list.size(); ++i) any = any || list[i].get();
    if (any) {
        moving = 1;
        moving_unit_index = 1;
        alarm[10] = 1;
    } else if (player == 3) {
        // The convoy's side ends through the sequencer's end state a frame later.
        moving = 5;
        alarm[10] = 1;
    } else {
        // This enters the next phase from inside the current one's entry, so nothing after it may
        // rely on the phase still being this side's.
        game_phase_next();
    }
}

// Prepares the player's turn. On a load the turn number, mana, cooldowns and tutorial step stay as
// restored; the derived data, such as plans, dangers and turn order, is rebuilt either way.
void o_game::begin_player_turn() {
    dismiss_banner();
    if (st.tutor_scenario_step > 0 && !st.loading) {
        // Moves to the first step of the next block of ten: 14 gives 21, and 20 also gives 21,
        // since a step on the ten itself is not rounded further.
        st.tutor_scenario_step =
            static_cast<int>(std::ceil(st.tutor_scenario_step / 10.0)) * 10 + 1;
        run.tutor_scenario_step = st.tutor_scenario_step;
    }
    st.current_player = 1;
    if (!st.loading) {
        ++st.game_turn;
        if (st.game_turn == 1) {
            // Mana is added here on the first turn only. The inner max keeps the upper bound from
            // falling below 0, because std::clamp is undefined when its bounds cross.
            st.mana = std::clamp(st.mana + st.mana_per_turn, 0, std::max(0, st.mana_limit));
            st.mana_to_show = st.mana;
        }
        // Each character is one spell's cooldown digit: "305" becomes "204". A '0' stays, as does
        // any character that is not a digit.
        for (char& d : st.spells_cd) {
            if (d >= '1' && d <= '9') --d;
        }
    }
    for (BattleUnit* u : all_units()) u->just_spawned = 0;
    st.undoing = 0;
    st.magic_cell_succ = st.magic_unit_succ = st.magic_magic_succ = st.magic_deploy_succ = 0;
    last_tutor_step = 0;  // the turn's help pages open again

    refresh_all_boosts(rules, true);
    check_for_evac_zone(st);
    check_for_cell_magic(st);
    check_for_unit_magic(st);
    check_for_deploy(st);
    plr_turn_order(units);
    turn_order_for_show(units);
    replan_all_and_dangers(rules);
    unit_move_find_all_stops(units);
    for (BattleUnit* u : all_units()) {
        u->current_armor = u->type.magic_armor;
        u->turn_is_done = 0;
    }
    danger_take_static(rules);
    // Keeps the danger as it stood at the start of the turn. It must follow the replanning and
    // precede place_danger_dots, which reads both the live and the static value.
    for (BattleUnit* u : all_units()) {
        if (u->side == 2) u->danger_for_zoloto_static = u->danger_for_zoloto;
    }
    place_danger_dots();
    compute_zoloto_deploy();
    // Any step from 21 to 30 was rounded to 31 above. A load skips this, or resuming the turn
    // would add the unit a second time.
    if (!st.loading && st.tutor_scenario_step == 31) {
        if (auto e = unit_type("e")) unitpool_create(st, 1, std::move(*e));
    }
    if (st.game_turn > 1 && !st.loading) {
        ui().gui_update_order(*this);
    } else {
        ui().gui_rebuild_order(*this);
    }
    ui().gui_resize_order(*this);
    // The snapshot is the undo point: it never holds a preview.
    ui().revert_previews(*this);
    // A load has just come from the saved state, so the undo point is not written again.
    if (!st.loading) {
        save_if_set(services().save_cells);
        save_if_set(services().save_katka);
    }
    save_if_set(services().save_settings);
    // The shown count jumps to the real one after a load, with no catching up left to display.
    if (st.loading) st.energy_sparks_to_show = st.energy_sparks;
    ui().wi_all_items_to_inventory(*this, 1);
    can_get_ach_sector_clear = 0;
    if (achievement_open("ach_sector_clear")) {
        int enemies = 0;
        for (BattleUnit* u : all_units()) enemies += u->side == 2;
        // Taken once at the start of the turn and read in phase 4, so enemies arriving later do
        // not help to reach the three.
        can_get_ach_sector_clear = enemies >= 3 ? 1 : 0;
    }
}

// Shares much of its setup with begin_player_turn but leaves the turn number, mana and cooldowns
// alone, so the first turn still starts from its own entry.
void o_game::begin_opening_deployment() {
    dismiss_banner();
    st.undoing = 0;
    st.current_player = 1;
    st.magic_cell_succ = st.magic_unit_succ = st.magic_deploy_succ = 0;
    refresh_all_boosts(rules, true);
    check_for_deploy(st);
    check_for_evac_zone(st);
    plr_turn_order(units);
    turn_order_for_show(units);
    for (BattleUnit* u : all_units()) u->current_armor = u->type.magic_armor;
    // The marks read the plans: a resumed battle's units have none until they re-plan.
    replan_all_and_dangers(rules);
    unit_move_find_all_stops(units);
    danger_take_static(rules);
    for (BattleUnit* u : all_units()) {
        if (u->side == 2) u->danger_for_zoloto_static = u->danger_for_zoloto;
    }
    compute_zoloto_deploy();
    ui().gui_resize_order(*this);
    ui().revert_previews(*this);
    if (!st.loading) {
        save_if_set(services().save_cells);
        save_if_set(services().save_katka);
        globals().katka_save_exists = 1;
    }
    save_if_set(services().save_settings);
    st.deploys_available = run.deploys_available;
}

// ---- board ready (timer 11) ------------------------------------------------------------------

void o_game::later(int frames, std::function<void()> fn) {
    // Without a scene there is no timer to run, so the callback is dropped and never called.
    Scene* s = scene();
    if (!s) return;
    // Timers that have fired are removed on each new request, so the list does not grow over a
    // long battle.
    std::erase_if(pending_, [s](TimerId t) { return !s->timer_pending(t); });
    pending_.push_back(s->call_later(*this, frames, std::move(fn)));
}

// Queued callbacks capture the controller and change its phase; cancelling them keeps a stale one
// from acting later.
void o_game::cancel_later() {
    if (Scene* s = scene()) {
        for (TimerId t : pending_) s->cancel_timer(t);
    }
    pending_.clear();
}

void o_game::board_ready() {
    check_waitforanim();
    if (!st.all_cells_are_ready || wait_for_anim) {
        // Tries again on the next frame until the cells are ready and no animation is awaited.
        alarm[11] = 1;
        return;
    }
    later(20, [this] {
        st.game_phase = st.game_next_phase;
        check_for_evac_zone(st);
        check_for_danger_zones(rules);
        const int p = st.game_phase;
        // Only a fresh opening places chests and units; a load would otherwise put them on the
        // board a second time.
        if ((p == 9 || p == 7) && !st.loading) {
            if (st.mission_type == 'H') create_chests_in_heist();
            create_units_plr3(st, run, rng_rules());
            adopt_board_units(units);
            int t = 100;
            if (p == 7) {
                if (auto k = unit_type("k")) ai.deploy_unit_specified(*this, std::move(*k), 3, 5);
                if (auto o = unit_type("O")) ai.deploy_unit_specified(*this, std::move(*o), 6, 3);
            }
            if (p == 9 && st.mission_type == 'H' && !st.ai_deploy_modes_full_list.empty()) {
                const std::string& modes = st.ai_deploy_modes_full_list[0];
                // Codes are read by code point: most rosters are not ASCII.
                const std::u32string codes = utf8::decode(
                    st.ai_deploy_units_full_list.empty() ? "" : st.ai_deploy_units_full_list[0]);
                const int n = static_cast<int>(modes.size());
                // Mode i and unit code i belong together, with one byte per mode. Missing codes
                // end the loop, while an unknown kind or a failed deployment skips that unit but
                // keeps its time slot.
                for (int i = 1; i <= n; ++i) {
                    const std::size_t k = static_cast<std::size_t>(i - 1);
                    if (k >= codes.size()) break;
                    auto kind = unit_type(utf8::encode(codes[k]));
                    if (!kind) continue;
                    BattleUnit* u = ai.deploy_unit(*this, std::move(*kind), modes[k]);
                    if (!u) continue;
                    u->wait_for_anim = 1;
                    u->visible = false;
                    // Units start 8 frames apart, at 128, 136 and so on. With five modes the last
                    // alarm is at 160 and the phase begins at 248, so 88 frames always remain
                    // after the final slot.
                    u->alarm[9] = 120 + 8 * i;
                    u->move_val = 1;
                    u->state = "idle";
                }
                check_waitforanim();
                t = 208 + 8 * n;
            }
            // game_phase already holds the new phase during this wait, but its entry has not run
            // yet.
            later(t, [this] { game_phase_begin(); });
        } else {
            game_phase_begin();
        }
    });
}

// ---- chests and the end check ----------------------------------------------------------------

void o_game::place_chest_on(o_cell& c, std::size_t chest) {
    if (chest >= st.chest_pool.size()) return;
    // Ids start at 1 because 0 on a cell means no chest: pool index 0 is stored as 1.
    c.chest_id = static_cast<int>(chest) + 1;
    ui().chest_appears(*this, c);
    c.decal2 = "s_chest_shiny";
    st.chest_pool[chest].status = "F";
    st.chest_pool[chest].cell = &c;
}

// Places at most one chest per call and returns 40 when it did, 0 when it did not.
int o_game::check_and_create_chests() {
    if (st.mission_type == 'H') return 0;
    if (std::find(st.chest_turns.begin(), st.chest_turns.end(), st.game_turn) ==
        st.chest_turns.end()) {
        return 0;
    }
    std::size_t due = st.chest_pool.size();
    // The first chest with status "R" is due, so chests come out in pool order.
    for (std::size_t i = 0; i < st.chest_pool.size(); ++i) {
        if (st.chest_pool[i].status == "R") {
            due = i;
            break;
        }
    }
    if (due == st.chest_pool.size()) return 0;

    const Board& b = st.board;
    o_cell* target = nullptr;
    // The tutorial uses one fixed cell; if that is taken, no other is tried.
    if (st.tutor_scenario_step > 0) {
        o_cell* c = b.at(5, 1);
        if (c && !c->unit && c->chest_id == 0) target = c;
    } else {
        std::vector<o_cell*> cand;
        std::vector<double> weight;
        for (o_cell* c : b.all_cells) {
            if (c->unit || c->chest_id != 0 || c->on_road() || c->magically_deploy_zone) continue;
            // Keeps chests out of the lowest columns: with a deploy_distance of 2, the cell three
            // columns lower must exist. The next test leaves out the last column.
            if (!b.at(c->grid_x - (st.deploy_distance + 1), c->grid_y)) continue;
            if (!b.at(c->grid_x + 1, c->grid_y)) continue;
            const bool breaker = c->type.road_breaker != 0;
            const bool far_ok = !breaker || run.total_diffic >= 2;
            // On a board 12 wide and 8 high, a plain cell weighs 1, 3 past column 6, and 5 there
            // in rows below 2 or above 5. A road breaker weighs 1 less, and 0 everywhere while
            // total_diffic is under 2.
            double w = breaker ? 0 : 1;
            if (c->grid_x > b.grid_width / 2 && far_ok) {
                w += 2;
                if (c->grid_y < 2 || c->grid_y > b.grid_height - 3) w += 2;
            }
            cand.push_back(c);
            weight.push_back(w);
        }
        cells_for_chest = cand;
        const int pick = rng_rules().choose_weighted(weight);
        // A pick outside the list leaves the target null.
        if (pick >= 0 && static_cast<std::size_t>(pick) < cand.size()) {
            target = cand[static_cast<std::size_t>(pick)];
        }
    }
    // No cell for it: the chest keeps waiting and this turn shows none.
    if (!target) return 0;
    place_chest_on(*target, due);
    return 40;
}

void o_game::create_chests_in_heist() {
    const auto& zones = st.board.zoloto_spawn_zones;
    // The decrement sits in the test, so the unsigned index runs from the last chest to 0 without
    // wrapping. Chest i belongs to zone i; one without a zone is not placed.
    for (std::size_t i = st.chest_pool.size(); i-- > 0;) {
        if (i >= zones.size() || !zones[i]) continue;
        place_chest_on(*zones[i], i);
    }
}

// Only sets battle_ending and never clears it; the caller reads the flag to choose the next phase.
void o_game::check_for_game_end() {
    if (st.mission_type == 'H') {
        bool on_board = false;
        for (const Chest& c : st.chest_pool) on_board = on_board || c.status == "F";
        // Ends at the turn limit or when no chest is left on the board. The division drops the
        // remainder: a height of 13 gives turn 6.
        if (st.game_turn >= st.board.grid_height / 2 || !on_board) st.battle_ending = 1;
        return;
    }
    // Every member is dropped when the board is ready, before any end check: one still
    // waiting found no cell, is not at stake and holds nothing up.
    const int n =
        std::min<int>(st.zoloto_qty_on_mission_start, static_cast<int>(st.zoloto_pool.size()));
    // One member with status "F" is enough to keep the battle going. With n at 0 the loop does not
    // run and the battle ends at once.
    for (int i = 0; i < n; ++i) {
        if (st.zoloto_pool[static_cast<std::size_t>(i)].status == "F") return;
    }
    st.battle_ending = 1;
}

}  // namespace kv
