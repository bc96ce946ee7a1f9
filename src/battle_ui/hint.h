#pragma once
// Hint boxes drawn beside the pointer, in screen space (call them from a GUI draw pass).
#include <cstdint>
#include <string>

namespace kv {

// A framed text box; `text` is already localised and may carry markup. `more` adds the
// "click for more" line; `colour` tints the border.
void draw_hint(const std::string& text, int more = 0, std::uint32_t colour = 0xFFFFFF);
// A wider box with the text and an animated picture under it; `scale` is before the GUI scale.
void draw_hint_picture(const std::string& text, const std::string& picture, double scale = 1);

}  // namespace kv
