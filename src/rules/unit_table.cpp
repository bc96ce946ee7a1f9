#include "rules/unit_table.h"

#include <algorithm>
#include <cmath>

#include "platform/csv.h"
#include "platform/files.h"
#include "platform/log.h"
#include "rules/code_string.h"

namespace kv {
namespace {

constexpr std::size_t kMaxSummonRecords = 64;

// What the game can draw and play of each count: a battle makes one token, mark or hit point per
// unit of these, so a value past its range would make a battle allocate or run without end.
// The ranges stand well clear of any value a design would use.
struct CountRange {
    int col;
    double lo, hi;
    bool whole;
};
constexpr CountRange kCountRanges[] = {
    {kColMoveSpeed, 0, 10, true},     {kColMagicArmor, 0, 5, true},
    {kColExtraHp, 0, 9, true},        {kColManaForFrag, 0, 10, true},
    {kColSparkForFrag, 0, 10, true},  {kColManaForKill, 0, 10, true},
    {kColSparkForKill, 0, 10, true},  {kColManacost, 0, 30, true},
    {kColExpForKill, 0, 1000, true},  {kColJumpWeight, 0, 1000, false},
    {kColJumpHeight, 0, 1000, false}, {kColGoldPrice, 0, 100000, true},
};

}  // namespace

std::optional<std::pair<double, double>> unit_count_range(int col) {
    for (const CountRange& r : kCountRanges)
        if (r.col == col) return std::pair{r.lo, r.hi};
    return std::nullopt;
}

// The table has no quoting: a cell is whatever lies between two ';'.
std::vector<std::string> unit_table_split_cells(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t p = line.find(';', start);
        if (p == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            return cells;
        }
        cells.emplace_back(line.substr(start, p - start));
        start = p + 1;
    }
}

// Lines up to the first empty one; line ends "\n" or "\r\n".
std::vector<std::string_view> unit_table_lines(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t p = text.find('\n', start);
        const bool last = p == std::string_view::npos;
        if (last) p = text.size();
        std::string_view line = text.substr(start, p - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;
        lines.push_back(line);
        if (last) break;
        start = p + 1;
    }
    return lines;
}

bool unit_col_is_number(int col) {
    return (col >= kColIsRangedForAmbush && col <= kColUnpreferredPassability) ||
           (col >= kColSpawnPreferences && col <= kColGoldPrice);
}

void UnitPropertyTable::clear() {
    lines_.clear();
    keys_.clear();
    width_ = 0;
}

std::optional<std::string> UnitPropertyTable::load_file(const std::string& path) {
    const auto text = read_file(path);
    if (!text) {
        clear();
        return "Cannot read the unit property table \"" + path + "\"";
    }
    return load_text(*text, path);
}

std::optional<std::string> UnitPropertyTable::load_text(std::string_view text,
                                                        std::string_view file_name) {
    clear();
    const std::string file(file_name);
    const auto raw = unit_table_lines(text);
    if (raw.size() <= static_cast<std::size_t>(kDefaultsLine))
        return "The unit property table \"" + file + "\" is incomplete: it needs a header, " +
               "a second line and the defaults row, and has " + std::to_string(raw.size()) +
               " line(s)";

    const int width = static_cast<int>(unit_table_split_cells(raw[0]).size());
    if (width < kUnitColumns)
        return "The unit property table \"" + file + "\" has " + std::to_string(width) +
               " columns in its header; " + std::to_string(kUnitColumns) + " are needed";

    // Columns past the last one read are dropped as each line is read: a hostile file with a
    // very wide header must not cost width x lines of memory.
    const int kept = std::min(width, kUnitColumns);
    std::vector<Line> lines;
    std::unordered_map<std::string, int> keys;
    lines.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        Line line;
        line.cells = unit_table_split_cells(raw[i]);
        // A short line reads as if its missing cells were empty; extra cells are ignored.
        line.cells.resize(static_cast<std::size_t>(kept));
        line.cells.shrink_to_fit();
        line.nums.resize(static_cast<std::size_t>(kept));
        for (int c = 0; c < kept; ++c) {
            double v = 0;
            if (csv_number(line.cells[c], v)) line.nums[c] = v;
        }
        if (!line.cells[0].empty()) keys[line.cells[0]] = static_cast<int>(i);
        lines.push_back(std::move(line));
    }

    const Line& defaults = lines[kDefaultsLine];
    for (int c = 0; c < kUnitColumns; ++c) {
        if (unit_col_is_number(c) && !defaults.nums[c])
            return "The unit property table \"" + file + "\": the defaults row (line 3) has \"" +
                   defaults.cells[c] + "\" in column " + std::to_string(c) +
                   ", which should be a number";
    }
    // Only the winning line of each key is ever read; report its bad numbers once, here. The
    // header and the line after it hold column titles, not values.
    for (const auto& [key, index] : keys) {
        if (index <= kDefaultsLine) continue;
        const Line& line = lines[static_cast<std::size_t>(index)];
        for (int c = 0; c < kUnitColumns; ++c) {
            if (unit_col_is_number(c) && !line.cells[c].empty() && !line.nums[c])
                log_warn(file + ": row \"" + key + "\" (line " + std::to_string(index + 1) +
                         "), column " + std::to_string(c) + ": \"" + line.cells[c] +
                         "\" is not a number; the defaults row's value is used");
        }
    }

    // Counts outside what the game can play refuse the table: the defaults row and the winning
    // line of every key, each value as it stands in the file.
    auto out_of_range = [&](int index, const std::string& key) -> std::optional<std::string> {
        const Line& line = lines[static_cast<std::size_t>(index)];
        for (const CountRange& r : kCountRanges) {
            const auto& v = line.nums[static_cast<std::size_t>(r.col)];
            if (!v) continue;
            if (*v >= r.lo && *v <= r.hi &&
                (!r.whole || *v == std::trunc(*v)))
                continue;
            return "The unit property table \"" + file + "\": " + key + " (line " +
                   std::to_string(index + 1) + "), column " + std::to_string(r.col) + " \"" +
                   lines[0].cells[static_cast<std::size_t>(r.col)] + "\" holds " + csv_number_text(*v) +
                   "; it must be " + (r.whole ? "a whole number " : "") + "from " +
                   csv_number_text(r.lo) + " to " + csv_number_text(r.hi);
        }
        return std::nullopt;
    };
    if (auto bad = out_of_range(kDefaultsLine, "the defaults row")) return bad;
    std::vector<std::pair<std::string, int>> ordered(keys.begin(), keys.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [key, index] : ordered) {
        if (index <= kDefaultsLine) continue;
        if (auto bad = out_of_range(index, "row \"" + key + "\"")) return bad;
    }

    lines_ = std::move(lines);
    keys_ = std::move(keys);
    width_ = kept;

    // Summons build their summoned kinds in full, so a chain that comes back to a kind would
    // never finish. Every single-code text of columns 7 and 8 may name a kind.
    if (auto bad = check_summon_chains()) {
        clear();
        return "The unit property table \"" + file + "\": " + *bad;
    }
    for (const auto& [key, index] : keys_) {
        if (!prop_string(key, kColSpawnInsteadAttack).empty() &&
            (prop(key, kColMultiAttack) != 0 || prop(key, kColAttackEveryone) != 0))
            log_warn(file + ": row \"" + key + "\" summons and also attacks many at once; " +
                     "it attacks as a multi attacker");
    }
    return std::nullopt;
}

std::optional<std::string> UnitPropertyTable::check_summon_chains() const {
    // Iterative depth-first search: a long chain in a bad file must not exhaust the stack.
    enum State : char { kNew, kOpen, kDone };
    std::unordered_map<std::string, State> state;
    // Records one build of a kind makes, its summons' summons included. Two summon columns
    // per kind could otherwise grow a build exponentially along a chain.
    std::unordered_map<std::string, std::size_t> records;
    auto next_codes = [&](const std::string& code) {
        std::vector<std::string> out;
        for (int col : {kColSpawnAfterDeath, kColSpawnInsteadAttack}) {
            std::string s = prop_string(code, col);
            if (is_single_code(s)) out.push_back(std::move(s));
        }
        return out;
    };
    std::vector<std::string> roots;
    for (const auto& [key, index] : keys_)
        if (is_single_code(key)) roots.push_back(key);
    std::sort(roots.begin(), roots.end());  // the same file always reports the same loop

    for (const std::string& root : roots) {
        if (state[root] != kNew) continue;
        struct Frame {
            std::string code;
            std::vector<std::string> next;
            std::size_t i = 0;
        };
        std::vector<Frame> path;
        state[root] = kOpen;
        path.push_back({root, next_codes(root)});
        while (!path.empty()) {
            Frame& f = path.back();
            if (f.i == f.next.size()) {
                std::size_t n = 1;
                for (const std::string& c : f.next) n += std::min(records[c], kMaxSummonRecords);
                if (n > kMaxSummonRecords)
                    return "the summons of \"" + f.code + "\" would build more than " +
                           std::to_string(kMaxSummonRecords) + " records";
                records[f.code] = n;
                state[f.code] = kDone;
                path.pop_back();
                continue;
            }
            const std::string code = f.next[f.i++];
            State& s = state[code];
            if (s == kOpen) {
                std::string chain;
                bool on = false;
                for (const Frame& p : path) {
                    if (p.code == code) on = true;
                    if (on) chain += "\"" + p.code + "\" -> ";
                }
                return "summon chain loops: " + chain + "\"" + code + "\"";
            }
            if (s == kNew) {
                s = kOpen;
                path.push_back({code, next_codes(code)});
            }
        }
    }
    return std::nullopt;
}

const UnitPropertyTable::Line* UnitPropertyTable::row_of(std::string_view code) const {
    const auto it = keys_.find(std::string(code));
    if (it == keys_.end()) return nullptr;
    return &lines_[static_cast<std::size_t>(it->second)];
}

UnitPropertyTable::Row UnitPropertyTable::row(std::string_view code) const {
    Row r;
    r.table_ = this;
    r.row_ = row_of(code);
    return r;
}

double UnitPropertyTable::Row::num(int col) const {
    const UnitPropertyTable& t = *table_;
    if (t.lines_.empty() || col < 0 || col >= t.width_) return 0;
    if (row_ && row_->nums[col]) return *row_->nums[col];
    const auto& d = t.lines_[kDefaultsLine].nums[col];
    return d ? *d : 0;
}

std::string UnitPropertyTable::Row::text(int col) const {
    const UnitPropertyTable& t = *table_;
    if (t.lines_.empty() || col < 0 || col >= t.width_) return {};
    if (row_ && !row_->cells[col].empty()) return row_->cells[col];
    return t.lines_[kDefaultsLine].cells[col];
}

double UnitPropertyTable::prop(std::string_view code, int col) const {
    return row(code).num(col);
}

std::string UnitPropertyTable::prop_string(std::string_view code, int col) const {
    return row(code).text(col);
}

std::vector<std::string> UnitPropertyTable::keys() const {
    std::vector<std::pair<int, std::string>> v;
    for (const auto& [key, index] : keys_) v.emplace_back(index, key);
    std::sort(v.begin(), v.end());
    std::vector<std::string> out;
    for (auto& [index, key] : v) out.push_back(std::move(key));
    return out;
}

UnitPropertyTable& unit_table() {
    static UnitPropertyTable t;
    return t;
}

std::optional<std::string> init_units_properties() {
    return unit_table().load_file(data_path("datau.csv"));
}

double unit_prop(std::string_view code, int col) {
    return unit_table().prop(code, col);
}

std::string unit_prop_string(std::string_view code, int col) {
    return unit_table().prop_string(code, col);
}

}  // namespace kv
