#pragma once
// Connects the rules' save hooks to the shell's files.

namespace kv {

// Fills services().save_katka, save_global and save_settings, and battle_on (the settings
// flag a battle sets while it runs). The battle snapshot (save_cells) belongs to the snapshot
// code and is left as it is.
void install_save_services();

}  // namespace kv
