/*
 * Feeds whole tables as text or from disk to the shared `unit_table()`, then reads cells back with
 * `unit_prop` and `unit_prop_string` or examines the error. A load returns an empty optional on
 * success and a message on failure, so the cases that must fail look for parts of that message and
 * check that no table stays loaded. Most inputs are built with `make_table` and `table_line`, the
 * rest come from fixture files. The table and the log are shared state: a test loads before it
 * reads, and takes the log before it expects it to be empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/utf8.h"
#include "rules_fixture.h"

namespace kv::test {
namespace {

// Puts '\r' before each '\n', so "a\nb" becomes "a\r\nb". The input must have bare '\n' line ends,
// since an existing "\r\n" would come out as "\r\r\n".
std::string crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// One lookup in the rules fixture: the cell at row `code` and column `col` must read as
// `expected`.
struct PropCase {
    const char* what;
    const char* code;
    int col;
    // The type held here also picks the reader: a double is checked through `unit_prop`, a string
    // through `unit_prop_string`. Text must be wrapped in std::string to select the second.
    std::variant<double, std::string> expected;
};

// Two fallbacks differ here. An empty, missing or non-numeric cell, or a code without a row, gives
// the value of the defaults row, while a column outside the table gives 0.0. Column 18 reads as
// the raw 99 for "f", although `unit_type` later replaces it with a mask derived from other
// columns.
const PropCase kPropCases[] = {
    {"number of a row", "F", kColMoveSpeed, 2.0},
    {"decimal point", "f", kColGoldExpPrizeChance, 0.25},
    {"empty number takes the default", "F", kColJumpHeight, 75.0},
    {"empty text takes the default's text", "n", kColName, std::string("Default unit")},
    {"row's other cells still read", "n", kColManacost, 4.0},
    {"later duplicate key wins (number)", "k", kColManacost, 8.0},
    {"later duplicate key wins (text)", "k", kColName, std::string("New")},
    {"not a number takes the default", "x", kColMoveSpeed, 1.0},
    {"next cell of that row still read", "x", kColManacost, 7.0},
    {"short line: present cell", "z", kColName, std::string("Zed")},
    {"short line: missing cell is empty", "z", kColMoveSpeed, 1.0},
    {"short line: missing text cell", "z", kColAttackZoneType, std::string("semi_1")},
    {"no row: defaults row", "?", kColName, std::string("Default unit")},
    {"no row: defaults number", "?", kColExpForKill, 2.0},
    {"after the first empty line nothing is read", "L", kColName, std::string("Default unit")},
    {"Cyrillic key", "ш", kColManacost, 6.0},
    {"Latin-1 / IPA key", "ʘ", kColAttackZoneType, std::string("diamond")},
    {"numero sign key", "№", kColAttackZoneType, std::string("cannon_dw")},
    {"keys are case-sensitive", "F", kColName, std::string("Footmen 2")},
    {"column 18 is read as it stands", "f", kColSpawnPreferences, 99.0},
    {"column out of range", "f", 400, 0.0},
    {"negative column", "f", -1, 0.0},
};

// The bool parameter is true when the fixture text is converted to Windows line ends before
// loading; both variants must give the same answers.
class UnitTableLoad : public RulesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnitTableLoad, ReaderRules) {
    std::string text = read_fixture("datau_rules.csv");
    if (GetParam()) text = crlf(text);
    auto err = unit_table().load_text(text, "datau.csv");
    // The streamed part is evaluated only when the assertion fails, so `*err` is never read from
    // an empty optional.
    ASSERT_FALSE(err) << *err;

    for (const PropCase& c : kPropCases) {
        SCOPED_TRACE(c.what);
        // `std::get_if` gives null when the case holds a string, which sends it to the text
        // branch.
        if (const double* n = std::get_if<double>(&c.expected))
            EXPECT_DOUBLE_EQ(unit_prop(c.code, c.col), *n) << c.code;
        else
            EXPECT_EQ(unit_prop_string(c.code, c.col), std::get<std::string>(c.expected)) << c.code;
    }
    // Header, notes, defaults, 17 rows (one with no key) and the short line; "L" lies after
    // the empty line.
    EXPECT_EQ(unit_table().line_count(), 21);
    EXPECT_EQ(unit_table().column_count(), kUnitColumns);
    EXPECT_FALSE(unit_table().has_row("L"));
    // A row with an empty key counts as a line but cannot be looked up.
    EXPECT_FALSE(unit_table().has_row(""));
    EXPECT_TRUE(unit_table().has_row("z"));
    // Windows line ends leave no '\r' in the last cell.
    EXPECT_DOUBLE_EQ(unit_prop("f", kColGoldPrice), 25.0);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, UnitTableLoad, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "crlf" : "lf"; });

TEST_F(RulesTest, NotANumberIsLoggedWithRowAndColumn) {
    load_fixture_table();
    // Taking the log also empties it, which the last check of this test depends on.
    const std::string log = log_take_recent();
    EXPECT_NE(log.find("\"x\""), std::string::npos) << log;
    EXPECT_NE(log.find("column 20"), std::string::npos) << log;
    EXPECT_NE(log.find("fast"), std::string::npos) << log;
    // Only that cell: the titles in the header's numeric columns are no values.
    std::size_t lines = 0;
    // Counts occurrences of the phrase; restarting at p + 1 moves past the match just found,
    // otherwise the loop would not end.
    for (std::size_t p = log.find("not a number"); p != std::string::npos;
         p = log.find("not a number", p + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    // Reading the value later writes nothing more: the check is done once, at load.
    unit_prop("x", kColMoveSpeed);
    EXPECT_EQ(log_take_recent(), "");
}

TEST_F(RulesTest, CellsBeyondTheHeaderAreIgnored) {
    std::string text = make_table({}, {{{0, "e"}, {kColManacost, "3"}}});
    // Inserting at size() - 1 lands before the final '\n', so the extra cells extend the last row
    // instead of starting a new line.
    text.insert(text.size() - 1, ";99;junk");  // the row of "e" is the last line
    ASSERT_FALSE(unit_table().load_text(text, "datau.csv"));
    EXPECT_EQ(unit_table().column_count(), kUnitColumns);
    EXPECT_DOUBLE_EQ(unit_prop("e", kColManacost), 3.0);
    // Valid columns run from 0 to kUnitColumns - 1, so this index is the first one outside and
    // gives 0, not the surplus cell.
    EXPECT_DOUBLE_EQ(unit_prop("e", kUnitColumns), 0.0);
}

// A header far wider than the table is read like a normal one: only the known columns are
// kept, so a hostile file cannot cost header width x lines of memory.
TEST_F(RulesTest, VeryWideHeaderKeepsOnlyTheKnownColumns) {
    std::string text = make_table({}, {{{0, "e"}, {kColManacost, "3"}}});
    // Widens only the header line, because the first '\n' in the text ends it.
    text.insert(text.find('\n'), std::string(20000, ';'));
    // Keeping the full header width for these lines alone would take over 2000 x 20000 = 40
    // million cells.
    for (int i = 0; i < 2000; ++i) text += std::string(500, ';') + "\n";
    ASSERT_FALSE(unit_table().load_text(text, "datau.csv"));
    EXPECT_EQ(unit_table().column_count(), kUnitColumns);
    EXPECT_DOUBLE_EQ(unit_prop("e", kColManacost), 3.0);
}

TEST_F(RulesTest, ByteOrderMarkIsNotPartOfTheHeader) {
    // The UTF-8 byte order mark sits directly before the first header cell and must not make the
    // load fail.
    const std::string text = "\xEF\xBB\xBF" + make_table({}, {{{0, "e"}, {kColManacost, "3"}}});
    ASSERT_FALSE(unit_table().load_text(text, "datau.csv"));
    EXPECT_DOUBLE_EQ(unit_prop("e", kColManacost), 3.0);
}

// Every case must fail with a message naming the file and leave no table behind.
struct BadTable {
    const char* what;
    std::string text;
    // Text the error must contain in addition to the full path given to `load_text`.
    const char* message_part;
};

TEST_F(RulesTest, UnusableTablesStopTheGame) {
    const std::string good = make_table({}, {{{0, "e"}}});
    // The + 1 keeps the '\n', so whole lines can be appended to `header` directly.
    const std::string header = good.substr(0, good.find('\n') + 1);
    std::string narrow_header = header;
    // Erases from the last separator to the end, the '\n' included, which is why the case below
    // adds a line end again.
    narrow_header.erase(narrow_header.rfind(';'));  // one column short
    const std::string second = ";notes\n";
    const BadTable cases[] = {
        {"empty file", "", "datau.csv"},
        {"first line empty", "\n" + good, "datau.csv"},
        {"header only", header, "1 line"},
        {"header and second line", header + second, "2 line"},
        {"empty line before the defaults row", header + second + "\n" + good, "2 line"},
        {"header too narrow", narrow_header + "\n" + good.substr(header.size()), "66 columns"},
        {"defaults row not a number", make_table({{kColMoveSpeed, "one"}}, {}), "column 20"},
        {"defaults row empty number", make_table({{kColManacost, ""}}, {}), "column 60"},
    };
    for (const BadTable& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without a table. That a failed load also drops a table loaded before it
        // is checked in FailedLoadDropsAnEarlierTable.
        unit_table().clear();
        const auto err = unit_table().load_text(c.text, "data/datau.csv");
        ASSERT_TRUE(err.has_value());
        EXPECT_NE(err->find("data/datau.csv"), std::string::npos) << *err;
        EXPECT_NE(err->find(c.message_part), std::string::npos) << *err;
        EXPECT_FALSE(unit_table().loaded());
        // Without a table, reads give 0 instead of failing.
        EXPECT_DOUBLE_EQ(unit_prop("e", kColMoveSpeed), 0.0);
    }
}

// A count the game would turn into that many tokens, marks or hit points is refused when it
// lies outside what a battle can play, naming the row, the column and the value; its bounds
// themselves load.
TEST_F(RulesTest, CountsOutsideTheirRangeRefuseTheTable) {
    struct Case {
        const char* what;
        int col;
        std::string value;
        // True puts the value in the defaults row, false in the row of "e".
        bool defaults;
        std::string message_part;
    };
    std::vector<Case> cases = {
        {"huge extra_hp", kColExtraHp, "1000000000", false, "holds 1000000000"},
        {"huge magic_armor", kColMagicArmor, "1000000000", false, "column 42"},
        {"huge mana_for_kill", kColManaForKill, "1000000000", false, "column 58"},
        {"huge spark_for_kill", kColSparkForKill, "1000000000", false, "column 59"},
        {"fractional extra_hp", kColExtraHp, "1.5", false, "a whole number"},
        {"negative speed", kColMoveSpeed, "-1", false, "holds -1"},
        {"in the defaults row", kColExtraHp, "100000", true, "the defaults row"},
    };
    for (int c = 0; c < kUnitColumns; ++c) {
        // Columns without a count range yield an empty optional and get no case.
        const auto range = unit_count_range(c);
        if (!range) continue;
        const double hi = range->second;
        cases.push_back({"one past the top", c, std::to_string(static_cast<long>(hi) + 1), false,
                         "row \"e\" (line 4)"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", column " + std::to_string(c.col));
        const std::string text = c.defaults ? make_table({{c.col, c.value}}, {{{0, "e"}}})
                                            : make_table({}, {{{0, "e"}, {c.col, c.value}}});
        const auto err = unit_table().load_text(text, "data/datau.csv");
        ASSERT_TRUE(err.has_value());
        EXPECT_NE(err->find("data/datau.csv"), std::string::npos) << *err;
        EXPECT_NE(err->find(c.message_part), std::string::npos) << *err;
        // The message must also carry the column's header title, such as "h20" for column 20.
        EXPECT_NE(err->find("h" + std::to_string(c.col)), std::string::npos)
            << "column name: " << *err;
        EXPECT_FALSE(unit_table().loaded());
    }
    // One row holds the upper bound of every ranged column at once, so a bound treated as
    // exclusive would refuse the load.
    Cells at_top{{0, "e"}};
    for (int c = 0; c < kUnitColumns; ++c)
        if (const auto range = unit_count_range(c))
            at_top[c] = std::to_string(static_cast<long>(range->second));
    const auto err = unit_table().load_text(make_table({}, {at_top}), "data/datau.csv");
    EXPECT_FALSE(err.has_value()) << *err;
    EXPECT_DOUBLE_EQ(unit_prop("e", kColExtraHp), unit_count_range(kColExtraHp)->second);
}

TEST_F(RulesTest, FailedLoadDropsAnEarlierTable) {
    load_fixture_table();
    ASSERT_TRUE(unit_table().loaded());
    // A lone two-column header cannot be a table, so this load fails and must not leave the
    // fixture's values readable.
    EXPECT_TRUE(unit_table().load_text("h;h\n", "datau.csv").has_value());
    EXPECT_FALSE(unit_table().loaded());
}

TEST_F(RulesTest, MissingFileNamesIt) {
    const auto dir = std::filesystem::temp_directory_path() / "korvane_rules_no_table";
    std::filesystem::create_directories(dir);
    // The folder may remain from an earlier run, so a table left in it is removed first; removing
    // a file that does not exist is no error.
    std::filesystem::remove(dir / "datau.csv");
    set_data_dir(dir.string() + "/");
    const auto err = init_units_properties();
    ASSERT_TRUE(err.has_value());
    EXPECT_NE(err->find("datau.csv"), std::string::npos) << *err;
    EXPECT_FALSE(unit_table().loaded());

    // An unreadable path (a folder) is reported the same way.
    const auto err2 = unit_table().load_file(dir.string());
    ASSERT_TRUE(err2.has_value());
    EXPECT_NE(err2->find(dir.string()), std::string::npos);
}

TEST_F(RulesTest, InitReadsDataDirectory) {
    set_data_dir(std::string(KORVANE_FIXTURES) + "/datadir/");
    const auto err = init_units_properties();
    ASSERT_FALSE(err) << *err;
    EXPECT_EQ(unit_prop_string("f", kColName), "Footmen");
}

struct LoopCase {
    const char* what;
    Cells defaults;
    std::vector<Cells> rows;
    std::vector<const char*> named;  // codes the message must name; empty: no loop
};

TEST_F(RulesTest, SummonLoopsAreRejectedAtLoad) {
    // Both summon columns are followed, and a code without a row follows the defaults row. In
    // "through the defaults row", "a" summons "b", "b" has no row and so leads to "y", and "y"
    // leads to itself. Reaching "c" by two paths is no loop, because neither path returns to a
    // kind already on it.
    const LoopCase cases[] = {
        {"summons itself", {}, {{{0, "a"}, {kColSpawnInsteadAttack, "a"}}}, {"\"a\""}},
        {"returns as itself", {}, {{{0, "a"}, {kColSpawnAfterDeath, "a"}}}, {"\"a\""}},
        {"through others",
         {},
         {{{0, "a"}, {kColSpawnInsteadAttack, "б"}},
          {{0, "б"}, {kColSpawnAfterDeath, "c"}},
          {{0, "c"}, {kColSpawnInsteadAttack, "a"}}},
         {"\"a\"", "\"б\"", "\"c\""}},
        {"through the defaults row",
         {{kColSpawnAfterDeath, "y"}},
         {{{0, "a"}, {kColSpawnInsteadAttack, "b"}}},
         {"\"y\""}},
        {"chain without a loop",
         {},
         {{{0, "a"}, {kColSpawnInsteadAttack, "b"}},
          {{0, "b"}, {kColSpawnAfterDeath, "c"}},
          {{0, "c"}, {kColSpawnAfterDeath, "d"}}},
         {}},
        {"two ways to one kind",
         {},
         {{{0, "a"}, {kColSpawnInsteadAttack, "b"}, {kColSpawnAfterDeath, "c"}},
          {{0, "b"}, {kColSpawnAfterDeath, "c"}}},
         {}},
        {"a name of several characters names no kind",
         {},
         {{{0, "a"}, {kColSpawnInsteadAttack, "aa"}}, {{0, "aa"}, {kColSpawnAfterDeath, "a"}}},
         {}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is built with its defaults row only, then the case's rows are appended as
        // lines of their own.
        std::string text = make_table(c.defaults, {});
        for (const Cells& r : c.rows) text += table_line(r);
        const auto err = unit_table().load_text(text, "datau.csv");
        // An empty list means the table must load, so the checks on the message are skipped.
        if (c.named.empty()) {
            EXPECT_FALSE(err) << *err;
            continue;
        }
        ASSERT_TRUE(err.has_value());
        EXPECT_NE(err->find("datau.csv"), std::string::npos);
        for (const char* code : c.named) EXPECT_NE(err->find(code), std::string::npos) << *err;
        EXPECT_FALSE(unit_table().loaded());
    }
}

TEST_F(RulesTest, HugeSummonBuildsAreRejectedAtLoad) {
    // A chain through 20000 distinct codes (CJK block): checked in a loop, not by recursion,
    // and refused, since every build would make 20000 records.
    std::string text = make_table({});
    // Each code summons the one after it. The last names a code without a row, which takes the
    // defaults row and ends the chain, so the refusal is due to size and not to a loop.
    for (char32_t c = 0x4E00; c < 0x4E00 + 20000; ++c)
        text += table_line({{0, utf8::encode(c)}, {kColSpawnInsteadAttack, utf8::encode(c + 1)}});
    auto err = unit_table().load_text(text, "datau.csv");
    ASSERT_TRUE(err.has_value());
    EXPECT_NE(err->find("more than"), std::string::npos) << *err;

    // Both summon columns naming the next kind double the records at every step: a tree of
    // depth d builds 2^(d+1) - 1 records, which the load refuses once it passes 64.
    auto doubling = [](int depth) {
        std::string t = make_table({});
        for (int i = 0; i < depth; ++i) {
            const std::string next(1, static_cast<char>('a' + i + 1));
            t += table_line({{0, std::string(1, static_cast<char>('a' + i))},
                             {kColSpawnAfterDeath, next},
                             {kColSpawnInsteadAttack, next}});
        }
        return t;
    };
    EXPECT_FALSE(unit_table().load_text(doubling(5), "datau.csv"));  // 63 records
    err = unit_table().load_text(doubling(6), "datau.csv");          // 127 records
    ASSERT_TRUE(err.has_value());
    // The message names the kind whose build is too large, here the root of the tree.
    EXPECT_NE(err->find("\"a\""), std::string::npos) << *err;
}

}  // namespace
}  // namespace kv::test
