// The undo button on the battle screen: grey and deaf until the turn has a committed action,
// then a click puts the board back as it stood when the turn began.
#include "battle_ui/counters/undo_button.h"

#include <gtest/gtest.h>

#include <functional>

#include "battle/board/cell_actions.h"
#include "battle_ui/fixtures/screen_run.h"
#include "platform/engine/backend.h"
#include "platform/engine/input.h"
#include "shell/saves/battle_save.h"

namespace kv {
namespace {

class UndoButton : public ::testing::Test {
  protected:
    void SetUp() override {
        r.windowed(1280, 720);
        app().easy_mode = 0;
        ASSERT_NE(r.start(), nullptr) << r.error;
        ASSERT_TRUE(until([&] { return phase() == 0; }, 20000, true));
        settle();
    }

    int phase() const { return r.game->st.game_phase; }
    o_gui_undo_button& button() { return *r.scene().first<o_gui_undo_button>(); }

    // Frames until `done`; with `end_turns` every deployment and turn ends as it begins.
    bool until(const std::function<bool()>& done, int limit, bool end_turns = false) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (end_turns && (phase() == 0 || phase() == 5)) r.game->end_turn_pressed();
            r.frames(1);
        }
        return done();
    }
    void settle() {
        r.frames(1);
        ASSERT_TRUE(until([&] { return r.game->wait_for_anim == 0; }, 5000));
    }

    // A left press on the disc's centre during the next frame.
    void click_button() {
        const o_gui_undo_button& b = button();
        const double gx = b.x + o_gui_undo_button::kDiscX * b.image_xscale;
        const double gy = b.y + o_gui_undo_button::kDiscY * b.image_yscale;
        ASSERT_TRUE(b.covers(gx, gy));
        const ViewState& vs = view_state();
        Engine& e = *r.engine;
        const int hook = e.add_frame_hook(
            [&e, wx = gx / vs.gui_w * vs.window_w, wy = gy / vs.gui_h * vs.window_h] {
                e.input().on_pointer_move(wx, wy);
                e.input().on_button_down(MouseButton::left);
            });
        r.frames(1);
        e.remove_frame_hook(hook);
        e.input().on_button_up(MouseButton::left);
    }

    static BattleSave snapshot() {
        BattleSave s;
        EXPECT_EQ(read_battle_save(battle_save_path(), s), SaveRead::loaded);
        return s;
    }
    BattleSave board_now() const {
        BattleSave s = battle_save_of(r.game->st);
        s.game_phase = 0;
        return s;
    }

    test::ScreenRun r;
};

TEST_F(UndoButton, GreyAndDeafBeforeAnyActionOfTheTurn) {
    r.frames(1);
    o_gui_undo_button& b = button();
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(b.ready, 0);
    EXPECT_EQ(b.x, r.game->x);
    EXPECT_EQ(b.y, r.game->y);
    click_button();
    EXPECT_EQ(button().mouse_over, 1);
    EXPECT_EQ(r.game->st.undoing, 0);
    EXPECT_EQ(phase(), 0);
}

TEST_F(UndoButton, AClickAfterATileSwapPutsTheTurnsStartBack) {
    const int turn = r.game->st.game_turn;
    const BattleSave start = snapshot();
    ASSERT_EQ(board_now(), start);

    CellActions act(*r.game);
    ASSERT_TRUE(act.choose_card(kCardTile, 0));
    o_cell* cell = nullptr;
    for (o_cell* c : r.game->st.board.all_cells)
        if (!cell && act.action_on(*c) == CellAction::tile_swap) cell = c;
    ASSERT_NE(cell, nullptr);
    const std::string old = cell->type.letter;
    ASSERT_TRUE(act.preview(*cell));
    ASSERT_TRUE(act.commit(*cell));
    settle();
    ASSERT_NE(cell->type.letter, old);
    ASSERT_EQ(r.game->st.magic_cell_succ, 1);
    EXPECT_EQ(button().ready, 1);

    // A tutorial page open: the pointer does not reach the button.
    r.game->show_tutor_splash = 1;
    click_button();
    EXPECT_EQ(button().mouse_over, 0);
    EXPECT_EQ(phase(), 0);
    r.game->show_tutor_splash = 0;

    click_button();
    EXPECT_EQ(phase(), 8);  // the board builds up again
    EXPECT_EQ(r.game->st.undoing, 1);
    r.frames(1);
    EXPECT_FALSE(button().visible);
    ASSERT_TRUE(until([&] { return phase() == 0; }, 5000));
    settle();
    EXPECT_EQ(r.game->st.game_turn, turn);
    EXPECT_EQ(r.game->st.undoing, 0);
    EXPECT_EQ(r.game->st.magic_cell_succ, 0);
    EXPECT_EQ(board_now(), start);
    EXPECT_EQ(button().ready, 0);
}

// In easy mode the units' own moves can be taken back too, from the button's corner anchor.
TEST_F(UndoButton, EasyModeOffersItWhileTheUnitsAct) {
    app().easy_mode = 1;
    const int turn = r.game->st.game_turn;
    const BattleSave start = snapshot();
    r.game->end_turn_pressed();
    ASSERT_TRUE(until([&] { return phase() >= 1 && phase() <= 3; }, 2000));
    r.frames(1);
    ASSERT_TRUE(phase() >= 1 && phase() <= 3);
    EXPECT_TRUE(button().visible);
    EXPECT_EQ(button().ready, 1);
    EXPECT_LT(button().x, 0);
    click_button();
    EXPECT_EQ(phase(), 8);
    ASSERT_TRUE(until([&] { return phase() == 0; }, 5000));
    settle();
    EXPECT_EQ(r.game->st.game_turn, turn);
    EXPECT_EQ(board_now(), start);

    // Without easy mode the same moment offers nothing.
    app().easy_mode = 0;
    r.game->end_turn_pressed();
    ASSERT_TRUE(until([&] { return phase() >= 1 && phase() <= 3; }, 2000));
    r.frames(1);
    EXPECT_FALSE(button().visible);
    EXPECT_EQ(button().ready, 0);
}

}  // namespace
}  // namespace kv
