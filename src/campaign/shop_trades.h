#pragma once
// The shop's offers. Each of the four traders ("S" general, "M" spells, "U" units, "Y" mystery)
// deals up to six trades from a deck of trade kinds that depends on the trader and the hero,
// prices them from the kinds' base values with a margin that grows with the act and the chosen
// difficulty, deals again when the same item turns up twice, and sets the next reroll's price.
#include <string>
#include <string_view>
#include <vector>

#include "platform/rng.h"
#include "shell/saves/records.h"

namespace kv {

struct KatkaSave;

// Item classes of a trade.
inline constexpr int trade_unit = 0;
inline constexpr int trade_tile = 1;
inline constexpr int trade_spell = 2;
inline constexpr int trade_gold = 4;
inline constexpr int trade_expa = 5;
inline constexpr int trade_life = 6;

// What the shop reads besides the run: the hero's unlock lists, the code lists of everything
// that may be offered, the chosen difficulty and the price spread.
struct ShopLists {
    std::string units_unlocked;
    std::string spells_unlocked;
    std::string units_all_unlockable;
    std::string spells_all_unlockable;
    int total_diffic = 1;
    double randomizer = 0.1;
};

// Everything one dealing reads. The player's strings hold only codes that name a kind.
struct ShopContext {
    std::string units;  // the unit inventory, then the hand
    std::string units_inventory, start_unitpool;
    std::string spells;  // the spell inventory, then the equipped spells
    std::string spells_inventory, spells_available;
    std::string tiles;  // the tile hand, then the tile inventory
    int zoloto_total = 3;
    int hero = 1;
    int act = 1;  // 1 to 3
    ShopLists lists;
    double share = 0.25;
    double unit_mod = 1, spell_mod = 1, tile_mod = 1;
};

// The run and the lists as one dealing sees them (act and difficulty held to 1..3).
ShopContext shop_context(const KatkaSave& k, const ShopLists& lists);

// The margin: 0.05 a act up to 0.15, plus 0.2 a difficulty step.
double traders_share_for(int act, int total_diffic);

// A trader's deck of trade kinds in order, how many trades it deals and its price modifiers.
// An empty deck for a type that names no trader.
struct ShopDeck {
    std::vector<std::string> cards;
    int to_deal = 6;
    double unit_mod = 1, spell_mod = 1, tile_mod = 1;
};
ShopDeck shop_deck(std::string_view type, const ShopContext& ctx);

// One trade of the named kind, priced with ctx's margin and modifiers; false (and `out`
// untouched) when the kind's conditions do not hold.
bool make_trade(std::string_view kind, const ShopContext& ctx, Rng& rng, Trade& out);

// Whether a trader deals a convoy life to this run: never to hero 8, nor to a run of more than
// four lives.
bool shop_sells_lives(int hero, int lives);
// A life's price before the shop's spread (which moves it by a tenth either way).
double life_base_price(int act);

// The next reroll's price at this trader.
TradeItem draw_reroll_price(std::string_view type, const ShopContext& ctx, Rng& rng);

// Pairs offering the same item score 2, pairs asking for the same item 1.
int trades_duplicate_score(const std::vector<Trade>& trades);

// Deals the offers of a shop of `type` into k.trades (and, at a trader, k.reroll_price).
// Any other type only empties the offers. Returns the margin used.
double create_shop_trades(KatkaSave& k, const ShopLists& lists, std::string_view type, Rng& rng);
// The same on the program-wide run and progress; keeps the margin in the constants.
void create_shop_trades(std::string_view type = "");

}  // namespace kv
