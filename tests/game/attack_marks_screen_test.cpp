// A battle on screen under Xvfb while a unit of the player pauses to pick between two enemies:
// the shot taken in the pause must carry the red target signs over the candidates, and the
// shot after the strike none. The test runs itself again under xvfb-run; the inner run draws,
// the outer one reads the pictures.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "battle/units/movement.h"
#include "battle/units/turn_order.h"
#include "battle_ui/gui_layout.h"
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
    return std::getenv("KORVANE_MARKS_CHILD");
}

class Screen : public test::ScreenHarness {
  public:
    Screen(const fs::path& dir, int w, int h)
        : ScreenHarness(dir, w, h, {.seed = 4, .draw_before_shots = 2}) {}
};

bool free_for(const o_cell* c, const Unit& k) {
    if (!c || c->unit || c->on_road() || !terrain_enterable(k, c)) return false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (const o_cell* n = shift_cell(c, dx, dy);
                n && n != c && unit_on(n) && unit_on(n)->player != 1)
                return false;
    return true;
}

TEST(AttackMarksScreenChild, PauseBeforeTheStrike) {
    if (!child_dir()) GTEST_SKIP() << "run by AttackMarksScreen";
    const fs::path dir = child_dir();
    Screen s(dir, 1280, 720);
    ASSERT_NE(s.video, nullptr);
    std::string error;
    ASSERT_NE(s.start_battle(test::small_mission(), test::small_run(), &error), nullptr) << error;
    s.game()->ai.deploy_unit = [](o_game&, Unit, char) { return nullptr; };
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5; }));
    s.frames(30);
    s.enter();
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 0; }));
    s.frames(30);
    o_game& g = *s.game();
    auto heavy = unit_type("h");
    auto rider = unit_type("r");
    ASSERT_TRUE(heavy && rider);
    // A heavy of the player with two enemies in front of it, off the road and away from the
    // other enemies: a rider to its right and a heavy (which provokes) to its upper right.
    o_cell *at = nullptr, *front = nullptr, *upper = nullptr;
    BattleState& st = g.st;
    for (int row = 2; row + 1 < st.board.grid_height && !at; ++row) {
        for (int col = 1; col + 2 < st.board.grid_width && !at; ++col) {
            o_cell* a = st.board.at(col, row);
            o_cell* f = a ? shift_cell(a, 1, 0) : nullptr;
            o_cell* u = a ? shift_cell(a, 1, -1) : nullptr;
            o_cell* l = a ? shift_cell(a, 1, 1) : nullptr;
            if (free_for(a, *heavy) && free_for(f, *rider) && free_for(u, *heavy) &&
                (!l || !l->unit)) {
                at = a;
                front = f;
                upper = u;
            }
        }
    }
    ASSERT_NE(at, nullptr);
    ASSERT_NE(create_battle_unit(g.units, at, *heavy, 1), nullptr);
    ASSERT_NE(create_battle_unit(g.units, front, *rider, 2), nullptr);
    ASSERT_NE(create_battle_unit(g.units, upper, *heavy, 2), nullptr);
    s.frames(30);
    s.enter();
    ASSERT_TRUE(s.run_until(2000, [&] { return g.units.anim_attk_phase == 2; }));
    s.frames(2);
    ASSERT_TRUE(s.shot(dir / "choosing.png"));
    ASSERT_TRUE(s.run_until(2000, [&] { return g.units.anim_attk_phase >= 4; }));
    s.frames(3);
    ASSERT_TRUE(s.shot(dir / "struck.png"));
    // The figures' discs are centred 82 above their cells.
    const ScreenPt pf = board_to_screen(front->x, front->y - 82);
    const ScreenPt pu = board_to_screen(upper->x, upper->y - 82);
    const ScreenPt pa = board_to_screen(at->x, at->y - 82);
    std::ofstream(dir / "cells.txt")
        << pf.x << " " << pf.y << " " << pu.x << " " << pu.y << " " << pa.x << " " << pa.y << " "
        << battle_layout().display_scalex << "\n";
}

// ---- the outer test

using test::Picture;

// Pixels of the target sign's red in the upper half of a ring round a point: where the
// sign's ring and top bar lie, outside the figure it circles.
int sign_red(const Picture& pic, double cx, double cy, double r1, double r2) {
    int n = 0;
    for (int y = static_cast<int>(cy - r2); y <= static_cast<int>(cy); ++y) {
        for (int x = static_cast<int>(cx - r2); x <= static_cast<int>(cx + r2); ++x) {
            if (!pic.inside(x, y)) continue;
            const double d = std::hypot(x - cx, y - cy);
            if (d < r1 || d > r2) continue;
            const Picture::Rgb c = pic.at(x, y);
            // The sign's own red carries some blue; the pure red of the target zone's
            // outline, which runs along the cells round the attacker, does not count.
            if (c.r >= 190 && c.g <= 55 && c.b >= 20 && c.b <= 60) ++n;
        }
    }
    return n;
}

class AttackMarksScreen : public test::ScreenChildTest {
  protected:
    AttackMarksScreen()
        : ScreenChildTest(
              {"KORVANE_MARKS_CHILD", "AttackMarksScreenChild", "korvane_attack_marks_", 400}) {}
};

TEST_F(AttackMarksScreen, TargetSignsShowInThePauseAndGoWithTheStrike) {
    ASSERT_EQ(child("PauseBeforeTheStrike"), 0) << out("PauseBeforeTheStrike");
    std::ifstream in(dir_ / "cells.txt");
    double fx, fy, ux, uy, ax, ay, k;
    ASSERT_TRUE(in >> fx >> fy >> ux >> uy >> ax >> ay >> k);
    const double r1 = 70 * k, r2 = 100 * k;
    Picture choosing(dir_ / "choosing.png"), struck(dir_ / "struck.png");
    ASSERT_TRUE(choosing.ok() && struck.ok());
    // Both candidates carry the sign while the attacker picks; the attacker carries none.
    for (const auto& [x, y] : {std::pair{fx, fy}, std::pair{ux, uy}}) {
        EXPECT_GE(sign_red(choosing, x, y, r1, r2), 40) << "no target sign at " << x << "," << y;
        EXPECT_LE(sign_red(struck, x, y, r1, r2), 5) << "a sign left after the strike";
    }
    EXPECT_LE(sign_red(choosing, ax, ay, r1, r2), 5) << "the attacker is marked";
}

}  // namespace
}  // namespace kv
