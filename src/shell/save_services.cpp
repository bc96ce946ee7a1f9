/*
 * Points the rules' save services at the shell's own functions, and reduces battle_on to 0 or 1
 * for the application state.
 */
#include "shell/save_services.h"

#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/save_global.h"
#include "shell/save_katka.h"
#include "shell/settings_file.h"

namespace kv {

void install_save_services() {
    Services& s = services();
    s.save_katka = [] { save_katka(); };
    s.save_global = [] { save_global(); };
    s.save_settings = [] { save_settings(); };
    s.battle_on = [](int on) { app().battle_on = on != 0 ? 1 : 0; };
}

}  // namespace kv
