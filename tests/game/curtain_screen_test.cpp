// The curtains of the battle screen under Xvfb, in the tutorial battle at 1920 x 1080: the help
// window's curtain and the all-details curtain lie over the whole screen, the turn-order
// strip's ">" marks and its hovered card included. The test runs itself again under xvfb-run;
// the inner run plays and saves the pictures, the outer one reads them (KORVANE_KEEP_SHOTS
// keeps them).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/controller/o_game.h"
#include "battle_ui/counters/o_unitorder.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/tutorial/o_tutor_splash.h"
#include "game/picture.h"
#include "game/screen_harness.h"
#include "platform/engine/scene.h"
#include "rules/globals.h"
#include "shell/app_state.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const char* child_dir() {
    return std::getenv("KORVANE_CURTAIN_CHILD");
}

// Where the strip's ">" marks are drawn: centred on x, their top at y.
void note_marks(std::ofstream& out, const std::string& shot, Scene& sc) {
    const o_unitorder_main* strip = sc.first<o_unitorder_main>();
    if (!strip || !strip->draw_arrows) return;
    const auto cards = strip->cards();
    for (std::size_t k = 1; k < cards.size(); ++k)
        out << shot << " mark " << std::lround(cards[k]->x - strip->gap) << " "
            << std::lround(cards[k]->y + 15) << "\n";
}

void click(test::ScreenHarness& s, double x, double y) {
    s.script("0 move " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)) +
             "\n1 click " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)) +
             "\n");
}

TEST(CurtainChild, TutorialFirstTurn) {
    if (!child_dir()) GTEST_SKIP() << "run by CurtainScreen";
    const fs::path dir = child_dir();
    test::ScreenHarness s(dir, 1920, 1080, {.seed = 4, .campaign = true, .draw_before_shots = 2});
    ASSERT_NE(s.video, nullptr);
    s.frames(10);
    globals().anim_speed_setting = 3;
    s.main->game_unpause();
    std::string error;
    ASSERT_NE(start_tutorial_on_screen(s.engine->scene(), &error), nullptr) << error;
    Scene& sc = s.engine->scene();
    s.script("0 move 1700 60\n");
    // The first turn's help window, grown to its place.
    ASSERT_TRUE(s.run_until(4000, [&] {
        const o_tutor_splash* t = sc.first<o_tutor_splash>();
        return s.phase() == 0 && t && s.game()->show_tutor_splash && t->image_alpha >= 1;
    }));
    s.frames(20);
    std::ofstream facts(dir / "facts.txt");
    {
        const o_tutor_splash* t = sc.first<o_tutor_splash>();
        ASSERT_NE(t, nullptr);
        const double hw = t->drawn_width() / 2, hh = t->drawn_height() / 2;
        facts << "window " << std::lround(t->x - hw) << " " << std::lround(t->y - hh) << " "
              << std::lround(t->x + hw) << " " << std::lround(t->y + hh) << "\n";
    }
    ASSERT_TRUE(s.shot(dir / "help.png"));
    note_marks(facts, "help", sc);

    // Read every page and close the window, as the player does.
    for (int i = 0; i < 12 && s.game()->show_tutor_splash; ++i) {
        const o_tutor_button* next = nullptr;
        const o_tutor_button* close = nullptr;
        sc.each<o_tutor_button>([&](o_tutor_button& b) {
            if (!b.visible) return;
            if (b.button_func == "right" && !b.inactive) next = &b;
            if (b.button_func == "close") close = &b;
        });
        if (close) {
            click(s, close->x, close->y);
        } else if (next) {
            click(s, next->x, next->y);
        }
        s.frames(30);
    }
    ASSERT_EQ(s.game()->show_tutor_splash, 0);
    s.script("0 move 1700 60\n");
    s.frames(60);
    ASSERT_TRUE(s.shot(dir / "plain.png"));
    note_marks(facts, "plain", sc);

    // A card of the strip pointed at: its details card shows; then all details, held with Alt.
    const o_unitorder_main* strip = sc.first<o_unitorder_main>();
    ASSERT_NE(strip, nullptr);
    const auto cards = strip->cards();
    ASSERT_GE(cards.size(), 2u);
    const o_unitorder_dummy* card = cards[cards.size() / 2];
    s.script("0 move " + std::to_string(std::lround(card->x)) + " " +
             std::to_string(std::lround(card->y)) + "\n");
    s.frames(30);
    facts << "hovered " << (s.game()->hovered_order_unit == card->id()) << "\n";
    facts << "card " << std::lround(card->x) << " " << std::lround(card->y) << "\n";
    ASSERT_TRUE(s.shot(dir / "hover.png"));
    s.script("0 keydown alt\n");
    s.frames(30);
    facts << "hovered_details " << (s.game()->hovered_order_unit == card->id()) << " "
          << app().show_all_details << "\n";
    ASSERT_TRUE(s.shot(dir / "details.png"));
    note_marks(facts, "details", sc);
    s.script("0 keyup alt\n");
    s.frames(5);
}

using test::Picture;

int grey(Picture::Rgb c) {
    return (c.r + c.g + c.b) / 3;
}
int brightest(const Picture& pic, Picture::Rect q) {
    int m = 0;
    pic.each(q, [&](Picture::Rgb c) { m = std::max(m, grey(c)); });
    return m;
}
// The mean grey of a rectangle, what lies beyond the picture taken as black.
double mean_grey(const Picture& pic, Picture::Rect q) {
    const long long n = static_cast<long long>(std::max(0, q.r - q.l)) * std::max(0, q.b - q.t);
    double sum = 0;
    pic.each(q, [&](Picture::Rgb c) { sum += grey(c); });
    return n ? sum / static_cast<double>(n) : 0;
}

class CurtainScreen : public test::ScreenChildTest {
  protected:
    CurtainScreen()
        : ScreenChildTest(
              {"KORVANE_CURTAIN_CHILD", "CurtainChild", "korvane_curtain_screen_", 500, true}) {}
    std::vector<std::string> lines(const std::string& first_word) {
        std::ifstream in(dir_ / "facts.txt");
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(first_word + " ", 0) == 0) out.push_back(line);
        return out;
    }
    // The brightest pixel of each ">" mark of a shot, leaving out marks inside `skip`.
    std::vector<int> marks(const std::string& shot, int skip_l = 0, int skip_t = 0, int skip_r = -1,
                           int skip_b = -1) {
        Picture pic(dir_ / (shot + ".png"));
        std::vector<int> out;
        if (!pic.ok()) return out;
        for (const std::string& line : lines(shot)) {
            std::istringstream ls(line);
            std::string name, word;
            int x, y;
            ls >> name >> word >> x >> y;
            // The tutor's portrait stands in the left third of the bottom edge.
            if (x < 1920 / 5 + 250) continue;
            if (x >= skip_l && x <= skip_r && y >= skip_t && y <= skip_b) continue;
            out.push_back(brightest(pic, {x - 10, y, x + 10, y + 26}));
        }
        return out;
    }
};

TEST_F(CurtainScreen, StripMarksAndHoveredCardLieUnderTheCurtains) {
    ASSERT_EQ(child("TutorialFirstTurn"), 0) << out("TutorialFirstTurn");
    if (std::getenv("KORVANE_KEEP_SHOTS")) std::printf("shots in %s\n", dir_.c_str());
    // Without a curtain the marks are white.
    const std::vector<int> plain = marks("plain");
    ASSERT_GE(plain.size(), 2u);
    for (int b : plain) EXPECT_GE(b, 200);
    // The help window's curtain darkens them to 0.4 and the all-details one to 0.2.
    const std::vector<std::string> w = lines("window");
    ASSERT_EQ(w.size(), 1u);
    std::istringstream ws(w[0]);
    std::string word;
    int l, t, r, b;
    ws >> word >> l >> t >> r >> b;
    const std::vector<int> help = marks("help", l, t, r, b);
    ASSERT_GE(help.size(), 2u);
    for (int v : help) EXPECT_LE(v, 0.4 * 255 + 15) << "a mark drawn over the help curtain";
    const std::vector<int> details = marks("details");
    ASSERT_GE(details.size(), 2u);
    for (int v : details) EXPECT_LE(v, 0.2 * 255 + 15) << "a mark drawn over the details curtain";
    // The hovered card is drawn under the all-details curtain like its neighbours.
    ASSERT_EQ(lines("hovered"), std::vector<std::string>{"hovered 1"});
    ASSERT_EQ(lines("hovered_details"), std::vector<std::string>{"hovered_details 1 1"});
    const std::vector<std::string> c = lines("card");
    ASSERT_EQ(c.size(), 1u);
    std::istringstream cs(c[0]);
    int cx, cy;
    cs >> word >> cx >> cy;
    Picture under(dir_ / "details.png"), bare(dir_ / "hover.png");
    ASSERT_TRUE(under.ok() && bare.ok());
    const double lit = mean_grey(bare, {cx - 40, cy - 60, cx + 40, cy + 40});
    const double dimmed = mean_grey(under, {cx - 40, cy - 60, cx + 40, cy + 40});
    EXPECT_GT(lit, 30);
    EXPECT_LT(dimmed, lit * 0.35) << "the hovered card is drawn over the details curtain";
}

}  // namespace
}  // namespace kv
