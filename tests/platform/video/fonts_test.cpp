#include "platform/video/fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/video/draw.h"
#include "video_test_util.h"

namespace kv {
namespace {

TEST(FontLocate, CjkFacesAreTheLanguagesOwnNotTheCollectionDefault) {
    std::set<int> faces;
    std::string path;
    for (const char* family :
         {"Noto Sans CJK SC", "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK TC"}) {
        SCOPED_TRACE(family);
        const auto f = font_locate(family);
        if (!f) GTEST_SKIP() << "fonts-noto-cjk is not installed";
        EXPECT_EQ(font_face_index_for_family(f->path, family), f->face);
        if (path.empty()) path = f->path;
        EXPECT_EQ(f->path, path);  // one collection file
        faces.insert(f->face);
    }
    EXPECT_EQ(faces.size(), 4u);
}

// The font set loaded ahead on a worker answers as the one loaded on first use, and a
// shutdown while it loads, or a second load ahead, waits for it instead of losing it.
TEST(FontLocate, TheSetLoadedAheadAnswersAsTheOneLoadedOnUse) {
    fonts_shutdown();
    const auto on_use = font_locate("DejaVu Sans", true);
    if (!on_use) GTEST_SKIP() << "fonts-dejavu is not installed";
    fonts_shutdown();
    fonts_load_config_ahead();
    fonts_load_config_ahead();
    const auto ahead = font_locate("DejaVu Sans", true);
    ASSERT_TRUE(ahead.has_value());
    EXPECT_EQ(ahead->path, on_use->path);
    EXPECT_EQ(ahead->face, on_use->face);
    fonts_load_config_ahead();
    fonts_shutdown();
    EXPECT_EQ(font_locate("DejaVu Sans", true)->path, on_use->path);
}

TEST(FontLocate, MissingFamiliesAreRefusedNotSubstituted) {
    log_set_quiet(true);
    EXPECT_FALSE(font_locate("No Such Family 4711").has_value());
    EXPECT_EQ(font_add_family("t_missing", "No Such Family 4711", false, 20), kNoFont);
    log_set_quiet(false);
    EXPECT_EQ(font_face_index_for_family("/nonexistent.ttc", "x"), -1);
    // A font whose file cannot be opened measures as empty instead of failing.
    const FontId bad = font_add("t_bad_file", FontFile{"/nonexistent.ttf", 0}, 20);
    log_set_quiet(true);
    EXPECT_EQ(font_measure(bad, "abc").w, 0);
    EXPECT_EQ(font_line_height(bad), 0);
    log_set_quiet(false);
}

TEST(FontFallback, GlyphsTheFontLacksComeFromTheFallback) {
    const FontId dys = font_add_family("t_dys", "OpenDyslexic", false, 24);
    if (dys == kNoFont) GTEST_SKIP() << "fonts-opendyslexic is not installed";
    const FontId latin = testing_video::latin_font(24);
    ASSERT_NE(latin, kNoFont);
    ASSERT_FALSE(font_has_glyph(dys, U'Ж'));  // Latin only
    const int without = font_measure(dys, "Жук").w;
    font_set_fallback(dys, latin);
    const int with = font_measure(dys, "Жук").w;
    EXPECT_GT(with, without);  // the Cyrillic now has real advances
    EXPECT_EQ(font_measure(dys, "abc").w, font_measure(font_find("t_dys"), "abc").w);
    font_set_fallback(dys, dys);  // a loop onto itself is refused
    EXPECT_EQ(font_measure(dys, "Жук").w, without);
}

TEST(FontTuning, SpaceAndAdvancesChangeMeasurement) {
    const FontId base = testing_video::latin_font(22);
    ASSERT_NE(base, kNoFont);
    const FontId f = font_bake(font_name(base), "t_tuned", FontStyle{FontEffect::Outline, 2});
    ASSERT_NE(f, kNoFont);
    const int plain = font_measure(f, "a b c").w;
    font_set_space(f, 25, 9);
    const int spaced = font_measure(f, "a b c").w;
    EXPECT_EQ(spaced - plain, 2 * (9 - font_glyph_advance(base, U' ')));
    EXPECT_GE(font_line_height(f), 25);
    const int adv = font_glyph_advance(f, U'a');
    font_set_glyph_advance(f, U'a', adv - 2);
    EXPECT_EQ(font_glyph_advance(f, U'a'), adv - 2);
    EXPECT_EQ(font_measure(f, "a b c").w, spaced - 2);
    font_adjust_advance(f, -1);  // every other glyph one narrower
    EXPECT_EQ(font_measure(f, "a b c").w, spaced - 2 - 2);
    // The shadow bake spaces glyphs one pixel further.
    FontStyle sh;
    sh.effect = FontEffect::Shadow;
    sh.extra_separation = 1;
    const FontId s = font_bake(font_name(base), "t_tuned_shadow", sh);
    EXPECT_EQ(font_measure(s, "abcd").w, font_measure(base, "abcd").w + 4);
}

// The plain fonts and the rich-text bakes share files and sizes: each face is opened once,
// however many fonts measure and draw with it.
TEST(FontFaces, FontsOfOneFileAndSizeOpenItOnce) {
    testing_video::SoftwareTarget target(400, 60);
    ASSERT_TRUE(target.ok());
    const FontId base = testing_video::latin_font(23);
    ASSERT_NE(base, kNoFont);
    const std::size_t before = font_cache_stats().faces;
    font_measure(base, "abc");
    EXPECT_EQ(font_cache_stats().faces, before + 1);
    FontStyle sh;
    sh.effect = FontEffect::Shadow;
    sh.extra_separation = 1;
    const FontId outlined =
        font_bake(font_name(base), "t_once_outline", FontStyle{FontEffect::Outline, 2});
    const FontId shadowed = font_bake(font_name(base), "t_once_shadow", sh);
    const FontId again =
        font_bake(font_name(base), "t_once_outline_too", FontStyle{FontEffect::Outline, 2});
    for (FontId f : {outlined, shadowed, again}) {
        ASSERT_NE(f, kNoFont);
        EXPECT_GT(font_measure(f, "abc").w, 0);
        EXPECT_NE(font_text_texture(f, "abc"), nullptr);
    }
    // The face itself and its 2-pixel outline.
    EXPECT_EQ(font_cache_stats().faces, before + 2);
}

// Tightening a whole font at once measures and draws as tightening glyph by glyph did.
TEST(FontTuning, TighteningAFontEqualsTighteningEachGlyph) {
    testing_video::SoftwareTarget target(400, 60);
    ASSERT_TRUE(target.ok());
    const FontId dys = font_add_family("t_tight_src", "OpenDyslexic", false, 24);
    if (dys == kNoFont) GTEST_SKIP() << "fonts-opendyslexic is not installed";
    const FontId latin = testing_video::latin_font(24);
    ASSERT_NE(latin, kNoFont);
    constexpr char32_t kLast = 9999;
    const FontStyle outline{FontEffect::Outline, 2};
    FontId twins[2];
    for (int i = 0; i < 2; ++i) {
        twins[i] = font_bake("t_tight_src", "t_tight_" + std::to_string(i), outline);
        ASSERT_NE(twins[i], kNoFont);
        font_set_fallback(twins[i], latin);  // its Cyrillic stays as the fallback draws it
        font_set_space(twins[i], 25, 9);
        font_set_glyph_advance(twins[i], U'b', 20);  // set before: tightened from 20
    }
    for (char32_t cp = 0; cp <= kLast; ++cp) {
        if (font_has_glyph(twins[0], cp)) {
            font_set_glyph_advance(twins[0], cp, font_glyph_advance(twins[0], cp) - 2);
        }
    }
    font_tighten(twins[1], kLast, 2);
    for (char32_t cp = 0; cp <= kLast + 200; ++cp) {
        ASSERT_EQ(font_glyph_advance(twins[0], cp), font_glyph_advance(twins[1], cp))
            << static_cast<unsigned>(cp);
    }
    EXPECT_EQ(font_glyph_advance(twins[1], U'b'), 18);
    const std::vector<std::string> lines = {"Keep the line", "a b  c", "Жук и ёж", "x\u00e9\u0f00y",
                                            "\u2603\U0001F600"};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(font_measure(twins[0], line).w, font_measure(twins[1], line).w);
        std::vector<std::vector<std::uint8_t>> pixels;
        for (FontId f : twins) {
            SDL_Surface* s = target.surface();
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 40, 40, 255));
            draw_set_font(f);
            draw_text(4, 4, line);
            draw_flush();
            const auto* p = static_cast<const std::uint8_t*>(s->pixels);
            pixels.emplace_back(p, p + static_cast<std::size_t>(s->pitch) * s->h);
        }
        EXPECT_TRUE(pixels[0] == pixels[1]);
    }
    // Glyphs given an advance afterwards keep it.
    font_set_glyph_advance(twins[1], U'a', 3);
    EXPECT_EQ(font_glyph_advance(twins[1], U'a'), 3);
}

}  // namespace
}  // namespace kv
