#include "meta_ui/meta_ui_install.h"

#include "campaign/campaign_battle_end.h"

#include "battle/o_game.h"
#include "battle/results.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/o_meta_mission_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "shell/app_state.h"
#include "shell/main_menu.h"
#include "shell/save_global.h"
#include "shell/shell_links.h"

namespace kv {

namespace {

// Frames the board stays on screen after its results before the hub comes back.
constexpr int kReturnDelay = 180;

MetaShellLinks& meta_links() {
    static MetaShellLinks links;
    return links;
}

}  // namespace

InstanceId MetaShellLinks::create_meta_menu(Scene& scene) {
    return kv::create_meta_menu(scene);
}

void MetaShellLinks::destroy_meta_menu(Scene& scene) {
    kv::destroy_meta_menu(scene);
}

void MetaShellLinks::meta_rebuild_on_return(Scene& scene) {
    if (scene.first<o_meta_mission_menu>()) {
        meta_mission_menu_rebuild();
        meta_mission_dummies_rebuild();
    }
}

MetaBattleStarter& meta_battle_starter() {
    static MetaBattleStarter s = [](Scene& sc, const MissionArgs& m, std::string* error) {
        return start_run_battle_on_screen(sc, m, error);
    };
    return s;
}

void meta_return_from_battle(const std::string& screen) {
    Engine* e = engine_ptr();
    if (!e) return;
    Scene& sc = e->scene();
    sc.activate_all();
    shell_links().destroy_battle(sc);
    app().meta_screen = screen;
    app().paused = app_states::to_meta;
}

MetaBattleEnd& meta_battle_end() {
    static MetaBattleEnd f = [](o_game& g) {
        if (Scene* sc = g.scene()) {
            // The battle's results are already settled into the run; until the mission
            // report's continue exists, the hub opens where that button would lead.
            sc->call_later(g, kReturnDelay, [] {
                std::string next = campaign_screen_after_battle();
                if (global_progress().game_over != 0 || next == "Results") next = "Results!";
                if (next.empty()) next = "Hand";
                meta_return_from_battle(next);
            });
        }
    };
    return f;
}

void meta_watch_battle_end(o_game& g) {
    auto before = g.on_battle_results;
    g.on_battle_results = [before](o_game& game) {
        if (before) before(game);
        if (meta_battle_end()) meta_battle_end()(game);
    };
}

void meta_leave_tutorial() {
    Engine* e = engine_ptr();
    if (!e) return;
    Scene& sc = e->scene();
    sc.activate_all();
    shell_links().destroy_battle(sc);
    // The tutorial is done and its run is not kept: the start button's new run follows.
    main_menu_start();
}

namespace {

// The tutorial's start with its end watched; known by its type, so it is put in once.
struct WatchedTutorialStart {
    std::function<bool(Scene&)> start;
    bool operator()(Scene& scene) const {
        if (!start(scene)) return false;
        if (o_game* g = find_game(scene)) {
            auto before = g->on_battle_results;
            g->on_battle_results = [before](o_game& game) {
                // The results are settled first, by the campaign unless someone took over.
                if (before) {
                    before(game);
                } else if (battle_results_default()) {
                    battle_results_default()(game);
                }
                if (Scene* s = game.scene()) s->call_later(game, kReturnDelay, meta_leave_tutorial);
            };
        }
        return true;
    }
};

}  // namespace

void install_meta_ui() {
    set_shell_links(&meta_links());
    // The tutorial battle, started from the main menu, ends as a road-map battle does: until
    // the mission report's continue exists, a moment after its results a new run begins.
    MainMenuHooks& h = main_menu_hooks();
    if (h.start_tutorial_battle && !h.start_tutorial_battle.target<WatchedTutorialStart>()) {
        h.start_tutorial_battle = WatchedTutorialStart{h.start_tutorial_battle};
    }
}

void uninstall_meta_ui() {
    if (&shell_links() == &meta_links()) set_shell_links(nullptr);
}

}  // namespace kv
