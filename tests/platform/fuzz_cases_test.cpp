// Inputs the fuzzers once broke the readers with; each must now pass the fuzzer's own check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/csv.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/json_io.h"
#include "platform/log.h"

namespace kv {
namespace {

// Gives the fixture files whose names begin with the prefix. rfind with position 0 can match only
// at the start, so "ini-" does not pick up a name that merely contains it further on.
std::vector<std::filesystem::path> cases(const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(KORVANE_FIXTURES "/fuzz"))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    // Directory iteration has no set order; sorting keeps the order of cases the same from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FuzzCases, IniWriteIsStable) {
    log_set_quiet(true);
    const auto files = cases("ini-");
    // With no matching files the loop below would pass without testing anything.
    EXPECT_FALSE(files.empty());
    for (const auto& p : files) {
        SCOPED_TRACE(p.filename().string());
        const auto bytes = read_file(p.string());
        ASSERT_TRUE(bytes.has_value());
        IniFile ini;
        // The result is ignored because a broken input may hold no keys; what counts is that
        // writing, parsing and writing again gives the same text.
        ini.parse(*bytes);
        const std::string once = ini.to_string();
        IniFile again;
        again.parse(once);
        EXPECT_EQ(again.to_string(), once);
    }
}

TEST(FuzzCases, CsvNumbersAreFinite) {
    for (const auto& p : cases("csv-")) {
        SCOPED_TRACE(p.filename().string());
        const auto bytes = read_file(p.string());
        ASSERT_TRUE(bytes.has_value());
        for (const auto& row : csv_parse(*bytes)) {
            for (const auto& cell : row) {
                double v = 0;
                if (csv_number(cell, v)) {
                    EXPECT_TRUE(std::isfinite(v));
                }
            }
        }
    }
}

TEST(FuzzCases, JsonRoundTrips) {
    log_set_quiet(true);
    for (const auto& p : cases("json-")) {
        SCOPED_TRACE(p.filename().string());
        const auto bytes = read_file(p.string());
        ASSERT_TRUE(bytes.has_value());
        const auto j = json_parse(*bytes);
        // Refusing an input is a fine outcome. Whatever is accepted must survive encoding, and a
        // failed second parse would compare unequal to j.
        if (!j) continue;
        EXPECT_EQ(json_parse(json_encode(*j)), j);
    }
}

}  // namespace
}  // namespace kv
