/*
 * Checks how semicolon-separated text becomes a table of languages, how a lookup answers when
 * something is absent, and how the current language is picked. Tests of the format load small
 * tables into a local LocaleTable, mostly under one shared header, and read them back with text.
 * Others also touch program-wide state: the variable locale, the table from locale_table and the
 * lookup behind Text. That state outlives a test, so the fixture restores locale, and the tests
 * that fill the shared table clear it before they end.
 */
#include "shell/text/locale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/services/store_client.h"
#include "rules/globals.h"
#include "rules/services.h"

namespace kv {
namespace {

// Fixes 13 columns: the key, then the languages in the order of their numbers. Counted from zero,
// language n is in cell n + 1, so German, number 1, is in cell 2.
const char* kHeader = "key;en;de;fr;it;es;pt;ru;zh;ja;ko;pl;tr\n";

// Keeps the program-wide language as it was, whatever a test does with it.
class LocaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = locale;
        log_set_quiet(true);
    }
    // Runs even after a test that stopped at a failed ASSERT, so a changed language doesn't leak
    // into the next test.
    void TearDown() override {
        locale = saved_;
        log_set_quiet(false);
    }
    LocaleTable table;

  private:
    int saved_ = 0;
};

TEST_F(LocaleTest, LooksUpEachOfTheTwelveLanguages) {
    table.load_text(std::string(kHeader) +
                    "Sword;Sword;Schwert;Épée;Spada;Espada;Espada portuguesa;Меч;剑;剣;검;"
                    "Miecz;Kılıç\n");
    // All twelve texts differ, even Spanish from Portuguese and Chinese from Japanese, so two
    // swapped columns can't pass unnoticed.
    const std::vector<std::string> expected = {
        "Sword", "Schwert", "Épée", "Spada", "Espada", "Espada portuguesa",
        "Меч",   "剑",      "剣",   "검",    "Miecz",  "Kılıç"};
    ASSERT_EQ(table.width(), 13);
    for (int lang = 0; lang < locale_count; ++lang) {
        EXPECT_EQ(table.text("Sword", lang), expected[static_cast<std::size_t>(lang)])
            << language_name(lang);
    }
    // The program-wide lookup follows the current language.
    locale_table().load_text(std::string(kHeader) +
                             "Sword;Sword;Schwert;Épée;Spada;Espada;Espada portuguesa;Меч;剑;"
                             "剣;검;Miecz;Kılıç\n");
    for (int lang = 0; lang < locale_count; ++lang) {
        locale = lang;
        EXPECT_EQ(locale_text("Sword"), expected[static_cast<std::size_t>(lang)]);
    }
    locale_table().clear();
}

TEST_F(LocaleTest, UnknownKeyIsShownAsTheKey) {
    table.load_text(std::string(kHeader) + "Forest;Forest;Wald;Forêt;a;b;c;d;e;f;g;h;i\n");
    EXPECT_EQ(table.text("Forrest", 1), "Forrest");
    EXPECT_EQ(table.text("forest", 1), "forest");  // keys are matched exactly, case included
    EXPECT_EQ(table.text("", 1), "");
    // A language number outside the table shows the key rather than reading past it.
    EXPECT_EQ(table.text("Forest", 12), "Forest");
    EXPECT_EQ(table.text("Forest", -1), "Forest");
}

TEST_F(LocaleTest, EmptyCellIsEmptyTextWithoutFallback) {
    // The row has all 13 cells, ten of them empty. An empty cell counts as present and gives empty
    // text; a cell that is missing altogether gives the key instead.
    table.load_text(std::string(kHeader) + "Nice!;Nice!;;Super !;;;;;;;;;\n");
    EXPECT_EQ(table.text("Nice!", lang_english), "Nice!");
    EXPECT_EQ(table.text("Nice!", lang_german), "");
    EXPECT_EQ(table.text("Nice!", lang_french), "Super !");
    EXPECT_EQ(table.text("Nice!", lang_turkish), "");
}

// The file's rules, each shown on a small table.
struct FileCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must not repeat.
    const char* name;
    std::string body;  // after the header
    const char* key;
    int lang;
    const char* expected;
};

class LocaleFileCases : public ::testing::TestWithParam<FileCase> {};

TEST_P(LocaleFileCases, ReadsAsExpected) {
    const FileCase& c = GetParam();
    LocaleTable table;
    table.load_text(std::string(kHeader) + c.body);
    EXPECT_EQ(table.text(c.key, c.lang), c.expected);
}

// Many cases turn on which cell a language number selects. Language 11 is the thirteenth cell, so
// in the row with extra fields it gives L and the surplus starts right after it. The Windows case
// reads that same cell because a carriage return left on the line would stick to its text.
INSTANTIATE_TEST_SUITE_P(
    Rules, LocaleFileCases,
    ::testing::Values(
        FileCase{"LaterDuplicateWins",
                 "k;one;eins;a;a;a;a;a;a;a;a;a;a\nk;two;zwei;a;a;a;a;a;a;a;a;a;a\n", "k", 1,
                 "zwei"},
        FileCase{"EmptyLineEndsTable", "a;A;A1;;;;;;;;;;\n\nb;B;B1;;;;;;;;;;\n", "b", 1, "b"},
        FileCase{"RowBeforeEmptyLineKept", "a;A;A1;;;;;;;;;;\n\nb;B;B1;;;;;;;;;;\n", "a", 1, "A1"},
        FileCase{"ExtraFieldsIgnored", "a;A;B;C;D;E;F;G;H;I;J;K;L;extra;more\n", "a", 11, "L"},
        FileCase{"HeaderIsAnEntry", "", "key", 2, "fr"},
        FileCase{"EmptyKeySkipped", ";A;B;;;;;;;;;;\n", "", 1, ""},
        FileCase{"WindowsLineEnds", "a;A;Ä;;;;;;;;;;last\r\nb;B;Bö;;;;;;;;;;\r\n", "a", 11, "last"},
        FileCase{"WindowsLineEndsNoCarriageReturnInKey", "a;A;Ä;;;;;;;;;;\r\nb;B;Bö;;;;;;;;;;\r\n",
                 "b", 1, "Bö"},
        FileCase{"WindowsEmptyLineEndsTable", "a;A;A1;;;;;;;;;;\r\n\r\nb;B;B1;;;;;;;;;;\r\n", "b",
                 1, "b"},
        FileCase{"NoFinalLineBreak", "a;A;A1;;;;;;;;;;z", "a", 11, "z"},
        FileCase{"ShortLineKeepsItsCells", "short;Short;Kurz\n", "short", 1, "Kurz"},
        FileCase{"ShortLineMissingCellShowsKey", "short;Short;Kurz\n", "short", 2, "short"},
        FileCase{"KeyOnlyLineShowsKey", "lonely\n", "lonely", 0, "lonely"},
        FileCase{"SemicolonsSplitEvenInsideQuotes", "q;\"a;b\";x;;;;;;;;;;\n", "q", 0, "\"a"}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(LocaleTest, ByteOrderMarkIsNotPartOfTheHeaderKey) {
    // The three leading bytes are the UTF-8 byte order mark; if kept, they would become part of
    // the first key and has("key") would fail.
    table.load_text("\xEF\xBB\xBFkey;en;de\nk;K;L\n");
    EXPECT_TRUE(table.has("key"));
    EXPECT_EQ(table.text("k", 1), "L");
}

TEST_F(LocaleTest, HeaderFixesTheWidthAndLaterColumnsAreMissing) {
    // A header with only two languages: the others are missing cells, shown as the key.
    table.load_text("key;en;de\nk;K;L;M;N\n");
    EXPECT_EQ(table.width(), 3);
    EXPECT_EQ(table.text("k", 1), "L");
    // Language 2 would be cell 3, which holds M in the row, but the header allows cells 0 to 2
    // only.
    EXPECT_EQ(table.text("k", 2), "k");
}

TEST_F(LocaleTest, EmptyOrMissingFileLeavesEveryKeyAsItself) {
    table.load_text("");
    EXPECT_EQ(table.entries(), 0u);
    EXPECT_EQ(table.text("start", 3), "start");
    table.load_text("\nk;K;L\n");  // an empty first line ends the table before it starts
    EXPECT_EQ(table.text("k", 1), "k");

    table.load_text(std::string(kHeader) + "k;K;L;;;;;;;;;;\n");
    EXPECT_FALSE(table.load_file(std::string(KORVANE_FIXTURES) + "/no_such_locale.csv"));
    EXPECT_EQ(table.entries(), 0u);  // a failed load does not keep the old table
    EXPECT_EQ(table.text("k", 1), "k");
}

TEST_F(LocaleTest, HostileTextLoadsWithoutTrustingIt) {
    std::string text = kHeader;
    text += std::string(200000, ';') + "\n";          // an empty key and many cells
    text += "wide" + std::string(5000, ';') + "x\n";  // more cells than the header
    // The length is given because a plain C string would end at the NUL: three letters, the NUL,
    // three letters, four characters for ;A;B and the line break make 12.
    text += std::string("nul\0key;A;B\n", 12);        // a NUL inside the key
    text += "bad\xFF\xFE;\xC3;\xE2\x82;;;;;;;;;;\n";  // broken UTF-8 is kept as bytes
    text += "\r\r;x\n";                               // a key of carriage returns
    table.load_text(text);
    EXPECT_EQ(table.text("wide", 1), "");
    EXPECT_EQ(table.text(std::string("nul\0key", 7), 1), "B");
    EXPECT_EQ(table.text("bad\xFF\xFE", 1), "\xE2\x82");
    // These carriage returns open the line, so they stay in the key; the one before a line break
    // is dropped.
    EXPECT_EQ(table.text("\r\r", 0), "x");
    EXPECT_EQ(table.text("absent", 5), "absent");
}

// A header of thousands of cells over thousands of lines reads like a normal table: only the
// key and language columns are kept, so memory follows the lines, not width x lines.
TEST_F(LocaleTest, VeryWideHeaderKeepsOnlyTheLanguageColumns) {
    std::string text = "key" + std::string(16000, ';') + "\n";
    // Kept in full, 16001 cells for each of 4000 rows would be about 64 million, while each row
    // here has just three.
    for (int i = 0; i < 4000; ++i) text += "k" + std::to_string(i) + ";A;B\n";
    table.load_text(text);
    EXPECT_EQ(table.width(), 16001);
    EXPECT_EQ(table.text("k3999", 1), "B");
    EXPECT_EQ(table.text("k0", 11), "k0");  // the line is too short for the last language
}

TEST_F(LocaleTest, ReloadReplacesTheWholeTable) {
    table.load_text(std::string(kHeader) + "old;Old;Alt;;;;;;;;;;\n");
    table.load_text(std::string(kHeader) + "new;New;Neu;;;;;;;;;;\n");
    // A merge of the two tables would give Alt here.
    EXPECT_EQ(table.text("old", 1), "old");
    EXPECT_EQ(table.text("new", 1), "Neu");
}

TEST_F(LocaleTest, LoadsAFileWithShortLinesAndWindowsLineEnds) {
    ASSERT_TRUE(table.load_file(std::string(KORVANE_FIXTURES) + "/locale_rough.csv"));
    EXPECT_EQ(table.text("Forest", lang_german), "Wald");
    EXPECT_EQ(table.text("Forest", lang_turkish), "Orman");
    EXPECT_EQ(table.text("Swamp", lang_german), "Sumpf");
    EXPECT_EQ(table.text("Swamp", lang_french), "Swamp");         // line ends after German
    EXPECT_EQ(table.text("Plain", lang_polish), "");              // cell left empty
    EXPECT_EQ(table.text("Mountain", lang_english), "Mountain");  // past the empty line
    EXPECT_EQ(table.text("Mountain", lang_german), "Mountain");
}

TEST_F(LocaleTest, SteppingWrapsAtBothEnds) {
    EXPECT_EQ(locale_after(0), 1);
    EXPECT_EQ(locale_after(10), 11);
    EXPECT_EQ(locale_after(11), 0);
    EXPECT_EQ(locale_before(1), 0);
    EXPECT_EQ(locale_before(0), 11);

    locale = 0;
    // Twelve steps from 0 visit 1 to 11 and end at 0 again, which is also where the backward loop
    // has to start.
    for (int i = 1; i <= locale_count; ++i) {
        next_locale();
        EXPECT_EQ(locale, i % locale_count);
    }
    for (int i = locale_count - 1; i >= 0; --i) {
        prev_locale();
        EXPECT_EQ(locale, i);
    }
    // A value that somehow left the range steps back into it.
    EXPECT_EQ(locale_after(999), 0);
    // Not a plain remainder: 998 modulo 12 is 2, yet stepping back from 999 gives the last
    // language, as it does from -5.
    EXPECT_EQ(locale_before(999), 11);
    EXPECT_EQ(locale_before(-5), 11);
}

TEST_F(LocaleTest, StoreLanguageNames) {
    const struct {
        const char* name;
        int lang;
    } cases[] = {
        {"english", 0},   {"german", 1},     {"french", 2},    {"italian", 3}, {"spanish", 4},
        {"latam", 4},     {"portuguese", 5}, {"brazilian", 5}, {"russian", 6}, {"schinese", 7},
        {"tchinese", 7},  {"japanese", 8},   {"koreana", 9},   {"polish", 10}, {"turkish", 11},
        {"", 0},          {"klingon", 0},    {"Russian", 0},   {"korean", 0},  {"german ", 0},
        {"ukrainian", 0},
    };
    // Names match exactly: a capital letter, a trailing blank or korean instead of koreana gives
    // English. Several store names may share a language, as latam and spanish do with 4.
    for (const auto& c : cases) EXPECT_EQ(locale_from_store_name(c.name), c.lang) << c.name;
}

TEST_F(LocaleTest, StoredLanguageOutsideTheRangeCountsAsNeverChosen) {
    for (int lang = 0; lang < locale_count; ++lang) EXPECT_EQ(locale_from_stored(lang), lang);
    for (int bad : {-1, 12, 13, 100, 998, 999, 1000, -999}) {
        EXPECT_EQ(locale_from_stored(bad), locale_never_chosen) << bad;
    }
}

TEST_F(LocaleTest, LanguageComesFromTheStoreOnlyWhenNeverChosen) {
    const struct {
        int stored;
        const char* store_name;
        int expected;
    } cases[] = {
        {999, "latam", 4},  {999, "tchinese", 7}, {999, "klingon", 0}, {999, "", 0},
        {3, "koreana", 3},  {0, "russian", 0},    {11, "english", 11}, {12, "brazilian", 5},
        {-1, "polish", 10}, {998, "japanese", 8},
    };
    for (const auto& c : cases) {
        OfflineStoreClient store(c.store_name);
        // No row expects 6, so a call that leaves the language untouched fails in each row.
        locale = 6;
        // A stored number from 0 to 11 wins over the store's name, as 3 beats koreana. Number 12
        // with brazilian is out of range, so the store decides and the result is 5.
        set_locale_from_settings(c.stored, store);
        EXPECT_EQ(locale, c.expected) << c.stored << " " << c.store_name;
    }
    OfflineStoreClient store("koreana");
    EXPECT_EQ(load_locale_from_steam(store), lang_korean);
    EXPECT_EQ(locale, lang_korean);
}

TEST_F(LocaleTest, DeviceVariantKeys) {
    EXPECT_EQ(device_key("menu_hint", false, false), "menu_hint");
    EXPECT_EQ(device_key("menu_hint", true, false), "menu_hint_sd");
    EXPECT_EQ(device_key("menu_hint", false, true), "menu_hint_andr");
    // The two suffixes add up, the handheld one first.
    EXPECT_EQ(device_key("menu_hint", true, true), "menu_hint_sd_andr");
}

TEST_F(LocaleTest, InstalledLookupAnswersTextInTheCurrentLanguage) {
    locale_table().load_text(std::string(kHeader) + "Swamp;Swamp;Sumpf;Marais;;;;;;;;;\n");
    // Points Text at the program-wide table. The language is set only afterwards, so the lookup
    // has to read it at each call rather than at installation.
    install_locale_into_rules();
    locale = lang_french;
    EXPECT_EQ(Text("Swamp"), "Marais");
    EXPECT_EQ(Text("Lava"), "Lava");
    // TearDown does not undo the installation, so it is undone here. The table still holds Marais
    // and the language is still French, so getting Swamp back shows that Text no longer looks
    // there.
    reset_services();
    EXPECT_EQ(Text("Swamp"), "Swamp");  // the stand-in again
    locale_table().clear();
}

}  // namespace
}  // namespace kv
