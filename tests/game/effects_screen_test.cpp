// The battle's tokens, effects, banners and speech on screen under Xvfb: the end-turn preview
// row, tokens resting on the waiting ring and flying to the counters, a boost pop-up, a spell's
// effect, a speech bubble, and the turn and battle-end banners. The test runs itself again
// under xvfb-run; the inner run draws and saves the pictures, the outer one reads them (set
// KORVANE_KEEP_SHOTS to keep them).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "battle/board/cell.h"
#include "battle/units/o_unit.h"
#include "battle_ui/battle_ui_install.h"
#include "battle_ui/counters/wait_items.h"
#include "battle_ui/effects/battle_effects.h"
#include "battle_ui/effects/o_talkies.h"
#include "battle_ui/gui_layout.h"
#include "game/picture.h"
#include "game/screen_harness.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/scene.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/services/audio.h"
#include "platform/video/art/sprite_art.h"
#include "platform/video/sdl_video.h"
#include "rules/services.h"
#include "shell/app_state.h"
#include "shell/o_main.h"
#include "shell/text/locale.h"
#include "xvfb_server.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const char* child_dir() {
    return std::getenv("KORVANE_EFFECTS_CHILD");
}

class Screen : public test::ScreenHarness {
  public:
    Screen(const fs::path& dir, int w, int h)
        : ScreenHarness(dir, w, h, {.seed = 4, .draw_before_shots = 2}) {}
};

TEST(EffectsScreenChild, TokensEffectsBannersAndSpeech) {
    if (!child_dir()) GTEST_SKIP() << "run by EffectsScreen";
    const fs::path dir = child_dir();
    Screen s(dir, 1280, 720);
    ASSERT_NE(s.video, nullptr);
    RunState run = test::small_run();
    run.mana_per_turn = 2;
    run.sparks_per_turn = 2;
    std::string error;
    ASSERT_NE(s.start_battle(test::small_mission(), run, &error), nullptr) << error;
    Scene& scene = s.engine->scene();
    std::ofstream pos(dir / "places.txt");

    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 5; }));
    s.frames(30);
    s.script("0 key enter\n");
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 6; }));
    s.frames(40);
    ASSERT_TRUE(s.shot(dir / "banner_turn.png"));
    ASSERT_TRUE(s.run_until(3000, [&] { return s.phase() == 0; }));
    s.frames(40);
    o_game& g = *s.game();
    g.st.magic_cell_succ = g.st.magic_deploy_succ = 1;  // one free action left: one reminder

    // Enter held: the income's preview row beside the end-turn button.
    s.script("0 keydown enter\n");
    s.frames(4);
    ASSERT_TRUE(s.shot(dir / "preview.png"));
    scene.each<o_wait_token>([&](o_wait_token& t) {
        pos << "preview " << (t.is_spark() ? 1 : 0) << " " << t.x << " " << t.y << "\n";
    });
    s.script("0 keyup enter\n");
    s.frames(20);
    ASSERT_TRUE(s.shot(dir / "to_ring.png"));
    // More earned while the units act: they join the ring.
    if (s.phase() != 0) {
        const BattleLayout& l = battle_layout();
        grant_tokens(scene, g, l.wait_place_x - 300, l.wait_place_y - 200, 2, 3, 2, 3);
    }
    s.frames(70);
    ASSERT_TRUE(s.shot(dir / "ring.png"));
    pos << "wait " << battle_layout().wait_place_x << " " << battle_layout().wait_place_y << "\n";
    ASSERT_TRUE(s.run_until(6000, [&] { return s.phase() == 0; }));
    s.frames(30);
    ASSERT_TRUE(s.shot(dir / "to_counters.png"));
    s.frames(120);
    ASSERT_TRUE(s.shot(dir / "to_counters2.png"));
    s.run_until(600, [&] { return scene.count<o_wait_token>() == 0; });
    s.frames(10);
    ASSERT_TRUE(s.shot(dir / "counted.png"));

    // A boost gained over a unit's cell and a spell's effect on another.
    o_cell* unit_cell = nullptr;
    for (BattleUnit* u : g.all_units()) {
        if (u->cell && !unit_cell) unit_cell = u->cell;
    }
    ASSERT_NE(unit_cell, nullptr);
    create_boost_popup(scene, *unit_cell, "s_feat_spd_1", 1, 0);
    o_cell* target = g.st.board.at(g.st.board.grid_width / 2, g.st.board.grid_height / 2);
    ASSERT_NE(target, nullptr);
    create_spell_effect(scene, *target, "s_effect_fire_flower");
    s.frames(7);
    ASSERT_TRUE(s.shot(dir / "boost_spell.png"));
    const ScreenPt tp = board_to_screen(target->x, target->y);
    pos << "spell " << tp.x << " " << tp.y << "\n";
    s.frames(60);

    // A speech bubble of the unit (its phrase looked up) and a convoy member saved.
    o_talkies* t = talkies(scene);
    ASSERT_NE(t, nullptr);
    Talkie talk;
    talk.phrase_type = 5;
    talk.unit_sprite = unit_figure_sprite("f", 1);
    talk.side = 1;
    talk.phrase = Text("What do we have here?");
    talk.sound = "snd_hoo_long";
    talk.x = unit_cell->x;
    talk.y = unit_cell->y;
    t->active_talkie = talk;
    t->sprite_index = talk.unit_sprite;
    t->target_alpha = 1;
    t->on_alarm(1);
    create_success_fail_popup(scene, "s_heart", 0, target->x, target->y);
    s.frames(45);
    ASSERT_TRUE(s.shot(dir / "speech.png"));
    pos << "speech " << t->x << " " << t->y << "\n";
    s.frames(80);

    // The battle-end banner.
    battle_ui().create_banner(g, Text("battle_over1"), Text("battle_over2"), "");
    s.frames(40);
    ASSERT_TRUE(s.shot(dir / "banner_end.png"));
}

// ---- the outer test

using test::Picture;

bool magenta(Picture::Rgb c) {
    return c.r >= 180 && c.g <= 90 && c.b >= 180;
}
bool orange(Picture::Rgb c) {
    return c.r >= 200 && c.g >= 110 && c.g <= 200 && c.b <= 110;
}
bool yellow(Picture::Rgb c) {
    return c.r >= 200 && c.g >= 200 && c.b <= 90;
}

class EffectsScreen : public test::ScreenChildTest {
  protected:
    EffectsScreen()
        : ScreenChildTest(
              {"KORVANE_EFFECTS_CHILD", "EffectsScreenChild", "korvane_effects_", 500, true}) {}
    int child() { return ScreenChildTest::child("*", "child"); }
    std::string out() const { return ScreenChildTest::out("child"); }
};

TEST_F(EffectsScreen, TokensRingCountersEffectsSpeechAndBanners) {
    ASSERT_EQ(child(), 0) << out();
    std::ifstream in(dir_ / "places.txt");
    std::string what;
    double mana_x = -1, mana_y = -1, wait_x = -1, wait_y = -1, spell_x = -1, spell_y = -1;
    int sparks = 0, mana = 0;
    while (in >> what) {
        if (what == "preview") {
            int spark;
            double x, y;
            in >> spark >> x >> y;
            (spark ? sparks : mana)++;
            if (!spark && mana_x < 0) {
                mana_x = x;
                mana_y = y;
            }
        } else if (what == "wait") {
            in >> wait_x >> wait_y;
        } else if (what == "spell") {
            in >> spell_x >> spell_y;
        } else {
            double x, y;
            in >> x >> y;
        }
    }
    EXPECT_EQ(mana, 2) << "two mana a turn";
    // The free action left reminds with a spark of its own, which flies with the income.
    EXPECT_EQ(sparks, 3) << "two sparks a turn and the reminder";
    Picture preview(dir_ / "preview.png"), ring(dir_ / "ring.png");
    Picture turn(dir_ / "banner_turn.png"), end(dir_ / "banner_end.png");
    Picture spell(dir_ / "boost_spell.png"), counted(dir_ / "counted.png");
    ASSERT_TRUE(preview.ok() && ring.ok() && turn.ok() && end.ok() && spell.ok() && counted.ok());
    ASSERT_TRUE(fs::exists(dir_ / "speech.png"));
    EXPECT_GE(preview.count_in_ring(mana_x, mana_y, 0, 20, magenta), 15)
        << "no mana token in the preview";
    EXPECT_GE(ring.count_in_ring(wait_x, wait_y, 0, 160, orange), 30)
        << "no sparks on the waiting ring";
    EXPECT_GE(ring.count_in_ring(wait_x, wait_y, 0, 160, magenta), 15)
        << "no mana on the waiting ring";
    EXPECT_LE(counted.count_in_ring(wait_x, wait_y, 0, 160, magenta), 3)
        << "tokens left on the ring";
    const double w = turn.w(), h = turn.h();
    EXPECT_GE(turn.count_in_ring(w / 2, h / 2, 0, h / 3, yellow), 300) << "no turn caption";
    EXPECT_GE(end.count_in_ring(w / 2, h / 2, 0, h / 3, yellow), 300) << "no battle-end caption";
}

}  // namespace
}  // namespace kv
