#include <gtest/gtest.h>

#include "battle/fixtures/unit_board.h"
#include "battle/units/attack.h"
#include "battle_ui/battle_ui_install.h"
#include "battle_ui/effects/o_attack_effect.h"
#include "battle_ui/effects/o_new_turn_announce.h"
#include "battle_ui/fixtures/game_run.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

struct FlowCase {
    const char* name;
    const char* type;
    int tutorial_step;
    const char* phases;  // from the start to the second player turn
};

class PhaseSequence : public ::testing::TestWithParam<FlowCase> {};

// Every turn is ended at once, on the real frame loop with the real banner and hit effects.
TEST_P(PhaseSequence, ToTheSecondTurn) {
    const FlowCase& c = GetParam();
    GameRun r(&battle_ui());
    ASSERT_TRUE(r.catalogue_ok);
    RunState run;
    run.tutor_scenario_step = c.tutorial_step;
    ASSERT_TRUE(r.start(mission_of(c.type), run)) << r.error;
    ASSERT_TRUE(r.run_until([&] { return r.st().game_turn == 2 && r.phase() == 0; }, 40000))
        << r.phase_string();
    EXPECT_EQ(r.phase_string(), c.phases);
}

INSTANTIATE_TEST_SUITE_P(Missions, PhaseSequence,
                         ::testing::Values(FlowCase{"convoy", "C", 0, "8 9 5 4 6 0 1 2 3 4 6 0"},
                                           FlowCase{"defence", "D", 0, "8 9 5 4 6 0 1 2 3 4 6 0"},
                                           FlowCase{"capture", "H", 0, "8 9 5 6 0 1 2 3 4 6 0"},
                                           FlowCase{"tutorial", "C", 1, "8 7 0 1 2 3 4 6 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv

namespace kv {
namespace {

std::string statuses(const BattleState& b) {
    std::string s;
    for (const Zoloto& z : b.zoloto_pool) s += z.status;
    s += "/";
    for (const Chest& c : b.chest_pool) s += c.status;
    return s;
}

std::string tail(const std::string& phases, std::size_t n) {
    return phases.size() > n ? phases.substr(phases.size() - n) : phases;
}

struct EndCase {
    const char* name;
    const char* type;
    bool enemies;
    bool take_chests_on_turn_1;
    int end_turn;
    const char* statuses;  // convoy members "/" chests at the end
};

class BattleEnd : public ::testing::TestWithParam<EndCase> {};

// Played out to the results by ending every turn at once; the battle ends through 12, 11, 10
// and the results run once.
TEST_P(BattleEnd, PlaysOutToTheResults) {
    const EndCase& c = GetParam();
    GameRun r(&battle_ui());
    int results = 0;
    r.game->on_battle_results = [&](o_game&) { ++results; };
    if (!c.enemies) r.game->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
    ASSERT_TRUE(r.start(mission_of(c.type)));
    if (c.take_chests_on_turn_1) {
        ASSERT_TRUE(r.run_until([&] { return r.phase() == 0; }, 5000, true));
        for (Chest& ch : r.st().chest_pool) ch.status = "E";
    }
    ASSERT_TRUE(r.run_to_phase(10, 400000)) << r.phase_string();
    EXPECT_EQ(tail(r.phase_string(), 16), "0 1 2 3 12 11 10");
    EXPECT_EQ(r.st().game_turn, c.end_turn);
    EXPECT_EQ(statuses(r.st()), c.statuses);
    EXPECT_EQ(r.st().battle_ending, 0);
    EXPECT_EQ(results, 1);
    // Phase 10 has no successor and the results never run twice.
    r.run_until([] { return false; }, 300);
    EXPECT_EQ(r.phase(), 10);
    EXPECT_EQ(results, 1);
}

// On the default "M" board (8 rows) with the default convoy of three and one chest.
INSTANTIATE_TEST_SUITE_P(
    Missions, BattleEnd,
    ::testing::Values(EndCase{"convoy_defeat", "C", true, false, 8, "KKK/K"},
                      EndCase{"convoy_victory", "C", false, false, 7, "EEE/F"},
                      EndCase{"defence_defeat", "D", true, false, 6, "KKK/F"},
                      EndCase{"defence_held_to_turn_limit", "D", false, false, 7, "EEE/F"},
                      EndCase{"capture_at_turn_limit", "H", true, false, 4, "/FFF"},
                      EndCase{"capture_no_chest_left", "H", true, true, 1, "/EEE"}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes down the saves and the previews taken back, in order.
class RecordingUi : public BattleUi {
  public:
    std::vector<std::string> log;
    bool dismiss = true;
    void revert_previews(o_game&) override { log.push_back("revert"); }
    void dismiss_banner(o_game& g, InstanceId b) override {
        if (dismiss) BattleUi::dismiss_banner(g, b);
    }
    void record_saves() {
        services().save_cells = [this] { log.push_back("save_cells"); };
        services().save_katka = [this] { log.push_back("save_katka"); };
        services().save_settings = [this] { log.push_back("save_settings"); };
    }
    int count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
};

const o_new_turn_announce* banner_of(GameRun& r) {
    return r.engine().scene().first<o_new_turn_announce>();
}

TEST(GameSaves, SnapshotAtDeploymentAndEveryTurnWithoutAPreview) {
    RecordingUi ui;
    GameRun r(&ui);
    ui.record_saves();
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_until([&] { return r.st().game_turn == 2 && r.phase() == 0; }, 40000));
    EXPECT_EQ(ui.count("save_cells"), 3);  // phase 5, turns 1 and 2
    EXPECT_EQ(ui.count("save_katka"), 3);
    EXPECT_EQ(ui.count("save_settings"), 3);
    EXPECT_EQ(globals().katka_save_exists, 1);
    for (std::size_t i = 0; i < ui.log.size(); ++i) {
        if (ui.log[i] == "save_cells") {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(ui.log[i - 1], "revert") << "a snapshot taken with a preview on the board";
        }
    }
}

TEST(GameLoad, ResumeShowsTheSavedTurnAndDoesNotCountOrSaveIt) {
    RecordingUi ui;
    GameRun r(&ui);
    ui.record_saves();
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_until([&] { return r.st().game_turn == 2 && r.phase() == 0; }, 40000));
    r.st().spells_cd = "3201";
    const int mana = r.st().mana;
    ui.log.clear();
    r.phases.clear();

    r.game->begin_load(false);
    EXPECT_EQ(r.phase(), 8);
    ASSERT_TRUE(r.run_to_phase(6, 5000, false));
    ASSERT_NE(banner_of(r), nullptr);
    EXPECT_EQ(banner_of(r)->text2, "2");
    ASSERT_TRUE(r.run_to_phase(0, 5000, false));
    EXPECT_EQ(r.phase_string(), "8 6 0");
    EXPECT_EQ(r.st().game_turn, 2);
    EXPECT_EQ(r.st().spells_cd, "3201");
    EXPECT_EQ(r.st().mana, mana);
    EXPECT_EQ(r.st().loading, 1);
    EXPECT_EQ(ui.count("save_cells"), 0);
    EXPECT_EQ(ui.count("save_settings"), 1);

    // The next turn is an ordinary one again.
    ASSERT_TRUE(r.run_until([&] { return r.st().game_turn == 3 && r.phase() == 0; }, 40000));
    EXPECT_EQ(r.st().loading, 0);
    EXPECT_EQ(r.st().spells_cd, "2100");
    EXPECT_EQ(ui.count("save_cells"), 1);
}

TEST(GameLoad, UndoDuringTheEnemiesMoveStopsThemAndReentersTheTurn) {
    RecordingUi ui;
    GameRun r(&ui);
    ui.record_saves();
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(2, 40000));
    r.st().battle_ending = 1;
    ui.log.clear();
    r.phases.clear();

    r.game->begin_load(true);
    EXPECT_EQ(r.phase(), 8);
    EXPECT_EQ(r.game->alarm[10], -1);
    EXPECT_EQ(r.st().battle_ending, 0);
    EXPECT_EQ(r.st().undoing, 1);
    ASSERT_TRUE(r.run_to_phase(0, 5000, false));
    EXPECT_EQ(r.phase_string(), "8 0");  // no banner on an undo
    EXPECT_EQ(r.st().game_turn, 1);
    EXPECT_EQ(r.st().undoing, 0);
    EXPECT_EQ(ui.count("save_cells"), 0);
    // Nothing of the cancelled side goes on.
    r.run_until([] { return false; }, 600, false);
    EXPECT_EQ(r.phase(), 0);
    EXPECT_EQ(r.game->moving, 0);
}

TEST(PhaseBanner, MovesThePhaseOnOnceEvenWhenNeverDismissed) {
    RecordingUi ui;
    ui.dismiss = false;
    GameRun r(&ui);
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(6, 40000));
    const long entered_6 = r.frames;
    ASSERT_TRUE(r.run_to_phase(0, 5000, false));
    // 66 updates at normal speed, counted from the banner's creation.
    EXPECT_NEAR(r.frames - entered_6, 66, 2);
    r.run_until([] { return false; }, 600, false);
    EXPECT_EQ(r.phase(), 0);
    EXPECT_EQ(r.st().game_turn, 1);
    EXPECT_EQ(std::count(r.phases.begin(), r.phases.end(), 0), 1);
}

TEST(PhaseBanner, ShrinksAwayOnceDismissed) {
    GameRun r(&battle_ui());
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(6, 40000));
    ASSERT_TRUE(r.run_to_phase(0, 5000, false));
    ASSERT_NE(banner_of(r), nullptr);
    EXPECT_EQ(banner_of(r)->disappearing, 1);
    r.run_until([&] { return banner_of(r) == nullptr; }, 200, false);
    EXPECT_EQ(banner_of(r), nullptr);
    EXPECT_FALSE(r.engine().scene().layer_visible("InkStainLayer"));
}

// The hit effect lands the pending hit at two thirds of its animation, holds the battle while
// it plays, and goes at its end.
TEST(HitEffect, LandsTheDamageAtTwoThirdsOnce) {
    test::UnitBoard b;
    b.build({"PPPP", "PPPP"});
    Unit k = test::test_kind("v");
    k.extra_hp = 3;
    BattleUnit* v = b.put(1, 1, 2, k);
    const int hp = v->current_hp;
    unit_hurt(*v);
    o_attack_effect* e = create_attack_effect_on(b.scene, v, v->x, v->y, "s_empty", v->x + 50);
    v->atk_eff_obj = e->id();
    EXPECT_LT(e->image_xscale, 0);  // the attacker stands to the right
    const InstanceId id = e->id();
    const int n = o_attack_effect::kPlainFrames;
    int landed_at = -1;
    for (int f = 1; f <= n + 2; ++f) {
        b.scene.run_step();
        b.scene.flush();
        if (landed_at < 0 && v->current_hp < hp) landed_at = f;
        if (b.scene.exists(id)) {
            EXPECT_TRUE(anything_animates(b.scene, 1));
        }
    }
    EXPECT_EQ(landed_at, (2 * n + 2) / 3);
    EXPECT_EQ(v->current_hp, hp - 1);
    EXPECT_TRUE(v->atk_eff_obj.is_none());
    EXPECT_FALSE(b.scene.exists(id));
}

TEST(HitEffect, AVictimGoneBeforeTheStrikeIsSkipped) {
    test::UnitBoard b;
    b.build({"PPPP"});
    BattleUnit* v = b.put(1, 0, 2, test::test_kind("v"));
    unit_hurt(*v);
    o_attack_effect* e = create_attack_effect_on(b.scene, v, v->x, v->y, "s_empty", 0);
    const InstanceId id = e->id();
    v->release_cell();
    v->destroy();
    b.scene.flush();
    for (int f = 0; f < 20; ++f) {
        b.scene.run_step();
        b.scene.flush();
    }
    EXPECT_FALSE(b.scene.exists(id));
}

// The battle goes with its controller at any moment (abandoned from the menu, or the report's
// continue button): board, units, effects and banner, with nothing left to call back into it.
TEST(GameDestroy, RemovesTheBattleWhateverIsGoingOn) {
    struct Moment {
        const char* name;
        std::function<bool(GameRun&)> reached;
    };
    const Moment moments[] = {
        {"build-up", [](GameRun& r) { return r.phase() == 8 && r.frames > 30; }},
        {"banner", [](GameRun& r) { return r.phase() == 6; }},
        {"hit effect", [](GameRun& r) { return r.engine().scene().any<o_attack_effect>(); }},
        {"results", [](GameRun& r) { return r.phase() == 10; }},
    };
    for (const Moment& m : moments) {
        GameRun r(&battle_ui());
        ASSERT_TRUE(r.start(mission_of("C")));
        ASSERT_TRUE(r.run_until([&] { return m.reached(r); }, 400000)) << m.name;
        r.game->destroy();
        r.run_until([] { return false; }, 200, false);
        Scene& s = r.engine().scene();
        EXPECT_FALSE(s.any<o_cell>()) << m.name;
        EXPECT_FALSE(s.any<o_unit>()) << m.name;
        EXPECT_FALSE(s.any<AnimWaiter>()) << m.name;
        EXPECT_FALSE(s.any<o_new_turn_announce>()) << m.name;
        r.game = nullptr;
    }
}

// An undo while the build-up's delayed entry is still pending: that entry must not run into the
// reloaded deployment as a second one.
TEST(GameLoad, UndoDropsTheControllersPendingEntries) {
    RecordingUi ui;
    GameRun r(&ui);
    ui.record_saves();
    int entries_5 = 0;
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(9, 5000, false));  // set, its entry 100 frames away
    ASSERT_EQ(banner_of(r), nullptr);
    r.game->on_phase_begin = [&](o_game& g) { entries_5 += g.st.game_phase == 5; };
    r.st().game_phase = 5;  // the restored snapshot's phase
    r.game->begin_load(true);
    ASSERT_TRUE(r.run_to_phase(5, 5000, false));
    r.run_until([] { return false; }, 300, false);
    EXPECT_EQ(r.phase(), 5);
    EXPECT_EQ(entries_5, 1);
    EXPECT_EQ(ui.count("save_cells"), 0);
}

}  // namespace
}  // namespace kv
