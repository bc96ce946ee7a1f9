// The korvapedia: its layout on the menu canvas, which entries are locked and what opens
// them, and the screen over the real frame loop as the player opens it from the main menu,
// points at entries and steps the act button.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "campaign/campaign_install.h"
#include "meta_ui/hub_screen_test.h"
#include "meta_ui/korvapedia/o_meta_korvapedia_menu.h"
#include "meta_ui/meta_ui_install.h"
#include "platform/engine/input_script.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/o_main.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

// ---- layout and locking on plain lists

TEST(KorvapediaLayout, EighteenAReachOnTheWideCanvasWithTheGivenSteps) {
    EXPECT_EQ(korvapedia_per_row(1920), 18);
    const PediaPoint a = korvapedia_slot(0, 18, 40), b = korvapedia_slot(1, 18, 40);
    const PediaPoint row2 = korvapedia_slot(18, 18, 40), last = korvapedia_slot(17, 18, 40);
    EXPECT_NEAR(a.x, 70, 1e-9);
    EXPECT_NEAR(b.x - a.x, 82.32, 1e-9);
    EXPECT_NEAR(row2.y - a.y, 88.2, 1e-9);
    EXPECT_NEAR(row2.x, a.x, 1e-9);
    EXPECT_NEAR(a.y, 40 + 35 - 25 * 0.3 * 0.98, 1e-9);
    // The last of a row still leaves the right side free for the title and the cards.
    EXPECT_LT(last.x, 1920 - 400);
    // A canvas too narrow for one entry still lays out one a row rather than dividing by 0.
    EXPECT_EQ(korvapedia_per_row(100), 1);
    EXPECT_EQ(korvapedia_per_row(0), 1);
}

TEST(KorvapediaLayout, TerrainsFirstUnitsFromTheSecondRowSpellsRightAfter) {
    const auto e = korvapedia_entries("tTab", "Rr", "tT", "", 18, false);
    ASSERT_EQ(e.size(), 11u);
    const std::string terrains[] = {"P", "F", "S", "M", "L"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e[i].klass, pedia_terrain);
        EXPECT_EQ(e[i].code, terrains[i]);
        EXPECT_EQ(e[i].slot, i + 1);  // the corner is the menu button's
        EXPECT_FALSE(e[i].locked);
    }
    EXPECT_EQ(e[5].klass, pedia_unit);
    EXPECT_EQ(e[5].slot, 18);
    EXPECT_EQ(e[8].code, "b");
    EXPECT_EQ(e[8].slot, 21);
    EXPECT_EQ(e[9].klass, pedia_spell);
    EXPECT_EQ(e[9].slot, 22);  // on the last unit kind's row, right after it
    // With 5 a row the terrains fill the first row exactly: the units start on the next.
    const auto five = korvapedia_entries("tT", "", "", "", 5, false);
    EXPECT_EQ(five[5].slot, 5);
}

TEST(KorvapediaLocks, WhatIsOpenFollowsTheUnlockListsByCodePoint) {
    struct Case {
        const char* units_open;
        const char* spells_open;
        bool all_open;
        std::map<std::string, bool> locked;  // code -> locked
    };
    const Case cases[] = {
        // A new player: the convoy kinds open, every spell locked.
        {"tT", "", false, {{"t", false}, {"T", false}, {"a", true}, {"п", true}, {"R", true}}},
        // A unit kind met in battle opens; a spell cast opens; other codes stay locked.
        {"tTп", "R", false, {{"п", false}, {"a", true}, {"R", false}, {"r", true}}},
        // Developer cheats open every unit kind, never a spell.
        {"", "", true, {{"t", false}, {"п", false}, {"R", true}}},
    };
    for (const Case& c : cases) {
        const auto e =
            korvapedia_entries("tTaп", "Rr", c.units_open, c.spells_open, 18, c.all_open);
        for (const auto& [code, locked] : c.locked) {
            bool found = false;
            for (const PediaEntry& en : e) {
                if (en.code != code || en.klass == pedia_terrain) continue;
                found = true;
                EXPECT_EQ(en.locked, locked) << code << " with open units " << c.units_open;
            }
            EXPECT_TRUE(found) << code;
        }
    }
}

// ---- the screen over the frame loop

class KorvapediaScreen : public test::HubScreenTest {
  protected:
    void SetUp() override {
        HubScreenTest::SetUp();
        // The korvapedia button is offered once a battle was completed: the menu is built
        // again as after that battle.
        global_progress().battles_completed_total = 1;
        main_menu_destroy_buttons(s->scene());
        main_menu_create_buttons(s->scene());
        s->frames(1);
    }
    // The pointer onto a scene point, held there for `frames` frames.
    void move_to(double x, double y, int frames = 3) {
        play({{0, HubScreenTest::move_to(x, y)}}, frames);
    }
    void open() {
        o_button* z = nullptr;
        s->scene().each<o_button>([&](o_button& b) {
            if (b.button_func == "Z" && b.visible) z = &b;
        });
        ASSERT_NE(z, nullptr) << "the korvapedia button shows once a battle was completed";
        click_at(z->x, z->y);
        s->frames(2);
    }
    o_meta_korvapedia_menu* menu() { return s->scene().first<o_meta_korvapedia_menu>(); }
    o_meta_korvapedia_dummy* entry(const std::string& code, int klass) {
        o_meta_korvapedia_dummy* found = nullptr;
        s->scene().each<o_meta_korvapedia_dummy>([&](o_meta_korvapedia_dummy& d) {
            if (d.code() == code && d.klass == klass) found = &d;
        });
        return found;
    }
    o_meta_korvapedia_button* act_button() { return s->scene().first<o_meta_korvapedia_button>(); }
};

TEST_F(KorvapediaScreen, OpensFromTheMainMenuWithTheWholeCatalogueLaidOut) {
    globals().boss_diffic = 2;
    open();
    o_meta_korvapedia_menu* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(app().paused, app_states::korvapedia);
    EXPECT_EQ(m->act_chosen, 2);
    EXPECT_EQ(globals().korvapedia_act_chosen, 2);
    EXPECT_EQ(m->box_items_in_row_inv, 18);
    const Constants& c = constants();
    const std::size_t units = utf8::length(c.units_all),
                      spells = utf8::length(c.spells_all_unlockable);
    EXPECT_EQ(units, 144u);
    EXPECT_EQ(spells, 49u);
    EXPECT_EQ(m->dummy.size(), 5 + units + spells);
    // Twelve rows: the terrains, then eleven of units and spells, inside the canvas.
    double lowest = -1e9;
    s->scene().each<o_meta_korvapedia_dummy>(
        [&](o_meta_korvapedia_dummy& d) { lowest = std::max(lowest, d.y); });
    const double top = app().main_y_offset + 40;
    EXPECT_NEAR(lowest, korvapedia_slot(11 * 18, 18, top).y, 1e-6);
    EXPECT_LT(lowest, app().main_y_offset + 1080);
    // The in-game menu button is shown to lead back; the main menu's buttons are gone.
    const o_main* om = main_object();
    ASSERT_NE(om, nullptr);
    EXPECT_NE(s->scene().find(om->game_menu_button), nullptr);
    EXPECT_EQ(s->scene().count<o_button>(), 0);
    // A new player: terrains and the two convoy kinds open, the rest locked.
    int open_units = 0, open_spells = 0;
    s->scene().each<o_meta_korvapedia_dummy>([&](o_meta_korvapedia_dummy& d) {
        if (d.klass == pedia_terrain) EXPECT_EQ(d.locked, 0);
        if (d.klass == pedia_unit && !d.locked) ++open_units;
        if (d.klass == pedia_spell && !d.locked) ++open_spells;
    });
    EXPECT_EQ(open_units, 2);
    EXPECT_EQ(open_spells, 0);
    ASSERT_NE(entry("t", pedia_unit), nullptr);
    EXPECT_EQ(entry("t", pedia_unit)->locked, 0);
    EXPECT_EQ(entry("T", pedia_unit)->locked, 0);
}

TEST_F(KorvapediaScreen, AnOpenEntryShowsItsCardALockedOneNeitherShowsNorGrows) {
    global_progress().units_unlocked_korvapedia = "tTf";
    global_progress().spells_unlocked_korvapedia = "R";
    open();
    ASSERT_NE(menu(), nullptr);
    s->frames(20);  // new entries shrink into place

    struct Case {
        std::string code;
        int klass;
        bool open;
    };
    const Case cases[] = {{"f", pedia_unit, true},
                          {"a", pedia_unit, false},
                          {"F", pedia_terrain, true},
                          {"R", pedia_spell, true},
                          {"r", pedia_spell, false}};
    for (const Case& c : cases) {
        o_meta_korvapedia_dummy* d = entry(c.code, c.klass);
        ASSERT_NE(d, nullptr) << c.code;
        EXPECT_EQ(d->locked, c.open ? 0 : 1) << c.code;
        move_to(d->x, d->y, 12);
        d = entry(c.code, c.klass);
        ASSERT_NE(d, nullptr);
        const o_meta_korvapedia_menu* m = menu();
        EXPECT_EQ(d->mouse_over, 1) << c.code;
        EXPECT_EQ(d->selected_for_show, c.open ? 1 : 0) << c.code;
        EXPECT_NEAR(d->scale_mul, c.open ? 1.2 : 1, 0.05) << c.code;
        const std::string unit =
            m->sel.hovered_pool_unit_type ? m->sel.hovered_pool_unit_type->letter : "";
        const std::string tile =
            m->sel.hovered_magic_cell_type ? m->sel.hovered_magic_cell_type->letter : "";
        const std::string spell =
            m->sel.spell_hovered_type ? m->sel.spell_hovered_type->letter : "";
        EXPECT_EQ(unit, c.open && c.klass == pedia_unit ? c.code : "") << c.code;
        EXPECT_EQ(tile, c.open && c.klass == pedia_terrain ? c.code : "") << c.code;
        EXPECT_EQ(spell, c.open && c.klass == pedia_spell ? c.code : "") << c.code;
        if (c.open && c.klass == pedia_unit) {
            EXPECT_EQ(m->sel.hovered_pool_unit_dir, 1);
        }
        // Nothing on this screen fixes a card.
        EXPECT_FALSE(m->sel.fixed_pool_unit_type.has_value());
    }
    // Off every entry, the selection is empty again.
    move_to(1900, app().main_y_offset + 1000, 3);
    EXPECT_FALSE(menu()->sel.hovered_pool_unit_type.has_value());
}

TEST_F(KorvapediaScreen, TheActButtonStepsOneTwoThreeOneAndOnlyBossKindsFollowIt) {
    globals().boss_diffic = 1;
    global_progress().units_unlocked_korvapedia = "tTgf";
    open();
    ASSERT_NE(menu(), nullptr);
    const auto values = [&](const std::string& code) {
        o_meta_korvapedia_dummy* d = entry(code, pedia_unit);
        EXPECT_NE(d, nullptr) << code;
        return d && d->unit ? std::make_pair(d->unit->extra_hp, d->unit->magic_armor)
                            : std::make_pair(-99, -99);
    };
    const auto g1 = values("g"), f1 = values("f");
    EXPECT_EQ(g1.first, 1);
    EXPECT_EQ(g1.second, 0);
    std::vector<int> acts;
    for (int i = 0; i < 4; ++i) {
        o_meta_korvapedia_button* b = act_button();
        ASSERT_NE(b, nullptr);
        click_at(b->x, b->y);
        acts.push_back(menu()->act_chosen);
        EXPECT_EQ(globals().korvapedia_act_chosen, menu()->act_chosen);
        if (menu()->act_chosen == 3) {
            EXPECT_NE(values("g"), g1) << "the boss kind shows act 3's values";
        }
        if (menu()->act_chosen == 1) {
            EXPECT_EQ(values("g"), g1) << "back at act 1, act 1's values again";
        }
        EXPECT_EQ(values("f"), f1) << "an ordinary kind has no per-act values";
        EXPECT_EQ(menu()->dummy.size(), 5u + 144u + 49u);
    }
    EXPECT_EQ(acts, (std::vector<int>{2, 3, 1, 2}));
    // The run's act itself is untouched.
    EXPECT_EQ(globals().boss_diffic, 1);
}

TEST_F(KorvapediaScreen, EscapeReturnsToTheMainMenuAndTheCatalogueUsesTheRunsActAgain) {
    globals().boss_diffic = 3;
    open();
    ASSERT_NE(menu(), nullptr);
    o_meta_korvapedia_button* b = act_button();
    ASSERT_NE(b, nullptr);
    click_at(b->x, b->y);
    EXPECT_EQ(globals().korvapedia_act_chosen, 1);
    EXPECT_EQ(unit_act_in_force(), 1);
    play(std::to_string(s->engine->frame()) + " key escape\n", 4);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(s->scene().count<o_meta_korvapedia_dummy>(), 0);
    EXPECT_EQ(s->scene().count<o_meta_korvapedia_button>(), 0);
    EXPECT_EQ(app().paused, app_states::paused);
    EXPECT_FALSE(globals().korvapedia_act_chosen.has_value());
    EXPECT_EQ(unit_act_in_force(), 3);
    // The cards it owned went with it.
    int cards = 0;
    s->scene().each<o_gui_details_card>([&](o_gui_details_card& c) {
        if (c.parent == "o_meta_korvapedia_menu") ++cards;
    });
    EXPECT_EQ(cards, 0);
    // Opening it again starts at the run's act.
    open();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->act_chosen, 3);
}

}  // namespace
}  // namespace kv
