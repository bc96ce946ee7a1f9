// The details cards: the unit card's icon order, rows and height, its zone diagram and cost
// line; the tile card's icons; the mission card's turn line; the all-details overlay's
// columns. Then the cards in a running battle, as the pointer chooses what they show.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "battle/units/o_unit.h"
#include "battle_ui/cards/all_details.h"
#include "battle_ui/cards/o_gui_feature_icon.h"
#include "battle_ui/cards/o_gui_mission_details.h"
#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/fixtures/screen_run.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "platform/engine/input.h"
#include "platform/video/draw.h"
#include "platform/video/video_test_util.h"
#include "rules/services.h"

namespace kv {
namespace {

constexpr double kEps = 1e-6;

std::vector<std::string> sprites(const std::vector<UnitCardIcon>& icons) {
    std::vector<std::string> out;
    for (const UnitCardIcon& i : icons) out.push_back(i.icon.sprite);
    return out;
}

// A kind with a zone of `rows` rows (the unit's own row in the middle) and nothing else set.
Unit kind_with_zone(bool zone) {
    Unit u;
    if (zone) {
        u.attack_cells_pos = {{1, 0}, {1, -1}, {1, 1}};
        u.attack_cells_neg = mirror_zone(u.attack_cells_pos);
    }
    return u;
}

// ---- icon rows and the card's height

struct RowCase {
    int n;
    int floors;
    std::vector<int> per_row;
    double growth;  // height added by the rows, in units of s
};

TEST(UnitCardRows, FourFiveAndNineIconsMakeOneTwoAndThreeRowsAndGrowTheCard) {
    const double s = 1.25;
    const double R = 154 * s, C = 500, T = 100;
    const Unit k = kind_with_zone(true);
    const std::vector<RowCase> cases = {
        {4, 1, {4}, 0},
        {5, 2, {4, 1}, 30},
        {9, 3, {4, 4, 1}, 75},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(unit_icon_floors(c.n), c.floors);
        const std::vector<IconPlace> p = unit_icon_places(c.n, R, C, T, s);
        ASSERT_EQ(p.size(), static_cast<std::size_t>(c.n));
        std::size_t at = 0;
        for (std::size_t row = 0; row < c.per_row.size(); ++row) {
            const int k_row = c.per_row[row];
            const double y = c.floors == 1 ? T + 68 * s : T + 58 * s + 45 * s * row;
            double sum = 0;
            for (int i = 0; i < k_row; ++i, ++at) {
                EXPECT_NEAR(p[at].y, y, kEps);
                sum += p[at].x;
            }
            EXPECT_NEAR(sum / k_row, C, kEps) << "each row is centred on the right column";
        }
        EXPECT_NEAR(unit_card_height(k, 0, c.floors, s) - unit_card_height(k, 0, 1, s),
                    c.growth * s, kEps);
    }
}

TEST(UnitCardRows, TheStepTakesTheScaleOnce) {
    // R already carries the scale: two icons at scale 1.5 stand 50 x 1.5 apart, not 75 x 1.5.
    const double s = 1.5, R = 154 * s;
    const std::vector<IconPlace> two = unit_icon_places(2, R, 0, 0, s);
    EXPECT_NEAR(two[1].x - two[0].x, 50 * s, kEps);
    const std::vector<IconPlace> four = unit_icon_places(4, R, 0, 0, s);
    EXPECT_NEAR(four[1].x - four[0].x, R / 4, kEps);
    EXPECT_TRUE(unit_icon_places(0, R, 0, 0, s).empty());
    EXPECT_EQ(unit_icon_floors(0), 1);
}

// ---- the icon order

TEST(UnitCardIcons, FeaturesComeInTheTableOrderWithTheirNumbers) {
    Unit u;
    u.move_speed = 2;
    // Set in an order unlike the table's, which decides alone.
    u.protect_tiles_nearby = "S";
    u.spark_for_kill = 3;
    u.mana_for_kill = 2;
    u.non_pushable = 1;
    u.vigilant = 1;
    u.road_user = 1;
    u.weight_modifier = 2;
    u.can_push = 1;
    u.extra_hp = 1;
    u.magic_armor = 2;
    u.give_feat_shield = 1;  // carried only: no icon
    u.charm_instead_hurt = 1;
    const std::vector<UnitCardIcon> icons = unit_details_icons(u);
    EXPECT_EQ(sprites(icons),
              (std::vector<std::string>{
                  icon_move_speed().sprite, icon_magic_armor().sprite, icon_armor().sprite,
                  icon_can_push().sprite, icon_provoke().sprite, icon_road_user().sprite,
                  icon_vigilant().sprite, icon_non_pushable().sprite, icon_mana_for_kill_2().sprite,
                  icon_spark_for_kill_3().sprite, icon_protect_swamp().sprite}));
    EXPECT_EQ(icons[0].num_to_show, "2");
    EXPECT_EQ(icons[0].icon.hint, Text("Move speed") + " 2");
    EXPECT_EQ(icons[1].num_to_show, "2");
    EXPECT_EQ(icons[1].clr, (Colour{255, 0, 255}));
    EXPECT_EQ(icons[2].num_to_show, "1");
    EXPECT_EQ(icons[2].clr, c_white);
    for (const UnitCardIcon& i : icons) EXPECT_EQ(i.duration, 999);
    // A kind that gives 1 mana, boosted by 3, still shows that it pays.
    Unit boosted;
    boosted.mana_for_kill = 4;
    boosted.spark_for_kill = 5;
    const std::vector<std::string> marks = sprites(unit_details_icons(boosted));
    EXPECT_NE(std::find(marks.begin(), marks.end(), icon_mana_for_kill_3().sprite), marks.end());
    EXPECT_NE(std::find(marks.begin(), marks.end(), icon_spark_for_kill_3().sprite), marks.end());
}

TEST(UnitCardIcons, CatalogueKindsAndTheirSummons) {
    test::ScreenRun r;  // the start-up loads the unit table
    const auto convoy = unit_type("T");
    ASSERT_TRUE(convoy);
    const std::vector<std::string> t = sprites(unit_details_icons(*convoy));
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), icon_move_speed().sprite);
    EXPECT_NE(std::find(t.begin(), t.end(), icon_road_user().sprite), t.end());
    // A kind that summons after death names the summoned kind in the icon's hint.
    for (const std::string& code : registered_unit_codes()) {
        const auto k = unit_type(code);
        if (!k || !k->spawn_after_death) continue;
        const std::vector<UnitCardIcon> icons = unit_details_icons(*k);
        const auto it = std::find_if(icons.begin(), icons.end(), [](const UnitCardIcon& i) {
            return i.icon.sprite == icon_spawn_after_death().sprite;
        });
        ASSERT_NE(it, icons.end()) << code;
        EXPECT_EQ(it->icon.hint,
                  Text("Summon after death") + ": " + Text(k->spawn_after_death->name));
        break;
    }
}

TEST(UnitCardIcons, BoostsFollowInListOrderWithTheirDurations) {
    Unit current;
    current.spawn_after_death = Box<Unit>(Unit{});
    current.spawn_after_death->name = "unit_zombie";
    const std::vector<Boost> boosts = {{"speed_1", 3, 0},       {"armor_1", 999, 0},
                                       {"afterlife_z", 999, 0}, {"no_such_effect", 2, 0},
                                       {"provoke", 1, 0},       {"poison", 2, 0}};
    Unit kind;
    const std::vector<UnitCardIcon> icons = unit_details_icons(kind, &boosts, &current);
    ASSERT_EQ(icons.size(), 6u);  // speed, then five boosts (the unknown one has no icon)
    EXPECT_EQ(icons[1].icon.sprite, icon_boost_spd1().sprite);
    EXPECT_EQ(icons[1].duration, 3);
    EXPECT_EQ(icons[1].icon.is_boost, 1);  // its kind marks it
    EXPECT_EQ(icons[2].icon.sprite, icon_armor().sprite);
    EXPECT_EQ(icons[2].icon.is_boost, 1);  // the card marks it
    EXPECT_EQ(icons[2].num_to_show, "");
    EXPECT_EQ(icons[3].icon.sprite, icon_spawn_after_death().sprite);
    EXPECT_EQ(icons[3].icon.hint, Text("Summon after death") + ": " + Text("unit_zombie"));
    EXPECT_EQ(icons[4].icon.sprite, icon_provoke().sprite);
    EXPECT_EQ(icons[4].icon.is_boost, 1);
    EXPECT_EQ(icons[4].duration, 1);
    EXPECT_EQ(icons[5].icon.sprite, icon_boost_poison().sprite);
    // Without a board unit there are no boost icons.
    EXPECT_EQ(unit_details_icons(kind).size(), 1u);
}

// ---- the zone diagram

TEST(ZoneDiagram, CellOffsetsOnEvenAndOddRowsBothWays) {
    struct Case {
        cell_xy c;
        double dx, dy;  // in cell widths (27) and row heights (0.75 x 31)
    };
    const double cw = 27, rh = 0.75 * 31;
    const std::vector<Case> cases = {
        {{2, 0}, 2, 0},   {{-2, 0}, -2, 0},   {{1, -2}, 1, -2},   {{-1, 2}, -1, 2},
        {{1, 1}, 0.5, 1}, {{-1, 1}, -0.5, 1}, {{2, -1}, 1.5, -1}, {{-2, -1}, -1.5, -1},
        {{0, 1}, 0.5, 1},  // "otherwise": x 0 counts as the left case
    };
    for (const double s : {1.0, 2.0}) {
        for (const Case& c : cases) {
            const IconPlace o = zone_cell_offset(c.c, s);
            EXPECT_NEAR(o.x, c.dx * cw * s, kEps) << c.c.x << "," << c.c.y << " at " << s;
            EXPECT_NEAR(o.y, c.dy * rh * s, kEps) << c.c.x << "," << c.c.y << " at " << s;
        }
    }
    // A shape and its mirror lie mirrored about the unit (x 0 on odd rows aside).
    const CellList right = {{1, 0}, {2, 0}, {1, 1}, {2, -1}, {-1, 1}};
    const CellList left = mirror_zone(right);
    for (std::size_t i = 0; i < right.size(); ++i) {
        EXPECT_NEAR(zone_cell_offset(left[i], 1).x, -zone_cell_offset(right[i], 1).x, kEps);
        EXPECT_NEAR(zone_cell_offset(left[i], 1).y, zone_cell_offset(right[i], 1).y, kEps);
    }
}

TEST(ZoneDiagram, RowsCountTheUnitsOwnRowAndTheBackCells) {
    EXPECT_EQ(zone_rows({{1, 0}}), 3);
    EXPECT_EQ(zone_rows({{1, 1}, {1, -1}}), 3);
    EXPECT_EQ(zone_rows({{1, 2}, {1, -1}}), 4);
    EXPECT_EQ(zone_rows({{1, 2}}), 3);              // rows 0..2
    EXPECT_EQ(zone_rows({{1, 3}}), 4);              // rows 0..3
    EXPECT_EQ(zone_rows({{1, 1}}, {{-1, -3}}), 5);  // back cells count too
    EXPECT_NEAR(zone_block_height(3), 2 * (3 * 0.75 * 31 / 2 + 45), kEps);
}

// ---- road users, kinds with no attack zone, the cost line

TEST(UnitCardHeight, RoadUsersAndKindsWithoutAZone) {
    Unit convoy = kind_with_zone(false);
    convoy.road_user = 1;
    EXPECT_NEAR(unit_card_base_height(convoy, 0), 95 + 60, kEps);  // no zone, no terrain row
    const Unit summoner = kind_with_zone(false);
    EXPECT_NEAR(unit_card_base_height(summoner, 0), 95 + 60 + 85, kEps);
    const Unit fighter = kind_with_zone(true);
    EXPECT_NEAR(unit_card_base_height(fighter, 4), 95 + zone_block_height(3) + 30 + 85, kEps);
    EXPECT_NEAR(unit_card_height(fighter, 4, 1, 2), 2 * unit_card_base_height(fighter, 4), kEps);
}

TEST(CostLine, RedOnlyInBattleInThePlayersTurnWhenTheCostExceedsTheMana) {
    struct Case {
        bool battle;
        int cost, mana, phase;
        bool red;
    };
    const std::vector<Case> cases = {
        {true, 5, 4, 0, true},  {true, 4, 4, 0, false},  {true, 5, 4, 5, false},
        {true, 5, 4, 1, false}, {false, 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cost_colour(c.battle, c.cost, c.mana, c.phase) == kCostRed, c.red)
            << c.cost << " " << c.mana << " " << c.phase;
    }
}

// ---- the tile card's icons

std::vector<std::string> icon_sprites(const std::vector<Icon>& icons) {
    std::vector<std::string> out;
    for (const Icon& i : icons) out.push_back(i.sprite);
    return out;
}

TEST(TileCardIcons, ByTerrainAndCell) {
    const std::string see = icon_visibility_1().sprite, blind = icon_visibility_0().sprite;
    struct Case {
        const char* what;
        Tile tile;
        std::optional<CellFacts> cell;
        std::vector<std::string> want;
    };
    CellFacts tower;
    tower.tower = 1;  // the tower cell has no road exit
    CellFacts road;
    road.road_exit = 2;
    CellFacts first_column;
    first_column.evac_left = 1;
    CellFacts last_column;
    last_column.evac_right = 1;
    CellFacts double_deploy;
    double_deploy.deploy_zone = 1;
    double_deploy.magic_deploy_zone = 1;
    double_deploy.chest = 3;
    CellFacts guarded;
    guarded.protected_by_unit = 1;
    const std::vector<Case> cases = {
        {"tower", plain(), tower, {see, icon_tower().sprite}},
        {"road", plain(), road, {see, icon_road().sprite}},
        {"first column", forest(), first_column, {blind, icon_enemy_evaczone().sprite}},
        {"last column", plain(), last_column, {see, icon_evac_zone().sprite}},
        {"double deploy zone",
         plain(),
         double_deploy,
         {see, icon_deploy_zone().sprite, icon_chest().sprite, icon_deploy_zone().sprite}},
        {"protected", swamp(), guarded, {see, icon_protected().sprite}},
        {"hand tile", mountain(), std::nullopt, {blind, icon_road_breaker().sprite}},
        {"hand lake", lake(), std::nullopt, {see, icon_road_breaker().sprite}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(icon_sprites(cell_details_icons(c.tile, c.cell ? &*c.cell : nullptr)), c.want)
            << c.what;
    }
    // The row: step min(R / n, 55 x s), centred on C.
    const double s = 2, R = side_card_right_width(s);
    EXPECT_NEAR(R, 164 * s, kEps);
    EXPECT_NEAR(side_card_right_centre(1000, s), 1000 - 98 * s, kEps);
    EXPECT_NEAR(cell_icon_x(1, 2, R, 0, s) - cell_icon_x(0, 2, R, 0, s), 55 * s, kEps);
    EXPECT_NEAR(cell_icon_x(1, 4, R, 0, s) - cell_icon_x(0, 4, R, 0, s), R / 4, kEps);
    EXPECT_NEAR(cell_icon_x(0, 1, R, 7, s), 7, kEps);
}

// ---- the mission card

TEST(MissionCard, TurnLineAndItsLimit) {
    EXPECT_EQ(mission_turn_limit('D', 8), "/7");
    EXPECT_EQ(mission_turn_limit('H', 8), "/4");
    EXPECT_EQ(mission_turn_limit('C', 8), "");
    EXPECT_EQ(mission_turn_limit('B', 10), "");
    EXPECT_EQ(mission_turn_line('D', 8, 3), Text("turn") + " 3/7");
    EXPECT_EQ(mission_turn_line('C', 8, 3), Text("turn") + " 3");
    EXPECT_EQ(mission_turn_line('D', 8, 0), "");  // before the first turn
    // A card without its turn line is 30 x g shorter; defence and capture cards are shorter.
    EXPECT_NEAR(mission_card_height('C', true, 40, false, 1.5) -
                    mission_card_height('C', false, 40, false, 1.5),
                45, kEps);
    EXPECT_NEAR(mission_card_height('D', false, 0, false, 1), 123, kEps);
    EXPECT_NEAR(mission_card_height('H', false, 0, true, 1), 180 + 45, kEps);
    EXPECT_DOUBLE_EQ(convoy_figure_spacing(1), 44);  // 85 / 0 is never worked out
    EXPECT_DOUBLE_EQ(convoy_figure_spacing(2), 44);
    EXPECT_DOUBLE_EQ(convoy_figure_spacing(3), 42.5);
    EXPECT_DOUBLE_EQ(convoy_figure_spacing(5), 21.25);
}

TEST(MissionCard, TutorialPagesAndTheirTextScale) {
    TutorPage p;
    EXPECT_TRUE(tutor_page_for(11, p));
    EXPECT_EQ(p.label, "1/10");
    EXPECT_EQ(p.keys.size(), 4u);
    EXPECT_TRUE(tutor_page_for(53, p));
    EXPECT_TRUE(p.label_is_key);
    EXPECT_FALSE(tutor_page_for(12, p));  // keeps the page shown before
    // Lowered in steps of 0.05 until the card fits, never below 0.4.
    const auto tall = [](double k) { return 1000 * k; };
    EXPECT_NEAR(tutor_text_scale(1, 2000, tall), 1.0, kEps);
    EXPECT_NEAR(tutor_text_scale(1, 700, tall), 0.6, kEps);  // 600 + 80 < 700
    EXPECT_NEAR(tutor_text_scale(1, 100, tall), kTutorTextScaleFloor, kEps);
    EXPECT_NEAR(tutor_text_scale(2, 1e9, tall), 2.05, kEps);
}

// ---- the all-details overlay

TEST(AllDetails, ColumnCountAndShrink) {
    const double h = 1000, w = 1600;
    struct Case {
        double total, card_w;
        int n;
    };
    const std::vector<Case> cases = {
        {500, 300, 1},  {700, 300, 2},
        {1200, 300, 3}, {1200, 400, 2},  // 3.2 x 400 is not below 0.8 x 1600
        {2100, 300, 4}, {2100, 320, 3},  // 4.5 x 320 is not below 0.9 x 1600
    };
    for (const Case& c : cases) {
        EXPECT_EQ(all_details_column_count(c.total, c.card_w, w, h), c.n)
            << c.total << " " << c.card_w;
    }
    EXPECT_FALSE(all_details_shrinks(2500, 1000));
    EXPECT_TRUE(all_details_shrinks(2501, 1000));
    // Filling: a column closes once the next item would reach 1.1 x total / n.
    EXPECT_EQ(all_details_fill({100, 100, 100, 100}, 480, 2, 20), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(all_details_fill({300, 50, 50}, 460, 2, 20), (std::vector<int>{0, 1, 1}));
    // The last column takes everything left.
    EXPECT_EQ(all_details_fill({100, 100, 100}, 360, 1, 20), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(all_details_fill({}, 0, 3, 20).empty());
}

// ---- the cards in a running battle

class CardsInBattle : public ::testing::Test {
  protected:
    void start(const std::string& type = "C") {
        r.windowed(1920, 1080);
        ASSERT_NE(r.start("RNDM53211", type), nullptr) << r.error;
        app().easy_mode = 0;
        ASSERT_TRUE(until([&] { return g().st.game_phase == 0; }, 20000));
        r.frames(2);
        ASSERT_TRUE(until([&] { return g().wait_for_anim == 0; }, 5000));
        r.frames(1);
    }
    o_game& g() { return *r.game; }
    bool until(const std::function<bool()>& done, int limit) { return r.until(done, limit); }
    void pointer(double gx, double gy) { r.pointer(gx, gy); }
    void over_cell(const o_cell& c) {
        const ScreenPt p = board_to_screen(c.x, c.y);
        pointer(p.x, p.y);
    }
    BattleUnit* unit_of(int player) {
        for (BattleUnit* u : g().all_units())
            if (u->player == player && u->cell) return u;
        return nullptr;
    }
    o_gui_unit_details& unit_card() { return *r.scene().first<o_gui_unit_details>(); }
    o_gui_cell_details& tile_card() { return *r.scene().first<o_gui_cell_details>(); }
    o_gui_mission_details& mission_card() { return *r.scene().first<o_gui_mission_details>(); }
    int unit_icons() { return r.scene().count<o_gui_feature_icon_u>(); }

    test::ScreenRun r;
};

// Every kind's attack zone, either way round and with its back cells, stays inside the unit
// card, right of its labels; a zone that fits keeps its place and size.
TEST_F(CardsInBattle, EveryAttackZoneFitsInsideTheUnitCard) {
    start();
    for (const auto& size : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        r.windowed(size.first, size.second);
        r.frames(2);
        const o_gui_unit_details& card = unit_card();
        const double s = card.card_scale();
        const double right = card.x, left = card.x - 300 * s;
        const double C = card.right_centre();
        const double room_l = zone_room_left(card.x, s), room_r = zone_room_right(card.x, s);
        EXPECT_GT(room_l, left);
        EXPECT_LT(room_r, right);
        bool ran_off_before = false;
        for (const std::string& code : registered_unit_codes()) {
            const auto k = unit_type(code);
            if (!k || (k->attack_cells_pos.empty() && k->attack_cells_neg.empty())) continue;
            for (int dir : {1, -1}) {
                for (bool back : {false, true}) {
                    SCOPED_TRACE(code + (dir > 0 ? " right" : " left") + (back ? " back" : ""));
                    const CellList& fwd = dir > 0 ? k->attack_cells_pos : k->attack_cells_neg;
                    const CellList none;
                    const CellList& bck = !back     ? none
                                          : dir > 0 ? k->attack_cells_neg
                                                    : k->attack_cells_pos;
                    const ZoneFit f = zone_fit(fwd, bck, C, room_l, room_r, s);
                    const double zs = s * f.scale;
                    // A hex is the offset step less one pixel wide.
                    const double hw = (zone_cell_offset({1, 0}, zs).x - zs) / 2;
                    double lo = f.centre - hw, hi = f.centre + hw;
                    double lo1 = C - hw / f.scale, hi1 = C + hw / f.scale;  // as it was drawn
                    for (const CellList* l : {&fwd, &bck}) {
                        for (const cell_xy& c : *l) {
                            lo = std::min(lo, f.centre + zone_cell_offset(c, zs).x - hw);
                            hi = std::max(hi, f.centre + zone_cell_offset(c, zs).x + hw);
                            lo1 = std::min(lo1, C + zone_cell_offset(c, s).x - hw / f.scale);
                            hi1 = std::max(hi1, C + zone_cell_offset(c, s).x + hw / f.scale);
                        }
                    }
                    EXPECT_GE(lo, room_l - 1e-6);
                    EXPECT_LE(hi, room_r + 1e-6);
                    EXPECT_LE(f.scale, 1);
                    if (lo1 >= room_l && hi1 <= room_r) {
                        EXPECT_DOUBLE_EQ(f.centre, C);
                        EXPECT_DOUBLE_EQ(f.scale, 1);
                    }
                    if (code == "b" && hi1 > right) ran_off_before = true;
                }
            }
        }
        // The bandit crossbowman's line is longer than the card is wide.
        EXPECT_TRUE(ran_off_before);
    }
}

TEST_F(CardsInBattle, ABoardUnitAnEnemyAndAHandCard) {
    start();
    pointer(5, 5);  // nothing under the pointer
    EXPECT_FALSE(unit_card().visible);
    EXPECT_EQ(unit_icons(), 0);

    BattleUnit* convoy = unit_of(3);
    ASSERT_NE(convoy, nullptr);
    over_cell(*convoy->cell);
    ASSERT_TRUE(unit_card().visible);
    EXPECT_EQ(unit_card().unit_type_for_show_details->letter, convoy->type.letter);
    EXPECT_EQ(unit_card().plr, 3);
    EXPECT_EQ(unit_card().manacost, 0);  // a board unit shows no cost
    EXPECT_EQ(unit_card().shown_unit(), convoy);
    EXPECT_EQ(unit_icons(), unit_card().ic_num);
    // A road user: no terrain row and no move area, so the card is the short one.
    EXPECT_NEAR(unit_card().card_height,
                unit_card_height(*unit_card().unit_type_for_show_details, 0, unit_card().floors,
                                 r.main->gui_scale),
                kEps);
    // Its cell's tile card shows above it at the top right, and the mission card gives way.
    EXPECT_TRUE(tile_card().visible);
    EXPECT_EQ(tile_card().shown_cell, convoy->cell->id());
    EXPECT_FALSE(mission_card().visible);
    // At the window's bottom right, 20 pixels in.
    EXPECT_NEAR(unit_card().x, r.main->cur_width - 20, kEps);
    EXPECT_NEAR(unit_card().y, r.main->cur_height - 20, kEps);

    BattleUnit* enemy = unit_of(2);
    ASSERT_NE(enemy, nullptr);
    over_cell(*enemy->cell);
    EXPECT_EQ(unit_card().plr, 2);
    EXPECT_EQ(unit_card().dir, -1);  // mirrored figure and zone

    // A unit card of the hand: its own record with its cost.
    o_box_dummy* card = nullptr;
    r.scene().each<o_box_dummy>([&card](o_box_dummy& d) {
        if (!card && d.card_class == 0 && d.unit) card = &d;
    });
    ASSERT_NE(card, nullptr);
    pointer(card->x, card->y);
    ASSERT_TRUE(unit_card().visible);
    EXPECT_EQ(unit_card().unit_type_for_show_details->letter, card->unit->letter);
    EXPECT_EQ(unit_card().manacost, card->unit->manacost);
    EXPECT_EQ(unit_card().plr, 1);
    EXPECT_EQ(unit_card().dir, 1);
    EXPECT_TRUE(unit_card().existing_unit.is_none());

    // A spell card hides the unit card and shows the spell card in its place.
    o_box_dummy* spell = nullptr;
    r.scene().each<o_box_dummy>([&spell](o_box_dummy& d) {
        if (!spell && d.card_class == 2 && d.spell) spell = &d;
    });
    ASSERT_NE(spell, nullptr);
    pointer(spell->x, spell->y);
    EXPECT_FALSE(unit_card().visible);
    const o_gui_spell_details& sc = *r.scene().first<o_gui_spell_details>();
    ASSERT_TRUE(sc.visible);
    EXPECT_EQ(sc.spell_type_for_show_details->letter, spell->spell->letter);
    EXPECT_EQ(r.scene().count<o_gui_feature_icon_s>(),
              static_cast<int>(spell->spell->icons.size()));
    EXPECT_TRUE(all_details_available(r.scene()));
}

TEST_F(CardsInBattle, AShownUnitWhoseBoostsChangeRebuildsItsIcons) {
    start();
    BattleUnit* enemy = unit_of(2);
    ASSERT_NE(enemy, nullptr);
    over_cell(*enemy->cell);
    ASSERT_TRUE(unit_card().visible);
    const int icons = unit_card().ic_num;
    const int rebuilds = unit_card().rebuilds();
    over_cell(*enemy->cell);
    EXPECT_EQ(unit_card().rebuilds(), rebuilds) << "the same unit keeps its icons";
    enemy->boosts.push_back(Boost{"speed_2", 2, 0});
    over_cell(*enemy->cell);
    EXPECT_EQ(unit_card().rebuilds(), rebuilds + 1);
    EXPECT_EQ(unit_card().ic_num, icons + 1);
    int boosted = 0;
    r.scene().each<o_gui_feature_icon_u>([&boosted](o_gui_feature_icon_u& f) {
        if (f.type.sprite == icon_boost_spd2().sprite && f.duration == 2) ++boosted;
    });
    EXPECT_EQ(boosted, 1);
}

TEST_F(CardsInBattle, TheTileCardOfTheTowerAndOfARoadCell) {
    start();
    const Board& b = g().st.board;
    ASSERT_NE(b.road_stop, nullptr);
    const o_cell* road = nullptr;
    for (const o_cell* c : b.all_cells)
        if (c != b.road_stop && c->on_road() && !c->unit) road = c;
    ASSERT_NE(road, nullptr);
    const auto shown = [&] {
        std::vector<std::string> out;
        r.scene().each<o_gui_feature_icon_c>(
            [&out](o_gui_feature_icon_c& f) { out.push_back(f.type.sprite); });
        return out;
    };
    const auto has = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    over_cell(*b.road_stop);
    ASSERT_TRUE(tile_card().visible);
    EXPECT_EQ(tile_card().with_tower, 1);
    EXPECT_TRUE(has(shown(), icon_tower().sprite));
    EXPECT_FALSE(has(shown(), icon_road().sprite));
    EXPECT_NEAR(tile_card().x, r.main->cur_width - 20, kEps);
    EXPECT_NEAR(tile_card().y, 20, kEps);
    over_cell(*road);
    EXPECT_EQ(tile_card().with_tower, 0);
    EXPECT_TRUE(has(shown(), icon_road().sprite));
    EXPECT_FALSE(has(shown(), icon_tower().sprite));
    // The first and the last column: where the enemy and the player's side leave.
    for (const o_cell* c : b.all_cells) {
        if (c->unit || (c->grid_x != 0 && c->grid_x != b.grid_width - 1)) continue;
        over_cell(*c);
        const bool last = c->grid_x == b.grid_width - 1;
        EXPECT_TRUE(has(shown(), last ? icon_evac_zone().sprite : icon_enemy_evaczone().sprite))
            << c->grid_x << "," << c->grid_y;
    }
}

// The mission card once the battle's own art is in: a waiting convoy member still shows the
// hourglass (the third status frame, not the escorted tick it would wrap to) and a chest on the
// board is drawn at the chest's full size.
TEST_F(CardsInBattle, MissionCardKeepsItsStatusMarksAndChestsInBattle) {
    start("C");
    BattleState& st = g().st;
    ASSERT_GE(st.zoloto_qty_on_mission_start, 1);
    st.zoloto_pool[static_cast<std::size_t>(st.zoloto_qty_on_mission_start - 1)].status = "R";
    st.chest_pool.assign(3, Chest{});
    st.chest_pool[0].status = "F";
    st.chest_pool[1].status = "E";
    st.chest_pool[2].status = "K";
    pointer(5, 5);
    r.frames(1);
    ASSERT_TRUE(mission_card().visible);
    ASSERT_EQ(mission_card().chests_to_show, 3);

    testing_video::SoftwareTarget target(1920, 1080);
    ASSERT_TRUE(target.ok());
    draw_set_window_size(1920, 1080, 1920, 1080);
    draw_set_view_gui(1920, 1080);
    draw_clear(c_black);
    mission_card().on_draw_gui();
    draw_flush();
    const double g = r.main->gui_scale;
    int wood = 0, hourglass_disc = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 960; x < 1920; ++x) {
            const testing_video::Rgb c = target.at(x, y);
            wood += c.r > 120 && c.r < 200 && c.g > 70 && c.g < 135 && c.b > 25 && c.b < 85;
            hourglass_disc += std::abs(c.r - 120) < 14 && std::abs(c.g - 128) < 14 &&
                              std::abs(c.b - 150) < 14;
        }
    // The one chest on the board: about 150 x 70 of wood at 0.2 x g.
    EXPECT_GT(wood, 150 * 70 * 0.04 * g * g * 0.5);
    // The waiting mark's disc: 38 across at 0.6 x g, the hourglass over it.
    EXPECT_GT(hourglass_disc, 38 * 38 * 0.36 * g * g * 0.3);
}

struct MissionCase {
    const char* type;
    const char* limit;
};

class MissionCardInBattle : public CardsInBattle,
                            public ::testing::WithParamInterface<MissionCase> {};

TEST_P(MissionCardInBattle, ShowsTheTurnWithTheMissionsLimit) {
    start(GetParam().type);
    ASSERT_EQ(g().st.board.grid_height, 8);
    pointer(5, 5);
    ASSERT_TRUE(mission_card().visible);
    EXPECT_EQ(mission_card().turn_txt,
              Text("turn") + " " + std::to_string(g().st.game_turn) + GetParam().limit);
    EXPECT_NEAR(mission_card().x, r.main->cur_width - 20, kEps);
    EXPECT_GT(mission_card().card_height, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, MissionCardInBattle,
                         ::testing::Values(MissionCase{"C", ""}, MissionCase{"D", "/7"},
                                           MissionCase{"H", "/4"}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// ---- between battles: a screen owns the cards and offers its selection

class TestScreen : public Instance, public DetailsCardOwner {
  public:
    DetailsSelection sel;
    const DetailsSelection& details_selection() const override { return sel; }
};

class CardsBetweenBattles : public ::testing::Test {
  protected:
    void SetUp() override {
        r.frames(2);
        screen = r.scene().create<TestScreen>("meta_screen", 0, 0);
        const auto own = [this](o_gui_details_card& c) {
            c.parent = "o_meta_menu";
            c.parent_screen = screen->id();
        };
        unit = r.scene().create<o_gui_unit_details>("end_game", 0, 0, own);
        spell = r.scene().create<o_gui_spell_details>("end_game", 0, 0, own);
        tile = r.scene().create<o_gui_cell_details>("end_game", 0, 0, own);
        app().paused = "meta";
        app().meta_screen = "Hand";
    }
    void TearDown() override { app().paused = "paused"; }

    test::ScreenRun r;
    TestScreen* screen = nullptr;
    o_gui_unit_details* unit = nullptr;
    o_gui_spell_details* spell = nullptr;
    o_gui_cell_details* tile = nullptr;
};

TEST_F(CardsBetweenBattles, TheOwnersSelectionDecidesAndTheScreenPlacesTheCards) {
    const double top = app().main_y_offset;
    screen->sel.fixed_pool_unit_type = unit_type("e");
    screen->sel.fixed_pool_unit_dir = -1;  // an enemy kind shown facing left
    ASSERT_TRUE(screen->sel.fixed_pool_unit_type);
    r.frames(1);
    ASSERT_TRUE(unit->visible);
    EXPECT_EQ(unit->dir, -1);
    EXPECT_EQ(unit->plr, 1);  // between battles always the player's colour
    EXPECT_EQ(unit->manacost, screen->sel.fixed_pool_unit_type->manacost);
    EXPECT_NEAR(unit->card_width, 300, kEps);  // scale 1
    EXPECT_NEAR(unit->x, 1920 - 20, kEps);
    EXPECT_NEAR(unit->y, top + 1080 / 2.0 + unit->card_height / 2, kEps);
    int on_layer = 0;
    r.scene().each<o_gui_feature_icon_u>([&](o_gui_feature_icon_u& f) {
        on_layer += r.scene().layer_name(f.layer_id()) == "end_game";
    });
    EXPECT_EQ(on_layer, unit->ic_num);

    // A hovered tile hides the unit card even with a unit fixed, and shows the tile card.
    screen->sel.hovered_magic_cell_type = forest();
    r.frames(1);
    EXPECT_FALSE(unit->visible);
    ASSERT_TRUE(tile->visible);
    EXPECT_NEAR(tile->x, 1920 - 20, kEps);
    EXPECT_NEAR(tile->y, top + 1080 / 2.0 + 75, kEps);
    EXPECT_EQ(r.scene().count<o_gui_feature_icon_c>(), 1);  // a hand tile: line of sight only
    screen->sel.hovered_magic_cell_type.reset();

    // On the road map the cards stand at the bottom centre.
    app().meta_screen = "Map";
    screen->sel.spell_hovered_type = spell_type("s");
    ASSERT_TRUE(screen->sel.spell_hovered_type);
    r.frames(1);
    EXPECT_FALSE(unit->visible);  // a hovered spell hides it
    ASSERT_TRUE(spell->visible);
    EXPECT_NEAR(spell->x, 1920 / 2.0 + 150, kEps);
    EXPECT_NEAR(spell->y, top + 1080 - 20, kEps);
    screen->sel.spell_hovered_type.reset();

    // The quest list hides the cards but keeps the unit's icons for the overview.
    app().paused = "quests";
    r.frames(1);
    EXPECT_FALSE(unit->visible);
    EXPECT_TRUE(unit->unit_type_for_show_details.has_value());
    EXPECT_EQ(r.scene().count<o_gui_feature_icon_u>(), unit->ic_num);
    EXPECT_TRUE(all_details_available(r.scene()));

    // The screen gone, the cards show nothing and their icons go.
    screen->destroy();
    app().paused = "meta";
    r.frames(2);
    EXPECT_FALSE(unit->visible);
    EXPECT_EQ(r.scene().count<o_gui_feature_icon_u>(), 0);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

class PinnedCard : public CardsInBattle {
  protected:
    void click_cell(const o_cell& c) {
        const ScreenPt p = board_to_screen(c.x, c.y);
        const ViewState& vs = view_state();
        Engine& e = *r.engine;
        const double wx = p.x / vs.gui_w * vs.window_w, wy = p.y / vs.gui_h * vs.window_h;
        const int hook = e.add_frame_hook([&e, wx, wy] {
            e.input().on_pointer_move(wx, wy);
            e.input().on_button_down(MouseButton::left);
        });
        r.frames(1);
        e.remove_frame_hook(hook);
        e.input().on_button_up(MouseButton::left);
        r.frames(1);
    }
};

TEST_F(PinnedCard, APinnedEnemyKeepsItsCardAndTheAttackAreaExplainsTheRules) {
    start();
    BattleUnit* enemy = unit_of(2);
    ASSERT_NE(enemy, nullptr);
    over_cell(*enemy->cell);
    click_cell(*enemy->cell);
    ASSERT_EQ(g().cell_fixed, enemy->cell->id()) << "a click pins the cell";
    const o_gui_unit_details& c = unit_card();
    const double s = r.main->gui_scale;
    pointer(c.x - c.card_width + 40 * s, c.y - 40 * s);
    ASSERT_TRUE(c.visible);
    EXPECT_EQ(c.shown_unit(), enemy);
    EXPECT_EQ(c.mouse_over_a, 1);
    EXPECT_EQ(c.mouse_over_m, 0);
    EXPECT_EQ(c.hint_full_a, Text("attack_rules_hint"));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST_F(CardsInBattle, AHoveredTurnOrderCardShowsItsKindSideAndFacing) {
    start();
    o_unitorder_dummy* card = nullptr;
    r.scene().each<o_unitorder_dummy>([&](o_unitorder_dummy& d) {
        if (!card && d.purpose == "move" && d.plr == 2 && !d.unit.is_none()) card = &d;
    });
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->type);
    // What the strip publishes while its card is hovered, as the card reads it.
    g().hovered_order_unit = card->id();
    g().hovered_order_unit_type = card->type;
    const std::optional<OrderHover> h = strip_order_hover(g());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->letter, card->type->letter);
    EXPECT_EQ(h->plr, 2);
    EXPECT_EQ(h->dir, -1);
    EXPECT_EQ(h->unit, card->unit);
    g().hovered_order_unit_type.reset();
    EXPECT_FALSE(strip_order_hover(g()));

    // The card itself, with the strip's hover held over a frame: it wins over everything.
    const OrderHover held = *h;
    set_order_hover_source([held](o_game&) { return std::optional<OrderHover>(held); });
    pointer(5, 5);
    set_order_hover_source(strip_order_hover);
    ASSERT_TRUE(unit_card().visible);
    EXPECT_EQ(unit_card().unit_type_for_show_details->letter, held.letter);
    EXPECT_EQ(unit_card().plr, 2);
    EXPECT_EQ(unit_card().dir, -1);
    EXPECT_EQ(unit_card().existing_unit, card->unit);
    EXPECT_EQ(unit_card().manacost, 0);
}

}  // namespace
}  // namespace kv
