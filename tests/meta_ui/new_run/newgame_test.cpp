// The new-run screen: the experience bar and the layout rules on plain data, and the screen over
// the real frame loop as a player uses it: the carousel's arrows and portraits re-creating the
// run, a locked hero browsed but never started, the difficulty buttons and easy mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/campaign_install.h"
#include "campaign/heroes/hero.h"
#include "meta_ui/hub_screen_test.h"
#include "meta_ui/meta_ui_install.h"
#include "meta_ui/new_run/o_meta_newgame_menu.h"
#include "meta_ui/o_meta_dummy.h"
#include "meta_ui/o_meta_menu.h"
#include "meta_ui/o_meta_perk_icon.h"
#include "meta_ui/skills/o_meta_skill_icon.h"
#include "platform/engine/input_script.h"
#include "platform/rng.h"
#include "platform/utf8.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/saves/common.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv {
namespace {

std::vector<MetaLevel> ladder(std::initializer_list<int> thresholds) {
    std::vector<MetaLevel> v;
    for (int t : thresholds) {
        MetaLevel m;
        m.min_expa = t;
        v.push_back(m);
    }
    return v;
}

// ---- the experience bar

TEST(NewgameExpBar, ShowsTheBandToTheNextLevelAndTheLastLevelFull) {
    // The heroes' own ladder: levels 0 and 1 at 0, then 100 ... 800 and 1000.
    const std::vector<MetaLevel> base = Hero::base_meta_levels();
    ASSERT_EQ(base.back().min_expa, 1000);
    struct Case {
        int level, expa;
        int to_level, lo, hi;
        double width;
        bool max;
    };
    const Case cases[] = {
        {1, 0, 2, 0, 100, 0, false},
        {1, 50, 2, 0, 100, 0.5, false},
        {2, 100, 3, 100, 200, 0, false},
        {9, 900, 10, 800, 1000, 0.5, false},  // one level below the last: 900 / 1000
        {10, 1000, 10, 800, 1000, 1, true},   // at the cap: the last level, full
        // A level out of the ladder (a damaged run) is read as the nearest one.
        {99, 1000, 10, 800, 1000, 1, true},
        {0, 0, 2, 0, 100, 0, false},
    };
    for (const Case& c : cases) {
        const NewgameExpBar b = newgame_exp_bar(base, c.level, c.expa);
        EXPECT_EQ(b.cur_lvl_for_expbar, c.to_level) << c.level << " " << c.expa;
        EXPECT_EQ(b.expbar_min, c.lo) << c.level;
        EXPECT_EQ(b.expbar_max, c.hi) << c.level;
        EXPECT_NEAR(b.cur_width, c.width, 1e-9) << c.level << " " << c.expa;
        EXPECT_EQ(b.max_level, c.max) << c.level;
    }
}

TEST(NewgameExpBar, AnEmptyBandOrLadderNeverDividesByZero) {
    // Two levels on one threshold: the band to level 3 is empty.
    const auto flat = ladder({0, 0, 100, 100, 200});
    NewgameExpBar b = newgame_exp_bar(flat, 2, 100);
    EXPECT_EQ(b.cur_lvl_for_expbar, 3);
    EXPECT_TRUE(std::isfinite(b.cur_width));
    EXPECT_EQ(b.cur_width, 1);
    b = newgame_exp_bar(flat, 2, 90);
    EXPECT_TRUE(std::isfinite(b.cur_width));
    EXPECT_GE(b.cur_width, 0);
    EXPECT_LE(b.cur_width, 1);
    // Experience beyond the band (a damaged run) fills the bar, never more.
    EXPECT_EQ(newgame_exp_bar(flat, 3, 5000).cur_width, 1);
    for (const auto& l : {ladder({}), ladder({0}), ladder({0, 0})}) {
        const NewgameExpBar e = newgame_exp_bar(l, 1, 10);
        EXPECT_TRUE(std::isfinite(e.cur_width));
        EXPECT_GE(e.cur_lvl_for_expbar, 1);
    }
}

// ---- layout rules

TEST(NewgameLayout, PerkRowsItemStepsAndLevelRow) {
    const std::pair<int, int> perks[] = {{1, 2},  {4, 2},  {5, 3},  {6, 3}, {9, 3},
                                         {10, 4}, {16, 4}, {17, 5}, {30, 5}};
    for (auto [p, r] : perks) EXPECT_EQ(newgame_perks_per_row(p), r) << p;
    // 20 items in hand and inventory over half of a 1520-wide area: 760 / 19 = 40.
    EXPECT_DOUBLE_EQ(newgame_item_step(760, 20), 40);
    EXPECT_DOUBLE_EQ(newgame_item_step(760, 13), 60);
    EXPECT_DOUBLE_EQ(newgame_item_step(760, 1), 60);  // one item stands at the row's start
    EXPECT_DOUBLE_EQ(newgame_item_step(760, 0), 60);
    EXPECT_DOUBLE_EQ(newgame_level_step(1520, 10), 1220.0 / 9);
    EXPECT_DOUBLE_EQ(newgame_level_step(1520, 1), 0);
}

TEST(NewgameButtons, TheDifficultyButtonsCarryTheNamesOfTheThreeDifficulties) {
    struct Case {
        const char* func;
        const char* caption;
        const char* hint;
        int diffic;
    };
    const Case cases[] = {{"diffic_easy", "normal", "easy_hint", 1},
                          {"diffic_norm", "hard", "normal_hint", 2},
                          {"diffic_hard", "nightmare", "hard_hint", 3},
                          {"ironman", "", "easy_mode_description", 0},
                          {"left", "", "", 0},
                          {"right", "", "", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(newgame_caption_key(c.func), c.caption) << c.func;
        EXPECT_EQ(newgame_hint_key(c.func), c.hint) << c.func;
        EXPECT_EQ(newgame_button_diffic(c.func), c.diffic) << c.func;
    }
    EXPECT_TRUE(newgame_button_inactive("left", 1, 11));
    EXPECT_FALSE(newgame_button_inactive("left", 2, 11));
    EXPECT_TRUE(newgame_button_inactive("right", 11, 11));
    EXPECT_FALSE(newgame_button_inactive("right", 10, 11));
    EXPECT_FALSE(newgame_button_inactive("diffic_hard", 1, 11));
}

TEST(NewgameButtons, LongHintsAreBrokenIntoLinesWithoutLosingAWord) {
    const auto lines = [](const std::string& t) {
        std::vector<std::string> out;
        std::size_t at = 0;
        while (true) {
            const std::size_t nl = t.find('\n', at);
            out.push_back(t.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        return out;
    };
    const std::string en =
        "Nightmare difficulty: the toughest bosses come early, and the first act's boss "
        "already fights with the second act's strength.";
    const std::string wrapped = newgame_wrap_hint(en, 48);
    const std::vector<std::string> l = lines(wrapped);
    EXPECT_GE(l.size(), 3u);
    std::string joined;
    for (const std::string& x : l) {
        EXPECT_LE(utf8::length(x), 48u) << x;
        EXPECT_FALSE(x.empty());
        joined += (joined.empty() ? "" : " ") + x;
    }
    EXPECT_EQ(joined, en);
    // Without blanks: cut by width, a wide character counting twice.
    const std::string zh = "噩梦难度：最强的首领很早就会出现，第一幕的首领就已拥有第二幕的实力。";
    std::string back;
    for (const std::string& x : lines(newgame_wrap_hint(zh, 48))) {
        EXPECT_LE(utf8::length(x), 24u) << x;
        back += x;
    }
    EXPECT_EQ(back, zh);
    // A short hint and an empty one stay as they are; a word longer than a line is cut.
    EXPECT_EQ(newgame_wrap_hint("Hard", 48), "Hard");
    EXPECT_EQ(newgame_wrap_hint("", 48), "");
    EXPECT_EQ(newgame_wrap_hint("abcdef", 4), "abcd\nef");
}

TEST(NewgameButtons, APortraitPressPicksTheHeroUnderIt) {
    const double W = 1920, c = W / 2;
    struct Case {
        const char* arrow;
        double px;
        int active, want;
    };
    const Case cases[] = {
        {"right", c + 250, 1, 2},                              // the first portrait to the right
        {"right", c + 350, 1, 3},                              // the second: two heroes on
        {"right", c + 1150, 1, 11}, {"right", c + 199, 1, 0},  // the arrow's own place
        {"right", c + 1201, 1, 0},                             // past the last hero
        {"right", c + 250, 11, 0},                             // nothing stands right of the last
        {"left", c - 250, 5, 4},    {"left", c - 550, 5, 1},        {"left", c - 650, 5, 0},
        {"left", c - 250, 1, 0},    {"diffic_hard", c + 250, 1, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(newgame_portrait_hero(k.arrow, k.px, W, k.active, 11), k.want)
            << k.arrow << " " << k.px - c << " from " << k.active;
}

// ---- the screen over the frame loop

class NewgameScreen : public test::HubScreenTest {
  protected:
    void SetUp() override {
        HubScreenTest::SetUp();
        global_progress().heroes_unlocked[1] = 1;
        global_progress().heroes_unlocked[2] = 0;
        global_progress().heroes_unlocked[3] = 1;
    }
    void new_run() {
        HubScreenTest::new_run();
        if (HasFatalFailure()) return;
        ASSERT_NE(s->scene().first<o_meta_newgame_menu>(), nullptr);
    }
    o_meta_newgame_button* button(const std::string& f) {
        o_meta_newgame_button* found = nullptr;
        s->scene().each<o_meta_newgame_button>([&](o_meta_newgame_button& b) {
            if (b.button_func == f) found = &b;
        });
        return found;
    }
    void press(const std::string& f) {
        o_meta_newgame_button* b = button(f);
        ASSERT_NE(b, nullptr) << f;
        click_at(b->x, b->y);
    }
    bool start_shown() {
        bool shown = false;
        s->scene().each<o_meta_button>([&](o_meta_button& b) {
            if (b.button_func == "Start") shown = b.visible && !b.inactive;
        });
        return shown;
    }
    KatkaSave run_file() {
        KatkaSave file;
        Rng rng(1);
        EXPECT_EQ(load_katka_file(game_save_path(katka_file_name), file, rng), SaveRead::loaded);
        return file;
    }
    int preview_count() { return s->scene().count<o_meta_dummy>(); }
};

TEST_F(NewgameScreen, TheArrowReCreatesTheRunWithTheNextHeroAndKeepsItsRoadMap) {
    new_run();
    const KatkaSave before = katka();
    ASSERT_EQ(before.hero_active, 1);
    ASSERT_FALSE(before.campaign.empty());
    EXPECT_EQ(button("left")->inactive, 1);
    EXPECT_EQ(button("right")->inactive, 0);
    // The preview shows the whole hand and inventory of hero 1.
    const auto all = [](const KatkaSave& k) {
        return static_cast<int>(utf8::length(k.start_unitpool + k.units_inventory) +
                                utf8::length(k.start_tilepool + k.tiles_inventory) +
                                utf8::length(k.spells_available + k.spells_inventory));
    };
    EXPECT_EQ(preview_count(), all(before));

    // Two to the right by the second portrait: hero 3, straight on.
    click_at(1920 / 2.0 + 350, s->scene().first<o_meta_newgame_menu>()->name_y);
    const KatkaSave& k = katka();
    EXPECT_EQ(k.hero_active, 3);
    const std::optional<Hero> h3 = hero_type(3);
    ASSERT_TRUE(h3);
    EXPECT_EQ(k.start_unitpool, h3->start_unitpool);
    EXPECT_EQ(k.units_inventory, h3->units_inventory);
    EXPECT_EQ(k.unitpool_limit, h3->unitpool_limit);
    // The act, its boss and its road map stay until Start makes the map anew.
    EXPECT_EQ(k.campaign_diffic, before.campaign_diffic);
    EXPECT_EQ(k.campaign_faction, before.campaign_faction);
    EXPECT_EQ(k.campaign.size(), before.campaign.size());
    EXPECT_EQ(run_file().hero_active, 3);
    EXPECT_EQ(preview_count(), all(k));
    EXPECT_TRUE(start_shown());

    // The left arrow: hero 2.
    press("left");
    EXPECT_EQ(katka().hero_active, 2);
    EXPECT_EQ(run_file().hero_active, 2);
    // Hero 11 makes the right arrow inactive, and a press on it changes nothing.
    for (int i = 0; i < 12 && katka().hero_active < heroes_types_total; ++i) press("right");
    EXPECT_EQ(katka().hero_active, heroes_types_total);
    s->frames(1);
    EXPECT_EQ(button("right")->inactive, 1);
    press("right");
    EXPECT_EQ(katka().hero_active, heroes_types_total);
}

TEST_F(NewgameScreen, ALockedHeroCanBeBrowsedButNeverStarted) {
    new_run();
    EXPECT_TRUE(start_shown());
    const o_meta_newgame_menu* screen = s->scene().first<o_meta_newgame_menu>();
    // An unlocked hero shows its perks and one icon per level from level 2 on.
    EXPECT_FALSE(screen->perks.empty());
    EXPECT_EQ(screen->unlocks.size(), katka().meta_levels.size() - 2);
    EXPECT_EQ(s->scene().count<o_meta_perk_icon>(), static_cast<int>(screen->perks.size()));
    press("right");
    ASSERT_EQ(katka().hero_active, 2);
    s->frames(1);
    // No preview, perks, level row or Start; the arrows and the difficulty still work.
    EXPECT_FALSE(start_shown());
    EXPECT_EQ(preview_count(), 0);
    EXPECT_TRUE(screen->perks.empty());
    EXPECT_TRUE(screen->unlocks.empty());
    EXPECT_EQ(s->scene().count<o_meta_perk_icon>(), 0);
    EXPECT_EQ(s->scene().count<o_meta_skill_icon>(), 0);
    // Where Start stands, a press starts nothing.
    o_meta_button* start = nullptr;
    s->scene().each<o_meta_button>([&](o_meta_button& b) {
        if (b.button_func == "Start") start = &b;
    });
    ASSERT_NE(start, nullptr);
    click_at(start->x, start->y);
    EXPECT_EQ(app().meta_screen, "New");
    EXPECT_NE(s->scene().first<o_meta_newgame_menu>(), nullptr);
    press("diffic_norm");
    EXPECT_EQ(global_progress().total_diffic, 2);
    press("right");
    EXPECT_EQ(katka().hero_active, 3);
    s->frames(1);
    EXPECT_TRUE(start_shown());
    // Start on an unlocked hero: the road map.
    click_at(start->x, start->y);
    EXPECT_EQ(app().meta_screen, "Map");
    EXPECT_EQ(s->scene().first<o_meta_newgame_menu>(), nullptr);
    EXPECT_EQ(s->scene().count<o_meta_newgame_button>(), 0);
}

TEST_F(NewgameScreen, DifficultyAndEasyModeAreSavedAndOutlastTheRun) {
    new_run();
    const int hero = katka().hero_active;
    const std::string hand = katka().start_unitpool;
    struct Case {
        const char* func;
        const char* caption;
        int diffic;
    };
    const Case cases[] = {{"diffic_hard", "Nightmare", 3},
                          {"diffic_easy", "Normal", 1},
                          {"diffic_norm", "Hard", 2},
                          {"diffic_norm", "Hard", 2}};  // the chosen one again: saved again
    for (const Case& c : cases) {
        EXPECT_EQ(button(c.func)->text, c.caption);
        press(c.func);
        EXPECT_EQ(global_progress().total_diffic, c.diffic) << c.func;
        GlobalSave file;
        ASSERT_EQ(load_global_file(game_save_path(global_file_name), file, GlobalLoadHooks{}),
                  SaveRead::loaded);
        EXPECT_EQ(file.total_diffic, c.diffic) << c.func;
        // A difficulty does not re-create the run.
        EXPECT_EQ(katka().hero_active, hero);
        EXPECT_EQ(katka().start_unitpool, hand);
    }
    const int easy = app().easy_mode;
    press("ironman");
    EXPECT_EQ(app().easy_mode, 1 - easy);
    press("ironman");
    EXPECT_EQ(app().easy_mode, easy);
    EXPECT_EQ(katka().hero_active, hero);
}

}  // namespace
}  // namespace kv
