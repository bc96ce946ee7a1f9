// The canvas's dark edge behind a figure and its flash tint.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/video/canvas.h"

namespace kv {
namespace {

TEST(CanvasOutline, AnEdgeOfTheRadiusGoesBehindWhatIsDrawn) {
    Canvas c(21, 21);
    c.fill_polygon({{9, 9}, {12, 9}, {12, 12}, {9, 12}}, Colour{200, 10, 10});  // pixels 9..11
    const std::uint32_t inside = c.pixel(10, 10);
    c.outline(3, Colour{0, 0, 255});
    EXPECT_EQ(c.pixel(10, 10), inside) << "the drawing stays on top";
    struct Case {
        int x, y;
        bool edged;
    };
    const Case cases[] = {
        {8, 10, true}, {6, 10, true},   {5, 10, false},  // three to the left, not four
        {10, 14, true}, {10, 15, false},                 // and below
        {6, 6, false}, {7, 7, true},                     // the corner is round, not square
        {0, 0, false},  {20, 20, false},
    };
    for (const Case& k : cases) {
        const std::uint32_t p = c.pixel(k.x, k.y);
        if (k.edged) {
            EXPECT_EQ(p, 0x0000FFFFu) << k.x << "," << k.y;
        } else {
            EXPECT_EQ(p & 255, 0u) << k.x << "," << k.y;
        }
    }
    // A blank canvas and a zero radius change nothing; a picture touching the border is safe.
    Canvas blank(8, 8);
    blank.outline(2, c_black);
    for (std::uint8_t b : blank.pixels()) EXPECT_EQ(b, 0);
    Canvas edge(6, 6);
    edge.fill_polygon({{0, 0}, {6, 0}, {6, 1}, {0, 1}}, c_white);
    const auto before = edge.pixels();
    edge.outline(0, c_black);
    EXPECT_EQ(edge.pixels(), before);
    edge.outline(4, c_black);
    EXPECT_EQ(edge.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(edge.pixel(5, 4), 0x000000FFu);
    EXPECT_EQ(edge.pixel(5, 5) & 255, 0u);
}

TEST(CanvasTint, MixesTheDrawnColoursAndKeepsTheirAlpha) {
    Canvas c(4, 1);
    c.fill_polygon({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, Colour{0, 100, 200}, 0.5);
    const std::uint32_t before = c.pixel(0, 0);
    c.tint(Colour{255, 0, 0}, 0.5);
    const std::uint32_t after = c.pixel(0, 0);
    EXPECT_EQ(after & 255, before & 255);
    EXPECT_NEAR(static_cast<int>(after >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>((after >> 16) & 255), 50, 1);
    EXPECT_NEAR(static_cast<int>((after >> 8) & 255), 100, 1);
    EXPECT_EQ(c.pixel(3, 0), 0u) << "empty pixels stay empty";
}

}  // namespace
}  // namespace kv
