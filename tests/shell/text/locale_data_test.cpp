// The shipped table data/locale.csv: its shape, its twelve languages and that it holds every
// key the code asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "rules/icon.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit_table.h"
#include "shell/text/locale.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const std::string kDataDir = KORVANE_DATA_DIR;
const std::string kSourceDir = kDataDir + "/../src";

// The whole file, or "" when it cannot be read.
std::string read_all(const fs::path& p) {
    return kv::read_file(p.string()).value_or("");
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ';')) cells.push_back(cell);
    if (!line.empty() && line.back() == ';') cells.emplace_back();
    return cells;
}

// Keys whose text may stand the same in another language as in English: loanwords, names,
// key captions and noises that every language writes alike.
const std::set<std::string> kSameInSomeLanguages = {
    "Bravo!",
    "OH NO!",
    "tutorial1",
    "Korvapedia",
    "capture",
    "tutorial",
    "no",
    "Hand",   // German says "Hand" too
    "Start",  // and "Start"
    "gold",   // and "Gold"
    "normal",  // the difficulty: "Normal" in German, French, Spanish, Portuguese and Turkish
    "boss",
    "menu_hint",
    "undo_hint_sd",
    "unit_wolf",
    "unit_leader_2",
    "unit_necromancer",
    "unit_minotaur",
    "unit_zombie",
    "unit_goblin",
    "unit_rat_small",
    "unit_leader",
    "unit_dwarf_bomb",
    "unit_archer_2",
    "unit_ghoul",
    "unit_banshee",
    "unit_axer",
    "unit_axer_2",
    "unit_satyr_zoloto",
    "unit_behemoth",
    "unit_dwarf_tnt",
    "unit_lich",
    "unit_succubus",
    "unit_scout_2",
    "unit_orc_zoloto",
    "talk_growl",
    "talk_loud_growl",
    "talk_silence",
    "talk_dead_silence",
    "talk_howl",
    "Summon TNT",
    "Tower",
    "Static",
    "Forest Vision",
    "Forest vision",
    "Alfred",
    "Brevnio",
    "Ogrri",
    "Tosha",
    "Carl",
    "Alma",
    "Nyxira",
    "Elegrom Thravain",
    "mission",
};

// The caption of the font button shows letters in the font itself, alike in every language.
const std::set<std::string> kSameInEveryLanguage = {"Aa"};

// Keys that differ by device: the base, then "_sd" on the handheld, then "_andr" on phones.
const std::vector<std::string> kHandheldAndPhoneKeys = {
    "details_view", "endturn_hint", "menu_hint", "plan_view", "speed_up", "undo_hint",
    // the tutorial's help pages
    "tutor_1", "tutor_4", "tutor_24"};
const std::vector<std::string> kPhoneKeys = {
    "Click to buy",
    "Click to cast this spell",
    "Click to deploy or swap this unit",
    "Click to swap this tile with another on board",
    "Click and choose your unit to take it from the board",
    "Click a unit in your hand to deploy it",
    "Click on a map tile in your hand to swap it with another on the board",
    "Click on a unit in your hand to swap it with another on the board",
    // the tutorial's help pages
    "tutor_9", "tutor_13"};

class LocaleData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        raw_ = new std::string(read_all(kDataDir + "/locale.csv"));
        table_ = new LocaleTable();
        table_->load_text(*raw_);
    }
    static void TearDownTestSuite() {
        delete table_;
        delete raw_;
        table_ = nullptr;
        raw_ = nullptr;
    }
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        std::istringstream in(*raw_);
        std::string line;
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }
    static std::string* raw_;
    static LocaleTable* table_;
};
std::string* LocaleData::raw_ = nullptr;
LocaleTable* LocaleData::table_ = nullptr;

TEST_F(LocaleData, EveryLineHasTheKeyAndTwelveLanguages) {
    const std::vector<std::string> all = lines();
    ASSERT_GT(all.size(), 1u);
    EXPECT_EQ(table_->width(), 1 + locale_count);
    EXPECT_EQ(split(all.front()).front(), "key");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& line = all[i];
        SCOPED_TRACE("line " + std::to_string(i + 1));
        // The table ends at the first empty line: one in the middle would hide the rest.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find('\r'), std::string::npos);
        const std::vector<std::string> cells = split(line);
        ASSERT_EQ(cells.size(), 13u) << line;
        EXPECT_FALSE(cells[0].empty());
        EXPECT_TRUE(seen.insert(cells[0]).second) << "key twice: " << cells[0];
        for (const std::string& c : cells) {
            // No quoting in this file: a cell opening with a quote would read differently in
            // a quote-aware editor.
            EXPECT_TRUE(c.empty() || c.front() != '"') << c;
            if (!c.empty()) {
                EXPECT_NE(c.front(), ' ') << "blank before: " << c;
                EXPECT_NE(c.back(), ' ') << "blank after: " << c;
            }
        }
    }
    EXPECT_EQ(table_->entries(), all.size());
}

TEST_F(LocaleData, EveryLanguageIsReallyTranslated) {
    for (const std::string& line : lines()) {
        const std::vector<std::string> cells = split(line);
        if (cells.size() != 13u || cells[0] == "key") continue;
        const std::string& english = cells[1];
        EXPECT_FALSE(english.empty()) << cells[0];
        int same = 0;
        for (int lang = 1; lang < locale_count; ++lang) {
            const std::string& text = cells[static_cast<std::size_t>(1 + lang)];
            EXPECT_FALSE(text.empty()) << cells[0] << " in " << language_name(lang);
            if (text == english) ++same;
        }
        if (kSameInEveryLanguage.count(cells[0])) continue;
        if (!kSameInSomeLanguages.count(cells[0])) {
            EXPECT_EQ(same, 0) << "English copied into another language: " << cells[0];
        } else {
            EXPECT_LT(same, locale_count - 1) << "not translated at all: " << cells[0];
        }
    }
}

// The inline markup of a text: every "[...]" tag, in order of appearance.
std::vector<std::string> markup(const std::string& text) {
    static const std::regex tag(R"(\[[^\[\]]*\])");
    std::vector<std::string> tags;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag);
         it != std::sregex_iterator(); ++it) {
        tags.push_back(it->str());
    }
    std::sort(tags.begin(), tags.end());  // word order differs between languages
    return tags;
}

TEST_F(LocaleData, MarkupIsKeptInEveryLanguage) {
    int with_markup = 0;
    for (const std::string& line : lines()) {
        const std::vector<std::string> cells = split(line);
        if (cells.size() != 13u) continue;
        const std::vector<std::string> english = markup(cells[1]);
        if (!english.empty()) ++with_markup;
        for (int lang = 1; lang < locale_count; ++lang) {
            EXPECT_EQ(markup(cells[static_cast<std::size_t>(1 + lang)]), english)
                << cells[0] << " in " << language_name(lang);
        }
    }
    EXPECT_GT(with_markup, 0);
}

TEST_F(LocaleData, EveryDeviceVariantABuildCanAskForIsThere) {
    for (const std::string& base : kHandheldAndPhoneKeys) {
        for (const std::string& key :
             {device_key(base, false, false), device_key(base, true, false),
              device_key(base, false, true)}) {
            EXPECT_TRUE(table_->has(key)) << key;
        }
    }
    for (const std::string& base : kPhoneKeys) {
        EXPECT_TRUE(table_->has(base)) << base;
        EXPECT_TRUE(table_->has(device_key(base, false, true))) << base;
    }
}

bool is_comparison(const std::string& text, std::size_t at) {
    return at + 1 < text.size() && (text[at] == '=' || text[at] == '!') && text[at + 1] == '=';
}

// The string literals inside the parentheses that open at text[open]: the keys of
// Text("key") and of Text(mobile ? "a" : "b") alike. A literal compared with == or != is a
// condition, not a key.
std::vector<std::string> literals_in_call(const std::string& text, std::size_t open) {
    std::vector<std::string> out;
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i;
            std::string lit;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                lit += text[i];
            }
            std::size_t before = start;
            while (before > 0 && text[before - 1] == ' ') --before;
            std::size_t after = i + 1;
            while (after < text.size() && text[after] == ' ') ++after;
            const bool compared =
                (before >= 2 && is_comparison(text, before - 2)) || is_comparison(text, after);
            if (!compared) out.push_back(lit);
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            break;
        } else if (c == ';') {
            break;  // not a call after all
        }
    }
    return out;
}

// Every key written as a literal in a Text(...) call in the sources, and the bases given to
// device_key(...).
std::set<std::string> literal_keys(std::set<std::string>& device_bases) {
    static const std::regex call(R"(\b(Text|device_key)\()");
    std::set<std::string> keys;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string text = read_all(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
             it != std::sregex_iterator(); ++it) {
            const std::size_t open = static_cast<std::size_t>(it->position(0) + it->length(0) - 1);
            const std::vector<std::string> lits = literals_in_call(text, open);
            if ((*it)[1] == "Text") {
                keys.insert(lits.begin(), lits.end());
            } else if (!lits.empty()) {
                device_bases.insert(lits.front());
            }
        }
    }
    return keys;
}

// Every key that the catalogue passes through Text: terrain names, spell names and hints,
// icon hints, unit names and speech.
std::set<std::string> catalogue_keys() {
    std::set<std::string> keys;
    const auto err = unit_table().load_file(kDataDir + "/datau.csv");
    EXPECT_FALSE(err.has_value()) << err.value_or("");
    register_unit_kinds();
    for (const std::string& k : unit_text_keys()) keys.insert(k);
    for (std::string_view code : {"P", "F", "S", "M", "L", "B"}) {
        const auto tile = tile_type(code);
        EXPECT_TRUE(tile.has_value()) << code;
        if (tile) keys.insert(tile->name);
    }
    for (std::string_view code : spell_codes()) {
        const auto spell = spell_type(code);
        EXPECT_TRUE(spell.has_value()) << code;
        if (!spell) continue;
        keys.insert(spell->name);
        keys.insert(spell->hint);
    }
    for (std::string_view name : icon_names()) {
        const auto icon = icon_by_name(name);
        EXPECT_TRUE(icon.has_value()) << name;
        if (!icon) continue;
        // The speed icon's hint is already looked up ("Move speed" and the speed).
        if (name != "icon_move_speed") keys.insert(icon->hint);
        if (!icon->hint_full.empty()) keys.insert(icon->hint_full);
    }
    unit_table().clear();
    return keys;
}

TEST_F(LocaleData, HoldsEveryKeyTheCodeAsksFor) {
    std::set<std::string> device_bases;
    std::set<std::string> wanted = literal_keys(device_bases);
    const std::set<std::string> catalogue = catalogue_keys();
    EXPECT_GT(catalogue.size(), 300u);  // the scan really reached the kinds
    wanted.insert(catalogue.begin(), catalogue.end());
    for (const std::string& key : wanted) {
        EXPECT_TRUE(table_->has(key)) << "missing from data/locale.csv: " << key;
    }
    for (const std::string& base : device_bases) {
        const bool known =
            std::count(kHandheldAndPhoneKeys.begin(), kHandheldAndPhoneKeys.end(), base) +
                std::count(kPhoneKeys.begin(), kPhoneKeys.end(), base) >
            0;
        EXPECT_TRUE(known) << "device variants of " << base << " are not listed here";
    }
}

}  // namespace
}  // namespace kv
