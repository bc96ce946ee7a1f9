#include "shell/shell_links.h"

#include "platform/engine/scene.h"
#include "platform/video/sdl_video.h"
#include "shell/app_state.h"
#include "shell/locale.h"
#include "shell/o_steam.h"
#include "shell/rules_bridge.h"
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
AppWindow* g_window = nullptr;
ShellLinks* g_links = nullptr;
}  // namespace

AppWindow& app_window() {
    static AppWindow sdl;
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

// ---- the settings of a first start

void ShellLinks::load_settings() {
    const SharedValues v = shared_values();
    v.music_volume = 0.25;
    v.sound_volume = 0.75;
    v.katka_save_exists = 0;
    v.anim_speed_setting = 1;
    AppState& a = app();
    a.battle_on = 0;
    a.dyslexic = 0;
    a.easy_mode = 1;
    a.hints_enabled = 1;
    a.tutorial_started = 0;
    if (a.public_build) a.tutorial_finished = 0;
    a.survey_shown = 0;
    a.scrn_num = 0;
    if (const StoreClient* store = store_client()) {
        set_locale_from_settings(locale_never_chosen, *store);
    } else {
        set_locale_from_settings(locale_never_chosen, OfflineStoreClient("english"));
    }
}

void ShellLinks::load_screen_settings() {
    AppState& a = app();
    a.fullscreen = 1;
    a.windowed_width = 1280;
    a.windowed_height = 800;
    a.windowed_x = 100;
    a.windowed_y = 100;
}

// ---- stand-in objects

InstanceId ShellLinks::create_game_menu_button(Scene& scene) {
    return scene.create<o_gui_game_menu_button>("main_layer", 0, 0)->id();
}

void ShellLinks::main_menu_create_buttons(Scene& scene) {
    scene.create<o_main_menu_title>("main_menu", 0, 0);
}

void ShellLinks::main_menu_destroy_buttons(Scene& scene) {
    scene.destroy_all<o_main_menu_title>();
}

InstanceId ShellLinks::create_cheats(Scene& scene) {
    return scene.create<o_cheats>("GUI_1", 150, 150)->id();
}

}  // namespace kv
