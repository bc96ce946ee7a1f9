// The hand on the battle screen, headless through the frame loop: its grid for several hand
// sizes and GUI scales, its order, which cards are inactive and glow, what pointing and
// clicking choose, and what a press on a marked cell commits, with its costs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/board/cell_actions.h"
#include "battle/controller/battle_setup.h"
#include "battle_ui/board/cell_frame.h"
#include "battle_ui/cards/o_gui_feature_icon.h"
#include "battle_ui/cards/o_gui_unit_details.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/counters/undo_button.h"
#include "battle_ui/fixtures/screen_run.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/o_box_menu.h"
#include "battle_ui/hand/selection.h"
#include "platform/engine/backend.h"
#include "platform/engine/input.h"
#include "platform/video/art/sprite_art.h"
#include "shell/saves/battle_save.h"
#include "shell/sound/ids.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/fonts_video.h"

namespace kv {
namespace {

// ---- the grid (pure)

struct GridCase {
    int n;
    double gsl;
    double room;
    int columns;
    double slot;
};

TEST(HandGrid, ColumnsSlotAndFrameForHandSizesAndScales) {
    // Panel 210 x gsl wide: the slot side is (210 - 15) x gsl / columns; the first column count
    // whose rows fit the room is taken, four when none does.
    const GridCase cases[] = {
        {0, 1, 425, 1, 195},        {1, 1, 425, 1, 195},       {3, 1, 425, 2, 97.5},
        {8, 1, 425, 2, 97.5},       {9, 1, 425, 3, 65},        {14, 1, 425, 3, 65},
        {30, 1, 425, 4, 48.75},     {60, 1, 425, 4, 48.75},    {14, 1.125, 680, 3, 73.125},
        {14, 1.5, 1500, 2, 146.25}, {14, 1.25, 600, 3, 81.25}, {2, 1.5, 600, 1, 292.5},
        {3, 1.5, 600, 2, 146.25},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " gsl " + std::to_string(c.gsl));
        const HandGrid g = hand_grid(c.n, 210 * c.gsl, c.room, c.gsl, 0.3, true);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_DOUBLE_EQ(g.slot, c.slot);
        EXPECT_DOUBLE_EQ(g.scale_mul, c.slot / 90);
        const int rows = (c.n + c.columns - 1) / c.columns;
        EXPECT_EQ(g.rows, rows);
        EXPECT_DOUBLE_EQ(g.frame_yscale, (rows * c.slot + 60) / 100);
        const HandGrid re = hand_grid(c.n, 210 * c.gsl, c.room, c.gsl, 0.3, false);
        EXPECT_DOUBLE_EQ(re.frame_yscale, (rows * c.slot + 50 * c.gsl) / 100);
    }
    // An empty hand: one column and a frame of 0.6.
    EXPECT_DOUBLE_EQ(hand_grid(0, 210, 425, 1, 0.3, true).frame_yscale, 0.6);
}

TEST(HandGrid, SlotCentresSpreadAboutTheCentreLine) {
    struct Case {
        int columns;
        double gsl;
    };
    for (const Case& k : {Case{1, 1}, Case{2, 1.25}, Case{3, 1}, Case{4, 1.5}}) {
        HandGrid g;
        g.columns = k.columns;
        g.slot = 195 * k.gsl / k.columns;
        g.scale_mul = g.slot / 90;
        const double cx = 200, box_y = 300;
        const double step_x = 280 * 0.3 * g.scale_mul;  // 14/15 of a slot
        EXPECT_NEAR(step_x, g.slot * 14 / 15, 1e-9);
        double sum = 0;
        for (int p = 0; p < k.columns; ++p) sum += hand_slot_centre(p, g, cx, box_y, k.gsl, 0.3).x;
        EXPECT_NEAR(sum / k.columns, cx, 1e-9) << k.columns;
        const SlotCentre first = hand_slot_centre(0, g, cx, box_y, k.gsl, 0.3);
        EXPECT_NEAR(first.x, cx - (k.columns - 1) / 2.0 * step_x, 1e-9);
        // Half a slot and 50 x gsl below the hand's top, a twelfth of a slot up.
        EXPECT_NEAR(first.y, box_y + g.slot / 2 + 50 * k.gsl - g.slot / 12, 1e-9);
        const SlotCentre next_row = hand_slot_centre(k.columns, g, cx, box_y, k.gsl, 0.3);
        EXPECT_NEAR(next_row.x, first.x, 1e-9);
        EXPECT_NEAR(next_row.y - first.y, g.slot, 1e-9);
    }
}

// ---- inactive (pure)

TEST(HandCards, InactiveByClassPossibleFlagsManaCooldownAndPhase) {
    struct Case {
        int card_class, cost;
        char cd;
        CardOffer o;
        bool inactive;
    };
    CardOffer all;
    all.phase = 0;
    all.mana = 4;
    all.deploy_possible = all.unit_change_possible = all.tile_change_possible = 1;
    all.unit_take_possible = 1;
    auto with = [&](std::function<void(CardOffer&)> f) {
        CardOffer o = all;
        f(o);
        return o;
    };
    const Case cases[] = {
        {0, 3, '0', all, false},
        {0, 5, '0', all, true},  // more than the mana
        {0, 3, '0', with([](CardOffer& o) { o.deploy_possible = 0; }), false},
        {0, 3, '0', with([](CardOffer& o) { o.unit_change_possible = 0; }), false},
        {0, 3, '0', with([](CardOffer& o) { o.deploy_possible = o.unit_change_possible = 0; }),
         true},
        {1, 0, '0', all, false},
        {1, 0, '0', with([](CardOffer& o) { o.tile_change_possible = 0; }), true},
        {2, 4, '0', all, false},
        {2, 5, '0', all, true},                                      // cost above the mana
        {2, 1, '2', all, true},                                      // cooling down
        {2, 1, '0', with([](CardOffer& o) { o.phase = 5; }), true},  // only in turns
        {2, 1, 'x', all, true},                                      // no digit: cooling
        {3, 0, '0', all, false},
        {3, 0, '0', with([](CardOffer& o) { o.unit_take_possible = 0; }), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(card_inactive(c.card_class, c.cost, c.cd, c.o), c.inactive)
            << "class " << c.card_class << " cost " << c.cost << " cd " << c.cd << " phase "
            << c.o.phase << " mana " << c.o.mana;
    }
}

// ---- the hand in a battle

class Hand : public ::testing::Test {
  protected:
    void SetUp() override {
        r.windowed(1280, 720);
        app().easy_mode = 0;
        services().play = [this](const Sound& s, int, bool, double) {
            sounds.push_back(s);
            return -1;
        };
    }

    o_game* start(RunState run, const std::string& map = "RNDM53211") { return r.start(run, map); }
    static RunState run_of(const std::string& units, const std::string& tiles = "PFSML",
                           const std::string& spells = "sUR", int take = 0) {
        RunState run;
        run.start_unitpool = units;
        run.start_tilepool = tiles;
        run.spells_available = spells;
        run.take_button = take;
        run.start_mana = 6;
        run.mana_limit = 9;
        return run;
    }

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
    void to_turn() {
        ASSERT_TRUE(until([&] { return phase() == 0; }, 20000, true));
        settle();
    }
    void settle() {
        r.frames(2);
        ASSERT_TRUE(until([&] { return g().wait_for_anim == 0 && hand_settled(r.scene()); }, 5000));
        r.frames(1);
    }

    // The pointer at a GUI point, then one frame (with a left or right press when asked).
    void pointer(double gx, double gy, MouseButton press = MouseButton::middle,
                 bool pressed = false) {
        const ViewState& vs = view_state();
        Engine& e = *r.engine;
        const double wx = gx / vs.gui_w * vs.window_w, wy = gy / vs.gui_h * vs.window_h;
        const int hook = e.add_frame_hook([&e, wx, wy, press, pressed] {
            e.input().on_pointer_move(wx, wy);
            if (pressed) e.input().on_button_down(press);
        });
        r.frames(1);
        e.remove_frame_hook(hook);
        if (pressed) e.input().on_button_up(press);
    }
    void hover(double gx, double gy) { pointer(gx, gy); }
    void click(double gx, double gy) { pointer(gx, gy, MouseButton::left, true); }
    void click_card(const o_box_dummy& c) {
        const double x = c.x, y = c.y;
        hover(x, y);
        click(x, y);
    }
    void click_cell(const o_cell& c) {
        const ScreenPt p = board_to_screen(c.x, c.y);
        hover(p.x, p.y);
        click(p.x, p.y);
    }

    std::vector<o_box_dummy*> cards() {
        std::vector<o_box_dummy*> out;
        o_box_menu* p = hand_panel(r.scene());
        if (!p) return out;
        for (InstanceId id : p->dummy)
            if (auto* c = r.scene().find<o_box_dummy>(id)) out.push_back(c);
        return out;
    }
    o_box_dummy* card(int cls, int pool) {
        for (o_box_dummy* c : cards())
            if (c->card_class == cls && c->pool_num == pool && !c->disappearing) return c;
        return nullptr;
    }
    o_cell* marked(const std::function<bool(const o_cell&)>& ok) {
        for (o_cell* c : g().st.board.all_cells)
            if (ok(*c)) return c;
        return nullptr;
    }
    // Every card names the pool entry it shows and sits in its own slot.
    void expect_books_match() {
        const std::vector<o_box_dummy*> cs = cards();
        EXPECT_EQ(cs.size(), hand_order(g().st).size());
        for (std::size_t k = 0; k < cs.size(); ++k) {
            const o_box_dummy& c = *cs[k];
            EXPECT_EQ(c.i, static_cast<int>(k));
            const auto n = static_cast<std::size_t>(c.pool_num);
            if (c.card_class == 0) {
                ASSERT_LT(n, g().st.hand().size());
                EXPECT_EQ(g().st.hand()[n].letter, c.letter()) << "slot " << k;
            } else if (c.card_class == 1) {
                ASSERT_LT(n, g().st.tiles().size());
                EXPECT_EQ(g().st.tiles()[n].letter, c.letter()) << "slot " << k;
            } else if (c.card_class == 2) {
                EXPECT_EQ(g().st.spellbook[n].letter, c.letter());
            }
        }
    }

    test::ScreenRun r;
    std::vector<std::string> sounds;
};

TEST_F(Hand, OrderSpellsTilesTakeBackUnitsInTheirSlots) {
    ASSERT_NE(start(run_of("ffa", "PF", "sU", 1)), nullptr) << r.error;
    to_turn();
    const std::vector<HandEntry> want = {{2, 0}, {2, 1}, {1, 0}, {1, 1},
                                         {3, 0}, {0, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(hand_order(g().st), want);
    const std::vector<o_box_dummy*> cs = cards();
    ASSERT_EQ(cs.size(), want.size());
    o_box_menu& p = *hand_panel(r.scene());
    EXPECT_EQ(p.box_items_in_row, 2);  // eight cards at 1280 x 720
    const HandGrid grid = hand_grid(8, p.panel_width(), 720 - 175 - 120, 1, 0.3, false);
    for (std::size_t k = 0; k < cs.size(); ++k) {
        EXPECT_EQ(cs[k]->card_class, want[k].card_class);
        EXPECT_EQ(cs[k]->pool_num, want[k].pool_num);
        const SlotCentre s = hand_slot_centre(static_cast<int>(k), grid, p._x, p.box_y, 1, 0.3);
        EXPECT_NEAR(cs[k]->x, s.x, 1) << k;
        EXPECT_NEAR(cs[k]->y, s.y, 1) << k;
    }
    EXPECT_EQ(cs[0]->letter(), "s");
    EXPECT_EQ(cs[2]->letter(), "P");
    EXPECT_EQ(cs[7]->letter(), "a");
    // Without the run's take-back there is no such card.
    r.game->destroy();
    r.frames(1);
    ASSERT_NE(start(run_of("ffa", "PF", "sU", 0)), nullptr) << r.error;
    to_turn();
    for (o_box_dummy* c : cards()) EXPECT_NE(c->card_class, 3);
    EXPECT_EQ(cards().size(), 7u);
    // The second battle's panel is its own, shown in its turns.
    ASSERT_NE(hand_panel(r.scene()), nullptr);
    EXPECT_EQ(hand_panel(r.scene())->battle(), r.game);
    EXPECT_TRUE(hand_panel(r.scene())->visible);
}

TEST_F(Hand, PressSequencesChooseRechooseSwitchRefuseCancel) {
    ASSERT_NE(start(run_of("ffa")), nullptr) << r.error;
    to_turn();
    o_box_dummy* unit = card(0, 0);
    o_box_dummy* tile = card(1, 1);
    ASSERT_TRUE(unit && tile);

    // Hovering with nothing fixed publishes the card and marks its cells every frame.
    hover(unit->x, unit->y);
    EXPECT_EQ(unit->mouse_over, 1);
    ASSERT_TRUE(g().hovered_pool_unit_type.has_value());
    EXPECT_EQ(g().hovered_pool_unit_type->letter, "f");
    EXPECT_EQ(unit->selected_for_show, 1);
    EXPECT_TRUE(g().dummy_fixed.is_none());

    // A click chooses it: both modes of a unit card, and its deploy cells marked.
    click(unit->x, unit->y);
    EXPECT_EQ(g().dummy_fixed, unit->id());
    EXPECT_EQ(unit->fixed, 1);
    ASSERT_TRUE(g().fixed_pool_unit_type.has_value());
    EXPECT_EQ(g().fixed_pool_unit_type->letter, "f");
    EXPECT_EQ(g().actions().unit_deploy_mode, 1);
    EXPECT_EQ(g().actions().unit_change_mode, 1);
    EXPECT_EQ(g().no_magic_menus_active(), 0);
    o_cell* spawn = marked([](const o_cell& c) { return c.suits_for_spawn1 == 1; });
    ASSERT_NE(spawn, nullptr);

    // Choosing it again marks the cells anew.
    for (o_cell* c : g().st.board.all_cells) c->suits_for_spawn1 = 0;
    click(unit->x, unit->y);
    EXPECT_EQ(g().dummy_fixed, unit->id());
    EXPECT_EQ(spawn->suits_for_spawn1, 1);

    // Another card while one is fixed: the tile card takes over.
    click(tile->x, tile->y);
    EXPECT_EQ(g().dummy_fixed, tile->id());
    EXPECT_EQ(unit->fixed, 0);
    EXPECT_EQ(tile->fixed, 1);
    EXPECT_EQ(g().actions().cell_change_mode, 1);
    EXPECT_EQ(g().actions().unit_deploy_mode, 0);
    EXPECT_FALSE(g().fixed_pool_unit_type.has_value());
    ASSERT_TRUE(g().fixed_magic_cell_type.has_value());
    EXPECT_EQ(g().fixed_magic_cell_type->letter, "F");

    // Hovering another card while one is fixed publishes nothing of it.
    hover(unit->x, unit->y);
    EXPECT_EQ(unit->mouse_over, 1);
    EXPECT_FALSE(g().hovered_pool_unit_type.has_value());
    EXPECT_EQ(unit->selected_for_show, 0);
    ASSERT_TRUE(g().hovered_magic_cell_type.has_value());
    EXPECT_EQ(g().hovered_magic_cell_type->letter, "F");

    // An inactive card is refused with its sound and the choice stays (the archer: the
    // footmen cost no mana).
    o_box_dummy* archer = card(0, 2);
    ASSERT_NE(archer, nullptr);
    ASSERT_GT(archer->unit->manacost, 0);
    g().st.mana = 0;
    sounds.clear();
    click(archer->x, archer->y);
    EXPECT_EQ(archer->inactive, 1);
    EXPECT_EQ(unit->inactive, 0);
    EXPECT_EQ(g().dummy_fixed, tile->id());
    EXPECT_EQ(g().actions().cell_change_mode, 1);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), sound_ids().snd_bzzzt), sounds.end());
    g().st.mana = 6;

    // A right press anywhere ends the selection.
    pointer(640, 360, MouseButton::right, true);
    EXPECT_TRUE(g().dummy_fixed.is_none());
    EXPECT_EQ(tile->fixed, 0);
    EXPECT_EQ(g().no_magic_menus_active(), 1);
    EXPECT_FALSE(g().fixed_magic_cell_type.has_value());

    // So does a left press on the panel's background.
    click(unit->x, unit->y);
    ASSERT_EQ(g().dummy_fixed, unit->id());
    o_box_menu& p = *hand_panel(r.scene());
    click(p._x, p.y + 10);
    EXPECT_TRUE(g().dummy_fixed.is_none());
    EXPECT_EQ(g().no_magic_menus_active(), 1);
}

// A left press on a details card, one of its feature icons or a turn-order card is the player
// reading, not cancelling: the chosen card stays chosen.
TEST_F(Hand, PressesOnCardsIconsAndTheStripKeepTheChoice) {
    sprite_art_register();  // the icons answer the pointer by their pictures' size
    ASSERT_NE(start(run_of("ffa")), nullptr) << r.error;
    to_turn();
    o_box_dummy* unit = card(0, 0);
    ASSERT_NE(unit, nullptr);
    struct Target {
        std::string name;
        std::function<std::optional<ScreenPt>()> where;
    };
    // A point of the rectangle off every board cell (and off every feature icon unless one is
    // wanted), found by moving the pointer over it.
    auto off_cells = [&](double l, double t, double rr, double bb,
                         bool icon) -> std::optional<ScreenPt> {
        for (double fy = 0.1; fy < 1; fy += 0.2)
            for (double fx = 0.1; fx < 1; fx += 0.2) {
                const double px = l + (rr - l) * fx, py = t + (bb - t) * fy;
                bool on_icon = false;
                r.scene().each<o_gui_feature_icon>([&](o_gui_feature_icon& f) {
                    on_icon = on_icon || (f.visible && f.covers(px, py));
                });
                if (on_icon != icon) continue;
                hover(px, py);
                if (!g().cell_hovered) return ScreenPt{px, py};
            }
        return std::nullopt;
    };
    const std::vector<Target> targets = {
        {"unit card",
         [&]() -> std::optional<ScreenPt> {
             std::optional<ScreenPt> at;
             r.scene().each<o_gui_unit_details>([&](o_gui_unit_details& c) {
                 if (!at && c.visible && c.unit_type_for_show_details)
                     at = off_cells(c.x - c.card_width, c.y - c.card_height, c.x, c.y, false);
             });
             return at;
         }},
        {"feature icon",
         [&]() -> std::optional<ScreenPt> {
             std::optional<ScreenPt> at;
             r.scene().each<o_gui_feature_icon>([&](o_gui_feature_icon& f) {
                 if (!at && f.visible && f.covers(f.x, f.y)) {
                     hover(f.x, f.y);
                     if (!g().cell_hovered) at = ScreenPt{f.x, f.y};
                 }
             });
             return at;
         }},
        {"deploy card of the strip",
         [&]() -> std::optional<ScreenPt> {
             std::optional<ScreenPt> at;
             std::vector<o_unitorder_dummy*> deploys;
             r.scene().each<o_unitorder_dummy>([&](o_unitorder_dummy& c) {
                 if (c.visible && c.purpose == "deploy") deploys.push_back(&c);
             });
             for (o_unitorder_dummy* c : deploys)
                 for (double dy : {0.0, -10.0, -20.0, -30.0, 10.0}) {
                     if (at) break;
                     hover(c->x, c->y + dy);
                     if (c->hovered && !g().cell_hovered) at = ScreenPt{c->x, c->y + dy};
                 }
             return at;
         }},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        click_card(*unit);
        ASSERT_EQ(g().dummy_fixed, unit->id());
        const std::optional<ScreenPt> at = t.where();
        ASSERT_TRUE(at.has_value()) << "nothing to press on";
        click(at->x, at->y);
        r.frames(2);
        EXPECT_EQ(g().dummy_fixed, unit->id());
        EXPECT_EQ(unit->fixed, 1);
        EXPECT_EQ(g().actions().unit_deploy_mode, 1);
        // A press on the empty screen beside the board still ends the choice.
        const o_box_menu& p = *hand_panel(r.scene());
        click(p._x, p.y + 10);
        EXPECT_TRUE(g().dummy_fixed.is_none());
    }
}

// The "Hand" caption stays clear of the spell cards' cooldown marks at every column count, at
// both window sizes.
TEST_F(Hand, TheHandCaptionKeepsClearOfCooldownMarks) {
    // The game's own fonts, so that the caption has its real size.
    program_fonts().set_backend(&video_font_backend());
    program_fonts().fonts_get_ready();
    struct Case {
        int w, h;
        std::string units, tiles, spells;
        int columns;
    };
    const Case cases[] = {
        {1280, 720, "f", "", "s", 1},
        {1280, 720, "f", "PF", "sU", 2},
        {1280, 720, "ffaf", "PFSML", "sUR", 3},
        {1280, 720, "ffffffffffff", "PFSML", "sUR", 4},
        {1920, 1080, "f", "", "s", 1},
        {1920, 1080, "f", "PF", "sU", 2},
        {1920, 1080, "ffafffff", "PFSML", "sUR", 3},
        {1920, 1080, std::string(36, 'f'), "PFSML", "sUR", 4},
    };
    bool reached_default_place = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", " +
                     std::to_string(c.columns) + " columns");
        if (r.game) {
            r.game->destroy();
            r.frames(1);
        }
        r.windowed(c.w, c.h);
        ASSERT_NE(start(run_of(c.units, c.tiles, c.spells)), nullptr) << r.error;
        to_turn();
        for (char& d : g().st.spells_cd) d = '3';
        r.frames(2);
        const o_box_menu& p = *hand_panel(r.scene());
        ASSERT_EQ(p.box_items_in_row, c.columns);
        const BBox cap = p.hand_caption_box();
        EXPECT_GE(cap.top, p.box_y);
        const double default_top = p.box_y + 25 * p.gsl;
        int marks = 0;
        for (o_box_dummy* card : cards()) {
            const std::optional<BBox> m = card->cooldown_mark_box();
            if (!m) continue;
            ++marks;
            const bool meets = m->left < cap.right && m->right > cap.left && m->top < cap.bottom &&
                               m->bottom > cap.top;
            EXPECT_FALSE(meets) << "mark of spell " << card->letter() << " [" << m->left << ", "
                                << m->top << ", " << m->right << ", " << m->bottom << "] caption ["
                                << cap.left << ", " << cap.top << ", " << cap.right << ", "
                                << cap.bottom << "]";
            const double h = cap.bottom - cap.top;
            reached_default_place =
                reached_default_place || (m->left < cap.right && m->right > cap.left &&
                                          m->top < default_top + h && m->bottom > default_top);
        }
        EXPECT_EQ(marks, static_cast<int>(c.spells.size()));
    }
    // The marks do reach the caption's usual place in some of these hands.
    EXPECT_TRUE(reached_default_place);
}

TEST_F(Hand, ACardThenAMarkedCellDeploysAndPays) {
    ASSERT_NE(start(run_of("ffa")), nullptr) << r.error;
    to_turn();
    const int mana = g().st.mana;
    const std::size_t hand = g().st.hand().size();
    o_box_dummy* unit = card(0, 2);  // the archer, which costs mana
    ASSERT_NE(unit, nullptr);
    const int cost = unit->unit->manacost;
    ASSERT_GT(cost, 0);
    ASSERT_LE(cost, mana);
    click_card(*unit);
    o_cell* cell = marked([](const o_cell& c) { return c.suits_for_spawn1 == 1 && !c.unit; });
    ASSERT_NE(cell, nullptr);
    // Hovering previews a real unit there; leaving takes it back; nothing is paid.
    const ScreenPt at = board_to_screen(cell->x, cell->y);
    hover(at.x, at.y);
    EXPECT_EQ(g().cell_selected(), cell);
    EXPECT_NE(cell->unit, nullptr);
    hover(640, 700);
    EXPECT_EQ(cell->unit, nullptr);
    EXPECT_EQ(g().st.mana, mana);
    click_cell(*cell);
    ASSERT_NE(cell->unit, nullptr);
    EXPECT_EQ(cell->unit->type.letter, "a");
    EXPECT_EQ(g().st.mana, mana - cost);
    EXPECT_EQ(g().st.magic_deploy_succ, 1);
    EXPECT_EQ(g().st.hand().size(), hand - 1);
    EXPECT_TRUE(g().dummy_fixed.is_none());
    settle();
    expect_books_match();
    EXPECT_EQ(cards().size(), hand_order(g().st).size());
}

TEST_F(Hand, TileAndUnitSwapsByThePointerPaidAsTheCostsSay) {
    ASSERT_NE(start(run_of("ffaff")), nullptr) << r.error;
    to_turn();
    BattleState& b = g().st;
    // Tile swap: the first is free, the second costs one energy of sparks.
    b.energy_sparks = 6;
    o_box_dummy* tile = card(1, 0);
    ASSERT_NE(tile, nullptr);
    const std::string card_tile = tile->letter();
    click_card(*tile);
    o_cell* cell = marked([](const o_cell& c) { return c.suits_for_cell_magic == 1; });
    ASSERT_NE(cell, nullptr);
    const std::string old = cell->type.letter;
    const int mana = b.mana;
    click_cell(*cell);
    EXPECT_EQ(cell->type.letter, card_tile);
    EXPECT_EQ(b.tiles()[0].letter, old);  // the old tile takes the played card's entry
    EXPECT_EQ(b.energy_sparks, 6);
    EXPECT_EQ(b.mana, mana);
    EXPECT_EQ(b.magic_cell_succ, 1);
    // The old tile's card stays out of sight for as long as the cell's swap animation runs,
    // its white fade included, and shows once the fade is over.
    o_box_dummy* back = card(1, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->letter(), old);
    o_cell_overlay2* anim = nullptr;
    r.scene().each<o_cell_overlay2>([&](o_cell_overlay2& o) {
        if (o.cell == cell->id()) anim = &o;
    });
    ASSERT_NE(anim, nullptr);
    int frames = 0;
    bool faded = false;
    for (; anim->animating() && frames < 600; ++frames) {
        faded = faded || anim->anim_state == "change_2";
        EXPECT_FALSE(back->visible) << "frame " << frames << " " << anim->anim_state;
        r.frames(1);
    }
    EXPECT_TRUE(faded);
    EXPECT_FALSE(anim->animating());
    EXPECT_GT(frames, 60);  // about 74 frames at normal speed
    r.frames(1);
    EXPECT_EQ(back->stopped, 0);
    EXPECT_TRUE(back->visible);
    settle();
    expect_books_match();
    EXPECT_EQ(card(1, 0)->letter(), old);

    o_box_dummy* tile2 = card(1, 2);
    click_card(*tile2);
    o_cell* cell2 =
        marked([&](const o_cell& c) { return c.suits_for_cell_magic == 1 && &c != cell; });
    ASSERT_NE(cell2, nullptr);
    click_cell(*cell2);
    EXPECT_EQ(b.energy_sparks, 0);
    settle();
    expect_books_match();

    // Deploy one unit, then swap it for another of the hand.
    click_card(*card(0, 0));
    o_cell* spawn = marked([](const o_cell& c) { return c.suits_for_spawn1 == 1 && !c.unit; });
    ASSERT_NE(spawn, nullptr);
    click_cell(*spawn);
    settle();
    ASSERT_NE(spawn->unit, nullptr);
    o_box_dummy* swap_in = card(0, 1);  // "a"
    ASSERT_NE(swap_in, nullptr);
    ASSERT_EQ(swap_in->letter(), "a");
    const int cost = swap_in->unit->manacost;
    const int before = b.mana;
    click_card(*swap_in);
    ASSERT_EQ(spawn->suits_for_unit_magic, 1);
    click_cell(*spawn);
    EXPECT_EQ(spawn->unit->type.letter, "a");
    EXPECT_EQ(b.mana, before - cost);
    EXPECT_EQ(b.hand()[1].letter, "f");  // the replaced unit took the played card's entry
    EXPECT_EQ(b.magic_unit_succ, 1);
    EXPECT_EQ(b.energy_sparks, 0);  // the first swap of the turn is free of sparks
    settle();
    expect_books_match();
}

TEST_F(Hand, EveryCardPlaysItsShownEntryAfterPlaysAndReturns) {
    ASSERT_NE(start(run_of("fahfs", "PFS", "sU", 2)), nullptr) << r.error;
    to_turn();
    BattleState& b = g().st;
    b.mana = 9;
    b.energy_sparks = 6;
    // Deploy from the middle of the hand.
    click_card(*card(0, 2));
    o_cell* spawn = marked([](const o_cell& c) { return c.suits_for_spawn1 == 1 && !c.unit; });
    ASSERT_NE(spawn, nullptr);
    click_cell(*spawn);
    settle();
    expect_books_match();
    // Take it back (free with this run): its card returns at the end of the hand.
    click_card(*card(3, 0));
    ASSERT_EQ(g().actions().unit_take_mode, 1);
    const InstanceId takeback = g().dummy_fixed;
    click_cell(*spawn);
    EXPECT_EQ(g().dummy_fixed, takeback);  // stays chosen while the unit leaves
    settle();
    EXPECT_TRUE(g().dummy_fixed.is_none());
    EXPECT_EQ(b.hand().back().letter, "h");
    expect_books_match();
    // Units coming back in another phase wait outside the hand and join it in the next turn.
    b.game_phase = 2;
    unitpool_create(b, 1, *unit_type("s"));
    unitpool_create(b, 1, *unit_type("e"));
    std::vector<o_box_dummy*> cs = cards();
    ASSERT_EQ(cs.size(), hand_order(b).size());
    EXPECT_EQ(cs.back()->just_spawned, 1);
    b.game_phase = 0;
    settle();
    for (o_box_dummy* c : cards()) EXPECT_EQ(c->just_spawned, 0);
    expect_books_match();
    // A deploy from the front, then a tile swap.
    click_card(*card(0, 0));
    spawn = marked([](const o_cell& c) { return c.suits_for_spawn1 == 1 && !c.unit; });
    ASSERT_NE(spawn, nullptr);
    click_cell(*spawn);
    settle();
    expect_books_match();
    click_card(*card(1, 1));
    o_cell* cell = marked([](const o_cell& c) { return c.suits_for_cell_magic == 1; });
    ASSERT_NE(cell, nullptr);
    click_cell(*cell);
    settle();
    expect_books_match();
    // Every card, chosen, is its pool entry.
    for (o_box_dummy* c : cards()) {
        if (c->inactive) continue;
        ASSERT_TRUE(card_press(g(), *c));
        EXPECT_EQ(g().actions().card_class(), c->card_class);
        EXPECT_EQ(g().actions().card_pool_num(), c->pool_num);
        if (c->card_class == 0) EXPECT_EQ(g().fixed_pool_unit_type->letter, c->letter());
        if (c->card_class == 1) EXPECT_EQ(g().fixed_magic_cell_type->letter, c->letter());
        cancel_selection(g());
    }
}

TEST_F(Hand, HalosByClassHoveredCellAndPhase) {
    ASSERT_NE(start(run_of("ffa", "PF", "sU", 1)), nullptr) << r.error;
    to_turn();
    r.frames(1);
    o_cell* empty = marked([](const o_cell& c) { return !c.unit && !c.on_road(); });
    ASSERT_NE(empty, nullptr);
    o_box_dummy* unit = card(0, 0);
    o_box_dummy* tile = card(1, 0);
    o_box_dummy* back = card(3, 0);
    ASSERT_TRUE(unit && tile && back);
    // No hovered cell: nothing glows in a turn.
    g().cell_hovered = nullptr;
    EXPECT_EQ(card_halo(g(), *unit), 0);
    EXPECT_EQ(card_halo(g(), *tile), 0);
    // A deploy cell lights the unit cards; a swappable cell of another terrain the tile card.
    g().cell_hovered = empty;
    empty->suits_for_spawn1 = 1;
    empty->suits_for_cell_magic_all_types = 1;
    empty->suits_for_unit_magic = 0;
    EXPECT_EQ(card_halo(g(), *unit), 1);
    EXPECT_EQ(card_halo(g(), *tile), empty->type.letter != tile->letter() ? 1 : 0);
    back->inactive = 0;  // as with a unit of the player's on the board
    EXPECT_EQ(card_halo(g(), *back), 0);
    empty->suits_for_unit_magic = 1;
    EXPECT_EQ(card_halo(g(), *back), 1);
    empty->suits_for_spawn1 = 0;
    empty->suits_for_cell_magic_all_types = 0;
    EXPECT_EQ(card_halo(g(), *tile), 0);
    // An inactive card never glows; a mode on puts every halo out.
    unit->inactive = 1;
    EXPECT_EQ(card_halo(g(), *unit), 0);
    unit->inactive = 0;
    g().actions().unit_deploy_mode = 1;
    EXPECT_EQ(card_halo(g(), *unit), 0);
    g().actions().unit_deploy_mode = 0;
    // In the opening deployment every active unit card glows.
    g().cell_hovered = nullptr;
    g().st.game_phase = 5;
    EXPECT_EQ(card_halo(g(), *unit), 1);
    g().st.game_phase = 0;
    // A spell glows over an empty cell of its terrain when it takes empty cells.
    Spell s = g().st.spellbook[0];
    s.cell_filter = kOccEmpty;
    s.cell_type_filter = 63;
    EXPECT_EQ(spell_halo_on(s, *empty), true);
    s.cell_type_filter = 63 & ~empty->type.passability;
    EXPECT_EQ(spell_halo_on(s, *empty), false);
    s.cell_filter = kOccEnemy;
    s.cell_type_filter = 63;
    EXPECT_EQ(spell_halo_on(s, *empty), false);
}

// The undo puts the hand back and re-lays only the hand: the undo button and the overlay
// column are the ones the turn began with, and the board pops in column by column.
TEST_F(Hand, UndoReLaysOnlyTheHand) {
    ASSERT_NE(start(run_of("ffa")), nullptr) << r.error;
    to_turn();
    const std::string hand = [&] {
        std::string s;
        for (o_box_dummy* c : cards()) s += c->letter();
        return s;
    }();
    const InstanceId undo = r.scene().first<o_gui_undo_button>()->id();
    const InstanceId column = r.scene().first<o_gui_overlay_control_main>()->id();
    click_card(*card(0, 0));
    o_cell* spawn = marked([](const o_cell& c) { return c.suits_for_spawn1 == 1 && !c.unit; });
    ASSERT_NE(spawn, nullptr);
    click_cell(*spawn);
    settle();
    ASSERT_EQ(r.scene().first<o_gui_undo_button>()->ready, 1);
    // As from the sped-up automatic phases of easy mode: the board's timers keep their pace.
    globals().anim_speed = 3 * globals().anim_speed_standard;
    undo_turn(g());
    ASSERT_EQ(phase(), 8);
    EXPECT_EQ(r.scene().first<o_gui_undo_button>()->id(), undo);
    EXPECT_EQ(r.scene().first<o_gui_overlay_control_main>()->id(), column);
    for (o_cell* c : g().st.board.all_cells) EXPECT_EQ(c->alarm[5], c->grid_x * 4 + 1);
    std::string now;
    for (o_box_dummy* c : cards()) {
        now += c->letter();
        EXPECT_TRUE(c->resting());
    }
    EXPECT_EQ(now, hand);
    ASSERT_TRUE(until([&] { return phase() == 0; }, 5000));
    settle();
    expect_books_match();
}

}  // namespace
}  // namespace kv
