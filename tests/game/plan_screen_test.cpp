// The move plan on screen under Xvfb, on a battle of the default M board in the player's turn:
// the plan view held with Shift, a hovered unit's detailed plan, the change view of a tile
// swap being previewed, danger dots over the enemies that threaten the convoy, the middle line
// and the turn-order strip with the coming enemies' cards. The test runs itself again under
// xvfb-run; the inner run drives the battle and saves the pictures, the outer one reads them.
// KORVANE_KEEP_SHOTS=1 keeps them for a look.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "battle/board/board.h"
#include "battle/board/cell_actions.h"
#include "battle/controller/replan.h"
#include "battle/enemy/danger.h"
#include "battle/units/movement.h"
#include "battle_ui/board/danger_marks.h"
#include "battle_ui/board/move_plan.h"
#include "battle_ui/board/o_middleline.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/selection.h"
#include "game/picture.h"
#include "game/screen_harness.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/audio.h"
#include "platform/video/sdl_video.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "xvfb_server.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const char* child_dir() {
    return std::getenv("KORVANE_PLAN_CHILD");
}

class Screen : public test::ScreenHarness {
  public:
    Screen(const fs::path& dir, int w, int h)
        : ScreenHarness(dir, w, h, {.seed = 9, .draw_before_shots = 2}) {}
};

std::string at_screen(const o_cell* c) {
    const ScreenPt p = board_to_screen(c->x, c->y);
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
}

TEST(PlanScreenChild, PlayerTurnOnAnMBoard) {
    if (!child_dir()) GTEST_SKIP() << "run by PlanScreen";
    const fs::path dir = child_dir();
    Screen s(dir, 1920, 1080);
    ASSERT_NE(s.video, nullptr);
    s.frames(10);
    s.main->game_unpause();
    MissionArgs m;  // the default M board with a convoy of three
    RunState run;
    run.start_unitpool = "shfeAS";
    std::string error;
    ASSERT_NE(start_battle_on_screen(s.engine->scene(), m, run, &error), nullptr) << error;
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5; }));
    s.frames(30);
    s.script("0 key enter\n");
    ASSERT_TRUE(s.run_until(4000, [&] { return s.phase() == 0; }));
    s.frames(200);
    o_game& g = *s.game();
    Scene& sc = s.engine->scene();
    std::ofstream facts(dir / "facts.txt");

    // A unit of the player in the middle of the board, so its plan shows in every view.
    auto heavy = unit_type("h");
    ASSERT_TRUE(heavy);
    o_cell* mine = nullptr;
    for (int row = 1; row + 1 < g.st.board.grid_height && !mine; ++row) {
        for (int col = 2; col < 5 && !mine; ++col) {
            o_cell* c = g.st.board.at(col, row);
            if (c && !c->unit && !c->on_road() && terrain_enterable(*heavy, c)) mine = c;
        }
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(create_battle_unit(g.units, mine, *heavy, 1), nullptr);
    // An enemy beside a convoy member: it threatens the convoy.
    auto rider = unit_type("r");
    ASSERT_TRUE(rider);
    o_cell* threat = nullptr;
    for (const Zoloto& z : g.st.zoloto_pool) {
        if (!z.unit || !z.unit->cell) continue;
        for (int dx : {1, -1}) {
            o_cell* c = shift_cell(z.unit->cell, dx, 0);
            if (c && !c->unit && !c->on_road() && terrain_enterable(*rider, c)) {
                create_battle_unit(g.units, c, *rider, 2);
                threat = c;
                break;
            }
        }
        break;
    }
    ASSERT_NE(threat, nullptr);
    replan_all_and_dangers(g.rules);
    unit_move_find_all_stops(g.units);
    g.ui().gui_update_order(g);
    int dots = 0;
    sc.each<o_unit_dangerdot>([&](o_unit_dangerdot& d) {
        auto* u = sc.find<BattleUnit>(d.unit);
        if (u && u->side == 2 && u->danger_for_zoloto) {
            d.alarm[0] = 1;
            ++dots;
        }
    });
    facts << "threats " << dots << "\n";
    s.frames(120);
    ASSERT_TRUE(s.shot(dir / "usual.png"));
    // Points across the middle line's edges, from one cell's side to the other's: the seam
    // lies under the cells, so the tiles show there; with the board's tile layers hidden the
    // seam itself shows at the same points.
    {
        const Board& b = g.st.board;
        const int off[5][2] = {{0, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (const o_cell* c : b.all_cells) {
            const MiddleLineEdges e = middleline_edges(b, c->grid_x, c->grid_y);
            for (int k = 1; k <= 4; ++k) {
                const o_cell* n = e.e[k] ? shift_cell(c, off[k][0], off[k][1]) : nullptr;
                if (!n) continue;
                for (double t : {0.43, 0.46, 0.48, 0.5, 0.52, 0.54, 0.57}) {
                    const ScreenPt p =
                        board_to_screen(c->x + (n->x - c->x) * t, c->y + (n->y - c->y) * t);
                    facts << "seam " << std::lround(p.x) << " " << std::lround(p.y) << "\n";
                }
            }
        }
        const char* tiles[] = {"Tiles",   "Tiles_1", "Tiles_2", "Tiles_3",
                               "Tiles_4", "Tiles_5", "Tiles_6"};
        for (const char* l : tiles) sc.set_layer_visible(l, false);
        s.frames(1);
        ASSERT_TRUE(s.shot(dir / "no_tiles.png"));
        for (const char* l : tiles) sc.set_layer_visible(l, true);
        s.frames(1);
    }

    // The plan view, held with Shift.
    s.script("0 move 960 40\n0 keydown shift\n40 keyup shift\n");
    s.frames(30);
    ASSERT_TRUE(s.shot(dir / "plan.png"));
    const auto* disp = sc.first<o_plan_display>();
    ASSERT_NE(disp, nullptr);
    facts << "plan_units " << disp->plan_units << " stops " << disp->stops_drawn << "\n";
    s.frames(20);

    // The detailed plan of the hovered unit.
    s.script("0 move " + at_screen(mine) + "\n");
    s.frames(40);
    ASSERT_TRUE(s.shot(dir / "hovered.png"));
    facts << "detailed " << disp->detailed_units << "\n";
    // The same plan through the unit's card in the strip.
    const o_unitorder_main* order = sc.first<o_unitorder_main>();
    ASSERT_NE(order, nullptr);
    const o_unitorder_dummy* card = nullptr;
    for (const o_unitorder_dummy* d : order->cards())
        if (d->unit == mine->unit->id()) card = d;
    ASSERT_NE(card, nullptr);
    s.script("0 move " + std::to_string(static_cast<int>(card->x)) + " " +
             std::to_string(static_cast<int>(card->y)) + "\n");
    s.frames(40);
    ASSERT_TRUE(s.shot(dir / "card_hover.png"));
    facts << "card_detailed " << disp->detailed_units << " hovered_card "
          << (g.hovered_order_unit == card->id()) << "\n";
    // The enemy beside the convoy: its strike in detail.
    s.script("0 move " + at_screen(threat) + "\n");
    s.frames(40);
    ASSERT_TRUE(s.shot(dir / "hovered_enemy.png"));
    s.script("0 move 960 40\n");
    s.frames(10);

    // A tile card chosen and previewed on cells until one changes a plan.
    o_box_dummy* tile = nullptr;
    sc.each<o_box_dummy>([&](o_box_dummy& d) {
        if (!tile && d.card_class == 1 && d.tile && d.tile->letter == "M") tile = &d;
    });
    if (!tile) {
        sc.each<o_box_dummy>([&](o_box_dummy& d) {
            if (!tile && d.card_class == 1) tile = &d;
        });
    }
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(card_press(g, *tile));
    s.frames(5);
    int changed = 0;
    for (o_cell* c : g.st.board.all_cells) {
        if (!c->suits_for_cell_magic || c->unit) continue;
        s.script("0 move " + at_screen(c) + "\n");
        s.frames(4);
        if (disp->change_units > 0) {
            changed = disp->change_units;
            break;
        }
    }
    s.frames(30);
    facts << "changed " << changed << "\n";
    ASSERT_TRUE(s.shot(dir / "changes.png"));

    const o_unitorder_main* strip = sc.first<o_unitorder_main>();
    ASSERT_NE(strip, nullptr);
    int deploy = 0;
    for (const o_unitorder_dummy* d : strip->cards()) deploy += d->purpose == "deploy";
    facts << "cards " << strip->cards().size() << " deploy " << deploy << "\n";
    int markers = 0;
    sc.each<o_middleline>([&](o_middleline& l) { markers += l.placed && l.visible; });
    facts << "markers " << markers << "\n";
}

// ---- the outer test

using test::Picture;

// Pure magenta: the middle line.
bool magenta(Picture::Rgb c) {
    return c.r >= 230 && c.g <= 40 && c.b >= 230;
}
bool magenta_at(const Picture& pic, int x, int y) {
    return pic.inside(x, y) && magenta(pic.at(x, y));
}
// Pixels of `a` that differ from `b`'s.
int differs(const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < a.h(); ++y)
        for (int x = 0; x < a.w(); ++x) {
            const Picture::Rgb p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++n;
        }
    return n;
}

class PlanScreen : public test::ScreenChildTest {
  protected:
    PlanScreen()
        : ScreenChildTest(
              {"KORVANE_PLAN_CHILD", "PlanScreenChild", "korvane_plan_screen_", 500, true}) {}
    std::string fact(const std::string& key) {
        std::ifstream in(dir_ / "facts.txt");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
        return "";
    }
};

TEST_F(PlanScreen, PlanViewsDangerDotsMiddleLineAndStripShow) {
    ASSERT_EQ(child("PlayerTurnOnAnMBoard"), 0) << out("PlayerTurnOnAnMBoard");
    if (std::getenv("KORVANE_KEEP_SHOTS")) std::printf("shots in %s\n", dir_.c_str());
    EXPECT_GE(std::stoi(fact("threats")), 1);
    EXPECT_GT(std::stoi(fact("plan_units")), 3);
    EXPECT_GE(std::stoi(fact("detailed")), 1);
    EXPECT_EQ(fact("card_detailed"), "1 hovered_card 1");
    EXPECT_GE(std::stoi(fact("changed")), 1);
    EXPECT_EQ(fact("markers"), "2");
    const std::string cards = fact("cards");
    EXPECT_NE(cards.find("deploy"), std::string::npos);
    Picture usual(dir_ / "usual.png"), plan(dir_ / "plan.png"), hovered(dir_ / "hovered.png"),
        changes(dir_ / "changes.png");
    ASSERT_TRUE(usual.ok() && plan.ok() && hovered.ok() && changes.ok());
    // The markers at the line's ends are magenta; the seam lies under the cells, so across
    // each edge of the line the tiles show, while the bare board shows the seam there.
    EXPECT_GT(usual.count(usual.whole(), magenta), 100);
    Picture bare(dir_ / "no_tiles.png");
    ASSERT_TRUE(bare.ok());
    int points = 0, on_tiles = 0, on_bare = 0;
    {
        std::ifstream in(dir_ / "facts.txt");
        std::string word;
        int x, y;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            if (!(ls >> word) || word != "seam" || !(ls >> x >> y)) continue;
            ++points;
            on_tiles += magenta_at(usual, x, y);
            on_bare += magenta_at(bare, x, y);
        }
    }
    EXPECT_GE(points, 7 * 10);
    EXPECT_EQ(on_tiles, 0) << "the seam is drawn over the cells";
    EXPECT_GT(on_bare, points / 4) << "no seam under the cells";
    // Each view draws something the usual view does not.
    EXPECT_GT(differs(plan, usual), 5000);
    EXPECT_GT(differs(hovered, usual), 3000);
    EXPECT_GT(differs(changes, usual), 3000);
}

}  // namespace
}  // namespace kv
