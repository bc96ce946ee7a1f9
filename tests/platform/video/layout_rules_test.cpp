/*
 * Checks the sizing rules as plain arithmetic on tables, with no window or render target. The
 * width table holds each threshold and the value one past it, because the steps are strict.
 * Clamped sizes, not the raw ones, go on to the menu height rule.
 */
#include "platform/video/layout_rules.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(GuiScale, StepsAtStrictlyGreaterWidths) {
    struct Case {
        double width, scale, left_desktop;
    };
    const Case cases[] = {
        {1280, 1, 1},      {1500, 1, 1},      {1501, 1.25, 1.125}, {2200, 1.25, 1.125},
        {2201, 1.5, 1.25}, {3000, 1.5, 1.25}, {3001, 2, 1.5},      {7680, 2, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(gui_scale_for_width(c.width), c.scale);
        // Without the flag the left scale rises only half as far above 1: for 1.25 it is (1 +
        // 1.25) / 2 = 1.125.
        EXPECT_DOUBLE_EQ(gui_scale_left_for(c.scale, false), c.left_desktop);
        EXPECT_DOUBLE_EQ(gui_scale_left_for(c.scale, true), c.scale);
    }
}

TEST(AspectClamp, TrimsTheLongSideOnly) {
    struct Case {
        double w, h, out_w, out_h, menu_h;
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, 1080},                  // 16:9 lies inside
        {2560, 1080, 1080 * 32.0 / 17.0, 1080, 1080},  // too wide: width trimmed
        {1280, 1024, 1280, 1280 * 21.0 / 32.0, 1200},  // 5:4, too tall: height trimmed
        {1920, 1200, 1920, 1200, 1200},                // 16:10 inside, narrower than 32:19
        {3200, 1900, 3200, 1900, 1200},                // exactly 32:19 is not wider
        {3201, 1900, 3201, 1900, 1080},
        {3200, 2100, 3200, 2100, 1200},  // exactly 32:21
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // Shapes from 32:21 to 32:17 pass unchanged. 1280 x 1024 is narrower, so its height
        // becomes 1280 * 21 / 32 = 840.
        const SizeD s = aspect_clamp(c.w, c.h);
        EXPECT_NEAR(s.w, c.out_w, 1e-9);
        EXPECT_NEAR(s.h, c.out_h, 1e-9);
        EXPECT_DOUBLE_EQ(menu_area_height(s.w, s.h), c.menu_h);
    }
}

TEST(AspectClamp, DegenerateSizesPassThrough) {
    // A minimised window reports 0 x 0: no division by zero, nothing invented.
    const SizeD s = aspect_clamp(0, 0);
    EXPECT_EQ(s.w, 0);
    EXPECT_EQ(s.h, 0);
    EXPECT_EQ(aspect_clamp(1280, 0).h, 0);
}

}  // namespace
}  // namespace kv
