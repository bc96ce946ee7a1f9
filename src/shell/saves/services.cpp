/*
 * Points the rules' save hooks at the shell's save functions and keeps the battle flag in app() as
 * exactly 0 or 1.
 */
#include "shell/saves/services.h"

#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/saves/settings_file.h"

namespace kv {

void install_save_services() {
    Services& s = services();
    s.save_katka = [] { save_katka(); };
    s.save_global = [] { save_global(); };
    s.save_settings = [] { save_settings(); };
    s.battle_on = [](int on) { app().battle_on = on != 0 ? 1 : 0; };
}

}  // namespace kv
