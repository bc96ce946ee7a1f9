// Every picture a text or an icon names exists in the sprite factory: an unknown inline sprite
// is drawn as its raw tag ("[s_armor_icon]" over a unit), an unknown icon sprite as nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/video/art/icon_art.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/richtext.h"
#include "platform/video/sprites.h"
#include "rules/icon.h"

namespace kv {
namespace {

const std::string kDataDir = KORVANE_DATA_DIR;
const std::string kSourceDir = kDataDir + "/../src";

// Names of inline sprites in markup: "[s_name]" or "[s_name,frame]".
std::set<std::string> inline_sprites(const std::string& text) {
    static const std::regex tag(R"(\[(s_[A-Za-z0-9_]+)\s*[,\]])");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag);
         it != std::sregex_iterator(); ++it)
        out.insert((*it)[1].str());
    return out;
}

TEST(MarkupSprites, TheScanFindsTagsAndIgnoresOtherBrackets) {
    EXPECT_EQ(inline_sprites("a [s_heart] b [s_mana_mini,2] [c_red]x[/c] [scale,2] s_plain [s_"),
              (std::set<std::string>{"s_heart", "s_mana_mini"}));
}

TEST(MarkupSprites, EveryInlineSpriteOfTheTextTableExists) {
    sprite_art_register();
    const std::optional<std::string> table = read_file(kDataDir + "/locale.csv");
    ASSERT_TRUE(table.has_value());
    const auto names = inline_sprites(*table);
    EXPECT_FALSE(names.empty());  // the table does carry pictures; the scan must see them
    for (const std::string& n : names) EXPECT_TRUE(sprite_exists(n)) << n << " in locale.csv";
}

// The code that builds markup (the armour row over units, spell and unit cards, counters)
// writes its tags as literals; any of them under src/ must name a sprite that is drawn.
TEST(MarkupSprites, EveryInlineSpriteWrittenInTheCodeExists) {
    sprite_art_register();
    std::set<std::string> names;
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kSourceDir)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        // The renderer's own comments show the syntax with examples.
        if (e.path().filename() == "richtext.h" || e.path().filename() == "richtext.cpp") continue;
        const std::optional<std::string> text = read_file(e.path().string());
        ASSERT_TRUE(text.has_value()) << e.path();
        ++files;
        for (const std::string& n : inline_sprites(*text)) names.insert(n);
    }
    EXPECT_GT(files, 50);
    EXPECT_TRUE(names.count("s_armor_icon")) << "the unit's armour row is not seen by the scan";
    for (const std::string& n : names) EXPECT_TRUE(sprite_exists(n)) << n << " in src/";
}

// The armour row over a unit, as the unit builds it, lays out as pictures only.
TEST(MarkupSprites, ArmourRowLaysOutAsPicturesWithNoRawTag) {
    sprite_art_register();
    const std::string row =
        "[c_fuchsia][s_armor_icon_empty][/c][c_fuchsia][s_armor_icon][/c]"
        "[c_white][s_armor_icon][/c][s_armor_icon_ending]";
    const RichParsed p = rich_parse(row, kNoFont);
    ASSERT_EQ(p.items.size(), 4u);
    for (const RichItem& it : p.items) EXPECT_EQ(it.kind, RichItem::Kind::sprite);
}

TEST(MarkupSprites, EveryIconOfTheCatalogueHasItsDrawnPicture) {
    sprite_art_register();
    const auto drawn = icon_art_sprites();
    const std::set<std::string> pictures(drawn.begin(), drawn.end());
    ASSERT_EQ(icon_names().size(), 68u);
    std::set<std::string> used;
    for (std::string_view name : icon_names()) {
        const std::optional<Icon> icon = icon_by_name(name);
        ASSERT_TRUE(icon.has_value()) << name;
        EXPECT_TRUE(sprite_exists(icon->sprite)) << name << ": " << icon->sprite;
        EXPECT_TRUE(pictures.count(icon->sprite)) << name << ": " << icon->sprite << " not drawn";
        EXPECT_TRUE(icon->hint_picture == "s_empty" || sprite_exists(icon->hint_picture)) << name;
        // Boost icons wear the boost ring.
        EXPECT_EQ(icon_art_family(icon->sprite) == IconFamily::boost,
                  icon->is_boost == 1 && name != "icon_boost_attack_back" &&
                      name != "icon_boost_forest_vision" && name != "icon_boost_vigilant")
            << name;
        used.insert(icon->sprite);
    }
    EXPECT_EQ(used.size(), 65u);  // three pairs share their picture
    for (const char* n :
         {"s_feat_empty", "s_feat_boost_frame", "s_frame_shaped_inventory_down_right"})
        EXPECT_TRUE(sprite_exists(n)) << n;
}

}  // namespace
}  // namespace kv
