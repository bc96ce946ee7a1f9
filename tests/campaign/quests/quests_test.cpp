/*
 * Checks the default quest table, the reset that installs it with the heroes' starting lists, and
 * how both come through the progress file and the program's start-up. The table tests read
 * default_quest_table() directly and compare counts, order and sample entries. The code tests
 * first load the constants, against which codes and lists are looked up. The later tests build on
 * the reset: its result is written and read back, or compared with what start() leaves in
 * global_progress(). The quest hooks are program-wide, so whatever installs them here also takes
 * them out.
 */
#include "campaign/quests/quests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/spell.h"
#include "rules/unit.h"
#include "rules/unit_table.h"
#include "shell/app_test_support.h"

namespace kv {

// Readable failures: records as their JSON.
void PrintTo(const Quest& q, std::ostream* os) {
    *os << to_json(q).dump();
}
// Both overloads stand in kv but outside the unnamed namespace, because googletest finds PrintTo
// by argument-dependent lookup, which does not reach into an unnamed namespace.
void PrintTo(const GlobalSave& g, std::ostream* os) {
    *os << to_json(g).dump();
}

namespace {

// The alternative held by the variant decides, not the reward field, so the tests can compare the
// two with each other.
bool is_code(const Quest& q) {
    return std::holds_alternative<std::string>(q.rew_value);
}
std::string code_of(const Quest& q) {
    return is_code(q) ? std::get<std::string>(q.rew_value) : std::string();
}
// A hero number is held as a double. The check comes first because std::get throws on the wrong
// alternative, and -1 stands for a code.
int hero_of(const Quest& q) {
    return is_code(q) ? -1 : static_cast<int>(std::get<double>(q.rew_value));
}

// ---- the default table

struct TableCase {
    bool mobile;
    std::size_t size;
    // by_type and by_reward each add up to size: for the phone 112 + 24 + 8 + 7 + 6 + 3 = 160 and
    // 110 + 42 + 8 = 160.
    std::map<std::string, int> by_type;
    std::map<int, int> by_reward;
    Quest first;
};

// hero is the one unlocked, counts_for the one whose runs count, with 0 for any hero. cur_num,
// prev_num and active keep their defaults, so the result can equal a fresh table entry.
Quest hero_quest(const char* type, const char* letter, int target, int hero, int counts_for) {
    Quest q;
    q.type = type;
    q.letter = letter;
    q.target_num = target;
    q.reward = quest_reward_hero;
    q.rew_value = static_cast<double>(hero);
    q.hero = counts_for;
    return q;
}

TEST(DefaultQuestTable, CountsAndFirstEntryPerBuild) {
    const TableCase cases[] = {
        {true,
         160,
         {{"kill_unit", 112},
          {"cast_spells", 24},
          {"kill_any", 8},
          {"kill_boss", 7},
          {"earn_xp", 6},
          {"earn_gold", 3}},
         {{quest_reward_unit, 110}, {quest_reward_spell, 42}, {quest_reward_hero, 8}},
         hero_quest("earn_xp", "", 3000, 3, 0)},
        {false,
         159,
         {{"kill_unit", 112},
          {"cast_spells", 24},
          {"kill_any", 8},
          {"kill_boss", 7},
          {"earn_xp", 5},
          {"earn_gold", 3}},
         {{quest_reward_unit, 110}, {quest_reward_spell, 42}, {quest_reward_hero, 7}},
         hero_quest("kill_unit", "N", 1, 3, 2)},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.mobile ? "phone" : "desktop");
        const std::vector<Quest> t = default_quest_table(c.mobile);
        ASSERT_EQ(t.size(), c.size);
        std::map<std::string, int> by_type;
        std::map<int, int> by_reward;
        for (const Quest& q : t) {
            ++by_type[q.type];
            ++by_reward[q.reward];
        }
        EXPECT_EQ(by_type, c.by_type);
        EXPECT_EQ(by_reward, c.by_reward);
        EXPECT_EQ(t.front(), c.first);
        // The phone table is the desktop one with its extra head.
        if (c.mobile) {
            const std::vector<Quest> desktop = default_quest_table(false);
            EXPECT_EQ(std::vector<Quest>(t.begin() + 1, t.end()), desktop);
        }
    }
}

// The shape every later step relies on: fresh progress, a hero number for a hero reward and a
// code for the others, and the unit and spell quests grouped hero by hero, each counting only
// in its own hero's runs.
TEST(DefaultQuestTable, EntriesStartFreshAndBelongToTheirHero) {
    const std::vector<Quest> t = default_quest_table(false);
    std::map<int, int> per_hero;
    // Stays 0 until the first unit or spell quest sets it, so the check in the hero branch fails
    // for a hero unlock placed after one of those.
    int last_hero = 0;
    std::set<int> unlocked_heroes;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Quest& q = t[i];
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(q.cur_num, 0);
        EXPECT_EQ(q.prev_num, 0);
        EXPECT_EQ(q.active, 1);
        EXPECT_GT(q.target_num, 0);
        if (q.reward == quest_reward_hero) {
            ASSERT_FALSE(is_code(q));
            unlocked_heroes.insert(hero_of(q));
            EXPECT_EQ(last_hero, 0) << "hero unlocks come first";
            continue;
        }
        ASSERT_TRUE(is_code(q));
        // The length is in characters: a Cyrillic code takes two bytes in UTF-8 but must count as
        // one.
        EXPECT_EQ(utf8::length(code_of(q)), 1u) << code_of(q);
        EXPECT_GE(q.hero, last_hero) << "heroes in order";
        last_hero = q.hero;
        ++per_hero[q.hero];
        const bool counts_a_code = q.type == quest_kill_unit || q.type == quest_cast_spells;
        if (counts_a_code) {
            EXPECT_EQ(utf8::length(q.letter), 1u) << q.letter;
        } else if (q.type == quest_earn_gold && q.hero == 1) {
            EXPECT_EQ(q.letter, "100");  // carried by the table, read by no counting
        } else {
            EXPECT_EQ(q.letter, "");
        }
    }
    // The groups add up to 152, which is the 110 unit and 42 spell rewards; the seven hero unlocks
    // bring the table to 159.
    EXPECT_EQ(per_hero,
              (std::map<int, int>{{1, 21}, {2, 13}, {3, 15}, {4, 24}, {5, 30}, {6, 21}, {7, 28}}));
    // The desktop table has seven hero rewards, so seven different heroes here mean that no hero
    // is unlocked by two entries.
    EXPECT_EQ(unlocked_heroes, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
}

// A few entries by position, each standing for a way the table could be mistyped.
TEST(DefaultQuestTable, SampledEntries) {
    const std::vector<Quest> t = default_quest_table(false);
    // Gives a pointer into t, valid as long as t is not changed, or null when no entry matches all
    // four values. The typed null at the end lets both returns deduce the same pointer type.
    auto find = [&](int hero, const char* type, const char* letter, const char* code) {
        for (const Quest& q : t)
            if (q.hero == hero && q.type == type && q.letter == letter && code_of(q) == code)
                return &q;
        return static_cast<const Quest*>(nullptr);
    };
    // The target and the reward kind are compared rather than searched for. The kind matters for a
    // code such as "9", which hero 6 gets as a unit from one quest and as a spell from another.
    struct Case {
        int hero;
        const char* type;
        const char* letter;
        const char* code;
        int target, reward;
    } cases[] = {
        {1, "earn_gold", "100", "й", 5, quest_reward_unit},
        {1, "kill_unit", "T", "H", 1, quest_reward_unit},
        {3, "cast_spells", "0", "П", 10, quest_reward_unit},
        {4, "kill_unit", "ц", "ц", 20, quest_reward_unit},
        {4, "kill_unit", "Ф", "r", 5, quest_reward_spell},
        {5, "earn_gold", "", "я", 1000, quest_reward_unit},
        {6, "earn_xp", "", "9", 1500, quest_reward_unit},
        {6, "kill_unit", "Y", "9", 1, quest_reward_spell},
        {7, "kill_unit", "ж", "ж", 10, quest_reward_unit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hero) + " " + c.type + " " + c.letter + " " + c.code);
        const Quest* q = find(c.hero, c.type, c.letter, c.code);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->target_num, c.target);
        EXPECT_EQ(q->reward, c.reward);
    }
    // Hero 7's last quest closes the table.
    EXPECT_EQ(t.back().hero, 7);
    EXPECT_EQ(t.back().letter, "ж");
}

// ---- the codes name real kinds

class QuestCodes : public ::testing::Test {
  protected:
    // The hooks are taken out before the constants load, because with them in place
    // constants_main_initialize() also resets the quests; the test that wants this installs them
    // itself. Emptying the constants keeps values of an earlier test from standing in for ones
    // that did not load.
    void SetUp() override {
        log_set_quiet(true);
        reset_globals();
        uninstall_quest_hooks();
        constants() = {};
        set_data_dir(KORVANE_DATA_DIR);
        MainFields f;
        ASSERT_FALSE(constants_main_initialize(f).has_value());
    }
    void TearDown() override {
        reset_globals();
        unit_table().clear();
    }
};

// A mistyped code (a Latin letter for a Cyrillic one, a kind that does not exist) would make a
// quest that can never count or a reward that builds nothing.
TEST_F(QuestCodes, EveryCodeOfTheTableAndTheListsIsARealKind) {
    const Constants& c = constants();
    // Guards the loops below: with an empty list hero 8 would have no units to check, and its loop
    // would pass without testing anything.
    ASSERT_FALSE(c.units_all_unlockable.empty());
    auto unit_ok = [](const std::string& code) { return unit_type(code).has_value(); };
    auto spell_ok = [](const std::string& code) { return spell_type(code).has_value(); };
    for (const bool mobile : {false, true}) {
        for (const Quest& q : default_quest_table(mobile)) {
            SCOPED_TRACE(q.type + " " + q.letter + " hero " + std::to_string(q.hero));
            if (q.type == quest_kill_unit) {
                EXPECT_TRUE(unit_ok(q.letter));
            }
            if (q.type == quest_cast_spells) {
                EXPECT_TRUE(spell_ok(q.letter));
            }
            if (q.reward == quest_reward_unit) {
                EXPECT_TRUE(unit_ok(code_of(q))) << code_of(q);
                // A reward is something prizes and shops may then offer.
                EXPECT_NE(utf8::find(c.units_all_unlockable, code_of(q)), utf8::npos) << code_of(q);
            }
            if (q.reward == quest_reward_spell) {
                EXPECT_TRUE(spell_ok(code_of(q))) << code_of(q);
                EXPECT_NE(utf8::find(c.spells_all_unlockable, code_of(q)), utf8::npos)
                    << code_of(q);
            }
        }
    }
    // Also covers the slots that no unit or spell quest belongs to, such as 0, 8 and 11, whose
    // lists the reward checks above say nothing about.
    for (int hero = 0; hero < hero_slots; ++hero) {
        const HeroUnlockLists l =
            default_unlock_lists(hero, c.units_all_unlockable, c.spells_all_unlockable);
        for (char32_t u : utf8::decode(l.units))
            EXPECT_TRUE(unit_ok(utf8::encode(u))) << "hero " << hero << " unit " << utf8::encode(u);
        for (char32_t s : utf8::decode(l.spells))
            EXPECT_TRUE(spell_ok(utf8::encode(s)))
                << "hero " << hero << " spell " << utf8::encode(s);
    }
}

// The start-up constants end with the reset, so the defaults stand before any file is read,
// hero 8's lists taken from the code lists just built.
TEST_F(QuestCodes, StartUpConstantsEndWithTheReset) {
    for (const bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "phone" : "desktop");
        global_progress() = GlobalSave{};
        // Set before the constants load, to show that the reset replaces its own values and not
        // the whole progress.
        global_progress().psb = "H";
        globals().mobile = mobile;
        install_quest_hooks();
        MainFields f;
        constants_main_initialize(f);
        uninstall_quest_hooks();
        const GlobalSave& g = global_progress();
        EXPECT_EQ(g.quests, default_quest_table(mobile));
        EXPECT_EQ(g.heroes_unlocked[1], 1);
        EXPECT_EQ(g.units_unlocked[8], constants().units_all_unlockable);
        EXPECT_EQ(g.spells_unlocked[11], "0123459AaBbcCDeFhHkKlLmMnNpPQqRsStTuUwWxXYyZz");
        EXPECT_EQ(g.psb, "H");
    }
    global_progress() = GlobalSave{};
}

// ---- the reset

TEST(QuestReset, SetsEveryPerHeroValueAndLeavesTheRestAlone) {
    GlobalSave g;
    // The fields get values other than the reset's, so one that the reset forgets keeps its old
    // value and fails below.
    g.quests.assign(3, Quest{});
    g.game_over = 1;
    g.heroes_unlocked.fill(1);
    g.meta_expa_heroes.fill(500);
    g.units_unlocked_high_priority.fill("Q");
    g.spells_unlocked_high_priority.fill("Q");
    g.units_unlocked.fill("z");
    g.spells_unlocked.fill("z");
    g.battles_completed_total = 12;
    g.bossfights_completed_total = 4;
    g.total_diffic = 3;
    g.psb = "HF";
    g.units_unlocked_korvapedia = "tTN";
    g.spells_unlocked_korvapedia = "s";
    // Taken before the reset. At the end the seven fields that the reset owns are copied into it
    // from g, so comparing the whole objects shows a change to anything else.
    GlobalSave kept = g;

    // "ALLU" and "ALLS" are markers, not code lists. They turn up unchanged wherever a hero takes
    // the complete list.
    quests_reset_quests_and_heroes(g, true, "ALLU", "ALLS");

    EXPECT_EQ(g.quests, default_quest_table(true));
    for (int i = 0; i < hero_slots; ++i) {
        SCOPED_TRACE("hero " + std::to_string(i));
        EXPECT_EQ(g.heroes_unlocked[i], i == 1 ? 1 : 0);
        EXPECT_EQ(g.meta_expa_heroes[i], 0);
        EXPECT_EQ(g.units_unlocked_high_priority[i], "");
        EXPECT_EQ(g.spells_unlocked_high_priority[i], "");
        const HeroUnlockLists l = default_unlock_lists(i, "ALLU", "ALLS");
        EXPECT_EQ(g.units_unlocked[i], l.units);
        EXPECT_EQ(g.spells_unlocked[i], l.spells);
    }
    // The entries that stand for something else than their own table row.
    EXPECT_EQ(g.units_unlocked[0], "fFsbahxй");
    EXPECT_EQ(g.spells_unlocked[0], "tusRvbcCSa");
    EXPECT_EQ(g.units_unlocked[8], "ALLU");
    EXPECT_EQ(g.spells_unlocked[8], "ALLS");
    // Slot 11 takes the complete unit list but has a spell list of its own, so it follows only one
    // of the two markers.
    EXPECT_EQ(g.units_unlocked[11], "ALLU");
    EXPECT_NE(g.spells_unlocked[11], "ALLS");
    // The repeated code is part of the list: it must come through the reset as it stands, not
    // reduced to distinct codes.
    EXPECT_EQ(g.spells_unlocked[3], "nNswBXxblvSthcCuqRpfrUyYFz1LVAzW");  // "z" twice
    EXPECT_EQ(utf8::count(g.spells_unlocked[3], "z"), 2u);

    // Everything else of the progress is as it was.
    kept.quests = g.quests;
    kept.heroes_unlocked = g.heroes_unlocked;
    kept.meta_expa_heroes = g.meta_expa_heroes;
    kept.units_unlocked = g.units_unlocked;
    kept.spells_unlocked = g.spells_unlocked;
    kept.units_unlocked_high_priority = g.units_unlocked_high_priority;
    kept.spells_unlocked_high_priority = g.spells_unlocked_high_priority;
    EXPECT_EQ(g, kept);
}

// ---- the progress file keeps every quest field and its kind

class QuestFile : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_quests_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return (dir_ / "savegameG.sav").string(); }
    std::filesystem::path dir_;
};

TEST_F(QuestFile, EveryFieldAndTheRewardValuesKindSurviveSaveAndLoad) {
    GlobalSave g;
    // Short lists are enough for a round trip, and this fixture does not load the constants that
    // hold the real ones.
    quests_reset_quests_and_heroes(g, false, "fFs", "tus");
    // Progress of every shape: under way, completed, and a code that reads like a number
    // next to a hero of the same number.
    g.quests[0].cur_num = 1;
    g.quests[0].prev_num = 1;
    g.quests[0].active = 0;
    // cur_num and prev_num differ here, so swapping the two on the way to the file or back would
    // show.
    g.quests[5].cur_num = 6000;
    g.quests[5].prev_num = 2500;
    // Stays a default Quest if the loop finds nothing, and the assertion after it then fails. The
    // entry sought rewards the spell code "9", which is text.
    Quest spell_nine;
    for (const Quest& q : g.quests)
        if (q.hero == 6 && q.type == quest_kill_unit && q.letter == "Y") spell_nine = q;
    ASSERT_EQ(spell_nine.rew_value, NumOrText(std::string("9")));
    Quest hero_nine = hero_quest("kill_any", "", 200, 9, 0);
    hero_nine.cur_num = 150;
    hero_nine.prev_num = 100;
    g.quests.push_back(hero_nine);
    g.meta_expa_heroes[4] = 900;
    g.heroes_unlocked[4] = 1;

    ASSERT_TRUE(save_global_file(path(), g));
    GlobalSave back;
    ASSERT_EQ(load_global_file(path(), back, GlobalLoadHooks{}), SaveRead::loaded);
    ASSERT_EQ(back.quests.size(), g.quests.size());
    for (std::size_t i = 0; i < g.quests.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(back.quests[i], g.quests[i]);
        // The number 9.0 and the text "9" are different alternatives of the variant. If loading
        // turned one into the other, a spell reward would come back as a hero.
        EXPECT_EQ(back.quests[i].rew_value.index(), g.quests[i].rew_value.index());
    }
    EXPECT_EQ(back.quests.back().rew_value, NumOrText(9.0));
    EXPECT_EQ(back, g);

    // In the file itself a hero is a JSON number and a code a JSON string.
    const auto text = read_file(path());
    ASSERT_TRUE(text.has_value());
    const Json j = Json::parse(text->c_str());
    // In memory the value is the double 3.0, but the file has to hold it as an integer.
    EXPECT_TRUE(j["quests"][0]["rew_value"].is_number_integer());
    EXPECT_EQ(j["quests"][0]["rew_value"], 3);
    // Entries 0 to 6 of the desktop table are the hero unlocks, so index 7 is the first one that
    // holds a code.
    EXPECT_TRUE(j["quests"][7]["rew_value"].is_string());
    EXPECT_EQ(j["quests"].back()["rew_value"], 9);
    bool nine_as_text = false;
    // A JSON number 9 does not equal the string "9", so the hero entry at the end of the table
    // cannot satisfy this search.
    for (const Json& q : j["quests"]) nine_as_text = nine_as_text || q["rew_value"] == "9";
    EXPECT_TRUE(nine_as_text);
}

// ---- the program's own start-up

// The real progress loader behind the recording links.
class LoadingLinks : public test::RecordingLinks {
  public:
    // Names ShellLinks explicitly to pass over the RecordingLinks level, so the progress is really
    // loaded while the call still appears in the record.
    void load_global() override {
        note("load_global");
        ShellLinks::load_global();
    }
};

class QuestStartUp : public test::AppFixture {
  protected:
    // The links and hooks go in after the base set-up and before a test calls start(), which loads
    // the progress through the one and gets its defaults through the other. loading is a member of
    // the fixture, so the pointer handed over stays valid for the whole test.
    void SetUp() override {
        AppFixture::SetUp();
        log_set_quiet(true);
        set_shell_links(&loading);
        install_quest_hooks();
        global_progress() = GlobalSave{};
    }
    void TearDown() override {
        uninstall_quest_hooks();
        global_progress() = GlobalSave{};
        AppFixture::TearDown();
    }
    LoadingLinks loading;
};

TEST_F(QuestStartUp, FirstStartGetsTheDefaultTableAndLists) {
    ASSERT_FALSE(std::filesystem::exists(dir_ / "savegameG.sav"));
    start();
    const GlobalSave& g = global_progress();
    // Begins as a copy of the result and is then reset, so equality means that start-up left the
    // reset's fields at their defaults. The other fields match by construction, which is why
    // game_over and units_unlocked_korvapedia are checked by value below.
    GlobalSave expected = g;
    quests_reset_quests_and_heroes(expected, app().mobile, constants().units_all_unlockable,
                                   constants().spells_all_unlockable);
    EXPECT_EQ(g, expected);
    EXPECT_EQ(g.quests.size(), app().mobile ? 160u : 159u);
    EXPECT_EQ(g.heroes_unlocked[1], 1);
    EXPECT_EQ(g.heroes_unlocked[2], 0);
    EXPECT_EQ(g.units_unlocked[8], constants().units_all_unlockable);
    EXPECT_EQ(g.spells_unlocked[8], constants().spells_all_unlockable);
    EXPECT_EQ(utf8::length(g.units_unlocked[8]), 107u);
    EXPECT_EQ(g.game_over, 0);
    EXPECT_EQ(g.units_unlocked_korvapedia, "tT");
}

// Which table a first start gets follows the build's flag, not a fixed choice.
TEST_F(QuestStartUp, FirstStartFollowsThePhoneFlag) {
    for (const bool mobile : {false, true}) {
        SCOPED_TRACE(mobile ? "phone" : "desktop");
        scene().destroy_everything();
        scene().flush();
        reset_app();
        // Set after reset_app(), so the reset cannot overwrite it, and before start(), which
        // chooses the table by it.
        app().mobile = mobile;
        global_progress() = GlobalSave{};
        start();
        EXPECT_EQ(global_progress().quests, default_quest_table(mobile));
    }
}

// A stored table is the player's: start-up takes it as it stands.
TEST_F(QuestStartUp, StoredProgressReplacesTheDefaults) {
    GlobalSave stored;
    quests_reset_quests_and_heroes(stored, false, "fF", "tu");
    // Four entries cannot be mistaken for the defaults, which have 159 or 160, and hero 5 is
    // locked in those but open here.
    stored.quests.resize(4);
    stored.quests[2].cur_num = 3;
    stored.heroes_unlocked[5] = 1;
    stored.units_unlocked[2] = "пП";
    ASSERT_TRUE(save_global_file((dir_ / "savegameG.sav").string(), stored));
    start();
    const GlobalSave& g = global_progress();
    EXPECT_EQ(g.quests, stored.quests);
    EXPECT_EQ(g.heroes_unlocked, stored.heroes_unlocked);
    EXPECT_EQ(g.units_unlocked[2], "пП");
}

// A file whose quest group is incomplete gets the real defaults, not an empty table.
TEST_F(QuestStartUp, FileWithoutQuestsGetsTheDefaultTable) {
    GlobalSave stored;
    quests_reset_quests_and_heroes(stored, false, "fF", "tu");
    stored.heroes_unlocked[5] = 1;
    Json j = to_json(stored);
    // The key is removed from the JSON itself, because a saved GlobalSave would contain it. The
    // file still says that hero 5 is unlocked, so the 0 expected below shows that quests, heroes
    // and lists fall back to the defaults together.
    j.erase("quests");
    ASSERT_TRUE(json_write_file((dir_ / "savegameG.sav").string(), j));
    start();
    const GlobalSave& g = global_progress();
    EXPECT_EQ(g.quests, default_quest_table(app().mobile));
    EXPECT_EQ(g.heroes_unlocked[5], 0);
    EXPECT_EQ(g.units_unlocked[8], constants().units_all_unlockable);
}

}  // namespace
}  // namespace kv
