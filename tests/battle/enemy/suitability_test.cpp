/*
 * Checks the marks that the check_for_ functions leave on board cells: where a hand may be
 * deployed, which tiles or units may be swapped, what a spell may hit and where units leave the
 * board. The Marks fixture builds a board; a test then alters cells, units or counters in s, calls
 * a function on the whole state and reads the int marks back from the cells. The last two tests
 * need no board: they cover a unit's colour and attack zone, and the achievements due to a hero,
 * and they put the shared constants, globals and services back when done.
 */
#include "battle/enemy/suitability.h"

#include <gtest/gtest.h>

#include <map>

#include "rules/globals.h"
#include "rules/services.h"

namespace kv {
namespace {

// An M-sized trimmed board of plain cells with a road along row 3 and a few units.
class Marks : public ::testing::Test {
  protected:
    void SetUp() override {
        s.board.host = &host;
        s.board.build_grid(11, 8);
        // Trimming must come before the terrain and road loops: a trimmed position has no cell any
        // more, so at() gives null there and callers that scan whole rows have to check for it.
        for (const GridPos& p : corner_trims(11, 8)) s.board.remove_cell(p.col, p.row);
        for (o_cell* c : s.board.all_cells) c->type = *tile_type("P");
        for (int col = 0; col < 11; ++col) {
            if (o_cell* c = at(col, 3)) c->halfroad = {0, 2, 2};
        }
        s.game_phase = 0;
        // The two depths differ, so a result shows which one was read: deploy_distance in phase 0,
        // start_deploy_distance in phase 5.
        s.deploy_distance = 2;
        s.start_deploy_distance = 3;
        // The walker likes plain, tolerates forest and can stand on neither mountain nor lake; the
        // refusals expected below rest on this.
        walker.preferred_passability = kPassPlain;
        walker.unpreferred_passability = kPassForest;
        walker.spawn_preferences = kPassPlain | kPassForest;
    }
    o_cell* at(int col, int row) { return s.board.at(col, row); }
    // The position must not be a trimmed one, because the cell is written to directly.
    void terrain(int col, int row, const char* letter) { at(col, row)->type = *tile_type(letter); }
    // Links unit and cell in both directions, as the rules may start from either. Player 3 gets
    // side 1 like player 1, so a test can tell a rule that goes by player from one that goes by
    // side. The units live on the heap, so the pointers kept in cells stay valid while the vector
    // grows.
    o_unit* put(int col, int row, int player, Unit kind = {}) {
        units.push_back(std::make_unique<o_unit>());
        o_unit* u = units.back().get();
        u->player = player;
        u->side = player == 2 ? 2 : 1;
        u->type = std::move(kind);
        u->cell = at(col, row);
        at(col, row)->unit = u;
        return u;
    }
    // Marked cells as "col,row" strings, in board order.
    std::vector<std::string> marked(int o_cell::*field) {
        // The caller picks the mark through a member pointer, so one scan serves all the int
        // marks. Comparing the full list also proves that no other cell is marked.
        std::vector<std::string> out;
        for (const o_cell* c : s.board.all_cells) {
            if (c->*field)
                out.push_back(std::to_string(c->grid_x) + "," + std::to_string(c->grid_y));
        }
        return out;
    }

    // Declared before s because s.board.host points at it: members are destroyed in reverse order,
    // so the host outlives the board.
    OwningBoardHost host;
    BattleState s;
    Unit walker;
    std::vector<std::unique_ptr<o_unit>> units;
};

TEST_F(Marks, DeployBandCountsFromTheTrimmedRowEnds) {
    s.unit_pool[1] = std::vector<Unit>{walker};
    check_for_deploy(s);
    // Row 0 starts at column 2 (two corners trimmed), row 1 at column 1, row 3 at column 0.
    for (int row = 0; row < 8; ++row) {
        const int first = s.board.row_first_col(row);
        for (int col = 0; col < 11; ++col) {
            const o_cell* c = at(col, row);
            if (!c) continue;
            // Depth is counted from the row's first existing cell, not from column 0. In row 0
            // that cell is column 2, so columns 2 and 3 are marked (0 and 1 are below 2) and
            // column 4 is not.
            EXPECT_EQ(c->suits_for_spawn1, col - first < 2 ? 1 : 0) << col << "," << row;
        }
    }
    EXPECT_EQ(at(2, 0)->suits_for_spawn1, 1);
    EXPECT_EQ(at(4, 0)->suits_for_spawn1, 0);

    // The opening deployment has its own depth; units, chests and unwalkable ground refuse.
    s.game_phase = 5;
    put(1, 2, 1, walker);
    at(0, 4)->chest_id = 1;
    terrain(1, 5, "L");
    // Column 6 lies far outside the band of 3, so a mark here can come only from this flag.
    at(6, 6)->magically_deploy_zone = 1;
    check_for_deploy(s);
    EXPECT_EQ(at(3, 3)->suits_for_spawn1, 0);  // row 3: columns 0..2
    EXPECT_EQ(at(2, 3)->suits_for_spawn1, 1);
    EXPECT_EQ(at(1, 2)->suits_for_spawn1, 0);
    EXPECT_EQ(at(0, 4)->suits_for_spawn1, 0);
    EXPECT_EQ(at(1, 5)->suits_for_spawn1, 0);
    EXPECT_EQ(at(6, 6)->suits_for_spawn1, 1);

    s.deploy_distance = 0;  // no band at all, not the whole board
    s.game_phase = 0;
    check_for_deploy(s);
    // The flagged cell does not depend on the band and stays. The marks of the previous call are
    // gone, so each call starts by replacing the old result.
    EXPECT_EQ(marked(&o_cell::suits_for_spawn1), std::vector<std::string>{"6,6"});

    s.deploy_distance = 2;
    s.unit_pool[1]->clear();  // an empty hand marks nothing
    // Even the flagged cell 6,6 loses its mark, since no kind in the hand could be placed there.
    check_for_deploy(s);
    EXPECT_TRUE(marked(&o_cell::suits_for_spawn1).empty());
}

TEST_F(Marks, DeployOutsideTheBandForSparks) {
    walker.deploy_outside_zone = 1;
    struct Case {
        int sparks, used, phase;
        int for_sparks, but_not;
    };
    // Two sparks are enough: with 1 the far cell is shown as unavailable, with 2 it is open. In
    // phase 0 a nonzero magic_deploy_succ closes it: 3 or 5 sparks give no mark at all and 6 give
    // the unavailable one. In phase 5 that counter does not matter, so 2 sparks open the cell
    // again.
    const Case cases[] = {
        {1, 0, 0, 0, 1}, {2, 0, 0, 1, 0}, {5, 0, 0, 1, 0}, {6, 1, 0, 0, 1}, {3, 1, 0, 0, 0},
        {5, 1, 0, 0, 0}, {2, 1, 5, 1, 0}, {6, 1, 5, 1, 0}, {0, 0, 5, 0, 1},
    };
    terrain(6, 4, "F");  // unpreferred: never for sparks
    for (const Case& c : cases) {
        s.energy_sparks = c.sparks;
        s.magic_deploy_succ = c.used;
        s.game_phase = c.phase;
        check_for_deploy_type(s, walker);
        // Column 6 is beyond both band depths, so the plain spawn mark has to stay 0 whatever the
        // phase.
        const o_cell* far = at(6, 2);
        EXPECT_EQ(far->suits_for_spawn1, 0);
        EXPECT_EQ(far->suits_for_spawn1_for_sparks, c.for_sparks)
            << c.sparks << " sparks, used " << c.used << ", phase " << c.phase;
        EXPECT_EQ(far->suits_for_spawn1_for_sparks_but_not, c.but_not)
            << c.sparks << " sparks, used " << c.used << ", phase " << c.phase;
        // The marks are 0 or 1, so a sum of 0 means the forest cell has neither of them.
        EXPECT_EQ(
            at(6, 4)->suits_for_spawn1_for_sparks + at(6, 4)->suits_for_spawn1_for_sparks_but_not,
            0);
    }
    // A kind without the flag gets only the band, unpreferred terrain included.
    walker.deploy_outside_zone = 0;
    terrain(0, 3, "F");
    // Phase 5 and a zero magic_deploy_succ remain from the last case, and 6 sparks are plenty, so
    // the missing flag alone holds the spark marks back.
    s.energy_sparks = 6;
    check_for_deploy_type(s, walker);
    EXPECT_TRUE(marked(&o_cell::suits_for_spawn1_for_sparks).empty());
    EXPECT_TRUE(marked(&o_cell::suits_for_spawn1_for_sparks_but_not).empty());
    EXPECT_EQ(at(0, 3)->suits_for_spawn1, 1);

    s.tutor_scenario_step = 21;
    check_for_deploy_type(s, walker);
    // A tutorial step replaces the band by its own short list of cells: one at step 21, two at
    // step 41.
    EXPECT_EQ(marked(&o_cell::suits_for_spawn1), std::vector<std::string>{"1,5"});
    s.tutor_scenario_step = 41;
    check_for_deploy_type(s, walker);
    EXPECT_EQ(marked(&o_cell::suits_for_spawn1), (std::vector<std::string>{"2,0", "1,1"}));
}

TEST_F(Marks, TileSwapTargets) {
    Tile mountain = *tile_type("M");
    Tile forest = *tile_type("F");
    put(4, 3, 2, walker);  // enemy on the road
    put(6, 5, 1, walker);  // own unit on plain
    at(7, 6)->protected_by_unit = 1;
    terrain(8, 2, "M");
    // Entry 2 answers for cells under player 2's units and entry 1 for those under player 1's.
    s.can_change_cells_under = {0, 1, 0, 1};  // not under enemies

    // The two marks make three outcomes: offered, shown as unavailable, or neither. A cell under a
    // unit whose entry is 0 gets neither, while a road, a guard or an occupant that could not
    // stand on the new terrain gives the unavailable mark.
    check_for_cell_magic_type(s, mountain);
    EXPECT_EQ(at(5, 3)->suits_for_cell_magic, 0);  // empty road cell: shown unavailable
    EXPECT_EQ(at(5, 3)->suits_for_cell_magic_but_not, 1);
    EXPECT_EQ(at(4, 3)->suits_for_cell_magic, 0);  // road cell with an enemy, not allowed there
    EXPECT_EQ(at(4, 3)->suits_for_cell_magic_but_not, 0);
    EXPECT_EQ(at(6, 5)->suits_for_cell_magic, 0);  // walker cannot stand on mountains
    EXPECT_EQ(at(6, 5)->suits_for_cell_magic_but_not, 1);
    EXPECT_EQ(at(8, 2)->suits_for_cell_magic, 0);  // its own terrain is never offered
    EXPECT_EQ(at(7, 6)->suits_for_cell_magic, 0);  // guarded
    EXPECT_EQ(at(7, 6)->suits_for_cell_magic_but_not, 1);
    EXPECT_EQ(at(5, 5)->suits_for_cell_magic, 1);

    s.can_change_cells_under = {0, 1, 1, 1};
    check_for_cell_magic_type(s, mountain);
    // The permission is checked before the road: once entry 2 is 1, the cell is considered, and
    // the road then refuses the mountain.
    EXPECT_EQ(at(4, 3)->suits_for_cell_magic_but_not, 1);  // now allowed: shown unavailable
    check_for_cell_magic_type(s, forest);
    EXPECT_EQ(at(5, 3)->suits_for_cell_magic, 1);  // forest keeps a road
    EXPECT_EQ(at(6, 5)->suits_for_cell_magic, 1);

    s.can_change_cells_under = {0, 1, 0, 1};
    // Called without a tile, the check fills a field of its own. Cell 6,5 refused the mountain but
    // counts here, while the guard on 7,6 still refuses.
    check_for_cell_magic(s);
    EXPECT_EQ(at(4, 3)->suits_for_cell_magic_all_types, 0);
    EXPECT_EQ(at(6, 5)->suits_for_cell_magic_all_types, 1);
    EXPECT_EQ(at(7, 6)->suits_for_cell_magic_all_types, 0);
    EXPECT_EQ(at(7, 6)->suits_for_cell_magic_but_not, 1);

    s.tutor_scenario_step = 22;
    check_for_cell_magic_type(s, forest);
    EXPECT_EQ(marked(&o_cell::suits_for_cell_magic), std::vector<std::string>{"5,3"});
}

// Only player 1's ordinary units qualify. The road user, the untargetable unit, the enemy and
// player 3's unit get no mark, although player 3 is on the same side, so ownership goes by player.
TEST_F(Marks, UnitSwapTargets) {
    Unit convoy = walker;
    convoy.road_user = 1;
    Unit ghost = walker;
    ghost.cant_be_targeted = 1;
    put(1, 2, 1, walker);
    put(2, 2, 1, convoy);
    put(3, 2, 1, ghost);
    put(4, 2, 2, walker);
    put(5, 2, 3, walker);
    put(1, 4, 1, walker);
    terrain(1, 4, "F");
    check_for_unit_magic(s);
    EXPECT_EQ(marked(&o_cell::suits_for_unit_magic), (std::vector<std::string>{"1,2", "1,4"}));
    Unit plain_only = walker;
    // spawn_preferences still contains forest, copied from walker, yet the forest cell turns
    // unavailable: passability decides here.
    plain_only.unpreferred_passability = 0;
    check_for_unit_magic_type(s, plain_only);
    EXPECT_EQ(marked(&o_cell::suits_for_unit_magic), std::vector<std::string>{"1,2"});
    EXPECT_EQ(marked(&o_cell::suits_for_unit_magic_but_not), std::vector<std::string>{"1,4"});
}

TEST_F(Marks, SpellTargetsByFilter) {
    Unit ghost = walker;
    ghost.cant_be_targeted = 1;
    put(6, 2, 1, walker);
    put(6, 4, 2, walker);
    put(6, 6, 2, ghost);
    at(7, 2)->chest_id = 1;
    // The enemy put on this guarded cell satisfies the occupant filter, so the refusal of plant_F
    // comes from the guard and the effect, not from the filter.
    at(8, 5)->protected_by_unit = 1;
    put(8, 5, 2, walker);
    terrain(7, 6, "B");
    struct Case {
        const char* what;
        int occ, terr;
        const char* effect;
        GridPos cell;
        int expect;
    };
    // In the occupant filter 1 admits own units, 2 enemies and 8 empty cells, so 7 leaves empty
    // cells out. The terrain filter is tested on empty cells: 2 admits plain, and 63 & ~1 is 62,
    // which drops the road. Bit 64 refuses chests and bit 128 admits untargetable units; 255 sets
    // all eight bits and still does not open boss ground.
    const Case cases[] = {
        {"empty plain", 8, 2, "boost", {5, 5}, 1},
        {"empty plain, filter without plain", 8, 4, "boost", {5, 5}, 0},
        {"empty road without bit 1", 8, 63 & ~1, "boost", {5, 3}, 0},
        {"empty road with bit 1", 8, 63, "boost", {5, 3}, 1},
        {"chest refused with bit 64", 8, 63 | 64, "boost", {7, 2}, 0},
        {"chest without bit 64", 8, 63, "boost", {7, 2}, 1},
        {"boss ground never", 8, 255, "boost", {7, 6}, 0},
        {"own unit", 1, 0, "boost", {6, 2}, 1},
        {"own unit, enemy filter", 2, 63, "boost", {6, 2}, 0},
        {"enemy, terrain bits do not apply", 2, 0, "boost", {6, 4}, 1},
        {"untargetable enemy", 2, 63, "boost", {6, 6}, 0},
        {"untargetable enemy with bit 128", 2, 128, "boost", {6, 6}, 1},
        {"guarded cell refuses planting", 2, 63, "plant_F", {8, 5}, 0},
        {"guarded cell takes other spells", 2, 63, "boost", {8, 5}, 1},
        {"empty cell, occupant filter without 8", 7, 63, "boost", {5, 5}, 0},
    };
    for (const Case& c : cases) {
        check_for_spell(s, c.occ, c.terr, c.effect);
        EXPECT_EQ(at(c.cell.col, c.cell.row)->ready_for_spell, c.expect) << c.what;
    }
}

TEST_F(Marks, EvacuationEdgesFollowTheTrims) {
    check_for_evac_zone(s);
    for (const o_cell* c : s.board.all_cells) {
        // Relies on at() giving null both outside the grid (column 11 or -1) and at trimmed
        // positions, so a row's end is simply a cell with no neighbour. Index 1 stands for the
        // right end, index 2 for the left.
        const bool right_end = !s.board.at(c->grid_x + 1, c->grid_y);
        const bool left_end = !s.board.at(c->grid_x - 1, c->grid_y);
        EXPECT_EQ(c->suits_for_evac[1], right_end ? 1 : 0);
        EXPECT_EQ(c->suits_for_evac[2], left_end ? 1 : 0);
    }
    EXPECT_EQ(at(2, 0)->suits_for_evac[2], 1);  // its left neighbours were trimmed
    EXPECT_EQ(at(9, 1)->suits_for_evac[1], 1);
}

TEST(UnitLooks, ColourFacingAndZones) {
    constants().side_color = {Rgb{}, Rgb{0, 179, 255}, Rgb{255, 79, 79}, Rgb{89, 255, 89}};
    o_unit u;
    u.player = 2;
    u.side = 2;
    u.type.attack_cells_pos = {{1, 0}, {1, 1}};
    u.type.attack_cells_neg = {{-1, 0}, {-1, 1}};
    choose_unit_color(u);
    choose_unit_atk_zones(u);
    // The colour is packed with red in the highest byte: 255, 79, 79 becomes FF, 4F, 4F.
    EXPECT_EQ(u.order_color, 0xFF4F4Fu);
    EXPECT_EQ(u.dir, -1);
    EXPECT_EQ(u.image_xscale, -1);
    EXPECT_EQ(u.type.attack_cells, u.type.attack_cells_neg);

    u.type.vigilant = 1;
    choose_unit_atk_zones(u);
    // Vigilance joins both facings, the positive cells first, whatever dir is.
    EXPECT_EQ(u.type.attack_cells, (CellList{{1, 0}, {1, 1}, {-1, 0}, {-1, 1}}));
    // Asked again after each change, the zone follows: a facing turned, vigilance lost, a
    // facing's cells changed (a boost), the same zone asked twice.
    struct Step {
        int dir, vigilant;
        CellList pos;
        CellList want;
    };
    const Step steps[] = {
        {1, 1, {{1, 0}, {1, 1}}, {{1, 0}, {1, 1}, {-1, 0}, {-1, 1}}},
        {1, 0, {{1, 0}, {1, 1}}, {{1, 0}, {1, 1}}},
        {1, 0, {{1, 0}, {1, 1}}, {{1, 0}, {1, 1}}},
        {1, 0, {{1, 0}, {2, 0}}, {{1, 0}, {2, 0}}},
        {-1, 0, {{1, 0}, {2, 0}}, {{-1, 0}, {-1, 1}}},
        {-1, 1, {{1, 0}, {2, 0}}, {{1, 0}, {2, 0}, {-1, 0}, {-1, 1}}},
        {-1, 1, {{1, 0}}, {{1, 0}, {-1, 0}, {-1, 1}}},
        {1, 0, {{-1, 0}, {-1, 1}}, {{-1, 0}, {-1, 1}}},
    };
    // One unit goes through all the steps, so each call starts from the zone the last one left.
    // After the four vigilant cells of the first step, the second must shrink to two, which fails
    // if cells were added instead of rebuilt.
    for (const Step& st : steps) {
        u.dir = st.dir;
        u.type.vigilant = st.vigilant;
        u.type.attack_cells_pos = st.pos;
        choose_unit_atk_zones(u);
        EXPECT_EQ(u.type.attack_cells, st.want) << "dir " << st.dir << " vigilant " << st.vigilant;
    }
    u.dir = -1;
    u.type.vigilant = 0;
    u.type.attack_cells_pos = {{1, 0}, {1, 1}};

    o_unit summoner;  // no zone: nothing changes
    summoner.player = 3;
    choose_unit_color(summoner);
    choose_unit_atk_zones(summoner);
    EXPECT_TRUE(summoner.type.attack_cells.empty());
    EXPECT_EQ(summoner.dir, 1);
    EXPECT_EQ(summoner.order_color, 0x59FF59u);
    // The constants are shared, so the defaults go back for the tests that run later.
    constants() = Constants{};
}

TEST(HeroAchievements, ByHeroAndTree) {
    // The first number of a node is its tree. In all_done both trees hold nodes at 1, 3 or 3.5 and
    // hero 5 gets two achievements; in left_done tree 1 also has a node at 4, and hero 1 gets just
    // one.
    const std::vector<SkillNodeState> left_done = {
        {0, 1, "", 0}, {0, 2.5, "", 0}, {1, 3, "", 0}, {1, 4, "", 0}};
    const std::vector<SkillNodeState> all_done = {{0, 1, "", 0}, {0, 3.5, "", 0}, {1, 3, "", 0}};
    EXPECT_EQ(heroes_achievements_due(1, left_done), std::vector<std::string>{"ach_alf_might"});
    EXPECT_EQ(heroes_achievements_due(5, all_done),
              (std::vector<std::string>{"ach_tosha_up", "ach_tosha_down"}));
    EXPECT_TRUE(heroes_achievements_due(9, all_done).empty());
    EXPECT_TRUE(heroes_achievements_due(11, all_done).empty());
    // Tree 0 adds up to 1000 + 500 = 1500, which is not enough, while 1501 below is, so the sum
    // must exceed 1500. The 900 in tree 1 is not added, or this list would pass too.
    const std::vector<SkillNodeState> money_1500 = {
        {0, 1, "money", -1000}, {0, 2, "money", -500}, {1, 2, "money", -900}};
    EXPECT_TRUE(heroes_achievements_due(7, money_1500).empty());
    const std::vector<SkillNodeState> money_1501 = {{0, 1, "money", -1001}, {0, 2, "money", -500}};
    EXPECT_EQ(heroes_achievements_due(7, money_1501), std::vector<std::string>{"ach_carl_golden"});
    const std::vector<SkillNodeState> lives = {{0, 1, "zoloto_total", 1}, {1, 2, "money", -5}};
    EXPECT_EQ(heroes_achievements_due(6, lives), std::vector<std::string>{"ach_timeless_lives"});

    // Through the store client: asked first, unlocked only when not yet unlocked.
    std::vector<std::string> set;
    services().steam_api = [] { return 2; };
    services().achievement_get = [](const std::string& id) {
        return id == "ach_alma_talents" ? 1 : 0;
    };
    services().achievement_set = [&set](const std::string& id) { set.push_back(id); };
    // Hero 8 is asked with no nodes at all, just these two globals set. The store already reports
    // ach_alma_talents as unlocked, so hero 8 adds nothing to the list.
    globals().alma_gives_vigilance = 1;
    globals().alma_has_armor = 1;
    check_heroes_achivs(8, {});
    check_heroes_achivs(2, all_done);
    EXPECT_EQ(set, (std::vector<std::string>{"ach_brev_summ", "ach_brev_supp"}));
    // The setter holds a reference to the local set, so it must be dropped before the test
    // returns.
    reset_services();
    reset_globals();
}

}  // namespace
}  // namespace kv
