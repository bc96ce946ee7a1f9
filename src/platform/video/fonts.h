#pragma once
// Fonts from the system's font packages (found through fontconfig), opened with SDL2_ttf, and
// rendered strings cached as textures. A rendered string is white with its black outline or
// shadow baked in, so any colour is applied when it is drawn and the cache ignores colours.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/video/canvas.h"

struct SDL_Texture;

namespace kv {

using FontId = int;
constexpr FontId kNoFont = -1;

struct FontFile {
    std::string path;
    int face = 0;  // face index inside a collection (.ttc)
};

// The file of a font family through fontconfig; for a collection, the face whose family name
// is the one asked for (the collection's default face may be another language's).
std::optional<FontFile> font_locate(const std::string& family, bool bold = false);
// Face index inside a collection whose family name equals family; -1 when none does.
int font_face_index_for_family(const std::string& path, const std::string& family);

enum class FontEffect { None, Outline, Shadow };
struct FontStyle {
    FontEffect effect = FontEffect::None;
    int outline_px = 2;
    int shadow_dx = 3, shadow_dy = 3;
    double shadow_alpha = 0.8;
    int extra_separation = 0;  // added to every glyph's advance
};

// Registers a font under a name (replacing a font of that name). Nothing is opened until the
// font is first measured or drawn.
FontId font_add(const std::string& name, const FontFile& file, int px_size, FontStyle style = {});
// font_locate + font_add; kNoFont when the family is not installed.
FontId font_add_family(const std::string& name, const std::string& family, bool bold, int px_size,
                       FontStyle style = {});
// A new named font from an existing one, with an outline or a shadow baked in.
FontId font_bake(const std::string& source, const std::string& new_name, FontStyle style);
FontId font_find(std::string_view name);  // kNoFont when unknown
const std::string& font_name(FontId f);
// Glyphs the font lacks are taken from the fallback (a chain is allowed; loops are ignored).
void font_set_fallback(FontId f, FontId fallback);
void font_set_space(FontId f, int line_height, int width);
void font_adjust_advance(FontId f, int delta);
bool font_has_glyph(FontId f, char32_t cp);

struct TextMetrics {
    int w = 0, h = 0;  // pen advance and line height
};
int font_line_height(FontId f);
// One line of text (line breaks are not interpreted here).
TextMetrics font_measure(FontId f, std::string_view utf8);

struct TextTexture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;    // texture size
    int ox = 0, oy = 0;  // texture position relative to the pen's top-left
    TextMetrics m;
};
// Rendered once, then served from an LRU cache; null when headless or for empty text.
const TextTexture* font_text_texture(FontId f, std::string_view utf8);

// Paints one line centred at (cx, cy) into a canvas, with a black outline of outline_px when
// above 0 (the sprite factory's glyphs). False when the font cannot be opened.
bool font_paint_centred(Canvas& canvas, FontId f, std::string_view utf8, double cx, double cy,
                        Colour fill, int outline_px, double alpha = 1);

// Per-glyph advance, as the rich-text fonts are tuned (0 when the font lacks the glyph).
int font_glyph_advance(FontId f, char32_t cp);
void font_set_glyph_advance(FontId f, char32_t cp, int advance);
// Every glyph the font itself has (not its fallback) from code 0 to last is drawn `by` pixels
// narrower than it measures now; glyph advances set later still win. Replaces an earlier
// tightening of the font.
void font_tighten(FontId f, char32_t last, int by);

struct FontCacheStats {
    std::size_t entries = 0, renders = 0, hits = 0;
    std::size_t bytes = 0;  // of the cached textures' pixels
    std::size_t faces = 0;  // faces opened: one per file, size and outline, whatever the fonts
};
FontCacheStats font_cache_stats();
void font_cache_set_limit(std::size_t entries);
// Loads fontconfig's set (it scans the font folders) on a worker while the window opens; the
// first font looked up waits for it.
void fonts_load_config_ahead();
void fonts_shutdown();  // closes every font and drops every name

}  // namespace kv
