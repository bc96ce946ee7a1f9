#include "campaign/quests/progress.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

#include "campaign/heroes/hero.h"
#include "campaign/quests/quests.h"
#include "campaign/quests/repairs.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/saves/settings_file.h"

namespace kv {
namespace {

// The hero and its experience before the last run banked in this session.
struct BankedExp {
    int hero = -1;
    int exp = 0;
};
std::optional<BankedExp> g_prev_exp;

std::size_t count_of(const std::string& s, const std::string& code) {
    if (code.empty()) return 0;
    std::size_t n = 0;
    for (std::size_t p = s.find(code); p != std::string::npos; p = s.find(code, p + code.size()))
        ++n;
    return n;
}

std::size_t code_count(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool contains(const std::string& s, const std::string& code) {
    return !code.empty() && s.find(code) != std::string::npos;
}

// The experience cap and the perfect-hero threshold of the run's levels; the hero's own
// ladder stands in for a run file that lost its copy.
std::vector<MetaLevel> levels_of(const KatkaSave& k) {
    if (!k.meta_levels.empty()) return k.meta_levels;
    if (std::optional<Hero> h = hero_type(k.hero_active)) return h->meta_levels;
    return {};
}

constexpr std::array<const char*, 9> kPerfect = {"",
                                                 "ach_alf_perfect",
                                                 "ach_brev_perfect",
                                                 "ach_brev2_perfect",
                                                 "ach_oggri_perfect",
                                                 "ach_tosha_perfect",
                                                 "ach_timeless_perfect",
                                                 "ach_carl_perfect",
                                                 "ach_alma_perfect"};

long long amount_for(const Quest& q, const KatkaSave& k) {
    long long n = 0;
    if (q.type == quest_kill_unit) {
        n = static_cast<long long>(count_of(k.quests_this_katka_killed, q.letter));
    } else if (q.type == quest_kill_any) {
        n = static_cast<long long>(code_count(k.quests_this_katka_enemy_killed));
    } else if (q.type == quest_kill_boss) {
        n = static_cast<long long>(code_count(k.quests_this_katka_bosses_killed));
    } else if (q.type == quest_cast_spells) {
        n = static_cast<long long>(count_of(k.quests_this_katka_casted, q.letter));
    } else if (q.type == quest_earn_gold) {
        n = k.quests_this_katka_earned_gold;
    } else if (q.type == quest_earn_xp) {
        n = k.quests_this_katka_earned_xp;
    }
    // A run that spent more than it earned adds nothing; progress never goes down.
    return std::max(0LL, n);
}

}  // namespace

int quest_reward_hero_number(const NumOrText& v) {
    if (const double* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d) || *d < 0 || *d > 1000) return -1;
        return static_cast<int>(*d);
    }
    const std::string& s = std::get<std::string>(v);
    int n = -1;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    return ec == std::errc() && p == s.data() + s.size() ? n : -1;
}

std::string quest_reward_code(const NumOrText& v) {
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

int quests_bank_run(GlobalSave& g, KatkaSave& k) {
    const int hero = k.hero_active;
    const bool hero_ok = hero >= 1 && hero < hero_slots;
    const std::size_t h = hero_ok ? static_cast<std::size_t>(hero) : 0;
    const int prev_exp = hero_ok ? g.meta_expa_heroes[h] : 0;

    // 1. to 3. Experience, capped by the last level; the perfect-hero achievement.
    if (hero_ok) {
        const std::vector<MetaLevel> levels = levels_of(k);
        long long exp = static_cast<long long>(prev_exp) + k.quests_this_katka_earned_xp;
        const long long cap = levels.empty() ? exp : levels.back().min_expa;
        exp = std::clamp(exp, 0LL, std::max(0LL, cap));
        g.meta_expa_heroes[h] = static_cast<int>(exp);
        if (hero < static_cast<int>(kPerfect.size()) && levels.size() > 5 &&
            g.meta_expa_heroes[h] >= levels[5].min_expa) {
            unlock_achievement(kPerfect[h]);
        }
    }

    // 4. Quests of this hero and of every hero, in table order.
    for (Quest& q : g.quests) {
        if (!q.active || !(q.hero == 0 || q.hero == hero)) continue;
        q.prev_num = q.cur_num;
        const long long target = std::max(0, q.target_num);
        const long long cur = std::clamp(q.cur_num + amount_for(q, k), 0LL, target);
        q.cur_num = static_cast<int>(cur);
        if (!(q.cur_num > q.prev_num && q.cur_num >= q.target_num)) continue;
        q.active = 0;
        if (q.reward == quest_reward_unit || q.reward == quest_reward_spell) {
            if (!hero_ok) continue;
            const std::string code = quest_reward_code(q.rew_value);
            std::string& list =
                q.reward == quest_reward_unit ? g.units_unlocked[h] : g.spells_unlocked[h];
            std::string& high = q.reward == quest_reward_unit ? g.units_unlocked_high_priority[h]
                                                              : g.spells_unlocked_high_priority[h];
            if (!code.empty() && !contains(list, code)) {
                list += code;
                high += code;
            }
        } else if (q.reward == quest_reward_hero) {
            const int n = quest_reward_hero_number(q.rew_value);
            if (n < 1 || n >= hero_slots) continue;
            g.heroes_unlocked[static_cast<std::size_t>(n)] = 1;
            // Every other way to this hero closes too (this quest included).
            for (Quest& o : g.quests) {
                if (o.active && o.reward == quest_reward_hero &&
                    quest_reward_hero_number(o.rew_value) == n) {
                    o.active = 0;
                    o.cur_num = o.target_num;
                }
            }
        }
    }

    // 5. Achievements of every unlocked hero, caught up whenever the store is ready.
    unlock_hero_achievements(g);

    // 6.
    k.quests_this_katka_earned_xp = 0;
    return prev_exp;
}

void quests_update_after_run_unsaved() {
    const int hero = katka().hero_active;
    g_prev_exp = BankedExp{hero, quests_bank_run(global_progress(), katka())};
    globals().katka_save_exists = 0;
}

void quests_update_after_run() {
    quests_update_after_run_unsaved();  // clears the run's flag
    // The settings first: a run once banked is never offered again, even if a save below fails.
    save_settings();
    save_katka();
    save_global();
}

int quests_prev_exp() {
    const int hero = katka().hero_active;
    if (g_prev_exp && g_prev_exp->hero == hero) return g_prev_exp->exp;
    // Nothing banked for this hero in this session: its experience as it stands, so the
    // results never replay experience the hero had before.
    const GlobalSave& g = global_progress();
    return hero >= 0 && hero < hero_slots ? g.meta_expa_heroes[static_cast<std::size_t>(hero)] : 0;
}

}  // namespace kv
