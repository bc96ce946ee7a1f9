#pragma once
// Our rich-text renderer for the inline markup texts carry: font names ("[FontThin_nodys]"),
// colours ("[c_red]" ... "[/c]", "[#FF8000]"), "[scale,1.5]", "[alpha,0.5]", inline sprites
// ("[s_heart]", "[s_heart,2]" for a frame), alignment ("[fa_center]", "[fa_bottom]"), effects
// ("[shake]", "[wave]", "[wheel]", "[pulse]", "[blink]", "[rainbow]", "[cycle,h1,h2]", each
// closed by "[/shake]" and so on) and "[/]" to reset all. A text is parsed once and its layout
// kept; a tag that is unknown or not closed by "]" is drawn as the text it is.
#include <string>
#include <string_view>
#include <vector>

#include "platform/video/colour.h"
#include "platform/video/draw.h"
#include "platform/video/fonts.h"
#include "platform/video/sprites.h"

namespace kv {

enum RichEffect : unsigned {
    fx_none = 0,
    fx_shake = 1,
    fx_wave = 2,
    fx_wheel = 4,
    fx_pulse = 8,
    fx_blink = 16,
    fx_rainbow = 32,
    fx_cycle = 64,
};

struct RichStyle {
    FontId font = kNoFont;
    int sprite_font = -1;  // index of a sprite font, -1 for a normal font
    double scale = 1, alpha = 1;
    bool has_colour = false;
    Colour colour = c_white;
    unsigned effects = fx_none;
    double cycle_a = 0, cycle_b = 255;  // hue range of [cycle]
    bool operator==(const RichStyle&) const = default;
};

struct RichItem {
    enum class Kind { text, sprite, line_break } kind = Kind::text;
    std::string str;  // text: UTF-8
    SpriteId sprite = kNoSpriteId;
    int frame = 0;
    RichStyle style;
};

struct RichParsed {
    std::vector<RichItem> items;
    bool has_halign = false, has_valign = false;
    HAlign halign = fa_left;
    VAlign valign = fa_top;
};
RichParsed rich_parse(std::string_view markup, FontId default_font);

// One placed piece of a laid-out text, relative to the text's top-left.
struct RichPiece {
    RichItem::Kind kind = RichItem::Kind::text;
    std::string str;
    SpriteId sprite = kNoSpriteId;
    int frame = 0;
    RichStyle style;
    double x = 0, y = 0, w = 0, h = 0;
    int index = 0;  // character position in the text (effects vary along it)
};
struct RichLine {
    double y = 0, w = 0, h = 0;
    std::vector<RichPiece> pieces;
};
struct RichLayout {
    std::vector<RichLine> lines;
    double w = 0, h = 0;
    HAlign halign = fa_left;
    VAlign valign = fa_top;
    bool has_halign = false, has_valign = false;
};
// wrap_width <= 0: no wrapping (only "\n" breaks lines).
RichLayout rich_layout(const RichParsed& parsed, double wrap_width);

struct RichOptions {
    FontId font = kNoFont;  // kNoFont: the default font
    double wrap_width = -1;
    HAlign halign = fa_left;  // markup alignment wins
    VAlign valign = fa_top;
    double xscale = 1, yscale = 1;
    Colour colour = c_white;  // colour of text with no colour tag
    double alpha = 1;
};

void rich_set_default_font(FontId f);
FontId rich_get_default_font();
// Sprite fonts: the sprite's frames are the glyphs of consecutive codes from `first`.
void rich_add_sprite_font(const std::string& name, std::string_view sprite, char32_t first,
                          int separation = 0);

struct RichSize {
    double w = 0, h = 0;
};
RichSize rich_measure(std::string_view markup, const RichOptions& opt = {});
void rich_draw(double x, double y, std::string_view markup, const RichOptions& opt = {});
// Effects move with this clock (frames); the video backend advances it once per frame.
void rich_advance_time(double frames = 1);
void rich_set_time(double frames);
void rich_cache_clear();
std::size_t rich_cache_size();

}  // namespace kv
