// What the board shows of the selection: the zone chosen for each mode, phase and hover, the
// spend modes, the outline of a bordered zone on both row parities, the grey wave's delays, the
// confirmation animations' hold on the battle, and the action icons' states.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "battle/board/board.h"
#include "battle_ui/board/cell_frame.h"
#include "battle_ui/board/zone_overlays.h"
#include "battle_ui/counters/action_icons.h"
#include "rules/globals.h"

namespace kv {
namespace {

// ---- the zone

struct ZoneCase {
    const char* what;
    ZoneChoiceIn in;
    const char* zone;
};

ZoneChoiceIn flags(int phase, std::initializer_list<const char*> on) {
    ZoneChoiceIn z;
    z.phase = phase;
    for (std::string f : on) {
        if (f == "cell") z.cellmagic = true;
        if (f == "unit") z.unitmagic = true;
        if (f == "spawn") z.spawn1 = true;
        if (f == "take") z.take = true;
        if (f == "danger") z.danger_unit = true;
        if (f == "spell") z.spell = true;
    }
    return z;
}

TEST(ZoneChoice, EachModePhaseAndHoverGivesItsZone) {
    const ZoneCase cases[] = {
        {"nothing", flags(0, {}), "none"},
        {"tile card or tile icon", flags(0, {"cell"}), "cellmagic"},
        {"unit icon", flags(0, {"unit"}), "unitmagic"},
        {"deploy only", flags(0, {"spawn"}), "deploy_1"},
        {"unit card: swap and deploy", flags(0, {"unit", "spawn"}), "unit_change_n_deploy"},
        {"take-back card", flags(0, {"take"}), "unit_take"},
        {"deploy icon with take-back", flags(0, {"spawn", "take"}), "unit_take_n_deploy"},
        // A take-back after a swap-and-deploy zone is the take zone alone.
        {"swap, deploy and take", flags(0, {"unit", "spawn", "take"}), "unit_take"},
        {"a unit hovered", flags(0, {"danger"}), "danger_unit"},
        {"the unit's zone over a tile choice", flags(0, {"cell", "danger"}), "danger_unit"},
        {"spell targets over everything", flags(0, {"unit", "spawn", "danger", "spell"}),
         "spellmagic"},
        {"opening deployment", flags(5, {"spawn"}), "deploy_1"},
        {"opening deployment: no swaps or tiles", flags(5, {"cell", "unit", "take"}), "none"},
        {"opening deployment, a unit hovered", flags(5, {"spawn", "danger"}), "danger_unit"},
        {"the acting unit", flags(2, {"danger"}), "danger_unit"},
        {"automatic phases show no choices", flags(1, {"cell", "unit", "spawn", "take"}), "none"},
        {"the end of the battle", flags(12, {"spawn"}), "none"},
    };
    for (const ZoneCase& c : cases) EXPECT_EQ(choose_zone(c.in), c.zone) << c.what;
}

// ---- the spend modes

TEST(SpendModes, AFullEnergyForARepeatAndTwoSparksOutsideTheBand) {
    struct Case {
        const char* what;
        std::function<void(SpendIn&)> set;
        SpendModes want;
    };
    const auto base = [] {
        SpendIn s;
        s.cell_selected = true;
        s.energy_sparks = 6;
        s.sparks_in_energy = 6;
        return s;
    };
    const Case cases[] = {
        {"a free tile swap", [](SpendIn& s) { s.cell_change_mode = true; }, {0, 0}},
        {"a repeated tile swap",
         [](SpendIn& s) {
             s.cell_change_mode = true;
             s.magic_cell_succ = 1;
         },
         {1, 0}},
        {"a repeat without the sparks",
         [](SpendIn& s) {
             s.cell_change_mode = true;
             s.magic_cell_succ = 1;
             s.energy_sparks = 5;
         },
         {0, 0}},
        {"nothing selected",
         [](SpendIn& s) {
             s.cell_change_mode = true;
             s.magic_cell_succ = 1;
             s.cell_selected = false;
         },
         {0, 0}},
        {"a repeated swap on a swap cell",
         [](SpendIn& s) {
             s.unit_change_mode = true;
             s.magic_unit_succ = 1;
             s.suits_unit_magic = true;
         },
         {1, 0}},
        {"a repeated swap mode on a deploy cell",
         [](SpendIn& s) {
             s.unit_change_mode = true;
             s.magic_unit_succ = 1;
             s.suits_spawn1 = true;
         },
         {0, 0}},
        {"a repeated deploy",
         [](SpendIn& s) {
             s.unit_deploy_mode = true;
             s.magic_deploy_succ = 1;
             s.suits_spawn1 = true;
         },
         {1, 0}},
        {"deploys of the opening deployment never cost energy",
         [](SpendIn& s) {
             s.unit_deploy_mode = true;
             s.magic_deploy_succ = 1;
             s.suits_spawn1 = true;
             s.phase = 5;
         },
         {0, 0}},
        {"a paid take-back",
         [](SpendIn& s) {
             s.unit_take_mode = true;
             s.take_button = 1;
             s.magic_deploy_succ = 1;
             s.suits_unit_magic = true;
         },
         {1, 0}},
        {"a free take-back never",
         [](SpendIn& s) {
             s.unit_take_mode = true;
             s.take_button = 2;
             s.magic_deploy_succ = 1;
             s.suits_unit_magic = true;
         },
         {0, 0}},
        {"outside the band on a liked terrain",
         [](SpendIn& s) {
             s.unit_deploy_mode = true;
             s.unit_card = true;
             s.suits_spawn1_for_sparks = true;
             s.outside_zone_on_preferred = true;
             s.energy_sparks = 2;
         },
         {0, 1}},
        {"outside the band with one spark",
         [](SpendIn& s) {
             s.unit_deploy_mode = true;
             s.unit_card = true;
             s.suits_spawn1_for_sparks = true;
             s.outside_zone_on_preferred = true;
             s.energy_sparks = 1;
         },
         {0, 0}},
        {"outside the band after the free deploy: the energy, not the two sparks",
         [](SpendIn& s) {
             s.unit_deploy_mode = true;
             s.unit_card = true;
             s.suits_spawn1_for_sparks = true;
             s.outside_zone_on_preferred = true;
             s.magic_deploy_succ = 1;
         },
         {1, 0}},
    };
    for (const Case& c : cases) {
        SpendIn s = base();
        c.set(s);
        EXPECT_EQ(spend_modes(s), c.want) << c.what;
    }
}

// ---- the outline of a bordered zone

TEST(ZoneBorders, OnlyTheOutlineIsDrawnOnEvenAndOddRows) {
    OwningBoardHost host;
    Board b;
    b.host = &host;
    b.build_grid(6, 6);
    // Edges: 1 up-right, 2 up-left, 3 left, 4 down-left, 5 down-right, 6 right.
    auto edges = [&](std::set<std::pair<int, int>> zone, int col, int row) {
        const auto in = [&](const o_cell& c) { return zone.count({c.grid_x, c.grid_y}) > 0; };
        const auto e = border_edges(*b.at(col, row), in);
        std::string s;
        for (int i = 1; i <= 6; ++i) s += static_cast<char>('0' + e[static_cast<std::size_t>(i)]);
        return s;
    };
    // Row 2 (even): its upper neighbours are (1, 1) and (2, 1); row 1 (odd) is half a cell to
    // the right, so its lower neighbours are (2, 2) and (3, 2).
    EXPECT_EQ(edges({{2, 2}, {2, 1}}, 2, 2), "011111");  // (2, 1) is up-right of (2, 2)
    EXPECT_EQ(edges({{2, 2}, {1, 1}}, 2, 2), "101111");  // (1, 1) is up-left
    EXPECT_EQ(edges({{2, 2}, {2, 1}}, 2, 1), "111011");  // and (2, 2) down-left of (2, 1)
    EXPECT_EQ(edges({{2, 1}, {3, 2}}, 2, 1), "111101");  // (3, 2) down-right of (2, 1)
    // An odd row's up-right neighbour is one column on: (3, 0) from (2, 1).
    EXPECT_EQ(edges({{2, 1}, {3, 0}}, 2, 1), "011111");
    EXPECT_EQ(edges({{2, 1}, {2, 0}}, 2, 1), "101111");
    // A ring of six round (2, 2): the centre keeps no edge; a cell of the ring keeps the three
    // away from the centre and its two ring neighbours.
    const std::set<std::pair<int, int>> flower = {{2, 2}, {1, 1}, {2, 1}, {1, 2},
                                                  {3, 2}, {1, 3}, {2, 3}};
    EXPECT_EQ(edges(flower, 2, 2), "000000");
    EXPECT_EQ(edges(flower, 3, 2), "100011");  // right of the centre: up-right, down-right, right
    // A cell outside the zone keeps every edge on, but draws none (it is not bordered).
    EXPECT_EQ(edges({{2, 2}}, 4, 4), "111111");
    EXPECT_EQ(border_edges(*b.at(4, 4), [](const o_cell&) { return false; })[0], 0);
    // The board's edge: a bordered corner cell keeps the edges that face nothing.
    EXPECT_EQ(edges({{0, 0}, {1, 0}}, 0, 0), "111110");
}

// ---- the grey wave

TEST(DesatWave, ARingOf120UnitsAFrame) {
    struct Case {
        double d, speed;
        int frames;
    };
    const Case cases[] = {
        {0, 1.6, 1},    {119.9, 1.6, 1},
        {120, 1.6, 2},  {250, 1.6, 3},
        {1000, 1.6, 9}, {250, 3.2, 2},
        {600, 3.2, 3},  {1000, 4.8, 3},
        {-5, 1.6, 1},   {std::numeric_limits<double>::quiet_NaN(), 1.6, 1},
        {500, 0, 5},  // no speed: normal
    };
    for (const Case& c : cases)
        EXPECT_EQ(desat_delay(c.d, c.speed), c.frames) << c.d << " at " << c.speed;
}

// ---- the confirmation animations

// Ticks from the trigger's own tick up to the one that lets the battle go on.
int hold_ticks(const std::string& state, int plr, double speed) {
    const double keep = globals().anim_speed;
    globals().anim_speed = speed;
    o_cell_overlay2 o;
    o.play(state, CellOldLook{}, plr, true);
    int n = 1;
    while (o.wait_for_anim && n < 1000) {
        o.overlay2_animation();
        ++n;
    }
    globals().anim_speed = keep;
    return o.wait_for_anim ? -1 : n;
}

TEST(ConfirmationAnimations, HoldTheBattleForTheirTimeAtAnySpeed) {
    // A tile swap whitens out in 32 ticks from 0.05 by 0.03, whatever the speed.
    EXPECT_EQ(hold_ticks("change_1", 1, 1.6), 32);
    EXPECT_EQ(hold_ticks("change_1", 1, 3.2), 32);
    // A deploy: 20 steps of the speed factor, then the white fades by 0.025 x speed.
    EXPECT_EQ(hold_ticks("deploy_1", 1, 1.6), 20 + 25 + 1);
    EXPECT_EQ(hold_ticks("deploy_1", 1, 3.2), 10 + 13 + 1);
    // A spell: 30 steps, then the faint white of its trigger fades.
    EXPECT_EQ(hold_ticks("spell_1", 1, 1.6), 30 + 2 + 1);
    EXPECT_EQ(hold_ticks("spell_1", 1, 3.2), 15 + 1 + 1);
}

TEST(ConfirmationAnimations, ATileSwapFadesOutAndEnds) {
    o_cell_overlay2 o;
    o.play("change_1", CellOldLook{}, 1, true);
    EXPECT_EQ(o.anim_state, "change_1");
    for (int i = 0; i < 31; ++i) o.overlay2_animation();
    EXPECT_EQ(o.anim_state, "change_2");
    EXPECT_EQ(o.wait_for_anim, 0);
    EXPECT_DOUBLE_EQ(o.blend_alpha, 1);
    int n = 0;
    while (o.animating() && n < 500) {
        o.overlay2_animation();
        ++n;
    }
    EXPECT_EQ(o.anim_state, "");
    EXPECT_EQ(n, 42);  // 1 / (0.015 x 1.6) ticks
    // A new trigger replaces a running animation from its start.
    o.play("deploy_1", CellOldLook{}, 3, true);
    EXPECT_EQ(o.anim_state, "deploy_1");
    EXPECT_EQ(o.plr, 3);
    o.play("spell_1", CellOldLook{}, 1, false);
    EXPECT_EQ(o.anim_step, 0);
    EXPECT_EQ(o.alarm[0], 1);  // its first tick comes with the next frame
}

// ---- the action icons

TEST(ActionIcons, StatesFollowTheTable) {
    struct Case {
        const char* what;
        std::function<void(IconIn&)> set;
        const char* state;
    };
    const Case cases[] = {
        {"free and untouched", [](IconIn&) {}, "active idle"},
        {"not possible", [](IconIn& i) { i.possible = false; }, "inactive"},
        {"not possible, even while the turn ends",
         [](IconIn& i) {
             i.possible = false;
             i.ending_turn = true;
         },
         "inactive"},
        {"pointed at", [](IconIn& i) { i.mouse_over = true; }, "icon hovered"},
        {"pointed at under a help page",
         [](IconIn& i) {
             i.mouse_over = true;
             i.tutor_open = true;
         },
         "active idle"},
        {"pointed at while another mode is on",
         [](IconIn& i) {
             i.mouse_over = true;
             i.no_modes = false;
         },
         "another menu"},
        {"its mode on",
         [](IconIn& i) {
             i.in_use = true;
             i.no_modes = false;
         },
         "in use"},
        {"its mode on and its cell previewed",
         [](IconIn& i) {
             i.in_use = true;
             i.no_modes = false;
             i.cell_selected = true;
             i.hover_icon = "C";
         },
         "cell selected"},
        {"another icon's cell previewed",
         [](IconIn& i) {
             i.in_use = true;
             i.no_modes = false;
             i.cell_selected = true;
             i.hover_icon = "U";
         },
         "another menu"},
        {"the turn ends with the action untaken", [](IconIn& i) { i.ending_turn = true; },
         "reminding"},
        {"the turn ends with the action taken",
         [](IconIn& i) {
             i.ending_turn = true;
             i.used = true;
         },
         "active idle"},
        {"the deploy icon during the opening deployment",
         [](IconIn& i) {
             i.letter = 'D';
             i.phase = 5;
         },
         "reminding"},
        {"the deploy icon during the opening deployment, pointed at",
         [](IconIn& i) {
             i.letter = 'D';
             i.phase = 5;
             i.mouse_over = true;
         },
         "icon hovered"},
    };
    for (const Case& c : cases) {
        IconIn in;
        in.letter = 'C';
        in.possible = true;
        c.set(in);
        EXPECT_EQ(icon_state(in), c.state) << c.what;
    }
    // Looks: grey and small when inactive, pulsing while chosen or reminding, large while a
    // cell previews the action.
    EXPECT_EQ(icon_look("inactive", 0).frm, (Colour{128, 128, 128}));
    EXPECT_DOUBLE_EQ(icon_look("inactive", 0).scale_mul, 0.9);
    EXPECT_DOUBLE_EQ(icon_look("in use", 1).scale_mul, 1.2);
    EXPECT_DOUBLE_EQ(icon_look("reminding", 0).scale_mul, 0.9);
    EXPECT_DOUBLE_EQ(icon_look("cell selected", 0.5).scale_mul, 1.2);
    EXPECT_EQ(icon_look("active idle", 0).frm, (Colour{255, 225, 0}));
}

}  // namespace
}  // namespace kv
