// The quest list and the end-of-run results over the real frame loop: the list opened from
// the main menu and scrolled to its ends by the wheel and by a drag, and a banked run's
// results revealing its kills, filling the hero's bar tick by tick and then each quest card.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/campaign_install.h"
#include "campaign/heroes/hero.h"
#include "campaign/quests/progress.h"
#include "campaign/quests/quests.h"
#include "meta_ui/hub_screen_test.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/quests/o_meta_quests.h"
#include "meta_ui/results/o_meta_results_menu.h"
#include "platform/engine/input_script.h"
#include "shell/menus/main_menu.h"
#include "shell/rules_bridge.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

Quest kill_quest(int cur, int prev, int target, int hero = 0) {
    Quest q;
    q.type = std::string(quest_kill_any);
    q.target_num = target;
    q.cur_num = cur;
    q.prev_num = prev;
    q.reward = quest_reward_unit;
    q.rew_value = std::string("f");
    q.hero = hero;
    return q;
}

class QuestScreens : public test::HubScreenTest {
  protected:
    void open_quest_list() {
        o_button* u = nullptr;
        s->scene().each<o_button>([&](o_button& b) {
            if (b.button_func == "U") u = &b;
        });
        ASSERT_NE(u, nullptr);
        ASSERT_TRUE(u->visible);
        play({{0, move_to(u->x, u->y)}, {1, "press left"}, {2, "release left"}}, 4);
    }
    o_meta_results_slider* slider() { return s->scene().first<o_meta_results_slider>(); }
};

TEST_F(QuestScreens, TheQuestListScrollsToItsEndsByWheelAndByADragOutsideTheStrip) {
    // 30 started quests (eight rows) and some never started.
    std::vector<Quest>& t = global_progress().quests;
    t.clear();
    for (int i = 0; i < 34; ++i) t.push_back(kill_quest(i < 30 ? 1 + i % 3 : 0, 0, 3));
    s->main->gui_resize();
    main_menu_buttons_sprites_and_align(s->scene());
    open_quest_list();
    ASSERT_TRUE(paused_is(app_states::quests));
    o_meta_quests_menu* list = s->scene().first<o_meta_quests_menu>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->quests.size(), 30u);
    // Partial cards first: every completed one (cur 3 of 3) comes after them.
    bool seen_full = false;
    for (InstanceId id : list->quests) {
        const auto* c = s->scene().find<o_meta_results_quest>(id);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->visible);
        EXPECT_EQ(c->prev_num, c->cur_num) << "the list animates no gain";
        if (c->anim == "full") seen_full = true;
        if (seen_full) {
            EXPECT_EQ(c->anim, "full");
        }
    }
    EXPECT_EQ(list->count_text, Text("unlock_to_get_quests") + " 10/34");
    ASSERT_NE(slider(), nullptr);
    ASSERT_TRUE(slider()->shown);
    EXPECT_EQ(slider()->percentage, 100);

    const QuestPanel p = list->panel;
    const double mx = p.x + p.area_width / 2, my = p.y + p.area_height / 2;
    // Wheel up at the top: nothing moves.
    play({{0, move_to(mx, my)}, {1, "wheel 1"}}, 3);
    EXPECT_EQ(slider()->percentage, 100);
    const auto first_y = [&] { return s->scene().find<o_meta_results_quest>(list->quests[0])->y; };
    EXPECT_DOUBLE_EQ(first_y(), 30);

    // Wheel down far past the end: the thumb stops at its bottom, the last row in view.
    std::vector<std::pair<int, std::string>> lines = {{0, move_to(mx, my)}};
    for (int i = 1; i <= 60; ++i) lines.push_back({i, "wheel -1"});
    play(lines, 63);
    EXPECT_EQ(slider()->percentage, 0);
    EXPECT_DOUBLE_EQ(slider()->y, slider()->bottomLimit);
    const auto* last = s->scene().find<o_meta_results_quest>(list->quests.back());
    EXPECT_NEAR(last->y + kQuestCardH + 20, p.area_height, 1e-6);

    // A wheel turn with the pointer outside the panel does nothing.
    play({{0, move_to(mx, p.y - 40)}, {1, "wheel 1"}}, 3);
    EXPECT_EQ(slider()->percentage, 0);

    // A press on the strip grabs the thumb, which follows the pointer out of the strip and
    // above the panel, to the top; the release lets go.
    const double sx = p.x + p.area_width - 10;
    play({{0, move_to(sx, my)},
          {1, "press left"},
          {3, move_to(mx, p.y - 300)},
          {6, move_to(mx - 200, p.y - 500)}},
         9);
    EXPECT_EQ(slider()->mousegrab, 1);
    EXPECT_EQ(slider()->percentage, 100);
    EXPECT_DOUBLE_EQ(first_y(), 30);
    play({{0, "release left"}}, 2);
    EXPECT_EQ(slider()->mousegrab, 0);

    // Esc leads back to the main menu and takes the list with it.
    play({{0, "key escape"}}, 3);
    EXPECT_TRUE(paused_is(app_states::paused));
    EXPECT_EQ(s->scene().first<o_meta_quests_menu>(), nullptr);
    EXPECT_EQ(s->scene().first<o_meta_results_quest>(), nullptr);
    EXPECT_EQ(slider(), nullptr);
}

TEST_F(QuestScreens, APointedCardOffersItsRewardOnlyWhereThePanelShowsIt) {
    std::vector<Quest>& t = global_progress().quests;
    t.assign(30, kill_quest(1, 0, 3));
    open_quests_menu(s->scene());
    s->frames(2);
    o_meta_quests_menu* list = s->scene().first<o_meta_quests_menu>();
    ASSERT_NE(list, nullptr);
    const QuestPanel p = list->panel;
    const auto* first = s->scene().find<o_meta_results_quest>(list->quests[0]);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->reward_unit.has_value());
    // On the first card: its reward unit goes to the list's details selection, facing right.
    const double cx = p.x + first->x + kQuestCardW / 2, cy = p.y + first->y + kQuestCardH / 2;
    play({{0, move_to(cx, cy)}}, 2);
    EXPECT_EQ(first->mouse_over, 1);
    ASSERT_TRUE(list->sel.hovered_pool_unit_type.has_value());
    EXPECT_EQ(list->sel.hovered_pool_unit_type->letter, "f");
    EXPECT_EQ(list->sel.hovered_pool_unit_dir, 1);
    EXPECT_FALSE(list->sel.fixed_pool_unit_type.has_value()) << "cards fix nothing";

    // Scrolled to the end, the first card lies above the panel: pointing where it would be
    // reaches nothing, and the selection is cleared again.
    std::vector<std::pair<int, std::string>> lines = {{0, move_to(cx, p.y + 100)}};
    for (int i = 1; i <= 60; ++i) lines.push_back({i, "wheel -1"});
    play(lines, 62);
    ASSERT_EQ(slider()->percentage, 0);
    ASSERT_LT(p.y + first->y + kQuestCardH, p.y);
    play({{0, move_to(cx, p.y + first->y + kQuestCardH / 2)}}, 2);
    EXPECT_EQ(first->mouse_over, 0);
    EXPECT_FALSE(list->sel.hovered_pool_unit_type.has_value());
}

TEST_F(QuestScreens, AListThatFitsHasNoBarAndAnEmptyTableShowsNone) {
    global_progress().quests = {kill_quest(1, 0, 3), kill_quest(0, 0, 3)};
    main_menu_buttons_sprites_and_align(s->scene());
    open_quest_list();
    o_meta_quests_menu* list = s->scene().first<o_meta_quests_menu>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->quests.size(), 1u);
    ASSERT_NE(slider(), nullptr);
    play({{0, move_to(list->panel.x + 200, list->panel.y + 200)}, {1, "wheel -1"}}, 3);
    EXPECT_FALSE(slider()->shown);
    EXPECT_EQ(slider()->percentage, 100);
    EXPECT_LT(list->panel.room_area_height, 0);

    // The list made straight on a table without progress: no card, "0/" and the table size.
    s->scene().destroy_all<o_meta_quests_menu>();
    s->frames(1);
    global_progress().quests = {kill_quest(0, 0, 3), kill_quest(0, 0, 3)};
    open_quests_menu(s->scene());
    s->frames(1);
    list = s->scene().first<o_meta_quests_menu>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->quests.empty());
    EXPECT_EQ(list->count_text, Text("unlock_to_get_quests") + " 0/2");
}

TEST_F(QuestScreens, QuestsWithBrokenRecordsStillGetCardsWithoutPictures) {
    // A stored table may hold codes that name nothing: each card shows what it can.
    Quest unit = kill_quest(1, 0, 3);
    unit.rew_value = std::string("\xff");
    Quest spell = kill_quest(2, 0, 3);
    spell.type = std::string(quest_cast_spells);
    spell.letter = "";
    spell.reward = quest_reward_spell;
    spell.rew_value = 4.0;                 // a number where a code belongs
    Quest hero = kill_quest(5, 0, 0, 99);  // no target, a hero that does not exist
    hero.type = "bogus";
    hero.reward = quest_reward_hero;
    hero.rew_value = std::string("x");
    global_progress().quests = {unit, spell, hero};
    open_quests_menu(s->scene());
    s->frames(3);
    o_meta_quests_menu* list = s->scene().first<o_meta_quests_menu>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->quests.size(), 3u);
    const auto* u = s->scene().find<o_meta_results_quest>(list->quests[0]);
    const auto* h = s->scene().find<o_meta_results_quest>(list->quests[2]);
    ASSERT_NE(u, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(u->reward_unit.has_value());
    EXPECT_TRUE(h->hero_name.empty());
    EXPECT_TRUE(h->reward_sprite.empty());
    EXPECT_EQ(h->anim, "full");
    EXPECT_TRUE(std::isfinite(h->prev_len) && std::isfinite(h->gain_len));
}

class ResultsScreen : public QuestScreens {
  protected:
    // A run of hero 1 banked the way the game banks it, then the hub on "Results".
    void bank_and_show(int exp_before, int earned, const std::string& kills) {
        KatkaSave& k = katka();
        k.hero_active = 1;
        // Levels 0 and 1 free, then one each 100 experience up to 500.
        k.meta_levels.clear();
        for (int t : {0, 0, 100, 200, 300, 400, 500}) k.meta_levels.push_back({t, "none", {}});
        k.meta_expa = exp_before;
        k.quests_this_katka_enemy_killed = kills;
        k.quests_this_katka_earned_xp = earned;
        GlobalSave& g = global_progress();
        g.meta_expa_heroes[1] = exp_before;
        // Two quests this run advances (one to its end), one of another hero, one untouched
        // table entry behind.
        g.quests = {kill_quest(0, 0, 100), kill_quest(8, 8, 10), kill_quest(0, 0, 5, 2),
                    kill_quest(0, 0, 1000)};
        g.quests[3].type = std::string(quest_earn_gold);
        quests_update_after_run();
        g.game_over = 1;
        app().meta_screen = "Results";
        app().paused = std::string(app_states::to_meta);
        s->frames(2);
    }
    o_meta_results_menu* results() { return s->scene().first<o_meta_results_menu>(); }
};

TEST_F(ResultsScreen, KillsThenTheBarInItsTicksThenEachQuestCardInTurn) {
    bank_and_show(50, 100, "bbgb");  // "g" is a boss
    o_meta_results_menu* r = results();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->frags, 4);
    EXPECT_EQ(r->frags_bosses, (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(r->prev_exp, 50);
    EXPECT_EQ(r->exp_for_add, 100);
    EXPECT_EQ(katka().meta_expa, 50);
    EXPECT_EQ(r->exp_txt, "50 / 100");

    // The progress counts as seen at once, in memory and in the saved progress.
    for (const Quest& q : global_progress().quests) EXPECT_EQ(q.prev_num, q.cur_num);
    GlobalSave stored;
    ASSERT_EQ(load_global_file(save_path("savegameG.sav"), stored, global_load_hooks()),
              SaveRead::loaded);
    for (const Quest& q : stored.quests) EXPECT_EQ(q.prev_num, q.cur_num);
    ASSERT_EQ(r->quests.size(), 2u);
    for (InstanceId id : r->quests)
        EXPECT_FALSE(s->scene().find<o_meta_results_quest>(id)->visible);

    // The clock: 50 frames, the kills one a frame (the boss five), 30 frames, then one tick a
    // frame.
    std::vector<std::int64_t> kill_frames, tick_frames;
    int last_state = r->anim_state, last_exp = katka().meta_expa;
    const std::int64_t start = s->engine->frame();
    for (int i = 0; i < 400 && !r->cards_turn; ++i) {
        s->frames(1);
        const std::int64_t f = s->engine->frame() - start;
        if (r->anim_state != last_state && r->anim_state <= r->frags) kill_frames.push_back(f);
        if (katka().meta_expa != last_exp) tick_frames.push_back(f);
        last_state = r->anim_state;
        last_exp = katka().meta_expa;
    }
    ASSERT_TRUE(r->cards_turn);
    ASSERT_EQ(kill_frames.size(), 4u);
    EXPECT_EQ(kill_frames[1] - kill_frames[0], 1);
    EXPECT_EQ(kill_frames[3] - kill_frames[2], 5);  // after the boss
    ASSERT_EQ(tick_frames.size(), 21u);
    EXPECT_EQ(tick_frames.front() - kill_frames.back(), 31);
    EXPECT_EQ(tick_frames.back() - tick_frames.front(), 20);
    EXPECT_EQ(katka().meta_expa, 150);
    EXPECT_EQ(r->exp_for_add, 0);
    EXPECT_EQ(r->bar.hero_meta_level, 2);
    EXPECT_EQ(katka().hero_meta_level, 2);
    EXPECT_EQ(r->bar.cur_lvl_for_expbar, 3);
    EXPECT_EQ(r->exp_txt, "150 / 200");

    // The cards: the first 30 frames after their turn, each filling in 40 frames.
    ASSERT_NE(slider(), nullptr);
    auto* first = s->scene().find<o_meta_results_quest>(r->quests[0]);
    auto* second = s->scene().find<o_meta_results_quest>(r->quests[1]);
    EXPECT_EQ(first->anim, "partial");
    EXPECT_EQ(second->anim, "full");
    s->frames(28);
    EXPECT_FALSE(first->visible);
    s->frames(3);
    EXPECT_TRUE(first->visible);
    EXPECT_FALSE(second->visible);
    s->frames(80);
    for (auto* c : {first, second}) {
        EXPECT_TRUE(c->visible);
        EXPECT_EQ(c->cur_width_show, 1.0);
        EXPECT_EQ(c->cur_num_show, c->cur_num);
    }
    EXPECT_EQ(first->prev_num, 0);
    EXPECT_EQ(first->cur_num, 4);
    EXPECT_EQ(second->prev_num, 8);
    EXPECT_EQ(second->cur_num, 10);

    // Continue: the main menu, and nothing of the screen is left.
    r->destroy();
    app().paused = std::string(app_states::pausing);
    s->frames(2);
    EXPECT_EQ(s->scene().first<o_meta_results_quest>(), nullptr);
    EXPECT_EQ(slider(), nullptr);
}

TEST_F(ResultsScreen, APressDuringTheKillsShowsThemAllAndTheBarGoesOn) {
    bank_and_show(0, 30, std::string(50, 'b'));
    o_meta_results_menu* r = results();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->frags, 50);
    s->frames(55);
    ASSERT_GT(r->anim_state, 0);
    ASSERT_LT(r->anim_state, r->frags);
    play({{0, "press left"}, {1, "release left"}}, 2);
    // Every kill shows; the clock's next firing may already have moved on to the bar.
    EXPECT_GE(r->anim_state, r->frags + 1);
    EXPECT_LE(r->anim_state, r->frags + 2);
    s->frames(60);
    EXPECT_GT(katka().meta_expa, 0) << "the bar goes on after the skip";
    // A press later changes nothing.
    const int state = r->anim_state;
    play({{0, "press left"}, {1, "release left"}}, 2);
    EXPECT_GE(r->anim_state, state);
    s->frames(200);
    EXPECT_EQ(katka().meta_expa, 30);
}

TEST_F(ResultsScreen, AHeroAtTheCapOrWithoutARunBankedReplaysNoExperience) {
    // At the cap: no tick, the bar full at once with "max_level".
    const int cap = 500;
    bank_and_show(cap, 500, "");
    o_meta_results_menu* r = results();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->exp_for_add, 0);
    EXPECT_TRUE(r->bar.max_level);
    EXPECT_EQ(r->exp_txt, Text("max_level"));
    s->frames(50 + 31 + 1);
    EXPECT_TRUE(r->cards_turn) << "no kills and no ticks: the cards' turn after the pause";
    EXPECT_EQ(katka().meta_expa, cap);

    // Results shown for a hero whose run this session never banked: the hero's experience as
    // it stands is the start, so the bar does not fill from nothing again.
    s->scene().destroy_all<o_meta_menu>();
    s->frames(1);
    katka().hero_active = 3;
    katka().meta_levels = hero_type(3)->meta_levels;
    global_progress().meta_expa_heroes[3] = 250;
    app().paused = std::string(app_states::to_meta);
    s->frames(2);
    r = results();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->prev_exp, 250);
    EXPECT_EQ(r->exp_for_add, 0);
    EXPECT_EQ(katka().meta_expa, 250);
}

}  // namespace
}  // namespace kv
