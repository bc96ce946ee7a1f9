// The eleven heroes: their run rules, the kinds their code strings name, their level ladders
// and the texts and portraits they point at.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "campaign/heroes/hero.h"
#include "campaign/heroes/hero_trees.h"
#include "campaign/heroes/skill_purchase.h"
#include "campaign/quests/quests.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/sprites.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"
#include "rules/unit_table.h"
#include "shell/saves/katka.h"
#include "shell/text/locale.h"

namespace kv {
namespace {

// One hero's rules as the catalogue lists them. `numbers` follow the catalogue's numeric table:
// start_mana, mana_per_turn, mana_limit, start_energy_sparks, sparks_per_turn, money,
// start_deploy_distance, deploy_distance, units_limit, unitpool_limit, spells_limit,
// tiles_limit, zoloto_total, zoloto_max_qty_on_mission, take_button, pref_prize,
// can_change_cells_under_your, mana_for_enemy_kill, mana_for_our_kill, spark_for_enemy_kill.
struct HeroRow {
    int n;
    const char* name;
    const char* description;
    const char* sprite;
    // The order is shared by three lists: these rows, numbers_of and numeric_names. All entries
    // are ints, so swapping two compiles and shows only as a mismatch, and a row with fewer than
    // twenty values is filled up with zeros by the language. Hero 1's third number, 5, is its
    // mana_limit.
    std::array<int, 20> numbers;
    // Codes are single code points, and repeats count: "ssfeea" lists s and e twice each. The
    // strings are compared whole, so order matters as well.
    const char* start_unitpool;
    const char* units_inventory;
    const char* spells_available;
    const char* spells_inventory;
    const char* start_tilepool;
    const char* tiles_inventory;
    const char* zoloto_possible_types;
};

// clang-format off
const HeroRow kHeroes[] = {
    {1, "Alfred", "First who answers the call", "s_hero_tutorio",
     {0, 1, 5, 2, 0, 0, 3, 1, 5, 6, 2, 5, 4, 3, 0, 0, 0, 0, 0, 0},
     "ssfeea", "fb", "sR", "u", "PFSML", "PPFSL", "Tt"},
    {2, "Brevnio", "Druidess of the Mighty Forest", "s_hero_brevnio",
     {2, 2, 7, 2, 0, 0, 2, 1, 4, 4, 4, 5, 3, 3, 0, 2, 0, 0, 0, 0},
     "плwu", "пл", "0fSq", "wx", "FFPPL", "FPSM", "ди"},
    {3, "Brevnio Returned", "Unnatural Druid", "s_hero_undead_brevnio",
     {2, 2, 7, 2, 0, 0, 3, 1, 4, 4, 5, 4, 3, 3, 0, 2, 0, 0, 0, 0},
     "плKz", "yk", "X04wp", "Sxqf", "FFSS", "FPP", "nи"},
    {4, "Ogrri", "New leader of the Horde", "s_hero_orc_warrior",
     {0, 1, 4, 2, 0, 0, 3, 1, 5, 6, 1, 4, 2, 3, 0, 0, 0, 0, 0, 0},
     "vvггчч", "v", "s", "", "PPMM", "FSML", "Ф"},
    {5, "Tosha", "Angry Demoness", "s_hero_demon_angry",
     {0, 1, 13, 4, 0, 0, 3, 1, 5, 5, 5, 5, 2, 3, 0, 4, 0, 0, 0, 0},
     "iiтжэ", "тж", "1crRt", "s", "PFSML", "PM", "q"},
    {6, "Timeless One", "First Master Scholar", "s_hero_undead_mage",
     {5, 1, 10, 2, 0, 0, 3, 1, 4, 4, 6, 5, 2, 3, 0, 2, 0, 1, 1, 0},
     "kzKь", "kz", "X45pUz", "sR", "PSSSM", "FSL", "n"},
    {7, "Carl", "King's Pathfinder", "s_hero_dwarf_lamp",
     {0, 0, 0, 3, 1, 50, 3, 1, 5, 6, 0, 6, 3, 3, 1, 4, 1, 0, 0, 0},
     "%%шцVV", "", "", "", "PPFMML", "PFM", "ф"},
    {8, "Alma", "Wizard School graduate", "s_hero_human_mage",
     {3, 2, 9, 2, 0, 20, 3, 1, 4, 5, 6, 5, 1, 1, 0, 2, 0, 0, 0, 0},
     "sчzЛI", "ш", "StpaLR", "Um", "PFSML", "PFL", "G"},
    {9, "Nyxira", "Hello underworld!", "s_hero_demon_smile",
     {0, 2, 7, 2, 0, 0, 3, 1, 5, 6, 5, 5, 2, 3, 0, 4, 0, 0, 0, 0},
     "кµµ÷£º", "°", "NrSLt", "uW", "PFSML", "SM", "="},
    {10, "Elegrom Thravain", "Dwarf, demon, poet of the deep", "s_hero_demon_poet",
     {0, 1, 7, 4, 0, 50, 3, 2, 4, 5, 4, 5, 2, 3, 1, 4, 0, 0, 0, 0},
     "i%тшV", "ж", "crRs", "tB", "PFMML", "SMM", "фq"},
    {11, "Drago Heroes", "If they die, they die", "s_hero_helmet",
     {3, 2, 8, 3, 0, 0, 3, 1, 2, 5, 5, 5, 2, 3, 1, 5, 0, 0, 0, 1},
     "αβγδε", "", "SRwUa", "huBbxXl", "PFSML", "", "TtФnqдиф="},
};
// clang-format on

std::array<int, 20> numbers_of(const Hero& h) {
    // Takes the fields out in the order of HeroRow::numbers. A field added here needs a value in
    // each kHeroes row, a name in numeric_names and a larger size wherever the arrays say 20.
    return {h.start_mana,
            h.mana_per_turn,
            h.mana_limit,
            h.start_energy_sparks,
            h.sparks_per_turn,
            h.money,
            h.start_deploy_distance,
            h.deploy_distance,
            h.units_limit,
            h.unitpool_limit,
            h.spells_limit,
            h.tiles_limit,
            h.zoloto_total,
            h.zoloto_max_qty_on_mission,
            h.take_button,
            h.pref_prize,
            h.can_change_cells_under_your,
            h.mana_for_enemy_kill,
            h.mana_for_our_kill,
            h.spark_for_enemy_kill};
}

TEST(Heroes, EveryRuleOfEveryHeroIsTheCatalogues) {
    ASSERT_EQ(std::size(kHeroes), static_cast<std::size_t>(heroes_types_total));
    const char* const numeric_names[] = {"start_mana",
                                         "mana_per_turn",
                                         "mana_limit",
                                         "start_energy_sparks",
                                         "sparks_per_turn",
                                         "money",
                                         "start_deploy_distance",
                                         "deploy_distance",
                                         "units_limit",
                                         "unitpool_limit",
                                         "spells_limit",
                                         "tiles_limit",
                                         "zoloto_total",
                                         "zoloto_max_qty_on_mission",
                                         "take_button",
                                         "pref_prize",
                                         "can_change_cells_under_your",
                                         "mana_for_enemy_kill",
                                         "mana_for_our_kill",
                                         "spark_for_enemy_kill"};
    for (const HeroRow& row : kHeroes) {
        SCOPED_TRACE("hero " + std::to_string(row.n));
        const std::optional<Hero> got = hero_type(row.n);
        ASSERT_TRUE(got.has_value());
        const Hero& h = *got;
        EXPECT_EQ(h.hero_name, row.name);
        EXPECT_EQ(h.hero_description, row.description);
        EXPECT_EQ(h.sprite, row.sprite);
        const std::array<int, 20> numbers = numbers_of(h);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], row.numbers[i]) << numeric_names[i];
        EXPECT_EQ(h.start_unitpool, row.start_unitpool);
        EXPECT_EQ(h.units_inventory, row.units_inventory);
        EXPECT_EQ(h.spells_available, row.spells_available);
        EXPECT_EQ(h.spells_inventory, row.spells_inventory);
        EXPECT_EQ(h.start_tilepool, row.start_tilepool);
        EXPECT_EQ(h.tiles_inventory, row.tiles_inventory);
        EXPECT_EQ(h.zoloto_possible_types, row.zoloto_possible_types);
        // The rules every hero keeps at their base value.
        EXPECT_EQ(h.max_energy, 1);
        // Checked against literals rather than the table, so a hero that departs from the base
        // value in one of these rules needs a column in HeroRow. Trees and levels may still carry
        // bonuses to them: hero 1's level 6 holds deploys_available 1, while the record itself
        // keeps 2.
        EXPECT_EQ(h.sparks_in_energy, 6);
        EXPECT_EQ(h.deploys_available, 2);
        EXPECT_EQ(h.start_cooldown_decrease, 0);
        EXPECT_EQ(h.sparks_for_deploy, 0);
        EXPECT_EQ(h.sparks_for_tilechange, 0);
        EXPECT_EQ(h.sparks_for_unitchange, 0);
        EXPECT_EQ(h.can_change_cells_under_ally, 0);
        EXPECT_EQ(h.can_change_cells_under_enemy, 0);
        EXPECT_EQ(h.mana_for_our_evac, 0);
        EXPECT_EQ(h.spark_for_our_kill, 0);
        EXPECT_EQ(h.spark_for_our_evac, 0);
        EXPECT_EQ(h.alma_gives_vigilance, 0);
        EXPECT_EQ(h.alma_has_armor, 0);
        EXPECT_EQ(h.alma_has_magic_armor, 0);
        // Each hero carries its own tree (checked node by node with the trees).
        EXPECT_EQ(h.skill_tree, hero_skill_tree(row.n));
    }
}

// The flag is read while a hero is being built, so the tuned and the ordinary version can both be
// made in one test by switching it between calls.
TEST(Heroes, TheSoundTuningBuildGivesHeroOneEverySpell) {
    reset_globals();
    const std::string saved = constants().spells_all;
    constants().spells_all = "RrcC";
    globals().sound_tune_version = true;
    const Hero tuned = humans();
    // Built while the flag is still on, as the control: hero 2 has to keep its ordinary inventory.
    const Hero other = forester();
    globals().sound_tune_version = false;
    const Hero shipped = humans();
    constants().spells_all = saved;
    EXPECT_EQ(tuned.start_mana, 30);
    EXPECT_EQ(tuned.mana_per_turn, 10);
    EXPECT_EQ(tuned.mana_limit, 10);
    EXPECT_EQ(tuned.spells_limit, 10);
    EXPECT_EQ(tuned.spells_inventory, "RrcC");
    EXPECT_EQ(other.spells_inventory, "wx");  // only hero 1 changes
    EXPECT_EQ(shipped.start_mana, 0);
    EXPECT_EQ(shipped.spells_inventory, "u");
}

// The kind each code of the heroes' strings and levels must build, as the catalogue names it.
const std::map<std::string, std::string> kUnitKinds = {
    {"%", "dwarf_warrior"},
    {"=", "mana_vessel"},
    {"G", "alma"},
    {"I", "imp_2"},
    {"K", "skeleton_archer"},
    {"T", "zoloto"},
    {"V", "bear"},
    {"a", "archer"},
    {"b", "arbalest"},
    {"e", "horselight"},
    {"f", "footmen"},
    {"i", "imp"},
    {"k", "skeleton"},
    {"n", "wise_undead"},
    {"q", "succubus"},
    {"s", "scout"},
    {"t", "zoloto_2"},
    {"u", "dryad_hunter"},
    {"v", "wolf"},
    {"w", "trent"},
    {"y", "satyr"},
    {"z", "zombie"},
    {"£", "gnoll_mace"},
    {"°", "eye_small"},
    {"µ", "rat_daggers"},
    {"º", "eye_shooter"},
    {"÷", "rat_bow"},
    {"α", "hero_plain"},
    {"β", "hero_forest"},
    {"γ", "hero_swamp"},
    {"δ", "hero_mountain"},
    {"ε", "hero_lake"},
    {"Л", "deer_2"},
    {"Ф", "orc_zoloto"},
    {"г", "goblin"},
    {"д", "dryad_zoloto"},
    {"ж", "beast"},
    {"и", "satyr_zoloto"},
    {"к", "rat_small"},
    {"л", "deer"},
    {"п", "pixie"},
    {"т", "demon_archer"},
    {"ф", "dwarf_zoloto"},
    {"ц", "dwarf_tnt"},
    {"ч", "orc"},
    {"ш", "dwarf_shooter"},
    {"ь", "ghoul"},
    {"э", "zerg"},
    // Codes that only levels hand out.
    {"h", "heavymen"},
    {"П", "pixie_2"},
    {"ъ", "moss_golem"},
    {"ю", "death_guard"},
    {"Г", "goblin_2"},
    {"ы", "axe_thrower"},
    {"r", "wolf_rider"},
    {"Ч", "orc_2"},
    {"Ы", "axe_thrower_2"},
    {"R", "wolf_rider_2"},
    {"o", "gog"},
    {"p", "demon"},
    {"я", "demon_spider"},
    {"б", "ghost"},
    {"6", "skeleton_armor"},
    {"8", "zombie_dog"},
    {"j", "banshee"},
    {"m", "dwarf_bear"},
    {"з", "dwarf_bomb"},
    {"щ", "dwarf_guard"},
    {"®", "eye_flying"},
    {"Ç", "drow_sword"},
    {"Ð", "minotaur"},
    {"§", "drow_sorceress"},
};

// Maps to the functions themselves, not to finished spells: the expected spell is built at the
// moment of comparison, after the suite's set-up, and not during static initialisation. A new code
// handed to a hero or a level has to be added here, or expect_spell fails on the lookup.
const std::map<std::string, Spell (*)()> kSpellKinds = {
    {"0", spell_summon_pixie},
    {"1", spell_summon_imp},
    {"4", spell_summon_zombie},
    {"5", spell_summon_skeleton},
    {"B", spell_plant_M},
    {"L", spell_impatience},
    {"N", spell_spark_for_kill},
    {"R", spell_reverse},
    {"S", spell_speedup_2},
    {"U", spell_unsummon},
    {"W", spell_weaken},
    {"X", spell_plant_S},
    {"a", spell_armor},
    {"b", spell_plant_P},
    {"c", spell_charge_sparks_2},
    {"f", spell_forest_vision},
    {"h", spell_heal},
    {"l", spell_plant_L},
    {"m", spell_confuse},
    {"p", spell_poison_2},
    {"q", spell_water_walk},
    {"r", spell_revenge},
    {"s", spell_speedup},
    {"t", spell_mark_target},
    {"u", spell_nudge},
    {"w", spell_wait},
    {"x", spell_plant_F},
    {"z", spell_afterlife_zombie},
    // Codes that only levels hand out.
    {"v", spell_vigilance},
    {"2", spell_summon_wolf},
    {"3", spell_summon_tnt},
};

// Only the keys are tested; the names serve the reader. A tile code outside these five fails in
// expect_tile.
const std::map<std::string, const char*> kTileNames = {
    {"P", "plain"}, {"F", "forest"}, {"S", "swamp"}, {"M", "mountain"}, {"L", "lake"}};

// Shared set-up and code checks for the tests that build real units, spells and tiles from the
// codes in hero records and levels. The helpers take a label saying where a code came from, as one
// test walks through many of them.
class HeroKinds : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. The unit properties are initialised before the
    // kinds are registered; a value in the returned optional counts as a failure and ends the
    // set-up before registration.
    static void SetUpTestSuite() {
        log_set_quiet(true);
        ASSERT_FALSE(init_units_properties().has_value());
        register_unit_kinds();
    }
    static void TearDownTestSuite() { log_set_quiet(false); }

    // Works in three steps: the code must be listed in kUnitKinds, the name lookup must give the
    // listed kind, and the unit built from it must carry the same code back in letter. A fatal
    // failure returns from this helper alone, so the caller goes on with the next code.
    static void expect_unit(const std::string& code, const std::string& where) {
        const auto it = kUnitKinds.find(code);
        ASSERT_NE(it, kUnitKinds.end()) << where << ": unit code " << code << " is not listed";
        EXPECT_EQ(unit_kind_name(code), it->second) << where << ": " << code;
        const std::optional<Unit> u = unit_type(code);
        ASSERT_TRUE(u.has_value()) << where << ": " << code;
        EXPECT_EQ(u->letter, code) << where;
    }
    // The expected spell comes from calling the listed function, so a code wired to the wrong
    // spell shows as a different name or effect. letter is compared with the code itself, which
    // catches a spell that is right but carries another code.
    static void expect_spell(const std::string& code, const std::string& where) {
        const auto it = kSpellKinds.find(code);
        ASSERT_NE(it, kSpellKinds.end()) << where << ": spell code " << code << " is not listed";
        const std::optional<Spell> s = spell_type(code);
        ASSERT_TRUE(s.has_value()) << where << ": " << code;
        const Spell want = it->second();
        EXPECT_EQ(s->name, want.name) << where << ": " << code;
        EXPECT_EQ(s->effect, want.effect) << where << ": " << code;
        EXPECT_EQ(s->letter, code) << where;
    }
    static void expect_tile(const std::string& code, const std::string& where) {
        ASSERT_EQ(kTileNames.count(code), 1u) << where << ": tile code " << code;
        const std::optional<Tile> t = tile_type(code);
        ASSERT_TRUE(t.has_value()) << where << ": " << code;
        EXPECT_EQ(t->letter, code) << where;
    }
    // Each code of a string, read by code point; a string that is not clean UTF-8 fails.
    static std::vector<std::string> codes(const std::string& s) {
        std::vector<std::string> out;
        // Stepping by bytes would split the Cyrillic, Greek and accented codes: "плwu" is six
        // bytes but four codes. Encoding each code point again gives the string form that the
        // lookup maps use as keys.
        for (char32_t c : utf8::decode(s)) out.push_back(utf8::encode(c));
        EXPECT_EQ(utf8::encode(utf8::decode(s)), s);
        return out;
    }
};

// Hero 8's armour node, bought in a run, must leave Alma with more hit points than the shipped
// table gives her: the perk replaces the row's value rather than adding to it.
TEST_F(HeroKinds, HeroEightsArmourNodeRaisesAlmasHitPoints) {
    reset_globals();
    const std::optional<Unit> plain = unit_type("G");
    ASSERT_TRUE(plain.has_value());
    KatkaSave k;
    k.skill_tree = hero_skill_tree(8);
    // Found by effect name, so the test survives a reordering of hero 8's tree; as listed it is
    // node 5 at stage 8. The -1 stands for not found and has to be stopped before the cast to
    // std::size_t turns it into a huge index.
    int armour = -1;
    for (std::size_t i = 0; i < k.skill_tree.size(); ++i)
        if (k.skill_tree[i].effect == "alma_has_armor") armour = static_cast<int>(i);
    ASSERT_GE(armour, 0);
    SkillNode& n = k.skill_tree[static_cast<std::size_t>(armour)];
    // Unlocks the direct prerequisites so the node is open for buying; here that is node 4 alone,
    // and the two empty slots are skipped.
    for (int p : {n.id_prev1, n.id_prev2, n.id_prev3})
        if (p >= 0) k.skill_tree[static_cast<std::size_t>(p)].locked = 0;
    // Gives exactly the price, 250 for stage 8 of hero 8, so the purchase also shows that having
    // just enough is accepted.
    k.expa = n.expa;
    ASSERT_TRUE(buy_skill_node(k, armour));
    // The same call as before with the same argument: unit_type takes only a code, so the perk has
    // to reach it through shared state that the purchase changed.
    const std::optional<Unit> armoured = unit_type("G");
    ASSERT_TRUE(armoured.has_value());
    EXPECT_GT(armoured->extra_hp, plain->extra_hp);
    // The perk sets 1 outright. Together with the check above, this also requires the table's own
    // figure to stay below 1.
    EXPECT_EQ(armoured->extra_hp, 1);
    // Removes the perk from the globals, or Alma would stay armoured for the tests after this one.
    reset_globals();
}

TEST_F(HeroKinds, EveryCodeOfEveryHeroNamesItsKind) {
    for (int n = 1; n <= heroes_types_total; ++n) {
        const Hero h = *hero_type(n);
        const std::string hero = "hero " + std::to_string(n);
        // The strings are grouped by the sort of code they hold, since one letter can mean
        // different things in each: "S" is spell_speedup_2 as a spell and swamp as a tile.
        for (const std::string* s :
             {&h.start_unitpool, &h.units_inventory, &h.zoloto_possible_types})
            for (const std::string& c : codes(*s)) expect_unit(c, hero);
        for (const std::string* s : {&h.spells_available, &h.spells_inventory})
            for (const std::string& c : codes(*s)) expect_spell(c, hero);
        for (const std::string* s : {&h.start_tilepool, &h.tiles_inventory})
            for (const std::string& c : codes(*s)) expect_tile(c, hero);
        // An empty string would pass the loops above without a single check, so the convoy list is
        // tested for content. Other strings may be empty, as hero 7's two spell strings are.
        EXPECT_FALSE(h.zoloto_possible_types.empty()) << hero << " has no convoy kind";
    }
    // Hero 11's convoy is drawn from nine kinds.
    EXPECT_EQ(utf8::decode(hero_type(11)->zoloto_possible_types).size(), 9u);
}

// A card the hero can never pay for is a dead card: every kind a hero starts with, unlocks for
// prizes and shops, or gains by a level, and the kinds those upgrade into, fits its mana bar.
// The dwarf hero has none at all, so its dwarves cost nothing.
TEST_F(HeroKinds, EveryKindAHeroCanOwnFitsItsManaBar) {
    for (int n = 1; n <= heroes_types_total; ++n) {
        const Hero h = *hero_type(n);
        const std::string hero = "hero " + std::to_string(n);
        // Starts with the pool, the inventory and the units from default_unlock_lists; the loop
        // after it adds the unit codes that levels give. Repeated codes do not matter, since they
        // go into a set before the check.
        std::string owned = h.start_unitpool + h.units_inventory +
                            default_unlock_lists(n, "", "").units;
        for (const MetaLevel& l : h.meta_levels)
            if (l.effect == "units_inventory" && l.value &&
                std::holds_alternative<std::string>(*l.value))
                owned += std::get<std::string>(*l.value);
        std::set<std::string> kinds;
        for (const std::string& c : codes(owned)) kinds.insert(c);
        // Adds a unit when its upgrade_letter names a kind already in the set. The set grows
        // during the pass, so a unit added early can bring in one that comes later in the list.
        for (const std::string& c : codes(constants().units_all_unlockable)) {
            const std::optional<Unit> u = unit_type(c);
            if (u && kinds.count(u->upgrade_letter)) kinds.insert(c);
        }
        for (const std::string& c : kinds) {
            const std::optional<Unit> u = unit_type(c);
            ASSERT_TRUE(u.has_value()) << hero << ": " << c;
            // Compares with the hero's starting mana_limit, leaving out what levels or tree nodes
            // add: hero 2 has 7 here although its level 8 gives 2 more. For hero 7 the limit is 0,
            // so its units must cost nothing.
            EXPECT_LE(u->manacost, h.mana_limit) << hero << ": " << c;
        }
    }
}

// What run creation does with a level's effect: add a number, append codes to an inventory,
// or switch a flag on.
enum class EffectKind { add, units, spells, tiles, flag };
// Wider than what the levels use: it lists the kill and evacuation perks and take_button_free,
// which the level test then forbids by name. Sorting is by how the value is applied, so
// mana_for_enemy_kill is a flag here although the tree test's table calls it AddOne.
const std::map<std::string, EffectKind> kLevelEffects = {
    {"mana_per_turn", EffectKind::add},
    {"start_mana", EffectKind::add},
    {"start_cooldown_decrease", EffectKind::add},
    {"start_energy_sparks", EffectKind::add},
    {"mana_limit", EffectKind::add},
    {"deploys_available", EffectKind::add},
    {"start_deploy_distance", EffectKind::add},
    {"deploy_distance", EffectKind::add},
    {"zoloto_total", EffectKind::add},
    {"money", EffectKind::add},
    {"units_limit", EffectKind::add},
    {"unitpool_limit", EffectKind::add},
    {"sparks_per_turn", EffectKind::add},
    {"sparks_for_deploy", EffectKind::add},
    {"sparks_for_tilechange", EffectKind::add},
    {"sparks_for_unitchange", EffectKind::add},
    {"expa", EffectKind::add},
    {"spells_limit", EffectKind::add},
    {"tiles_limit", EffectKind::add},
    {"units_inventory", EffectKind::units},
    {"spells_inventory", EffectKind::spells},
    {"tiles_inventory", EffectKind::tiles},
    {"take_button", EffectKind::flag},
    {"take_button_free", EffectKind::flag},
    {"can_change_cells_under_your", EffectKind::flag},
    {"can_change_cells_under_ally", EffectKind::flag},
    {"can_change_cells_under_enemy", EffectKind::flag},
    {"mana_for_enemy_kill", EffectKind::flag},
    {"mana_for_our_kill", EffectKind::flag},
    {"mana_for_our_evac", EffectKind::flag},
    {"spark_for_enemy_kill", EffectKind::flag},
    {"spark_for_our_kill", EffectKind::flag},
    {"spark_for_our_evac", EffectKind::flag},
};

// Indexed by level, so entry i is the min_expa of level i and the last entry is level 10. Level 3,
// for example, needs 400. Entries 0 and 1 are both 0, as the level test requires.
const std::vector<int> kCommon = {0, 0, 100, 400, 1000, 2000, 3000, 4500, 6000, 8000, 10000};
const std::vector<int> kAlma = {0, 0, 100, 500, 1500, 3000, 5000, 7500, 10000, 12500, 15000};
// Stops at level 6, with the same figures as kAlma up to there; heroes 9, 10 and 11 use it.
const std::vector<int> kShort = {0, 0, 100, 500, 1500, 3000, 5000};

// A level as "effect value"; "none" for a level without bonus.
std::string describe(const MetaLevel& l) {
    // The bare effect is enough for a level without a value, which is "none" in the table. A
    // numeric effect that lost its value would print without its number and fail the comparison.
    if (!l.value) return l.effect;
    // &*l.value reaches through the optional to the variant, as get_if needs a pointer. The cast
    // keeps the text short: std::to_string on the double 3 would give "3.000000", and the table
    // says "start_mana 3".
    if (const double* d = std::get_if<double>(&*l.value))
        return l.effect + " " + std::to_string(static_cast<int>(*d));
    return l.effect + " " + std::get<std::string>(*l.value);
}

struct LevelRow {
    int n;
    const std::vector<int>* ladder;
    std::vector<std::string> bonuses;  // levels 1 on
};

// Level 1 gives "none" for all heroes but 11, which gets expa 200 there. Hero 8 gets expa 60 at
// its even levels. Hero 11's later levels hand out the five tile codes one by one, to a hero whose
// tiles_inventory starts empty.
const LevelRow kLevels[] = {
    {1,
     &kCommon,
     {"none", "units_inventory h", "unitpool_limit 1", "units_limit 1", "start_mana 3",
      "deploys_available 1", "start_energy_sparks 2", "spells_inventory v", "mana_per_turn 1",
      "can_change_cells_under_your 1"}},
    {2,
     &kCommon,
     {"none", "units_inventory П", "tiles_limit 1", "units_inventory Л", "start_mana 2",
      "spells_limit 1", "units_inventory ъ", "mana_limit 2", "unitpool_limit 1", "zoloto_total 1"}},
    {3,
     &kCommon,
     {"none", "start_mana 1", "tiles_limit 1", "units_inventory Л", "units_inventory ю",
      "mana_limit 1", "spells_limit 1", "unitpool_limit 1", "start_mana 2", "zoloto_total 1"}},
    {4,
     &kCommon,
     {"none", "units_inventory Г", "units_inventory ы", "units_inventory r", "spells_inventory N",
      "units_inventory Ч", "units_inventory Ы", "units_inventory R", "spells_inventory 2",
      "zoloto_total 1"}},
    {5,
     &kCommon,
     {"none", "units_inventory o", "take_button 1", "tiles_limit 1", "units_inventory p",
      "sparks_per_turn 1", "money 100", "units_inventory я", "start_energy_sparks 2",
      "zoloto_total 1"}},
    {6,
     &kCommon,
     {"none", "units_inventory б", "tiles_limit 1", "units_inventory 6", "unitpool_limit 1",
      "units_inventory 8", "tiles_limit 1", "units_inventory j", "unitpool_limit 1",
      "zoloto_total 1"}},
    {7,
     &kCommon,
     {"none", "deploy_distance 1", "units_inventory m", "money 100", "start_energy_sparks 3",
      "units_inventory з", "money 150", "tiles_limit 1", "units_inventory щ", "zoloto_total 1"}},
    {8,
     &kAlma,
     {"none", "expa 60", "start_mana 2", "expa 60", "tiles_limit 1", "expa 60", "unitpool_limit 1",
      "expa 60", "start_energy_sparks 2", "expa 60"}},
    {9,
     &kShort,
     {"none", "money 100", "units_inventory ®", "units_inventory Ç", "units_inventory Ð",
      "units_inventory §"}},
    {10,
     &kShort,
     {"none", "spells_inventory 1", "money 50", "spells_inventory 3", "money 50",
      "units_inventory э"}},
    {11,
     &kShort,
     {"expa 200", "tiles_inventory L", "tiles_inventory M", "tiles_inventory S",
      "tiles_inventory F", "tiles_inventory P"}},
};

TEST_F(HeroKinds, LevelsFollowTheirLadderAndEveryBonusIsOneRunCreationApplies) {
    ASSERT_EQ(std::size(kLevels), static_cast<std::size_t>(heroes_types_total));
    for (const LevelRow& row : kLevels) {
        const Hero h = *hero_type(row.n);
        const std::string hero = "hero " + std::to_string(row.n);
        SCOPED_TRACE(hero);
        const std::vector<MetaLevel>& l = h.meta_levels;
        // Both size checks are fatal, as l, the ladder and bonuses are indexed together below.
        // bonuses leaves out level 0: hero 9 has 7 levels and 6 bonuses, and its level 4 is
        // bonuses[3].
        ASSERT_EQ(l.size(), row.ladder->size());
        ASSERT_EQ(row.bonuses.size() + 1, l.size());
        // Levels 0 and 1 are free: every hero starts at level 1 at least.
        EXPECT_EQ(l[0].min_expa, 0);
        EXPECT_EQ(l[1].min_expa, 0);
        EXPECT_EQ(describe(l[0]), "none");
        EXPECT_FALSE(l[0].value.has_value());
        for (std::size_t i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i].min_expa, (*row.ladder)[i]) << "level " << i;
            if (i >= 1) {
                EXPECT_EQ(describe(l[i]), row.bonuses[i - 1]) << "level " << i;
                EXPECT_LE(l[i - 1].min_expa, l[i].min_expa) << "level " << i;
            }
            // Strict growth can only start at level 2, because levels 0 and 1 are both at 0 and
            // would fail at i = 1.
            if (i >= 2) {
                EXPECT_LT(l[i - 1].min_expa, l[i].min_expa) << "level " << i;
            }
            // "none" is not in kLevelEffects, so these levels have to leave the loop before the
            // lookup. A value stored beside "none" counts as an error.
            if (l[i].effect == "none") {
                EXPECT_FALSE(l[i].value.has_value()) << "level " << i;
                continue;
            }
            const auto effect = kLevelEffects.find(l[i].effect);
            ASSERT_NE(effect, kLevelEffects.end()) << "level " << i << ": " << l[i].effect;
            ASSERT_TRUE(l[i].value.has_value()) << "level " << i;
            const NumOrText& v = *l[i].value;
            const std::string where = hero + " level " + std::to_string(i);
            switch (effect->second) {
                case EffectKind::add:
                case EffectKind::flag:
                    ASSERT_TRUE(std::holds_alternative<double>(v)) << where;
                    // Levels hold no penalties, unlike the trees. By this check a flag may be any
                    // positive number, while the text comparison above pins it to 1.
                    EXPECT_GT(std::get<double>(v), 0) << where;
                    break;
                case EffectKind::units:
                case EffectKind::spells:
                case EffectKind::tiles: {
                    ASSERT_TRUE(std::holds_alternative<std::string>(v)) << where;
                    const std::vector<std::string> cs = codes(std::get<std::string>(v));
                    EXPECT_EQ(cs.size(), 1u) << where;
                    for (const std::string& c : cs) {
                        if (effect->second == EffectKind::units) expect_unit(c, where);
                        if (effect->second == EffectKind::spells) expect_spell(c, where);
                        if (effect->second == EffectKind::tiles) expect_tile(c, where);
                    }
                    break;
                }
            }
            // No level hands out the free take-back or a kill or evacuation perk.
            EXPECT_NE(l[i].effect, "take_button_free") << where;
            // Searches for a part of the name, so the mana_ and spark_ perks for our and enemy
            // kills are caught together. kLevelEffects knows these names, so the lookup alone
            // would accept them.
            EXPECT_EQ(l[i].effect.find("_kill"), std::string::npos) << where;
            EXPECT_EQ(l[i].effect.find("_evac"), std::string::npos) << where;
        }
    }
}

// The name and description double as keys into locale.csv, so changing either in the hero record
// needs the same change in the table.
TEST(HeroTexts, EveryNameAndDescriptionIsInTheTableInEveryLanguage) {
    LocaleTable table;
    ASSERT_TRUE(table.load_file(std::string(KORVANE_DATA_DIR) + "/locale.csv"));
    std::set<std::string> names;
    for (int n = 1; n <= heroes_types_total; ++n) {
        const Hero h = *hero_type(n);
        // insert reports false for a name already seen. Two heroes with one name would also share
        // one row of translations.
        EXPECT_TRUE(names.insert(h.hero_name).second) << "two heroes called " << h.hero_name;
        for (const std::string& key : {h.hero_name, h.hero_description}) {
            ASSERT_TRUE(table.has(key)) << "hero " << n << ": " << key;
            for (int lang = 0; lang < locale_count; ++lang)
                EXPECT_FALSE(table.text(key, lang).empty()) << key << " in " << language_name(lang);
            // Russian and the three Asian languages write every name in their own script.
            for (int lang : {lang_russian, lang_chinese, lang_japanese, lang_korean})
                EXPECT_NE(table.text(key, lang), table.text(key, lang_english))
                    << key << " in " << language_name(lang);
        }
    }
}

TEST(HeroPortraits, EveryHeroShowsAPortraitOfItsOwn) {
    // The art has to be registered first, so that sprite_exists has names to find.
    sprite_art_register();
    std::set<std::string> sprites;
    for (int n = 1; n <= heroes_types_total; ++n) {
        const Hero h = *hero_type(n);
        // insert gives false for a sprite an earlier hero already uses, so the failure names the
        // second of the two.
        EXPECT_TRUE(sprites.insert(h.sprite).second) << "hero " << n << " shares " << h.sprite;
        EXPECT_TRUE(sprite_exists(h.sprite)) << "hero " << n << ": " << h.sprite;
    }
}

}  // namespace
}  // namespace kv
