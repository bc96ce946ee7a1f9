#include "platform/video/curves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"

namespace kv {
namespace {

TEST(Curves, ShippedFileHasTheFiveCurvesAndTheirChannels) {
    std::string errors;
    ASSERT_TRUE(curves_load_file(std::string(KORVANE_DATA_DIR) + "/curves.txt", &errors)) << errors;
    // Curve index -> channels the game reads (boost pop-ups 4, danger dot 2, card fly 1, glow 1).
    const int channels[] = {4, 4, 2, 1, 1};
    for (int i = 0; i < 5; ++i) {
        const AnimCurve* c = animcurve_get(i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(static_cast<int>(c->channels.size()), channels[i]) << i;
        for (const auto& ch : c->channels) {
            for (double p = 0; p <= 1.0001; p += 0.05) EXPECT_TRUE(std::isfinite(ch.evaluate(p)));
        }
    }
    // The card flight starts at its slot and ends at the target; the glow pulse starts dark.
    EXPECT_DOUBLE_EQ(animcurve_channel_evaluate(3, 0, 0), 0);
    EXPECT_DOUBLE_EQ(animcurve_channel_evaluate(3, 0, 1), 1);
    EXPECT_DOUBLE_EQ(animcurve_channel_evaluate(4, 0, 0), 0);
    EXPECT_NEAR(animcurve_channel_evaluate(4, 0, 0.5), 1, 1e-9);
    // A gained boost's pop-up is invisible at first and gone at the end.
    EXPECT_DOUBLE_EQ(animcurve_channel_evaluate(0, 2, 0), 0);
    EXPECT_DOUBLE_EQ(animcurve_channel_evaluate(0, 2, 1), 0);
}

TEST(Curves, InterpolationAndClamping) {
    ASSERT_TRUE(
        curves_load_text("curve 2 c\n"
                         "channel lin linear 0:0 0.5:10 1:0\n"
                         "channel stp step 0:1 0.5:2 1:3\n"
                         "channel smo smooth 0:0 0.5:10 1:0\n"));
    struct Case {
        int ch;
        double pos, want;
    };
    const Case cases[] = {
        {0, 0.25, 5}, {0, 0.5, 10}, {0, -3, 0},   {0, 7, 0}, {0, NAN, 0},
        {1, 0.49, 1}, {1, 0.5, 2},  {1, 0.99, 2}, {1, 1, 3}, {2, 0.5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ch << " @ " << c.pos);
        EXPECT_NEAR(animcurve_channel_evaluate(2, c.ch, c.pos), c.want, 1e-9);
    }
    // Smooth passes through its points and stays between them near the peak.
    const double s = animcurve_channel_evaluate(2, 2, 0.4);
    EXPECT_GT(s, 5);
    EXPECT_LT(s, 11);
    // Missing curve or channel: 0, not a crash.
    EXPECT_EQ(animcurve_channel_evaluate(9, 0, 0.5), 0);
    EXPECT_EQ(animcurve_channel_evaluate(2, 3, 0.5), 0);
    EXPECT_EQ(animcurve_channel_evaluate(2, -1, 0.5), 0);
}

TEST(Curves, BadLinesAreSkippedAndReported) {
    log_set_quiet(true);
    std::string errors;
    const bool ok = curves_load_text(
        "curve 0 good\n"
        "channel a linear 0:0 1:1\n"
        "channel b linear 0.5:0 0.2:1\n"  // x going back
        "channel c linear 0:zz\n"
        "channel d cubic 0:0\n"
        "curve 99 out_of_range\n"
        "channel e linear 0:0\n"  // no curve open
        "curve 0 twice\n"
        "path p open linear\n"
        "points 0,0 10,0 x\n"
        "frobnicate\n",
        &errors);
    log_set_quiet(false);
    EXPECT_FALSE(ok);
    const AnimCurve* c = animcurve_get(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "good");
    ASSERT_EQ(c->channels.size(), 1u);
    EXPECT_EQ(animcurve_get(99), nullptr);
    for (const char* line :
         {"line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 10", "line 11"})
        EXPECT_NE(errors.find(line), std::string::npos) << line << "\n" << errors;
    EXPECT_EQ(errors.find("line 2:"), std::string::npos);
}

TEST(Paths, SampledByDistance) {
    ASSERT_TRUE(
        curves_load_text("path L open linear\npoints 0,0 10,0\npoints 10,30\n"
                         "path sq closed linear\npoints 0,0 10,0 10,10 0,10\n"
                         "path one open smooth\npoints 5,5\n"));
    const StoredPath* l = path_find("L");
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(l->length(), 40);
    const Pt mid = l->sample(0.5);  // 20 along: 10 on the first leg, 10 up the second
    EXPECT_NEAR(mid.x, 10, 1e-9);
    EXPECT_NEAR(mid.y, 10, 1e-9);
    EXPECT_NEAR(l->sample(2).y, 30, 1e-9);  // clamped when open
    const StoredPath* sq = path_find("sq");
    ASSERT_NE(sq, nullptr);
    EXPECT_DOUBLE_EQ(sq->length(), 40);
    EXPECT_NEAR(sq->sample(0.875).x, 0, 1e-9);  // on the closing edge
    EXPECT_NEAR(sq->sample(1.25).x, 10, 1e-9);  // wraps when closed
    EXPECT_NEAR(path_find("one")->sample(0.3).x, 5, 1e-9);
    EXPECT_EQ(path_find("none"), nullptr);
}

}  // namespace
}  // namespace kv
