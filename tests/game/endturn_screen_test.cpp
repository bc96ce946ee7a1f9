// The end-turn button and the action hex's cost hint on screen under Xvfb: the button beside the
// hand in its resting and hovered looks, the hint it brings up, a click on it that ends the turn,
// and the hint the hex shows over a paid action. The test runs itself again under xvfb-run; the
// inner run plays with the pointer and shoots, the outer one reads the pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "battle/board/cell.h"
#include "battle/controller/o_game.h"
#include "battle_ui/counters/o_gui_counters.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/hand/o_box_dummy.h"
#include "game/picture.h"
#include "game/screen_harness.h"
#include "platform/engine/scene.h"
#include "rules/services.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const char* child_dir() {
    return std::getenv("KORVANE_ENDTURN_CHILD");
}

// Window points of a 1280 x 720 window are GUI points: the button's plate, left of its mark, and
// its rim on the same row (the anchor is the panel's width + 24 across, the panel's top - 7).
constexpr int kPlateX = 249, kPlateY = 64;
constexpr int kRimX = 242, kRimY = 60;
constexpr int kButtonX = 276, kButtonY = 60;

std::string at(double x, double y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

// ---- the inner run

TEST(EndTurnScreenChild, PointerOnTheButtonAndOnAPaidAction) {
    if (!child_dir()) GTEST_SKIP() << "run by EndTurnScreen";
    const fs::path dir = child_dir();
    test::ScreenHarness s(dir, 1280, 720, {.seed = 4, .campaign = true, .draw_before_shots = 2});
    ASSERT_NE(s.video, nullptr);
    RunState run = test::small_run();
    run.start_tilepool = "PFSML";
    std::string error;
    ASSERT_NE(s.start_battle(test::small_mission(), run, &error), nullptr) << error;
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5; }));
    s.frames(60);
    // The opening deployment ends with the button too.
    s.script("0 move " + at(kButtonX, kButtonY) + "\n3 click " + at(kButtonX, kButtonY) +
             "\n8 move 700 600");
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 0; }));
    s.frames(120);
    ASSERT_TRUE(s.shot(dir / "normal.png"));
    s.script("0 move " + at(kButtonX, kButtonY - 20));
    s.frames(4);
    ASSERT_TRUE(s.shot(dir / "hover.png"));

    // A free tile swap, then a second one paid with a full hex.
    o_game& g = *s.game();
    Scene& scene = s.engine->scene();
    auto tile_card = [&] {
        o_box_dummy* found = nullptr;
        scene.each<o_box_dummy>([&](o_box_dummy& c) {
            if (!found && c.card_class == 1 && !c.disappearing) found = &c;
        });
        return found;
    };
    auto target = [&](const o_cell* not_this) -> o_cell* {
        for (o_cell* c : g.st.board.all_cells)
            if (c->suits_for_cell_magic == 1 && !c->unit && c != not_this) return c;
        return nullptr;
    };
    auto swap_onto = [&](const o_cell* not_this, bool commit) -> o_cell* {
        o_box_dummy* card = tile_card();
        if (!card) return nullptr;
        s.script("0 move " + at(card->x, card->y) + "\n2 click " + at(card->x, card->y));
        s.frames(6);
        o_cell* c = target(not_this);
        if (!c) return nullptr;
        const ScreenPt p = board_to_screen(c->x, c->y);
        s.script("0 move " + at(p.x, p.y) + "\n3 move " + at(p.x + 1, p.y) +
                 (commit ? "\n6 click " + at(p.x + 1, p.y) : std::string()));
        s.frames(commit ? 10 : 8);
        return c;
    };
    const o_cell* first = swap_onto(nullptr, true);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(g.st.magic_cell_succ, 1);
    s.frames(200);
    g.st.energy_sparks = g.st.energy_sparks_to_show = g.st.sparks_in_energy;
    ASSERT_NE(swap_onto(first, false), nullptr);
    ASSERT_EQ(g.energy_spend_mode, 1);
    s.frames(30);  // the rim's sparks rise now and then
    ASSERT_TRUE(s.shot(dir / "hex_hint.png"));
    const o_gui_energy_hex* hex = scene.first<o_gui_energy_hex>();
    ASSERT_NE(hex, nullptr);
    std::ofstream(dir / "hex.txt") << (hex->spend_hint == Text("action_hex_hint2")) << " "
                                   << hex->spend_hint_mode << " " << hex->particles.count() << "\n";

    // A right click takes the preview back; then the button ends the turn.
    s.script("0 move 700 600\n2 press right\n3 release right\n6 move " + at(kButtonX, kButtonY) +
             "\n10 click " + at(kButtonX, kButtonY));
    s.frames(14);
    std::ofstream(dir / "phase.txt") << s.phase() << "\n";
}

// ---- the outer test

using test::Picture;

// Pixels of the rectangle that are near white (a hint's paper).
int white_in(const Picture& pic, Picture::Rect q) {
    return pic.count(q, [](Picture::Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; });
}

int brightness(Picture::Rgb c) {
    return (c.r + c.g + c.b) / 3;
}
bool greyish(Picture::Rgb c) {
    return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
}

class EndTurnScreen : public test::ScreenChildTest {
  protected:
    EndTurnScreen()
        : ScreenChildTest({"KORVANE_ENDTURN_CHILD", "EndTurnScreenChild", "korvane_endturn_screen_",
                           400, true}) {}
};

TEST_F(EndTurnScreen, TheButtonShowsItsHoverAndItsHintAndAClickEndsTheTurn) {
    ASSERT_EQ(child("PointerOnTheButtonAndOnAPaidAction", "inner"), 0) << out("inner");
    const Picture normal(dir_ / "normal.png"), hover(dir_ / "hover.png");
    ASSERT_TRUE(normal.ok());
    ASSERT_TRUE(hover.ok());
    // Resting: a grey plate in a white rim.
    const Picture::Rgb plate = normal.at(kPlateX, kPlateY), rim = normal.at(kRimX, kRimY);
    EXPECT_TRUE(greyish(plate) && brightness(plate) > 70 && brightness(plate) < 150)
        << int(plate.r) << " " << int(plate.g) << " " << int(plate.b);
    EXPECT_GT(brightness(rim), 220) << int(rim.r) << " " << int(rim.g) << " " << int(rim.b);
    // Hovered: a lighter plate in a gold rim.
    const Picture::Rgb hplate = hover.at(kPlateX, kPlateY), hrim = hover.at(kRimX, kRimY);
    EXPECT_TRUE(greyish(hplate)) << int(hplate.r) << " " << int(hplate.g) << " " << int(hplate.b);
    EXPECT_GT(brightness(hplate), brightness(plate) + 30);
    EXPECT_TRUE(hrim.r > 220 && hrim.g > 180 && hrim.b < 100)
        << int(hrim.r) << " " << int(hrim.g) << " " << int(hrim.b);
    // The end-turn hint's paper at the top centre, only while hovered.
    EXPECT_LT(white_in(normal, {600, 18, 680, 46}), 50);
    EXPECT_GT(white_in(hover, {600, 18, 680, 46}), 600);

    // The hex's hint over a paid swap: its text with the energy mark, drawn at the top centre.
    int same_text = 0, mode = 0;
    long particles = 0;
    std::ifstream(dir_ / "hex.txt") >> same_text >> mode >> particles;
    EXPECT_EQ(same_text, 1);
    EXPECT_EQ(mode, 1);
    const Picture hint(dir_ / "hex_hint.png");
    ASSERT_TRUE(hint.ok());
    EXPECT_GT(white_in(hint, {600, 18, 680, 46}), 600);

    int phase = -1;
    std::ifstream(dir_ / "phase.txt") >> phase;
    // The units act (or the enemies, when the player has none on the board).
    EXPECT_TRUE(phase >= 1 && phase <= 4) << phase << ": the click on the button ends the turn";
}

}  // namespace
}  // namespace kv
