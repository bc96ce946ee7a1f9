// The arithmetic behind the move-plan display, the view toggles and the middle line: how far
// a path has grown, which arrow frames it uses, where far attacks put their triangles, how a
// shared stop is split, when the drag line shows, when the plan view is on, and where the
// middle-line markers stand.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/board/board.h"
#include "battle_ui/board/move_plan.h"
#include "battle_ui/board/o_middleline.h"
#include "battle_ui/board/view_toggles.h"

namespace kv {
namespace {

// Each row agrees with n times alpha, rounded up and held between 0 and n. Five steps at 0.21 give
// 1.05, so a second step already shows, while 0.2 gives exactly 1. Zero or negative alpha shows
// nothing, and an alpha of 1.5 still shows no more than the path has.
TEST(PlanMarks, ShownStepsGrowWithTheFade) {
    struct Case {
        int n;
        double alpha;
        int m;
    };
    const Case cases[] = {
        {5, 1, 5},   {5, 0.999, 5}, {5, 0.5, 3},  {5, 0.2, 1},  {5, 0.21, 2}, {5, 0.01, 1},
        {5, 0, 0},   {5, -0.5, 0},  {5, -1, 0},   {0, 1, 0},    {1, 0.05, 1}, {3, 1.5, 3},
        {7, 0.3, 3}, {4, 0.75, 3},  {4, 0.76, 4}, {10, 0.1, 1}, {2, 0.5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown_steps(c.n, c.alpha), c.m) << c.n << " steps at " << c.alpha;
}

TEST(PlanMarks, TheLastShownSegmentCarriesTheHead) {
    struct Case {
        // i is the segment's place in the path, counted from 1, and m is how many segments are
        // shown, so i equal to m is the segment that carries the head.
        int i, m, colour, shadow;
    };
    const Case cases[] = {{1, 1, 1, 3}, {1, 3, 0, 2}, {2, 3, 4, 6}, {3, 3, 5, 7}, {2, 2, 5, 7}};
    for (const Case& c : cases) {
        // The first segment takes frame 0 and later ones frame 4; the head adds 1 and the shadow
        // adds 2. Segment 3 of 3 is therefore 4 + 1 = 5, with shadow 7. As the path grows, the
        // head moves on and the segment behind it falls back to its plain frame.
        const ArrowFrames f = path_arrow_frames(c.i, c.m);
        EXPECT_EQ(f.colour, c.colour) << c.i << " of " << c.m;
        EXPECT_EQ(f.shadow, c.shadow) << c.i << " of " << c.m;
    }
}

TEST(PlanMarks, NearTargetsGetNoRowAndFarOnesOnePerStep) {
    EXPECT_TRUE(far_attack_triangles(0, 0, 299, 0, false).empty());
    EXPECT_TRUE(far_attack_triangles(0, 0, 299, 0, true).empty());
    // D = 600: s = 50 / 500 = 0.1; t = 0.2, 0.3 ... 0.9 (1 - s/4 = 0.975 stops 1.0).
    const auto row = far_attack_triangles(0, 0, 600, 0, false);
    // The row starts at 2s rather than s, which leaves a gap next to the attacker: 0.2 to 0.9 in
    // steps of 0.1 makes eight triangles.
    ASSERT_EQ(row.size(), 8u);
    for (std::size_t k = 0; k < row.size(); ++k) {
        EXPECT_NEAR(row[k].t, 0.2 + 0.1 * k, 1e-9);
        EXPECT_NEAR(row[k].x, 600 * row[k].t, 1e-9);
        EXPECT_NEAR(row[k].y, 0, 1e-9);
        EXPECT_EQ(row[k].angle, 0);
    }
    // Straight up the screen: 90 degrees.
    const auto up = far_attack_triangles(0, 500, 0, 0, false);
    // Screen y grows downward, so going from y = 500 to y = 0 is upward, and angles turn
    // counter-clockwise from the right. Checking for an empty row first keeps front() valid.
    ASSERT_FALSE(up.empty());
    EXPECT_EQ(up.front().angle, 90);
    // Exactly 300 away: s = 0.25, t = 0.5 and 0.75 (1 - s/4 = 0.9375 stops 1.0).
    EXPECT_EQ(far_attack_triangles(0, 0, 300, 0, false).size(), 2u);
}

TEST(PlanMarks, LobbingArcsRiseWithTheDistanceUpToTheirCap) {
    // The height is a seventh of the distance, and the distance counts for no more than 820: 350 /
    // 7 = 50, while 2000 gives the same height as 820, about 117.
    EXPECT_DOUBLE_EQ(lob_height(350), 50);
    EXPECT_DOUBLE_EQ(lob_height(820), 820.0 / 7);
    EXPECT_DOUBLE_EQ(lob_height(2000), 820.0 / 7);
    // D = 500: s = 40 / 400 = 0.1; the arc starts on the line at t = 2s and peaks halfway.
    const auto arc = far_attack_triangles(0, 0, 500, 0, true);
    ASSERT_EQ(arc.size(), 8u);
    const double h = 500.0 / 7;
    EXPECT_NEAR(arc.front().t, 0.2, 1e-9);
    EXPECT_NEAR(arc.front().y, 0, 1e-9);
    for (const AttackTriangle& t : arc) {
        // The sine runs over the part of the line that has triangles, from t = 0.2 to 1. At t =
        // 0.6 it is (0.6 - 0.2) / 0.8 = half of pi, the peak, where y is about -71.4. The sign is
        // negative because up the screen means a smaller y.
        const double expect = -h * std::sin((t.t - 0.2) / 0.8 * 3.14159265358979323846);
        EXPECT_NEAR(t.y, expect, 1e-9) << t.t;
        EXPECT_NEAR(t.x, 500 * t.t, 1e-9);
    }
    // Rising at the start, falling toward the target.
    EXPECT_GT(arc[1].angle, 0);
    EXPECT_LT(arc[1].angle, 90);
    // Angles stay within one positive turn, so a downward slope reads as just under 360 and not as
    // a negative number.
    EXPECT_GT(arc.back().angle, 270);
    // The lobbing line is measured between points raised by 60 and 10.
    const AttackLine l = attack_line(0, 100, 400, 100, true);
    // The attacker's end is raised by 60, 100 to 40, and the target's by 10, 100 to 90. The ends
    // then differ by 50 in height, which is why the distance is a little over 400.
    EXPECT_DOUBLE_EQ(l.ey, 40);
    EXPECT_DOUBLE_EQ(l.ty, 90);
    EXPECT_NEAR(l.distance, std::hypot(400, 50), 1e-9);
}

// With n segments the frame is n - 1 and segment j is turned by j * 360 / n - 45 degrees. A single
// stop thus uses frame 0 at -45, and the middle one of three stands at 75.
TEST(PlanMarks, StopMarkersSplitIntoAtMostFiveSegments) {
    EXPECT_TRUE(stop_marker_segments({}).empty());
    const auto one = stop_marker_segments({2});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].frame, 0);
    EXPECT_EQ(one[0].angle, -45);
    const auto three = stop_marker_segments({1, 2, 2});
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[2].frame, 2);
    EXPECT_EQ(three[1].angle, 120 - 45);
    EXPECT_EQ(three[1].player, 2);
    // Six units end on one cell: five fifths, one per listed player in order.
    const auto six = stop_marker_segments({1, 2, 3, 1, 2, 3});
    // The sixth entry is dropped. The same player may hold several segments, since repeated
    // players are not merged.
    ASSERT_EQ(six.size(), 5u);
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(six[static_cast<std::size_t>(j)].frame, 4);
        EXPECT_DOUBLE_EQ(six[static_cast<std::size_t>(j)].angle, j * 72.0 - 45);
        EXPECT_EQ(six[static_cast<std::size_t>(j)].player, j % 3 + 1);
    }
}

TEST(PlanMarks, DragLineShowsOnlyBetweenThePanelAndTheMissionCard) {
    // This gate is the shared base; each row below changes a copy of it, so no row affects the
    // next.
    DragGate g;
    g.phase = 0;
    g.card_chosen = true;
    g.panel_x = 10;
    g.panel_xscale = 2;  // right edge 250, plus 10 x 1.5 = 265
    g.mission_x = 1700;
    g.mission_xscale = 1;  // left edge 1675, plus 15 = 1690
    g.gui_scale_left = 1.5;
    struct Case {
        int phase;
        bool chosen;
        double px;
        bool shown;
    };
    const Case cases[] = {
        {0, true, 800, true},   {5, true, 800, true},   {1, true, 800, false},
        {12, true, 800, false}, {0, false, 800, false}, {0, true, 265, false},
        {0, true, 265.5, true}, {0, true, 1690, false}, {0, true, 1689.5, true},
        {0, true, 100, false},  {0, true, 1900, false},
    };
    for (const Case& c : cases) {
        DragGate d = g;
        d.phase = c.phase;
        d.card_chosen = c.chosen;
        d.pointer_x = c.px;
        // Both limits are exclusive: a pointer at exactly 265 or 1690 hides the line, and half a
        // pixel inside shows it. Of the phases tried, 0 and 5 allow it.
        EXPECT_EQ(drag_line_shown(d), c.shown) << c.phase << " " << c.chosen << " " << c.px;
    }
}

// Pressed follows shift, the right button, the fixed flag or the hovered end-turn control,
// whatever the phase. On also needs phase 0 or 5. A long tap turns the view on without pressing
// the toggle, unless all details are shown. A hovered unit or an open tutor blocks the view, but
// hovering the end-turn control overrides both.
TEST(PlanMarks, PlanViewFlagTable) {
    struct Case {
        int phase;
        bool shift, right, fixed, long_tap, all_details, hovered, tutor, end_turn;
        bool on, pressed;
    };
    const Case cases[] = {
        // phase shift right fixed tap  details hov   tutor end    on     pressed
        {0, false, false, false, false, false, false, false, false, false, false},
        {0, true, false, false, false, false, false, false, false, true, true},
        {5, false, true, false, false, false, false, false, false, true, true},
        {0, false, false, true, false, false, false, false, false, true, true},
        {0, false, false, false, true, false, false, false, false, true, false},
        {0, false, false, false, true, true, false, false, false, false, false},
        {0, true, false, false, false, false, true, false, false, false, true},
        {0, true, false, false, false, false, false, true, false, false, true},
        {0, false, false, false, false, false, true, true, true, true, true},
        {1, true, true, true, false, false, false, false, true, false, true},
        {4, true, false, false, false, false, false, false, false, false, true},
        {12, false, false, false, false, false, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        PlanViewInputs in;
        in.phase = c.phase;
        in.shift = c.shift;
        in.right_button = c.right;
        in.fixed = c.fixed;
        in.long_tap = c.long_tap;
        in.all_details = c.all_details;
        in.unit_hovered = c.hovered;
        in.tutor_open = c.tutor;
        in.end_turn_hovered = c.end_turn;
        EXPECT_EQ(plan_view_on(in), c.on) << "row with phase " << c.phase << " shift " << c.shift
                                          << " hovered " << c.hovered << " end " << c.end_turn;
        EXPECT_EQ(plan_toggle_pressed(in), c.pressed);
    }
}

// The start is below zero on purpose: shown_steps gives 0 for a negative alpha, so no segment
// shows until the fade passes zero.
TEST(PlanMarks, TheFadeClimbsAndSnapsToOne) {
    double a = -0.5;
    int frames = 0;
    // The exact comparison with 1 works because the fade snaps to it; repeated fractional steps
    // could otherwise miss it. The frame cap ends the loop if it never arrives.
    while (a != 1 && frames < 100) {
        a = arrow_alpha_next(a);
        ++frames;
    }
    EXPECT_EQ(a, 1);
    // About a quarter of a second from the plan view's restart.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
    EXPECT_EQ(arrow_alpha_next(0.96), 1);
    // A finished fade stays at 1, so it can be advanced every frame without overshooting.
    EXPECT_EQ(arrow_alpha_next(1), 1);
}

// The rows are height / 2 - 1 for the left marker and height / 2 for the right: a height of 8
// gives rows 3 and 4.
TEST(MiddleLine, MarkersStandAtTheEndsOfTheTwoMiddleRows) {
    struct Case {
        int height, left_row, right_row;
    };
    const Case cases[] = {{6, 2, 3}, {8, 3, 4}, {10, 4, 5}};
    for (const Case& c : cases) {
        // The host is declared before the board that points to it, so it is destroyed after the
        // board.
        OwningBoardHost host;
        Board b;
        b.host = &host;
        b.build_grid(9, c.height);
        const MiddleLinePlace l = middleline_place(b, true);
        const MiddleLinePlace r = middleline_place(b, false);
        ASSERT_TRUE(l.found && r.found) << c.height;
        EXPECT_EQ(l.row, c.left_row);
        EXPECT_EQ(r.row, c.right_row);
        const o_cell* lc = b.at(l.col, l.row);
        const o_cell* rc = b.at(r.col, r.row);
        ASSERT_TRUE(lc && rc);
        EXPECT_EQ(l.col, b.row_first_col(l.row));
        const double w = b.geom.hex_width;
        // The left marker sits half a hex left of its cell's centre and slightly below it, the
        // right one half a hex right and slightly above. For a width of 100 the offsets are 50 and
        // 28.125. Both scales change sign between the two, so one is the other turned by half a
        // circle.
        EXPECT_DOUBLE_EQ(l.x, lc->base_x - w / 2);
        EXPECT_DOUBLE_EQ(l.y, lc->base_y + w / 4 * 1.125);
        EXPECT_DOUBLE_EQ(r.x, rc->base_x + w / 2);
        EXPECT_DOUBLE_EQ(r.y, rc->base_y - w / 4 * 1.125);
        EXPECT_DOUBLE_EQ(l.xscale, 0.75);
        EXPECT_DOUBLE_EQ(l.yscale, -0.75);
        EXPECT_DOUBLE_EQ(r.xscale, -0.75);
        EXPECT_DOUBLE_EQ(r.yscale, 0.75);
        EXPECT_EQ(l.up, 0);
        EXPECT_EQ(r.up, 1);
        // The seam: upper-row cells mark their lower edges, lower-row cells their upper ones.
        int upper = 0, lower = 0, other = 0;
        // Edges 1 and 2 are a cell's upper edges, 3 and 4 its lower ones. Counting them by row
        // shows that the seam lies between the two middle rows and touches no other row.
        for (const o_cell* cell : b.all_cells) {
            const MiddleLineEdges e = middleline_edges(b, cell->grid_x, cell->grid_y);
            const int n = e.e[1] + e.e[2] + e.e[3] + e.e[4];
            if (cell->grid_y == c.left_row)
                upper += e.e[3] + e.e[4];
            else if (cell->grid_y == c.right_row)
                lower += e.e[1] + e.e[2];
            else
                other += n;
        }
        // This bound keeps the equality below from passing on two zero counts.
        EXPECT_GT(upper, 9) << c.height;
        EXPECT_EQ(upper, lower) << "each shared edge is drawn from both sides";
        EXPECT_EQ(other, 0);
    }
}

TEST(MiddleLine, AMarkerWhoseRowHasNoCellIsHidden) {
    OwningBoardHost host;
    Board b;
    b.host = &host;
    b.build_grid(5, 6);
    // With height 6 the right marker belongs to row 3, so emptying that row must hide it and leave
    // the left marker, on row 2, in place.
    for (int col = 0; col < 5; ++col) b.remove_cell(col, 3);
    EXPECT_TRUE(middleline_place(b, true).found);
    EXPECT_FALSE(middleline_place(b, false).found);
    Board empty;
    // A board that was never built has no cells at all, and the lookup must report that rather
    // than fail.
    EXPECT_FALSE(middleline_place(empty, true).found);
}

}  // namespace
}  // namespace kv
