/*
 * Builds the missions of road map nodes and turns a stored node into the arguments of its battle.
 * create_mission draws a type first, since enemies, prizes, chests and terrain all depend on it,
 * and then those parts in a fixed order from one generator, so the same inputs and seed repeat the
 * same mission. The prize code reads the run through a MissionInputs snapshot, and
 * campaign_adjust_prizes feeds a newer snapshot through the same path to replace the prizes of
 * open nodes. battle_mission_for_node draws nothing: it copies the stored strings and converts
 * prizes, tier and convoy for the battle.
 */
#include "campaign/missions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "campaign/mission_strings.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/kinds/constants.h"
#include "rules/spell.h"
#include "rules/unit.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {

namespace {

// Both ends of irandom_range count, hence N - 1. An entry listed several times is that much
// likelier, which callers use as weights; N must be at least 1.
template <std::size_t N>
int pick(const std::array<int, N>& a, Rng& rng) {
    return a[static_cast<std::size_t>(rng.irandom_range(0, static_cast<std::int64_t>(N) - 1))];
}

// A uniform code of a code string; "" only for an empty string.
std::string pick_code(std::string_view pool, Rng& rng) {
    // Counts codes, not bytes, so a code of several bytes is drawn whole.
    const std::size_t n = utf8::length(pool);
    // Without this the range below would be 0..-1.
    if (n == 0) return "";
    return utf8::char_at(
        pool, static_cast<std::size_t>(rng.irandom_range(0, static_cast<std::int64_t>(n) - 1)));
}

// 5 x a uniform integer in lo..hi.
int fives(Rng& rng, int lo, int hi) {
    return 5 * static_cast<int>(rng.irandom_range(lo, hi));
}

// Changes only an ASCII a..z in the first byte; a tier digit or a multi-byte letter passes through
// as it is.
std::string upper_first(std::string_view code) {
    std::string s(code);
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// The unit prize's pool, chosen once: the hero's high-priority list with chance 1/3 while it
// holds anything, else with chance 1/5 the hero's list followed by every unlockable kind,
// else the hero's list. An empty pool (a damaged save) falls back to every unlockable kind.
std::string unit_pool(const MissionInputs& in, Rng& rng) {
    std::string pool;
    // The emptiness test comes first, so a hero without a high-priority list spends no draw here.
    // With one, the chances are 1/3 for that list, 2/15 for the joined list and 8/15 for the
    // hero's own.
    if (!in.units_unlocked_high_priority.empty() && rng.irandom_range(1, 3) == 1) {
        pool = in.units_unlocked_high_priority;
    } else if (rng.irandom_range(1, 5) == 1) {
        // A code found in both lists stands in the pool twice and is twice as likely.
        pool = in.units_unlocked + in.units_all_unlockable;
    } else {
        pool = in.units_unlocked;
    }
    if (pool.empty()) pool = in.units_all_unlockable;
    return pool;
}

// The same rule for spells, chosen afresh on every try, without the spells the run owns. The
// three pools are filtered once per draw, not once per try.
struct SpellPools {
    // A reference, not a copy: the inputs must outlive this object, as they do inside draw_spell.
    const MissionInputs& in;
    std::optional<std::u32string> pools[3];

    // Pool 0 is the high-priority list, 1 the joined list, 2 the hero's own. The optional tells a
    // pool not built yet from one that filtering left empty, so an empty result is not built
    // again. The returned reference holds as long as this object.
    const std::u32string& filtered(int which) {
        std::optional<std::u32string>& p = pools[which];
        if (p) return *p;
        std::string pool = which == 0   ? in.spells_unlocked_high_priority
                           : which == 1 ? in.spells_unlocked + in.spells_all_unlockable
                                        : in.spells_unlocked;
        // The fallback is taken before owned spells are removed. A pool whose spells are all owned
        // therefore stays empty, and draw_spell spends a try on it.
        if (pool.empty()) pool = in.spells_all_unlockable;
        const std::u32string owned = utf8::decode(in.spells_inventory + in.spells_available);
        p.emplace();
        for (const char32_t c : utf8::decode(pool)) {
            if (owned.find(c) == std::u32string::npos) p->push_back(c);
        }
        return *p;
    }
    const std::u32string& draw(Rng& rng) {
        if (!in.spells_unlocked_high_priority.empty() && rng.irandom_range(1, 3) == 1)
            return filtered(0);
        if (rng.irandom_range(1, 5) == 1) return filtered(1);
        return filtered(2);
    }
};

// Calling an empty std::function throws; here a missing lookup reads as an unknown code, so no try
// fits the window and the caller ends at its fallback.
std::optional<int> lookup(const std::function<std::optional<int>(const std::string&)>& f,
                          const std::string& code) {
    return f ? f(code) : std::nullopt;
}

// Draws a unit whose exp_for_kill lies in the window of fd, for example 2..4 at fd 3. The pool is
// chosen once and all 100 tries use it. fd must be 1..5, since it indexes the tables;
// draw_prize_value clamps it.
std::string draw_unit(int fd, const MissionInputs& in, Rng& rng) {
    static constexpr int kLo[] = {1, 1, 2, 3, 4};
    static constexpr int kHi[] = {2, 3, 4, 5, 5};
    const int lo = kLo[fd - 1], hi = kHi[fd - 1];
    const std::u32string pool = utf8::decode(unit_pool(in, rng));
    if (pool.empty()) return "";
    auto any = [&] {
        return utf8::encode(pool[static_cast<std::size_t>(
            rng.irandom_range(0, static_cast<std::int64_t>(pool.size()) - 1))]);
    };
    for (int i = 0; i < 100; ++i) {
        const std::string c = any();
        const std::optional<int> e = lookup(in.unit_exp, c);
        if (e && *e >= lo && *e <= hi) return c;
    }
    // No try fitted the window: any code of the pool is taken, so a pool that holds something
    // always yields a prize.
    return any();
}

// Draws a spell the run doesn't own, with a cost in the window of fd and at most one above the
// mana cap. With fd 3 and a cap of 4 the window is 3..5. With fd 5 and a cap of 2 it would be
// 4..3, which nothing fits, so the fallback decides. fd must be 1..5 here too.
std::string draw_spell(int fd, bool redraw, const MissionInputs& in, Rng& rng) {
    static constexpr int kLo[] = {1, 1, 3, 3, 4};
    static constexpr int kHi[] = {4, 5, 7, 8, 99};
    int lo = kLo[fd - 1];
    if (fd == 5 && redraw) lo = 5;
    // A mana cap far below zero from a damaged save only empties the window.
    const int hi = static_cast<int>(
        std::min<long long>(kHi[fd - 1], static_cast<long long>(in.mana_limit) + 1));
    SpellPools pools{in, {}};
    for (int i = 0; i < 100; ++i) {
        const std::u32string& pool = pools.draw(rng);
        // Goes on instead of giving up, because the next try may choose another pool.
        if (pool.empty()) continue;
        const std::string c = utf8::encode(pool[static_cast<std::size_t>(
            rng.irandom_range(0, static_cast<std::int64_t>(pool.size()) - 1))]);
        const std::optional<int> cost = lookup(in.spell_cost, c);
        if (cost && *cost >= lo && *cost <= hi) return c;
    }
    // The fallback ignores both the window and ownership, so it can give a spell the run already
    // has. It is "" only when the list of unlockable spells is empty.
    return pick_code(in.spells_all_unlockable, rng);
}

// The class is stored as a number; battle_prize later rounds it into text.
PrizeRecord reward(int cls, NumOrText value) {
    return PrizeRecord{"reward", static_cast<double>(cls), std::move(value), 0};
}

// A cache of one catalogue lookup: the kinds are data, so one build per code is enough.
template <class Build>
std::function<std::optional<int>(const std::string&)> cached(Build build) {
    // Held by shared_ptr so that copies of the returned function, and of the MissionInputs holding
    // it, fill one cache. Codes of no kind are cached as well, as an empty optional.
    auto cache = std::make_shared<std::unordered_map<std::string, std::optional<int>>>();
    return [cache, build](const std::string& code) -> std::optional<int> {
        const auto it = cache->find(code);
        if (it != cache->end()) return it->second;
        const std::optional<int> v = build(code);
        cache->emplace(code, v);
        return v;
    };
}

}  // namespace

// Takes a snapshot: later changes to the run or the progress don't reach the strings and numbers
// copied here, so take a new one after the run changes.
MissionInputs mission_inputs_from_run() {
    const KatkaSave& k = katka();
    const GlobalSave& g = global_progress();
    const Constants& c = constants();
    MissionInputs in;
    in.battles_completed_total = g.battles_completed_total;
    in.campaign_diffic = k.campaign_diffic;
    in.campaign_faction = k.campaign_faction;
    in.hero_active = k.hero_active;
    in.pref_prize = k.pref_prize;
    in.zoloto_total = k.zoloto_total;
    in.mana_limit = k.mana_limit;
    in.spells_inventory = k.spells_inventory;
    in.spells_available = k.spells_available;
    // A hero number the lists do not hold (a damaged save) reads the lists of no hero.
    const auto h = static_cast<std::size_t>(
        k.hero_active >= 0 && k.hero_active < hero_slots ? k.hero_active : 0);
    in.units_unlocked = g.units_unlocked[h];
    in.units_unlocked_high_priority = g.units_unlocked_high_priority[h];
    in.spells_unlocked = g.spells_unlocked[h];
    in.spells_unlocked_high_priority = g.spells_unlocked_high_priority[h];
    in.units_all_unlockable = c.units_all_unlockable;
    in.spells_all_unlockable = c.spells_all_unlockable;
    // An empty catalogue list leaves the default of MissionInputs in place.
    if (!c.tile_types_full_list.empty()) {
        in.tile_types_full_list.clear();
        for (const std::string& t : c.tile_types_full_list) in.tile_types_full_list += t;
    }
    in.unit_exp = cached([](const std::string& code) -> std::optional<int> {
        const std::optional<Unit> u = unit_type(code);
        if (!u) return std::nullopt;
        return u->exp_for_kill;
    });
    in.spell_cost = cached([](const std::string& code) -> std::optional<int> {
        const std::optional<Spell> s = spell_type(code);
        if (!s) return std::nullopt;
        return s->manacost;
    });
    return in;
}

// Looks at the first byte only: "2" gives 2, "7" gives 3, and "", "0" or a letter give 1.
int mission_tier(std::string_view difficulty) {
    if (!difficulty.empty() && difficulty[0] >= '1' && difficulty[0] <= '9') {
        return std::min(3, difficulty[0] - '0');
    }
    return 1;
}

// The result is 1..5, the range the prize tables are indexed by: tier 3 on "L" gives 5. "S", "B"
// and unknown sizes add nothing.
int final_difficulty(std::string_view difficulty, std::string_view size) {
    int d = mission_tier(difficulty);
    if (size == "M") d += 1;
    if (size == "L") d += 2;
    return d;
}

// The sum of battles and newbie meter decides: below 3 gives "C", 3..5 "D" or "C", 6..7 "D" or
// "H", and from 8 on the weighted table, with "C" 1/2, "D" 1/3 and "H" 1/6. Two battles and a
// meter of 3 make 5, so "H" can't come up yet.
std::string draw_mission_type(std::string_view size, int newbie, int battles_completed_total,
                              Rng& rng) {
    if (size == "B") return "B";
    static constexpr std::array<const char*, 6> kAll{"D", "D", "H", "C", "C", "C"};
    // Drawn even when the sum below replaces it. Skipping it for low sums would shift the later
    // draws of the same seed.
    std::string type = kAll[static_cast<std::size_t>(rng.irandom_range(0, 5))];
    // Wide sums must not wrap into "experienced".
    const long long s = static_cast<long long>(battles_completed_total) + newbie;
    if (s < 3) {
        type = "C";
    } else if (s < 6) {
        type = rng.irandom_range(0, 1) == 0 ? "D" : "C";
    } else if (s < 8) {
        type = rng.irandom_range(0, 1) == 0 ? "D" : "H";
    }
    return type;
}

// Fills five places independently from four candidates, then picks one place. The favoured class
// has one candidate in four, or two in four when it is itself spell, unit or tile.
int draw_prize_class(const MissionInputs& in, Rng& rng) {
    const std::array<int, 4> candidates{in.pref_prize, prize_spell, prize_unit, prize_tile};
    std::array<int, 5> p{};
    for (int& x : p) x = pick(candidates, rng);
    // Returns before the life places are set, so the number of lives has no effect for this hero.
    if (in.hero_active == 8) return p[0];
    // A life takes two of the five places at one life left (chance 2/5) and one at two left (1/5).
    // At other counts it can only come as the favoured class.
    const std::array<int, 5> slots{in.zoloto_total == 1 ? prize_life : p[0], p[1],
                                   in.zoloto_total == 1 || in.zoloto_total == 2 ? prize_life : p[2],
                                   p[3], p[4]};
    int cls = pick(slots, rng);
    // A unit is drawn again from three classes, so only a favoured class of prize_unit can still
    // give one.
    if (in.hero_active == 11 && cls == prize_unit) {
        cls = pick(std::array<int, 3>{in.pref_prize, prize_spell, prize_tile}, rng);
    }
    return cls;
}

std::optional<NumOrText> draw_prize_value(int cls, std::string_view size, int fd, bool redraw,
                                          const MissionInputs& in, Rng& rng) {
    // The unit and spell tables have five entries and are read at fd - 1.
    fd = std::clamp(fd, 1, 5);
    switch (cls) {
        case prize_gold:
            // Amounts are multiples of 5: 30, 35 or 40 here. A size that is not "S", "L" or "B"
            // takes the range at the end of the case.
            if (size == "S") return static_cast<double>(fives(rng, 6, 8));
            if (size == "L") return static_cast<double>(fives(rng, 10, 14));
            if (size == "B") return 100.0;
            return static_cast<double>(fives(rng, 8, 10));
        case prize_expa:
            if (size == "S") return static_cast<double>(fives(rng, 8, 12));
            if (size == "L") return static_cast<double>(fives(rng, 16, 24));
            // 250, 500 or 750 by act; the clamp keeps a strange act number within that.
            if (size == "B") return 250.0 * std::clamp(in.campaign_diffic, 1, 3);
            return static_cast<double>(fives(rng, 12, 18));
        case prize_unit: {
            std::string c = draw_unit(fd, in, rng);
            if (c.empty()) return std::nullopt;
            return c;
        }
        case prize_tile: {
            std::string c = pick_code(in.tile_types_full_list, rng);
            if (c.empty()) c = pick_code("PFSML", rng);
            return c;
        }
        case prize_spell: {
            std::string c = draw_spell(fd, redraw, in, rng);
            if (c.empty()) return std::nullopt;
            return c;
        }
        case prize_life:
            // An empty text, not an empty optional: the prize exists and has no value to carry. An
            // empty optional would make draw_mission_prizes drop it.
            return std::string();
        default:
            // A favoured class no prize can hold (a damaged save) gives nothing.
            return std::nullopt;
    }
}

std::vector<PrizeRecord> draw_mission_prizes(std::string_view mission_type, std::string_view size,
                                             int fd, bool redraw, const MissionInputs& in,
                                             Rng& rng) {
    std::vector<PrizeRecord> out;
    // Returns before any draw, so a capture mission leaves the generator untouched here.
    if (mission_type == "H") return out;
    const bool boss = mission_type == "B";
    const int act = in.campaign_diffic;

    int gold = 0;
    if (boss) {
        // Boss prizes depend on the act alone: act 1 gives 250 experience, act 2 gives 200 gold
        // and two items, act 3 gives 1000 experience.
        gold = act == 2 ? 200 : 0;
    } else if (size == "S") {
        gold = fives(rng, 6, 8);
    } else if (size == "M") {
        gold = fives(rng, 8, 10);
    } else if (size == "L") {
        gold = fives(rng, 10, 14);
    }
    if (gold > 0) out.push_back(reward(prize_gold, static_cast<double>(gold)));

    int items = 1;
    if (boss) {
        items = act == 2 ? 2 : 0;
    } else if (size == "L") {
        // A second item has a chance of 1/6.
        items = pick(std::array<int, 6>{1, 1, 1, 1, 1, 2}, rng);
    }
    for (int i = 0; i < items; ++i) {
        const int cls = draw_prize_class(in, rng);
        std::optional<NumOrText> v = draw_prize_value(cls, size, fd, redraw, in, rng);
        if (!v) {
            log_warn("mission prize of class " + std::to_string(cls) +
                     " left out: nothing to draw it from");
            // The item is not drawn again, so the list just becomes shorter.
            continue;
        }
        // This copy must come before the next line, which moves the value away.
        if (cls == prize_tile) out.push_back(reward(cls, *v));  // two tiles
        out.push_back(reward(cls, std::move(*v)));
    }

    int xp = 0;
    if (boss) {
        xp = act == 1 ? 250 : act == 3 ? 1000 : 0;
    } else if (size == "S") {
        xp = fives(rng, 8, 10);
    } else if (size == "M") {
        xp = fives(rng, 11, 15);
    } else if (size == "L") {
        xp = fives(rng, 16, 20);
    }
    if (xp > 0) out.push_back(reward(prize_expa, static_cast<double>(xp)));
    return out;
}

// The order of these steps is the order of draws, so moving one changes what a seed gives. Type
// must precede enemies, prizes, chests and terrain, and difficulty must precede prizes. For "R2"
// on "L" the stored difficulty is "2" and fd is 2 + 2 = 4.
Mission create_mission(std::string_view code, std::string_view size, int newbie,
                       const MissionInputs& in, Rng& rng) {
    Mission m;
    m.size = std::string(size);
    m.mission_type = draw_mission_type(size, newbie, in.battles_completed_total, rng);
    const EnemyStringInputs enemies{in.battles_completed_total, in.campaign_faction};
    m.enemy = make_enemies_string(upper_first(code), m.mission_type, newbie, enemies, rng);
    m.difficulty = utf8::char_at(code, 1);
    const int fd = final_difficulty(m.difficulty, m.size);
    m.prize = draw_mission_prizes(m.mission_type, m.size, fd, false, in, rng);
    m.chests = katka_chests_for(m.mission_type, m.size, rng);
    // Gets the code as given, unlike the enemy call, because the map generator distinguishes
    // letter case.
    m.terrain = make_map_string(code, m.size, m.mission_type, rng);
    return m;
}

Mission create_mission(std::string_view code, std::string_view size, int newbie) {
    return create_mission(code, size, newbie, mission_inputs_from_run(), rng_rules());
}

// Only the prize list changes; type, size, enemies, terrain and chests stay. All nodes share one
// set of inputs, and with it the lookup caches.
void campaign_adjust_prizes(std::vector<CampaignNode>& campaign, const MissionInputs& in,
                            Rng& rng) {
    for (CampaignNode& n : campaign) {
        if (n.done != 0 || n.mission.mission_type == "H") continue;
        const int fd = final_difficulty(n.mission.difficulty, n.mission.size);
        n.mission.prize.clear();
        n.mission.prize =
            draw_mission_prizes(n.mission.mission_type, n.mission.size, fd, true, in, rng);
    }
}

void campaign_adjust_prizes() {
    campaign_adjust_prizes(katka().campaign, mission_inputs_from_run(), rng_rules());
}

// A positive limit from the constants wins over the built-in number. With a limit of 2, three
// lives stake 2 and one life stakes 1; a negative count of lives is read as 0.
int convoy_at_stake(const Mission& m, int zoloto_total) {
    const int lives = std::max(0, zoloto_total);
    if (m.mission_type == "H") return 0;
    if (m.mission_type == "B") return lives;
    const Constants& c = constants();
    int cap = 3;
    if (m.size == "S") cap = c.zoloto_max_qty_on_mission_s > 0 ? c.zoloto_max_qty_on_mission_s : 2;
    if (m.size == "M") cap = c.zoloto_max_qty_on_mission_m > 0 ? c.zoloto_max_qty_on_mission_m : 3;
    if (m.size == "L") cap = c.zoloto_max_qty_on_mission_l > 0 ? c.zoloto_max_qty_on_mission_l : 4;
    return std::min(lives, cap);
}

Prize battle_prize(const PrizeRecord& p) {
    Prize out;
    out.container_id = p.container_id;
    out.shown = p.shown;
    // A numeric class becomes whole-number text, 2.0 giving "2"; a class already stored as text
    // passes unchanged.
    if (const double* id = std::get_if<double>(&p.prize_id)) {
        out.prize_id = std::to_string(static_cast<int>(std::lround(*id)));
    } else {
        out.prize_id = std::get<std::string>(p.prize_id);
    }
    if (const double* v = std::get_if<double>(&p.value)) {
        out.value = std::isfinite(*v) ? *v : 0;
    } else {
        // A kind's code travels as its code point; the empty value of a life as 0.
        const std::string& s = std::get<std::string>(p.value);
        // The tile "P" becomes 80, its code point. Text of more than one code also gives 0.
        out.value = utf8::length(s) == 1 ? static_cast<double>(utf8::at(s, 0)) : 0;
    }
    return out;
}

// Reads the road map and lives from `k`, not from the program-wide run, though the convoy limits
// still come from the constants.
std::optional<MissionArgs> battle_mission_for_node(const KatkaSave& k, int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= k.campaign.size()) return std::nullopt;
    const Mission& m = k.campaign[static_cast<std::size_t>(id)].mission;
    MissionArgs a;
    a.map = m.terrain;
    a.enemies = m.enemy;
    a.prizes.clear();
    for (const PrizeRecord& p : m.prize) a.prizes.push_back(battle_prize(p));
    a.mission_type = m.mission_type;
    // The plain tier 1..3, without the size bonus used for prizes.
    a.difficulty = mission_tier(m.difficulty);
    // Worked out from the lives at the time of the call, not stored with the mission.
    a.convoy = convoy_at_stake(m, k.zoloto_total);
    a.chests = m.chests;
    return a;
}

}  // namespace kv
