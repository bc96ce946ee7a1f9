/*
 * Decides which fonts a language draws with and drives a FontBackend to prepare them. Start-up
 * runs fonts_get_ready(), which bakes the non-CJK fonts and marks the three CJK languages as not
 * ready; choosing a language then goes through prepare_language() and font_choice(). The bake
 * table links the two halves: choices carry font names, and find_bake() turns a name into the row
 * the backend needs. Without a backend the flags and choices still change in the same way.
 */
#include "shell/text/fonts_choice.h"

#include "shell/text/locale.h"

namespace kv {

namespace {

constexpr double kPlainOutline = 2.0;
constexpr int kSpaceLineHeight = 25;
// Upper end of the code range given to tighten_glyphs(), which counts from 0.
constexpr char32_t kLastTunedCode = 9999;

bool is_cjk(int lang) {
    return lang == lang_chinese || lang == lang_japanese || lang == lang_korean;
}

// The fonts of one CJK language.
struct CjkFonts {
    PlainFont thick, thin;
    std::string_view scrib_thick, scrib_thin, huge;
};

// Every number other than Japanese or Korean lands on the Chinese set, so callers check is_cjk()
// first. The views refer to string literals and stay valid after the call.
CjkFonts cjk_fonts(int lang) {
    switch (lang) {
        case lang_japanese:
            return {PlainFont::thick_jp, PlainFont::thin_jp, "FontThickJP_nodys",
                    "FontThinJP_nodys", "FontThickShadowedJP"};
        case lang_korean:
            return {PlainFont::thick_ko, PlainFont::thin_ko, "FontThickKO_nodys",
                    "FontThinKO_nodys", "FontThickShadowedKO"};
        default:
            return {PlainFont::thick_cn, PlainFont::thin_cn, "FontThickCN_nodys",
                    "FontThinCN_nodys", "FontThickShadowedCN"};
    }
}

// Exact match by name, null when no row has it. Callers dereference the result at once, so each
// name used in cjk_fonts() and fonts_get_ready() must be a row of rich_font_bakes(); rename them
// together.
const RichFontBake* find_bake(std::string_view name) {
    for (const RichFontBake& b : rich_font_bakes()) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

}  // namespace

PlainFace plain_font_face(PlainFont font) {
    switch (font) {
        case PlainFont::thick:
            return {"DejaVu Sans", true};
        case PlainFont::thin:
            return {"DejaVu Sans", false};
        // The condensed cut keeps long German and Polish words on the cards.
        case PlainFont::thin_eu:
            return {"DejaVu Sans Condensed", false};
        case PlainFont::thick_dys:
            return {"OpenDyslexic", true};
        case PlainFont::thin_dys:
            return {"OpenDyslexic", false};
        case PlainFont::thick_cn:
            return {"Noto Sans CJK SC", true};
        case PlainFont::thin_cn:
            return {"Noto Sans CJK SC", false};
        case PlainFont::thick_jp:
            return {"Noto Sans CJK JP", true};
        case PlainFont::thin_jp:
            return {"Noto Sans CJK JP", false};
        case PlainFont::thick_ko:
            return {"Noto Sans CJK KR", true};
        case PlainFont::thin_ko:
            return {"Noto Sans CJK KR", false};
    }
    // Reached only by a value outside the enumerators. Having no default case lets compilers warn
    // when a new font is added without a face.
    return {"DejaVu Sans", false};
}

// These names are registry keys: the video backend registers the outlined fonts under them and the
// menu title looks them up, so they must differ from each other.
std::string_view plain_font_name(PlainFont font) {
    switch (font) {
        case PlainFont::thick:
            return "plain_thick";
        case PlainFont::thin:
            return "plain_thin";
        case PlainFont::thin_eu:
            return "plain_thin_eu";
        case PlainFont::thick_dys:
            return "plain_thick_dys";
        case PlainFont::thin_dys:
            return "plain_thin_dys";
        case PlainFont::thick_cn:
            return "plain_thick_cn";
        case PlainFont::thin_cn:
            return "plain_thin_cn";
        case PlainFont::thick_jp:
            return "plain_thick_jp";
        case PlainFont::thin_jp:
            return "plain_thin_jp";
        case PlainFont::thick_ko:
            return "plain_thick_ko";
        case PlainFont::thin_ko:
            return "plain_thin_ko";
    }
    return "plain_thin";
}

FontChoice font_choice(int lang, bool dyslexic) {
    FontChoice c;
    if (is_cjk(lang)) {
        const CjkFonts f = cjk_fonts(lang);
        c.main_thin = f.thin;
        c.main_thick = f.thick;
        c.scrib_thin = f.scrib_thin;
        c.scrib_thick = f.scrib_thick;
        c.huge = f.huge;
        return c;
    }
    // English and Russian use the plain thin font; the other European languages its
    // European cut. Anything unknown draws as English.
    const bool european = lang >= lang_german && lang <= lang_turkish && lang != lang_russian;
    // One caption font serves all non-CJK languages; the dyslexic option below changes only the
    // main and scrib pairs.
    c.huge = "FontThickShadowed";
    if (dyslexic) {
        // The option wins over the European cut: German with it on gets thin_dys, with it off
        // thin_eu.
        c.main_thin = PlainFont::thin_dys;
        c.main_thick = PlainFont::thick_dys;
        c.scrib_thin = "FontThin_dys";
        c.scrib_thick = "FontThick_dys";
    } else {
        c.main_thin = european ? PlainFont::thin_eu : PlainFont::thin;
        c.main_thick = PlainFont::thick;
        c.scrib_thin = european ? "FontThinEU_nodys" : "FontThin_nodys";
        c.scrib_thick = "FontThick_nodys";
    }
    return c;
}

const std::vector<RichFontBake>& rich_font_bakes() {
    using K = BakeKind;
    using F = PlainFont;
    // Rows sharing a source, such as FontThick_nodys and FontThickShadowed_small with
    // Font14_non_sdf, must agree on face and size, because the video backend registers a source at
    // its first bake and reuses it afterwards. The vector is constant and lives until exit, so
    // pointers from find_bake() stay valid.
    static const std::vector<RichFontBake> bakes = {
        {"FontThick_nodys", "Font14_non_sdf", F::thick, false, K::outline},
        {"FontThin_nodys", "Font16_non_sdf", F::thin, false, K::outline},
        {"FontThick_dys", "Font17_non_sdf", F::thick_dys, false, K::outline},
        {"FontThin_dys", "Font18_non_sdf", F::thin_dys, false, K::outline},
        {"FontThinEU_nodys", "Font_EU_thin_non_sdf", F::thin_eu, false, K::outline},
        {"FontThickShadowed", "Font14x5", F::thick, true, K::shadow},
        {"FontThickShadowed_small", "Font14_non_sdf", F::thick, false, K::shadow},
        {"FontThickCN_nodys", "Font_CN_thick_non_sdf", F::thick_cn, false, K::outline},
        {"FontThinCN_nodys", "Font_CN_thin_non_sdf", F::thin_cn, false, K::outline},
        {"FontThickShadowedCN", "Font_CN_thick_x5", F::thick_cn, true, K::shadow},
        {"FontThickJP_nodys", "Font_JP_thick_non_sdf", F::thick_jp, false, K::outline},
        {"FontThinJP_nodys", "Font_JP_thin_non_sdf", F::thin_jp, false, K::outline},
        {"FontThickShadowedJP", "Font_JP_thick_x5", F::thick_jp, true, K::shadow},
        {"FontThickKO_nodys", "Font_KO_thick_non_sdf", F::thick_ko, false, K::outline},
        {"FontThinKO_nodys", "Font_KO_thin_non_sdf", F::thin_ko, false, K::outline},
        {"FontThickShadowedKO", "Font_KO_thick_x5", F::thick_ko, true, K::shadow},
    };
    return bakes;
}

const std::vector<SpriteFont>& sprite_fonts() {
    static const std::vector<SpriteFont> fonts = {
        {"FontMain_small_digits", "sFontSmallDigits", U'0'},
        {"FontMain_pixel_x1", "sFontMain1", U' '},
        {"FontMain_pixel_x3", "sFontMain3", U' '},
        {"FontMain_pixel_x5", "sFontMain5", U' '},
        {"FontMain_pixel_x10", "sFontMain10", U' '},
    };
    return fonts;
}

void Fonts::fonts_get_ready() {
    // Marks every language ready, then clears the three CJK ones. A second run would also forget
    // CJK languages prepared in the meantime.
    fonts_ready_.assign(locale_count, 1);
    fonts_ready_[lang_chinese] = 0;
    fonts_ready_[lang_japanese] = 0;
    fonts_ready_[lang_korean] = 0;
    // The flags are already set here, so ready() gives the same answers when running headless.
    if (!backend_) return;
    FontBackend& b = *backend_;

    for (PlainFont f : {PlainFont::thick, PlainFont::thin, PlainFont::thin_eu, PlainFont::thick_dys,
                        PlainFont::thin_dys}) {
        b.outline_plain(f, kPlainOutline);
    }
    for (std::string_view name : {"FontThinEU_nodys", "FontThick_nodys", "FontThin_nodys",
                                  "FontThick_dys", "FontThin_dys"}) {
        b.bake(*find_bake(name));
    }
    // Space and tightening calls address a font by its baked name, so they have to follow the
    // bakes above.
    b.set_space_glyph("FontThin_nodys", kSpaceLineHeight, 9);
    b.set_space_glyph("FontThinEU_nodys", kSpaceLineHeight, 9);
    b.set_space_glyph("FontThin_dys", kSpaceLineHeight, 10);

    // The thin fonts run wide at the card sizes; tighten every glyph they have.
    b.tighten_glyphs("FontThin_nodys", kLastTunedCode, 2);
    b.tighten_glyphs("FontThin_dys", kLastTunedCode, 1);
    b.tighten_glyphs("FontThinEU_nodys", kLastTunedCode, 2);

    // Also after the bakes: the video backend ignores a default font whose name it cannot find.
    b.set_default_font("FontThin_nodys");
    for (const SpriteFont& s : sprite_fonts()) b.make_sprite_font(s.font, s.sprite, s.first);
    b.bake(*find_bake("FontThickShadowed"));
    b.bake(*find_bake("FontThickShadowed_small"));
}

bool Fonts::ready(int lang) const {
    // A negative number, one past the end, or any number while the vector is still empty counts as
    // not ready. The sign check comes first because the cast would turn -1 into a huge index.
    if (lang < 0 || static_cast<std::size_t>(lang) >= fonts_ready_.size()) return false;
    return fonts_ready_[static_cast<std::size_t>(lang)] != 0;
}

// Works at most once per language, since the flag set at the end stops later calls at the first
// check. The flag is set without a backend too, so a backend has to be attached before a language
// is first prepared.
void Fonts::prepare_language(int lang) {
    // Only the CJK languages are prepared on demand; the others come with start-up.
    if (!is_cjk(lang) || ready(lang)) return;
    // Covers a call made before fonts_get_ready() has sized the vector; without it the write at
    // the end would be out of range. Added flags start at 0.
    if (fonts_ready_.size() < static_cast<std::size_t>(locale_count)) {
        fonts_ready_.resize(locale_count, 0);
    }
    if (backend_) {
        FontBackend& b = *backend_;
        const CjkFonts f = cjk_fonts(lang);
        b.outline_plain(f.thick, kPlainOutline);
        b.outline_plain(f.thin, kPlainOutline);
        b.bake(*find_bake(f.scrib_thick));
        b.bake(*find_bake(f.scrib_thin));
        // Only the thin rich font gets a fixed space; the thick and caption fonts keep the one
        // they were baked with.
        b.set_space_glyph(f.scrib_thin, kSpaceLineHeight, 9);
        b.bake(*find_bake(f.huge));
    }
    fonts_ready_[static_cast<std::size_t>(lang)] = 1;
}

// Prepares first, so the names in the new choice already exist when drawing uses them. For a
// non-CJK language the first call returns at once and just the choice changes.
void Fonts::fonts_set_to_locale(int lang, bool dyslexic) {
    prepare_language(lang);
    choice_ = font_choice(lang, dyslexic);
}

// Built on first use with a null backend, so set_backend() must come before fonts_get_ready() for
// anything to be baked.
Fonts& program_fonts() {
    static Fonts fonts;
    return fonts;
}

}  // namespace kv
