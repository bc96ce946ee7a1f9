#pragma once
// Shared set-up for the rules tests: the fixture property table, plain test kinds that only
// load their row, and a clean slate of globals, services and log lines.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/log.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "rules/unit.h"
#include "rules/unit_table.h"

namespace kv::test {

inline std::string fixture_path(std::string_view name) {
    return std::string(KORVANE_FIXTURES) + "/" + std::string(name);
}

inline std::string read_fixture(std::string_view name) {
    auto text = read_file(fixture_path(name));
    EXPECT_TRUE(text.has_value()) << name;
    return text.value_or("");
}

// A kind that is nothing but its table row.
inline void table_kind(Unit& u) {
    u.sprite = "s_test";
    unit_load_all_props(u, u.letter);
}

inline void register_table_kinds(std::initializer_list<std::string_view> codes) {
    for (auto c : codes) register_unit_kind(c, table_kind);
}

// A table text of kUnitColumns columns: header, a description line, the defaults row with
// `defaults` over plain numbers, then one line per row (cells by column).
using Cells = std::map<int, std::string>;
inline std::string table_line(const Cells& cells) {
    std::string s;
    for (int c = 0; c < kUnitColumns; ++c) {
        if (c) s += ';';
        if (auto it = cells.find(c); it != cells.end()) s += it->second;
    }
    return s + "\n";
}
inline std::string make_table(const Cells& defaults, std::initializer_list<Cells> rows = {}) {
    Cells d;
    d[0] = "default";
    d[2] = "Default unit";
    d[5] = "semi_1";
    d[6] = "melee";
    for (int c = 0; c < kUnitColumns; ++c)
        if (unit_col_is_number(c)) d[c] = "0";
    d[kColPreferredPassability] = "3";
    d[kColUnpreferredPassability] = "12";
    d[kColMoveSpeed] = "1";
    for (const auto& [c, v] : defaults) d[c] = v;
    Cells header;
    for (int c = 0; c < kUnitColumns; ++c) header[c] = "h" + std::to_string(c);
    std::string text = table_line(header) + ";notes\n" + table_line(d);
    for (const Cells& r : rows) text += table_line(r);
    return text;
}

class RulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        log_take_recent();
        reset_globals();
        reset_services();
        clear_unit_kinds();
        unit_table().clear();
    }
    void TearDown() override {
        clear_unit_kinds();
        unit_table().clear();
        reset_services();
        reset_globals();
    }
    void load_fixture_table() {
        auto err = unit_table().load_text(read_fixture("datau_rules.csv"), "datau.csv");
        ASSERT_FALSE(err) << *err;
    }
};

}  // namespace kv::test
