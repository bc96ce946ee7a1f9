// The shop: what each kind of price takes from the run and each kind of goods gives, the
// shortage marks, the convoy life that is never the last, the reroll; and the screen over the
// real frame loop, where a press buys and only a release over the reroll button rerolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "campaign/campaign_install.h"
#include "campaign/campaign_map.h"
#include "meta_ui/hub_screen_test.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/o_meta_dummy.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/shop/o_meta_shop_menu.h"
#include "platform/engine/input_script.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/services.h"
#include "shell/menus/main_menu.h"
#include "shell/rules_bridge.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

// The item builders name the class number that the cases below depend on: 0 unit, 1 tile, 2 spell,
// 4 gold, 5 experience, 6 life. The first three carry a code string, the others a double.
TradeItem unit(const char* c) {
    return {0, std::string(c)};
}
TradeItem tile(const char* c) {
    return {1, std::string(c)};
}
TradeItem spell(const char* c) {
    return {2, std::string(c)};
}
TradeItem gold(int n) {
    return {4, double(n)};
}
TradeItem xp(int n) {
    return {5, double(n)};
}
// The amount is 0.0 because a life item counts as one life by itself; a price of two lives is
// written as two items.
TradeItem life() {
    return {6, 0.0};
}

// A run in the middle of an act: a little of everything.
KatkaSave run() {
    // The numbers leave exactly one free place in each hand: two units of 3, two tiles of 3, one
    // spell of 2. Unit "a" is owned twice, once in the hand and once in the inventory, which
    // several cases rely on.
    KatkaSave k;
    k.money = 200;
    k.expa = 30;
    k.zoloto_total = 2;
    k.start_unitpool = "fa";
    k.units_inventory = "a";
    k.start_tilepool = "PF";
    k.tiles_inventory = "";
    k.spells_available = "t";
    k.spells_inventory = "s";
    k.unitpool_limit = 3;
    k.tiles_limit = 3;
    k.spells_limit = 2;
    return k;
}

class ShopRules : public ::testing::Test {
  protected:
    // These tests run without the screen fixture, so the unit kinds are registered here before
    // each one.
    void SetUp() override { register_unit_kinds(); }
};

// Each case buys a single offer from a fresh run, then compares the run with its copy from before
// the purchase.
TEST_F(ShopRules, EachKindOfPriceIsPaidFromTheRunInventoryFirst) {
    struct Case {
        const char* what;
        TradeItem price, goods;
        // A plain function pointer is enough because the lambdas below capture nothing and see
        // only the two runs.
        void (*expect)(const KatkaSave& before, const KatkaSave& after);
    };
    const Case cases[] = {
        {"gold", gold(150), xp(1),
         [](const KatkaSave& b, const KatkaSave& a) {
             EXPECT_EQ(a.money, b.money - 150);
             EXPECT_EQ(a.quests_this_katka_earned_gold, 0);  // paying never lowers the tally
         }},
        {"experience", xp(30), gold(1),
         [](const KatkaSave& b, const KatkaSave& a) { EXPECT_EQ(a.expa, 0); }},
        {"a life", life(), gold(1),
         [](const KatkaSave& b, const KatkaSave& a) { EXPECT_EQ(a.zoloto_total, 1); }},
        {"a unit in both", unit("a"), gold(1),
         [](const KatkaSave& b, const KatkaSave& a) {
             // Both places hold an "a", and the inventory's copy is the one taken.
             EXPECT_EQ(a.units_inventory, "");
             EXPECT_EQ(a.start_unitpool, "fa");  // the hand keeps its copy
         }},
        {"a unit in the hand", unit("f"), gold(1),
         [](const KatkaSave& b, const KatkaSave& a) { EXPECT_EQ(a.start_unitpool, "a"); }},
        {"a tile", tile("F"), gold(1),
         [](const KatkaSave& b, const KatkaSave& a) { EXPECT_EQ(a.start_tilepool, "P"); }},
        {"a spell in the inventory", spell("s"), gold(1),
         [](const KatkaSave& b, const KatkaSave& a) {
             EXPECT_EQ(a.spells_inventory, "");
             EXPECT_EQ(a.spells_available, "t");
         }},
        {"an equipped spell", spell("t"), gold(1),
         [](const KatkaSave& b, const KatkaSave& a) { EXPECT_EQ(a.spells_available, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KatkaSave k = run();
        k.trades = {Trade{{c.price}, {c.goods}, 0}};
        // Copied after the offer is put in, so the two runs differ only by what the purchase did.
        const KatkaSave before = k;
        ASSERT_TRUE(shop_buy(k, 0));
        c.expect(before, k);
        EXPECT_EQ(k.trades[0].done, 1);
        // In the "a unit in both" case the hand still holds an "a" that could pay again, so there
        // only the done mark refuses the second purchase. In the other cases the price has also
        // run out.
        EXPECT_FALSE(shop_buy(k, 0));  // a done offer is not bought twice
    }
}

// All four offers are bought in order on the same run, so each result below adds up over the whole
// list.
TEST_F(ShopRules, EachKindOfGoodsGoesToTheHandWhileItHasRoomElseTheInventory) {
    KatkaSave k = run();
    k.trades = {Trade{{gold(10)}, {gold(40), xp(7), life()}, 0},
                Trade{{gold(10)}, {unit("f"), unit("a")}, 0},
                Trade{{gold(10)}, {tile("S"), tile("M")}, 0},
                Trade{{gold(10)}, {spell("d"), spell("d")}, 0}};
    for (std::size_t i = 0; i < k.trades.size(); ++i) ASSERT_TRUE(shop_buy(k, i)) << i;
    // Four prices of 10 go out and the 40 gold of the first offer comes in, which brings the run
    // back to 200.
    EXPECT_EQ(k.money, 200 - 40 + 40);
    // The tally counts the 40 received and is not lowered by the 40 spent.
    EXPECT_EQ(k.quests_this_katka_earned_gold, 40);
    EXPECT_EQ(k.expa, 37);
    EXPECT_EQ(k.quests_this_katka_earned_xp, 7);
    EXPECT_EQ(k.zoloto_total, 3);
    // The limit is looked at again for every item.
    EXPECT_EQ(k.start_unitpool, "faf");
    // "f" fills the third and last place in the hand, so the "a" of the same offer joins the "a"
    // already in the inventory.
    EXPECT_EQ(k.units_inventory, "aa");
    EXPECT_EQ(k.start_tilepool, "PFS");
    EXPECT_EQ(k.tiles_inventory, "M");
    EXPECT_EQ(k.spells_available, "td");
    // The first "d" takes the second and last equipped place, the next one goes behind "s" in the
    // inventory.
    EXPECT_EQ(k.spells_inventory, "sd");
    EXPECT_TRUE(shop_all_done(k));
}

// Items of one kind are summed before they are compared with what the run owns, and a shortage
// marks every item of that sum. So 150 and 100 gold make 250 against 200 and both are marked,
// while in "a unit not owned" the affordable gold stays unmarked.
TEST_F(ShopRules, ShortagesAreMarkedPerPriceItemAndBlockTheOffer) {
    const KatkaSave k = run();
    struct Case {
        const char* what;
        std::vector<TradeItem> price;
        std::vector<int> marks;
        bool payable;
    };
    const Case cases[] = {
        {"two tiles of a kind owned once", {tile("F"), tile("F")}, {1, 1}, false},
        {"two units of a kind owned twice", {unit("a"), unit("a")}, {0, 0}, true},
        {"a unit not owned", {unit("k"), gold(10)}, {1, 0}, false},
        {"too much gold", {gold(201)}, {1}, false},
        {"all the gold", {gold(200)}, {0}, true},
        {"too much experience", {xp(31)}, {1}, false},
        {"two amounts paid together", {gold(150), gold(100)}, {1, 1}, false},
        {"the last life", {life(), life()}, {1, 1}, false},
        {"a life of two", {life()}, {0}, true},
        {"an unknown class", {TradeItem{9, 1.0}}, {0}, false},
        {"a code of no kind", {unit("zz")}, {0}, false},
    };
    for (const Case& c : cases) {
        const ShopPriceCheck r = shop_check_price(k, c.price);
        EXPECT_EQ(r.dont_have, c.marks) << c.what;
        // Not the same as having no marks: an unknown class or a code of no kind is left unmarked
        // and still blocks the offer.
        EXPECT_EQ(r.payable, c.payable) << c.what;
    }
}

// A price in lives must leave at least one, so an offer of one life needs two and an offer of two
// needs three.
TEST_F(ShopRules, ATradeNeverSpendsTheLastConvoyLife) {
    for (int lives : {1, 2, 3}) {
        KatkaSave k = run();
        k.zoloto_total = lives;
        k.trades = {Trade{{life()}, {gold(100)}, 0}, Trade{{life(), life()}, {gold(100)}, 0}};
        EXPECT_EQ(shop_offer_buyable(k, k.trades[0]), lives >= 2) << lives;
        EXPECT_EQ(shop_offer_buyable(k, k.trades[1]), lives >= 3) << lives;
        // This purchase really happens with three lives and leaves one, so the reroll check below
        // must read the current count and not the starting one.
        EXPECT_EQ(shop_buy(k, 1), lives >= 3) << lives;
        EXPECT_GE(k.zoloto_total, 1);
        // The reroll asks the same.
        EXPECT_EQ(shop_check_reroll(k, life()).payable, k.zoloto_total >= 2) << lives;
    }
}

// The gold would suffice for both offers, so the refusal comes from the goods: a code of no kind,
// then a class that cannot be given.
TEST_F(ShopRules, AnOfferWhoseGoodsCannotBeReceivedIsNotBoughtAndCostsNothing) {
    KatkaSave k = run();
    k.trades = {Trade{{gold(50)}, {unit("zz")}, 0}, Trade{{gold(50)}, {TradeItem{3, 1.0}}, 0}};
    const KatkaSave before = k;
    EXPECT_FALSE(shop_buy(k, 0));
    EXPECT_FALSE(shop_buy(k, 1));
    // An index past the end of the offers is refused like any other purchase that cannot be made.
    EXPECT_FALSE(shop_buy(k, 7));
    // Comparing the whole run shows that no price was taken, no goods were given and no offer was
    // marked done.
    EXPECT_EQ(k, before);
}

TEST(ShopLayout, RowsShareEightHundredUnitsAroundTheCentre) {
    // One row is spaced as if there were three, so a short list does not spread over the whole
    // height.
    EXPECT_DOUBLE_EQ(shop_row_spacing(1), 800.0 / 3);
    EXPECT_DOUBLE_EQ(shop_row_spacing(6), 800.0 / 6);
    // Row 0 of 3 lies half a spacing above the centre, at 500 - 133.3 = 366.7; the last of six
    // lies three spacings below it, at 500 + 400 = 900.
    EXPECT_DOUBLE_EQ(shop_row_y(500, 0, 3), 500 - 800.0 / 3 * 0.5);
    EXPECT_DOUBLE_EQ(shop_row_y(500, 5, 6), 500 + 800.0 / 6 * 3);
}

// The screen on the frame loop.
class ShopScreen : public test::HubScreenTest {
  protected:
    void SetUp() override {
        HubScreenTest::SetUp();
        services().save_katka = [this] { ++saves; };
        // A run standing at a general trader with two offers.
        KatkaSave& k = katka();
        // Assigned through the reference, so the live run that the screen reads is replaced as a
        // whole.
        k = run();
        CampaignNode n;
        n.mission.mission_type = "S";
        n.done = 1;
        k.campaign = {n};
        k.mission_id_from = 0;
        // The first offer can be paid from 200 gold; the second asks for two "F" while the run
        // owns one, so the screen starts with one open and one blocked button.
        k.trades = {Trade{{gold(100)}, {unit("f")}, 0}, Trade{{tile("F"), tile("F")}, {xp(5)}, 0}};
        k.reroll_price = gold(50);
        app().meta_screen = "Shop";
        main_menu_hooks() = MainMenuHooks{};
        s->main->paused_in_meta = 0;
        // The run, the screen name and the hooks must be in place before this, because the frames
        // that follow build the shop from them.
        app().paused = app_states::to_meta;
        s->frames(2);
    }
    std::string at(std::int64_t f, const std::string& what) {
        return std::to_string(f) + " " + what + "\n";
    }
    // This overload hides the base class's two-argument one, hence the qualified call.
    std::string move_to(std::int64_t f, double x, double y) {
        return at(f, HubScreenTest::move_to(x, y));
    }
    // The buttons come in the order the scene visits them, and the tests take the first as the
    // button of offer 0.
    std::vector<o_meta_shop_buybutton*> buy_buttons() {
        std::vector<o_meta_shop_buybutton*> out;
        s->scene().each<o_meta_shop_buybutton>(
            [&](o_meta_shop_buybutton& b) { out.push_back(&b); });
        return out;
    }
    // Only icons with a tile count. In the starting offers those are the two "F" of the second
    // price, which gives exactly two marks.
    std::vector<int> price_marks() {
        std::vector<int> out;
        s->scene().each<o_meta_dummy>([&](o_meta_dummy& d) {
            if (d.tile) out.push_back(d.dont_have);
        });
        return out;
    }

    int saves = 0;
};

TEST_F(ShopScreen, APressBuysAndTheRebuiltRowsShowTheDoneOffer) {
    o_meta_shop_menu* m = s->scene().first<o_meta_shop_menu>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->picture, "s_Merchant_idle");
    std::vector<o_meta_shop_buybutton*> b = buy_buttons();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->ready_to_buy, 1);
    EXPECT_EQ(b[1]->ready_to_buy, 0);  // one "F" owned, two asked
    EXPECT_EQ(price_marks(), (std::vector<int>{1, 1}));
    // The id is kept because the purchase destroys the button, after which the old pointer must
    // not be used.
    const InstanceId old = b[0]->id();
    const std::int64_t f = s->engine->frame();
    play(move_to(f, b[0]->x, b[0]->y) + at(f + 1, "press left"), 2);
    // Bought on the press, before any release.
    EXPECT_EQ(katka().money, 100);
    EXPECT_EQ(katka().start_unitpool, "faf");
    EXPECT_EQ(katka().trades[0].done, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(shared_values().katka_save_exists, 1);
    // The pressed button was replaced at the end of that frame.
    EXPECT_EQ(s->scene().find_any(old), nullptr);
    b = buy_buttons();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->done, 1);
    // The remaining 100 gold would still cover the price of 100, so it is the done mark that turns
    // the button off.
    EXPECT_EQ(b[0]->ready_to_buy, 0);
    play(at(s->engine->frame(), "release left"), 2);
    EXPECT_EQ(katka().money, 100);  // nothing more on the release
}

TEST_F(ShopScreen, OnlyAReleaseOverTheRerollButtonRerollsAndItPaysItsPrice) {
    o_meta_shop_rerollbutton* r = s->scene().first<o_meta_shop_rerollbutton>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ready_to_buy, 1);
    const std::vector<Trade> dealt = katka().trades;
    // Copied because a reroll rebuilds the rows and the button with them.
    const double rx = r->x, ry = r->y;
    // A press that slides off and lets go elsewhere takes nothing.
    std::int64_t f = s->engine->frame();
    // The pointer is 400 units away from the button by the time it is released, two frames after
    // the press.
    play(move_to(f, rx, ry) + at(f + 1, "press left") + move_to(f + 3, rx, ry + 400) +
             at(f + 4, "release left"),
         6);
    EXPECT_EQ(katka().money, 200);
    EXPECT_EQ(katka().trades, dealt);
    // A press alone takes nothing either; the release over it rerolls.
    f = s->engine->frame();
    // The button stays held between the two scripts, so the state can be checked after the press
    // and before the release.
    play(move_to(f, rx, ry) + at(f + 1, "press left"), 3);
    EXPECT_EQ(katka().money, 200);
    play(at(s->engine->frame(), "release left"), 2);
    EXPECT_EQ(katka().money, 150);
    EXPECT_NE(katka().trades, dealt);  // dealt anew at the general trader
    EXPECT_FALSE(katka().trades.empty());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(buy_buttons().size(), katka().trades.size());
}

TEST_F(ShopScreen, ARerollThatCannotBePaidIsGreyedAndDoesNothing) {
    katka().reroll_price = xp(31);
    // The price was changed behind the screen's back, and the rebuilt button takes its state from
    // the new one: 31 experience against the 30 owned.
    meta_shop_rebuild();
    o_meta_shop_rerollbutton* r = s->scene().first<o_meta_shop_rerollbutton>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ready_to_buy, 0);
    const std::vector<Trade> dealt = katka().trades;
    const std::int64_t f = s->engine->frame();
    play(move_to(f, r->x, r->y) + at(f + 1, "press left") + at(f + 2, "release left"), 4);
    EXPECT_EQ(katka().expa, 30);
    EXPECT_EQ(katka().trades, dealt);
    // The function refuses by itself too, not only through the greyed button.
    EXPECT_FALSE(meta_shop_reroll());
}

TEST_F(ShopScreen, BuyingTheLastOpenOfferUnlocksTheAchievement) {
    std::vector<std::string> unlocked;
    services().steam_api = [] { return 2; };
    // Answers from the list that the setter fills, so an achievement set once reads as unlocked
    // from then on.
    services().achievement_get = [&](const std::string& id) {
        return std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end() ? 1 : 0;
    };
    services().achievement_set = [&](const std::string& id) { unlocked.push_back(id); };
    // With the "F" in the hand this makes two, enough to pay the second offer.
    katka().tiles_inventory = "F";
    ASSERT_TRUE(meta_shop_purchase(0));
    EXPECT_TRUE(unlocked.empty());
    ASSERT_TRUE(meta_shop_purchase(1));
    EXPECT_EQ(unlocked, (std::vector<std::string>{"ach_treat_youself"}));
    // A reroll afterwards deals open offers again.
    ASSERT_TRUE(meta_shop_reroll());
    for (const Trade& t : katka().trades) EXPECT_EQ(t.done, 0);
}

// A click opens an item's card; a press anywhere on that card's panel keeps it open, a press
// on the empty canvas closes it.
TEST_F(ShopScreen, APressOnTheOpenCardKeepsTheSelection) {
    // Adds a spell to the rows, so there is an icon of each class to click: the unit and the tiles
    // come from the two starting offers.
    katka().trades.push_back(Trade{{gold(10)}, {spell("t")}, 0});
    meta_shop_rebuild();
    s->frames(2);
    Scene& sc = s->scene();
    o_meta_menu* hub = meta_hub(sc);
    ASSERT_NE(hub, nullptr);
    for (const int cls : {meta_item_unit, meta_item_tile, meta_item_spell}) {
        SCOPED_TRACE(cls);
        o_meta_dummy* icon = nullptr;
        sc.each<o_meta_dummy>([&](o_meta_dummy& d) {
            // Takes the first icon of the class and skips the reroll button's own, which is not
            // part of an offer.
            if (!icon && d.item_class == cls && !d.reroll_button) icon = &d;
        });
        ASSERT_NE(icon, nullptr);
        const InstanceId picked = icon->id();
        click_at(icon->x, icon->y);
        ASSERT_EQ(hub->dummy_fixed, picked);
        s->frames(2);
        // The card's panel as the card draws it: the unit and spell cards hang from their
        // bottom right corner, the tile card from its top right one.
        double l = 0, t = 0, r = 0, b = 0;
        const o_gui_details_card* card = nullptr;
        if (cls == meta_item_unit) {
            const auto* c = sc.first<o_gui_unit_details>();
            ASSERT_NE(c, nullptr);
            card = c;
            l = c->x - c->card_width, t = c->y - c->card_height, r = c->x, b = c->y;
        } else if (cls == meta_item_tile) {
            const auto* c = sc.first<o_gui_cell_details>();
            ASSERT_NE(c, nullptr);
            card = c;
            l = c->x - c->card_width, t = c->y, r = c->x, b = c->y + c->card_height;
        } else {
            const auto* c = sc.first<o_gui_spell_details>();
            ASSERT_NE(c, nullptr);
            card = c;
            l = c->x - c->card_width, t = c->y - c->card_height, r = c->x, b = c->y;
        }
        ASSERT_TRUE(card->visible);
        // A panel this large keeps both test points, 15 and 10 units in from the edges, inside it
        // and apart from each other.
        ASSERT_GT(r - l, 50);
        ASSERT_GT(b - t, 50);
        // Its left part (the picture and the name) and its lower right corner.
        for (const auto& [px, py] : {std::pair{l + 15, (t + b) / 2}, std::pair{r - 10, b - 10}}) {
            click_at(px, py);
            EXPECT_EQ(hub->dummy_fixed, picked) << px << "," << py;
            EXPECT_TRUE(card->visible) << px << "," << py;
        }
        // A point near the top of the menu area that no icon or card covers. It also clears the
        // selection before the next class is tried.
        click_at(960, menu_area().y0 + 20);
        EXPECT_TRUE(hub->dummy_fixed.is_none());
        s->frames(2);
        EXPECT_FALSE(card->visible);
    }
}

}  // namespace
}  // namespace kv
