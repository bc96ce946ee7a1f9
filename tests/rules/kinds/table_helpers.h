/*
 * Supplies the catalogue tests with table text and a fixture that loads it into the program-wide
 * unit table. A test either uses the shipped table as loaded by SetUp, or passes the text from
 * edited_table to load to replace it.
 */
#pragma once
// Shared set-up of the catalogue tests: the shipped table, and edits of it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "rules/globals.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"

namespace kv::test {

// EXPECT, because ASSERT cannot be used in a function that returns a value; a missing file yields
// an empty text.
inline std::string shipped_table_text() {
    const auto text = read_file(std::string(KORVANE_DATA_DIR) + "/datau.csv");
    EXPECT_TRUE(text.has_value()) << "data/datau.csv is missing";
    return text.value_or("");
}

// col counts from 0. An edit whose key has no row changes nothing.
struct CellEdit {
    std::string key;  // "" for the defaults row
    int col;
    std::string value;
};

// The shipped text with some cells replaced (the defaults row is line 3).
inline std::string edited_table(const std::vector<CellEdit>& edits, std::string text = {}) {
    if (text.empty()) text = shipped_table_text();
    std::vector<std::string> lines;
    // A final newline adds no empty line: "a\nb\n" gives two lines.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t p = text.find('\n', start);
        if (p == std::string::npos) p = text.size();
        lines.push_back(text.substr(start, p - start));
        start = p + 1;
    }
    for (const CellEdit& e : edits) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool is_defaults = i == 2;
            // The separator is part of the prefix, so a key matches the whole first cell and not
            // just its beginning.
            const bool match =
                e.key.empty() ? is_defaults : !is_defaults && lines[i].rfind(e.key + ";", 0) == 0;
            if (!match) continue;
            std::vector<std::string> cells;
            // Empty cells are kept, so "a;;b" gives three and the column numbers stay right.
            for (std::size_t s = 0;;) {
                const std::size_t q = lines[i].find(';', s);
                cells.push_back(lines[i].substr(s, q == std::string::npos ? q : q - s));
                if (q == std::string::npos) break;
                s = q + 1;
            }
            // Short rows are padded: writing column 5 of a three-cell row makes it six cells long.
            if (cells.size() <= static_cast<std::size_t>(e.col)) cells.resize(e.col + 1);
            cells[e.col] = e.value;
            std::string joined;
            for (std::size_t c = 0; c < cells.size(); ++c) joined += (c ? ";" : "") + cells[c];
            lines[i] = joined;
            break;
        }
    }
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Kinds registered, the shipped table loaded, program-wide values at their start.
class CatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        reset_globals();
        register_unit_kinds();
        load(shipped_table_text());
    }
    void TearDown() override {
        reset_globals();
        unit_table().clear();
    }
    static void load(const std::string& text) {
        const auto err = unit_table().load_text(text, "datau.csv");
        ASSERT_FALSE(err.has_value()) << *err;
    }
};

}  // namespace kv::test
