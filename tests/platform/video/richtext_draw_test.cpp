// Rich text drawn on a software target: alignment, scale, outline and shadow bakes, effects.
#include <gtest/gtest.h>

#include <climits>

#include "platform/video/art/sprite_art.h"
#include "platform/video/richtext.h"
#include "video_test_util.h"

namespace kv {
namespace {

using testing_video::Rgb;
using testing_video::SoftwareTarget;

// Edges are inclusive pixel positions. They start inverted so that the first matching pixel sets
// all four, and they mean something only when n is above 0.
struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    long n = 0;
};

class RichDraw : public ::testing::Test {
  protected:
    // The window and the GUI view are both given the target's own 400 x 200, so a position passed
    // to rich_draw can be compared directly with the pixels read back.
    void SetUp() override {
        ASSERT_TRUE(target_.ok());
        sprite_art_register();
        font_ = testing_video::latin_font(24);
        ASSERT_NE(font_, kNoFont);
        draw_set_window_size(400, 200, 400, 200);
        draw_set_view_gui(400, 200);
        draw_clear(c_black);
        // The effect clock lives outside the fixture, so a time set by one test would otherwise
        // carry over to the next.
        rich_set_time(0);
    }
    // Bounding box of pixels matching pred.
    template <class Pred>
    Box ink(Pred pred) {
        // Drawing may still be queued, so it has to reach the target before any pixel is read.
        draw_flush();
        Box b;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (pred(target_.at(x, y))) {
                    b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                    b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                    ++b.n;
                }
        return b;
    }
    // The channels sum to at most 765, so dim antialiased rims drop out: grey 67 gives 201 and
    // counts, grey 66 gives 198 and does not.
    static bool lit(Rgb c) { return c.r + c.g + c.b > 200; }
    SoftwareTarget target_{400, 200};
    FontId font_ = kNoFont;
};

TEST_F(RichDraw, AlignmentFromMarkupOrOptions) {
    struct Case {
        const char* markup;
        HAlign opt_h;
        VAlign opt_v;
        int x_check;  // 0: left edge at 200, 1: centred on 200, 2: right edge at 200
        int y_check;  // 0: top at 100, 1: middle, 2: bottom at 100
    };
    const Case cases[] = {
        {"MWMW", fa_left, fa_top, 0, 0},
        {"[fa_center]MWMW", fa_left, fa_top, 1, 0},
        {"[fa_right][fa_bottom]MWMW", fa_left, fa_top, 2, 2},
        {"MWMW", fa_center, fa_middle, 1, 1},
        {"[fa_left][fa_top]MWMW", fa_right, fa_bottom, 0, 0},  // markup wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        draw_clear(c_black);
        RichOptions o{font_};
        o.halign = c.opt_h;
        o.valign = c.opt_v;
        rich_draw(200, 100, c.markup, o);
        const Box b = ink(lit);
        // Stops here when next to nothing was drawn, because the edges of an empty box would make
        // the checks below meaningless.
        ASSERT_GT(b.n, 50);
        const double cx = (b.x0 + b.x1) / 2.0, cy = (b.y0 + b.y1) / 2.0;
        // The anchor belongs to the text box, not to the ink, and a glyph may begin a few pixels
        // inside its box. The horizontal checks therefore allow 4 pixels.
        if (c.x_check == 0) {
            EXPECT_NEAR(b.x0, 200, 4);
        }
        if (c.x_check == 1) {
            EXPECT_NEAR(cx, 200, 4);
        }
        if (c.x_check == 2) {
            EXPECT_NEAR(b.x1, 200, 4);
        }
        // Ink must start in rows 100 to 111: never above the anchor, with room for the gap a line
        // leaves over its capitals.
        if (c.y_check == 0) {
            EXPECT_GE(b.y0, 100);
        }
        if (c.y_check == 0) {
            EXPECT_LT(b.y0, 112);
        }
        // Capitals have no descenders, so their ink is not centred in the line box; hence the
        // wider tolerance of 8.
        if (c.y_check == 1) {
            EXPECT_NEAR(cy, 100, 8);
        }
        if (c.y_check == 2) {
            EXPECT_LE(b.y1, 100);
        }
        if (c.y_check == 2) {
            EXPECT_GT(b.y1, 88);
        }
    }
}

TEST_F(RichDraw, ScaleAlphaAndColourApply) {
    rich_draw(10, 10, "MWMW", {font_});
    // Each box has to be taken before the next clear, since ink() reads whatever is on the target
    // at that moment.
    const Box small = ink(lit);
    draw_clear(c_black);
    rich_draw(10, 10, "[scale,2]MWMW", {font_});
    const Box big = ink(lit);
    // Inclusive edges make each span one pixel short: ink 40 wide spans 39, and at double size 80
    // wide spans 79, not 78. The tolerance covers this and the soft rims.
    EXPECT_NEAR(big.x1 - big.x0, 2 * (small.x1 - small.x0), 6);
    draw_clear(c_black);
    rich_draw(10, 10, "[c_red][alpha,0.5]MWMW", {font_});
    // Red 255 at half alpha over black comes to about 128, inside the window of 101 to 149. The
    // low green shows that the tag replaced the default white.
    const Box half = ink([](Rgb c) { return c.r > 100 && c.r < 150 && c.g < 10; });
    const Box full = ink([](Rgb c) { return c.r > 200; });
    EXPECT_GT(half.n, 100);
    EXPECT_EQ(full.n, 0);
}

TEST_F(RichDraw, OutlineAndShadowBakes) {
    // The baked font's new name serves as a markup tag below, so it must be registered before the
    // text is drawn.
    font_bake(font_name(font_), "t_rich_outline", FontStyle{FontEffect::Outline, 2});
    FontStyle sh;
    sh.effect = FontEffect::Shadow;
    font_bake(font_name(font_), "t_rich_shadow", sh);
    draw_clear(make_colour_rgb(0, 0, 255));  // blue ground: black edges show against it
    rich_draw(20, 20, "[t_rich_outline]Hi", {font_});
    // Both the ground and the white glyphs have full blue, so only the black edge is low in blue
    // and red together.
    const Box outline_dark = ink([](Rgb c) { return c.b < 60 && c.r < 60; });
    const Box outline_white = ink([](Rgb c) { return c.r > 200 && c.g > 200; });
    ASSERT_GT(outline_dark.n, 40);
    // The black edge surrounds the white glyphs on every side.
    EXPECT_LT(outline_dark.x0, outline_white.x0);
    EXPECT_GT(outline_dark.x1, outline_white.x1);
    EXPECT_LT(outline_dark.y0, outline_white.y0);
    EXPECT_GT(outline_dark.y1, outline_white.y1);
    draw_clear(make_colour_rgb(0, 0, 255));
    rich_draw(220, 20, "[t_rich_shadow]Hi", {font_});
    const Box white = ink([](Rgb c) { return c.r > 200 && c.g > 200; });
    // The limit on blue also admits a partly transparent shadow: black at 60 per cent over the
    // ground leaves 102. The limit on red keeps out the rims of the white glyphs.
    const Box shadow = ink([](Rgb c) { return c.b < 110 && c.r < 40; });
    ASSERT_GT(shadow.n, 20);
    EXPECT_GT(shadow.x1, white.x1);  // the shadow falls to the lower right only
    EXPECT_GE(shadow.x0, white.x0);
    EXPECT_GT(shadow.y1, white.y1);
}

TEST_F(RichDraw, EffectsMoveWithTimeAndWrappedLinesCentre) {
    rich_set_time(0);
    rich_draw(10, 50, "[shake]MWMWMW", {font_});
    const Box a = ink(lit);
    draw_clear(c_black);
    rich_set_time(37);
    rich_draw(10, 50, "[shake]MWMWMW", {font_});
    const Box b = ink(lit);
    // Text and position are the same in both draws, so only the clock can move the ink. One
    // changed edge is enough, as a shake may leave the others where they were.
    EXPECT_TRUE(a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1);
    // A wrapped, centred paragraph: every line centred on the same x.
    draw_clear(c_black);
    RichOptions o{font_};
    o.wrap_width = 150;
    o.halign = fa_center;
    rich_draw(200, 10, "one two three four five six seven", o);
    // Measuring with the same text and options tells the loop below how many lines were drawn,
    // without fixing where the words break.
    const RichSize s = rich_measure("one two three four five six seven", o);
    EXPECT_GT(s.h, 2 * font_line_height(font_) - 1);
    // This part reads the target directly instead of through ink(), so it has to flush for itself.
    draw_flush();
    const int lh = font_line_height(font_);
    // Each line owns a band of lh rows starting at y = 10. With a line height of 28 these would be
    // rows 10 to 37, then 38 to 65.
    for (int line = 0; line * lh < s.h; ++line) {
        int x0 = INT_MAX, x1 = INT_MIN;
        for (int y = 10 + line * lh; y < 10 + (line + 1) * lh; ++y)
            for (int x = 0; x < 400; ++x)
                if (lit(target_.at(x, y))) x0 = std::min(x0, x), x1 = std::max(x1, x);
        if (x1 < x0) continue;
        EXPECT_NEAR((x0 + x1) / 2.0, 200, 6) << "line " << line;
        EXPECT_LE(x1 - x0, 154);
    }
}

TEST_F(RichDraw, SpriteFontDrawsFramesAsGlyphs) {
    // Digits "0".."2" as three frames of a sprite: bars of growing height.
    sprite_define("t_digits", SpriteInfo{10, 30, 3, 0, 0}, [](Canvas& cv, int f) {
        // The canvas is 30 high, so the bars of frames 0, 1 and 2 start at y = 20, 10 and 0 and
        // all end at the bottom.
        cv.fill_polygon({{2, 30.0 - 10 * (f + 1)}, {8, 30.0 - 10 * (f + 1)}, {8, 30}, {2, 30}},
                        c_white);
    });
    // The last argument is the character of frame 0; later frames follow in code point order, so
    // "2" is frame 2.
    rich_add_sprite_font("t_digit_font", "t_digits", U'0');
    rich_draw(10, 10, "[t_digit_font]012", {font_});
    const Box b = ink(lit);
    // The first bar starts at 10 + 2 = 12 and the last ends before 10 + 20 + 8 = 38, so the
    // inclusive edges are 12 and 37.
    EXPECT_NEAR(b.x1 - b.x0, 25, 2);  // three glyphs 10 apart, 6 wide
    EXPECT_NEAR(b.y1 - b.y0, 29, 2);
    EXPECT_GT(rich_measure("[t_digit_font]0129", {font_}).w, 30);  // "9" has no frame: a gap
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST(TextLimits, VeryLongTextIsClippedNotFatal) {
    testing_video::SoftwareTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    const FontId f = testing_video::latin_font(24);
    ASSERT_NE(f, kNoFont);
    const std::string huge(20000, 'W');  // some 400 000 pixels wide
    const TextTexture* t = font_text_texture(f, huge);
    ASSERT_NE(t, nullptr);
    // The texture's own width is capped, while the metrics kept beside it are not.
    EXPECT_LE(t->w, Canvas::kMaxSide);
    EXPECT_GT(t->m.w, Canvas::kMaxSide);  // measuring still tells the real width
    draw_set_font(f);
    // Nothing is read back: drawing the clipped texture only has to finish.
    draw_text(0, 0, huge);
    draw_flush();
}

}  // namespace
}  // namespace kv
