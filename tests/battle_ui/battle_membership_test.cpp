/*
 * Runs missions through GameRun and checks which battle their units belong to and how they are
 * numbered. The parameterised test lets run_until advance the game while its predicate tallies
 * violations, then expects the tallies to be zero. The convoy tests instead call create_units_plr3
 * directly after start and inspect zoloto_pool, once with the board's own host and once with a
 * host that yields no units.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle_ui/battle_ui_install.h"
#include "battle_ui/fixtures/game_run.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

struct MemberCase {
    const char* name;
    const char* type;
    int tutorial_step;
};

class BattleMembers : public ::testing::TestWithParam<MemberCase> {};

// Convoy, opening and tutorial enemies, the enemy's deployments and every spawn: at every
// frame of three turns each unit in the scene belongs to the running battle and has an id of
// its own.
TEST_P(BattleMembers, EveryUnitBelongsToTheBattle) {
    const MemberCase& c = GetParam();
    GameRun r(&battle_ui());
    ASSERT_TRUE(r.catalogue_ok);
    RunState run;
    run.tutor_scenario_step = c.tutorial_step;
    ASSERT_TRUE(r.start(mission_of(c.type), run)) << r.error;
    int strays = 0, shared_ids = 0;
    std::set<int> players;
    // The predicate checks as well as stops. Its tallies add up over calls, so one stray seen on
    // ten calls counts ten.
    const bool done = r.run_until(
        [&] {
            // Made afresh on each call: ids must differ among units present together, not across
            // the whole run.
            std::set<int> ids;
            r.engine().scene().each<BattleUnit>([&](BattleUnit& u) {
                if (u.destroyed()) return;
                strays += u.battle != &r.game->units;
                // insert reports false for an id already in the set, so three units sharing one id
                // add 2.
                shared_ids += !ids.insert(u.unit_id).second;
                players.insert(u.player);
            });
            // Phase 10 also stops the run, so a mission that gets there before turn 3 still counts
            // as done.
            return r.phase() == 10 || r.st().game_turn == 3;
        },
        40000);
    EXPECT_TRUE(done) << r.phase_string();
    EXPECT_EQ(strays, 0);
    EXPECT_EQ(shared_ids, 0);
    EXPECT_TRUE(players.count(2)) << "no enemy was ever placed";
    if (c.type[0] != 'H') {
        EXPECT_TRUE(players.count(3)) << "no convoy member was ever dropped";
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, BattleMembers,
                         ::testing::Values(MemberCase{"convoy", "C", 0},
                                           MemberCase{"defence", "D", 0},
                                           MemberCase{"capture", "H", 0},
                                           MemberCase{"tutorial", "C", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The convoy's members are numbered once each, in the order they drop.
TEST(ConvoyDrop, MembersTakeTheNextIdsOnce) {
    GameRun r;
    ASSERT_TRUE(r.start(mission_of("C", "RNDM53211", 3))) << r.error;
    const int before = r.st().last_unit_id_used;
    create_units_plr3(r.st(), r.game->run, rng_rules());
    std::set<int> ids;
    for (const Zoloto& z : r.st().zoloto_pool) {
        ASSERT_NE(z.unit, nullptr);
        EXPECT_EQ(z.unit->battle, &r.game->units);
        ids.insert(z.unit->unit_id);
    }
    const int n = static_cast<int>(r.st().zoloto_pool.size());
    ASSERT_GT(n, 0);
    // With before at 7 and three members, the counter must end at 10 with three distinct ids
    // starting at 8; numbering them twice would leave it at 13.
    EXPECT_EQ(r.st().last_unit_id_used, before + n);
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(*ids.begin(), before + 1);
}

// A board that can make no unit drops no convoy instead of crashing.
class NoUnitHost : public BoardHost {
  public:
    // Keeps only a reference, so the wrapped host must outlive this one.
    explicit NoUnitHost(BoardHost& cells) : cells_(cells) {}
    o_cell* create_cell(double x, double y) override { return cells_.create_cell(x, y); }
    void destroy_cell(o_cell* c) override { cells_.destroy_cell(c); }
    o_unit* create_unit(double, double) override { return nullptr; }
    void destroy_unit(o_unit*) override {}
    void destroy_all_units() override {}

  private:
    BoardHost& cells_;
};

TEST(ConvoyDrop, NoUnitFromTheBoardDropsNothing) {
    GameRun r;
    ASSERT_TRUE(r.start(mission_of("C"))) << r.error;
    BoardHost* real = r.st().board.host;
    ASSERT_NE(real, nullptr);
    NoUnitHost none(*real);
    r.st().board.host = &none;
    create_units_plr3(r.st(), r.game->run, rng_rules());
    // Restored before the scope ends: none is destroyed before r, which would otherwise keep a
    // dangling host pointer.
    r.st().board.host = real;
    for (const Zoloto& z : r.st().zoloto_pool) {
        EXPECT_EQ(z.unit, nullptr);
        EXPECT_NE(z.status, "F");
    }
    for (const o_cell* c : r.st().board.all_cells) EXPECT_EQ(c->unit, nullptr);
}

}  // namespace
}  // namespace kv
