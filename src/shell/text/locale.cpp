/*
 * Keeps one program-wide language number and one table of translated texts, and answers key
 * lookups from the two. The number comes from a stored setting or, failing that, from the store
 * client's language name, and stepping it wraps within locale_last(). The table is rebuilt whole
 * on each load, and a lookup it cannot answer gives the key back. Once install_locale_into_rules()
 * has run, the rules reach the same lookup through their services.
 */
#include "shell/text/locale.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/store_client.h"
#include "rules/globals.h"
#include "rules/services.h"

namespace kv {

int locale = lang_english;

namespace {

constexpr std::array<std::string_view, locale_count> kLanguageNames = {
    "English", "German",  "French",   "Italian", "Spanish", "Portuguese",
    "Russian", "Chinese", "Japanese", "Korean",  "Polish",  "Turkish",
};

struct StoreName {
    std::string_view name;
    int lang;
};

// The store client's language names; every other name means English.
constexpr std::array<StoreName, 15> kStoreNames = {{
    {"english", lang_english},
    {"german", lang_german},
    {"french", lang_french},
    {"italian", lang_italian},
    {"spanish", lang_spanish},
    {"latam", lang_spanish},
    {"portuguese", lang_portuguese},
    {"brazilian", lang_portuguese},
    {"russian", lang_russian},
    {"schinese", lang_chinese},
    {"tchinese", lang_chinese},
    {"japanese", lang_japanese},
    {"koreana", lang_korean},
    {"polish", lang_polish},
    {"turkish", lang_turkish},
}};

// Empty cells are kept and the result always has at least one cell: "a;;b" gives "a", "" and "b",
// and an empty line gives one empty cell. load_text() counts on that when it calls front(). The
// cells are views into the line, so they live only as long as its text.
std::vector<std::string_view> split_cells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t sep = line.find(';', start);
        if (sep == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, sep - start));
        start = sep + 1;
    }
}

}  // namespace

std::string_view language_name(int lang) {
    if (lang < 0 || lang >= locale_count) return {};
    return kLanguageNames[static_cast<std::size_t>(lang)];
}

int locale_from_store_name(std::string_view store_name) {
    for (const StoreName& s : kStoreNames) {
        if (s.name == store_name) return s.lang;
    }
    return lang_english;
}

// The upper bound is locale_last(), so with that at 5 a stored 8 counts as never chosen too. 999
// needs no test of its own, being above any value locale_last() can return.
int locale_from_stored(int stored) {
    if (stored >= 0 && stored <= locale_last()) return stored;
    return locale_never_chosen;
}

int locale_last() {
    return std::clamp(globals().locale_last, 0, locale_count - 1);
}

// The test against both ends also brings a number from outside the range back in: with
// locale_last() at 5, 5 and 9 both lead to 0, and so does -4.
int locale_after(int lang) {
    const int next = lang + 1;
    return (next > locale_last() || next < 0) ? 0 : next;
}

int locale_before(int lang) {
    const int prev = lang - 1;
    return (prev < 0 || prev > locale_last()) ? locale_last() : prev;
}

int load_locale_from_steam(const StoreClient& store) {
    locale = locale_from_store_name(store.store_language());
    return locale;
}

void set_locale_from_settings(int stored, const StoreClient& store) {
    const int lang = locale_from_stored(stored);
    if (lang == locale_never_chosen) {
        if (stored != locale_never_chosen) {
            log_warn("locale: stored language " + std::to_string(stored) +
                     " is no language; taking the store's");
        }
        load_locale_from_steam(store);
    } else {
        locale = lang;
    }
}

void next_locale() {
    locale = locale_after(locale);
}
void prev_locale() {
    locale = locale_before(locale);
}

void LocaleTable::clear() {
    translations_.clear();
    loc_data_.clear();
    row_width_.clear();
    width_ = 0;
}

void LocaleTable::load_text(std::string_view text) {
    clear();
    // An editor may have saved the file with a byte-order mark; it is not part of the first key.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Takes off the CR of a CRLF ending before the test for an empty line, or a blank line in
        // such a file would not end the table.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;  // the table ends at the first empty line
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty()) return;

    width_ = static_cast<int>(split_cells(lines.front()).size());
    // Only the key and the language columns are kept: a hostile header of thousands of cells
    // must not cost header width x lines of memory.
    const std::size_t kept = std::min(static_cast<std::size_t>(width_),
                                      static_cast<std::size_t>(1 + locale_count));
    loc_data_.assign(kept, std::vector<std::string>(lines.size()));
    row_width_.assign(lines.size(), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string_view> cells = split_cells(lines[i]);
        // A line without a key stays in the row numbering but gets no entry and a row width of 0,
        // so no lookup reaches it.
        if (cells.front().empty()) continue;
        const std::size_t n = std::min(cells.size(), kept);
        for (std::size_t j = 0; j < n; ++j) loc_data_[j][i] = std::string(cells[j]);
        // With a header of 13 cells, a line "k;Yes;Ja" gets width 3: text() finds its cells for
        // languages 0 and 1 and falls back to the key from 2 on.
        row_width_[i] = static_cast<int>(n);
        translations_[std::string(cells.front())] = static_cast<int>(i);
    }
}

bool LocaleTable::load_file(const std::string& path) {
    const std::optional<std::string> bytes = read_file(path);
    if (!bytes) {
        clear();
        log_warn("locale: cannot read " + path + "; every text shows its key");
        return false;
    }
    // The cells are copied into the table's own strings, so bytes may go away on return. Too few
    // columns only cause a warning; the languages present still work.
    load_text(*bytes);
    if (width_ < 1 + locale_count) {
        log_warn("locale: " + path + " has " + std::to_string(width_ > 0 ? width_ - 1 : 0) +
                 " language columns, expected " + std::to_string(locale_count));
    }
    return true;
}

std::string LocaleTable::text(std::string_view key, int lang) const {
    const auto it = translations_.find(std::string(key));
    if (it == translations_.end() || lang < 0 || lang >= locale_count) return std::string(key);
    const int row = it->second;
    const int column = 1 + lang;
    // The row's width is at most the number of columns kept, so passing this test also keeps the
    // index into loc_data_ in range.
    if (column >= row_width_[static_cast<std::size_t>(row)]) return std::string(key);
    return loc_data_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

std::vector<std::string> LocaleTable::keys() const {
    std::vector<std::string> out;
    out.reserve(translations_.size());
    for (const auto& [key, row] : translations_) out.push_back(key);
    return out;
}

LocaleTable& locale_table() {
    static LocaleTable table;
    return table;
}

void InitTranslations() {
    locale_table().load_file(data_path("locale.csv"));
}

std::string locale_text(std::string_view key) {
    return locale_table().text(key, locale);
}

void install_locale_into_rules() {
    // The function reads locale at each call, so a language change shows in the next text without
    // installing again.
    services().text = locale_text;
}

std::string device_key(std::string_view base, bool steamdeck, bool mobile) {
    std::string key(base);
    if (steamdeck) key += "_sd";
    if (mobile) key += "_andr";
    return key;
}

}  // namespace kv
