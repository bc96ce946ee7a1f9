/*
 * Feeds altered copies of the shipped unit table to two checks and looks for the complaint that
 * the alteration should raise. check_unit_table_text works on raw text and a predicate that says
 * which codes are kinds, so it can run without the fixture. check_unit_kinds takes no argument and
 * judges the loaded table, so its cases load their text first. Both return a list of messages,
 * joined into one string to compare with empty or to search.
 */
#include "rules/kinds/unit_table_check.h"

#include <gtest/gtest.h>

#include "rules/kinds/unit_kinds.h"
#include "table_helpers.h"

namespace kv {
namespace {

using test::CatalogueTest;
using test::CellEdit;
using test::edited_table;

// An empty name means the code is no kind; that is how "?" and "ff" below come out as unknown.
bool known(std::string_view code) {
    return !unit_kind_name(code).empty();
}

// An empty list gives "", so comparing with "" proves there are no problems and prints the
// messages when there are.
std::string all(const std::vector<std::string>& problems) {
    std::string s;
    for (const auto& p : problems) s += p + "\n";
    return s;
}

TEST_F(CatalogueTest, ShippedTablePassesEveryCheck) {
    EXPECT_EQ(all(check_unit_table_text(test::shipped_table_text(), &known)), "");
    EXPECT_EQ(all(check_unit_kinds()), "");
    // The text check goes from rows to kinds; this loop goes the other way and finds a kind
    // without a row.
    for (std::string_view code : unit_kind_codes()) EXPECT_TRUE(unit_table().has_row(code));
}

TEST(UnitTableCheck, FindsFaultsInTheText) {
    struct Case {
        const char* what;
        std::vector<CellEdit> edits;
        const char* expected;
    };
    // An edit is a row key, a column and the new cell text; an empty key picks the defaults row.
    // Preferred mask 6 is 2 + 4, and the message names just 4, the bit that the other mask of "f"
    // holds too. The summon loop spans two columns: "k" spawns "K" instead of attacking, and "K"
    // spawns "k" on death.
    const std::vector<Case> cases = {
        {"word for a number", {{"f", kColMoveSpeed, "fast"}}, "\"fast\" is not a number"},
        {"defaults row number", {{"", kColManacost, ""}}, "defaults row, column 60"},
        {"unknown zone", {{"f", kColAttackZoneType, "semi_9"}}, "\"semi_9\" is no shape"},
        {"unknown zone by default", {{"", kColAttackZoneType, "round"}}, "is no shape"},
        {"unknown attack type", {{"f", kColAttackType, "magic"}}, "attack type \"magic\""},
        {"overlapping masks", {{"f", kColPreferredPassability, "6"}}, "share the bits 4"},
        {"mask out of range", {{"f", kColUnpreferredPassability, "64"}}, "0 to 63"},
        {"summon loop",
         {{"k", kColSpawnInsteadAttack, "K"}, {"K", kColSpawnAfterDeath, "k"}},
         "summon chain does not end"},
        {"summon of itself", {{"f", kColSpawnAfterDeath, "f"}}, "does not end"},
        {"text leaking from defaults", {{"", kColSpawnAfterDeath, "k"}}, "leave it empty"},
        {"upgrade leaking from defaults", {{"", kColUpgradeLetter, "f"}}, "leave it empty"},
        {"summoner attacking many",
         {{"f", kColSpawnInsteadAttack, "k"}, {"f", kColMultiAttack, "1"}},
         "summoner must leave"},
        {"unknown summon", {{"f", kColSpawnInsteadAttack, "?"}}, "\"?\" names no kind"},
        {"unknown upgrade", {{"F", kColUpgradeLetter, "ff"}}, "\"ff\" names no kind"},
        {"unknown terrain to protect", {{"w", kColProtectTilesNearby, "M"}}, "only \"F\""},
        {"flag not 0 or 1", {{"f", kColDeathAfterAttack, "2"}}, "a flag must be 0 or 1"},
        {"negative cost", {{"f", kColManacost, "-1"}}, "must not be negative"},
        {"chance above 1", {{"f", kColGoldExpPrizeChance, "1.5"}}, "between 0 and 1"},
        {"key of no kind", {{"f", 0, "ff"}}, "(\"ff\"): the key names no unit kind"},
    };
    for (const Case& c : cases) {
        const std::string problems = all(check_unit_table_text(edited_table(c.edits), &known));
        EXPECT_NE(problems.find(c.expected), std::string::npos)
            << c.what << ": expected \"" << c.expected << "\" in:\n"
            << problems;
    }
}

TEST(UnitTableCheck, ReadsLikeTheLoader) {
    // The lines added below rely on this text ending in a newline; without it they would be glued
    // to the last row.
    const std::string text = test::shipped_table_text();
    // A later line for a key wins, and the check says so.
    const std::string twice = text + "f;footmen;unit_footmen\n";
    EXPECT_NE(all(check_unit_table_text(twice, &known)).find("this later line wins"),
              std::string::npos);
    // Nothing after the first empty line is read: a bad row there is no problem.
    const std::string tail = text + "\nf;x;y;z;;no_shape\n";
    // The added row repeats a key, has six cells and a bad shape in column 5, so an empty result
    // shows that it was not read.
    EXPECT_EQ(all(check_unit_table_text(tail, &known)), "");
    // Short or missing tables are reported, never read past their end.
    EXPECT_NE(all(check_unit_table_text("", &known)).find("needs a header"), std::string::npos);
    EXPECT_NE(all(check_unit_table_text("a;b\n;\nd;e\n", &known)).find("columns"),
              std::string::npos);
    const std::string short_line = text + "Й;bunny\n";
    EXPECT_NE(all(check_unit_table_text(short_line, &known)).find("2 cells"), std::string::npos);
}

TEST_F(CatalogueTest, FindsKindsThatBreakTheCampaignsTables) {
    struct Case {
        std::vector<CellEdit> edits;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{{"T", kColRoadUser, "0"}}, "convoy kind \"T\" does not use the road"},
        {{{"=", kColRoadUser, "0"}}, "convoy kind \"=\""},
        {{{"D", kColBoss, "0"}}, "\"I\" (\"D\") is not flagged as a boss"},
        {{{"δ", kColBoss, "0"}}, "(\"δ\") is not flagged"},
        {{{"й", 0, ""}}, "\"й\" (peasant) has no row"},
    };
    for (const Case& c : cases) {
        // The check has no text argument, so the edited table must be loaded before it runs.
        load(edited_table(c.edits));
        const std::string problems = all(check_unit_kinds());
        EXPECT_NE(problems.find(c.expected), std::string::npos)
            << "expected \"" << c.expected << "\" in:\n"
            << problems;
    }
}

}  // namespace
}  // namespace kv
