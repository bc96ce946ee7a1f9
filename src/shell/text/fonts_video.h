#pragma once
// The fonts of the program on the platform's text drawing and rich-text renderer.
#include "shell/text/fonts_choice.h"

namespace kv {

// Registers plain fonts with fontconfig faces and bakes rich-text fonts through the platform's
// font layer. Thick text is drawn larger than thin text, and the large captions larger still.
class VideoFontBackend : public FontBackend {
  public:
    static constexpr int kThickPx = 28;
    static constexpr int kThinPx = 24;
    static constexpr int kLargePx = 72;

    void outline_plain(PlainFont font, double width) override;
    void bake(const RichFontBake& bake) override;
    void set_space_glyph(std::string_view font, int line_height, int width) override;
    void tighten_glyphs(std::string_view font, char32_t last, int by) override;
    void set_default_font(std::string_view font) override;
    void make_sprite_font(std::string_view font, std::string_view sprite, char32_t first) override;

    // Whether text in the font shows the character, from the font itself or its fallback.
    bool covers(std::string_view font, char32_t code);
};

// The program's backend; give it to program_fonts() once the video layer is up.
VideoFontBackend& video_font_backend();

}  // namespace kv
