/*
 * Saves, spoils and reloads the player's progress file, and checks what the loader keeps, repairs,
 * resets and logs. A typical test turns full_progress() into JSON, changes one part and hands it
 * to the fixture's load_from, which writes the file, empties the log and loads it. The fixture's
 * hooks stand in for the campaign's reset and for the store, so a test can count resets and choose
 * achievements. The copies left beside the file tell two outcomes apart: .bad- for a file that
 * could not be used, .damaged- for one that was loaded with repairs. A table of numbers and their
 * ranges drives the clamping tests at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/json_io.h"
#include "shell/saves/global.h"
#include "test_save_support.h"

namespace kv {
namespace {

// The defaults keep prev_num <= cur_num <= target_num, so the loader has nothing to repair: a cur
// of 3 gives prev 1, cur 3, target 10. A caller that passes a cur above the target gets a quest
// that is pulled down on load.
Quest quest(std::string type, std::string letter, int cur, int target = 10) {
    Quest q;
    q.type = std::move(type);
    q.letter = std::move(letter);
    q.cur_num = cur;
    q.prev_num = cur / 2;
    q.target_num = target;
    q.reward = 0;
    q.rew_value = std::string("S");
    return q;
}

// Stands for the campaign's reset: recognisable values in everything it sets.
void fake_reset(GlobalSave& g) {
    // One quest against the three of full_progress(), so the size of the list alone shows that a
    // reset took place.
    g.quests = {quest("earn_xp", "", 0, 1500)};
    g.heroes_unlocked.fill(0);
    g.heroes_unlocked[1] = 1;
    g.meta_expa_heroes.fill(0);
    for (int i = 0; i < hero_slots; ++i) {
        // The index in each text shows that a value came from the reset and landed in its own
        // slot: slot 5 becomes "init-u5", where full_progress() has "u5ж".
        g.units_unlocked[i] = "init-u" + std::to_string(i);
        g.spells_unlocked[i] = "init-s" + std::to_string(i);
        g.units_unlocked_high_priority[i] = "";
        g.spells_unlocked_high_priority[i] = "";
    }
}

// A progress in which every number lies inside the range the loader accepts and no quest is past
// its target. The round trip and the tests that expect an empty log rest on this: a value out of
// range here would be clamped and logged in all of them.
GlobalSave full_progress() {
    GlobalSave g;
    g.last_counted_battle = 12;
    g.quests = {quest("kill_unit", "ж", 3), quest("cast_spells", "c", 0),
                quest("earn_gold", "100", 5, 5)};
    g.quests[1].reward = 7;
    // A number here and the text "S" in the other quests, so that the round trip covers both kinds
    // of value rew_value can hold.
    g.quests[1].rew_value = 4.0;
    g.quests[1].active = 0;
    g.quests[1].hero = 2;
    g.game_over = 1;
    for (int i = 0; i < hero_slots; ++i) {
        g.heroes_unlocked[i] = i % 2;
        g.units_unlocked[i] = "u" + std::to_string(i) + "ж";
        // A single filled slot, at 3 for units and at 4 for spells, makes a shifted index or a
        // mix-up of the two lists visible.
        g.units_unlocked_high_priority[i] = i == 3 ? "K" : "";
        g.spells_unlocked[i] = "s" + std::to_string(i);
        g.spells_unlocked_high_priority[i] = i == 4 ? "Q" : "";
        g.meta_expa_heroes[i] = 100 * i;
    }
    g.battles_completed_total = 41;
    g.bossfights_completed_total = 5;
    g.total_diffic = 3;
    g.psb = "IF";
    g.units_unlocked_korvapedia = "tTfж";
    g.spells_unlocked_korvapedia = "c";
    return g;
}

class GlobalFileTest : public test::SaveAreaTest {
  protected:
    // The hooks capture the fixture and read its members when they are called, so a test may
    // change store_ready or achievements between two loads without setting the hooks again.
    void SetUp() override {
        SaveAreaTest::SetUp();
        hooks.quests_reset_quests_and_heroes = [this](GlobalSave& g) {
            ++resets;
            fake_reset(g);
        };
        hooks.store_ready = [this] { return store_ready; };
        hooks.achievement_unlocked = [this](const std::string& id) {
            return achievements.count(id) != 0;
        };
        // A marker text rather than real unit codes: where it turns up in a loaded progress, the
        // value was taken from this hook.
        hooks.units_all_unlockable = "ALLUNITS";
    }
    SaveRead load_from(const Json& j, GlobalSave& g) {
        put(file(), json_encode(j));
        // Emptied after the write and before the load, so whatever a test then finds in the log
        // was written by this load.
        log_take_recent();
        return load_global_file(file(), g, hooks);
    }
    std::string file() const { return path("savegameG.sav"); }

    GlobalLoadHooks hooks;
    // Counts over the whole test, not per load: a test that loads in a loop and checks the count
    // has to set it back to 0 each time round.
    int resets = 0;
    bool store_ready = true;
    std::set<std::string> achievements;
};

TEST_F(GlobalFileTest, RoundTripKeepsEveryValueAndEveryByte) {
    const GlobalSave g = full_progress();
    ASSERT_TRUE(save_global_file(file(), g));
    const std::string first = bytes_of(file());
    // The first zero byte is also the last byte of the file: the text ends in one terminator and
    // holds none inside.
    EXPECT_EQ(first.find('\0'), first.size() - 1);
    // The fourteen keys of the progress and the number of the last battle counted.
    EXPECT_EQ(to_json(g).size(), 14u + 1u);

    GlobalSave back;
    EXPECT_EQ(load_global_file(file(), back, hooks), SaveRead::loaded);
    EXPECT_EQ(back, g);
    EXPECT_EQ(resets, 0);
    // A file the game wrote itself gives the loader nothing to report.
    EXPECT_EQ(log_take_recent(), "");
    ASSERT_TRUE(save_global_file(file(), back));
    EXPECT_EQ(bytes_of(file()), first);
}

// Every start saves the progress after its quest repairs: unchanged, the file is not written
// again; changed, missing or damaged, it is.
TEST_F(GlobalFileTest, SavingUnchangedProgressLeavesTheFileAlone) {
    // The callback below captures nothing, so its counter has to be static. A static keeps its
    // value when the test is run again in the same process, hence the separate assignment of 0.
    static int writes;
    writes = 0;
    files_test_after_write([](const std::string&) { ++writes; });
    GlobalSave g = full_progress();
    ASSERT_TRUE(save_global_file(file(), g));
    EXPECT_EQ(writes, 1);
    ASSERT_TRUE(save_global_file(file(), g));
    EXPECT_EQ(writes, 1);

    g.battles_completed_total += 1;
    ASSERT_TRUE(save_global_file(file(), g));
    EXPECT_EQ(writes, 2);
    GlobalSave back;
    EXPECT_EQ(load_global_file(file(), back, hooks), SaveRead::loaded);
    EXPECT_EQ(back, g);

    // Dropping the last byte removes the terminator and leaves the JSON text whole. The save must
    // still see a difference and write again, so the comparison has to cover every byte, not just
    // the values.
    std::string cut = bytes_of(file());
    cut.pop_back();
    put(file(), cut);
    ASSERT_TRUE(save_global_file(file(), g));
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(bytes_of(file()), cut + '\0');
    files_test_after_write(nullptr);
}

TEST_F(GlobalFileTest, NoFileResetsQuestsHeroesAndCountersOnly) {
    // Starts from filled progress rather than an empty one, so the zeros below can come from the
    // load alone, and the fields it leaves alone can be told from those it sets.
    GlobalSave g = full_progress();
    EXPECT_EQ(load_global_file(file(), g, hooks), SaveRead::missing);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(g.game_over, 0);
    EXPECT_EQ(g.battles_completed_total, 0);
    EXPECT_EQ(g.bossfights_completed_total, 0);
    EXPECT_EQ(g.quests.size(), 1u);
    EXPECT_EQ(g.units_unlocked[5], "init-u5");
    // The rest keeps what start-up gave it.
    EXPECT_EQ(g.total_diffic, 3);
    EXPECT_EQ(g.psb, "IF");
    EXPECT_EQ(g.units_unlocked_korvapedia, "tTfж");
}

TEST_F(GlobalFileTest, OneMissingKeyOfTheHeroGroupResetsAllSeven) {
    for (const char* key :
         {"quests", "heroes_unlocked", "units_unlocked", "units_unlocked_high_priority",
          "spells_unlocked", "spells_unlocked_high_priority", "meta_expa_heroes"}) {
        Json j = to_json(full_progress());
        // The seven keys stand or fall together: with one gone, the six that are still in the file
        // are given up as well. The result equals the file's progress with the reset laid over it,
        // so counters, difficulty and the korvapedia lists still come from the file.
        j.erase(key);
        GlobalSave g;
        resets = 0;
        ASSERT_EQ(load_from(j, g), SaveRead::loaded) << key;
        EXPECT_EQ(resets, 1) << key;
        GlobalSave expected = full_progress();
        fake_reset(expected);
        EXPECT_EQ(g, expected) << key;
    }
}

// Older files lack keys; a key that is there but broken is damage, and the file that held
// the player's progress is copied before the defaults go over it.
// A table far longer than any the game writes is cut, logged and kept aside, so start-up's work
// on it stays bounded; the entries it keeps are the file's first ones.
TEST_F(GlobalFileTest, AnOverlongQuestTableIsCutLoggedAndKeptAside) {
    GlobalSave big = full_progress();
    big.quests.clear();
    // Each quest carries its index as its letter, so the checks on the first and the last entry
    // kept prove that entries 0 to 3999 survive in order.
    for (int i = 0; i < 100000; ++i) big.quests.push_back(quest("kill_unit", std::to_string(i), 1));
    const Json j = to_json(big);
    GlobalSave g;
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    ASSERT_EQ(g.quests.size(), 4000u);
    EXPECT_EQ(g.quests.front(), big.quests.front());
    EXPECT_EQ(g.quests.back(), big.quests[3999]);
    EXPECT_NE(log_take_recent().find("100000 quests"), std::string::npos);
    EXPECT_EQ(files_starting("savegameG.sav.damaged-").size(), 1u);
    EXPECT_EQ(g.battles_completed_total, big.battles_completed_total)
        << "the rest is read as it is";
}

TEST_F(GlobalFileTest, BrokenGuardedKeyKeepsACopyMissingKeyDoesNot) {
    Json missing = to_json(full_progress());
    missing.erase("quests");
    Json broken = to_json(full_progress());
    // A text where a number belongs: the key is present, so this cannot pass for an older file.
    broken["quests"][1]["cur_num"] = "lots";
    Json broken_psb = to_json(full_progress());
    broken_psb["psb"] = 12;
    struct Case {
        const Json* file;
        bool copy;
    };
    for (const Case c : {Case{&missing, false}, Case{&broken, true}, Case{&broken_psb, true}}) {
        // Removes the copies of the case before along with the file, since their names share its
        // start. Without this the count of copies would add up over the cases.
        for (const auto& f : files_starting("savegameG.sav")) std::filesystem::remove(f);
        GlobalSave g;
        ASSERT_EQ(load_from(*c.file, g), SaveRead::loaded);
        const auto copies = files_starting("savegameG.sav.damaged-");
        ASSERT_EQ(copies.size(), c.copy ? 1u : 0u);
        if (c.copy) {
            EXPECT_EQ(bytes_of(copies[0]), json_encode(*c.file));
        }
        EXPECT_EQ(bytes_of(file()), json_encode(*c.file));  // the file itself stays until saved
    }
}

TEST_F(GlobalFileTest, FileFromEightHeroesGetsTheLaterHeroesLocked) {
    const GlobalSave old = full_progress();
    Json j = to_json(old);
    for (const char* key : {"heroes_unlocked", "units_unlocked", "units_unlocked_high_priority",
                            "spells_unlocked", "spells_unlocked_high_priority", "meta_expa_heroes"})
        j[key] = Json(j[key].begin(), j[key].begin() + 9);  // entries 0 to 8 only
    // Heroes 0 to 8 must come through as stored, while 9 to 11 are filled in: locked, without
    // experience or high-priority entries, but with their starting units and spells. Hero 11's
    // units come from the units_all_unlockable hook.
    GlobalSave g;
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    for (int hero = 0; hero <= 8; ++hero) {
        EXPECT_EQ(g.units_unlocked[hero], old.units_unlocked[hero]);
        EXPECT_EQ(g.spells_unlocked[hero], old.spells_unlocked[hero]);
        EXPECT_EQ(g.meta_expa_heroes[hero], old.meta_expa_heroes[hero]);
        EXPECT_EQ(g.heroes_unlocked[hero], old.heroes_unlocked[hero]);
    }
    EXPECT_EQ(g.units_unlocked_high_priority[3], "K");
    for (int hero = 9; hero <= 11; ++hero) {
        EXPECT_EQ(g.heroes_unlocked[hero], 0);
        EXPECT_EQ(g.meta_expa_heroes[hero], 0);
        EXPECT_EQ(g.units_unlocked_high_priority[hero], "");
        EXPECT_EQ(g.spells_unlocked_high_priority[hero], "");
    }
    EXPECT_EQ(g.units_unlocked[9], "кµ÷£º°Ç®");
    EXPECT_EQ(g.spells_unlocked[9], "NrSLtuWX45pRszUyYvVTQPlKkFDAbBx91r0wfZan");
    EXPECT_EQ(g.units_unlocked[10], "iIтжЖэop%VшцщmMЩШзЗмЭPOяЯQ");
    EXPECT_EQ(g.spells_unlocked[10], "1crRstuvQpNyYLSkPWAS3B");
    EXPECT_EQ(g.units_unlocked[11], "ALLUNITS");
    EXPECT_EQ(g.spells_unlocked[11], "0123459AaBbcCDeFhHkKlLmMnNpPQqRsStTuUwWxXYyZz");
    EXPECT_EQ(g.quests, old.quests);
}

TEST_F(GlobalFileTest, ElevenHeroEntriesStillMigrateTwelveDoNot) {
    Json j = to_json(full_progress());
    // Just this array is shortened while the other five keep twelve entries, so its length alone
    // decides here. With entries 0 to 10 hero 9 keeps the stored "u9ж"; once entry 10 is gone too,
    // the migration puts the starting units over that value although the file still holds it.
    j["meta_expa_heroes"].erase(11);  // an entry for hero 10: no migration
    GlobalSave g;
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    EXPECT_EQ(g.units_unlocked[9], full_progress().units_unlocked[9]);
    EXPECT_EQ(g.meta_expa_heroes[11], 0);  // the missing entry: initial state
    j["meta_expa_heroes"].erase(10);
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    EXPECT_EQ(g.units_unlocked[9], "кµ÷£º°Ç®");
}

TEST_F(GlobalFileTest, MissingDifficultyFollowsBossesBeaten) {
    struct Case {
        int bosses, diffic;
    };
    // The step lies between 3 and 4 bosses. 30 bosses still give 2, so difficulty 3 is not reached
    // by this rule.
    for (const Case c : {Case{0, 1}, Case{3, 1}, Case{4, 2}, Case{30, 2}}) {
        Json j = to_json(full_progress());
        j.erase("total_diffic");
        j["bossfights_completed_total"] = c.bosses;
        GlobalSave g;
        ASSERT_EQ(load_from(j, g), SaveRead::loaded);
        EXPECT_EQ(g.total_diffic, c.diffic) << c.bosses << " bosses";
    }
    // Both missing: no bosses, difficulty 1.
    Json j = to_json(full_progress());
    j.erase("total_diffic");
    j.erase("bossfights_completed_total");
    GlobalSave g;
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    EXPECT_EQ(g.bossfights_completed_total, 0);
    EXPECT_EQ(g.total_diffic, 1);
}

TEST_F(GlobalFileTest, MissingCountersAndBossCycleStartAtZero) {
    Json j = to_json(full_progress());
    j.erase("battles_completed_total");
    j.erase("psb");
    // Filled beforehand, so the checks show that the load clears these fields. This differs from a
    // file that is missing altogether, where psb keeps the value it had.
    GlobalSave g = full_progress();
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    EXPECT_EQ(g.battles_completed_total, 0);
    EXPECT_EQ(g.psb, "");
    EXPECT_EQ(log_take_recent().empty(), false);
}

TEST_F(GlobalFileTest, KorvapediaListsAreRebuiltFromQuestsAndAchievements) {
    GlobalSave old = full_progress();
    old.quests = {quest("kill_unit", "N", 1),   quest("kill_unit", "N", 2),
                  quest("kill_unit", "f", 0),   quest("cast_spells", "c", 4),
                  quest("cast_spells", "c", 1), quest("kill_any", "", 30),
                  quest("kill_unit", "100", 5)};
    Json j = to_json(old);
    // Removing one list rebuilds both: the units list is still in the file as "tTfж", yet the
    // result holds neither its "f" nor its "ж". The "f" quest has no progress (cur_num 0) and adds
    // nothing, and neither do kill_any and the letter "100".
    j.erase("spells_unlocked_korvapedia");
    achievements = {"ach_lich_beaten", "ach_zombie_beaten", "ach_demon_beaten"};
    GlobalSave g;
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    EXPECT_EQ(g.units_unlocked_korvapedia, "tTN_№123");  // each code once
    EXPECT_EQ(g.spells_unlocked_korvapedia, "c");

    store_ready = false;  // achievements count only while the store is ready
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    EXPECT_EQ(g.units_unlocked_korvapedia, "tTN");
}

TEST_F(GlobalFileTest, UnusableFileIsKeptAsideAndCountsAsMissing) {
    // Unlike the keys whose absence is repaired, game_over is required: without it the whole file
    // counts as unusable, just like cut-off JSON or JSON that is not an object.
    Json no_game_over = to_json(full_progress());
    no_game_over.erase("game_over");
    for (const std::string& bytes :
         {std::string("{\"quests\":"), std::string("\"text\""), json_encode(no_game_over)}) {
        for (const auto& f : files_starting("savegameG.sav")) std::filesystem::remove(f);
        put(file(), bytes);
        GlobalSave g = full_progress();
        resets = 0;
        EXPECT_EQ(load_global_file(file(), g, hooks), SaveRead::unreadable);
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(g.game_over, 0);
        const auto kept = files_starting("savegameG.sav.bad-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(bytes_of(kept[0]), bytes);
    }
}

TEST_F(GlobalFileTest, QuestProgressIsKeptWithinItsTarget) {
    Json j = to_json(full_progress());
    // The upper limit of cur_num is the quest's own target, here 10, so 500 becomes 10. That is
    // why cur_num and prev_num have no fixed range in the table of numbers further down.
    j["quests"][0]["cur_num"] = 500;
    j["quests"][0]["prev_num"] = -3;
    j["heroes_unlocked"][2] = 7;
    GlobalSave g;
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    EXPECT_EQ(g.quests[0].cur_num, g.quests[0].target_num);
    EXPECT_EQ(g.quests[0].prev_num, 0);
    EXPECT_EQ(g.heroes_unlocked[2], 1);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Every number of the progress, with the range the game can use: flags, the difficulty, and
// counters and hero experience that grow with play but stay far below int's edge.
struct ProgressNumber {
    // Also the name searched for in the log, so it has to match the name the loader reports for
    // the number.
    const char* key;
    // at gives the place in the JSON to overwrite and get reads the loaded value; both must point
    // to the same element, or a row would check a number it did not change.
    Json& (*at)(Json&);
    int (*get)(const GlobalSave&);
    int lo, hi;
};

constexpr int kCount = 999999999;
// The target_num row uses quest 1 because its cur_num is 0. With the lowest target, 0, a quest
// that has progress would need its cur_num pulled down as well, and the test of the edges expects
// nothing to be repaired.
const ProgressNumber kProgressNumbers[] = {
    {"game_over", [](Json& j) -> Json& { return j["game_over"]; },
     [](const GlobalSave& g) { return g.game_over; }, 0, 1},
    {"battles_completed_total", [](Json& j) -> Json& { return j["battles_completed_total"]; },
     [](const GlobalSave& g) { return g.battles_completed_total; }, 0, kCount},
    {"bossfights_completed_total", [](Json& j) -> Json& { return j["bossfights_completed_total"]; },
     [](const GlobalSave& g) { return g.bossfights_completed_total; }, 0, kCount},
    {"total_diffic", [](Json& j) -> Json& { return j["total_diffic"]; },
     [](const GlobalSave& g) { return g.total_diffic; }, 1, 3},
    {"last_counted_battle", [](Json& j) -> Json& { return j["last_counted_battle"]; },
     [](const GlobalSave& g) { return g.last_counted_battle; }, 0, 2147483647},
    {"heroes_unlocked", [](Json& j) -> Json& { return j["heroes_unlocked"][5]; },
     [](const GlobalSave& g) { return g.heroes_unlocked[5]; }, 0, 1},
    {"meta_expa_heroes", [](Json& j) -> Json& { return j["meta_expa_heroes"][8]; },
     [](const GlobalSave& g) { return g.meta_expa_heroes[8]; }, 0, kCount},
    {"target_num", [](Json& j) -> Json& { return j["quests"][1]["target_num"]; },
     [](const GlobalSave& g) { return g.quests[1].target_num; }, 0, kCount},
    {"reward", [](Json& j) -> Json& { return j["quests"][1]["reward"]; },
     [](const GlobalSave& g) { return g.quests[1].reward; }, 0, 7},
    {"active", [](Json& j) -> Json& { return j["quests"][2]["active"]; },
     [](const GlobalSave& g) { return g.quests[2].active; }, 0, 1},
    {"hero", [](Json& j) -> Json& { return j["quests"][1]["hero"]; },
     [](const GlobalSave& g) { return g.quests[1].hero; }, 0, 11},
};

class ProgressRangeTest : public GlobalFileTest {};

TEST_F(ProgressRangeTest, NumbersOutsideTheirRangeAreClampedAndLogged) {
    for (const ProgressNumber& n : kProgressNumbers) {
        // The probes cover int's two ends, a value far too large for an int, a small negative one
        // and a fraction. The value has to be limited while it is still a double, because
        // converting 1e300 to int is undefined.
        for (const double probe : {2147483647.0, 1e300, -5.0, -2147483648.0, 2.5}) {
            Json j = to_json(full_progress());
            n.at(j) = probe;
            GlobalSave g;
            ASSERT_EQ(load_from(j, g), SaveRead::loaded) << n.key << " = " << probe;
            // Rounds first, then clamps: 2.5 becomes 3, which total_diffic keeps and game_over
            // turns into 1. Either way the value differs from the probe, so one log line is due.
            // 2147483647 is within the range of last_counted_battle and stays without a line.
            const double want = std::clamp(std::round(probe), double(n.lo), double(n.hi));
            EXPECT_EQ(n.get(g), want) << n.key << " = " << probe;
            EXPECT_EQ(log_lines_with(std::string("\"") + n.key + "\" was"), want != probe ? 1 : 0)
                << n.key << " = " << probe;
            // A number out of range is repaired in place and must not make the whole file
            // unusable.
            EXPECT_TRUE(files_starting("savegameG.sav.bad-").empty()) << n.key;
        }
    }
}

TEST_F(ProgressRangeTest, NumbersAtTheEdgesOfTheirRangeLoadUnchanged) {
    for (const ProgressNumber& n : kProgressNumbers) {
        for (const int v : {n.lo, n.hi}) {
            Json j = to_json(full_progress());
            n.at(j) = v;
            GlobalSave g;
            ASSERT_EQ(load_from(j, g), SaveRead::loaded) << n.key;
            EXPECT_EQ(n.get(g), v) << n.key;
            // Both limits belong to the range: a value equal to one of them is neither changed nor
            // logged.
            EXPECT_EQ(log_take_recent(), "") << n.key << " = " << v;
        }
    }
}

TEST_F(ProgressRangeTest, AClampedProgressKeepsACopyOfTheFile) {
    Json j = to_json(full_progress());
    j["meta_expa_heroes"][3] = -7;
    GlobalSave g;
    ASSERT_EQ(load_from(j, g), SaveRead::loaded);
    EXPECT_EQ(g.meta_expa_heroes[3], 0);
    const auto copies = files_starting("savegameG.sav.damaged-");
    ASSERT_EQ(copies.size(), 1u);
    // The copy holds the file as it was, with the -7, so the value that was clamped away can still
    // be recovered.
    EXPECT_EQ(bytes_of(copies[0]), json_encode(j));
}

TEST_F(ProgressRangeTest, EveryTopLevelNumberIsInTheTable) {
    std::set<std::string> covered;
    for (const ProgressNumber& n : kProgressNumbers) covered.insert(n.key);
    const Json j = to_json(full_progress());
    for (const auto& [key, value] : j.items()) {
        // Fails when a number is added at the top level of the progress without a row in the
        // table. Numbers inside arrays and quests are not looked at, so rows for those have to be
        // added by hand.
        if (value.is_number()) {
            EXPECT_TRUE(covered.count(key)) << key;
        }
    }
}

}  // namespace
}  // namespace kv
