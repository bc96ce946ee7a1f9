// The search player of the headless runners: it weighs the turn's moves on copies of the
// battle, so its copies must foresee the turn exactly, it must keep to the rules' costs and
// limits, find a move that plainly decides the turn, and play no worse than greedy.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "battle/board/cell_actions.h"
#include "battle/controller/o_game.h"
#include "battle_ui/battle_ui_install.h"
#include "battle_ui/fixtures/game_run.h"
#include "campaign/quests/quests.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/services.h"
#include "runner_in_process.h"
#include "tools/battle_runner_lib.h"
#include "tools/runner_copies.h"

namespace kv {
namespace {

using Played = test::RunnerPlayed;

Played play(const std::vector<std::string>& args, bool with_ui = true) {
    return test::play_runner(args, with_ui);
}

// The same seed and breadth give the same battle, line for line, and every turn came out as
// the copy that chose to end it had foreseen.
TEST(SearchPlayer, IsReproducibleAndItsCopiesForeseeEachTurn) {
    const std::vector<std::string> args{"--trace",   "--policy", "search", "--type", "D", "--map",
                                        "RNDS53211", "--convoy", "2",      "--seed", "7"};
    const Played a = play(args);
    const Played b = play(args);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    const SearchStats& s = a.outcome.search;
    EXPECT_GT(s.decisions, 0);
    EXPECT_GT(s.copies, 0);
    EXPECT_EQ(s.failed_copies, 0);
    EXPECT_GT(s.predicted, 0);
    EXPECT_EQ(s.mispredicted, 0);
    // A narrower search is still reproducible, and weighs fewer copies.
    std::vector<std::string> narrow = args;
    narrow.insert(narrow.end(), {"--search-width", "2"});
    const Played c = play(narrow);
    const Played d = play(narrow);
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, d.out);
    EXPECT_LT(c.outcome.search.copies, s.copies);
}

// FNV-1a of a program's whole output.
std::uint64_t digest(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// The copies skip the interface's displays (every cell's overlays, the turn order's cards, shed)
// and build each kind's record once: they must still choose exactly what copies carrying the
// whole interface chose.
// The traces (every phase, every turn's board, the result) of a fixed set of battles were
// recorded with copies that kept it all (re-recorded when convoy members came to take three
// hits: the boards show their hit points).
TEST(SearchPlayer, CopiesWithoutTheInterfacePlayTheRecordedBattles) {
    struct Recorded {
        std::vector<std::string> args;
        std::uint64_t trace_digest;
        std::size_t lines;
        const char* checksum;
    };
    const std::array<Recorded, 3> battles{{
        {{"--seed", "3"}, 0xf9bd960c89bf4d6eULL, 63, "a2599b29394bc72e"},
        {{"--seed", "5", "--type", "D", "--map", "RNDS53211"},
         0xf044269722c23563ULL,
         42,
         "64b6b720a9464b2c"},
        {{"--seed", "6", "--search-width", "3", "--type", "C", "--map", "RNDS52211"},
         0xdb63b7f148aa3945ULL,
         42,
         "7c79a85a4db77ffd"},
    }};
    install_runner_copy_shedding();
    for (const Recorded& r : battles) {
        std::vector<std::string> args{"--trace", "--policy", "search"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const Played p = play(args);
        const std::string name = ::testing::PrintToString(r.args);
        ASSERT_EQ(p.status, 0) << name << p.err;
        EXPECT_EQ(p.lines.size(), r.lines) << name;
        ASSERT_FALSE(p.lines.empty()) << name;
        EXPECT_EQ(p.lines.back()["checksum"], r.checksum) << name;
        EXPECT_EQ(digest(p.out), r.trace_digest) << name;
        EXPECT_EQ(p.outcome.search.mispredicted, 0) << name;
        EXPECT_EQ(p.outcome.search.failed_copies, 0) << name;
    }
    set_copy_shedding(nullptr);
}

// The battle the search player plays runs with its copies' interface: no cell's overlays, no
// turn-order cards. A card played makes every cell's overlays again for its cell's animation;
// all of them go at once but the frame that animates, which the battle waits on. The whole
// interface keeps them all.
TEST(SearchPlayer, ItsBattleRunsWithTheLeanInterface) {
    EXPECT_EQ(lean_battle_ui(&battle_ui(), "search"), nullptr);  // no shedding set
    install_runner_copy_shedding();
    EXPECT_EQ(lean_battle_ui(&battle_ui(), "greedy"), nullptr);
    EXPECT_EQ(lean_battle_ui(nullptr, "search"), nullptr);
    const std::unique_ptr<GameUi> lean = lean_battle_ui(&battle_ui(), "search");
    ASSERT_NE(lean, nullptr);
    struct Seen {
        int hatches = 0, hexes = 0, frames = 0, animating = 0, cards = 0;
    };
    auto seen = [](Scene& s) {
        Seen n;
        s.each<o_cell_overlay>([&](o_cell_overlay&) { ++n.hatches; });
        s.each<o_cell_overlay1>([&](o_cell_overlay1&) { ++n.hexes; });
        s.each<o_cell_overlay2>([&](o_cell_overlay2& f) {
            ++n.frames;
            n.animating += f.animating();
        });
        s.each<o_unitorder_main>([&](o_unitorder_main&) { ++n.cards; });
        return n;
    };
    for (const bool is_lean : {false, true}) {
        SCOPED_TRACE(is_lean ? "lean" : "whole");
        test::GameRun r(is_lean ? lean.get() : &battle_ui());
        ASSERT_TRUE(r.catalogue_ok);
        ASSERT_TRUE(r.start(MissionArgs{}));
        ASSERT_TRUE(r.run_until([&] { return r.phase() == 0 && !r.game->wait_for_anim; }, 40000));
        const int cells = static_cast<int>(r.st().board.all_cells.size());
        Scene& s = r.engine().scene();
        Seen n = seen(s);
        EXPECT_EQ(n.hatches, is_lean ? 0 : cells);
        EXPECT_EQ(n.frames, is_lean ? 0 : cells);
        EXPECT_EQ(n.cards > 0, !is_lean);

        const std::vector<SearchMove> moves = legal_moves(*r.game);
        const auto tile = std::find_if(moves.begin(), moves.end(), [](const SearchMove& m) {
            return m.card_class == kCardTile;
        });
        ASSERT_NE(tile, moves.end());
        ASSERT_TRUE(play_move(*r.game, *tile));
        n = seen(s);
        EXPECT_EQ(n.animating, 1);
        EXPECT_EQ(n.hatches, is_lean ? 0 : cells);
        EXPECT_EQ(n.hexes, is_lean ? 0 : cells);
        EXPECT_EQ(n.frames, is_lean ? 1 : cells);
        // The battle waits on that frame, and goes on once it has played.
        EXPECT_TRUE(
            r.run_until([&] { return r.frames > 0 && !r.game->wait_for_anim; }, 2000, false));
        EXPECT_EQ(r.phase(), 0);
    }
    set_copy_shedding(nullptr);
}

// Whatever it tries, the battle itself only ever sees moves the rules take: the mana and the
// sparks never go below zero and the player never has more units than the limit.
TEST(SearchPlayer, KeepsToTheCostsAndTheUnitLimit) {
    const RunState run;  // the runner's hero: the base rules
    for (const char* seed : {"2", "5"}) {
        const Played p =
            play({"--trace", "--policy", "search", "--map", "RNDS53211", "--seed", seed}, false);
        ASSERT_EQ(p.status, 0) << p.err;
        int boards = 0, most_units = 0;
        for (const auto& l : p.lines) {
            if (l["event"] != "board") continue;
            ++boards;
            EXPECT_GE(l["mana"].get<int>(), 0) << seed;
            EXPECT_GE(l["sparks"].get<int>(), 0) << seed;
            int units = 0;
            for (const auto& c : l["cells"]) units += c["player"] == 1;
            EXPECT_LE(units, run.units_limit) << seed << " turn " << l["turn"];
            most_units = std::max(most_units, units);
        }
        EXPECT_GT(boards, 1) << seed;
        // It does play: units of its own stood on the board.
        EXPECT_GT(most_units, 0) << seed;
        EXPECT_GT(p.outcome.search.moves, 0) << seed;
        EXPECT_EQ(p.outcome.search.failed_copies, 0) << seed;
    }
}

TEST(SearchPlayer, TheRunnerTakesItsFlags) {
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(parse_runner_args({"--policy", "search", "--search-width=3"}, o, error)) << error;
    EXPECT_EQ(o.policy, "search");
    EXPECT_EQ(o.search_width, 3);
    for (const char* bad : {"0", "65", "x", "-2", ""}) {
        RunnerOptions r;
        EXPECT_FALSE(parse_runner_args({"--search-width", bad}, r, error)) << bad;
        EXPECT_NE(error.find("--search-width"), std::string::npos) << bad;
    }
}

// A battle of our own making on the game's frame loop, as the runner sets one up.
class SearchFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        reset_globals();
        reset_services();
        StartupHooks hooks = std::exchange(startup_hooks(), StartupHooks{});
        MainFields main;
        const auto table_error = constants_main_initialize(main);
        startup_hooks() = std::move(hooks);
        ASSERT_FALSE(table_error) << *table_error;
        register_unit_kinds();
        EngineOptions eo;
        eo.headless = true;
        engine_ = std::make_unique<Engine>(eo);
    }
    void TearDown() override {
        engine_->scene().destroy_everything();
        engine_->scene().flush();
    }
    // Steps the battle with the player until `done` holds or the battle is over.
    template <class Done>
    void play_until(RunnerPlayer& player, o_game& g, Done done, long limit = 200'000) {
        for (long f = 0; f < limit && g.st.game_phase != 10 && !done(); ++f) {
            player.act(g, *engine_, f);
            engine_->step_frame();
        }
    }
    std::unique_ptr<Engine> engine_;
};

int enemies_on_board(const o_game& g) {
    int n = 0;
    for (const o_cell* c : g.st.board.all_cells) n += c->unit && c->unit->player == 2;
    return n;
}

// Every move the search may try is one the rules then take, at the price they ask, whatever
// the card: each listed move is played on a fresh start of the same battle.
TEST_F(SearchFixture, EveryListedMoveIsTakenByTheRules) {
    auto start = [&]() -> o_game* {
        engine_->scene().destroy_everything();
        engine_->scene().flush();
        o_game* g = engine_->scene().create<o_game>("GUI_1", 0, 0);
        MissionArgs m;
        m.map = "RNDS53211";
        m.convoy = 2;
        RunState run;
        run.spells_available = "kh";
        run.start_cooldown_decrease = 3;
        run.take_button = 2;
        rng_rules().reseed(5);
        std::string error;
        EXPECT_TRUE(g->start_battle(m, run, &error)) << error;
        // The first turn, with a unit of ours deployed to swap and take back.
        RunnerPlayer greedy("greedy", 1);
        play_until(greedy, *g, [&] { return g->st.game_phase == 0 && !g->wait_for_anim; });
        // Mana for every card, the spells' dearest included.
        g->st.mana = 12;
        return g;
    };
    o_game* g = start();
    ASSERT_EQ(g->st.game_phase, 0);
    const std::vector<SearchMove> moves = legal_moves(*g);
    std::array<int, 4> per_class{};
    for (const SearchMove& m : moves) ++per_class[static_cast<std::size_t>(m.card_class)];
    for (int c = 0; c < 4; ++c) EXPECT_GT(per_class[static_cast<std::size_t>(c)], 0) << c;
    // Listing them left the battle as it was.
    EXPECT_EQ(legal_moves(*g), moves);
    const std::size_t step = std::max<std::size_t>(1, moves.size() / 24);
    std::array<int, 4> tried{};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const SearchMove m = moves[i];
        if (i % step != 0 && tried[static_cast<std::size_t>(m.card_class)] > 0) continue;
        ++tried[static_cast<std::size_t>(m.card_class)];
        g = start();
        const int mana = g->st.mana, sparks = g->st.energy_sparks;
        CellActions& act = g->actions();
        ASSERT_TRUE(act.choose_card(m.card_class, m.pool_num));
        const auto price = act.price_on(*g->st.board.all_cells[static_cast<std::size_t>(m.cell)]);
        ASSERT_TRUE(price);
        act.clear_selection();
        EXPECT_TRUE(play_move(*g, m)) << m.card_class << " " << m.pool_num << " " << m.cell;
        EXPECT_EQ(g->st.mana, mana - price->mana) << m.card_class << " " << m.cell;
        EXPECT_EQ(g->st.energy_sparks, sparks - price->sparks) << m.card_class << " " << m.cell;
        EXPECT_GE(g->st.mana, 0);
    }
}

// A hand with nothing to deploy and the killing spell paid for once: the move that plainly
// wins the turn is the spell on an enemy, and the search finds it among the spell's other
// targets (the convoy among them) and every tile change.
TEST_F(SearchFixture, CastsTheKillingSpellOnAnEnemy) {
    o_game* g = engine_->scene().create<o_game>("GUI_1", 0, 0);
    MissionArgs m;
    m.map = "RNDS53211";
    m.enemies = "o";
    m.convoy = 1;
    m.chests = 0;
    RunState run;
    run.spells_available = "k";
    run.start_unitpool = "";
    run.start_mana = 9;
    run.start_cooldown_decrease = 3;  // the spell is ready from the first turn
    run.mana_limit = 12;
    rng_rules().reseed(11);
    std::string error;
    ASSERT_TRUE(g->start_battle(m, run, &error)) << error;
    // The opening deployment offers nothing: the hand is empty.
    RunnerPlayer idle("end-turn", 1);
    play_until(idle, *g, [&] { return g->st.game_phase == 0 && !g->wait_for_anim; });
    ASSERT_EQ(g->st.game_phase, 0);
    const int enemies = enemies_on_board(*g);
    ASSERT_GT(enemies, 0);
    ASSERT_GE(g->st.mana, 9);
    const int turn = g->st.game_turn;
    RunnerPlayer search("search", 8);
    play_until(search, *g, [&] { return g->st.game_turn != turn || search.stats().moves > 0; });
    // The strike lands once its animation has played.
    for (int f = 0; f < 2 || (g->wait_for_anim && f < 2000); ++f) engine_->step_frame();
    EXPECT_EQ(search.stats().moves, 1);
    EXPECT_NE(g->st.casted.find('k'), std::string::npos) << g->st.casted;
    EXPECT_EQ(enemies_on_board(*g), enemies - 1);
    EXPECT_NE(g->st.frags.find('o'), std::string::npos) << g->st.frags;
}

// A convoy member the enemies plan more strikes on than its hit points and armour take falls in
// their next turn: the score weighs that beyond the strikes themselves, which alone cost a
// member no more than a few enemies left standing do. Each count of strikes on the member's
// cell, from none to two past what it can take.
TEST_F(SearchFixture, WeighsTheStrikesThatWouldKillAConvoyMember) {
    o_game* g = engine_->scene().create<o_game>("GUI_1", 0, 0);
    MissionArgs m;
    m.map = "RNDS53211";
    m.convoy = 2;
    rng_rules().reseed(3);
    std::string error;
    ASSERT_TRUE(g->start_battle(m, RunState{}, &error)) << error;
    RunnerPlayer idle("end-turn", 1);
    play_until(idle, *g, [&] { return g->st.game_phase == 0 && !g->wait_for_anim; });
    ASSERT_EQ(g->st.game_phase, 0);
    const BattleUnit* member = nullptr;
    for (const Zoloto& z : g->st.zoloto_pool) {
        if (z.status == "F" && z.unit && z.unit->cell) member = z.unit;
    }
    ASSERT_NE(member, nullptr);
    // The others' marks as the battle has them, this member's cell's set for each count.
    const int health = member->current_hp + member->current_armor;
    std::vector<double> score;
    for (int strikes = 0; strikes <= health + 3; ++strikes) {
        g->rules.marks.at(member->cell).is_in_danger = strikes;
        score.push_back(outcome_score(*g));
    }
    for (int strikes = 1; strikes < static_cast<int>(score.size()); ++strikes) {
        const double drop = score[static_cast<std::size_t>(strikes - 1)] -
                            score[static_cast<std::size_t>(strikes)];
        SCOPED_TRACE("strikes " + std::to_string(strikes) + " of health " +
                     std::to_string(health));
        if (strikes == health + 1) {
            // The strike that kills costs about half a member more than one that only hurts.
            EXPECT_GE(drop, 60 + 400);
            EXPECT_LT(drop, 1000);
        } else {
            EXPECT_DOUBLE_EQ(drop, 60);
        }
    }
}

// A unit of ours that will strike an enemy as its plan stands is worth more than one that
// strikes nothing: the enemies it sees count, the other cells it looks at (ours, empty) do
// not. Before, a unit kept out of reach scored as well as one poised to strike.
TEST_F(SearchFixture, WeighsTheEnemiesOurUnitsWillStrike) {
    o_game* g = engine_->scene().create<o_game>("GUI_1", 0, 0);
    MissionArgs m;
    m.map = "RNDS53211";
    m.convoy = 2;
    rng_rules().reseed(4);
    std::string error;
    ASSERT_TRUE(g->start_battle(m, RunState{}, &error)) << error;
    RunnerPlayer greedy("greedy", 1);
    play_until(greedy, *g, [&] {
        return g->st.game_phase == 0 && !g->wait_for_anim && enemies_on_board(*g) >= 2;
    });
    ASSERT_EQ(g->st.game_phase, 0);
    BattleUnit* ours = nullptr;
    std::vector<o_cell*> enemies, others;
    for (o_cell* c : g->st.board.all_cells) {
        if (c->unit && c->unit->player == 2) enemies.push_back(c);
        if (!c->unit || c->unit->player == 1) others.push_back(c);
        if (c->unit && c->unit->player == 1) ours = c->unit;
    }
    ASSERT_NE(ours, nullptr);
    ASSERT_GE(enemies.size(), 2u);
    for (BattleUnit* u : g->all_units()) {
        if (u->player == 1) u->enemies_in_los.clear();
    }
    const double none = outcome_score(*g);
    struct Case {
        std::vector<o_cell*> sees;
        double gain;
    };
    const Case cases[] = {
        {{enemies[0]}, 10},
        {{enemies[0], enemies[1]}, 20},
        {{others[0], others[1]}, 0},
        {{others[0], enemies[1], nullptr}, 10},
    };
    for (const Case& c : cases) {
        ours->enemies_in_los = c.sees;
        EXPECT_DOUBLE_EQ(outcome_score(*g) - none, c.gain) << c.sees.size() << " cells";
    }
}

// Battles the search player lost while it weighed the strikes that kill a convoy member as any
// others (the large convoy below lost all four members); it now wins them.
TEST(SearchPlayer, WinsTheConvoysItLostToKillingStrikes) {
    const std::vector<std::vector<std::string>> battles{
        {"--map", "RNDL51112", "--enemies", "ÅBBBBBFFFFFeeeee", "--difficulty", "2",
         "--convoy", "4", "--chests", "2", "--seed", "2"},
    };
    for (const std::vector<std::string>& battle : battles) {
        std::vector<std::string> args{"--policy", "search", "--type", "C"};
        args.insert(args.end(), battle.begin(), battle.end());
        SCOPED_TRACE(battle[1] + " seed " + battle.back());
        const Played p = play(args);
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_TRUE(p.outcome.victory);
        EXPECT_EQ(p.outcome.search.failed_copies, 0);
    }
}

// Over a small fixed set of seeds, playing the turn's moves out beats or ties deploying the
// dearest unit where it threatens most.
TEST(SearchPlayer, WinsAtLeastAsOftenAsGreedy) {
    int greedy = 0, search = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        const std::vector<std::string> base{"--map", "RNDS53211", "--convoy",
                                            "2",     "--seed",    std::to_string(seed)};
        std::vector<std::string> g = base, s = base;
        g.insert(g.end(), {"--policy", "greedy"});
        s.insert(s.end(), {"--policy", "search"});
        const Played pg = play(g, false), ps = play(s, false);
        ASSERT_EQ(pg.status, 0) << pg.err;
        ASSERT_EQ(ps.status, 0) << ps.err;
        greedy += pg.outcome.victory;
        search += ps.outcome.victory;
    }
    EXPECT_GE(search, greedy);
    EXPECT_GT(search, 0);
}

// Once the last enemy had fallen, a unit of ours stood on the last road cell and the convoy
// waited behind it to the turn limit: every move left the road as it was and scored the same,
// and the one that freed it (another unit swapped in) was never tried. The search player
// clears the road and the convoy reaches the tower.
TEST(SearchPlayer, ClearsTheRoadAheadOfTheConvoyOnceTheEnemiesHaveFallen) {
    const std::vector<std::vector<std::string>> battles{
        {"--map", "RNDS21522", "--enemies", "KKKKKZZZZZ77777", "--seed", "2"},
    };
    for (const std::vector<std::string>& battle : battles) {
        std::vector<std::string> args{"--trace", "--policy", "search", "--type", "C",
                                      "--difficulty", "1", "--convoy", "2", "--chests", "1"};
        args.insert(args.end(), battle.begin(), battle.end());
        const Played p = play(args);
        SCOPED_TRACE(battle[1] + " seed " + battle.back());
        ASSERT_EQ(p.status, 0) << p.err;
        ASSERT_FALSE(p.lines.empty());
        const nlohmann::json& result = p.lines.back();
        EXPECT_EQ(result["victory"], true);
        EXPECT_LT(result["turns"].get<int>(), 20);
        // No more than a turn or two begins with our units on the road ahead of the convoy
        // while no enemy stands.
        EXPECT_LE(test::road_held_ahead_of_the_convoy(p.lines), 2);
    }
}

// Whole runs (hero 1, normal) whose S convoy ran to the turn limit: once the enemies had
// fallen, an archer of ours held the last road cell, and each move that sent it off (a tile by
// it) let another unit of ours step in for the turn played out, so every move scored as
// stalled as ending the turn, none was kept and the same board came back for 200 turns. The
// run is read up to that battle's node line and stopped there.
TEST(SearchPlayer, MovesTheConvoyOnWhenEveryMoveLeavesTheRoadStalledForATurn) {
    const std::string exe = KORVANE_RUN_EXE;
    const std::filesystem::path saves =
        std::filesystem::temp_directory_path() /
        ("korvane_search_stall_" + std::to_string(::getpid()));
    struct Case {
        int seed;
        std::size_t node;  // the stalled battle's node line, from 0
    };
    for (const Case c : {Case{1093, 0}, Case{1023, 3}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        std::filesystem::remove_all(saves);
        std::filesystem::create_directories(saves);
        // A hung run is stopped after five minutes; the pipe closed, the run stops at its
        // next line.
        const std::string cmd = "timeout 300 " + exe + " --policy search --seed " +
                                std::to_string(c.seed) + " --save-dir '" + saves.string() +
                                "' 2>/dev/null";
        FILE* pipe = ::popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<nlohmann::json> lines;
        char buf[16384];
        while (lines.size() <= c.node && std::fgets(buf, sizeof buf, pipe)) {
            lines.push_back(nlohmann::json::parse(buf, nullptr, false));
        }
        ::pclose(pipe);
        ASSERT_GT(lines.size(), c.node);
        const nlohmann::json& node = lines[c.node];
        ASSERT_EQ(node["event"], "node") << node.dump();
        EXPECT_EQ(node["type"], "C");
        EXPECT_EQ(node["mission"]["size"], "S");
        EXPECT_EQ(node["result"]["victory"], true) << node.dump();
        EXPECT_LT(node["result"]["turns"].get<int>(), 30) << node.dump();
    }
    std::filesystem::remove_all(saves);
}

// The shared objects this process has mapped, by path.
std::set<std::string> mapped_objects() {
    std::ifstream in("/proc/self/maps");
    std::set<std::string> out;
    for (std::string line; std::getline(in, line);) {
        const std::size_t p = line.find('/');
        if (p != std::string::npos && line.find(".so", p) != std::string::npos) {
            out.insert(line.substr(p));
        }
    }
    return out;
}

std::string joined(const std::set<std::string>& paths) {
    std::string s;
    for (const std::string& p : paths) s += p + "\n";
    return s;
}

std::set<std::string> split(const std::string& s) {
    std::set<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
}

// The first mapped byte of a library that copies are made without.
const volatile char* left_out_byte() {
    std::string reply;
    if (!forked_copy([] { return joined(mapped_objects()); }, reply)) return nullptr;
    const std::set<std::string> theirs = split(reply);
    std::ifstream in("/proc/self/maps");
    for (std::string line; std::getline(in, line);) {
        const std::size_t p = line.find('/');
        if (p == std::string::npos || line.find(".so", p) == std::string::npos) continue;
        if (theirs.count(line.substr(p))) continue;
        return reinterpret_cast<const volatile char*>(std::stoull(line, nullptr, 16));
    }
    return nullptr;
}

bool has_object(const std::set<std::string>& paths, const std::string& part) {
    return std::any_of(paths.begin(), paths.end(),
                       [&part](const std::string& p) { return p.find(part) != std::string::npos; });
}

// A copy is made without the libraries only the window, the sound and the fonts load, and
// still runs what a battle runs: the program, the C and C++ libraries, exceptions, its own
// copies.
TEST(SearchCopies, AreMadeWithoutTheLibrariesNoBattleReaches) {
    reset_copy_libraries();
    std::string reply;
    ASSERT_TRUE(forked_copy([] { return joined(mapped_objects()); }, reply));
    ASSERT_TRUE(copies_leave_libraries_out());
    const std::set<std::string> mine = mapped_objects(), theirs = split(reply);
    EXPECT_LT(theirs.size() + 10, mine.size()) << reply;
    for (const std::string& p : theirs) EXPECT_TRUE(mine.count(p)) << p;
    for (const char* part : {"libc.so", "libstdc++", "libm.so", "ld-linux"}) {
        EXPECT_TRUE(has_object(theirs, part)) << part;
    }
    ASSERT_TRUE(forked_copy(
        [] {
            try {
                throw std::runtime_error("caught");
            } catch (const std::exception& e) {
                std::string inner;
                if (!forked_copy([&e] { return std::string(e.what()) + " twice"; }, inner)) {
                    return std::string("no copy");
                }
                return inner;
            }
        },
        reply));
    EXPECT_EQ(reply, "caught twice");
    EXPECT_TRUE(copies_leave_libraries_out());
    reset_copy_libraries();
}

// A battle with the interface installed never reaches them: every copy of it is made without,
// and once it is over a fork of the process has them all again.
TEST(SearchCopies, ABattlesCopiesAllDoWithoutThem) {
    reset_copy_libraries();
    const CopyLibraryCounts before = copy_library_counts();
    const Played p =
        play({"--policy", "search", "--type", "C", "--map", "RNDS53211", "--seed", "3"});
    ASSERT_EQ(p.status, 0) << p.err;
    const CopyLibraryCounts after = copy_library_counts();
    EXPECT_GT(p.outcome.search.copies, 0);
    EXPECT_EQ(p.outcome.search.failed_copies, 0);
    EXPECT_GE(after.made_without - before.made_without, p.outcome.search.copies);
    EXPECT_EQ(after.made_again, before.made_again);
    EXPECT_FALSE(copies_leave_libraries_out());
    const std::set<std::string> mine = mapped_objects();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // A plain fork, as a test's windowed child is.
    if (pid == 0) _exit(mapped_objects() == mine ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A copy that reaches a library it was made without, or whose own copy does, is made again
// with them all and replies as it would have; so does every copy after it. A copy that dies
// for its own sake still fails.
TEST(SearchCopies, ACopyReachingALeftOutLibraryIsMadeAgainWithThem) {
    enum class Reach { in_copy, in_its_copy, dies };
    for (const Reach reach : {Reach::in_copy, Reach::in_its_copy, Reach::dies}) {
        SCOPED_TRACE(static_cast<int>(reach));
        reset_copy_libraries();
        const volatile char* byte = left_out_byte();
        ASSERT_NE(byte, nullptr);
        ASSERT_TRUE(copies_leave_libraries_out());
        const std::string expected(1, *byte);
        auto read = [byte] { return std::string(1, *byte); };
        std::string reply;
        if (reach == Reach::dies) {
            EXPECT_FALSE(forked_copy(
                [] {
                    raise(SIGKILL);
                    return std::string("alive");
                },
                reply));
        } else if (reach == Reach::in_copy) {
            ASSERT_TRUE(forked_copy(read, reply));
            EXPECT_EQ(reply, expected);
        } else {
            ASSERT_TRUE(forked_copy(
                [&read] {
                    std::string inner;
                    return forked_copy(read, inner) ? "inner " + inner : std::string("failed");
                },
                reply));
            EXPECT_EQ(reply, "inner " + expected);
        }
        EXPECT_FALSE(copies_leave_libraries_out());
        ASSERT_TRUE(forked_copy(read, reply));
        EXPECT_EQ(reply, expected);
    }
    reset_copy_libraries();
}

}  // namespace
}  // namespace kv
