// The battle screen keeps its texts and cards apart: the boxes of the bottom-right hint, the
// turn-order strip's cards and caption, the hand panel, the mission and tile cards and the
// buttons, collected from the running battle at 1920 x 1080 and 1280 x 720, in the player's
// turn (with and without the plan view) and while the units act.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/controller/o_game.h"
#include "battle_ui/board/move_plan.h"
#include "battle_ui/cards/o_gui_mission_details.h"
#include "battle_ui/cards/o_gui_spell_details.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/counters/undo_button.h"
#include "battle_ui/counters/wait_items.h"
#include "battle_ui/fixtures/screen_run.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "battle_ui/hand/o_box_menu.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/video/art/sprite_art.h"
#include "shell/text/fonts_choice.h"
#include "shell/text/fonts_video.h"

namespace kv {
namespace {

struct Named {
    std::string name;
    BBox box;
};

bool overlap(const BBox& a, const BBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string show(const Named& n) {
    return n.name + " [" + std::to_string(n.box.left) + ", " + std::to_string(n.box.top) + ", " +
           std::to_string(n.box.right) + ", " + std::to_string(n.box.bottom) + "]";
}

class BattleScreenBoxes : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_art_register();
        // The game's own fonts, so that every text has its real size.
        program_fonts().set_backend(&video_font_backend());
        program_fonts().fonts_get_ready();
    }

    o_game& g() { return *r.game; }
    bool until(const std::function<bool()>& done, int limit) { return r.until(done, limit); }
    void pointer(double gx, double gy) { r.pointer(gx, gy); }

    // What the screen shows this frame, box by box.
    std::vector<Named> boxes() {
        std::vector<Named> out;
        Scene& s = r.scene();
        const o_main* m = main_object(s);
        if (const std::optional<CornerHint> h = corner_hint(s, g(), m ? m->gui_scale : 1))
            out.push_back({"corner hint", h->box});
        int k = 0;
        s.each<o_unitorder_dummy>([&](o_unitorder_dummy& c) {
            if (c.visible) out.push_back({"strip card " + std::to_string(k++), c.figure_box()});
        });
        s.each<o_unitorder_main>([&](o_unitorder_main& st) {
            const BBox b = st.caption_box();
            if (st.visible && g().st.game_phase == 0 && !b.empty())
                out.push_back({"strip caption", b});
        });
        if (o_box_menu* p = hand_panel(s); p && p->visible) {
            double bottom = p->box_y;
            for (InstanceId id : p->dummy)
                if (auto* c = s.find<o_box_dummy>(id))
                    bottom = std::max(bottom, c->y + c->scale * 150);
            out.push_back({"hand panel", {p->x, p->y, p->x + p->panel_width(), bottom}});
        }
        s.each<o_gui_mission_details>([&](o_gui_mission_details& c) {
            if (c.visible && c.card_width > 0)
                out.push_back(
                    {"mission card", {c.x - c.card_width, c.y, c.x, c.y + c.card_height}});
        });
        s.each<o_gui_cell_details>([&](o_gui_cell_details& c) {
            if (c.in_battle() && c.visible && c.cell_type_for_show_details)
                out.push_back({"tile card", {c.x - c.card_width, c.y, c.x, c.y + c.card_height}});
        });
        s.each<o_gui_undo_button>([&](o_gui_undo_button& b) {
            if (!b.visible) return;
            const double cx = b.x + o_gui_undo_button::kDiscX * b.image_xscale;
            const double cy = b.y + o_gui_undo_button::kDiscY * b.image_yscale;
            const double rr = o_gui_undo_button::kRadius * b.image_xscale;
            out.push_back({"undo button", {cx - rr, cy - rr, cx + rr, cy + rr}});
        });
        return out;
    }

    void expect_apart(const std::string& when) {
        SCOPED_TRACE(when);
        const std::vector<Named> b = boxes();
        bool hint = false;
        for (const Named& n : b) hint = hint || n.name == "corner hint";
        EXPECT_TRUE(hint) << "no hint at the bottom right";
        int strip = 0;
        for (const Named& n : b) strip += n.name.rfind("strip card", 0) == 0;
        EXPECT_GE(strip, 3);
        // The strip's caption stands over its own cards by design: its line box (the font's
        // whole height) reaches the figures' boxes (their whole pictures), the letters do not.
        const auto strip_part = [](const Named& n) { return n.name.rfind("strip", 0) == 0; };
        for (std::size_t i = 0; i < b.size(); ++i)
            for (std::size_t j = i + 1; j < b.size(); ++j) {
                if (strip_part(b[i]) && strip_part(b[j])) continue;
                EXPECT_FALSE(overlap(b[i].box, b[j].box)) << show(b[i]) << " and " << show(b[j]);
            }
    }

    // A new battle in a window of this size, the last one gone first.
    bool restart_at(int w, int h) {
        if (r.game) {
            r.game->destroy();
            r.frames(1);
        }
        r.windowed(w, h);
        if (!r.start()) return false;
        app().easy_mode = 0;
        return true;
    }

    test::ScreenRun r;
};

TEST_F(BattleScreenBoxes, HintsStripCardsAndPanelsKeepApartAtBothSizes) {
    for (const auto& size : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        ASSERT_TRUE(restart_at(size.first, size.second)) << r.error;
        ASSERT_TRUE(until([&] { return g().st.game_phase == 0; }, 20000));
        ASSERT_TRUE(until([&] { return g().wait_for_anim == 0; }, 5000));
        // The pointer on nothing: the plan view's hint shows.
        const double w = size.first, h = size.second;
        pointer(w * 0.72, h * 0.8);
        r.frames(2);
        expect_apart("the player's turn");
        // The plan view held: the danger reminder with its mark.
        plan_view_flags().show_order = 1;
        expect_apart("the plan view");
        plan_view_flags().show_order = 0;
        // The units act: the speed-up hint, and the strip as wide as it gets.
        g().end_turn_pressed();
        ASSERT_TRUE(until([&] { return g().st.game_phase >= 1 && g().st.game_phase <= 3; }, 2000));
        r.frames(2);
        expect_apart("the units act");
    }
}

// While the units act the tokens earned (a kill's reward here, three of them in growing sizes)
// wait on their ring in the lower right; the speed-up hint stands clear of every token
// resting there, frame by frame.
TEST_F(BattleScreenBoxes, SpeedUpHintStandsClearOfTheWaitingTokens) {
    for (const auto& size : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        ASSERT_TRUE(restart_at(size.first, size.second)) << r.error;
        Scene& s = r.scene();
        const o_main* m = main_object(s);
        for (const auto& [mana, sparks] : {std::pair{1, 1}, std::pair{3, 4}, std::pair{2, 9}}) {
            ASSERT_TRUE(until([&] { return g().st.game_phase == 0; }, 20000));
            ASSERT_TRUE(until([&] { return g().wait_for_anim == 0; }, 5000));
            g().end_turn_pressed();
            ASSERT_TRUE(
                until([&] { return g().st.game_phase >= 1 && g().st.game_phase <= 3; }, 2000));
            grant_tokens(s, g(), size.first / 2.0, size.second / 2.0, mana, sparks, mana, sparks);
            int waited = 0;
            for (int f = 0; f < 240 && g().st.game_phase >= 1 && g().st.game_phase <= 4; ++f) {
                r.frames(1);
                const std::optional<CornerHint> h = corner_hint(s, g(), m ? m->gui_scale : 1);
                if (!h) continue;
                s.each<o_wait_token>([&](o_wait_token& t) {
                    // Resting on the ring; a sent token is on its way past.
                    if (!t.visible || t.state != "waiting_anim" || t.dispatched) return;
                    ++waited;
                    const BBox b = t.drawn_box();
                    EXPECT_FALSE(overlap(h->box, b))
                        << "frame " << f << ": " << show({"hint", h->box}) << " and "
                        << show({"token", b});
                });
                if (HasFailure()) return;
            }
            EXPECT_GT(waited, 0) << "no token waited on the ring";
        }
    }
}

}  // namespace
}  // namespace kv
