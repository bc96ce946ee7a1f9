#pragma once
// The program over a headless window with the campaign and the between-battle screens
// installed, a fresh run and progress for each test, and the pointer driven as a player
// moves it: the fixture every test of a hub screen starts from.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle_ui/fixtures/screen_run.h"
#include "campaign/campaign_install.h"
#include "meta_ui/meta_ui_install.h"
#include "platform/engine/backend.h"
#include "platform/engine/input_script.h"
#include "rules/globals.h"
#include "shell/app_state.h"
#include "shell/menus/main_menu.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"

namespace kv::test {

class HubScreenTest : public ::testing::Test {
  protected:
    // The main menu of a player past the tutorial, on a 1920x1080 window.
    void SetUp() override {
        start_screens(1920, 1080);
        s->frames(1);
        app().tutorial_finished = 1;
    }
    void TearDown() override {
        uninstall_meta_ui();
        s.reset();
        main_menu_hooks() = MainMenuHooks{};
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        reset_globals();
    }

    // No run, no progress, the screens installed over a window of `w` x `h`.
    void start_screens(int w, int h) {
        katka() = KatkaSave{};
        global_progress() = GlobalSave{};
        main_menu_hooks() = MainMenuHooks{};
        s = std::make_unique<ScreenRun>();
        install_campaign();
        install_meta_ui();
        s->windowed(w, h);
    }

    // A scene point in window points under the current world camera.
    std::pair<double, double> window_point(double x, double y) {
        const ViewState& vs = view_state();
        return {(x - vs.world.x) / vs.world.w * vs.window_w,
                (y - vs.world.y) / vs.world.h * vs.window_h};
    }
    // Script lines with their own frames, then `frames` frames run.
    void play(const std::string& lines, int frames) {
        ScriptParse p = parse_input_script(lines);
        ASSERT_TRUE(p.ok()) << p.error << "\n" << lines;
        s->engine->set_input_script(InputScript(std::move(p.events)));
        s->frames(frames);
    }
    // Script lines at frames counted from now.
    void play(const std::vector<std::pair<int, std::string>>& lines, int frames) {
        const std::int64_t f = s->engine->frame();
        std::string text;
        for (const auto& [at, line] : lines) text += std::to_string(f + at) + " " + line + "\n";
        play(text, frames);
    }
    // The script command that puts the pointer on a scene point.
    std::string move_to(double x, double y) {
        const auto [wx, wy] = window_point(x, y);
        return "move " + std::to_string(wx) + " " + std::to_string(wy);
    }
    // The pointer goes onto a scene point, presses and releases there.
    void click_at(double x, double y) {
        play({{0, move_to(x, y)}, {1, "press left"}, {2, "release left"}}, 4);
    }
    // The main menu's new-run button pressed.
    void new_run() {
        o_button* start = nullptr;
        s->scene().each<o_button>([&](o_button& b) {
            if (b.button_func == "L") start = &b;
        });
        ASSERT_NE(start, nullptr);
        click_at(start->x, start->y);
        s->frames(2);
    }

    std::unique_ptr<ScreenRun> s;
};

}  // namespace kv::test
