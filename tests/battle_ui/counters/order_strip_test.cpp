// The turn-order strip: its spacing for any number of cards, the cards a rebuild makes (units
// in acting order, then the convoy and this turn's coming enemies), a summoned enemy's card,
// and the update that reuses cards by unit and plan position and lets stale ones go.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/units/turn_order.h"
#include "battle_ui/battle_ui_install.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/fixtures/game_run.h"
#include "battle_ui/gui_layout.h"

namespace kv {
namespace {

// Checks the strip's arithmetic without a battle: strip_room gives the scale c, the widest gap
// allowed and the usable width, and order_strip_layout turns these and a card count into slots.
// The expected values are written as formulas so that each margin can be read off.
TEST(OrderStrip, SpacingForNoneOneTwoAndManyCards) {
    const StripRoom room = strip_room(0, 1920, 0.5, 1.75, 1);
    EXPECT_DOUBLE_EQ(room.c, 1.5);
    EXPECT_DOUBLE_EQ(room.max_gap, 67.5 * 1.5);
    // With c at 1.5 this is 1920 - 210 - 120 - 255 = 1335 pixels. With 2 as the first argument,
    // below, the 170 * c share is not taken off, which leaves 1590, and the widest gap grows from
    // 101.25 to 135.
    EXPECT_DOUBLE_EQ(room.width, 1920 - 210 - 120 - 170 * 1.5);
    const StripRoom acting = strip_room(2, 1920, 0.5, 1.75, 1);
    EXPECT_DOUBLE_EQ(acting.max_gap, 90 * 1.5);
    EXPECT_DOUBLE_EQ(acting.width, 1920 - 210 - 120);

    // Zero cards and one card have no gap to divide the width by, so both counts need their own
    // answer: an empty strip reports zeros, and a lone card reports the widest gap.
    const StripLayout none = order_strip_layout(0, room, 1920, 1080);
    EXPECT_TRUE(none.slots.empty());
    EXPECT_EQ(none.spacing, 0);
    EXPECT_EQ(none.x_step, 0);

    const StripLayout one = order_strip_layout(1, room, 1920, 1080);
    ASSERT_EQ(one.slots.size(), 1u);
    EXPECT_DOUBLE_EQ(one.spacing, room.max_gap);
    // The row is centred 30 pixels and half a gap left of the screen's middle: 960 - 30 - 50.625 =
    // 879.375. The two-card case below has the same midpoint.
    EXPECT_DOUBLE_EQ(one.slots[0], 1920 / 2.0 - 30 - room.max_gap / 2);
    EXPECT_DOUBLE_EQ(one.y, 1060);

    const StripLayout two = order_strip_layout(2, room, 1920, 1080);
    ASSERT_EQ(two.slots.size(), 2u);
    EXPECT_DOUBLE_EQ(two.spacing, room.max_gap);
    // x_step is the gap before the cap, spacing the gap in use. Two cards could stand 1335 pixels
    // apart but are held to 101.25.
    EXPECT_DOUBLE_EQ(two.x_step, room.width);
    EXPECT_DOUBLE_EQ((two.slots[0] + two.slots[1]) / 2, 1920 / 2.0 - 30 - room.max_gap / 2);

    const StripLayout many = order_strip_layout(40, room, 1920, 1080);
    ASSERT_EQ(many.slots.size(), 40u);
    // Forty cards have 39 gaps, so the width decides: 1335 / 39 is about 34.2, below the 101.25
    // cap. The small tolerance on the next line allows for rounding in the slot positions.
    EXPECT_DOUBLE_EQ(many.spacing, room.width / 39);
    EXPECT_LE(many.slots.back() - many.slots.front(), room.width + 1e-9);
    EXPECT_LT(many.x_step, 50) << "the '>' marks go once a gap is 50 pixels or less";
    EXPECT_DOUBLE_EQ(strip_row_y(1060, 1.5), 1060 - 105 * 0.3 * 1.25 * 1.5);
}

// Runs a real battle to the player's turn in phase 0, then fixes a plan with one convoy card and
// three enemy cards to come. The tests count on those four cards standing after the units' cards.
class StripBattle : public ::testing::Test {
  protected:
    void SetUp() override {
        run = std::make_unique<test::GameRun>(&battle_ui());
        ASSERT_TRUE(run->catalogue_ok);
        ASSERT_TRUE(run->start(test::mission_of("C"))) << run->error;
        // The layout is shared by the whole program. Fixed sizes make card positions independent
        // of the window, and TearDown puts the defaults back so that later tests do not inherit
        // them.
        BattleLayout& l = battle_layout();
        l.cur_width = 1920;
        l.cur_height = 1080;
        l.display_scalex = l.display_scaley = 0.5;
        l.display_offset_x = l.display_offset_y = 0;
        ASSERT_TRUE(run->run_to_phase(0));
        run->frame();
        g = run->game;
        scene = &run->engine().scene();
        const auto turn = static_cast<std::size_t>(g->st.game_turn);
        // The list is indexed by turn and may be shorter than the current one, so it is lengthened
        // before the write.
        if (g->st.ai_deploy_units_full_list.size() <= turn)
            g->st.ai_deploy_units_full_list.resize(turn + 1);
        // Each letter is one coming enemy, and its index is the card's unit_num: r is 0, o is 1, k
        // is 2.
        g->st.ai_deploy_units_full_list[turn] = "rok";
        g->zoloto_deploy = 1;
    }
    void TearDown() override {
        run.reset();
        battle_layout() = BattleLayout{};
    }
    o_unitorder_main* strip() { return scene->first<o_unitorder_main>(); }
    // Counts cards in the scene, including those still animating away, which strip()->cards() no
    // longer lists.
    int living_cards() {
        int n = 0;
        scene->each<o_unitorder_dummy>([&](o_unitorder_dummy&) { ++n; });
        return n;
    }

    std::unique_ptr<test::GameRun> run;
    o_game* g = nullptr;
    Scene* scene = nullptr;
};

TEST_F(StripBattle, RebuildListsUnitsInOrderThenConvoyThenComingEnemies) {
    g->ui().gui_rebuild_order(*g);
    ASSERT_NE(strip(), nullptr);
    const auto cards = strip()->cards();
    std::vector<BattleUnit*> units;
    // A reference may outlive its unit, and a unit may have no cell. Neither counts towards the
    // expected cards.
    for (const UnitRef& r : g->units.unit_order)
        if (BattleUnit* u = r.get(); u && u->cell) units.push_back(u);
    ASSERT_FALSE(units.empty());
    ASSERT_EQ(cards.size(), units.size() + 1 + 3);
    for (std::size_t k = 0; k < units.size(); ++k) {
        EXPECT_EQ(cards[k]->purpose, "move");
        EXPECT_EQ(cards[k]->unit, units[k]->id());
        EXPECT_EQ(cards[k]->order_for_show, std::to_string(units[k]->order_for_show));
        EXPECT_EQ(cards[k]->dir, units[k]->side == 1 ? 1 : -1);
    }
    const o_unitorder_dummy* convoy = cards[units.size()];
    EXPECT_EQ(convoy->purpose, "deploy");
    // Plan positions count from 0, so 999 keeps the convoy's card apart from the enemies' cards.
    EXPECT_EQ(convoy->unit_num, 999);
    EXPECT_EQ(convoy->plr, 3);
    ASSERT_TRUE(convoy->type);
    EXPECT_EQ(convoy->type->letter, "T");
    const char* letters[] = {"r", "o", "k"};
    for (int p = 0; p < 3; ++p) {
        const o_unitorder_dummy* d = cards[units.size() + 1 + static_cast<std::size_t>(p)];
        EXPECT_EQ(d->purpose, "deploy");
        EXPECT_EQ(d->unit_num, p);
        EXPECT_EQ(d->plr, 2);
        EXPECT_EQ(d->dir, -1);
        ASSERT_TRUE(d->type);
        EXPECT_EQ(d->type->letter, letters[p]);
        EXPECT_TRUE(d->unit.is_none());
    }
    for (std::size_t k = 0; k < cards.size(); ++k) {
        EXPECT_EQ(cards[k]->i, static_cast<int>(k));
        EXPECT_EQ(cards[k]->active, 0);
        EXPECT_EQ(cards[k]->state, "") << "a rebuild animates nothing";
        if (k > 0) EXPECT_GT(cards[k]->move_to_x, cards[k - 1]->move_to_x);
    }
}

TEST_F(StripBattle, NoUnitOnTheBoardMeansNoCardsEvenWithDeploymentsPlanned) {
    // Both the units and the acting order are emptied, while the planned letters and zoloto_deploy
    // stay set. The empty strip therefore comes from the lack of units, not from an empty plan.
    for (BattleUnit* u : g->all_units()) u->destroy();
    g->units.unit_order.clear();
    g->ui().gui_rebuild_order(*g);
    ASSERT_NE(strip(), nullptr);
    EXPECT_TRUE(strip()->cards().empty());
    EXPECT_EQ(living_cards(), 0);
    // Visibility is checked only after a frame has run, unlike the card list, which is already
    // empty after the rebuild.
    run->frame();
    EXPECT_FALSE(strip()->visible);
}

TEST_F(StripBattle, ASummonedEnemysCardGlidesFromTheSummonerIntoTheStrip) {
    g->ui().gui_rebuild_order(*g);
    const std::size_t before = strip()->cards().size();
    // The summoner adds the letter to this turn's plan, then asks for the card.
    g->st.ai_deploy_units_full_list[static_cast<std::size_t>(g->st.game_turn)] += "u";
    gui_order_add_spawn(*scene, *g, "u", 400, 300);
    const auto cards = strip()->cards();
    ASSERT_EQ(cards.size(), before + 1);
    o_unitorder_dummy* d = cards.back();
    EXPECT_EQ(d->state, "adding");
    EXPECT_EQ(d->purpose, "deploy");
    // "rok" has become "roku", so the new letter stands at index 3.
    EXPECT_EQ(d->unit_num, 3);
    EXPECT_EQ(d->plr, 2);
    ASSERT_TRUE(d->type);
    EXPECT_EQ(d->type->letter, "u");
    const ScreenPt from = board_to_screen(400, 300);
    EXPECT_DOUBLE_EQ(d->x, from.x);
    EXPECT_DOUBLE_EQ(d->y, from.y);
    // Every card took its slot in the new layout.
    for (std::size_t k = 1; k < cards.size(); ++k)
        EXPECT_GT(cards[k]->move_to_x, cards[k - 1]->move_to_x);
    // The glide needs time to end. The position check then accepts a rest within 2.5 pixels of the
    // slot.
    for (int i = 0; i < 120; ++i) run->frame();
    EXPECT_EQ(d->state, "");
    EXPECT_NEAR(d->x, d->move_to_x, 2.5);
    // An update keeps it as the plan's fourth coming enemy.
    const InstanceId id = d->id();
    g->ui().gui_update_order(*g);
    const auto after = strip()->cards();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back()->id(), id);
}

TEST_F(StripBattle, UpdateReusesCardsAndDeletesDeployCardsThatWillNotCome) {
    g->ui().gui_rebuild_order(*g);
    const auto cards = strip()->cards();
    std::vector<InstanceId> ids;
    // Ids are kept rather than pointers, because some of these cards are deleted later and looking
    // up an id then gives null.
    for (const auto* d : cards) ids.push_back(d->id());
    // The last four cards are the convoy and the three enemies, so this is both the number of unit
    // cards and the convoy card's index.
    const std::size_t units = cards.size() - 4;
    // The convoy card is known by its number 999, not by its kind.
    cards[units]->type = unit_type("t");
    // Only the first coming enemy is still planned; the board cannot take the others.
    g->st.ai_deploy_units_full_list[static_cast<std::size_t>(g->st.game_turn)] = "r";
    g->ui().gui_update_order(*g);
    const auto now = strip()->cards();
    // What remains is the unit cards, the convoy and "r". The cards for "o" and "k" leave the list
    // at once, though they stay in the scene until their deleting animation ends.
    ASSERT_EQ(now.size(), units + 2);
    for (std::size_t k = 0; k < units + 2; ++k) {
        EXPECT_EQ(now[k]->id(), ids[k]) << "card " << k << " is reused";
        EXPECT_EQ(now[k]->state, "");
    }
    // The update has put the kind back to "T" on the same card, so the wrong kind set above did
    // not stop the match.
    ASSERT_TRUE(now[units]->type);
    EXPECT_EQ(now[units]->type->letter, "T");
    const auto* o = scene->find<o_unitorder_dummy>(ids[units + 2]);
    const auto* k = scene->find<o_unitorder_dummy>(ids[units + 3]);
    ASSERT_TRUE(o && k);
    EXPECT_EQ(o->state, "deleting");
    EXPECT_EQ(k->state, "deleting");
    for (int i = 0; i < 60; ++i) run->frame();
    EXPECT_EQ(scene->find<o_unitorder_dummy>(ids[units + 2]), nullptr);
    EXPECT_EQ(scene->find<o_unitorder_dummy>(ids[units + 3]), nullptr);
    EXPECT_EQ(living_cards(), static_cast<int>(units + 2));
    // No convoy left to come: its card goes too.
    g->zoloto_deploy = 0;
    g->ui().gui_update_order(*g);
    EXPECT_EQ(scene->find<o_unitorder_dummy>(ids[units])->state, "deleting");
}

TEST_F(StripBattle, AUnitThatDiesInThePlayersTurnLosesItsCardAndTheRestCloseUp) {
    g->ui().gui_rebuild_order(*g);
    auto cards = strip()->cards();
    // Four cards belong to deployments, so six or more guarantee at least two unit cards, and
    // cards[1] is a unit's.
    ASSERT_GE(cards.size(), 6u);
    BattleUnit* victim = scene->find<BattleUnit>(cards[1]->unit);
    ASSERT_NE(victim, nullptr);
    const InstanceId card = cards[1]->id();
    const double last_slot = cards.back()->move_to_x;
    // The card is sent away while the unit still exists, since the call takes the unit itself. No
    // gui_update_order follows, so the strip has to close up without one.
    order_card_deleting(*scene, *victim);
    EXPECT_EQ(scene->find<o_unitorder_dummy>(card)->state, "deleting");
    victim->release_cell();
    victim->destroy();
    for (int i = 0; i < 60; ++i) run->frame();
    EXPECT_EQ(scene->find<o_unitorder_dummy>(card), nullptr);
    // The list is fetched again because the old one still holds a pointer to the deleted card. In
    // a centred row with its gap at the cap, one card fewer moves the last slot left by half a
    // gap.
    cards = strip()->cards();
    EXPECT_LT(cards.back()->move_to_x, last_slot) << "the strip closed up";
}


// A card shows its unit's turn number and activity on the very frame they change.
TEST_F(StripBattle, ACardFollowsItsUnitOnTheFrameItChanges) {
    g->ui().gui_rebuild_order(*g);
    const auto cards = strip()->cards();
    ASSERT_FALSE(cards.empty());
    o_unitorder_dummy* card = cards.front();
    BattleUnit* u = scene->find<BattleUnit>(card->unit);
    ASSERT_NE(u, nullptr);
    struct Step {
        int order, just_spawned, active;
        const char* shown;
    };
    // The steps change one thing at a time where they can: activity alone, then the number alone.
    // After that a just-spawned unit shows "-" in place of 12, the number returns as 3, an
    // unchanged step keeps it, and 10 checks two digits again.
    const Step steps[] = {
        {7, 0, 0, "7"}, {7, 0, 1, "7"}, {12, 0, 1, "12"}, {12, 1, 0, "-"}, {3, 0, 0, "3"},
        {3, 0, 0, "3"}, {10, 0, 0, "10"},
    };
    for (const Step& st : steps) {
        u->order_for_show = st.order;
        u->just_spawned = st.just_spawned;
        u->active = st.active;
        // Exactly one frame runs per step, so a card that lagged its unit by a frame would fail
        // here.
        run->frame();
        EXPECT_EQ(card->order_for_show, st.shown) << "order " << st.order;
        EXPECT_EQ(card->active, st.active) << "order " << st.order;
    }
}

}  // namespace
}  // namespace kv
