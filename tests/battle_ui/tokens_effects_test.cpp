// Earned sparks and mana as flying tokens (the waiting ring, the dispatch, the counters), the
// battle's effects, the phase banner's caption and the speech bubbles, on the real frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/attack.h"
#include "battle/cell.h"
#include "battle/o_game.h"
#include "battle_ui/battle_effects.h"
#include "battle_ui/battle_ui_install.h"
#include "battle_ui/fixtures/game_run.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/o_attack_effect.h"
#include "battle_ui/o_new_turn_announce.h"
#include "battle_ui/o_talkies.h"
#include "battle_ui/wait_items.h"
#include "battle/o_unit.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/video/curves.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/sound_ids.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

// ---- the ring and the dispatch, as numbers

// The ring is the stored outline "wait_ring" of data/curves.txt, points 0,-70 64,-50 92,0 64,50
// 0,70 -64,50 -92,0 -64,-50: symmetric, so a quarter of its length lies at each of its top,
// right, bottom and left points, where the item of that fraction goes.
TEST(WaitRing, OneItemAtTheWaitPlaceTwoAtFourTenthsFiveOrMoreAtFullSize) {
    const double wx = 1000, wy = 600;
    struct Case {
        int k, n;
        double cur_width;
        double dx, dy;  // from the wait place
    };
    const Case cases[] = {
        {0, 1, 1280, 0, 0},  // one item waits at the place itself
        {0, 2, 1280, 0, -28},  // two: the top and bottom at 0.4 of the size
        {1, 2, 1280, 0, 28},
        {0, 4, 1280, 0, -56},  // four at 0.8: top, right, bottom, left
        {1, 4, 1280, 73.6, 0},
        {2, 4, 1280, 0, 56},
        {3, 4, 1280, -73.6, 0},
        {0, 5, 1280, 0, -70},  // five and more at full size
        {2, 8, 1280, 92, 0},
        {6, 8, 1280, -92, 0},
        {6, 12, 1280, 0, 70},
        {9, 4, 1280, -73.6, 0},  // an index past the end stays on the last place
        {2, 8, 1920, 115, 0},  // wider than 1800: the ring grows by a quarter
        {4, 8, 2560, 0, 105},  // wider than 2200: by half
        {6, 8, 3840, -184, 0},  // wider than 3000: doubled
    };
    for (const Case& c : cases) {
        const Pt p = wait_ring_point(c.k, c.n, wx, wy, c.cur_width);
        EXPECT_NEAR(p.x, wx + c.dx, 1e-6) << c.k << " of " << c.n << " at " << c.cur_width;
        EXPECT_NEAR(p.y, wy + c.dy, 1e-6) << c.k << " of " << c.n << " at " << c.cur_width;
    }
    EXPECT_DOUBLE_EQ(wait_ring_size(2), 0.4);
    EXPECT_DOUBLE_EQ(wait_ring_size(4), 0.8);
    EXPECT_DOUBLE_EQ(wait_ring_size(5), 1);
    EXPECT_DOUBLE_EQ(wait_ring_size(9), 1);
    EXPECT_DOUBLE_EQ(wait_ring_width_factor(1800), 1);
    EXPECT_DOUBLE_EQ(wait_ring_width_factor(1801), 1.25);
    EXPECT_DOUBLE_EQ(wait_ring_width_factor(2200), 1.25);
    EXPECT_DOUBLE_EQ(wait_ring_width_factor(2201), 1.5);
    EXPECT_DOUBLE_EQ(wait_ring_width_factor(3001), 2);
}

TEST(Dispatch, ItemIAfterIPlusOneTimes22OverSpeedFrames) {
    struct Case {
        int i, speed, frames;
    };
    for (const Case& c : {Case{0, 1, 22}, Case{1, 1, 44}, Case{4, 1, 110}, Case{0, 3, 7},
                          Case{1, 3, 15}, Case{2, 3, 22}, Case{0, 4, 6}, Case{1, 4, 11},
                          Case{2, 4, 17}}) {
        EXPECT_EQ(wait_dispatch_delay(c.i, c.speed), c.frames) << c.i << " at " << c.speed;
    }
}

TEST(Dispatch, SlotsAndWasteAtAndBelowTheCaps) {
    struct Case {
        const char* name;
        std::vector<DispatchItem> items;
        int e, m, real_sparks, real_mana, max_energy;
        std::vector<int> places;
        int sparks_shown, mana_shown;
    };
    const DispatchItem spark{true, true}, spark_over{true, false};
    const DispatchItem mana{false, true}, mana_over{false, false};
    const Case cases[] = {
        // Five shown, three arriving: the first fills slot 6, the others meet the cap.
        {"five_shown_three_sparks", {spark, spark_over, spark_over}, 5, 0, 6, 0, 1, {6, 0, 0}, 5,
         0},
        {"five_shown_three_granted", {spark, spark, spark}, 5, 0, 6, 0, 1, {6, 0, 0}, 5, 0},
        {"from_empty", {spark, spark}, 0, 0, 2, 0, 1, {1, 2}, 0, 0},
        // Mana at the limit: every token wasted; one below: exactly the first counts.
        {"mana_at_limit", {mana_over, mana}, 0, 6, 0, 6, 1, {0, 0}, 0, 6},
        {"mana_one_below", {mana, mana_over}, 0, 5, 0, 6, 1, {1, 0}, 0, 5},
        // Two energies fit: the hex is full, the sparks still count.
        {"two_energies", {spark, spark, spark}, 5, 0, 8, 0, 2, {6, 6, 6}, 5, 0},
        // Income with no token on screen is shown at once, the tokens count on from there.
        {"no_preview", {}, 2, 1, 5, 3, 1, {}, 5, 3},
        {"one_preview_of_three", {spark}, 2, 0, 5, 0, 1, {5}, 4, 0},
        {"sparks_then_mana", {spark, spark, mana, mana}, 1, 2, 3, 4, 1, {2, 3, 1, 1}, 1, 2},
    };
    for (const Case& c : cases) {
        const DispatchPlan p =
            plan_dispatch(c.items, c.e, c.m, c.real_sparks, c.real_mana, 6, c.max_energy, 6);
        EXPECT_EQ(p.place, c.places) << c.name;
        EXPECT_EQ(p.sparks_shown, c.sparks_shown) << c.name;
        EXPECT_EQ(p.mana_shown, c.mana_shown) << c.name;
    }
}

// ---- tokens in a battle

class Tokens : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(r.start(mission_of("C")));
        ASSERT_TRUE(r.run_to_phase(0, 40000));
        r.run_until([&] { return r.game->wait_for_anim == 0; }, 2000, false);
        r.frame();
    }
    Scene& scene() { return r.engine().scene(); }
    o_game& g() { return *r.game; }
    std::vector<o_wait_token*> tokens() {
        std::vector<o_wait_token*> out;
        scene().each<o_wait_token>([&](o_wait_token& t) { out.push_back(&t); });
        return out;
    }
    void until_tokens_gone(int limit = 2000) {
        r.run_until([&] { return scene().count<o_wait_token>() == 0; }, limit, false);
    }

    GameRun r{&battle_ui()};
};

TEST_F(Tokens, EarnedInTheTurnTheyLeaveOneAfterAnotherAndTheCountersMeetTheRealOnes) {
    BattleState& b = g().st;
    b.mana = b.mana_to_show = 1;
    b.energy_sparks = b.energy_sparks_to_show = 1;
    // The battle has already added the points (a kill's reward); the tokens show them.
    b.mana += 2;
    b.energy_sparks += 3;
    grant_tokens(scene(), g(), 600, 400, 2, 3, 2, 3);
    std::vector<int> delays;
    for (o_wait_token* t : tokens()) delays.push_back(t->alarm[0]);
    std::sort(delays.begin(), delays.end());
    EXPECT_EQ(delays, (std::vector<int>{7, 15, 22, 29, 37}));
    EXPECT_TRUE(b.wait_items.empty());
    EXPECT_EQ(b.energy_sparks_to_show, 1);  // nothing has arrived yet
    int rose = 0;
    int last = b.energy_sparks_to_show;
    for (int f = 0; f < 2000 && scene().count<o_wait_token>() > 0; ++f) {
        r.frame();
        rose += b.energy_sparks_to_show > last;
        EXPECT_LE(b.energy_sparks_to_show, b.energy_sparks);
        last = b.energy_sparks_to_show;
    }
    EXPECT_EQ(scene().count<o_wait_token>(), 0);
    EXPECT_GE(rose, 2) << "the hex counts the sparks as they land, not all at once";
    EXPECT_EQ(b.energy_sparks_to_show, 4);
    EXPECT_EQ(b.mana_to_show, 3);
}

TEST_F(Tokens, AGrantAtTheCapIsWastedAndCountsNothing) {
    BattleState& b = g().st;
    b.energy_sparks = b.energy_sparks_to_show = 6;
    grant_tokens(scene(), g(), 600, 400, 0, 2, 0, 0);
    for (o_wait_token* t : tokens()) EXPECT_EQ(t->place, 0);
    until_tokens_gone();
    EXPECT_EQ(b.energy_sparks_to_show, 6);
    EXPECT_EQ(b.energy_sparks, 6);
}

TEST_F(Tokens, TheTurnsIncomeWaitsOnTheRingAndLandsAtTheNextTurn) {
    BattleState& b = g().st;
    b.mana = b.mana_to_show = 1;
    b.mana_per_turn = 2;
    b.mana_limit = 9;
    b.energy_sparks = b.energy_sparks_to_show = 0;
    b.magic_cell_succ = b.magic_deploy_succ = b.magic_unit_succ = 1;  // no free action left
    g().sparks_per_turn = 1;
    // The pointer on the end-turn button: the preview row.
    g().mouse_over = 1;
    end_turn_preview_step(scene(), g());
    auto row = tokens();
    ASSERT_EQ(row.size(), 3u);
    std::sort(row.begin(), row.end(), [](auto* a, auto* c) { return a->serial() < c->serial(); });
    EXPECT_FALSE(row[0]->is_spark());
    EXPECT_EQ(row[0]->draw_plus, 1);
    EXPECT_EQ(row[1]->draw_plus, 0);
    EXPECT_TRUE(row[2]->is_spark());
    for (auto* t : row) EXPECT_EQ(t->state, "waiting_still");
    EXPECT_LT(row[0]->x, row[1]->x);
    g().end_turn_pressed();
    // Sparks first, then mana, numbered in that order.
    ASSERT_EQ(b.wait_items.size(), 3u);
    auto* first = scene().find<o_wait_token>(b.wait_items[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->is_spark());
    EXPECT_EQ(first->wait_item_number, 0);
    EXPECT_EQ(b.mana, 3);
    EXPECT_EQ(b.energy_sparks, 1);
    // While the units act they rest on the ring.
    ASSERT_TRUE(r.run_until([&] {
        bool all = true;
        for (auto* t : tokens()) all = all && t->state == "waiting_anim";
        return all && !tokens().empty();
    }, 3000, false));
    const BattleLayout& l = battle_layout();
    for (auto* t : tokens()) {
        const Pt p = wait_ring_point(t->wait_item_number, 3, l.wait_place_x, l.wait_place_y,
                                     globals().cur_width);
        EXPECT_NEAR(t->move_to_x_center, p.x, 1e-6);
        EXPECT_NEAR(t->move_to_y_center, p.y, 1e-6);
    }
    ASSERT_TRUE(r.run_to_phase(0, 40000, false));
    EXPECT_TRUE(b.wait_items.empty());
    until_tokens_gone();
    EXPECT_EQ(b.mana_to_show, b.mana);
    EXPECT_EQ(b.energy_sparks_to_show, b.energy_sparks);
}

TEST_F(Tokens, AnEndOfTurnWithNoPreviewLosesNothing) {
    BattleState& b = g().st;
    b.energy_sparks = b.energy_sparks_to_show = 2;
    b.magic_cell_succ = b.magic_deploy_succ = b.magic_unit_succ = 0;  // three free actions left
    g().end_turn_pressed();  // Enter on the same frame: no preview was on screen
    EXPECT_TRUE(b.wait_items.empty());
    ASSERT_TRUE(r.run_to_phase(0, 40000, false));
    EXPECT_EQ(b.energy_sparks, 5);
    EXPECT_EQ(b.energy_sparks_to_show, 5) << "shown at once, not lost";
}

TEST_F(Tokens, ARetrieveTakesBackOnlyWhatItsTokenAdded) {
    BattleState& b = g().st;
    g().end_turn_pressed();
    r.frame();
    ASSERT_NE(b.game_phase, 0);
    b.energy_sparks = 5;
    b.mana = 6;
    b.mana_limit = 6;
    // Two sparks earned, one of them over the cap; one mana over the limit.
    b.energy_sparks = 6;
    grant_tokens(scene(), g(), 600, 400, 1, 2, 0, 1);
    EXPECT_EQ(b.wait_items.size(), 3u);
    wi_all_items_to_inventory_retrieve(scene(), g(), 4);
    EXPECT_EQ(b.energy_sparks, 5);
    EXPECT_EQ(b.mana, 6);
    EXPECT_TRUE(b.wait_items.empty());
    for (auto* t : tokens()) EXPECT_EQ(t->place, 0);
}

// ---- effects

TEST_F(Tokens, BoostPopUpsHoldOnlyTheAutomaticPhasesAndGoWithTheirUnit) {
    o_cell* cell = nullptr;
    for (BattleUnit* u : g().all_units()) {
        if (u->cell) cell = u->cell;
    }
    ASSERT_NE(cell, nullptr);
    std::vector<Sound> sounds;
    services().play = [&](const Sound& s, int, bool, double) {
        sounds.push_back(s);
        return -1;
    };
    create_boost_popup(scene(), *cell, "s_feat_spd_1", 1, 0);
    EXPECT_TRUE(sounds.empty()) << "a gained effect plays nothing";
    // A second pop-up on the same cell replaces the first.
    o_boost_popup* lost = create_boost_popup(scene(), *cell, "s_feat_spd_1", -1, 0);
    scene().flush();
    EXPECT_EQ(scene().count<o_boost_popup>(), 1);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), sound_ids().snd_status_off);
    EXPECT_FALSE(anything_animates(scene(), 0));
    EXPECT_FALSE(anything_animates(scene(), 5));
    EXPECT_TRUE(anything_animates(scene(), 2));
    // Its curve's size and opacity are channels 1 and 2.
    EXPECT_NEAR(lost->image_alpha, animcurve_channel_evaluate(1, 2, 0), 1e-9);
    const InstanceId id = lost->id();
    o_unit* u = cell->unit;
    cell->unit = nullptr;
    r.frame();
    EXPECT_FALSE(scene().exists(id));
    cell->unit = u;
    services().play = nullptr;
}

TEST_F(Tokens, ASpellEffectPlaysItsFramesHoldingTheBattleThenGoes) {
    o_cell* cell = g().st.board.all_cells.front();
    o_spell_effect* e = create_spell_effect(scene(), *cell, "s_effect_heal2");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(create_spell_effect(scene(), *cell, "s_empty"), nullptr);
    EXPECT_GT(e->frame_count(), 2) << "every spell's effect has its animation";
    const InstanceId id = e->id();
    int held = 0;
    for (int f = 0; f < 100 && scene().exists(id); ++f) {
        held += anything_animates(scene(), 0);
        r.frame();
    }
    EXPECT_FALSE(scene().exists(id));
    EXPECT_GE(held, 2);
}

TEST_F(Tokens, EffectsOfAReplacedBoardGoApplyingNothing) {
    BattleUnit* v = nullptr;
    for (BattleUnit* u : g().all_units()) {
        if (u->cell && !v) v = u;
    }
    ASSERT_NE(v, nullptr);
    const int hp = v->current_hp;
    unit_hurt(*v);
    v->atk_eff_obj = create_attack_effect_on(scene(), v, v->x, v->y, "s_empty", 0)->id();
    create_boost_popup(scene(), *v->cell, "s_feat_spd_1", 1, 0);
    create_spell_effect(scene(), *v->cell, "s_effect_heal2");
    // A snapshot is read: the hand is rebuilt and the board's effects go.
    battle_ui().box_dummy_rebuild(g());
    scene().flush();
    EXPECT_EQ(scene().count<o_attack_effect>(), 0);
    EXPECT_EQ(scene().count<o_boost_popup>(), 0);
    EXPECT_EQ(scene().count<o_spell_effect>(), 0);
    EXPECT_EQ(v->current_hp, hp) << "a removed hit effect lands nothing";
}

// ---- the phase banner

TEST(PhaseBannerCaption, LinesAtTheSixthAndSixteenthUpdateAndOneAdvanceAtTheSixtySixth) {
    GameRun r(&battle_ui());
    ASSERT_TRUE(r.start(mission_of("C")));
    ASSERT_TRUE(r.run_to_phase(6, 40000));
    Scene& s = r.engine().scene();
    const o_new_turn_announce* b = s.first<o_new_turn_announce>();
    ASSERT_NE(b, nullptr);
    const InstanceId id = b->id();
    int updates = static_cast<int>(std::lround(b->step / (globals().anim_speed / 1.6)));
    int line1 = -1, line2 = -1, advanced = -1;
    while (updates < 120) {
        r.frame();
        ++updates;
        const auto* bb = s.find<o_new_turn_announce>(id);
        if (!bb) break;
        if (line1 < 0 && bb->line1_shown()) line1 = updates;
        if (line2 < 0 && bb->line2_shown()) line2 = updates;
        if (advanced < 0 && r.phase() == 0) advanced = updates;
    }
    EXPECT_EQ(line1, 6);
    EXPECT_EQ(line2, 16);
    EXPECT_EQ(advanced, 66);
    r.run_until([] { return false; }, 300, false);
    EXPECT_EQ(std::count(r.phases.begin(), r.phases.end(), 0), 1) << r.phase_string();
}

// ---- speech bubbles

class Bubbles : public Tokens {
  protected:
    void SetUp() override {
        Tokens::SetUp();
        t = create_talkies(scene());
        // An enemy boss dying and an idle fighter of the player: a slot-7 speech every scan.
        for (BattleUnit* u : g().all_units()) {
            if (u->side == 2 && !boss) boss = u;
        }
        for (o_cell* c : g().st.board.all_cells) {
            if (!c->unit && !c->on_road() && !fighter) {
                fighter = create_battle_unit(g().units, c, *unit_type("f"), 1);
            }
        }
        ASSERT_TRUE(boss && fighter);
        g().end_turn_pressed();
        g().st.game_phase = 2;
    }
    void dying_boss() {
        boss->type.boss = 1;
        boss->state = "hurt";
        boss->current_hp = -1;
        fighter->state = "idle";
        fighter->type.phrases[7] = {"WE DID IT!"};
    }
    // One bubble plays out without the battle moving on.
    void play_out() {
        for (int i = 0; i < 400 && (t->active_talkie || t->anim_step > 0); ++i) {
            if (t->alarm[1] > 0 && --t->alarm[1] == 0) t->on_alarm(1);
            t->on_step();
        }
    }

    o_talkies* t = nullptr;
    BattleUnit* boss = nullptr;
    BattleUnit* fighter = nullptr;
};

TEST_F(Bubbles, AtMostThreeBetweenTwoPlayerTurns) {
    t->alarm.fill(-1);
    int shown = 0;
    for (int scan = 0; scan < 6; ++scan) {
        dying_boss();
        // Past the limit the scan stops at once and looks again 5 frames later.
        EXPECT_EQ(t->scan(g()), scan < 3 ? 200 : 5) << scan;
        if (scan < 3) EXPECT_EQ(t->reason, "boss_killed");
        if (t->active_talkie) {
            ++shown;
            EXPECT_EQ(t->active_talkie->phrase_type, 7);
            EXPECT_EQ(t->wait_for_anim, 0) << "the battle waits only once it plays";
            t->on_alarm(1);
            EXPECT_EQ(t->wait_for_anim, 1);
        }
        play_out();
        EXPECT_EQ(t->wait_for_anim, 0);
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(t->events_shown, 3);
    // The next player turn starts the count again.
    g().st.game_phase = 0;
    t->on_step();
    EXPECT_EQ(t->events_shown, 0);
}

TEST_F(Bubbles, NoneIsChosenWhileAMouseButtonIsHeld) {
    t->alarm.fill(-1);
    dying_boss();
    Engine* e = engine_ptr();
    ASSERT_NE(e, nullptr);
    e->input().on_button_down(MouseButton::left);
    EXPECT_EQ(t->scan(g()), 5);
    EXPECT_FALSE(t->active_talkie);
    e->input().on_button_up(MouseButton::left);
    EXPECT_EQ(t->scan(g()), 200);
    EXPECT_TRUE(t->active_talkie);
}

TEST_F(Bubbles, ASpeechKeepsWhatItNeedsWhenItsSpeakerGoes) {
    t->alarm.fill(-1);
    dying_boss();
    t->scan(g());
    ASSERT_TRUE(t->active_talkie);
    const std::string phrase = t->active_talkie->phrase;
    EXPECT_FALSE(phrase.empty());
    fighter->release_cell();
    fighter->destroy();
    scene().flush();
    t->on_alarm(1);
    EXPECT_GT(t->anim_step, 0);
    EXPECT_EQ(t->active_talkie->phrase, phrase);
    play_out();
    EXPECT_FALSE(t->active_talkie);
}

}  // namespace
}  // namespace kv
