#pragma once
// Which fonts each language draws with, and their preparation.
//
// Plain fonts are faces of the platform's text drawing, each with a 2-pixel black outline.
// Rich-text fonts are baked by the rich-text renderer from a source font under a new name
// (callers write them into markup as "[" + name + "]"). The Chinese, Japanese and Korean fonts
// are large, so they are prepared only when their language is first chosen.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class PlainFont {
    thick,
    thin,
    thin_eu,
    thick_dys,
    thin_dys,
    thick_cn,
    thin_cn,
    thick_jp,
    thin_jp,
    thick_ko,
    thin_ko,
};

// The face behind a plain font: a fontconfig family (Debian's fonts-dejavu-core,
// fonts-opendyslexic and fonts-noto-cjk), bold or regular.
struct PlainFace {
    std::string_view family;
    bool bold;
};
PlainFace plain_font_face(PlainFont font);
// The name the platform's text drawing knows the plain font by ("plain_thick", ...).
std::string_view plain_font_name(PlainFont font);

// The five program-wide font choices.
struct FontChoice {
    PlainFont main_thin = PlainFont::thin;    // FontMain_thin
    PlainFont main_thick = PlainFont::thick;  // FontMain_thick
    std::string scrib_thin;                   // FontScrib_thin
    std::string scrib_thick;                  // FontScrib_thick
    std::string huge;                         // FontHuge: large shadowed captions

    bool operator==(const FontChoice&) const = default;
};

// The choices for a language and the dyslexia-friendly option, which has no effect in
// Chinese, Japanese and Korean. A number outside 0..11 gets the English choice.
FontChoice font_choice(int lang, bool dyslexic);

enum class BakeKind {
    outline,  // black, 8 directions, 2 px, smoothed
    shadow,   // black drop shadow 3 px right and down, alpha 0.8, glyph separation +1, smoothed
};

struct RichFontBake {
    std::string_view name;    // the new rich-text font
    std::string_view source;  // the font it is baked from
    PlainFont face;           // the face behind the source
    bool large;               // the source is the large (x5) size of the face
    BakeKind kind;
};

// Every rich-text bake, those of start-up first, then per CJK language.
const std::vector<RichFontBake>& rich_font_bakes();

// What the rich-text renderer must offer for the fonts to be prepared. The text renderer of
// the video layer implements it; tests record the calls.
class FontBackend {
  public:
    virtual ~FontBackend() = default;
    virtual void outline_plain(PlainFont font, double width) = 0;  // black outline
    virtual void bake(const RichFontBake& bake) = 0;
    virtual void set_space_glyph(std::string_view font, int line_height, int width) = 0;
    // Every glyph the font has from code 0 to last becomes `by` pixels narrower.
    virtual void tighten_glyphs(std::string_view font, char32_t last, int by) = 0;
    virtual void set_default_font(std::string_view font) = 0;
    virtual void make_sprite_font(std::string_view font, std::string_view sprite,
                                  char32_t first) = 0;
};

// The sprite fonts made at start-up: the name the program uses, the sprite, the first code.
struct SpriteFont {
    std::string_view font;
    std::string_view sprite;
    char32_t first;
};
const std::vector<SpriteFont>& sprite_fonts();

// The fonts of the program: which languages are prepared and what is chosen now.
class Fonts {
  public:
    // backend may be null (headless): choices are still made, nothing is baked.
    explicit Fonts(FontBackend* backend = nullptr) : backend_(backend) {}
    void set_backend(FontBackend* backend) { backend_ = backend; }

    // Prepares every font that does not belong to Chinese, Japanese or Korean; once, at start.
    void fonts_get_ready();
    // Prepares the fonts of lang if they are not yet, and sets the choices for lang and the
    // dyslexia-friendly option.
    void fonts_set_to_locale(int lang, bool dyslexic);
    // Prepares the fonts of one language if not yet done (the thanks screen needs the Chinese
    // fonts for its credits whatever the language).
    void prepare_language(int lang);

    bool ready(int lang) const;
    const std::vector<int>& fonts_ready() const { return fonts_ready_; }
    const FontChoice& choice() const { return choice_; }

  private:
    FontBackend* backend_;
    std::vector<int> fonts_ready_;  // one flag per language; 1 = its fonts are prepared
    FontChoice choice_ = font_choice(0, false);
};

// The program's fonts.
Fonts& program_fonts();

}  // namespace kv
