/*
 * Builds the enemy's plan as one string per turn. make_deploy_modes picks a table of modes by
 * mission, board and difficulty; make_deploy_units then gives the mode slots unit codes, first
 * from the distinct units and then at random from the reserve, the two lists that split_enemies
 * produces. Chest turns, spell cooldowns and tuning thresholds are worked out separately. Random
 * choices draw from the caller's Rng, so the order of calls affects the result.
 */
#include "battle/enemy/battle_plan.h"

#include <algorithm>

#include "platform/rng.h"
#include "platform/utf8.h"

namespace kv {

namespace {

using Table = std::vector<std::string>;

// Only lengthens: the added turns are empty strings, which have no slots and so deploy nobody.
Table padded(Table t, std::size_t length) {
    if (t.size() < length) t.resize(length);
    return t;
}

// The index is the turn and each character is one slot: "331" at index 1 asks for three units on
// turn 1, in modes 3, 3 and 1. Convoy tables go by road length, the others by grid height.
Table base_table(const ModePlanInput& in) {
    switch (in.mission_type) {
        case 'D':
            if (in.grid_height < 8) return padded({"3210", "331", "21", "11"}, 13);
            if (in.grid_height == 8) return padded({"43210", "31", "32", "31", "221", "1"}, 13);
            return padded({"443210", "31", "32", "21", "21", "21", "222", "11"}, 17);
        case 'H':
            if (in.grid_height < 8) return padded({"2211"}, 13);
            if (in.grid_height == 8) return padded({"332211"}, 17);
            return padded({"44332211"}, 21);
        default:  // convoy; a boss mission takes its own table below
            if (in.road_length < 8) return padded({"3210", "1", "21", "11"}, 13);
            if (in.road_length == 8) return padded({"33210", "1", "31", "1", "21", "11"}, 13);
            return padded({"43210", "31", "21", "31", "21", "32", "21", "11"}, 17);
    }
}

Table easy_table(int grid_height, bool veteran) {
    if (grid_height < 8) {
        return padded(veteran ? Table{"4321", "2", "22", "1"} : Table{"332", "3", "22", "1"}, 13);
    }
    if (grid_height == 8) {
        return padded(veteran ? Table{"3321", "2", "41", "1", "31", "11"}
                              : Table{"4321", "3", "22", "2", "22", "1"},
                      13);
    }
    return padded(veteran ? Table{"3321", "31", "32", "31", "21", "21", "22", "1"}
                          : Table{"4321", "32", "32", "32", "22", "22", "22", "1"},
                  17);
}

Table boss_table(const std::string& faction, int difficulty) {
    // The clamp keeps the index d - 1 inside the three rows, whatever difficulty comes in.
    const int d = std::clamp(difficulty, 1, 3);
    static const Table kA[3] = {{"5", "3", "2", "2", "2", "2", "2", "2", "2", "1"},
                                {"54", "2", "22", "2", "2", "1", "2", "1", "2", "1"},
                                {"43", "2", "21", "1", "31", "1", "2", "21", "1", "1"}};
    static const Table kB[3] = {{"54", "3", "2", "2", "2", "2", "2", "2", "2", "1"},
                                {"43", "2", "21", "1", "2", "1", "2", "1", "2", "1"},
                                {"542", "3", "21", "1", "32", "1", "2", "21", "1", "1"}};
    static const Table kH[3] = {{"432", "2", "3", "2", "32", "1", "2", "21", "2", "1"},
                                {"5432", "2", "2", "2", "321", "1", "2", "21", "2", "1"},
                                {"54432", "2", "2", "2", "221", "1", "1", "21", "2", "1"}};
    static const Table kOther[3] = {{"543", "2", "2", "2", "2", "2", "2", "2", "2", "1"},
                                    {"5532", "2", "21", "1", "2", "1", "2", "1", "2", "1"},
                                    {"55432", "2", "21", "1", "32", "1", "2", "21", "1", "1"}};
    const Table* t = kOther;
    // Case matters here: "H" takes kA while "h" takes kH.
    if (faction == "N" || faction == "n" || faction == "H" || faction == "U") {
        t = kA;
    } else if (faction == "O" || faction == "o" || faction == "F") {
        t = kB;
    } else if (faction == "h") {
        t = kH;
    }
    return padded(t[d - 1], 17);
}

std::string from_codes(const std::u32string& s) {
    return utf8::encode(s);
}

}  // namespace

std::vector<std::string> make_deploy_modes(const ModePlanInput& in) {
    Table t;
    if (in.tutorial) {
        t = padded({"", "1", "1"}, 12);
    } else {
        t = base_table(in);
        if (in.total_diffic == 1 && in.mission_type != 'H') {
            t = easy_table(in.grid_height, in.battles_completed_total >= 3);
        }
        // Replaces the table whole, so a boss mission keeps its own even when total_diffic is 1.
        if (in.mission_type == 'B') t = boss_table(in.campaign_faction, in.difficulty);
        // The extra slots go on top of whichever table was chosen: an 'H' mission's "2211" becomes
        // "221112", and other missions get one more mode 1 unit on turns 0 and 3. Each table is
        // padded to at least 13 turns, so t[3] exists.
        if (in.total_diffic >= 3) {
            if (in.mission_type == 'H') {
                t[0] += "12";
            } else {
                t[3] += "1";
                t[0] += "1";
            }
        }
    }
    t.resize(t.size() + kDeployPlanTail);
    return t;
}

// The first of each code goes to first_deploy in its order of appearance, repeats to the reserve:
// "aabca" gives "abc" and "aa".
EnemySplit split_enemies(const std::u32string& enemies) {
    EnemySplit s;
    for (char32_t c : enemies) {
        if (s.first_deploy.find(c) == std::u32string::npos) {
            s.first_deploy.push_back(c);
        } else {
            s.reserve.push_back(c);
        }
    }
    return s;
}

// `reserve` is used up in place, and the caller sees what is left. With modes {"32", "1"} and
// first_deploy "ab", turn 0 gets "ab" without a random draw and turn 1 draws from the reserve.
// When the reserve runs dry it is refilled from `base`. If both are empty, the turn's string ends
// up shorter than its modes.
std::vector<std::string> make_deploy_units(const std::vector<std::string>& modes,
                                           std::u32string first_deploy, std::u32string& reserve,
                                           const std::u32string& base, Rng& rng) {
    std::vector<std::string> units(modes.size());
    std::size_t next_first = 0;
    for (std::size_t t = 0; t < modes.size(); ++t) {
        std::u32string turn;
        for (std::size_t k = 0; k < modes[t].size(); ++k) {
            if (next_first < first_deploy.size()) {
                turn.push_back(first_deploy[next_first++]);
                continue;
            }
            if (reserve.empty()) reserve = base;
            if (reserve.empty()) continue;  // distinct codes only: this slot gets nobody
            // The range includes both ends, hence the - 1.
            const auto i = static_cast<std::size_t>(
                rng.irandom_range(0, static_cast<std::int64_t>(reserve.size()) - 1));
            turn.push_back(reserve[i]);
            reserve.erase(i, 1);
        }
        units[t] = from_codes(turn);
    }
    return units;
}

std::vector<std::string> tutorial_deploy_units() {
    std::vector<std::string> u = {"", "r", "k"};
    u.resize(12);
    return u;
}

// Gives one turn per chest, in chest order, except that chests after the third get none outside
// the tutorial and 'H' missions; the result can then be shorter than `chests`.
std::vector<int> make_chest_turns(int chests, char mission_type, bool tutorial, int grid_height,
                                  int road_length, Rng& rng) {
    std::vector<int> turns;
    auto pick = [&rng](std::initializer_list<int> options) {
        const std::vector<int> v(options);
        return v[static_cast<std::size_t>(
            rng.irandom_range(0, static_cast<std::int64_t>(v.size()) - 1))];
    };
    for (int i = 0; i < chests; ++i) {
        if (tutorial) {
            turns.push_back(2);
        } else if (mission_type == 'H') {
            turns.push_back(0);
        } else if (i >= 3) {
            continue;  // only the first three chests of a mission have a turn
        } else if (mission_type == 'B') {
            if (i == 0) turns.push_back(pick({2, 3, 4}));
            if (i == 1) turns.push_back(pick({road_length - 3, road_length - 4}));
            if (i == 2) turns.push_back(5);
        } else if (grid_height > 8) {
            if (i == 0) turns.push_back(pick({2, 3, 4}));
            // The repeated option doubles its chance: at height 9 the turn is 6 two times in three
            // and 5 otherwise.
            if (i == 1) turns.push_back(pick({grid_height - 3, grid_height - 3, grid_height - 4}));
            if (i == 2) turns.push_back(5);
        } else if (grid_height == 8) {
            if (i == 0) turns.push_back(pick({2, 3, 3}));
            if (i == 1) turns.push_back(grid_height - 3);
            if (i == 2) turns.push_back(4);
        } else {
            // Small boards use no random draw: the first three chests get turns 2, 3 and 4.
            turns.push_back(2 + i);
        }
    }
    return turns;
}

// One digit per spell, so values must stay within 0 to 9: a start of 5 with a decrease of 2 gives
// '3', and 1 with 2 stops at '0'.
std::string make_spell_cooldowns(const std::vector<int>& start_cooldowns, int decrease) {
    std::string cd;
    for (int sc : start_cooldowns)
        cd.push_back(static_cast<char>('0' + std::clamp(sc - decrease, 0, 9)));
    return cd;
}

// Takes one off each digit and leaves zeros alone: "302" becomes "201".
std::string lower_spell_cooldowns(const std::string& cd) {
    std::string out = cd;
    for (char& c : out) {
        if (c > '0' && c <= '9') --c;
    }
    return out;
}

AiTuneThresholds ai_tune_thresholds(int difficulty, int total_diffic) {
    AiTuneThresholds t;
    if (difficulty <= 1) {
        t = {2, 0};
    } else if (difficulty == 2) {
        t = {3, 0};
    } else {
        t = {3, 1};
    }
    // Shifts the base values set by difficulty: 1 or less lowers only max_dangers_for_hard, 2
    // changes nothing, and 3 or more raises both.
    if (total_diffic <= 1) {
        t.max_dangers_for_hard -= 1;
    } else if (total_diffic >= 3) {
        t.min_dangers_for_easy += 1;
        t.max_dangers_for_hard += 1;
    }
    return t;
}

}  // namespace kv
