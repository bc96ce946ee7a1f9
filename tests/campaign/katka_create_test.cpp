// Creating a run: the hero's rules, levels and tree in the run state, the hero level from the
// hero's experience and the bonuses of the levels reached, the tallies reset and the quest
// table marked; the tutorial run; the run file of a created run read back whole.
#include "campaign/katka_create.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/globals.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

// Builds one rung of a ladder. The value is either a number or a string of codes, so callers pass
// a double or a std::string to make clear which kind the rung holds.
MetaLevel lv(int min_expa, const char* effect, NumOrText value) {
    MetaLevel m;
    m.min_expa = min_expa;
    m.effect = effect;
    m.value = std::move(value);
    return m;
}

// Ladders written out from the heroes' level tables, on the base rules.
std::vector<MetaLevel> ladder_hero_1() {
    // The index is the level. Entries 0 and 1 are blank here, so 0 to 99 experience means level 1
    // with no bonus. At 2000 the run stands at index 5 and has collected the rungs at indexes 2 to
    // 5.
    return {MetaLevel{},
            MetaLevel{},
            lv(100, "units_inventory", std::string("h")),
            lv(400, "unitpool_limit", 1.0),
            lv(1000, "units_limit", 1.0),
            lv(2000, "start_mana", 3.0),
            lv(3000, "deploys_available", 1.0),
            lv(4500, "start_energy_sparks", 2.0),
            lv(6000, "spells_inventory", std::string("v")),
            lv(8000, "mana_per_turn", 1.0),
            lv(10000, "can_change_cells_under_your", 1.0)};
}
std::vector<MetaLevel> ladder_hero_7() {
    // Effects repeat on purpose: two money rungs must add up to 250, and three inventory rungs
    // must append their codes in ladder order.
    return {MetaLevel{},
            MetaLevel{},
            lv(100, "deploy_distance", 1.0),
            lv(400, "units_inventory", std::string("m")),
            lv(1000, "money", 100.0),
            lv(2000, "start_energy_sparks", 3.0),
            lv(3000, "units_inventory", std::string("з")),
            lv(4500, "money", 150.0),
            lv(6000, "tiles_limit", 1.0),
            lv(8000, "units_inventory", std::string("щ")),
            lv(10000, "zoloto_total", 1.0)};
}
std::vector<MetaLevel> ladder_hero_8() {
    // The 60 points of run experience sit on the even levels 2 to 10, so a full climb gives 5 * 60
    // = 300 and one level short gives 240.
    return {MetaLevel{},
            MetaLevel{},
            lv(100, "expa", 60.0),
            lv(500, "start_mana", 2.0),
            lv(1500, "expa", 60.0),
            lv(3000, "tiles_limit", 1.0),
            lv(5000, "expa", 60.0),
            lv(7500, "unitpool_limit", 1.0),
            lv(10000, "expa", 60.0),
            lv(12500, "start_energy_sparks", 2.0),
            lv(15000, "expa", 60.0)};
}
std::vector<MetaLevel> ladder_hero_9() {
    // A shorter ladder that ends at level 6. Experience beyond its last threshold of 5000 must
    // stay at level 6 and not run past the end. Its codes are non-ASCII characters, which have to
    // be appended whole.
    return {MetaLevel{},
            MetaLevel{},
            lv(100, "money", 100.0),
            lv(500, "units_inventory", std::string("®")),
            lv(1500, "units_inventory", std::string("Ç")),
            lv(3000, "units_inventory", std::string("Ð")),
            lv(5000, "units_inventory", std::string("§"))};
}
std::vector<MetaLevel> ladder_hero_11() {
    // Level 1 carries a bonus here with threshold 0, so a hero with no experience at all still
    // starts the run with 200. This is what shows that bonuses are applied from level 1, not from
    // level 2.
    return {MetaLevel{},
            lv(0, "expa", 200.0),
            lv(100, "tiles_inventory", std::string("L")),
            lv(500, "tiles_inventory", std::string("M")),
            lv(1500, "tiles_inventory", std::string("S")),
            lv(3000, "tiles_inventory", std::string("F")),
            lv(5000, "tiles_inventory", std::string("P"))};
}

// The default branch returns hero 11's ladder for any number not listed, so a test for a further
// hero needs its own case here first or it will silently compare against the wrong ladder.
std::vector<MetaLevel> ladder_of(int n) {
    switch (n) {
        case 1:
            return ladder_hero_1();
        case 7:
            return ladder_hero_7();
        case 8:
            return ladder_hero_8();
        case 9:
            return ladder_hero_9();
        default:
            return ladder_hero_11();
    }
}

// A hero with the base rules and tree in which just the ladder differs, so any departure from the
// base run comes from the levels.
Hero hero_with(std::vector<MetaLevel> levels) {
    Hero h;
    h.meta_levels = std::move(levels);
    return h;
}

// The run, the progress across runs and the globals are process-wide objects which creation reads
// and writes. The fixture puts all three back to their defaults before and after a test, so that
// the order of tests does not matter.
class KatkaCreate : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        reset_globals();
    }
    void TearDown() override {
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        reset_globals();
        // Logging is switched back on for other suites that may run in the same process.
        log_set_quiet(false);
    }
    // The run a hero makes: the base record's rules, its levels, the base tree.
    static KatkaSave fresh_run(int n, const std::vector<MetaLevel>& levels, int meta_expa,
                               int level) {
        // The expected run before bonuses. It leans on the rules in a default KatkaSave being
        // equal to those of a default Hero; change a default in one and not the other and these
        // comparisons fail. The level is given by hand, not computed, so the lookup under test is
        // checked independently.
        KatkaSave k;
        k.hero_active = n;
        k.meta_levels = levels;
        k.skill_tree = Hero::base_skill_tree();
        k.meta_expa = meta_expa;
        k.hero_meta_level = level;
        return k;
    }
    // Runs are compared as indented JSON, so a mismatch is reported as a readable line-by-line
    // difference. A field that to_json does not write is invisible to this comparison.
    static std::string text(const KatkaSave& k) { return to_json(k).dump(1); }
};

// Heroes at given experience: the level reached and every bonus up to it, once, in order.
TEST_F(KatkaCreate, LevelsReachedByExperienceApplyInOrder) {
    // One hero at one experience; bonus turns the plain expected run into the one with its levels
    // applied.
    struct Case {
        int hero, expa, level;
        std::function<void(KatkaSave&)> bonus;
    };
    // Rows sit on both sides of a threshold: 99 and 100 differ by one level, as do 14999 and
    // 15000. A comparison with > in place of >= would fail at 100 and 15000.
    const Case cases[] = {
        {1, 2000, 5,
         [](KatkaSave& k) {
             k.units_inventory += "h";
             k.unitpool_limit += 1;
             k.units_limit += 1;
             k.start_mana += 3;
         }},
        {1, 99, 1, [](KatkaSave&) {}},
        {1, 100, 2, [](KatkaSave& k) { k.units_inventory += "h"; }},
        {11, 0, 1, [](KatkaSave& k) { k.expa = 200; }},
        {11, 99, 1, [](KatkaSave& k) { k.expa = 200; }},
        {11, 100, 2,
         [](KatkaSave& k) {
             // Assigned, not added: run experience starts at zero, so the level 1 bonus is the
             // whole amount. The 100 points needed for level 2 are hero experience, a separate
             // number.
             k.expa = 200;
             k.tiles_inventory += "L";
         }},
        {8, 15000, 10,
         [](KatkaSave& k) {
             k.expa = 300;
             k.start_mana += 2;
             k.tiles_limit += 1;
             k.unitpool_limit += 1;
             k.start_energy_sparks += 2;
         }},
        {8, 14999, 9,
         [](KatkaSave& k) {
             // Level 10 is one point away, so four of the five 60-point rungs count: 4 * 60 = 240.
             // The other bonuses are already complete at level 9.
             k.expa = 240;
             k.start_mana += 2;
             k.tiles_limit += 1;
             k.unitpool_limit += 1;
             k.start_energy_sparks += 2;
         }},
        {7, 10000, 10,
         [](KatkaSave& k) {
             k.deploy_distance += 1;
             k.units_inventory += "mзщ";
             // 100 from level 4 and 150 from level 7.
             k.money += 250;
             k.start_energy_sparks += 3;
             k.tiles_limit += 1;
             k.zoloto_total += 1;
         }},
        {9, 6000, 6,
         [](KatkaSave& k) {
             k.money += 100;
             k.units_inventory += "®ÇÐ§";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " at " + std::to_string(c.expa));
        katka() = KatkaSave{};
        // Each hero's own entry of the progress, not its neighbour's.
        for (int i = 0; i < hero_slots; ++i) global_progress().meta_expa_heroes[i] = 7 + i;
        // The other slots hold small numbers that differ from one another. Reading the wrong slot
        // would therefore show up in meta_expa even where the level happened to be the same, as
        // for hero 11 at 0.
        global_progress().meta_expa_heroes[static_cast<size_t>(c.hero)] = c.expa;
        // The progress has to be filled in before this call, since creation takes the hero's
        // experience, and from it the level, out of that table.
        create_katka_from_hero(hero_with(ladder_of(c.hero)), c.hero);
        KatkaSave want = fresh_run(c.hero, ladder_of(c.hero), c.expa, c.level);
        c.bonus(want);
        EXPECT_EQ(text(katka()), text(want));
    }
}

// What one level does to the run, on the base rules.
TEST_F(KatkaCreate, EachLevelEffect) {
    // A single rung and the change it should make to a default run.
    struct Case {
        MetaLevel level;
        std::function<void(KatkaSave&)> want;
    };
    // Numbers add to the base value: mana_per_turn goes from 1 to 1 + 2 = 3 and spells_limit from
    // 3 to 4. Codes are appended even when already present, so "FEbBX" plus "F" keeps both. Money
    // is rounded to the nearest whole, with 20.5 going up to 21. The two take-back effects set a
    // grade, 1 or 2, whatever the number in the rung.
    const Case cases[] = {
        {MetaLevel{}, [](KatkaSave&) {}},
        {lv(0, "mana_per_turn", 2.0), [](KatkaSave& k) { k.mana_per_turn = 3; }},
        {lv(0, "start_cooldown_decrease", 1.0),
         [](KatkaSave& k) { k.start_cooldown_decrease = 1; }},
        {lv(0, "start_deploy_distance", 1.0), [](KatkaSave& k) { k.start_deploy_distance = 4; }},
        {lv(0, "sparks_per_turn", 1.0), [](KatkaSave& k) { k.sparks_per_turn = 1; }},
        {lv(0, "sparks_for_deploy", 1.0), [](KatkaSave& k) { k.sparks_for_deploy = 1; }},
        {lv(0, "sparks_for_tilechange", 2.0), [](KatkaSave& k) { k.sparks_for_tilechange = 2; }},
        {lv(0, "sparks_for_unitchange", 3.0), [](KatkaSave& k) { k.sparks_for_unitchange = 3; }},
        {lv(0, "spells_limit", 1.0), [](KatkaSave& k) { k.spells_limit = 4; }},
        {lv(0, "money", 20.4), [](KatkaSave& k) { k.money = 20; }},  // whole gold
        {lv(0, "money", 20.5), [](KatkaSave& k) { k.money = 21; }},
        {lv(0, "units_inventory", std::string("F")),
         [](KatkaSave& k) { k.units_inventory = "FEbBXF"; }},
        {lv(0, "tiles_inventory", std::string("M")),
         [](KatkaSave& k) { k.tiles_inventory = "PPFFSLLM"; }},
        {lv(0, "spells_inventory", std::string("v")),
         [](KatkaSave& k) { k.spells_inventory = "MVWv"; }},
        // Codes where a number belongs, and a number where codes belong, change nothing.
        {lv(0, "money", std::string("F")), [](KatkaSave&) {}},
        {lv(0, "units_inventory", 3.0), [](KatkaSave&) {}},
        {lv(0, "take_button", 1.0), [](KatkaSave& k) { k.take_button = 1; }},
        {lv(0, "take_button_free", 1.0), [](KatkaSave& k) { k.take_button = 2; }},
        // A flag perk becomes 1 whatever the value says.
        {lv(0, "mana_for_enemy_kill", 5.0), [](KatkaSave& k) { k.mana_for_enemy_kill = 1; }},
        {lv(0, "spark_for_our_evac", 3.0), [](KatkaSave& k) { k.spark_for_our_evac = 1; }},
        {lv(0, "can_change_cells_under_ally", 1.0),
         [](KatkaSave& k) { k.can_change_cells_under_ally = 1; }},
        {lv(0, "can_change_cells_under_enemy", 1.0),
         [](KatkaSave& k) { k.can_change_cells_under_enemy = 1; }},
        // Rules no level may change.
        {lv(0, "sparks_in_energy", 1.0), [](KatkaSave&) {}},
        {lv(0, "hero_active", 1.0), [](KatkaSave&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.effect);
        KatkaSave k;
        // Called directly on a default run, without a hero or experience, so the thresholds in the
        // rows have no bearing on the result.
        apply_level_effect(k, c.level);
        KatkaSave want;
        c.want(want);
        EXPECT_EQ(text(k), text(want));
    }
    // A perk already on stays at 1.
    KatkaSave on;
    // The rows above start with the perk off. Starting at 1 tells setting from adding, which would
    // give 2.
    on.mana_for_enemy_kill = 1;
    apply_level_effect(on, lv(0, "mana_for_enemy_kill", 1.0));
    EXPECT_EQ(on.mana_for_enemy_kill, 1);
}

// Of two levels that grant the take-back, a free one is never lowered to a paid one.
TEST_F(KatkaCreate, AFreeTakeBackStaysFree) {
    // hero_take is the grade in the hero's own record, and effects are the levels that follow it,
    // in order.
    struct Case {
        int hero_take;
        std::vector<const char*> effects;
        int want;
    };
    // Levels may raise the grade but not lower it: 0, then paid, then free ends at 2, and so does
    // the reverse order. The row starting at 1 also rules out adding, because 1 + 1 would turn a
    // paid take-back into a free one.
    const Case cases[] = {{0, {"take_button", "take_button_free"}, 2},
                          {0, {"take_button_free", "take_button"}, 2},
                          {2, {"take_button"}, 2},
                          {1, {"take_button"}, 1},
                          {0, {"take_button"}, 1}};
    for (const Case& c : cases) {
        Hero h;
        h.take_button = c.hero_take;
        // Two blank entries fill indexes 0 and 1, so the effects start at level 2. Their threshold
        // is 0, so hero 5 reaches them all without experience.
        h.meta_levels = {MetaLevel{}, MetaLevel{}};
        for (const char* e : c.effects) h.meta_levels.push_back(lv(0, e, 1.0));
        // The run is not cleared between rows. Creation has to overwrite take_button from the
        // record first, or the 2 left by the third row would spoil the fourth.
        create_katka_from_hero(h, 5);
        EXPECT_EQ(katka().take_button, c.want) << c.hero_take << " then " << c.effects.size();
    }
}

// A record's own rules are copied, the tallies and the run's experience start again, the
// quests mark the start, and the act is left to the caller.
TEST_F(KatkaCreate, ANewRunReplacesTheOldOneButNotItsAct) {
    // A reference to the shared run, so the comparison after creation sees the new contents
    // through the same name.
    KatkaSave& k = katka();
    // Leftovers of an old run. They have no counterpart in the expected run below, which means
    // they must return to their defaults.
    k.quests_this_katka_killed = "rrk";
    k.quests_this_katka_enemy_killed = "rr";
    k.quests_this_katka_bosses_killed = "D";
    k.quests_this_katka_casted = "sU";
    k.quests_this_katka_earned_xp = 40;
    k.quests_this_katka_earned_gold = 50;
    k.expa = 70;
    k.skill_tree = Hero::base_skill_tree();
    // An opened node in the old tree, which must be closed again when the hero's own tree replaces
    // it.
    k.skill_tree[0].locked = 0;
    // From here to reroll_price is the act, which must survive creation unchanged.
    k.campaign = {CampaignNode{}};
    k.campaign_faction = "O";
    k.campaign_diffic = 2;
    k.mission_id_from = 0;
    k.mission_id_to = 0;
    k.trades = {Trade{}};
    k.reroll_price = TradeItem{4, 250.0};
    GlobalSave& g = global_progress();
    g.game_over = 1;
    Quest q;
    // Marking the start copies cur_num into prev_num, so 3 becomes 12 and progress within the run
    // can be measured from there.
    q.cur_num = 12;
    q.prev_num = 3;
    g.quests = {q, q};
    // The second quest has the same old mark of 3 but no count, so its mark must drop to 0; a zero
    // count is copied like any other.
    g.quests[1].cur_num = 0;
    globals().tutor_scenario_step = 5;

    // Neighbouring rules mostly get different numbers, so two fields copied crosswise would show
    // up. A new rule on Hero that belongs in the run should be added both here and in the expected
    // run.
    Hero h;
    h.start_mana = 9;
    h.mana_per_turn = 4;
    h.mana_limit = 11;
    h.start_energy_sparks = 1;
    h.money = 33;
    h.deploys_available = 4;
    h.start_deploy_distance = 2;
    h.deploy_distance = 3;
    h.start_unitpool = "rr";
    h.start_tilepool = "P";
    h.zoloto_max_qty_on_mission = 5;
    h.zoloto_total = 6;
    h.spells_available = "1";
    h.units_limit = 8;
    h.take_button = 1;
    h.start_cooldown_decrease = 2;
    h.sparks_per_turn = 1;
    h.sparks_for_deploy = 2;
    h.sparks_for_tilechange = 3;
    h.sparks_for_unitchange = 4;
    h.pref_prize = 2;
    h.unitpool_limit = 9;
    h.spells_limit = 4;
    h.tiles_limit = 7;
    h.units_inventory = "Ч";
    h.tiles_inventory = "L";
    h.spells_inventory = "2";
    h.zoloto_possible_types = "ди";
    h.can_change_cells_under_your = 1;
    h.can_change_cells_under_enemy = 1;
    h.can_change_cells_under_ally = 1;
    h.mana_for_enemy_kill = 1;
    // Values above 1 are deliberate: a record's perks are copied as they stand, while the same
    // perk granted by a level is set to 1.
    h.mana_for_our_kill = 2;
    h.mana_for_our_evac = 3;
    h.spark_for_enemy_kill = 4;
    h.spark_for_our_kill = 5;
    h.spark_for_our_evac = 6;
    h.alma_has_armor = 1;
    // No bonuses on this ladder, so the expected rules are exactly those of the record, at level
    // 1.
    h.meta_levels = {MetaLevel{}, MetaLevel{}};
    g.meta_expa_heroes[6] = 40;
    create_katka_from_hero(h, 6);

    // Starts from defaults and lists just what should differ. Tallies and run experience are not
    // mentioned, so they are expected to be reset.
    KatkaSave want;
    want.campaign = {CampaignNode{}};
    want.campaign_faction = "O";
    want.campaign_diffic = 2;
    want.mission_id_from = 0;
    want.mission_id_to = 0;
    want.trades = {Trade{}};
    want.reroll_price = TradeItem{4, 250.0};
    want.hero_active = 6;
    want.meta_expa = 40;
    want.hero_meta_level = 1;
    want.meta_levels = h.meta_levels;
    want.skill_tree = Hero::base_skill_tree();
    want.start_mana = 9;
    want.mana_per_turn = 4;
    want.mana_limit = 11;
    want.start_energy_sparks = 1;
    want.money = 33;
    want.deploys_available = 4;
    want.start_deploy_distance = 2;
    want.deploy_distance = 3;
    want.start_unitpool = "rr";
    want.start_tilepool = "P";
    want.zoloto_max_qty_on_mission = 5;
    want.zoloto_total = 6;
    want.spells_available = "1";
    want.units_limit = 8;
    want.take_button = 1;
    want.start_cooldown_decrease = 2;
    want.sparks_per_turn = 1;
    want.sparks_for_deploy = 2;
    want.sparks_for_tilechange = 3;
    want.sparks_for_unitchange = 4;
    want.pref_prize = 2;
    want.unitpool_limit = 9;
    want.spells_limit = 4;
    want.tiles_limit = 7;
    want.units_inventory = "Ч";
    want.tiles_inventory = "L";
    want.spells_inventory = "2";
    want.zoloto_possible_types = "ди";
    want.can_change_cells_under_your = 1;
    want.can_change_cells_under_enemy = 1;
    want.can_change_cells_under_ally = 1;
    want.mana_for_enemy_kill = 1;
    want.mana_for_our_kill = 2;
    want.mana_for_our_evac = 3;
    want.spark_for_enemy_kill = 4;
    want.spark_for_our_kill = 5;
    want.spark_for_our_evac = 6;
    want.alma_has_armor = 1;
    EXPECT_EQ(text(k), text(want));
    EXPECT_EQ(g.game_over, 0);
    EXPECT_EQ(g.quests[0].prev_num, 12);
    EXPECT_EQ(g.quests[1].prev_num, 0);
    EXPECT_EQ(globals().tutor_scenario_step, 0);
    // This perk is kept twice, in the run and in the globals, and creation must set both.
    EXPECT_EQ(globals().alma_has_armor, 1);
    EXPECT_EQ(globals().alma_gives_vigilance, 0);
}

// A refused number must leave both the run and the progress untouched. The starting values are all
// ones that creation would change, such as game_over going to 0 or the quest mark to 5, so a check
// made too late is noticed.
TEST_F(KatkaCreate, NoRunForAHeroThatDoesNotExist) {
    KatkaSave& k = katka();
    k.hero_active = 4;
    k.expa = 55;
    k.quests_this_katka_killed = "rr";
    global_progress().game_over = 1;
    Quest q;
    q.cur_num = 5;
    global_progress().quests = {q};
    const std::string before = to_json(k).dump();
    const std::string progress_before = to_json(global_progress()).dump();
    // Just below the range, just above it, and negative. Both entry points are tried because the
    // second is handed a hero directly and must check the number itself before using it as an
    // index. The state is not rebuilt between calls, since none of them may change it.
    for (int n : {0, 12, -4}) {
        create_katka_with_hero(n);
        create_katka_from_hero(Hero{}, n);
        EXPECT_EQ(to_json(katka()).dump(), before) << n;
        EXPECT_EQ(to_json(global_progress()).dump(), progress_before) << n;
    }
}

TEST_F(KatkaCreate, TheTutorialRun) {
    global_progress().meta_expa_heroes[1] = 20000;  // the tutorial ignores hero experience
    // The old hero must be replaced by hero 1, while the faction stays, as with an ordinary run.
    katka().hero_active = 7;
    katka().campaign_faction = "O";
    create_tutor_katka();
    // Zero experience and level 1 are expected in spite of the 20000 stored for hero 1. If that
    // were read, the top rung would be reached and mana_per_turn would not stay 0.
    KatkaSave want = fresh_run(1, tutor_hero().meta_levels, 0, 1);
    want.campaign_faction = "O";
    want.start_mana = 0;
    want.mana_per_turn = 0;
    want.start_unitpool = "f";
    want.start_tilepool = "M";
    want.zoloto_max_qty_on_mission = 1;
    want.zoloto_total = 1;
    want.spells_available = "";
    want.units_limit = 2;
    want.zoloto_possible_types = "T";
    EXPECT_EQ(text(katka()), text(want));
    // An ordinary creation leaves this step at 0, so the tutorial has to set it after any such
    // reset.
    EXPECT_EQ(globals().tutor_scenario_step, 1);
    const Hero t = tutor_hero();
    EXPECT_EQ(t.hero_name, "Tutorio");
    EXPECT_EQ(t.sprite, Hero{}.sprite);
    // Stops the test here if the ladder has another length, as the lines below index into it.
    ASSERT_EQ(t.meta_levels.size(), 11u);
    EXPECT_EQ(t.meta_levels[10], lv(20000, "mana_per_turn", 2.0));
    EXPECT_EQ(t.meta_levels[4], lv(1500, "mana_limit", 5.0));
}

// A created run goes into the run file and comes back the same, field for field, with the
// perks of kind "G" that live beside it.
TEST_F(KatkaCreate, ACreatedRunReadsBackWhole) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korvane_katka_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Must come before saving, so that the run file is written under the temporary directory.
    set_save_area(dir.string());
    Hero h = hero_with(ladder_hero_7());
    // These two perks are checked in the globals after loading, so they show that the run file
    // carries more than the run itself.
    h.alma_gives_vigilance = 1;
    h.alma_has_magic_armor = 1;
    h.take_button = 2;
    h.mana_for_our_evac = 1;
    h.skill_tree[3].locked = 0;
    // 4600 lies between 4500 and 6000, so the run is made at level 7 with both money bonuses and
    // two added inventory codes to carry through the file.
    global_progress().meta_expa_heroes[7] = 4600;
    create_katka_from_hero(h, 7);
    // Creation does not fill in the act, so it is written by hand to give the file nested nodes
    // and trades to store.
    KatkaSave& k = katka();
    k.campaign_faction = "U";
    k.campaign_diffic = 2;
    k.campaign = {CampaignNode{}, CampaignNode{}};
    k.campaign[1].mission_id = 1;
    k.campaign[1].mission.mission_type = "D";
    k.mission_id_from = 0;
    k.mission_id_to = 1;
    // One side of the trade holds a number and the other a code, so both kinds of value have to
    // survive the trip through the file.
    k.trades = {Trade{{TradeItem{4, 120.0}}, {TradeItem{0, std::string("r")}}, 0}};
    k.quests_this_katka_killed = "rк";
    // A copy, not a reference: the shared run is cleared below and this must keep what was saved.
    const KatkaSave made = k;
    save_katka();

    // The run and the globals are both wiped, so whatever matches afterwards can only have come
    // from the file.
    k = KatkaSave{};
    reset_globals();
    EXPECT_EQ(load_katka(), SaveRead::loaded);
    EXPECT_EQ(text(katka()), text(made));
    // The text shows which field differs, but covers just what to_json writes; the type's own
    // equality is checked as well.
    EXPECT_TRUE(katka() == made);
    EXPECT_EQ(globals().alma_gives_vigilance, 1);
    EXPECT_EQ(globals().alma_has_magic_armor, 1);
    // Armor was not given to this hero, so it must stay off and not be mixed up with magic armor.
    EXPECT_EQ(globals().alma_has_armor, 0);
    std::error_code ec;
    // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
    std::filesystem::remove_all(dir, ec);
}

// The catalogue's own ladders. Until the eleven heroes carry their data the records are the
// base one and these checks wait.
class HeroCatalogueLevels : public KatkaCreate {
  protected:
    // Uses the length of hero 11's ladder, seven entries, as the sign that the catalogue is
    // filled. The base SetUp runs first because TearDown still follows a skipped test and expects
    // to undo it.
    void SetUp() override {
        KatkaCreate::SetUp();
        if (hero_type(11)->meta_levels.size() != 7) GTEST_SKIP() << "hero catalogue not filled";
    }
};

TEST_F(HeroCatalogueLevels, LaddersOfTheHeroes) {
    // Whole ladders are compared, thresholds, effects and values alike, against the copies above,
    // so a change to one of these heroes' tables must be made in both places.
    for (int n : {1, 7, 8, 9, 11}) EXPECT_TRUE(hero_type(n)->meta_levels == ladder_of(n)) << n;
}

TEST_F(HeroCatalogueLevels, RunExperienceOfHeroesEightAndEleven) {
    global_progress().meta_expa_heroes[11] = 0;
    create_katka_with_hero(11);
    EXPECT_EQ(katka().expa, 200);
    EXPECT_EQ(katka().hero_meta_level, 1);
    global_progress().meta_expa_heroes[8] = 15000;
    // Made on top of hero 11's run without a reset in between: the result must be 300, not 200 +
    // 300.
    create_katka_with_hero(8);
    EXPECT_EQ(katka().expa, 300);
    EXPECT_EQ(katka().hero_meta_level, 10);
    EXPECT_EQ(katka().hero_active, 8);
}

}  // namespace
}  // namespace kv
