// Whole battles on the real frame loop, headless: the opening guards of a capture mission, a
// convoy that does not fit on the board, an armed convoy member leaving on its turn, and the
// battle's "on" flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "battle/results/results.h"
#include "battle/units/attack.h"
#include "battle_ui/fixtures/game_run.h"
#include "platform/utf8.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

std::map<std::string, int> enemies_on_board(GameRun& r) {
    std::map<std::string, int> out;
    for (BattleUnit* u : r.game->all_units()) {
        if (u->side == 2) ++out[u->type.letter];
    }
    return out;
}

std::string statuses(const BattleState& b) {
    std::string s;
    for (const Zoloto& z : b.zoloto_pool) s += z.status;
    return s;
}

// Every enemy of turn 0's plan stands on the board before the opening deployment, whatever
// script its codes are written in.
TEST(CaptureOpening, PlacesEveryPlannedGuardByCodePoint) {
    const char* rosters[] = {"ЫЫЫЫЫчччччгггггvvvvv", "rrrrroooookkkkkuuuuu"};
    for (const char* roster : rosters) {
        SCOPED_TRACE(roster);
        GameRun r;
        ASSERT_TRUE(r.catalogue_ok);
        MissionArgs m = mission_of("H");
        m.enemies = roster;
        ASSERT_TRUE(r.start(m, {}, 4)) << r.error;
        ASSERT_TRUE(r.run_to_phase(5, 40000, false)) << r.phase_string();
        const BattleState& b = r.st();
        const std::size_t due = b.ai_deploy_modes_full_list.at(0).size();
        ASSERT_EQ(due, 6u);  // an "M" board
        std::map<std::string, int> planned;
        const std::string& codes = b.ai_deploy_units_full_list.at(0);
        ASSERT_EQ(utf8::length(codes), due);
        for (std::size_t i = 0; i < due; ++i) ++planned[utf8::char_at(codes, i)];
        EXPECT_EQ(enemies_on_board(r), planned);
    }
}

struct UnplacedCase {
    const char* name;
    const char* map;
    int convoy;
    bool block_first_road_cell;
};

class UnplacedConvoy : public ::testing::TestWithParam<UnplacedCase> {};

// Members that find no cell when the convoy is dropped are not at stake: the battle ends by
// its rules, nobody is lost for them, and their prize slots are empty.
TEST_P(UnplacedConvoy, IsNotAtStakeAndTheBattleEnds) {
    const UnplacedCase& c = GetParam();
    GameRun r;
    ASSERT_TRUE(r.catalogue_ok);
    r.game->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
    ASSERT_TRUE(r.start(mission_of("C", c.map, c.convoy))) << r.error;
    BattleState& b = r.st();
    std::size_t cells = b.board.road_cells.size();
    if (c.block_first_road_cell) {
        auto rock = unit_type("r");
        ASSERT_TRUE(rock);
        ASSERT_TRUE(create_battle_unit(r.game->units, b.board.road_cells.at(0), *rock, 2));
        cells = 0;  // the only member goes first, onto the first road cell
    }
    const std::size_t placed = std::min<std::size_t>(cells, static_cast<std::size_t>(c.convoy));
    ASSERT_TRUE(r.run_to_phase(5, 40000, false));
    const std::string dropped = statuses(b);
    EXPECT_EQ(std::count(dropped.begin(), dropped.end(), 'R'),
              static_cast<std::ptrdiff_t>(c.convoy - placed))
        << dropped;
    ASSERT_TRUE(r.run_to_phase(10, 400000)) << "turn " << b.game_turn << " " << statuses(b);
    EXPECT_EQ(battle_lives_lost(b), 0);
    EXPECT_EQ(battle_won(b), placed > 0);
    RunTally run;
    CampaignSteps none;
    Rng rng{3};
    const BattleResults res = settle_battle(b, {}, run, none, rng);
    int empty = 0;
    for (const PrizeSlot& p : res.prizes)
        empty += p.container_id == "telega" && p.prize_id == "empty";
    EXPECT_EQ(empty, static_cast<int>(c.convoy - placed));
}

INSTANTIATE_TEST_SUITE_P(
    Boards, UnplacedConvoy,
    ::testing::Values(UnplacedCase{"longer_than_the_road", "RNDS53211", 20, false},
                      UnplacedCase{"first_road_cell_taken", "RNDM53211", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An armed convoy member that strikes on the turn it is due to leave still leaves, and the
// defence is won.
TEST(ArmedConvoy, StrikesOnItsLastTurnAndStillLeaves) {
    GameRun r;
    ASSERT_TRUE(r.catalogue_ok);
    r.game->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
    RunState run;
    run.zoloto_possible_types = "G";
    ASSERT_TRUE(r.start(mission_of("D", "RNDM53211", 1), run)) << r.error;
    BattleState& b = r.st();
    const int last_turn = b.board.grid_height - 1;
    bool struck = false;
    // An enemy steps into the member's zone just as the convoy's side begins on its last turn.
    const auto log_phase = r.game->on_phase_begin;
    r.game->on_phase_begin = [&](o_game& g) {
        log_phase(g);
        if (g.st.game_phase != 3 || g.st.game_turn != last_turn || g.st.zoloto_pool.empty()) return;
        BattleUnit* member = dynamic_cast<BattleUnit*>(g.st.zoloto_pool[0].unit);
        auto foe = unit_type("r");
        if (!member || !foe) return;
        for (const cell_xy off : member->type.attack_cells) {
            o_cell* c = shift_cell(member->cell, off.x, off.y);
            if (!c || c->unit) continue;
            BattleUnit* e = create_battle_unit(g.units, c, *foe, 2);
            attack_array(*member, member->cell);
            if (std::find(member->enemies_in_los.begin(), member->enemies_in_los.end(), c) !=
                member->enemies_in_los.end()) {
                return;
            }
            e->release_cell();
            e->destroy();
        }
    };
    ASSERT_TRUE(r.run_until([&] { return b.game_turn == last_turn && r.phase() == 3; }, 200000));
    ASSERT_FALSE(b.zoloto_pool.empty());
    BattleUnit* member = dynamic_cast<BattleUnit*>(b.zoloto_pool[0].unit);
    ASSERT_TRUE(member);
    ASSERT_FALSE(member->enemies_in_los.empty()) << "no cell of the member's zone was free";
    ASSERT_TRUE(r.run_until(
        [&] {
            struck = struck || member->attack_status == "success";
            return r.phase() != 3;
        },
        20000));
    EXPECT_TRUE(struck);
    EXPECT_EQ(statuses(b), "E");
    ASSERT_TRUE(r.run_to_phase(10, 40000)) << "still at turn " << b.game_turn;
    EXPECT_TRUE(battle_won(b));
}

// The battle marks itself on when its controller is made and off as its results begin; the
// settings are saved with it off only after the results, which write the progress and the run
// first: a game closed before they are written resumes the battle instead of losing it.
TEST(BattleOnFlag, SetAtCreationClearedAndSavedAfterTheResults) {
    std::vector<std::string> log;
    GameRun r(nullptr, [&log] {
        services().battle_on = [&log](int on) { log.push_back("on " + std::to_string(on)); };
        services().save_settings = [&log] { log.push_back("save_settings"); };
    });
    ASSERT_TRUE(r.catalogue_ok);
    EXPECT_EQ(log, std::vector<std::string>{"on 1"});
    r.game->on_battle_results = [&log](o_game&) { log.push_back("results"); };
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(0, 40000));
    for (Zoloto& z : r.st().zoloto_pool) z.status = "K";
    ASSERT_TRUE(r.run_to_phase(10, 40000)) << r.phase_string();
    ASSERT_GE(log.size(), 3u);
    const std::vector<std::string> tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"on 0", "results", "save_settings"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "on 1"), 1);
}

}  // namespace
}  // namespace kv
