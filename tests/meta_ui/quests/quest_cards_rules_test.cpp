// The rules of the quest cards, their panel and the results screen's reveal, on plain values:
// which cards a screen shows, the panel's layout and scrolling at its ends, a card's fill in
// whole steps, the experience ticks, the bar's band and the kills row's spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "meta_ui/quests/o_meta_quests.h"
#include "meta_ui/results/o_meta_results_menu.h"

namespace kv {
namespace {

Quest quest(int cur, int prev, int target) {
    Quest q;
    q.type = "kill_any";
    q.target_num = target;
    q.cur_num = cur;
    q.prev_num = prev;
    return q;
}

std::vector<MetaLevel> ladder(std::initializer_list<int> thresholds) {
    std::vector<MetaLevel> out;
    for (int t : thresholds) out.push_back(MetaLevel{t, "none", std::nullopt});
    return out;
}

// The hero ladders' shape: levels 0 and 1 free, then one threshold a level.
const std::vector<MetaLevel> kLadder = ladder({0, 0, 100, 200, 300, 400});

TEST(QuestCards, TheQuestListShowsStartedQuestsPartialFirstEachGroupInTableOrder) {
    const std::vector<Quest> table = {
        quest(5, 5, 5),    // 0 completed
        quest(0, 0, 10),   // 1 not started: no card
        quest(3, 1, 10),   // 2 partial
        quest(10, 0, 10),  // 3 completed (also closed by a hero unlock: cur = target)
        quest(1, 1, 20),   // 4 partial
        quest(12, 12, 5),  // 5 over its target counts as completed
    };
    const std::vector<QuestCardChoice> want = {
        {2, false}, {4, false}, {0, true}, {3, true}, {5, true}};
    EXPECT_EQ(quest_cards_static_choice(table), want);
    EXPECT_TRUE(quest_cards_static_choice({quest(0, 0, 3), quest(0, 0, 1)}).empty());
}

TEST(QuestCards, TheResultsShowOnlyTheQuestsTheRunAdvancedInTableOrder) {
    const std::vector<Quest> table = {
        quest(5, 5, 5),    // done before the run
        quest(4, 1, 10),   // advanced, partial
        quest(0, 0, 10),   // untouched
        quest(10, 7, 10),  // completed by this run
    };
    const std::vector<QuestCardChoice> want = {{1, false}, {3, true}};
    EXPECT_EQ(quest_cards_results_choice(table), want);
    EXPECT_TRUE(quest_cards_results_choice({quest(3, 3, 5)}).empty());
}

TEST(QuestCards, AGainFillsInTwentyWholeStepsAndEndsExactlyOnItsNumber) {
    EXPECT_EQ(quest_fill_fraction(0), 0.0);
    EXPECT_EQ(quest_fill_fraction(kQuestFillSteps), 1.0);
    EXPECT_EQ(quest_fill_fraction(kQuestFillSteps + 5), 1.0);
    EXPECT_EQ(quest_fill_number(3, 13, 0), 3);
    EXPECT_EQ(quest_fill_number(3, 13, 10), 8);
    EXPECT_EQ(quest_fill_number(3, 13, kQuestFillSteps), 13);
    // The fraction never drifts past its step: step k shows exactly k twentieths.
    for (int k = 0; k <= kQuestFillSteps; ++k) EXPECT_DOUBLE_EQ(quest_fill_fraction(k) * 20, k);
}

TEST(QuestCards, TheBarSplitsBeforeAndGainWithinTheTarget) {
    const QuestBarParts a = quest_bar_parts(2, 6, 8);
    EXPECT_DOUBLE_EQ(a.before, 0.25);
    EXPECT_DOUBLE_EQ(a.gain, 0.5);
    // Progress beyond the target fills the bar and no more.
    const QuestBarParts b = quest_bar_parts(6, 12, 8);
    EXPECT_DOUBLE_EQ(b.before + b.gain, 1.0);
    // A target of 0 divides by nothing.
    const QuestBarParts c = quest_bar_parts(0, 0, 0);
    EXPECT_TRUE(std::isfinite(c.before) && std::isfinite(c.gain));
}

// ---- the panel

TEST(QuestPanelLayout, TheMenuCanvasTakesFourCardsARowOnBothScreens) {
    for (double area_w : {1920.0 - 40, 1920.0 - 100}) {
        const QuestPanelLayout l = quest_panel_layout(area_w, 900, 6);
        EXPECT_EQ(l.per_row, 4) << area_w;
        const Pt first = quest_card_slot(l, 0, 100), fifth = quest_card_slot(l, 4, 100);
        EXPECT_DOUBLE_EQ(first.x, l.gap);
        EXPECT_DOUBLE_EQ(first.y, 30);
        EXPECT_DOUBLE_EQ(fifth.x, l.gap);
        EXPECT_DOUBLE_EQ(fifth.y, 30 + kQuestCardH + 10);
        // The row and its gaps span the panel.
        EXPECT_NEAR(l.gap * 5 + (kQuestCardW + 20) * 4, area_w, 1e-9);
    }
    // A panel narrower than one slot still lays out one card a row.
    EXPECT_EQ(quest_panel_layout(200, 900, 3).per_row, 1);
}

TEST(QuestPanelLayout, ContentThatFitsHidesTheBarAndIsNeverOffset) {
    // Four rows: 30 + 4 x 163.75 + 10 = 695, the panel 980 high; and content exactly as high
    // as the panel, which leaves nothing to scroll.
    for (double area_h : {980.0, 695.0}) {
        const QuestPanelLayout l = quest_panel_layout(1880, area_h, 16);
        EXPECT_FALSE(l.bar_shown) << area_h;
        EXPECT_EQ(l.thumb_h, 0) << area_h;
        for (double pct : {100.0, 50.0, 0.0})
            EXPECT_DOUBLE_EQ(quest_card_slot(l, 15, pct).y, 30 + 3 * (kQuestCardH + 10));
    }
    const QuestPanelLayout none = quest_panel_layout(1880, 980, 0);
    EXPECT_FALSE(none.bar_shown);
}

TEST(QuestPanelLayout, ScrollingRunsFromTheTopToTheLastRowAtTheEnds) {
    const double area_h = 600;
    const QuestPanelLayout l = quest_panel_layout(1880, area_h, 30);  // 8 rows
    ASSERT_TRUE(l.bar_shown);
    EXPECT_DOUBLE_EQ(l.content_h, 30 + 8 * (kQuestCardH + 10) + 10);
    EXPECT_DOUBLE_EQ(l.room, l.content_h - area_h);
    // The thumb fits the panel and its limits lie inside it.
    EXPECT_GT(l.thumb_h, 0);
    EXPECT_LE(l.thumb_h, kQuestThumbArt);
    EXPECT_DOUBLE_EQ(l.top_limit, l.thumb_h / 2);
    EXPECT_DOUBLE_EQ(l.bottom_limit, area_h - l.thumb_h / 2);
    // At the top the first row shows from its start; at the end the last row ends 20 above
    // the panel's bottom (its row gap and the content's margin).
    EXPECT_DOUBLE_EQ(quest_card_slot(l, 0, 100).y, 30);
    EXPECT_DOUBLE_EQ(quest_card_slot(l, 29, 0).y + kQuestCardH + 20, area_h);
    // A percentage outside 0..100 shows no more than the ends.
    EXPECT_DOUBLE_EQ(quest_card_slot(l, 29, -50).y, quest_card_slot(l, 29, 0).y);
    EXPECT_DOUBLE_EQ(quest_card_slot(l, 0, 180).y, 30);
}

TEST(QuestSlider, TheThumbStaysWithinItsLimitsAtBothEnds) {
    const double top = 100, bottom = 700;
    EXPECT_EQ(quest_slider_percentage(top, top, bottom), 100);
    EXPECT_EQ(quest_slider_percentage(bottom, top, bottom), 0);
    EXPECT_EQ(quest_slider_percentage(400, top, bottom), 50);
    // A track of no length reads as the top.
    EXPECT_EQ(quest_slider_percentage(300, 300, 300), 100);

    struct Case {
        double from;
        bool grabbed;
        double pointer;
        int wheel;
        double want;
    };
    const Case cases[] = {
        {top, false, 0, 1, top},         // wheel up at the top
        {top + 10, false, 0, 1, top},    // wheel up near the top
        {bottom, false, 0, -1, bottom},  // wheel down at the end
        {400, false, 0, -1, 425},        // one wheel step down
        {400, false, 0, 1, 375},         // one up
        {400, true, 5000, 0, bottom},    // a grab dragged far below the panel
        {400, true, -5000, 0, top},      // and far above
        {400, true, 650, -1, 650},       // a grab wins over the wheel
        {900, false, 0, 0, bottom},      // out of range: clamped
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(quest_slider_move(c.from, top, bottom, c.grabbed, c.pointer, c.wheel),
                         c.want)
            << c.from << " " << c.grabbed << " " << c.pointer << " " << c.wheel;
    }
}

// ---- the results

TEST(ResultsRules, AHundredExperienceComesInTwentyOneTicksSevenInSeven) {
    const auto ticks = [](int left) {
        std::vector<int> out;
        while (left >= 1) {
            const int t = results_exp_tick(left);
            EXPECT_GE(t, 1);
            left -= t;
            out.push_back(t);
        }
        EXPECT_EQ(left, 0);
        return out;
    };
    const std::vector<int> hundred = {20, 16, 12, 10, 8, 6, 5, 4, 3, 3, 2,
                                      2,  1,  1,  1,  1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ticks(100), hundred);
    EXPECT_EQ(ticks(7), std::vector<int>(7, 1));
    EXPECT_EQ(results_exp_tick(0), 0);
    EXPECT_EQ(results_exp_tick(-3), 0);
}

TEST(ResultsRules, TheBarShowsTheBandOfTheNextLevel) {
    struct Case {
        const char* what;
        int prev, now;
        int level, shown, lo, hi;
        double prev_w, cur_w;
        bool max;
    };
    const Case cases[] = {
        {"within the first band", 20, 60, 1, 2, 0, 100, 0.2, 0.4, false},
        // prev_exp 0 lies on the band's floor, which the before part does not count.
        {"from nothing", 0, 50, 1, 2, 0, 100, 0, 0.5, false},
        {"a band crossed: the before part is gone", 50, 150, 2, 3, 100, 200, 0, 0.5, false},
        {"exactly on a middle threshold: the next band, empty", 150, 200, 3, 4, 200, 300, 0, 0,
         false},
        {"the last threshold reached", 350, 400, 5, 5, 300, 400, 0.5, 0.5, true},
        {"past the cap", 250, 900, 5, 5, 300, 400, 0, 1, true},
        {"nothing earned", 120, 120, 2, 3, 100, 200, 0.2, 0, false},
    };
    for (const Case& c : cases) {
        const ExpBar b = prepare_exp_scale(kLadder, c.prev, c.now);
        EXPECT_EQ(b.hero_meta_level, c.level) << c.what;
        EXPECT_EQ(b.cur_lvl_for_expbar, c.shown) << c.what;
        EXPECT_EQ(b.expbar_min, c.lo) << c.what;
        EXPECT_EQ(b.expbar_max, c.hi) << c.what;
        EXPECT_NEAR(b.prev_width, c.prev_w, 1e-9) << c.what;
        EXPECT_NEAR(b.cur_width, c.cur_w, 1e-9) << c.what;
        EXPECT_EQ(b.max_level, c.max) << c.what;
    }
}

TEST(ResultsRules, AnEmptyBandOrAMissingLadderGivesFiniteWidths) {
    // Two levels on one threshold, and ladders too short to have a band.
    const std::vector<std::vector<MetaLevel>> ladders = {
        ladder({0, 0, 100, 100, 200}), ladder({0, 0}), ladder({0}), {}};
    for (const auto& l : ladders) {
        for (int exp : {0, 50, 100, 150, 250}) {
            const ExpBar b = prepare_exp_scale(l, exp / 2, exp);
            EXPECT_TRUE(std::isfinite(b.prev_width) && std::isfinite(b.cur_width))
                << l.size() << " " << exp;
            EXPECT_GE(b.prev_width, 0);
            EXPECT_GE(b.cur_width, 0);
            EXPECT_LE(b.prev_width + b.cur_width, 1 + 1e-9);
            EXPECT_GE(b.hero_meta_level, 1);
        }
    }
    // The level the hero reaches is the one a new run counts: from 1, never 0.
    EXPECT_EQ(results_hero_level(kLadder, 0), 1);
    EXPECT_EQ(results_hero_level(kLadder, 99), 1);
    EXPECT_EQ(results_hero_level(kLadder, 100), 2);
    EXPECT_EQ(results_hero_level({}, 500), 1);
}

TEST(ResultsRules, TheKillsRowFitsThePanelAndOneKillNeedsNoSpacing) {
    EXPECT_DOUBLE_EQ(results_kill_spacing(1820, 0), 58);
    EXPECT_DOUBLE_EQ(results_kill_spacing(1820, 1), 58);
    EXPECT_DOUBLE_EQ(results_kill_spacing(1820, 2), 58);
    EXPECT_NEAR(results_kill_spacing(1820, 50), (1920.0 - 100 - 75) / 49, 1e-9);
    // The last icon of a long row lands at the panel's width.
    EXPECT_NEAR(results_kill_spacing(1820, 50) * 49, 1820 - 75, 1e-9);
    EXPECT_GE(results_kill_spacing(10, 5), 0);
}

}  // namespace
}  // namespace kv
