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
#include "campaign/katka_create.h"
#include "campaign/missions.h"
#include "campaign/quests/progress.h"
#include "campaign/quests/quests.h"
#include "campaign/quests/repairs.h"
#include "campaign/shop_trades.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/globals.h"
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

void append_limited(std::string& hand, std::string& inventory, int limit, const std::string& c) {
    if (static_cast<int>(code_count(hand)) < limit) {
        hand += c;
    } else {
        inventory += c;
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

int choose_node(const KatkaSave& k, const std::string& policy) {
    const std::vector<int> ids = reachable_nodes(k);
    if (ids.empty()) return -1;
    if (policy == "end-turn") return ids.front();
    auto node = [&k](int id) -> const CampaignNode& {
        return k.campaign[static_cast<std::size_t>(id)];
    };
    if (k.money >= 100) {
        for (int id : ids) {
            if (is_shop(node(id).mission.mission_type)) return id;
        }
    }
    // The safest battle: a capture mission risks no life, a defence fewer than a convoy;
    // then the fewest lives at stake, then the fewest enemies.
    auto risk = [&k, &node](int id) {
        const Mission& m = node(id).mission;
        const int kind = m.mission_type == "H"   ? 0
                         : m.mission_type == "D" ? 1
                         : m.mission_type == "C" ? 2
                                                 : 3;
        return std::tuple(kind, convoy_at_stake(m, k.zoloto_total), code_count(m.enemy));
    };
    int best = -1;
    for (int id : ids) {
        if (is_shop(node(id).mission.mission_type)) continue;
        if (best < 0 || risk(id) < risk(best)) best = id;
    }
    return best >= 0 ? best : ids.front();
}

int shop_purchases(KatkaSave& k, const std::string& policy,
                   const std::function<void()>& after_each) {
    if (policy == "end-turn") return 0;
    int bought = 0;
    for (Trade& t : k.trades) {
        if (t.done || t.price.empty() || t.goods.empty()) continue;
        double gold = 0;
        bool gold_only = true;
        for (const TradeItem& p : t.price) {
            gold_only = gold_only && p.type == 4;
            gold += amount_of(p.value);
        }
        if (!gold_only || gold < 0 || gold > k.money) continue;
        k.money -= static_cast<int>(gold);
        for (const TradeItem& g : t.goods) {
            const std::string c = code_of(g.value);
            switch (g.type) {
                case 0:
                    if (!c.empty())
                        append_limited(k.start_unitpool, k.units_inventory, k.unitpool_limit, c);
                    break;
                case 1:
                    if (!c.empty())
                        append_limited(k.start_tilepool, k.tiles_inventory, k.tiles_limit, c);
                    break;
                case 2:
                    if (!c.empty())
                        append_limited(k.spells_available, k.spells_inventory, k.spells_limit, c);
                    break;
                case 4: {
                    const int a = static_cast<int>(amount_of(g.value));
                    k.money += a;
                    k.quests_this_katka_earned_gold += a;
                    break;
                }
                case 5: {
                    const int a = static_cast<int>(amount_of(g.value));
                    k.expa += a;
                    k.quests_this_katka_earned_xp += a;
                    break;
                }
                case 6:
                    ++k.zoloto_total;
                    break;
                default:
                    break;
            }
        }
        t.done = 1;
        ++bought;
        if (after_each) after_each();
    }
    return bought;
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
    for (;;) {
        if (nodes >= o.node_limit) {
            err << "korvane-run: the run had not ended after " << nodes << " nodes\n";
            status = 1;
            break;
        }
        const int id = choose_node(k, o.policy);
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
        if (is_shop(node.mission.mission_type)) {
            enter_shop(id);
            // Each purchase is saved at once, as the shop screen does.
            const int bought = shop_purchases(k, o.policy, [] {
                save_katka();
                globals().katka_save_exists = 1;
                save_settings();
            });
            ++shops;
            line["result"] = Line{{"bought", bought}, {"gold", k.money}};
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
        } else {
            ++battles_lost;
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
