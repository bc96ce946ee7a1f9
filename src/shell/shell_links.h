#pragma once
// What the application object needs of the layers around it: the window, the battle
// controller, the settings and progress files, the campaign's start-up repairs, the
// between-battle screens, the main menu, the developer panel and the menu presentation.
// Each is a virtual call with the least behaviour that keeps the program running; the layers
// that own the real thing install a subclass at start (set_shell_links).
#include <functional>
#include <string>

#include "platform/engine/instance.h"

namespace kv {

class Scene;

// The window as o_main tracks it. The default is the SDL window (which answers the configured
// size when there is none); tests install a fake.
class AppWindow {
  public:
    virtual ~AppWindow() = default;
    // 0 x 0 while the window is minimised.
    virtual int width();
    virtual int height();
    virtual int x();
    virtual int y();
    virtual bool fullscreen();
    virtual void set_fullscreen(bool on);
    virtual void set_size(int w, int h);
    virtual void set_position(int x, int y);
    virtual void center();
    virtual void set_cursor(const std::string& sprite);
};
AppWindow& app_window();
void set_app_window(AppWindow* w);  // null: the SDL window again; the caller keeps ownership

// The campaign's repairs of the stored quest table, which start-up runs in this order right
// after the progress is read; each left empty does nothing.
struct QuestRepairHooks {
    std::function<void()> check_after_demo;
    std::function<void()> fix_clear_duplicates;
    std::function<void()> add_for_dungeon_dlc;
};
QuestRepairHooks& quest_repair_hooks();

class ShellLinks {
  public:
    virtual ~ShellLinks() = default;

    // ---- the battle controller o_game
    // The controller when one exists and is active (a battle kept behind the menu is not).
    virtual Instance* battle(Scene& scene);
    virtual int battle_phase(const Instance& controller);
    // A board cell is selected (the phones' long tap does not count then).
    virtual bool battle_cell_selected(const Instance& controller) { return false; }
    // Destroys the controller, active or not, with the battle's board, units and interface.
    virtual void destroy_battle(Scene& scene);
    // The battle's part of the layout after a window change, for the clamped size w x h.
    virtual void gui_resize_battle(Scene& scene, double w, double h) {}

    // ---- settings and progress files. The stand-ins set the defaults of a first start.
    virtual void load_settings();
    virtual void load_screen_settings();
    virtual void load_global();
    virtual void save_settings();
    virtual void save_screen_settings();

    // ---- the campaign's start-up repairs of the quest table (by default those the campaign
    // put into quest_repair_hooks()), and the developer builds' progress (every hero,
    // experience and gold) set every frame
    virtual void quests_check_after_demo();
    virtual void quests_fix_clear_duplicates();
    virtual void quests_add_for_dungeon_dlc();
    virtual void dev_progress_every_frame() {}

    // ---- between-battle screens
    // Creates the hub o_meta_menu on "meta_screen" at (150, 150) for the screen meta_screen.
    virtual InstanceId create_meta_menu(Scene& scene) { return InstanceId::none(); }
    virtual void destroy_meta_menu(Scene& scene) {}
    virtual void destroy_quests_menu(Scene& scene) {}
    virtual void destroy_korvapedia_menu(Scene& scene) {}
    // On the way back to a remembered screen: the hand screen re-fits its items, the road
    // map rebuilds its nodes and then the shown mission's icons.
    virtual void meta_rebuild_on_return(Scene& scene) {}

    // ---- main menu and the in-game menu button
    virtual InstanceId create_game_menu_button(Scene& scene);
    virtual void main_menu_create_buttons(Scene& scene);
    virtual void main_menu_destroy_buttons(Scene& scene);
    virtual void main_menu_buttons_sprites_and_align(Scene& scene) {}
    virtual void main_menu_buttons_sprites_and_align_promiser(Scene& scene) {}
    // Detail cards shown between battles; the screens make them again when missing.
    virtual void destroy_detail_cards(Scene& scene) {}

    // ---- developer panel of non-public builds
    virtual InstanceId create_cheats(Scene& scene);

    // ---- menu presentation and the all-details overlay
    virtual void create_menu_particles() {}
    virtual void cursor_update() {}       // the plain cursor becomes the hand cursor
    virtual void menu_sparks_update() {}  // states "paused" and "meta"
    virtual void cursor_sparkles_update() {}
    virtual void parallax_update(double& x_bg_offset, double& y_bg_offset) {}
    virtual void draw_menu_background(double x_bg_offset, double y_bg_offset) {}
    virtual void draw_menu_particles() {}
    // A card with feature icons or the spell card is on screen (the overlay has something).
    virtual bool all_details_available(Scene& scene) { return false; }
    virtual void draw_all_details(double gui_scale) {}
};

ShellLinks& shell_links();
void set_shell_links(ShellLinks* links);  // null: the stand-ins; the caller keeps ownership

}  // namespace kv
