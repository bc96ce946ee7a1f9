/*
 * Builds an act as a flat list of nodes ordered stage by stage, and draws the boss that ends it.
 * generate_act gets a linked road from build_act_structure, draws a mission for each node, then
 * puts shop letters over the mission types of the shop stages. A node's mission_id is its index in
 * the list and links store those ids, so the list must not be reordered. create_campaign and the
 * argument-free choose_boss apply this to the saved run. Adding or moving a random draw changes
 * the draws after it.
 */
#include "campaign/campaign_map.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "campaign/shop_trades.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {

namespace {

// Letter case matters: "I" and "i" are different bosses with different maps.
constexpr BossFaction kBosses[] = {
    {"I", "D", "I"}, {"i", "_", "I2"}, {"H", "g", "H"},  {"h", "δ", ""},
    {"F", "W", "F"}, {"O", "Ё", "O"},  {"o", "«", "O2"}, {"D", "Ц", "D"},
    {"N", "N", "N"}, {"n", "1", "N2"}, {"U", "&", "U"},
};

// Entries are equally likely, so a repeated value gains weight: {2, 3, 3, 4} gives 3 half of the
// time.
template <class T, std::size_t N>
T pick(const std::array<T, N>& a, Rng& rng) {
    return a[static_cast<std::size_t>(rng.irandom_range(0, static_cast<std::int64_t>(N) - 1))];
}

std::string pick_letter(std::string_view letters, Rng& rng) {
    if (letters.empty()) return "";
    const auto i = rng.irandom_range(0, static_cast<std::int64_t>(letters.size()) - 1);
    return std::string(1, letters[static_cast<std::size_t>(i)]);
}

// Tolerances of the link searches: 0.5, 1.0, ..., 5.0 (exact in binary, as the rows are).
constexpr int kToleranceSteps = 10;
double tolerance(int step) {
    return 0.5 * step;
}

bool within(const CampaignNode& a, const CampaignNode& b, double t) {
    return std::fabs(a.line - b.line) <= t;
}

// The boss test comes first, so the last stage has one node whatever else applies. The stage
// before it has three, which fits the boss's three link slots.
int node_count(int stage, int stages, int prev_count, bool shop, Rng& rng) {
    if (stage == stages) return 1;  // the boss
    if (stage == stages - 1 || shop) return 3;
    switch (prev_count) {
        case 3:
            return pick(std::array<int, 4>{2, 3, 3, 4}, rng);
        case 4:
            return pick(std::array<int, 2>{3, 4}, rng);
        default:  // stage 1, or after 2 nodes
            return 3;
    }
}

// Four nodes keep the initial values and land on rows 0.5, 2, 3.5 and 5. Starts and steps are
// multiples of a half, so row distances are exact and can be compared with the tolerances using
// <=.
void set_rows(std::vector<CampaignNode>& nodes, std::size_t first, int n, Rng& rng) {
    double start = 0.5, step = 1.5;
    switch (n) {
        case 1:
            start = pick(std::array<double, 3>{2.5, 3, 3.5}, rng);
            step = 1;
            break;
        case 2:
            start = pick(std::array<double, 3>{1.5, 2, 2.5}, rng);
            step = pick(std::array<double, 2>{1.5, 2}, rng);
            break;
        case 3:
            start = pick(std::array<double, 2>{1, 1.5}, rng);
            step = pick(std::array<double, 2>{1.5, 2}, rng);
            break;
        default:
            break;
    }
    for (int j = 0; j < n; ++j) nodes[first + static_cast<std::size_t>(j)].line = start + step * j;
}

bool names(const CampaignNode& n, int id) {
    return n.id_prev1 == id || n.id_prev2 == id || n.id_prev3 == id;
}

// The links of stage [cf, cf + n) to the stage before it, [pf, pf + pc).
void link_stage(std::vector<CampaignNode>& nodes, int pf, int pc, int cf, int n, bool last,
                Rng& rng) {
    auto at = [&nodes](int i) -> CampaignNode& { return nodes[static_cast<std::size_t>(i)]; };
    if (last) {
        CampaignNode& b = at(cf);
        b.id_prev1 = pf;
        b.id_prev2 = pc > 1 ? pf + 1 : -1;
        b.id_prev3 = pc > 2 ? pf + 2 : -1;
        return;
    }
    // Ends.
    at(cf).id_prev1 = pf;
    // First joins first and last joins last. A stage of two nodes has no middle, so the next loop
    // does not run for it.
    at(cf + n - 1).id_prev1 = pf + pc - 1;
    // Middle nodes: the nearest row, from a side the coin picks at every tolerance.
    for (int j = cf + 1; j < cf + n - 1; ++j) {
        // The tolerance widens until a row matches, so the first hit is a nearest one. With rows 1
        // and 3 behind a node on row 2, both match at 1.0 and the scan direction decides.
        for (int step = 1; step <= kToleranceSteps && at(j).id_prev1 < 0; ++step) {
            const bool forward = rng.irandom_range(0, 1) == 0;
            for (int i = 0; i < pc; ++i) {
                const int k = forward ? pf + i : pf + pc - 1 - i;
                if (within(at(j), at(k), tolerance(step))) {
                    at(j).id_prev1 = k;
                    break;
                }
            }
        }
    }
    // Extra links, likelier where the road narrows.
    const double c =
        std::clamp(static_cast<double>(pc) / static_cast<double>(n) - 0.5, 0.0, 2.0) * 0.5;
    // c is the chance that a node tries for a second link: four nodes into three give (4/3 - 0.5)
    // * 0.5, about 0.42, while two into three give about 0.08.
    for (int j = cf; j < cf + n; ++j) {
        if (rng.random01() > c) continue;
        for (int step = 1; step <= kToleranceSteps && at(j).id_prev2 < 0; ++step) {
            for (int k = pf; k < pf + pc; ++k) {
                if (k != at(j).id_prev1 && within(at(j), at(k), tolerance(step))) {
                    at(j).id_prev2 = k;
                    break;
                }
            }
        }
    }
    // Links back from the nodes of the stage before that nobody names yet. Every tolerance
    // that finds a free node links one more, so one node may lead to several.
    for (int k = pf; k < pf + pc; ++k) {
        bool named = false;
        for (int j = cf; j < cf + n; ++j) named = named || names(at(j), k);
        if (named) continue;
        // Only id_prev3 is filled here, so the links made above are kept. The inner break leaves
        // the tolerance loop running, and the test for a free slot stops a wider pass from linking
        // the same node twice.
        for (int step = 1; step <= kToleranceSteps; ++step) {
            for (int j = cf; j < cf + n; ++j) {
                if (at(j).id_prev3 < 0 && within(at(j), at(k), tolerance(step))) {
                    at(j).id_prev3 = k;
                    break;
                }
            }
        }
    }
}

// Rows must be set before link_stage, which compares them. pf and pc carry the previous stage's
// first index and size; stage 1 has none and is not linked.
std::vector<CampaignNode> build_once(int stages, const std::vector<int>& shops, Rng& rng) {
    std::vector<CampaignNode> nodes;
    int pf = -1, pc = 0;
    for (int s = 1; s <= stages; ++s) {
        const bool shop = std::find(shops.begin(), shops.end(), s) != shops.end();
        const int n = node_count(s, stages, pc, shop, rng);
        const int cf = static_cast<int>(nodes.size());
        for (int j = 0; j < n; ++j) {
            CampaignNode node;
            node.mission_id = cf + j;
            node.stage = s;
            node.last = s == stages ? 1 : 0;
            nodes.push_back(std::move(node));
        }
        set_rows(nodes, static_cast<std::size_t>(cf), n, rng);
        if (s > 1) link_stage(nodes, pf, pc, cf, n, s == stages, rng);
        pf = cf;
        pc = n;
    }
    return nodes;
}

// Stage fraction p = stage / stages against a tenth, in whole numbers.
bool p_at_least(int stage, int stages, int tenths) {
    // Multiplying both sides avoids rounding: stage 5 of 10 against 5 tenths compares 50 with 50
    // and passes.
    return stage * 10 >= tenths * stages;
}
bool p_at_most(int stage, int stages, int tenths) {
    return stage * 10 <= tenths * stages;
}

// With ten stages, act 1 gives 1 on stages 1 to 4 and 2 from stage 5; act 2 gives 1 up to stage 2,
// 3 from stage 7 and 2 between; act 3 gives 2 up to stage 3 and 3 after.
int node_difficulty(int act, int stage, int stages) {
    int d = act;
    if (act == 1 && p_at_least(stage, stages, 5)) d += 1;
    if (act == 2) {
        if (p_at_most(stage, stages, 2)) d -= 1;
        if (p_at_least(stage, stages, 7)) d += 1;
    }
    if (act == 3 && p_at_most(stage, stages, 3)) d -= 1;
    return std::clamp(d, 1, 3);
}

// sum is the act plus the node's difficulty, 2 to 6 as generate_act calls it, so the default case
// stands for 6. At 4 the odds are one S, three M and one L in five.
std::string node_size(int sum, Rng& rng) {
    switch (sum) {
        case 2:
            return "S";
        case 3:
            return pick(std::array<const char*, 2>{"S", "M"}, rng);
        case 4:
            return pick(std::array<const char*, 5>{"S", "M", "M", "M", "L"}, rng);
        case 5:
            return pick(std::array<const char*, 4>{"M", "M", "M", "L"}, rng);
        default:
            return pick(std::array<const char*, 2>{"M", "L"}, rng);
    }
}

// Rises with the stage but pauses twice: stages 1 to 9 give 0, 1, 2, 2, 3, 4, 4, 5, 6.
int newbie_meter(int stage) {
    return stage - 1 - (stage > 3 ? 1 : 0) - (stage > 6 ? 1 : 0);
}

// s is the number of completed battles plus the stage's newbie_meter. From 10 on there are eight
// equal outcomes, one for the boss's letter and seven for the list, so a boss letter that is also
// in the list comes up two times in eight.
std::string mission_faction(const std::string& boss_upper, long long s, Rng& rng) {
    if (s < 3) return pick_letter("HIN", rng);
    if (s < 5) return pick_letter("FIN", rng);
    if (s < 10) return pick_letter("HFINO", rng);
    const int i = static_cast<int>(rng.irandom_range(0, 7));
    return i == 0 ? boss_upper : std::string(1, "HFINDOU"[i - 1]);
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

std::optional<BossFaction> boss_faction(std::string_view faction) {
    for (const BossFaction& b : kBosses) {
        if (b.faction == faction) return b;
    }
    return std::nullopt;
}

// Adding shops - 1 before the integer division rounds up: 10 stages with 3 shops give 3, 6 and 9.
// The last shop stage is always stages - 1, directly before the boss.
std::vector<int> shop_stages(int stages, int shops) {
    std::vector<int> out;
    if (shops <= 0 || stages <= 0) return out;
    for (int j = 1; j <= shops; ++j) out.push_back((j * stages + shops - 1) / shops - 1);
    return out;
}

// The last stage is read from the nodes themselves and is exempt, since nothing follows it. An
// empty list has no dead end.
bool act_has_dead_end(const std::vector<CampaignNode>& nodes) {
    int stages = 0;
    for (const CampaignNode& n : nodes) stages = std::max(stages, n.stage);
    for (const CampaignNode& n : nodes) {
        if (n.stage >= stages) continue;
        bool named = false;
        for (const CampaignNode& m : nodes) named = named || names(m, n.mission_id);
        if (!named) return true;
    }
    return false;
}

// Each try builds a fresh road. If the limit is reached, the road returned may still hold a dead
// end.
std::vector<CampaignNode> build_act_structure(int stages, int shops, Rng& rng, int* tries) {
    const std::vector<int> shop_at = shop_stages(stages, shops);
    std::vector<CampaignNode> nodes;
    int t = 0;
    while (t < act_structure_tries) {
        ++t;
        nodes = build_once(stages, shop_at, rng);
        if (!act_has_dead_end(nodes)) break;
        if (t == act_structure_tries) {
            log_warn("act map: still a dead end after " + std::to_string(t) +
                     " tries; the last road is kept");
        }
    }
    if (tries) *tries = t;
    return nodes;
}

std::vector<CampaignNode> generate_act(std::string_view faction, int act, int stages, int shops,
                                       const MissionInputs& in, Rng& rng) {
    // The act is written as a single digit into the boss's mission code, so it must be in range
    // before use.
    act = std::clamp(act, 1, 3);
    std::vector<CampaignNode> nodes = build_act_structure(stages, shops, rng);
    const std::string boss_upper = upper(in.campaign_faction);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        CampaignNode& n = nodes[i];
        if (n.last) {
            const std::string code = std::string(faction) + static_cast<char>('0' + act);
            n.mission = create_mission(code, "B", 0, in, rng);
            const std::optional<BossFaction> b = boss_faction(faction);
            if (b && !b->map.empty()) {
                n.mission.terrain = "Map_BF" + std::string(b->map) +
                                    static_cast<char>('0' + rng.irandom_range(1, 5));
            } else {
                if (!b) log_warn("act map: no boss faction \"" + std::string(faction) + "\"");
                n.mission.terrain = std::string(boss_random_terrain);
            }
            n.x_offset = 30;
            n.y_offset = 0;
            continue;
        }
        const int d = node_difficulty(act, n.stage, stages);
        const std::string size = node_size(d + act, rng);
        const int nm = newbie_meter(n.stage);
        const long long s = static_cast<long long>(in.battles_completed_total) + nm;
        // Two rules, checked against nodes that already have missions: no enemy twice within a
        // stage and, once s passes 8, no mission type equal to that of the node directly before in
        // the same stage. n is held by reference, so each call sees the latest draw.
        auto repeats = [&] {
            for (std::size_t j = 0; j < i; ++j) {
                if (nodes[j].stage == n.stage && nodes[j].mission.enemy == n.mission.enemy)
                    return true;
            }
            return s > 8 && i > 0 && nodes[i - 1].stage == n.stage &&
                   nodes[i - 1].mission.mission_type == n.mission.mission_type;
        };
        int tries = 0;
        // tries grows only after a repeat, so a good first draw leaves it at 0; at the limit the
        // last draw stays.
        do {
            const std::string code =
                mission_faction(boss_upper, s, rng) + static_cast<char>('0' + d);
            n.mission = create_mission(code, size, nm, in, rng);
        } while (repeats() && ++tries < node_redraw_tries);
        if (tries >= node_redraw_tries) {
            log_warn("act map: node " + std::to_string(i) + " kept a repeated mission after " +
                     std::to_string(tries) + " draws");
        }
        n.x_offset = static_cast<int>(rng.irandom_range(-15, 15));
        n.y_offset = static_cast<int>(rng.irandom_range(-20, 20));
    }

    // Shop stages: three different traders on each.
    std::string_view deck_letters =
        in.battles_completed_total < 8 || in.hero_active == 8 ? "SMU" : "SMUY";
    // Must follow the choice above, which it overrides.
    if (in.hero_active == 11) deck_letters = "SMY";
    for (const int stage : shop_stages(stages, shops)) {
        // Letters are drawn without replacement, which keeps the traders of a stage different; the
        // refill matters only for a stage with more nodes than letters.
        std::string deck(deck_letters);
        for (CampaignNode& n : nodes) {
            if (n.stage != stage || n.last) continue;
            if (deck.empty()) deck = deck_letters;
            const auto at = static_cast<std::size_t>(
                rng.irandom_range(0, static_cast<std::int64_t>(deck.size()) - 1));
            n.mission.mission_type = std::string(1, deck[at]);
            deck.erase(at, 1);
        }
    }
    return nodes;
}

void create_campaign(const std::string& faction, int act, int stages, int shops) {
    const int a = std::clamp(act, 1, 3);
    const int st = std::clamp(stages, 1, 100);
    // Bounded by the corrected stage count, so there are never more shops than stages.
    const int sh = std::clamp(shops, 0, st);
    if (a != act || st != stages || sh != shops) {
        log_warn("act map: act " + std::to_string(act) + ", " + std::to_string(stages) +
                 " stages, " + std::to_string(shops) + " shops taken as " + std::to_string(a) +
                 ", " + std::to_string(st) + ", " + std::to_string(sh));
    }
    globals().boss_diffic = boss_diffic_for(a, global_progress().total_diffic);
    KatkaSave& k = katka();
    k.campaign = generate_act(faction, a, st, sh, mission_inputs_from_run(), rng_rules());
    k.mission_id_from = -1;
    k.mission_id_to = -1;
    // Without a shop type the generator deals nothing: it empties the offers.
    create_shop_trades();
}

// Letters found in psb are left out of the pool: with both difficulties at 1 and psb "in", only O
// remains. When nothing remains, psb is emptied and the full pool is used, so the draw always has
// a letter. The drawn letter is not added to psb here.
std::string choose_boss(int campaign_diffic, int total_diffic, int hero_active, std::string& psb,
                        Rng& rng) {
    const bool hero11 = hero_active == 11;
    auto build = [&] {
        std::string pool = "inO";
        // Each tier adds to the one before: campaign 2 with total 1 gives "inOIoF". Hero 11 is
        // never offered F, N or h.
        if (campaign_diffic > 1 || total_diffic > 1) pool += hero11 ? "Io" : "IoF";
        if (campaign_diffic > 2 || (total_diffic > 1 && campaign_diffic > 1) || total_diffic > 2)
            pool += hero11 ? "DHU" : "DHUNh";
        return pool;
    };
    std::string pool;
    for (const char c : build()) {
        if (psb.find(c) == std::string::npos) pool += c;
    }
    if (pool.empty()) {
        psb.clear();
        pool = build();
    }
    return pick_letter(pool, rng);
}

// psb is passed by reference, so emptying it changes the stored progress itself.
std::string choose_boss() {
    return choose_boss(katka().campaign_diffic, global_progress().total_diffic, katka().hero_active,
                       global_progress().psb, rng_rules());
}

std::optional<Unit> boss_type(std::string_view faction) {
    const std::optional<BossFaction> b = boss_faction(faction);
    if (!b) return std::nullopt;
    return unit_type(b->unit);
}

std::optional<Unit> boss_type() {
    return boss_type(katka().campaign_faction);
}

// Any unlisted text, "C" and the empty string included, counts as a convoy; mission_goal_key has
// no such fallback.
std::string_view mission_type_key(std::string_view type) {
    if (type == "D") return "defense";
    if (type == "H") return "capture";
    if (type == "B") return "boss";
    if (type == "S") return "merchant";
    if (type == "M") return "arcanist";
    if (type == "U") return "blacksmith";
    if (type == "Y") return "mystery";
    return "convoy";
}

std::string_view mission_goal_key(std::string_view type) {
    if (type == "C") return "convoy_desc";
    if (type == "D") return "defense_desc";
    if (type == "H") return "capture_desc";
    if (type == "B") return "boss_desc";
    return "";
}

std::string mission_types(std::string_view type) {
    return Text(mission_type_key(type));
}

std::string mission_goals(std::string_view type) {
    const std::string_view key = mission_goal_key(type);
    return key.empty() ? std::string() : Text(key);
}

}  // namespace kv
