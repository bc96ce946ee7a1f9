#pragma once
// The localisation table "locale.csv" and the current language.
//
// The file is ';'-separated text, one entry per line: the key, then the texts of the twelve
// languages. The header line fixes how many columns are read. Reading stops at the first empty
// line. There is no quoting: a text can hold neither ';' nor a line break.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {

class StoreClient;

// Language numbers, in the order of the table's columns (column 1 + number).
enum Language : int {
    lang_english = 0,
    lang_german = 1,
    lang_french = 2,
    lang_italian = 3,
    lang_spanish = 4,
    lang_portuguese = 5,
    lang_russian = 6,
    lang_chinese = 7,
    lang_japanese = 8,
    lang_korean = 9,
    lang_polish = 10,
    lang_turkish = 11,
};

constexpr int locale_count = 12;
// Stored in "settings.sav" when no language was ever chosen.
constexpr int locale_never_chosen = 999;

// The current language, program-wide; 0 to locale_last().
extern int locale;

// English name of a language, for logs and the developer panel ("" outside 0..11).
std::string_view language_name(int lang);

// Language number for a store client's language name ("english", "latam", "schinese", ...).
// Names are compared exactly; any other name, the empty one included, gives English.
int locale_from_store_name(std::string_view store_name);

// The language a stored setting stands for, or locale_never_chosen when the setting must be
// taken from the store client: 999 and anything outside 0..11 count as never chosen.
int locale_from_stored(int stored);

// The highest language number: the start-up constant, kept within the table's languages.
int locale_last();

// Sets the program-wide locale from the store client's language name (asked whatever the
// store's state) and returns it.
int load_locale_from_steam(const StoreClient& store);
// Sets the program-wide locale from the value stored in the settings: a language never chosen
// (or a value no language has) is taken from the store client.
void set_locale_from_settings(int stored, const StoreClient& store);

// Step a language number by one, wrapping at both ends.
int locale_after(int lang);
int locale_before(int lang);
void next_locale();  // steps the program-wide locale
void prev_locale();

class LocaleTable {
  public:
    // Rebuilds the table from the text of a file; the old contents are dropped.
    void load_text(std::string_view text);
    // Rebuilds it from a file; a missing file leaves the table empty and returns false.
    bool load_file(const std::string& path);
    void clear();

    bool has(std::string_view key) const { return translations_.count(std::string(key)) != 0; }
    // The text of key in language lang: the stored cell (empty when it was left empty), or the
    // key itself when the table has no such key or the line has no cell for that language.
    std::string text(std::string_view key, int lang) const;

    std::size_t entries() const { return translations_.size(); }
    int width() const { return width_; }  // columns fixed by the header, key column included
    // Every key, in no particular order (the header's first cell included).
    std::vector<std::string> keys() const;

  private:
    // Row index of each key; a later line with the same key wins.
    std::unordered_map<std::string, int> translations_;
    // Cells by [column][row]; rows that lack a column hold no cell there.
    std::vector<std::vector<std::string>> loc_data_;
    // How many cells each row really had, so a missing cell is told from an empty one.
    std::vector<int> row_width_;
    int width_ = 0;
};

// The program's table, loaded by InitTranslations().
LocaleTable& locale_table();

// (Re)loads data_path("locale.csv") into locale_table().
void InitTranslations();

// The text of key in the current language, or key itself when the table lacks it. The rest
// of the program calls Text() (rules/services.h), which reaches this once installed.
// (rules/ is not included here: its asset names clash with the video layer's.)
std::string locale_text(std::string_view key);

// Makes Text() answer from locale_table() in the current language.
void install_locale_into_rules();

// Text keys whose wording differs by device: the base key, then "_sd" on the handheld, then
// "_andr" on phones.
std::string device_key(std::string_view base, bool steamdeck, bool mobile);

}  // namespace kv
