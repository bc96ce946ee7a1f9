/*
 * Checks the decisions of the automatic player of a whole campaign run: which node to go to, what
 * to buy, how to arrange the hands, and how a node's battle is started. Most tests fill in a run
 * save by hand, call one decision function with a policy name and compare the save afterwards. The
 * "greedy" and "search" policies act, while "end-turn" takes the first reachable node and
 * otherwise leaves the run alone, which serves as the control. Many decisions take a callback that
 * saves the run, and the tests count its calls. The last two tests use the real shop reroll and a
 * headless engine, so they point the save area at a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "battle/controller/battle_setup.h"
#include "battle/controller/o_game.h"
#include "battle_ui/fixtures/game_run.h"
#include "campaign/campaign_fixture.h"
#include "campaign/shop_trades.h"
#include "meta_ui/shop/o_meta_shop_menu.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "rules/kinds/unit_kinds.h"
#include "tools/run_player_lib.h"

namespace kv {
namespace {

// The links are indices of earlier nodes in the campaign list, and -1 stands for no link. The
// length of `enemy` is the number of enemies.
CampaignNode node(const char* type, int prev1 = -1, int prev2 = -1, int done = 0,
                  const char* enemy = "rrr", const char* size = "S") {
    CampaignNode n;
    n.mission.mission_type = type;
    n.mission.enemy = enemy;
    n.mission.size = size;
    n.id_prev1 = prev1;
    n.id_prev2 = prev2;
    n.done = done;
    return n;
}

TEST(RunPlayerRoad, ReachableNodesFollowTheLinksFromTheNodeTheRunComesFrom) {
    KatkaSave k;
    // From the start, nodes 0 and 1 have no link back, but 1 is done, so just 0 is left. From 0
    // the ways lead to 2 and 3, the latter through its second link. Nothing follows the boss at 5.
    k.campaign = {node("C"), node("D"), node("S", 0), node("C", 1, 0), node("H", 3), node("B", 2)};
    k.campaign[1].done = 1;
    struct Case {
        int from;
        std::vector<int> reachable;
    };
    for (const Case& c : {Case{-1, {0}}, Case{0, {2, 3}}, Case{3, {4}}, Case{5, {}}}) {
        k.mission_id_from = c.from;
        EXPECT_EQ(reachable_nodes(k), c.reachable) << "from " << c.from;
    }
}

TEST(RunPlayerRoad, GreedyTakesAShopWithGoldElseTheSafestBattle) {
    KatkaSave k;
    k.zoloto_total = 3;
    k.campaign = {node("C", -1, -1, 0, "rr", "S"), node("C", -1, -1, 0, "r", "L"),
                  node("D", -1, -1, 0, "rrrr", "S"), node("S"), node("C", -1, -1, 0, "r", "S")};
    // One gold short of the 100 at which the shop at index 3 becomes worth a visit; the same map
    // is asked again with 100 below.
    k.money = 99;
    EXPECT_EQ(choose_node(k, "greedy"), 2) << "a defence before any convoy";
    EXPECT_EQ(choose_node(k, "search"), 2) << "the search player takes the greedy road";
    EXPECT_EQ(choose_node(k, "end-turn"), 0);
    k.money = 100;
    EXPECT_EQ(choose_node(k, "greedy"), 3);
    // With the defence and the shop done, the three convoys remain. Node 1 has a single enemy but
    // is large, so it loses to the small ones, and node 4 beats node 0 with one enemy against two.
    k.campaign[2].done = 1;
    k.campaign[3].done = 1;
    EXPECT_EQ(choose_node(k, "greedy"), 4) << "fewer lives at stake, then fewer enemies";
    k.campaign.push_back(node("H", -1, -1, 0, "rrrrrrrr", "L"));
    EXPECT_EQ(choose_node(k, "greedy"), 5) << "a capture mission risks no life";
}

// A battle node of a hand-made act: its type, size and tier, after up to two nodes.
CampaignNode battle(const char* type, const char* size, const char* tier, int prev1 = -1,
                    int prev2 = -1) {
    // The enemies are the same three for each battle, so the planning tests turn on type, size,
    // tier and links.
    CampaignNode n = node(type, prev1, prev2, 0, "rrr", size);
    n.mission.difficulty = tier;
    return n;
}
CampaignNode boss(int prev1, int prev2 = -1) {
    CampaignNode n = battle("B", "B", "2", prev1, prev2);
    // Marks the node as the end of the act, which the planned way has to reach.
    n.last = 1;
    return n;
}

TEST(RunPlayerRoad, TheWayToTheBossIsPlannedOverTheWholeMap) {
    // `chosen` is an index into `act`, and the links of the nodes are indices into it too.
    struct Case {
        const char* what;
        std::vector<CampaignNode> act;
        int money;
        int chosen;
    };
    // In the first row node 0 leads to nodes 2 and 3, both large tier-3 convoys, while node 1 can
    // go on to the defence at 4, so the riskless capture at 0 is passed over. The second row makes
    // node 2 a small defence, and the capture wins again. In the third the difference lies two
    // steps on: 0 leads through 2 to a large convoy at 4, 1 leads through 3 to a medium one at 5.
    // The last two rows share one map and differ in gold alone.
    const Case cases[] = {
        {"a capture that leads only through large convoys is left for a convoy that does not",
         {battle("H", "M", "2"), battle("C", "S", "1"), battle("C", "L", "3", 0),
          battle("C", "L", "3", 0), battle("D", "M", "2", 1), battle("C", "S", "2", 1), boss(2, 3),
          boss(4, 5)},
         0,
         1},
        {"the same capture when its way is as safe as the other",
         {battle("H", "M", "2"), battle("D", "S", "1"), battle("D", "S", "2", 0),
          battle("C", "L", "3", 0), battle("D", "S", "2", 1), battle("C", "S", "2", 1), boss(2, 3),
          boss(4, 5)},
         0,
         0},
        {"two steps ahead: a defence before a tier-3 M convoy, not one before a large convoy",
         {battle("D", "S", "2"), battle("D", "S", "2"), battle("C", "M", "2", 0),
          battle("C", "M", "2", 1), battle("C", "L", "3", 2), battle("C", "M", "3", 3), boss(4, 5)},
         0,
         1},
        {"a node with no way on to the boss is taken last",
         {battle("H", "S", "1"), battle("C", "M", "3"), boss(1)},
         0,
         1},
        {"a shop on the way is worth a small risk while the purse can buy there",
         {node("S"), battle("H", "M", "2"), battle("C", "S", "2", 0), battle("D", "S", "2", 1),
          boss(2, 3)},
         100,
         0},
        {"with an empty purse the shop is not worth that risk",
         {node("S"), battle("H", "M", "2"), battle("C", "S", "2", 0), battle("D", "S", "2", 1),
          boss(2, 3)},
         40,
         1},
    };
    for (const Case& c : cases) {
        KatkaSave k;
        k.zoloto_total = 4;
        k.money = c.money;
        k.campaign = c.act;
        EXPECT_EQ(choose_node(k, "search"), c.chosen) << c.what;
        EXPECT_EQ(choose_node(k, "greedy"), c.chosen) << c.what;
        // The end-turn policy plans nothing, so it takes the first reachable node whatever lies
        // behind it.
        EXPECT_EQ(choose_node(k, "end-turn"), reachable_nodes(k).front()) << c.what;
    }
}

TEST(RunPlayerRoad, ANodeLostThereGivesWayToASiblingOfNoGreaterRisk) {
    KatkaSave k;
    k.zoloto_total = 4;
    // Two M convoys of the same tier and a large one, each straight on to the boss.
    k.campaign = {battle("C", "M", "3"), battle("C", "M", "3"), battle("C", "L", "3"), boss(0, 1)};
    // The helper sets two links, so the third is added by hand to let all three convoys lead to
    // the boss.
    k.campaign[3].id_prev3 = 2;
    EXPECT_EQ(choose_node(k, "search"), 0);
    // The last argument lists the lost nodes, one entry for each loss, so a node may appear in it
    // more than once.
    EXPECT_EQ(choose_node(k, "search", {0}), 1) << "the sibling after a loss";
    EXPECT_EQ(choose_node(k, "search", {0, 1}), 0) << "both lost once: the first again";
    // Node 1 was lost twice and node 0 once, so the order of the entries does not matter, just
    // their number.
    EXPECT_EQ(choose_node(k, "search", {1, 0, 1}), 0) << "the one lost less often";
    // Without a sibling as safe, the lost node is played again rather than a riskier one.
    k.campaign[1] = battle("C", "L", "3");
    EXPECT_EQ(choose_node(k, "search", {0}), 0);
    // The end-turn policy does not look at the losses.
    EXPECT_EQ(choose_node(k, "end-turn", {0}), 0);
}

// The unit table's kinds, for the rules that read a unit's grade and cost.
class RunPlayerMeta : public test::CampaignData {
  protected:
    void SetUp() override {
        // The override hides the base set-up, so it has to be called here for the campaign data to
        // be in place before the kinds are registered.
        CampaignData::SetUp();
        register_unit_kinds();
    }
};

// `price` is paid in experience, and `prev1` is the index of the node that has to be bought first.
// The node keeps its default locked state, which the test below expects to find on whatever is not
// bought.
SkillNode skill(const char* effect, double value, int price, int prev1 = -1) {
    SkillNode n;
    n.effect = effect;
    n.value = value;
    n.expa = price;
    n.id_prev1 = prev1;
    return n;
}

TEST_F(RunPlayerMeta, SkillNodesAreBoughtLivesAndManaFirstAndAPenaltyOnlyForWhatItOpens) {
    // `bought` is in order of purchase, not of index. `lives` comes last with a default of 3, so
    // that just the rows about giving up a life have to set it.
    struct Case {
        const char* what;
        std::vector<SkillNode> tree;
        int expa;
        int mana_per_turn;
        std::vector<int> bought;
        int lives = 3;
    };
    // With 70 experience the life at 60 leaves 10, too little for the mana at 40; with 100 both
    // are paid exactly. A negative value is a penalty, priced at 0 here, and is worth taking only
    // if the node behind it can be paid too: a life at 200 is out of reach with 100. Giving up a
    // life is refused with five and accepted with six. In the last row the gold node at 40 could
    // be paid from 60, but the mana at 80 is waited for.
    const Case cases[] = {
        {"a life before a bar of mana, then the experience is short",
         {skill("mana_limit", 1, 40), skill("zoloto_total", 1, 60)},
         70,
         1,
         {1}},
        {"both when the experience pays for both",
         {skill("mana_limit", 1, 40), skill("zoloto_total", 1, 60)},
         100,
         1,
         {1, 0}},
        {"a penalty that opens nothing affordable is not taken",
         {skill("mana_limit", -1, 0), skill("zoloto_total", 1, 200, 0)},
         100,
         1,
         {}},
        {"a penalty is taken for a life it opens",
         {skill("mana_limit", -1, 0), skill("zoloto_total", 1, 200, 0)},
         200,
         1,
         {0, 1}},
        {"never the last mana income, whatever it opens",
         {skill("mana_per_turn", -1, 0), skill("zoloto_total", 1, 50, 0)},
         100,
         1,
         {}},
        {"a second point of income may go for a life",
         {skill("mana_per_turn", -1, 0), skill("zoloto_total", 1, 50, 0)},
         100,
         2,
         {0, 1}},
        {"the way to a mana income goes through a node of little worth",
         {skill("tiles_limit", 1, 40), skill("mana_per_turn", 1, 50, 0)},
         100,
         1,
         {0, 1}},
        {"no life is given up while the run holds few",
         {skill("zoloto_total", -1, 0), skill("start_mana", 3, 50, 0)},
         100,
         1,
         {},
         5},
        {"a life of many may go for three mana at the start",
         {skill("zoloto_total", -1, 0), skill("start_mana", 3, 50, 0)},
         100,
         1,
         {0, 1},
         6},
        {"experience is saved for mana rather than spent on gold",
         {skill("money", 50, 40), skill("start_mana", 1, 80)},
         60,
         1,
         {}},
    };
    for (const Case& c : cases) {
        KatkaSave k;
        k.skill_tree = c.tree;
        // The links in the table are indices, so each node's id is made equal to its index.
        for (std::size_t i = 0; i < k.skill_tree.size(); ++i)
            k.skill_tree[i].skill_id = static_cast<int>(i);
        k.expa = c.expa;
        k.mana_per_turn = c.mana_per_turn;
        k.zoloto_total = c.lives;
        // Copied before anything is bought, so that the end-turn policy below starts from the same
        // run.
        const KatkaSave before = k;
        int saves = 0;
        EXPECT_EQ(skill_purchases(k, "search", [&saves] { ++saves; }), c.bought) << c.what;
        // One save for each node bought, so a run broken off between two purchases loses none
        // already made.
        EXPECT_EQ(saves, static_cast<int>(c.bought.size())) << c.what << ": each node saved";
        int paid = 0;
        // Prices are read from the table row, not from the tree the purchases have worked on.
        for (int i : c.bought) paid += c.tree[static_cast<std::size_t>(i)].expa;
        EXPECT_EQ(k.expa, c.expa - paid) << c.what;
        for (std::size_t i = 0; i < k.skill_tree.size(); ++i) {
            const bool was_bought =
                std::find(c.bought.begin(), c.bought.end(), static_cast<int>(i)) != c.bought.end();
            EXPECT_EQ(k.skill_tree[i].locked, was_bought ? 0 : 1) << c.what << ", node " << i;
        }
        // The callback is optional: this call goes without one.
        KatkaSave idle = before;
        EXPECT_TRUE(skill_purchases(idle, "end-turn").empty()) << c.what;
    }
}

TEST_F(RunPlayerMeta, ShopsSellALifeFirstThenWhatThePlayerWillUse) {
    // The types used here are 4 for gold, 0 for a unit, 2 for a spell and 6 for a life. The value
    // is a number or a text, depending on the type.
    auto item = [](int type, NumOrText v) { return TradeItem{type, std::move(v)}; };
    // A trade is its price, its goods and a flag that turns to 1 once it is done.
    const std::vector<Trade> offers = {
        Trade{{item(4, 100.0)}, {item(0, std::string("b"))}, 0},  // an archer for the hand
        Trade{{item(4, 150.0)}, {item(6, std::string())}, 0},     // a convoy life
        Trade{{item(4, 20.0)}, {item(2, std::string("s"))}, 0},   // a spell
        Trade{{item(4, 30.0)}, {item(0, std::string("s"))}, 0},   // a scout: weaker than the hand
    };
    struct Case {
        const char* what;
        std::string policy;
        int money;
        int lives;
        std::vector<int> done;
    };
    // With 160 gold the life at 150 leaves 10, which pays for nothing else. At six lives the
    // archer is bought for 100, and the 60 left would pay for the scout at 30, but it stays in the
    // shop. With 300 the search player spends 150, 100 and 20, and the remaining 30 would pay for
    // the scout exactly, yet it is again left.
    const Case cases[] = {
        {"gold for one: the life", "greedy", 160, 3, {0, 1, 0, 0}},
        {"six lives: the unit, and no unit the hand would not play",
         "greedy",
         160,
         6,
         {1, 0, 0, 0}},
        {"the search player plays spells too", "search", 300, 3, {1, 1, 1, 0}},
        {"the greedy player does not", "greedy", 300, 3, {1, 1, 0, 0}},
        {"nothing at all without a player", "end-turn", 300, 3, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        KatkaSave k;
        k.trades = offers;
        k.money = c.money;
        k.zoloto_total = c.lives;
        // The hand is full at its limit of three, so a new unit has to be better than one of these
        // to be played.
        k.start_unitpool = "sfe";
        k.unitpool_limit = 3;
        k.spells_available = "";
        k.spells_limit = 1;
        k.mana_limit = 5;
        k.mana_per_turn = 1;
        std::vector<int> done;
        int spent = 0;
        shop_purchases(k, c.policy);
        for (std::size_t i = 0; i < k.trades.size(); ++i) {
            done.push_back(k.trades[i].done);
            // Adds up the gold of the done trades from the original offers, to compare with what
            // has left the purse.
            if (k.trades[i].done)
                spent += static_cast<int>(std::get<double>(offers[i].price[0].value));
        }
        EXPECT_EQ(done, c.done) << c.what;
        EXPECT_EQ(k.money, c.money - spent) << c.what;
        // The life is the second offer, so its flag is also the number of lives gained.
        EXPECT_EQ(k.zoloto_total, c.lives + c.done[1]) << c.what;
    }
}

TEST_F(RunPlayerMeta, TheHandTakesTheBetterUnitsItsManaDeploysSoon) {
    struct Case {
        const char* what;
        std::string hand, inventory;
        int limit, start_mana, mana_per_turn;
        std::string hand_after, inventory_after;
    };
    // A swap happens in place: the archer b takes the position of the scout s, which goes to the
    // inventory, while a free place is filled at the end of the hand. The two rows with F differ
    // by one mana at the start, and that alone decides whether it comes in.
    const Case cases[] = {
        {"a free place takes the best unit", "fe", "sb", 3, 0, 1, "feb", "s"},
        {"a scout makes way for an archer", "sfe", "b", 3, 0, 1, "bfe", "s"},
        {"an archer stays for a unit of its own grade", "bfe", "a", 3, 0, 1, "bfe", "a"},
        {"a unit the mana pays only late stays out", "sfe", "F", 3, 0, 1, "sfe", "F"},
        {"more mana at the start brings it in", "sfe", "F", 3, 1, 1, "Ffe", "s"},
    };
    for (const Case& c : cases) {
        KatkaSave k;
        k.start_unitpool = c.hand;
        k.units_inventory = c.inventory;
        k.unitpool_limit = c.limit;
        k.start_mana = c.start_mana;
        k.mana_per_turn = c.mana_per_turn;
        k.mana_limit = 5;
        KatkaSave idle = k;
        int saves = 0;
        const int moves = arrange_hand(k, "greedy", [&saves] { ++saves; });
        EXPECT_EQ(k.start_unitpool, c.hand_after) << c.what;
        EXPECT_EQ(k.units_inventory, c.inventory_after) << c.what;
        // The return value counts the moves, and the run is saved once for each.
        EXPECT_EQ(saves, moves) << c.what;
        EXPECT_EQ(arrange_hand(idle, "end-turn"), 0) << c.what;
        EXPECT_EQ(idle.start_unitpool, c.hand) << c.what;
    }
}

TEST_F(RunPlayerMeta, TheSpellHandKeepsWhatTheSearchPlaysBestThenWhatSavesTheConvoy) {
    struct Case {
        const char* what;
        std::string hand, inventory;
        int limit, mana_limit;
        std::string hand_after, inventory_after;
    };
    // With a bar of 6, k is never kept or taken: it stays in the inventory in the third row
    // although the hand still has a free place, and makes way for v in the fourth. With a bar of 9
    // the same spell replaces S.
    const Case cases[] = {
        {"Reverse and Haste stay over the rest", "sR", "ucvbtSCa", 2, 6, "sR", "ucvbtSCa"},
        {"Unsummon takes Haste's place", "sR", "aU", 2, 6, "UR", "as"},
        {"a free place takes the best the bar pays", "s", "kU", 3, 6, "sU", "k"},
        {"a spell the bar cannot pay goes first", "ka", "v", 2, 6, "va", "k"},
        {"a bigger bar pays for it", "Sa", "k", 2, 9, "ka", "S"},
        {"the hand's spells are already the best", "UR", "sa", 2, 6, "UR", "sa"},
    };
    for (const Case& c : cases) {
        KatkaSave k;
        k.spells_available = c.hand;
        k.spells_inventory = c.inventory;
        k.spells_limit = c.limit;
        k.mana_limit = c.mana_limit;
        // A copy taken before the spells are moved, for the policy that must leave them alone.
        KatkaSave idle = k;
        int saves = 0;
        const int moves = arrange_spells(k, "search", [&saves] { ++saves; });
        EXPECT_EQ(k.spells_available, c.hand_after) << c.what;
        EXPECT_EQ(k.spells_inventory, c.inventory_after) << c.what;
        EXPECT_EQ(saves, moves) << c.what;
        // The greedy player never casts, so its spells stay where they are.
        EXPECT_EQ(arrange_spells(idle, "greedy"), 0) << c.what;
        EXPECT_EQ(idle.spells_available, c.hand) << c.what;
    }
}

TEST_F(RunPlayerMeta, GreedyBuysWhatGoldAlonePaysByTheShopsRules) {
    KatkaSave k;
    k.money = 160;
    // One unit is in the hand and two fit, so of the pair on sale A goes to the hand and B has to
    // go to the inventory.
    k.unitpool_limit = 2;
    k.start_unitpool = "s";
    k.units_inventory = "";
    k.start_mana = 2;
    k.mana_per_turn = 1;
    k.mana_limit = 5;
    auto item = [](int type, NumOrText v) { return TradeItem{type, std::move(v)}; };
    // Type 5 is experience and type 1 a tile. The third offer gives gold back along with the life,
    // so the purse has to be counted after each trade, not just at the end.
    k.trades = {
        Trade{{item(4, 50.0)}, {item(0, std::string("A")), item(0, std::string("B"))}, 0},
        Trade{{item(0, std::string("s"))}, {item(4, 200.0)}, 0},  // sells a unit: not taken
        Trade{{item(4, 60.0)}, {item(6, std::string()), item(4, 5.0)}, 0},
        Trade{{item(4, 30.0)}, {item(5, 10.0)}, 0},
        Trade{{item(4, 10.0)}, {item(1, std::string("P"))}, 0},  // a tile: greedy plays none
    };
    KatkaSave none = k;
    EXPECT_EQ(shop_purchases(none, "end-turn"), 0);
    EXPECT_EQ(none.money, 160);

    // The test sets no number of lives, so the save's default is read here and compared against
    // later.
    const int lives = k.zoloto_total;
    int saves = 0;
    EXPECT_EQ(shop_purchases(k, "greedy", [&saves] { ++saves; }), 3);
    EXPECT_EQ(saves, 3) << "each purchase is saved";
    EXPECT_EQ(k.start_unitpool, "sA") << "the hand up to its limit";
    EXPECT_EQ(k.units_inventory, "B") << "then the inventory";
    EXPECT_EQ(k.zoloto_total, lives + 1);
    EXPECT_EQ(k.expa, 10);
    // The purse goes 160, 100, 105, 75, 25. The tile at 10 could still be paid and is left all the
    // same.
    EXPECT_EQ(k.money, 160 - 60 + 5 - 30 - 50) << "the life, the experience, then the units";
    EXPECT_EQ(k.quests_this_katka_earned_gold, 5) << "gold paid never lowers the tally";
    std::vector<int> done;
    for (const Trade& t : k.trades) done.push_back(t.done);
    EXPECT_EQ(done, (std::vector<int>{1, 0, 1, 1, 0}));
}

TEST_F(RunPlayerMeta, AnUpgradeIsBoughtWhenTheHandItLeavesPlaysMoreWithTheHerosMana) {
    auto unit = [](const char* code) { return TradeItem{trade_unit, std::string(code)}; };
    auto gold = [](double g) { return TradeItem{trade_gold, g}; };
    // Three kinds of price: two units and gold, units alone, and a unit together with a life.
    const Trade riders{{unit("e"), unit("e"), gold(50)}, {unit("E")}, 0};
    const Trade footmen{{unit("f"), unit("f"), unit("f")}, {unit("F")}, 0};
    const Trade for_a_life{{unit("e"), TradeItem{trade_life, 0.0}}, {unit("E")}, 0};
    struct Case {
        const char* what;
        Trade offer;
        std::string hand, inventory;
        int start_mana, mana_per_turn, money;
        bool bought;
        std::string hand_after;
    };
    // In the first row the two riders would have to come out of the hand, leaving four units in
    // place of five, so the offer is refused. In the second the inventory pays, and E takes the
    // place of b. The two rows with the hand "FFbfe" have the same offer and units, and differ
    // only in mana: with 1 at the start and 1 a turn it is refused, with 2 and 2 it is bought.
    const Case cases[] = {
        {"two free riders of the hand for one: a smaller hand", riders, "ffeeb", "", 1, 1, 300,
         false, "ffeeb"},
        {"the riders from the inventory: the hand's dearest unit of a grade makes way", riders,
         "ffeeb", "ee", 1, 1, 300, true, "ffeeE"},
        {"not without the gold", riders, "ffeeb", "ee", 1, 1, 40, false, "ffeeb"},
        {"three bases pay on their own", footmen, "ffeeb", "fff", 1, 1, 0, true, "ffeeF"},
        {"a hand that already asks for more mana than the hero has asks no more", footmen, "FFbfe",
         "fff", 1, 1, 0, false, "FFbfe"},
        {"with the mana it is bought", footmen, "FFbfe", "fff", 2, 2, 0, true, "FFFfe"},
        {"never for a convoy life", for_a_life, "ffeeb", "e", 1, 1, 300, false, "ffeeb"},
    };
    for (const Case& c : cases) {
        // The loop variable is a std::string, so the comparisons with "end-turn" below compare
        // text and not pointers.
        for (const std::string policy : {"greedy", "search", "end-turn"}) {
            KatkaSave k;
            k.trades = {c.offer};
            k.money = c.money;
            // Even with six lives the offer that asks for one must be refused.
            k.zoloto_total = 6;
            k.start_unitpool = c.hand;
            k.units_inventory = c.inventory;
            k.unitpool_limit = 5;
            k.start_mana = c.start_mana;
            k.mana_per_turn = c.mana_per_turn;
            k.mana_limit = 10;
            const bool bought = c.bought && policy != "end-turn";
            EXPECT_EQ(shop_purchases(k, policy), bought ? 1 : 0) << c.what << ", " << policy;
            EXPECT_EQ(k.trades[0].done, bought ? 1 : 0) << c.what << ", " << policy;
            // `hand_after` describes a player that arranges its hand, so the check does not apply
            // to this policy.
            if (policy == "end-turn") continue;
            arrange_hand(k, policy);  // the hub's hand screen before the next battle
            EXPECT_EQ(k.start_unitpool, c.hand_after) << c.what << ", " << policy;
        }
    }
}

TEST_F(RunPlayerMeta, AShopIsRerolledForALifeWhileThePurseStillPaysForOne) {
    auto item = [](int type, NumOrText v) { return TradeItem{type, std::move(v)}; };
    // The one offer here is a scout for 30 gold. No row buys it, so the expected gold counts
    // rerolls and lives alone.
    const std::vector<Trade> no_life = {
        Trade{{item(trade_gold, 30.0)}, {item(trade_unit, std::string("s"))}, 0}};
    const std::vector<Trade> a_life = {
        Trade{{item(trade_gold, 210.0)}, {item(trade_life, 0.0)}, 0}};
    struct Case {
        const char* what;
        std::string policy;
        int hero, lives, money;
        TradeItem price;
        std::vector<Trade> first;
        int rerolls, lives_after, money_after;
    };
    const TradeItem gold100 = item(trade_gold, 100.0);
    // In the first row 600 gold pays two rerolls at 100 and then the life at 210, which leaves
    // 190. With 300 one reroll would leave 200, less than the life costs, so none is made. With
    // five lives, or with hero 8, there is no reroll at any purse shown. The b in the inventory
    // pays for one reroll; f is held by the hand, so it pays for none.
    const Case cases[] = {
        {"rerolled until a life is dealt", "greedy", 1, 3, 600, gold100, no_life, 2, 4, 190},
        {"the search player alike", "search", 1, 3, 600, gold100, no_life, 2, 4, 190},
        {"not when the life would then be out of reach", "greedy", 1, 3, 300, gold100, no_life, 0,
         3, 300},
        {"a run the traders deal no life to", "greedy", 1, 5, 600, gold100, no_life, 0, 5, 600},
        {"nor hero 8", "greedy", 8, 3, 600, gold100, no_life, 0, 3, 600},
        {"a life on offer the purse cannot pay", "greedy", 1, 3, 200, item(trade_gold, 50.0),
         a_life, 0, 3, 200},
        {"a unit of the inventory pays, once: then the hand would", "greedy", 1, 3, 300,
         item(trade_unit, std::string("b")), no_life, 1, 3, 300},
        {"a unit the hand holds does not", "greedy", 1, 3, 300, item(trade_unit, std::string("f")),
         no_life, 0, 3, 300},
        {"experience is kept for the skill tree", "greedy", 1, 3, 600, item(trade_expa, 100.0),
         no_life, 0, 3, 600},
        {"nothing without a player", "end-turn", 1, 3, 600, gold100, no_life, 0, 3, 600},
    };
    for (const Case& c : cases) {
        KatkaSave k;
        k.hero_active = c.hero;
        k.campaign_diffic = 1;
        k.zoloto_total = c.lives;
        k.money = c.money;
        // Enough experience to pay the 100 that one row asks for, so the refusal there is a choice
        // and not a lack of means.
        k.expa = 500;
        k.start_unitpool = "fe";
        k.units_inventory = "b";
        k.unitpool_limit = 2;
        k.trades = c.first;
        k.reroll_price = c.price;
        // The traders' next dealings: no life, then one.
        std::vector<std::vector<Trade>> deals = {no_life, a_life};
        int rerolls = 0;
        // Stands in for the shop's reroll: it takes the price and replaces the offers, and its
        // true result tells the buyer that there is something new to look at. The price itself
        // stays the same from one reroll to the next.
        const auto reroll = [&] {
            shop_pay(k, k.reroll_price);
            // The index is held at 1, so further rerolls would go on dealing a life instead of
            // reading past the end.
            k.trades = deals[std::min<std::size_t>(static_cast<std::size_t>(rerolls), 1)];
            ++rerolls;
            return true;
        };
        shop_purchases(k, c.policy, {}, reroll);
        EXPECT_EQ(rerolls, c.rerolls) << c.what;
        EXPECT_EQ(k.zoloto_total, c.lives_after) << c.what;
        EXPECT_EQ(k.money, c.money_after) << c.what;
    }
}

TEST_F(RunPlayerMeta, TheShopScreensRerollDealsLivesUntilTheTradersDealNoMore) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("korvane_run_player_reroll_" + std::to_string(::getpid()));
    set_save_area(dir.string());  // the shop screen saves the run after each reroll
    // The shared run rather than a local save: the reroll below takes no argument and works on
    // this one.
    KatkaSave& k = katka();
    k.hero_active = 1;
    k.campaign_diffic = 1;
    k.campaign = {node("U")};
    k.campaign[0].done = 1;
    k.mission_id_from = 0;  // at the unit trader
    k.zoloto_total = 3;
    k.money = 5000;
    // No offers to begin with, so a life can only come from a reroll.
    k.trades.clear();
    k.reroll_price = TradeItem{trade_gold, 100.0};
    // Units dearer than a reroll may ask for: every reroll asks for gold.
    k.start_unitpool = "XH";
    k.units_inventory = "H";
    int rerolls = 0;
    const int bought = shop_purchases(k, "greedy", {}, [&rerolls] {
        // A refused reroll is passed on as false and not counted, so the count matches the rerolls
        // paid for.
        if (!meta_shop_reroll()) return false;
        ++rerolls;
        return true;
    });
    EXPECT_EQ(k.zoloto_total, 5) << "a life bought from the dealings until none is dealt";
    EXPECT_GE(bought, 2);
    EXPECT_GE(rerolls, 2);
    // An upper bound: two lives at 200 or more and 100 for each reroll. Whatever else was bought
    // lowers the gold further.
    EXPECT_LE(k.money, 5000 - 2 * 200 - rerolls * 100) << "each life and reroll paid";
    EXPECT_FALSE(k.trades.empty()) << "the last dealing's offers stand";
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(dir, ec);
}

// A boss battlefield missing from the data folder: the boss is fought on the random boss
// board; any other battle that cannot be set up is reported.
class RunPlayerBattle : public test::CampaignData {
  protected:
    void SetUp() override {
        CampaignData::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_run_player_battle_" + std::to_string(::getpid()));
        // The folder is created before it is made the save area, so that it exists when the battle
        // writes to it.
        std::filesystem::create_directories(dir_);
        set_save_area(dir_.string());  // the battle's snapshot goes somewhere of ours
    }
    void TearDown() override {
        std::error_code ec;
        // The folder goes first and the base fixture is torn down last, the reverse of the set-up.
        std::filesystem::remove_all(dir_, ec);
        CampaignData::TearDown();
    }
    std::filesystem::path dir_;
};

TEST_F(RunPlayerBattle, AMissingBossBattlefieldFallsBackToTheRandomBossBoard) {
    register_unit_kinds();
    EngineOptions eo;
    eo.headless = true;
    Engine engine(eo);
    RunPlayerOptions o;
    // Stops the battle after 200 frames, so it need not come to an end.
    o.frame_limit = 200;  // only the start matters here
    MissionArgs m;
    m.map = "Map_BFZ9";
    m.mission_type = "B";
    m.enemies = "rrrooo";
    m.convoy = 2;
    std::ostringstream err;
    // The true argument marks the node as the boss's, the nullptr leaves an optional part out, and
    // `err` collects the messages for the user.
    const NodeBattle boss = play_node_battle(engine, o, m, true, nullptr, err);
    EXPECT_TRUE(boss.started) << boss.error;
    EXPECT_TRUE(boss.fallback);
    EXPECT_EQ(boss.map, "RNDB44432");
    // The fallback is not silent: the message has to name the battlefield that could not be found.
    EXPECT_NE(err.str().find("Map_BFZ9"), std::string::npos);

    // The same missing map, now as an ordinary convoy. There is no substitute board for it, so the
    // battle must not start and the result has to carry a reason.
    m.mission_type = "C";
    const NodeBattle plain = play_node_battle(engine, o, m, false, nullptr, err);
    EXPECT_FALSE(plain.started);
    EXPECT_FALSE(plain.error.empty());
}

}  // namespace
}  // namespace kv
