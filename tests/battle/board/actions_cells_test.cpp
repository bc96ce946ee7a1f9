#include <gtest/gtest.h>

#include <algorithm>

#include "battle/board/cell_actions.h"
#include "battle_ui/fixtures/game_run.h"
#include "platform/video/art/sprite_art.h"

namespace kv {
namespace {

using test::GameRun;
using test::mission_of;

// A convoy battle stopped in the opening deployment (phase 5) or its first turn (phase 0),
// with no interface, and the player's actions on it.
class Actions : public ::testing::Test {
  protected:
    void start(int phase, int take_button = 1, const char* hand = "ffa") {
        ASSERT_TRUE(r.catalogue_ok);
        RunState run;
        run.start_unitpool = hand;
        run.take_button = take_button;
        // No enemies, so the board changes only by the player's hand.
        r.game->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
        ASSERT_TRUE(r.start(mission_of("C"), run));
        ASSERT_TRUE(r.run_until([&] { return r.phase() == phase; }, 40000, phase == 0));
        settle();
        act = std::make_unique<CellActions>(*r.game);
    }
    // Lets what the last action started finish: the controller sees it from the next frame.
    void settle() {
        r.frame();
        ASSERT_TRUE(r.run_until([&] { return r.game->wait_for_anim == 0; }, 5000, false));
    }
    o_cell* first_cell(CellAction a) {
        for (o_cell* c : r.st().board.all_cells) {
            if (act->action_on(*c) == a) return c;
        }
        return nullptr;
    }
    int units_of(int player) {
        int n = 0;
        for (BattleUnit* u : r.game->all_units()) n += u->player == player;
        return n;
    }
    // Deploys the first hand unit on the first suitable cell and lets it land.
    void deploy_one() {
        ASSERT_TRUE(act->choose_card(kCardUnit, 0))
            << "phase " << r.phase() << " deploys " << r.st().deploys_available << " mana "
            << r.st().mana << " units " << units_of(1) << " limit " << r.st().units_limit
            << " hand " << hand();
        o_cell* c = first_cell(CellAction::deploy);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(act->preview(*c)) << r.game->waiting_for;
        ASSERT_TRUE(act->commit(*c));
        settle();
    }
    std::string hand() {
        std::string s;
        for (const Unit& u : r.st().hand()) s += u.letter;
        return s;
    }

    GameRun r;
    std::unique_ptr<CellActions> act;
};

TEST_F(Actions, DeployPreviewPutsARealUnitAndTakingItBackRestoresTheBoard) {
    start(5);
    const int mana = r.st().mana, sparks = r.st().energy_sparks;
    ASSERT_TRUE(act->choose_card(kCardUnit, 0));
    o_cell* c = first_cell(CellAction::deploy);
    ASSERT_NE(c, nullptr);
    const int before = units_of(1);
    ASSERT_TRUE(act->preview(*c));
    ASSERT_NE(c->unit, nullptr);
    EXPECT_EQ(c->unit->type.letter, "f");
    EXPECT_EQ(units_of(1), before + 1);
    // A unit previewed elsewhere takes the first preview back.
    o_cell* other = nullptr;
    for (o_cell* d : r.st().board.all_cells) {
        if (d != c && act->action_on(*d) == CellAction::deploy) other = d;
    }
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(act->preview(*other));
    EXPECT_EQ(c->unit, nullptr);
    EXPECT_EQ(units_of(1), before + 1);
    act->return_to_static();
    EXPECT_EQ(other->unit, nullptr);
    EXPECT_EQ(units_of(1), before);
    // Only a commit charges.
    EXPECT_EQ(r.st().mana, mana);
    EXPECT_EQ(r.st().energy_sparks, sparks);
    EXPECT_EQ(hand(), "ffa");
}

TEST_F(Actions, OpeningDeployPaysManaNeverSparksAndCountsDown) {
    start(5);
    r.st().energy_sparks = 6;
    const int deploys = r.st().deploys_available;
    ASSERT_GE(deploys, 2);
    const int cost = r.st().hand()[0].manacost;
    const int mana = r.st().mana;
    deploy_one();
    EXPECT_EQ(r.st().mana, mana - cost);
    EXPECT_EQ(r.st().energy_sparks, 6);
    EXPECT_EQ(r.st().magic_deploy_succ, 1);
    EXPECT_EQ(r.st().deploys_available, deploys - 1);
    EXPECT_EQ(hand(), "fa");
    EXPECT_EQ(units_of(1), 1);
    // The second opening deploy is not a repeat.
    r.st().mana = 9;
    deploy_one();
    EXPECT_EQ(r.st().energy_sparks, 6);
    EXPECT_EQ(hand(), "a");
}

struct RepeatCase {
    const char* name;
    int card_class;
    int sparks;        // before the second action
    bool offered;      // the second action is offered
    int sparks_after;  // after it
};

class RepeatCost : public Actions, public ::testing::WithParamInterface<RepeatCase> {
  protected:
    // The first action of the turn with this card, on the first suitable cell.
    bool do_action(int card_class) {
        if (!act->choose_card(card_class, 0)) return false;
        const CellAction a = card_class == kCardTile ? CellAction::tile_swap : CellAction::deploy;
        o_cell* c = first_cell(a);
        if (!c || !act->preview(*c)) return false;
        const bool ok = act->commit(*c);
        settle();
        return ok;
    }
};

// The first deploy or tile swap of a turn is free; a repeat costs one energy of sparks and is
// not offered, nor committed, without them.
TEST_P(RepeatCost, FirstFreeRepeatCostsAnEnergy) {
    const RepeatCase& c = GetParam();
    start(0);
    r.st().mana = 9;
    r.st().energy_sparks = 0;
    ASSERT_TRUE(do_action(c.card_class));
    EXPECT_EQ(r.st().energy_sparks, 0);
    r.st().mana = 9;
    r.st().energy_sparks = c.sparks;
    EXPECT_EQ(do_action(c.card_class), c.offered);
    EXPECT_EQ(r.st().energy_sparks, c.sparks_after);
    EXPECT_GE(r.st().mana, 0);
}

INSTANTIATE_TEST_SUITE_P(Cards, RepeatCost,
                         ::testing::Values(RepeatCase{"deploy_paid", kCardUnit, 7, true, 1},
                                           RepeatCase{"deploy_short", kCardUnit, 5, false, 5},
                                           RepeatCase{"tile_paid", kCardTile, 6, true, 0},
                                           RepeatCase{"tile_short", kCardTile, 5, false, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Actions, TileSwapPreviewRestoresAndCommitReturnsTheOldTileToItsSlot) {
    start(0);
    const std::string tiles = [&] {
        std::string s;
        for (const Tile& t : r.st().tiles()) s += t.letter;
        return s;
    }();
    ASSERT_FALSE(tiles.empty());
    ASSERT_TRUE(act->choose_card(kCardTile, 0));
    o_cell* c = first_cell(CellAction::tile_swap);
    ASSERT_NE(c, nullptr);
    const std::string old = c->type.letter;
    ASSERT_NE(old, tiles.substr(0, 1));
    ASSERT_TRUE(act->preview(*c));
    EXPECT_EQ(c->type.letter, tiles.substr(0, 1));
    act->return_to_static();
    EXPECT_EQ(c->type.letter, old);
    ASSERT_TRUE(act->preview(*c));
    const int mana = r.st().mana;
    ASSERT_TRUE(act->commit(*c));
    EXPECT_EQ(c->type.letter, tiles.substr(0, 1));
    EXPECT_EQ(r.st().tiles()[0].letter, old);
    EXPECT_EQ(r.st().mana, mana);
    EXPECT_EQ(r.st().magic_cell_succ, 1);
    EXPECT_EQ(act->selected(), nullptr);
    EXPECT_EQ(act->cell_change_mode, 0);
}

// A tile previewed under a unit that cannot stand on it kills nobody: the unit only fades, and
// comes back whole when the pointer leaves. Laid, the tile kills it.
TEST_F(Actions, TilePreviewUnderAUnitThatCannotStandThereKillsOnlyWhenLaid) {
    start(0);
    deploy_one();
    BattleUnit* u = nullptr;
    for (BattleUnit* v : r.game->all_units()) {
        if (v->player == 1 && v->type.letter == "f") u = v;
    }
    ASSERT_NE(u, nullptr);
    o_cell* c = u->cell;
    const std::string old = c->type.letter;
    (*r.st().tile_pool)[0] = *tile_type("L");  // no footman stands in water
    ASSERT_TRUE(act->choose_card(kCardTile, 0));
    c->suits_for_cell_magic = 1;  // as the tutorial's scripted cells allow
    ASSERT_EQ(act->action_on(*c), CellAction::tile_swap);
    const UnitRef ref(u);
    ASSERT_TRUE(act->preview(*c));
    for (int i = 0; i < 30; ++i) r.frame();
    ASSERT_EQ(ref.get(), u) << "the preview killed the unit";
    EXPECT_TRUE(u->alive_unit());
    EXPECT_EQ(u->state, "idle");
    EXPECT_LT(u->image_alpha, 1.0);
    EXPECT_GE(u->image_alpha, 0.5);
    act->return_to_static();
    for (int i = 0; i < 30; ++i) r.frame();
    ASSERT_EQ(ref.get(), u);
    EXPECT_TRUE(u->alive_unit());
    EXPECT_EQ(u->image_alpha, 1.0);
    EXPECT_EQ(c->type.letter, old);
    EXPECT_EQ(c->unit, u);

    c->suits_for_cell_magic = 1;
    ASSERT_TRUE(act->preview(*c));
    ASSERT_TRUE(act->commit(*c));
    EXPECT_EQ(c->type.letter, "L");
    ASSERT_TRUE(r.run_until([&] { return ref.get() == nullptr; }, 2000, false))
        << "the laid tile left the unit standing";
    EXPECT_EQ(c->unit, nullptr);
}

TEST_F(Actions, UnitSwapPaysManaAndPutsTheReplacedRecordInTheCardsSlot) {
    start(0, 1, "ffa");
    r.st().mana = 9;
    deploy_one();  // an "f" on the board, "fa" in hand
    ASSERT_EQ(hand(), "fa");
    ASSERT_TRUE(act->choose_card(kCardUnit, 1));  // the "a"
    ASSERT_EQ(act->unit_change_mode, 1);
    o_cell* c = first_cell(CellAction::unit_swap);
    ASSERT_NE(c, nullptr);
    const int hp = c->unit->current_hp;
    BattleUnit* swapped = unit_on(c);
    ASSERT_NE(swapped, nullptr);
    swapped->boosts.push_back(Boost{"vigilant", 999, 0});
    ASSERT_TRUE(act->preview(*c));
    EXPECT_EQ(c->unit->type.letter, "a");
    act->return_to_static();
    EXPECT_EQ(c->unit->type.letter, "f");
    EXPECT_EQ(c->unit->current_hp, hp);
    ASSERT_TRUE(act->preview(*c));
    const int cost = r.st().hand()[1].manacost;
    const int mana = r.st().mana;
    // The swap's animation shows the outgoing unit by its figure, not by a catalogue name no
    // picture answers to.
    struct OldLook : RulesVisuals {
        std::string unit_sprite;
        void overlay2_play(o_cell&, const std::string&, const CellOldLook& old) override {
            unit_sprite = old.unit_sprite;
        }
    } look;
    RulesVisuals* shown = r.game->rules.visuals;
    r.game->rules.visuals = &look;
    ASSERT_TRUE(act->commit(*c));
    r.game->rules.visuals = shown;
    EXPECT_EQ(look.unit_sprite, unit_figure_sprite("f", 1, UnitPose::idle));
    EXPECT_EQ(c->unit->type.letter, "a");
    EXPECT_EQ(hand(), "ff");
    EXPECT_EQ(r.st().mana, mana - cost);
    EXPECT_EQ(r.st().magic_unit_succ, 1);
    EXPECT_EQ(r.st().energy_sparks, 0);
    // The incoming unit is the same board unit: it keeps the boosts, player and id.
    EXPECT_EQ(unit_on(c), swapped);
    ASSERT_EQ(swapped->boosts.size(), 1u);
    EXPECT_EQ(swapped->boosts[0].effect, "vigilant");
    EXPECT_EQ(swapped->player, 1);
}

struct OutsideCase {
    const char* name;
    int phase;
    int sparks;
    bool cells;  // cells outside the zone are offered
    int sparks_after;
};

class OutsideZone : public Actions, public ::testing::WithParamInterface<OutsideCase> {};

// A unit that may deploy outside the zone pays 2 sparks there, never a repeat charge; without
// 2 sparks no such cell is offered.
TEST_P(OutsideZone, PaysTwoSparksOnAForSparksCell) {
    const OutsideCase& c = GetParam();
    start(c.phase, 1, "uu");
    r.st().mana = 9;
    r.st().energy_sparks = c.sparks;
    ASSERT_TRUE(act->choose_card(kCardUnit, 0));
    o_cell* cell = nullptr;
    for (o_cell* d : r.st().board.all_cells) {
        if (d->suits_for_spawn1_for_sparks && !d->suits_for_spawn1 && !d->unit) cell = d;
    }
    ASSERT_EQ(cell != nullptr, c.cells);
    if (!cell) return;
    ASSERT_EQ(act->price_on(*cell), (ActionPrice{r.st().hand()[0].manacost, 2}));
    ASSERT_TRUE(act->preview(*cell));
    ASSERT_TRUE(act->commit(*cell));
    EXPECT_EQ(r.st().energy_sparks, c.sparks_after);
    EXPECT_EQ(cell->unit->type.letter, "u");
}

INSTANTIATE_TEST_SUITE_P(Phases, OutsideZone,
                         ::testing::Values(OutsideCase{"opening", 5, 6, true, 4},
                                           OutsideCase{"turn", 0, 3, true, 1},
                                           OutsideCase{"short", 0, 1, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TakeCase {
    int take_button;
    int sparks_before;
    bool offered;
    int sparks_after;
    int deploy_flag, magic_flag;
};

class TakeBack : public Actions, public ::testing::WithParamInterface<TakeCase> {};

// After the turn's free deploy: take-back button 1 shares the deploy's free use (a repeat
// costs an energy), button 2 is always free and spends the spell's flag instead.
TEST_P(TakeBack, SharesTheDeploysFreeUseOrNot) {
    const TakeCase& c = GetParam();
    start(0, c.take_button);
    r.st().mana = 9;
    r.st().energy_sparks = 0;
    deploy_one();
    r.st().energy_sparks = c.sparks_before;
    r.st().magic_magic_succ = 0;
    const std::string before = hand();
    ASSERT_EQ(act->choose_card(kCardTakeBack, 0), c.offered);
    if (c.offered) {
        o_cell* cell = first_cell(CellAction::take_back);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(act->preview(*cell));
        EXPECT_NE(cell->unit, nullptr);  // nothing changes before the commit
        ASSERT_TRUE(act->commit(*cell));
        settle();
        ASSERT_TRUE(r.run_until([&] { return units_of(1) == 0; }, 2000, false));
        EXPECT_EQ(hand(), before + "f");
    }
    EXPECT_EQ(r.st().energy_sparks, c.sparks_after);
    EXPECT_EQ(r.st().magic_deploy_succ, c.deploy_flag);
    EXPECT_EQ(r.st().magic_magic_succ, c.magic_flag);
}

INSTANTIATE_TEST_SUITE_P(Buttons, TakeBack,
                         ::testing::Values(TakeCase{1, 6, true, 0, 1, 0},
                                           TakeCase{1, 5, false, 5, 1, 0},
                                           TakeCase{2, 0, true, 0, 1, 1}));

TEST_F(Actions, SpellSetsItsCooldownAndIsRefusedWithoutManaOrWhileCooling) {
    start(0);
    ASSERT_FALSE(r.st().spellbook.empty());
    const Spell& s = r.st().spellbook[0];
    r.st().spells_cd = std::string(r.st().spellbook.size(), '0');
    r.st().mana = std::max(0, s.manacost - 1);
    if (s.manacost > 0) {
        EXPECT_FALSE(act->choose_card(kCardSpell, 0));
    }
    r.st().mana = s.manacost;
    r.st().spells_cd[0] = '1';
    EXPECT_FALSE(act->choose_card(kCardSpell, 0));
    r.st().spells_cd[0] = '0';
    ASSERT_TRUE(act->choose_card(kCardSpell, 0));
    o_cell* c = first_cell(CellAction::spell);
    if (!c) GTEST_SKIP() << "no target for the first spell on this board";
    ASSERT_TRUE(act->preview(*c));
    ASSERT_TRUE(act->commit(*c));
    EXPECT_EQ(r.st().mana, 0);
    EXPECT_EQ(r.st().spells_cd[0], static_cast<char>('0' + s.cooldown));
    EXPECT_EQ(r.st().magic_magic_succ, 1);
    EXPECT_EQ(act->spell_mode, 0);
}

// A price that grew unaffordable after the preview began is not taken: nothing is paid and
// the preview stays.
TEST_F(Actions, CommitRefusedWhenThePriceCannotBePaid) {
    start(0);
    // The archer: the footmen before it cost no mana.
    ASSERT_GT(r.st().hand()[2].manacost, 0);
    r.st().mana = 9;
    ASSERT_TRUE(act->choose_card(kCardUnit, 2));
    o_cell* c = first_cell(CellAction::deploy);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(act->preview(*c));
    r.st().mana = 0;
    EXPECT_FALSE(act->commit(*c));
    EXPECT_EQ(r.st().mana, 0);
    EXPECT_EQ(hand(), "ffa");
    EXPECT_EQ(r.st().magic_deploy_succ, 0);
    EXPECT_EQ(act->selected(), c);
    // And a card the mana does not cover is not offered at all.
    act->clear_selection();
    EXPECT_EQ(c->unit, nullptr);
    EXPECT_FALSE(act->choose_card(kCardUnit, 2));
    // A free card stays on offer without any mana.
    EXPECT_TRUE(act->choose_card(kCardUnit, 0));
}

TEST_F(Actions, BadCardsAndForeignCellsAreRefused) {
    start(0);
    EXPECT_FALSE(act->choose_card(kCardUnit, 99));
    EXPECT_FALSE(act->choose_card(kCardTile, -1));
    EXPECT_FALSE(act->choose_card(kCardSpell, 42));
    EXPECT_FALSE(act->choose_card(7, 0));
    o_cell stray;
    EXPECT_EQ(act->action_on(stray), CellAction::none);
    EXPECT_FALSE(act->preview(stray));
    EXPECT_FALSE(act->commit(stray));
}

}  // namespace
}  // namespace kv
