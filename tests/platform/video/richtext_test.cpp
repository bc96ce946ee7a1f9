/*
 * Feeds markup to the parser and the measurer and checks the items, styles and sizes that come
 * back, with no draw target set up. The fixture registers the sprite art and loads a base font
 * first, because sprite tags are looked up by name and every style starts from a font. Some tests
 * flatten the parsed items into a short string, others read each item's style, and the rest check
 * layout through the measured size alone.
 */
#include "platform/video/richtext.h"

#include <gtest/gtest.h>

#include "platform/video/art/sprite_art.h"
#include "video_test_util.h"

namespace kv {
namespace {

using testing_video::latin_font;

class RichParse : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_art_register();
        font_ = latin_font(20);
        ASSERT_NE(font_, kNoFont) << "DejaVu Sans is needed (fonts-dejavu-core)";
    }
    // The items as a compact string: text in quotes, sprites as <name>, breaks as |.
    std::string shape(std::string_view markup) {
        // Styles are left out, but a change of style still shows as two quoted runs side by side,
        // as in 'red'' back'.
        const RichParsed p = rich_parse(markup, font_);
        std::string out;
        for (const auto& it : p.items) {
            if (it.kind == RichItem::Kind::text) out += "'" + it.str + "'";
            if (it.kind == RichItem::Kind::sprite) out += "<" + sprite_get_name(it.sprite) + ">";
            if (it.kind == RichItem::Kind::line_break) out += "|";
        }
        return out;
    }
    FontId font_ = kNoFont;
};

TEST_F(RichParse, TagsBecomeStyleAndBadTagsStayText) {
    struct Case {
        const char* markup;
        const char* shape;
    };
    // A tag that is unknown or has a bad number stays in the text whole, brackets included. In
    // "[[c_red]x" the first bracket is plain text and the second opens the tag, which gives '['
    // and 'x'. Closing a known tag that was never opened leaves nothing behind, while an unknown
    // closing tag stays as text.
    const Case cases[] = {
        {"plain", "'plain'"},
        {"[c_red]red[/c] back", "'red'' back'"},
        {"a [s_heart] b", "'a '<s_heart>' b'"},
        {"[s_heart,2]", "<s_heart>"},
        {"[s_no_such_sprite]", "'[s_no_such_sprite]'"},
        {"[c_nocolour]x", "'[c_nocolour]x'"},
        {"[unknown tag] x", "'[unknown tag] x'"},
        {"open [c_red never closed", "'open [c_red never closed'"},
        {"[[c_red]x", "'[''x'"},
        {"]stray", "']stray'"},
        {"[]", "'[]'"},
        {"[scale,abc]x", "'[scale,abc]x'"},
        {"[scale,nan]x", "'[scale,nan]x'"},
        {"[scale, 0.75]x[/scale]", "'x'"},
        {"one\ntwo", "'one'|'two'"},
        {"[fa_center][fa_bottom]mid", "'mid'"},
        {"[cycle,10,50][wheel]hi", "'hi'"},
        {"[/wheel]x", "'x'"},
        {"[/nosuch]x", "'[/nosuch]x'"},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(c.markup), c.shape) << c.markup;
}

TEST_F(RichParse, StylesFollowTheirTagsAndReset) {
    const RichParsed p =
        rich_parse("[c_red][scale,2][alpha,0.5][shake]A[/c]B[/]C[#00FF80]D[c_yellow]E", font_);
    // Tags produce no items themselves: only the five letters do, each carrying the style in force
    // where it stands.
    ASSERT_EQ(p.items.size(), 5u);
    const RichStyle& a = p.items[0].style;
    EXPECT_TRUE(a.has_colour);
    EXPECT_EQ(a.colour, c_red);
    EXPECT_DOUBLE_EQ(a.scale, 2);
    EXPECT_DOUBLE_EQ(a.alpha, 0.5);
    // Compared for equality rather than tested as a bit, so a stray second effect would fail too.
    EXPECT_EQ(a.effects, fx_shake);
    const RichStyle& b = p.items[1].style;  // colour closed, the rest kept
    EXPECT_FALSE(b.has_colour);
    EXPECT_DOUBLE_EQ(b.scale, 2);
    EXPECT_EQ(b.effects, fx_shake);
    const RichStyle& c = p.items[2].style;  // [/] resets everything
    // Comparing the whole style catches any field that the reset leaves behind.
    EXPECT_EQ(c, RichStyle{font_});
    EXPECT_EQ(p.items[3].style.colour, make_colour_rgb(0, 255, 128));
    EXPECT_EQ(p.items[4].style.colour, c_yellow);
    // Out-of-range values are clamped, not trusted.
    const RichParsed q = rich_parse("[scale,1e9][alpha,-4]x", font_);
    EXPECT_DOUBLE_EQ(q.items[0].style.scale, 50);
    EXPECT_DOUBLE_EQ(q.items[0].style.alpha, 0);
}

TEST_F(RichParse, FontNamesSwitchFontsAndAlignmentIsKept) {
    // The font has to be registered before parsing, since its name is what the tag refers to.
    const FontId big = font_add_family("t_rich_big", "DejaVu Sans", true, 40);
    ASSERT_NE(big, kNoFont);
    const RichParsed p = rich_parse("a[t_rich_big]b[/font]c[fa_right][fa_middle]", font_);
    // The alignment tags at the end add no item; alignment is kept once for the whole text, not
    // per item.
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[0].style.font, font_);
    EXPECT_EQ(p.items[1].style.font, big);
    EXPECT_EQ(p.items[2].style.font, font_);
    EXPECT_TRUE(p.has_halign);
    EXPECT_EQ(p.halign, fa_right);
    EXPECT_EQ(p.valign, fa_middle);
}

TEST_F(RichParse, MeasureWrapsAtWordsAndCjkAtCharacters) {
    const double one = rich_measure("word", {font_}).w;
    const double lh = font_line_height(font_);
    // Guards the widths derived from this one, which would prove nothing if the word measured
    // close to zero.
    ASSERT_GT(one, 10);
    const RichSize unwrapped = rich_measure("word word word word", {font_});
    EXPECT_DOUBLE_EQ(unwrapped.h, lh);
    RichOptions narrow{font_};
    // Two words and a space fit in two and a half word widths and three words do not, so four
    // words take exactly two lines.
    narrow.wrap_width = one * 2.5;
    const RichSize wrapped = rich_measure("word word word word", narrow);
    EXPECT_DOUBLE_EQ(wrapped.h, 2 * lh);
    EXPECT_LE(wrapped.w, narrow.wrap_width);
    // A word longer than the width is cut rather than overflowing.
    narrow.wrap_width = one / 2;
    const RichSize cut = rich_measure("word", narrow);
    // The small margin only absorbs floating-point rounding.
    EXPECT_LE(cut.w, one / 2 + 1e-9);
    EXPECT_GE(cut.h, 2 * lh);
    // Chinese has no spaces: it wraps between characters.
    const FontId sc = testing_video::cjk_font("Noto Sans CJK SC", 20);
    // The Chinese font is optional: without it this part is skipped and the test goes on.
    if (sc != kNoFont) {
        RichOptions o{sc};
        const double w1 = rich_measure("道路", o).w;
        // The width holds 2.4 characters, so two fit on a line and the six characters below need
        // three lines.
        o.wrap_width = w1 * 1.2;
        EXPECT_GE(rich_measure("骑士守住道路", o).h, 3 * font_line_height(sc) - 1e-9);
    }
    // Inline sprites count with their size; scale scales text.
    EXPECT_GE(rich_measure("[s_heart]", {font_}).w, sprite_get_width("s_heart"));
    EXPECT_NEAR(rich_measure("[scale,2]word", {font_}).w, 2 * one, 1e-9);
    EXPECT_EQ(rich_measure("", {font_}).w, 0);
}

TEST_F(RichParse, HeadlessDrawDoesNothingAndHostileTextIsSafe) {
    // No renderer attached: drawing is a no-op; measuring still answers.
    rich_draw(10, 10, "[c_red]x[s_heart]");
    std::string hostile;
    // Unbalanced brackets and a scale tag cut short by the next repeat, many times over, to strain
    // the search for closing brackets.
    for (int i = 0; i < 2000; ++i) hostile += "[[[]]][scale,";
    // The length is given explicitly for the raw bytes: FF and FE never occur in UTF-8, and C3
    // lacks its second byte. The numbers lie far outside any useful range.
    hostile += std::string("\xff\xfe\xc3", 3) + "[s_heart,999999999999][alpha,1e308]";
    // Only a positive width and a non-empty parse are required; how such text is split is left
    // open.
    const RichSize s = rich_measure(hostile, {font_});
    EXPECT_GT(s.w, 0);
    const RichParsed p = rich_parse(hostile, font_);
    EXPECT_FALSE(p.items.empty());
}

}  // namespace
}  // namespace kv
