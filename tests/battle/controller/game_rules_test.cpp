#include <gtest/gtest.h>

#include "battle_ui/fixtures/game_run.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

// A convoy battle at the start of its first player turn, with no interface.
class GameAtTurn : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(r.catalogue_ok);
        ASSERT_TRUE(r.start(mission_of(type())));
        ASSERT_TRUE(r.run_until([&] { return r.phase() == 0; }, 40000));
    }
    virtual const char* type() const { return "C"; }
    GameRun r;
};

struct SpeedCase {
    int setting;
    bool left, right;
    int ending;
    double spd;
    int anim_time;
};

class Pacing : public ::testing::TestWithParam<SpeedCase> {};

// The automatic phases speed up with the option, a held button and the battle's end, never
// beyond three times; the step delay shrinks with them.
TEST_P(Pacing, SpeedFactorAndStepDelay) {
    const SpeedCase& c = GetParam();
    EXPECT_NEAR(o_game::speed_factor(c.ending, c.setting, c.left, c.right), c.spd, 1e-9);
    GameRun r;
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(4, 40000));
    globals().anim_speed_setting = c.setting;
    r.st().battle_ending = c.ending;
    if (c.left) r.engine().input().on_button_down(MouseButton::left);
    if (c.right) r.engine().input().on_button_down(MouseButton::right);
    r.frame();
    ASSERT_EQ(r.phase(), 4);
    EXPECT_EQ(r.st().anim_time, c.anim_time);
    EXPECT_NEAR(globals().anim_speed, 1.6 * c.spd, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Options, Pacing,
                         ::testing::Values(SpeedCase{0, false, false, 0, 1, 40},
                                           SpeedCase{3, true, false, 0, 3, 13},
                                           SpeedCase{3, true, true, 1, 3, 13},
                                           SpeedCase{1, false, false, 1, 2.17, 18},
                                           SpeedCase{0, true, true, 0, 2.5, 16}));

// A throwaway copy of the battle (the search player's) runs at its own speed, beyond the
// option's: the automatic phases, the turn's banner and the player's turns alike.
TEST(CopyPacing, TheCopysSpeedOutrunsTheOption) {
    GameRun r;
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(4, 40000));
    globals().anim_speed_setting = 3;
    r.game->copy_speed = 10;
    r.frame();
    ASSERT_EQ(r.phase(), 4);
    EXPECT_EQ(r.st().anim_time, 4);
    EXPECT_NEAR(globals().anim_speed, 16, 1e-9);
    // Below the option's factor it changes nothing.
    r.game->copy_speed = 2;
    r.frame();
    EXPECT_EQ(r.st().anim_time, 13);
    r.game->copy_speed = 10;
    ASSERT_TRUE(r.run_until([&] { return r.phase() == 6; }, 40000, false));
    r.frame();
    ASSERT_EQ(r.phase(), 6);
    EXPECT_EQ(r.st().anim_time, 4);
    ASSERT_TRUE(r.run_until([&] { return r.phase() == 0; }, 40000, false));
    r.frame();
    EXPECT_NEAR(globals().anim_speed, 16, 1e-9);
    // The battle itself keeps the normal speed in its turns.
    r.game->copy_speed = 0;
    r.frame();
    EXPECT_DOUBLE_EQ(globals().anim_speed, 1.6);
}

TEST_F(GameAtTurn, PlayerTurnKeepsNormalSpeedWhateverIsHeld) {
    globals().anim_speed_setting = 3;
    r.engine().input().on_button_down(MouseButton::left);
    r.frame();
    EXPECT_EQ(r.st().anim_time, 40);
    EXPECT_DOUBLE_EQ(globals().anim_speed, 1.6);
}

struct EconomyCase {
    const char* name;
    int tutorial_step;
    int cell_used, deploy_used, unit_used;
    int sparks, sparks_per_turn;
    int mana, mana_per_turn;
    int sparks_after, mana_after;
};

class EndOfTurn : public GameAtTurn, public ::testing::WithParamInterface<EconomyCase> {};

// Each free action left unused earns a spark; the run's income follows; both stay within
// their limits (6 sparks, 6 mana here).
TEST_P(EndOfTurn, PaysSparksAndManaWithinTheirLimits) {
    const EconomyCase& c = GetParam();
    BattleState& b = r.st();
    b.sparks_in_energy = 6;
    b.max_energy = 1;
    b.mana_limit = 6;
    b.tutor_scenario_step = c.tutorial_step;
    b.magic_cell_succ = c.cell_used;
    b.magic_deploy_succ = c.deploy_used;
    b.magic_unit_succ = c.unit_used;
    b.energy_sparks = c.sparks;
    r.game->sparks_per_turn = c.sparks_per_turn;
    b.mana = c.mana;
    b.mana_per_turn = c.mana_per_turn;
    r.frame();  // the button's state follows the tutorial step
    r.game->end_turn_pressed();
    EXPECT_NE(r.phase(), 0) << "the turn did not end";
    EXPECT_EQ(b.energy_sparks, c.sparks_after);
    EXPECT_EQ(b.mana, c.mana_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfTurn,
    ::testing::Values(EconomyCase{"nothing_used", 0, 0, 0, 0, 0, 1, 2, 1, 4, 3},
                      EconomyCase{"sparks_capped", 0, 0, 0, 0, 5, 1, 2, 1, 6, 3},
                      EconomyCase{"all_used", 0, 1, 1, 1, 2, 0, 2, 1, 2, 3},
                      EconomyCase{"one_left", 0, 1, 0, 1, 0, 0, 2, 1, 1, 3},
                      EconomyCase{"mana_at_limit", 0, 1, 1, 1, 0, 0, 6, 1, 0, 6},
                      EconomyCase{"mana_capped", 0, 1, 1, 1, 0, 0, 5, 3, 0, 6},
                      EconomyCase{"tutorial_before_50", 43, 0, 0, 0, 0, 1, 2, 1, 1, 3},
                      EconomyCase{"tutorial_from_50", 51, 0, 0, 0, 0, 1, 2, 1, 4, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameAtTurn, InactiveButtonDoesNotEndTheTurn) {
    r.st().tutor_scenario_step = 21;
    r.frame();
    r.game->end_turn_pressed();
    EXPECT_EQ(r.phase(), 0);
}

TEST_F(GameAtTurn, EnterEndsTheTurn) {
    const std::int64_t f = r.engine().frame();
    ScriptEvent down, up;
    down.kind = ScriptEvent::Kind::key_down;
    up.kind = ScriptEvent::Kind::key_up;
    down.key = up.key = vk_enter;
    down.frame = f;
    up.frame = f + 1;
    r.engine().set_input_script(InputScript({down, up}));
    r.frame();
    EXPECT_EQ(r.phase(), 0);  // held is not yet released
    r.frame();
    EXPECT_NE(r.phase(), 0);
}

TEST_F(GameAtTurn, ChestGoesOnAFreeCellOffTheRoadLowestWaitingFirst) {
    BattleState& b = r.st();
    b.chest_pool.assign(2, Chest{});
    b.chest_turns = {b.game_turn};
    EXPECT_EQ(r.game->check_and_create_chests(), 40);
    ASSERT_EQ(b.chest_pool[0].status, "F");
    EXPECT_EQ(b.chest_pool[1].status, "R");
    const o_cell* c = b.chest_pool[0].cell;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->chest_id, 1);
    EXPECT_FALSE(c->unit);
    EXPECT_FALSE(c->on_road());
    EXPECT_EQ(c->decal2, "s_chest_shiny");
    EXPECT_NE(b.board.at(c->grid_x - (b.deploy_distance + 1), c->grid_y), nullptr);
    EXPECT_NE(b.board.at(c->grid_x + 1, c->grid_y), nullptr);
}

TEST_F(GameAtTurn, ChestTurnWithNoFreeCellPlacesNone) {
    BattleState& b = r.st();
    b.chest_pool.assign(1, Chest{});
    b.chest_turns = {b.game_turn};
    for (o_cell* c : b.board.all_cells) c->magically_deploy_zone = 1;
    EXPECT_EQ(r.game->check_and_create_chests(), 0);
    EXPECT_EQ(b.chest_pool[0].status, "R");
    for (const o_cell* c : b.board.all_cells) EXPECT_EQ(c->chest_id, 0);
    // Not a chest turn: nothing either.
    for (o_cell* c : b.board.all_cells) c->magically_deploy_zone = 0;
    b.chest_turns = {b.game_turn + 1};
    EXPECT_EQ(r.game->check_and_create_chests(), 0);
}

struct ConvoyEndCase {
    const char* statuses;
    int ending;
};

class ConvoyEnd : public GameAtTurn, public ::testing::WithParamInterface<ConvoyEndCase> {};

// The battle is over once no member of the convoy is on the board. The convoy is dropped
// before any end check, so a member still waiting found no cell and holds nothing up.
TEST_P(ConvoyEnd, WhenNoMemberIsLeft) {
    const ConvoyEndCase& c = GetParam();
    BattleState& b = r.st();
    ASSERT_EQ(b.zoloto_pool.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) b.zoloto_pool[i].status = std::string(1, c.statuses[i]);
    b.battle_ending = 0;
    r.game->check_for_game_end();
    EXPECT_EQ(b.battle_ending, c.ending);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ConvoyEnd,
                         ::testing::Values(ConvoyEndCase{"FKK", 0}, ConvoyEndCase{"RKE", 1},
                                           ConvoyEndCase{"RRF", 0}, ConvoyEndCase{"RRR", 1},
                                           ConvoyEndCase{"KKK", 1}, ConvoyEndCase{"EEK", 1},
                                           ConvoyEndCase{"EEE", 1}));

TEST_F(GameAtTurn, EndCheckNeverClearsTheEnding) {
    r.st().battle_ending = 1;
    r.game->check_for_game_end();
    EXPECT_EQ(r.st().battle_ending, 1);
}

class CaptureAtTurn : public GameAtTurn {
    const char* type() const override { return "H"; }
};

TEST_F(CaptureAtTurn, EndsAtHalfTheRowsOrWithNoChestOnTheBoard) {
    BattleState& b = r.st();
    ASSERT_FALSE(b.chest_pool.empty());
    EXPECT_EQ(r.game->check_and_create_chests(), 0);  // capture chests lie from the start
    r.game->check_for_game_end();
    EXPECT_EQ(b.battle_ending, 0);
    b.game_turn = b.board.grid_height / 2;
    r.game->check_for_game_end();
    EXPECT_EQ(b.battle_ending, 1);
    b.battle_ending = 0;
    b.game_turn = 1;
    for (Chest& c : b.chest_pool) c.status = "K";
    r.game->check_for_game_end();
    EXPECT_EQ(b.battle_ending, 1);
}

// The enemy's deployment rates the turn's codes against the mode: a first code that fits
// perfectly goes at once; otherwise the best rated code that has a cell, the earliest on a tie.
TEST(DeployTicker, PlacesTheBestRatedCodeThatHasACell) {
    struct Case {
        std::vector<int> ratings;  // for r, o, k
        const char* placed;
    };
    const Case cases[] = {
        {{-4, 2, 1}, "ko"},
        {{0, 3, 0}, "rk"},
        {{2, 1, 1}, "ok"},
        {{-4, -4, -4}, "ro"},
    };
    for (const Case& c : cases) {
        GameRun r;
        std::string placed;
        r.game->ai.unit_to_mode_compatibility = [&](o_game& g, const Unit& k, char) {
            if (g.st.game_turn != 1) return 0;
            // Only what is still in the turn's string is rated.
            const std::string left = g.st.ai_deploy_units_full_list[1];
            EXPECT_NE(left.find(k.letter), std::string::npos);
            return c.ratings[std::string("rok").find(k.letter)];
        };
        r.game->ai.deploy_unit = [&](o_game& g, Unit k, char) -> BattleUnit* {
            if (g.st.game_turn == 1) placed += k.letter;
            return nullptr;
        };
        ASSERT_TRUE(r.start(mission_of("C")));
        ASSERT_TRUE(r.run_to_phase(3, 40000));
        r.st().ai_deploy_units_full_list[1] = "rok";
        r.st().ai_deploy_modes_full_list[1] = "11";
        ASSERT_TRUE(r.run_to_phase(6, 5000));
        EXPECT_EQ(placed, c.placed);
    }
}

TEST(Tutorial, StepFollowsTheTurnsAndPlacesItsTwoEnemies) {
    GameRun r;
    RunState run;
    run.tutor_scenario_step = 1;
    ASSERT_TRUE(r.start(mission_of("C"), run));
    ASSERT_TRUE(r.run_until([&] { return r.phase() == 0; }, 40000));
    EXPECT_EQ(r.st().tutor_scenario_step, 11);
    const o_cell* k = r.st().board.at(3, 5);
    const o_cell* o = r.st().board.at(6, 3);
    ASSERT_TRUE(k && o);
    ASSERT_TRUE(k->unit && o->unit);
    EXPECT_EQ(k->unit->type.letter, "k");
    EXPECT_EQ(o->unit->type.letter, "O");
    ASSERT_TRUE(r.run_until([&] { return r.phase() == 0 && r.st().game_turn == 2; }, 40000));
    EXPECT_EQ(r.st().tutor_scenario_step, 21);
}

// A wait that never ends is written to the log with what it waits for.
TEST_F(GameAtTurn, StuckAnimationIsReportedAfterTenSeconds) {
    std::vector<BattleUnit*> units = r.game->all_units();
    ASSERT_FALSE(units.empty());
    log_take_recent();
    units[0]->wait_for_anim = 1;
    r.run_until([] { return false; }, 599, false);
    EXPECT_EQ(log_take_recent().find("waiting"), std::string::npos);
    r.run_until([] { return false; }, 2, false);
    const std::string log = log_take_recent();
    EXPECT_NE(log.find("waiting 600 frames for unit " + units[0]->type.letter), std::string::npos)
        << log;
    units[0]->wait_for_anim = 0;
    r.run_until([] { return false; }, 700, false);
    EXPECT_EQ(log_take_recent().find("waiting"), std::string::npos);
}

TEST(StallWatch, ReportsEveryLimitWhileWaitingAndRestartsAfter) {
    StallWatch w(3);
    std::vector<bool> reports;
    for (bool waiting : {true, true, true, true, true, true, false, true, true, true}) {
        reports.push_back(w.tick(waiting, "x"));
    }
    EXPECT_EQ(reports, (std::vector<bool>{false, false, true, false, false, true, false, false,
                                          false, true}));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

class PagesUi : public GameUi {
  public:
    std::vector<std::string> opened;
    void open_tutor_pages(o_game&, int first, int last) override {
        opened.push_back(std::to_string(first) + "-" + std::to_string(last));
    }
};

// Each tutorial turn opens its help pages four seconds in; once they are closed the first
// arrow shows ten seconds later and the second two seconds after it.
TEST(Tutorial, HelpPagesThenArrows) {
    PagesUi ui;
    GameRun r(&ui);
    RunState run;
    run.tutor_scenario_step = 1;
    ASSERT_TRUE(r.start(mission_of("C"), run));
    ASSERT_TRUE(r.run_to_phase(0, 40000, false));
    EXPECT_TRUE(ui.opened.empty());
    const long start = r.frames;
    ASSERT_TRUE(r.run_until([&] { return !ui.opened.empty(); }, 400, false));
    EXPECT_NEAR(r.frames - start, 60 * 4 / 1.6, 3);
    EXPECT_EQ(ui.opened, std::vector<std::string>{"0-2"});
    EXPECT_EQ(r.game->show_tutor_splash, 1);

    r.game->show_tutor_splash = 0;  // the player closes the window
    const long closed = r.frames;
    ASSERT_TRUE(r.run_until([&] { return r.game->show_arrow == 1; }, 1000, false));
    EXPECT_NEAR(r.frames - closed, 60 * 10 / 1.6, 3);
    EXPECT_EQ(r.game->show_arrow2, 0);
    const long first = r.frames;
    ASSERT_TRUE(r.run_until([&] { return r.game->show_arrow2 == 1; }, 400, false));
    EXPECT_NEAR(r.frames - first, 120, 3);
    r.frame();
    EXPECT_EQ(r.game->tutor_arrow.angle, 315);  // step 11 points at the end-turn button
    EXPECT_EQ(ui.opened.size(), 1u);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Three enemies or more at the start of the turn and none left when the enemy deploys again.
TEST(Achievements, SectorClearedDuringTheTurn) {
    GameRun r;
    std::vector<std::string> unlocked;
    services().steam_api = [] { return 2; };
    services().achievement_get = [&](const std::string& id) {
        return std::count(unlocked.begin(), unlocked.end(), id) > 0 ? 1 : 0;
    };
    services().achievement_set = [&](const std::string& id) { unlocked.push_back(id); };
    ASSERT_TRUE(r.start(mission_of("C")));
    auto enemies = [&] {
        int n = 0;
        for (BattleUnit* u : r.game->all_units()) n += u->side == 2;
        return n;
    };
    ASSERT_TRUE(r.run_until([&] { return r.phase() == 0 && enemies() >= 3; }, 80000));
    EXPECT_EQ(r.game->can_get_ach_sector_clear, 1);
    for (BattleUnit* u : r.game->all_units()) {
        if (u->side != 2) continue;
        u->release_cell();
        u->destroy();
    }
    r.game->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
    ASSERT_TRUE(r.run_to_phase(4, 20000));
    EXPECT_EQ(unlocked, std::vector<std::string>{"ach_sector_clear"});
}

}  // namespace
}  // namespace kv
