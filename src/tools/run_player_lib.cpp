#include "tools/run_player_lib.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <tuple>

#include "battle/controller/o_game.h"
#include "campaign/campaign_battle_end.h"
#include "campaign/campaign_map.h"
#include "campaign/heroes/hero_trees.h"
#include "campaign/heroes/skill_purchase.h"
#include "campaign/katka_create.h"
#include "campaign/missions.h"
#include "campaign/quests/progress.h"
#include "campaign/quests/quests.h"
#include "campaign/quests/repairs.h"
#include "campaign/shop_trades.h"
#include "meta_ui/hand/o_meta_box_menu.h"
#include "meta_ui/shop/o_meta_shop_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/spell.h"
#include "rules/kinds/constants.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/battle_save_run.h"
#include "shell/saves/global.h"
#include "shell/saves/services.h"
#include "shell/saves/settings_file.h"
#include "tools/battle_runner_lib.h"

namespace kv {
namespace {

using Line = nlohmann::ordered_json;

// The boss board the sweep plays; a boss battlefield missing from the data folder is played
// on it instead, so a run never stops short of its boss.
constexpr const char* kFallbackBossBoard = "RNDB44432";

bool is_shop(const std::string& type) {
    return type == "S" || type == "M" || type == "U" || type == "Y";
}

std::size_t code_count(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

double amount_of(const NumOrText& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    return std::atof(std::get<std::string>(v).c_str());
}

std::string code_of(const NumOrText& v) {
    const std::string* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

// What an offer gives, as a run's reader reads it: "life", "unit F", "gold 20".
std::string goods_name(const TradeItem& g) {
    switch (g.type) {
        case trade_unit:
            return "unit " + code_of(g.value);
        case trade_tile:
            return "tile " + code_of(g.value);
        case trade_spell:
            return "spell " + code_of(g.value);
        case trade_gold:
            return "gold " + std::to_string(static_cast<int>(amount_of(g.value)));
        case trade_expa:
            return "experience " + std::to_string(static_cast<int>(amount_of(g.value)));
        case trade_life:
            return "life";
        default:
            return "item " + std::to_string(g.type);
    }
}

// A scratch folder of our own, named so nothing else takes it.
std::string make_temp_folder(std::string& error) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder: " + ec.message();
        return {};
    }
    std::string pattern = (base / "korvane-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary save folder in " + base.string();
        return {};
    }
    return pattern;
}

// The game's start: constants and the unit table, the settings, the progress and its
// repairs. The window's start-up hooks are not there; the campaign's reset is.
bool game_start(const RunPlayerOptions& o, std::string& error) {
    log_set_quiet(true);
    reset_globals();
    reset_services();
    reset_app();
    katka() = KatkaSave{};
    global_progress() = GlobalSave{};
    if (!o.data_dir.empty()) set_data_dir(o.data_dir);
    startup_hooks() = StartupHooks{};
    install_quest_hooks();
    constants() = {};
    MainFields main;
    if (auto e = constants_main_initialize(main)) {
        error = *e;
        return false;
    }
    register_unit_kinds();
    katka_take_startup_defaults();
    global_take_startup_defaults();
    install_save_services();
    install_battle_end();
    load_settings();
    load_global();
    quests_check_after_demo();
    quests_fix_clear_duplicates();
    quests_add_for_dungeon_dlc();
    return true;
}

// The main menu's new run, then the new-run screen's difficulty and Start.
void new_run(const RunPlayerOptions& o) {
    create_katka_with_hero(o.hero);
    KatkaSave& k = katka();
    k.campaign_diffic = 1;
    k.campaign_faction = choose_boss();
    create_campaign(k.campaign_faction, 1, 10, 3);
    app().tutorial_started = 0;
    save_katka();
    save_global();
    global_progress().total_diffic = o.difficulty;
    save_global();
    create_campaign(k.campaign_faction, k.campaign_diffic, 10, 3);
    save_katka();
    globals().katka_save_exists = 1;
    save_settings();
}

// The hub's Start on a shop node.
void enter_shop(int id) {
    KatkaSave& k = katka();
    CampaignNode& n = k.campaign[static_cast<std::size_t>(id)];
    n.done = 1;
    k.mission_id_from = id;
    k.mission_id_to = -1;
    campaign_adjust_prizes();
    create_shop_trades(n.mission.mission_type);
    save_global();
    save_katka();
    globals().katka_save_exists = 1;
    save_settings();
}

Line quest_line(const Quest& q) {
    Line j;
    j["type"] = q.type;
    j["letter"] = q.letter;
    j["hero"] = q.hero;
    j["reward"] = q.reward;
    if (const double* d = std::get_if<double>(&q.rew_value)) {
        j["rew_value"] = static_cast<int>(*d);
    } else {
        j["rew_value"] = std::get<std::string>(q.rew_value);
    }
    j["from"] = q.prev_num;
    j["to"] = q.cur_num;
    j["target"] = q.target_num;
    j["completed"] = q.cur_num >= q.target_num;
    return j;
}

// Each line is flushed as it is written: the output is read as it comes (a script stops a run
// once it has seen the node it waited for).
void print(std::ostream& out, const Line& j) {
    out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    out.flush();
}

}  // namespace

// One battle of the node, played as the battle runner plays it; the results phase settles it
// into the run through the campaign's battle end.
NodeBattle play_node_battle(Engine& engine, const RunPlayerOptions& o, MissionArgs mission,
                            bool boss_node, GameUi* ui, std::ostream& err) {
    NodeBattle p;
    Scene& scene = engine.scene();
    o_game* g = nullptr;
    services().save_cells = [&g] {
        if (g) save_cells(*g);
    };
    for (int attempt = 0; attempt < 2 && !p.started; ++attempt) {
        g = scene.create<o_game>("GUI_1", 0, 0);
        if (ui) g->set_ui(ui);
        std::string error;
        if (g->start_battle(mission, battle_run_rules().run, &error)) {
            p.started = true;
            break;
        }
        scene.destroy_everything();
        scene.flush();
        g = nullptr;
        const bool premade = mission.map.rfind("Map", 0) == 0;
        if (attempt == 0 && boss_node && premade) {
            const std::string msg = "the boss battlefield " + mission.map + " cannot be played (" +
                                    error + "); played on " + kFallbackBossBoard;
            log_error(msg);
            err << "korvane-run: " << msg << "\n";
            mission.map = kFallbackBossBoard;
            p.fallback = true;
            continue;
        }
        p.error = error;
        return p;
    }
    p.map = mission.map;
    RunnerPlayer player(o.policy, o.search_width);
    long frames = 0;
    for (; frames < o.frame_limit && g->st.game_phase != 10 && g->st.game_turn <= o.turn_limit;
         ++frames) {
        player.act(*g, engine, frames);
        engine.step_frame();
    }
    p.finished = g->st.game_phase == 10;
    p.turns = g->st.game_turn;
    // The mission report's continue removes the battle.
    scene.destroy_everything();
    scene.flush();
    services().save_cells = nullptr;
    return p;
}

std::vector<int> reachable_nodes(const KatkaSave& k) {
    std::vector<int> out;
    for (std::size_t i = 0; i < k.campaign.size(); ++i) {
        const CampaignNode& n = k.campaign[i];
        if (n.done) continue;
        const bool first = n.id_prev1 < 0 && n.id_prev2 < 0 && n.id_prev3 < 0;
        const int from = k.mission_id_from;
        if ((from == -1 && first) ||
            (from >= 0 && (n.id_prev1 == from || n.id_prev2 == from || n.id_prev3 == from))) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

namespace {

// The share of the lives it stakes that a battle of a type and size costs the search player,
// won or lost, by the mission's tier (1 to 3): its whole runs of hero 1 on normal, seeds 1001
// to 1384, every act pooled. A won battle costs lives too (a large defence at tier 3 is lost
// 3 times in 100 and costs a fifth of its stake), so the odds of a loss alone misjudge it.
// Captures and S defences cost nothing (a hair above it for an M defence, so a capture or an
// S defence there goes first). A tier the act map never gives that kind takes its neighbour's.
struct StakeLost {
    std::string_view type, size;
    double by_tier[3];
};
constexpr StakeLost kStakeLost[] = {
    {"C", "S", {0.01, 0.04, 0.04}}, {"C", "M", {0.12, 0.19, 0.38}}, {"C", "L", {0.51, 0.51, 0.7}},
    {"D", "S", {0.0, 0.0, 0.0}},    {"D", "M", {0.01, 0.05, 0.08}},  {"D", "L", {0.13, 0.13, 0.2}},
};
// A battle of a kind the table does not know (a damaged save) is taken for a hard one.
constexpr double kUnknownShare = 0.75;
// What a shop the purse can buy at is worth on the way, in lives kept: a life is what a
// shop sells first.
constexpr double kShopWorth = 0.5;
constexpr double kShopPurse = 100;

double table_stake_lost(const Mission& m) {
    if (m.mission_type == "H") return 0;
    const int tier = mission_tier(m.difficulty);
    for (const StakeLost& o : kStakeLost) {
        if (o.type == m.mission_type && o.size == m.size) {
            return o.by_tier[static_cast<std::size_t>(tier - 1)];
        }
    }
    return kUnknownShare;
}

// The lives a battle node puts at risk: the table's share of the lives it stakes. Each battle
// this hand has already lost there halves the share it would keep: the hand was weaker there
// than the table's average.
double battle_risk(const KatkaSave& k, const CampaignNode& n, int losses) {
    double share = table_stake_lost(n.mission);
    for (int i = 0; i < losses; ++i) share = 1 - (1 - share) / 2;
    return share * convoy_at_stake(n.mission, k.zoloto_total);
}

// The planner's reading of the road map: the lives the cheapest way from a node to the act's
// boss puts at risk, the node itself counted. The boss is on every way and counts nothing; a
// way that ends short of it (a damaged save) is no way.
class RoutePlanner {
  public:
    RoutePlanner(const KatkaSave& k, const std::vector<int>& lost)
        : k_(k), lost_(lost), memo_(k.campaign.size(), kUnknown) {
        for (std::size_t i = 0; i < k.campaign.size(); ++i) {
            const CampaignNode& n = k.campaign[i];
            for (int p : {n.id_prev1, n.id_prev2, n.id_prev3}) {
                if (p >= 0 && static_cast<std::size_t>(p) < k.campaign.size() && !n.done) {
                    next_.emplace_back(p, static_cast<int>(i));
                }
            }
        }
        std::sort(next_.begin(), next_.end());
        next_.erase(std::unique(next_.begin(), next_.end()), next_.end());
    }

    static constexpr double kNoWay = 1e9;

    // The risk of the node alone: a shop's worth counts against it.
    double node_risk(int id) const {
        const CampaignNode& n = k_.campaign[static_cast<std::size_t>(id)];
        if (n.last) return 0;
        if (is_shop(n.mission.mission_type)) return k_.money >= kShopPurse ? -kShopWorth : 0;
        const int losses = static_cast<int>(std::count(lost_.begin(), lost_.end(), id));
        return battle_risk(k_, n, losses);
    }

    double way_risk(int id) {
        double& m = memo_[static_cast<std::size_t>(id)];
        if (m == kVisiting) return kNoWay;  // a loop in a damaged save
        if (m != kUnknown) return m;
        m = kVisiting;
        double best = k_.campaign[static_cast<std::size_t>(id)].last ? 0 : kNoWay;
        const auto from = std::lower_bound(next_.begin(), next_.end(), std::pair(id, -1));
        for (auto it = from; it != next_.end() && it->first == id; ++it) {
            best = std::min(best, way_risk(it->second));
        }
        m = best >= kNoWay ? kNoWay : node_risk(id) + best;
        return m;
    }

  private:
    static constexpr double kUnknown = -1e18, kVisiting = -2e18;
    const KatkaSave& k_;
    const std::vector<int>& lost_;
    std::vector<double> memo_;
    std::vector<std::pair<int, int>> next_;  // (node, a node that follows it), sorted
};

}  // namespace

int choose_node(const KatkaSave& k, const std::string& policy, const std::vector<int>& lost) {
    const std::vector<int> ids = reachable_nodes(k);
    if (ids.empty()) return -1;
    if (policy == "end-turn") return ids.front();
    auto node = [&k](int id) -> const CampaignNode& {
        return k.campaign[static_cast<std::size_t>(id)];
    };
    // Between ways of equal risk, the safer first step: a capture before a defence before a
    // convoy, then the fewest lives at stake, then the fewest enemies.
    auto step = [&k, &node](int id) {
        const Mission& m = node(id).mission;
        const int kind = is_shop(m.mission_type) ? (k.money >= kShopPurse ? 0 : 5)
                         : m.mission_type == "H" ? 1
                         : m.mission_type == "D" ? 2
                         : m.mission_type == "C" ? 3
                                                 : 4;
        return std::tuple(kind, convoy_at_stake(m, k.zoloto_total), code_count(m.enemy));
    };
    RoutePlanner plan(k, lost);
    constexpr double kSame = 1e-9;
    int best = -1;
    double best_risk = 0;
    for (int id : ids) {
        double r = plan.way_risk(id);
        // A node with no way on to the boss is judged by itself, after every one with a way.
        if (r >= RoutePlanner::kNoWay) r = RoutePlanner::kNoWay + plan.node_risk(id);
        if (best < 0 || r < best_risk - kSame ||
            (r <= best_risk + kSame && step(id) < step(best))) {
            best = id;
            best_risk = r;
        }
    }
    return best;
}

namespace {

// The lives a run wants: below them a convoy life comes first in a shop, and no skill node's
// gain is worth a life.
constexpr int kLivesWanted = 6;

// A unit kind's grade and mana cost; grade -1 for a code that names no kind.
struct KindWorth {
    int grade = -1;
    int cost = 0;
};
KindWorth kind_worth(const std::string& code) {
    const std::optional<Unit> u = unit_type(code);
    if (!u) return {};
    return {u->exp_for_kill, u->manacost};
}

// The run's mana pays for the unit by the third turn of a battle (the turn's first deployment
// counted), within the bar.
bool deploys_soon(const KatkaSave& k, int cost) {
    return cost <= 0 || (cost <= k.mana_limit && cost <= k.start_mana + 2 * k.mana_per_turn);
}

// The hand's weakest unit (the lowest grade, then the dearest, then the first): its place, or
// npos for an empty hand.
std::size_t weakest_in_hand(const std::string& hand) {
    std::size_t at = utf8::npos;
    KindWorth worst;
    for (std::size_t i = 0, n = utf8::length(hand); i < n; ++i) {
        const KindWorth w = kind_worth(utf8::char_at(hand, i));
        if (at == utf8::npos || w.grade < worst.grade ||
            (w.grade == worst.grade && w.cost > worst.cost)) {
            at = i;
            worst = w;
        }
    }
    return at;
}

// The hand takes unit `code`: it deploys soon, and the hand has a free place or a unit at
// least a grade below it.
bool hand_takes(const KatkaSave& k, const std::string& code) {
    const KindWorth w = kind_worth(code);
    if (w.grade < 0 || !deploys_soon(k, w.cost)) return false;
    if (box_hand_has_room(k, box_class_unit)) return true;
    const std::size_t weakest = weakest_in_hand(k.start_unitpool);
    return weakest != utf8::npos &&
           kind_worth(utf8::char_at(k.start_unitpool, weakest)).grade + 1 <= w.grade;
}

bool paid_in_gold_alone(const Trade& t) {
    return !t.price.empty() && std::all_of(t.price.begin(), t.price.end(),
                                           [](const TradeItem& p) { return p.type == trade_gold; });
}

// An upgrade: owned units, and gold or not, for a unit.
bool paid_in_units_and_gold(const Trade& t) {
    const auto unit = [](const TradeItem& i) { return i.type == trade_unit; };
    return std::any_of(t.price.begin(), t.price.end(), unit) &&
           std::all_of(
               t.price.begin(), t.price.end(),
               [](const TradeItem& p) { return p.type == trade_unit || p.type == trade_gold; }) &&
           !t.goods.empty() && std::all_of(t.goods.begin(), t.goods.end(), unit);
}

// The mana a hand may ask for in all: what the hero has by its fifth turn. Past it a unit
// waits in the hand while the free ones do the work.
int hand_mana_budget(const KatkaSave& k) {
    return k.start_mana + 4 * k.mana_per_turn;
}

// What the hand plays: how many units, their grades and their mana.
struct HandWorth {
    int units = 0;
    int grades = 0;
    int mana = 0;
};
HandWorth hand_worth(const std::string& hand) {
    HandWorth w;
    for (std::size_t i = 0, n = utf8::length(hand); i < n; ++i) {
        const KindWorth u = kind_worth(utf8::char_at(hand, i));
        if (u.grade < 0) continue;
        ++w.units;
        w.grades += u.grade;
        w.mana += std::max(0, u.cost);
    }
    return w;
}

// An upgrade is worth it when the hand it leaves, once arranged, is as many units as before,
// of more grades, and asks for no more mana than the hero has (or than it asked before): two
// free riders given for one dearer rider leave a hand that deploys less.
bool upgrade_helps(const KatkaSave& k, std::size_t trade, const std::string& policy) {
    KatkaSave now = k;
    arrange_hand(now, policy);
    KatkaSave then = k;
    if (!shop_buy(then, trade)) return false;
    arrange_hand(then, policy);
    const HandWorth a = hand_worth(now.start_unitpool);
    const HandWorth b = hand_worth(then.start_unitpool);
    return b.units >= a.units && b.grades > a.grades &&
           b.mana <= std::max(a.mana, hand_mana_budget(k));
}

// How much the policy wants an offer: 0 a life, 1 experience, 2 a unit for the hand (bought,
// or an upgrade that leaves a better hand), 3 a spell or tile for a hand with room (search
// only); -1 not at all.
int offer_rank(const KatkaSave& k, std::size_t i, const std::string& policy) {
    const Trade& t = k.trades[i];
    if (paid_in_units_and_gold(t)) return upgrade_helps(k, i, policy) ? 2 : -1;
    if (!paid_in_gold_alone(t)) return -1;
    int rank = -1;
    auto take = [&rank](int r) {
        if (rank < 0 || r < rank) rank = r;
    };
    for (const TradeItem& g : t.goods) {
        const std::string c = code_of(g.value);
        if (g.type == trade_life && k.zoloto_total < kLivesWanted) take(0);
        if (g.type == trade_expa && amount_of(g.value) > 0) take(1);
        if (g.type == trade_unit && hand_takes(k, c)) take(2);
        if (policy == "search") {
            if (g.type == trade_spell && box_hand_has_room(k, box_class_spell)) take(3);
            if (g.type == trade_tile && box_hand_has_room(k, box_class_tile)) take(3);
        }
    }
    return rank;
}

// A life's dearest price: the shop's spread moves it by a tenth at most.
int life_price_at_most(const KatkaSave& k) {
    const int act = std::clamp(k.campaign_diffic, 1, 3);
    return static_cast<int>(life_base_price(act)) * 11 / 10 + 1;
}

// A reroll is worth it while the run would take a life the offers do not hold, and the purse
// still buys one after the reroll's price: gold, or an item the hand does not hold (one the
// inventory has). Experience, the mystery trader's price, is kept for the skill tree.
bool reroll_for_a_life(const KatkaSave& k) {
    if (!shop_sells_lives(k.hero_active, k.zoloto_total)) return false;
    for (const Trade& t : k.trades) {
        for (const TradeItem& g : t.goods) {
            if (g.type == trade_life && !t.done) return false;  // on offer, and not paid for
        }
    }
    const TradeItem& p = k.reroll_price;
    if (!shop_check_reroll(k, p).payable) return false;
    const int life = life_price_at_most(k);
    if (p.type == trade_gold) return k.money - amount_of(p.value) >= life;
    const std::string c = code_of(p.value);
    const std::string* inventory = p.type == trade_unit    ? &k.units_inventory
                                   : p.type == trade_tile  ? &k.tiles_inventory
                                   : p.type == trade_spell ? &k.spells_inventory
                                                           : nullptr;
    return inventory && !c.empty() && inventory->find(c) != std::string::npos && k.money >= life;
}

}  // namespace

int shop_purchases(KatkaSave& k, const std::string& policy, const std::function<void()>& after_each,
                   const std::function<bool()>& reroll) {
    if (policy == "end-turn") return 0;
    int bought = 0;
    // Each reroll is paid for, so the purse ends them; the count guards a price of nothing.
    for (int rerolls = 0;;) {
        std::size_t best = k.trades.size();
        int best_rank = -1;
        for (std::size_t i = 0; i < k.trades.size(); ++i) {
            const Trade& t = k.trades[i];
            if (t.done || !shop_offer_buyable(k, t)) continue;
            const int r = offer_rank(k, i, policy);
            if (r >= 0 && (best_rank < 0 || r < best_rank)) {
                best = i;
                best_rank = r;
            }
        }
        if (best == k.trades.size()) {
            if (!reroll || rerolls >= 20 || !reroll_for_a_life(k) || !reroll()) return bought;
            ++rerolls;
            continue;
        }
        if (!shop_buy(k, best)) return bought;
        ++bought;
        if (after_each) after_each();
    }
}

namespace {

struct EffectWorth {
    std::string_view effect;
    double per_point;
    bool played_by_search_alone;  // spells and tiles: the greedy player never plays them
};

// Per point of the node's value. Lives first: a run ends with its last one; then mana, which
// pays for every deployment; then how much the hand can put on the board.
constexpr EffectWorth kEffectWorth[] = {
    {"zoloto_total", 100, false},
    {"mana_per_turn", 95, false},
    {"alma_has_armor", 90, false},
    {"alma_has_magic_armor", 90, false},
    {"start_mana", 80, false},
    {"mana_for_enemy_kill", 70, false},
    {"deploys_available", 65, false},
    {"units_limit", 60, false},
    {"unitpool_limit", 55, false},
    {"mana_for_our_kill", 50, false},
    {"sparks_per_turn", 45, false},
    {"mana_for_our_evac", 40, false},
    {"alma_gives_vigilance", 40, false},
    {"mana_limit", 30, false},
    {"spark_for_enemy_kill", 30, false},
    {"spark_for_our_kill", 25, false},
    {"spark_for_our_evac", 25, false},
    {"take_button_free", 30, false},
    {"take_button", 25, false},
    {"start_cooldown_decrease", 30, false},
    {"deploy_distance", 25, false},
    {"start_deploy_distance", 20, false},
    {"start_energy_sparks", 20, false},
    {"sparks_for_deploy", 20, false},
    {"sparks_for_unitchange", 15, false},
    {"sparks_for_tilechange", 10, true},
    {"spells_limit", 15, true},
    {"tiles_limit", 10, true},
    {"can_change_cells_under_your", 10, true},
    {"can_change_cells_under_ally", 10, true},
    {"can_change_cells_under_enemy", 10, true},
    {"money", 0.2, false},
};

// Fields a run cannot do without: a penalty that takes the last point is never worth it.
const int* vital_field(const KatkaSave& k, std::string_view effect) {
    if (effect == "mana_per_turn") return &k.mana_per_turn;
    if (effect == "deploys_available") return &k.deploys_available;
    if (effect == "unitpool_limit") return &k.unitpool_limit;
    if (effect == "units_limit") return &k.units_limit;
    return nullptr;
}

// The least worth of a node that gains something, so that every node is bought in the end.
constexpr double kLeastWorth = 5;
constexpr double kNeverWorth = -1e9;

}  // namespace

double skill_node_worth(const KatkaSave& k, const SkillNode& n, const std::string& policy) {
    if (policy == "end-turn") return 0;
    const bool search = policy == "search";
    if (const std::string* code = std::get_if<std::string>(&n.value)) {
        if (n.effect == "units_inventory") {
            const KindWorth w = kind_worth(*code);
            return w.grade >= 0 && deploys_soon(k, w.cost) ? 40 : 10;
        }
        return n.effect == "spells_inventory" && search ? 20 : kLeastWorth;
    }
    const double v = std::get<double>(n.value);
    double per_point = 1;
    for (const EffectWorth& e : kEffectWorth) {
        if (e.effect != n.effect) continue;
        per_point = e.played_by_search_alone && !search ? 0 : e.per_point;
        break;
    }
    if (v >= 0) return std::max(kLeastWorth, per_point * v);
    if (n.effect == "zoloto_total" && k.zoloto_total < kLivesWanted) return kNeverWorth;
    if (const int* f = vital_field(k, n.effect); f && *f > 0 && *f + v <= 0)
        return kNeverWorth;
    return per_point * v;
}

namespace {

// The cheapest way to a node: the locked nodes to buy, in order, the node last; the loss of
// the penalty nodes on it and the experience it costs. Empty when the node is bought or
// cannot be reached.
struct Route {
    std::vector<int> nodes;
    double loss = 0;
    int price = 0;
    bool reachable = false;
};

Route route_to(const KatkaSave& k, const std::string& policy, int i, std::vector<Route>& memo,
               std::vector<char>& known) {
    const auto at = static_cast<std::size_t>(i);
    if (known[at]) return memo[at];
    known[at] = 1;  // a loop in a damaged tree ends here unreachable
    const SkillNode& n = k.skill_tree[at];
    Route best;
    if (n.locked == 0) {
        best.reachable = true;
        memo[at] = best;
        return best;
    }
    const double worth = skill_node_worth(k, n, policy);
    const double loss = skill_node_penalty(n) ? -worth : 0;
    if (loss < -kNeverWorth / 2 && skill_node_within_floors(k, i)) {
        const int count = static_cast<int>(k.skill_tree.size());
        const bool root = n.id_prev1 < 0 && n.id_prev2 < 0 && n.id_prev3 < 0;
        if (root || skill_node_open(k.skill_tree, i)) {
            best.reachable = true;
        } else {
            for (int p : {n.id_prev1, n.id_prev2, n.id_prev3}) {
                if (p < 0 || p >= count) continue;
                const Route r = route_to(k, policy, p, memo, known);
                if (!r.reachable) continue;
                if (!best.reachable || r.loss < best.loss ||
                    (r.loss == best.loss && r.price < best.price)) {
                    best = r;
                }
            }
        }
        if (best.reachable) {
            best.nodes.push_back(i);
            best.loss += loss;
            best.price += std::max(0, n.expa);
        }
    }
    memo[at] = best;
    return best;
}

}  // namespace

std::vector<int> skill_purchases(KatkaSave& k, const std::string& policy,
                                 const std::function<void()>& after_each) {
    std::vector<int> bought;
    if (policy == "end-turn") return bought;
    const int count = static_cast<int>(k.skill_tree.size());
    // Every node is bought at most once, so this ends within the tree's size.
    for (int round = 0; round < count; ++round) {
        // The goal: the most worth (less the losses on the way) for the experience its route
        // costs; ties the cheaper route, then the first node.
        std::vector<Route> memo(k.skill_tree.size());
        std::vector<char> known(k.skill_tree.size(), 0);
        Route goal;
        double goal_rate = 0;
        for (int g = 0; g < count; ++g) {
            const SkillNode& n = k.skill_tree[static_cast<std::size_t>(g)];
            if (n.locked == 0 || skill_node_penalty(n)) continue;
            const Route r = route_to(k, policy, g, memo, known);
            if (!r.reachable) continue;
            const double worth = skill_node_worth(k, n, policy) - r.loss;
            if (worth <= 0) continue;
            const double rate = worth / std::max(1, r.price);
            if (goal.nodes.empty() || rate > goal_rate ||
                (rate == goal_rate && r.price < goal.price)) {
                goal = r;
                goal_rate = rate;
            }
        }
        // The route's next node; while the experience does not pay for it, it is saved.
        if (goal.nodes.empty()) break;
        const int next = goal.nodes.front();
        if (!skill_node_buyable(k, next) || !buy_skill_node(k, next)) break;
        bought.push_back(next);
        if (after_each) after_each();
    }
    return bought;
}

// One move of the hand screen: the inventory's item at `inv_at` goes into a free place of the
// hand of class `cls`, or in place of the hand's item at `out_at` when that is not npos.
static bool hand_screen_move(KatkaSave& k, int cls, std::size_t inv_at, std::size_t out_at) {
    const std::string code = utf8::char_at(box_inventory_string(k, cls), inv_at);
    const int inv_num = static_cast<int>(inv_at) + 1;
    if (out_at == utf8::npos) return box_move_to_hand(k, cls, inv_num, code);
    const std::string out = utf8::char_at(box_hand_string(k, cls), out_at);
    return box_swap(k, cls, static_cast<int>(out_at) + 1, out, inv_num, code);
}

int arrange_hand(KatkaSave& k, const std::string& policy, const std::function<void()>& after_each) {
    if (policy == "end-turn") return 0;
    int moves = 0;
    // Each move raises the hand's grades or fills a place, so this ends.
    for (int guard = 0; guard < 1000; ++guard) {
        const std::string& inv = k.units_inventory;
        std::size_t best = utf8::npos;
        KindWorth best_w;
        for (std::size_t i = 0, n = utf8::length(inv); i < n; ++i) {
            const KindWorth w = kind_worth(utf8::char_at(inv, i));
            if (w.grade < 0 || !deploys_soon(k, w.cost)) continue;
            if (best == utf8::npos || w.grade > best_w.grade ||
                (w.grade == best_w.grade && w.cost < best_w.cost)) {
                best = i;
                best_w = w;
            }
        }
        if (best == utf8::npos) break;
        std::size_t out = utf8::npos;
        if (!box_hand_has_room(k, box_class_unit)) {
            out = weakest_in_hand(k.start_unitpool);
            if (out == utf8::npos ||
                kind_worth(utf8::char_at(k.start_unitpool, out)).grade + 1 > best_w.grade)
                break;
        }
        if (!hand_screen_move(k, box_class_unit, best, out)) break;
        ++moves;
        if (after_each) after_each();
    }
    return moves;
}

// The spells a run keeps in its hand, best first. Reverse and Haste, hero 1's own, are what the
// search player plays best (without any spell it finished 10 runs of 96 where it finished 41;
// with both put out for Protection and Speed Up, 25), then Unsummon, which brings a convoy
// member home at once; then those that save a member or stop an enemy, then speed. Any other
// spell comes after these, and one the mana bar cannot pay for after every other.
constexpr std::string_view kSpellOrder = "RUsHaFekwWKSyYTmMAtVv";
// The rank of a spell the mana bar cannot pay for: it never goes into the hand.
constexpr std::size_t kNeverCast = kSpellOrder.size() + 1;

static std::size_t spell_rank(const KatkaSave& k, const std::string& code) {
    const std::optional<Spell> sp = spell_type(code);
    if (!sp || sp->manacost > k.mana_limit) return kNeverCast;
    const std::size_t at = kSpellOrder.find(code);
    return at == std::string_view::npos ? kSpellOrder.size() : at;
}

int arrange_spells(KatkaSave& k, const std::string& policy,
                   const std::function<void()>& after_each) {
    // Only the search player casts spells.
    if (policy != "search") return 0;
    int moves = 0;
    // Each move puts a better-ranked spell in the hand, so this ends.
    for (int guard = 0; guard < 1000; ++guard) {
        const std::string& inv = k.spells_inventory;
        std::size_t best = utf8::npos, best_rank = kNeverCast;
        for (std::size_t i = 0, n = utf8::length(inv); i < n; ++i) {
            const std::size_t r = spell_rank(k, utf8::char_at(inv, i));
            if (r < best_rank) {
                best = i;
                best_rank = r;
            }
        }
        if (best == utf8::npos) break;
        std::size_t out = utf8::npos;
        if (!box_hand_has_room(k, box_class_spell)) {
            const std::string& hand = k.spells_available;
            std::size_t worst_rank = 0;
            for (std::size_t i = 0, n = utf8::length(hand); i < n; ++i) {
                const std::size_t r = spell_rank(k, utf8::char_at(hand, i));
                if (out == utf8::npos || r > worst_rank) {
                    out = i;
                    worst_rank = r;
                }
            }
            if (out == utf8::npos || worst_rank <= best_rank) break;
        }
        if (!hand_screen_move(k, box_class_spell, best, out)) break;
        ++moves;
        if (after_each) after_each();
    }
    return moves;
}

static bool usable_save_folder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        error = "\"" + folder + "\" is not a folder and cannot be made one";
        return false;
    }
    const std::string probe = (fs::path(folder) / ".korvane-run-probe").string();
    if (!write_file_atomic(probe, "")) {
        error = "\"" + folder + "\" cannot be written to";
        return false;
    }
    fs::remove(probe, ec);
    return true;
}

bool parse_run_player_args(const std::vector<std::string>& args, RunPlayerOptions& o,
                           std::string& error) {
    for (std::size_t i = 0; i < args.size();) {
        std::string flag, value;
        if (!next_flag(args, i, {},
                       {"--hero", "--difficulty", "--seed", "--policy", "--search-width",
                        "--save-dir", "--data-dir"},
                       flag, value, error)) {
            return false;
        }
        if (flag == "--hero") {
            if (!parse_flag_number(value, o.hero) || o.hero < 1 || o.hero > heroes_types_total) {
                error = "--hero must be 1 to 11, not \"" + value + "\"";
                return false;
            }
        } else if (flag == "--difficulty") {
            if (value == "normal") {
                o.difficulty = 1;
            } else if (value == "hard") {
                o.difficulty = 2;
            } else if (value == "nightmare") {
                o.difficulty = 3;
            } else if (!parse_flag_number(value, o.difficulty) || o.difficulty < 1 ||
                       o.difficulty > 3) {
                error =
                    "--difficulty must be normal, hard, nightmare or 1 to 3, not \"" + value + "\"";
                return false;
            }
        } else if (flag == "--seed") {
            if (!parse_flag_number(value, o.seed)) {
                error = "--seed must be a whole number from 0 to 2^64 - 1, not \"" + value + "\"";
                return false;
            }
        } else if (flag == "--policy") {
            if (value != "end-turn" && value != "greedy" && value != "search") {
                error = "--policy must be end-turn, greedy or search, not \"" + value + "\"";
                return false;
            }
            o.policy = value;
        } else if (flag == "--search-width") {
            if (!parse_search_width(value, o.search_width, error)) return false;
        } else if (flag == "--save-dir") {
            if (value.empty()) {
                error = "--save-dir needs a folder";
                return false;
            }
            o.save_dir = value;
        } else if (flag == "--data-dir") {
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            o.data_dir = value;
        }
    }
    return true;
}

std::string run_player_usage() {
    return "usage: korvane-run [--hero 1-11] [--difficulty normal|hard|nightmare] [--seed N]\n"
           "                   [--policy end-turn|greedy|search] [--search-width N]\n"
           "                   [--save-dir DIR] [--data-dir DIR]\n";
}

int run_player(const RunPlayerOptions& o, std::ostream& out, std::ostream& err, GameUi* ui) {
    std::string error;
    std::string folder = o.save_dir;
    const bool temporary = folder.empty();
    if (temporary) {
        folder = make_temp_folder(error);
        if (folder.empty()) {
            err << "korvane-run: " << error << "\n";
            return 2;
        }
    }
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } cleanup{temporary ? folder : std::string()};
    // A run whose saves cannot be written would play to its end and leave nothing: refuse it
    // before the first battle.
    if (!temporary && !usable_save_folder(folder, error)) {
        err << "korvane-run: --save-dir " << error << "\n";
        return 2;
    }
    set_save_area(folder);
    rng_seed_all(o.seed);
    if (!game_start(o, error)) {
        err << "korvane-run: the unit table cannot be used: " << error << "\n";
        return 2;
    }
    new_run(o);

    // The search player's battles run with the lean interface; it outlives the engine.
    const std::unique_ptr<GameUi> lean = lean_battle_ui(ui, o.policy);
    GameUi* const node_ui = lean ? lean.get() : ui;
    EngineOptions eo;
    eo.headless = true;
    Engine engine(eo);
    int battles_won = 0, battles_lost = 0, bosses_won = 0, shops = 0, nodes = 0;
    int status = 0;
    bool run_won = false;
    KatkaSave& k = katka();
    // The battles lost where the run stands, one entry a loss: it stays at the same place and
    // chooses again among the same nodes.
    std::vector<int> lost_here;
    for (;;) {
        if (nodes >= o.node_limit) {
            err << "korvane-run: the run had not ended after " << nodes << " nodes\n";
            status = 1;
            break;
        }
        // At the hub, before the road map: the skill tree, then the hand, each change saved
        // at once as their screens do.
        const auto save_run = [] {
            save_katka();
            globals().katka_save_exists = 1;
            save_settings();
        };
        const std::vector<int> skills = skill_purchases(k, o.policy, save_run);
        const int hand_moves = arrange_hand(k, o.policy, save_run);
        const int spell_moves = arrange_spells(k, o.policy, save_run);
        const int id = choose_node(k, o.policy, lost_here);
        if (id < 0) {
            err << "korvane-run: no road-map node can be entered in act " << k.campaign_diffic
                << "\n";
            status = 2;
            break;
        }
        ++nodes;
        // The road map's choice is saved at once.
        k.mission_id_to = id;
        save_katka();
        const CampaignNode node = k.campaign[static_cast<std::size_t>(id)];
        Line line;
        line["event"] = "node";
        line["act"] = k.campaign_diffic;
        line["stage"] = node.stage;
        line["node"] = id;
        line["type"] = node.mission.mission_type;
        if (!skills.empty()) {
            Line bought = Line::array();
            for (int i : skills) {
                const SkillNode& n = k.skill_tree[static_cast<std::size_t>(i)];
                Line b{{"node", i}, {"effect", n.effect}};
                if (const double* v = std::get_if<double>(&n.value)) {
                    b["value"] = *v;
                } else {
                    b["value"] = std::get<std::string>(n.value);
                }
                b["price"] = n.expa;
                bought.push_back(b);
            }
            line["skills"] = bought;
            line["expa_left"] = k.expa;
        }
        if (hand_moves > 0) line["hand"] = k.start_unitpool;
        if (spell_moves > 0) line["spells"] = k.spells_available;
        if (is_shop(node.mission.mission_type)) {
            enter_shop(id);
            // A reroll replaces the offers: what was bought of them is noted first.
            Line goods = Line::array();
            const auto note_bought = [&k, &goods] {
                for (const Trade& t : k.trades) {
                    if (!t.done) continue;
                    for (const TradeItem& g : t.goods) goods.push_back(goods_name(g));
                }
            };
            int rerolls = 0;
            const auto reroll = [&note_bought, &goods, &rerolls] {
                const std::size_t noted = goods.size();
                note_bought();
                if (meta_shop_reroll()) {
                    ++rerolls;
                    return true;
                }
                goods.erase(goods.begin() + static_cast<std::ptrdiff_t>(noted), goods.end());
                return false;
            };
            // Each purchase and reroll is saved at once, as the shop screen does.
            const int bought = shop_purchases(k, o.policy, save_run, reroll);
            note_bought();
            ++shops;
            lost_here.clear();
            line["result"] = Line{
                {"bought", bought}, {"goods", goods}, {"gold", k.money}, {"lives", k.zoloto_total}};
            if (rerolls > 0) line["result"]["rerolls"] = rerolls;
            print(out, line);
            continue;
        }
        const std::optional<MissionArgs> mission = battle_mission_for_node(k, id);
        const int act = k.campaign_diffic;
        const NodeBattle play = play_node_battle(engine, o, *mission, node.last != 0, node_ui, err);
        line["mission"] = Line{{"map", play.fallback ? play.map : mission->map},
                               {"enemies", mission->enemies},
                               {"size", node.mission.size},
                               {"difficulty", mission->difficulty},
                               {"convoy", mission->convoy},
                               {"chests", mission->chests}};
        if (play.fallback) line["mission"]["fallback_from"] = mission->map;
        if (!play.started) {
            err << "korvane-run: the battle of node " << id << " cannot be played: " << play.error
                << "\n";
            status = 2;
            break;
        }
        if (!play.finished) {
            line["result"] = Line{{"finished", false}, {"turns", play.turns}};
            print(out, line);
            err << "korvane-run: the battle of node " << id << " had not ended after " << play.turns
                << " turns\n";
            status = 1;
            break;
        }
        const BattleResults& r = campaign_last_battle_results();
        if (r.victory) {
            ++battles_won;
            if (node.last) ++bosses_won;
            if (node.last && act == 3) run_won = true;
            lost_here.clear();
        } else {
            ++battles_lost;
            lost_here.push_back(id);
        }
        line["result"] =
            Line{{"victory", r.victory},    {"turns", play.turns}, {"lives_lost", r.lives_lost},
                 {"lives", k.zoloto_total}, {"gold", k.money},     {"expa", k.expa},
                 {"next", r.next}};
        print(out, line);
        if (r.run_over) break;
    }

    const GlobalSave& g = global_progress();
    const std::size_t h = static_cast<std::size_t>(k.hero_active);
    Line end;
    end["event"] = "run_end";
    end["hero"] = k.hero_active;
    end["difficulty"] = g.total_diffic;
    end["seed"] = o.seed;
    end["policy"] = o.policy;
    end["ended"] = status == 0;
    end["won"] = run_won;
    end["acts_reached"] = k.campaign_diffic;
    end["nodes"] = nodes;
    end["shops"] = shops;
    end["battles_won"] = battles_won;
    end["battles_lost"] = battles_lost;
    end["bosses_won"] = bosses_won;
    end["lives_left"] = k.zoloto_total;
    end["gold"] = k.money;
    end["gold_earned"] = k.quests_this_katka_earned_gold;
    end["experience"] = g.meta_expa_heroes[h] - quests_prev_exp();
    end["hero_experience"] = g.meta_expa_heroes[h];
    Line quests = Line::array();
    if (status == 0) {
        for (const Quest& q : g.quests) {
            if (q.cur_num > q.prev_num) quests.push_back(quest_line(q));
        }
    }
    end["quests_advanced"] = quests;
    print(out, end);
    out.flush();
    return status;
}

}  // namespace kv
