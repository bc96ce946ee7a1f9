/*
 * Compares the terrain and icon catalogues with fixed expectations. Both can be reached in two
 * ways, through a named constructor or by looking up a code or name, and the tests check that the
 * two agree. Lookups return an empty result for an unknown key, so the tests assert success before
 * they read fields in the loops. Just the move speed test touches the shared services, and it
 * resets them itself because there is no fixture.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/icon.h"
#include "rules/services.h"
#include "rules/tile.h"

namespace kv {
namespace {

// One expected terrain. The rows below fill it by position, and the four integers at the end share
// a type, so swapping two of them would still compile.
struct TerrainCase {
    const char* code;
    // A plain pointer to the named constructor, so that one row can test both the lookup and the
    // direct call.
    Tile (*kind)();
    const char* name;
    const char* sprite;
    const char* sprite2;
    const char* decal;
    int passability, visibility, road_breaker, decal_above_road;
};

// The first five terrains have one passability bit each, from 2 to 32. Bossground has 0, so a test
// of its passability against any mask gives 0. Forest is the one with a second sprite and a decal
// above the road.
const TerrainCase kTerrains[] = {
    {"P", plain, "Plain", "s_cell_plain", "s_cell_plain", "s_empty", 2, 1, 0, 0},
    {"F", forest, "Forest", "s_cell_forest", "s_cell_forest2", "s_cell_forest_decal", 4, 0, 0, 1},
    {"S", swamp, "Swamp", "s_cell_swamp", "s_cell_swamp", "s_empty", 8, 1, 0, 0},
    {"M", mountain, "Mountain", "s_cell_mountain", "s_cell_mountain", "s_empty", 16, 0, 1, 0},
    {"L", lake, "Water", "s_cell_water", "s_cell_water", "s_empty", 32, 1, 1, 0},
    {"B", bossground, "Bossground", "s_cell_gray", "s_cell_gray",
     "rough_white_massive_danger_outline", 0, 1, 0, 0},
};

TEST(Terrain, SixKindsWithTheirBitsAndFlags) {
    for (const TerrainCase& c : kTerrains) {
        SCOPED_TRACE(c.code);
        const auto t = tile_type(c.code);
        // Ends the test here when the lookup fails; the lines below dereference t.
        ASSERT_TRUE(t);
        EXPECT_EQ(t->letter, c.code);
        EXPECT_EQ(t->name, c.name);
        EXPECT_EQ(t->sprite, c.sprite);
        EXPECT_EQ(t->sprite2, c.sprite2);
        EXPECT_EQ(t->decal, c.decal);
        EXPECT_EQ(t->passability, c.passability);
        EXPECT_EQ(t->visibility, c.visibility);
        EXPECT_EQ(t->road_breaker, c.road_breaker);
        EXPECT_EQ(t->decal_above_road, c.decal_above_road);
        EXPECT_EQ(t->manacost, 0);
        // The named constructor builds the same terrain.
        EXPECT_EQ(c.kind().passability, c.passability);
        EXPECT_EQ(c.kind().letter, c.code);
        // No terrain carries the road bit: being on the road belongs to the cell.
        EXPECT_EQ(t->passability & kPassRoad, 0);
    }
}

TEST(Terrain, OtherCodesGiveNone) {
    // The Cyrillic letter looks like the Latin "P" of the plain but has other bytes, "FF" must not
    // be read as "F", and "\xC3" is half of a two-byte character.
    for (const char* code : {"p", "", "FF", "R", "Р" /* Cyrillic */, "\xC3"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(tile_type(code));
    }
}

TEST(Terrain, RecordsAreIndependent) {
    auto a = tile_type("F");
    const auto b = tile_type("F");
    // b exists before a is changed, so data shared between the two would show in b.
    a->passability = 0;
    a->decal = "s_empty";
    EXPECT_EQ(b->passability, 4);
    EXPECT_EQ(b->decal, "s_cell_forest_decal");
}

TEST(Terrain, TerrainList) {
    const auto& list = tiles_types();
    // Slot 0 stays empty so that an index equals the position of the passability bit: forest is in
    // slot 2 and has 1 << 2 = 4.
    EXPECT_FALSE(list[0]);
    const char* codes = "PFSML";
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(list[i]);
        EXPECT_EQ(list[i]->passability, 1 << i);
        // The string of codes starts at 0 and the list at 1, hence i - 1.
        EXPECT_EQ(list[i]->letter, std::string(1, codes[i - 1]));
    }
    EXPECT_EQ(&tiles_types(), &list);  // one shared list
}

TEST(Icons, AllSixtyEightBuildByName) {
    ASSERT_EQ(icon_names().size(), 68u);
    std::set<std::string_view> names(icon_names().begin(), icon_names().end());
    // As many distinct names as entries, so no name is listed twice.
    EXPECT_EQ(names.size(), 68u);
    for (std::string_view name : icon_names()) {
        SCOPED_TRACE(std::string(name));
        const auto i = icon_by_name(name);
        ASSERT_TRUE(i);
        EXPECT_NE(i->sprite, "s_feat_empty");
        EXPECT_FALSE(i->hint.empty());
        EXPECT_EQ(i->hint_picture, "s_empty");
        // The name prefix and the flag must agree in both directions: a boost without the flag
        // fails, and so does a flag on another icon.
        EXPECT_EQ(i->is_boost, name.starts_with("icon_boost_") ? 1 : 0);
    }
    EXPECT_FALSE(icon_by_name("icon_nothing"));
    EXPECT_FALSE(icon_by_name(""));
}

TEST(Icons, ConstructorsMatchTheirNames) {
    const std::pair<Icon (*)(), const char*> cases[] = {
        {icon_magic_armor, "icon_magic_armor"},
        {icon_protected, "icon_protected"},
        {icon_boost_poison, "icon_boost_poison"},
        {icon_road_breaker, "icon_road_breaker"},
        {icon_give_feat_forest_vision, "icon_give_feat_forest_vision"},
    };
    for (const auto& [fn, name] : cases) {
        SCOPED_TRACE(name);
        // Built once directly and once by name; equal sprite and hints show that the name leads to
        // this constructor.
        const Icon a = fn();
        const Icon b = *icon_by_name(name);
        EXPECT_EQ(a.sprite, b.sprite);
        EXPECT_EQ(a.hint, b.hint);
        EXPECT_EQ(a.hint_full, b.hint_full);
    }
    const Icon r = icon_road();
    EXPECT_EQ(r.sprite, "s_feat_road");
    EXPECT_EQ(r.hint, "Road");
    EXPECT_EQ(r.hint_full, "A path for your convoy. Can't be broken by lakes or mountains");
    // Hints serve as lookup keys for the shown text, so they are compared letter for letter.
    EXPECT_EQ(icon_attack_to_preferred().hint, "Attack only TO preffered terrain");
    EXPECT_EQ(icon_road_user().hint, "Civillian (roads only)");
}

TEST(Icons, WhichHaveNoFullHint) {
    const std::set<std::string_view> none = {
        "icon_move_speed", "icon_non_pushable",   "icon_boost_spd1",   "icon_boost_spd2",
        "icon_boost_spd5", "icon_boost_spd_back", "icon_visibility_0", "icon_visibility_1"};
    // Comparing two truth values checks both sides: a listed icon must have no full hint, and an
    // unlisted one must have one.
    for (std::string_view name : icon_names())
        EXPECT_EQ(icon_by_name(name)->hint_full.empty(), none.count(name) == 1) << name;
}

TEST(Icons, SharedArtDiffersOnlyInBoostFlag) {
    const std::pair<Icon (*)(), Icon (*)()> pairs[] = {
        {icon_attack_back, icon_boost_attack_back},
        {icon_vigilant, icon_boost_vigilant},
        {icon_forest_vision, icon_boost_forest_vision},
    };
    // The boost variant reuses the picture and texts of the plain icon, so the flag is what tells
    // the two apart.
    for (const auto& [kind, boost] : pairs) {
        const Icon a = kind(), b = boost();
        EXPECT_EQ(a.sprite, b.sprite);
        EXPECT_EQ(a.hint, b.hint);
        EXPECT_EQ(a.hint_full, b.hint_full);
        EXPECT_EQ(a.is_boost, 0);
        EXPECT_EQ(b.is_boost, 1);
    }
}

TEST(Icons, MoveSpeedHintIsLookedUpWhenBuilt) {
    // Without a text hook the key comes back as it is, which gives the English hint checked next.
    reset_services();
    EXPECT_EQ(icon_move_speed().hint, "Move speed 0");
    // The hook translates one key and returns others unchanged. It is installed before the icon is
    // built again, because this hint joins the looked-up text and the number during construction.
    services().text = [](std::string_view key) {
        return key == "Move speed" ? std::string("Скорость") : std::string(key);
    };
    EXPECT_EQ(icon_move_speed().hint, "Скорость 0");
    // Other hints stay keys, looked up when shown.
    EXPECT_EQ(icon_armor().hint, "Armor");
    // Removes the hook, which would otherwise stay in force for later tests.
    reset_services();
}

}  // namespace
}  // namespace kv
