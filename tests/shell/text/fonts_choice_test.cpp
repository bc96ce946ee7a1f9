/*
 * Checks which fonts belong to a language number and the dyslexia option, and when those fonts get
 * prepared. font_choice is tested first as a plain mapping, then against rich_font_bakes, so that
 * no choice names a font that is never baked. The later tests drive a Fonts object whose requests
 * land in RecordingBackend, which logs them instead of drawing. With the fixture, fonts_get_ready
 * runs before the test body, and fonts_set_to_locale then adds what a newly chosen language still
 * lacks.
 */
#include "shell/text/fonts_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/text/locale.h"

namespace kv {
namespace {

using F = PlainFont;

TEST(FontChoice, PerLanguageAndDyslexiaOption) {
    struct Case {
        int lang;
        bool dys;
        F thin, thick;
        const char* scrib_thin;
        const char* scrib_thick;
        const char* huge;
    };
    // For languages 7, 8 and 9 both settings of the option give equal fonts. For 0 and 6 the
    // option swaps both cuts, for example FontThin_nodys for FontThin_dys. The two out-of-range
    // rows differ in the option, which shows that the fall back to English keeps it.
    const Case cases[] = {
        {0, false, F::thin, F::thick, "FontThin_nodys", "FontThick_nodys", "FontThickShadowed"},
        {6, false, F::thin, F::thick, "FontThin_nodys", "FontThick_nodys", "FontThickShadowed"},
        {0, true, F::thin_dys, F::thick_dys, "FontThin_dys", "FontThick_dys", "FontThickShadowed"},
        {6, true, F::thin_dys, F::thick_dys, "FontThin_dys", "FontThick_dys", "FontThickShadowed"},
        {7, false, F::thin_cn, F::thick_cn, "FontThinCN_nodys", "FontThickCN_nodys",
         "FontThickShadowedCN"},
        {7, true, F::thin_cn, F::thick_cn, "FontThinCN_nodys", "FontThickCN_nodys",
         "FontThickShadowedCN"},
        {8, false, F::thin_jp, F::thick_jp, "FontThinJP_nodys", "FontThickJP_nodys",
         "FontThickShadowedJP"},
        {8, true, F::thin_jp, F::thick_jp, "FontThinJP_nodys", "FontThickJP_nodys",
         "FontThickShadowedJP"},
        {9, false, F::thin_ko, F::thick_ko, "FontThinKO_nodys", "FontThickKO_nodys",
         "FontThickShadowedKO"},
        {9, true, F::thin_ko, F::thick_ko, "FontThinKO_nodys", "FontThickKO_nodys",
         "FontThickShadowedKO"},
        // Out of range draws as English.
        {999, false, F::thin, F::thick, "FontThin_nodys", "FontThick_nodys", "FontThickShadowed"},
        {-1, true, F::thin_dys, F::thick_dys, "FontThin_dys", "FontThick_dys", "FontThickShadowed"},
    };
    for (const Case& c : cases) {
        const FontChoice got = font_choice(c.lang, c.dys);
        SCOPED_TRACE(std::to_string(c.lang) + (c.dys ? " dyslexic" : ""));
        EXPECT_EQ(got.main_thin, c.thin);
        EXPECT_EQ(got.main_thick, c.thick);
        EXPECT_EQ(got.scrib_thin, c.scrib_thin);
        EXPECT_EQ(got.scrib_thick, c.scrib_thick);
        EXPECT_EQ(got.huge, c.huge);
    }
    // The other European languages use the European thin cut unless the option is on.
    for (int lang : {1, 2, 3, 4, 5, 10, 11}) {
        SCOPED_TRACE(lang);
        const FontChoice off = font_choice(lang, false);
        EXPECT_EQ(off.main_thin, F::thin_eu);
        EXPECT_EQ(off.main_thick, F::thick);
        EXPECT_EQ(off.scrib_thin, "FontThinEU_nodys");
        EXPECT_EQ(off.scrib_thick, "FontThick_nodys");
        EXPECT_EQ(off.huge, "FontThickShadowed");
        // Compares whole choices: with the option on, these languages lose their European cut and
        // get the same five fonts as English, so language 1 gives FontThin_dys.
        EXPECT_EQ(font_choice(lang, true), font_choice(0, true));
    }
}

TEST(FontChoice, EveryRichFontNamedByAChoiceIsBaked) {
    // Counts how often each name is baked. A map holds a key once, so the count() checks further
    // down only show that a name is present; a name baked twice shows up in the counts themselves.
    std::map<std::string, int> baked;
    for (const RichFontBake& b : rich_font_bakes()) ++baked[std::string(b.name)];
    for (const auto& [name, n] : baked) EXPECT_EQ(n, 1) << name;
    for (int lang = 0; lang < locale_count; ++lang) {
        for (bool dys : {false, true}) {
            const FontChoice c = font_choice(lang, dys);
            EXPECT_EQ(baked.count(c.scrib_thin), 1u) << c.scrib_thin;
            EXPECT_EQ(baked.count(c.scrib_thick), 1u) << c.scrib_thick;
            EXPECT_EQ(baked.count(c.huge), 1u) << c.huge;
        }
    }
}

// Records what the fonts ask of the renderer. Every font "has" the glyphs 32..126 with an
// advance of 10, less what the recorded tightenings take off.
class RecordingBackend : public FontBackend {
  public:
    void outline_plain(PlainFont font, double width) override {
        outlined.push_back(font);
        outline_width = width;
    }
    void bake(const RichFontBake& b) override { baked.emplace_back(b.name); }
    void set_space_glyph(std::string_view font, int line_height, int width) override {
        space[std::string(font)] = {line_height, width};
    }
    // Only logs the request; glyph_advance works out its effect later, which lets a test notice a
    // repeated request.
    void tighten_glyphs(std::string_view font, char32_t last, int by) override {
        tightened.push_back({std::string(font), last, by});
    }
    static bool has_glyph(char32_t code) { return code >= 32 && code <= 126; }
    // Starts at 10 and takes off every logged tightening that matches the font and reaches the
    // code, last included. One request by 2 gives 8 for 'a'; a second would give 6, which is how
    // repeated tightening becomes visible. A code without a glyph stays at 10.
    int glyph_advance(std::string_view font, char32_t code) const {
        int adv = 10;
        for (const Tightening& t : tightened) {
            if (t.font == font && code <= t.last && has_glyph(code)) adv -= t.by;
        }
        return adv;
    }
    void set_default_font(std::string_view font) override { default_font = font; }
    void make_sprite_font(std::string_view font, std::string_view, char32_t) override {
        sprite_fonts.emplace_back(font);
    }

    // Forgets bakes and outlines only. Spaces, tightenings, the default font and the sprite fonts
    // stay, so those still include what start-up recorded.
    void clear_log() {
        outlined.clear();
        baked.clear();
    }

    std::vector<PlainFont> outlined;
    double outline_width = 0;
    std::vector<std::string> baked;
    std::map<std::string, std::pair<int, int>> space;
    struct Tightening {
        std::string font;
        char32_t last;
        int by;
        bool operator==(const Tightening&) const = default;
    };
    std::vector<Tightening> tightened;
    std::string default_font;
    std::vector<std::string> sprite_fonts;
};

class FontsTest : public ::testing::Test {
  protected:
    void SetUp() override { fonts.fonts_get_ready(); }
    RecordingBackend backend;
    // Takes the address of backend, which has to be declared first so that it is built before
    // fonts and outlives it.
    Fonts fonts{&backend};
};

TEST_F(FontsTest, StartUpPreparesEverythingButChineseJapaneseAndKorean) {
    // The comparison includes the order of the calls, so preparing the same fonts in another order
    // fails here.
    EXPECT_EQ(backend.baked,
              (std::vector<std::string>{"FontThinEU_nodys", "FontThick_nodys", "FontThin_nodys",
                                        "FontThick_dys", "FontThin_dys", "FontThickShadowed",
                                        "FontThickShadowed_small"}));
    EXPECT_EQ(backend.outlined,
              (std::vector<PlainFont>{F::thick, F::thin, F::thin_eu, F::thick_dys, F::thin_dys}));
    EXPECT_DOUBLE_EQ(backend.outline_width, 2.0);
    EXPECT_EQ(backend.default_font, "FontThin_nodys");
    EXPECT_EQ(backend.sprite_fonts.size(), 5u);
    for (int lang = 0; lang < locale_count; ++lang) {
        EXPECT_EQ(fonts.ready(lang), lang < 7 || lang > 9) << lang;
    }
}

TEST_F(FontsTest, ThinFontsGetTheirSpaceAndTighterAdvances) {
    // Each pair is line height, then width. Indexing the map adds a zero pair for a font that was
    // never set, so a missing request fails as a mismatch.
    EXPECT_EQ(backend.space["FontThin_nodys"], std::make_pair(25, 9));
    EXPECT_EQ(backend.space["FontThinEU_nodys"], std::make_pair(25, 9));
    EXPECT_EQ(backend.space["FontThin_dys"], std::make_pair(25, 10));
    EXPECT_EQ(backend.glyph_advance("FontThin_nodys", U'a'), 8);
    EXPECT_EQ(backend.glyph_advance("FontThinEU_nodys", U'a'), 8);
    EXPECT_EQ(backend.glyph_advance("FontThin_dys", U'a'), 9);
    EXPECT_EQ(backend.glyph_advance("FontThick_nodys", U'a'), 10);  // thick fonts untouched
    // Each glyph is tightened once, not once per pass.
    EXPECT_EQ(backend.glyph_advance("FontThin_nodys", U'~'), 8);
    // Every glyph from code 0 to 9999, one request per font.
    using T = RecordingBackend::Tightening;
    EXPECT_EQ(backend.tightened, (std::vector<T>{{"FontThin_nodys", 9999, 2},
                                                 {"FontThin_dys", 9999, 1},
                                                 {"FontThinEU_nodys", 9999, 2}}));
}

TEST_F(FontsTest, ChineseFontsArePreparedOnlyWhenFirstChosen) {
    backend.clear_log();
    fonts.fonts_set_to_locale(lang_german, false);
    EXPECT_TRUE(backend.baked.empty());

    fonts.fonts_set_to_locale(lang_chinese, false);
    EXPECT_EQ(backend.baked, (std::vector<std::string>{"FontThickCN_nodys", "FontThinCN_nodys",
                                                       "FontThickShadowedCN"}));
    EXPECT_EQ(backend.outlined, (std::vector<PlainFont>{F::thick_cn, F::thin_cn}));
    EXPECT_EQ(backend.space["FontThinCN_nodys"], std::make_pair(25, 9));
    // The Chinese thin font gets a space width but no tightening, so the advance stays at the full
    // 10.
    EXPECT_EQ(backend.glyph_advance("FontThinCN_nodys", U'a'), 10);
    EXPECT_TRUE(fonts.ready(lang_chinese));
    EXPECT_EQ(fonts.choice().scrib_thin, "FontThinCN_nodys");

    backend.clear_log();
    fonts.fonts_set_to_locale(lang_english, false);
    // Coming back with the option on still asks for nothing: the language is ready and its fonts
    // don't depend on the option.
    fonts.fonts_set_to_locale(lang_chinese, true);
    EXPECT_TRUE(backend.baked.empty());
    EXPECT_TRUE(backend.outlined.empty());
    EXPECT_FALSE(fonts.ready(lang_japanese));
    EXPECT_FALSE(fonts.ready(lang_korean));
}

TEST_F(FontsTest, EachCjkLanguagePreparesOnlyItsOwnFonts) {
    const struct {
        int lang;
        std::vector<std::string> bakes;
    } cases[] = {
        {lang_japanese, {"FontThickJP_nodys", "FontThinJP_nodys", "FontThickShadowedJP"}},
        {lang_korean, {"FontThickKO_nodys", "FontThinKO_nodys", "FontThickShadowedKO"}},
        {lang_chinese, {"FontThickCN_nodys", "FontThinCN_nodys", "FontThickShadowedCN"}},
    };
    // All cases run on one Fonts object, so fonts prepared for an earlier language are still
    // there; clearing the log each time leaves just the requests of the current one.
    for (const auto& c : cases) {
        backend.clear_log();
        fonts.fonts_set_to_locale(c.lang, false);
        EXPECT_EQ(backend.baked, c.bakes) << c.lang;
    }
}

TEST_F(FontsTest, DyslexiaOptionSwitchesFontsOutsideCjkOnly) {
    fonts.fonts_set_to_locale(lang_japanese, false);
    // Held by value, so it still shows the earlier choice after the next call.
    const FontChoice japanese = fonts.choice();
    fonts.fonts_set_to_locale(lang_japanese, true);
    EXPECT_EQ(fonts.choice(), japanese);

    fonts.fonts_set_to_locale(lang_french, true);
    EXPECT_EQ(fonts.choice().scrib_thin, "FontThin_dys");
    EXPECT_EQ(fonts.choice().scrib_thick, "FontThick_dys");
    EXPECT_EQ(fonts.choice().main_thin, F::thin_dys);
    fonts.fonts_set_to_locale(lang_french, false);
    EXPECT_EQ(fonts.choice().scrib_thin, "FontThinEU_nodys");
}

TEST(Fonts, HeadlessStillChoosesAndMarksLanguagesReady) {
    Fonts fonts;  // no renderer
    fonts.fonts_get_ready();
    fonts.fonts_set_to_locale(lang_korean, false);
    // Readiness is tracked by Fonts itself, so it changes even when there is no renderer to do the
    // baking.
    EXPECT_TRUE(fonts.ready(lang_korean));
    EXPECT_EQ(fonts.choice().huge, "FontThickShadowedKO");
    // A language number from nowhere neither crashes nor prepares anything.
    fonts.fonts_set_to_locale(999, false);
    fonts.fonts_set_to_locale(-3, true);
    // Shows the result of the last call alone: -3 falls back to English and keeps the option
    // passed with it.
    EXPECT_EQ(fonts.choice(), font_choice(0, true));
    EXPECT_FALSE(fonts.ready(999));
}

TEST(Fonts, ChoosingBeforeStartUpPreparationIsSafe) {
    RecordingBackend backend;
    Fonts fonts(&backend);
    fonts.fonts_set_to_locale(lang_chinese, false);
    EXPECT_TRUE(fonts.ready(lang_chinese));
    // Exactly the three Chinese fonts: choosing a language does not bring in the start-up set.
    EXPECT_EQ(backend.baked.size(), 3u);
}

TEST(Fonts, PlainFontsHaveFacesAndDistinctNames) {
    std::set<std::string> names;
    // The list is written by hand, so a new font has to be added here to be checked.
    for (F f : {F::thick, F::thin, F::thin_eu, F::thick_dys, F::thin_dys, F::thick_cn, F::thin_cn,
                F::thick_jp, F::thin_jp, F::thick_ko, F::thin_ko}) {
        EXPECT_FALSE(plain_font_face(f).family.empty());
        EXPECT_TRUE(names.insert(std::string(plain_font_name(f))).second) << plain_font_name(f);
    }
    EXPECT_NE(plain_font_face(F::thin_cn).family, plain_font_face(F::thin_jp).family);
    EXPECT_NE(plain_font_face(F::thin_jp).family, plain_font_face(F::thin_ko).family);
    EXPECT_TRUE(plain_font_face(F::thick_dys).bold);
    EXPECT_FALSE(plain_font_face(F::thin_dys).bold);
}

}  // namespace
}  // namespace kv
