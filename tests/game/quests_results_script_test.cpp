// The quest list and the end-of-run results as a player reaches them: runs of five heroes
// played by korvane-run leave their quest progress, the last run is left saved with
// experience earned, and korvane, driven by an input script, opens the quest list from the
// main menu, scrolls it by the wheel and by dragging its thumb, goes back, and abandons the
// saved run, which banks it and shows its results to the last quest card. Headless with
// state dumps, and under Xvfb with screenshots of each step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "script_support.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::test;
using nlohmann::json;

// Replaces the first `from` in a save file; false when it is not there.
bool replace_in(const fs::path& p, const std::string& from, const std::string& to) {
    std::string s = read_all(p);
    const std::size_t at = s.find(from);
    if (at == std::string::npos) return false;
    s.replace(at, from.size(), to);
    std::ofstream(p, std::ios::binary) << s;
    return true;
}

// The save file's JSON (the game ends it with a NUL).
json save_json(const fs::path& p) {
    std::string s = read_all(p);
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return json::parse(s, nullptr, false);
}

// The dump's objects of one type.
std::vector<json> of_type(const fs::path& dump, const std::string& type) {
    return json_of_type(read_all(dump), type);
}

class QuestsResultsScript : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("korvane_quests_results_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "saves");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Five heroes' runs to their end, then the last one saved again as if it were still under
    // way, with experience earned that the abandoning banks.
    void prepare_saves() {
        const fs::path saves = dir_ / "saves";
        for (int hero = 1; hero <= 5; ++hero) {
            const std::string cmd = "timeout 300 " + std::string(KORVANE_RUN_EXE) + " --hero " +
                                    std::to_string(hero) + " --seed " + std::to_string(hero) +
                                    " --save-dir '" + saves.string() + "' > /dev/null 2> '" +
                                    (dir_ / "run_err.txt").string() + "'";
            const int rc = std::system(cmd.c_str());
            ASSERT_TRUE(rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0)
                << read_all(dir_ / "run_err.txt");
        }
        ASSERT_TRUE(replace_in(saves / "settings.sav", "katka_save_exists=\"0\"",
                               "katka_save_exists=\"1\""));
        ASSERT_TRUE(replace_in(saves / "settings.sav", "tutorial_finished=\"0\"",
                               "tutorial_finished=\"1\""));
        ASSERT_TRUE(replace_in(saves / "savegameG.sav", "\"game_over\":1", "\"game_over\":0"));
        ASSERT_TRUE(replace_in(saves / "savegameH.sav", "\"quests_this_katka_earned_xp\":0",
                               "\"quests_this_katka_earned_xp\":150"));
        write_window_settings(saves);
        const json g = save_json(saves / "savegameG.sav");
        const json k = save_json(saves / "savegameH.sav");
        ASSERT_FALSE(g.is_discarded());
        ASSERT_FALSE(k.is_discarded());
        hero_ = k["hero_active"].get<int>();
        exp_before_ = g["meta_expa_heroes"][static_cast<std::size_t>(hero_)].get<int>();
        started_ = 0;
        for (const json& q : g["quests"]) started_ += q["cur_num"].get<int>() > 0;
    }

    // The player's steps, in window points of a window `w` wide (the menu canvas is 1920).
    std::string script(double w) {
        const double s = w / 1920;
        const auto at = [s](double x, double y) {
            return std::to_string(x * s) + " " + std::to_string(y * s);
        };
        std::string t;
        t += "20 move " + at(1830, 170) + "\n21 click " + at(1830, 170) + "\n";  // Quests
        t += "70 move " + at(960, 600) + "\n";
        for (int f = 72; f <= 86; f += 2) t += std::to_string(f) + " wheel -1\n";
        // The thumb grabbed on the strip and dragged below the panel.
        t += "120 move " + at(1890, 500) + "\n122 press left\n125 move " + at(1890, 1075) +
             "\n130 release left\n";
        t += "150 key escape\n";
        t += "170 move " + at(1830, 70) + "\n171 click " + at(1830, 70) + "\n";  // abandon
        t += "190 move " + at(1690, 70) + "\n191 click " + at(1690, 70) + "\n";  // yes
        return t;
    }

    void check_dumps(bool to_the_end = true) {
        // The quest list: every started quest, the bar at the top of its track.
        const auto list = of_type(dir_ / "d60.json", "o_meta_quests_menu");
        ASSERT_EQ(list.size(), 1u) << read_all(dir_ / "saves" / "debug.log");
        EXPECT_EQ(list[0]["cards"].get<int>(), started_);
        ASSERT_GT(started_, 20) << "too few started quests to scroll";
        auto slider = of_type(dir_ / "d60.json", "o_meta_results_slider");
        ASSERT_EQ(slider.size(), 1u);
        EXPECT_TRUE(slider[0]["shown"].get<bool>());
        EXPECT_EQ(slider[0]["percentage"].get<int>(), 100);
        // Eight wheel steps: part of the way down.
        slider = of_type(dir_ / "d110.json", "o_meta_results_slider");
        ASSERT_EQ(slider.size(), 1u);
        EXPECT_GT(slider[0]["percentage"].get<int>(), 0);
        EXPECT_LT(slider[0]["percentage"].get<int>(), 100);
        // The drag below the panel: the end.
        slider = of_type(dir_ / "d140.json", "o_meta_results_slider");
        ASSERT_EQ(slider.size(), 1u);
        EXPECT_EQ(slider[0]["percentage"].get<int>(), 0);
        EXPECT_EQ(slider[0]["mousegrab"].get<int>(), 0);
        // Esc: the main menu, without the list.
        EXPECT_TRUE(of_type(dir_ / "d160.json", "o_meta_quests_menu").empty());
        EXPECT_TRUE(of_type(dir_ / "d160.json", "o_meta_results_quest").empty());

        // The abandoned run's results: its kills, the bar from the hero's experience before.
        const auto r0 = of_type(dir_ / "d200.json", "o_meta_results_menu");
        ASSERT_EQ(r0.size(), 1u) << read_all(dir_ / "saves" / "debug.log");
        EXPECT_GT(r0[0]["frags"].get<int>(), 0);
        EXPECT_EQ(r0[0]["prev_exp"].get<int>(), exp_before_);
        EXPECT_EQ(r0[0]["exp_for_add"].get<int>(), 150);
        const int cards = r0[0]["cards"].get<int>();
        EXPECT_GT(cards, 0);
        if (!to_the_end) return;
        // At the end: the bar full of the run's gain and every card filled.
        const auto r1 = of_type(dir_ / "d990.json", "o_meta_results_menu");
        ASSERT_EQ(r1.size(), 1u);
        EXPECT_TRUE(r1[0]["cards_turn"].get<bool>());
        EXPECT_EQ(r1[0]["exp_for_add"].get<int>(), 0);
        EXPECT_EQ(r1[0]["meta_expa"].get<int>(), exp_before_ + 150);
        const auto shown = of_type(dir_ / "d990.json", "o_meta_results_quest");
        ASSERT_EQ(static_cast<int>(shown.size()), cards);
        for (const json& c : shown) {
            EXPECT_TRUE(c["visible"].get<bool>());
            EXPECT_EQ(c["cur_width_show"].get<double>(), 1.0);
            EXPECT_EQ(c["cur_num_show"], c["cur_num"]);
            EXPECT_GT(c["cur_num"].get<int>(), c["prev_num"].get<int>());
        }
        // The progress is saved as seen: no quest shows a gain any more.
        const json g = save_json(dir_ / "saves" / "savegameG.sav");
        for (const json& q : g["quests"]) EXPECT_EQ(q["prev_num"], q["cur_num"]);
        EXPECT_EQ(g["meta_expa_heroes"][static_cast<std::size_t>(hero_)].get<int>(),
                  exp_before_ + 150);
    }

    // The results' end is checked headless only: software drawing on a loaded machine makes
    // the last cards' frames too slow to wait for under Xvfb.
    std::string dumps(bool to_the_end = true) {
        return to_the_end ? dump_args(dir_, {60, 110, 140, 160, 200, 990})
                          : dump_args(dir_, {60, 110, 140, 160, 200});
    }

    fs::path dir_;
    int hero_ = 1, exp_before_ = 0, started_ = 0;
};

TEST_F(QuestsResultsScript, TheQuestListScrollsAndAnAbandonedRunShowsItsResults) {
    prepare_saves();
    if (HasFatalFailure()) return;
    std::ofstream(dir_ / "script.txt") << script(1920);  // headless, laid out as the window
    const std::string cmd = korvane_command(dir_ / "saves",
                                            "--headless --seed 3 --frames 1000 --input-script '" +
                                                (dir_ / "script.txt").string() + "'" + dumps(),
                                            dir_ / "out.txt");
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(exited_zero(rc)) << read_all(dir_ / "out.txt");
    check_dumps();
}

TEST_F(QuestsResultsScript, UnderXvfbTheListAndTheResultsAreDrawn) {
    KORVANE_SKIP_UNLESS_DRAWN();
    prepare_saves();
    if (HasFatalFailure()) return;
    std::ofstream(dir_ / "script.txt") << script(1920);
    std::string shots;
    const std::vector<std::pair<int, std::string>> frames = {
        {60, "list_top"},       {110, "list_wheel"},  {140, "list_end"},
        {266, "results_kills"}, {300, "results_bar"}, {560, "results_cards"}};
    for (const auto& [f, name] : frames)
        shots += " --screenshot " + std::to_string(f) + ":" + (dir_ / (name + ".png")).string();
    const std::string cmd =
        korvane_command(dir_ / "saves",
                        draw_shots_only() + "--seed 3 --frames 570 --input-script '" +
                            (dir_ / "script.txt").string() + "'" + shots + dumps(false) +
                            dump_args(dir_, {266, 300, 560}),
                        dir_ / "out.txt");
    const int rc = std::system(under_xvfb(cmd, 540).c_str());
    ASSERT_TRUE(exited_zero(rc)) << read_all(dir_ / "out.txt");
    check_dumps(false);
    // The list's pictures follow their dumps: the count on top, the scroll thumb drawn where
    // the dump puts it and not at the other end of its track, the gap between the first two
    // columns of cards bare.
    for (const auto& [f, name] : std::vector<std::pair<int, std::string>>{
             {60, "list_top"}, {110, "list_wheel"}, {140, "list_end"}}) {
        SCOPED_TRACE(name);
        const std::string d = dump_at(dir_, f);
        const Picture pic(dir_ / (name + ".png"));
        ASSERT_TRUE(pic.ok());
        const ScreenMap map = ScreenMap::of(d, pic);
        const std::string menu = first_of_type(d, "o_meta_quests_menu");
        EXPECT_TRUE(has(menu, "\"count_text\":\"Quests completed: ")) << menu;
        EXPECT_GT(pic.share({700, 20, 1220, 60}, [](Picture::Rgb c) {
            return c.r > 200 && c.g > 200 && c.b > 200;
        }),
                  0.05);
        const std::string slider = first_of_type(d, "o_meta_results_slider");
        const Picture::Rect thumb = map.world(slider, 6);
        EXPECT_GT(pic.mean(thumb).b, 50) << slider;
        Picture::Rect away = thumb;
        const int shift = (thumb.t + thumb.b) / 2 < pic.h() / 2 ? 400 : -400;
        away.t += shift;
        away.b += shift;
        EXPECT_LT(pic.mean(away).b, 30);
        EXPECT_TRUE(drawn_at(pic, {95, 100, 1800, 1000}, 200));
        // The gap shows the dimmed backdrop alone: few colours, all dark.
        EXPECT_TRUE(flat_at(pic, {490, 100, 506, 1000}, 10));
        EXPECT_EQ(pic.share({490, 100, 506, 1000},
                            [](Picture::Rgb c) { return c.r + c.g + c.b > 150; }),
                  0.0);
    }
    // The results: the continue button framed in gold, the experience bar filled from its left
    // end, the first quest card drawn under the bar.
    for (const auto& [f, name] : std::vector<std::pair<int, std::string>>{
             {266, "results_kills"}, {300, "results_bar"}, {560, "results_cards"}}) {
        SCOPED_TRACE(name);
        const std::string d = dump_at(dir_, f);
        const Picture pic(dir_ / (name + ".png"));
        ASSERT_TRUE(pic.ok());
        const ScreenMap map = ScreenMap::of(d, pic);
        ASSERT_EQ(of_type(dir_ / ("d" + std::to_string(f) + ".json"), "o_meta_results_menu").size(),
                  1u);
        int shown = 0;
        for (const std::string& b : kv::test::of_type(d, "o_meta_button")) {
            if (field(b, "visible") != "true") continue;
            ++shown;
            EXPECT_EQ(field(b, "button_func"), "Results");
            EXPECT_GT(pic.share(map.world(b, 60), goldish), 0.05) << b;
        }
        EXPECT_EQ(shown, 1);
        const Picture::Rgb fill = pic.mean({290, 280, 310, 290});
        EXPECT_GT(fill.b, fill.g + 60) << fill;
        if (name == "results_cards") EXPECT_TRUE(drawn_at(pic, {230, 400, 350, 520}, 20));
    }
    keep_for_a_look(dir_, "quests");
}

}  // namespace
