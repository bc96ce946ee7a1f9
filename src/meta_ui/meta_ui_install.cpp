#include "meta_ui/meta_ui_install.h"

#include "battle/controller/o_game.h"
#include "campaign/campaign_battle_end.h"
#include "meta_ui/dev_panel_links.h"
#include "meta_ui/korvapedia/o_meta_korvapedia_menu.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/quests/o_meta_quests.h"
#include "meta_ui/report/o_gui_mission_report.h"
#include "meta_ui/road_map/o_meta_mission_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/o_main.h"
#include "shell/saves/global.h"

namespace kv {

namespace {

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
    if (scene.first<o_meta_box_menu>()) meta_box_resize();
}

void MetaShellLinks::destroy_korvapedia_menu(Scene& scene) {
    kv::destroy_korvapedia_menu(scene);
}

void MetaShellLinks::destroy_quests_menu(Scene& scene) {
    kv::destroy_quests_menu(scene);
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
    // A deactivated controller cannot be destroyed: wake everything first, then put the
    // developer panel back to sleep unless the developer turned it on.
    sc.activate_all();
    if (o_main* m = main_object(sc); m && m->cheats_active() == 0)
        if (Instance* p = sc.find_any(m->cheats)) sc.deactivate(*p);
    shell_links().destroy_battle(sc);
    app().meta_screen = screen;
    app().paused = app_states::to_meta;
}

MetaBattleEnd& meta_battle_end() {
    // The battle's results are already settled into the run: the mission report shows them
    // over the finished board, and its continue button leads on.
    static MetaBattleEnd f = [](o_game& g) {
        create_mission_report(g, g.st.tutor_scenario_step != 0);
    };
    return f;
}

void meta_watch_battle_end(o_game& g) {
    auto before = g.on_battle_results;
    // Without a hook of its own the battle takes the program's default, which settles the
    // run and then calls meta_battle_end().
    if (!before) return;
    g.on_battle_results = [before](o_game& game) {
        before(game);
        if (meta_battle_end()) meta_battle_end()(game);
    };
}

void install_meta_ui() {
    set_shell_links(&meta_links());
    // Every battle of the game, the tutorial's and a resumed one included, settles into the
    // run and closes with the mission report.
    battle_results_default() = [](o_game& g) {
        campaign_battle_end(g.st);
        if (meta_battle_end()) meta_battle_end()(g);
    };
    main_menu_hooks().open_korvapedia = [](Scene& sc) { open_korvapedia_menu(sc); };
    main_menu_hooks().open_quests = [](Scene& sc) { open_quests_menu(sc); };
    install_dev_panel_links();
}

void uninstall_meta_ui() {
    if (&shell_links() == &meta_links()) set_shell_links(nullptr);
    install_battle_end();
    main_menu_hooks().open_korvapedia = nullptr;
    main_menu_hooks().open_quests = nullptr;
}

}  // namespace kv
