// Earned sparks and mana as flying tokens (the waiting ring, the dispatch, the counters), the
// battle's effects, the phase banner's caption and the speech bubbles, on the real frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/units/attack.h"
#include "battle/board/cell.h"
#include "battle/controller/o_game.h"
#include "battle/results/state_checksum.h"
#include "battle_ui/effects/battle_effects.h"
#include "battle_ui/battle_ui_install.h"
#include "battle_ui/counters/action_icons.h"
#include "battle_ui/fixtures/game_run.h"
#include "battle_ui/fixtures/screen_run.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/effects/o_attack_effect.h"
#include "battle_ui/effects/o_new_turn_announce.h"
#include "battle_ui/effects/o_talkies.h"
#include "battle_ui/counters/wait_items.h"
#include "battle/units/o_unit.h"
#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/video/particles.h"
#include "platform/video/curves.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/sound/ids.h"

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

// A grant far past both caps (a file's or a table's huge reward) makes no more tokens than the
// counters can show and a few wasted ones; the real counters hold their caps and the shown ones
// reach them, the last token carrying what the others leave. (A million mana made a million
// tokens: minutes of frames.)
TEST_F(Tokens, AGrantFarPastTheCapsMakesFewTokensAndTheCountersStillReachTheirCaps) {
    BattleState& b = g().st;
    b.mana_limit = 10;
    b.mana = b.mana_to_show = 1;
    b.sparks_in_energy = 6;
    b.max_energy = 40;
    b.energy_sparks = b.energy_sparks_to_show = 0;
    // The battle has clamped the counters to their caps already.
    b.mana = 10;
    b.energy_sparks = 240;
    grant_tokens(scene(), g(), 600, 400, 1000000, 1000000, 9, 240);
    EXPECT_EQ(scene().count<o_mana_drop>(), max_mana_tokens(g()));
    EXPECT_EQ(scene().count<o_energy_spark>(), max_spark_tokens(g()));
    EXPECT_LE(scene().count<o_wait_token>(), 10 + 6 + 2 * 24);
    int carried = 0;
    for (o_wait_token* t : tokens()) carried += t->is_spark() ? t->granted : 0;
    EXPECT_EQ(carried, 240);
    until_tokens_gone();
    EXPECT_EQ(scene().count<o_wait_token>(), 0);
    EXPECT_EQ(b.mana, 10);
    EXPECT_EQ(b.mana_to_show, 10);
    EXPECT_EQ(b.energy_sparks, 240);
    EXPECT_EQ(b.energy_sparks_to_show, 6);  // the hex shows one energy
}

// Waiting on the ring, such a grant is taken back whole by a retrieve.
TEST_F(Tokens, ARetrieveTakesBackAllOfAGrantFarPastWhatItsTokensShow) {
    BattleState& b = g().st;
    g().end_turn_pressed();
    r.frame();
    ASSERT_NE(b.game_phase, 0);
    b.sparks_in_energy = 6;
    b.max_energy = 40;
    b.energy_sparks = 1 + 200;
    b.mana_limit = 10;
    b.mana = 2 + 8;
    grant_tokens(scene(), g(), 600, 400, 1000000, 1000000, 8, 200);
    EXPECT_EQ(b.wait_items.size(),
              static_cast<std::size_t>(max_mana_tokens(g()) + max_spark_tokens(g())));
    wi_all_items_to_inventory_retrieve(scene(), g(), 4);
    EXPECT_EQ(b.energy_sparks, 1);
    EXPECT_EQ(b.mana, 2);
}

// The end of a turn as the player makes it, on the battle screen: the pointer on the end-turn
// button shows the turn's income and a spark beside every action icon whose free action is still
// untaken; the click sends those very tokens to the ring, and the next turn flies them into the
// hex, which fills slot by slot.
class EndTurnTokens : public ::testing::Test {
  protected:
    void SetUp() override {
        r.windowed(1280, 720);
        app().easy_mode = 0;
        RunState run;
        run.start_unitpool = "ffa";
        run.start_tilepool = "PFSML";
        run.mana_per_turn = 2;
        run.mana_limit = 9;
        run.sparks_per_turn = 1;
        ASSERT_NE(r.start(run), nullptr) << r.error;
        for (int i = 0; i < 20000 && g().st.game_phase != 0; ++i) {
            if (g().st.game_phase == 5) g().end_turn_pressed();
            r.frames(1);
        }
        ASSERT_EQ(g().st.game_phase, 0);
        for (int i = 0; i < 3000 && (g().wait_for_anim || !hand_settled(r.scene())); ++i)
            r.frames(1);
        r.frames(2);
    }
    o_game& g() { return *r.game; }
    // The pointer at a GUI point for the next frame; a click presses the left button in it and
    // releases it in the frame after.
    void pointer(double gx, double gy, bool click = false) {
        const ViewState& vs = view_state();
        Engine& e = *r.engine;
        const double wx = gx / vs.gui_w * vs.window_w, wy = gy / vs.gui_h * vs.window_h;
        int hook = e.add_frame_hook([&e, wx, wy, click] {
            e.input().on_pointer_move(wx, wy);
            if (click) e.input().on_button_down(MouseButton::left);
        });
        r.frames(1);
        e.remove_frame_hook(hook);
        if (!click) return;
        hook = e.add_frame_hook([&e] { e.input().on_button_up(MouseButton::left); });
        r.frames(1);
        e.remove_frame_hook(hook);
    }
    std::vector<o_wait_token*> tokens() {
        std::vector<o_wait_token*> out;
        r.scene().each<o_wait_token>([&](o_wait_token& t) { out.push_back(&t); });
        std::sort(out.begin(), out.end(),
                  [](auto* a, auto* c) { return a->serial() < c->serial(); });
        return out;
    }
    // The middle of the button's plate.
    double bx() { return g().x + 40 * g().image_xscale / 0.42; }
    double by() { return g().y + 40 * g().image_yscale / 0.42; }

    test::ScreenRun r;
};

TEST_F(EndTurnTokens, ThePointerOnTheButtonPreviewsTheClickSendsThePreviewsIntoTheHex) {
    BattleState& b = g().st;
    b.mana = b.mana_to_show = 1;
    b.energy_sparks = b.energy_sparks_to_show = 0;
    ASSERT_EQ(b.magic_cell_succ + b.magic_deploy_succ + b.magic_unit_succ, 0);
    EXPECT_TRUE(tokens().empty());
    pointer(bx(), by());
    pointer(bx(), by());
    ASSERT_EQ(g().mouse_over, 1);
    // Two income mana ("+" before the first), one income spark and a spark beside each icon
    // whose free action is possible and untaken.
    int reminders = 0;
    r.scene().each<o_gui_magic_icon>([&](o_gui_magic_icon& i) {
        if (i.state != "reminding") return;
        ++reminders;
        const auto* sp = r.scene().find<o_energy_spark>(i.spark);
        ASSERT_NE(sp, nullptr) << i.hover_icon;
        EXPECT_EQ(sp->state, "waiting_still");
    });
    EXPECT_GE(reminders, 2);
    auto row = tokens();
    int mana = 0, sparks = 0;
    for (auto* t : row) {
        EXPECT_EQ(t->state, "waiting_still");
        (t->is_spark() ? sparks : mana) += 1;
    }
    EXPECT_EQ(mana, 2);
    EXPECT_EQ(sparks, reminders + 1);
    const std::vector<InstanceId> shown_ids = [&] {
        std::vector<InstanceId> ids;
        for (auto* t : row) ids.push_back(t->id());
        return ids;
    }();

    pointer(bx(), by(), true);
    ASSERT_NE(b.game_phase, 0);
    // The very tokens that were shown wait now, sparks first, then mana.
    ASSERT_EQ(b.wait_items.size(), shown_ids.size());
    for (std::size_t i = 0; i < b.wait_items.size(); ++i) {
        auto* t = r.scene().find<o_wait_token>(b.wait_items[i]);
        ASSERT_NE(t, nullptr);
        EXPECT_NE(std::find(shown_ids.begin(), shown_ids.end(), t->id()), shown_ids.end());
        EXPECT_EQ(t->is_spark(), static_cast<int>(i) < sparks) << i;
        EXPECT_EQ(t->wait_item_number, static_cast<int>(i));
    }
    r.scene().each<o_gui_magic_icon>(
        [&](o_gui_magic_icon& i) { EXPECT_TRUE(i.spark.is_none()) << i.hover_icon; });
    pointer(1270, 700);
    // While the units act they rest on the ring; then they fly in, one spark at a time.
    for (int i = 0; i < 3000 && b.game_phase != 0; ++i) {
        if (b.game_phase != 0 && !tokens().empty()) {
            const auto all = tokens();
            const bool resting = std::all_of(all.begin(), all.end(), [](auto* t) {
                return t->state == "waiting_anim" || t->state == "moving";
            });
            EXPECT_TRUE(resting);
        }
        r.frames(1);
    }
    ASSERT_EQ(b.game_phase, 0);
    const int from = b.energy_sparks_to_show;
    int rises = 0, last = from;
    for (int f = 0; f < 600 && r.scene().count<o_wait_token>() > 0; ++f) {
        r.frames(1);
        EXPECT_LE(b.energy_sparks_to_show - last, 1) << "one slot at a time";
        rises += b.energy_sparks_to_show > last;
        last = b.energy_sparks_to_show;
    }
    EXPECT_EQ(r.scene().count<o_wait_token>(), 0);
    EXPECT_EQ(rises, sparks);
    EXPECT_EQ(b.energy_sparks_to_show, b.energy_sparks);
    EXPECT_EQ(b.mana_to_show, b.mana);
}

// An income far past the caps previews no more tokens than the counters can show; the turn
// still fills both counters to their caps.
TEST_F(EndTurnTokens, AHugeIncomePreviewsOnlyWhatCanBeShownAndStillFillsTheCounters) {
    BattleState& b = g().st;
    b.mana_per_turn = 1000000;
    g().sparks_per_turn = 1000000;
    b.mana = b.mana_to_show = 1;
    b.energy_sparks = b.energy_sparks_to_show = 0;
    pointer(bx(), by());
    pointer(bx(), by());
    ASSERT_EQ(g().mouse_over, 1);
    EXPECT_EQ(r.scene().count<o_mana_drop>(), max_mana_tokens(g()));
    EXPECT_LE(r.scene().count<o_energy_spark>(), max_spark_tokens(g()) + 3);
    EXPECT_GT(r.scene().count<o_energy_spark>(), b.sparks_in_energy);
    pointer(bx(), by(), true);
    ASSERT_NE(b.game_phase, 0);
    pointer(1270, 700);
    for (int i = 0; i < 3000 && b.game_phase != 0; ++i) r.frames(1);
    ASSERT_EQ(b.game_phase, 0);
    for (int f = 0; f < 2000 && r.scene().count<o_wait_token>() > 0; ++f) r.frames(1);
    EXPECT_EQ(b.mana, b.mana_limit);
    EXPECT_EQ(b.mana_to_show, b.mana_limit);
    EXPECT_EQ(b.energy_sparks, b.sparks_in_energy * b.max_energy);
    EXPECT_EQ(b.energy_sparks_to_show, std::min(b.energy_sparks, b.sparks_in_energy));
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

// Sparks drawn between two looks for a speech choose nothing: whether one is given, by whom and
// which phrase stay as they were.
TEST_F(Bubbles, SparksDrawnBetweenScansChangeNoChoice) {
    t->alarm.fill(-1);
    for (BattleUnit* u : g().all_units()) {
        if (u->side == 1) u->type.phrases[0] = {"ONE", "TWO", "THREE", "FOUR", "FIVE"};
    }
    auto choices = [&](int sparks) {
        rng_seed_all(5);
        ParticleSystem ps;
        ParticleType spark;
        std::vector<std::string> out;
        for (int scan = 0; scan < 40; ++scan) {
            t->events_shown = 0;
            t->active_talkie.reset();
            // An enemy dying: a speech only now and then, by one of several speakers.
            boss->type.boss = 0;
            boss->state = "hurt";
            boss->current_hp = -1;
            for (BattleUnit* u : g().all_units()) {
                if (u != boss) u->state = "idle";
            }
            t->scan(g());
            out.push_back(t->active_talkie ? t->active_talkie->phrase : std::string("-"));
            ps.burst(spark, 100, 100, sparks);
        }
        return out;
    };
    const std::vector<std::string> quiet = choices(0);
    EXPECT_EQ(choices(25), quiet);
    EXPECT_GT(std::count(quiet.begin(), quiet.end(), "-"), 0);
    EXPECT_LT(std::count(quiet.begin(), quiet.end(), "-"), 40);
}

// ---- one seed, one battle

// A battle played to its end: the frame at which each phase began and the checksum there.
// `drawing` stands for the frames a window draws: sparks and their looks, every frame.
std::vector<std::string> battle_log(std::uint64_t seed, bool drawing, int* bubbles) {
    rng_seed_all(seed);
    GameRun r{&battle_ui()};
    std::vector<std::string> out;
    if (!r.start(mission_of("C"), {}, seed)) return {"no start: " + r.error};
    create_talkies(r.engine().scene());
    ParticleSystem ps;
    ParticleType spark;
    int last = -1;
    *bubbles = 0;
    for (int f = 0; f < 20000 && r.phase() != 11; ++f) {
        if (r.phase() == 0 || r.phase() == 5) r.game->end_turn_pressed();
        r.frame();
        if (drawing) {
            ps.burst(spark, 50, 50, 3);
            ps.step();
        }
        if (const o_talkies* t = talkies(r.engine().scene()); t && t->anim_step > 0 && f > 0 &&
                                                              last != t->events_shown) {
            last = t->events_shown;
            ++*bubbles;
        }
        if (out.empty() || out.back().rfind(std::to_string(r.phase()) + "@", 0) != 0)
            out.push_back(std::to_string(r.phase()) + "@" + std::to_string(f) + " " +
                          state_checksum(*r.game));
    }
    out.push_back("end " + state_checksum(*r.game));
    return out;
}

TEST(SameSeed, ABattleDrawnEveryFramePlaysAsOneNeverDrawn) {
    for (std::uint64_t seed : {11u, 12u, 13u}) {
        int bubbles = 0, drawn_bubbles = 0;
        const std::vector<std::string> quiet = battle_log(seed, false, &bubbles);
        const std::vector<std::string> drawn = battle_log(seed, true, &drawn_bubbles);
        EXPECT_EQ(drawn, quiet) << "seed " << seed;
        EXPECT_EQ(drawn_bubbles, bubbles) << "seed " << seed;
        EXPECT_GT(quiet.size(), 4u) << "seed " << seed;
        EXPECT_GT(bubbles, 0) << "seed " << seed;
    }
}

}  // namespace
}  // namespace kv
