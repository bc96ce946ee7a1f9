/*
 * Generates boards for four sizes and several mission letters from fixed seeds, then checks cell
 * layout, road shape, site placement and terrain. Most tests go through Built, which fills in a
 * board's dimensions, runs create_hex_map once in its constructor and keeps the result flag and
 * error text for inspection. Properties that depend on random draws are repeated over many seeds,
 * and some tests also gather results across seeds to show that the expected variety occurs. The
 * HeroBias fixture skips generation: it lays out a plain board by hand and calls
 * adjust_map_for_current_faction directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "battle/board/map_gen.h"
#include "battle/controller/battle_hooks.h"
#include "platform/rng.h"

namespace kv {
namespace {

// Expected cell counts are the full grid less the trimmed corners. For S that is 9 * 6 - 12 = 42;
// capture maps get one more column, so 10 * 6 - 12 = 48. L loses 30 cells instead: 13 * 10 - 30 =
// 100.
struct SizeCase {
    char letter;
    int width, height, road, cells, capture_cells;
};
// The order matters: tests pick sizes by index, and the capture test keeps a parallel array of
// site counts, so a new size belongs at the end.
const SizeCase kSizes[] = {
    {'S', 9, 6, 6, 42, 48},
    {'M', 11, 8, 8, 76, 84},
    {'L', 13, 10, 10, 100, 110},
    {'B', 15, 10, 12, 120, 130},
};

// Builds one generated board on its own host.
struct Built {
    // The board keeps a pointer to this host. Declaring the host first means it is destroyed after
    // the board, and a copied Built would hold a board that still points at the source's host.
    OwningBoardHost host;
    Board board;
    bool ok = false;
    std::string error;

    // The defaults form a valid input, so a test names only the values it varies. Generation
    // failure does not throw here; it is left in ok and error, which callers check before relying
    // on the board.
    Built(const SizeCase& s, char mission, std::uint64_t seed,
          std::array<int, 5> w = {5, 3, 2, 1, 1}, int convoy = 3, int hero = 1, int diffic = 1) {
        board.host = &host;
        // Mission H is played on a grid one column wider, which is why callers read grid_width
        // from the board rather than from the size case.
        board.grid_width = s.width + (mission == 'H' ? 1 : 0);
        board.grid_height = s.height;
        board.road_length = s.road;
        Rng rng(seed);
        MapGenInput in;
        in.weights = w;
        in.mission_type = mission;
        in.zoloto_qty = convoy;
        in.hero_active = hero;
        in.total_diffic = diffic;
        ok = create_hex_map(board, in, rng, &error);
    }
    // Joins each cell's terrain letter with its road entry number, such as "P2", in all_cells
    // order. Two boards with equal terrain but differently entered road cells therefore still
    // compare as different.
    std::string letters() const {
        std::string s;
        for (const o_cell* c : board.all_cells)
            s += c->type.letter + std::to_string(c->halfroad[1]);
        return s;
    }
};

// Keeps messages in arrival order so that a test can compare both their text and their number.
class RecordingHooks : public BattleHooks {
  public:
    void show_message(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

TEST(BoardGen, EachSizeHasItsTrimmedCornersAndContiguousRows) {
    for (const SizeCase& s : kSizes) {
        for (char mission : {'C', 'H'}) {
            Built b(s, mission, 7);
            ASSERT_TRUE(b.ok) << b.error;
            const int w = b.board.grid_width;
            EXPECT_EQ(b.board.cell_count(), mission == 'H' ? s.capture_cells : s.cells)
                << s.letter << mission;
            for (const GridPos& p : corner_trims(w, s.height)) {
                EXPECT_EQ(b.board.at(p.col, p.row), nullptr)
                    << s.letter << " " << p.col << "," << p.row;
            }
            // A row may start and end anywhere but must have no hole. With cells at columns 1, 2
            // and 4, last is still 2 when column 4 is reached, not 3, so the gap is reported.
            for (int row = 0; row < s.height; ++row) {
                int first = -1, last = -1;
                for (int col = 0; col < w; ++col) {
                    if (!b.board.at(col, row)) continue;
                    if (first < 0) first = col;
                    EXPECT_TRUE(last < 0 || last == col - 1) << "gap in row " << row;
                    last = col;
                }
            }
            EXPECT_EQ(b.board.grid_middleline, (s.height - 1) / 2.0);
        }
    }
}

// Every road, over many seeds: from its start row's left end, neighbour by neighbour, to a
// tower road_length cells on; never over a mountain or lake, within rows 2..h-3 once it has
// left its start row, never more than three straight steps in a row, no zig-zag.
TEST(BoardGen, RoadRunsFromTheStartToTheTower) {
    for (const SizeCase& s : kSizes) {
        // Collected over all seeds and compared as a whole set after the loop, so the test fails
        // both on a forbidden start row and on an allowed one that no seed produced.
        std::set<int> start_rows;
        for (std::uint64_t seed = 1; seed <= 150; ++seed) {
            Built b(s, seed % 2 ? 'C' : 'B', seed);
            ASSERT_TRUE(b.ok);
            const auto& road = b.board.road_cells;
            // Fatal on purpose: the code below calls front() and indexes the first three road
            // cells, which needs a road of the right length.
            ASSERT_EQ(static_cast<int>(road.size()), s.road) << s.letter << " seed " << seed;
            const o_cell* first = road.front();
            start_rows.insert(first->grid_y);
            EXPECT_EQ(first->grid_x, b.board.row_first_col(first->grid_y));
            EXPECT_EQ(first->halfroad[1], 2);
            if (first->grid_x == 0) {
                EXPECT_EQ(first->halfroad[2], 2) << "a road from column 0 starts straight";
            }
            EXPECT_EQ(b.board.zoloto_spawn_point, first);
            EXPECT_EQ(b.board.road_stop, road.back());
            EXPECT_EQ(road.back()->halfroad[2], 0);
            EXPECT_EQ(road.back()->decal2, "s_tower");
            // Starts at 1 and falls back to 1 on a turn, so it is one more than the current run of
            // straight steps. Three straight steps bring it to 4, the highest value accepted
            // below.
            int straight = 1;
            bool left_start_row = false;
            for (std::size_t i = 0; i + 1 < road.size(); ++i) {
                const o_cell* a = road[i];
                const o_cell* n = road[i + 1];
                // The exit number gives the row change as d - 2: 1 goes up a row, 2 stays, 3 goes
                // down. The column offset is 1 each time, so the road runs rightwards. The next
                // cell's entry number mirrors it as 4 - d, so leaving by 1 means entering by 3.
                const int d = a->halfroad[2];
                ASSERT_TRUE(d >= 1 && d <= 3);
                EXPECT_EQ(shift_cell(a, 1, d - 2), n);
                EXPECT_EQ(n->halfroad[1], 4 - d);
                // A cell entered by 3 was reached by going up, so leaving it by 3 would go
                // straight back down. Equal entry and exit numbers other than 2 are thus a
                // zig-zag.
                if (d != 2) {
                    EXPECT_NE(d, a->halfroad[1]) << "zig-zag at " << i;
                }
                straight = d == 2 ? straight + 1 : 1;
                EXPECT_LE(straight, 4);
                // Once set, this stays set, so a road that returns to its start row is held to the
                // inner band there too.
                left_start_row |= n->grid_y != first->grid_y;
                if (left_start_row) {
                    EXPECT_TRUE(n->grid_y >= 2 && n->grid_y <= s.height - 3)
                        << s.letter << " seed " << seed << " row " << n->grid_y;
                }
            }
            // Counting marked cells over the whole board catches road marks left on cells outside
            // road_cells, which walking the list alone would miss.
            int on_road = 0;
            for (const o_cell* c : b.board.all_cells) {
                if (c->on_road()) {
                    ++on_road;
                    EXPECT_EQ(c->type.road_breaker, 0);
                }
            }
            EXPECT_EQ(on_road, s.road);
            ASSERT_EQ(b.board.zoloto_spawn_zones.size(), 3u);
            for (int z = 0; z < 3; ++z) {
                EXPECT_EQ(b.board.zoloto_spawn_zones[z], road[z]);
                EXPECT_EQ(b.board.zoloto_spawn_zone_x[z], road[z]->grid_x);
                EXPECT_EQ(b.board.zoloto_spawn_zone_y[z], road[z]->grid_y);
            }
            // A road map has three zones; the fourth coordinate slot has no cell behind it and
            // holds -4.
            EXPECT_EQ(b.board.zoloto_spawn_zone_x[3], -4);
        }
        // Height 10 allows rows 2, 3, 6 and 7, height 8 allows 2 and 5, and height 6 allows 2 and
        // 4. Row 4 on S lies outside the inner band of 2 to 3, which is why the band check waits
        // until the road has left its start row.
        const std::set<int> allowed = s.road > 8 ? std::set<int>{2, 3, s.height - 3, s.height - 4}
                                      : s.road == 8 ? std::set<int>{2, s.height - 3}
                                                    : std::set<int>{2, s.height - 2};
        EXPECT_EQ(start_rows, allowed) << s.letter;
    }
}

// Heroes who like mountains bias swamp cells in the band toward them, but never under the
// road or on a convoy or chest site.
TEST(BoardGen, HeroBiasKeepsRoadAndSitesPassable) {
    // Summed over every hero, mission and seed, because a single board need not contain a mountain
    // in the band.
    int mountains_in_band = 0;
    for (int hero : {4, 7, 8}) {
        for (char mission : {'C', 'D', 'H', 'B'}) {
            for (std::uint64_t seed = 1; seed <= 25; ++seed) {
                Built b(kSizes[2], mission, seed, {1, 0, 9, 0, 0}, 2, hero, 1);
                ASSERT_TRUE(b.ok);
                for (const o_cell* c : b.board.all_cells) {
                    if (c->on_road()) {
                        EXPECT_EQ(c->type.road_breaker, 0) << hero << mission << seed;
                    }
                    if (c->type.letter == "M" && b.board.distance_from_row_start(c) < 4) {
                        ++mountains_in_band;
                    }
                }
                for (const o_cell* z : b.board.zoloto_spawn_zones) {
                    EXPECT_EQ(z->type.road_breaker, 0) << hero << mission << seed;
                }
            }
        }
    }
    EXPECT_GT(mountains_in_band, 0);  // the bias did run
}

TEST(BoardGen, RoadNeedsNoRoadTerrainWeight) {
    // Only mountains and lakes: the road still gets ground under it.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Built b(kSizes[0], 'C', seed, {0, 0, 0, 3, 4}, 3, 0);
        ASSERT_TRUE(b.ok);
        ASSERT_EQ(b.board.road_cells.size(), 6u);
        for (const o_cell* c : b.board.road_cells) EXPECT_EQ(c->type.letter, "P");
    }
}

TEST(BoardGen, TerrainBagFollowsTheWeights) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Built b(kSizes[1], 'H', seed, {1, 0, 0, 0, 1}, 0, 0);  // half plain, half lake
        // Indexing the map with a letter that did not occur inserts a zero, so absent terrains can
        // be read without a lookup check.
        std::map<std::string, int> n;
        for (const o_cell* c : b.board.all_cells) ++n[c->type.letter];
        EXPECT_EQ(n["F"] + n["S"], 0);
        // 84 cells: 42 of each in the bag; the sites become plain, obstacles may add hills.
        EXPECT_LE(n["L"], 42 + 24);
        EXPECT_GE(n["P"], 4);
    }
}

TEST(BoardGen, SameSeedSameBoardOtherSeedOtherBoard) {
    for (const SizeCase& s : kSizes) {
        for (char mission : {'C', 'D', 'H', 'B'}) {
            // Neighbouring seeds are enough to require different boards; the first two builds
            // share nothing but their inputs.
            Built a(s, mission, 1234), b(s, mission, 1234), c(s, mission, 1235);
            EXPECT_EQ(a.letters(), b.letters()) << s.letter << mission;
            EXPECT_NE(a.letters(), c.letters()) << s.letter << mission;
        }
    }
}

TEST(BoardGen, DefenceSitesByConvoyAndHeight) {
    // Sites are listed in the order the generator must return them, since they are compared by
    // index and the first becomes the spawn point. For S with three convoys, the spawn point is
    // one cell into row 3, not the site in the lowest-numbered row.
    struct Case {
        int size_index, convoy;
        std::vector<GridPos> sites;  // column given as distance from the row start
    };
    const Case cases[] = {
        {0, 1, {{1, 2}}},
        {0, 2, {{1, 1}, {1, 4}}},
        {0, 3, {{1, 3}, {1, 1}, {0, 4}}},
        {0, 4, {{1, 2}, {1, 3}, {1, 1}, {1, 4}}},
        {1, 1, {{1, 3}}},
        {1, 2, {{1, 2}, {1, 5}}},
        {1, 3, {{1, 3}, {1, 1}, {1, 6}}},
        {1, 4, {{1, 3}, {1, 6}, {1, 1}, {1, 4}}},
        {2, 1, {{1, 4}}},
        {2, 2, {{1, 3}, {1, 6}}},
        {2, 3, {{1, 4}, {1, 2}, {1, 7}}},
        {3, 4, {{1, 3}, {1, 6}, {1, 1}, {1, 8}}},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            // Mountains and lakes hold six of the ten weight shares, so sites would often fall on
            // impassable ground if the generator did not clear them.
            Built b(kSizes[c.size_index], 'D', seed, {2, 1, 1, 3, 3}, c.convoy);
            ASSERT_TRUE(b.ok);
            const auto& z = b.board.zoloto_spawn_zones;
            ASSERT_EQ(z.size(), c.sites.size()) << kSizes[c.size_index].letter << c.convoy;
            for (std::size_t i = 0; i < z.size(); ++i) {
                EXPECT_EQ(z[i]->grid_y, c.sites[i].row);
                EXPECT_EQ(b.board.distance_from_row_start(z[i]), c.sites[i].col);
                EXPECT_EQ(z[i]->type.road_breaker, 0);
                EXPECT_EQ(b.board.zoloto_spawn_zone_y[i], c.sites[i].row);
            }
            EXPECT_EQ(b.board.zoloto_spawn_point, z[0]);
            EXPECT_EQ(b.board.road_stop, nullptr);
            EXPECT_TRUE(b.board.road_cells.empty());
        }
    }
}

TEST(BoardGen, DefenceForABadConvoyCountShowsTheMapError) {
    RecordingHooks hooks;
    // Must be registered before any board is built, because the error is reported while Built is
    // being constructed.
    set_battle_hooks(&hooks);
    for (int convoy : {0, 5, -1}) {
        // The checks in this loop are non-fatal, so a failure still reaches the call that
        // unregisters the hooks. Returning early would leave a pointer to a destroyed local
        // object.
        Built b(kSizes[1], 'D', 3, {5, 3, 2, 1, 1}, convoy);
        EXPECT_FALSE(b.ok);
        EXPECT_EQ(b.error, kMapErrorText);
        EXPECT_TRUE(b.board.zoloto_spawn_zones.empty());
        EXPECT_EQ(b.board.zoloto_spawn_point, nullptr);
    }
    set_battle_hooks(nullptr);
    // Three bad counts must give exactly three messages, one for each failed build.
    EXPECT_EQ(hooks.messages, std::vector<std::string>(3, "Error while Map creating"));
}

TEST(BoardGen, CaptureSitesByDistanceAndRow) {
    const std::size_t want_sites[] = {2, 3, 4, 4};
    for (std::size_t si = 0; si < 4; ++si) {
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            Built b(kSizes[si], 'H', seed);
            ASSERT_TRUE(b.ok);
            const auto& z = b.board.zoloto_spawn_zones;
            ASSERT_EQ(z.size(), want_sites[si]) << kSizes[si].letter << " seed " << seed;
            std::set<int> rows;
            for (std::size_t i = 0; i < z.size(); ++i) {
                // Site i lies 4 + 2i cells into its row, giving distances 4, 6, 8 and 10 when
                // there are four.
                EXPECT_EQ(b.board.distance_from_row_start(z[i]), 4 + 2 * static_cast<int>(i));
                EXPECT_EQ(z[i]->type.road_breaker, 0);
                // Each site is compared with all earlier ones, not just the previous one. After
                // rows 2 and 6, row 4 is accepted but row 5 is not.
                for (int r : rows) EXPECT_GT(std::abs(r - z[i]->grid_y), 1) << "rows too near";
                rows.insert(z[i]->grid_y);
            }
            // On L the rows that reach distance 10 are 2 to 7 (B is wider and reaches it
            // everywhere).
            if (si == 2) {
                EXPECT_TRUE(z[3]->grid_y >= 2 && z[3]->grid_y <= 7);
            }
            EXPECT_EQ(b.board.zoloto_spawn_point, z[0]);
            EXPECT_EQ(b.board.road_stop, nullptr);
            EXPECT_TRUE(b.board.road_cells.empty());
        }
    }
}

TEST(BoardGen, RefusesWeightsThatSumToZeroBeforeBuilding) {
    Built b(kSizes[0], 'C', 1, {0, 0, 0, 0, 0});
    EXPECT_FALSE(b.ok);
    // No cells at all shows that the weights were rejected before the grid was laid out, not after
    // a partial build.
    EXPECT_EQ(b.board.cell_count(), 0);
}

// The hero bias on a prepared board: plain everywhere, some lakes in the deploy band.
class HeroBias : public ::testing::Test {
  protected:
    // Also called by a test body to get a fresh board for each seed. Terrain is set after the
    // corners are removed, so it reaches exactly the cells that remain.
    void SetUp() override {
        board.host = &host;
        board.grid_width = 11;
        board.grid_height = 8;
        board.build_grid(11, 8);
        for (const GridPos& p : corner_trims(11, 8)) board.remove_cell(p.col, p.row);
        for (o_cell* c : board.all_cells) c->type = *tile_type("P");
    }
    // Uses only the first cell of each row, so at most eight lakes fit on this board; a larger n
    // would silently place fewer.
    void lakes_in_band(int n) {
        int placed = 0;
        for (o_cell* c : board.all_cells) {
            if (placed < n && board.distance_from_row_start(c) == 0) {
                c->type = *tile_type("L");
                ++placed;
            }
        }
    }
    int lakes() const {
        int n = 0;
        for (const o_cell* c : board.all_cells) n += c->type.letter == "L";
        return n;
    }
    OwningBoardHost host;
    Board board;
};

TEST_F(HeroBias, CountBelowOneChangesNothing) {
    // Convoy on height 8: count = -1 + bad - floor(D * 1.5); 4 lakes at difficulty 2 give -1.
    lakes_in_band(4);
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Rng rng(seed);
        // The braces fill weights, mission, convoy count, hero and difficulty in that order. The
        // board is not reset between seeds, so a change made by one run would also show in the
        // later ones.
        adjust_map_for_current_faction(board, {{1, 0, 0, 0, 0}, 'C', 3, 1, 2}, rng);
        EXPECT_EQ(lakes(), 4);
    }
    // No hero: no bias whatever the count.
    Rng rng(1);
    adjust_map_for_current_faction(board, {{1, 0, 0, 0, 0}, 'D', 3, 0, 1}, rng);
    EXPECT_EQ(lakes(), 4);
}

TEST_F(HeroBias, TurnsBadBandCellsIntoLikedTerrain) {
    // Defence on height 8, difficulty 1: count = 2 + 6 - 1 = 7 liked letters at most.
    lakes_in_band(6);
    bool changed_any = false;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        // The bias edits the board in place, so without a rebuild later seeds would start from
        // cells that earlier ones had already changed.
        SetUp();
        lakes_in_band(6);
        Rng rng(seed);
        adjust_map_for_current_faction(board, {{1, 0, 0, 0, 0}, 'D', 3, 7, 1}, rng);  // "PPFM"
        const int left = lakes();
        EXPECT_LE(left, 6);
        // One seed may leave all six lakes standing, so a change is required only somewhere among
        // the thirty runs.
        changed_any |= left < 6;
        for (const o_cell* c : board.all_cells) {
            EXPECT_NE(c->type.letter, "S");
            // Cells three or more steps into a row lie outside the deploy band and must keep the
            // plain terrain from SetUp.
            if (board.distance_from_row_start(c) >= 3) {
                EXPECT_EQ(c->type.letter, "P");
            }
        }
    }
    EXPECT_TRUE(changed_any);
}

}  // namespace
}  // namespace kv
