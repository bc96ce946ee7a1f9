// The hand screen: the moves between the hand and the inventory on the run's strings at and
// over each hand limit, the grids chosen for them, and the screen driven through the frame
// loop as a player does it: clicks, double clicks, drags and the arrow buttons, with the save
// each move makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign_install.h"
#include "meta_ui/hand/o_meta_box_menu.h"
#include "meta_ui/hub_screen_test.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/o_meta_menu.h"
#include "platform/engine/input_script.h"
#include "platform/files.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/rules_bridge.h"
#include "shell/saves/common.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

// ---- the rules on the run's strings

KatkaSave small_run() {
    KatkaSave k;
    k.spells_limit = 2;
    k.tiles_limit = 3;
    k.unitpool_limit = 3;
    k.spells_available = "sU";  // full
    k.start_tilepool = "PF";    // one free slot
    k.start_unitpool = "shfe";  // one over its limit
    k.spells_inventory = "MV";
    k.tiles_inventory = "LS";
    k.units_inventory = "AE";
    return k;
}

TEST(HandMoves, IntoTheHandOnlyWhileTheClassHasRoomOutOfItAlways) {
    struct Case {
        int cls;
        bool room;  // below the limit; else at it (spells) or over it (units)
    };
    for (const Case c :
         {Case{box_class_spell, false}, Case{box_class_tile, true}, Case{box_class_unit, false}}) {
        SCOPED_TRACE(c.cls);
        KatkaSave k = small_run();
        const std::string hand = box_hand_string(k, c.cls), inv = box_inventory_string(k, c.cls);
        const std::string second = inv.substr(1, 1);
        EXPECT_EQ(box_hand_has_room(k, c.cls), c.room);
        EXPECT_EQ(box_move_to_hand(k, c.cls, 2, second), c.room);
        if (c.room) {
            EXPECT_EQ(box_hand_string(k, c.cls), hand + second);
            EXPECT_EQ(box_inventory_string(k, c.cls), inv.substr(0, 1));
        } else {
            EXPECT_EQ(box_hand_string(k, c.cls), hand);
            EXPECT_EQ(box_inventory_string(k, c.cls), inv);
        }
        // Out of the hand goes to the end of the inventory, whatever the hand holds.
        KatkaSave o = small_run();
        const std::string first = hand.substr(0, 1);
        EXPECT_TRUE(box_move_to_inventory(o, c.cls, 1, first));
        EXPECT_EQ(box_hand_string(o, c.cls), hand.substr(1));
        EXPECT_EQ(box_inventory_string(o, c.cls), inv + first);
    }
    // A hand over its limit stays over it after one move out: still no room.
    KatkaSave k = small_run();
    ASSERT_TRUE(box_move_to_inventory(k, box_class_unit, 4, "e"));
    EXPECT_FALSE(box_hand_has_room(k, box_class_unit));
    EXPECT_FALSE(box_move_to_hand(k, box_class_unit, 1, "A"));
    ASSERT_TRUE(box_move_to_inventory(k, box_class_unit, 1, "s"));
    EXPECT_TRUE(box_move_to_hand(k, box_class_unit, 1, "A"));
    EXPECT_EQ(k.start_unitpool, "hfA");
    EXPECT_EQ(k.units_inventory, "Ees");
}

TEST(HandMoves, ASwapKeepsEveryCountSoAFullOrOverFullHandAllowsIt) {
    KatkaSave k = small_run();
    EXPECT_TRUE(box_swap(k, box_class_spell, 2, "U", 1, "M"));  // full
    EXPECT_EQ(k.spells_available, "sM");
    EXPECT_EQ(k.spells_inventory, "UV");
    EXPECT_TRUE(box_swap(k, box_class_unit, 3, "f", 2, "E"));  // over its limit
    EXPECT_EQ(k.start_unitpool, "shEe");
    EXPECT_EQ(k.units_inventory, "Af");
}

TEST(HandMoves, AnItemWhoseCodeNoLongerStandsThereMovesNothing) {
    // Codes beyond ASCII count as one place each.
    KatkaSave k = small_run();
    k.units_inventory =
        "\u043f"
        "A";
    k.start_unitpool = "s";
    const KatkaSave before = k;
    EXPECT_FALSE(box_move_to_hand(k, box_class_unit, 0, "A"));
    EXPECT_FALSE(box_move_to_hand(k, box_class_unit, 3, "A"));
    EXPECT_FALSE(box_move_to_hand(k, box_class_unit, 1, "A"));
    EXPECT_FALSE(box_move_to_inventory(k, box_class_unit, 1, "h"));
    EXPECT_FALSE(box_swap(k, box_class_unit, 1, "s", 2, "\u043f"));
    EXPECT_EQ(k, before);
    EXPECT_TRUE(box_move_to_hand(k, box_class_unit, 2, "A"));
    EXPECT_TRUE(box_swap(k, box_class_unit, 2, "A", 1, "\u043f"));
    EXPECT_EQ(k.start_unitpool, "s\u043f");
    EXPECT_EQ(k.units_inventory, "A");
}

TEST(HandGrids, TheWidestHandGridThatFitsAndTheInventoryGridThatKeepsARowFree) {
    const double g = 0.3;  // gui_sprite_scale
    // 11 slots: 11 rows of 135, 6 of 112.5, 4 of 99, 3 of 72.
    struct HandCase {
        double available;
        BoxGrid grid;
    };
    for (const HandCase c :
         {HandCase{1485.5, {1, 1.5}}, HandCase{1484.5, {2, 1.25}}, HandCase{675.5, {2, 1.25}},
          HandCase{674.5, {3, 1.1}}, HandCase{396.5, {3, 1.1}}, HandCase{395.5, {4, 0.8}},
          HandCase{100, {4, 0.8}}}) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(box_hand_grid(11, c.available, g), c.grid);
    }
    EXPECT_NEAR(box_height({3, 1.1}, 11, g), 4 * 99 + 60, 1e-9);

    // An empty inventory: four a row at 1.8 unless the box is lower than one such row.
    EXPECT_EQ(box_inventory_grid(0, 400, g), (BoxGrid{4, 1.8}));
    EXPECT_EQ(box_inventory_grid(0, 151, g), (BoxGrid{5, 1.5}));
    // 60 items in a short box end at fifteen a row even though they overflow.
    EXPECT_EQ(box_inventory_grid(60, 150, g), (BoxGrid{15, 0.39}));
    // 8 items: two rows of 151.2 need a box above 453.6.
    EXPECT_EQ(box_inventory_grid(8, 454, g), (BoxGrid{4, 1.8}));
    EXPECT_EQ(box_inventory_grid(8, 453, g), (BoxGrid{5, 1.5}));
}

// ---- the screen through the frame loop

class HandScreen : public test::HubScreenTest {
  protected:
    void SetUp() override {
        HubScreenTest::SetUp();
        katka() = small_run();
        services().save_katka = [this] { saved.push_back(katka()); };
        shared_values().katka_save_exists = 0;
        app().meta_screen = "Hand";
        app().paused = std::string(app_states::to_meta);
        s->frames(2);
        ASSERT_NE(menu(), nullptr);
    }

    o_meta_box_menu* menu() { return s->scene().first<o_meta_box_menu>(); }
    o_meta_box_dummy* item(bool pocket, int cls, int pool_num) {
        o_meta_box_dummy* found = nullptr;
        s->scene().each<o_meta_box_dummy>([&](o_meta_box_dummy& d) {
            if (d.in_pocket == (pocket ? 1 : 0) && d.item_class == cls && d.pool_num == pool_num)
                found = &d;
        });
        return found;
    }
    o_meta_box_button* arrow(const std::string& f) {
        o_meta_box_button* found = nullptr;
        s->scene().each<o_meta_box_button>([&](o_meta_box_button& b) {
            if (b.button_func == f) found = &b;
        });
        return found;
    }
    // A press on one of the hub's tabs.
    void tab(const std::string& f) {
        o_meta_button* found = nullptr;
        s->scene().each<o_meta_button>([&](o_meta_button& b) {
            if (b.button_func == f && b.visible) found = &b;
        });
        ASSERT_NE(found, nullptr) << f;
        click(found->x, found->y);
    }
    // A click on a scene point: press on one frame, release on the next.
    void click(double x, double y) {
        play({{0, move_to(x, y)}, {0, "press left"}, {1, "release left"}}, 3);
    }
    void click(const o_meta_box_dummy* d) {
        ASSERT_NE(d, nullptr);
        click(d->x, d->y);
    }
    // Two clicks on one point whose presses are `gap` frames apart.
    void double_click(const o_meta_box_dummy* d, int gap = 10) {
        ASSERT_NE(d, nullptr);
        const double x = d->x, y = d->y;
        play({{0, move_to(x, y)},
              {0, "press left"},
              {1, "release left"},
              {gap, "press left"},
              {gap + 1, "release left"}},
             gap + 3);
    }
    // A press on an item, the pointer carried to a scene point, released there.
    void drag(const o_meta_box_dummy* d, double x, double y) {
        ASSERT_NE(d, nullptr);
        play({{0, move_to(d->x, d->y)}, {0, "press left"}, {3, move_to(x, y)}, {6, "release left"}},
             8);
    }

    std::vector<KatkaSave> saved;  // the run as each save wrote it
};

TEST_F(HandScreen, ADoubleClickSendsAnItemAcrossAndBackAndEachMoveSaves) {
    const std::string settings = game_save_path("settings.sav");
    std::filesystem::remove(settings);
    // A hand tile to the end of the tile inventory.
    double_click(item(true, box_class_tile, 1));
    EXPECT_EQ(katka().start_tilepool, "F");
    EXPECT_EQ(katka().tiles_inventory, "LSP");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].tiles_inventory, "LSP");
    // The settings follow, with the run marked as saved.
    EXPECT_EQ(shared_values().katka_save_exists, 1);
    EXPECT_NE(read_file(settings).value_or("").find("katka_save_exists=\"1\""), std::string::npos);
    // The rebuild left nothing selected, dragged or half-clicked.
    EXPECT_TRUE(meta_hub(s->scene())->dummy_fixed.is_none());
    EXPECT_TRUE(menu()->dragged_dummy.is_none());
    s->scene().each<o_meta_box_dummy>([](o_meta_box_dummy& d) {
        EXPECT_EQ(d.clicked, 0);
        EXPECT_EQ(d.fixed, 0);
    });
    // And back from the end of the inventory to the end of the hand, which has room again.
    double_click(item(false, box_class_tile, 3));
    EXPECT_EQ(katka().start_tilepool, "FP");
    EXPECT_EQ(katka().tiles_inventory, "LS");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].start_tilepool, "FP");
}

TEST_F(HandScreen, ADoubleClickIntoAFullClassMovesNothingButStillSaves) {
    double_click(item(false, box_class_spell, 1));
    EXPECT_EQ(katka().spells_available, "sU");
    EXPECT_EQ(katka().spells_inventory, "MV");
    EXPECT_EQ(saved.size(), 1u);
    // A unit hand over its limit takes nothing either.
    double_click(item(false, box_class_unit, 2));
    EXPECT_EQ(katka().start_unitpool, "shfe");
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(HandScreen, PressesNineteenFramesApartAreADoubleClickTwentyAreTwoClicks) {
    double_click(item(false, box_class_tile, 1), 20);
    EXPECT_EQ(katka().start_tilepool, "PF");
    EXPECT_TRUE(saved.empty());
    // The second press was a first click again: the item is selected.
    const o_meta_box_dummy* d = item(false, box_class_tile, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fixed, 1);
    EXPECT_EQ(meta_hub(s->scene())->dummy_fixed, d->id());
    s->frames(25);

    double_click(item(false, box_class_tile, 1), 19);
    EXPECT_EQ(katka().start_tilepool, "PFL");
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(HandScreen, APressOnAnotherItemLeavesTheFirstItemsWindowOpen) {
    const o_meta_box_dummy* a = item(false, box_class_tile, 2);
    const o_meta_box_dummy* b = item(false, box_class_unit, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    play({{0, move_to(a->x, a->y)},
          {0, "press left"},
          {1, "release left"},
          {5, move_to(b->x, b->y)},
          {5, "press left"},
          {6, "release left"},
          {10, move_to(a->x, a->y)},
          {10, "press left"},
          {11, "release left"}},
         14);
    EXPECT_EQ(katka().start_tilepool, "PFS");
    EXPECT_EQ(katka().tiles_inventory, "L");
    EXPECT_EQ(katka().units_inventory, "AE");
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(HandScreen, AClickSelectsTheItemForTheCardsAndNeitherMovesNorSaves) {
    const o_meta_box_dummy* d = item(false, box_class_unit, 1);
    ASSERT_NE(d, nullptr);
    const InstanceId id = d->id();
    click(d);
    o_meta_menu* hub = meta_hub(s->scene());
    EXPECT_EQ(hub->dummy_fixed, id);
    ASSERT_TRUE(hub->sel.fixed_pool_unit_type.has_value());
    EXPECT_EQ(hub->sel.fixed_pool_unit_type->letter, "A");
    EXPECT_FALSE(hub->sel.fixed_magic_cell_type.has_value());
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(menu()->dragged_dummy.is_none());
    // A press on empty space clears the selection.
    click(100, menu()->geo.box_top - 150);
    EXPECT_TRUE(hub->dummy_fixed.is_none());
    EXPECT_FALSE(hub->sel.fixed_pool_unit_type.has_value());
}

TEST_F(HandScreen, DraggingSwapsOnASameClassItemAcrossElseTheDropZonesDecide) {
    // An inventory tile onto a hand tile: the two trade places.
    const o_meta_box_dummy* hand_f = item(true, box_class_tile, 2);
    ASSERT_NE(hand_f, nullptr);
    drag(item(false, box_class_tile, 1), hand_f->x, hand_f->y);
    EXPECT_EQ(katka().start_tilepool, "PL");
    EXPECT_EQ(katka().tiles_inventory, "FS");
    ASSERT_EQ(saved.size(), 1u);

    // Onto a hand unit: no swap, but inside the band right of the line it joins the tile hand.
    const o_meta_box_dummy* unit = item(true, box_class_unit, 1);
    ASSERT_NE(unit, nullptr);
    drag(item(false, box_class_tile, 2), unit->x, unit->y);
    EXPECT_EQ(katka().start_tilepool, "PLS");
    EXPECT_EQ(katka().tiles_inventory, "F");
    EXPECT_EQ(saved.size(), 2u);

    // The tile hand is full now: a drop on the hand side is refused and still saved.
    const BoxGeometry g = menu()->geo;
    drag(item(false, box_class_tile, 1), g.line_x + 20, g.band_top + 50);
    EXPECT_EQ(katka().start_tilepool, "PLS");
    EXPECT_EQ(saved.size(), 3u);

    // A hand unit over its limit swaps with an inventory unit all the same.
    const o_meta_box_dummy* inv_a = item(false, box_class_unit, 1);
    ASSERT_NE(inv_a, nullptr);
    drag(item(true, box_class_unit, 4), inv_a->x, inv_a->y);
    EXPECT_EQ(katka().start_unitpool, "shfA");
    EXPECT_EQ(katka().units_inventory, "eE");
    EXPECT_EQ(saved.size(), 4u);
}

TEST_F(HandScreen, ADropOutsideTheBandOrInTheStripBeforeTheLineMovesNothing) {
    const BoxGeometry g = menu()->geo;
    struct Drop {
        double x, y;
    };
    // A hand spell: above the band, below it, and in the strip 100 wide left of the line.
    for (const Drop d : {Drop{g.inv_cx, g.band_top - 1}, Drop{g.inv_cx, g.band_bottom + 1},
                         Drop{g.line_x - 99, (g.band_top + g.band_bottom) / 2}}) {
        drag(item(true, box_class_spell, 1), d.x, d.y);
        EXPECT_EQ(katka().spells_available, "sU");
        // Past the double-click window, so that the next press is a first one again.
        s->frames(20);
    }
    EXPECT_TRUE(saved.empty());
    // The ends of the band count: dropped on its top edge, the spell goes.
    drag(item(true, box_class_spell, 1), g.line_x - 101, g.band_top);
    EXPECT_EQ(katka().spells_available, "U");
    EXPECT_EQ(katka().spells_inventory, "MVs");
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(HandScreen, TheArrowsMoveTheSelectedItemOnlyTheWayItCanGo) {
    o_meta_box_button* to = arrow("to_pocket");
    o_meta_box_button* from = arrow("from_pocket");
    ASSERT_NE(to, nullptr);
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(to->inactive, 1);
    EXPECT_EQ(from->inactive, 1);
    // A press on a disabled arrow does nothing.
    click(to->x, to->y);
    EXPECT_TRUE(saved.empty());

    // An inventory spell: the spell hand is full, so neither way is open.
    click(item(false, box_class_spell, 1));
    s->frames(1);
    EXPECT_EQ(arrow("to_pocket")->inactive, 1);
    EXPECT_EQ(arrow("from_pocket")->inactive, 1);

    // An inventory tile: into the hand.
    click(item(false, box_class_tile, 2));
    s->frames(1);
    to = arrow("to_pocket");
    ASSERT_EQ(to->inactive, 0);
    click(to->x, to->y);
    EXPECT_EQ(katka().start_tilepool, "PFS");
    EXPECT_EQ(katka().tiles_inventory, "L");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(meta_hub(s->scene())->dummy_fixed.is_none());

    // A hand unit: out of the hand.
    click(item(true, box_class_unit, 2));
    s->frames(1);
    from = arrow("from_pocket");
    ASSERT_EQ(from->inactive, 0);
    EXPECT_EQ(arrow("to_pocket")->inactive, 1);
    click(from->x, from->y);
    EXPECT_EQ(katka().start_unitpool, "sfe");
    EXPECT_EQ(katka().units_inventory, "AEh");
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(HandScreen, AReleaseAfterADoubleClicksRebuildReachesNoItem) {
    // The second press moves the tile and rebuilds; the button is still held and the pointer
    // carried onto the hand side. Its release must not move anything more.
    const o_meta_box_dummy* d = item(false, box_class_tile, 1);
    ASSERT_NE(d, nullptr);
    const BoxGeometry g = menu()->geo;
    play({{0, move_to(d->x, d->y)},
          {0, "press left"},
          {1, "release left"},
          {5, "press left"},
          {8, move_to(g.hand_cx, (g.band_top + g.band_bottom) / 2)},
          {12, "release left"}},
         15);
    EXPECT_EQ(katka().start_tilepool, "PFL");
    EXPECT_EQ(katka().tiles_inventory, "S");
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(menu()->dragged_dummy.is_none());
}

TEST_F(HandScreen, AHandOverItsLimitIsShownWholeWithoutTwoItemsInOneSlot) {
    // Four units with a limit of three; one spell over its limit pushes the tiles on.
    katka().spells_available = "sUR";
    meta_box_resize();
    meta_box_dummy_rebuild();
    s->frames(1);
    std::vector<int> slots;
    std::vector<std::pair<double, double>> points;
    s->scene().each<o_meta_box_dummy>([&](o_meta_box_dummy& d) {
        if (!d.in_pocket) return;
        slots.push_back(d.i);
        points.emplace_back(d.x, d.y);
    });
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9}));
    for (std::size_t a = 0; a < points.size(); ++a)
        for (std::size_t b = a + 1; b < points.size(); ++b) {
            EXPECT_FALSE(points[a] == points[b]) << a << " " << b;
        }
}

TEST_F(HandScreen, NothingOfTheScreenOutlivesItOrTheHub) {
    const auto count = [this] {
        int n = 0;
        s->scene().each<o_meta_box_dummy>([&](o_meta_box_dummy&) { ++n; });
        s->scene().each<o_meta_box_button>([&](o_meta_box_button&) { ++n; });
        return n;
    };
    // 4 + 4 in the hand, 6 in the inventory, two arrows.
    EXPECT_EQ(count(), 16);
    click(item(false, box_class_tile, 1));
    tab("Map");
    EXPECT_EQ(app().meta_screen, "Map");
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(meta_hub(s->scene())->dummy_fixed.is_none());
    tab("Hand");
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(count(), 16);
    destroy_meta_menu(s->scene());
    s->frames(1);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(count(), 0);
}

TEST_F(HandScreen, AnItemOfAnUnknownCodeStillMoves) {
    // A damaged run file may hold a code no kind answers to.
    katka().units_inventory = "A?";
    katka().start_unitpool = "sh";
    meta_box_refresh();
    s->frames(1);
    o_meta_box_dummy* d = item(false, box_class_unit, 2);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->unit.has_value());
    double_click(d);
    EXPECT_EQ(katka().start_unitpool, "sh?");
    EXPECT_EQ(katka().units_inventory, "A");
}

}  // namespace
}  // namespace kv
