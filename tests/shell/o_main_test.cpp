/*
 * Drives the main object through start-up, the menus, a battle behind them, window changes and the
 * store clients, and checks what is left in app(), in the scene and in the recorded link calls. A
 * test first sets what start-up reads (saved screen settings, store language, links, make_store),
 * then calls start(), then steps frames. A state written to app().paused is acted on by the next
 * frame, so the order of writes and frame() calls matters. Fades are followed by moving now_ms by
 * hand, and a window change is made by writing the fields of window and stepping a frame.
 */
#include "shell/o_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "battle/controller/o_game.h"
#include "shell/o_steam.h"
#include "shell/sound/o_sound_controller.h"
#include "shell/standin_objects.h"

namespace kv::test {
namespace {

using ::testing::ElementsAre;

// ---- start-up

TEST_F(AppFixture, StartUpRunsInItsFixedOrder) {
    // The log is compared as a whole, so a step that is added, dropped or moved fails here until
    // this list changes with it. Some places in it carry a dependency: o_steam stands before
    // InitTranslations because a first start takes its language from the store.
    o_main& o = start();
    EXPECT_EQ(o.startup_log, (std::vector<std::string>{"display",
                                                       "build_flags",
                                                       "o_steam",
                                                       "seed",
                                                       "constants_main_initialize",
                                                       "load_settings",
                                                       "load_screen_settings",
                                                       "load_global",
                                                       "quests_check_after_demo",
                                                       "quests_fix_clear_duplicates",
                                                       "quests_add_for_dungeon_dlc",
                                                       "InitTranslations",
                                                       "fonts",
                                                       "window",
                                                       "gui_resize",
                                                       "gains",
                                                       "game_menu_button",
                                                       "o_sound_controller",
                                                       "states",
                                                       "o_cheats",
                                                       "main_menu_create_buttons",
                                                       "menu_particles"}));
    // What the links saw, in the same order: the files before the texts, the menu last.
    EXPECT_THAT(links.calls, ElementsAre("load_settings", "load_screen_settings", "load_global",
                                         "quests_check_after_demo", "quests_fix_clear_duplicates",
                                         "quests_add_for_dungeon_dlc", "destroy_detail_cards",
                                         "menu_align", "create_game_menu_button", "create_cheats",
                                         "main_menu_create_buttons", "create_menu_particles"));
    // The recording links note whether the texts were there when the settings were loaded. They
    // are not, so nothing run from load_settings may count on Text().
    EXPECT_FALSE(links.text_ready_at_settings);
    EXPECT_EQ(Text("start"), "Start");  // the table is in place once start-up is done
    EXPECT_TRUE(o.unit_table_error.empty()) << o.unit_table_error;
}

// start() stops at "pausing", a state that the next frame carries out. The values here are
// therefore those before any menu exists, and the tests below step one frame before they look for
// the title or the theme.
TEST_F(AppFixture, StartUpLeavesTheMenuToBeBuiltByTheFirstFrame) {
    o_main& o = start();
    EXPECT_EQ(app().paused, "pausing");
    EXPECT_EQ(app().meta_screen, "Hand");
    EXPECT_EQ(app().version, "v 1.20");
    EXPECT_EQ(app().zoloto_total, 100);
    EXPECT_EQ(app().main_y_offset, -2000);
    EXPECT_DOUBLE_EQ(o.bloom_shader_value, 0.18);
    EXPECT_EQ(o.depth, -2000);
    EXPECT_EQ(o.paused_in_battle(), 0);
    EXPECT_EQ(o.paused_in_meta, 0);
    EXPECT_EQ(o.cheats_active(), 0);
    // The panel exists but is asleep; the store and the sound controller run on main_layer.
    Instance* cheats = scene().find_any(o.cheats);
    // find_any also returns sleeping instances, while find gives null for them. A null from find
    // alone therefore does not tell a sleeping panel from a destroyed one.
    ASSERT_NE(cheats, nullptr);
    EXPECT_FALSE(cheats->active);
    EXPECT_EQ(cheats->layer_name(), "GUI_1");
    ASSERT_NE(scene().first<o_steam>(), nullptr);
    EXPECT_EQ(scene().first<o_steam>()->layer_name(), "main_layer");
    ASSERT_NE(scene().first<o_sound_controller>(), nullptr);
    EXPECT_EQ(scene().first<o_sound_controller>()->layer_name(), "main_layer");
    // Music starts from silence; the menu music and effects take the settings at once.
    EXPECT_DOUBLE_EQ(gain(AudioGroup::MenuMusic), 0.25);
    EXPECT_DOUBLE_EQ(gain(AudioGroup::Effects1), 0.75);
    EXPECT_DOUBLE_EQ(gain(AudioGroup::Effects2), 0.75);
}

TEST_F(AppFixture, FirstFrameShowsTheMainMenuAndStartsItsTheme) {
    o_main& o = start();
    scene().create<FakeHub>("meta_screen", 0, 0);  // a stray hub is removed by "pausing"
    frame();
    EXPECT_EQ(app().paused, "paused");
    EXPECT_TRUE(o.menu_view);
    EXPECT_EQ(view_state().world.y, -2000);
    EXPECT_EQ(view_state().world.w, 1920);
    EXPECT_TRUE(audio->is_playing(o.music_menu));
    EXPECT_TRUE(scene().any<o_main_menu_title>());
    EXPECT_FALSE(scene().any<FakeHub>());
    EXPECT_EQ(scene().find(o.game_menu_button), nullptr);  // hidden while the menu shows
    EXPECT_NE(scene().first<o_steam>(), nullptr);
    EXPECT_EQ(window.cursor, app().mobile ? "" : "s_mouse_cursor");
    // Battle music fades out over 100 ms, the menu music in over 1500 ms.
    now_ms += 750;
    EXPECT_NEAR(gain(AudioGroup::MenuMusic), 0.25, 1e-9);  // it already stood there
    now_ms += 750;
    // 1500 ms have passed by now, far beyond the 100 ms of the battle fade, so the gain must be
    // exactly 0 and not just close to it.
    EXPECT_DOUBLE_EQ(gain(AudioGroup::BattleMusic), 0);
    // Another "pausing" keeps the theme that plays.
    const SoundHandle theme = o.music_menu;
    app().paused = "pausing";
    frame();
    EXPECT_EQ(o.music_menu, theme);
}

TEST_F(AppFixture, FirstStartTakesTheLanguageFromTheStore) {
    // Set before start(), because the language is chosen during start-up; a change after it would
    // come too late for the text table.
    store_language = "german";
    start();
    EXPECT_EQ(locale, lang_german);
    EXPECT_EQ(Text("start"), "Spiel starten");
}

TEST_F(AppFixture, NegativeSavedWindowYIsCentred) {
    // The saved y is the only thing out of the ordinary here. The window must be centred exactly
    // once and still keep its saved size and its windowed mode.
    links.screen_y = -40;
    start();
    EXPECT_EQ(window.centred, 1);
    EXPECT_FALSE(window.full);
    EXPECT_EQ(window.w, 1280);
    EXPECT_EQ(window.h, 800);
}

// The saved settings ask for fullscreen and the environment variable overrides them. The variable
// must be set before start() and is removed straight after, since it belongs to the whole process
// and would reach the tests that run later.
TEST_F(AppFixture, HandheldNeverStartsFullscreen) {
    links.screen_full = 1;
    ::setenv("SteamDeck", "1", 1);
    start();
    ::unsetenv("SteamDeck");
    EXPECT_TRUE(app().steamdeck);
    EXPECT_EQ(app().fullscreen, 0);
    EXPECT_FALSE(window.full);
}

// ---- the state machine

// One row: the state the machine is put in, what surrounds it, and what one Esc leads to.
struct EscCase {
    const char* name;
    const char* state;
    int battle_phase;  // -1: no battle
    bool battle_kept;  // the battle sleeps behind the menu
    int in_battle, in_meta;
    const char* meta_screen;
    const char* after;  // the state after Esc (transitions of that frame included)
    int in_battle_after, in_meta_after;
    bool battle_active_after;
};

// GoogleTest prints a parameter through this operator when a row fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const EscCase& c) {
    return os << c.name;
}

// AppFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class EscTable : public AppFixture, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscTable, EscInEachState) {
    const EscCase& c = GetParam();
    o_main& o = start();
    frame();  // the main menu is up
    // Esc goes down now and is released in the frame that finds the state set up below.
    ScriptParse p = parse_input_script(std::to_string(engine->frame()) + " key escape\n");
    ASSERT_TRUE(p.ok());
    // The timing rests on two frames. The first takes the key press while the plain main menu is
    // still up, then the row's state is written, and the second frame sees the release in that
    // state. Setting the state before the first frame would let its own transitions run too early.
    engine->set_input_script(InputScript(std::move(p.events)));
    frame();
    FakeGame* g = c.battle_phase >= 0 ? add_battle(c.battle_phase) : nullptr;
    // A kept battle is one put to sleep, not one with a mark of its own, so deactivating it is all
    // that is needed to match what the menu does when it opens over a battle.
    if (g && c.battle_kept) scene().deactivate(*g);
    // The "meta" state expects its hub to exist, and writing the state directly skips the
    // transition that builds it, so the hub is made by hand.
    if (std::string(c.state) == "meta") o.meta_menu = links.create_meta_menu(scene());
    app().paused = c.state;
    app().meta_screen = c.meta_screen;
    o.paused_in_battle() = c.in_battle;
    o.paused_in_meta = c.in_meta;
    links.calls.clear();

    frame();

    EXPECT_EQ(app().paused, c.after);
    EXPECT_EQ(o.paused_in_battle(), c.in_battle_after);
    EXPECT_EQ(o.paused_in_meta, c.in_meta_after);
    // Rows without a battle (phase -1) carry false in the last column only to fill it; it is
    // compared just for rows that made one.
    if (g) {
        EXPECT_EQ(g->active, c.battle_active_after);
    }
    EXPECT_FALSE(engine->ending());
}

// In a running battle only phases 0 and 5 let Esc open the menu; the other phases listed leave
// everything as it was. Phase does not matter for going back: the kept battle of phase 2 is
// resumed although Esc would be ignored in it while running, and in_battle stays 1 afterwards. The
// remembered screen works the other way: leaving "Shop" sets in_meta to 1, coming back clears it,
// and "Results" is never remembered.
INSTANTIATE_TEST_SUITE_P(
    States, EscTable,
    ::testing::Values(
        // name, state, phase, kept, in_battle, in_meta, screen, after, in_b, in_m, active
        EscCase{"BattlePlayerTurnOpensMenu", "not_paused", 0, false, 0, 0, "Hand", "paused", 1, 0,
                false},
        EscCase{"BattleDeploymentOpensMenu", "not_paused", 5, false, 0, 0, "Hand", "paused", 1, 0,
                false},
        EscCase{"BattleUnitsActingIgnoresEsc", "not_paused", 1, false, 0, 0, "Hand", "not_paused",
                0, 0, true},
        EscCase{"BattleEnemiesActingIgnoresEsc", "not_paused", 2, false, 0, 0, "Hand", "not_paused",
                0, 0, true},
        EscCase{"BattleConvoyActingIgnoresEsc", "not_paused", 3, false, 0, 0, "Hand", "not_paused",
                0, 0, true},
        EscCase{"BattleEnemyDeployIgnoresEsc", "not_paused", 4, false, 0, 0, "Hand", "not_paused",
                0, 0, true},
        EscCase{"BattleBannerIgnoresEsc", "not_paused", 6, false, 0, 0, "Hand", "not_paused", 0, 0,
                true},
        EscCase{"BattleBuildUpIgnoresEsc", "not_paused", 8, false, 0, 0, "Hand", "not_paused", 0, 0,
                true},
        EscCase{"MenuOverKeptBattleResumesIt", "paused", 2, true, 1, 0, "Hand", "not_paused", 1, 0,
                true},
        EscCase{"MenuWithNothingRemembered", "paused", -1, false, 0, 0, "Hand", "paused", 0, 0,
                false},
        EscCase{"MenuBackToRememberedScreen", "paused", -1, false, 0, 1, "Map", "meta", 0, 0,
                false},
        EscCase{"ScreenOpensMenuRemembering", "meta", -1, false, 0, 0, "Shop", "paused", 0, 1,
                false},
        EscCase{"ResultsOpensMenuForgetting", "meta", -1, false, 0, 0, "Results", "paused", 0, 0,
                false},
        EscCase{"QuestListBackToMenu", "quests", -1, false, 0, 0, "Hand", "paused", 0, 0, false},
        EscCase{"KorvapediaBackToMenu", "korvapedia", -1, false, 0, 0, "Hand", "paused", 0, 0,
                false},
        EscCase{"NewRunHubIsBuiltWhateverEsc", "to_new_meta", -1, false, 0, 0, "New", "meta", 0, 0,
                false},
        EscCase{"PausingBuildsMenuWhateverEsc", "pausing", -1, false, 0, 0, "Hand", "paused", 0, 0,
                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppFixture, EscOnTheThanksScreenEndsTheProgram) {
    start();
    frame();
    app().paused = "promiser";
    frames(3);
    EXPECT_FALSE(engine->ending());
    press("escape");
    if (app().mobile) {
        // Phones start the program again: everything of this run is gone.
        EXPECT_FALSE(engine->ending());
        // The object is looked up again rather than through a reference kept from start(), since
        // on a phone it no longer exists at this point.
        EXPECT_EQ(main_object(scene()), nullptr);
    } else {
        EXPECT_TRUE(engine->ending());
    }
}

TEST_F(AppFixture, EscRightAfterStartUpDoesNothing) {
    start();
    frame();
    links.calls.clear();
    press("escape");
    EXPECT_EQ(app().paused, "paused");
    // front() is reached only when the check fails, which means the list is not empty; the
    // streamed message is not evaluated on success.
    EXPECT_TRUE(links.calls.empty()) << links.calls.front();
}

// Transitions without any key: the transient states are performed once, the others stay.
struct Transition {
    // hub_built asks for a new hub, hub_rebuilt for the extra call made when returning to one.
    // "to_meta" does both, while "to_new_meta" only builds, as a new run has nothing to return to.
    const char* from;
    const char* to;
    bool hub_built, hub_rebuilt;
};

class TransitionTable : public AppFixture, public ::testing::WithParamInterface<Transition> {};

TEST_P(TransitionTable, ATransientStateIsPerformedInOneUpdate) {
    const Transition& t = GetParam();
    o_main& o = start();
    frame();
    app().paused = t.from;
    links.calls.clear();
    frame();
    EXPECT_EQ(app().paused, t.to);
    // The counts are compared with 1 and not just with "some", so a transition performed twice
    // within the update fails as well.
    EXPECT_EQ(links.count("create_meta_menu"), t.hub_built ? 1 : 0);
    EXPECT_EQ(links.count("meta_rebuild_on_return"), t.hub_rebuilt ? 1 : 0);
    if (t.hub_built) {
        EXPECT_NE(scene().find(o.meta_menu), nullptr);
        EXPECT_TRUE(scene().any<FakeHub>());
        EXPECT_FALSE(scene().any<o_main_menu_title>());  // the main menu sleeps
        EXPECT_TRUE(o.menu_view);
    }
    // A second frame catches a state that would be performed again or would pass on to another
    // one, which a single frame could not show.
    frame();
    EXPECT_EQ(app().paused, t.to);  // and stays
}

INSTANTIATE_TEST_SUITE_P(States, TransitionTable,
                         ::testing::Values(Transition{"pausing", "paused", false, false},
                                           Transition{"to_meta", "meta", true, true},
                                           Transition{"to_new_meta", "meta", true, false},
                                           Transition{"paused", "paused", false, false},
                                           Transition{"meta", "meta", false, false},
                                           Transition{"quests", "quests", false, false},
                                           Transition{"korvapedia", "korvapedia", false, false},
                                           Transition{"promiser", "promiser", false, false},
                                           Transition{"not_paused", "not_paused", false, false}));

TEST_F(AppFixture, HubIsRebuiltNotDuplicated) {
    start();
    frame();
    app().paused = "to_meta";
    frame();
    // The hub of the first "to_meta" still exists here, so this second request tells replacing it
    // from putting another one beside it.
    app().paused = "to_meta";
    frame();
    EXPECT_EQ(scene().count<FakeHub>(), 1);
    app().paused = "pausing";
    frame();
    EXPECT_EQ(scene().count<FakeHub>(), 0);
    // The call list has not been cleared since start(), so the "pausing" of the first frame counts
    // too: one call from there and one from the frame just stepped.
    EXPECT_EQ(links.count("destroy_quests_menu"), 2);  // first frame and this one
    EXPECT_EQ(links.count("destroy_korvapedia_menu"), 2);
}

TEST_F(AppFixture, MenuOverBattleKeepsItAndEscResumesWhereItWas) {
    o_main& o = start();
    frame();
    FakeGame* g = add_battle(0);
    o.game_unpause();
    EXPECT_EQ(app().paused, "not_paused");
    EXPECT_FALSE(o.menu_view);
    EXPECT_FALSE(scene().any<o_main_menu_title>());  // the menu layer sleeps in battle
    // The phase is changed after the battle began, so the checks below show that both it and the
    // sleeping instance survive the trip through the menu, with nothing reset on the way back.
    g->phase = 5;
    press("escape");
    ASSERT_EQ(app().paused, "paused");
    EXPECT_FALSE(g->active);
    EXPECT_EQ(g->phase, 5);
    EXPECT_EQ(links.battle(scene()), nullptr);  // a kept battle does not count as existing
    press("escape");
    EXPECT_EQ(app().paused, "not_paused");
    EXPECT_TRUE(g->active);
    EXPECT_EQ(g->phase, 5);
}

TEST_F(AppFixture, GameUnpauseCrossfadesAndKeepsThePanelAsleep) {
    o_main& o = start();
    frame();
    add_battle(0);
    // The menu's first frame started a 100 ms fade of the battle music; 200 ms put the clock past
    // its end, so the crossfade below starts from a true 0.
    now_ms += 200;
    EXPECT_DOUBLE_EQ(gain(AudioGroup::BattleMusic), 0);  // faded out by the menu
    o.game_unpause();
    EXPECT_EQ(scene().find(o.cheats), nullptr);
    EXPECT_NE(scene().find(o.game_menu_button), nullptr);
    EXPECT_EQ(links.count("gui_resize_battle"), 1);
    now_ms += 100;
    EXPECT_DOUBLE_EQ(gain(AudioGroup::MenuMusic), 0);
    // The two halves of the crossfade differ in length. After 100 ms the menu music is already
    // silent while the battle music is still on its way up; it reaches 0.25 at 1500 ms, which is
    // the 100 here plus the 1400 below.
    EXPECT_LT(gain(AudioGroup::BattleMusic), 0.25);
    now_ms += 1400;
    EXPECT_DOUBLE_EQ(gain(AudioGroup::BattleMusic), 0.25);
    EXPECT_TRUE(audio->is_playing(o.music_menu));  // the theme plays on, silent
}

TEST_F(AppFixture, KillGameDropsTheKeptBattleAndRebuildsTheMenu) {
    o_main& o = start();
    frame();
    FakeGame* g = add_battle(0);
    // The flag and the sleeping instance are set together by hand, as they are after Esc has
    // opened the menu over a battle.
    o.paused_in_battle() = 1;
    scene().deactivate(*g);
    const double battle_gain = gain(AudioGroup::BattleMusic);
    links.calls.clear();
    o.kill_o_game();
    EXPECT_EQ(app().paused, "paused");
    EXPECT_EQ(o.paused_in_battle(), 0);
    EXPECT_EQ(scene().find_any(g->id()), nullptr);
    // The battle goes first, then the old buttons, then the new ones are made. The flag is already
    // cleared by the end of the call, so a menu rebuilt here offers no battle to resume.
    EXPECT_THAT(links.calls, ElementsAre("destroy_battle", "main_menu_destroy_buttons",
                                         "main_menu_create_buttons"));
    EXPECT_EQ(scene().count<o_main_menu_title>(), 1);
    EXPECT_EQ(scene().find(o.game_menu_button), nullptr);
    EXPECT_EQ(gain(AudioGroup::BattleMusic), battle_gain);  // no gain changes
    press("escape");
    EXPECT_EQ(app().paused, "paused");  // nothing to go back to
}

// The real battle controller behind the menu: found while active, kept while asleep, dropped
// by kill_o_game.
class RealBattleLinks : public RecordingLinks {
  public:
    // The qualified names call the ShellLinks versions directly. They pass over what
    // RecordingLinks does with its fake battle, and being qualified they are not dispatched back
    // to these overrides, which would recurse without end.
    Instance* battle(Scene& scene) override { return ShellLinks::battle(scene); }
    int battle_phase(const Instance& g) override { return ShellLinks::battle_phase(g); }
    void destroy_battle(Scene& scene) override { ShellLinks::destroy_battle(scene); }
};

TEST_F(AppFixture, RealControllerIsKeptBehindTheMenuAndDropped) {
    RealBattleLinks real;
    // Installed before start(), so that start-up and every later frame go through the same links.
    set_shell_links(&real);
    o_main& o = start();
    frame();
    o.game_unpause();
    o_game* g = scene().create<o_game>("GUI_1", 0, 0);
    // The same running battle is tried in two phases: 1 refuses Esc and 0 accepts it. The refusal
    // thus comes from the controller's own game_phase as read through battle_phase().
    g->st.game_phase = 1;
    press("escape");
    EXPECT_EQ(app().paused, "not_paused");  // units acting
    g->st.game_phase = 0;
    press("escape");
    ASSERT_EQ(app().paused, "paused");
    EXPECT_EQ(o.paused_in_battle(), 1);
    EXPECT_FALSE(g->active);
    EXPECT_EQ(real.battle(scene()), nullptr);
    // Taken before the battle is dropped, so the lookup after it needs no access through g.
    const InstanceId id = g->id();
    o.kill_o_game();
    EXPECT_EQ(scene().find_any(id), nullptr);
    EXPECT_EQ(o.paused_in_battle(), 0);
    EXPECT_EQ(app().paused, "paused");
    // real is a local that ends with this test, while the links pointer outlives it. Without this
    // line the fixture's clean-up would run with a pointer to a destroyed object.
    set_shell_links(&links);
}

// ---- GUI scale, aspect and the menu area

struct ScaleCase {
    double width, scale, left_desktop;
};

class ScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTable, StepsAtEachThreshold) {
    const ScaleCase& c = GetParam();
    EXPECT_DOUBLE_EQ(gui_scale_for_width(c.width), c.scale);
    // On a desktop the left part grows by half of what the whole grows: 1.25 gives 1.125, 1.5
    // gives 1.25 and 2 gives 1.5. With the second argument true it takes the full scale.
    EXPECT_DOUBLE_EQ(gui_scale_left_for(c.scale, false), c.left_desktop);
    EXPECT_DOUBLE_EQ(gui_scale_left_for(c.scale, true), c.scale);
}

// Each limit belongs to the lower step, which is why the rows come in pairs: 1500 still gives 1
// and 1501 gives 1.25, and likewise at 2200 and 3000.
INSTANTIATE_TEST_SUITE_P(Widths, ScaleTable,
                         ::testing::Values(ScaleCase{1280, 1, 1}, ScaleCase{1500, 1, 1},
                                           ScaleCase{1501, 1.25, 1.125},
                                           ScaleCase{2200, 1.25, 1.125}, ScaleCase{2201, 1.5, 1.25},
                                           ScaleCase{3000, 1.5, 1.25}, ScaleCase{3001, 2, 1.5}));

TEST(AspectClamp, ShrinksTheSideThatIsTooLong) {
    struct Case {
        double w, h, cw, ch;
        int menu_h;
    };
    // The ratio is held between 32/21 and 32/17. 2560x1080 is too wide at 2.37, so its width falls
    // to about 2032.9; 1280x1024 is too tall at 1.25, so its height falls to 840. The others pass
    // unchanged. The menu is 1080 high for the wide ratios and 1200 for the rest: 1600x950, at
    // 1.68, still gets 1200, while 1920x1080, at 1.78, gets 1080.
    for (const Case& c :
         {Case{1280, 800, 1280, 800, 1200}, Case{1920, 1080, 1920, 1080, 1080},
          Case{2560, 1080, 1080 * 32.0 / 17.0, 1080, 1080},
          Case{1280, 1024, 1280, 1280 * 21.0 / 32.0, 1200}, Case{1600, 950, 1600, 950, 1200}}) {
        const ClampedSize s = aspect_clamp(c.w, c.h);
        EXPECT_NEAR(s.w, c.cw, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(s.h, c.ch, 1e-9) << c.w << "x" << c.h;
        EXPECT_EQ(menu_height_for_ratio(s.ratio), c.menu_h) << c.w << "x" << c.h;
    }
    // No size, no aspect: nothing divides by zero.
    EXPECT_EQ(aspect_clamp(0, 0).ratio, 0);
    EXPECT_EQ(aspect_clamp(1280, 0).w, 1280);
}

TEST_F(AppFixture, GuiScaleFollowsTheWindowEveryFrame) {
    o_main& o = start();
    frame();
    EXPECT_DOUBLE_EQ(o.gui_scale, 1);
    window.w = 2400;
    window.h = 1350;
    frame();
    EXPECT_DOUBLE_EQ(o.cur_width, 2400);
    // The first frame computes the scale from the old width of 1280 and only then reads 2400, so
    // the scale lags by one frame. The next one finds 2400 above the limit of 2200 and gives 1.5.
    EXPECT_DOUBLE_EQ(o.gui_scale, 1);  // the scale is taken before the window is read
    frame();
    EXPECT_DOUBLE_EQ(o.gui_scale, 1.5);
    const double left = app().mobile ? 1.5 : 1.25;
    EXPECT_DOUBLE_EQ(o.gui_scale_left, left);
    EXPECT_DOUBLE_EQ(globals().gui_scale_left, left);  // what the battle reads
    EXPECT_EQ(globals().cur_width, 2400);
    EXPECT_EQ(o.cur_height_menu, 1080);
}

// ---- window tracking

TEST_F(AppFixture, WindowedResizeIsLaidOutSavedAndRegained) {
    o_main& o = start();
    frame();
    // Drops the calls of start-up and of the first menu, so the counts below belong to the resize
    // alone.
    links.calls.clear();
    window.w = 1600;
    window.h = 1000;
    frame();
    EXPECT_EQ(app().windowed_width, 1600);
    EXPECT_EQ(app().windowed_height, 1000);
    EXPECT_DOUBLE_EQ(o.cur_width, 1600);
    EXPECT_DOUBLE_EQ(o.cur_height, 1000);
    EXPECT_EQ(o.cur_height_menu, 1200);
    EXPECT_EQ(links.count("save_screen_settings"), 1);
    EXPECT_EQ(links.count("menu_align"), 2);  // by the layout and by the tracking, as paused
    frame();
    EXPECT_EQ(links.count("save_screen_settings"), 1);  // nothing changed since
}

TEST_F(AppFixture, TooTallWindowIsClampedOnce) {
    o_main& o = start();
    frame();
    links.calls.clear();
    window.w = 1280;
    window.h = 1024;
    frames(3);
    EXPECT_DOUBLE_EQ(o.cur_width, 1280);
    EXPECT_DOUBLE_EQ(o.cur_height, 840);
    // The window itself is shrunk to 1280 * 21 / 32 = 840, not just the layout. The next frames
    // then find a size that fits, which is why three frames lead to a single save.
    EXPECT_EQ(window.h, 840);
    EXPECT_EQ(links.count("save_screen_settings"), 1);
}

TEST_F(AppFixture, MinimisedWindowSilencesEverythingUntilRestored) {
    o_main& o = start();
    frame();
    // Lets the 1500 ms fade of the menu music end first, so the gains start from settled values
    // before the window is minimised.
    now_ms += 2000;
    window.minimised = true;
    frame();
    now_ms += 100;
    for (int g = 0; g < kAudioGroupCount; ++g)
        EXPECT_DOUBLE_EQ(gain(static_cast<AudioGroup>(g)), 0) << g;
    // While minimised, old_cur_width is 0 but cur_width keeps its last real size. Taking over a
    // size of nothing would lay out the menu for an empty window.
    EXPECT_EQ(o.old_cur_width, 0);
    EXPECT_DOUBLE_EQ(o.cur_width, 1280);  // no re-layout
    window.minimised = false;
    frame();
    now_ms += 100;
    EXPECT_DOUBLE_EQ(gain(AudioGroup::MenuMusic), 0.25);
    EXPECT_DOUBLE_EQ(gain(AudioGroup::BattleMusic), 0);  // not in battle
    EXPECT_DOUBLE_EQ(gain(AudioGroup::Effects1), 0.75);
    EXPECT_DOUBLE_EQ(o.old_cur_width, 1280);
}

TEST_F(AppFixture, FullscreenSwitchSettlesForTenFrames) {
    o_main& o = start();
    frame();
    links.calls.clear();
    window.px = 300;
    window.py = 200;
    frame();  // a move is saved at once
    EXPECT_EQ(app().windowed_x, 300);
    EXPECT_EQ(links.count("save_screen_settings"), 1);
    links.calls.clear();
    app().fullscreen = 1;
    frame();
    EXPECT_TRUE(window.full);
    EXPECT_EQ(window.centred, 1);
    // fscd counts the frames since the switch. It is 1 after this frame, nine more follow without
    // a save or a new layout, and the eleventh sets it back to 0 and takes over the new size.
    EXPECT_EQ(o.fscd, 1);
    // The windowed position must stay the one from before the switch, since it is what the window
    // goes back to at the end of this test.
    EXPECT_EQ(app().windowed_x, 300);
    frames(9);
    EXPECT_EQ(links.count("save_screen_settings"), 0);  // the sizes on the way are not kept
    EXPECT_DOUBLE_EQ(o.cur_width, 1280);
    frame();
    EXPECT_EQ(o.fscd, 0);
    EXPECT_DOUBLE_EQ(o.cur_width, 1920);
    EXPECT_EQ(links.count("save_screen_settings"), 1);
    // Back to the window it was.
    app().fullscreen = 0;
    // Eleven frames again: the one that switches, the nine of waiting and the one that takes over
    // the size.
    frames(11);
    EXPECT_FALSE(window.full);
    EXPECT_EQ(window.w, 1280);
    EXPECT_EQ(window.px, 300);
    EXPECT_DOUBLE_EQ(o.cur_width, 1280);
}

TEST_F(AppFixture, ClampedFullscreenIsNotLaidOutEveryFrame) {
    window.display_w = 2560;  // an ultrawide display: its aspect is clamped
    window.display_h = 1080;
    links.screen_full = 1;
    o_main& o = start();
    // Enough frames for the switch made at start-up to settle, so that its own save and layout
    // fall before the calls are cleared.
    frames(12);
    links.calls.clear();
    frames(30);
    EXPECT_EQ(links.count("save_screen_settings"), 0);
    EXPECT_EQ(links.count("menu_align"), 0);
    // The clamped width, about 2032.9, differs from the display's 2560 for good. A check that
    // compared the two directly would see a change in every frame, and so lay out and save each
    // time.
    EXPECT_NEAR(o.cur_width, 1080 * 32.0 / 17.0, 1e-9);
}

// ---- clocks and the all-details overlay

TEST_F(AppFixture, PulsesRepeatAndSnakeRollWraps) {
    o_main& o = start();
    frame();
    const double p1 = o.image_pulsation, p2 = o.image_pulsation2;
    // 100 frames are four rounds of the first pulse and one of the second, so both must be back at
    // the values noted above.
    frames(100);
    EXPECT_NEAR(o.image_pulsation, p1, 1e-6);   // every 25 frames
    EXPECT_NEAR(o.image_pulsation2, p2, 1e-6);  // every 100
    // Both start outside the pulse's range of 0.45 to 0.7, on the far side, so the first sample
    // replaces them. The 25 frames of the loop cover one whole round; the tolerance is there
    // because the samples need not hit the very peak.
    double lo = 1, hi = 0;
    for (int i = 0; i < 25; ++i) {
        frame();
        lo = std::min(lo, o.image_pulsation);
        hi = std::max(hi, o.image_pulsation);
    }
    EXPECT_NEAR(hi, 0.7, 0.02);
    EXPECT_NEAR(lo, 0.45, 0.02);
    EXPECT_GE(o.snake_roll, 0);
    EXPECT_LT(o.snake_roll, 160);
    // 126 frames have run by now: 1, then 100, then 25. At half a unit per frame that is 63. The
    // 320 frames that follow add 160, exactly one wrap, so the value must be 63 again.
    EXPECT_NEAR(o.snake_roll, std::fmod(126 * 0.5, 160), 1e-9);
    frames(320);
    EXPECT_NEAR(o.snake_roll, std::fmod(126 * 0.5, 160), 1e-6);
}

TEST_F(AppFixture, AllDetailsShowOnlyWithSomethingToShowAndInQuietPhases) {
    o_main& o = start();
    frame();
    // The script counts in absolute frames, so it is built from the engine's current frame on each
    // call: the button goes down in the next frame stepped and comes up n frames later. The ASSERT
    // leaves only this lambda, not the test.
    auto hold_middle = [&](int n) {
        const std::int64_t f = engine->frame();
        ScriptParse p = parse_input_script(std::to_string(f) + " press middle\n" +
                                           std::to_string(f + n) + " release middle\n");
        ASSERT_TRUE(p.ok());
        engine->set_input_script(InputScript(std::move(p.events)));
    };
    hold_middle(3);
    frame();
    EXPECT_FALSE(app().show_all_details);  // no card with feature icons
    // Steps past the release of the first hold, so the next script starts with the button up.
    frames(3);

    links.details = true;
    hold_middle(40);
    frame();
    EXPECT_TRUE(app().show_all_details);
    EXPECT_DOUBLE_EQ(o.all_details_curtain_alpha, 0.2);
    frames(30);
    EXPECT_DOUBLE_EQ(o.all_details_curtain_alpha, 0.8);  // eased, then snapped

    // The button is still held here, in frame 31 of 40, so the overlay vanishes because of phase 1
    // alone. Phase 10 brings it back with no new press.
    FakeGame* g = add_battle(1);
    frame();
    EXPECT_FALSE(app().show_all_details);  // units acting
    g->phase = 10;
    frame();
    EXPECT_TRUE(app().show_all_details);
    // The release falls in the eighth of these frames; the rest give the curtain time to fade to
    // exactly 0.
    frames(20);  // released
    EXPECT_FALSE(app().show_all_details);
    EXPECT_DOUBLE_EQ(o.all_details_curtain_alpha, 0);
}

// A store client that starts a few updates late and then stops answering altogether.
class LateStore : public OfflineStoreClient {
  public:
    // Starts with the third update and ends with the eighth, while the statistics follow from the
    // fifth. The two answers therefore turn true at different times and turn false together.
    bool store_is_initialised() const override { return updates >= 3 && updates < 8; }
    void store_update() override { ++updates; }
    bool store_stats_ready() const override { return updates >= 5 && updates < 8; }
    int updates = 0;
};

struct StoreCase {
    const char* name;
    // A function and not a finished client, because the table's values are made when the tests are
    // registered, before a fixture has run. The local client's save_path() must be asked for only
    // once the test's own save area is set.
    std::function<std::unique_ptr<StoreClient>()> make;
    const char* states;  // after start-up, then after each of eight frames
};

class StoreStates : public AppFixture, public ::testing::WithParamInterface<StoreCase> {};

// The store state as start-up and the frames leave it, for the store clients the game may
// run with: it rises 0, 1, 2 one step at a time, never falls, and the rules see the same.
TEST_P(StoreStates, RiseWithTheStoreClientAndNeverFall) {
    // Must come before start(), which makes the client; a factory set later would not be used for
    // this run.
    app_services().make_store = GetParam().make;
    start();
    std::string states;
    // Round 0 steps no frame and records what start-up alone left, so eight frames give nine
    // values.
    for (int f = 0; f <= 8; ++f) {
        if (f > 0) frame();
        EXPECT_EQ(services().steam_api(), steam_api()) << "frame " << f;
        states += (f ? " " : "") + std::to_string(steam_api());
    }
    EXPECT_EQ(states, GetParam().states);
}

// The "late" row fits one update at start-up and one per frame. The third update, in frame 2,
// raises the state to 1 and the fifth, in frame 4, to 2. The eighth, in frame 7, is where the
// client stops answering, and the state stays at 2.
INSTANTIATE_TEST_SUITE_P(
    Stores, StoreStates,
    ::testing::Values(
        StoreCase{"offline", [] { return std::make_unique<OfflineStoreClient>("english"); },
                  "0 0 0 0 0 0 0 0 0"},
        StoreCase{
            "local",
            [] { return std::make_unique<LocalStoreClient>(save_path(kStoreFileName), "english"); },
            "2 2 2 2 2 2 2 2 2"},
        StoreCase{"late", [] { return std::make_unique<LateStore>(); }, "0 0 1 1 2 2 2 2 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the local store client the rules' achievements reach its file in the save area.
TEST_F(AppFixture, AchievementsOfTheRulesReachTheLocalStore) {
    app_services().make_store = [] {
        return std::make_unique<LocalStoreClient>(save_path(kStoreFileName), "english");
    };
    start();
    frame();
    unlock_achievement("ach_win_battle");
    // A second client is opened on the same file while the first is still running, so the
    // achievement must already have been written and not just be held in memory.
    EXPECT_TRUE(LocalStoreClient(save_path(kStoreFileName), "english")
                    .achievement_is_unlocked("ach_win_battle"));
}

// ---- build variants

#ifdef KORVANE_DEV_BUILD
TEST_F(AppFixture, DeveloperBuildTogglesThePanelWithShiftF12) {
    o_main& o = start();
    frame();
    EXPECT_FALSE(app().public_build);
    EXPECT_EQ(app().tutorial_finished, 1);
    auto shift_f12 = [&] {
        const std::int64_t f = engine->frame();
        // Shift goes down in the same frame as F12 and comes up two frames later, so it is held
        // for both the press and the release of F12. The three frames stepped end with the
        // keyboard clear for the next call.
        ScriptParse p =
            parse_input_script(std::to_string(f) + " keydown shift\n" + std::to_string(f) +
                               " key f12\n" + std::to_string(f + 2) + " keyup shift\n");
        ASSERT_TRUE(p.ok()) << p.error;
        engine->set_input_script(InputScript(std::move(p.events)));
        frames(3);
    };
    shift_f12();
    EXPECT_EQ(o.cheats_active(), 1);
    EXPECT_NE(scene().find(o.cheats), nullptr);
    // The panel is open at this point, so F12 alone must not close it either.
    press("f12");  // without Shift: nothing
    EXPECT_EQ(o.cheats_active(), 1);
    shift_f12();
    EXPECT_EQ(o.cheats_active(), 0);
    EXPECT_EQ(scene().find(o.cheats), nullptr);
}
#else
// The same keys as in the developer build, with the panel left asleep. The flag and the instance
// are both checked, since either could change without the other.
TEST_F(AppFixture, PublicBuildIgnoresShiftF12) {
    o_main& o = start();
    frame();
    EXPECT_TRUE(app().public_build);
    const std::int64_t f = engine->frame();
    ScriptParse p = parse_input_script(std::to_string(f) + " keydown shift\n" + std::to_string(f) +
                                       " key f12\n");
    ASSERT_TRUE(p.ok());
    engine->set_input_script(InputScript(std::move(p.events)));
    frames(3);
    EXPECT_EQ(o.cheats_active(), 0);
    EXPECT_EQ(scene().find(o.cheats), nullptr);
}
#endif

#ifdef KORVANE_PHONE
TEST_F(AppFixture, PhoneBackKeyActsAsEscAndLongTapShowsDetails) {
    o_main& o = start();
    frame();
    EXPECT_TRUE(app().mobile);
    EXPECT_EQ(window.cursor, "");
    add_battle(0);
    o.game_unpause();
    // The back key takes the same way as Esc in both directions: it opens the menu over the
    // battle, then resumes the battle that was kept.
    press("back");
    EXPECT_EQ(app().paused, "paused");
    press("back");
    EXPECT_EQ(app().paused, "not_paused");

    links.details = true;
    const std::int64_t f = engine->frame();
    ScriptParse p = parse_input_script(std::to_string(f) + " press left\n" +
                                       std::to_string(f + 20) + " release left\n");
    ASSERT_TRUE(p.ok());
    engine->set_input_script(InputScript(std::move(p.events)));
    // These are frames f to f+11, twelve in all with the finger down; the thirteenth is the first
    // to count as a long tap. The last eight end with frame f+20, where the release clears both
    // the tap and the overlay.
    frames(12);
    EXPECT_EQ(o.long_tap_done, 0);  // 12 frames held show nothing
    frame();
    EXPECT_EQ(o.long_tap_done, 1);
    EXPECT_TRUE(app().show_all_details);
    frames(8);
    EXPECT_EQ(o.long_tap_done, 0);
    EXPECT_FALSE(app().show_all_details);
}
#endif

}  // namespace
}  // namespace kv::test
