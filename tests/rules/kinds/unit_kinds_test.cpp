/*
 * Checks the units that unit_type builds from a code, the loaded table and the program-wide
 * values. CatalogueTest registers the kinds and loads the shipped table first; a test then sets
 * the act or the hero's perks and builds the unit, in that order, because the values are taken at
 * the time of building. Expected values are literals where a kind departs from its row, and are
 * mostly looked up in the table where it should follow the row. The remaining tests cover names,
 * phrases, sprites and sounds.
 */
#include "rules/kinds/unit_kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/unit_table.h"
#include "rules/zones.h"
#include "table_helpers.h"

namespace kv {
namespace {

using test::CatalogueTest;

// The code of the kind a unit summons instead of attacking, or nothing for a unit that doesn't
// summon.
std::optional<std::string> summoned(const Unit& u) {
    if (!u.spawn_instead_attack) return std::nullopt;
    return u.spawn_instead_attack->letter;
}

// Builds the zone anew from its shape name and compares both sides, the second being the mirror of
// the first. The check for an empty shape matters: without it, a shape name that yields no cells
// would match a unit that has no zone.
bool same_zone(const Unit& u, std::string_view shape) {
    const auto cells = zone_shape(shape);
    return !cells.empty() && u.attack_cells_pos == CellList(cells.begin(), cells.end()) &&
           u.attack_cells_neg == mirror_zone(cells);
}

// Builds each of the 144 kinds under acts 1 to 3, 432 units in all, since an override for one act
// could break a rule that holds in the others.
TEST_F(CatalogueTest, EveryCodeBuildsItsOwnKindWithTheRecordInvariants) {
    ASSERT_EQ(unit_kind_codes().size(), 144u);
    std::set<std::string> seen;
    for (std::string_view code : unit_kind_codes()) {
        SCOPED_TRACE(std::string(code));
        // Counted in letters, not bytes: "ε" is one letter of two bytes.
        EXPECT_EQ(utf8::length(code), 1u);
        EXPECT_TRUE(seen.insert(std::string(code)).second) << "code listed twice";
        for (int act : {1, 2, 3}) {
            globals().boss_diffic = act;
            const auto u = unit_type(code);
            ASSERT_TRUE(u.has_value());
            EXPECT_EQ(u->letter, code);
            EXPECT_EQ(u->name, "unit_" + std::string(unit_kind_name(code)));
            // A pure summoner has no zone of its own and can't be targeted. Summoners that also
            // have multi_attack are left out, as their attack type has to be "multi" instead.
            if (u->spawn_instead_attack && u->multi_attack == 0) {
                EXPECT_EQ(u->attack_type, "spawn");
                EXPECT_FALSE(u->attack_zone_type.has_value());
                EXPECT_TRUE(u->attack_cells.empty() && u->attack_cells_pos.empty() &&
                            u->attack_cells_neg.empty());
                EXPECT_EQ(u->cant_be_targeted, 1);
            }
            // The two conditions chain: attack_everyone requires multi_attack, which in turn
            // requires the type "multi". Neither is checked the other way round.
            if (u->attack_everyone != 0) {
                EXPECT_EQ(u->multi_attack, 1);
            }
            if (u->multi_attack != 0) {
                EXPECT_EQ(u->attack_type, "multi");
            }
            // Holds for summoners too, where both sides are empty. An override that changes one
            // side of a zone has to rebuild the other.
            EXPECT_EQ(u->attack_cells_neg, mirror_zone(u->attack_cells_pos));
            // Both are bit masks, and a shared bit would make the same ground preferred and
            // avoided at once. Masks 1 and 2 pass, 3 and 2 fail.
            EXPECT_EQ(u->preferred_passability & u->unpreferred_passability, 0);
        }
    }
}

// Both ways of building run under the same act and perks, so any difference comes from the path
// taken and not from the settings.
TEST_F(CatalogueTest, NamedConstructorsBuildWhatTheFactoryBuilds) {
    const std::vector<std::pair<std::function<Unit()>, std::string>> cases = {
        {footmen, "f"},    {zoloto, "T"},    {king, "g"},  {dwarf_golem, "Ц"},
        {deer_druid, "`"}, {hero_lake, "ε"}, {bunny, "Й"}, {alma, "G"},
    };
    for (const auto& [ctor, code] : cases) {
        SCOPED_TRACE(code);
        const Unit a = ctor();
        const auto b = unit_type(code);
        ASSERT_TRUE(b);
        EXPECT_EQ(a.letter, b->letter);
        EXPECT_EQ(a.name, b->name);
        EXPECT_EQ(a.sprite_attack, b->sprite_attack);
        EXPECT_EQ(a.attack_cells_pos, b->attack_cells_pos);
        EXPECT_EQ(a.extra_hp, b->extra_hp);
        EXPECT_EQ(a.phrases, b->phrases);
    }
    EXPECT_EQ(unit_kind_name("?"), "");
    // Two letters, each a valid code on its own, must not be cut down to the first one.
    EXPECT_FALSE(unit_type("fF").has_value());
}

// The per-act values of bosses and summoners: act 1 and act 3 carry their own, act 2 the row's.
TEST_F(CatalogueTest, PerActValuesFollowTheActInForce) {
    // One kind under one act, with the checks for just the fields that matter there; a failure is
    // traced by code and act.
    struct Case {
        std::string code;
        int act;
        std::function<void(const Unit&)> check;
    };
    const std::vector<Case> cases = {
        {"g", 1,
         [](const Unit& u) {
             EXPECT_EQ(u.extra_hp, 1);
             EXPECT_EQ(u.magic_armor, 0);
             EXPECT_EQ(summoned(u), "F");
             EXPECT_EQ(u.attack_type, "spawn");
             EXPECT_TRUE(u.attack_cells.empty());
             EXPECT_EQ(u.cant_be_targeted, 1);
         }},
        {"g", 2,
         [](const Unit& u) {
             // Compared with the row and not with a number, so rebalancing the shipped table
             // leaves the act 2 checks valid.
             EXPECT_EQ(u.extra_hp, unit_prop("g", kColExtraHp));
             EXPECT_EQ(summoned(u), unit_prop_string("g", kColSpawnInsteadAttack));
         }},
        {"g", 3,
         [](const Unit& u) {
             // An act may replace some values and leave the rest: here extra_hp is the act's own,
             // while magic_armor still comes from the row.
             EXPECT_EQ(u.extra_hp, 1);
             EXPECT_EQ(u.magic_armor, unit_prop("g", kColMagicArmor));
         }},
        {"3", 1, [](const Unit& u) { EXPECT_EQ(u.extra_hp, 1); }},
        {"3", 3,
         [](const Unit& u) {
             EXPECT_EQ(u.extra_hp, 0);
             EXPECT_EQ(u.magic_armor, 1);
             // Only the cells change in this act. attack_zone_type keeps the row's name, so the
             // name can't be used to work out which cells are in force.
             EXPECT_TRUE(same_zone(u, "semi_12"));
             EXPECT_EQ(u.attack_zone_type, unit_prop_string("3", kColAttackZoneType));
         }},
        {"Ц", 1,
         [](const Unit& u) {
             EXPECT_TRUE(same_zone(u, "circle_1"));
             // Act 1 switches this off, while act 2 below expects 1, so the override must also be
             // able to lower a value to 0.
             EXPECT_EQ(u.no_los_attack, 0);
         }},
        {"Ц", 2, [](const Unit& u) { EXPECT_EQ(u.no_los_attack, 1); }},
        {"Ц", 3, [](const Unit& u) { EXPECT_EQ(u.magic_armor, 1); }},
        {"¥", 1, [](const Unit& u) { EXPECT_EQ(summoned(u), "к"); }},
        {"¥", 2,
         [](const Unit& u) {
             EXPECT_EQ(summoned(u), unit_prop_string("¥", kColSpawnInsteadAttack));
         }},
        {"¥", 3, [](const Unit& u) { EXPECT_EQ(summoned(u), "÷"); }},
        {"N", 1,
         [](const Unit& u) {
             EXPECT_EQ(u.extra_hp, 2);
             EXPECT_EQ(u.magic_armor, 0);
             EXPECT_TRUE(same_zone(u, "circle_12_lines_3"));
         }},
        {"N", 3,
         [](const Unit& u) {
             EXPECT_EQ(u.extra_hp, 1);
             EXPECT_EQ(u.magic_armor, 2);
         }},
        {"W", 1,
         [](const Unit& u) {
             EXPECT_EQ(u.extra_hp, 3);
             EXPECT_EQ(u.poison1_instead_hurt, 1);
             EXPECT_TRUE(same_zone(u, "circle_12"));
         }},
        {"н", 3,
         [](const Unit& u) {
             EXPECT_EQ(summoned(u), "5");
             EXPECT_EQ(u.attack_type, "spawn");
         }},
        {"_", 1,
         [](const Unit& u) {
             EXPECT_EQ(summoned(u), "ж");
             EXPECT_EQ(u.extra_hp, 1);
             EXPECT_EQ(u.magic_armor, 0);
         }},
        {"D", 3,
         [](const Unit& u) {
             EXPECT_EQ(u.extra_hp, 2);
             EXPECT_EQ(u.magic_armor, 1);
         }},
        {"&", 3, [](const Unit& u) { EXPECT_EQ(u.extra_hp, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " act " + std::to_string(c.act));
        // Must come before unit_type: a unit already built does not change when the act does.
        globals().boss_diffic = c.act;
        const auto u = unit_type(c.code);
        ASSERT_TRUE(u);
        c.check(*u);
    }
}

// Acts 0 and 7 lie outside 1 to 3 and must behave like act 2, giving the plain row instead of
// failing or falling into a neighbouring act's values.
TEST_F(CatalogueTest, ActTwoAndUnknownActsKeepTheTable) {
    for (const char* code : {"g", "1", "2", "3", "н", "N", "d", "D", "_", "№", "Y",
                             "W", "Ц", "#", "ё", "Ё", "`", "«", "»", "¥", "&"}) {
        SCOPED_TRACE(code);
        for (int act : {2, 0, 7}) {
            globals().boss_diffic = act;
            const auto u = unit_type(code);
            ASSERT_TRUE(u);
            EXPECT_EQ(u->extra_hp, unit_prop(code, kColExtraHp));
            EXPECT_EQ(u->magic_armor, unit_prop(code, kColMagicArmor));
            // A kind that summons nothing gives "" here, to be compared with the text of its cell.
            EXPECT_EQ(summoned(*u).value_or(""), unit_prop_string(code, kColSpawnInsteadAttack));
            // Units without a zone name, or with "none", are skipped because same_zone rejects a
            // shape that has no cells.
            if (u->attack_zone_type && *u->attack_zone_type != "none") {
                EXPECT_TRUE(same_zone(*u, *u->attack_zone_type));
            }
        }
    }
}

TEST_F(CatalogueTest, KorvapediaActOverridesTheRunsAct) {
    globals().boss_diffic = 3;
    // The act chosen in the korvapedia wins over the run's act while it is set, so "g" shows its
    // act 1 values although the run is in act 3. Resetting the choice makes the next unit built
    // follow the run again.
    globals().korvapedia_act_chosen = 1;
    auto u = unit_type("g");
    ASSERT_TRUE(u);
    EXPECT_EQ(summoned(*u), "F");
    EXPECT_EQ(u->magic_armor, 0);
    globals().korvapedia_act_chosen.reset();
    u = unit_type("g");
    EXPECT_EQ(summoned(*u), unit_prop_string("g", kColSpawnInsteadAttack));
}

// The three perks are tried with none set, each alone and all together, which shows that one does
// not switch on another. Each case sets all three flags, so nothing carries over from the case
// before.
TEST_F(CatalogueTest, HeroEightPerksReplaceTheTableValuesOfG) {
    struct Case {
        int vigilance, armor, magic;
        int give_vigilance, extra_hp, magic_armor;  // -1: the row's value
    };
    const Case cases[] = {
        {0, 0, 0, -1, -1, -1}, {1, 0, 0, 1, -1, -1}, {0, 1, 0, -1, 1, -1},
        {0, 0, 1, -1, -1, 1},  {1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vigilance << c.armor << c.magic);
        globals().alma_gives_vigilance = c.vigilance;
        globals().alma_has_armor = c.armor;
        globals().alma_has_magic_armor = c.magic;
        const auto g = unit_type("G");
        ASSERT_TRUE(g);
        // Turns -1 into the value from the table. For the case with armor alone, extra_hp must be
        // 1, while the other two fields are looked up in G's row.
        auto row = [](int v, int col) {
            return v >= 0 ? v : static_cast<int>(unit_prop("G", col));
        };
        EXPECT_EQ(g->give_feat_vigilance, row(c.give_vigilance, kColGiveFeatVigilance));
        EXPECT_EQ(g->extra_hp, row(c.extra_hp, kColExtraHp));
        EXPECT_EQ(g->magic_armor, row(c.magic_armor, kColMagicArmor));
        // Other kinds never take the perks.
        EXPECT_EQ(unit_type("T")->extra_hp, unit_prop("T", kColExtraHp));
    }
}

// A per-act zone never gives a summoner a zone: the battle relies on summoners having none.
TEST_F(CatalogueTest, PerActZoneLeavesASummonerWithoutZone) {
    // Turns "3" into a summoner. PerActValuesFollowTheActInForce shows that act 3 normally gives
    // this kind the zone semi_12, so here the override and the summoning meet. The edited text
    // replaces the table loaded by SetUp.
    load(test::edited_table({{"3", kColSpawnInsteadAttack, "k"}}));
    globals().boss_diffic = 3;
    const auto u = unit_type("3");
    ASSERT_TRUE(u);
    EXPECT_EQ(summoned(*u), "k");
    EXPECT_TRUE(u->attack_cells.empty());
    EXPECT_TRUE(u->attack_cells_pos.empty());
    EXPECT_EQ(u->magic_armor, 1);  // the act's other values still apply
}

// phrases holds one list of keys for each of eight situations. Silent kinds have eight empty
// lists, noise kinds one key in each, and ordinary speakers the default set.
TEST_F(CatalogueTest, SpeechGroups) {
    for (const char* code : {"-", "ц", "И"}) {
        const auto u = unit_type(code);
        for (const auto& list : u->phrases) EXPECT_TRUE(list.empty()) << code;
    }
    const auto rat = unit_type("к");
    for (std::size_t slot = 0; slot < 8; ++slot) {
        // Slots 0, 1, 3 and 7 take the happy squeak; 2, 4, 5 and 6 take the plain one. This is the
        // only group here with two keys.
        const bool happy = slot == 0 || slot == 1 || slot == 3 || slot == 7;
        EXPECT_EQ(rat->phrases[slot],
                  std::vector<std::string>{happy ? "talk_squeak_happy" : "talk_squeak"});
    }
    // One key per noise group, the same in all eight situations.
    const std::vector<std::pair<std::string, std::string>> noises = {
        {"z", "talk_growl"},       {"Z", "talk_loud_growl"},   {"9", "talk_bone_clicks"},
        {"=", "talk_silence"},     {"J", "talk_dead_silence"}, {"У", "talk_sparkling"},
        {"`", "talk_snorting"},    {"Ï", "talk_roar"},         {"~", "talk_machine_hum"},
        {"Ф", "talk_oink"},        {"в", "talk_howl"},         {"Й", "talk_chattering"},
        {"&", "talk_silent_look"},
    };
    for (const auto& [code, key] : noises) {
        const auto u = unit_type(code);
        ASSERT_TRUE(u) << code;
        for (const auto& list : u->phrases) EXPECT_EQ(list, std::vector<std::string>{key}) << code;
    }
    EXPECT_EQ(unit_type("f")->phrases, default_phrases());
}

// Spot checks of kinds whose sprites or sounds don't simply follow from their name or code, next
// to a few that use the common value, such as "snd_steps" for "f".
TEST_F(CatalogueTest, PresentationDepartsFromThePatternWhereItShould) {
    // field picks the text to compare. It may also join two fields to check both at once, as for
    // "п", where "s_empty" twice reads "s_emptys_empty".
    struct Case {
        std::string code;
        std::function<std::string(const Unit&)> field;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"f", [](const Unit& u) { return u.sprite_move; }, "s_SpearMan_move"},
        {"f", [](const Unit& u) { return u.sound_attack; }, "snd_default_atk"},
        {"-", [](const Unit& u) { return u.sprite_jump; }, "s_DemonCannon_idle"},
        {"j", [](const Unit& u) { return u.sprite_jump; }, "s_Banshee_move"},
        {"®", [](const Unit& u) { return u.sprite_move; }, "s_EyeStinger_movejump"},
        {"Й", [](const Unit& u) { return u.sprite_attack; }, "s_Bunny_jump"},
        {"G", [](const Unit& u) { return u.sprite_attack; }, "s_LadyArchmage_idle"},
        {"T", [](const Unit& u) { return u.sprite_attack; }, "s_Succubus_tutor"},
        {"ю", [](const Unit& u) { return u.sprite_attack_m; }, "s_DeathKnight_attack_melee"},
        {"ю", [](const Unit& u) { return u.sprite_attack; }, "s_Succubus_tutor"},
        {"Ш", [](const Unit& u) { return u.sprite_attack; }, "s_DwarfRifleman_attack_ranged"},
        {"$", [](const Unit& u) { return u.sprite_attack_r; }, "s_OrcPriest_attack"},
        {"№", [](const Unit& u) { return u.sprite_attack; }, "s_DemonDestroyer_attack_melee"},
        {"З", [](const Unit& u) { return u.sprite_hurt; }, "s_DwarfDemolitionist_death_bomb"},
        {"п", [](const Unit& u) { return u.sprite_shadow_idle + u.sprite_shadow_hurt; },
         "s_emptys_empty"},
        {"П", [](const Unit& u) { return u.sprite_shadow_hurt; }, "s_shadow_middle"},
        {"c", [](const Unit& u) { return u.sprite_shadow_idle; }, "s_shadow_large"},
        {"ш", [](const Unit& u) { return u.projectile_sprite; }, "s_empty"},
        {"I", [](const Unit& u) { return u.projectile_sprite; }, "s_Trident"},
        {"§", [](const Unit& u) { return u.sprite_target_hurt; }, "s_effect_purple_ball_2"},
        {"O", [](const Unit& u) { return u.sound_attack; }, "o_atk"},
        {"S", [](const Unit& u) { return u.sound_attack; }, "S_atk02"},
        {"Ж", [](const Unit& u) { return u.sound_attack2; }, "o_atk"},
        {"Ю", [](const Unit& u) { return u.sound_attack2; }, "Ю_atk202"},
        {"h", [](const Unit& u) { return u.sound_hurtdeath; }, "snd_death_human"},
        {"H", [](const Unit& u) { return u.sound_hurtdeath; }, "H_death02"},
        {"m", [](const Unit& u) { return u.sound_jump; }, "m_jump"},
        {"f", [](const Unit& u) { return u.sound_jump; }, "snd_steps"},
        {"g", [](const Unit& u) { return u.sprite_promiser; }, "s_King_idle"},
        {"&", [](const Unit& u) { return u.sprite_promiser; }, "s_Beholder_attack"},
        {"f", [](const Unit& u) { return u.sprite_promiser; }, ""},
    };
    for (const Case& c : cases) {
        const auto u = unit_type(c.code);
        ASSERT_TRUE(u) << c.code;
        EXPECT_EQ(c.field(*u), c.expected) << c.code;
    }
    // The single cases can't notice a kind that gains or loses a portrait or step sound by
    // accident; these totals over the whole catalogue do. Adding a kind with either one means
    // raising the matching number.
    int with_portrait = 0, own_step_sound = 0;
    for (std::string_view code : unit_kind_codes()) {
        const auto u = unit_type(code);
        with_portrait += !u->sprite_promiser.empty();
        // Compared with a default-built Unit, so the count stays right if the common step sound is
        // renamed.
        own_step_sound += u->sound_jump != Unit{}.sound_jump;
    }
    EXPECT_EQ(with_portrait, 20);
    EXPECT_EQ(own_step_sound, 40);
}

TEST_F(CatalogueTest, TextKeysListEveryNameAndPhraseOnce) {
    const auto keys = unit_text_keys();
    const std::set<std::string> unique(keys.begin(), keys.end());
    // The set drops repeats, so equal sizes mean that no key is listed twice.
    EXPECT_EQ(unique.size(), keys.size());
    for (std::string_view code : unit_kind_codes()) {
        // Builds the units under the starting act only.
        const auto u = unit_type(code);
        EXPECT_TRUE(unique.count(u->name)) << code;
        for (const auto& list : u->phrases)
            for (const auto& key : list) EXPECT_TRUE(unique.count(key)) << key;
    }
    const auto phrases = unit_phrase_keys();
    // 53 keys: 38 lines of ordinary speech, the 13 noises listed in SpeechGroups and the two
    // squeaks of "к". A new noise or line has to be added to this sum.
    EXPECT_EQ(phrases.size(), 38u + 15u);  // the base lines and one key per noise
}

}  // namespace
}  // namespace kv
