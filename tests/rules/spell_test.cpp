/*
 * Checks the spell catalogue that spell_type builds from one-character codes. A spell is put
 * together at the time of the call, so its sound, cooldowns and summon filter can depend on the
 * globals, the unit table and the registered kinds at that moment. Tests that change these
 * therefore do so first and ask for the spell afterwards. The rest pin down catalogue-wide facts:
 * unique codes and names, extreme values, terrain filters and the parsing of effect strings.
 */
#include "rules/spell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "rules/tile.h"
#include "rules_fixture.h"

namespace kv::test {
namespace {

// The base class clears globals, services, kinds and the unit table around each test, so a sound
// or table set in one does not reach the next.
class SpellTest : public RulesTest {};

// Dereferences without a check, so each listed code must name a spell. The records reflect the
// globals at the time of the call, so set any flag before calling.
std::vector<Spell> all_spells() {
    std::vector<Spell> out;
    for (std::string_view code : spell_codes()) out.push_back(*spell_type(code));
    return out;
}

TEST_F(SpellTest, FiftyKindsEachUnderItsOwnCode) {
    ASSERT_EQ(spell_codes().size(), 50u);
    // A set drops duplicates, so 50 entries here mean that no code is listed twice; the set of
    // names below does the same for names.
    std::set<std::string_view> codes(spell_codes().begin(), spell_codes().end());
    EXPECT_EQ(codes.size(), 50u);
    EXPECT_EQ(spell_codes().back(), "d");
    std::set<std::string> names;
    for (std::string_view code : spell_codes()) {
        SCOPED_TRACE(std::string(code));
        const auto s = spell_type(code);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->letter, code);
        // A spell that still carries one of these three values has a field that was not filled in.
        EXPECT_NE(s->name, "spell");
        EXPECT_NE(s->hint, "Default spell hint");
        EXPECT_NE(s->sprite, "s_Succubus_tutor");
        EXPECT_GE(s->cooldown, 0);
        EXPECT_LE(s->cooldown, 9);  // one digit per spellbook slot
        EXPECT_GE(s->start_cooldown, 0);
        // In boost, effect and presence must agree both ways: a boost spell without a template
        // fails, and so does a template on another effect.
        EXPECT_LE(s->start_cooldown, 9);
        // A boost template exactly for the spells whose effect is "boost".
        EXPECT_EQ(s->boost.has_value(), s->effect == "boost");
        if (s->boost) {
            EXPECT_EQ(s->boost->from_buffing_unit, 0);
        }
        names.insert(s->name);
    }
    EXPECT_EQ(names.size(), 50u);
    const auto d = spell_type("d");
    EXPECT_EQ(d->name, "Dispel Magic");
    EXPECT_EQ(d->effect, "dispel");
}

TEST_F(SpellTest, CodesThatNameNoSpell) {
    // "\xCE" is half of a two-byte character and "ss" is two codes; both must be refused and not
    // shortened to something that matches.
    for (const char* code : {"G", "", "ss", "6", "Ш", " ", "\xCE"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(spell_type(code));
    }
    // Case matters.
    EXPECT_EQ(spell_type("s")->name, "Haste");
    EXPECT_EQ(spell_type("S")->name, "Speed Up");
}

TEST_F(SpellTest, ExtremesOfTheCatalogue) {
    const auto spells = all_spells();
    // Collects letters into a set, so the expected lists below do not depend on catalogue order.
    auto codes_where = [&](auto pred) {
        std::set<std::string> out;
        for (const Spell& s : spells)
            if (pred(s)) out.insert(s.letter);
        return out;
    };
    // max_element returns an iterator that is dereferenced at once, so this needs a non-empty
    // catalogue.
    const auto max_cd = std::max_element(spells.begin(), spells.end(), [](auto& a, auto& b) {
                            return a.cooldown < b.cooldown;
                        })->cooldown;
    const auto max_start = std::max_element(spells.begin(), spells.end(), [](auto& a, auto& b) {
                               return a.start_cooldown < b.start_cooldown;
                           })->start_cooldown;
    // Both results are iterators into spells, which must stay unchanged while they are in use.
    const auto [min_mana, max_mana] = std::minmax_element(
        spells.begin(), spells.end(), [](auto& a, auto& b) { return a.manacost < b.manacost; });
    EXPECT_EQ(max_cd, 6);
    EXPECT_EQ(codes_where([](const Spell& s) { return s.cooldown == 6; }),
              (std::set<std::string>{"M", "K"}));
    EXPECT_EQ(max_start, 4);
    EXPECT_EQ(codes_where([](const Spell& s) { return s.start_cooldown == 4; }),
              (std::set<std::string>{"K"}));
    // An empty set here means that cooldowns are at least 1 in normal play; the sound tuning mode
    // below is what brings them to 0.
    EXPECT_EQ(codes_where([](const Spell& s) { return s.cooldown < 1 || s.start_cooldown < 1; }),
              std::set<std::string>{});
    EXPECT_EQ(min_mana->manacost, 2);
    EXPECT_EQ(max_mana->manacost, 13);
    EXPECT_EQ(codes_where([](const Spell& s) { return s.manacost == 2; }),
              (std::set<std::string>{"s", "n", "N"}));
    EXPECT_EQ(codes_where([](const Spell& s) { return s.manacost == 13; }),
              (std::set<std::string>{"K"}));
    EXPECT_EQ(
        codes_where([](const Spell& s) { return s.cell_type_filter & kFilterAdmitUntargetable; }),
        (std::set<std::string>{"T", "k", "K", "P", "p", "A"}));
    EXPECT_EQ(codes_where([](const Spell& s) { return s.effect_sprite == "s_empty"; }),
              (std::set<std::string>{"e"}));
    // Battle-long boosts, whatever the hint says ("W" reads "for 1 turn").
    EXPECT_EQ(
        codes_where([](const Spell& s) { return s.boost && s.boost->duration == kBoostForever; }),
        (std::set<std::string>{"W", "v", "q", "Q", "r", "a", "t", "n", "N", "z", "Z"}));
    // The occupant filters in use.
    for (const Spell& s : spells) {
        // The filter is compared as a whole value, so a new combination of the same bits fails
        // too.
        EXPECT_TRUE(std::set<int>({2, 5, 7, 8, 15}).count(s.cell_filter)) << s.letter;
    }
}

TEST_F(SpellTest, PlantSpellsNeverTargetTheirOwnTerrain) {
    // Each pair is a spell code and the terrain it plants.
    const std::pair<const char*, const char*> plants[] = {
        {"x", "F"}, {"X", "S"}, {"b", "P"}, {"B", "M"}, {"l", "L"}};
    for (const auto& [code, terrain] : plants) {
        SCOPED_TRACE(code);
        const auto s = spell_type(code);
        EXPECT_EQ(spell_effect_plant_terrain(s->effect), terrain);
        EXPECT_EQ(s->cell_filter, kOccEmpty);
        const auto t = tile_type(terrain);
        // The filter has the bit of a terrain set where the spell may be cast, so the planted
        // terrain's own bit must be clear.
        EXPECT_EQ(s->cell_type_filter & t->passability, 0);
        // Every other board terrain may be targeted.
        for (int bit = kPassPlain; bit <= kPassLake; bit <<= 1) {
            // For "x", which plants forest with bit 4, the loop skips 4 and requires the bits 2,
            // 8, 16 and 32.
            if (bit != t->passability) {
                EXPECT_NE(s->cell_type_filter & bit, 0) << bit;
            }
        }
    }
    // Raising a mountain or pouring a lake never breaks a road.
    EXPECT_EQ(spell_type("B")->cell_type_filter & kPassRoad, 0);
    EXPECT_EQ(spell_type("l")->cell_type_filter & kPassRoad, 0);
    // A forest leaves the road whole, so its spell keeps the road bit.
    EXPECT_NE(spell_type("x")->cell_type_filter & kPassRoad, 0);
}

TEST_F(SpellTest, EffectArguments) {
    EXPECT_EQ(spell_effect_sparks(spell_type("c")->effect), 2);
    EXPECT_EQ(spell_effect_sparks(spell_type("C")->effect), 6);
    // -1 covers another effect, a missing number and a tail that is not a number.
    EXPECT_EQ(spell_effect_sparks("boost"), -1);
    EXPECT_EQ(spell_effect_sparks("sparks_"), -1);
    EXPECT_EQ(spell_effect_sparks("sparks_x"), -1);
    const std::pair<const char*, const char*> summons[] = {
        {"0", "п"}, {"1", "i"}, {"2", "v"}, {"3", "ц"}, {"4", "z"}, {"5", "k"}, {"9", "w"}};
    for (const auto& [code, unit] : summons)
        EXPECT_EQ(spell_effect_summon_code(spell_type(code)->effect), unit) << code;
    // A missing code and a different prefix both give an empty string.
    EXPECT_EQ(spell_effect_summon_code("summon_"), "");
    EXPECT_EQ(spell_effect_summon_code("plant_F"), "");
    EXPECT_EQ(spell_effect_plant_terrain("plant_"), "");
}

TEST_F(SpellTest, RecordsAreIndependent) {
    auto a = spell_type("F");
    const auto b = spell_type("F");
    // b was built before these edits, so a boost or icon list shared between records would show up
    // in the checks on b.
    a->boost->duration = 50;
    a->boost->effect = "speed_5";
    a->icons.clear();
    a->cooldown = 0;
    EXPECT_EQ(b->boost, (Boost{"static+noattack", 1, 0}));
    ASSERT_EQ(b->icons.size(), 2u);
    EXPECT_EQ(b->icons[0].sprite, "s_feat_static");
    EXPECT_EQ(b->icons[1].sprite, "s_feat_no_attack");
    EXPECT_EQ(b->cooldown, 3);
}

TEST_F(SpellTest, SummonFiltersFollowTheUnitTable) {
    // "i" walks on plain and forest; "ц" has no row (defaults: 3 and 12); "k" carries stray
    // bits above the terrains, which must not turn into chest or resistance bits; "w" is no
    // kind at all.
    const std::string text = make_table(
        {}, {{{0, "i"}, {kColPreferredPassability, "2"}, {kColUnpreferredPassability, "4"}},
             {{0, "k"}, {kColPreferredPassability, "16"}, {kColUnpreferredPassability, "192"}}});
    ASSERT_FALSE(unit_table().load_text(text, "datau.csv"));
    // "w" is left out on purpose of the last check: "ц" is registered but has no row and gets the
    // defaults, while an unregistered code gets no terrain at all.
    register_table_kinds({"i", "ц", "k"});
    // Bits 1 and 64 are in each summon filter here; the rest is the preferred mask joined with the
    // unpreferred one, 2 | 4 for "i".
    EXPECT_EQ(spell_type("1")->cell_type_filter, 1 | 64 | 2 | 4);
    // The defaults 3 | 12 make 15, that is 1 + 2 + 4 + 8, and bit 1 is in the fixed part already.
    EXPECT_EQ(spell_type("3")->cell_type_filter, 1 | 64 | 2 | 4 | 8);
    // The masks 16 | 192 hold 16, 64 and 128. Just 16 is a terrain; 128 must vanish, and 64 is
    // there through the fixed part.
    EXPECT_EQ(spell_type("5")->cell_type_filter, 1 | 64 | 16);
    EXPECT_EQ(spell_type("9")->cell_type_filter, 1 | 64);  // admits no terrain: nothing to cast on
    // The fixed summons have the same form.
    EXPECT_EQ(spell_type("0")->cell_type_filter, 1 | 64 | kPassForest);
    // The unit this spell summons is not registered here, yet the mountain bit is present, so this
    // filter does not come from the unit table.
    EXPECT_EQ(spell_type("2")->cell_type_filter, 1 | 64 | kPassMountain);
    EXPECT_EQ(spell_type("4")->cell_type_filter, 1 | 64 | kPassSwamp);
}

TEST_F(SpellTest, DefaultSoundIsReadWhenBuilt) {
    // The name is copied into a spell as it is built, so this must come before the calls below.
    // "d" and "R" have sounds of their own and ignore it.
    globals().snd_magic = "snd_magic_synth";
    EXPECT_EQ(spell_type("n")->sound, "snd_magic_synth");
    EXPECT_EQ(spell_type("d")->sound, "spell_d");
    EXPECT_EQ(spell_type("R")->sound, "spell_R02");
    EXPECT_EQ(Spell().sound, "snd_magic_synth");
    EXPECT_EQ(Spell().boost, (Boost{"speed_1", 1, 0}));
}

TEST_F(SpellTest, SoundTuningMode) {
    // Must be set before all_spells, which builds the records that the loop inspects.
    globals().sound_tune_version = true;
    for (const Spell& s : all_spells()) {
        EXPECT_EQ(s.cooldown, 0) << s.letter;
        EXPECT_EQ(s.start_cooldown, 0) << s.letter;
    }
    EXPECT_EQ(spell_type("n")->sound, "spell_n");
    // "n" and "N" get names that differ in more than letter case: "spell_n" and "spell_N02".
    EXPECT_EQ(spell_type("N")->sound, "spell_N02");
    EXPECT_EQ(spell_type("R")->sound, "spell_R02");  // a sound of its own stays
}

}  // namespace
}  // namespace kv::test
