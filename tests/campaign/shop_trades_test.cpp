// The shop's offers: which traders deal, the decks per hero, the convoy-life rules, the trade
// kinds and their prices (checked as ranges where the spread draws them), the duplicate rule
// and the reroll price.
#include "campaign/shop_trades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "campaign/quests/quests.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/globals.h"
#include "rules/kinds/constants.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/spell.h"
#include "rules/unit.h"
#include "rules/unit_table.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

// Seeds 1 to 300 drive the default run of many() and deals(). They are fixed, so a test that
// passes keeps passing until the code or the data changes. The count must stay large enough for
// rare outcomes to turn up, because several tests compare the whole set of results seen.
constexpr int kSeeds = 300;

// Yields an empty string when the item carries a number instead of a code, so gold or a life can
// be passed here without a variant exception.
std::string code(const TradeItem& i) {
    const std::string* s = std::get_if<std::string>(&i.value);
    return s ? *s : std::string();
}
// Minus one stands for an item that carries a code, so such an item falls below any price range
// instead of throwing. The cast drops a fraction: 56.25 would read as 56.
int amount(const TradeItem& i) {
    const double* v = std::get_if<double>(&i.value);
    return v ? static_cast<int>(*v) : -1;
}
int count_class(const std::vector<TradeItem>& items, int cls) {
    int n = 0;
    for (const TradeItem& i : items) n += i.type == cls;
    return n;
}
// Looks at the first item of the goods alone. The empty check has to come first, since indexing an
// empty vector is undefined.
bool sells_a_life(const Trade& t) {
    return !t.goods.empty() && t.goods[0].type == trade_life;
}
// The code must name a kind in the loaded table, because the lookup result is dereferenced
// unchecked. The same holds for mana_of() and spells.
double gold_of(const std::string& c) {
    return unit_type(c)->gold_price;
}
int mana_of(const std::string& c) {
    return spell_type(c)->manacost;
}
// Counts whole code points, which matters for kinds with Cyrillic or Greek letters. The tests
// mostly use it as a membership check: more than zero means the code is in the list.
std::size_t count_code(const std::string& s, const std::string& c) {
    return utf8::count(s, c);
}

// The whole amounts a price form can reach, x being the price before the spread.
struct Range {
    // Both ends are inclusive.
    int lo, hi;
};
// Prices are rounded up after the spread, so both ends are too. The 1e-9 absorbs floating point
// noise: 200 x 1.1 comes out a hair above 220 and would otherwise round to 221. A base of 200
// gives 180 to 220, and 56.25 gives 51 to 62.
Range spread_range(double x) {
    return {static_cast<int>(std::ceil(x * 0.9 - 1e-9)),
            static_cast<int>(std::ceil(x * 1.1 - 1e-9))};
}
// A macro and not a function, so that a failure reports the line of the calling test. Each
// argument is evaluated once into a local, and the do-while makes the whole act as one statement.
#define EXPECT_IN(value, range)   \
    do {                          \
        const int v_ = (value);   \
        const Range r_ = (range); \
        EXPECT_GE(v_, r_.lo);     \
        EXPECT_LE(v_, r_.hi);     \
    } while (0)

// The rule tables are loaded once for the suite, while each test builds its own run and lists.
// Tests then either call one trade kind directly through at() and many(), or whole dealings
// through deals(). A test that writes to the process-wide saves has to restore them itself.
class Shop : public ::testing::Test {
  protected:
    // State left by other suites in the same process is cleared before the constants are loaded
    // again. Clearing after the load would throw away the fresh constants.
    static void SetUpTestSuite() {
        log_set_quiet(true);
        reset_globals();
        uninstall_quest_hooks();
        constants() = {};
        // Hooks an application started by an earlier test may have left behind; they would
        // reach into its window.
        startup_hooks() = {};
        set_data_dir(KORVANE_DATA_DIR);
        // An empty optional is the success result here; a value in it stops the set-up.
        MainFields f;
        ASSERT_FALSE(constants_main_initialize(f).has_value());
    }
    // The unit table is process-wide, so it is emptied here to keep later suites from leaning on
    // what this one loaded.
    static void TearDownTestSuite() {
        reset_globals();
        unit_table().clear();
    }

    // A run of hero `hero` in act `act` with small, known possessions.
    KatkaSave run(int hero = 1, int act = 1) const {
        // Several tests repeat these possessions as literals: "ffbx" for the units, "ts" for the
        // spells and "PFSML" for the tiles, hand first. Changing a value here means changing those
        // strings as well.
        KatkaSave k;
        k.hero_active = hero;
        k.campaign_diffic = act;
        // This field counts the convoy lives. Three avoids both special cases: the guaranteed life
        // offer at one, and the ban on selling lives from five up.
        k.zoloto_total = 3;
        k.units_inventory = "ff";
        k.start_unitpool = "bx";
        k.spells_inventory = "t";
        k.spells_available = "s";
        // Hand and inventory together make five tiles, one short of what tiles_sell needs, so
        // tests of that kind set their own tiles.
        k.start_tilepool = "PF";
        k.tiles_inventory = "SML";
        return k;
    }
    // Takes the hero's default unlocks from the loaded constants, so it works only after the
    // suite's set-up. The price spread keeps its default; a test that needs exact prices sets the
    // randomizer to 0 on the result.
    ShopLists lists(int hero, int diffic = 1) const {
        const Constants& c = constants();
        const HeroUnlockLists l =
            default_unlock_lists(hero, c.units_all_unlockable, c.spells_all_unlockable);
        ShopLists s;
        s.units_unlocked = l.units;
        s.spells_unlocked = l.spells;
        s.units_all_unlockable = c.units_all_unlockable;
        s.spells_all_unlockable = c.spells_all_unlockable;
        s.total_diffic = diffic;
        return s;
    }
    // The context of a dealing at `type`, with its deck's modifiers.
    ShopContext at(const KatkaSave& k, const ShopLists& l, const char* type) const {
        // The deck is built from the context, and its modifiers are then copied back into that
        // context. Calling make_trade() directly skips the dealing, so without this copy the
        // prices would miss the trader's own factors.
        ShopContext c = shop_context(k, l);
        const ShopDeck d = shop_deck(type, c);
        c.unit_mod = d.unit_mod;
        c.spell_mod = d.spell_mod;
        c.tile_mod = d.tile_mod;
        return c;
    }
    // Every trade the kind makes over many seeds (the kind may refuse some).
    std::vector<Trade> many(const char* kind, const ShopContext& c, int seeds = kSeeds) const {
        std::vector<Trade> out;
        // A fresh generator and a fresh trade for each seed keep the trials independent: the
        // result for one seed does not depend on how much an earlier one drew.
        for (int s = 1; s <= seeds; ++s) {
            Rng rng(static_cast<std::uint64_t>(s));
            Trade t;
            // Refused seeds leave no entry, so the result may be shorter than the seed count.
            // Tests that need an offer each time compare the size, and those that expect a refusal
            // check that nothing came back.
            if (make_trade(kind, c, rng, t)) out.push_back(t);
        }
        return out;
    }
    // The offers of many dealings.
    std::vector<std::vector<Trade>> deals(KatkaSave k, const ShopLists& l, const char* type,
                                          int seeds = kSeeds) const {
        // The run was passed by value, so the offers and reroll price written by each dealing stay
        // in this copy and the caller's run is unchanged.
        std::vector<std::vector<Trade>> out;
        for (int s = 1; s <= seeds; ++s) {
            Rng rng(static_cast<std::uint64_t>(s));
            create_shop_trades(k, l, type, rng);
            out.push_back(k.trades);
        }
        return out;
    }
};

// ---- which calls deal

TEST_F(Shop, ABattleOrNoTypeOnlyEmptiesTheOffersAndKeepsTheRerollPrice) {
    // The match is on the whole string and on case: "s" and "SM" are no traders although "S" and
    // "M" are.
    for (const char* type : {"C", "", "D", "H", "B", "s", "SM"}) {
        SCOPED_TRACE(type);
        KatkaSave k = run();
        // A stale offer and a recognisable reroll price are planted first, so that clearing the
        // one and keeping the other can both be seen.
        k.trades = {Trade{{TradeItem{trade_gold, 10.0}}, {TradeItem{trade_life, 0.0}}, 1}};
        k.reroll_price = {trade_spell, std::string("t")};
        Rng rng(3);
        // The copy remembers the generator's state; any draw inside the call would make the two
        // states differ.
        const Rng before = rng;
        EXPECT_DOUBLE_EQ(create_shop_trades(k, lists(1), type, rng), 0.25);
        EXPECT_TRUE(k.trades.empty());
        EXPECT_EQ(k.reroll_price, (TradeItem{trade_spell, std::string("t")}));
        EXPECT_EQ(rng.state(), before.state()) << "nothing is drawn";
    }
}

TEST_F(Shop, TheProgramWideCallDealsIntoTheRunAndKeepsTheMargin) {
    // A reference to the process-wide run, so the assignment below fills the very object that the
    // one-argument call works on.
    KatkaSave& k = katka();
    k = run(1, 2);
    GlobalSave& g = global_progress();
    const ShopLists l = lists(1, 3);
    // The unlock lists are indexed by hero number, so slot 1 belongs to the hero set in the run
    // above.
    g.units_unlocked[1] = l.units_unlocked;
    g.spells_unlocked[1] = l.spells_unlocked;
    g.total_diffic = 3;
    create_shop_trades("U");
    EXPECT_FALSE(k.trades.empty());
    // The margin is left in the constants for other code to read: 0.2 x 3 for the difficulty plus
    // 0.05 x 2 for the act.
    EXPECT_DOUBLE_EQ(constants().traders_share, 0.7);
    // Without an argument the type counts as no trader, so the offers just dealt are emptied.
    create_shop_trades();
    EXPECT_TRUE(k.trades.empty());
    // Both objects outlive the test; left filled, they would carry this run into the next one.
    k = KatkaSave{};
    g = GlobalSave{};
}

TEST_F(Shop, TheMarginGrowsWithActAndDifficulty) {
    // The cases fit 0.2 x difficulty + 0.05 x act, with the act held to 0..3. Act 5 is priced like
    // act 3 (0.2 + 0.15 = 0.35), and act -2 like act 0 (0.4 + 0 = 0.4).
    struct Case {
        int act, diffic;
        double share;
    } cases[] = {{1, 1, 0.25}, {2, 1, 0.3}, {3, 1, 0.35}, {1, 3, 0.65},
                 {3, 3, 0.75}, {0, 1, 0.2}, {5, 1, 0.35}, {-2, 2, 0.4}};
    for (const Case& c : cases)
        EXPECT_NEAR(traders_share_for(c.act, c.diffic), c.share, 1e-12)
            << "act " << c.act << " difficulty " << c.diffic;
    // A damaged run's act or difficulty is held to 1..3 before it prices anything.
    KatkaSave k = run(1, 9);
    ShopLists l = lists(1, 0);
    // Act 9 becomes 3 and difficulty 0 becomes 1. The context holds the act to a narrower range
    // than the bare margin function, which lets act 0 through.
    EXPECT_NEAR(shop_context(k, l).share, 0.15 + 0.2, 1e-12);
    EXPECT_EQ(shop_context(k, l).act, 3);
}

// ---- decks

TEST_F(Shop, DecksByTraderAndHero) {
    KatkaSave k = run(1);
    const ShopContext c1 = shop_context(k, lists(1));
    const ShopDeck s = shop_deck("S", c1);
    // The order is part of the check, because cards are taken in deck order when the mystery
    // trader's first one fails. A kind listed twice, like unit_buy, can be dealt twice.
    EXPECT_EQ(s.cards, (std::vector<std::string>{"zoloto_buy", "unit_buy", "spell_buy", "unit_buy",
                                                 "unit_sell", "spell_sell", "tiles_swap",
                                                 "unit_upgrade", "tiles_buy", "tiles_sell"}));
    // Fewer offers than cards, so one dealing shows a selection of the deck.
    EXPECT_EQ(s.to_deal, 6);
    // The general trader puts 1.2 on units and spells and leaves tiles alone; the spell trader
    // below does the reverse for tiles and units.
    EXPECT_EQ(s.unit_mod, 1.2);
    EXPECT_EQ(s.spell_mod, 1.2);
    EXPECT_EQ(s.tile_mod, 1);
    const ShopDeck m = shop_deck("M", c1);
    EXPECT_EQ(m.tile_mod, 1.2);
    EXPECT_EQ(m.unit_mod, 1);
    EXPECT_EQ(m.cards.size(), 10u);
    EXPECT_EQ(shop_deck("U", c1).cards.size(), 11u);
    EXPECT_EQ(shop_deck("Y", c1).cards.front(), "buy_zoloto_for_any");
    EXPECT_TRUE(shop_deck("C", c1).cards.empty());

    // Hero 11's decks end with one card per hero unit the player lacks.
    k = run(11);
    // One hero unit is in the inventory and one in the hand, and both count as owned. That leaves
    // three of the five to buy, hence three drago_buy cards at the end.
    k.units_inventory = "α";
    k.start_unitpool = "γ";
    const ShopContext c11 = shop_context(k, lists(11));
    const ShopDeck u = shop_deck("U", c11);
    EXPECT_EQ(u.cards,
              (std::vector<std::string>{"zoloto_buy", "tiles_swap", "tiles_sell", "tiles_swap",
                                        "tiles_sell", "drago_buy", "drago_buy", "drago_buy"}));
    EXPECT_EQ(shop_deck("Y", c11).cards.back(), "drago_buy_rare");
    // Written as fixed cards plus missing hero units, which shows the part of the deck that
    // shrinks as the player collects them.
    EXPECT_EQ(shop_deck("Y", c11).cards.size(), 4u + 3u);
    EXPECT_EQ(shop_deck("S", c11).cards.size(), 6u + 3u);
    EXPECT_EQ(shop_deck("M", c11).cards.size(), 9u);
}

// ---- the convoy life

TEST_F(Shop, NoLifeIsSoldToTheArchmageOrToARunWithFiveLives) {
    struct Case {
        // Hero 8 is refused whatever the count. The others are refused from five lives on, and the
        // case with nine shows that the limit is a threshold and not an exact match.
        int hero, lives;
    } cases[] = {{8, 1}, {8, 3}, {8, 5}, {1, 5}, {1, 9}, {4, 5}};
    for (const Case& c : cases) {
        KatkaSave k = run(c.hero);
        k.zoloto_total = c.lives;
        for (const char* type : {"S", "M", "U", "Y"}) {
            SCOPED_TRACE(std::string(type) + " hero " + std::to_string(c.hero) + " lives " +
                         std::to_string(c.lives));
            for (const auto& offers : deals(k, lists(c.hero), type, 60)) {
                // An empty dealing would satisfy the loop below without checking anything.
                ASSERT_FALSE(offers.empty());
                for (const Trade& t : offers) EXPECT_FALSE(sells_a_life(t));
            }
        }
    }
}

TEST_F(Shop, WithOneLifeTheFirstOfferIsTheConvoyLifeInItsPriceRange) {
    for (const int act : {1, 2, 3}) {
        KatkaSave k = run(1, act);
        // One life is the case that forces the life card to the front. The mystery trader is left
        // out of the loop because it asks for items and not gold.
        k.zoloto_total = 1;
        for (const char* type : {"S", "M", "U"}) {
            SCOPED_TRACE(std::string(type) + " act " + std::to_string(act));
            for (const auto& offers : deals(k, lists(1), type, 100)) {
                ASSERT_FALSE(offers.empty());
                const Trade& t = offers.front();
                ASSERT_EQ(t.goods, (std::vector<TradeItem>{{trade_life, 0.0}}));
                ASSERT_EQ(t.price.size(), 1u);
                // In act 1 the base is 200, so 180 to 220 gold; in act 3 it is 300, so 270 to 330.
                // A margin of 0.25 would raise the first to 250, outside its range.
                EXPECT_EQ(t.price[0].type, trade_gold);
                // No margin, no modifier: 150 + 50 a act, give or take a tenth.
                EXPECT_IN(amount(t.price[0]), spread_range(150.0 + 50 * act));
                for (std::size_t i = 1; i < offers.size(); ++i)
                    EXPECT_FALSE(sells_a_life(offers[i]));
            }
        }
    }
}

TEST_F(Shop, WithMoreLivesTheLifeComesAnywhereOrNotAtAll) {
    KatkaSave k = run(1);
    k.zoloto_total = 2;
    int first = 0, later = 0, none = 0;
    for (const auto& offers : deals(k, lists(1), "S")) {
        // Minus one means no life was offered. The conditional expression below picks one of three
        // counters and increments it, so each dealing is counted once.
        int at = -1;
        for (std::size_t i = 0; i < offers.size(); ++i)
            if (sells_a_life(offers[i])) at = static_cast<int>(i);
        (at == 0 ? first : at > 0 ? later : none)++;
    }
    // Only the presence of each outcome is pinned, not its frequency, so a change of deck size
    // need not break this test.
    EXPECT_GT(first, 0);
    EXPECT_GT(later, 0);
    EXPECT_GT(none, 0);
}

// At the mystery trader the life is paid with one owned unit or spell and two adjacent tiles;
// when it cannot be made the next cards are taken in deck order.
TEST_F(Shop, MysteryTraderWithOneLife) {
    KatkaSave k = run(1);
    k.zoloto_total = 1;
    for (const auto& offers : deals(k, lists(1), "Y", 100)) {
        ASSERT_FALSE(offers.empty());
        const Trade& t = offers.front();
        ASSERT_TRUE(sells_a_life(t));
        // One unit or spell followed by two tiles; the checks below rely on that order.
        ASSERT_EQ(t.price.size(), 3u);
        EXPECT_TRUE(t.price[0].type == trade_unit || t.price[0].type == trade_spell);
        const std::string paid = code(t.price[0]);
        const std::string& own =
            t.price[0].type == trade_unit ? std::string("ffbx") : std::string("ts");
        EXPECT_GT(count_code(own, paid), 0u) << paid;
        // The tiles are joined in price order and looked up in hand plus inventory. Being found as
        // a substring proves that they are neighbours: "FS" passes across the boundary between the
        // two, "PS" does not.
        const std::string tiles = code(t.price[1]) + code(t.price[2]);
        EXPECT_NE(std::string("PFSML").find(tiles), std::string::npos) << tiles;
    }
    // One tile and no spell: no life for sale. The next cards come in deck order: the two rare
    // units (each fails when its one draw is a weak kind), then the mystery swap, paid with a
    // unit for a spell.
    k.start_tilepool = "P";
    k.tiles_inventory = "";
    k.spells_inventory = "";
    k.spells_available = "";
    // The goods of the first offer tell which card succeeded: a unit comes from a rare purchase, a
    // spell from the swap.
    int rare_first = 0, swap_first = 0;
    for (const auto& offers : deals(k, lists(1), "Y", 200)) {
        for (const Trade& t : offers) EXPECT_FALSE(sells_a_life(t));
        ASSERT_FALSE(offers.empty());
        const Trade& t = offers[0];
        ASSERT_EQ(t.price[0].type, trade_unit);
        // At least one and not exactly one, because a rare unit can cost a second life.
        ASSERT_GE(count_class(t.price, trade_life), 1);
        if (t.goods[0].type == trade_unit) ++rare_first;
        if (t.goods[0].type == trade_spell) ++swap_first;
    }
    // The two counts must cover all 200 dealings, so no other kind of card ever came first. The
    // two limits below are loose lower bounds and not expected shares.
    EXPECT_EQ(rare_first + swap_first, 200);
    EXPECT_GT(rare_first, 100);
    EXPECT_GT(swap_first, 20);
}

// ---- hero 7 at the spell trader

TEST_F(Shop, DwarfAtTheSpellTraderSellsBackOnlyWhatHeOwns) {
    KatkaSave k = run(7);
    // The default run owns two spells; with both gone, the spell-selling cards have nothing to
    // sell, and at most four offers remain.
    k.spells_inventory = "";
    k.spells_available = "";
    for (const auto& offers : deals(k, lists(7), "M")) {
        EXPECT_LE(offers.size(), 4u);
        for (const Trade& t : offers) {
            EXPECT_EQ(count_class(t.price, trade_spell), 0);
            EXPECT_EQ(count_class(t.goods, trade_spell), 0);
        }
    }
    k.spells_inventory = "tR";
    k.spells_available = "s";
    // The upper limit alone would also hold if fewer cards were dealt, so the largest dealing is
    // recorded to prove that five is reached.
    std::size_t most = 0;
    int sold = 0;
    for (const auto& offers : deals(k, lists(7), "M")) {
        EXPECT_LE(offers.size(), 5u);
        most = std::max(most, offers.size());
        for (const Trade& t : offers) {
            EXPECT_EQ(count_class(t.goods, trade_spell), 0) << "he never buys spells here";
            if (!t.price.empty() && t.price[0].type == trade_spell) {
                ++sold;
                // The literal is inventory plus hand as set above; a spell sold must come from one
                // of the two.
                EXPECT_GT(count_code("tRs", code(t.price[0])), 0u);
            }
        }
    }
    EXPECT_EQ(most, 5u);
    EXPECT_GT(sold, 0);
    k.spells_inventory = "";
    k.spells_available = "s";  // one spell: 4 + 1
    for (const auto& offers : deals(k, lists(7), "M", 60)) EXPECT_LE(offers.size(), 5u);
}

// ---- tiles

TEST_F(Shop, TileSellingAsksForTwoAlikeUpToTenTilesAndThreeFromEleven) {
    struct Case {
        const char* hand;
        const char* inventory;
        // The number of alike tiles asked for. The set after it lists the kinds with at least that
        // many copies. With ten tiles "L" is missing because there is one of it, and with eleven
        // "P" alone has three.
        int n;
        std::set<std::string> kinds;
    } cases[] = {
        {"PPFF", "SS", 2, {"P", "F", "S"}},           // 6 tiles
        {"PPPFF", "SSMML", 2, {"P", "F", "S", "M"}},  // 10
        {"PPPFF", "SSMMLL", 3, {"P"}},                // 11
        {"PPPFFF", "SSSMMLL", 3, {"P", "F", "S"}},    // 13
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + c.inventory);
        KatkaSave k = run(1);
        k.start_tilepool = c.hand;
        k.tiles_inventory = c.inventory;
        for (const char* type : {"S", "M"}) {
            const ShopContext ctx = at(k, lists(1), type);
            // Comparing this set for equality below checks both directions: no kind with too few
            // copies is asked for, and each eligible kind turns up.
            std::set<std::string> seen;
            for (const Trade& t : many("tiles_sell", ctx)) {
                ASSERT_EQ(t.price.size(), static_cast<std::size_t>(c.n));
                for (const TradeItem& i : t.price) {
                    EXPECT_EQ(i.type, trade_tile);
                    EXPECT_EQ(code(i), code(t.price[0]));
                }
                seen.insert(code(t.price[0]));
                // For two tiles in act 1 at difficulty 1 the general trader gives 40 x 2 x 0.75 =
                // 60, so 54 to 66. The spell trader's factor of 1.2 makes it 72, so 65 to 80.
                ASSERT_EQ(t.goods.size(), 1u);
                // Multiplied by the tile modifier when selling too.
                EXPECT_IN(amount(t.goods[0]),
                          spread_range(40.0 * c.n * (1 - ctx.share) * ctx.tile_mod));
            }
            EXPECT_EQ(seen, c.kinds) << type;
        }
    }
    KatkaSave k = run(1);
    k.tiles_inventory = "";
    // Two pairs are present, so the refusal comes from the total and not from a lack of alike
    // tiles. The six-tile case above is accepted.
    k.start_tilepool = "PPFFS";
    EXPECT_TRUE(many("tiles_sell", at(k, lists(1), "S")).empty()) << "five tiles are not enough";
}

TEST_F(Shop, TileBuyingOffersKindsThePlayerIsShortOf) {
    KatkaSave k = run(1);
    // Three of a kind is enough. "P", "F" and "S" have three each, "M" has two and "L" none, which
    // leaves "M" and "L" as short.
    k.start_tilepool = "PPPFFF";
    k.tiles_inventory = "SSSMM";
    for (const char* type : {"S", "M"}) {
        const ShopContext ctx = at(k, lists(1), type);
        std::map<std::size_t, int> sizes;
        std::set<std::string> kinds;
        for (const Trade& t : many("tiles_buy", ctx)) {
            ASSERT_GE(t.goods.size(), 1u);
            ASSERT_LE(t.goods.size(), 3u);
            ++sizes[t.goods.size()];
            for (const TradeItem& i : t.goods) EXPECT_EQ(code(i), code(t.goods[0]));
            kinds.insert(code(t.goods[0]));
            const int n = static_cast<int>(t.goods.size());
            // Two tiles at the general trader cost 40 x 2 x 1.25 = 100, so 90 to 110.
            EXPECT_IN(amount(t.price[0]), spread_range(40.0 * n * (1 + ctx.share) * ctx.tile_mod));
        }
        EXPECT_EQ(kinds, (std::set<std::string>{"M", "L"})) << type;
        // Checked before the lookups below, since operator[] on a map would silently add a missing
        // size with a count of zero.
        EXPECT_EQ(sizes.size(), 3u);
        EXPECT_GT(sizes[2], sizes[1]);  // 1, 2, 3 tiles a quarter, a half and a quarter of the time
        EXPECT_GT(sizes[2], sizes[3]);
    }
    // Now each of the five kinds has three copies, so the shortage rule filters nothing out.
    k.start_tilepool = "PPPFFFSSS";
    k.tiles_inventory = "MMMLLL";
    std::set<std::string> kinds;
    for (const Trade& t : many("tiles_buy", at(k, lists(1), "S"))) kinds.insert(code(t.goods[0]));
    EXPECT_EQ(kinds.size(), 5u) << "all five when none is short";
}

TEST_F(Shop, TileSwapsTakeThreeAdjacentTilesAndNeverGiveOneOfThem) {
    KatkaSave k = run(1);
    // Together with the inventory this reads PPFSML: six tiles in a row, which hold exactly four
    // groups of three neighbours. Those four are the set expected below.
    k.start_tilepool = "PPF";
    k.tiles_inventory = "SML";
    std::set<std::string> taken;
    for (const Trade& t : many("tiles_swap", at(k, lists(1), "S"))) {
        ASSERT_EQ(t.price.size(), 3u);
        std::string three;
        for (const TradeItem& i : t.price) three += code(i);
        EXPECT_NE(std::string("PPFSML").find(three), std::string::npos) << three;
        taken.insert(three);
        ASSERT_EQ(t.goods.size(), 2u);
        EXPECT_EQ(t.goods[0], t.goods[1]);
        // For the group "PPF" the two tiles given can be S, M or L, but not P or F.
        EXPECT_EQ(three.find(code(t.goods[0])), std::string::npos)
            << three << " " << code(t.goods[0]);
    }
    EXPECT_EQ(taken, (std::set<std::string>{"PPF", "PFS", "FSM", "SML"}));
    // Two tiles cannot form a group of three, so the kind refuses.
    k.start_tilepool = "PP";
    k.tiles_inventory = "";
    EXPECT_TRUE(many("tiles_swap", at(k, lists(1), "S")).empty());
}

// ---- units

TEST_F(Shop, UnitBuyingOffersTheActsGradeFromTheHerosList) {
    // Hero 1's list "fFsbahx": grade 2 but "F" (3) and "s" (1); no kind of grade 4, so act 3
    // widens to grades 3 to 5.
    const std::set<std::string> want[] = {{"f", "b", "a", "h", "x"}, {"F"}, {"F"}};
    for (const int act : {1, 2, 3}) {
        SCOPED_TRACE(act);
        KatkaSave k = run(1, act);
        const ShopLists l = lists(1);
        for (const char* type : {"S", "U"}) {
            const ShopContext ctx = at(k, l, type);
            std::set<std::string> seen;
            for (const Trade& t : many("unit_buy", ctx)) {
                ASSERT_EQ(t.goods.size(), 1u);
                seen.insert(code(t.goods[0]));
                // A unit of 90 gold at 1.2 with a margin of 0.25 costs 135 before the spread, so
                // 122 to 149.
                EXPECT_IN(amount(t.price[0]),
                          spread_range(gold_of(code(t.goods[0])) * ctx.unit_mod * (1 + ctx.share)));
            }
            EXPECT_EQ(seen, want[act - 1]) << type;
        }
    }
    // No kind of the grade: the window widens, then the whole list stands.
    KatkaSave k = run(1, 1);
    ShopLists l = lists(1);
    // Act 1 looks for grade 2 and finds none here. Widening by one step reaches grades 1 and 3
    // together, so both kinds appear.
    l.units_unlocked = "йF";  // grades 1 and 3
    std::set<std::string> seen;
    for (const Trade& t : many("unit_buy", at(k, l, "U"))) seen.insert(code(t.goods[0]));
    EXPECT_EQ(seen, (std::set<std::string>{"й", "F"}));
    // Two grades away from the target, so the widened window is empty too and the list is used
    // unfiltered.
    l.units_unlocked = "L";  // grade 4 in act 1
    seen.clear();
    for (const Trade& t : many("unit_buy", at(k, l, "U"))) seen.insert(code(t.goods[0]));
    EXPECT_EQ(seen, (std::set<std::string>{"L"}));
    // A damaged save's empty (or meaningless) list makes no offer.
    l.units_unlocked = "";
    EXPECT_TRUE(many("unit_buy", at(k, l, "U")).empty());
    l.units_unlocked = "?!";
    EXPECT_TRUE(many("unit_buy", at(k, l, "U")).empty());
}

TEST_F(Shop, UnitSellingWeighsTheInventoryThreeTimes) {
    KatkaSave k = run(1);
    // One unit in each place isolates the weighting: three parts against one gives 0.75 and 0.25.
    k.units_inventory = "f";
    k.start_unitpool = "b";
    const ShopContext ctx = at(k, lists(1), "S");
    std::map<std::string, int> seen;
    // With 2000 draws the standard deviation of a share is about 0.01, so the tolerance of 0.04
    // leaves room for chance but would not accept an even split.
    for (const Trade& t : many("unit_sell", ctx, 2000)) {
        ASSERT_EQ(t.price.size(), 1u);
        ++seen[code(t.price[0])];
        // Selling divides by the modifier where buying multiplies, so the player loses on both. A
        // unit of 90 gold brings 90 / 1.2 x 0.75 = 56.25, so 51 to 62.
        EXPECT_IN(amount(t.goods[0]),
                  spread_range(gold_of(code(t.price[0])) / ctx.unit_mod * (1 - ctx.share)));
    }
    EXPECT_NEAR(seen["f"] / 2000.0, 0.75, 0.04);
    EXPECT_NEAR(seen["b"] / 2000.0, 0.25, 0.04);
    k.units_inventory = "";
    k.start_unitpool = "";
    EXPECT_TRUE(many("unit_sell", at(k, lists(1), "S")).empty());
}

TEST_F(Shop, UpgradesPayWithTheBaseKindAndGoldByHowManyAreOwned) {
    struct Case {
        const char* inventory;
        const char* hand;
        // The base units paid equal those owned, up to three. Four owned still pay three, and at
        // three the gold part falls away.
        int bases;
        double f;  // 0: no gold
    } cases[] = {{"f", "", 1, 0.8}, {"f", "f", 2, 0.4}, {"ff", "f", 3, 0}, {"ffff", "f", 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inventory) + "+" + c.hand);
        KatkaSave k = run(1);
        k.units_inventory = c.inventory;
        k.start_unitpool = c.hand;
        const ShopContext ctx = at(k, lists(1), "U");
        const std::vector<Trade> got = many("unit_upgrade", ctx, 60);
        // Each seed must succeed, since a base unit is owned in all four cases.
        ASSERT_EQ(got.size(), 60u);
        for (const Trade& t : got) {
            EXPECT_EQ(t.goods, (std::vector<TradeItem>{{trade_unit, std::string("F")}}));
            EXPECT_EQ(count_class(t.price, trade_unit), c.bases);
            for (const TradeItem& i : t.price)
                if (i.type == trade_unit) {
                    EXPECT_EQ(code(i), "f");
                }
            if (c.f == 0) {
                EXPECT_EQ(t.price.size(), 3u);
            } else {
                ASSERT_EQ(t.price.size(), static_cast<std::size_t>(c.bases) + 1);
                // The gold follows the base units, so it is the last item of the price.
                EXPECT_EQ(t.price.back().type, trade_gold);
                // Only half the margin applies to upgrades. For a target of 120 gold with one
                // base, 120 x 0.8 x 1.125 = 108, so 98 to 119; with two bases the factor 0.4
                // halves that to 54.
                EXPECT_IN(amount(t.price.back()),
                          spread_range(gold_of("F") * c.f * (1 + ctx.share / 2)));
            }
        }
    }
    // Candidates are weighted by the bases owned: two "f" against one "b".
    KatkaSave k = run(1);
    // Both "f" are in the inventory and "b" is in the hand, yet the expected ratio is 2 to 1.
    // Unlike in selling, the place where a unit is kept carries no weight here.
    k.units_inventory = "ff";
    k.start_unitpool = "bй";
    std::map<std::string, int> seen;
    for (const Trade& t : many("unit_upgrade", at(k, lists(1), "U"), 1500))
        ++seen[code(t.goods[0])];
    // The size is checked before the lookups, which would themselves insert missing kinds.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen["F"] / 1500.0, 2.0 / 3, 0.05);
    EXPECT_NEAR(seen["B"] / 1500.0, 1.0 / 3, 0.05);
    k.units_inventory = "й";
    k.start_unitpool = "F";  // nothing upgrades from these
    EXPECT_TRUE(many("unit_upgrade", at(k, lists(1), "U")).empty());
}

// Every unlockable second kind of a pair ("footmen_2") is upgraded from the first ("footmen")
// when that one can be owned, and costs more; no other kind names a base.
TEST_F(Shop, EveryUpgradedKindNamesItsOwnableBase) {
    const std::string& all = constants().units_all_unlockable;
    // Built from all units, not just the unlockable ones, so that a base can be found by name
    // first and then be rejected for not being ownable.
    std::map<std::string, std::string> code_of_name;
    for (char32_t c : utf8::decode(constants().units_all))
        code_of_name[std::string(unit_kind_name(utf8::encode(c)))] = utf8::encode(c);
    int upgraded = 0;
    for (char32_t c : utf8::decode(all)) {
        const std::string kind = utf8::encode(c);
        const std::string name(unit_kind_name(kind));
        std::string base;
        // The length test keeps the subtraction from wrapping around on short names. For
        // "footmen_2" the part before the suffix, "footmen", is then looked up.
        if (name.size() > 2 && name.substr(name.size() - 2) == "_2") {
            const auto b = code_of_name.find(name.substr(0, name.size() - 2));
            if (b != code_of_name.end() && utf8::find(all, b->second) != utf8::npos)
                base = b->second;
        }
        // Where no base qualifies the expected letter is empty, so this also catches a kind that
        // names a base it should not have.
        EXPECT_EQ(unit_type(kind)->upgrade_letter, base) << name;
        if (base.empty()) continue;
        ++upgraded;
        EXPECT_GT(gold_of(kind), gold_of(base)) << name;
        EXPECT_GE(unit_type(kind)->exp_for_kill, unit_type(base)->exp_for_kill) << name;
    }
    // Guards against a loop that matched nothing, for instance after a change of naming. Adding or
    // removing an upgraded pair in the table means changing this number.
    EXPECT_EQ(upgraded, 32);
}

// What the shop prices a unit by is written in the table for every kind it may offer, hero 11's
// own five included, and holds together: the grade is the cost or one below, and gold rises
// with the cost. The two recruits the tutorial teaches with (footman, light rider) and the
// dwarves, whose hero has no mana at all, cost no mana but are graded and priced by the step
// they stand on: gold 30 + 30 x step, the grade the step or one below.
TEST_F(Shop, EveryKindOnOfferCarriesItsPriceAndGrade) {
    const std::string kFreeKinds = "fe%щЩшШзЗmMцV";
    // The file is read as text as well, because the checks below ask whether a cell was filled in
    // at all, and a parsed number does not tell that.
    const std::optional<std::string> text = read_file(data_path("datau.csv"));
    ASSERT_TRUE(text);
    std::map<std::string, std::vector<std::string>> rows;
    for (std::string_view line : unit_table_lines(*text)) {
        std::vector<std::string> cells = unit_table_split_cells(line);
        if (!cells.empty()) rows[cells[0]] = cells;
    }
    const std::string offered = constants().units_all_unlockable + "αβγδε";
    // Maps each cost to the gold prices found at it. Kinds without a mana cost are entered under
    // their step, so that they take part in the same comparison at the end.
    std::map<int, std::set<double>> gold_by_cost;
    for (char32_t c : utf8::decode(offered)) {
        const std::string kind = utf8::encode(c);
        SCOPED_TRACE(kind);
        ASSERT_TRUE(rows.count(kind));
        const std::vector<std::string>& r = rows[kind];
        ASSERT_GT(r.size(), static_cast<std::size_t>(kColGoldPrice));
        EXPECT_FALSE(r[kColGoldPrice].empty());
        EXPECT_FALSE(r[kColExpForKill].empty());
        EXPECT_FALSE(r[kColManacost].empty());
        const Unit u = *unit_type(kind);
        if (utf8::find(kFreeKinds, kind) != utf8::npos) {
            EXPECT_EQ(u.manacost, 0);
            // For 90 gold the step is 2, and 30 + 30 x 2 gives 90 again. The cast truncates, so a
            // price off the ladder is caught next: 100 also gives step 2 but does not match 90.
            // With step 2 the grade may be 1 or 2.
            const int step = static_cast<int>(u.gold_price - 30) / 30;
            EXPECT_EQ(u.gold_price, 30 + 30 * step);
            EXPECT_GE(u.exp_for_kill, std::max(1, step - 1));
            EXPECT_LE(u.exp_for_kill, std::min(5, step));
            gold_by_cost[step].insert(u.gold_price);
            continue;
        }
        EXPECT_GE(u.manacost, 1);
        // A cost of 4 allows grade 3 or 4. The cap of five means that a cost of 6 leaves grade 5
        // as the one choice for a kind that is no boss.
        EXPECT_GE(u.exp_for_kill, std::max(1, u.manacost - 1));
        // The earth warrior is also the boss of hero 11's battle, worth a boss's experience.
        EXPECT_LE(u.exp_for_kill, u.boss ? 6 : std::min(5, u.manacost));
        EXPECT_GT(u.gold_price, 0);
        gold_by_cost[u.manacost].insert(u.gold_price);
    }
    // The map iterates by rising cost, so the cheapest unit at a cost has to be dearer than the
    // dearest one at the cost before. The price bands may therefore not even touch.
    double below = 0;
    for (const auto& [cost, golds] : gold_by_cost) {
        EXPECT_GT(*golds.begin(), below) << "cost " << cost;
        below = *golds.rbegin();
    }
}

TEST_F(Shop, RareUnitsAreStrongKindsOutsideTheHerosList) {
    KatkaSave k = run(1);
    const ShopLists l = lists(1);
    const ShopContext ctx = at(k, l, "Y");
    int second_life = 0;
    const std::vector<Trade> got = many("unit_buy_rare", ctx, 500);
    // The kind refuses when its draw lands on a weak unit, so a good part of the 500 seeds may
    // give nothing. The limit makes sure that enough offers remain to judge.
    ASSERT_GT(got.size(), 100u);
    for (const Trade& t : got) {
        const std::string u = code(t.goods[0]);
        EXPECT_EQ(count_code(l.units_unlocked, u), 0u) << u;
        EXPECT_NE(utf8::find(l.units_all_unlockable, u), utf8::npos) << u;
        EXPECT_GT(unit_type(u)->exp_for_kill, 2) << u;
        ASSERT_GE(t.price.size(), 2u);
        EXPECT_EQ(t.price[0].type, trade_unit);
        EXPECT_GT(count_code("ffbx", code(t.price[0])), 0u);
        // The second life is due from exactly double the paid unit's gold price upwards: against a
        // unit of 90 gold it starts at 180.
        const bool twice = gold_of(u) >= 2 * gold_of(code(t.price[0]));
        EXPECT_EQ(count_class(t.price, trade_life), twice ? 2 : 1)
            << u << " for " << code(t.price[0]);
        second_life += twice;
    }
    // Proves that the two-life branch was exercised and not just allowed.
    EXPECT_GT(second_life, 0);
    // A list that holds every unlockable kind leaves nothing rare; neither does owning nothing.
    const ShopLists all = lists(8);
    EXPECT_TRUE(many("unit_buy_rare", at(k, all, "Y")).empty());
    KatkaSave none = run(1);
    none.units_inventory = "";
    none.start_unitpool = "";
    EXPECT_TRUE(many("unit_buy_rare", at(none, l, "Y")).empty());
}

// ---- spells

TEST_F(Shop, SpellBuyingPicksUnownedSpellsOfTheActsMana) {
    struct Case {
        // The mana window for the act, both ends inclusive; 999 stands for no upper limit. The
        // windows overlap, so a spell of mana 3 or 4 can be offered in act 1 and in act 2.
        int act, lo, hi;
    } cases[] = {{1, 0, 4}, {2, 3, 6}, {3, 6, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        KatkaSave k = run(1, c.act);
        const ShopLists l = lists(1);
        const ShopContext ctx = at(k, l, "S");
        std::set<std::string> seen;
        for (const Trade& t : many("spell_buy", ctx)) {
            const std::string s = code(t.goods[0]);
            seen.insert(s);
            EXPECT_GT(count_code(l.spells_unlocked, s), 0u) << s;
            EXPECT_EQ(count_code("ts", s), 0u) << "owned: " << s;
            // A spell of mana 4 in act 1 costs 25 x 4 x 1.2 x 1.25 = 150, so 135 to 165.
            EXPECT_IN(amount(t.price[0]), spread_range(25.0 * mana_of(s) * 1.2 * (1 + ctx.share)));
        }
        ASSERT_FALSE(seen.empty());
        // The window can be asserted only when some unlocked spell that is not yet owned lies
        // inside it. Otherwise the shop may go outside, and the test accepts that.
        bool any_in_window = false;
        for (char32_t s : utf8::decode(l.spells_unlocked)) {
            const std::string code_s = utf8::encode(s);
            if (count_code("ts", code_s)) continue;
            if (mana_of(code_s) >= c.lo && mana_of(code_s) <= c.hi) any_in_window = true;
        }
        for (const std::string& s : seen)
            if (any_in_window) {
                EXPECT_TRUE(mana_of(s) >= c.lo && mana_of(s) <= c.hi) << s;
            }
    }
    // Owning every spell of the list: the offer comes from all spells but those owned.
    KatkaSave k = run(1);
    ShopLists l = lists(1);
    // Exactly the two spells the default run owns, so nothing on the hero's list is left to buy.
    l.spells_unlocked = "ts";
    for (const Trade& t : many("spell_buy", at(k, l, "M"), 100))
        EXPECT_EQ(count_code("ts", code(t.goods[0])), 0u);
    // Owning every spell there is: any spell at all.
    k.spells_inventory = l.spells_all_unlockable;
    EXPECT_EQ(many("spell_buy", at(k, l, "M"), 50).size(), 50u);
    // The last fallback draws from this list, so emptying it leaves no source at all and the kind
    // must refuse instead of drawing from nothing.
    l.spells_all_unlockable = "";
    EXPECT_TRUE(many("spell_buy", at(k, l, "M"), 50).empty()) << "nothing to draw from";
}

TEST_F(Shop, RareSpellsAreDearSpellsOutsideTheHerosListAndTheHand) {
    KatkaSave k = run(1);
    const ShopLists l = lists(1);
    const std::vector<Trade> got = many("spell_buy_rare", at(k, l, "Y"));
    // Unlike the rare units, this kind succeeds for each seed as long as a spell is owned to pay
    // with and a dear one is left outside the list.
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kSeeds));
    int second = 0;
    for (const Trade& t : got) {
        const std::string s = code(t.goods[0]);
        EXPECT_EQ(count_code(l.spells_unlocked, s), 0u) << s;
        EXPECT_EQ(count_code("ts", s), 0u) << s;
        EXPECT_GT(mana_of(s), 3) << s;
        EXPECT_EQ(t.price[0].type, trade_spell);
        EXPECT_GT(count_code("ts", code(t.price[0])), 0u);
        // Strictly more than double, where the rare units count exact double already. For a paid
        // spell of mana 3, a mana 6 spell costs one life and a mana 7 spell costs two.
        const bool twice = mana_of(s) > 2 * mana_of(code(t.price[0]));
        EXPECT_EQ(count_class(t.price, trade_life), twice ? 2 : 1);
        second += twice;
    }
    EXPECT_GT(second, 0);
    EXPECT_TRUE(many("spell_buy_rare", at(k, lists(8), "Y")).empty()) << "every spell unlocked";
    KatkaSave none = run(1);
    none.spells_inventory = "";
    none.spells_available = "";
    EXPECT_TRUE(many("spell_buy_rare", at(none, l, "Y")).empty());
}

TEST_F(Shop, SpellSellingWeighsTheInventoryThreeTimes) {
    KatkaSave k = run(1);
    const ShopContext ctx = at(k, lists(1), "M");
    std::map<std::string, int> seen;
    for (const Trade& t : many("spell_sell", ctx, 2000)) {
        ++seen[code(t.price[0])];
        // No spell modifier enters the expected price. A spell of mana 4 brings 25 x 4 x 0.75 =
        // 75, so 68 to 83.
        EXPECT_IN(amount(t.goods[0]),
                  spread_range(25.0 * mana_of(code(t.price[0])) * (1 - ctx.share)));
    }
    EXPECT_NEAR(seen["t"] / 2000.0, 0.75, 0.04);
    EXPECT_NEAR(seen["s"] / 2000.0, 0.25, 0.04);
}

// ---- the mystery trader

TEST_F(Shop, MysterySwapsGiveOneItemOfTheOtherClass) {
    KatkaSave k = run(1);
    const ShopLists l = lists(1);
    int by_unit = 0, by_spell = 0;
    for (const Trade& t : many("mystery_swap", at(k, l, "Y"))) {
        ASSERT_EQ(t.goods.size(), 1u);
        ASSERT_EQ(t.price.size(), 2u);
        // The life always comes second, after the unit or spell given up, so the class of the
        // first item tells which way the swap goes.
        EXPECT_EQ(t.price[1].type, trade_life);
        if (t.price[0].type == trade_unit) {
            ++by_unit;
            EXPECT_EQ(t.goods[0].type, trade_spell);
            EXPECT_GT(count_code(l.spells_unlocked, code(t.goods[0])), 0u);
            EXPECT_EQ(count_code("ts", code(t.goods[0])), 0u);
        } else {
            ++by_spell;
            EXPECT_EQ(t.price[0].type, trade_spell);
            EXPECT_EQ(t.goods[0].type, trade_unit);
            EXPECT_GT(count_code(l.units_unlocked, code(t.goods[0])), 0u);
        }
    }
    // A loose lower bound, 100 of 300 seeds for each direction, so that neither one crowds out the
    // other.
    EXPECT_GT(by_unit, kSeeds / 3);
    EXPECT_GT(by_spell, kSeeds / 3);
    // Hero 11 pays with spells only.
    KatkaSave d = run(11);
    d.units_inventory = "α";
    for (const Trade& t : many("mystery_swap", at(d, lists(11), "Y")))
        EXPECT_EQ(t.price[0].type, trade_spell);
    // The unit is still owned, so the refusal shows that this hero does not fall back on paying
    // with it.
    d.spells_inventory = "";
    d.spells_available = "";
    EXPECT_TRUE(many("mystery_swap", at(d, lists(11), "Y")).empty());
}

TEST_F(Shop, HeroElevenBuysTheHeroesHeLacks) {
    KatkaSave k = run(11);
    k.units_inventory = "αβ";
    // The hand counts as owned too, which leaves two of the five hero units to buy.
    k.start_unitpool = "ε";
    const ShopContext u = at(k, lists(11), "U");
    std::set<std::string> seen;
    for (const Trade& t : many("drago_buy", u)) {
        seen.insert(code(t.goods[0]));
        // Priced with the margin alone: the expected value has no unit modifier in it.
        EXPECT_IN(amount(t.price[0]), spread_range(gold_of(code(t.goods[0])) * (1 + u.share)));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"γ", "δ"}));
    std::map<int, int> lives;
    for (const Trade& t : many("drago_buy_rare", at(k, lists(11), "Y"), 900)) {
        // Equal counts mean that the price consists of nothing but lives, so its length is the
        // number of lives asked.
        EXPECT_EQ(static_cast<int>(t.price.size()), count_class(t.price, trade_life));
        ++lives[static_cast<int>(t.price.size())];
    }
    EXPECT_EQ(lives.size(), 2u);
    // Two different prices occur, and the one of three lives is drawn about twice as often as the
    // other.
    EXPECT_NEAR(lives[3] / 900.0, 2.0 / 3, 0.06);
    k.start_unitpool = "εγδ";
    EXPECT_TRUE(many("drago_buy", at(k, lists(11), "U")).empty());
    EXPECT_TRUE(many("drago_buy_rare", at(k, lists(11), "Y")).empty());
    // With all five owned, the purchase cards vanish and the five fixed cards remain.
    EXPECT_TRUE(shop_deck("U", shop_context(k, lists(11))).cards.size() == 5u);
}

// ---- dealing

TEST_F(Shop, OffersAreWholeAndNeverEmpty) {
    for (int hero = 1; hero <= 11; ++hero) {
        for (const char* type : {"S", "M", "U", "Y"}) {
            SCOPED_TRACE(std::string(type) + " hero " + std::to_string(hero));
            // The act rotates with the hero (hero 1 gets act 2, hero 2 act 3, hero 3 act 1), so
            // all three acts are covered without a further loop.
            KatkaSave k = run(hero, 1 + hero % 3);
            for (const auto& offers : deals(k, lists(hero), type, 30)) {
                EXPECT_LE(offers.size(), 6u);
                for (const Trade& t : offers) {
                    EXPECT_FALSE(t.price.empty());
                    EXPECT_FALSE(t.goods.empty());
                    EXPECT_EQ(t.done, 0);
                    for (const TradeItem& i : t.price) {
                        if (i.type == trade_unit) {
                            EXPECT_TRUE(unit_type(code(i)));
                        }
                        if (i.type == trade_spell) {
                            EXPECT_TRUE(spell_type(code(i)));
                        }
                        if (i.type == trade_gold) {
                            EXPECT_GT(amount(i), 0);
                        }
                    }
                    for (const TradeItem& i : t.goods) {
                        if (i.type == trade_unit) {
                            EXPECT_TRUE(unit_type(code(i)));
                        }
                        if (i.type == trade_spell) {
                            EXPECT_TRUE(spell_type(code(i)));
                        }
                        if (i.type == trade_gold) {
                            EXPECT_GT(amount(i), 0);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(Shop, DuplicateScore) {
    auto offer = [](TradeItem price, TradeItem goods) { return Trade{{price}, {goods}, 0}; };
    // These two carry numbers and not codes, so two equal gold prices or two lives add nothing to
    // the score.
    const TradeItem gold{trade_gold, 100.0}, life{trade_life, 0.0};
    const TradeItem unit_S{trade_unit, std::string("S")}, spell_S{trade_spell, std::string("S")},
        tile_S{trade_tile, std::string("S")}, unit_f{trade_unit, std::string("f")};
    struct Case {
        std::vector<Trade> trades;
        // Summed over pairs of offers: 2 when the first goods share a code, 1 when the first
        // prices do. Three offers of "S" form three pairs and score 6; two offers matching on both
        // sides score 2 + 1 = 3.
        int score;
    } cases[] = {
        {{offer(gold, unit_S), offer(gold, unit_f)}, 0},
        {{offer(gold, unit_S), offer(gold, unit_S)}, 2},
        {{offer(gold, unit_S), offer(gold, spell_S)}, 2},  // codes are compared whatever the class
        {{offer(gold, tile_S), offer(gold, unit_S), offer(gold, spell_S)}, 6},
        {{offer(unit_f, gold), offer(unit_f, gold)}, 1},
        {{offer(unit_f, unit_S), offer(unit_f, spell_S)}, 3},
        {{offer(gold, life), offer(gold, life)}, 0},
        {{Trade{{gold, unit_S}, {life}, 0}, Trade{{gold, unit_S}, {life}, 0}},
         0},  // first items only
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(trades_duplicate_score(cases[i].trades), cases[i].score) << "case " << i;
}

// Offers of the same item are dealt again; the dealing stands once no two offers match.
TEST_F(Shop, DealingAvoidsOfferingTheSameItemTwice) {
    KatkaSave k = run(1);
    ShopLists l = lists(1);
    int clean = 0;
    // A score below 2 means that no two offers give the same item. A single match among the
    // prices, worth 1, is tolerated.
    for (const auto& offers : deals(k, l, "U")) clean += trades_duplicate_score(offers) < 2;
    EXPECT_GT(clean, kSeeds * 9 / 10);
    // With one unit to offer every dealing that buys it twice is a duplicate; after 20 attempts
    // the last one stands all the same.
    l.units_unlocked = "f";
    // The other offers are starved on purpose: no tiles for the tile cards, five lives to rule out
    // the life, and one unit on the list, so that both purchase cards can only give "f".
    k.units_inventory = "";
    k.start_unitpool = "f";
    k.start_tilepool = "";
    k.tiles_inventory = "";
    k.zoloto_total = 5;
    int stood = 0;
    for (const auto& offers : deals(k, l, "U", 40)) {
        int buys = 0;
        for (const Trade& t : offers) buys += !t.goods.empty() && code(t.goods[0]) == "f";
        stood += buys >= 2;
    }
    EXPECT_GT(stood, 10);
}

// ---- the reroll price

TEST_F(Shop, RerollPriceByTraderAndAct) {
    for (const int act : {1, 2, 3}) {
        SCOPED_TRACE(act);
        KatkaSave bare = run(1, act);
        // A run that owns nothing has no item to ask for, so the fixed price must come out for
        // each seed. In act 2 that is 150 experience at the mystery trader, 100 gold at the
        // general trader and 200 gold at the other two.
        bare.units_inventory = bare.start_unitpool = "";
        bare.spells_inventory = bare.spells_available = "";
        bare.start_tilepool = bare.tiles_inventory = "";
        const ShopLists l = lists(1);
        for (int s = 1; s <= 20; ++s) {
            Rng rng(static_cast<std::uint64_t>(s));
            const ShopContext c = shop_context(bare, l);
            EXPECT_EQ(draw_reroll_price("Y", c, rng), (TradeItem{trade_expa, 50.0 + 50 * act}));
            EXPECT_EQ(draw_reroll_price("S", c, rng), (TradeItem{trade_gold, 50.0 * act}));
            EXPECT_EQ(draw_reroll_price("M", c, rng), (TradeItem{trade_gold, 100.0 * act}));
            EXPECT_EQ(draw_reroll_price("U", c, rng), (TradeItem{trade_gold, 100.0 * act}));
        }
        // A dealing sets it.
        KatkaSave k = bare;
        Rng rng(1);
        // The sentinel here is the default price of a fresh run, which the dealing has to replace.
        create_shop_trades(k, l, "Y", rng);
        EXPECT_EQ(k.reroll_price, (TradeItem{trade_expa, 50.0 + 50 * act}));
    }
}

TEST_F(Shop, RerollPriceIsHalfTheTimeAnOwnedItemThatIsNotTooDear) {
    struct Case {
        const char* type;
        int act;
        int cls;
        std::map<std::string, double> share;  // of the item rerolls
    } cases[] = {
        // Inventory spells weigh double; "K" (mana 13) is too dear in act 1.
        {"M", 1, trade_spell, {{"t", 2.0 / 3}, {"s", 1.0 / 3}}},
        // Inventory units weigh double; "X" (150 gold) is too dear in act 1, not in act 3.
        {"U", 1, trade_unit, {{"f", 1.0}}},
        {"U", 3, trade_unit, {{"f", 2.0 / 3}, {"X", 1.0 / 3}}},
        // Tiles by position, the hand first.
        {"S", 2, trade_tile, {{"P", 0.5}, {"F", 0.25}, {"S", 0.25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " act " + std::to_string(c.act));
        KatkaSave k = run(1, c.act);
        k.units_inventory = "f";
        k.start_unitpool = "X";
        // With the too dear "K" removed, "t" weighs 2 and "s" weighs 1, which gives the two thirds
        // and one third expected above.
        k.spells_inventory = "tK";
        k.spells_available = "s";
        // Hand and inventory read PFPS. Each of the four places is equally likely, so "P" with two
        // of them takes half.
        k.start_tilepool = "PF";
        k.tiles_inventory = "PS";
        const ShopContext ctx = shop_context(k, lists(1));
        const int n = 3000;
        int items = 0;
        std::map<std::string, int> seen;
        for (int s = 1; s <= n; ++s) {
            Rng rng(static_cast<std::uint64_t>(s));
            const TradeItem p = draw_reroll_price(c.type, ctx, rng);
            // Gold is the fixed price, drawn in the other half of the cases; only the item prices
            // go into the shares.
            if (p.type == trade_gold) continue;
            ASSERT_EQ(p.type, c.cls);
            ++items;
            ++seen[code(p)];
        }
        EXPECT_NEAR(items / double(n), 0.5, 0.04);
        // Comes before the lookups, so an unexpected item fails here even if the shares of the
        // listed ones fit.
        ASSERT_EQ(seen.size(), c.share.size());
        for (const auto& [item, share] : c.share)
            EXPECT_NEAR(seen[item] / double(items), share, 0.05) << item;
    }
    // Hero 11's unit trader always asks for gold.
    KatkaSave k = run(11, 2);
    // A unit is owned, so for another hero it could be asked for; here 100 x 2 gold must come out
    // for each seed.
    k.units_inventory = "α";
    for (int s = 1; s <= 50; ++s) {
        Rng rng(static_cast<std::uint64_t>(s));
        EXPECT_EQ(draw_reroll_price("U", shop_context(k, lists(11)), rng),
                  (TradeItem{trade_gold, 200.0}));
    }
}

// ---- prices without the spread

// A product that is whole is not rounded up by its last bit.
TEST_F(Shop, WholePricesStayWhole) {
    KatkaSave k = run(1, 1);
    k.units_inventory = "f";
    k.start_unitpool = "";
    ShopLists l = lists(1, 1);
    // A zero spread takes the randomness out of the prices, so they can be compared exactly and
    // not as ranges.
    l.randomizer = 0;
    Rng rng(1);
    // One trade is reused for all calls below, so the checks on first items also need make_trade()
    // to replace the old contents and not add to them.
    Trade t;
    // 120 x 0.8 x 1.125 = 108 exactly.
    ASSERT_TRUE(make_trade("unit_upgrade", at(k, l, "U"), rng, t));
    EXPECT_EQ(t.price.back(), (TradeItem{trade_gold, 108.0}));
    // At the spell trader a tile sells for 40 x 0.75 x 1.2 = 36 and buys for 40 x 1.25 x 1.2 = 60
    // a tile.
    k.start_tilepool = "PPPPPP";
    ASSERT_TRUE(make_trade("tiles_sell", at(k, l, "M"), rng, t));
    EXPECT_EQ(t.goods[0], (TradeItem{trade_gold, 72.0}));
    ASSERT_TRUE(make_trade("tiles_buy", at(k, l, "M"), rng, t));
    // How many tiles are offered is still drawn, so the price is checked per tile.
    EXPECT_EQ(amount(t.price[0]), 60 * static_cast<int>(t.goods.size()));
    // A footman sells for 90 / 1.2 x 0.75 = 56.25 at the general trader: 57.
    ASSERT_TRUE(make_trade("unit_sell", at(k, l, "S"), rng, t));
    EXPECT_EQ(t.goods[0], (TradeItem{trade_gold, 57.0}));
    // and buys for 90 x 1.2 x 1.25 = 135.
    l.units_unlocked = "f";
    ASSERT_TRUE(make_trade("unit_buy", at(k, l, "S"), rng, t));
    EXPECT_EQ(t.price[0], (TradeItem{trade_gold, 135.0}));
}

// The offers and the reroll price are what the run file keeps: a shop left and re-entered
// after a load shows the same offers.
TEST_F(Shop, OffersSurviveTheRunFile) {
    for (const char* type : {"S", "M", "U", "Y"}) {
        SCOPED_TRACE(type);
        KatkaSave k = run(11, 2);
        k.units_inventory = "α";
        Rng rng(5);
        create_shop_trades(k, lists(11), type, rng);
        ASSERT_FALSE(k.trades.empty());
        // Moved away from the 0 of a fresh offer, so that the round trip has a changed mark to
        // carry.
        k.trades[0].done = 1;
        KatkaSave back;
        Rng load_rng(1);
        ASSERT_TRUE(katka_from_json(to_json(k), back, load_rng));
        EXPECT_EQ(back.trades, k.trades);
        EXPECT_EQ(back.reroll_price, k.reroll_price);
    }
}

// Codes that name nothing in a damaged save are never traded.
TEST_F(Shop, CodesThatNameNoKindAreLeftOut) {
    // One broken code of each sort is mixed with valid ones: an unknown letter, a byte that can
    // never occur in UTF-8, and a tile letter outside the five kinds.
    KatkaSave k = run(1);
    k.units_inventory = "?f";
    k.start_unitpool = "\xff";
    k.spells_inventory = "?";
    k.spells_available = "";
    k.start_tilepool = "QQQ";
    k.tiles_inventory = "P";
    const ShopContext c = shop_context(k, lists(1));
    // The context filters the codes once, hand and inventory together, and the trade kinds then
    // work on these cleaned strings.
    EXPECT_EQ(c.units, "f");
    EXPECT_EQ(c.spells, "");
    EXPECT_EQ(c.tiles, "P");
    // The dealings start again from the damaged run and not from the context above, so the
    // filtering is tested on the path the game takes.
    for (const char* type : {"S", "M", "U", "Y"})
        for (const auto& offers : deals(k, lists(1), type, 40))
            for (const Trade& t : offers)
                for (const auto* items : {&t.price, &t.goods})
                    for (const TradeItem& i : *items) {
                        if (i.type == trade_unit) {
                            EXPECT_TRUE(unit_type(code(i))) << code(i);
                        }
                        if (i.type == trade_spell) {
                            EXPECT_TRUE(spell_type(code(i))) << code(i);
                        }
                        if (i.type == trade_tile) {
                            EXPECT_EQ(code(i).size(), 1u);
                        }
                    }
}

}  // namespace
}  // namespace kv
