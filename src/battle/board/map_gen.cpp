/*
 * Builds a battle board in stages that share one Generator and one random stream. After checking
 * the recipe, create_hex_map has the grid built, trims its corners and deals terrain from a bag of
 * letters, then lays a road, capture sites or defence sites over it by mission type. Later stages
 * rely on earlier ones: the deal needs the final cell count, and capture sites use the letters
 * left in the bag. The last step can swap terrain near the row starts for ground the hero likes.
 */
#include "battle/board/map_gen.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/controller/battle_hooks.h"
#include "platform/log.h"
#include "platform/rng.h"

namespace kv {

namespace {

// Same order as MapGenInput::weights: weight k sets the share of letter kKinds[k].
constexpr char kKinds[5] = {'P', 'F', 'S', 'M', 'L'};

// The range includes both ends, so size 5 gives 0 to 4. Size must be at least 1; callers test for
// an empty list or fill it first.
std::size_t pick_index(Rng& rng, std::size_t size) {
    return static_cast<std::size_t>(rng.irandom_range(0, static_cast<std::int64_t>(size) - 1));
}

void set_terrain(o_cell* c, char letter) {
    if (auto t = tile_type(std::string(1, letter))) c->type = std::move(*t);
    c->sprite_index = c->type.sprite;
}

// Holds the board, input and random source by reference, so they must outlive it. deal_terrain
// must run before any road or site, as it fills road_kinds.
struct Generator {
    Board& b;
    const MapGenInput& in;
    Rng& rng;
    std::string bag;         // letters left after the deal
    std::string road_kinds;  // what a road cell may become

    void give_road_terrain(o_cell* c) {
        set_terrain(c, road_kinds[pick_index(rng, road_kinds.size())]);
    }
    void road_safe(o_cell* c) {
        if (c->type.road_breaker) give_road_terrain(c);
    }

    void trim() {
        for (const GridPos& p : corner_trims(b.grid_width, b.grid_height)) {
            b.remove_cell(p.col, p.row);
        }
    }

    // Shares are rounded up, so the bag can't run out before the cells do. Weights 3, 2, 1, 1, 1
    // on 50 cells give 19, 13, 7, 7 and 7 letters, 53 in all, and 3 stay in the bag.
    void deal_terrain() {
        const int n = b.cell_count();
        int s = 0;
        for (int w : in.weights) s += w;
        for (int k = 0; k < 5; ++k) {
            const auto count =
                static_cast<int>(std::ceil((static_cast<double>(in.weights[k]) / s) * n));
            bag.append(static_cast<std::size_t>(count), kKinds[k]);
        }
        for (o_cell* c : b.all_cells) {
            const std::size_t i = pick_index(rng, bag.size());
            set_terrain(c, bag[i]);
            bag.erase(i, 1);
            c->halfroad = {0, 0, 0};
        }
        // Repeats are odds: weights 3, 2, 1 give PPPFFS, so a replaced road cell turns to plain
        // half the time. M and L never get in.
        road_kinds.assign(static_cast<std::size_t>(in.weights[0]), 'P');
        road_kinds.append(static_cast<std::size_t>(in.weights[1]), 'F');
        road_kinds.append(static_cast<std::size_t>(in.weights[2]), 'S');
        // No plain, forest or swamp weight: a road still needs ground to lie on.
        if (road_kinds.empty()) road_kinds = "P";
    }

    // Cells at exactly `dist` from their row's start whose row is not excluded.
    std::vector<o_cell*> cells_at_distance(int dist, const std::set<int>& excluded) {
        std::vector<o_cell*> out;
        for (o_cell* c : b.all_cells) {
            if (b.distance_from_row_start(c) == dist && !excluded.count(c->grid_y)) {
                out.push_back(c);
            }
        }
        return out;
    }

    // Picks sites from the farthest distance to the nearest. Rows in used stay closed for good, so
    // no two sites share a row or lie in adjacent rows; nearby is a wider ban that lasts until the
    // next site is found. A distance with no open row yields no site.
    void capture_sites() {
        std::array<o_cell*, 4> site{};
        std::set<int> used, nearby;
        auto blocked = [&] {
            std::set<int> s = used;
            s.insert(nearby.begin(), nearby.end());
            return s;
        };
        auto choose = [&](int dist) -> o_cell* {
            const auto cands = cells_at_distance(dist, blocked());
            return cands.empty() ? nullptr : cands[pick_index(rng, cands.size())];
        };
        const int h = b.grid_height;
        if (h > 8) {
            if ((site[3] = choose(10))) {
                const int y = site[3]->grid_y;
                used.insert({y, y - 1, y + 1});
                nearby.insert({y - 2, y + 2, y - 3, y + 3});
            }
        }
        if (h >= 8) {
            if ((site[2] = choose(8))) {
                const int y = site[2]->grid_y;
                // With site[2] in row 4, used gains 3 to 5 and nearby becomes 2 and 6, so site[1]
                // falls outside rows 2 to 6.
                nearby.clear();
                used.insert({y, y - 1, y + 1});
                nearby.insert({y - 2, y + 2});
            }
        }
        if ((site[1] = choose(6))) {
            const int y = site[1]->grid_y;
            nearby.clear();
            used.insert({y, y - 1, y + 1});
            if (h != 8) nearby.insert(y + 2);
            nearby.insert(y - 2);
        }
        site[0] = choose(4);

        // Goes from near to far, so the spawn point is the nearest site that was found.
        for (o_cell* c : site) {
            if (!c) continue;
            road_safe(c);
            b.zoloto_spawn_zones.push_back(c);
        }
        b.road_stop = nullptr;
        b.zoloto_spawn_point = b.zoloto_spawn_zones.empty() ? nullptr : b.zoloto_spawn_zones[0];

        std::string obstacles;
        // Leftover M and L count double, then six are added: a bag of M, P, L gives MMLLMMMLLL.
        // Placed letters are erased, so this also caps the obstacles.
        for (char l : bag) {
            if (l == 'M' || l == 'L') obstacles.append(2, l);
        }
        obstacles += "MMMLLL";
        struct Probe {
            int x, y;
            double chance;
        };
        const Probe behind[3] = {{-1, 0, 0.75}, {-1, 1, 0.5}, {-1, -1, 0.5}};
        const Probe ahead[3] = {{1, 0, 0.2}, {1, 1, 0.3}, {1, -1, 0.3}};
        // Every site's cells behind are tried before any cell ahead, so when obstacles run short
        // the side ahead goes without.
        for (const Probe* pass : {behind, ahead}) {
            for (o_cell* s : b.zoloto_spawn_zones) {
                for (int k = 0; k < 3; ++k) {
                    o_cell* nb = shift_cell(s, pass[k].x, pass[k].y);
                    if (!nb || obstacles.empty()) continue;
                    if (!(rng.random01() < pass[k].chance)) continue;
                    const std::size_t i = pick_index(rng, obstacles.size());
                    set_terrain(nb, obstacles[i]);
                    obstacles.erase(i, 1);
                }
            }
        }
    }

    // Without a layout for the convoy count it adds no zones and returns false. A row that lacks
    // the wanted cell is skipped.
    bool defence_sites() {
        const auto rows = defence_site_rows(in.zoloto_qty, b.grid_height);
        if (rows.empty()) {
            log_error("board: defence mission for " + std::to_string(in.zoloto_qty) +
                      " convoy members");
            battle_hooks().show_message(kMapErrorText);
            return false;
        }
        for (const DefenceSite& s : rows) {
            const int first = b.row_first_col(s.row);
            o_cell* c = first < 0 ? nullptr : b.at(first + (s.second ? 1 : 0), s.row);
            if (!c) continue;
            road_safe(c);
            b.zoloto_spawn_zones.push_back(c);
        }
        b.road_stop = nullptr;
        b.zoloto_spawn_point = b.zoloto_spawn_zones.empty() ? nullptr : b.zoloto_spawn_zones[0];
        return true;
    }

    // Returns 1 for the row above, 2 for straight on, 3 for the row below, 0 for no allowed step.
    // The last table entry pulls toward the middle line: below it, step 1 has 3 chances in 8 and
    // step 3 has 2, before any refusals.
    int draw_direction(const o_cell* prev, int straight_run) {
        const bool below = prev->grid_y > b.grid_middleline;
        const int table[8] = {1, 1, 2, 2, 2, 3, 3, below ? 1 : 3};
        auto allowed = [&](int d) {
            // halfroad[1] is stored as 4 - d, so this stops a diagonal from being undone at once:
            // after a step of 3 it holds 1, and 1 is refused.
            if ((d == 1 || d == 3) && d == prev->halfroad[1]) return false;
            if (d == 1 && prev->grid_y <= 2) return false;
            if (d == 3 && prev->grid_y >= b.grid_height - 3) return false;
            // The run starts at 1, so a samedir_max of 4 allows three straight steps in a row and
            // refuses the fourth.
            if (d == 2 && straight_run >= b.samedir_max) return false;
            return true;
        };
        for (int attempt = 0; attempt < 256; ++attempt) {
            const int d = table[pick_index(rng, 8)];
            if (allowed(d)) return d;
        }
        // Only a board too small for the rules gets here: take any allowed step, else stop.
        for (int d : {2, 1, 3}) {
            if (allowed(d)) return d;
        }
        return 0;
    }

    void road() {
        const int h = b.grid_height;
        std::vector<int> starts;
        if (b.road_length > 8) {
            starts = {2, 3, h - 3, h - 4};
        } else if (b.road_length == 8) {
            starts = {2, h - 3};
        } else {
            starts = {2, h - 2};
        }
        const int row = starts[pick_index(rng, starts.size())];
        const int col = b.row_first_col(row);
        o_cell* first = col < 0 ? nullptr : b.at(col, row);
        if (!first) return;
        road_safe(first);
        first->halfroad = {0, 2, 2};
        b.road_cells.push_back(first);
        b.zoloto_spawn_point = first;
        if (static_cast<int>(b.road_cells.size()) >= b.road_length) {
            first->halfroad[2] = 0;
            b.road_stop = first;
            first->decal2 = "s_tower";
            return;
        }
        int straight = 1;
        while (true) {
            o_cell* prev = b.road_cells.back();
            int d = draw_direction(prev, straight);
            // Column 0 forces a straight step, but the draw above has already used its random
            // numbers.
            if (prev->grid_x == 0) d = 2;
            if (d == 0) break;
            straight = d == 2 ? straight + 1 : 1;
            o_cell* next = shift_cell(prev, 1, d - 2);
            if (!next || next->on_road()) break;
            road_safe(next);
            next->halfroad[1] = 4 - d;
            prev->halfroad[2] = d;
            b.road_cells.push_back(next);
            if (static_cast<int>(b.road_cells.size()) < b.road_length) {
                next->halfroad[2] = 2;
            } else {
                next->halfroad[2] = 0;
                b.road_stop = next;
                next->decal2 = "s_tower";
                break;
            }
        }
        for (std::size_t i = 0; i < 3 && i < b.road_cells.size(); ++i) {
            b.zoloto_spawn_zones.push_back(b.road_cells[i]);
        }
    }

    void zone_coordinates() {
        // Writes all four slots, so no old value survives; -4 marks a slot without a zone.
        for (std::size_t i = 0; i < 4; ++i) {
            const o_cell* z = i < b.zoloto_spawn_zones.size() ? b.zoloto_spawn_zones[i] : nullptr;
            b.zoloto_spawn_zone_x[i] = z ? z->grid_x : -4;
            b.zoloto_spawn_zone_y[i] = z ? z->grid_y : -4;
        }
    }
};

}  // namespace

// hi is the height class: under 8, exactly 8, or more. Two members on 10 rows get rows 3 and 6.
// create_units_plr3 fills the sites in the order returned here.
std::vector<DefenceSite> defence_site_rows(int count, int h) {
    const int hi = h < 8 ? 0 : (h == 8 ? 1 : 2);
    switch (count) {
        case 1:
            return {{std::array{2, 3, 4}[hi], true}};
        case 2: {
            const std::array<std::array<int, 2>, 3> r = {{{1, 4}, {2, 5}, {3, 6}}};
            return {{r[hi][0], true}, {r[hi][1], true}};
        }
        case 3:
            if (hi == 0) return {{3, true}, {1, true}, {4, false}};
            if (hi == 1) return {{3, true}, {1, true}, {6, true}};
            return {{4, true}, {2, true}, {7, true}};
        case 4: {
            const std::array<std::array<int, 4>, 3> r = {
                {{2, 3, 1, 4}, {3, 6, 1, 4}, {3, 6, 1, 8}}};
            std::vector<DefenceSite> out;
            for (int row : r[hi]) out.push_back({row, true});
            return out;
        }
        default:
            return {};
    }
}

std::string hero_liked_terrains(int hero) {
    switch (hero) {
        case 2:
        case 3:
            return "PFFS";
        case 4:
        case 8:
            return "PFSM";
        case 6:
            return "PFSS";
        case 7:
            return "PPFM";
        default:
            return "PPFS";
    }
}

// Counts disliked cells near the row starts, turns that into a deck of liked letters and deals it
// outward by distance until the deck or the band ends.
void adjust_map_for_current_faction(Board& b, const MapGenInput& in, Rng& rng) {
    if (in.hero_active == 0) return;
    const std::string liked = hero_liked_terrains(in.hero_active);
    auto bad = [&liked](const o_cell* c) {
        return c->type.letter.size() != 1 || liked.find(c->type.letter[0]) == std::string::npos;
    };
    const char mt = in.mission_type;
    const int r = (mt == 'C' || mt == 'H') ? 4 : 3;
    const int base = mt == 'D' ? 2 : mt == 'C' ? -1 : mt == 'H' ? -2 : 0;
    int bad_in_band = 0;
    for (const o_cell* c : b.all_cells) {
        if (b.distance_from_row_start(c) < r && bad(c)) ++bad_in_band;
    }
    const int d =
        std::array{1, 3, 6}[static_cast<std::size_t>(std::clamp(in.total_diffic, 1, 3) - 1)];
    const double z = b.grid_height == 8 ? 1.5 : b.grid_height == 10 ? 2 : 1;
    // A convoy mission on 8 rows with total_diffic 1 and 10 disliked cells gives -1 + 10 - floor(1
    // * 1.5) = 8 letters, two full rounds of the liked string.
    const int count = base + bad_in_band - static_cast<int>(std::floor(d * z));
    if (count <= 0) return;
    std::string deck;
    for (int i = 0; i < count / 4; ++i) deck += liked;
    deck += liked.substr(0, static_cast<std::size_t>(count % 4));
    // Road cells and sites must keep ground a road can lie on (a mountain in the liked terrains
    // would otherwise block the road or the convoy's drop site).
    auto must_stay_passable = [&b](const o_cell* c) {
        return c->on_road() || std::find(b.zoloto_spawn_zones.begin(), b.zoloto_spawn_zones.end(),
                                         c) != b.zoloto_spawn_zones.end();
    };
    for (int k = 1; k <= r; ++k) {
        for (o_cell* c : b.all_cells) {
            if (deck.empty()) return;
            if (b.distance_from_row_start(c) != k - 1) continue;
            // The chance to pass falls from 95 % at distance 0 to 65 % at distance 3. It is drawn
            // before the terrain test, so liked cells use a random number too.
            const bool passes = rng.random01() > (k - 0.5) * 0.1;
            if (!passes || !bad(c)) continue;
            std::size_t i = pick_index(rng, deck.size());
            if (must_stay_passable(c)) {
                // A road cell or site may take only these letters. With none left the cell is
                // skipped and the deck stays whole for later cells.
                std::vector<std::size_t> ok;
                for (std::size_t j = 0; j < deck.size(); ++j) {
                    if (deck[j] != 'M' && deck[j] != 'L') ok.push_back(j);
                }
                if (ok.empty()) continue;
                if (deck[i] == 'M' || deck[i] == 'L') i = ok[pick_index(rng, ok.size())];
            }
            set_terrain(c, deck[i]);
            deck.erase(i, 1);
        }
    }
}

// A refused recipe returns false with nothing built; a defence mission without a layout also
// returns false, but its terrain is already dealt. error may be null.
bool create_hex_map(Board& b, const MapGenInput& in, Rng& rng, std::string* error) {
    int sum = 0;
    for (int w : in.weights) {
        if (w < 0 || w > 9) {
            if (error) *error = "map weights: a weight outside 0 to 9";
            return false;
        }
        sum += w;
    }
    if (sum == 0) {
        if (error) *error = "map weights: all five weights are 0";
        return false;
    }
    if (!b.host || b.grid_width <= 0 || b.grid_height <= 0) {
        if (error) *error = "board: no size or no host";
        return false;
    }
    battle_hooks().create_middlelines();
    b.build_grid(b.grid_width, b.grid_height);
    Generator g{b, in, rng, {}, {}};
    // Must precede the deal, which sizes its bag by the cells that remain.
    g.trim();
    g.deal_terrain();
    bool ok = true;
    switch (in.mission_type) {
        case 'H':
            g.capture_sites();
            break;
        case 'D':
            ok = g.defence_sites();
            if (!ok && error) *error = kMapErrorText;
            break;
        default:
            g.road();
            break;
    }
    g.zone_coordinates();
    adjust_map_for_current_faction(b, in, rng);
    return ok;
}

}  // namespace kv
