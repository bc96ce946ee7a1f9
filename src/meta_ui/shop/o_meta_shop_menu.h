#pragma once
// The shop screen o_meta_shop_menu: the offers of the shop node the player stands at, one row
// per offer (what the player gives on the left, what the player receives on the right), a buy
// button per row and the reroll button with its price. A purchase happens on the button's
// press, a reroll on the release of its button: a reroll deals every offer anew, so it waits
// until the player lets go over it.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/instance.h"
#include "shell/saves/records.h"

namespace kv {

struct KatkaSave;

// ---- the rules of a purchase, on the run as given

// Whether the run owns enough to pay a price: a reroll price, or the price items of an offer.
// `dont_have` gets one flag per price item (the shortage marks); `payable` is false also for
// an item the shop cannot take at all (an unknown class or code), which gets no mark. A convoy
// life is never the last one: paying n lives needs n + 1.
struct ShopPriceCheck {
    bool payable = true;
    std::vector<int> dont_have;
};
ShopPriceCheck shop_check_price(const KatkaSave& k, const std::vector<TradeItem>& price);
ShopPriceCheck shop_check_reroll(const KatkaSave& k, const TradeItem& price);

// Whether the goods of an offer can all be received (a known class and kind).
bool shop_goods_valid(const std::vector<TradeItem>& goods);

// An offer that is open, payable and whose goods can be received.
bool shop_offer_buyable(const KatkaSave& k, const Trade& t);

// One price item paid (the inventory before the hand) and one goods item received (the hand
// while it is below its limit, else the inventory; gold and experience raise the run's
// tallies).
void shop_pay(KatkaSave& k, const TradeItem& item);
void shop_receive(KatkaSave& k, const TradeItem& item);

// Buys offer `trade_num` of k.trades: paid, received, marked done. False, and nothing
// changed, when the offer is not there or not buyable.
bool shop_buy(KatkaSave& k, std::size_t trade_num);
// Every offer is done (false without offers).
bool shop_all_done(const KatkaSave& k);

// The type of the node the player stands at ("" when that is no node of the road map).
std::string shop_node_type(const KatkaSave& k);

// The whole purchase as the buy button makes it on the program-wide run: bought, the screen's
// rebuild asked for (end of frame), the run and the settings saved, the achievement for a
// cleared shop. False when the offer could not be bought.
bool meta_shop_purchase(std::size_t trade_num);
// The reroll: its price paid, new offers dealt at the node's trader, the rebuild asked for,
// the saves. False (nothing paid) when the price cannot be paid.
bool meta_shop_reroll();

// Rebuilds the shop's buttons and icons from the run; nothing without a shop screen.
void meta_shop_rebuild();

// Where the rows stand: the buy button of offer i of n, around the canvas's centre height cy.
double shop_row_spacing(std::size_t n);
double shop_row_y(double cy, std::size_t i, std::size_t n);
// The least gap between two rows' icons at rest, in units of the menu canvas.
inline constexpr double kShopRowGap = 12;

// ---- objects

class o_meta_shop_buybutton : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;

    std::size_t trade_num = 0;
    int ready_to_buy = 0;
    int done = 0;
    int mouse_over = 0;
    double scale = 1;

    bool covers(double px, double py) const;
};

class o_meta_shop_rerollbutton : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void dump_fields(DumpFields& out) const override;

    int ready_to_buy = 0;
    int mouse_over = 0;
    double scale = 1;

    bool covers(double px, double py) const;
};

class o_meta_shop_menu : public Instance {
  public:
    void on_create() override;
    void on_step() override;
    void on_alarm(int which) override;
    void on_draw() override;
    void on_destroy() override;
    void dump_fields(DumpFields& out) const override;

    std::vector<InstanceId> trades;  // the buy buttons, in offer order
    InstanceId reroll;
    std::string picture;  // the trader's portrait, "" for none
    int fr = 2;
    int bought = 0;
    // A purchase or a reroll asks for a rebuild; it runs at the end of the frame, so that the
    // button that asked is not removed while its own update runs.
    bool rebuild_requested = false;
    void on_end_step() override;
};

}  // namespace kv
