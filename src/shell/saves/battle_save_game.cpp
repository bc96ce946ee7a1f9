// The snapshot in the running battle controller: taking it at a phase entry, resuming a closed
// battle from the main menu and undoing a turn.
#include <algorithm>

#include "battle/controller/battle_hooks.h"
#include "battle/controller/o_game.h"
#include "battle/enemy/battle_plan.h"
#include "battle/units/boosts.h"
#include "battle/units/wait_anim.h"
#include "platform/engine/engine.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/rules_bridge.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/battle_save_run.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/saves/premade_map.h"
#include "shell/saves/settings_file.h"

namespace kv {

namespace {

o_game* running_game() {
    Engine* e = engine_ptr();
    return e ? find_game(e->scene()) : nullptr;
}

// The board pops in again: a resume as a fresh board does, an undo column by column; the units
// wait hidden and drop in one after another.
void stage_reappearance(o_game& g, bool undo) {
    const double f = std::max(0.01, globals().anim_speed / 1.6);
    if (!undo) {
        for (o_cell* c : g.st.board.all_cells) {
            const int k = static_cast<int>(rng_pace().irandom_range(0, 3));
            c->alarm[5] = static_cast<int>(90 + k * 30 / f);
        }
        for (std::size_t i = 0; i < g.st.board.road_cells.size(); ++i) {
            g.st.board.road_cells[i]->alarm[5] = static_cast<int>(i * 6 + 10);
        }
    }
    int n = 0;
    for (o_cell* c : g.st.board.all_cells) {
        o_unit* u = c->unit;
        if (!u) continue;
        u->visible = false;
        u->wait_for_anim = 1;
        u->alarm[9] = undo ? 60 + 4 * n : static_cast<int>(120 + 90 / f + 4 * n);
        ++n;
    }
}

// What a new battle's set-up takes from the run and the snapshot does not hold.
void take_run_rules(o_game& g, const BattleRunRules& rules) {
    const RunState& r = g.run;
    g.st.mission_difficulty = rules.mission_difficulty;
    const AiTuneThresholds t = ai_tune_thresholds(rules.mission_difficulty, r.total_diffic);
    g.st.ai_tune_min_dangers_for_easy = t.min_dangers_for_easy;
    g.st.ai_tune_max_dangers_for_hard = t.max_dangers_for_hard;
    g.st.deploy_distance = r.deploy_distance;
    g.st.can_change_cells_under = {0, r.can_change_cells_under_your, r.can_change_cells_under_enemy,
                                   r.can_change_cells_under_ally};
    g.take_run_perks();
}

void drop_battle() {
    app().battle_on = 0;
    shared_values().paused_in_battle = 0;
    save_settings();
    app().paused = std::string(app_states::pausing);
}

// The game was closed after the battle's end had written the run: the result is in, and the
// settings are brought to what that end would have written.
void drop_banked_battle(const BattleSave& s) {
    log_info("resume: the result of battle " + std::to_string(s.battle_serial) +
             " is already in the run; the battle is not played again");
    AppState& a = app();
    Globals& gl = globals();
    if (s.tutor_scenario_step != 0) {
        a.tutorial_started = 0;
        a.tutorial_finished = 1;
        gl.tutor_scenario_step = 0;
        gl.katka_save_exists = 0;
    } else {
        gl.katka_save_exists = global_progress().game_over ? 0 : 1;
    }
    drop_battle();
}

}  // namespace

int next_battle_serial() {
    const long long top =
        std::max(katka().last_banked_battle, global_progress().last_counted_battle);
    return static_cast<int>(std::min<long long>(top + 1, 2147483647));
}

int number_battle(BattleState& b) {
    if (b.battle_serial == 0) b.battle_serial = next_battle_serial();
    return b.battle_serial;
}

bool battle_save_banked(const BattleSave& s) {
    return s.battle_serial != 0 && katka().last_banked_battle == s.battle_serial;
}

void save_cells(o_game& g) {
    number_battle(g.st);
    if (!write_battle_save(battle_save_path(), battle_save_of(g.st))) {
        log_error("battle snapshot could not be written; the previous one stays");
    }
    globals().katka_save_exists = 1;
    save_settings();
}

namespace {

bool put_snapshot(o_game& g, const BattleSave& s) {
    // Effects of the old board (a hit about to land, pop-ups) must not play on the new one.
    if (Scene* scene = g.scene()) scene->each<AnimWaiter>([](AnimWaiter& w) { w.destroy(); });
    apply_battle_save(g.st, s, rng_rules());
    g.run.tutor_scenario_step = s.tutor_scenario_step;
    // Records are rebuilt from their kinds: boosts and auras go back on before anything plans.
    refresh_all_boosts(g.rules, false);
    return true;
}

}  // namespace

bool load_cells(o_game& g) {
    BattleSave s;
    if (read_battle_save(battle_save_path(), s) != SaveRead::loaded) return false;
    return put_snapshot(g, s);
}

bool load_saved_game(o_game& g) {
    const bool undo = g.st.undoing != 0;
    BattleSave s;
    const SaveRead r = read_battle_save(battle_save_path(), s);
    if (r != SaveRead::loaded) {
        log_error(std::string(undo ? "undo" : "resume") + ": the battle snapshot is " +
                  (r == SaveRead::missing ? "missing" : "unreadable") +
                  (undo ? "; the turn stays as it is" : ""));
        g.st.undoing = 0;
        return false;
    }
    g.ui().gui_clear_menus(g);
    put_snapshot(g, s);
    g.begin_load(undo);
    stage_reappearance(g, undo);
    battle_hooks().create_middlelines();
    if (undo) {
        // Mid-turn only the hand is laid out again; the rest of the screen stays as it is.
        g.ui().box_dummy_rearrange(g);
    } else {
        battle_hooks().gui_set_ready();
        battle_hooks().gui_resize();
    }
    return true;
}

o_game* resume_saved_battle(Scene& scene, const std::function<void(o_game&)>& prepare) {
    BattleSave check;
    const SaveRead r = read_battle_save(battle_save_path(), check);
    if (r != SaveRead::loaded) {
        log_error(std::string("resume: the battle snapshot is ") +
                  (r == SaveRead::missing ? "missing" : "unreadable") +
                  "; the battle is dropped and the run goes on from the main menu");
        drop_battle();
        return nullptr;
    }
    if (battle_save_banked(check)) {
        drop_banked_battle(check);
        return nullptr;
    }
    o_game* g = scene.create<o_game>("GUI_1", 0, 0);
    if (!g) return nullptr;
    const BattleRunRules rules = battle_run_rules();
    g->run = rules.run;
    if (prepare) prepare(*g);
    take_run_rules(*g, rules);
    g->st.undoing = 0;
    if (!load_saved_game(*g)) {
        // The file changed under us: no battle without a board.
        g->destroy();
        drop_battle();
        return nullptr;
    }
    return g;
}

void install_battle_save_services(std::function<void(o_game&)> prepare) {
    Services& s = services();
    s.save_cells = [] {
        if (o_game* g = running_game()) save_cells(*g);
    };
    s.load_saved_game = [] {
        o_game* g = running_game();
        if (!g) return;
        const bool undo = g->st.undoing != 0;
        // A resume that finds nothing to read must not leave a battle without a board.
        if (!load_saved_game(*g) && !undo) {
            g->destroy();
            drop_battle();
        }
    };
    main_menu_hooks().resume_saved_battle = [prepare = std::move(prepare)](Scene& scene) {
        resume_saved_battle(scene, prepare);
    };
    install_premade_map_services();
}

}  // namespace kv
