#pragma once
// The missions of a road map's nodes: what kind of battle, against whom, on what ground, for
// which prizes and with how many chests. Prizes are drawn again for every node not yet done
// whenever a node is completed, with the run as it stands then (lives, mana cap, owned
// spells, unlock lists).
//
// The generators take what they read of the run as MissionInputs and draw from the given
// generator; the program-wide forms read the run, the progress and the catalogue.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/controller/battle_setup.h"
#include "shell/saves/records.h"

namespace kv {

class Rng;
struct KatkaSave;

// Item classes of a prize.
inline constexpr int prize_unit = 0;
inline constexpr int prize_tile = 1;
inline constexpr int prize_spell = 2;
inline constexpr int prize_gold = 4;
inline constexpr int prize_expa = 5;
inline constexpr int prize_life = 6;

struct MissionInputs {
    int battles_completed_total = 0;
    int campaign_diffic = 1;  // the act
    std::string campaign_faction = "I";
    int hero_active = 1;
    int pref_prize = 0;
    int zoloto_total = 3;
    int mana_limit = 6;
    std::string spells_inventory, spells_available;  // spells the run owns
    // The active hero's entries of the progress's unlock lists.
    std::string units_unlocked, units_unlocked_high_priority;
    std::string spells_unlocked, spells_unlocked_high_priority;
    std::string units_all_unlockable, spells_all_unlockable;
    std::string tile_types_full_list = "PFSML";
    // A unit kind's exp_for_kill and a spell kind's manacost; none for a code of no kind.
    std::function<std::optional<int>(const std::string&)> unit_exp;
    std::function<std::optional<int>(const std::string&)> spell_cost;
};

// The inputs as the program-wide run, progress and code lists hold them now, with lookups
// into the catalogue (each kind built once per inputs, not once per try).
MissionInputs mission_inputs_from_run();

// A mission's tier: its difficulty digit brought into 1..3 (1 when there is no digit).
int mission_tier(std::string_view difficulty);
// The tier plus 1 for size "M" and 2 for "L".
int final_difficulty(std::string_view difficulty, std::string_view size);

// The mission type of a node of `size`, eased by battles completed plus the newbie meter.
std::string draw_mission_type(std::string_view size, int newbie, int battles_completed_total,
                              Rng& rng);

// The class of one item prize (0, 1, 2, 4, 5 or 6).
int draw_prize_class(const MissionInputs& in, Rng& rng);

// The value of an item prize of class `cls` on a mission of `size` and final difficulty `fd`.
// `redraw`: the prizes are drawn again, which narrows the spell window at final difficulty 5.
// None when no pool holds a code (the prize is then left out) or the class holds nothing.
std::optional<NumOrText> draw_prize_value(int cls, std::string_view size, int fd, bool redraw,
                                          const MissionInputs& in, Rng& rng);

// A mission's prize list, in its order: gold, the item prizes (a tile twice), experience.
// Empty for a capture mission.
std::vector<PrizeRecord> draw_mission_prizes(std::string_view mission_type, std::string_view size,
                                             int fd, bool redraw, const MissionInputs& in,
                                             Rng& rng);

// A new mission. `code`: a faction letter and the tier digit; `size` "S", "M", "L" or "B".
Mission create_mission(std::string_view code, std::string_view size, int newbie,
                       const MissionInputs& in, Rng& rng);
Mission create_mission(std::string_view code = "R1", std::string_view size = "M", int newbie = 0);

// Draws the prizes of every node not done and not a capture mission again. Each old list is
// emptied in place before the new one takes its place.
void campaign_adjust_prizes(std::vector<CampaignNode>& campaign, const MissionInputs& in, Rng& rng);
void campaign_adjust_prizes();

// Convoy members a node's battle puts at stake: the lives, at most 2, 3 or 4 by size (3 for
// another size), none in a capture mission and every life in a boss battle.
int convoy_at_stake(const Mission& m, int zoloto_total);

// The battle of the run's node `id`: its strings, its prizes, type, difficulty, convoy and
// chests. None for an index the road map does not hold.
std::optional<MissionArgs> battle_mission_for_node(const KatkaSave& k, int id);

// A prize as the battle reads it, and back.
Prize battle_prize(const PrizeRecord& p);

}  // namespace kv
