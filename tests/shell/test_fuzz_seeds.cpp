// The fuzzers' seeds are files the game wrote (or older versions of them): each must still load,
// and none may need a number clamped.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json_io.h"
#include "platform/rng.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit_table.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/saves/premade_map.h"
#include "shell/saves/settings_file.h"
#include "shell/saves/test_save_support.h"

namespace kv {
namespace {

// The iterator throws if the folder is missing, so a target whose corpus has moved fails the test
// instead of passing with nothing checked. The order of the paths is unspecified, so no seed may
// depend on another.
std::vector<std::filesystem::path> seeds(const std::string& target) {
    std::vector<std::filesystem::path> out;
    const std::filesystem::path dir =
        std::filesystem::path(KORVANE_FIXTURES) / ".." / ".." / ".." / "fuzz" / "corpus" / target;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

class FuzzSeeds : public test::SaveAreaTest {
  protected:
    // An unreadable file and unparsable text both come back as nullopt, so callers must assert on
    // the result before they dereference it.
    std::optional<Json> json_of(const std::filesystem::path& p) {
        const std::optional<std::string> bytes = read_file(p.string());
        EXPECT_TRUE(bytes) << p;
        return bytes ? json_parse(*bytes) : std::nullopt;
    }
    // Recognises a clamp by the wording of its log line. Callers empty the log just before each
    // load, otherwise a line from an earlier seed would be blamed on this one.
    void expect_no_clamp(const std::filesystem::path& p) {
        EXPECT_EQ(log_lines_with("\" was "), 0) << p;
    }
};

TEST_F(FuzzSeeds, GameFilesLoadWithoutAClamp) {
    for (const auto& p : seeds("katka")) {
        const auto j = json_of(p);
        ASSERT_TRUE(j) << p;
        KatkaSave k;
        // The fixed seed makes whatever the loader draws the same on each run.
        Rng rng(1);
        log_take_recent();
        EXPECT_TRUE(katka_from_json(*j, k, rng)) << p;
        expect_no_clamp(p);
    }
    for (const auto& p : seeds("global")) {
        const auto j = json_of(p);
        ASSERT_TRUE(j) << p;
        GlobalSave g;
        log_take_recent();
        EXPECT_TRUE(global_from_json(*j, g, GlobalLoadHooks{})) << p;
        expect_no_clamp(p);
    }
    for (const auto& p : seeds("settings")) {
        const std::string text = read_file(p.string()).value_or("");
        log_take_recent();
        SettingsFile s;
        ScreenSettings w;
        std::string why;
        // The extension picks the parser: .ini seeds hold screen settings, the others the settings
        // file.
        const bool ok = p.extension() == ".ini" ? screen_settings_from_text(text, w, &why)
                                                : settings_from_text(text, s, &why);
        EXPECT_TRUE(ok) << p << ": " << why;
        // A community address other than https loads and is only noted (one seed has one).
        std::istringstream log(log_take_recent());
        // Stricter than expect_no_clamp: a line other than the address note fails, whatever it
        // says. An empty log passes without entering the loop.
        for (std::string line; std::getline(log, line);)
            EXPECT_NE(line.find("community_page_url is not a plain https address"),
                      std::string::npos)
                << p << ": " << line;
    }
    // Snapshots and maps name unit kinds, which must be known.
    ASSERT_FALSE(init_units_properties().has_value());
    // Reached only when the unit table loaded without an error, and needed before the two loops
    // below.
    register_unit_kinds();
    for (const auto& p : seeds("battle_save")) {
        const auto j = json_of(p);
        ASSERT_TRUE(j) << p;
        BattleSave s;
        std::string why;
        log_take_recent();
        EXPECT_TRUE(battle_save_from_json(*j, s, why)) << p << ": " << why;
        expect_no_clamp(p);
    }
    // Only the result and its reason are checked for maps; the log is not looked at.
    for (const auto& p : seeds("premade_map")) {
        const auto j = json_of(p);
        ASSERT_TRUE(j) << p;
        PremadeMap m;
        std::string why;
        EXPECT_TRUE(premade_map_from_json(*j, m, why)) << p << ": " << why;
    }
}

}  // namespace
}  // namespace kv
