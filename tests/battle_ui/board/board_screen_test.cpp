// The board's overlays, frames, icons and undo on the battle screen, headless through the frame
// loop with the pointer: a chosen card hatches its cells and greys the rest, a tile swap's
// animation holds the battle and hides the returned card until it fades, the icons show free,
// paid and spent actions, and an undo that cannot read its snapshot leaves the turn alone.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "battle/board/cell_actions.h"
#include "battle_ui/board/cell_frame.h"
#include "battle_ui/board/zone_overlays.h"
#include "battle_ui/counters/action_icons.h"
#include "battle_ui/counters/o_gui_counters.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/counters/undo_button.h"
#include "battle_ui/fixtures/screen_run.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/backend.h"
#include "platform/engine/input.h"
#include "shell/anim_clocks.h"
#include "shell/saves/battle_save.h"

namespace kv {
namespace {

class BoardScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        r.windowed(1280, 720);
        app().easy_mode = 0;
        RunState run;
        run.start_unitpool = hand_codes();
        run.start_tilepool = "PFSML";
        run.start_mana = 6;
        run.mana_limit = 9;
        ASSERT_NE(r.start(run), nullptr) << r.error;
        ASSERT_TRUE(until([&] { return phase() == 0; }, 20000, true));
        settle();
    }

    virtual std::string hand_codes() const { return "ffa"; }
    o_game& g() { return *r.game; }
    int phase() { return g().st.game_phase; }
    bool until(const std::function<bool()>& done, int limit, bool end_turns = false) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (end_turns && (phase() == 0 || phase() == 5)) g().end_turn_pressed();
            r.frames(1);
        }
        return done();
    }
    void settle() {
        r.frames(2);
        ASSERT_TRUE(until([&] { return g().wait_for_anim == 0 && hand_settled(r.scene()); }, 5000));
        r.frames(1);
    }
    // The pointer at a GUI point for one frame, with a press when asked.
    void pointer(double gx, double gy, MouseButton b = MouseButton::middle, bool press = false) {
        const ViewState& vs = view_state();
        Engine& e = *r.engine;
        const double wx = gx / vs.gui_w * vs.window_w, wy = gy / vs.gui_h * vs.window_h;
        const int hook = e.add_frame_hook([&e, wx, wy, b, press] {
            e.input().on_pointer_move(wx, wy);
            if (press) e.input().on_button_down(b);
        });
        r.frames(1);
        e.remove_frame_hook(hook);
        if (press) e.input().on_button_up(b);
    }
    // A key goes down during the next frame (so the frame sees its press) and stays down.
    void key_down(int key) {
        Engine& e = *r.engine;
        const int hook = e.add_frame_hook([&e, key] { e.input().on_key_down(key); });
        r.frames(1);
        e.remove_frame_hook(hook);
    }
    void hover(double gx, double gy) { pointer(gx, gy); }
    void click(double gx, double gy) {
        hover(gx, gy);
        pointer(gx, gy, MouseButton::left, true);
    }
    void hover_cell(const o_cell& c) {
        const ScreenPt p = board_to_screen(c.x, c.y);
        hover(p.x, p.y);
    }
    void click_cell(const o_cell& c) {
        const ScreenPt p = board_to_screen(c.x, c.y);
        click(p.x, p.y);
    }
    // Off the board and the hand.
    void away() { hover(1270, 700); }

    o_box_dummy* card(int cls, int pool) {
        o_box_dummy* found = nullptr;
        r.scene().each<o_box_dummy>([&](o_box_dummy& c) {
            if (!found && c.card_class == cls && c.pool_num == pool && !c.disappearing) found = &c;
        });
        return found;
    }
    o_cell* cell_where(const std::function<bool(const o_cell&)>& ok) {
        for (o_cell* c : g().st.board.all_cells)
            if (ok(*c) && !c->unit) return c;
        return nullptr;
    }
    o_gui_magic_icon* icon(char letter) {
        o_gui_magic_icon* found = nullptr;
        r.scene().each<o_gui_magic_icon>([&](o_gui_magic_icon& i) {
            if (i.hover_icon == letter) found = &i;
        });
        return found;
    }

    o_gui_energy_hex& hex() { return *r.scene().first<o_gui_energy_hex>(); }

    test::ScreenRun r;
};

// One frame leads the others (it watches for changes and wakes them) only while every overlay
// the end update looked up stands: once one goes between end updates (a copy of the battle sheds
// them), the frames held may be freed, and no frame leads until the next end update.
TEST_F(BoardScreen, NoFrameLeadsOnceAnOverlayWentUntilTheNextEndUpdate) {
    away();
    r.frames(3);
    auto leads = [&] {
        int n = 0;
        r.scene().each<o_cell_overlay2>([&](o_cell_overlay2& f) { n += frame_leads(f); });
        return n;
    };
    ASSERT_EQ(leads(), 1);
    r.scene().destroy_all<o_cell_overlay>();
    EXPECT_EQ(leads(), 0);
    r.scene().flush();
    EXPECT_EQ(leads(), 0);
    r.frames(1);
    EXPECT_EQ(leads(), 1) << "the end update looked them up again";
}

// A board on which nothing changes leaves its overlays at rest: the hatches and hexes rest on
// their cells, the frames rest until the pointer (or anything else they follow) moves, and then
// they show it on that very frame.
TEST_F(BoardScreen, OverlaysRestWhileNothingChangesAndFollowThePointerOnItsFrame) {
    away();
    r.frames(3);
    auto resting_frames = [&] {
        int n = 0;
        r.scene().each<o_cell_overlay2>([&](o_cell_overlay2& f) { n += r.scene().resting(f); });
        return n;
    };
    const auto& cells = g().st.board.all_cells;
    const int board = static_cast<int>(cells.size());
    const std::uint64_t woken = frames_woken();
    r.frames(5);
    EXPECT_EQ(frames_woken(), woken) << "nothing changed: no frame looked again";
    EXPECT_EQ(resting_frames(), board - 1) << "all but the one that watches for changes";
    for (o_cell* c : cells) {
        ASSERT_TRUE(r.scene().resting(*cell_hatch(r.scene(), *c)));
        EXPECT_FALSE(cell_frame(r.scene(), *c)->visible) << cell_name(*c);
    }

    o_cell* target = cell_where([](const o_cell&) { return true; });
    ASSERT_NE(target, nullptr);
    hover_cell(*target);
    EXPECT_GT(frames_woken(), woken);
    EXPECT_TRUE(target->mouse_over);
    EXPECT_TRUE(cell_frame(r.scene(), *target)->visible) << "the hover frame shows at once";
    r.frames(2);
    EXPECT_TRUE(cell_frame(r.scene(), *target)->visible) << "and stays while the pointer does";
    away();
    EXPECT_FALSE(cell_frame(r.scene(), *target)->visible) << "and goes with the pointer";

    // The frame that watches goes (its cell stays): the next one made takes over at once.
    o_cell_overlay2* watcher = nullptr;
    r.scene().each<o_cell_overlay2>([&](o_cell_overlay2& f) {
        if (!r.scene().resting(f) && !watcher) watcher = &f;
    });
    ASSERT_NE(watcher, nullptr);
    watcher->destroy();
    r.frames(3);
    hover_cell(*target);
    EXPECT_TRUE(cell_frame(r.scene(), *target)->visible) << "frames still follow the pointer";
    away();
    EXPECT_FALSE(cell_frame(r.scene(), *target)->visible);

    // A unit's hex shows on the frame it stands on a cell, and goes from the cell it left.
    BattleUnit* u = nullptr;
    for (o_cell* c : cells)
        if (c->unit && !u) u = c->unit;
    ASSERT_NE(u, nullptr);
    o_cell* from = u->cell;
    auto hex_of = [&](const o_cell& c) {
        o_cell_overlay1* found = nullptr;
        r.scene().each<o_cell_overlay1>([&](o_cell_overlay1& h) {
            if (h.cell == c.id()) found = &h;
        });
        return found;
    };
    ASSERT_NE(hex_of(*from), nullptr);
    EXPECT_TRUE(hex_of(*from)->visible);
    EXPECT_FALSE(hex_of(*target)->visible);
    u->take_cell(target);
    r.frames(1);
    EXPECT_TRUE(hex_of(*target)->visible);
    EXPECT_FALSE(hex_of(*from)->visible);
    u->take_cell(from);
    r.frames(1);
    EXPECT_FALSE(hex_of(*target)->visible);
    EXPECT_TRUE(hex_of(*from)->visible);

    // The unit's attack zone: its hatches show, and at rest they still turn with the board's
    // ticker as an animated sprite does, one step past the ticker's frame.
    hover_cell(*from);
    const auto* ticker = r.scene().first<o_sprite_anim_ticker2>();
    ASSERT_NE(ticker, nullptr);
    for (int f = 0; f < 3; ++f) {
        const std::uint64_t visited = hatches_visited();
        r.frames(1);
        int shown = 0;
        for (o_cell* c : cells) {
            const o_cell_overlay* h = cell_hatch(r.scene(), *c);
            if (!h->visible) continue;
            ++shown;
            const int n = h->image_number();
            EXPECT_EQ(static_cast<int>(h->image_index), (ticker->image_index_reversed + 1) % n)
                << cell_name(*c);
        }
        EXPECT_GT(shown, 0);
        // The zone stands: only its own hatches are gone through, not the board's.
        EXPECT_LE(hatches_visited() - visited, static_cast<std::uint64_t>(shown) + 2);
    }
    away();
    const std::uint64_t visited = hatches_visited();
    r.frames(3);
    EXPECT_EQ(hatches_visited(), visited) << "nothing shows and nothing changes";
}

// The pointer going from cell to cell wakes only the frames of the cells it leaves and comes
// onto, not the board's; each of them still shows the pointer on that very frame.
TEST_F(BoardScreen, APointerMoveWakesOnlyTheFramesOfTheCellsItConcerns) {
    away();
    r.frames(3);
    const auto& cells = g().st.board.all_cells;
    ASSERT_GT(cells.size(), 20u);
    o_cell* a = nullptr;
    o_cell* b = nullptr;
    for (o_cell* c : cells) {
        // (The frame that watches for changes never rests.)
        if (c->unit || frame_leads(*cell_frame(r.scene(), *c))) continue;
        if (!a) {
            a = c;
        } else if (!b) {
            b = c;
        }
    }
    ASSERT_NE(b, nullptr);
    struct Step {
        const char* what;
        std::function<void()> move;
        std::vector<const o_cell*> shown, hidden;
    };
    const std::vector<Step> steps = {
        {"onto a", [&] { hover_cell(*a); }, {a}, {b}},
        {"from a to b", [&] { hover_cell(*b); }, {b}, {a}},
        {"off the board", [&] { away(); }, {}, {a, b}},
    };
    for (const Step& st : steps) {
        const std::uint64_t before = resting_frames_woken();
        st.move();
        EXPECT_GT(resting_frames_woken(), before) << st.what;
        EXPECT_LE(resting_frames_woken() - before, 4u)
            << st.what << ": the board's frames looked again";
        for (const o_cell* c : st.shown)
            EXPECT_TRUE(cell_frame(r.scene(), *c)->visible) << st.what << " " << cell_name(*c);
        for (const o_cell* c : st.hidden)
            EXPECT_FALSE(cell_frame(r.scene(), *c)->visible) << st.what << " " << cell_name(*c);
    }
}

// The board's cells rest while the pointer stays off them and nothing else asks anything of
// them, and answer the pointer on the frame it comes: hover, a chosen card's preview, taking
// the preview back as it leaves, and a turn-order card that points at its unit's cell.
TEST_F(BoardScreen, CellsRestUntilThePointerComesOntoThem) {
    Scene& s = r.scene();
    const auto& cells = g().st.board.all_cells;
    auto awake = [&] {
        std::vector<const o_cell*> out;
        for (const o_cell* c : cells)
            if (!s.resting(*c)) out.push_back(c);
        return out;
    };
    away();
    r.frames(30);  // the board's colour comes back in a wave first, each cell on its timer
    EXPECT_TRUE(awake().empty()) << awake().size() << " cells still step";

    // Two cells side by side in a row.
    o_cell* a = nullptr;
    o_cell* b = nullptr;
    for (o_cell* c : cells)
        for (o_cell* d : cells)
            if (!a && !c->unit && !d->unit && d->grid_y == c->grid_y &&
                d->grid_x == c->grid_x + 1) {
                a = c;
                b = d;
            }
    ASSERT_NE(a, nullptr);
    hover_cell(*a);
    EXPECT_EQ(g().cell_hovered, a);
    EXPECT_TRUE(a->mouse_over);
    hover_cell(*b);
    EXPECT_EQ(g().cell_hovered, b);
    EXPECT_TRUE(b->mouse_over);
    EXPECT_FALSE(a->mouse_over) << "the cell the pointer left lets go on that frame";
    away();
    EXPECT_FALSE(b->mouse_over);
    EXPECT_EQ(g().cell_hovered, nullptr);
    r.frames(1);
    EXPECT_TRUE(awake().empty());

    // A chosen unit card previews on the hovered cell; leaving it takes the preview back.
    o_box_dummy* unit = card(0, 0);
    ASSERT_NE(unit, nullptr);
    click(unit->x, unit->y);
    away();
    r.frames(40);  // the board greys in its wave (each cell on its own timer) and rests again
    EXPECT_TRUE(awake().empty());
    o_cell* place = cell_where([](const o_cell& c) { return c.suits_for_spawn1 != 0; });
    ASSERT_NE(place, nullptr);
    hover_cell(*place);
    EXPECT_EQ(g().cell_selected(), place) << "the preview shows where the pointer is";
    away();
    EXPECT_EQ(g().cell_selected(), nullptr) << "and goes when it leaves";
    pointer(1270, 700, MouseButton::right, true);
    r.frames(20);

    // A turn-order card under the pointer lights its unit's cell, and only while it is there.
    o_unitorder_dummy* order = nullptr;
    s.each<o_unitorder_dummy>([&](o_unitorder_dummy& d) {
        const BattleUnit* u = d.unit_ptr();
        if (!order && d.visible && d.purpose == "move" && u && u->cell) order = &d;
    });
    ASSERT_NE(order, nullptr);
    o_cell* cell = order->unit_ptr()->cell;
    away();
    r.frames(2);
    ASSERT_TRUE(s.resting(*cell));
    hover(order->x, order->y);
    r.frames(1);
    EXPECT_TRUE(cell->mouse_over);
    away();
    EXPECT_FALSE(cell->mouse_over) << "the strip's hover does not stay on a resting cell";
}

// Overlays that go (a cell's hatch, another cell's frame) are made again on the next frame,
// and the new ones are the ones the zone shows on: the end update holds no overlay that went.
TEST_F(BoardScreen, OverlaysThatWentAreMadeAgainAndShowTheZone) {
    auto& cells = g().st.board.all_cells;
    ASSERT_GE(cells.size(), 2u);
    o_cell_overlay* old_hatch = cell_hatch(r.scene(), *cells[0]);
    o_cell_overlay2* old_frame = cell_frame(r.scene(), *cells[1]);
    ASSERT_NE(old_hatch, nullptr);
    ASSERT_NE(old_frame, nullptr);
    const InstanceId hatch_id = old_hatch->id(), frame_id = old_frame->id();
    old_hatch->destroy();
    old_frame->destroy();
    r.frames(1);
    ASSERT_NE(cell_hatch(r.scene(), *cells[0]), nullptr);
    EXPECT_NE(cell_hatch(r.scene(), *cells[0])->id(), hatch_id);
    ASSERT_NE(cell_frame(r.scene(), *cells[1]), nullptr);
    EXPECT_NE(cell_frame(r.scene(), *cells[1])->id(), frame_id);
    o_box_dummy* unit = card(0, 0);
    ASSERT_NE(unit, nullptr);
    click(unit->x, unit->y);
    away();
    r.frames(40);
    for (o_cell* c : cells) {
        const o_cell_overlay* h = cell_hatch(r.scene(), *c);
        ASSERT_NE(h, nullptr);
        const bool place = c->suits_for_spawn1 || c->suits_for_spawn1_for_sparks ||
                           c->suits_for_spawn1_for_sparks_but_not || c->suits_for_unit_magic ||
                           c->suits_for_unit_magic_but_not;
        EXPECT_EQ(h->visible, place) << c->grid_x << " " << c->grid_y;
        if (place) EXPECT_NEAR(h->image_xscale, 0.95, 0.005);
    }
    int hatches = 0;
    r.scene().each<o_cell_overlay>([&](o_cell_overlay&) { ++hatches; });
    EXPECT_EQ(hatches, static_cast<int>(cells.size())) << "one hatch a cell, none left over";
}

TEST_F(BoardScreen, AChosenUnitCardHatchesItsCellsAndGreysTheRestInAWave) {
    o_box_dummy* unit = card(0, 0);
    ASSERT_NE(unit, nullptr);
    click(unit->x, unit->y);
    away();
    const ZoneView& z = zone_view();
    // Deploy and swap are both possible: both kinds of cells together.
    EXPECT_EQ(z.zones_for_show, "unit_change_n_deploy");
    EXPECT_EQ(g().tiles_desaturate, 1);
    r.frames(40);
    int hatched = 0;
    for (o_cell* c : g().st.board.all_cells) {
        const o_cell_overlay* h = cell_hatch(r.scene(), *c);
        ASSERT_NE(h, nullptr);
        const bool place = c->suits_for_spawn1 || c->suits_for_spawn1_for_sparks ||
                           c->suits_for_spawn1_for_sparks_but_not || c->suits_for_unit_magic ||
                           c->suits_for_unit_magic_but_not;
        EXPECT_EQ(h->visible, place) << c->grid_x << " " << c->grid_y;
        hatched += h->visible;
        if (h->visible) {
            EXPECT_NEAR(h->image_xscale, 0.95, 0.005);  // grown in
            EXPECT_GT(h->image_alpha, 0);
        }
        // Every cell has gone the whole way grey, on its level's layer.
        EXPECT_EQ(c->desated_layer_id, 5);
        EXPECT_EQ(c->layer_name(), "Tiles_5");
    }
    EXPECT_GT(hatched, 0);
    EXPECT_EQ(g().arrow_alpha, 1);

    // A right press ends the choice: no zone, and the board steps back to colour.
    const ScreenPt p{1270, 700};
    pointer(p.x, p.y, MouseButton::right, true);
    r.frames(1);
    EXPECT_EQ(z.zones_for_show, "none");
    EXPECT_EQ(g().tiles_desaturate, 0);
    r.frames(15);
    for (o_cell* c : g().st.board.all_cells) {
        EXPECT_EQ(c->desated_layer_id, 0);
        EXPECT_EQ(c->layer_name(), "Tiles");
        EXPECT_FALSE(cell_hatch(r.scene(), *c)->visible);
    }
}

TEST_F(BoardScreen, TileTargetsShowOnAColouredBoardAndTheSwapHoldsTheBattle) {
    o_box_dummy* tile = card(1, 0);
    ASSERT_NE(tile, nullptr);
    hover(tile->x, tile->y);
    hover(tile->x, tile->y);
    EXPECT_EQ(zone_view().zones_for_show, "cellmagic");
    EXPECT_EQ(g().tiles_desaturate, 0);  // tile targets never grey the board
    click(tile->x, tile->y);
    o_cell* target = cell_where([](const o_cell& c) { return c.suits_for_cell_magic == 1; });
    ASSERT_NE(target, nullptr);
    hover_cell(*target);
    hover_cell(*target);
    // The preview: the cell is lifted in colour over a grey board, framed as chosen.
    ASSERT_EQ(g().cell_selected(), target);
    EXPECT_EQ(g().tiles_desaturate, 1);
    r.frames(30);
    EXPECT_EQ(target->layer_name(), kLiftLayer);
    o_cell_overlay2* frame = cell_frame(r.scene(), *target);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->anim_state, "change_chosen");
    EXPECT_EQ(g().energy_spend_mode, 0);  // the free swap
    EXPECT_EQ(hex().spend_hint, "") << "a free action shows no cost";

    const ScreenPt at = board_to_screen(target->x, target->y);
    pointer(at.x, at.y, MouseButton::left, true);
    EXPECT_EQ(g().st.magic_cell_succ, 1);
    EXPECT_EQ(frame->anim_state, "change_1");
    EXPECT_EQ(frame->wait_for_anim, 1);
    o_box_dummy* back = card(1, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->stopped, 1);
    // 32 ticks hold the battle, the first in the commit's frame.
    away();
    EXPECT_EQ(g().wait_for_anim, 1);
    r.frames(29);
    EXPECT_EQ(frame->wait_for_anim, 1);
    r.frames(1);
    EXPECT_EQ(frame->wait_for_anim, 0);
    EXPECT_EQ(frame->anim_state, "change_2");
    EXPECT_EQ(back->stopped, 1);  // shown once the white has faded from the new tile
    ASSERT_TRUE(until([&] { return frame->anim_state.empty(); }, 200));
    EXPECT_EQ(back->stopped, 0);

    // A second swap costs an energy: the pending action says so.
    g().st.energy_sparks = 6;
    o_box_dummy* tile2 = card(1, 1);
    ASSERT_NE(tile2, nullptr);
    click(tile2->x, tile2->y);
    o_cell* second =
        cell_where([&](const o_cell& c) { return c.suits_for_cell_magic == 1 && &c != target; });
    ASSERT_NE(second, nullptr);
    hover_cell(*second);
    hover_cell(*second);
    ASSERT_EQ(g().cell_selected(), second);
    EXPECT_EQ(g().energy_spend_mode, 1);
    // The hex says so at the top centre, with the energy mark, and sparks rise off its rim.
    EXPECT_EQ(hex().spend_hint, Text("action_hex_hint2"));
    EXPECT_EQ(hex().spend_hint_mode, 1);
    EXPECT_EQ(hex().particles.count(), 0u);
    bool rim = false;
    for (int f = 0; f < 300 && !rim; ++f) {
        hover_cell(*second);
        rim = hex().particles.count() > 0;
    }
    EXPECT_TRUE(rim);
}

// A dryad hunter first in the hand: it may deploy outside the band, for two sparks.
class BoardScreenFarDeploy : public BoardScreen {
  protected:
    std::string hand_codes() const override { return "uff"; }
};

TEST_F(BoardScreenFarDeploy, ADeployOutsideTheBandShowsItsTwoSparksOnTheHex) {
    g().st.energy_sparks = g().st.energy_sparks_to_show = 2;
    o_box_dummy* unit = card(0, 0);
    ASSERT_NE(unit, nullptr);
    click(unit->x, unit->y);
    o_cell* far = cell_where([](const o_cell& c) {
        return c.suits_for_spawn1_for_sparks == 1 && c.suits_for_spawn1 != 1;
    });
    ASSERT_NE(far, nullptr);
    hover_cell(*far);
    hover_cell(*far);
    ASSERT_EQ(g().cell_selected(), far);
    EXPECT_EQ(g().sparks_spend_mode, 1);
    EXPECT_EQ(hex().spend_hint, Text("action_hex_hint2"));
    EXPECT_EQ(hex().spend_hint_mode, 2);
    // Taken back, the hint goes with it.
    away();
    away();
    EXPECT_EQ(hex().spend_hint, "");
    EXPECT_EQ(hex().spend_hint_mode, 0);
}

TEST_F(BoardScreen, IconsShowFreePaidAndSpentActions) {
    r.frames(2);
    o_gui_magic_icon* d = icon('D');
    o_gui_magic_icon* c = icon('C');
    o_gui_magic_icon* u = icon('U');
    ASSERT_TRUE(d && c && u);
    EXPECT_EQ(d->state, "active idle");
    EXPECT_EQ(c->state, "active idle");
    EXPECT_EQ(d->blend_frm, (Colour{255, 225, 0}));
    EXPECT_EQ(d->hint, Text("Click a unit in your hand to deploy it"));

    // A free deploy with a full energy in store: the repeat can be paid.
    g().st.energy_sparks = 6;
    o_box_dummy* unit = card(0, 0);
    click(unit->x, unit->y);
    r.frames(1);
    EXPECT_EQ(d->state, "in use");
    EXPECT_EQ(c->state, "another menu");
    o_cell* spawn = cell_where([](const o_cell& k) { return k.suits_for_spawn1 == 1; });
    ASSERT_NE(spawn, nullptr);
    click_cell(*spawn);
    settle();
    away();
    EXPECT_EQ(g().st.magic_deploy_succ, 1);
    EXPECT_EQ(d->state, "active idle");
    EXPECT_EQ(d->blend_frm, (Colour{255, 160, 64}));
    EXPECT_EQ(d->hint, Text("Extra action. Will consume your"));
    // With no sparks the spent action cannot be repeated: the icon goes grey.
    g().st.energy_sparks = 0;
    r.frames(2);
    EXPECT_EQ(d->state, "inactive");
    EXPECT_EQ(d->hint, Text("Unit deploy is done"));
    EXPECT_EQ(c->state, "active idle");

    // Holding Enter: every untaken free action shows the spark it would earn.
    Engine& e = *r.engine;
    e.input().on_key_down(vk_enter);
    r.frames(2);
    EXPECT_EQ(c->state, "reminding");
    EXPECT_FALSE(c->spark.is_none());
    EXPECT_TRUE(d->spark.is_none());  // inactive: no spark shown
    e.input().on_key_up(vk_enter);
}

TEST_F(BoardScreen, AnUndoThatCannotReadItsSnapshotLeavesTheTurnAsItWas) {
    o_gui_undo_button* undo = r.scene().first<o_gui_undo_button>();
    ASSERT_NE(undo, nullptr);
    Engine& e = *r.engine;
    // Not ready before any action: the key does nothing.
    key_down(vk_backspace);
    r.frames(1);
    e.input().on_key_up(vk_backspace);
    r.frames(1);
    EXPECT_EQ(undo->ready, 0);
    EXPECT_EQ(phase(), 0);
    EXPECT_EQ(g().st.undoing, 0);

    o_box_dummy* tile = card(1, 0);
    click(tile->x, tile->y);
    o_cell* target = cell_where([](const o_cell& c) { return c.suits_for_cell_magic == 1; });
    ASSERT_NE(target, nullptr);
    click_cell(*target);
    settle();
    const std::string laid = target->type.letter;
    const int turn = g().st.game_turn;
    ASSERT_EQ(undo->ready, 1);
    {
        std::ofstream bad(battle_save_path(), std::ios::binary | std::ios::trunc);
        bad << "{ not a battle";
    }
    key_down(vk_backspace);
    EXPECT_EQ(g().st.undoing, 0);
    EXPECT_EQ(phase(), 0);
    e.input().on_key_up(vk_backspace);
    r.frames(3);
    EXPECT_EQ(phase(), 0);
    EXPECT_EQ(g().st.game_turn, turn);
    EXPECT_EQ(target->type.letter, laid);
    EXPECT_EQ(g().st.magic_cell_succ, 1);
    EXPECT_EQ(undo->ready, 1);  // still offered
}

TEST_F(BoardScreen, UndoTakesTheKeysPressNotItsHold) {
    Engine& e = *r.engine;
    // Backspace goes down before anything can be undone and stays down through a swap.
    key_down(vk_backspace);
    o_box_dummy* tile = card(1, 0);
    click(tile->x, tile->y);
    o_cell* target = cell_where([](const o_cell& c) { return c.suits_for_cell_magic == 1; });
    ASSERT_NE(target, nullptr);
    const std::string old = target->type.letter;
    const int gx = target->grid_x, gy = target->grid_y;  // the reload makes new cells
    click_cell(*target);
    settle();
    r.frames(30);
    EXPECT_EQ(phase(), 0);
    EXPECT_NE(target->type.letter, old);  // the held key took nothing back
    e.input().on_key_up(vk_backspace);
    r.frames(1);

    // A fresh press undoes, once, however long it is then held.
    int reloads = 0;
    key_down(vk_backspace);
    int last = phase();
    if (last == 8) ++reloads;
    for (int i = 0; i < 600; ++i) {
        r.frames(1);
        if (phase() == 8 && last != 8) ++reloads;
        last = phase();
    }
    e.input().on_key_up(vk_backspace);
    EXPECT_EQ(reloads, 1);
    ASSERT_TRUE(until([&] { return phase() == 0 && g().wait_for_anim == 0; }, 2000));
    o_cell* again = g().st.board.at(gx, gy);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->type.letter, old);
    EXPECT_EQ(g().st.magic_cell_succ, 0);
}

// The opening deployment: the caption counts the deploys left, the deploy icon pulses without a
// spark, the others are out of reach.
TEST(DeployCaption, CountsTheOpeningDeploysWhileTheDeployIconReminds) {
    test::ScreenRun r;
    r.windowed(1280, 720);
    ASSERT_NE(r.start(), nullptr) << r.error;
    for (int i = 0; i < 5000 && r.game->st.game_phase != 5; ++i) r.frames(1);
    ASSERT_EQ(r.game->st.game_phase, 5);
    r.frames(3);
    const o_gui_text_caption* cap = r.scene().first<o_gui_text_caption>();
    ASSERT_NE(cap, nullptr);
    EXPECT_TRUE(cap->visible);
    EXPECT_EQ(cap->text, Text("deploy_units") + " " + std::to_string(r.game->st.deploys_available));
    const o_gui_magic_icon* d = nullptr;
    const o_gui_magic_icon* c = nullptr;
    r.scene().each<o_gui_magic_icon>([&](o_gui_magic_icon& i) {
        if (i.hover_icon == 'D') d = &i;
        if (i.hover_icon == 'C') c = &i;
    });
    ASSERT_TRUE(d && c);
    EXPECT_EQ(d->state, "reminding");
    EXPECT_TRUE(d->spark.is_none());
    EXPECT_EQ(c->state, "inactive");
    // Once the turns begin the caption has nothing to say.
    for (int i = 0; i < 20000 && r.game->st.game_phase != 0; ++i) {
        if (r.game->st.game_phase == 5) r.game->end_turn_pressed();
        r.frames(1);
    }
    r.frames(2);
    EXPECT_EQ(cap->text, "");
}

}  // namespace
}  // namespace kv
