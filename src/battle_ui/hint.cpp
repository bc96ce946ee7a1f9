#include "battle_ui/hint.h"

namespace kv {

// Filled in with the hint boxes.
void draw_hint(const std::string& /*text*/, int /*more*/, std::uint32_t /*colour*/) {}
void draw_hint_picture(const std::string& /*text*/, const std::string& /*picture*/,
                       double /*scale*/) {}

}  // namespace kv
