/*
 * Checks the CSV reader from the inside out: one line split into cells, a whole text split into
 * rows, a table read from disk, and a cell turned into a number. Most tests run a table of cases,
 * with a trace naming the case that failed. Cells come out as text with their spaces kept, and
 * only the number conversion trims them.
 */
#include "platform/csv.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/files.h"

namespace kv {
namespace {

struct SplitCase {
    const char* name;
    std::string line;
    CsvRow cells;
};

TEST(Csv, SplitLine) {
    // A quote opens a quoted cell only at the cell's start, and text after the closing quote is
    // joined on. A quote that never closes is an ordinary character, so the separator behind it
    // still splits: "abc;d gives two cells.
    const SplitCase cases[] = {
        {"plain", "a;b;c", {"a", "b", "c"}},
        {"empty line", "", {""}},
        {"empty cells", ";;", {"", "", ""}},
        {"trailing separator", "a;", {"a", ""}},
        {"spaces kept", " a ; b", {" a ", " b"}},
        {"quoted separator", "\"a;b\";c", {"a;b", "c"}},
        {"doubled quote", "\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
        {"empty quoted", "\"\";x", {"", "x"}},
        {"quote inside plain cell", "a\"b;c", {"a\"b", "c"}},
        {"text after closing quote", "\"a\"b;c", {"ab", "c"}},
        {"unclosed quote is literal", "\"abc;d", {"\"abc", "d"}},
        {"cyrillic", "П;Привет;№", {"П", "Привет", "№"}},
        {"quoted at end", "x;\"y\"", {"x", "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csv_split_line(c.line), c.cells);
    }
    EXPECT_EQ(csv_split_line("a,b;c", ','), (CsvRow{"a", "b;c"}));
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<CsvRow> rows;
};

TEST(Csv, ParseTable) {
    // Rows keep their own length and are not padded to the first one. A closed quoted cell may run
    // over a line end and keeps its bytes, while an unclosed one stops there, so one stray quote
    // cannot swallow the rows below.
    const ParseCase cases[] = {
        {"empty", "", {}},
        {"unix ends", "a;b\nc;d\n", {{"a", "b"}, {"c", "d"}}},
        {"windows ends", "a;b\r\nc;d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"no final line end", "a;b\r\nc;d", {{"a", "b"}, {"c", "d"}}},
        {"short line", "k;v1;v2\nx\n", {{"k", "v1", "v2"}, {"x"}}},
        {"blank lines skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
        {"byte order mark", "\xEF\xBB\xBFkey;en\n", {{"key", "en"}}},
        {"quoted line break", "k;\"two\r\nlines\";z\nn\n", {{"k", "two\r\nlines", "z"}, {"n"}}},
        {"lone cr kept in cell", "a\rb;c\n", {{"a\rb", "c"}}},
        {"unclosed quote stays on its line", "a;\"oops\nb;c\n", {{"a", "\"oops"}, {"b", "c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csv_parse(c.text), c.rows);
    }
}

TEST(Csv, ParsesTheFixtureTable) {
    const auto text = read_file(KORVANE_FIXTURES "/table.csv");
    ASSERT_TRUE(text.has_value());
    const auto rows = csv_parse(*text);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (CsvRow{"code", "name", "cost", "hint"}));
    EXPECT_EQ(rows[1], (CsvRow{"П", "footmen", "3", "Walks; then \"hits\""}));
    // Three cells under a header of four: code that reads `hint` by index must check the row's
    // size first.
    EXPECT_EQ(rows[2], (CsvRow{"ʘ", "eye", "-1.5"}));
    EXPECT_EQ(rows[3], (CsvRow{"№", "number", " 2 ", "line one\r\nline two"}));
}

struct NumberCase {
    const char* cell;
    bool ok;
    double value;
};

TEST(Csv, Number) {
    const NumberCase cases[] = {
        {"0", true, 0},     {"42", true, 42},       {"-7", true, -7},   {"+3", true, 3},
        {"1.5", true, 1.5}, {"-0.25", true, -0.25}, {" 12 ", true, 12}, {"\t5\t", true, 5},
        {".5", true, 0.5},  {"5.", true, 5},        {"007", true, 7},   {"", false, 0},
        {"   ", false, 0},  {"abc", false, 0},      {"1x", false, 0},   {"x1", false, 0},
        {"nan", false, 0},  {"NaN", false, 0},      {"inf", false, 0},  {"-inf", false, 0},
        {"1,5", false, 0},  {"1.2.3", false, 0},    {"+", false, 0},    {"-", false, 0},
        {".", false, 0},    {"+-1", false, 0},      {"1 2", false, 0},  {"1e5", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // A value no case expects, so a write on failure would show.
        double v = -99;
        EXPECT_EQ(csv_number(c.cell, v), c.ok);
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99);  // untouched on failure
    }
    // Too many digits for a double: refused rather than read as a wrong number.
    double v = -99;
    // Four hundred nines lie beyond the largest double, about 1.8e308.
    EXPECT_FALSE(csv_number(std::string(400, '9'), v));
    EXPECT_EQ(v, -99);
}

}  // namespace
}  // namespace kv
