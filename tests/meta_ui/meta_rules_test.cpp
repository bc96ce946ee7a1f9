// The hub's and the road map's rules on plain run data: the convoy at stake, which buttons
// are offered, the badges and the Start warning, reachability, a node's terrain and risk line,
// the map's layout and the dotted arrow's shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "campaign/heroes/skill_purchase.h"
#include "meta_ui/draw_snake.h"
#include "meta_ui/o_meta_dummy.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/road_map/o_meta_mission_menu.h"
#include "rules/kinds/constants.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

CampaignNode node(int id, const std::string& type, const std::string& size = "M",
                  std::vector<int> prev = {}) {
    CampaignNode n;
    n.mission_id = id;
    n.mission.mission_type = type;
    n.mission.size = size;
    n.id_prev1 = prev.size() > 0 ? prev[0] : -1;
    n.id_prev2 = prev.size() > 1 ? prev[1] : -1;
    n.id_prev3 = prev.size() > 2 ? prev[2] : -1;
    return n;
}

class MetaRules : public ::testing::Test {
  protected:
    void SetUp() override {
        Constants& c = constants();
        c.zoloto_max_qty_on_mission_s = 2;
        c.zoloto_max_qty_on_mission_m = 3;
        c.zoloto_max_qty_on_mission_l = 4;
        c.gui_sprite_scale = 0.3;
    }
};

TEST_F(MetaRules, ConvoyAtStakeFollowsTypeSizeAndLives) {
    struct Case {
        const char* type;
        const char* size;
        int lives;
        int at_stake;
    };
    const Case cases[] = {
        {"C", "S", 5, 2}, {"C", "M", 5, 3}, {"D", "L", 5, 4},
        {"C", "L", 2, 2}, {"C", "X", 5, 3},  // any other size: three
        {"H", "L", 5, 0},                    // a capture mission risks none
        {"B", "B", 7, 7},                    // the boss takes every life
        {"B", "B", 1, 1}, {"C", "M", 0, 0},
    };
    for (const Case& c : cases) {
        KatkaSave k;
        k.campaign = {node(0, c.type, c.size)};
        k.zoloto_total = c.lives;
        EXPECT_EQ(meta_convoy_at_stake(k, 0), c.at_stake) << c.type << c.size << c.lives;
    }
    KatkaSave k;
    EXPECT_EQ(meta_convoy_at_stake(k, 0), 0);  // no such node
    EXPECT_EQ(meta_convoy_at_stake(k, -1), 0);
}

TEST_F(MetaRules, TheShopTabNeedsAShopNodeToComeFrom) {
    KatkaSave k;
    EXPECT_FALSE(meta_button_enabled("Shop", "Map", k, true));  // no road map
    k.campaign = {node(0, "C"), node(1, "S"), node(2, "M"),
                  node(3, "U"), node(4, "Y"), node(5, "B")};
    k.mission_id_from = -1;
    EXPECT_FALSE(meta_button_enabled("Shop", "Map", k, true));
    struct Case {
        int from;
        const char* screen;
        bool shown;
    };
    const Case cases[] = {{0, "Map", false},   {1, "Map", true},      {2, "Hand", true},
                          {3, "Skills", true}, {4, "Shop", true},     {5, "Map", false},
                          {1, "New", false},   {1, "Results", false}, {9, "Map", false}};
    for (const Case& c : cases) {
        k.mission_id_from = c.from;
        EXPECT_EQ(meta_button_enabled("Shop", c.screen, k, true), c.shown) << c.from << c.screen;
    }
}

TEST_F(MetaRules, ButtonsByScreen) {
    KatkaSave k;
    k.campaign = {node(0, "C")};
    k.mission_id_to = -1;
    for (const char* tab : {"Skills", "Hand", "Map"}) {
        EXPECT_TRUE(meta_button_enabled(tab, "Map", k, true));
        EXPECT_TRUE(meta_button_enabled(tab, "Results!", k, true));  // no screen: tabs as usual
        EXPECT_FALSE(meta_button_enabled(tab, "New", k, true));
        EXPECT_FALSE(meta_button_enabled(tab, "Results", k, true));
    }
    EXPECT_TRUE(meta_button_enabled("Results", "Results", k, true));
    EXPECT_FALSE(meta_button_enabled("Results", "Map", k, true));
    // Start: on "New" by the hero's unlock; elsewhere only with a node of the map chosen.
    EXPECT_TRUE(meta_button_enabled("Start", "New", k, true));
    EXPECT_FALSE(meta_button_enabled("Start", "New", k, false));
    EXPECT_FALSE(meta_button_enabled("Start", "Map", k, true));
    k.mission_id_to = 0;
    EXPECT_TRUE(meta_button_enabled("Start", "Map", k, true));
    EXPECT_TRUE(meta_button_enabled("Start", "Hand", k, true));
    EXPECT_FALSE(meta_button_enabled("Start", "Results", k, true));
    k.mission_id_to = 3;  // not a node of this map: no choice
    EXPECT_FALSE(meta_button_enabled("Start", "Map", k, true));
    k.campaign.clear();
    k.mission_id_to = 0;
    EXPECT_FALSE(meta_button_enabled("Start", "Map", k, true));
}

TEST_F(MetaRules, TheSkillsBadgeMarksANodeThatCanBeBoughtNow) {
    const auto tree = [](int locked0, int price0, int locked1, int price1, int prev1) {
        SkillNode a, b;
        a.locked = locked0;
        a.expa = price0;
        b.locked = locked1;
        b.expa = price1;
        b.id_prev1 = prev1;
        return std::vector<SkillNode>{a, b};
    };
    struct Case {
        std::vector<SkillNode> t;
        int expa;
        bool ready;
    };
    const Case cases[] = {
        {tree(1, 50, 1, 10, 0), 50, true},   // a root within the purse
        {tree(1, 60, 1, 10, 0), 50, false},  // the root costs too much, the other waits for it
        {tree(0, 60, 1, 10, 0), 10, true},   // its prerequisite is bought
        {tree(0, 60, 1, 11, 0), 10, false},  // one short
        {tree(1, 0, 1, 0, 0), 50, false},    // penalty nodes cost nothing: no badge
        {tree(0, 10, 0, 10, 0), 50, false},  // all bought
        {tree(1, 99, 1, 10, 7), 50, false},  // a broken prerequisite is not bought
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        KatkaSave k;
        k.skill_tree = cases[i].t;
        k.expa = cases[i].expa;
        EXPECT_EQ(skill_ready_to_buy(k), cases[i].ready) << i;
    }
}

TEST_F(MetaRules, HandBadgesAndTheStartWarning) {
    KatkaSave k;
    k.start_unitpool = "abc";
    k.unitpool_limit = 4;
    k.units_inventory = "d";
    k.start_tilepool = "PFSML";
    k.tiles_limit = 5;
    k.tiles_inventory = "PP";
    k.spells_available = "sU";
    k.spells_limit = 3;
    k.spells_inventory = "";
    EXPECT_EQ(meta_hand_badges(k), 4);
    k.spells_inventory = "M";
    EXPECT_EQ(meta_hand_badges(k), 5);
    // Codes are counted by code point, not by byte.
    k.start_unitpool = "пПф";
    EXPECT_EQ(meta_hand_badges(k), 5);

    k.campaign = {node(0, "C"), node(1, "S"), node(2, "M"),
                  node(3, "U"), node(4, "Y"), node(5, "B")};
    k.mission_id_to = -1;
    EXPECT_FALSE(meta_start_warning(k));
    k.mission_id_to = 0;
    EXPECT_TRUE(meta_start_warning(k));
    k.mission_id_to = 5;
    EXPECT_TRUE(meta_start_warning(k));
    for (int shop = 1; shop <= 4; ++shop) {
        k.mission_id_to = shop;
        EXPECT_FALSE(meta_start_warning(k)) << shop;
    }
    // A full hand warns of nothing.
    k.mission_id_to = 0;
    k.start_unitpool = "abcd";
    k.spells_available = "sUR";
    EXPECT_FALSE(meta_start_warning(k));
}

TEST_F(MetaRules, ReachableNodesFromTheStartAndFromAChosenNode) {
    // 0, 1 start the act; 2 follows 0; 3 follows 0 and 1; 4 follows 2 and 3; 5 (done) follows 1.
    std::vector<CampaignNode> c = {node(0, "C"),
                                   node(1, "C"),
                                   node(2, "D", "M", {0}),
                                   node(3, "S", "M", {0, 1}),
                                   node(4, "H", "M", {2, 3}),
                                   node(5, "C", "M", {1})};
    c[5].done = 1;
    EXPECT_EQ(reachable_nodes(c, -1), (std::vector<int>{0, 1}));
    EXPECT_EQ(reachable_nodes(c, 0), (std::vector<int>{2, 3}));
    // One predecessor is enough, whether or not the others are done; a done node never is.
    EXPECT_EQ(reachable_nodes(c, 1), (std::vector<int>{3}));
    EXPECT_EQ(reachable_nodes(c, 3), (std::vector<int>{4}));
    EXPECT_TRUE(reachable_nodes(c, 4).empty());
    c[0].done = 1;
    EXPECT_EQ(reachable_nodes(c, -1), (std::vector<int>{1}));
}

TEST_F(MetaRules, TheMainTerrainIsTheLargestWeightOfARandomMapString) {
    struct Case {
        const char* terrain;
        const char* type;
        const char* main;
    };
    const Case cases[] = {
        {"RNDS33311", "C", "P"}, {"RNDS13311", "D", "F"}, {"RNDS12221", "H", "F"},
        {"RNDM11191", "C", "M"}, {"RNDL11119", "C", "L"}, {"RNDS11911", "C", "S"},
        {"Map_BF_1", "C", "P"},   // a premade map shows plain
        {"RND", "C", "P"},        // so does a short string
        {"RNDSab311", "C", "P"},  // and one whose weights are not digits
        {"RNDS13311", "B", "B"}, {"RNDS13311", "S", "B"}, {"RNDS13311", "Y", "B"},
    };
    for (const Case& c : cases) {
        Mission m;
        m.terrain = c.terrain;
        m.mission_type = c.type;
        EXPECT_EQ(node_main_terrain(m), c.main) << c.terrain << " " << c.type;
    }
}

TEST_F(MetaRules, TheRiskLineShowsOneHeartPerLifeAtStake) {
    Mission m;
    m.mission_type = "C";
    m.size = "L";
    const std::string risk = node_risk_line(m, 3);
    EXPECT_EQ(risk, "risk: [s_heart] [s_heart] [s_heart] ");
    EXPECT_EQ(node_risk_line(m, 9), "risk: [s_heart] [s_heart] [s_heart] [s_heart] ");
    m.mission_type = "H";
    EXPECT_EQ(node_risk_line(m, 3), "risk: no");
    m.mission_type = "B";
    m.size = "B";
    EXPECT_EQ(node_risk_line(m, 5), "risk: [s_heart] [s_heart] [s_heart] [s_heart] [s_heart] ");
}

TEST_F(MetaRules, TheMapLayoutDividesOnlyByCountsAboveOne) {
    const MapLayout l = map_layout(1920, 1080, -2000, 10, 5);
    EXPECT_DOUBLE_EQ(l.area_width, 1600);
    EXPECT_DOUBLE_EQ(l.map_width, 1090);
    EXPECT_DOUBLE_EQ(l.map_x, 215);
    EXPECT_DOUBLE_EQ(l.map_height, 600);
    EXPECT_DOUBLE_EQ(l.card_x, 1665);
    EXPECT_DOUBLE_EQ(l.col_step, 1090.0 / 9);
    EXPECT_DOUBLE_EQ(l.row_step, 150);
    for (const auto& [st, li] : std::vector<std::pair<int, double>>{{0, 0}, {1, 1}, {1, 0.5}}) {
        const MapLayout e = map_layout(1920, 1080, -2000, st, li);
        EXPECT_EQ(e.col_step, 0);
        EXPECT_EQ(e.row_step, 0);
    }
}

TEST_F(MetaRules, TheDottedArrowsShape) {
    // A level line is straight whatever the flag.
    for (bool anim : {false, true}) {
        const SnakeShape s = snake_shape(0, 50, 300, 50, anim, 0, 0.25);
        ASSERT_FALSE(s.dots.empty());
        for (const SnakeDot& d : s.dots) EXPECT_DOUBLE_EQ(d.y, 50);
        EXPECT_EQ(s.head_angle, 0);
        EXPECT_EQ(s.arrow, anim);
    }
    // A still line from (0, 0) to (120, 60) bows 40 below its chord at its middle.
    const SnakeShape bow = snake_shape(0, 0, 120, 60, false, 0, 0);
    const double p = std::ceil(std::hypot(120.0, 60.0) / 12);  // 12 steps
    ASSERT_EQ(p, 12);
    const SnakeDot& mid = bow.dots[6];
    EXPECT_NEAR(mid.x, 60, 1e-9);
    EXPECT_NEAR(mid.y, 30 + 40, 1e-9);
    // The end lies lower on screen, so the head points down: a negative angle.
    EXPECT_NEAR(bow.head_angle, std::atan2(-60.0, 120.0) * 180 / 3.14159265358979, 1e-6);
    EXPECT_LT(bow.head_angle, 0);
    EXPECT_GT(snake_shape(0, 0, 120, -60, false, 0, 0).head_angle, 0);
    // 48 units or less: no dots, the head at the start.
    const SnakeShape shortl = snake_shape(10, 10, 58, 10, true, 0, 0);
    EXPECT_TRUE(shortl.dots.empty());
    EXPECT_DOUBLE_EQ(shortl.head.x, 10);
    // The same point: only the head.
    const SnakeShape none = snake_shape(5, 5, 5, 5, false, 0, 0);
    EXPECT_TRUE(none.dots.empty());
    EXPECT_DOUBLE_EQ(none.head.x, 5);
    // No dot within 7 units of the end.
    for (const SnakeDot& d : snake_shape(0, 0, 61, 0, false, 0, 0).dots)
        EXPECT_GT(std::hypot(d.x - 61, d.y), 7);
    // The travelling swell: the dots at the clock grow by 1.2, the nearest by 1.2 once more.
    const SnakeShape a = snake_shape(0, 0, 600, 0, true, 10, 0);
    const SnakeShape b = snake_shape(0, 0, 600, 0, true, 100, 0);
    EXPECT_NEAR(a.dots[10].scale / b.dots[10].scale, 1.44, 1e-9);
    EXPECT_NEAR(a.dots[12].scale / b.dots[12].scale, 1.2, 1e-9);
    EXPECT_NEAR(a.dots[13].scale / b.dots[13].scale, 1.0, 1e-9);
    // A broken point draws nothing.
    EXPECT_TRUE(snake_shape(0, 0, NAN, 0, true, 0, 0).dots.empty());
}

TEST_F(MetaRules, TheIconsEmphasis) {
    EXPECT_DOUBLE_EQ(o_meta_dummy::emphasis_goal(false, false, false), 1);
    EXPECT_DOUBLE_EQ(o_meta_dummy::emphasis_goal(true, false, false), 1.1);
    EXPECT_DOUBLE_EQ(o_meta_dummy::emphasis_goal(true, true, false), 1.2);
    EXPECT_DOUBLE_EQ(o_meta_dummy::emphasis_goal(false, false, true), 1.75);
    EXPECT_DOUBLE_EQ(o_meta_dummy::emphasis_goal(true, true, true), 1.2 * 1.75);
}

}  // namespace
}  // namespace kv
