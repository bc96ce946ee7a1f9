/*
 * Brings a stored quest table up to date in three separate repairs, each working on the GlobalSave
 * it is given. The migration and the dungeon addition append quests, and each looks first for a
 * quest that unlocks a certain hero, which it adds itself, so a second run stops at once. The
 * duplicate repair rewrites the table, closes full hero quests and reports unlocked heroes as
 * achievements. Of the program-wide forms only that one saves; the other two leave their changes
 * in memory.
 */
#include "campaign/quests/repairs.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>

#include "campaign/quests/progress.h"
#include "campaign/quests/quests.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/services.h"

namespace kv {
namespace {

// Makes an active quest with nothing in prev_num; `cur` lets a new quest start from progress
// already made.
Quest quest(std::string_view type, std::string_view letter, int target, int reward,
            NumOrText rew_value, int hero, int cur = 0) {
    Quest q;
    q.type = std::string(type);
    q.letter = std::string(letter);
    q.target_num = target;
    q.cur_num = cur;
    q.prev_num = 0;
    q.reward = reward;
    q.rew_value = std::move(rew_value);
    q.active = 1;
    q.hero = hero;
    return q;
}

// Goes through quest_reward_hero_number, so a hero stored as digits in a text matches just as a
// number does.
bool unlocks_hero(const Quest& q, int n) {
    return q.reward == quest_reward_hero && quest_reward_hero_number(q.rew_value) == n;
}

// The empty code needs its own test, because find("") succeeds in every string.
bool contains(const std::string& s, const std::string& code) {
    return !code.empty() && s.find(code) != std::string::npos;
}

// A reward that is no number gives -1, which the range test drops along with 0 and anything from
// hero_slots up, so the array is never indexed outside its slots.
void unlock_hero(GlobalSave& g, const NumOrText& v) {
    const int n = quest_reward_hero_number(v);
    if (n >= 1 && n < hero_slots) g.heroes_unlocked[static_cast<std::size_t>(n)] = 1;
}

// Heroes whose unlock lists the migration resets; it also fixes the order in which their unlock
// quests are appended.
constexpr std::array<int, 6> kResetHeroes = {2, 4, 5, 6, 7, 8};

}  // namespace

// The position in kIds is the hero's number; 0 and 1 have no achievement, so the loop starts at 2.
void unlock_hero_achievements(const GlobalSave& g) {
    static constexpr std::array<const char*, 12> kIds = {"",
                                                         "",
                                                         "ach_unlock_brevnio",
                                                         "ach_unlock_brevnio2",
                                                         "ach_unlock_oggri",
                                                         "ach_unlock_tosha",
                                                         "ach_unlock_timeless",
                                                         "ach_unlock_carl",
                                                         "ach_unlock_alma",
                                                         "ach_unlock_nyxira",
                                                         "ach_unlock_elegrom",
                                                         "ach_unlock_drago"};
    const Services& s = services();
    // With no callback set, or any answer but 2, no achievement is touched.
    if (!s.steam_api || s.steam_api() != 2) return;
    for (std::size_t n = 2; n < kIds.size(); ++n) {
        if (g.heroes_unlocked[n] == 1) unlock_achievement(kIds[n]);
    }
}

void quests_check_after_demo(GlobalSave& g, bool mobile, std::string_view units_all_unlockable,
                             std::string_view spells_all_unlockable) {
    // A quest to hero 2, active or completed, marks a table already migrated. The loop further
    // down appends that quest from the default table, which is what makes a second call return
    // here.
    for (const Quest& q : g.quests) {
        if (unlocks_hero(q, 2)) return;
    }
    for (int n : kResetHeroes) {
        // This overwrites the lists, earned codes included, so the loop that grants rewards again
        // must come after it.
        const HeroUnlockLists l =
            default_unlock_lists(n, units_all_unlockable, spells_all_unlockable);
        g.units_unlocked[static_cast<std::size_t>(n)] = l.units;
        g.spells_unlocked[static_cast<std::size_t>(n)] = l.spells;
    }
    // What those heroes already earned comes back into their fresh lists.
    for (const Quest& q : g.quests) {
        const bool hero_reset =
            std::find(kResetHeroes.begin(), kResetHeroes.end(), q.hero) != kResetHeroes.end();
        // Only completed quests count: switched off and at their target. The hero test also
        // guarantees that q.hero is between 2 and 8 before it indexes the lists below.
        if (!hero_reset || q.active || q.cur_num < q.target_num) continue;
        if (q.reward != quest_reward_unit && q.reward != quest_reward_spell) continue;
        const std::string code = quest_reward_code(q.rew_value);
        std::string& list = q.reward == quest_reward_unit
                                ? g.units_unlocked[static_cast<std::size_t>(q.hero)]
                                : g.spells_unlocked[static_cast<std::size_t>(q.hero)];
        // A code already in the list is not added twice. Hero 4's default spells "scSv" already
        // hold "S", so a completed quest for "S" leaves them as they are.
        if (!code.empty() && !contains(list, code)) list += code;
    }

    const std::vector<Quest> table = default_quest_table(mobile);
    // The loop below would not bring this quest, as hero 3 is not in kResetHeroes.
    if (!mobile) g.quests.push_back(quest(quest_kill_unit, "N", 1, quest_reward_hero, 3.0, 2));
    for (int n : kResetHeroes) {
        for (const Quest& q : table) {
            // Hero 0 is what the default table gives these unlock quests; the first match for each
            // hero is taken.
            if (q.hero == 0 && unlocks_hero(q, n)) {
                g.quests.push_back(q);
                break;
            }
        }
    }
    // Appended without looking for equal quests already stored; quests_fix_clear_duplicates merges
    // such copies by their key.
    for (const Quest& q : table) {
        if (q.hero >= 4 && q.hero <= 7 &&
            (q.reward == quest_reward_unit || q.reward == quest_reward_spell)) {
            g.quests.push_back(q);
        }
    }
}

// The order of the steps matters. Targets are corrected before full quests are looked for: an
// active quest to hero 6 stored as 6000 of 5000 becomes 6000 of 10000 and stays open instead of
// unlocking the hero. Achievements come last so that heroes unlocked on the way are included.
void quests_fix_clear_duplicates(GlobalSave& g) {
    // 1. Current targets of three hero unlocks.
    for (Quest& q : g.quests) {
        if (!q.active || q.reward != quest_reward_hero || !q.letter.empty()) continue;
        const int n = quest_reward_hero_number(q.rew_value);
        if (q.type == quest_earn_xp && n == 6) q.target_num = 10000;
        if (q.type == quest_earn_gold && n == 7) q.target_num = 7000;
        if (q.type == quest_kill_boss && n == 8) q.target_num = 20;
    }
    // 2. Duplicates collapse into the first of them, in one pass: the first entry of each key
    // takes the lowest target and the highest progress of its copies.
    std::vector<Quest>& t = g.quests;
    using Key = std::tuple<std::string, std::string, int, NumOrText, int>;
    // `at` is the entry's position in `kept`; `copies` is set once a second quest with the same
    // key turns up.
    struct Merged {
        std::size_t at;
        int target, cur;
        bool copies = false;
    };
    std::map<Key, Merged> first;
    std::vector<Quest> kept;
    kept.reserve(t.size());
    for (Quest& q : t) {
        // Target, progress and the active flag are left out of the key, so copies that differ only
        // in those still meet. It copies the texts, which must happen before the quest is moved
        // into `kept`.
        const Key key{q.type, q.letter, q.reward, q.rew_value, q.hero};
        const auto [it, fresh] =
            first.try_emplace(key, Merged{kept.size(), q.target_num, q.cur_num});
        if (fresh) {
            kept.push_back(std::move(q));
            continue;
        }
        // Copies at 3 of 10 and 7 of 8 end up as one quest at 7 of 8.
        Merged& m = it->second;
        m.target = std::min(m.target, q.target_num);
        m.cur = std::max(m.cur, q.cur_num);
        m.copies = true;
    }
    for (const auto& [key, m] : first) {
        // A quest without copies keeps its numbers untouched.
        if (!m.copies) continue;
        kept[m.at].target_num = m.target;
        // The inner max keeps the upper bound from falling below 0, since std::clamp needs its
        // bounds in order.
        kept[m.at].cur_num = std::clamp(m.cur, 0, std::max(0, m.target));
    }
    t = std::move(kept);
    // 3. Full progress.
    for (Quest& q : t) {
        // Every full quest is capped, so 250 of 200 becomes 200, but only hero quests are closed
        // and rewarded here.
        if (q.cur_num < q.target_num) continue;
        q.cur_num = q.target_num;
        if (q.active && q.reward == quest_reward_hero) {
            q.active = 0;
            unlock_hero(g, q.rew_value);
        }
    }
    // 4. The second way to hero 3, counted in runs of hero 2.
    if (g.heroes_unlocked[3] == 0) {
        // Runs after the full quests are closed, so a hero 3 unlocked there gets no further quest.
        // Completed quests count as present too, which keeps repeated starts from adding another.
        const bool has = std::any_of(t.begin(), t.end(), [](const Quest& q) {
            return q.reward == quest_reward_hero && q.type == quest_kill_unit && q.letter == "3";
        });
        if (!has) t.push_back(quest(quest_kill_unit, "3", 1, quest_reward_hero, 3.0, 2));
    }
    // 5.
    unlock_hero_achievements(g);
}

void quests_add_for_dungeon_dlc(GlobalSave& g) {
    // The quest to hero 9 is always among those appended below, even when it is already complete,
    // so it serves as the mark that this has run.
    for (const Quest& q : g.quests) {
        if (unlocks_hero(q, 9)) return;
    }
    int gold = 0, bosses = 0, kills = 0;
    // Takes the furthest count of each type over all quests, whichever hero they belong to: gold
    // quests at 1200 and 1000 start the new one at 1200.
    for (const Quest& q : g.quests) {
        if (q.type == quest_earn_gold) gold = std::max(gold, q.cur_num);
        if (q.type == quest_kill_boss) bosses = std::max(bosses, q.cur_num);
        if (q.type == quest_kill_any) kills = std::max(kills, q.cur_num);
    }
    Quest added[] = {quest(quest_kill_any, "", 200, quest_reward_hero, 9.0, 0, kills),
                     quest(quest_earn_gold, "", 7000, quest_reward_hero, 10.0, 0, gold),
                     quest(quest_kill_boss, "", 20, quest_reward_hero, 11.0, 0, bosses)};
    for (Quest& q : added) {
        // A quest that starts full is completed on the spot: 20 bosses already counted unlock hero
        // 11 now, and the quest is stored as inactive.
        if (q.cur_num >= q.target_num) {
            q.cur_num = q.target_num;
            q.active = 0;
            unlock_hero(g, q.rew_value);
        }
        g.quests.push_back(q);
    }
    // Killing `target` of `code` in runs of `hero` unlocks `unit` for that hero.
    auto kill = [&g](int hero, std::string_view code, int target, std::string_view unit) {
        g.quests.push_back(
            quest(quest_kill_unit, code, target, quest_reward_unit, std::string(unit), hero));
    };
    // Each code unlocks its own kind. Four heroes take all seven, which makes 28 quests, and the
    // ten single ones bring the total to 38.
    static constexpr std::array<std::string_view, 7> kDungeon = {"æ", "±", "µ", "÷", "£", "®", "º"};
    for (std::string_view c : kDungeon) kill(1, c, 5, c);
    kill(2, "U", 10, "У");
    kill(2, "Ï", 5, "Ö");
    kill(3, "U", 10, "У");
    for (std::string_view c : kDungeon) kill(4, c, 10, c);
    for (std::string_view c : kDungeon) kill(5, c, 10, c);
    kill(7, "~", 5, "~");
    for (std::string_view c : kDungeon) kill(7, c, 10, c);
    kill(9, "Ç", 5, "Ñ");
    kill(9, "Ñ", 10, "§");
    kill(9, "£", 5, "Ð");
    kill(9, "Ð", 5, "^");
    kill(9, "º", 10, "ʘ");
    kill(9, "Ö", 10, "Ï");
}

void quests_check_after_demo() {
    const Constants& c = constants();
    quests_check_after_demo(global_progress(), globals().mobile, c.units_all_unlockable,
                            c.spells_all_unlockable);
}

// Saves the whole progress, so changes the other two repairs made in memory before this call are
// written as well.
void quests_fix_clear_duplicates() {
    quests_fix_clear_duplicates(global_progress());
    save_global();
}

void quests_add_for_dungeon_dlc() {
    quests_add_for_dungeon_dlc(global_progress());
}

}  // namespace kv
