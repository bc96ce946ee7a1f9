// The mission report over a battle on the real frame loop: its reveal schedule, the prize
// icons it makes and when, a press that shows everything at once, and where its continue
// button leads (after the tutorial, at the run's end, with experience to spend, otherwise).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/controller/o_game.h"
#include "campaign/campaign_battle_end.h"
#include "campaign/campaign_install.h"
#include "meta_ui/hub_screen_test.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/report/o_gui_mission_report.h"
#include "platform/engine/input_script.h"
#include "rules/services.h"
#include "rules/unit.h"
#include "shell/menus/main_menu.h"
#include "shell/o_main.h"
#include "shell/rules_bridge.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

PrizeSlot slot(const std::string& container, const std::string& id, const std::string& code = "",
               int amount = 0) {
    PrizeSlot p;
    p.container_id = container;
    p.prize_id = id;
    p.code = code;
    p.amount = amount;
    return p;
}

TEST(ReportRules, TheDelaysFollowTheContainersThenTheContentsThenTheKills) {
    struct Case {
        int P, F;
        std::vector<int> delays;  // after steps 1, 2, ... until the timer stops
    };
    const Case cases[] = {
        {3, 2, {15, 15, 20, 20, 20, 50, 3, 50, 0}},
        {1, 0, {20, 50, 0}},  // no kills: the pause leads straight to the button
        {0, 2, {3, 50, 0}},   // nothing to open, only kills
        {0, 0, {0}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (int s = 1; s <= static_cast<int>(c.delays.size()); ++s)
            got.push_back(report_delay_after(s, c.P, c.F));
        EXPECT_EQ(got, c.delays) << "P " << c.P << " F " << c.F;
        EXPECT_EQ(report_delay_after(report_final_step(c.P, c.F), c.P, c.F), 0);
    }
}

TEST(ReportRules, VictoryAndTitleByMissionAndConvoy) {
    struct Case {
        bool tutor;
        char type;
        std::vector<std::string> convoy;
        int victory;
        const char* title;
    };
    const Case cases[] = {
        {false, 'C', {"K", "E"}, 1, "victory"},
        {false, 'C', {"K", "K"}, 0, "defeat"},
        {false, 'D', {}, 0, "defeat"},
        {false, 'H', {"E"}, 0, "victory"},  // a capture is won without a prize row
        {true, 'C', {"E"}, 1, "tutorial_complete"},
        {true, 'C', {"K"}, 0, "defeat"},
    };
    for (const Case& c : cases) {
        const int v = report_victory(c.type, c.convoy);
        EXPECT_EQ(v, c.victory) << c.type;
        EXPECT_EQ(report_title_key(c.tutor, v, c.type), c.title) << c.type;
    }
}

TEST(ReportRules, CountsKeepTheMissionsOwnPrizesApart) {
    const std::vector<PrizeSlot> p = {slot("reward", "4", "", 50), slot("reward", "6"),
                                      slot("telega", "empty"), slot("chest", "5", "", 9)};
    const ReportCounts c = report_counts(p);
    EXPECT_EQ(c.prize_count, 4);
    EXPECT_EQ(c.reward_count, 2);
    EXPECT_EQ(c.telega_count, 1);
    EXPECT_EQ(c.chest_count, 1);
    EXPECT_EQ(c.prizes_wo_rewards, 2);
}

TEST(ReportRules, ContinueLeadsToTheRightScreen) {
    KatkaSave k;
    k.expa = 10;
    SkillNode root;
    root.locked = 1;
    root.expa = 8;
    SkillNode dear = root;
    dear.expa = 30;
    SkillNode free_node = root;
    free_node.expa = 0;  // nothing to pay: not a reason to open the tree
    SkillNode behind = root;
    behind.id_prev1 = 0;  // its prerequisite is not bought
    struct Case {
        bool tutor, game_over;
        std::vector<SkillNode> tree;
        const char* target;
    };
    const Case cases[] = {
        {true, true, {root}, "New"},         {false, true, {root}, "Results!"},
        {false, false, {root}, "Skills"},    {false, false, {dear}, "Hand"},
        {false, false, {free_node}, "Hand"}, {false, false, {dear, behind}, "Hand"},
        {false, false, {}, "Hand"},
    };
    for (const Case& c : cases) {
        k.skill_tree = c.tree;
        EXPECT_EQ(report_continue_target(c.tutor, c.game_over, k), c.target) << c.target;
    }
}

class MissionReport : public test::HubScreenTest {
  protected:
    // A battle under way on a 1280x720 window.
    void SetUp() override {
        start_screens(1280, 720);
        g = s->start();
        ASSERT_NE(g, nullptr) << s->error;
        s->frames(2);
    }
    void TearDown() override {
        HubScreenTest::TearDown();
        battle_prizes().clear();
    }

    // A won convoy battle: one mission prize, two convoy members (one escorted with a tile,
    // one killed), one chest taken with experience, three kills.
    o_gui_mission_report* open_report(bool tutor = false) {
        battle_prizes() = {slot("reward", "4", "", 50), slot("telega", "1", "F"),
                           slot("telega", "empty"), slot("chest", "5", "", 20)};
        g->st.zoloto_pool.assign(2, Zoloto{});
        g->st.zoloto_pool[0].status = "E";
        g->st.zoloto_pool[0].type = "f";
        g->st.zoloto_pool[1].status = "K";
        g->st.zoloto_pool[1].type = "f";
        g->st.chest_pool.assign(1, Chest{});
        g->st.chest_pool[0].status = "E";
        g->st.mission_type = 'C';
        g->st.frags = "rro";
        return create_mission_report(*g, tutor);
    }
    o_gui_mission_report* report() { return s->scene().first<o_gui_mission_report>(); }
    std::map<int, int> icons_by_row() {
        std::map<int, int> n;
        s->scene().each<o_prize_dummy>([&](o_prize_dummy& d) { ++n[d.row]; });
        return n;
    }
    void click_gui(double x, double y) {
        const std::int64_t f = s->engine->frame();
        ScriptParse p = parse_input_script(
            std::to_string(f) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
            std::to_string(f) + " press left\n" + std::to_string(f + 1) + " release left\n");
        ASSERT_TRUE(p.ok()) << p.error;
        s->engine->set_input_script(InputScript(std::move(p.events)));
        s->frames(1);
    }

    o_game* g = nullptr;
};

TEST_F(MissionReport, RevealsContainersContentsAndKillsInTheirSchedule) {
    o_gui_mission_report* r = open_report();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->victory, 1);
    EXPECT_EQ(r->counts.prizes_wo_rewards, 3);
    EXPECT_EQ(r->frags, 3);
    // The frame each step is reached, from the report's creation.
    std::map<int, int> reached = {{0, 0}};
    std::map<int, std::map<int, int>> icons_at = {{0, icons_by_row()}};
    std::map<int, int> exp_at;
    for (int f = 1; f <= 400 && reached.size() < 11; ++f) {
        s->frames(1);
        ASSERT_NE(report(), nullptr);
        const int st = report()->anim_state;
        if (!reached.count(st)) {
            reached[st] = f;
            icons_at[st] = icons_by_row();
            exp_at[st] = report()->exp_total;
        }
    }
    // The mission's own prize is there from the first frame; no content before its outcome.
    EXPECT_EQ(icons_at[1][1], 1);
    EXPECT_EQ(icons_at[1][2], 0);
    ASSERT_EQ(reached.size(), 11u);  // steps 0 to 2P + F + 1
    int last = reached[0];
    for (int st = 1; st <= 10; ++st) {
        const int delay = st == 1 ? 10 : report_delay_after(st - 1, 3, 3);
        EXPECT_EQ(reached[st] - last, delay) << "step " << st;
        last = reached[st];
    }
    // Contents come with the outcomes: the tile at step 4, the "empty" slot none, the chest's
    // experience at step 6.
    EXPECT_EQ(icons_at[3][2], 0);
    EXPECT_EQ(icons_at[4][2], 1);
    EXPECT_EQ(icons_at[5][2], 1);
    EXPECT_EQ(icons_at[6][2], 2);
    // Each kill's experience joins the total as the kill shows.
    const int er = unit_type("r")->exp_for_kill, eo = unit_type("o")->exp_for_kill;
    EXPECT_EQ(exp_at[6], 0);
    EXPECT_EQ(exp_at[7], er);
    EXPECT_EQ(exp_at[8], 2 * er);
    EXPECT_EQ(exp_at[9], 2 * er + eo);
    // The continue button only at the end; every slot revealed once.
    EXPECT_EQ(icons_at[9].size(), icons_at[10].size());
    EXPECT_NE(s->scene().find<o_cont_button>(r->cont_button), nullptr);
    for (const PrizeSlot& p : battle_prizes()) EXPECT_EQ(p.shown, 1) << p.container_id;
    EXPECT_EQ(icons_by_row()[2], 2);
    s->frames(60);
    EXPECT_EQ(report()->anim_state, 10);  // the timer has stopped
}

TEST_F(MissionReport, APressShowsEverythingAtOnceAndTheTimerTicksOnceMore) {
    open_report();
    s->frames(3);
    EXPECT_EQ(report()->anim_state, 0);
    click_gui(5, 5);
    EXPECT_EQ(report()->anim_state, 10);
    EXPECT_NE(s->scene().find<o_cont_button>(report()->cont_button), nullptr);
    EXPECT_EQ(icons_by_row()[2], 2);
    s->frames(15);
    EXPECT_EQ(report()->anim_state, 11);  // the pending step
    s->frames(100);
    EXPECT_EQ(report()->anim_state, 11);
}

TEST_F(MissionReport, ContinueRemovesTheBattleAtTheEndOfTheFrameAndOpensTheHub) {
    open_report();
    click_gui(5, 5);
    o_cont_button* b = s->scene().find<o_cont_button>(report()->cont_button);
    ASSERT_NE(b, nullptr);
    s->frames(1);
    katka().expa = 0;
    click_gui(b->x, b->y);
    EXPECT_EQ(s->scene().first<o_game>(), nullptr);
    EXPECT_EQ(s->scene().first<o_gui_mission_report>(), nullptr);
    EXPECT_EQ(s->scene().first<o_prize_dummy>(), nullptr);
    EXPECT_EQ(s->scene().first<o_cont_button>(), nullptr);
    EXPECT_EQ(app().meta_screen, "Hand");
    s->frames(2);
    EXPECT_NE(s->scene().first<o_meta_menu>(), nullptr);
}

TEST_F(MissionReport, AfterTheTutorialContinueMakesANewRunOnTheNewRunScreen) {
    katka().hero_active = 1;
    std::vector<std::string> saves;
    services().save_global = [&] { saves.push_back("global"); };
    services().save_katka = [&] { saves.push_back("katka"); };
    o_gui_mission_report* r = open_report(true);
    s->frames(1);
    EXPECT_EQ(r->anim_state, 1000);
    EXPECT_EQ(icons_by_row().size(), 0u);  // the tutorial's report shows no prizes
    o_cont_button* b = s->scene().find<o_cont_button>(r->cont_button);
    ASSERT_NE(b, nullptr);
    s->frames(1);
    click_gui(b->x, b->y);
    EXPECT_EQ(s->scene().first<o_game>(), nullptr);
    EXPECT_EQ(app().meta_screen, "New");
    EXPECT_TRUE(paused_is(app_states::to_new_meta));
    EXPECT_EQ(app().battle_on, 0);
    EXPECT_EQ(katka().campaign_diffic, 1);
    EXPECT_FALSE(katka().campaign.empty());
    EXPECT_EQ(saves, (std::vector<std::string>{"katka", "global"}));
}

// The developer panel sleeps through a battle and stays asleep on the screen the report leads
// to, unless the developer turned it on.
TEST_F(MissionReport, ContinueLeavesTheDeveloperPanelAsTheDeveloperToggleLeftIt) {
    for (const int cheats : {0, 1}) {
        SCOPED_TRACE(cheats);
        if (cheats) {  // the next battle
            g = s->start();
            ASSERT_NE(g, nullptr) << s->error;
            s->frames(2);
        }
        Scene& sc = s->scene();
        shared_values().cheats_active = cheats;
        Instance* panel = sc.find_any(s->main->cheats);
        ASSERT_NE(panel, nullptr);
        if (cheats) sc.activate(*panel);
        EXPECT_EQ(panel->active, cheats == 1);  // as the battle left it
        open_report();
        click_gui(5, 5);
        o_cont_button* b = sc.find<o_cont_button>(report()->cont_button);
        ASSERT_NE(b, nullptr);
        s->frames(1);
        click_gui(b->x, b->y);
        s->frames(3);
        ASSERT_NE(sc.first<o_meta_menu>(), nullptr);
        panel = sc.find_any(s->main->cheats);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->active, cheats == 1);
    }
}

}  // namespace
}  // namespace kv
