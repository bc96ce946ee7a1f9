// The heroes' portraits: eleven medallions, each a face of its own and none left blank.
#include "platform/video/art/portrait_art.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "platform/video/art/sprite_art.h"
#include "platform/video/canvas.h"
#include "platform/video/sprites.h"

namespace kv {
namespace {

// Sums the absolute differences of the four 8-bit channels per pixel and counts the pixel when the
// sum exceeds 60: 20 off in three channels is 60 and does not count, 21 in each is 63 and does.
// The loops run over a's size, so b must have the same one.
int differing_pixels(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            int d = 0;
            for (int sh = 0; sh < 32; sh += 8)
                d +=
                    std::abs(static_cast<int>((p >> sh) & 255) - static_cast<int>((q >> sh) & 255));
            if (d > 60) ++n;
        }
    return n;
}

TEST(PortraitArt, ElevenMedallionsEachAFaceOfItsOwn) {
    sprite_art_register();
    const auto names = portrait_art_sprites();
    ASSERT_EQ(names.size(), 11u);
    // A repeated name would be dropped silently by emplace below, leaving fewer portraits to
    // compare, so duplicates are caught here.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    std::map<std::string, Canvas> painted;
    for (const std::string& n : names) {
        const SpriteId id = sprite_find(n);
        ASSERT_NE(id, kNoSpriteId) << n;
        const SpriteInfo i = sprite_get_info(id);
        EXPECT_EQ(i.w, kPortraitSize) << n;
        EXPECT_EQ(i.h, kPortraitSize) << n;
        EXPECT_DOUBLE_EQ(i.xorigin, kPortraitSize / 2.0) << n;
        EXPECT_DOUBLE_EQ(i.yorigin, kPortraitSize / 2.0) << n;
        painted.emplace(n, sprite_paint(id, 0));
    }
    const int side = kPortraitSize;
    for (const auto& [n, cv] : painted) {
        // The medallion is filled and its corners stay clear.
        EXPECT_EQ(cv.pixel(2, 2) & 255, 0u) << n;
        EXPECT_EQ(cv.pixel(side - 3, side - 3) & 255, 0u) << n;
        int opaque = 0;
        std::set<std::uint32_t> colours;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const std::uint32_t p = cv.pixel(x, y);
                if ((p & 255) > 200) ++opaque;
                // Dropping twelve bits removes alpha, the low byte, and the lower half of the
                // channel above it.
                colours.insert(p >> 12);  // coarse: shading alone does not count
            }
        EXPECT_GT(opaque, side * side / 2) << n << " is mostly empty";
        EXPECT_GT(colours.size(), 200u) << n << " is a flat picture, not a face";
        // The face itself: the middle of the medallion holds a picture, not the backdrop.
        std::set<std::uint32_t> middle;
        // A fixed 60 by 60 window, not scaled with kPortraitSize; the shift by 16 keeps just the
        // upper two channels.
        for (int y = 70; y < 130; ++y)
            for (int x = 70; x < 130; ++x) middle.insert(cv.pixel(x, y) >> 16);
        EXPECT_GT(middle.size(), 40u) << n << " shows nothing in the middle";
    }
    // Starting b after a compares each pair once, 55 pairs for eleven portraits; they must differ
    // in over a fifth of the pixels.
    for (auto a = painted.begin(); a != painted.end(); ++a)
        for (auto b = std::next(a); b != painted.end(); ++b)
            EXPECT_GT(differing_pixels(a->second, b->second), side * side / 5)
                << a->first << " looks like " << b->first;
}

}  // namespace
}  // namespace kv
