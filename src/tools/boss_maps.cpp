// korvane-bossmaps: remakes the fifty boss boards (Map_BF + tag + 1..5 in the data folder).
//
// A board is a faction's theme (its ground, its walls, its boss and the guards of each of its
// five boards) laid out by one of five plans (gate, ford, lair, gauntlet, field). Board n of
// the faction at place f in the table uses plan (n - 1 + f) mod 5, so every faction has every
// plan once and no two factions meet a plan on the same board. Everything drawn comes from a
// stream seeded by the map's name and the draw the playtests kept (kKeptDraw): the same
// program writes the same fifty files.
//
//   korvane-bossmaps [--out DIR]      (default: the game's data folder)
//   korvane-bossmaps --only MAP --draw N --out DIR   (one board from draw N, for playtests)
//
// data/README.md ("Boss boards") says what the plans are for.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/board/board.h"
#include "battle/board/hex.h"
#include "platform/files.h"
#include "platform/json_io.h"
#include "platform/log.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "rules/kinds/constants.h"
#include "rules/kinds/unit_kinds.h"
#include "rules/tile.h"
#include "rules/unit.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/premade_map.h"

namespace kv {
namespace {

constexpr int kWidth = 15;   // the boss size of a generated board, so a premade boss board
constexpr int kHeight = 10;  // and a random one ("RNDB...") take the same room on screen
// Road cells, tower included: shorter than a random boss board's 12, because here the boss
// and its guards wait by the tower from the first turn (with 12 the greedy player never won).
constexpr int kRoad = 9;
constexpr int kWalkerGround = 2 | 4 | 8;  // plain, forest, swamp: what most kinds walk on

struct Theme {
    const char* letter;  // the act's boss faction
    const char* tag;     // its map code
    const char* boss;
    const char* ground;  // open ground, one letter per share
    const char* road;    // what the road lies on
    char wall;           // what the plans build their walls of
    char cover;          // where guards like to lie in wait
    // The guards of boards 1 to 5 (codes of the faction's own roster; "»" is the goblin
    // warlock who serves the orc warlock).
    std::array<const char*, 5> guards;
};

// Human fields with moats, a forest of pools, burnt demon land split by chasms, undead bogs,
// dwarf mountains, orc badlands and the caverns of the deep.
const Theme kThemes[] = {
    {"I", "I", "D", "PPPPSSSSL", "PPS", 'B', 'S', {"ppтт", "iiIж", "яoтp", "Жэiт", "мpoя"}},
    {"i", "I2", "_", "PPPSSSSSL", "PSS", 'B', 'P', {"iiтт", "жжIp", "эээo", "IяPт", "Qтжi"}},
    {"H", "H", "g", "PPPPPPPFFS", "PPPP", 'L', 'F', {"ffbb", "hhaa", "Fbax", "cceb", "hfBa"}},
    {"F", "F", "W", "FFFFFFPPPS", "PPF", 'L', 'F', {"uuww", "yyПп", "wДuл", "ъuyy", "Uwпл"}},
    {"O", "O", "\xD0\x81", "PPPPPPMFS", "PPP", 'M', 'M', {"ччыы", "ггrv", "ЫчГг", "vvчы", "Ччгг"}},
    {"o", "O2", "\xC2\xAB", "PPPPPMMSF", "PPP", 'M', 'P', {"»ггы", "ггчv", "»ыГч", "Ыыгг", "»vvч"}},
    {"D", "D", "\xD0\xA6", "PPPPPMMF", "PPP", 'M', 'M', {"%%шш", "щш%V", "ццшш", "%mшз", "Щ%шц"}},
    {"N", "N", "N", "SSSSPPPFL", "PPS", 'L', 'S', {"kkKK", "zzZ7", "KK66", "9kk4", "юKzz"}},
    {"n", "N2", "1", "SSSSSPPFF", "PSS", 'L', 'S', {"zzz4", "ZZ8k", "55zK", "ьzz4", "бZkk"}},
    {"U", "U", "&", "PPPSSSMM", "PPS", 'B', 'S', {"ккк÷", "µ÷££", "°°ºº", "Ç÷кк", "Ñ£µк"}},
};

enum class Plan { gate, ford, lair, gauntlet, field };
const char* plan_name(Plan p) {
    switch (p) {
        case Plan::gate:
            return "gate";
        case Plan::ford:
            return "ford";
        case Plan::lair:
            return "lair";
        case Plan::gauntlet:
            return "gauntlet";
        case Plan::field:
            return "field";
    }
    return "";
}

int pass_bit(char terrain) {
    const auto t = tile_type(std::string(1, terrain));
    return t ? t->passability : 0;
}

struct Cell {
    bool exists = false;
    char terrain = 'P';
    int road = -1;  // index along the road
    bool wall = false;
};

int cube_distance(int c1, int r1, int c2, int r2) {
    auto q = [](int c, int r) { return c - (r - (r & 1)) / 2; };
    const int x1 = q(c1, r1), x2 = q(c2, r2);
    const int dz = r1 - r2, dx = x1 - x2;
    return std::max({std::abs(dx), std::abs(dz), std::abs(dx + dz)});
}

class BoardMaker {
  public:
    struct Relief {
        int drop = -1;           // the guard of the list left at home, if any
        bool boss_back = false;  // the boss waits a cell further from the road
    };
    BoardMaker(const Theme& theme, int number, Plan plan, Relief relief, std::uint64_t seed)
        : t_(theme), number_(number), plan_(plan), relief_(relief), rng_(seed) {
        for (const GridPos& p : corner_trims(kWidth, kHeight)) trimmed_.insert({p.col, p.row});
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) at(c, r).exists = !trimmed_.count({c, r});
    }

    bool make(PremadeMap& out, std::string& why) {
        if (!lay_road()) {
            why = "no road fits";
            return false;
        }
        fill_ground();
        switch (plan_) {
            case Plan::gate:
                build_gate();
                break;
            case Plan::ford:
                build_ford();
                break;
            case Plan::lair:
                build_lair();
                break;
            case Plan::gauntlet:
                build_gauntlet();
                break;
            case Plan::field:
                build_field();
                break;
        }
        if (!place_units(why)) return false;
        if (!all_ground_joined()) {
            why = "the walls cut the board in two";
            return false;
        }
        write(out);
        return true;
    }

    // The road's cells in order, to tell two boards' roads apart.
    std::string road_key() const {
        std::string k;
        for (const GridPos& p : road_)
            k += std::to_string(p.col) + "," + std::to_string(p.row) + ";";
        return k;
    }

  private:
    const Theme& t_;
    int number_;
    Plan plan_;
    Relief relief_;  // kLighter's easing of a board no full draw was won on
    Rng rng_;
    std::set<std::pair<int, int>> trimmed_;
    std::array<Cell, kWidth * kHeight> cells_{};
    std::vector<GridPos> road_;
    struct Placed {
        std::string code;
        GridPos at;
    };
    std::vector<Placed> units_;
    std::optional<GridPos> lair_;  // the boss's cell when the plan builds it a lair

    Cell& at(int c, int r) { return cells_[static_cast<std::size_t>(r * kWidth + c)]; }
    bool exists(int c, int r) const {
        return c >= 0 && r >= 0 && c < kWidth && r < kHeight &&
               cells_[static_cast<std::size_t>(r * kWidth + c)].exists;
    }
    int first_col(int r) const {
        for (int c = 0; c < kWidth; ++c)
            if (exists(c, r)) return c;
        return -1;
    }
    // Columns from the row's first cell: the player's deployment band is counted so.
    int depth(int c, int r) const { return c - first_col(r); }
    int pick(int n) { return static_cast<int>(rng_.irandom_range(0, n - 1)); }
    int road_distance(int c, int r) const {
        int best = 99;
        for (const GridPos& p : road_) best = std::min(best, cube_distance(c, r, p.col, p.row));
        return best;
    }
    std::vector<GridPos> neighbours(int c, int r) const {
        std::vector<GridPos> out;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int nc = c + dc, nr = r + dr;
                if ((dc || dr) && exists(nc, nr) && cube_distance(c, r, nc, nr) == 1)
                    out.push_back({nc, nr});
            }
        return out;
    }

    // The road as the game lays a random one: from the first cell of a row near the top or
    // the bottom edge, rightwards, a bend never straight back, never along the edge rows and
    // at most four straight steps in a row.
    bool lay_road() {
        const int starts[4] = {2, 3, kHeight - 3, kHeight - 4};
        for (int attempt = 0; attempt < 500; ++attempt) {
            road_.clear();
            const int row = starts[pick(4)];
            road_.push_back({first_col(row), row});
            int straight = 1, last = 2;
            while (static_cast<int>(road_.size()) < kRoad) {
                const GridPos p = road_.back();
                const bool below = p.row > (kHeight - 1) / 2;
                auto allowed = [&](int d) {
                    if ((d == 1 && last == 3) || (d == 3 && last == 1)) return false;
                    if (d == 1 && p.row <= 2) return false;
                    if (d == 3 && p.row >= kHeight - 3) return false;
                    return d != 2 || straight < 4;
                };
                const int table[8] = {1, 1, 2, 2, 2, 3, 3, below ? 1 : 3};
                int d = 0;
                for (int k = 0; k < 64 && d == 0; ++k) {
                    const int c = table[pick(8)];
                    if (allowed(c)) d = c;
                }
                if (d == 0) break;
                const GridPos n = hex_offset_target(p.col, p.row, 1, d - 2);
                if (!exists(n.col, n.row)) break;
                straight = d == 2 ? straight + 1 : 1;
                last = d;
                road_.push_back(n);
            }
            // The tower stands inside the board, with room behind it for the boss.
            if (static_cast<int>(road_.size()) == kRoad && road_.back().col <= kWidth - 3) {
                for (int i = 0; i < kRoad; ++i) at(road_[i].col, road_[i].row).road = i;
                return true;
            }
        }
        return false;
    }

    void fill_ground() {
        const std::string ground = t_.ground, road = t_.road;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                Cell& x = at(c, r);
                if (!x.exists) continue;
                x.terrain =
                    x.road >= 0
                        ? road[static_cast<std::size_t>(pick(static_cast<int>(road.size())))]
                        : ground[static_cast<std::size_t>(pick(static_cast<int>(ground.size())))];
                // The deployment band stays open ground: the player needs somewhere to stand.
                if (depth(c, r) < 3 && !(pass_bit(x.terrain) & kWalkerGround)) x.terrain = road[0];
            }
    }

    // A wall may stand anywhere but on the road, in the deployment band or next to the tower.
    bool wall_ok(int c, int r) const {
        if (!exists(c, r)) return false;
        const Cell& x = cells_[static_cast<std::size_t>(r * kWidth + c)];
        if (x.road >= 0 || depth(c, r) < 4) return false;
        return cube_distance(c, r, road_.back().col, road_.back().row) > 1;
    }
    void set_wall(int c, int r) {
        if (!wall_ok(c, r)) return;
        at(c, r).terrain = t_.wall;
        at(c, r).wall = true;
    }
    void set_cover(int c, int r) {
        if (!exists(c, r) || at(c, r).road >= 0 || at(c, r).wall || depth(c, r) < 3) return;
        at(c, r).terrain = t_.cover;
    }

    // Gate: a wall down the board through the road's middle cell, broken by the road and by
    // one postern far from it; the guards hold the gate.
    void build_gate() {
        const GridPos mid = road_[6];
        const int postern = mid.row < kHeight / 2 ? kHeight - 2 - pick(2) : 1 + pick(2);
        for (int r = 0; r < kHeight; ++r)
            if (r != postern) set_wall(mid.col, r);
    }

    // Ford: a river of the faction's wall ground winds down the board across the road's
    // middle; the road fords it, and so does one shallow away from the road.
    void build_ford() {
        int col = road_[5].col + pick(2);
        const int shallow = road_[5].row < kHeight / 2 ? kHeight - 2 - pick(3) : 1 + pick(3);
        for (int r = 0; r < kHeight; ++r) {
            if (r != shallow) set_wall(col, r);
            if (r % 2 == 1) col += pick(3) - 1;
        }
    }

    // Lair: the boss waits in a ring of walls by the road's last stretch; the ring opens
    // towards the road: the way out for a boss that walks, the way in for whoever comes to
    // fight one that holds its post.
    void build_lair() {
        const GridPos near = road_[8];
        std::vector<GridPos> spots;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                if (!exists(c, r) || at(c, r).road >= 0 || depth(c, r) < 7) continue;
                const int d = cube_distance(c, r, near.col, near.row);
                if (d >= 3 && d <= 4 && road_distance(c, r) >= 3) spots.push_back({c, r});
            }
        if (spots.empty()) return;
        lair_ = spots[static_cast<std::size_t>(pick(static_cast<int>(spots.size())))];
        // The two ring cells nearest the road stay open.
        auto ring = neighbours(lair_->col, lair_->row);
        std::sort(ring.begin(), ring.end(), [&](const GridPos& a, const GridPos& b) {
            return road_distance(a.col, a.row) < road_distance(b.col, b.row);
        });
        for (std::size_t i = 2; i < ring.size(); ++i) set_wall(ring[i].col, ring[i].row);
    }

    // Gauntlet: the road's middle runs between walls two cells off, with a few breaches.
    void build_gauntlet() {
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                if (!exists(c, r) || at(c, r).road >= 0) continue;
                bool flank = false;
                for (int i = 3; i <= 8; ++i)
                    flank = flank || cube_distance(c, r, road_[i].col, road_[i].row) == 2;
                if (flank && road_distance(c, r) == 2 && pick(10) < 7) set_wall(c, r);
            }
    }

    // Field: open ground with patches of cover by the road where the guards lie in wait,
    // and a scatter of walls further off.
    void build_field() {
        for (int k = 0; k < 4; ++k) {
            const GridPos p = road_[static_cast<std::size_t>(4 + 2 * k)];
            const int side = pick(2) ? 2 : -2;
            const int r = std::clamp(p.row + side, 0, kHeight - 1);
            set_cover(p.col, r);
            for (const GridPos& n : neighbours(p.col, r))
                if (pick(3) < 2) set_cover(n.col, n.row);
        }
        for (int k = 0; k < 5; ++k) {
            const int c = 5 + pick(kWidth - 6), r = pick(kHeight);
            if (road_distance(c, r) >= 3) set_wall(c, r);
        }
    }

    bool walkable(const Unit& u, char terrain) const {
        return ((u.preferred_passability | u.unpreferred_passability) & pass_bit(terrain)) != 0;
    }
    // Ground the unit likes best: its preferred terrains in the order plain, forest, swamp,
    // mountain, lake.
    static char liked_ground(const Unit& u) {
        for (char t : {'P', 'F', 'S', 'M', 'L'})
            if (u.preferred_passability & pass_bit(t)) return t;
        return 'P';
    }
    bool free(int c, int r) const {
        if (!exists(c, r)) return false;
        const Cell& x = cells_[static_cast<std::size_t>(r * kWidth + c)];
        if (x.road >= 0 || x.wall) return false;
        return std::none_of(units_.begin(), units_.end(),
                            [&](const Placed& p) { return p.at.col == c && p.at.row == r; });
    }
    void put(const std::string& code, GridPos p) {
        const auto u = unit_type(code);
        Cell& x = at(p.col, p.row);
        // A unit stands on ground it can walk; a guard laid in cover keeps it when it can.
        if (u && !walkable(*u, x.terrain)) x.terrain = liked_ground(*u);
        units_.push_back({code, p});
    }

    // The boss by the tower (or in its lair); the guards on the road's far half, at two or
    // three cells from it, where the plan wants them: behind the gate, across the ford, about
    // the lair, along the gauntlet, in the cover of the field.
    bool place_units(std::string& why) {
        const GridPos tower = road_.back();
        GridPos boss_at{};
        if (lair_ && free(lair_->col, lair_->row)) {
            boss_at = *lair_;
        } else {
            std::vector<GridPos> spots;
            for (int r = 0; r < kHeight; ++r)
                for (int c = 0; c < kWidth; ++c)
                    if (free(c, r) && depth(c, r) >= 8 &&
                        road_distance(c, r) == (relief_.boss_back ? 3 : 2) &&
                        cube_distance(c, r, tower.col, tower.row) <= (relief_.boss_back ? 4 : 3))
                        spots.push_back({c, r});
            if (spots.empty()) {
                why = "no place for the boss";
                return false;
            }
            boss_at = spots[static_cast<std::size_t>(pick(static_cast<int>(spots.size())))];
        }
        put(t_.boss, boss_at);
        const int from = plan_ == Plan::gauntlet ? 4 : 6;
        std::vector<GridPos> spots;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                if (!free(c, r) || depth(c, r) < 6) continue;
                const int d = road_distance(c, r);
                if (d < 2 || d > 3) continue;
                bool far_half = false;
                for (int i = from; i < kRoad; ++i)
                    far_half = far_half || cube_distance(c, r, road_[i].col, road_[i].row) == d;
                if (!far_half) continue;
                if (plan_ == Plan::field && at(c, r).terrain != t_.cover && pick(3) > 0) continue;
                spots.push_back({c, r});
            }
        rng_.shuffle(spots);
        std::u32string guards = utf8::decode(t_.guards[static_cast<std::size_t>(number_ - 1)]);
        if (relief_.drop >= 0 && relief_.drop < static_cast<int>(guards.size()))
            guards.erase(static_cast<std::size_t>(relief_.drop), 1);
        for (char32_t code : guards) {
            // Guards keep a cell apart, so one blast or sweep never takes two.
            auto it = std::find_if(spots.begin(), spots.end(), [&](const GridPos& p) {
                return std::none_of(units_.begin(), units_.end(), [&](const Placed& u) {
                    return cube_distance(p.col, p.row, u.at.col, u.at.row) < 2;
                });
            });
            if (it == spots.end()) {
                why = "no place for every guard";
                return false;
            }
            put(utf8::encode(code), *it);
            spots.erase(it);
        }
        return true;
    }

    // Every cell a walker can stand on reaches every other: walls shape the board, they never
    // shut part of it off.
    bool all_ground_joined() const {
        std::vector<GridPos> open;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c)
                if (exists(c, r) &&
                    pass_bit(cells_[static_cast<std::size_t>(r * kWidth + c)].terrain) &
                        kWalkerGround)
                    open.push_back({c, r});
        if (open.empty()) return false;
        std::set<std::pair<int, int>> seen{{open[0].col, open[0].row}};
        std::vector<GridPos> todo{open[0]};
        while (!todo.empty()) {
            const GridPos p = todo.back();
            todo.pop_back();
            for (const GridPos& n : neighbours(p.col, p.row)) {
                if (!(pass_bit(cells_[static_cast<std::size_t>(n.row * kWidth + n.col)].terrain) &
                      kWalkerGround))
                    continue;
                if (seen.insert({n.col, n.row}).second) todo.push_back(n);
            }
        }
        return seen.size() == open.size();
    }

    void write(PremadeMap& m) const {
        const HexGeometry g = saved_board_geometry();
        m = PremadeMap{};
        m.grid_width = kWidth;
        m.grid_height = kHeight;
        const Point tl = hex_cell_center(g, 0, 0);
        m.top_left_x = tl.x;
        m.top_left_y = tl.y;
        m.bottom_left_y = hex_cell_center(g, 0, kHeight - 1).y;
        m.top_right_x = hex_cell_center(g, kWidth - 1, 0).x;
        m.zoloto_spawn_point_x = road_[0].col;
        m.zoloto_spawn_point_y = road_[0].row;
        for (std::size_t k = 0; k < 3; ++k) {
            m.zone_x[k] = road_[k].col;
            m.zone_y[k] = road_[k].row;
        }
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                const Cell& x = cells_[static_cast<std::size_t>(r * kWidth + c)];
                if (!x.exists) continue;
                SavedCell sc;
                sc.grid_x = c;
                sc.grid_y = r;
                const Point p = hex_cell_center(g, c, r);
                sc.x = sc.base_x = p.x;
                sc.y = sc.base_y = p.y;
                sc.type = std::string(1, x.terrain);
                if (x.road >= 0) {
                    // Where the road enters and leaves: 1 upper, 2 level, 3 lower side.
                    auto dir = [&](const GridPos& a, const GridPos& b) {
                        return b.row < a.row ? 1 : b.row > a.row ? 3 : 2;
                    };
                    const auto i = static_cast<std::size_t>(x.road);
                    sc.halfroad1 = i == 0 ? 2 : 4 - dir(road_[i - 1], road_[i]);
                    sc.halfroad2 = i + 1 < road_.size() ? dir(road_[i], road_[i + 1]) : 0;
                }
                m.cells.push_back(sc);
            }
        int id = 0;
        for (const Placed& p : units_) {
            SavedUnit su;
            su.grid_x = p.at.col;
            su.grid_y = p.at.row;
            const Point c = hex_cell_center(g, p.at.col, p.at.row);
            su.x = c.x;
            su.y = c.y;
            su.type = p.code;
            su.player = su.orig_player = 2;
            su.side = su.orig_side = 2;
            const auto u = unit_type(p.code);
            su.current_hp = u ? u->extra_hp : 0;
            su.unit_id = ++id;
            m.units.push_back(su);
        }
    }
};

// The draw each board keeps, found by playtesting (scripts/boss_maps_playtest.sh): a board's
// stream starts at its name's seed plus this number, so a board no strong run could win is
// swapped for the next draw of the same theme and plan. Boards not listed keep draw 0.
const std::map<std::string, std::uint64_t> kKeptDraw = {
    {"Map_BFI1", 56},  {"Map_BFI2", 30}, {"Map_BFI3", 5},   {"Map_BFI4", 25},  {"Map_BFI5", 73},
    {"Map_BFI21", 5},  {"Map_BFI22", 3}, {"Map_BFI23", 15}, {"Map_BFI24", 1},  {"Map_BFI25", 23},
    {"Map_BFH2", 30},  {"Map_BFH3", 27}, {"Map_BFH4", 21},  {"Map_BFH5", 54},  {"Map_BFF1", 11},
    {"Map_BFF2", 57},  {"Map_BFF3", 2},  {"Map_BFF5", 13},  {"Map_BFO1", 10},  {"Map_BFO2", 13},
    {"Map_BFO3", 2},   {"Map_BFO4", 1},  {"Map_BFO5", 4},   {"Map_BFO21", 13}, {"Map_BFO22", 3},
    {"Map_BFO23", 50}, {"Map_BFO24", 4}, {"Map_BFO25", 1},  {"Map_BFD1", 31},  {"Map_BFD2", 12},
    {"Map_BFD3", 28},  {"Map_BFD4", 25}, {"Map_BFD5", 16},  {"Map_BFN1", 36},  {"Map_BFN3", 19},
    {"Map_BFN4", 7},   {"Map_BFN5", 4},  {"Map_BFN21", 31}, {"Map_BFN22", 77}, {"Map_BFN23", 12},
    {"Map_BFN24", 11}, {"Map_BFU3", 15}, {"Map_BFU4", 12},  {"Map_BFU5", 6},
};

// Boards no draw of the full plan was won on, eased as a designer would: one guard of the
// list stays at home (the strongest where the list has one), or the boss waits a cell further
// off the road. The faction's other boards keep all four guards.
const std::map<std::string, BoardMaker::Relief> kLighter = {
    {"Map_BFI24", {3, false}}, {"Map_BFH3", {3, false}},  {"Map_BFF1", {3, false}},
    {"Map_BFF4", {0, true}},   {"Map_BFF5", {3, false}},  {"Map_BFO1", {3, true}},
    {"Map_BFO3", {0, false}},  {"Map_BFO5", {0, true}},   {"Map_BFD4", {1, true}},
    {"Map_BFN23", {3, true}},  {"Map_BFO21", {3, false}},
};

std::uint64_t name_seed(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char ch : name) h = (h ^ ch) * 1099511628211ull;
    return h;
}

// Draws are seeds tried in a row; a billion is far past any playtest.
constexpr long long kDrawMax = 1'000'000'000;

bool parse_draw(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end && out >= 0 && out <= kDrawMax;
}

bool is_boss_board_name(const std::string& name) {
    for (const Theme& t : kThemes)
        for (int n = 1; n <= 5; ++n)
            if (name == std::string("Map_BF") + t.tag + std::to_string(n)) return true;
    return false;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
    using namespace kv;
    std::string out_dir, only;
    bool only_given = false;
    long long try_draw = -1;
    const auto usage = [] {
        std::cerr << "usage: korvane-bossmaps [--out DIR] [--only MAP [--draw N]]\n";
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out_dir = argv[++i];
            if (out_dir.empty()) {
                std::cerr << "korvane-bossmaps: --out needs a folder\n";
                return usage();
            }
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
            only_given = true;
        } else if (a == "--draw" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (!parse_draw(v, try_draw)) {
                std::cerr << "korvane-bossmaps: --draw must be a whole number from 0 to "
                          << kDrawMax << ", not \"" << v << "\"\n";
                return usage();
            }
        } else {
            return usage();
        }
    }
    if (only_given && !is_boss_board_name(only)) {
        std::cerr
            << "korvane-bossmaps: --only must name a boss board (Map_BF<faction><1-5>), not \""
            << only << "\"\n";
        return usage();
    }
    if (try_draw >= 0 && only.empty()) {
        std::cerr << "korvane-bossmaps: --draw needs --only\n";
        return 2;
    }
    log_set_quiet(true);
    MainFields main_fields;
    if (const auto err = constants_main_initialize(main_fields)) {
        std::cerr << "korvane-bossmaps: " << *err << "\n";
        return 2;
    }
    register_unit_kinds();
    if (out_dir.empty()) out_dir = data_dir();

    std::set<std::string> boards, roads;
    int written = 0;
    for (std::size_t f = 0; f < std::size(kThemes); ++f) {
        const Theme& t = kThemes[f];
        for (int n = 1; n <= 5; ++n) {
            const std::string name = std::string("Map_BF") + t.tag + std::to_string(n);
            if (!only.empty() && name != only) continue;
            const auto kept = kKeptDraw.find(name);
            const std::uint64_t first = try_draw >= 0 ? static_cast<std::uint64_t>(try_draw)
                                        : kept != kKeptDraw.end() ? kept->second
                                                                  : 0;
            const Plan plan = static_cast<Plan>((static_cast<std::size_t>(n - 1) + f) % 5);
            PremadeMap m;
            std::string why;
            bool made = false;
            // A plan that does not fit the drawn road, or a road another board has, is drawn
            // again from the next seed: two draws of the campaign never give the same road.
            for (std::uint64_t k = first; k < first + 50 && !made; ++k) {
                const auto eased = kLighter.find(name);
                BoardMaker maker(t, n, plan,
                                 eased != kLighter.end() ? eased->second : BoardMaker::Relief{},
                                 name_seed(name) + k);
                made = maker.make(m, why);
                if (made && !roads.insert(maker.road_key()).second) {
                    made = false;
                    why = "every road drawn is another board's";
                }
            }
            if (!made) {
                std::cerr << "korvane-bossmaps: " << name << ": " << why << "\n";
                return 1;
            }
            const std::string key = to_json_map(m).dump();
            if (!boards.insert(key).second) {
                std::cerr << "korvane-bossmaps: " << name << " repeats another board\n";
                return 1;
            }
            if (!json_write_file(out_dir + "/" + name + ".map", to_json_map(m))) {
                std::cerr << "korvane-bossmaps: cannot write " << name << "\n";
                return 1;
            }
            std::cout << name << " " << plan_name(plan) << "\n";
            ++written;
        }
    }
    std::cout << written << " boards written to " << out_dir << "\n";
    return 0;
}
