// The tutorial's help pages on screen under Xvfb, at 1280 x 720 (the smallest window, where
// they are tightest): every one of the 27 pages opened in the tutorial battle, grown to its
// full size, lies on the screen with
// its buttons on its frame, shows its text and, where it has one, a picture that is drawn, not
// blank. The test runs itself again under xvfb-run; the inner run draws, the outer one reads
// the pictures (KORVANE_KEEP_SHOTS keeps them).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "battle/controller/o_game.h"
#include "battle_ui/gui_layout.h"
#include "battle_ui/tutorial/o_tutor_splash.h"
#include "game/picture.h"
#include "game/screen_harness.h"
#include "platform/engine/scene.h"
#include "rules/globals.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const char* child_dir() {
    return std::getenv("KORVANE_TUTOR_CHILD");
}

// The page range that holds the page.
bool range_of(int page, int& first, int& last) {
    for (int step = 11; step <= 51; ++step) {
        if (tutor_page_range(step, first, last) && page >= first && page <= last) return true;
    }
    return false;
}

void shoot_every_page(int w, int h) {
    const fs::path dir = child_dir();
    test::ScreenHarness s(dir, w, h, {.seed = 4, .campaign = true, .draw_before_shots = 2});
    ASSERT_NE(s.video, nullptr);
    s.frames(10);
    globals().anim_speed_setting = 3;  // the banners at their quickest
    s.main->game_unpause();
    std::string error;
    ASSERT_NE(start_tutorial_on_screen(s.engine->scene(), &error), nullptr) << error;
    // The controller opens the first turn's pages first (it would replace a window opened
    // before it); then each page is opened in its range.
    ASSERT_TRUE(s.run_until(4000, [&] {
        return s.phase() == 0 && s.engine->scene().first<o_tutor_splash>() != nullptr;
    }));
    Scene& sc = s.engine->scene();
    std::ofstream notes(dir / ("pages_" + std::to_string(w) + ".txt"));
    for (int page = 0; page < kTutorPageCount; ++page) {
        int first = 0, last = 0;
        ASSERT_TRUE(range_of(page, first, last)) << page;
        open_tutor_splash(sc, first, last);
        s.game()->show_tutor_splash = 1;
        o_tutor_splash* t = sc.first<o_tutor_splash>();
        ASSERT_NE(t, nullptr);
        t->pages.current = page;
        s.frames(25);
        t = sc.first<o_tutor_splash>();
        ASSERT_NE(t, nullptr) << page;
        ASSERT_EQ(t->pages.current, page);
        const std::string shot = "page_" + std::to_string(w) + "_" + std::to_string(page) + ".png";
        ASSERT_TRUE(s.shot(dir / shot));
        const double hw = t->drawn_width() / 2, hh = t->drawn_height() / 2;
        notes << shot << " " << std::lround(t->x - hw) << " " << std::lround(t->y - hh) << " "
              << std::lround(t->x + hw) << " " << std::lround(t->y + hh) << " "
              << !tutor_page_picture(page).empty();
        // The buttons that show, by where they stand.
        sc.each<o_tutor_button>([&](o_tutor_button& b) {
            if (b.visible)
                notes << " " << b.button_func << " " << std::lround(b.x) << " " << std::lround(b.y);
        });
        notes << "\n";
    }
}

TEST(TutorPagesChild, Small) {
    if (!child_dir()) GTEST_SKIP() << "run by TutorPagesScreen";
    shoot_every_page(1280, 720);
}

using test::Picture;

// Colour changes along the rows of a rectangle: a blank area has none.
int variety(const Picture& pic, int l, int t, int r, int b) {
    int n = 0;
    for (int y = std::max(0, t); y < std::min(pic.h(), b); y += 3) {
        int last = -1;
        for (int x = std::max(0, l); x < std::min(pic.w(), r); ++x) {
            const Picture::Rgb p = pic.at(x, y);
            const int v = p.r + p.g * 3 + p.b * 7;
            if (last >= 0 && std::abs(v - last) > 60) ++n;
            last = v;
        }
    }
    return n;
}

class TutorPagesScreen : public test::ScreenChildTest {
  protected:
    TutorPagesScreen()
        : ScreenChildTest({"KORVANE_TUTOR_CHILD", "TutorPagesChild", "korvane_tutor_pages_", 400,
                           true, true}) {}
    void check(const std::string& size, int w, int h) {
        ASSERT_EQ(child(size), 0) << out(size);
        std::ifstream in(dir_ / ("pages_" + std::to_string(w) + ".txt"));
        std::string line;
        int pages = 0;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string shot, func;
            int l, t, r, b, picture;
            ls >> shot >> l >> t >> r >> b >> picture;
            SCOPED_TRACE(shot);
            ++pages;
            // On the screen, whole.
            EXPECT_GE(l, 0);
            EXPECT_GE(t, 0);
            EXPECT_LE(r, w);
            EXPECT_LE(b, h);
            int buttons = 0, bx, by;
            while (ls >> func >> bx >> by) {
                ++buttons;
                EXPECT_TRUE(bx > l && bx < r && by > t && by < b) << func;
            }
            EXPECT_GE(buttons, 1);  // at least the arrows or the close mark
            Picture pic(dir_ / shot);
            ASSERT_TRUE(pic.ok());
            // The text fills the window's upper part, the picture (if any) its middle.
            const int mid = (t + b) / 2;
            EXPECT_GT(variety(pic, l + 20, t + 20, r - 20, mid), 60);
            if (picture) {
                EXPECT_GT(variety(pic, l + 60, mid - 40, r - 60, b - 60), 200);
            }
        }
        EXPECT_EQ(pages, kTutorPageCount);
    }
};

TEST_F(TutorPagesScreen, EveryPageLiesOnTheScreenWithItsTextAndPicture) {
    check("Small", 1280, 720);
}

}  // namespace
}  // namespace kv
