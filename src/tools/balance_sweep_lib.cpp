/*
 * Turns the command line into sweep options, the options into mission groups, a group and a seed
 * into one mission, and battle results into tallies and text. A caller parses first, lists the
 * groups, has make_sweep_mission() build each battle's mission, and adds every result to the tally
 * of its group and policy. Tallies hold plain sums, so the summary can merge them again by mission
 * type or by faction. No state is kept here between calls: each mission draws from a generator of
 * its own, started from the seed given.
 */
#include "tools/balance_sweep_lib.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "campaign/mission_strings.h"
#include "platform/rng.h"
#include "tools/battle_runner_lib.h"

namespace kv {

namespace {

// A non-empty pick of letters out of `allowed`, each at most once.
bool parse_letters(const std::string& flag, const std::string& value, const std::string& allowed,
                   std::string& out, std::string& error) {
    if (value.empty()) {
        error = flag + " needs at least one of " + allowed;
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (allowed.find(value[i]) == std::string::npos) {
            error = flag + " takes letters of " + allowed + ", not \"" + value + "\"";
            return false;
        }
        // find() gives the first place of the letter, so a later one is a repeat: in "SMS" the S
        // at 2 is found at 0. A repeat would put the same groups into the sweep twice.
        if (value.find(value[i]) != i) {
            error = flag + " names " + value[i] + " twice";
            return false;
        }
    }
    out = value;
    return true;
}

// Convoy members a mission risks: the run's lives, at most 2, 3 or 4 by size; none in capture.
constexpr int kStartLives = 3;
// S gives 2, M gives 3, and L gives 3 too, since the starting lives cap its 4.
int mission_convoy(const std::string& type, const std::string& size) {
    if (type == "H") return 0;
    const int most = size == "S" ? 2 : size == "M" ? 3 : 4;
    return std::min(kStartLives, most);
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

std::string sweep_usage() {
    return "usage: korvane-sweep [--runs N] [--policy end-turn|greedy|search|both] [--jobs N]\n"
           "                     [--search-width N]\n"
           "                     [--factions HFINDOU] [--tiers 123] [--sizes SML] [--types CDH]\n"
           "                     [--boss|--no-boss] [--seed BASE] [--newcomer] [--data-dir DIR]\n";
}

bool parse_sweep_args(const std::vector<std::string>& args, SweepOptions& o, std::string& error) {
    // next_flag() moves i on past the flag and its value, hence no step in the loop head. Flags
    // take effect in turn, so the last of several equal ones wins, and after a failure o may hold
    // the flags that came before it.
    for (std::size_t i = 0; i < args.size();) {
        std::string flag, value;
        if (!next_flag(args, i, {"--boss", "--no-boss", "--newcomer"},
                       {"--runs", "--policy", "--jobs", "--factions", "--tiers", "--sizes",
                        "--types", "--seed", "--search-width", "--data-dir"},
                       flag, value, error))
            return false;
        if (flag == "--newcomer") {
            o.newcomer = true;
            continue;
        }
        if (flag == "--data-dir") {
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            o.data_dir = value;
            continue;
        }
        if (flag == "--boss" || flag == "--no-boss") {
            o.boss = flag == "--boss";
            continue;
        }
        if (flag == "--runs" || flag == "--jobs") {
            // Past these a sweep would run for days or fork the machine to its knees.
            const int most = flag == "--runs" ? 100000 : 512;
            int n = 0;
            if (!parse_flag_number(value, n) || n < 1 || n > most) {
                error = flag + " must be a whole number from 1 to " + std::to_string(most) +
                        ", not \"" + value + "\"";
                return false;
            }
            (flag == "--runs" ? o.runs : o.jobs) = n;
        } else if (flag == "--policy") {
            if (value == "both") {
                o.policies = {"end-turn", "greedy"};
            } else if (value == "end-turn" || value == "greedy" || value == "search") {
                o.policies = {value};
            } else {
                error = "--policy must be end-turn, greedy, search or both, not \"" + value + "\"";
                return false;
            }
        } else if (flag == "--search-width") {
            if (!parse_search_width(value, o.search_width, error)) return false;
        } else if (flag == "--factions") {
            if (!parse_letters(flag, value, "HFINDOU", o.factions, error)) return false;
        } else if (flag == "--tiers") {
            if (!parse_letters(flag, value, "123", o.tiers, error)) return false;
        } else if (flag == "--sizes") {
            if (!parse_letters(flag, value, "SML", o.sizes, error)) return false;
        } else if (flag == "--types") {
            if (!parse_letters(flag, value, "CDH", o.types, error)) return false;
        } else if (flag == "--seed") {
            std::uint64_t s = 0;
            if (!parse_flag_number(value, s)) {
                error = "--seed must be a whole number, not \"" + value + "\"";
                return false;
            }
            o.seed = s;
        }
    }
    return true;
}

// Groups follow the order of the letters as typed: factions HF, tiers 12, size S and type C give
// H1, H2, F1, F2, and the boss makes a fifth. main() numbers its tasks by this order, and the
// faction table prints in it.
std::vector<SweepGroup> sweep_groups(const SweepOptions& o) {
    std::vector<SweepGroup> out;
    for (const char f : o.factions) {
        for (const char t : o.tiers) {
            for (const char s : o.sizes) {
                for (const char y : o.types) {
                    out.push_back(
                        {std::string(1, f), t - '0', std::string(1, s), std::string(1, y)});
                }
            }
        }
    }
    // The lower-case h keeps the boss apart from faction H, so it gets a row of its own in the
    // faction table.
    if (o.boss) out.push_back({"h", 3, "B", "B"});
    return out;
}

// The tables hold extra chests, one entry for each number drawn: M has 2 chests for one number of
// three and 1 otherwise, L has 2 for two of three. Only M and L outside types H and B draw a
// number, and that shifts what the same generator gives to the map made afterwards.
int mission_chests(const std::string& type, const std::string& size, Rng& rng) {
    if (type == "H") return size == "S" ? 2 : size == "M" ? 3 : 4;
    if (type == "B") return 2;
    static constexpr int kMedium[] = {0, 0, 1}, kLarge[] = {0, 1, 1};
    if (size == "M") return 1 + kMedium[rng.irandom_range(0, 2)];
    if (size == "L") return 1 + kLarge[rng.irandom_range(0, 2)];
    return 1;
}

MissionArgs make_sweep_mission(const SweepGroup& g, bool newcomer, std::uint64_t seed) {
    // One generator serves all the draws below, so adding, dropping or moving one changes the
    // mission a seed stands for and breaks comparison with earlier sweeps.
    Rng rng(seed);
    EnemyStringInputs in;
    in.battles_completed_total = newcomer ? 0 : 20;
    MissionArgs m;
    m.mission_type = g.type;
    if (g.boss()) {
        // The act's boss node against the "h" boss: its fixed army on its own board, with
        // every life at stake.
        in.campaign_faction = "h";
        m.enemies = make_enemies_string("H3", "B", 0, in, rng);
        m.map = "RNDB44432";
        m.difficulty = 3;
        m.convoy = kStartLives;
        m.chests = mission_chests("B", "B", rng);
        return m;
    }
    // The mission maker's order of draws: enemies, chests, terrain.
    const std::string code = g.faction + std::to_string(g.tier);
    m.enemies = make_enemies_string(code, g.type, 0, in, rng);
    m.chests = mission_chests(g.type, g.size, rng);
    m.map = make_map_string(code, g.size, g.type, rng);
    m.difficulty = g.tier;
    m.convoy = mission_convoy(g.type, g.size);
    return m;
}

// Keeps runs equal to finished + unfinished + errors. Turns and lives are summed for finished
// battles only, as a battle cut off at the turn limit has no true length.
void SweepTally::add(const SweepBattle& b) {
    ++runs;
    if (b.status == 0) {
        ++finished;
        won += b.victory ? 1 : 0;
        turns += b.turns;
        lives_lost += b.lives_lost;
    } else if (b.status == 1) {
        ++unfinished;
    } else {
        ++errors;
    }
}

// Adds sums and counts, never means, so a merged tally weighs every battle alike: one battle of 10
// turns and four with 80 in all give a mean of 18, not the 15 halfway between 10 and 20.
void SweepTally::add(const SweepTally& t) {
    runs += t.runs;
    won += t.won;
    finished += t.finished;
    unfinished += t.unfinished;
    errors += t.errors;
    turns += t.turns;
    lives_lost += t.lives_lost;
}

double SweepTally::mean_turns() const {
    return finished ? static_cast<double>(turns) / finished : 0.0;
}

double SweepTally::mean_lives_lost() const {
    return finished ? static_cast<double>(lives_lost) / finished : 0.0;
}

// An unfinished battle counts as played but not won, while errors are left out: 6 won, 8 finished,
// 2 unfinished and 1 error give 60.0.
double SweepTally::win_percent() const {
    const int played = finished + unfinished;
    return played ? 100.0 * won / played : 0.0;
}

std::string sweep_group_json(const SweepGroup& g, const std::string& policy, const SweepTally& t) {
    // A group without one finished battle has no means: null, not a made-up 0.
    auto mean = [&](double v) { return t.finished ? fixed(v, 2) : std::string("null"); };
    // Nothing is escaped, which holds as long as groups and policies come from the fixed letters
    // and words that parse_sweep_args() accepts.
    return "{\"faction\":\"" + g.faction + "\",\"tier\":" + std::to_string(g.tier) +
           ",\"size\":\"" + g.size + "\",\"type\":\"" + g.type + "\",\"policy\":\"" + policy +
           "\",\"runs\":" + std::to_string(t.runs) + ",\"won\":" + std::to_string(t.won) +
           ",\"unfinished\":" + std::to_string(t.unfinished) +
           ",\"mean_turns\":" + mean(t.mean_turns()) +
           ",\"mean_lives_lost\":" + mean(t.mean_lives_lost()) +
           ",\"errors\":" + std::to_string(t.errors) + "}";
}

namespace {

// One table: a row per key in order of first appearance, a column per policy.
std::string summary_block(const std::string& title, const std::string& key_head,
                          const std::vector<std::string>& keys,
                          const std::vector<std::vector<SweepTally>>& rows,
                          const std::vector<std::string>& policies) {
    std::string s = title + "\n" + key_head;
    char buf[128];
    for (const std::string& p : policies) {
        // Each heading is 30 characters wide, the same as the cell printed per tally below, so the
        // columns line up; change both formats together.
        std::snprintf(buf, sizeof buf, " | %10s %11s %4s", p.c_str(), "won/played", "unf");
        s += buf;
    }
    s += "\n";
    for (std::size_t r = 0; r < keys.size(); ++r) {
        s += keys[r];
        for (const SweepTally& t : rows[r]) {
            std::snprintf(buf, sizeof buf, " | %9.1f%% %5d/%-5d %4d", t.win_percent(), t.won,
                          t.finished + t.unfinished, t.unfinished);
            s += buf;
        }
        s += "\n";
    }
    return s;
}

}  // namespace

std::string sweep_summary(const std::vector<SweepGroup>& groups,
                          const std::vector<std::string>& policies,
                          const std::vector<std::vector<SweepTally>>& tallies) {
    const std::size_t np = policies.size();
    std::vector<std::string> by_mission_keys, by_faction_keys;
    std::vector<std::vector<SweepTally>> by_mission, by_faction;
    // Finds the row of the key or adds an empty one, then adds the tallies policy by policy. keys
    // and rows grow together, so one index serves both.
    auto add_to = [&](std::vector<std::string>& keys, std::vector<std::vector<SweepTally>>& rows,
                      const std::string& key, const std::vector<SweepTally>& t) {
        auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) {
            keys.push_back(key);
            rows.emplace_back(np);
            it = keys.end() - 1;
        }
        auto& row = rows[static_cast<std::size_t>(it - keys.begin())];
        for (std::size_t p = 0; p < np && p < t.size(); ++p) row[p].add(t[p]);
    };
    SweepTally all;
    for (std::size_t g = 0; g < groups.size() && g < tallies.size(); ++g) {
        const SweepGroup& gr = groups[g];
        char key[32];
        // The padding fixes the places rank() reads: the type at 0 and the size at 5. It also
        // makes the key as wide as the heading "type size".
        std::snprintf(key, sizeof key, "%-4s %-4s", gr.type.c_str(), gr.size.c_str());
        add_to(by_mission_keys, by_mission, key, tallies[g]);
        std::snprintf(key, sizeof key, "%-7s %-4d", gr.faction.c_str(), gr.tier);
        add_to(by_faction_keys, by_faction, key, tallies[g]);
        // Each battle enters both tables but the total only once, here.
        for (const SweepTally& t : tallies[g]) all.add(t);
    }
    // Missions by type, then size, as the campaign lists them.
    auto rank = [&](std::size_t r) {
        // A type counts 8 and the sizes 0 to 3, so every size of one type comes before the next
        // type: C with L is 2, D with M is 9, H with S is 16.
        const std::string& k = by_mission_keys[r];
        return std::string("CDHB").find(k[0]) * 8 + std::string("SMLB").find(k[5]);
    };
    std::vector<std::size_t> order(by_mission_keys.size());
    for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    std::vector<std::string> sorted_keys;
    std::vector<std::vector<SweepTally>> sorted_rows;
    for (const std::size_t r : order) {
        sorted_keys.push_back(by_mission_keys[r]);
        sorted_rows.push_back(by_mission[r]);
    }
    std::string s = summary_block("Win % by mission type and size (all factions and tiers)",
                                  "type size", sorted_keys, sorted_rows, policies);
    s += "\n";
    s += summary_block("Win % by faction and tier (all types and sizes)", "faction tier",
                       by_faction_keys, by_faction, policies);
    s += "\nbattles: " + std::to_string(all.runs) + ", finished " + std::to_string(all.finished) +
         ", unfinished " + std::to_string(all.unfinished) + ", errors " +
         std::to_string(all.errors) + "\n";
    return s;
}

}  // namespace kv
