// The tutorial's help window: which pages each tutorial step opens, that the window closes only
// once every page of its range was reached, that turning back never lowers that count, what a
// press away from it does, where it shrinks to, the device variants of its texts, and the
// window itself in the tutorial battle: it opens over the board, a press beside it lights the
// next page's button while pages remain, it closes from its close mark or from beside once all
// were read, and a click on the mission card opens it again.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle_ui/cards/o_gui_mission_details.h"
#include "battle_ui/fixtures/screen_run.h"
#include "battle_ui/tutorial/o_tutor_splash.h"
#include "platform/engine/backend.h"
#include "platform/engine/input.h"
#include "rules/kinds/unit_kinds.h"
#include "shell/app_state.h"
#include "shell/text/locale.h"

namespace kv {
namespace {

TEST(TutorPages, RangeOfEachStep) {
    struct Case {
        int step, first, last;
    };
    for (const Case& c : {Case{11, 0, 2}, Case{21, 3, 4}, Case{22, 5, 7}, Case{23, 8, 11},
                          Case{31, 12, 13}, Case{32, 14, 15}, Case{33, 16, 17}, Case{41, 18, 19},
                          Case{42, 20, 20}, Case{43, 21, 23}, Case{51, 24, 26}}) {
        int first = -1, last = -1;
        EXPECT_TRUE(tutor_page_range(c.step, first, last)) << c.step;
        EXPECT_EQ(first, c.first) << c.step;
        EXPECT_EQ(last, c.last) << c.step;
    }
    // Outside the tutorial, its start, the steps after an action with no pages of their own,
    // and the free turns after the fifth.
    for (int step : {0, 1, 10, 12, 24, 34, 44, 52, 55, 61, 71}) {
        int first = -1, last = -1;
        EXPECT_FALSE(tutor_page_range(step, first, last)) << step;
    }
}

TEST(TutorPages, ClosesOnlyOnceEveryPageWasReachedAndBackNeverLowersTheCount) {
    TutorPages p = TutorPages::range(8, 11);
    EXPECT_EQ(p.current, 8);
    EXPECT_EQ(p.available, 4);
    EXPECT_EQ(p.shown, 1);
    EXPECT_FALSE(p.can_back());
    EXPECT_FALSE(p.all_seen());
    p.forward();
    p.forward();
    EXPECT_EQ(p.shown, 3);
    EXPECT_FALSE(p.all_seen());
    p.back();
    p.back();
    EXPECT_EQ(p.current, 8);
    EXPECT_EQ(p.shown, 3);  // going back keeps what was read
    p.back();               // nothing before the first
    EXPECT_EQ(p.current, 8);
    for (int i = 0; i < 5; ++i) p.forward();  // nothing after the last
    EXPECT_EQ(p.current, 11);
    EXPECT_TRUE(p.all_seen());
    p.back();
    EXPECT_TRUE(p.all_seen());  // once reached, the close stays offered
    EXPECT_EQ(p.shown, 4);
}

TEST(TutorPages, ARangeOfOnePageCanCloseAtOnceAndOddRangesStayUsable) {
    const TutorPages one = TutorPages::range(20, 20);
    EXPECT_TRUE(one.all_seen());
    EXPECT_FALSE(one.can_back());
    EXPECT_FALSE(one.can_forward());
    // Ranges the controller never asks for still give a window that can be read and closed.
    for (auto [first, last] : {std::pair{5, 2}, std::pair{-3, 1}, std::pair{25, 40}}) {
        TutorPages p = TutorPages::range(first, last);
        EXPECT_GE(p.min, 0);
        EXPECT_LE(p.max, kTutorPageCount - 1);
        EXPECT_LE(p.min, p.max);
        EXPECT_EQ(p.available, p.max - p.min + 1);
        for (int i = 0; i < 30; ++i) p.forward();
        EXPECT_TRUE(p.all_seen()) << first << "-" << last;
    }
}

TEST(TutorPages, ClickAwayOutcomes) {
    TutorPages unread = TutorPages::range(0, 2);
    TutorPages read = unread;
    read.forward();
    read.forward();
    EXPECT_EQ(tutor_click_away(true, unread), TutorClickAway::on_window);
    EXPECT_EQ(tutor_click_away(true, read), TutorClickAway::on_window);
    EXPECT_EQ(tutor_click_away(false, unread), TutorClickAway::glows);
    EXPECT_EQ(tutor_click_away(false, read), TutorClickAway::closes);
    EXPECT_EQ(tutor_click_away(false, TutorPages::range(20, 20)), TutorClickAway::closes);
}

TEST(TutorPages, PageSizeAndTheCardItShrinksInto) {
    EXPECT_DOUBLE_EQ(tutor_page_width(1, 0), 600);
    EXPECT_DOUBLE_EQ(tutor_page_width(1.25, 400), 750);
    EXPECT_DOUBLE_EQ(tutor_page_width(1, 700), 750);
    EXPECT_DOUBLE_EQ(tutor_page_height(1, 0, 40), 250);
    EXPECT_DOUBLE_EQ(tutor_page_height(1, 220, 150), 520);
    EXPECT_DOUBLE_EQ(tutor_page_height(2, 220, 150), 890);

    // A picture shrinks only where the page would leave the screen, and not without end.
    EXPECT_DOUBLE_EQ(tutor_picture_fit(1, 240, 200, 720), 1);
    EXPECT_DOUBLE_EQ(tutor_picture_fit(1, 0, 900, 720), 1);  // no picture
    const double k = tutor_picture_fit(1, 240, 350, 720);
    EXPECT_LT(k, 1);
    EXPECT_NEAR(1.1 * tutor_page_height(1, 240 * k, 350), 710, 1e-6);
    EXPECT_DOUBLE_EQ(tutor_picture_fit(1, 240, 700, 720), kTutorPictureFitFloor);

    const TutorPlace card = tutor_card_place(1920, 1.25, true, 375, 500);
    EXPECT_DOUBLE_EQ(card.x, 1920 - 20 - 187.5);
    EXPECT_DOUBLE_EQ(card.y, 20 + 250);
    EXPECT_DOUBLE_EQ(card.xscale * kTutorFrameSide, 375);
    EXPECT_DOUBLE_EQ(card.yscale * kTutorFrameSide, 500);
    // No mission card, or one not laid out yet: a card's width and a default height.
    for (const TutorPlace& p :
         {tutor_card_place(1280, 1, false, 0, 0), tutor_card_place(1280, 1, true, 0, 0),
          tutor_card_place(1280, 1, true, 300, -5)}) {
        EXPECT_DOUBLE_EQ(p.x, 1280 - 20 - 150);
        EXPECT_DOUBLE_EQ(p.y, 20 + 125);
        EXPECT_DOUBLE_EQ(p.xscale * kTutorFrameSide, 300);
        EXPECT_DOUBLE_EQ(p.yscale * kTutorFrameSide, 250);
    }
}

TEST(TutorPages, DeviceVariantsOfThePageTexts) {
    const std::vector<int> phone_pages = {1, 4, 9, 13, 24}, handheld_pages = {1, 4, 24};
    for (int page = 0; page < kTutorPageCount; ++page) {
        const auto desk = tutor_page_keys(page, false, false);
        const auto deck = tutor_page_keys(page, true, false);
        const auto phone = tutor_page_keys(page, false, true);
        ASSERT_FALSE(desk.empty()) << page;
        const bool on_phone = std::count(phone_pages.begin(), phone_pages.end(), page) > 0;
        const bool on_deck = std::count(handheld_pages.begin(), handheld_pages.end(), page) > 0;
        EXPECT_EQ(phone.front(), desk.front() + (on_phone ? "_andr" : "")) << page;
        EXPECT_EQ(deck.front(), desk.front() + (on_deck ? "_sd" : "")) << page;
        for (std::size_t k = 1; k < desk.size(); ++k) {
            EXPECT_EQ(phone[k], desk[k]);
            EXPECT_EQ(deck[k], desk[k]);
        }
    }
    EXPECT_EQ(tutor_page_keys(0, false, false), (std::vector<std::string>{"tutor_x", "tutor_0"}));
    EXPECT_EQ(tutor_page_keys(10, false, false),
              (std::vector<std::string>{"tutor_10", "middle_line_hint"}));
    EXPECT_TRUE(tutor_page_keys(-1, false, false).empty());
    EXPECT_TRUE(tutor_page_keys(kTutorPageCount, false, false).empty());
    EXPECT_EQ(tutor_page_picture(20), "s_tutor_screens5");
    EXPECT_EQ(tutor_page_picture(3), "");

    // Every key a build can ask for is in the shipped table.
    LocaleTable table;
    ASSERT_TRUE(table.load_file(std::string(KORVANE_DATA_DIR) + "/locale.csv"));
    for (int page = 0; page < kTutorPageCount; ++page) {
        for (auto [deck, phone] :
             {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
            for (const std::string& k : tutor_page_keys(page, deck, phone)) {
                EXPECT_TRUE(table.has(k)) << k;
            }
        }
    }
}

// The kinds the tutorial puts in front of the player while a text names them: the tutor's
// hand holds the Spearman "f"; the enemy under the marked cell of the tile lesson is the Fire
// Keeper "O" placed when the board is ready; the card the hand gets for the swap lesson is the
// Bandit Rider "e". A text naming a kind must name it as its card does, in every language.
const std::map<std::string, std::vector<std::string>> kKindsNamed = {
    {"tutor_4", {"f"}},
    {"tutor_4_sd", {"f"}},
    {"tutor_4_andr", {"f"}},
    {"tutor_7", {"O"}},
    {"tutor_12", {"e"}},
    {"tutor_13", {"e", "f"}},
    {"tutor_13_andr", {"e", "f"}},
    {"tutor_14", {"e"}},
};

bool ends_a_sentence(const std::string& t) {
    for (const char* end : {".", "!", "?", "。", "！", "？"}) {
        const std::string e(end);
        if (t.size() >= e.size() && t.compare(t.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

// Every text of the help window's pages and of the mission card's tutorial pages, on every
// device, in every language: it ends a sentence, and where it names a kind, the kind's name is
// the one on that kind's card.
TEST(TutorPages, EveryPageNamesTheKindsItShowsAndEndsItsSentences) {
    LocaleTable table;
    ASSERT_TRUE(table.load_file(std::string(KORVANE_DATA_DIR) + "/locale.csv"));
    ASSERT_EQ(table.width(), 13);  // the key and twelve languages
    std::set<std::string> keys;
    for (int page = 0; page < kTutorPageCount; ++page) {
        for (auto [deck, phone] :
             {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
            for (const std::string& k : tutor_page_keys(page, deck, phone)) keys.insert(k);
        }
    }
    for (int phone : {0, 1}) {
        app().mobile = phone;
        for (int step = 0; step <= 60; ++step) {
            TutorPage card;
            if (!tutor_page_for(step, card)) continue;
            for (const std::string& k : card.keys) keys.insert(k);
        }
    }
    app().mobile = 0;
    for (const auto& [key, codes] : kKindsNamed) EXPECT_EQ(keys.count(key), 1u) << key;
    for (const std::string& key : keys) {
        const auto named = kKindsNamed.find(key);
        for (int lang = 0; lang < table.width() - 1; ++lang) {
            SCOPED_TRACE(key + " in " + std::string(language_name(lang)));
            const std::string text = table.text(key, lang);
            ASSERT_FALSE(text.empty());
            EXPECT_TRUE(ends_a_sentence(text)) << text;
            if (named == kKindsNamed.end()) continue;
            for (const std::string& code : named->second) {
                const std::string kind =
                    table.text("unit_" + std::string(unit_kind_name(code)), lang);
                EXPECT_NE(text.find(kind), std::string::npos)
                    << "names no " << kind << ": " << text;
            }
        }
    }
}

// A point beside the window at 1280 x 720 where nothing else takes a press (the lower right).
constexpr double kBesideX = 1230, kBesideY = 690;

// The window in the tutorial battle, headless.
class TutorWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        r.windowed(1280, 720);
        r.frames(1);
        r.main->game_unpause();
        r.game = start_tutorial_on_screen(r.scene(), &r.error);
        ASSERT_NE(r.game, nullptr) << r.error;
        ASSERT_TRUE(until([&] { return splash() && r.game->show_tutor_splash; }, 6000));
        ASSERT_TRUE(until([&] { return splash()->image_alpha >= 1; }, 100));
        r.frames(20);  // grown
    }
    o_tutor_splash* splash() { return r.scene().first<o_tutor_splash>(); }
    o_tutor_button* button(const std::string& func) {
        o_tutor_button* found = nullptr;
        r.scene().each<o_tutor_button>([&](o_tutor_button& b) {
            if (b.button_func == func) found = &b;
        });
        static o_tutor_button none;  // a missing button fails the checks on it, not the run
        if (!found) ADD_FAILURE() << "no " << func << " button";
        return found ? found : &none;
    }
    bool until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            r.frames(1);
        }
        return done();
    }
    // A press of the button at a GUI point during one frame, its release during the next.
    void press(double gx, double gy, MouseButton b = MouseButton::left) {
        const ViewState& vs = view_state();
        Engine& e = *r.engine;
        const double wx = gx / vs.gui_w * vs.window_w, wy = gy / vs.gui_h * vs.window_h;
        const auto in_frame = [&](const std::function<void()>& fn) {
            const int hook = e.add_frame_hook([&] {
                e.input().on_pointer_move(wx, wy);
                fn();
            });
            r.frames(1);
            e.remove_frame_hook(hook);
        };
        in_frame([] {});  // the pointer is there before the press
        in_frame([&] { e.input().on_button_down(b); });
        in_frame([&] { e.input().on_button_up(b); });
    }
    void press_on(const o_tutor_button& b) { press(b.x, b.y); }

    test::ScreenRun r;
};

TEST_F(TutorWindow, OpensOnTheFirstTurnWithItsThreePages) {
    o_tutor_splash* t = splash();
    EXPECT_EQ(t->pages.min, 0);
    EXPECT_EQ(t->pages.max, 2);
    EXPECT_NEAR(t->x, r.main->cur_width / 2, 1);
    EXPECT_NEAR(t->y, r.main->cur_height / 2, 1);
    EXPECT_TRUE(button("right")->visible);
    EXPECT_EQ(button("left")->inactive, 1);
    EXPECT_FALSE(button("close")->visible);  // pages remain unread
    // The mission card waits until every page was seen.
    EXPECT_FALSE(r.scene().first<o_gui_mission_details>()->visible);
}

TEST_F(TutorWindow, APressBesideWithPagesLeftLightsTheNextButtonAndKeepsItOpen) {
    press(kBesideX, kBesideY);
    EXPECT_EQ(r.game->show_tutor_splash, 1);
    r.frames(2);
    EXPECT_EQ(button("right")->halo, 1);
    // A right press beside it does the same and drops nothing of the board.
    press(kBesideX, kBesideY, MouseButton::right);
    EXPECT_EQ(r.game->show_tutor_splash, 1);
    // The next page switches the glow off; ten seconds on a page with more unread lights it.
    press_on(*button("right"));
    EXPECT_EQ(splash()->pages.current, 1);
    EXPECT_EQ(button("right")->halo, 0);
    r.frames(room_speed * 10 + 2);
    EXPECT_EQ(button("right")->halo, 1);
}

TEST_F(TutorWindow, ReadToTheEndItClosesIntoTheCardAndTheCardOpensItAgain) {
    press_on(*button("right"));
    r.frames(20);
    press_on(*button("right"));
    r.frames(20);
    o_tutor_splash* t = splash();
    EXPECT_EQ(t->pages.shown, 3);
    press_on(*button("left"));
    r.frames(20);
    EXPECT_EQ(t->pages.current, 1);
    EXPECT_EQ(t->pages.shown, 3);
    EXPECT_TRUE(button("close")->visible);  // back a page, the close stays

    press(kBesideX, kBesideY);  // beside it, every page read: it closes
    EXPECT_EQ(r.game->show_tutor_splash, 0);
    ASSERT_TRUE(until([&] { return t->image_alpha == 0; }, 200));
    r.frames(30);
    const o_gui_mission_details* card = r.scene().first<o_gui_mission_details>();
    ASSERT_TRUE(card->visible);
    // Shrunk onto the card.
    EXPECT_NEAR(t->x, card->x - card->card_width / 2, 1);
    EXPECT_NEAR(t->drawn_width(), card->card_width, 1);
    EXPECT_FALSE(button("right")->visible);

    press(t->x, t->y);  // a click on the card
    EXPECT_EQ(r.game->show_tutor_splash, 1);
    ASSERT_TRUE(until([&] { return t->image_alpha >= 1; }, 100));
    r.frames(20);
    EXPECT_EQ(t->pages.shown, 3);  // still all read: the close mark is there
    ASSERT_TRUE(button("close")->visible);
    press_on(*button("close"));
    EXPECT_EQ(r.game->show_tutor_splash, 0);
}

TEST_F(TutorWindow, GoesWithAChangeOfStepAndTheBattle) {
    r.game->st.tutor_scenario_step = 12;
    r.frames(2);
    EXPECT_EQ(splash(), nullptr);
    EXPECT_EQ(r.game->show_tutor_splash, 0);
    int buttons = 0;
    r.scene().each<o_tutor_button>([&](o_tutor_button&) { ++buttons; });
    EXPECT_EQ(buttons, 0);
}

}  // namespace
}  // namespace kv
