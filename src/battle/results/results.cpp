/*
 * Settles a finished battle into the campaign run: outcome and lost lives first, then
 * achievements, prizes, experience and statistics, and last the next campaign step. settle_battle
 * drives this and changes the RunTally in place, partly through the prize helpers. The order
 * counts, because prize odds and the end of the run both depend on the lives left at that moment.
 * Random choices draw from the one Rng passed in, so an added or moved draw shifts those after it.
 * Each call pays and counts again, so it belongs once after each battle.
 */
#include "battle/results/results.h"

#include <algorithm>
#include <array>

#include "battle/controller/battle_setup.h"
#include "battle/units/o_unit.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/services.h"
#include "rules/spell.h"
#include "rules/unit.h"

namespace kv {

namespace {

// A negative quantity is raised to 0 before the cast, which would otherwise make it huge. Pool
// entries beyond the starting quantity do not count for victory, lives or prizes.
std::size_t convoy_count(const BattleState& b) {
    return std::min(b.zoloto_pool.size(),
                    static_cast<std::size_t>(std::max(0, b.zoloto_qty_on_mission_start)));
}

// Removes the first occurrence of one code from a code string.
void remove_once(std::string& s, const std::string& code) {
    const std::size_t i = utf8::find(s, code);
    if (i != utf8::npos) s = utf8::erase(s, i);
}

bool contains(const std::string& s, const std::string& code) {
    return !code.empty() && utf8::find(s, code) != utf8::npos;
}

// A uniform pick among the code points of a string ("" when it is empty).
std::string pick(const std::string& pool, Rng& rng) {
    // Counts code points, not bytes, since codes may be non-ASCII. The bound passed to irandom is
    // inclusive, hence n - 1. A code that occurs twice in the pool is twice as likely.
    const std::size_t n = utf8::length(pool);
    if (n == 0) return "";
    return utf8::char_at(pool, static_cast<std::size_t>(rng.irandom(static_cast<int>(n) - 1)));
}

// Repeated values act as weights: {0, 1, 1} gives 1 two times in three.
template <std::size_t N>
int pick(const std::array<int, N>& a, Rng& rng) {
    return a[static_cast<std::size_t>(rng.irandom(static_cast<std::int64_t>(N) - 1))];
}

// Raises the balance and the earned total together; changing money alone would leave the two out
// of step.
void gain_gold(RunTally& run, int n) {
    run.money += n;
    run.earned_gold += n;
}

void gain_xp(RunTally& run, int n) {
    run.expa += n;
    run.earned_xp += n;
}

// A code without a known unit kind is worth 0.
int kill_exp_of(const std::string& code) {
    const auto u = unit_type(code);
    return u ? u->exp_for_kill : 0;
}

PrizeSlot empty_slot(const char* container) {
    return PrizeSlot{container, "empty", "", 0, 0};
}

// A mission prize record: a unit, tile or spell prize names its code by its code point in
// `value`; a gold or experience prize without an amount (0 or less) takes the default draw.
PrizeSlot grant_mission_prize(const Prize& p, RunTally& run, Rng& rng) {
    PrizeSlot s{"reward", p.prize_id, "", 0, p.shown};
    const auto code_of = [&p] {
        // Only values from 1 to 0x10FFFF can be code points; 65 gives "A". Anything else gives an
        // empty code, and the branches below then add nothing to the run.
        return p.value > 0 && p.value < 0x110000 ? utf8::encode(static_cast<char32_t>(p.value))
                                                 : std::string();
    };
    if (p.prize_id == "0") {
        s.code = code_of();
        if (!s.code.empty()) {
            run.units_inventory += s.code;
            // Takes one occurrence off the priority list, so a unit just granted loses that extra
            // chance in later draws.
            remove_once(run.units_unlocked_high_priority, s.code);
        }
    } else if (p.prize_id == "1") {
        s.code = code_of();
        if (!s.code.empty()) run.tiles_inventory += s.code;
    } else if (p.prize_id == "2") {
        s.code = code_of();
        if (!s.code.empty()) {
            run.spells_inventory += s.code;
            remove_once(run.spells_unlocked_high_priority, s.code);
        }
    } else if (p.prize_id == "4" || p.prize_id == "5") {
        // The default draw pays in steps of 5: a draw of 8 gives 40, a draw of 12 gives 60.
        s.amount = p.value > 0 ? static_cast<int>(p.value)
                               : 5 * static_cast<int>(rng.irandom_range(8, 12));
        if (p.prize_id == "4") {
            gain_gold(run, s.amount);
        } else {
            gain_xp(run, s.amount);
        }
    } else if (p.prize_id == "6") {
        ++run.zoloto_total;
    }
    return s;
}

// A non-empty priority list is used two times in three; otherwise an even draw decides whether the
// wider unlockable list is added. The pool is chosen once and kept for all tries.
std::string draw_unit(int level, RunTally& run, Rng& rng) {
    std::string pool;
    const std::array<int, 3> hp_draw{0, 1, 1};
    if (!run.units_unlocked_high_priority.empty() && pick(hp_draw, rng) == 1) {
        pool = run.units_unlocked_high_priority;
    } else if (rng.irandom(1) == 1) {
        pool = run.units_unlocked + run.units_all_unlockable;
    } else {
        pool = run.units_unlocked;
    }
    static constexpr int kLo[] = {1, 1, 2, 3, 4};
    static constexpr int kHi[] = {2, 3, 4, 5, 5};
    // Needs a level from 1 to 5, as chest_level returns. Level 3 accepts units worth 2 to 4
    // experience.
    const int lo = kLo[level - 1], hi = kHi[level - 1];
    // The limit on tries ends the search when no unit in the pool fits; the last line then takes
    // one of any worth. An empty pool gives "".
    for (int i = 0; i < 100; ++i) {
        const std::string c = pick(pool, rng);
        if (c.empty()) break;
        const int e = kill_exp_of(c);
        if (e >= lo && e <= hi) return c;
    }
    return pick(pool, rng);
}

// Unlike draw_unit, this chooses the pool anew on every try, so a pool with nothing suitable does
// not decide the result.
std::string draw_spell(int level, RunTally& run, Rng& rng) {
    static constexpr int kLo[] = {1, 1, 3, 3, 5};
    static constexpr int kHi[] = {4, 5, 7, 8, 99};
    const int lo = kLo[level - 1];
    // Caps the cost at one above the mana limit. At level 5 a limit of 6 accepts costs 5 to 7; a
    // limit of 3 gives 5 to 4, an empty range, and the fallback decides.
    const int hi = std::min(kHi[level - 1], run.mana_limit + 1);
    const std::array<int, 3> hp_draw{0, 1, 1};
    for (int i = 0; i < 100; ++i) {
        std::string pool;
        if (!run.spells_unlocked_high_priority.empty() && pick(hp_draw, rng) == 1) {
            pool = run.spells_unlocked_high_priority;
        } else if (rng.irandom(1) == 1) {
            pool = run.spells_unlocked + run.spells_all_unlockable;
        } else {
            pool = run.spells_unlocked;
        }
        // Keeps only spells the run does not already hold in either list.
        std::string fresh;
        for (std::size_t k = 0; k < utf8::length(pool); ++k) {
            const std::string c = utf8::char_at(pool, k);
            if (!contains(run.spells_inventory, c) && !contains(run.spells_available, c)) {
                fresh += c;
            }
        }
        // Goes on to the next try, because another pool may still offer something new.
        if (fresh.empty()) continue;
        const std::string c = pick(fresh, rng);
        const auto s = spell_type(c);
        if (s && s->manacost >= lo && s->manacost <= hi) return c;
    }
    // The fallback checks neither cost nor ownership, so it can return a spell the run already
    // holds.
    return pick(run.spells_all_unlockable, rng);
}

}  // namespace

// Missions of type 'H' count as won whatever happened to the convoy. In others a single convoy
// member with status "E" is enough, even if the rest were lost.
bool battle_won(const BattleState& b) {
    if (b.mission_type == 'H') return true;
    const std::size_t n = convoy_count(b);
    for (std::size_t i = 0; i < n; ++i) {
        if (b.zoloto_pool[i].status == "E") return true;
    }
    return false;
}

int battle_lives_lost(const BattleState& b) {
    int lost = 0;
    const std::size_t n = convoy_count(b);
    for (std::size_t i = 0; i < n; ++i) lost += b.zoloto_pool[i].status == "K";
    return lost;
}

// Returns 1 to 5, the range the draw tables are indexed by. Difficulty 3 on size 'L' gives 3 + 2 =
// 5; letters other than 'M' and 'L' add nothing.
int chest_level(const ResultNode& node) {
    int d = std::clamp(node.difficulty, 1, 3);
    if (node.size == 'M') d += 1;
    if (node.size == 'L') d += 2;
    return d;
}

// Draws the prize type, then its content, and books it on the run at once. A type that yields no
// code returns an empty slot before the run is changed.
PrizeSlot draw_chest_prize(const ResultNode& node, RunTally& run, Rng& rng) {
    const int level = chest_level(node);
    const std::array<int, 6> candidates{run.pref_prize, 4, 4, 5, 2, 0};
    std::array<int, 5> p{};
    // Five types are drawn in advance with replacement; 4 fills two of the six places and so is
    // twice as likely as a single entry.
    for (int& x : p) x = pick(candidates, rng);
    int type = p[0];
    if (run.hero_active != 8) {
        // Few lives left raise the odds of type 6, an extra life. With 1 life the first two of
        // five entries become 6; with 2 or 3 lives only the second does. Hero 8 skips this and
        // keeps the first draw.
        const std::array<int, 5> entries{run.zoloto_total == 1 ? 6 : p[0],
                                         run.zoloto_total >= 1 && run.zoloto_total <= 3 ? 6 : p[1],
                                         p[2], p[3], p[4]};
        type = pick(entries, rng);
        // Hero 11 gets no units from chests: type 0 is redrawn as gold two times in three,
        // otherwise experience.
        if (run.hero_active == 11 && type == 0) type = pick(std::array<int, 3>{4, 4, 5}, rng);
    }
    PrizeSlot s{"chest", std::to_string(type), "", 0, 0};
    switch (type) {
        case 0:
            s.code = draw_unit(level, run, rng);
            if (s.code.empty()) return empty_slot("chest");
            run.units_inventory += s.code;
            remove_once(run.units_unlocked_high_priority, s.code);
            break;
        // Type 1 is in none of the fixed lists above, so it can come only from pref_prize.
        case 1:
            s.code = pick(run.tile_types_full_list, rng);
            if (s.code.empty()) return empty_slot("chest");
            run.tiles_inventory += s.code;
            break;
        case 2:
            s.code = draw_spell(level, run, rng);
            if (s.code.empty()) return empty_slot("chest");
            run.spells_inventory += s.code;
            remove_once(run.spells_unlocked_high_priority, s.code);
            break;
        case 6:
            ++run.zoloto_total;
            break;
        case 4:
            // Pays 100, or 120 one time in five.
            s.amount = 100 + pick(std::array<int, 5>{0, 0, 0, 0, 20}, rng);
            gain_gold(run, s.amount);
            break;
        case 5:
            // A draw of 20 at campaign_diffic 2 pays 100 + 30 = 130.
            s.amount = 5 * static_cast<int>(rng.irandom_range(17, 21)) + 15 * run.campaign_diffic;
            gain_xp(run, s.amount);
            break;
        default:
            // A preferred prize type the chest cannot hold gives nothing rather than garbage.
            return empty_slot("chest");
    }
    return s;
}

// A static inside the function is built on first use, so it can be assigned even while other
// files' globals are still being initialised. It starts empty, and calling an empty std::function
// throws, so test it first.
std::function<void(o_game&)>& battle_results_default() {
    static std::function<void(o_game&)> f;
    return f;
}

BattleResults settle_battle(const BattleState& b, const ResultNode& node, RunTally& run,
                            CampaignSteps& campaign, Rng& rng) {
    BattleResults r;
    r.lives_lost = battle_lives_lost(b);
    // Lives come off before any prize is drawn. A life won below can therefore still save the run:
    // with 2 lives and 2 lost the total is 0, and a type 6 prize brings it back to 1 before the
    // end-of-run test.
    run.zoloto_total = std::max(0, run.zoloto_total - r.lives_lost);
    r.victory = battle_won(b);
    ++run.battles_completed_total;

    // Store client: only while it is ready.
    const Services& sv = services();
    // The function pointer is tested before the call, so a missing store client simply counts as
    // not ready.
    const bool store_ready = sv.steam_api && sv.steam_api() == 2;
    if (store_ready) {
        if (run.battles_completed_total >= 5) unlock_achievement("ach_5battles");
        if (run.battles_completed_total >= 20) unlock_achievement("ach_20battles");
        if (node.tutorial) {
            unlock_achievement("ach_fin_tutor");
            if (!r.victory) unlock_achievement("ach_lost_tutor");
        } else if (r.victory) {
            unlock_achievement("ach_win_battle");
            for (const o_cell* c : b.board.all_cells) {
                if (c->unit && c->unit->side == 2 && c->unit->type.letter == "Й") {
                    unlock_achievement("ach_spare_cutie");
                    break;
                }
            }
            if (node.last) {
                ++run.bossfights_completed_total;
                unlock_achievement("ach_win_bossfight");
                // Reads campaign_diffic before the victory branch near the end raises it.
                if (run.campaign_diffic == 3) unlock_achievement("ach_win_campaign");
                static const char* kHero[] = {"",
                                              "ach_alfred_boss",
                                              "ach_brev_boss",
                                              "ach_brev2_boss",
                                              "ach_oggri_boss",
                                              "ach_tosha_boss",
                                              "ach_timeless_boss",
                                              "ach_carl_boss",
                                              "ach_alma_boss",
                                              "ach_nyxira_boss",
                                              "ach_elegrom_boss",
                                              "ach_drago_boss"};
                // The range test protects the index; entry 0 of the table only fills the place of
                // a hero number that does not exist.
                if (run.hero_active >= 1 && run.hero_active <= 11) {
                    unlock_achievement(kHero[run.hero_active]);
                }
                static const std::pair<const char*, const char*> kFaction[] = {
                    {"I", "ach_devil_beaten"},    {"i", "ach_demon_beaten"},
                    {"H", "ach_king_beaten"},     {"F", "ach_trent_beaten"},
                    {"O", "ach_orcs_beaten"},     {"o", "ach_orcs2_beaten"},
                    {"U", "ach_brakhold_beaten"}, {"h", "ach_drago_beaten"},
                    {"D", "ach_machine_beaten"},  {"N", "ach_lich_beaten"},
                    {"n", "ach_zombie_beaten"}};
                // Letters are case-sensitive, so "I" and "i" are different factions. This has to
                // run before choose_boss replaces campaign_faction.
                for (const auto& [f, id] : kFaction) {
                    if (run.campaign_faction == f) unlock_achievement(id);
                }
            }
        }
        // Looks at the run before this battle's prizes are added and before start_unitpool is
        // replaced, and applies to lost battles too.
        if (run.hero_active == 11) {
            bool dragon = false;
            for (const char* c : {"α", "β", "γ", "δ", "ε"}) {
                dragon =
                    dragon || contains(run.start_unitpool, c) || contains(run.units_inventory, c);
            }
            if (!dragon) unlock_achievement("ach_drago_lost");
        }
        // The leaderboard upload is the results phase's, once these counts are settled.
    }

    play_sound(r.victory ? Sound("snd_victory") : Sound("snd_lose"));

    // Mission rewards need a victory. Chests further down depend only on their own status, so they
    // can pay after a defeat.
    if (r.victory) {
        for (const Prize& p : b.current_mission_reward) {
            r.prizes.push_back(grant_mission_prize(p, run, rng));
        }
    }
    const std::size_t n = convoy_count(b);
    for (std::size_t i = 0; i < n; ++i) {
        const Zoloto& z = b.zoloto_pool[i];
        if (z.status != "E") {
            // A member that brings nothing still gets a slot, which keeps one prize entry per
            // convoy member.
            r.prizes.push_back(empty_slot("telega"));
            continue;
        }
        const auto kind = unit_type(z.type);
        // The chance is that of experience, not gold: 0.3 gives gold about seven times in ten.
        // Unknown kinds use an even split.
        const double chance = kind ? kind->gold_exp_prize_chance : 0.5;
        if (rng.random01() > chance) {
            const int gold = static_cast<int>(rng.irandom_range(10, 15));
            gain_gold(run, gold);
            r.prizes.push_back(PrizeSlot{"telega", "4", "", gold, 0});
        } else {
            const int xp = static_cast<int>(rng.irandom_range(5, 10));
            gain_xp(run, xp);
            r.prizes.push_back(PrizeSlot{"telega", "5", "", xp, 0});
        }
    }
    // Each chest sees the run as the previous one left it. If the first raises the lives from 1 to
    // 2, the second has one forced type 6 entry instead of two.
    for (const Chest& c : b.chest_pool) {
        r.prizes.push_back(c.status == "E" ? draw_chest_prize(node, run, rng)
                                           : empty_slot("chest"));
    }

    // Each code in frags pays separately, repeats included, whether the battle was won or lost.
    for (std::size_t i = 0; i < utf8::length(b.frags); ++i) {
        r.kill_exp += kill_exp_of(utf8::char_at(b.frags, i));
    }
    gain_xp(run, r.kill_exp);

    run.killed += b.frags_all_sides;
    run.enemy_killed += b.frags;
    run.bosses_killed += b.frags_bosses;
    run.casted += b.casted;
    for (std::size_t i = 0; i < utf8::length(b.frags_all_sides); ++i) {
        const std::string c = utf8::char_at(b.frags_all_sides, i);
        // The list is searched again for every code, so a code repeated within this battle is
        // added only once.
        if (!contains(run.units_unlocked_korvapedia, c)) run.units_unlocked_korvapedia += c;
    }
    for (std::size_t i = 0; i < utf8::length(b.casted); ++i) {
        const std::string c = utf8::char_at(b.casted, i);
        if (!contains(run.spells_unlocked_korvapedia, c)) run.spells_unlocked_korvapedia += c;
    }

    // The tutorial saves and leaves here, so it never moves the campaign map or ends a run.
    if (node.tutorial) {
        r.next = "tutorial_done";
        campaign.save_global();
        campaign.save_katka();
        campaign.save_settings();
        return r;
    }
    // Appended before the end-of-run test, so the last node of the final act is recorded as well.
    if (node.last) run.psb += run.campaign_faction;
    // The run ends when no lives are left, or after the last node at campaign_diffic 3 or more,
    // whether that node was won or lost.
    if (run.zoloto_total <= 0 || (node.last && run.campaign_diffic >= 3)) {
        run.game_over = 1;
        r.run_over = true;
        r.next = "run_over";
        campaign.quests_update_after_run(run);
    } else {
        run.game_over = 0;
        // The pools are saved into a scratch RunState, and only the two fields needed are copied
        // to the tally.
        RunState hands;
        save_tilepool(b, hands);
        save_unitpool(b, hands);
        run.start_tilepool = hands.start_tilepool;
        run.start_unitpool = hands.start_unitpool;
        if (r.victory && !node.last) {
            // mission_id_to must still name the finished node here; it becomes the new starting
            // point and is then reset to -1.
            campaign.mark_node_done(run, run.mission_id_to);
            run.mission_id_from = run.mission_id_to;
            run.mission_id_to = -1;
            campaign.campaign_adjust_prizes(run);
            campaign.create_shop_trades(run, b.mission_type);
            r.next = "node_done";
        } else if (r.victory) {
            // The difficulty rises first, so that choose_boss and create_campaign both work with
            // the new act's value.
            run.campaign_diffic = std::min(3, run.campaign_diffic + 1);
            run.campaign_faction = campaign.choose_boss(run);
            campaign.create_campaign(run, run.campaign_faction, run.campaign_diffic, 10, 3);
            run.mission_id_to = -1;
            r.next = "next_act";
        } else {
            // After a defeat with lives left mission_id_from stays, so the next choice is made
            // from the same node.
            run.mission_id_to = -1;
            r.next = "choose_again";
        }
    }
    // Saving comes last, once the run has all its changes, the new campaign step included.
    campaign.save_global();
    campaign.save_katka();
    campaign.save_settings();
    return r;
}

}  // namespace kv
