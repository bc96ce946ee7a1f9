/*
 * Parses ini text into an IniFile and checks what its readers return, then goes the other way and
 * checks the text that its writers produce. Reads take a default as their last argument, and the
 * tests mostly pass one that the stored value could not be confused with, so a silent fallback
 * shows up as a failure. Round trips tie the two halves together, both in memory and through files
 * in the fixture's temporary folder.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/files.h"
#include "temp_dir.h"

namespace kv {
namespace {

using IniTest = test::TempDirTest;

TEST_F(IniTest, ReadsTheUsualShapes) {
    IniFile ini;
    // The lines end in CRLF, so the carriage return has to go as well: a value kept as "1920\r"
    // would not pass as a whole number. Spaces around keys, values and section names are dropped
    // too, but those inside double quotes stay.
    ASSERT_TRUE(
        ini.parse("; settings written by an older build\r\n"
                  "[Settings]\r\n"
                  "locale=\"3.000000\"\r\n"
                  "  sound_volume =  0.5  \r\n"
                  "# a comment\r\n"
                  "name = \"  spaced  \"\r\n"
                  "quoted='x'\r\n"
                  "empty=\r\n"
                  "expr=a=b\r\n"
                  "\r\n"
                  "[ Window ]\r\n"
                  "w=1920\r\n"));
    EXPECT_DOUBLE_EQ(ini.read_real("Settings", "locale", -1), 3);
    EXPECT_DOUBLE_EQ(ini.read_real("Settings", "sound_volume", -1), 0.5);
    EXPECT_EQ(ini.read_string("Settings", "name", "?"), "  spaced  ");
    EXPECT_EQ(ini.read_string("Settings", "quoted", "?"), "'x'");  // only double quotes wrap
    // A key with nothing after the equals sign exists and holds an empty string, so the next read
    // gives "" and not the default.
    EXPECT_TRUE(ini.has("Settings", "empty"));
    EXPECT_EQ(ini.read_string("Settings", "empty", "?"), "");
    // The line is split at its first equals sign, and later ones belong to the value.
    EXPECT_EQ(ini.read_string("Settings", "expr", "?"), "a=b");
    EXPECT_DOUBLE_EQ(ini.read_real("Window", "w", 0), 1920);
    EXPECT_FALSE(ini.has("Settings", "w"));
    EXPECT_FALSE(ini.has("Nope", "w"));
    EXPECT_EQ(ini.read_string("Nope", "w", "def"), "def");
}

TEST_F(IniTest, OddInput) {
    IniFile ini;
    // Keys before any section, duplicates (the later wins), a repeated section, broken lines.
    ASSERT_TRUE(
        ini.parse("\xEF\xBB\xBFtop=1\n"
                  "[A]\n"
                  "k=1\n"
                  "k=2\n"
                  "garbage line without equals\n"
                  "=no key\n"
                  "[broken\n"
                  "j=5\n"
                  "[B]\n"
                  "k=b\n"
                  "[A]\n"
                  "k=3\n"
                  "last=no newline"));
    // Keys before any header belong to the section named "". The byte order mark has to be
    // skipped, or it would become part of the key and this read would give 0.
    EXPECT_DOUBLE_EQ(ini.read_real("", "top", 0), 1);
    // k goes from 1 to 2 in the first [A] block and to 3 in the second. The repeated header
    // continues the section, which is why j from the first block can still be read.
    EXPECT_DOUBLE_EQ(ini.read_real("A", "k", 0), 3);
    EXPECT_DOUBLE_EQ(ini.read_real("A", "j", 0), 5);  // the broken header is skipped
    EXPECT_EQ(ini.read_string("B", "k", ""), "b");
    EXPECT_EQ(ini.read_string("A", "last", ""), "no newline");
    EXPECT_FALSE(ini.has("A", ""));

    // Text that yields no key makes parse return false, whether it is empty or holds just comments
    // and blank lines.
    EXPECT_FALSE(ini.parse(""));
    EXPECT_FALSE(ini.parse("; only\n# comments\n\n"));
    EXPECT_FALSE(ini.has("A", "k"));  // a new parse replaces what was there
}

struct RealCase {
    const char* text;
    double expect;  // NaN: the default comes back
};

TEST_F(IniTest, ReadRealAcceptsOnlyWholeNumbers) {
    // No case expects -7, so getting it back can only mean the default was used.
    const double def = -7;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A sign and outer spaces are accepted, but the whole text must be used up: "1x" and "1,5"
    // fail although they start with a digit. "1e999" has the form of a number but overflows a
    // double, so it falls back as well.
    const RealCase cases[] = {
        {"1", 1},      {"-2.5", -2.5}, {"+4", 4},    {"1.000000", 1}, {" 8 ", 8},
        {"1e3", 1000}, {"\"9\"", 9},   {"", nan},    {"abc", nan},    {"1x", nan},
        {"1,5", nan},  {"nan", nan},   {"inf", nan}, {"1e999", nan},  {"--1", nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IniFile ini;
        ini.parse(std::string("[S]\nk=") + c.text + "\n");
        const double got = ini.read_real("S", "k", def);
        // The marker needs isnan because NaN does not compare equal even to itself.
        EXPECT_DOUBLE_EQ(got, std::isnan(c.expect) ? def : c.expect);
    }
}

TEST_F(IniTest, ReadRealIgnoresTheProcessLocale) {
    // A German locale writes and reads "0,5"; the file must still mean 0.5. Without such a
    // locale on the machine, build one in the test folder.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string it returned earlier, so the name is copied.
    const std::string saved = old ? old : "C";
    bool have = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!have) {
        const std::string cmd =
            "localedef -i de_DE -f UTF-8 '" + path("de_DE.UTF-8") + "' >/dev/null 2>&1";
        // LOCPATH makes setlocale search the test folder, where localedef has just put the locale,
        // so nothing has to be installed on the machine.
        if (std::system(cmd.c_str()) == 0) {
            ::setenv("LOCPATH", dir_.c_str(), 1);
            have = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        }
    }
    if (!have) {
        ::unsetenv("LOCPATH");
        GTEST_SKIP() << "no comma-decimal locale available";
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");  // the locale is really in force
    IniFile ini;
    ini.parse("[S]\nk=0.5\n");
    ini.write_real("S", "w", 0.25);
    const double got = ini.read_real("S", "k", 0);
    const std::string text = ini.to_string();
    // The locale belongs to the whole process. It is put back once got and text have been taken
    // under the comma locale, and the checks then look at those saved results.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ::unsetenv("LOCPATH");
    EXPECT_DOUBLE_EQ(got, 0.5);
    EXPECT_NE(text.find("w=\"0.25\""), std::string::npos) << text;
}

TEST_F(IniTest, NumbersAreWrittenCleanAndRoundTrip) {
    const double values[] = {0,    1,    -3,        1920, 0.5,    0.1,        1.0 / 3,
                             -0.0, 1e-7, 123456789, 1e15, 2.5e20, -1234.5678, 999};
    IniFile ini;
    for (std::size_t i = 0; i < std::size(values); ++i)
        ini.write_real("Settings", "k" + std::to_string(i), values[i]);
    IniFile back;
    ASSERT_TRUE(back.parse(ini.to_string()));
    // Compares exactly, without the tolerance of EXPECT_DOUBLE_EQ: the digits written for 0.1 or
    // 1.0 / 3 must lead back to the very same double. Zero and -0.0 compare equal here, so the
    // sign of zero is not checked.
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(back.read_real("Settings", "k" + std::to_string(i), -99), values[i]) << i;
    EXPECT_EQ(ini.read_string("Settings", "k1", ""), "1");  // whole numbers without ".0"
    EXPECT_EQ(ini.read_string("Settings", "k3", ""), "1920");
    EXPECT_EQ(ini.read_string("Settings", "k4", ""), "0.5");
    EXPECT_EQ(ini.read_string("Settings", "k5", ""), "0.1");

    // A non-finite value would read back as the default: the old value is kept.
    ini.write_real("Settings", "k1", std::numeric_limits<double>::quiet_NaN());
    ini.write_real("Settings", "k1", std::numeric_limits<double>::infinity());
    EXPECT_EQ(ini.read_real("Settings", "k1", 0), 1);
}

TEST_F(IniTest, WriteIsStableAndRoundTrips) {
    IniFile ini;
    ini.write_real("Settings", "locale", 999);
    // Inner quotes are written without escaping, so the reader may strip just the outer pair, and
    // must not take ; or # inside a value for a comment.
    ini.write_string("Settings", "name", "Привет \"x\" ; # = [y]");
    ini.write_string("Settings", "spaces", "  padded  ");
    // A line break inside a value would cut the entry in two on reading, so it is written as a
    // space.
    ini.write_string("Other", "multi", "line1\nline2");
    ini.write_string("", "top", "t");         // written first, or it would land in a section
    ini.write_real("Settings", "locale", 3);  // replaced in place, order kept

    const std::string text = ini.to_string();
    // Sections come in the order they were first written to, with a blank line between them, and
    // each value is quoted, numbers included.
    EXPECT_EQ(text,
              "top=\"t\"\n\n"
              "[Settings]\nlocale=\"3\"\nname=\"Привет \"x\" ; # = [y]\"\nspaces=\"  padded  \"\n\n"
              "[Other]\nmulti=\"line1 line2\"\n");

    IniFile back;
    ASSERT_TRUE(back.parse(text));
    EXPECT_EQ(back.to_string(), text);
    EXPECT_EQ(back.read_string("Settings", "name", ""), "Привет \"x\" ; # = [y]");
    EXPECT_EQ(back.read_string("Settings", "spaces", ""), "  padded  ");
    EXPECT_EQ(back.read_string("", "top", ""), "t");

    const std::string p = path("settings.ini");
    ASSERT_TRUE(ini.save(p));
    const auto first = read_file(p);
    IniFile loaded;
    ASSERT_TRUE(loaded.load(p));
    ASSERT_TRUE(loaded.save(p));
    // Loading and saving again must reproduce the file byte for byte.
    EXPECT_EQ(read_file(p), first);
    EXPECT_FALSE(loaded.load(path("missing.ini")));
}

}  // namespace
}  // namespace kv
