// The hit-point row over a unit: every tag of its markup names a picture, so the row draws as
// pips and never as the markup's text. The figure a unit wears names its kind, side and pose.
#include <gtest/gtest.h>

#include "battle/fixtures/unit_board.h"
#include "battle/units/art.h"
#include "platform/video/art/sprite_art.h"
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

// The figure's name follows the unit's kind, player and pose, also once the unit has changed
// side or kind: a name made before is never worn after.
TEST(UnitFigure, FollowsTheKindThePlayerAndThePose) {
    test::UnitBoard b;
    b.build({"PPPP", "PPPP"});
    BattleUnit* u = b.put(1, 0, 1, test::test_kind("k"));
    ASSERT_NE(u, nullptr);
    b.frame();
    EXPECT_EQ(u->sprite_index, unit_figure_sprite("k", 1, UnitPose::idle));
    const struct {
        const char* letter;
        int player;
    } cases[] = {{"k", 1}, {"k", 2}, {"f", 2}, {"f", 1}, {"k", 1}, {"k", 3}};
    for (const auto& c : cases) {
        u->type.letter = c.letter;
        u->player = c.player;
        for (const UnitPose pose :
             {UnitPose::idle, UnitPose::move, UnitPose::jump, UnitPose::attack, UnitPose::hurt}) {
            EXPECT_EQ(u->figure(pose), unit_figure_sprite(c.letter, c.player, pose))
                << c.letter << " " << c.player << " pose " << static_cast<int>(pose);
        }
    }
    // Standing idle, it wears its new side's figure from the next frame.
    u->type.letter = "k";
    u->player = u->orig_player = 2;
    b.frame();
    EXPECT_EQ(u->sprite_index, unit_figure_sprite("k", 2, UnitPose::idle));
}

}  // namespace
}  // namespace kv
