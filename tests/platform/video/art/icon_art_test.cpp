// The icon pictures: each one is a picture of its own on the family's disc, and the pictures
// texts carry and the hint frame have the shapes the interface draws them with.
#include "platform/video/art/icon_art.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/video/art/sprite_art.h"
#include "platform/video/canvas.h"
#include "platform/video/sprites.h"

namespace kv {
namespace {

// Pixels that differ noticeably between two pictures of the same size.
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

TEST(IconArt, EveryPictureIsItsOwnAndNotABareDisc) {
    sprite_art_register();
    const auto names = icon_art_sprites();
    ASSERT_GE(names.size(), 66u);
    std::map<std::string, Canvas> painted;
    for (const std::string& n : names) {
        const SpriteId id = sprite_find(n);
        ASSERT_NE(id, kNoSpriteId) << n;
        const SpriteInfo i = sprite_get_info(id);
        EXPECT_EQ(i.w, kIconArtSize) << n;
        EXPECT_EQ(i.h, kIconArtSize) << n;
        EXPECT_DOUBLE_EQ(i.xorigin, kIconArtSize / 2.0) << n;
        painted.emplace(n, sprite_paint(id, 0));
    }
    // The empty icon is the bare disc of its family; every other picture draws on it. A bare
    // disc in another ring colour counts as bare too, so compare the middle only.
    const Canvas& bare = painted.at("s_feat_empty");
    auto middle_differs = [](const Canvas& a, const Canvas& b) {
        int n = 0;
        for (int y = 14; y < 50; ++y)
            for (int x = 14; x < 50; ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) ++n;
        return n;
    };
    for (const auto& [n, cv] : painted) {
        if (n == "s_feat_empty") continue;
        EXPECT_GT(middle_differs(cv, bare), 40) << n << " shows nothing on its disc";
    }
    // No two icons share a picture: a copied entry would tell the player the wrong thing.
    for (auto a = painted.begin(); a != painted.end(); ++a)
        for (auto b = std::next(a); b != painted.end(); ++b)
            EXPECT_GT(differing_pixels(a->second, b->second), 25)
                << a->first << " looks like " << b->first;
}

TEST(IconArt, RingColourTellsTheFamily) {
    sprite_art_register();
    struct Case {
        const char* sprite;
        IconFamily family;
    };
    const Case cases[] = {{"s_feat_armor", IconFamily::feature},
                          {"s_feat_poison", IconFamily::boost},
                          {"s_feat_spd_2", IconFamily::boost},
                          {"s_feat_tower", IconFamily::cell},
                          {"s_feat_protected", IconFamily::cell}};
    std::map<IconFamily, std::uint32_t> ring;
    for (const Case& c : cases) {
        EXPECT_EQ(icon_art_family(c.sprite), c.family) << c.sprite;
        // The ring's top, straight above the centre.
        const std::uint32_t p = sprite_paint(sprite_find(c.sprite), 0).pixel(32, 32 - 26);
        auto [it, fresh] = ring.emplace(c.family, p);
        if (!fresh) {
            EXPECT_EQ(it->second, p) << c.sprite;
        }
    }
    EXPECT_NE(ring[IconFamily::feature], ring[IconFamily::boost]);
    EXPECT_NE(ring[IconFamily::boost], ring[IconFamily::cell]);
    EXPECT_NE(ring[IconFamily::feature], ring[IconFamily::cell]);
}

TEST(IconArt, HintFrameHasFillAndBorderWithTheShapedCornerAtTheBottomRight) {
    sprite_art_register();
    const SpriteId id = sprite_find(kHintFrameSpriteName);
    ASSERT_NE(id, kNoSpriteId);
    const SpriteInfo i = sprite_get_info(id);
    EXPECT_EQ(i.w, 123);
    EXPECT_EQ(i.h, 102);
    EXPECT_EQ(i.frames, 2);
    // The origin is the shaped corner, so mirroring about it keeps that corner at the pointer.
    EXPECT_DOUBLE_EQ(i.xorigin, 123);
    EXPECT_DOUBLE_EQ(i.yorigin, 102);
    const Canvas fill = sprite_paint(id, 0), border = sprite_paint(id, 1);
    EXPECT_GT(fill.pixel(60, 50) & 255, 200u);   // filled inside
    EXPECT_EQ(border.pixel(60, 50) & 255, 0u);   // the border leaves the inside clear
    EXPECT_GT(border.pixel(2, 50) & 255, 100u);  // and runs along the edge
    // The bottom-right corner is cut; the other three are square.
    EXPECT_EQ(fill.pixel(119, 98) & 255, 0u);
    EXPECT_GT(fill.pixel(5, 5) & 255, 200u);
    EXPECT_GT(fill.pixel(117, 5) & 255, 200u);
    EXPECT_GT(fill.pixel(5, 96) & 255, 200u);
}

TEST(IconArt, ArmourMarksAreFilledOrHollowAndTheRowEnds) {
    sprite_art_register();
    for (const char* n : {"s_armor_icon", "s_armor_icon_empty", "s_armor_icon_ending", "s_cooldown",
                          "s_feat_boost_frame", "sFontSmallDigits"})
        EXPECT_TRUE(sprite_exists(n)) << n;
    const Canvas full = sprite_paint(sprite_find("s_armor_icon"), 0);
    const Canvas hollow = sprite_paint(sprite_find("s_armor_icon_empty"), 0);
    const int cx = full.width() / 2, cy = full.height() / 2;
    EXPECT_GT(full.pixel(cx, cy) & 255, 200u);
    EXPECT_EQ(hollow.pixel(cx, cy) & 255, 0u);
    EXPECT_GT(hollow.pixel(cx, 3) & 255, 100u);  // the hollow one keeps its outline
    EXPECT_EQ(sprite_get_number("sFontSmallDigits"), 10);
    const Canvas one = sprite_paint(sprite_find("sFontSmallDigits"), 1);
    const Canvas eight = sprite_paint(sprite_find("sFontSmallDigits"), 8);
    EXPECT_GT(differing_pixels(one, eight), 5);
}

}  // namespace
}  // namespace kv
