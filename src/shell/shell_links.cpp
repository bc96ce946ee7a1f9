/*
 * Supplies the default behaviour behind the application's window and layer calls, and the
 * accessors that choose between it and an installed replacement. app_window() and shell_links()
 * return the installed object if there is one, otherwise a static default made on first use. The
 * defaults pass on to the window functions, the settings and progress functions, the optional
 * quest hooks or simple scene objects.
 */
#include "shell/shell_links.h"

#include "shell/saves/global.h"
#include "shell/saves/settings_file.h"

#include "platform/engine/scene.h"
#include "platform/video/sdl_video.h"
#include "shell/app_state.h"
#include "shell/text/locale.h"
#include "shell/o_steam.h"
#include "shell/rules_bridge.h"
#include "shell/dev_panel/dev_panel.h"
#include "shell/standin_objects.h"

namespace kv {

// ---- the SDL window

int AppWindow::width() {
    return window_get_minimised() ? 0 : window_get_width();
}
int AppWindow::height() {
    return window_get_minimised() ? 0 : window_get_height();
}
int AppWindow::x() {
    return window_get_x();
}
int AppWindow::y() {
    return window_get_y();
}
bool AppWindow::fullscreen() {
    return window_get_fullscreen();
}
void AppWindow::set_fullscreen(bool on) {
    window_set_fullscreen(on);
}
void AppWindow::set_size(int w, int h) {
    window_set_size(w, h);
}
void AppWindow::set_position(int x, int y) {
    window_set_position(x, y);
}
void AppWindow::center() {
    window_center();
}
void AppWindow::set_cursor(const std::string& sprite) {
    window_set_cursor(sprite);
}

namespace {
// Neither pointer owns its object: whoever installs one must set null again before destroying it,
// or the accessors would hand out a dangling reference.
AppWindow* g_window = nullptr;
ShellLinks* g_links = nullptr;
}  // namespace

AppWindow& app_window() {
    static AppWindow sdl;
    // Chosen anew on each call, so a reference kept across set_app_window still means the earlier
    // window.
    return g_window ? *g_window : sdl;
}

void set_app_window(AppWindow* w) {
    g_window = w;
}

ShellLinks& shell_links() {
    static ShellLinks standins;
    return g_links ? *g_links : standins;
}

void set_shell_links(ShellLinks* links) {
    g_links = links;
}

// ---- the settings and progress files

void ShellLinks::load_settings() { kv::load_settings(); }
// The kv:: prefix is needed: without it the name would find this member and call itself without
// end.
void ShellLinks::load_screen_settings() { kv::load_screen_settings(); }
void ShellLinks::load_global() { kv::load_global(); }
void ShellLinks::save_settings() { kv::save_settings(); }
void ShellLinks::save_screen_settings() { kv::save_screen_settings(); }

QuestRepairHooks& quest_repair_hooks() {
    static QuestRepairHooks hooks;
    return hooks;
}

void ShellLinks::quests_check_after_demo() {
    // Calling an empty std::function throws, hence the test before the call.
    if (quest_repair_hooks().check_after_demo) quest_repair_hooks().check_after_demo();
}
void ShellLinks::quests_fix_clear_duplicates() {
    if (quest_repair_hooks().fix_clear_duplicates) quest_repair_hooks().fix_clear_duplicates();
}
void ShellLinks::quests_add_for_dungeon_dlc() {
    if (quest_repair_hooks().add_for_dungeon_dlc) quest_repair_hooks().add_for_dungeon_dlc();
}

// ---- stand-in objects

InstanceId ShellLinks::create_game_menu_button(Scene& scene) {
    return scene.create<o_gui_game_menu_button>("main_layer", 0, 0)->id();
}

void ShellLinks::main_menu_create_buttons(Scene& scene) {
    scene.create<o_main_menu_title>("main_menu", 0, 0);
}

void ShellLinks::main_menu_destroy_buttons(Scene& scene) {
    // Removal goes by type, so no id from main_menu_create_buttons has to be kept.
    scene.destroy_all<o_main_menu_title>();
}

InstanceId ShellLinks::create_cheats(Scene& scene) {
    return scene.create<o_cheats>("GUI_1", 150, 150)->id();
}

}  // namespace kv
