#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "battle/controller/battle_setup.h"
#include "battle/controller/o_game.h"
#include "battle_ui/fixtures/game_run.h"
#include "campaign/campaign_fixture.h"
#include "platform/engine/engine.h"
#include "platform/files.h"
#include "rules/kinds/unit_kinds.h"
#include "tools/run_player_lib.h"

namespace kv {
namespace {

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
                  node("D", -1, -1, 0, "rrrr", "M"), node("S"), node("C", -1, -1, 0, "r", "S")};
    k.money = 99;
    EXPECT_EQ(choose_node(k, "greedy"), 2) << "a defence before any convoy";
    EXPECT_EQ(choose_node(k, "search"), 2) << "the search player takes the greedy road";
    EXPECT_EQ(choose_node(k, "end-turn"), 0);
    k.money = 100;
    EXPECT_EQ(choose_node(k, "greedy"), 3);
    k.campaign[2].done = 1;
    k.campaign[3].done = 1;
    EXPECT_EQ(choose_node(k, "greedy"), 4) << "fewer lives at stake, then fewer enemies";
    k.campaign.push_back(node("H", -1, -1, 0, "rrrrrrrr", "L"));
    EXPECT_EQ(choose_node(k, "greedy"), 5) << "a capture mission risks no life";
}

TEST(RunPlayerShop, GreedyBuysWhatGoldAlonePaysByTheShopsRules) {
    KatkaSave k;
    k.money = 130;
    k.unitpool_limit = 2;
    k.start_unitpool = "s";
    k.units_inventory = "";
    auto item = [](int type, NumOrText v) { return TradeItem{type, std::move(v)}; };
    k.trades = {
        Trade{{item(4, 50.0)}, {item(0, std::string("A")), item(0, std::string("B"))}, 0},
        Trade{{item(0, std::string("s"))}, {item(4, 200.0)}, 0},  // sells a unit: not taken
        Trade{{item(4, 60.0)}, {item(6, std::string()), item(4, 5.0)}, 0},
        Trade{{item(4, 30.0)}, {item(5, 10.0)}, 0},  // no longer affordable
    };
    KatkaSave none = k;
    EXPECT_EQ(shop_purchases(none, "end-turn"), 0);
    EXPECT_EQ(none.money, 130);

    const int lives = k.zoloto_total;
    int saves = 0;
    EXPECT_EQ(shop_purchases(k, "greedy", [&saves] { ++saves; }), 2);
    EXPECT_EQ(saves, 2) << "each purchase is saved";
    EXPECT_EQ(k.start_unitpool, "sA") << "the hand up to its limit";
    EXPECT_EQ(k.units_inventory, "B") << "then the inventory";
    EXPECT_EQ(k.zoloto_total, lives + 1);
    EXPECT_EQ(k.money, 130 - 50 - 60 + 5);
    EXPECT_EQ(k.quests_this_katka_earned_gold, 5) << "gold paid never lowers the tally";
    EXPECT_EQ(k.trades[0].done + k.trades[1].done + k.trades[2].done + k.trades[3].done, 2);
}

// A boss battlefield missing from the data folder: the boss is fought on the random boss
// board; any other battle that cannot be set up is reported.
class RunPlayerBattle : public test::CampaignData {
  protected:
    void SetUp() override {
        CampaignData::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_run_player_battle_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        set_save_area(dir_.string());  // the battle's snapshot goes somewhere of ours
    }
    void TearDown() override {
        std::error_code ec;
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
    o.frame_limit = 200;  // only the start matters here
    MissionArgs m;
    m.map = "Map_BFZ9";
    m.mission_type = "B";
    m.enemies = "rrrooo";
    m.convoy = 2;
    std::ostringstream err;
    const NodeBattle boss = play_node_battle(engine, o, m, true, nullptr, err);
    EXPECT_TRUE(boss.started) << boss.error;
    EXPECT_TRUE(boss.fallback);
    EXPECT_EQ(boss.map, "RNDB44432");
    EXPECT_NE(err.str().find("Map_BFZ9"), std::string::npos);

    m.mission_type = "C";
    const NodeBattle plain = play_node_battle(engine, o, m, false, nullptr, err);
    EXPECT_FALSE(plain.started);
    EXPECT_FALSE(plain.error.empty());
}

}  // namespace
}  // namespace kv
