/*
 * Connects the application object's menu calls to the code that does the work: buttons go to the
 * free functions of the main menu, and particles, cursor and background to the shared menu_look
 * object. The class keeps no state of its own. Where a call needs the window's size, scale or
 * pointer, it reads them afresh and uses fixed values while the main object or engine does not
 * exist.
 */
#include "shell/menus/main_menu_links.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/services/env.h"
#include "shell/app_state.h"
#include "shell/menus/background.h"
#include "shell/menus/button.h"
#include "shell/menus/main_menu.h"
#include "shell/o_main.h"

namespace kv {

// The address is checked before it reaches open_url; a refused address and a failed opening each
// log their own line and return false.
bool open_community_page() {
    const std::string& url = app().community_page_url;
    if (!url_is_openable(url)) {
        log_warn("the community page in the settings is not a plain https address; not opened");
        return false;
    }
    if (!open_url(url)) {
        log_warn("the community page could not be opened");
        return false;
    }
    return true;
}

InstanceId MenuShellLinks::create_game_menu_button(Scene& scene) {
    return create_game_menu_button_instance(scene);
}

void MenuShellLinks::main_menu_create_buttons(Scene& scene) {
    // The kv:: prefix is needed: without it the name would find this member first, and the call
    // would repeat itself without end. The same holds for the three methods below.
    kv::main_menu_create_buttons(scene);
}

void MenuShellLinks::main_menu_destroy_buttons(Scene& scene) {
    kv::main_menu_destroy_buttons(scene);
}

void MenuShellLinks::main_menu_buttons_sprites_and_align(Scene& scene) {
    kv::main_menu_buttons_sprites_and_align(scene);
}

void MenuShellLinks::main_menu_buttons_sprites_and_align_promiser(Scene& scene) {
    kv::main_menu_buttons_sprites_and_align_promiser(scene);
}

void MenuShellLinks::create_menu_particles() {
    menu_look().create();
}

void MenuShellLinks::cursor_update() {
    const o_main* m = main_object();
    menu_look().cursor_update(m ? m->gui_scale : 1, app().mobile);
}

void MenuShellLinks::menu_sparks_update() {
    const o_main* m = main_object();
    // Without a main object the sparks are spread over an area of 1280 x 720.
    menu_look().sparks_update(m ? m->cur_width : 1280, m ? m->cur_height : 720);
}

void MenuShellLinks::cursor_sparkles_update() {
    const o_main* m = main_object();
    Engine* e = engine_ptr();
    menu_look().cursor_sparkles_update(m ? m->gui_scale : 1, e ? e->input().gui_mouse_x() : 0,
                                       e ? e->input().gui_mouse_y() : 0);
}

void MenuShellLinks::parallax_update(double& x_bg_offset, double& y_bg_offset) {
    menu_look().parallax_update(x_bg_offset, y_bg_offset);
}

void MenuShellLinks::draw_menu_background(double x_bg_offset, double y_bg_offset) {
    menu_look().draw_background(x_bg_offset, y_bg_offset);
}

void MenuShellLinks::draw_menu_particles() {
    menu_look().draw_particles();
}

}  // namespace kv
