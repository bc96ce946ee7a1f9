// The hit-point row over a unit: every tag of its markup names a picture, so the row draws as
// pips and never as the markup's text.
#include <gtest/gtest.h>

#include "battle/fixtures/unit_board.h"
#include "battle/units/art.h"
#include "platform/video/richtext.h"

namespace kv {
namespace {

TEST(UnitHpRow, DrawsAsPipsFullAndSpent) {
    test::UnitBoard b;
    b.build({"PPPP", "PPPP"});
    Unit k = test::test_kind("k");
    k.magic_armor = 1;
    k.extra_hp = 2;
    BattleUnit* u = b.put(1, 0, 2, k);
    ASSERT_NE(u, nullptr);
    u->current_hp = 1;  // one hit point spent
    b.frame();
    ASSERT_FALSE(u->hp_string.empty());
    unit_art_ready();
    const RichParsed p = rich_parse(u->hp_string, kNoFont);
    std::vector<std::string> pips;
    for (const RichItem& i : p.items) {
        ASSERT_EQ(i.kind, RichItem::Kind::sprite) << "drawn as text: " << i.str;
        pips.push_back(sprite_get_name(i.sprite));
    }
    const std::vector<std::string> want = {"s_armor_icon", "s_armor_icon_empty", "s_armor_icon",
                                           "s_armor_icon_ending"};
    EXPECT_EQ(pips, want);
}

}  // namespace
}  // namespace kv
