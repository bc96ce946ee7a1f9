#pragma once
// The developer panel's reach into the battle's interface, the campaign and the between-battle
// screens, put into its hooks at start.

namespace kv {

// Fills dev_panel_hooks(). Idempotent.
void install_dev_panel_links();

}  // namespace kv
