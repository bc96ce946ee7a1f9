// The spells' card pictures: every spell has a drawn picture, a summoning spell shows the very
// unit it brings, and spells that lay different terrains show different cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle_ui/hand/art.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/sprites.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/spell.h"
#include "rules/unit_table.h"

namespace kv {
namespace {

// Difference of the middle 80 x 80 of two card pictures, where the motif is.
long middle_difference(const Canvas& a, const Canvas& b) {
    long d = 0;
    const int c = kCardArt / 2;
    for (int y = c - 40; y < c + 40; ++y)
        for (int x = c - 40; x < c + 40; ++x) {
            // A pixel is packed with its alpha in the lowest byte, so shifts of 8, 16 and 24
            // compare the three colour channels and leave alpha out.
            const std::uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            for (int sh = 8; sh <= 24; sh += 8)
                d +=
                    std::abs(static_cast<int>((p >> sh) & 255) - static_cast<int>((q >> sh) & 255));
        }
    return d;
}

class SpellPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_art_register();
        // The table outlives a single test, so it is read only once per process. A true result
        // from load_file means failure, and the assertion then leaves SetUp before the kinds and
        // card art are registered.
        if (!unit_table().loaded()) {
            ASSERT_FALSE(unit_table().load_file(std::string(KORVANE_DATA_DIR) + "/datau.csv"));
        }
        register_unit_kinds();
        hand_art_register();
    }
    static Canvas picture(const Spell& s) {
        return sprite_paint(sprite_find(spell_card_picture(s)), 0);
    }
};

TEST_F(SpellPictures, SummonsShowTheirUnitAndPlantingsTheirTerrain) {
    std::vector<Canvas> plants;
    int summons = 0;
    for (std::string_view code : spell_codes()) {
        const auto s = spell_type(code);
        ASSERT_TRUE(s.has_value()) << code;
        const Canvas card = picture(*s);
        int drawn = 0;
        // Every fourth byte, starting at index 3, is a pixel's alpha; only nearly opaque pixels
        // count as drawn.
        for (std::size_t i = 3; i < card.pixels().size(); i += 4) drawn += card.pixels()[i] > 200;
        EXPECT_GT(drawn, 30000) << code;
        std::string brings = spell_effect_summon_code(s->effect);
        // This effect gets its unit code by hand, so its card goes through the same figure check
        // as the summons.
        if (s->effect == "bunnification") brings = "\u0419";
        if (!brings.empty()) {
            // The card holds the brought kind's standing figure, pixel for pixel.
            ++summons;
            const SpriteId fig = sprite_find(unit_figure_sprite(brings, 1));
            const Canvas f = sprite_paint(fig, 0);
            const SpriteInfo fi = sprite_get_info(fig);
            // These offsets put the figure's origin at the card's horizontal middle, 80 pixels
            // below its centre.
            const int dx = kCardArt / 2 - static_cast<int>(fi.xorigin);
            const int dy = kCardArt / 2 + 80 - static_cast<int>(fi.yorigin);
            int solid = 0, same = 0;
            for (int y = 0; y < f.height(); ++y)
                for (int x = 0; x < f.width(); ++x) {
                    // Soft edges blend with the card's background, so only fully opaque figure
                    // pixels can match exactly.
                    if ((f.pixel(x, y) & 255) != 255) continue;
                    ++solid;
                    same += (f.pixel(x, y) >> 8) == (card.pixel(x + dx, y + dy) >> 8);
                }
            EXPECT_GT(solid, 1000) << code;
            // With 1001 solid pixels the bound is 900, so at least 901 must match.
            EXPECT_GT(same, solid * 9 / 10) << code << " does not show " << brings;
        }
        if (!spell_effect_plant_terrain(s->effect).empty()) plants.push_back(card);
    }
    // Without these minimum counts, lookups that returned nothing would let the test pass
    // unchecked.
    EXPECT_GE(summons, 5);
    ASSERT_GE(plants.size(), 3u);
    // Over 6400 pixels, 200000 means an average difference of about 31 per pixel, summed over
    // three channels.
    for (std::size_t i = 0; i < plants.size(); ++i)
        for (std::size_t j = i + 1; j < plants.size(); ++j)
            EXPECT_GT(middle_difference(plants[i], plants[j]), 200000) << i << " and " << j;
}

}  // namespace
}  // namespace kv
