#include "campaign/mission_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit.h"
#include "rules/unit_table.h"

namespace kv {
namespace {

constexpr std::string_view kFactions = "HFINDOU";

EnemyStringInputs experienced() {
    return {20, ""};
}

bool listed(std::span<const std::string_view> list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Every result of many seeds.
std::vector<std::string> enemies_over_seeds(std::string_view code, std::string_view type,
                                            int newbie, const EnemyStringInputs& in,
                                            int seeds = 400) {
    std::vector<std::string> out;
    for (int s = 1; s <= seeds; ++s) {
        Rng rng(static_cast<std::uint64_t>(s));
        out.push_back(make_enemies_string(code, type, newbie, in, rng));
    }
    return out;
}

bool has(const std::string& s, std::string_view code) {
    return utf8::count(s, code) > 0;
}

// Every code any composition can hold (substitution results included) is a kind the
// catalogue builds: a typo in the table would otherwise surface only as a battle that refuses
// its enemy string.
TEST(EnemyTable, EveryCodeIsAUnitKindOfTheCatalogue) {
    log_set_quiet(true);
    ASSERT_FALSE(init_units_properties().has_value());
    register_unit_kinds();
    std::set<std::u32string::value_type> codes;
    auto take = [&](std::string_view s) {
        ASSERT_EQ(utf8::encode(utf8::decode(s)), std::string(s)) << s;
        for (char32_t c : utf8::decode(s)) codes.insert(c);
    };
    for (const char f : std::string_view("HFINDOUhnio")) {
        for (int tier = 1; tier <= 3; ++tier) {
            for (std::string_view s : enemy_compositions(static_cast<unsigned char>(f), tier)) {
                take(s);
            }
        }
        for (std::string_view s : newcomer_compositions(static_cast<unsigned char>(f))) take(s);
    }
    take(kHeroBossEnemies);
    take(kFallbackEnemies);
    take("æÅ`УÖ~");  // what the substitutions write
    ASSERT_GT(codes.size(), 80u);
    for (const char32_t c : codes) {
        const std::string code = utf8::encode(c);
        EXPECT_TRUE(unit_kind_registered(code)) << code;
        EXPECT_TRUE(unit_type(code).has_value()) << code;
    }
}

TEST(EnemyTable, ShapeOfTheLists) {
    for (const char f : kFactions) {
        const char32_t fc = static_cast<unsigned char>(f);
        for (int tier = 1; tier <= 3; ++tier) {
            const std::size_t want = f == 'D' && tier == 1 ? 4 : 6;
            EXPECT_EQ(enemy_compositions(fc, tier).size(), want) << f << tier;
        }
        EXPECT_TRUE(enemy_compositions(fc, 0).empty());
        EXPECT_TRUE(enemy_compositions(fc, 4).empty());
        EXPECT_FALSE(newcomer_compositions(fc).empty());
    }
    // The boss letters share their faction's lists; the others have none.
    const std::pair<char32_t, char32_t> shared[] = {{'h', 'H'}, {'n', 'N'}, {'i', 'I'}, {'o', 'O'}};
    for (const auto& [lower, upper] : shared) {
        EXPECT_EQ(enemy_compositions(lower, 2).data(), enemy_compositions(upper, 2).data());
        EXPECT_EQ(newcomer_compositions(lower).data(), newcomer_compositions(upper).data());
    }
    for (const char32_t none : {U'f', U'd', U'u', U'R', U'Щ', U'\0'}) {
        EXPECT_TRUE(enemy_compositions(none, 1).empty());
        EXPECT_TRUE(newcomer_compositions(none).empty());
    }
    EXPECT_EQ(utf8::length(kHeroBossEnemies), 27u);
}

// Sum of battles completed and newbie meter: below 8 a newcomer composition, from 8 the tier's.
TEST(MakeEnemiesString, NewcomersUntilEightBattlesCounted) {
    struct Case {
        int battles, newbie;
        bool newcomer;
    };
    const Case cases[] = {{5, 2, true},  {0, 0, true},  {7, 0, true},   {0, 7, true},
                          {6, 2, false}, {8, 0, false}, {20, 0, false}, {10, -3, true}};
    for (const Case& c : cases) {
        for (const char f : kFactions) {
            const std::string code = std::string(1, f) + "3";
            const auto newcomers = newcomer_compositions(static_cast<unsigned char>(f));
            for (const std::string& s :
                 enemies_over_seeds(code, "C", c.newbie, {c.battles, ""}, 60)) {
                // The tier-3 lists share no entry with the newcomer lists.
                EXPECT_EQ(listed(newcomers, s), c.newcomer)
                    << code << " battles " << c.battles << " newbie " << c.newbie << ": " << s;
            }
        }
    }
}

TEST(MakeEnemiesString, ANewcomerComposition) {
    // With the only newcomer list of "D", every drawn composition is that one.
    for (const std::string& s : enemies_over_seeds("D2", "C", 2, {5, ""}, 50)) {
        EXPECT_EQ(s, "цццццVVVVV%%%%%");
    }
}

// Faction "D" at tier 1 has no substitutions: a defence mission gets exactly its four
// compositions without cannons and explosives.
TEST(MakeEnemiesString, DefenceTrimsOfDwarves) {
    std::set<std::string> seen;
    for (const std::string& s : enemies_over_seeds("D1", "D", 0, experienced())) seen.insert(s);
    EXPECT_EQ(seen, (std::set<std::string>{"шшшшш%%%%%VVVVV", "шшшшшЩЩЩЩЩmmm",
                                           "%%%%%шшшшшVVVVVЩЩЩЩЩ", "ззз%%%%%VVVVV"}));
    // A convoy mission keeps them.
    seen.clear();
    for (const std::string& s : enemies_over_seeds("D1", "C", 0, experienced())) seen.insert(s);
    EXPECT_TRUE(seen.count("цццццшшшшш%%%%%VVVVV"));
    for (const std::string& s : enemies_over_seeds("D3", "D", 0, experienced())) {
        EXPECT_FALSE(has(s, "И") || has(s, "ц")) << s;
    }
}

TEST(MakeEnemiesString, OrcPriestsAndShamansByMissionType) {
    bool defence_shaman = false;
    for (const std::string& s : enemies_over_seeds("O3", "H", 0, experienced())) {
        EXPECT_FALSE(has(s, "$") || has(s, "#")) << s;
    }
    for (const std::string& s : enemies_over_seeds("O3", "D", 0, experienced())) {
        EXPECT_FALSE(has(s, "$")) << s;
        defence_shaman = defence_shaman || has(s, "#");
    }
    EXPECT_TRUE(defence_shaman);
}

// Each trim, over every tier and many seeds: what cannot serve never appears.
TEST(MakeEnemiesString, TrimsOfEveryFaction) {
    struct Case {
        const char* faction;
        const char* type;
        std::vector<std::string_view> never;
    };
    const Case cases[] = {{"H", "H", {"Å"}},      {"N", "H", {"н"}},      {"I", "D", {"-"}},
                          {"F", "H", {"Y", "`"}}, {"D", "D", {"И", "ц"}}, {"U", "H", {"¥"}}};
    for (const Case& c : cases) {
        for (int tier = 1; tier <= 3; ++tier) {
            const std::string code = c.faction + std::to_string(tier);
            for (const std::string& s : enemies_over_seeds(code, c.type, 0, experienced(), 150)) {
                for (std::string_view n : c.never) EXPECT_FALSE(has(s, n)) << code << ": " << s;
                EXPECT_FALSE(s.empty()) << code;
            }
        }
    }
    // Without the trim's mission type they do come.
    bool lich = false, cannon = false;
    for (const std::string& s : enemies_over_seeds("N3", "D", 0, experienced())) {
        lich = lich || has(s, "н");
    }
    for (const std::string& s : enemies_over_seeds("I3", "H", 0, experienced())) {
        cannon = cannon || has(s, "-");
    }
    EXPECT_TRUE(lich);
    EXPECT_TRUE(cannon);
}

// A substitution that fires replaces every occurrence at once, at about its chance.
TEST(MakeEnemiesString, SubstitutionsReplaceEveryOccurrence) {
    int with_archers = 0, turned = 0;
    for (const std::string& s : enemies_over_seeds("H1", "C", 0, experienced(), 2000)) {
        EXPECT_FALSE(has(s, "a") && has(s, "æ")) << s;
        if (has(s, "a") || has(s, "æ")) ++with_archers;
        if (has(s, "æ")) ++turned;
    }
    ASSERT_GT(with_archers, 500);
    EXPECT_NEAR(static_cast<double>(turned) / with_archers, 0.25, 0.05);

    // The run of three druids becomes one dragon; two druids stay.
    bool dragon = false;
    for (const std::string& s : enemies_over_seeds("F3", "C", 0, experienced(), 600)) {
        if (!has(s, "Ö")) continue;
        dragon = true;
        EXPECT_EQ(utf8::count(s, "Ö"), 1u) << s;
        EXPECT_FALSE(has(s, "Д")) << s;
        EXPECT_FALSE(has(s, "Y") && has(s, "`")) << s;
    }
    EXPECT_TRUE(dragon);
    for (const std::string& s : enemies_over_seeds("F2", "C", 0, experienced(), 300)) {
        EXPECT_FALSE(has(s, "Ö")) << s;
    }
    // No fire adept in a capture mission even before the trim: the leaders stay leaders.
    bool adept = false, leader_kept = false;
    for (const std::string& s : enemies_over_seeds("H3", "C", 0, experienced())) {
        adept = adept || has(s, "Å");
    }
    for (const std::string& s : enemies_over_seeds("H3", "H", 0, experienced())) {
        leader_kept = leader_kept || has(s, "l") || has(s, "L");
    }
    EXPECT_TRUE(adept);
    EXPECT_TRUE(leader_kept);
    // Dwarf guards become golems.
    bool golem = false;
    for (const std::string& s : enemies_over_seeds("D3", "C", 0, experienced())) {
        golem = golem || has(s, "~");
        EXPECT_FALSE(has(s, "~") && has(s, "щ") && has(s, "Щ")) << s;
    }
    EXPECT_TRUE(golem);
}

TEST(MakeEnemiesString, HeroBossAndOrdinaryHeroLists) {
    // Whole, even for a player on the first battle.
    for (const char* code : {"H3", "h3", "H1", "h"}) {
        for (const std::string& s : enemies_over_seeds(code, "B", 0, {0, "h"}, 20)) {
            EXPECT_EQ(s, kHeroBossEnemies) << code;
        }
    }
    // Another boss faction, or another mission type: the ordinary H lists.
    const std::pair<const char*, const char*> ordinary[] = {{"C", "h"}, {"B", "n"}, {"B", ""}};
    for (const auto& [type, faction] : ordinary) {
        for (const std::string& s : enemies_over_seeds("H3", type, 0, {20, faction}, 50)) {
            EXPECT_FALSE(has(s, "α")) << type << " " << faction << ": " << s;
        }
    }
    // The ordinary lists follow the newcomer rule.
    for (const std::string& s : enemies_over_seeds("h1", "C", 0, {0, "h"}, 30)) {
        EXPECT_TRUE(listed(newcomer_compositions('H'), s)) << s;
    }
}

TEST(MakeEnemiesString, CodesOutsideTheTable) {
    // No faction: the fallback army.
    for (const char* code : {"R1", "", "f2", "X", "Щ1", "\xff\xfe"}) {
        Rng rng(3);
        EXPECT_EQ(make_enemies_string(code, "C", 0, experienced(), rng), kFallbackEnemies) << code;
    }
    // A faction with a tier the table lacks takes the nearest tier ("N" has no substitutions).
    struct Case {
        const char* code;
        int tier;
    };
    const Case cases[] = {{"N9", 3}, {"N4", 3}, {"N0", 1}, {"N", 1}, {"Nx", 1}, {"n2", 2}};
    for (const Case& c : cases) {
        for (const std::string& s : enemies_over_seeds(c.code, "C", 0, experienced(), 40)) {
            EXPECT_TRUE(listed(enemy_compositions('N', c.tier), s)) << c.code << ": " << s;
        }
    }
}

TEST(MakeEnemiesString, SameSeedSameArmy) {
    Rng a(99), b(99);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(make_enemies_string("F3", "C", 0, experienced(), a),
                  make_enemies_string("F3", "C", 0, experienced(), b));
    }
}

// Digit ranges of one faction and mission type, plain to lake.
struct Ranges {
    char faction;
    const char* type;
    int lo[5], hi[5];
};

void expect_recipe_ranges(const Ranges& r, char size) {
    int seen_lo[5] = {10, 10, 10, 10, 10}, seen_hi[5] = {-1, -1, -1, -1, -1};
    for (int s = 1; s <= 600; ++s) {
        Rng rng(static_cast<std::uint64_t>(s));
        const std::string code = std::string(1, r.faction) + "2";
        const std::string m = make_map_string(code, std::string(1, size), r.type, rng);
        ASSERT_EQ(m.size(), 9u) << m;
        ASSERT_EQ(m.substr(0, 4), std::string("RND") + size) << m;
        for (int i = 0; i < 5; ++i) {
            const int d = m[static_cast<std::size_t>(4 + i)] - '0';
            seen_lo[i] = std::min(seen_lo[i], d);
            seen_hi[i] = std::max(seen_hi[i], d);
        }
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(seen_lo[i], r.lo[i]) << r.faction << " " << r.type << " weight " << i;
        EXPECT_EQ(seen_hi[i], r.hi[i]) << r.faction << " " << r.type << " weight " << i;
    }
}

TEST(MakeMapString, WeightsStayInTheirRangesAndReachBothEnds) {
    const Ranges cases[] = {
        {'F', "D", {4, 7, 1, 0, 0}, {6, 9, 2, 1, 1}},  // forest reaches 9, never more
        {'F', "C", {3, 5, 1, 1, 1}, {5, 7, 2, 2, 2}}, {'N', "D", {2, 1, 6, 0, 0}, {4, 2, 8, 1, 1}},
        {'O', "H", {3, 1, 1, 3, 1}, {5, 2, 2, 5, 2}}, {'D', "D", {4, 1, 0, 5, 0}, {6, 2, 1, 7, 1}},
        {'I', "D", {4, 3, 3, 0, 0}, {6, 5, 5, 1, 1}}, {'H', "C", {4, 1, 1, 1, 1}, {6, 3, 3, 2, 2}},
        {'U', "D", {4, 1, 3, 3, 0}, {6, 2, 5, 5, 1}},
    };
    // Every size letter is written as asked.
    const char sizes[] = {'S', 'M', 'L', 'B'};
    for (std::size_t i = 0; i < std::size(cases); ++i) expect_recipe_ranges(cases[i], sizes[i % 4]);
}

TEST(MakeMapString, CodesWithoutARecipeAndOddSizes) {
    // Lower-case boss factions and unknown letters: the fallback, always size "M".
    for (const char* code : {"h1", "n3", "R1", "", "f1"}) {
        for (const char* size : {"B", "S", "L"}) {
            Rng rng(5);
            const std::string m = make_map_string(code, size, "C", rng);
            EXPECT_EQ(m.substr(0, 4), "RNDM") << code << " " << size;
        }
    }
    // A size the board builder does not know is never written.
    for (const char* size : {"", "X", "m", "SS"}) {
        Rng rng(5);
        EXPECT_EQ(make_map_string("H1", size, "C", rng).substr(0, 4), "RNDM") << size;
    }
}

TEST(CreateRandomMapString, SizeMAndItsRanges) {
    int lo[5] = {10, 10, 10, 10, 10}, hi[5] = {-1, -1, -1, -1, -1};
    for (int s = 1; s <= 500; ++s) {
        Rng rng(static_cast<std::uint64_t>(s));
        const std::string m = create_random_map_string(rng);
        ASSERT_EQ(m.size(), 9u);
        ASSERT_EQ(m.substr(0, 4), "RNDM");
        for (int i = 0; i < 5; ++i) {
            lo[i] = std::min(lo[i], m[static_cast<std::size_t>(4 + i)] - '0');
            hi[i] = std::max(hi[i], m[static_cast<std::size_t>(4 + i)] - '0');
        }
    }
    EXPECT_EQ(std::vector<int>(lo, lo + 5), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(std::vector<int>(hi, hi + 5), (std::vector<int>{5, 5, 5, 2, 2}));
}

}  // namespace
}  // namespace kv
