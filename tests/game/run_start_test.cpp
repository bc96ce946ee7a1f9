// A run as the player starts it: the main menu's start button over the real frame loop, with
// the campaign installed as the program installs it; the run it makes, its files, and the
// battles that take their rules from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "battle/board/cell_actions.h"
#include "battle_ui/fixtures/screen_run.h"
#include "campaign/campaign_install.h"
#include "campaign/katka_create.h"
#include "platform/engine/input_script.h"
#include "rules/globals.h"
#include "shell/menus/main_menu.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

// Runs each test on a fresh screen run with the campaign installed. The run, the progress and the
// menu hooks are process-wide objects reached through functions, so both SetUp and TearDown put
// them back to defaults; without that, a run made by one test would still be there for the next.
class RunStart : public ::testing::Test {
  protected:
    void SetUp() override {
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        main_menu_hooks() = MainMenuHooks{};
        s = std::make_unique<test::ScreenRun>();
        // Comes after the menu hooks were emptied above, so the reset cannot wipe anything the
        // installation puts there.
        install_campaign();
        s->windowed(1920, 1080);
    }
    void TearDown() override {
        // The scene goes first, so none of its objects outlive the state that is reset below.
        s.reset();
        main_menu_hooks() = MainMenuHooks{};
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        reset_globals();
    }

    // Finds a button by its button_func. The walk does not stop at a match, so the last of several
    // wins; null when there is none. The scene keeps ownership.
    o_button* button(const std::string& kind) {
        o_button* found = nullptr;
        s->scene().each<o_button>([&](o_button& b) {
            if (b.button_func == kind) found = &b;
        });
        return found;
    }
    // The pointer goes onto the button, presses and releases, as a player clicks it.
    void click(const std::string& kind) {
        o_button* b = button(kind);
        // A fatal failure here returns from click() only; the calling test goes on with its next
        // line.
        ASSERT_NE(b, nullptr) << kind;
        const ViewState& vs = view_state();
        // From world to window pixels: the offset into the view, as a share of its width, times
        // the window's width. In a view starting at 100 and 960 wide, a button at 580 lands at 480
        // / 960 * 1920 = 960.
        const double x = (b->x - vs.world.x) / vs.world.w * vs.window_w;
        const double y = (b->y - vs.world.y) / vs.world.h * vs.window_h;
        // Script events carry frame numbers of the whole session, so they are counted from the
        // current frame: at frame 10 the move is at 10, the press at 11, the release at 12. The
        // four frames run below leave room for all three.
        const std::int64_t f = s->engine->frame();
        ScriptParse p = parse_input_script(
            std::to_string(f) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
            std::to_string(f + 1) + " press left\n" + std::to_string(f + 2) + " release left\n");
        ASSERT_TRUE(p.ok()) << p.error;
        s->engine->set_input_script(InputScript(std::move(p.events)));
        s->frames(4);
    }

    std::unique_ptr<test::ScreenRun> s;
};

TEST_F(RunStart, TheStartButtonCreatesARunForTheLastActiveHeroAndSavesIt) {
    s->frames(1);
    // Left unset, the same button starts the tutorial battle, as the next test shows.
    app().tutorial_finished = 1;
    // Leftovers of an earlier run: the hero must carry over into the new run, the killed-quests
    // string must not.
    katka().hero_active = 4;
    katka().expa = 999;
    katka().quests_this_katka_killed = "rrr";
    GlobalSave& g = global_progress();
    // Indexed by hero number; the new run's meta_expa and its level are derived from this entry.
    g.meta_expa_heroes[4] = 2500;
    g.game_over = 1;
    Quest q;
    q.target_num = 10;
    // Starting a run copies this count into prev_num, hence the 3 expected there in memory and in
    // the file.
    q.cur_num = 3;
    g.quests = {q};
    s->frames(1);
    click("L");

    const std::optional<Hero> hero = hero_type(4);
    ASSERT_TRUE(hero);
    const KatkaSave& k = katka();
    EXPECT_EQ(k.hero_active, 4);
    EXPECT_EQ(k.meta_expa, 2500);
    EXPECT_EQ(k.hero_meta_level, hero_level_for(hero->meta_levels, 2500));
    EXPECT_TRUE(k.meta_levels == hero->meta_levels);
    EXPECT_TRUE(k.skill_tree == hero->skill_tree);
    EXPECT_EQ(k.quests_this_katka_killed, "");
    EXPECT_EQ(k.campaign_diffic, 1);
    // A first act to show: ten stages ending in the boss of a first act's pool.
    ASSERT_FALSE(k.campaign.empty());
    EXPECT_EQ(k.campaign.back().stage, 10);
    EXPECT_EQ(k.campaign.back().last, 1);
    EXPECT_EQ(k.campaign.back().mission.mission_type, "B");
    EXPECT_NE(std::string("inO").find(k.campaign_faction), std::string::npos) << k.campaign_faction;
    // Node numbers start at 0, so -1 stands for no node chosen yet.
    EXPECT_EQ(k.mission_id_from, -1);
    EXPECT_EQ(k.mission_id_to, -1);
    EXPECT_EQ(g.game_over, 0);
    EXPECT_EQ(g.quests[0].prev_num, 3);
    EXPECT_EQ(app().meta_screen, "New");

    // Both files hold what is in memory.
    KatkaSave file;
    Rng rng(1);
    ASSERT_EQ(load_katka_file(game_save_path(katka_file_name), file, rng), SaveRead::loaded);
    EXPECT_TRUE(file == k);
    GlobalSave progress;
    ASSERT_EQ(load_global_file(game_save_path(global_file_name), progress, GlobalLoadHooks{}),
              SaveRead::loaded);
    EXPECT_EQ(progress.game_over, 0);
    ASSERT_EQ(progress.quests.size(), 1u);
    EXPECT_EQ(progress.quests[0].prev_num, 3);
}

// The first start's start button plays the tutorial with the tutorial run's hand and limits.
TEST_F(RunStart, TheTutorialBattlePlaysWithTheTutorialRun) {
    s->frames(2);
    // Experience the tutorial run must ignore: its saved meta_expa is expected to be 0.
    global_progress().meta_expa_heroes[1] = 5000;
    click("L");
    o_game* game = find_game(s->scene());
    ASSERT_NE(game, nullptr);
    const BattleState& st = game->st;
    EXPECT_EQ(st.tutor_scenario_step, 1);
    EXPECT_EQ(st.start_unitpool[1], "f");
    EXPECT_EQ(st.start_tilepool, "M");
    EXPECT_TRUE(st.spellbook.empty());
    EXPECT_EQ(st.units_limit, 2);
    EXPECT_EQ(st.mana, 0);
    EXPECT_EQ(st.mana_per_turn, 0);
    EXPECT_EQ(game->run.zoloto_possible_types, "T");

    EXPECT_EQ(katka().mission_id_to, 0);
    KatkaSave file;
    Rng rng(1);
    ASSERT_EQ(load_katka_file(game_save_path(katka_file_name), file, rng), SaveRead::loaded);
    EXPECT_EQ(file.hero_active, 1);
    EXPECT_EQ(file.meta_expa, 0);
    EXPECT_EQ(file.start_unitpool, "f");
}

// A battle of the run gets the run's economy and perks, not the base hero's.
TEST_F(RunStart, ABattleOfTheRunTakesTheRunsRulesAndPerks) {
    // Values differ within each group of similar fields, so two that were swapped on the way to
    // the battle would show up.
    Hero h;
    h.start_mana = 4;
    h.mana_limit = 9;
    h.start_energy_sparks = 2;
    h.start_unitpool = "ffa";
    h.sparks_per_turn = 2;
    h.sparks_for_deploy = 1;
    h.sparks_for_tilechange = 3;
    h.sparks_for_unitchange = 4;
    h.mana_for_enemy_kill = 1;
    h.mana_for_our_kill = 2;
    h.mana_for_our_evac = 3;
    h.spark_for_enemy_kill = 4;
    h.spark_for_our_kill = 5;
    h.spark_for_our_evac = 6;
    h.deploy_distance = 2;
    h.can_change_cells_under_enemy = 1;
    h.meta_levels = {MetaLevel{}, MetaLevel{}};
    // The battle start below is handed only the scene and the mission, so these numbers can reach
    // it only through the run created here.
    create_katka_from_hero(h, 2);
    s->frames(1);
    s->main->game_unpause();
    MissionArgs m;
    m.enemies = "rrrooookkkkuuuu";
    std::string error;
    o_game* g = start_run_battle_on_screen(s->scene(), m, &error);
    ASSERT_NE(g, nullptr) << error;
    EXPECT_EQ(g->st.mana, 4);
    EXPECT_EQ(g->st.mana_limit, 9);
    EXPECT_EQ(g->st.energy_sparks, 2);
    EXPECT_EQ(g->st.start_unitpool[1], "ffa");
    EXPECT_EQ(g->st.deploy_distance, 2);
    // Index 2 is the enemy's side, while the player's unit pool above sits at index 1.
    EXPECT_EQ(g->st.can_change_cells_under[2], 1);
    EXPECT_EQ(g->st.tutor_scenario_step, 0);
    EXPECT_EQ(g->sparks_per_turn, 2);
    EXPECT_EQ(g->units.mana_for_enemy_kill, 1);
    EXPECT_EQ(g->units.mana_for_our_kill, 2);
    EXPECT_EQ(g->units.mana_for_our_evac, 3);
    EXPECT_EQ(g->units.spark_for_enemy_kill, 4);
    EXPECT_EQ(g->units.spark_for_our_kill, 5);
    EXPECT_EQ(g->units.spark_for_our_evac, 6);
    // The action prices are read from an object built on the game, as they are not checked on its
    // state.
    const CellActions act(*g);
    EXPECT_EQ(act.sparks_for_deploy, 1);
    EXPECT_EQ(act.sparks_for_tilechange, 3);
    EXPECT_EQ(act.sparks_for_unitchange, 4);
}

}  // namespace
}  // namespace kv
