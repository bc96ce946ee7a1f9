// The shop trade generator: decks per trader and hero, the fifteen trade kinds, their prices
// and the reroll price.
#include "campaign/shop_trades.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/utf8.h"
#include "rules/kinds/constants.h"
#include "rules/spell.h"
#include "rules/tile.h"
#include "rules/unit.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {

namespace {

constexpr int kHeroDwarf = 7;   // the dwarf: a spell trader that sells his spells back
constexpr int kHeroAlma = 8;    // the archmage is her own convoy: no lives for sale
constexpr int kHeroDrago = 11;  // owns no units but his five heroes
constexpr std::u32string_view kTileKinds = U"PFSML";
constexpr std::u32string_view kDragoUnits = U"αβγδε";

using Codes = std::u32string;

std::string code_text(char32_t c) {
    return utf8::encode(c);
}

// A uniform position in a code string (the caller makes sure it is not empty).
char32_t by_position(const Codes& s, Rng& rng) {
    // The bound handed to irandom is the last index, so an empty string would ask for a bound of
    // -1; callers test for emptiness first.
    return s[static_cast<std::size_t>(rng.irandom(static_cast<std::int64_t>(s.size()) - 1))];
}
std::size_t uniform_index(std::size_t n, Rng& rng) {
    return static_cast<std::size_t>(rng.irandom(static_cast<std::int64_t>(n) - 1));
}
bool chance(double p, Rng& rng) {
    return rng.random01() < p;
}

// A whole amount: the smallest whole number not below x, where a product that is whole but for
// the last bit of rounding stays that whole number.
int ceil_amount(double x) {
    // NaN and infinity become 0 here, before the cast to int. The 1e-9 absorbs rounding:
    // 60.0000000000001 gives 60, while 60.2 still gives 61. The clamp then keeps the amount
    // between 0 and save_count_max.
    if (!std::isfinite(x)) return 0;
    return static_cast<int>(std::clamp(std::ceil(x - 1e-9), 0.0, double(save_count_max)));
}

// A randomizer of 0.1 gives a factor from 0.9 to 1.1. Each call takes a number from the generator,
// so adding or dropping a price shifts every later draw of the dealing.
double spread(const ShopContext& ctx, Rng& rng) {
    return 1.0 + rng.random_range(-1.0, 1.0) * ctx.lists.randomizer;
}

TradeItem unit_item(char32_t c) {
    return {trade_unit, code_text(c)};
}
TradeItem tile_item(char32_t c) {
    return {trade_tile, code_text(c)};
}
TradeItem spell_item(char32_t c) {
    return {trade_spell, code_text(c)};
}
TradeItem gold_item(int amount) {
    return {trade_gold, double(amount)};
}
// A life carries no amount. Two lives are two items in the list, which is how the dearer trades
// ask for more of them.
TradeItem life_item() {
    return {trade_life, 0.0};
}

// The kind records are built anew for every item; a code that names no kind reads as absent.
std::optional<Unit> unit_of(char32_t c) {
    return unit_type(code_text(c));
}
// An unknown code is worth 0 gold, so the price forms below turn it into a price of 0 instead of
// failing.
double gold_price_of(char32_t c) {
    const std::optional<Unit> u = unit_of(c);
    return u ? u->gold_price : 0.0;
}
int exp_for_kill_of(char32_t c) {
    const std::optional<Unit> u = unit_of(c);
    return u ? u->exp_for_kill : 0;
}
int spell_manacost_of(char32_t c) {
    const std::optional<Spell> s = spell_type(code_text(c));
    return s ? s->manacost : 0;
}

// Order and repeats survive the filter. That matters because repeats act as weights: a code that
// stands twice in a string is twice as likely to come out of by_position.
template <class Keep>
Codes kept(const Codes& s, Keep keep) {
    Codes out;
    for (char32_t c : s)
        if (keep(c)) out.push_back(c);
    return out;
}
// Whether a code names a kind is asked of the registry: building a record only to throw it
// away would cost more than all the dealing.
Codes valid_units(std::string_view s) {
    return kept(utf8::decode(s), [](char32_t c) { return unit_kind_registered(code_text(c)); });
}
Codes valid_spells(std::string_view s) {
    return kept(utf8::decode(s), [](char32_t c) { return spell_type(code_text(c)).has_value(); });
}
Codes valid_tiles(std::string_view s) {
    return kept(utf8::decode(s), [](char32_t c) { return tile_type(code_text(c)).has_value(); });
}
// `s` without any code that `out` holds.
Codes without(const Codes& s, const Codes& out) {
    return kept(s, [&](char32_t c) { return out.find(c) == Codes::npos; });
}
std::size_t count_of(const Codes& s, char32_t c) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

// Used to weight a draw: three copies of the inventory plus one of the hand make an inventory unit
// three times as likely as a unit in the hand.
Codes repeated(const Codes& s, int times) {
    Codes out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// Hero 11's own units of which the player owns none, in their order.
Codes missing_hero_units(const ShopContext& ctx) {
    const Codes units = utf8::decode(ctx.units);
    Codes out;
    for (char32_t c : kDragoUnits)
        if (count_of(units, c) == 0) out.push_back(c);
    return out;
}

// --- price forms -----------------------------------------------------------------------------

int buy_price(double base, double mod, const ShopContext& ctx, Rng& rng) {
    // With a base of 100, a modifier of 1.2 and a margin of 0.25 this is 100 * 1.2 * 1.25 = 150
    // before the spread.
    return ceil_amount(base * mod * (1 + ctx.share) * spread(ctx, rng));
}
// The modifier divides here, so a trader that charges more for a class also pays less for it: 100
// / 1.2 * 0.75 = 62.5, which rounds up to 63 when the spread is exactly 1.
int sell_price(double base, double mod, const ShopContext& ctx, Rng& rng) {
    return ceil_amount(base / mod * (1 - ctx.share) * spread(ctx, rng));
}
// Selling tiles multiplies by the tile modifier too: at the spell trader tiles fetch more.
int tiles_buy_price(int n, const ShopContext& ctx, Rng& rng) {
    // Three tiles at a margin of 0.25 and a tile modifier of 1.2 cost 40 * 3 * 1.25 * 1.2 = 180
    // before the spread; selling the same three brings 40 * 3 * 0.75 * 1.2 = 108.
    return ceil_amount(40.0 * n * (1 + ctx.share) * ctx.tile_mod * spread(ctx, rng));
}
int tiles_sell_price(int n, const ShopContext& ctx, Rng& rng) {
    return ceil_amount(40.0 * n * (1 - ctx.share) * ctx.tile_mod * spread(ctx, rng));
}
// Neither the trader's margin nor the lists' randomizer enters a life's price. In act 1 the base
// of 200 moves between 180 and 220.
int life_price(const ShopContext& ctx, Rng& rng) {
    return ceil_amount(life_base_price(ctx.act) * rng.random_range(0.9, 1.1));
}
// Only half the margin is charged and the unit modifier is left out. For an upgraded kind worth
// 100 at a margin of 0.25, a factor of 0.8 gives 90 gold and 0.4 gives 45, before the spread.
int upgrade_gold(char32_t upgraded, double f, const ShopContext& ctx, Rng& rng) {
    return ceil_amount(gold_price_of(upgraded) * f * (1 + ctx.share / 2) * spread(ctx, rng));
}
// Spells have no gold price of their own here: each point of mana counts 25 gold, so a spell of 4
// mana has a base of 100.
double spell_base(char32_t c) {
    return 25.0 * spell_manacost_of(c);
}

// --- the trade kinds -------------------------------------------------------------------------

struct Possessions {
    // Each code stands as often as the player owns it, and units is the inventory followed by the
    // hand. Drawing a position in these strings therefore favours kinds owned in numbers.
    Codes units, units_inventory, hand;
    Codes spells, spells_inventory, equipped;
    Codes tiles;
    Codes units_unlocked, spells_unlocked, units_all_unlockable, spells_all_unlockable;
    // Every unlockable upgraded kind with the kind it is upgraded from, in catalogue order;
    // looked up when an upgrade is first dealt.
    mutable std::optional<std::vector<std::pair<char32_t, char32_t>>> upgrades;
    // The optional tells "not looked up yet" from "looked up and found none", so an empty result
    // is not computed again. Kinds whose upgrade_letter is not exactly one code are left out,
    // because unit_upgrade needs a single base kind to ask for.
    const std::vector<std::pair<char32_t, char32_t>>& upgraded_kinds() const {
        if (!upgrades) {
            upgrades.emplace();
            for (char32_t k : units_all_unlockable) {
                const std::optional<Unit> u = unit_of(k);
                const Codes from = u ? utf8::decode(u->upgrade_letter) : Codes();
                if (from.size() == 1) upgrades->emplace_back(k, from[0]);
            }
        }
        return *upgrades;
    }
};

Possessions possessions(const ShopContext& ctx) {
    Possessions p;
    p.units = utf8::decode(ctx.units);
    p.units_inventory = utf8::decode(ctx.units_inventory);
    p.hand = utf8::decode(ctx.start_unitpool);
    p.spells = utf8::decode(ctx.spells);
    p.spells_inventory = utf8::decode(ctx.spells_inventory);
    p.equipped = utf8::decode(ctx.spells_available);
    p.tiles = utf8::decode(ctx.tiles);
    // The player's strings were already filtered by shop_context, but the four lists come in raw,
    // so codes that name no kind are dropped here before anything is drawn from them.
    p.units_unlocked = valid_units(ctx.lists.units_unlocked);
    p.spells_unlocked = valid_spells(ctx.lists.spells_unlocked);
    p.units_all_unlockable = valid_units(ctx.lists.units_all_unlockable);
    p.spells_all_unlockable = valid_spells(ctx.lists.spells_all_unlockable);
    return p;
}

// Hero 11's units are his own heroes, so trades that would take a unit in payment must not count
// units as a currency for him.
bool pays_with_units(const ShopContext& ctx, const Possessions& p) {
    return !p.units.empty() && ctx.hero != kHeroDrago;
}

// The number of lives is not checked here. create_shop_trades removes this card from the deck when
// the run may not buy lives.
bool zoloto_buy(const ShopContext& ctx, const Possessions&, Rng& rng, Trade& t) {
    t.goods = {life_item()};
    t.price = {gold_item(life_price(ctx, rng))};
    return true;
}

bool buy_zoloto_for_any(const ShopContext& ctx, const Possessions& p, Rng& rng, Trade& t) {
    if (p.tiles.size() < 2) return false;
    std::vector<int> currencies;
    if (pays_with_units(ctx, p)) currencies.push_back(trade_unit);
    if (!p.spells.empty()) currencies.push_back(trade_spell);
    if (currencies.empty()) return false;
    const int cur = currencies[uniform_index(currencies.size(), rng)];
    t.price = {cur == trade_unit ? unit_item(by_position(p.units, rng))
                                 : spell_item(by_position(p.spells, rng))};
    // The two tiles asked for are neighbours in the tile string. With 5 tiles the start is drawn
    // from 0 to 3, so at + 1 is at most 4; the size check at the top keeps this range from being
    // empty.
    const std::size_t at = uniform_index(p.tiles.size() - 1, rng);
    t.price.push_back(tile_item(p.tiles[at]));
    t.price.push_back(tile_item(p.tiles[at + 1]));
    t.goods = {life_item()};
    return true;
}

bool unit_buy(const ShopContext& ctx, const Possessions& p, Rng& rng, Trade& t) {
    const int act = ctx.act;
    // Units are matched to the act by their experience value, in widening steps. In act 1 that is
    // exactly 2, then 1 to 3, then anything unlocked. Each step runs only if the one before found
    // nothing.
    Codes cand = kept(p.units_unlocked, [&](char32_t c) { return exp_for_kill_of(c) == act + 1; });
    if (cand.empty())
        cand = kept(p.units_unlocked, [&](char32_t c) {
            const int e = exp_for_kill_of(c);
            return e >= act && e <= act + 2;
        });
    if (cand.empty()) cand = p.units_unlocked;
    if (cand.empty()) return false;  // a damaged save's empty list
    const char32_t u = by_position(cand, rng);
    t.goods = {unit_item(u)};
    t.price = {gold_item(buy_price(gold_price_of(u), ctx.unit_mod, ctx, rng))};
    return true;
}

bool unit_buy_rare(const ShopContext&, const Possessions& p, Rng& rng, Trade& t) {
    if (p.units.empty()) return false;
    const Codes pool = without(p.units_all_unlockable, p.units_unlocked);
    if (pool.empty()) return false;
    // One draw decides: if the unit is worth 2 experience or less the trade fails and the card is
    // spent, with no second try as in spell_buy_rare.
    const char32_t u = by_position(pool, rng);
    if (exp_for_kill_of(u) <= 2) return false;
    const char32_t paid = by_position(p.units, rng);
    t.goods = {unit_item(u)};
    t.price = {unit_item(paid), life_item()};
    // A unit worth at least twice the one given costs a second life: 200 against 100 asks for two
    // lives, 199 against 100 for one.
    if (gold_price_of(u) >= 2 * gold_price_of(paid)) t.price.push_back(life_item());
    return true;
}

bool unit_sell(const ShopContext& ctx, const Possessions& p, Rng& rng, Trade& t) {
    if (p.units.empty()) return false;
    // An inventory unit weighs three times a unit in the hand: one of each gives a 3 in 4 chance
    // for the inventory one. Since units joins the same two strings, the check above also means
    // this one is not empty.
    const char32_t u = by_position(repeated(p.units_inventory, 3) + p.hand, rng);
    t.price = {unit_item(u)};
    t.goods = {gold_item(sell_price(gold_price_of(u), ctx.unit_mod, ctx, rng))};
    return true;
}

bool unit_upgrade(const ShopContext& ctx, const Possessions& p, Rng& rng, Trade& t) {
    Codes cand;
    // A kind enters once for every copy of its base the player owns, so owning two of a base
    // doubles the chance of its upgrade, and a base not owned adds nothing.
    for (const auto& [kind, from] : p.upgraded_kinds()) cand.append(count_of(p.units, from), kind);
    if (cand.empty()) return false;
    const char32_t up = by_position(cand, rng);
    char32_t base = 0;
    for (const auto& [kind, from] : p.upgraded_kinds())
        if (kind == up) base = from;
    // At least 1, because a kind only became a candidate through an owned base. Three copies pay
    // for the upgrade outright; with two or one, gold covers the rest.
    const std::size_t n = count_of(p.units, base);
    t.goods = {unit_item(up)};
    if (n >= 3) {
        t.price = {unit_item(base), unit_item(base), unit_item(base)};
    } else if (n == 2) {
        t.price = {unit_item(base), unit_item(base), gold_item(upgrade_gold(up, 0.4, ctx, rng))};
    } else {
        t.price = {unit_item(base), gold_item(upgrade_gold(up, 0.8, ctx, rng))};
    }
    return true;
}

// The spells of a pool whose mana cost suits the act, else nearly suits it, else all of them.
Codes spells_for_act(const Codes& pool, int act) {
    // The mana bands are 0 to 4 in act 1, 3 to 6 in act 2 and from 6 up in act 3. The second pass
    // widens both ends by one, so act 2 then takes 2 to 7.
    int lo = 0, hi = 4;
    if (act == 2) lo = 3, hi = 6;
    if (act >= 3) lo = 6, hi = 999;
    for (int widen = 0; widen <= 1; ++widen) {
        const Codes c = kept(pool, [&](char32_t s) {
            const int m = spell_manacost_of(s);
            return m >= lo - widen && m <= hi + widen;
        });
        if (!c.empty()) return c;
    }
    return pool;
}

bool spell_buy(const ShopContext& ctx, const Possessions& p, Rng& rng, Trade& t) {
    // Spells the player lacks come first, from the unlocked list and then from the whole
    // catalogue. When he owns every unlockable spell, any of them may be offered again, and the
    // act's mana band is not applied.
    Codes pool = without(p.spells_unlocked, p.spells);
    if (pool.empty()) pool = without(p.spells_all_unlockable, p.spells);
    const Codes cand = pool.empty() ? p.spells_all_unlockable : spells_for_act(pool, ctx.act);
    if (cand.empty()) return false;
    const char32_t s = by_position(cand, rng);
    t.goods = {spell_item(s)};
    t.price = {gold_item(buy_price(spell_base(s), ctx.spell_mod, ctx, rng))};
    return true;
}

bool spell_buy_rare(const ShopContext&, const Possessions& p, Rng& rng, Trade& t) {
    if (p.spells.empty()) return false;
    const Codes pool = without(without(p.spells_all_unlockable, p.spells), p.spells_unlocked);
    if (pool.empty()) return false;
    std::optional<char32_t> got;
    // Draws until a spell above 3 mana turns up. The limit of 100 ends the search when the pool
    // holds none, and the trade then fails.
    for (int i = 0; i < 100 && !got; ++i) {
        const char32_t s = by_position(pool, rng);
        if (spell_manacost_of(s) > 3) got = s;
    }
    if (!got) return false;
    const char32_t paid = by_position(p.spells, rng);
    t.goods = {spell_item(*got)};
    t.price = {spell_item(paid), life_item()};
    // The comparison is strict, unlike the one for rare units: 8 mana against 4 asks for one life,
    // 9 against 4 for two.
    if (spell_manacost_of(*got) > 2 * spell_manacost_of(paid)) t.price.push_back(life_item());
    return true;
}

bool spell_sell(const ShopContext& ctx, const Possessions& p, Rng& rng, Trade& t) {
    if (p.spells.empty()) return false;
    const char32_t s = by_position(repeated(p.spells_inventory, 3) + p.equipped, rng);
    t.price = {spell_item(s)};
    t.goods = {gold_item(sell_price(spell_base(s), ctx.spell_mod, ctx, rng))};
    return true;
}

bool tiles_buy(const ShopContext& ctx, const Possessions& p, Rng& rng, Trade& t) {
    // Only kinds of which the player holds fewer than three are offered; if he has three or more
    // of each, all five are open again.
    Codes cand = kept(Codes(kTileKinds), [&](char32_t c) { return count_of(p.tiles, c) < 3; });
    if (cand.empty()) cand = kTileKinds;
    const char32_t tile = cand[uniform_index(cand.size(), rng)];
    // Two even chances give one tile a quarter of the time, two half of the time and three a
    // quarter of the time.
    int n = 1;
    if (chance(0.5, rng)) ++n;
    if (chance(0.5, rng)) ++n;
    t.goods.assign(static_cast<std::size_t>(n), tile_item(tile));
    t.price = {gold_item(tiles_buy_price(n, ctx, rng))};
    return true;
}

bool tiles_swap(const ShopContext&, const Possessions& p, Rng& rng, Trade& t) {
    if (p.tiles.size() < 3) return false;
    const std::size_t at = uniform_index(p.tiles.size() - 2, rng);
    Codes left(kTileKinds);
    t.price.clear();
    for (std::size_t i = at; i < at + 3; ++i) {
        t.price.push_back(tile_item(p.tiles[i]));
        // Each kind given away is struck from the five possible rewards, so the player never gets
        // back what he paid. Three tiles strike at most three kinds, which leaves at least two to
        // draw from.
        if (const std::size_t k = left.find(p.tiles[i]); k != Codes::npos) left.erase(k, 1);
    }
    const char32_t got = left[uniform_index(left.size(), rng)];
    t.goods = {tile_item(got), tile_item(got)};
    return true;
}

bool tiles_sell(const ShopContext& ctx, const Possessions& p, Rng& rng, Trade& t) {
    if (p.tiles.size() < 6) return false;
    // The thresholds guarantee a candidate among the five kinds: 6 tiles must hold some kind
    // twice, and 11 must hold one three times, since two of each make only 10.
    const int n = p.tiles.size() >= 11 ? 3 : 2;
    const Codes cand = kept(Codes(kTileKinds), [&](char32_t c) {
        return count_of(p.tiles, c) >= static_cast<std::size_t>(n);
    });
    if (cand.empty()) return false;  // only when the tiles are of other kinds
    const char32_t tile = cand[uniform_index(cand.size(), rng)];
    t.price.assign(static_cast<std::size_t>(n), tile_item(tile));
    t.goods = {gold_item(tiles_sell_price(n, ctx, rng))};
    return true;
}

bool mystery_swap(const ShopContext& ctx, const Possessions& p, Rng& rng, Trade& t) {
    Codes prize_spells = without(p.spells_unlocked, p.spells);
    if (prize_spells.empty()) prize_spells = p.spells_unlocked;
    // A currency counts only when there is something to give for it.
    std::vector<int> currencies;
    // A unit buys a spell and a spell buys a unit, so each currency also needs its opposite pool
    // to hold something; otherwise by_position would draw from an empty string below.
    if (pays_with_units(ctx, p) && !prize_spells.empty()) currencies.push_back(trade_unit);
    if (!p.spells.empty() && !p.units_unlocked.empty()) currencies.push_back(trade_spell);
    if (currencies.empty()) return false;
    if (currencies[uniform_index(currencies.size(), rng)] == trade_unit) {
        t.price = {unit_item(by_position(p.units, rng)), life_item()};
        t.goods = {spell_item(by_position(prize_spells, rng))};
    } else {
        t.price = {spell_item(by_position(p.spells, rng)), life_item()};
        t.goods = {unit_item(by_position(p.units_unlocked, rng))};
    }
    return true;
}

bool drago_buy(const ShopContext& ctx, const Possessions&, Rng& rng, Trade& t) {
    // The deck holds one of these cards for each missing hero, but each card draws freely among
    // all of them. Two cards can thus offer the same hero, which the duplicate score catches.
    const Codes missing = valid_units(utf8::encode(missing_hero_units(ctx)));
    if (missing.empty()) return false;
    const char32_t u = missing[uniform_index(missing.size(), rng)];
    t.goods = {unit_item(u)};
    t.price = {gold_item(buy_price(gold_price_of(u), ctx.unit_mod, ctx, rng))};
    return true;
}

bool drago_buy_rare(const ShopContext& ctx, const Possessions&, Rng& rng, Trade& t) {
    const Codes missing = valid_units(utf8::encode(missing_hero_units(ctx)));
    if (missing.empty()) return false;
    t.goods = {unit_item(missing[uniform_index(missing.size(), rng)])};
    t.price = {life_item(), life_item()};
    // Two lives are the least price; a third is asked two times out of three.
    if (chance(2.0 / 3.0, rng)) t.price.push_back(life_item());
    return true;
}

using KindFn = bool (*)(const ShopContext&, const Possessions&, Rng&, Trade&);

struct NamedKind {
    std::string_view name;
    KindFn make;
};

// Cards are matched to functions by these names, so a name used in shop_deck must stand here with
// the same spelling.
constexpr NamedKind kKinds[] = {
    {"zoloto_buy", zoloto_buy},
    {"buy_zoloto_for_any", buy_zoloto_for_any},
    {"unit_buy", unit_buy},
    {"unit_buy_rare", unit_buy_rare},
    {"unit_sell", unit_sell},
    {"unit_upgrade", unit_upgrade},
    {"spell_buy", spell_buy},
    {"spell_buy_rare", spell_buy_rare},
    {"spell_sell", spell_sell},
    {"tiles_buy", tiles_buy},
    {"tiles_swap", tiles_swap},
    {"tiles_sell", tiles_sell},
    {"mystery_swap", mystery_swap},
    {"drago_buy", drago_buy},
    {"drago_buy_rare", drago_buy_rare},
};

// An unknown name and a kind whose conditions fail both return false, and the caller cannot tell
// them apart.
bool make_trade_with(std::string_view kind, const ShopContext& ctx, const Possessions& p, Rng& rng,
                     Trade& out) {
    for (const NamedKind& k : kKinds) {
        if (k.name != kind) continue;
        Trade t;
        if (!k.make(ctx, p, rng, t)) return false;
        out = std::move(t);
        return true;
    }
    return false;
}

// These are the types shop_deck has cards for. A further trader needs an entry in both places,
// because create_shop_trades stops early for a type not named here.
bool is_trader(std::string_view type) {
    return type == "S" || type == "M" || type == "U" || type == "Y";
}

// The code of an item that names a kind; none for gold, experience and lives.
std::optional<std::string> kind_code(const std::vector<TradeItem>& items) {
    // Only the first item of a side is looked at, so the lives or tiles added behind a unit or
    // spell do not count towards duplicates.
    if (items.empty()) return std::nullopt;
    const TradeItem& i = items.front();
    if (i.type != trade_unit && i.type != trade_tile && i.type != trade_spell) return std::nullopt;
    const std::string* code = std::get_if<std::string>(&i.value);
    if (!code) return std::nullopt;
    return *code;
}

}  // namespace

bool shop_sells_lives(int hero, int lives) {
    return hero != kHeroAlma && lives <= 4;
}

// Acts 1, 2 and 3 give 200, 250 and 300.
double life_base_price(int act) {
    return 150.0 + 50.0 * act;
}

double traders_share_for(int act, int total_diffic) {
    return std::clamp(0.05 * act, 0.0, 0.15) + 0.2 * total_diffic;
}

ShopContext shop_context(const KatkaSave& k, const ShopLists& lists) {
    ShopContext c;
    c.units_inventory = utf8::encode(valid_units(k.units_inventory));
    c.start_unitpool = utf8::encode(valid_units(k.start_unitpool));
    c.units = c.units_inventory + c.start_unitpool;
    c.spells_inventory = utf8::encode(valid_spells(k.spells_inventory));
    c.spells_available = utf8::encode(valid_spells(k.spells_available));
    c.spells = c.spells_inventory + c.spells_available;
    // The order counts: trades that take neighbouring tiles pick a run from this joined string,
    // which may cross from the hand into the inventory.
    c.tiles =
        utf8::encode(valid_tiles(k.start_tilepool)) + utf8::encode(valid_tiles(k.tiles_inventory));
    c.zoloto_total = k.zoloto_total;
    c.hero = k.hero_active;
    c.act = std::clamp(k.campaign_diffic, 1, 3);
    c.lists = lists;
    c.lists.total_diffic = std::clamp(lists.total_diffic, 1, 3);
    // Taken from the held act and difficulty, so it has to follow both clamps. The margin then
    // runs from 0.25 to 0.75, and the factor 1 - share in the selling prices stays at 0.25 or
    // more.
    c.share = traders_share_for(c.act, c.lists.total_diffic);
    return c;
}

// In each deck the card that sells a life stands first, because create_shop_trades removes or
// deals it by position. A name listed several times is drawn more often and can give several
// offers.
ShopDeck shop_deck(std::string_view type, const ShopContext& ctx) {
    ShopDeck d;
    const int hero = ctx.hero;
    auto cards = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) d.cards.emplace_back(n);
    };
    // One card for each of hero 11's units not owned yet; none once he has all five.
    auto missing_drago = [&](const char* kind) {
        for (std::size_t i = 0, n = missing_hero_units(ctx).size(); i < n; ++i)
            d.cards.emplace_back(kind);
    };
    if (type == "M") {
        d.tile_mod = 1.2;
        if (hero == kHeroDwarf) {
            cards({"zoloto_buy", "tiles_swap", "tiles_swap", "unit_upgrade", "unit_upgrade",
                   "tiles_buy", "tiles_sell"});
            const int owned = static_cast<int>(utf8::length(ctx.spells));
            for (int i = 0; i < owned; ++i) d.cards.emplace_back("spell_sell");
            // Without spells the dwarf is dealt 4 trades, and with one or more 5; the other decks
            // keep the default of 6.
            d.to_deal = std::min(5, 4 + owned);
        } else if (hero == kHeroDrago) {
            cards({"zoloto_buy", "spell_buy", "spell_buy", "spell_buy", "spell_sell", "spell_sell",
                   "tiles_swap", "tiles_buy", "tiles_sell"});
        } else {
            cards({"zoloto_buy", "spell_buy", "spell_buy", "spell_buy", "spell_sell", "spell_sell",
                   "tiles_swap", "tiles_buy", "unit_upgrade", "tiles_sell"});
        }
    } else if (type == "U") {
        if (hero == kHeroDrago) {
            // Once all five heroes are owned this deck has only 5 cards, fewer than it may deal,
            // and the dealing simply ends when the cards run out.
            cards({"zoloto_buy", "tiles_swap", "tiles_sell", "tiles_swap", "tiles_sell"});
            missing_drago("drago_buy");
        } else {
            cards({"zoloto_buy", "unit_buy", "unit_buy", "unit_sell", "unit_buy", "unit_sell",
                   "unit_upgrade", "unit_upgrade", "unit_upgrade", "tiles_swap", "tiles_sell"});
        }
    } else if (type == "S") {
        d.unit_mod = 1.2;
        d.spell_mod = 1.2;
        if (hero == kHeroDrago) {
            cards(
                {"zoloto_buy", "spell_buy", "spell_sell", "tiles_swap", "tiles_buy", "tiles_sell"});
            missing_drago("drago_buy");
        } else {
            cards({"zoloto_buy", "unit_buy", "spell_buy", "unit_buy", "unit_sell", "spell_sell",
                   "tiles_swap", "unit_upgrade", "tiles_buy", "tiles_sell"});
        }
    } else if (type == "Y") {
        if (hero == kHeroDrago) {
            cards({"buy_zoloto_for_any", "spell_buy_rare", "spell_buy_rare", "tiles_swap"});
            missing_drago("drago_buy_rare");
        } else {
            cards({"buy_zoloto_for_any", "unit_buy_rare", "unit_buy_rare", "spell_buy_rare",
                   "spell_buy_rare", "mystery_swap", "mystery_swap", "tiles_swap"});
        }
    }
    return d;
}

// Prices use the modifiers already in ctx. shop_context leaves them at 1, so a caller who wants a
// trader's prices must first copy them from the deck.
bool make_trade(std::string_view kind, const ShopContext& ctx, Rng& rng, Trade& out) {
    return make_trade_with(kind, ctx, possessions(ctx), rng, out);
}

TradeItem draw_reroll_price(std::string_view type, const ShopContext& ctx, Rng& rng) {
    const int act = ctx.act;
    if (type == "Y") return {trade_expa, double(50 + 50 * act)};
    if (type == "S") {
        const Codes tiles = utf8::decode(ctx.tiles);
        // The emptiness test comes first, so a player without tiles pays gold and no random number
        // is used for the choice.
        if (!tiles.empty() && chance(0.5, rng)) return tile_item(by_position(tiles, rng));
        return gold_item(50 * act);
    }
    if (type == "M") {
        // Spells of up to act + 3 mana qualify, so 4 in act 1, and those in the inventory count
        // double. Half of the time one of them is asked, otherwise gold.
        const Codes cand = kept(
            repeated(utf8::decode(ctx.spells_inventory), 2) + utf8::decode(ctx.spells_available),
            [&](char32_t s) {
                const int m = spell_manacost_of(s);
                return m >= 0 && m <= act + 3;
            });
        if (!cand.empty() && chance(0.5, rng)) return spell_item(by_position(cand, rng));
        return gold_item(100 * act);
    }
    if (type == "U" && ctx.hero != kHeroDrago) {
        // Only cheap units are asked for, worth up to 125 gold in act 1, with the inventory
        // counting double. Hero 11 skips this branch and pays gold.
        const Codes cand =
            kept(repeated(utf8::decode(ctx.units_inventory), 2) + utf8::decode(ctx.start_unitpool),
                 [&](char32_t u) {
                     const double g = gold_price_of(u);
                     return g >= 0 && g <= 100 + 25 * act;
                 });
        if (!cand.empty() && chance(0.5, rng)) return unit_item(by_position(cand, rng));
    }
    return gold_item(100 * act);
}

int trades_duplicate_score(const std::vector<Trade>& trades) {
    int score = 0;
    for (std::size_t i = 0; i < trades.size(); ++i) {
        // Starting at i + 1 counts each pair once. Three trades that all ask for the same spell
        // make three pairs and score 3.
        for (std::size_t j = i + 1; j < trades.size(); ++j) {
            const auto gi = kind_code(trades[i].goods), gj = kind_code(trades[j].goods);
            if (gi && gj && *gi == *gj) score += 2;
            const auto pi = kind_code(trades[i].price), pj = kind_code(trades[j].price);
            if (pi && pj && *pi == *pj) score += 1;
        }
    }
    return score;
}

double create_shop_trades(KatkaSave& k, const ShopLists& lists, std::string_view type, Rng& rng) {
    ShopContext ctx = shop_context(k, lists);
    // Emptied before the type is checked, so a type that is no trader clears the old offers but
    // leaves the reroll price as it was.
    k.trades.clear();
    if (!is_trader(type)) return ctx.share;

    const ShopDeck deck = shop_deck(type, ctx);
    // The modifiers must be in ctx before the first trade is priced, since the price forms read
    // them from there.
    ctx.unit_mod = deck.unit_mod;
    ctx.spell_mod = deck.spell_mod;
    ctx.tile_mod = deck.tile_mod;
    // Drawn once, ahead of the trades, so dealing again because of duplicates does not change it.
    k.reroll_price = draw_reroll_price(type, ctx, rng);

    const Possessions p = possessions(ctx);
    const bool no_lives_for_sale = !shop_sells_lives(ctx.hero, ctx.zoloto_total);
    // With one life left the shop leads with the life it sells.
    const bool life_first = ctx.zoloto_total < 2 && ctx.hero != kHeroAlma;
    std::vector<Trade> trades;
    // Up to 20 deals are tried, each from a full copy of the deck. If none scores below 2, the
    // last one is kept with its duplicates.
    for (int attempt = 0; attempt < 20; ++attempt) {
        trades.clear();
        std::vector<std::string> cards = deck.cards;
        if (no_lives_for_sale && !cards.empty()) cards.erase(cards.begin());
        while (static_cast<int>(trades.size()) < deck.to_deal && !cards.empty()) {
            // Index 0 is used until a first trade succeeds. If the mystery trader's life card
            // fails for lack of tiles, the next card in deck order is tried.
            const std::size_t at =
                trades.empty() && life_first ? 0 : uniform_index(cards.size(), rng);
            // The name is copied because the erase below would otherwise leave it referring to a
            // moved or removed element.
            const std::string kind = cards[at];
            cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(at));
            Trade t;
            // A card that cannot be made is spent all the same, so a shop may end with fewer
            // offers than to_deal.
            if (make_trade_with(kind, ctx, p, rng, t)) trades.push_back(std::move(t));
        }
        // One pair asking for the same item scores 1 and is accepted; one pair offering the same
        // item scores 2 and causes another deal.
        if (trades_duplicate_score(trades) < 2) break;
    }
    k.trades = std::move(trades);
    return ctx.share;
}

void create_shop_trades(std::string_view type) {
    KatkaSave& k = katka();
    const GlobalSave& g = global_progress();
    Constants& c = constants();
    ShopLists lists;
    // A hero number outside the slots leaves both unlock lists empty. unit_buy then makes no
    // trade, while spell_buy falls back on the whole catalogue.
    if (k.hero_active >= 0 && k.hero_active < hero_slots) {
        lists.units_unlocked = g.units_unlocked[static_cast<std::size_t>(k.hero_active)];
        lists.spells_unlocked = g.spells_unlocked[static_cast<std::size_t>(k.hero_active)];
    }
    lists.units_all_unlockable = c.units_all_unlockable;
    lists.spells_all_unlockable = c.spells_all_unlockable;
    lists.total_diffic = g.total_diffic;
    lists.randomizer = c.traders_randomizer;
    c.traders_share = create_shop_trades(k, lists, type, rng_rules());
}

}  // namespace kv
