/*
 * Finds mistakes in the unit data and returns them as text lines; an empty result means nothing
 * was found. One check parses the table text on its own, in passes: collect the rows, test the
 * defaults, test each keyed row, then follow the summon chains. The other reads the loaded table
 * and builds kinds by code, so the table must be loaded and the kinds registered before it runs.
 * Neither changes the data it checks.
 */
#include "rules/kinds/unit_table_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/csv.h"
#include "platform/utf8.h"
#include "rules/code_string.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/unit.h"
#include "rules/unit_table.h"
#include "rules/zones.h"

namespace kv {
namespace {

// Faction letters and unit codes are separate sets, both case-sensitive: faction "D" has boss "Ц"
// (dwarf_golem), while code "D" (devil_2) is the boss of faction "I".
constexpr FactionBoss kFactionBosses[] = {
    {"I", "D"}, {"i", "_"}, {"H", "g"}, {"F", "W"}, {"O", "Ё"}, {"D", "Ц"},
    {"N", "N"}, {"n", "1"}, {"o", "«"}, {"U", "&"}, {"h", "δ"},
};

// The position is the hero number, so the empty first entry must stay. Split an entry by
// character, not by byte: "ди" is two codes in four bytes. The last entry joins the codes of
// entries 1 to 10.
constexpr std::string_view kConvoyKinds[] = {
    "", "Tt", "ди", "nи", "Ф", "q", "n", "ф", "G", "=", "фq", "TtдиnФqфG=",
};


// The ranges include both ends and rely on the order of the column constants. A column inserted
// inside a range becomes a flag column without any edit here.
bool is_flag_col(int c) {
    return c == kColIsRangedForAmbush || c == kColStopOnUnpreferred ||
           (c >= kColRoadUser && c <= kColDeployOutsideZone) || c == kColCantBeTargeted ||
           c == kColVigilant || (c >= kColNotReturnable && c <= kColGiveFeatForestVision) ||
           c == kColAttackEveryone;
}

// Depends on column order in the same way. These columns are tested for a negative value only, so
// a fraction passes.
bool is_count_col(int c) {
    return c == kColMoveSpeed || c == kColMagicArmor || c == kColExtraHp ||
           (c >= kColManaForFrag && c <= kColExpForKill) || c == kColJumpWeight ||
           c == kColJumpHeight || c == kColGoldPrice;
}

// Asks the zone code for its names, so a shape added there is accepted here too. The match is
// exact, including case.
bool known_zone(std::string_view name) {
    const auto names = zone_shape_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool known_attack_type(std::string_view t) {
    return t == "melee" || t == "ranged" || t == "melee_ranged";
}

// The table as the loader sees it: the winning line of every key, cells padded to the width.
struct RawTable {
    // Taken from the header. Every stored line is resized to it, and it is at least kUnitColumns,
    // so a column below that limit can be indexed in any line.
    int width = 0;
    // Holds the header, the defaults and lines without a key as well, so an index here equals the
    // index in the split text.
    std::vector<std::vector<std::string>> lines;
    // Maps the first cell to its index in lines.
    std::map<std::string, int> keys;  // sorted: the same file always reports in one order

    const std::vector<std::string>& defaults() const { return lines[kDefaultsLine]; }
    // The cell as the loader reads it: the row's, or the defaults row's when empty.
    const std::string& cell(const std::string& key, int col) const {
        // A key without a row also falls through to the defaults. The returned reference points
        // into lines, so lines must not change while it is held.
        const auto it = keys.find(key);
        if (it != keys.end() && !lines[it->second][col].empty()) return lines[it->second][col];
        return defaults()[col];
    }
    // Text that is no number counts as 0, so a bad weight cell is reported twice: as no number and
    // again by the weight test.
    double number(const std::string& key, int col) const {
        double v = 0;
        return csv_number(cell(key, col), v) ? v : 0;
    }
};

std::string where(const std::string& key, int line) {
    return "datau.csv line " + std::to_string(line + 1) + " (\"" + key + "\")";
}

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const FactionBoss> faction_bosses() {
    return kFactionBosses;
}

std::span<const std::string_view> convoy_kinds_by_hero() {
    return kConvoyKinds;
}

// With a null known_code the tests for existing kinds are skipped, but the code's form and the
// presence of a row are still checked. Only a missing defaults row or a narrow header ends the
// check early; other problems are collected together.
std::vector<std::string> check_unit_table_text(std::string_view text,
                                               bool (*known_code)(std::string_view code)) {
    std::vector<std::string> out;
    const auto raw = unit_table_lines(text);
    if (raw.size() <= static_cast<std::size_t>(kDefaultsLine)) {
        out.push_back("datau.csv: needs a header, a second line and the defaults row");
        return out;
    }
    RawTable t;
    t.width = static_cast<int>(unit_table_split_cells(raw[0]).size());
    // The loops below index columns up to kUnitColumns, so a narrower header would make them read
    // past the cells. Extra columns are allowed and are not examined.
    if (t.width < kUnitColumns) {
        out.push_back("datau.csv: the header has " + std::to_string(t.width) + " columns, " +
                      std::to_string(kUnitColumns) + " are needed");
        return out;
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto cells = unit_table_split_cells(raw[i]);
        // A line two cells short is reported, then gets two empty cells that read as the defaults.
        // A longer line is cut to the width without a message.
        if (cells.size() < static_cast<std::size_t>(t.width))
            out.push_back("datau.csv line " + std::to_string(i + 1) + ": " +
                          std::to_string(cells.size()) + " cells, the header has " +
                          std::to_string(t.width));
        cells.resize(static_cast<std::size_t>(t.width));
        // The header and the defaults row are keyed too, but under names no kind asks for.
        if (i == 0 && is_single_code(cells[0]) && known_code && known_code(cells[0]))
            out.push_back("datau.csv header: its first cell \"" + cells[0] +
                          "\" is a unit code; the header would be that kind's row");
        if (!cells[0].empty() && i != 0 && i != static_cast<std::size_t>(kDefaultsLine)) {
            const auto [it, fresh] = t.keys.insert_or_assign(cells[0], static_cast<int>(i));
            if (!fresh)
                out.push_back("datau.csv line " + std::to_string(i + 1) + ": \"" + cells[0] +
                              "\" has a row already; this later line wins");
        }
        t.lines.push_back(std::move(cells));
    }

    // The defaults row fills every empty cell of every kind.
    const auto& d = t.defaults();
    for (int c = 0; c < kUnitColumns; ++c) {
        double v = 0;
        if (unit_col_is_number(c) && !csv_number(d[c], v))
            out.push_back("datau.csv defaults row, column " + std::to_string(c) + ": \"" + d[c] +
                          "\" is not a number");
    }
    // An empty cell takes the default, so a kind could no longer say "none" here. With "k" as the
    // default summon, kind "k" with an empty cell would summon itself.
    for (int c :
         {kColUpgradeLetter, kColSpawnAfterDeath, kColSpawnInsteadAttack, kColProtectTilesNearby}) {
        if (!d[c].empty())
            out.push_back("datau.csv defaults row, column " + std::to_string(c) + ": \"" + d[c] +
                          "\" would reach every kind that leaves the cell empty; leave it empty");
    }
    if (!known_zone(d[kColAttackZoneType]))
        out.push_back("datau.csv defaults row: zone \"" + d[kColAttackZoneType] + "\" is no shape");
    if (!known_attack_type(d[kColAttackType]))
        out.push_back("datau.csv defaults row: attack type \"" + d[kColAttackType] +
                      "\" is unknown");

    for (const auto& [key, line] : t.keys) {
        const std::string w = where(key, line);
        const auto& row = t.lines[static_cast<std::size_t>(line)];
        if (!is_single_code(key) || (known_code && !known_code(key)))
            out.push_back(w + ": the key names no unit kind");

        for (int c = 0; c < kUnitColumns; ++c) {
            // Looks at the row's own cells, not at the filled-in ones, so a bad default number is
            // reported once instead of for each kind that inherits it.
            if (!unit_col_is_number(c) || row[c].empty()) continue;
            double v = 0;
            if (!csv_number(row[c], v)) {
                out.push_back(w + ", column " + std::to_string(c) + ": \"" + row[c] +
                              "\" is not a number");
                continue;
            }
            if (is_flag_col(c) && v != 0 && v != 1)
                out.push_back(w + ", column " + std::to_string(c) + ": a flag must be 0 or 1");
            if (is_count_col(c) && v < 0)
                out.push_back(w + ", column " + std::to_string(c) + ": must not be negative");
        }
        // From here on the values include the defaults, so a row is also tested for what it
        // inherits.
        const double chance = t.number(key, kColGoldExpPrizeChance);
        if (chance < 0 || chance > 1)
            out.push_back(w + ": gold_exp_prize_chance must lie between 0 and 1");
        // The first weight must be above 0, while the secret one may be 0.
        if (t.number(key, kColWeightModifier) <= 0 || t.number(key, kColWeightSecretModifier) < 0)
            out.push_back(w + ": target weights must be positive");

        const std::string& zone = t.cell(key, kColAttackZoneType);
        if (!known_zone(zone)) out.push_back(w + ": zone \"" + zone + "\" is no shape");
        const std::string& type = t.cell(key, kColAttackType);
        if (!known_attack_type(type))
            out.push_back(w + ": attack type \"" + type + "\" is unknown");
        const std::string& protect = t.cell(key, kColProtectTilesNearby);
        if (!protect.empty() && protect != "F" && protect != "S")
            out.push_back(w + ": protect_tiles_nearby is \"" + protect +
                          "\"; only \"F\", \"S\" or empty");

        const double pref = t.number(key, kColPreferredPassability);
        const double unpref = t.number(key, kColUnpreferredPassability);
        // The casts drop any fraction, so 2.5 becomes 2 and fails the comparison. Six bits make 63
        // the largest mask. Preferred 12 with unpreferred 6 shares bit value 4 and is reported; 5
        // with 10 shares none.
        const auto ip = static_cast<long long>(pref), iu = static_cast<long long>(unpref);
        if (ip != pref || iu != unpref || ip < 0 || iu < 0 || ip > 63 || iu > 63)
            out.push_back(w + ": terrain masks must be whole numbers from 0 to 63");
        else if ((ip & iu) != 0)
            out.push_back(w + ": preferred and unpreferred terrains share the bits " +
                          std::to_string(ip & iu));

        for (int c : {kColUpgradeLetter, kColSpawnAfterDeath, kColSpawnInsteadAttack}) {
            const std::string& code = t.cell(key, c);
            if (code.empty()) continue;
            // The target needs a row of its own, even when the code is a known kind. A kind that
            // summons itself passes here and is caught by the chain walk below.
            if (!is_single_code(code) || (known_code && !known_code(code)) || !t.keys.count(code))
                out.push_back(w + ", column " + std::to_string(c) + ": \"" + code +
                              "\" names no kind with a row");
            else if (c == kColUpgradeLetter && code == key)
                out.push_back(w + ": a kind cannot be upgraded from itself");
        }
        if (!t.cell(key, kColSpawnInsteadAttack).empty() &&
            (t.number(key, kColMultiAttack) != 0 || t.number(key, kColAttackEveryone) != 0))
            out.push_back(w + ": a summoner must leave multi_attack and attack_everyone at 0");
    }

    // Summon chains must end: each record builds its summoned records in full.
    for (const auto& [key, line] : t.keys) {
        std::vector<std::string> path{key};
        std::set<std::string> seen{key};
        // Follow every branch; the chains are short, so a plain walk will do.
        struct Step {
            std::string code;
            // Position of the code in path; the starting kind is at 0.
            std::size_t depth;
        };
        std::vector<Step> todo{{key, 0}};
        bool looped = false;
        while (!todo.empty() && !looped) {
            // Copied, because pop_back destroys the element. Taking the newest step first makes
            // the walk go down one branch before the next.
            const Step s = todo.back();
            todo.pop_back();
            // Cuts off what a deeper, finished branch left behind, so path runs from the start to
            // this kind.
            path.resize(s.depth + 1);
            path[s.depth] = s.code;
            for (int c : {kColSpawnAfterDeath, kColSpawnInsteadAttack}) {
                const std::string& next = t.cell(s.code, c);
                // Codes without a row were reported above and have no further cells to follow.
                if (next.empty() || !t.keys.count(next)) continue;
                // Searches the current path, not all visited kinds. Two branches that both reach
                // "k" are fine; "a" -> "b" -> "b" is a loop.
                if (std::find(path.begin(), path.begin() + static_cast<long>(s.depth) + 1, next) !=
                    path.begin() + static_cast<long>(s.depth) + 1) {
                    std::string chain;
                    for (std::size_t i = 0; i <= s.depth; ++i) chain += "\"" + path[i] + "\" -> ";
                    out.push_back(where(key, line) + ": summon chain does not end: " + chain +
                                  "\"" + next + "\"");
                    // One message per starting kind is enough. In that example both "a" and "b"
                    // get one, since each start is walked separately.
                    looped = true;
                    break;
                }
                // Limits the path to 65 codes; anything deeper is not followed.
                if (s.depth < 64) todo.push_back({next, s.depth + 1});
            }
        }
    }
    return out;
}

std::vector<std::string> check_unit_kinds() {
    std::vector<std::string> out;
    const UnitPropertyTable& t = unit_table();
    for (std::string_view code : unit_kind_codes()) {
        if (!t.has_row(code))
            out.push_back("unit kind \"" + std::string(code) + "\" (" +
                          std::string(unit_kind_name(code)) +
                          ") has no row: it takes the defaults row, name included");
    }
    const auto convoy = convoy_kinds_by_hero();
    // A set, so a kind used by several heroes, such as "q", is built and reported once.
    std::set<std::string> convoy_codes;
    for (std::size_t hero = 1; hero < convoy.size(); ++hero)
        for (std::size_t i = 0, n = utf8::length(convoy[hero]); i < n; ++i)
            convoy_codes.insert(utf8::char_at(convoy[hero], i));
    for (const std::string& code : convoy_codes) {
        const auto u = unit_type(code);
        if (!u)
            out.push_back("convoy kind \"" + code + "\" names no unit kind");
        else if (u->road_user == 0)
            out.push_back("convoy kind \"" + code + "\" does not use the road (road_user 0)");
    }
    // The tests run in sequence and stop at the first failure, so each pair gives at most one
    // message. For faction "n", code "1" must build a unit with a nonzero boss flag and a portrait
    // name.
    for (const FactionBoss& fb : faction_bosses()) {
        const auto u = unit_type(fb.boss);
        if (!u)
            out.push_back("boss of faction \"" + std::string(fb.faction) + "\" (\"" +
                          std::string(fb.boss) + "\") names no unit kind");
        else if (u->boss == 0)
            out.push_back("boss of faction \"" + std::string(fb.faction) + "\" (\"" +
                          std::string(fb.boss) + "\") is not flagged as a boss");
        else if (u->sprite_promiser.empty())
            out.push_back("boss of faction \"" + std::string(fb.faction) + "\" (\"" +
                          std::string(fb.boss) + "\") has no thanks-screen portrait");
    }
    return out;
}

}  // namespace kv
