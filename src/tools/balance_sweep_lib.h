#pragma once
// The balance sweep (korvane-sweep): many headless battles of missions made as the campaign
// makes them, counted per group of faction, tier, size and type. This is everything of it but
// the processes: the flags, the groups, the mission of one battle and the report.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/controller/battle_setup.h"

namespace kv {

class Rng;

struct SweepOptions {
    int runs = 40;  // battles per group and policy
    std::vector<std::string> policies{"end-turn", "greedy"};
    int search_width = 8;  // the search player's breadth
    int jobs = 0;  // worker processes; 0 = one per processor
    std::string factions = "HFINDOU";
    std::string tiers = "123";
    std::string sizes = "SML";
    std::string types = "CDH";
    bool boss = true;  // also the act's boss battle against the "h" boss
    std::uint64_t seed = 1;
    bool newcomer = false;  // a player with no battle completed instead of 20
    std::string data_dir;   // another data folder (a retuned table); empty = the game's own
};

// Parses the flags (without the program name), "--flag value" or "--flag=value". False with a
// one-line message naming the bad flag.
bool parse_sweep_args(const std::vector<std::string>& args, SweepOptions& out, std::string& error);
std::string sweep_usage();

struct SweepGroup {
    std::string faction;  // "H" .. "U"; "h" for the boss
    int tier = 1;
    std::string size;  // "S", "M", "L"; "B" for the boss
    std::string type;  // "C", "D", "H"; "B" for the boss
    bool boss() const { return type == "B"; }
};

// Every group the options ask for: faction, then tier, size and type, in the order given;
// the boss group last.
std::vector<SweepGroup> sweep_groups(const SweepOptions& o);

// Chests of a convoy, defence or capture mission by size, drawn as the mission maker draws.
int mission_chests(const std::string& type, const std::string& size, Rng& rng);

// The mission of one battle of a group, drawn from `seed` alone.
MissionArgs make_sweep_mission(const SweepGroup& g, bool newcomer, std::uint64_t seed);

// What one battle came to. status: run_battle's exit status (0 played out, 1 not finished,
// 2 could not start); -1 when its worker died before reporting it.
struct SweepBattle {
    int status = -1;
    bool victory = false;
    int turns = 0;
    int lives_lost = 0;
};

struct SweepTally {
    int runs = 0;
    int won = 0;
    int finished = 0;
    int unfinished = 0;
    int errors = 0;            // could not start, or lost with its worker
    long long turns = 0;       // over finished battles
    long long lives_lost = 0;  // over finished battles
    void add(const SweepBattle& b);
    void add(const SweepTally& t);
    double mean_turns() const;
    double mean_lives_lost() const;
    double win_percent() const;  // of the battles that were played
};

// The JSON line of one group and policy (without the newline).
std::string sweep_group_json(const SweepGroup& g, const std::string& policy, const SweepTally& t);

// The summary for people: win % by type x size x policy, and by faction x tier x policy.
// tallies[g][p]: group g of `groups`, policy p of `policies`.
std::string sweep_summary(const std::vector<SweepGroup>& groups,
                          const std::vector<std::string>& policies,
                          const std::vector<std::vector<SweepTally>>& tallies);

}  // namespace kv
