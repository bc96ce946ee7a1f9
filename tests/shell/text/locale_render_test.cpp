// A line of the shipped table drawn in each of the twelve languages with the fonts chosen for
// it: every character has a glyph (no empty boxes) and every line leaves ink. The picture is
// written to the build folder as locale_lines.png.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/utf8.h"
#include "platform/video/richtext.h"
#include "platform/video/video_test_util.h"
#include "shell/menus/main_menu_art.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/fonts_video.h"
#include "shell/text/locale.h"

namespace kv {
namespace {

using testing_video::SoftwareTarget;

// Keys whose texts use most of each script's letters: accents, Polish and Turkish letters,
// Cyrillic, Hanzi, kana and Hangul.
const char* kLineKeys[] = {"thanks_for_playing", "unit_dragon_green",
                           "Bring your convoy here to complete your mission"};

std::string line_of(const LocaleTable& table, int lang) {
    std::string line;
    for (const char* key : kLineKeys) {
        if (!line.empty()) line += "  ";
        line += table.text(key, lang);
    }
    return line;
}

class LocaleRender : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(table_.load_file(std::string(KORVANE_DATA_DIR) + "/locale.csv"));
        fonts_.fonts_get_ready();
    }
    LocaleTable table_;
    Fonts fonts_{&video_font_backend()};
};

TEST_F(LocaleRender, EveryCharacterOfEveryLanguageHasAGlyph) {
    for (int lang = 0; lang < locale_count; ++lang) {
        for (bool dyslexic : {false, true}) {
            fonts_.fonts_set_to_locale(lang, dyslexic);
            const FontChoice& c = fonts_.choice();
            // Every text of the table, not just the drawn line.
            for (const std::string& key : table_.keys()) {
                const std::string text = table_.text(key, lang);
                for (char32_t cp : utf8::decode(text)) {
                    if (cp == U' ') continue;
                    for (const std::string& font : {c.scrib_thin, c.scrib_thick, c.huge}) {
                        ASSERT_TRUE(video_font_backend().covers(font, cp))
                            << font << " lacks U+" << std::hex << static_cast<unsigned>(cp)
                            << " of '" << key << "' in " << language_name(lang)
                            << (dyslexic ? " (dyslexia-friendly)" : "");
                    }
                }
            }
        }
    }
}

TEST_F(LocaleRender, DrawsALineInEachLanguage) {
    constexpr int kW = 1600, kRow = 56, kH = kRow * locale_count + 20;
    SoftwareTarget target(kW, kH);
    ASSERT_TRUE(target.ok());
    SDL_Renderer* r = video_renderer();
    SDL_SetRenderDrawColor(r, 30, 34, 44, 255);
    SDL_RenderClear(r);

    for (int lang = 0; lang < locale_count; ++lang) {
        fonts_.fonts_set_to_locale(lang, false);
        const FontChoice& c = fonts_.choice();
        const std::string markup = "[" + c.scrib_thin + "]" + line_of(table_, lang);
        rich_draw(16, 10 + lang * kRow, markup);
    }
    SDL_RenderPresent(r);
    const std::string png = std::string(KORVANE_BINARY_DIR) + "/locale_lines.png";
    EXPECT_EQ(IMG_SavePNG(target.surface(), png.c_str()), 0) << IMG_GetError();

    // Each row holds light glyph pixels across a good part of its width.
    for (int lang = 0; lang < locale_count; ++lang) {
        int light = 0, rightmost = 0;
        for (int y = 10 + lang * kRow; y < 10 + (lang + 1) * kRow - 8; ++y) {
            for (int x = 0; x < kW; ++x) {
                const auto px = target.at(x, y);
                if (px.r > 200 && px.g > 200 && px.b > 200) {
                    ++light;
                    rightmost = std::max(rightmost, x);
                }
            }
        }
        EXPECT_GT(light, 400) << language_name(lang);
        EXPECT_GT(rightmost, 300) << language_name(lang);
    }
}

// The main menu's upright "Settings" caption at its right edge, drawn as the menu draws it in
// each language and font style: its ink stays on the screen (none past the right edge, the
// target being wider than the menu) and clear of the settings buttons, even at their hovered
// size (the disc is 200 pixels at 1.23 x 0.33, and 1.25 times that while hovered, at
// W - 90).
TEST_F(LocaleRender, SettingsCaptionFitsTheRightEdgeInEveryLanguage) {
    constexpr int kW = 1280, kH = 720, kExtra = 40;
    const double button_right = kW - 90 + 200 * 0.33 * 1.23 * 1.25 / 2;
    SoftwareTarget target(kW + kExtra, kH);
    ASSERT_TRUE(target.ok());
    SDL_Renderer* r = video_renderer();
    for (int lang = 0; lang < locale_count; ++lang) {
        for (bool dyslexic : {false, true}) {
            SCOPED_TRACE(std::string(language_name(lang)) +
                         (dyslexic ? " (dyslexia-friendly)" : ""));
            fonts_.fonts_set_to_locale(lang, dyslexic);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            const FontId font = font_find(plain_font_name(fonts_.choice().main_thick));
            ASSERT_NE(font, kNoFont);
            const std::string text = table_.text("settings", lang);
            ASSERT_FALSE(text.empty());
            draw_menu_settings_label(kW, kH, 0, font, text);
            SDL_RenderPresent(r);
            int ink = 0, left = kW + kExtra, right = -1, top = kH, bottom = -1;
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW + kExtra; ++x) {
                    const auto px = target.at(x, y);
                    if (px.r + px.g + px.b < 3 * 96) continue;
                    ++ink;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            EXPECT_GT(ink, 60) << "the caption is drawn";
            EXPECT_LT(right, kW) << "cut off at the right edge";
            EXPECT_GT(left, button_right) << "over the settings buttons";
            EXPECT_GE(top, 0);
            EXPECT_LE(bottom, kH - 20) << "it reads upward from 20 above the bottom";
            EXPECT_GT(bottom - top, right - left) << "upright: longer than it is thick";
        }
    }
}

}  // namespace
}  // namespace kv
