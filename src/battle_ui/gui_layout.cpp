#include "battle_ui/gui_layout.h"

#include <algorithm>
#include <cmath>

#include "battle/controller/battle_hooks.h"
#include "battle_ui/battle_ui_install.h"
#include "battle_ui/board/move_plan.h"
#include "battle_ui/board/o_middleline.h"
#include "battle_ui/board/view.h"
#include "battle_ui/cards/all_details.h"
#include "battle_ui/counters/action_icons.h"
#include "battle_ui/counters/wait_items.h"
#include "battle_ui/hand/cards.h"
#include "battle_ui/o_gui_bg.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "platform/rng.h"
#include "platform/video/sprites.h"
#include "shell/app_state.h"
#include "shell/menus/button.h"
#include "shell/menus/main_menu.h"
#include "shell/o_main.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/battle_save_run.h"
#include "shell/shell_links.h"

namespace kv {

namespace {

bool usable(double v) {
    return std::isfinite(v) && v > 0;
}

BattleLayout g_layout;

}  // namespace

BattleLayout battle_layout_for(double w, double h, double room_w, double room_h, double margin_w,
                               double margin_h) {
    BattleLayout l;
    l.cur_width = w;
    l.cur_height = h;
    if (!usable(room_w) || !usable(room_h)) room_w = room_h = 1;
    l.camera_ratio = room_w / room_h;
    // The window never goes below 1280 x 720, so this stays positive in play; a smaller size
    // still gets a board of at least one pixel.
    const double aw = std::max(1.0, w - 2 * margin_w);
    const double ah = std::max(1.0, h - 2 * margin_h);
    double vw, vh;
    if (aw / ah > l.camera_ratio) {
        vh = ah;
        vw = ah * l.camera_ratio;
    } else {
        vw = aw;
        vh = aw / l.camera_ratio;
    }
    l.gui_zone_curr_width = (w - vw) / 2;
    l.gui_zone_curr_height = (h - vh) / 2;
    // Centred, 25 pixels left of and 20 above the exact centre.
    l.display_offset_x = l.gui_zone_curr_width - 25;
    l.display_offset_y = h / 2 - vh / 2 - 20;
    l.cur_boardwidth = vw;
    l.cur_boardheight = vh;
    l.display_scalex = vw / room_w;
    l.display_scaley = vh / room_h;
    l.wait_place_x = 0.9 * w;
    l.wait_place_y = 0.8 * h;
    return l;
}

BattleLayout& battle_layout() {
    return g_layout;
}

ScreenPt board_to_screen(double x, double y) {
    const BattleLayout& l = g_layout;
    return {x * l.display_scalex + l.display_offset_x, y * l.display_scaley + l.display_offset_y};
}

ScreenPt screen_to_board(double sx, double sy) {
    const BattleLayout& l = g_layout;
    const double kx = l.display_scalex != 0 ? l.display_scalex : 1;
    const double ky = l.display_scaley != 0 ? l.display_scaley : 1;
    return {(sx - l.display_offset_x) / kx, (sy - l.display_offset_y) / ky};
}

void gui_resize_battle(Scene& scene, o_game& g, double w, double h) {
    Board& b = g.st.board;
    BattleLayout& l = g_layout;
    l = battle_layout_for(w, h, b.room_width, b.room_height);
    b.camera_ratio = l.camera_ratio;

    // The board camera sees the whole window so that the board area lands at the mapping: one
    // camera for the board and everything drawn in board space, no port to undo when the
    // menus take the window.
    if (o_main* m = main_object(scene)) {
        m->board_camera =
            Camera{-l.display_offset_x / l.display_scalex, -l.display_offset_y / l.display_scaley,
                   w / l.display_scalex, h / l.display_scaley, 0};
        if (!m->menu_view) view_state().world = m->board_camera;
        // A clamped frame on a wider fullscreen display is stretched over it, the board and
        // the screen-space interface alike, so the mapping holds for both.
        view_state().gui_w = w;
        view_state().gui_h = h;
        m->gui_scale = gui_scale_for_width(w);
        m->gui_scale_left = gui_scale_left_for(m->gui_scale, app().mobile);
    }

    // The hand panel once per battle; it places itself.
    o_box_menu* panel = scene.first<o_box_menu>();
    if (panel && panel->game != g.id()) {
        panel->destroy();  // a battle before this one left it
        panel = nullptr;
    }
    if (!panel) panel = scene.create<o_box_menu>("Instances", 0, 0);
    // A preview is taken back first: cleared menus would leave it on the board.
    g.ui().revert_previews(g);
    g.ui().gui_clear_menus(g);
    // The panel takes the new scale before anything is placed by its width: placed first, the
    // end-turn anchor and the overlay column would keep the old width until the next layout.
    const o_main* m = main_object(scene);
    panel->image_xscale = panel->image_yscale = 1.75 * (m ? m->gui_scale_left : 1);

    // End-turn anchor, which the undo button shares.
    g.x = panel->panel_width() + 45;
    g.y = panel->y - 7;

    scene.destroy_all<o_gui_undo_button>();
    scene.create<o_gui_undo_button>("Instances", g.x, g.y);

    scene.destroy_all<o_gui_overlay_control_main>();
    scene.create<o_gui_overlay_control_main>("GUI", panel->panel_width() + 30, panel->y + 4);

    box_dummy_rearrange(scene, g);

    const double card_x = w - l.gui_zone_curr_width / 2 - 115;
    scene.destroy_all<o_gui_unit_details>();
    scene.create<o_gui_unit_details>("Instances", card_x, h - 20);
    scene.destroy_all<o_gui_spell_details>();
    scene.create<o_gui_spell_details>("Instances", card_x, h - 20);
    scene.destroy_all<o_gui_cell_details>();
    scene.create<o_gui_cell_details>("Instances", card_x, 20);
    scene.destroy_all<o_gui_mission_details>();
    scene.create<o_gui_mission_details>("Instances", card_x, 20);

    g.ui().gui_resize_order(g);

    // The waiting ring follows the new size a frame later.
    const InstanceId gid = g.id();
    scene.call_later(g, 1, [&scene, gid] {
        if (auto* gg = scene.find<o_game>(gid)) wi_rearrange_items(scene, *gg);
    });
}

// ---- wiring

void BattleShellLinks::gui_resize_battle(Scene& scene, double w, double h) {
    if (auto* g = dynamic_cast<o_game*>(battle(scene))) kv::gui_resize_battle(scene, *g, w, h);
}

void BattleShellLinks::destroy_detail_cards(Scene& scene) {
    scene.destroy_all<o_gui_unit_details>();
    scene.destroy_all<o_gui_spell_details>();
    scene.destroy_all<o_gui_cell_details>();
    MenuShellLinks::destroy_detail_cards(scene);
}

bool BattleShellLinks::all_details_available(Scene& scene) {
    return kv::all_details_available(scene);
}

void BattleShellLinks::draw_all_details(double gui_scale) {
    if (Engine* e = engine_ptr()) kv::draw_all_details(e->scene(), gui_scale);
}

BattleShellLinks& battle_shell_links() {
    static BattleShellLinks links;
    return links;
}

namespace {

// The board builder's layout call goes to the application object, which clamps the window
// and calls back into the battle's part; everything else goes on to the hooks found at install.
// Hooks installed later may wrap these and these them: a call that comes back round is not
// passed on again.
class ScreenHooks : public BattleHooks {
  public:
    BattleHooks* next = nullptr;

    void show_message(const std::string& text) override {
        Once o(busy_);
        if (o) next->show_message(text);
    }
    void gui_set_ready() override {
        Once o(busy_);
        if (!o) return;
        g_layout = BattleLayout{};
        plan_view_flags_reset();
        if (Engine* e = engine_ptr()) {
            if (o_game* g = find_game(e->scene())) g->reset_selection();
        }
        next->gui_set_ready();
    }
    void gui_resize() override {
        Once o(busy_);
        if (!o) return;
        Engine* e = engine_ptr();
        if (o_main* m = e ? main_object(e->scene()) : nullptr) {
            m->gui_resize();
        } else if (e) {
            // No application object (a bare test scene): lay out for the window as it is.
            if (o_game* g = find_game(e->scene())) {
                const ClampedSize c = aspect_clamp(view_state().window_w, view_state().window_h);
                kv::gui_resize_battle(e->scene(), *g, c.w, c.h);
            }
        }
        next->gui_resize();
    }
    bool load_map(BattleState& battle, const std::string& name) override {
        Once o(busy_);
        return o && next->load_map(battle, name);
    }
    void hand_card_created(BattleState& battle, int pool_num, double x, double y) override {
        Once o(busy_);
        if (!o) return;
        if (Engine* e = engine_ptr()) {
            o_game* g = find_game(e->scene());
            if (g && &g->st == &battle) hand_card_returned(e->scene(), *g, pool_num, x, y);
        }
        next->hand_card_created(battle, pool_num, x, y);
    }
    void create_middlelines() override {
        Once o(busy_);
        if (!o) return;
        if (Engine* e = engine_ptr()) {
            if (o_game* g = find_game(e->scene())) kv::create_middlelines(e->scene(), *g);
        }
        next->create_middlelines();
    }

  private:
    struct Once {
        bool& flag;
        bool first;
        explicit Once(bool& f) : flag(f), first(!f) { flag = true; }
        ~Once() {
            if (first) flag = false;
        }
        explicit operator bool() const { return first; }
    };
    bool busy_ = false;
};

ScreenHooks g_hooks;

}  // namespace

void install_battle_screen() {
    set_shell_links(&battle_shell_links());
    if (&battle_hooks() != &g_hooks) {
        g_hooks.next = &battle_hooks();
        set_battle_hooks(&g_hooks);
    }
    // A resumed battle gets the same screen as a new one; this also brings the premade maps.
    install_battle_save_services([](o_game& g) {
        if (Scene* s = g.scene()) {
            battle_ui_install(g);
            create_battle_background(*s, g);
            create_board_view(*s, g);
            create_plan_display(*s, g);
        }
    });
    game_menu_button_hooks().draw_hint_on_center = [](const std::string& hint, int mode) {
        draw_hint_on_center(hint, mode);
    };
    MainMenuHooks& h = main_menu_hooks();
    if (!h.start_tutorial_battle) {
        h.start_tutorial_battle = [](Scene& scene) {
            std::string error;
            if (start_tutorial_on_screen(scene, &error)) return true;
            log_error("the tutorial battle did not start: " + error);
            return false;
        };
    }
}

void uninstall_battle_screen() {
    if (&shell_links() == &battle_shell_links()) set_shell_links(nullptr);
    if (&battle_hooks() == &g_hooks) {
        set_battle_hooks(g_hooks.next == &g_hooks ? nullptr : g_hooks.next);
        g_hooks.next = nullptr;
    }
}

o_game* start_tutorial_on_screen(Scene& scene, std::string* error) {
    MissionArgs m;
    m.map = "Map_TUTORIAL";
    m.convoy = 1;
    RunState run = battle_run_rules().run;
    run.tutor_scenario_step = std::max(1, run.tutor_scenario_step);
    return start_battle_on_screen(scene, m, run, error);
}

o_game* start_run_battle_on_screen(Scene& scene, const MissionArgs& mission, std::string* error) {
    return start_battle_on_screen(scene, mission, battle_run_rules().run, error);
}

o_game* start_battle_on_screen(Scene& scene, const MissionArgs& mission, const RunState& run,
                               std::string* error) {
    // The poses and effects of earlier battles' kinds, not drawn for half a second: this
    // battle paints again those it shows.
    if (sprite_release_unseen(30) > 0) memory_trim();
    o_game* g = scene.create<o_game>("GUI_1", 0, 0);
    battle_ui_install(*g);
    create_battle_background(scene, *g);
    create_board_view(scene, *g);
    create_plan_display(scene, *g);
    if (!g->start_battle(mission, run, error)) {
        g->destroy();
        destroy_battle_screen(scene);
        return nullptr;
    }
    return g;
}

}  // namespace kv
