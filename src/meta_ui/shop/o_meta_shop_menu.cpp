/*
 * Runs the shop as plain rules on a KatkaSave and shows them as a screen of buttons and icons. The
 * rule functions check a price, pay it and hand over the goods; meta_shop_purchase and
 * meta_shop_reroll apply them to the program-wide run, then save. A button's on_step calls one of
 * these two, which sets rebuild_requested on the shop screen, and the screen's on_end_step then
 * has meta_shop_rebuild replace the buttons and icons with ones that match the changed run. The
 * screen keeps no copy of the offers: layout, marks and labels are worked out from the run.
 */
#include "meta_ui/shop/o_meta_shop_menu.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "campaign/campaign_map.h"
#include "campaign/shop_trades.h"
#include "meta_ui/meta_art.h"
#include "meta_ui/meta_common.h"
#include "meta_ui/o_meta_dummy.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/report/art.h"
#include "platform/engine/dump_fields.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "platform/video/draw.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/rules_bridge.h"
#include "shell/saves/katka.h"
#include "shell/shell_links.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"
#include "shell/text/fonts_choice.h"

namespace kv {

namespace {

constexpr Colour kGold{255, 225, 0};
constexpr Colour kGrey{128, 128, 128};

// Art units of the buttons (report_art).
constexpr double kBuyR = kShopBuyArt / 2.0;

// Both callers come here after the run has been changed and the rebuild asked for, so the finished
// trade is what gets saved. The run goes first, then the flag that a save exists, then the
// settings.
void save_after_trade() {
    save_run_now();
    shared_values().katka_save_exists = 1;
    shell_links().save_settings();
}

// Null when the item holds something other than text. The pointer leads into the item itself, so
// it is good only while that item lives and keeps its value.
const std::string* code_of(const TradeItem& i) {
    return std::get_if<std::string>(&i.value);
}

// An amount as the shop counts it: a whole number, never below 0.
int amount_of(const TradeItem& i) {
    const double* v = std::get_if<double>(&i.value);
    // Text, NaN and infinity count as 0. The clamp keeps the cast to int in range: 2.5 gives 3, -4
    // gives 0 and 5e12 gives 1000000000.
    if (!v || !std::isfinite(*v)) return 0;
    return static_cast<int>(std::clamp(std::round(*v), 0.0, 1e9));
}

// The classes whose items are codes kept in a hand and an inventory. Callers of pools_of test this
// first, because pools_of takes any class it does not know for spells.
bool is_kind(int type) {
    return type == trade_unit || type == trade_tile || type == trade_spell;
}

// A single code that names a kind of the item's class.
bool names_kind(const TradeItem& i) {
    const std::string* c = code_of(i);
    // Length is counted in characters, not bytes, so a code outside ASCII still passes as one. The
    // pools are strings of such codes set side by side, which is why a longer text cannot name a
    // single item.
    if (!c || utf8::length(*c) != 1) return false;
    if (i.type == trade_unit) return unit_type(*c).has_value();
    if (i.type == trade_tile) return tile_type(*c).has_value();
    if (i.type == trade_spell) return spell_type(*c).has_value();
    return false;
}

bool is_amount(const TradeItem& i) {
    // Gold or experience given as text fails here, although amount_of would read it as 0. The
    // price check then refuses it instead of treating it as free.
    return (i.type == trade_gold || i.type == trade_expa) &&
           std::holds_alternative<double>(i.value);
}

// The hand and the inventory of one class.
struct Pools {
    // Both point into the save that was passed to pools_of, so writing through them changes the
    // run directly.
    std::string* hand;
    std::string* inventory;
    int limit;
};
Pools pools_of(KatkaSave& k, int type) {
    if (type == trade_unit) return {&k.start_unitpool, &k.units_inventory, k.unitpool_limit};
    if (type == trade_tile) return {&k.start_tilepool, &k.tiles_inventory, k.tiles_limit};
    return {&k.spells_available, &k.spells_inventory, k.spells_limit};
}

std::size_t owned(const KatkaSave& k, int type, const std::string& code) {
    // The cast lets one pools_of serve readers and writers alike; this function only counts
    // through the pointers and leaves the save as it was.
    Pools p = pools_of(const_cast<KatkaSave&>(k), type);
    return utf8::count(*p.hand, code) + utf8::count(*p.inventory, code);
}

// Removes the first occurrence of `code`; false when there is none.
bool take_one(std::string& s, const std::string& code) {
    const std::size_t at = utf8::find(s, code);
    if (at == utf8::npos) return false;
    s = utf8::erase(s, at);
    return true;
}

o_meta_shop_menu* shop_screen() {
    // Null without an engine or without an open shop. Purchase and reroll test for that, so the
    // trade itself goes through even when there is no screen to refresh.
    Engine* e = engine_ptr();
    return e ? e->scene().first<o_meta_shop_menu>() : nullptr;
}

MenuArea canvas() {
    MenuArea a = menu_area();
    // A menu area without a size would put the rows around a zero centre and scale the portrait to
    // nothing, so a full 1920 by 1080 canvas stands in for it.
    if (a.w <= 0 || a.h <= 0) a = MenuArea{1920, 1080, 0};
    return a;
}

FontId thick_font() {
    return font_find(plain_font_name(program_fonts().choice().main_thick));
}

// An item icon of the shop: price or goods of an offer, or the reroll's price.
void make_icon(Scene& sc, const TradeItem& item, double x, double y, InstanceId button, int done,
               int dont_have, bool reroll_price, double row_room = 0) {
    // The kind is looked up from the code here and then moved into the icon. A code that names
    // nothing leaves all three empty, and the icon is still created with its class and amount.
    std::optional<Unit> u;
    std::optional<Tile> t;
    std::optional<Spell> s;
    const std::string* c = code_of(item);
    if (c && item.type == trade_unit) u = unit_type(*c);
    if (c && item.type == trade_tile) t = tile_type(*c);
    if (c && item.type == trade_spell) s = spell_type(*c);
    o_meta_dummy* d = sc.create<o_meta_dummy>("meta_screen", x, y, [&](o_meta_dummy& o) {
        o.item_class = item.type;
        o.unit = std::move(u);
        o.tile = std::move(t);
        o.spell = std::move(s);
        o.amount = amount_of(item);
        o.enemy = 0;
        // Ties the icon to the button it belongs to: the offer's buy button, or the reroll button
        // for the reroll price.
        o.trade = button;
        o.trade_done = done;
        o.dont_have = dont_have;
        o.depth = -10;
        o.row_room = row_room;
    });
    if (reroll_price) d->reroll_button = 1;
}

}  // namespace

// ---- rules

ShopPriceCheck shop_check_price(const KatkaSave& k, const std::vector<TradeItem>& price) {
    // Works in two passes: the first adds up lives, gold and experience over the whole price, the
    // second judges each item against those sums. With 50 gold and a price of 30 and 30 gold the
    // sum is 60, so both items are marked. An empty price is payable.
    ShopPriceCheck out;
    // The flags run parallel to the price, so the index of a price item is also the index of its
    // mark; meta_shop_rebuild relies on that.
    out.dont_have.assign(price.size(), 0);
    int lives = 0, gold = 0, expa = 0;
    for (const TradeItem& p : price) {
        if (p.type == trade_life) ++lives;
        if (p.type == trade_gold) gold += amount_of(p);
        if (p.type == trade_expa) expa += amount_of(p);
    }
    for (std::size_t i = 0; i < price.size(); ++i) {
        const TradeItem& p = price[i];
        bool short_of = false;
        if (is_kind(p.type) && names_kind(p)) {
            const std::string& code = *code_of(p);
            // Counts how often the same code of the same class occurs in this price. If a price
            // asks for one unit twice and the run owns one, 1 < 2 marks both items.
            std::size_t asked = 0;
            for (const TradeItem& q : price)
                if (q.type == p.type && code_of(q) && *code_of(q) == code) ++asked;
            short_of = owned(k, p.type, code) < asked;
        } else if (is_amount(p)) {
            // Two amounts of one class in one offer are paid together.
            short_of = p.type == trade_gold ? k.money < gold : k.expa < expa;
        } else if (p.type == trade_life) {
            // Two lives asked from a run with 2 give 2 < 3, which is short; with 3 the price can
            // be paid and one life stays.
            short_of = k.zoloto_total < lives + 1;
        } else {
            out.payable = false;  // nothing the shop can take: no mark
            continue;
        }
        if (short_of) {
            out.dont_have[i] = 1;
            out.payable = false;
        }
    }
    return out;
}

ShopPriceCheck shop_check_reroll(const KatkaSave& k, const TradeItem& price) {
    // Goes through the same rules as an offer's price, as a list of one, so the result holds
    // exactly one flag.
    return shop_check_price(k, std::vector<TradeItem>{price});
}

bool shop_goods_valid(const std::vector<TradeItem>& goods) {
    for (const TradeItem& g : goods) {
        // Units, tiles and spells need a code that the rules know; anything else must be a numeric
        // gold or experience amount, or a life. An empty list passes.
        if (is_kind(g.type) ? !names_kind(g) : !(is_amount(g) || g.type == trade_life))
            return false;
    }
    return true;
}

bool shop_offer_buyable(const KatkaSave& k, const Trade& t) {
    return t.done == 0 && shop_check_price(k, t.price).payable && shop_goods_valid(t.goods);
}

// Makes no check of its own, so the whole price has to pass shop_check_price beforehand. Amounts
// are read through amount_of just as in the check, so what is taken equals what was tested.
void shop_pay(KatkaSave& k, const TradeItem& item) {
    if (item.type == trade_expa) {
        k.expa -= amount_of(item);
    } else if (item.type == trade_gold) {
        k.money -= amount_of(item);
    } else if (item.type == trade_life) {
        k.zoloto_total -= 1;
    } else if (is_kind(item.type) && code_of(item)) {
        Pools p = pools_of(k, item.type);
        // The hand loses a copy only when the inventory has none. With hand "AB" and inventory
        // "A", paying "A" empties the inventory and leaves the hand at "AB".
        if (!take_one(*p.inventory, *code_of(item))) take_one(*p.hand, *code_of(item));
    }
}

void shop_receive(KatkaSave& k, const TradeItem& item) {
    if (item.type == trade_expa) {
        k.expa += amount_of(item);
        // The tallies count what was earned: they rise here together with the balance, and
        // shop_pay does not lower them.
        k.quests_this_katka_earned_xp += amount_of(item);
    } else if (item.type == trade_gold) {
        k.money += amount_of(item);
        k.quests_this_katka_earned_gold += amount_of(item);
    } else if (item.type == trade_life) {
        k.zoloto_total += 1;
    } else if (is_kind(item.type) && code_of(item)) {
        Pools p = pools_of(k, item.type);
        // The limit is looked at for every item, so the second of two can go to the inventory.
        if (static_cast<int>(utf8::length(*p.hand)) < p.limit)
            *p.hand += *code_of(item);
        else
            *p.inventory += *code_of(item);
    }
}

bool shop_buy(KatkaSave& k, std::size_t trade_num) {
    if (trade_num >= k.trades.size()) return false;
    // A copy: the offer's lists stay as they were while the run changes.
    const Trade t = k.trades[trade_num];
    // The last check before the run is touched. Paying and receiving cannot stop halfway, so a
    // refused offer leaves the run unchanged.
    if (!shop_offer_buyable(k, t)) return false;
    // The price is paid in full before anything is received. If a full hand gives up a unit, its
    // place is free again and a received unit can take it.
    for (const TradeItem& p : t.price) shop_pay(k, p);
    for (const TradeItem& g : t.goods) shop_receive(k, g);
    // Marked in the run, not in the copy: this is what closes the offer for later calls and what
    // shop_all_done reads.
    k.trades[trade_num].done = 1;
    return true;
}

bool shop_all_done(const KatkaSave& k) {
    // all_of is true for an empty range, so a shop without offers would otherwise count as
    // cleared.
    if (k.trades.empty()) return false;
    return std::all_of(k.trades.begin(), k.trades.end(),
                       [](const Trade& t) { return t.done != 0; });
}

std::string shop_node_type(const KatkaSave& k) {
    // The sign is tested first, so the cast to an unsigned index sees only numbers from 0 up.
    if (k.mission_id_from < 0 || static_cast<std::size_t>(k.mission_id_from) >= k.campaign.size())
        return "";
    return k.campaign[static_cast<std::size_t>(k.mission_id_from)].mission.mission_type;
}

bool meta_shop_purchase(std::size_t trade_num) {
    KatkaSave& k = katka();
    if (!shop_buy(k, trade_num)) return false;
    if (o_meta_shop_menu* m = shop_screen()) {
        // Makes the portrait greet again in o_meta_shop_menu::on_step. A reroll leaves this flag
        // alone.
        m->bought = 1;
        m->rebuild_requested = true;
    }
    play_sound(sound_ids().snd_buy);
    play_sound(sound_ids().snd_click);
    save_after_trade();
    // Asked after the offer has been marked done, so the purchase that closes the last open offer
    // is the one that unlocks it.
    if (shop_all_done(k)) unlock_achievement("ach_treat_youself");
    return true;
}

bool meta_shop_reroll() {
    KatkaSave& k = katka();
    // A copy, so the price that was checked is the price that is paid, whatever the run goes
    // through meanwhile.
    const TradeItem price = k.reroll_price;
    if (!shop_check_reroll(k, price).payable) return false;
    play_sound(sound_ids().snd_buy);
    // Paid before the new offers are dealt, and nothing is dealt when the check above fails.
    shop_pay(k, price);
    create_shop_trades(shop_node_type(k));
    if (o_meta_shop_menu* m = shop_screen()) m->rebuild_requested = true;
    save_after_trade();
    return true;
}

double shop_row_spacing(std::size_t n) {
    // Up to three offers share the 800 units as three rows of about 267 each, and five offers get
    // 160 each. The lower bound of 3 also keeps an empty shop from dividing by zero.
    return 800.0 / static_cast<double>(std::max<std::size_t>(3, n));
}

double shop_row_y(double cy, std::size_t i, std::size_t n) {
    const double rows = static_cast<double>(std::max<std::size_t>(3, n));
    // From three offers on, the last row stands at cy + 400 and further rows push the first one
    // up: with n = 3 the rows are at about cy - 133, cy + 133 and cy + 400, with n = 5 the first
    // is at cy - 240.
    return cy + shop_row_spacing(n) * (static_cast<double>(i) + 1 - rows / 2);
}

void meta_shop_rebuild() {
    o_meta_shop_menu* m = shop_screen();
    if (!m || !m->scene()) return;
    Scene& sc = *m->scene();
    m->rebuild_requested = false;
    // Clears by type across the scene, not by owner. The old icons and buttons have to go before
    // the new ones are created, or these calls would remove the new ones too.
    sc.destroy_all<o_meta_dummy>();
    sc.destroy_all<o_meta_shop_buybutton>();
    sc.destroy_all<o_meta_shop_rerollbutton>();
    const KatkaSave& k = katka();
    const MenuArea a = canvas();
    const double cx = a.w / 2, cy = a.y0 + a.h / 2;

    // The reroll button at the right, its price below it.
    const ShopPriceCheck rc = shop_check_reroll(k, k.reroll_price);
    const double rx = a.w - 260, ry = cy + 40;
    o_meta_shop_rerollbutton* r = sc.create<o_meta_shop_rerollbutton>(
        "meta_screen", rx, ry,
        [&](o_meta_shop_rerollbutton& b) { b.ready_to_buy = rc.payable ? 1 : 0; });
    m->reroll = r->id();
    // A reroll has no finished state, so done is passed as 0. The last argument marks this icon as
    // the reroll's price, and no row room is given.
    make_icon(sc, k.reroll_price, rx, ry + 150, r->id(), 0,
              rc.dont_have.empty() ? 0 : rc.dont_have[0], true);

    // The ids kept here name the buttons destroyed above; the loop fills the list again in offer
    // order.
    m->trades.clear();
    const std::size_t n = k.trades.size();
    // Each offer keeps to its own row, with a gap to the next.
    const double room = shop_row_spacing(n) / 2 - kShopRowGap / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const Trade& t = k.trades[i];
        const double y = shop_row_y(cy, i, n);
        const ShopPriceCheck pc = shop_check_price(k, t.price);
        o_meta_shop_buybutton* b =
            sc.create<o_meta_shop_buybutton>("meta_screen", cx, y, [&](o_meta_shop_buybutton& o) {
                o.trade_num = i;
                o.done = t.done;
                // The same test as shop_offer_buyable, written out because the price check is
                // needed anyway for the marks on the icons below.
                o.ready_to_buy = t.done == 0 && pc.payable && shop_goods_valid(t.goods) ? 1 : 0;
            });
        m->trades.push_back(b->id());
        // Price items run outward to the left of the button, at cx - 120, cx - 250 and so on. The
        // goods mirror them on the right and carry no shortage mark.
        for (std::size_t j = 0; j < t.price.size(); ++j)
            make_icon(sc, t.price[j], cx - 120 - 130 * static_cast<double>(j), y, b->id(), t.done,
                      pc.dont_have[j], false, room);
        for (std::size_t j = 0; j < t.goods.size(); ++j)
            make_icon(sc, t.goods[j], cx + 120 + 130 * static_cast<double>(j), y, b->id(), t.done,
                      0, false, room);
    }
}

// ---- the buy button

void o_meta_shop_buybutton::on_create() {
    report_art_register();
    // Starts at its resting size. A rebuild replaces the button, and from any other size the
    // easing in on_step would play again after each trade.
    scale = ready_to_buy ? 1.25 : 1;
}

bool o_meta_shop_buybutton::covers(double px, double py) const {
    // The 0.5 is the factor on_draw scales the art by, so the clickable circle grows and shrinks
    // with the picture. Change both together.
    const double r = kBuyR * 0.5 * scale;
    return (px - x) * (px - x) + (py - y) * (py - y) <= r * r;
}

void o_meta_shop_buybutton::on_step() {
    Input* in = input_now();
    const int was = mouse_over;
    // A details card shown over the button takes the pointer.
    mouse_over = in && covers(in->mouse_x(), in->mouse_y()) &&
                         !(scene() && details_card_at(*scene(), in->mouse_x(), in->mouse_y()))
                     ? 1
                     : 0;
    // Sounds on the step the pointer arrives, not on each step it stays.
    if (mouse_over && !was && ready_to_buy) play_hover_sound();
    const double goal = ready_to_buy ? 1.25 : 1;
    // Covers 30 percent of the remaining way per step: from 1.25 toward 1 it goes 1.175, 1.1225
    // and so on.
    scale += (goal - scale) * 0.3;
    // Bought on the press: the player sees the goods arrive at once. The offer's number is
    // read before the purchase asks for the rebuild that replaces this button.
    if (in && mouse_over && ready_to_buy && in->mouse_pressed(MouseButton::left)) {
        const std::size_t n = trade_num;
        // The button lives on until the rebuild at the end of the frame; clearing the flag turns
        // it grey and deaf to presses until then.
        if (meta_shop_purchase(n)) ready_to_buy = 0;
    }
}

void o_meta_shop_buybutton::on_draw() {
    if (!visible || !draw_active()) return;
    const double s = 0.5 * scale;
    const Colour tint = ready_to_buy ? c_white : kGrey;
    draw_sprite_ext("s_shop_buy_button", 0, x, y, s, s, 0, tint, 1);
    // On hover the second frame alone grows by 12 percent and turns gold, while the base beneath
    // it keeps its size.
    draw_sprite_ext("s_shop_buy_button", 1, x, y, s * (mouse_over && ready_to_buy ? 1.12 : 1),
                    s * (mouse_over && ready_to_buy ? 1.12 : 1), 0,
                    mouse_over && ready_to_buy ? kGold : tint, 1);
    if (done) draw_sprite_ext("s_success_mark", 0, x + 30, y + 30, 0.6, 0.6, 0, c_white, 1);
}

void o_meta_shop_buybutton::dump_fields(DumpFields& out) const {
    out.add("trade_num", static_cast<long long>(trade_num));
    out.add("ready_to_buy", ready_to_buy);
    out.add("done", done);
}

// ---- the reroll button

void o_meta_shop_rerollbutton::on_create() {
    report_art_register();
    scale = ready_to_buy ? 1 : 0.8;
}

bool o_meta_shop_rerollbutton::covers(double px, double py) const {
    // A box this time, with the 0.8 that on_draw uses. It grows with the hover scale, so a pointer
    // that just reached the edge stays inside.
    const double hw = kRerollArtW / 2.0 * 0.8 * scale, hh = kRerollArtH / 2.0 * 0.8 * scale;
    return std::abs(px - x) <= hw && std::abs(py - y) <= hh;
}

void o_meta_shop_rerollbutton::on_step() {
    Input* in = input_now();
    const int was = mouse_over;
    // A details card shown over the button takes the pointer.
    mouse_over = in && covers(in->mouse_x(), in->mouse_y()) &&
                         !(scene() && details_card_at(*scene(), in->mouse_x(), in->mouse_y()))
                     ? 1
                     : 0;
    if (mouse_over && !was && ready_to_buy) play_hover_sound();
    // Three resting sizes: 0.8 when the price cannot be paid, 1 when it can, 1.05 under the
    // pointer.
    const double goal = !ready_to_buy ? 0.8 : (mouse_over ? 1.05 : 1);
    scale += (goal - scale) * 0.3;
    // Every offer is dealt anew: only a release over the button rerolls, so a press that
    // slides off takes it back.
    if (in && mouse_over && ready_to_buy && in->mouse_released(MouseButton::left)) {
        if (meta_shop_reroll()) ready_to_buy = 0;
    }
}

void o_meta_shop_rerollbutton::on_draw() {
    if (!visible || !draw_active()) return;
    const double s = 0.8 * scale;
    const Colour tint = ready_to_buy ? c_white : kGrey;
    draw_sprite_ext("s_shop_reroll_button", 0, x, y, s, s, 0, tint, 1);
    draw_sprite_ext("s_shop_reroll_button", 1, x, y, s, s, 0,
                    mouse_over && ready_to_buy ? kGold : tint, 1);
    const FontId old = draw_get_font();
    draw_set_font(thick_font());
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    const std::string t = Text("REROLL");
    // The label takes at most 60 percent of the button's drawn width and is never larger than 1.2.
    // The width is held at 1 or more so that an empty text does not divide by zero.
    const double ts = std::min(1.2, kRerollArtW * s * 0.6 / std::max(1.0, string_width(t)));
    draw_set_colour(ready_to_buy ? (mouse_over ? kGold : c_white) : kGrey);
    draw_text_transformed(x, y + 34 * s, t, ts, ts, 0);
    // Colour, alignment and font are shared drawing state, so they are put back for whatever draws
    // next.
    draw_set_colour(c_white);
    draw_set_halign(fa_left);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_shop_rerollbutton::dump_fields(DumpFields& out) const {
    out.add("ready_to_buy", ready_to_buy);
    const TradeItem& p = katka().reroll_price;
    out.add("price_class", p.type);
    const std::string* code = code_of(p);
    out.add("price", code ? *code : std::to_string(amount_of(p)));
}

// ---- the screen

void o_meta_shop_menu::on_create() {
    meta_art_register();
    report_art_register();
    const std::string type = shop_node_type(katka());
    // The node's type picks the portrait. Any other type leaves the name empty, and on_draw then
    // skips the picture.
    if (type == "S") picture = "s_Merchant_idle";
    if (type == "M") picture = "s_MoonPriestess_idle";
    if (type == "U") picture = "s_Blacksmith_idle";
    if (type == "Y") picture = "s_MysteryTrader_idle";
    // Frame 2 is where the greeting begins; the alarm moves it on from there. Frames 0 and 1
    // belong to the idle portrait.
    fr = 2;
    alarm[0] = 3;
    meta_shop_rebuild();
}

void o_meta_shop_menu::on_alarm(int which) {
    if (which != 0) return;
    // Cleared whenever the alarm fires, so a purchase made while the greeting is running does not
    // start it over.
    bought = 0;
    // The portrait's greeting: a bow that grows and settles over a few frames.
    if (fr < kTraderGreetFrames) {
        ++fr;
        alarm[0] = 5;
    }
}

void o_meta_shop_menu::on_step() {
    // A negative alarm means the greeting is over. Each idle step then draws a number, and about
    // one in a hundred shows the blink frame for that step.
    if (alarm[0] < 0) fr = rng_draw().random01() < 0.01 ? 1 : 0;  // a blink now and then
    if (bought && alarm[0] < 0) {
        fr = 2;
        alarm[0] = 1;
    }
}

void o_meta_shop_menu::on_end_step() {
    // However many trades asked during the frame, one rebuild answers them, since
    // meta_shop_rebuild clears the flag.
    if (rebuild_requested) meta_shop_rebuild();
}

void o_meta_shop_menu::on_draw() {
    if (!draw_active()) return;
    const MenuArea a = canvas();
    const KatkaSave& k = katka();
    const std::size_t n = k.trades.size();
    const double cx = a.w / 2, cy = a.y0 + a.h / 2;
    if (!picture.empty()) {
        const double s = a.h / 250 * 0.5;
        // The greeting: a nod that eases out over the portrait's frames; a blink squints.
        const double greet = fr >= 2 && fr < kTraderGreetFrames
                                 ? std::sin(3.14159 * (fr - 2) / (kTraderGreetFrames - 2)) * 0.06
                                 : 0;
        // Only the height changes. At the middle of the greeting the sine is 1 and greet is 0.06,
        // so on a canvas 1080 high the height scale drops from 2.16 to about 2.03.
        const double sy = s * (1 - greet) * (fr == 1 ? 0.985 : 1);
        draw_sprite_ext(picture, 0, 230, a.y0 + a.h - 40, s, sy, 2, c_white, 1);
    }
    // The title and both column headings hang from the first row, so they move up with it as the
    // number of offers grows.
    const double first = shop_row_y(cy, 0, n);
    const FontId old = draw_get_font();
    draw_set_font(thick_font());
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    const std::string title = mission_types(shop_node_type(k));
    // The black copy, 3 units to the right and down, is the shadow and has to be drawn before the
    // gold text.
    draw_set_colour(c_black);
    draw_text_transformed(cx + 3, first - 135 + 3, title, 1.6, 1.6, 0);
    draw_set_colour(kGold);
    draw_text_transformed(cx, first - 135, title, 1.6, 1.6, 0);
    draw_set_colour(c_white);
    // The headings are aligned toward the middle: one ends 80 units left of the buttons' centre,
    // the other starts 80 units right of it.
    draw_set_halign(fa_right);
    draw_text_transformed(cx - 80, first - 80, Text("you_give"), 0.9, 0.9, 0);
    draw_set_halign(fa_left);
    draw_text_transformed(cx + 80, first - 80, Text("you_receive"), 0.9, 0.9, 0);
    draw_set_valign(fa_top);
    draw_set_font(old);
}

void o_meta_shop_menu::on_destroy() {
    Scene* sc = scene();
    if (!sc) return;
    // The icons and buttons belong to the scene, not to this object, so they would outlive the
    // screen if they were not removed here.
    sc->destroy_all<o_meta_dummy>();
    sc->destroy_all<o_meta_shop_buybutton>();
    sc->destroy_all<o_meta_shop_rerollbutton>();
}

void o_meta_shop_menu::dump_fields(DumpFields& out) const {
    out.add("picture", picture);
    out.add("trades", static_cast<long long>(trades.size()));
    out.add("bought", bought);
    const KatkaSave& k = katka();
    out.add("money", k.money);
    out.add("expa", k.expa);
    out.add("zoloto_total", k.zoloto_total);
    // Everything the run owns of units, tiles and spells, for checks from outside.
    out.add("owned", static_cast<long long>(
                         utf8::length(k.start_unitpool) + utf8::length(k.units_inventory) +
                         utf8::length(k.start_tilepool) + utf8::length(k.tiles_inventory) +
                         utf8::length(k.spells_available) + utf8::length(k.spells_inventory)));
}

}  // namespace kv
