// The run's side of a resumed battle: the rules the snapshot does not hold come from the run
// and progress files, through the real files, into what the resumed battle uses.
#include <gtest/gtest.h>

#include <memory>

#include "battle/board/cell_actions.h"
#include "battle/controller/battle_hooks.h"
#include "battle/enemy/battle_plan.h"
#include "battle_ui/fixtures/game_run.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/battle_save_run.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "test_save_support.h"

namespace kv::test {

// Sets run rules that differ from every default; used by the resume tests.
void set_unusual_run_rules() {
    KatkaSave& k = katka();
    k.deploy_distance = 3;
    k.can_change_cells_under_enemy = 1;
    k.mana_for_enemy_kill = 2;
    k.sparks_per_turn = 2;
    k.sparks_for_unitchange = 1;
    k.zoloto_possible_types = "G";
}

void reset_run_rules() {
    katka() = KatkaSave{};
}

namespace {

struct RuleCase {
    const char* name;
    void (*set)(KatkaSave& k, GlobalSave& g);
    bool (*holds)(const o_game& g);
};

// A run at its first node, a mission of the hardest tier.
KatkaSave run_at_a_hard_mission() {
    KatkaSave k;
    CampaignNode node;
    node.mission.mission_type = "C";
    node.mission.terrain = "RNDM53211";
    node.mission.size = "S";
    node.mission.difficulty = "3";
    k.campaign = {node};
    k.mission_id_to = 0;
    return k;
}

// Each row sets one rule in the files to a value no default has, and reads it where the
// resumed battle uses it.
const RuleCase kRules[] = {
    {"deploy_distance", [](KatkaSave& k, GlobalSave&) { k.deploy_distance = 3; },
     [](const o_game& g) { return g.st.deploy_distance == 3; }},
    {"tiles_under_own_units", [](KatkaSave& k, GlobalSave&) { k.can_change_cells_under_your = 1; },
     [](const o_game& g) { return g.st.can_change_cells_under[1] == 1; }},
    {"tiles_under_enemies_allowed",
     [](KatkaSave& k, GlobalSave&) { k.can_change_cells_under_enemy = 1; },
     [](const o_game& g) { return g.st.can_change_cells_under[2] == 1; }},
    {"tiles_under_allies_refused",
     [](KatkaSave& k, GlobalSave&) { k.can_change_cells_under_ally = 0; },
     [](const o_game& g) { return g.st.can_change_cells_under[3] == 0; }},
    {"kill_and_escape_rewards",
     [](KatkaSave& k, GlobalSave&) {
         k.mana_for_enemy_kill = 2;
         k.mana_for_our_kill = 3;
         k.mana_for_our_evac = 4;
         k.spark_for_enemy_kill = 5;
         k.spark_for_our_kill = 6;
         k.spark_for_our_evac = 7;
     },
     [](const o_game& g) {
         const BattleUnits& u = g.units;
         return u.mana_for_enemy_kill == 2 && u.mana_for_our_kill == 3 &&
                u.mana_for_our_evac == 4 && u.spark_for_enemy_kill == 5 &&
                u.spark_for_our_kill == 6 && u.spark_for_our_evac == 7;
     }},
    // The opening deployment takes its count from the run again after a load.
    {"deploys_available", [](KatkaSave& k, GlobalSave&) { k.deploys_available = 4; },
     [](const o_game& g) { return g.st.deploys_available == 4; }},
    // The enemy's deployments are tuned by the mission's tier and the chosen difficulty.
    {"enemy_tuning", [](KatkaSave&, GlobalSave& g) { g.total_diffic = 3; },
     [](const o_game& g) {
         const AiTuneThresholds t = ai_tune_thresholds(3, 3);
         return g.st.mission_difficulty == 3 &&
                g.st.ai_tune_min_dangers_for_easy == t.min_dangers_for_easy &&
                g.st.ai_tune_max_dangers_for_hard == t.max_dangers_for_hard;
     }},
    // What the battle's results read: the hero's prizes, the boss faction, the battle count.
    {"hero", [](KatkaSave& k, GlobalSave&) { k.hero_active = 5; },
     [](const o_game& g) { return g.run.hero_active == 5; }},
    {"faction", [](KatkaSave& k, GlobalSave&) { k.campaign_faction = "O"; },
     [](const o_game& g) { return g.run.campaign_faction == "O"; }},
    {"battles_completed", [](KatkaSave&, GlobalSave& g) { g.battles_completed_total = 17; },
     [](const o_game& g) { return g.run.battles_completed_total == 17; }},
    // The convoy kinds of the run, the end-turn spark income and the sparks a unit swap pays.
    {"convoy_kinds", [](KatkaSave& k, GlobalSave&) { k.zoloto_possible_types = "G"; },
     [](const o_game& g) { return g.run.zoloto_possible_types == "G"; }},
    {"sparks_per_turn", [](KatkaSave& k, GlobalSave&) { k.sparks_per_turn = 2; },
     [](const o_game& g) { return g.sparks_per_turn == 2; }},
    {"sparks_for_actions",
     [](KatkaSave& k, GlobalSave&) {
         k.sparks_for_deploy = 3;
         k.sparks_for_tilechange = 2;
         k.sparks_for_unitchange = 1;
     },
     [](const o_game& g) {
         const CellActions& a = g.actions();
         return a.sparks_for_deploy == 3 && a.sparks_for_tilechange == 2 &&
                a.sparks_for_unitchange == 1;
     }},
};

class ResumedRunRules : public SaveAreaTest, public ::testing::WithParamInterface<RuleCase> {
  protected:
    void TearDown() override {
        main_menu_hooks().resume_saved_battle = nullptr;
        set_battle_hooks(nullptr);
        reset_services();
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        reset_app();
        SaveAreaTest::TearDown();
    }
};

// The battle is closed at its opening deployment; the program starts again with nothing in
// memory, reads the run and progress files and resumes.
TEST_P(ResumedRunRules, ComeFromTheFilesIntoTheResumedBattle) {
    auto r = std::make_unique<GameRun>();
    install_battle_save_services();
    katka() = run_at_a_hard_mission();
    global_progress() = GlobalSave{};
    GetParam().set(katka(), global_progress());
    save_katka();
    save_global();
    ASSERT_TRUE(r->start(mission_of("C")));
    ASSERT_TRUE(r->run_to_phase(5, 5000, false));

    Scene& scene = r->engine().scene();
    r->game->destroy();
    scene.flush();
    r->game = nullptr;
    katka() = KatkaSave{};
    global_progress() = GlobalSave{};
    ASSERT_EQ(load_katka(), SaveRead::loaded);
    ASSERT_EQ(load_global(), SaveRead::loaded);

    o_game* g = resume_saved_battle(scene);
    ASSERT_NE(g, nullptr);
    r->game = g;
    ASSERT_TRUE(r->run_until([&] { return g->st.game_phase == 5; }, 5000, false));
    EXPECT_TRUE(GetParam().holds(*g));
}

INSTANTIATE_TEST_SUITE_P(Files, ResumedRunRules, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kv::test
