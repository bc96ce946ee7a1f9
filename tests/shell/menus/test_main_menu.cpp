// The main menu as the player meets it: the application object over a fake window with the
// menu's links, the pointer driven by input scripts in window points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json_io.h"
#include "platform/log.h"
#include "platform/video/canvas.h"
#include "shell/app_test_support.h"
#include "shell/menus/button.h"
#include "shell/menus/main_menu.h"
#include "shell/menus/main_menu_links.h"
#include "shell/menus/promiser_screen.h"
#include "shell/rules_bridge.h"
#include "shell/saves/battle_save.h"
#include "shell/saves/global.h"
#include "shell/saves/katka.h"
#include "shell/saves/settings_file.h"
#include "shell/text/fonts_choice.h"

namespace kv::test {
namespace {

// The recording links with the real menu in place of the stand-in.
class MenuLinks : public RecordingLinks {
  public:
    // The derived class swaps only the menu calls. Links it leaves alone, such as save_settings,
    // stay with RecordingLinks, whose count() the tests read.
    InstanceId create_game_menu_button(Scene& scene) override {
        return create_game_menu_button_instance(scene);
    }
    void main_menu_create_buttons(Scene& scene) override {
        note("main_menu_create_buttons");
        // The kv:: qualifier is needed: inside this member the bare name would find the member
        // itself and call it without end. The note goes in first, so the call is on record even if
        // the real function then fails.
        kv::main_menu_create_buttons(scene);
    }
    void main_menu_destroy_buttons(Scene& scene) override {
        note("main_menu_destroy_buttons");
        kv::main_menu_destroy_buttons(scene);
    }
    void main_menu_buttons_sprites_and_align(Scene& scene) override {
        // The align calls are forwarded without a note, so they do not show up among the recorded
        // calls. Tests check their effect on the buttons instead.
        kv::main_menu_buttons_sprites_and_align(scene);
    }
    void main_menu_buttons_sprites_and_align_promiser(Scene& scene) override {
        kv::main_menu_buttons_sprites_and_align_promiser(scene);
    }
};

// Fixture for tests that need a running application. The hooks stand in for battles, campaigns and
// the community page and write what they were asked to do into calls, so a test can compare both
// the set of calls and their order.
class MainMenu : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Installed after the base set-up, so that these links are the ones in force when a test
        // starts the application. The hooks, the run and the global progress are program-wide
        // objects and are reset here because an earlier test may have changed them.
        set_shell_links(&menu_links);
        main_menu_hooks() = MainMenuHooks{};
        katka() = KatkaSave();
        global_progress() = GlobalSave();
        MainMenuHooks& h = main_menu_hooks();
        h.start_tutorial_battle = [this](Scene&) {
            calls.push_back("start_tutorial_battle");
            return true;
        };
        h.resume_saved_battle = [this](Scene&) { calls.push_back("resume_saved_battle"); };
        h.create_katka_with_hero = [this](int n) {
            calls.push_back("create_katka_with_hero " + std::to_string(n));
        };
        // The fixed answer "O" differs from the "I" of the tutorial campaign, so a test can see
        // from the create_campaign entry which path the start button took.
        h.choose_boss = [this] {
            calls.push_back("choose_boss");
            return std::string("O");
        };
        h.create_campaign = [this](const std::string& f, int act, int stages, int shops) {
            calls.push_back("create_campaign " + f + " " + std::to_string(act) + " " +
                            std::to_string(stages) + " " + std::to_string(shops));
        };
        h.open_community_page = [this] { calls.push_back("community"); };
    }
    void TearDown() override {
        // Runs after the test body has returned. Hooks set by a test may hold references to its
        // locals, which are gone by then, so they are dropped before the base class takes the
        // application down.
        main_menu_hooks() = MainMenuHooks{};
        AppFixture::TearDown();
    }

    // Start-up, then the program's state as a test wants it (start-up read the settings of a
    // first start), then the first frame, which builds the menu.
    o_main& open_menu(const std::function<void()>& state = {}) {
        o_main& om = start();
        // The state function runs between start-up and the first frame. An ASSERT that fails
        // inside it leaves only that function, and the test goes on with the menu being built.
        if (state) state();
        frame();
        EXPECT_TRUE(paused_is(app_states::paused));
        return om;
    }

    // Returns null when no button of that kind exists, and the last one found if there were
    // several. The pointer belongs to the scene, so look the button up again after a step that
    // rebuilds the menu, such as leaving for another screen.
    o_button* button(const std::string& kind) {
        o_button* found = nullptr;
        scene().each<o_button>([&](o_button& b) {
            if (b.button_func == kind) found = &b;
        });
        return found;
    }
    // Kinds in the order the scene visits the buttons, hidden ones included. The size therefore
    // tells whether the menu was built, not how much of it the player sees.
    std::vector<std::string> kinds() {
        std::vector<std::string> k;
        scene().each<o_button>([&](o_button& b) { k.push_back(b.button_func); });
        return k;
    }
    // False both for a hidden button and for one that does not exist. A test that must tell these
    // apart looks at button() or kinds() as well.
    bool shown(const std::string& kind) {
        o_button* b = button(kind);
        return b && b->visible;
    }

    // A menu-area point as a window point under the menu camera.
    Pt window_point(double mx, double my) {
        // Undoes the camera: subtract its corner, divide by its size, scale to the window. With a
        // camera at x 100 that is 200 wide and a window 400 wide, menu x 150 becomes (150 - 100) /
        // 200 * 400 = 100.
        const ViewState& vs = view_state();
        return {(mx - vs.world.x) / vs.world.w * vs.window_w,
                (my - vs.world.y) / vs.world.h * vs.window_h};
    }
    // The pointer goes to a menu-area point, the button is pressed and released a frame later,
    // and one more frame lets the application object carry out what the click asked for.
    void click_at(double mx, double my, const std::string& btn = "left") {
        const Pt p = window_point(mx, my);
        // Script lines carry absolute frame numbers, so they are counted from the engine's current
        // frame. Fixed numbers would already lie in the past on the second click of a test.
        const std::int64_t f = engine->frame();
        const std::string s = std::to_string(f) + " move " + std::to_string(p.x) + " " +
                              std::to_string(p.y) + "\n" + std::to_string(f + 1) + " press " + btn +
                              "\n" + std::to_string(f + 2) + " release " + btn + "\n";
        ScriptParse parsed = parse_input_script(s);
        // ASSERT returns from this helper only, not from the test that called it. The test then
        // carries on without the click, so the first failure reported is the one to read.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        engine->set_input_script(InputScript(std::move(parsed.events)));
        // Four frames cover the move, the press, the release and the one after, in which a change
        // of state asked for by the click takes effect. With fewer, tests would look at the state
        // too early.
        frames(4);
    }
    // dx shifts the click sideways from the button's centre, which matters for the volume buttons,
    // where the two halves do opposite things. The position is taken whether or not the button is
    // visible.
    void click(const std::string& kind, double dx = 0, const std::string& btn = "left") {
        o_button* b = button(kind);
        ASSERT_NE(b, nullptr) << kind;
        click_at(b->x + dx, b->y, btn);
    }

    MenuLinks menu_links;
    std::vector<std::string> calls;
};

TEST(MainMenuLayout, KindsAndSlotsPerDevice) {
    using D = MenuDevice;
    // The order is compared too, not just the set. The handheld list is the desktop one without F,
    // 14 kinds instead of 15, and the phone list also lacks DC, which leaves 13.
    EXPECT_EQ(main_menu_kinds(D::desktop),
              (std::vector<std::string>{"L", "S", "M", "Q", "D", "DC", "U", "Z", "A", "A1", "A2",
                                        "F", "T", "SPD", "LOC"}));
    EXPECT_EQ(main_menu_kinds(D::handheld),
              (std::vector<std::string>{"L", "S", "M", "Q", "D", "DC", "U", "Z", "A", "A1", "A2",
                                        "T", "SPD", "LOC"}));
    EXPECT_EQ(main_menu_kinds(D::phone),
              (std::vector<std::string>{"L", "S", "M", "Q", "D", "U", "Z", "A", "A1", "A2", "T",
                                        "SPD", "LOC"}));
    struct Case {
        const char* kind;
        D device;
        bool right;
        int row;
    };
    // Rows count from 0 separately on each side. Without F the handheld's right column closes up
    // by one, so D goes from row 1 to 0 and U from 8 to 7. On the phone T, Z and U move to the
    // left side, in rows 1 to 3 after Q.
    const Case cases[] = {
        {"F", D::desktop, true, 0},   {"D", D::desktop, true, 1},    {"S", D::desktop, true, 2},
        {"M", D::desktop, true, 3},   {"LOC", D::desktop, true, 4},  {"T", D::desktop, true, 5},
        {"SPD", D::desktop, true, 6}, {"Z", D::desktop, true, 7},    {"U", D::desktop, true, 8},
        {"Q", D::desktop, false, 0},  {"DC", D::desktop, false, 1},  {"D", D::handheld, true, 0},
        {"U", D::handheld, true, 7},  {"DC", D::handheld, false, 1}, {"T", D::phone, false, 1},
        {"Z", D::phone, false, 2},    {"U", D::phone, false, 3},     {"SPD", D::phone, true, 4},
        {"Q", D::phone, false, 0},
    };
    for (const Case& c : cases) {
        const auto slot = main_menu_slot(c.kind, c.device);
        // The slot is optional and is dereferenced below, so an empty one has to end the test
        // here.
        ASSERT_TRUE(slot) << c.kind;
        EXPECT_EQ(slot->right, c.right) << c.kind << " " << static_cast<int>(c.device);
        EXPECT_EQ(slot->row, c.row) << c.kind << " " << static_cast<int>(c.device);
    }
    // A kind the device does not offer has no slot. L has none either, although each device lists
    // it: it stands in the middle of the menu and not in a side column, as the first-start test
    // checks.
    EXPECT_FALSE(main_menu_slot("F", D::handheld));
    EXPECT_FALSE(main_menu_slot("F", D::phone));
    EXPECT_FALSE(main_menu_slot("DC", D::phone));
    EXPECT_FALSE(main_menu_slot("L", D::desktop));
}

TEST(MainMenuLayout, VolumeIconsChangeStrictlyAboveTheThresholds) {
    // Each threshold is tested on the value itself and just above it: 0.2 still gives frame 9 and
    // 0.21 gives 10. The sound icons follow the same steps five frames later, so a sound volume of
    // 0.21 gives 15.
    const std::pair<double, int> music[] = {{0, 9},     {0.2, 9},  {0.21, 10}, {0.4, 10},
                                            {0.41, 11}, {0.6, 11}, {0.61, 12}, {0.8, 12},
                                            {0.81, 13}, {1, 13}};
    for (auto [v, f] : music) {
        EXPECT_EQ(music_volume_frame(v), f) << v;
        EXPECT_EQ(sound_volume_frame(v), f + 5) << v;
    }
}

TEST_F(MainMenu, FirstStartOffersTheTutorialAndHidesWhatNeedsProgress) {
    open_menu();
    const std::vector<std::string> k = kinds();
    // All 15 desktop buttons are created even on a first start. What the player may not use yet is
    // hidden, not left out, so later changes only have to switch visibility.
    EXPECT_EQ(k.size(), 15u);
    EXPECT_EQ(button("L")->hint_text, "Start");
    for (const char* hidden : {"A", "A1", "A2", "U", "Z", "SPD"}) EXPECT_FALSE(shown(hidden));
    for (const char* on : {"L", "S", "M", "Q", "D", "DC", "F", "T", "LOC"}) EXPECT_TRUE(shown(on));
    EXPECT_EQ(button("T")->inactive, 0);
    EXPECT_EQ(button("T")->hint_text, "Tutorial");

    // Placed from the bottom right: the fullscreen button in the corner, the rest above it.
    const o_main* om = main_object();
    // The corner button's centre is 70 above the bottom edge and 90 in from the right, and rows
    // are 105 apart. With a menu 1080 high and no offset, F is at y 1010 and U, in row 8, at 1010
    // - 840 = 170.
    const double bottom = app().main_y_offset + om->cur_height_menu - 70;
    EXPECT_DOUBLE_EQ(button("F")->x, om->cur_width_menu - 90);
    EXPECT_DOUBLE_EQ(button("F")->y, bottom);
    EXPECT_DOUBLE_EQ(button("U")->y, bottom - 8 * 105);
    EXPECT_DOUBLE_EQ(button("Q")->x, 90);
    EXPECT_DOUBLE_EQ(button("L")->x, om->cur_width_menu / 2.0);
    EXPECT_DOUBLE_EQ(button("L")->image_xscale, 1);
    EXPECT_EQ(button("LOC")->image_index_bg, button_frame::flag_0 + lang_english);

    // With nothing started, the start button starts the tutorial.
    click("L");
    EXPECT_TRUE(paused_is(app_states::not_paused));
    EXPECT_EQ(app().battle_on, 1);
    EXPECT_EQ(app().tutorial_started, 1);
    EXPECT_EQ(katka().mission_id_to, 0);
    // The campaign is created before the battle starts, and the order of the entries checks that.
    // The numbers after the faction are act 1, 10 stages and 3 shops.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"create_campaign I 1 10 3", "start_tutorial_battle"}));
    EXPECT_GE(menu_links.count("save_settings"), 1);
}

TEST_F(MainMenu, AfterTheTutorialTheStartButtonMakesANewRun) {
    open_menu([&] {
        app().tutorial_finished = 1;
        katka().hero_active = 4;
    });
    click("L");
    // The chosen hero is passed on first, then the boss is asked for, and its answer "O" reaches
    // both the create_campaign call and campaign_faction below.
    EXPECT_EQ(calls, (std::vector<std::string>{"create_katka_with_hero 4", "choose_boss",
                                               "create_campaign O 1 10 3"}));
    EXPECT_EQ(katka().campaign_faction, "O");
    EXPECT_EQ(katka().campaign_diffic, 1);
    EXPECT_EQ(app().meta_screen, "New");
    EXPECT_TRUE(paused_is(app_states::meta));
    EXPECT_EQ(app().battle_on, 0);
    // The run counts as saved only once the new-run screen starts it.
    EXPECT_EQ(shared_values().katka_save_exists, 0);
}

TEST_F(MainMenu, ASavedRunIsResumedAndLocksTheTutorial) {
    open_menu([&] {
        app().tutorial_finished = 1;
        shared_values().katka_save_exists = 1;
        // The flag alone is not enough for a resume: the click reads the run file, so a readable
        // one must be there.
        ASSERT_TRUE(save_katka_file(game_save_path(katka_file_name), KatkaSave()));
    });
    EXPECT_EQ(button("L")->hint_text, "Continue");
    EXPECT_TRUE(shown("A"));
    frame();
    EXPECT_EQ(button("T")->inactive, 1);
    EXPECT_EQ(button("T")->hint_text, Text("finish_tutor"));
    // A click on the locked button must do nothing at all: the menu stays open and no hook is
    // called. Only then is the start button tried, so that its effect cannot be mixed up with this
    // one.
    click("T");
    EXPECT_TRUE(paused_is(app_states::paused));
    EXPECT_TRUE(calls.empty());

    click("L");
    EXPECT_TRUE(paused_is(app_states::meta));
    // With no battle under way the run comes back on the "Hand" screen, and no hook is involved.
    // With battle_on set, as in the next test, the battle is resumed instead.
    EXPECT_EQ(app().meta_screen, "Hand");
}

TEST_F(MainMenu, ARunSavedInsideABattleResumesTheBattle) {
    open_menu([&] {
        app().tutorial_finished = 1;
        shared_values().katka_save_exists = 1;
        app().battle_on = 1;
        ASSERT_TRUE(save_katka_file(game_save_path(katka_file_name), KatkaSave()));
    });
    click("L");
    EXPECT_TRUE(paused_is(app_states::not_paused));
    EXPECT_EQ(calls, (std::vector<std::string>{"resume_saved_battle"}));
}

// A settings file that cannot say whether a run and a battle are saved (emptied, cut short, its
// line lost) must not start the tutorial or a new run over them: the files are the truth, the
// first button resumes the battle and neither file is touched.
TEST_F(MainMenu, ADamagedSettingsFileDoesNotCostTheSavedRun) {
    // A file that cannot be read counts as empty here. The checks further down compare with
    // contents known to exist, so a file that was deleted would show up as a difference.
    const auto bytes_of = [](const std::string& p) { return read_file(p).value_or(""); };
    const auto put = [](const std::string& p, const std::string& b) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
    };
    SettingsFile full;
    full.katka_save_exists = 1;
    full.battle_on = 1;
    full.tutorial_finished = 1;
    const std::string settings = game_save_path("settings.sav");
    ASSERT_TRUE(save_settings_file(settings, full));
    const std::string whole = bytes_of(settings);
    const auto line_at = whole.find("katka_save_exists=");
    ASSERT_NE(line_at, std::string::npos);
    // Three kinds of damage: an empty file, one cut after 31 bytes, and one with only the
    // katka_save_exists line taken out. The last still has a valid battle_on, so it checks that a
    // single lost line is noticed.
    const std::string damaged[] = {
        "",
        whole.substr(0, 31),
        whole.substr(0, line_at) + whole.substr(whole.find('\n', line_at) + 1),
    };
    int n = 0;
    for (const std::string& text : damaged) {
        SCOPED_TRACE(n);
        // The framework sets the fixture up once per test, so from the second case on the body
        // closes the previous application and opens a new one itself. calls has to be emptied by
        // hand, because SetUp does not do it.
        if (n++ > 0) {
            TearDown();
            SetUp();
            calls.clear();
        }
        ASSERT_TRUE(save_katka_file(game_save_path(katka_file_name), KatkaSave()));
        // The battle file holds plain text and not a real battle. That is enough, since the resume
        // hook only records the call, and it makes any rewrite of the file easy to spot.
        put(game_save_path(battle_save_file_name), "the battle");
        put(settings, text);
        const std::string run_bytes = bytes_of(game_save_path(katka_file_name));
        // Drops what was logged so far, so that the text searched after open_menu comes from this
        // start-up and not from the previous case.
        log_take_recent();
        open_menu();
        EXPECT_NE(log_take_recent().find("settings.sav"), std::string::npos) << "not logged";
        EXPECT_EQ(button("L")->hint_text, "Continue");
        click("L");
        EXPECT_EQ(calls, (std::vector<std::string>{"resume_saved_battle"}));
        EXPECT_EQ(bytes_of(game_save_path(katka_file_name)), run_bytes);
        EXPECT_EQ(bytes_of(game_save_path(battle_save_file_name)), "the battle");
    }
}

// A saved run whose file cannot be read (here: a hero that does not exist) is no run: the
// file is kept aside, nothing is resumed and the menu offers a new run.
TEST_F(MainMenu, AnUnreadableSavedRunIsNotResumed) {
    open_menu([&] {
        app().tutorial_finished = 1;
        shared_values().katka_save_exists = 1;
        app().battle_on = 1;
        katka().hero_active = 3;
        // Writes a valid run first and then changes one field in the JSON, so the bad hero is the
        // only thing that can make the load fail.
        save_katka();
        std::optional<Json> j = json_read_file(game_save_path(katka_file_name));
        ASSERT_TRUE(j);
        (*j)["hero_active"] = 12;
        ASSERT_TRUE(json_write_file(game_save_path(katka_file_name), *j));
    });
    // The label still offers the run, because the menu goes by the flag. The bad file comes to
    // light only when the click tries to load it.
    EXPECT_EQ(button("L")->hint_text, "Continue");
    click("L");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(paused_is(app_states::paused));
    EXPECT_EQ(shared_values().katka_save_exists, 0);
    EXPECT_EQ(app().battle_on, 0);
    EXPECT_NE(button("L")->hint_text, "Continue");
    EXPECT_FALSE(file_exists(game_save_path(katka_file_name)));
}

// The settings say a run (and a battle) is saved, but the run file is gone, a folder or
// damaged: nothing resumes on a made-up run, it is logged, and the menu stops offering it.
TEST_F(MainMenu, ASavedRunWhoseFileIsNotThereIsNotResumed) {
    const std::string run = game_save_path(katka_file_name);
    // The three states of the run file: missing, a folder of that name, and JSON that breaks off.
    // Combined with and without a battle they make six cases, each on a freshly set up fixture.
    const std::function<void()> spoil[] = {
        [] {},
        [&] { std::filesystem::create_directories(run); },
        [&] { std::ofstream(run, std::ios::binary) << "{\"campaign\": ["; },
    };
    int n = 0;
    for (const bool in_battle : {true, false}) {
        for (const auto& make : spoil) {
            if (n++ > 0) {
                TearDown();
                SetUp();
                calls.clear();
            }
            open_menu([&] {
                app().tutorial_finished = 1;
                shared_values().katka_save_exists = 1;
                app().battle_on = in_battle ? 1 : 0;
                make();
            });
            // Emptied after the menu is open, so the message looked for below must come from the
            // click.
            log_take_recent();
            EXPECT_EQ(button("L")->hint_text, "Continue");
            click("L");
            EXPECT_TRUE(paused_is(app_states::paused));
            // The streamed front() is evaluated only when the check fails, which means calls then
            // has at least one entry to show.
            EXPECT_TRUE(calls.empty()) << calls.front();
            EXPECT_EQ(shared_values().katka_save_exists, 0);
            EXPECT_EQ(app().battle_on, 0);
            EXPECT_GE(menu_links.count("save_settings"), 1);
            EXPECT_NE(log_take_recent().find("the saved run is"), std::string::npos);
            EXPECT_NE(button("L")->hint_text, "Continue");
            EXPECT_FALSE(shown("A"));  // nothing to abandon either
        }
    }
}

TEST_F(MainMenu, VolumesStepByATenthAndStopAtTheEnds) {
    open_menu();
    // The object is const, yet its fields are assigned and show the new values after clicks. They
    // refer to the live settings and are not copies, so v stays current for the whole test.
    const SharedValues v = shared_values();
    v.music_volume = 0;
    // Setting a value directly does not touch the buttons, so they are brought up to date by hand
    // before the click.
    main_menu_buttons_sprites_and_align(scene());
    click("M", -10);  // the left half lowers
    EXPECT_DOUBLE_EQ(v.music_volume, 0);
    for (int i = 0; i < 3; ++i) click("M", 10);
    // Three steps of 0.1 may add up to 0.30000000000000004. EXPECT_DOUBLE_EQ accepts such a
    // rounding difference, where a plain comparison would fail. The icon is frame 10 because 0.3
    // lies above 0.2 and not above 0.4.
    EXPECT_DOUBLE_EQ(v.music_volume, 0.3);
    EXPECT_EQ(button("M")->image_index_fg, 10);
    now_ms += 1000;  // the 100 ms fade is over
    audio->update();
    EXPECT_NEAR(gain(AudioGroup::MenuMusic), 0.3, 1e-9);

    v.sound_volume = 1;
    main_menu_buttons_sprites_and_align(scene());
    click("S", 10);
    EXPECT_DOUBLE_EQ(v.sound_volume, 1);
    click("S", -10);
    EXPECT_DOUBLE_EQ(v.sound_volume, 0.9);
    EXPECT_NEAR(gain(AudioGroup::Effects1), 0.9, 1e-9);
    EXPECT_NEAR(gain(AudioGroup::Effects2), 0.9, 1e-9);
    // The last click was on the left half and the pointer is still there, so the hint shows the
    // minus sign.
    EXPECT_EQ(button("S")->hint_text2, " -");
    // A setting between the tenths (the first start's 0.75) moves by a tenth too.
    v.sound_volume = 0.75;
    click("S", 10);
    EXPECT_DOUBLE_EQ(v.sound_volume, 0.85);
    // Seven volume clicks were made by now, two of them against an end of the range.
    EXPECT_GE(menu_links.count("save_settings"), 6);
}

TEST_F(MainMenu, SpeedLanguageAndFontsStepAndWrap) {
    // One completed battle is what makes the speed and Z buttons appear. Both are hidden on a
    // first start.
    open_menu([&] { global_progress().battles_completed_total = 1; });
    ASSERT_TRUE(shown("SPD"));
    ASSERT_TRUE(shown("Z"));
    const SharedValues v = shared_values();
    // Starts on the highest speed, so a single click shows the wrap from 3 to 0. The language
    // below is put on its last entry for the same reason, and the right click then steps back from
    // 0 to the last.
    v.anim_speed_setting = 3;
    main_menu_buttons_sprites_and_align(scene());
    click("SPD");
    EXPECT_EQ(v.anim_speed_setting, 0);
    EXPECT_EQ(button("SPD")->image_index_fg, button_frame::speed_0);

    locale = locale_last();
    main_menu_buttons_sprites_and_align(scene());
    click("LOC");
    EXPECT_EQ(locale, 0);
    EXPECT_EQ(button("LOC")->image_index_bg, button_frame::flag_0);
    click("LOC", 0, "right");
    EXPECT_EQ(locale, locale_last());

    // A right click on any other button does nothing.
    const double music = v.music_volume;
    click("M", 10, "right");
    EXPECT_DOUBLE_EQ(v.music_volume, music);

    click("D");
    EXPECT_EQ(app().dyslexic, 1);
    EXPECT_EQ(program_fonts().choice(), font_choice(locale, true));
    // The language is a global that SetUp does not reset, and this test has left it on the last
    // one. Without this line the tests that follow would see other texts and flags.
    locale = lang_english;
}

TEST_F(MainMenu, FullscreenAndTheCommunityPage) {
    open_menu();
    // The starting mode is read and not assumed, so the test only requires that a click turns it
    // over.
    const int before = app().fullscreen;
    click("F");
    EXPECT_EQ(app().fullscreen, before ? 0 : 1);
    EXPECT_EQ(window.full, app().fullscreen != 0);  // the application object applied it
    click("DC");
    EXPECT_EQ(calls, (std::vector<std::string>{"community"}));
}

TEST_F(MainMenu, AbandoningTheTutorialDropsItWithoutResults) {
    o_main& om = open_menu([&] {
        shared_values().katka_save_exists = 1;
        app().tutorial_started = 1;
    });
    click("A");
    EXPECT_EQ(om.abort_pressed, 1);
    EXPECT_TRUE(shown("A1"));
    EXPECT_TRUE(shown("A2"));
    // While the question is open, A1 means yes and A2 means no, and the A button itself loses its
    // hint.
    EXPECT_TRUE(button("A")->hint_text.empty());
    click("A1");
    EXPECT_EQ(om.abort_pressed, 0);
    EXPECT_EQ(app().tutorial_started, 0);
    EXPECT_EQ(shared_values().katka_save_exists, 0);
    EXPECT_TRUE(paused_is(app_states::paused));
    EXPECT_FALSE(shown("A"));
    EXPECT_FALSE(shown("A1"));
}

TEST_F(MainMenu, AbandoningARunThatMadeProgressOpensTheResults) {
    int updates = 0;
    // The hook clears the saved run as part of its work, and the counter shows that it ran exactly
    // once. The earned experience of 40 is what makes this run worth a results screen.
    main_menu_hooks().quests_update_after_run = [&] {
        ++updates;
        shared_values().katka_save_exists = 0;
    };
    open_menu([&] {
        app().tutorial_finished = 1;
        shared_values().katka_save_exists = 1;
        katka().quests_this_katka_earned_xp = 40;
    });
    click("A");
    click("A1");
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(global_progress().game_over, 1);
    EXPECT_EQ(app().meta_screen, "Results");
    EXPECT_TRUE(paused_is(app_states::meta));
}

TEST_F(MainMenu, AbandoningARunWithoutProgressRebuildsTheMenu) {
    Quest q;
    // Equal counts mark a quest that did not move during this run, so the run ends without
    // results. Having a quest in the list also makes the U button visible.
    q.cur_num = q.prev_num = 2;
    open_menu([&] {
        app().tutorial_finished = 1;
        shared_values().katka_save_exists = 1;
        global_progress().quests = {q};
    });
    EXPECT_TRUE(shown("U"));
    click("A");
    click("A2");  // "no" only hides the confirmation
    EXPECT_FALSE(shown("A1"));
    EXPECT_EQ(shared_values().katka_save_exists, 1);
    click("A");
    click("A1");
    EXPECT_EQ(shared_values().katka_save_exists, 0);
    EXPECT_EQ(global_progress().game_over, 0);
    EXPECT_TRUE(paused_is(app_states::paused));
    EXPECT_FALSE(shown("A"));
}

TEST_F(MainMenu, AConfirmationLeftOpenAfterTheRunEndedHasNothingToAbandon) {
    int updates = 0;
    main_menu_hooks().quests_update_after_run = [&] { ++updates; };
    o_main& om = open_menu([&] {
        app().tutorial_finished = 1;
        shared_values().katka_save_exists = 1;
        katka().quests_this_katka_earned_xp = 40;
    });
    click("A");
    // The run ends elsewhere (a lost battle) while the confirmation stays open.
    shared_values().katka_save_exists = 0;
    main_menu_buttons_sprites_and_align(scene());
    EXPECT_FALSE(shown("A1"));
    frame();
    EXPECT_EQ(button("A1")->inactive, 1);
    // A hidden button stays in the scene, so the spot is clicked by its coordinates to check that
    // nothing reacts there. Earned experience is set, so an abandon that got through would show in
    // updates and game_over.
    click_at(om.cur_width_menu - 90 - 140, app().main_y_offset + 70);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(global_progress().game_over, 0);
}

TEST_F(MainMenu, QuitGoesThroughTheThanksScreen) {
    open_menu();
    click("Q");
    EXPECT_TRUE(paused_is(app_states::promiser));
    // The menu's own buttons are gone and only two were created anew. Q is the same kind as
    // before, but a click on it now ends the program instead of opening this screen.
    EXPECT_EQ(kinds(), (std::vector<std::string>{"Q", "DC"}));
    EXPECT_TRUE(scene().any<o_meta_promiser_screen>());
    const o_main* om = main_object();
    EXPECT_DOUBLE_EQ(button("Q")->x, om->cur_width_menu / 2.0);
    // With a menu 1080 high and no offset, Q is at 918 + 100 = 1018 and DC at 918 - 5 = 913, the
    // same distance of 105 as between rows of the main menu.
    EXPECT_DOUBLE_EQ(button("Q")->y, app().main_y_offset + 0.85 * om->cur_height_menu + 100);
    EXPECT_DOUBLE_EQ(button("DC")->y, app().main_y_offset + 0.85 * om->cur_height_menu - 5);
    EXPECT_FALSE(engine->ending());
    click("Q");
    EXPECT_TRUE(engine->ending());
}

TEST_F(MainMenu, EscOnTheThanksScreenEndsTheProgram) {
    open_menu();
    click("Q");
    ASSERT_TRUE(paused_is(app_states::promiser));
    press("escape");
    EXPECT_TRUE(engine->ending());
}

TEST_F(MainMenu, QuestsAndKorvapediaLeadToTheirScreensAndBack) {
    Quest q;
    q.cur_num = 1;
    std::vector<std::string> opened;
    main_menu_hooks().open_korvapedia = [&](Scene&) { opened.push_back("korvapedia"); };
    o_main& om = open_menu([&] {
        global_progress().battles_completed_total = 3;
        global_progress().quests = {q};
    });
    click("U");
    EXPECT_TRUE(paused_is(app_states::quests));
    EXPECT_TRUE(kinds().empty());
    // With no quest list yet, the menu button is what leads back.
    Instance* mb = scene().find(om.game_menu_button);
    ASSERT_NE(mb, nullptr);
    frame();
    EXPECT_TRUE(mb->visible);
    const ViewState& vs = view_state();
    const std::int64_t f = engine->frame();
    // The button sits on the GUI layer, which has its own size, so window_point with the menu
    // camera would miss it. Its point (38, 38) is scaled from GUI size to window size.
    ScriptParse p = parse_input_script(std::to_string(f) + " click " +
                                       std::to_string(38.0 / vs.gui_w * vs.window_w) + " " +
                                       std::to_string(38.0 / vs.gui_h * vs.window_h) + "\n");
    ASSERT_TRUE(p.ok()) << p.error;
    engine->set_input_script(InputScript(std::move(p.events)));
    frames(3);
    EXPECT_TRUE(paused_is(app_states::paused));
    // Coming back builds the whole menu again, all 15 kinds, so button pointers taken before the
    // trip are no longer of use.
    EXPECT_EQ(kinds().size(), 15u);

    click("Z");
    EXPECT_TRUE(paused_is(app_states::korvapedia));
    EXPECT_EQ(opened, (std::vector<std::string>{"korvapedia"}));
    press("escape");
    EXPECT_TRUE(paused_is(app_states::paused));
}

// Disc, ring and icon of each kind, hovered and not, in the state that shows it.
TEST_F(MainMenu, ButtonColoursFollowTheHover) {
    // The order must match state_names further down, which is indexed by the enum's value.
    enum class State { fresh, run_saved, confirming };
    struct Tints {
        Colour bg, frm, fg;
    };
    struct Case {
        const char* kind;
        State state;
        Tints hovered, resting;
    };
    const Colour dark{38, 38, 38}, mid{51, 51, 51}, grey{64, 64, 64}, line{128, 128, 128};
    const Colour gold{255, 225, 0}, pale{255, 240, 127}, rose{255, 127, 127};
    const Colour moss{32, 96, 32}, blue{0, 84, 166};
    const Tints settings_hovered{dark, gold, c_white}, settings_resting{mid, pale, c_white};
    const Tints greyed{grey, line, line};
    // Each row gives disc, ring and icon, first hovered and then resting. Greyed buttons have the
    // same tints in both, which checks that an inactive button does not react to the pointer.
    const Case cases[] = {
        {"L", State::fresh, {dark, gold, gold}, {mid, gold, c_white}},
        {"S", State::fresh, settings_hovered, settings_resting},
        {"M", State::fresh, settings_hovered, settings_resting},
        {"Q", State::fresh, settings_hovered, settings_resting},
        {"D", State::fresh, settings_hovered, settings_resting},
        {"U", State::fresh, settings_hovered, settings_resting},
        {"Z", State::fresh, settings_hovered, settings_resting},
        {"F", State::fresh, settings_hovered, settings_resting},
        {"SPD", State::fresh, settings_hovered, settings_resting},
        {"T", State::fresh, settings_hovered, settings_resting},
        {"T", State::run_saved, greyed, greyed},
        {"LOC", State::fresh, {c_white, gold, c_white}, {c_white, pale, c_white}},
        {"DC", State::fresh, {c_white, gold, blue}, {blue, pale, c_white}},
        {"A", State::run_saved, {c_red, rose, c_white}, {grey, rose, c_white}},
        {"A", State::confirming, greyed, greyed},
        {"A1", State::confirming, {c_red, rose, c_white}, {grey, rose, c_white}},
        {"A2", State::confirming, {c_lime, moss, c_white}, {grey, moss, c_white}},
    };
    Quest q;
    q.cur_num = 1;
    o_main& om = open_menu([&] {
        // A finished tutorial, a completed battle and a quest bring out the buttons a first start
        // hides. A fresh state here therefore means no saved run, not a new player.
        app().tutorial_finished = 1;
        global_progress().battles_completed_total = 1;
        global_progress().quests = {q};
    });
    auto point_at = [&](double mx, double my) {
        const Pt p = window_point(mx, my);
        ScriptParse parsed =
            parse_input_script(std::to_string(engine->frame()) + " move " + std::to_string(p.x) +
                               " " + std::to_string(p.y) + "\n");
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        engine->set_input_script(InputScript(std::move(parsed.events)));
        frames(2);
    };
    // A point on no button: the middle of the menu area.
    const double free_x = om.cur_width_menu / 2.0, free_y = app().main_y_offset + 100;
    // Makes sure the resting point lies on no button, hidden ones included. Otherwise the resting
    // tints could be measured while something is hovered.
    scene().each<o_button>([&](o_button& b) { ASSERT_FALSE(b.covers(free_x, free_y)); });
    auto hex = [](Colour c) {
        // Eight characters hold "#", six hex digits and the closing zero. Comparing text makes a
        // failure show both colours in readable form.
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
        return std::string(buf);
    };
    auto expect_tints = [&](const o_button& b, const Tints& t, const std::string& what) {
        EXPECT_EQ(hex(b.blend_bg), hex(t.bg)) << what << " disc";
        EXPECT_EQ(hex(b.blend_frm), hex(t.frm)) << what << " ring";
        EXPECT_EQ(hex(b.blend_fg), hex(t.fg)) << what << " icon";
    };
    for (const Case& c : cases) {
        // The states are set by hand and not by clicks, so the menu is never rebuilt and one
        // opened menu serves the whole table. The align call afterwards applies them to the
        // buttons.
        shared_values().katka_save_exists = c.state == State::fresh ? 0 : 1;
        om.abort_pressed = c.state == State::confirming ? 1 : 0;
        main_menu_buttons_sprites_and_align(scene());
        o_button* b = button(c.kind);
        ASSERT_NE(b, nullptr) << c.kind;
        ASSERT_TRUE(b->visible) << c.kind;
        const char* state_names[] = {"fresh", "run saved", "confirming"};
        const std::string what =
            std::string(c.kind) + " (" + state_names[static_cast<int>(c.state)] + ")";
        point_at(b->x, b->y);
        // Checked before the tints, so that a pointer that missed is reported as such and not as a
        // wrong colour.
        ASSERT_EQ(b->mouse_over, 1) << what;
        expect_tints(*b, c.hovered, what + " hovered");
        point_at(free_x, free_y);
        ASSERT_EQ(b->mouse_over, 0) << what;
        expect_tints(*b, c.resting, what + " resting");
    }
}

TEST(GameMenuButton, ShowsInPlayerPhasesAndOutsideTheResults) {
    struct Case {
        int phase;
        const char* paused;
        const char* screen;
        bool visible;
    };
    // While playing, phases 0 and 5 show the button and 1, 4 and 10 hide it. The results hide it
    // only in the "meta" state: with "quests" or "korvapedia" it shows although the screen is
    // still "Results".
    const Case cases[] = {
        {0, "not_paused", "Hand", true},     {5, "not_paused", "Hand", true},
        {1, "not_paused", "Hand", false},    {4, "not_paused", "Hand", false},
        {10, "not_paused", "Hand", false},   {-1, "meta", "Map", true},
        {-1, "meta", "Results", false},      {-1, "quests", "Results", true},
        {-1, "korvapedia", "Results", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game_menu_button_visible(c.phase, c.paused, c.screen), c.visible)
            << c.phase << " " << c.paused << " " << c.screen;
}

TEST_F(MainMenu, TheMenuButtonOpensTheMenuOverABattleUnlessATutorialPageShows) {
    o_main& om = open_menu();
    bool page = true;
    // The lambda reads page by reference, so changing the variable later is enough to close the
    // tutorial page for the second press.
    game_menu_button_hooks().tutor_splash_open = [&] { return page; };
    click("T");
    ASSERT_TRUE(paused_is(app_states::not_paused));
    add_battle(0);
    frame();
    auto* mb = scene().find<menu_ui::o_gui_game_menu_button>(om.game_menu_button);
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(mb->hint, "Menu (Esc)");
    const ViewState& vs = view_state();
    // The press is held for two frames, from f + 1 to f + 3. Four frames run the script to its
    // end, so the next call starts with the button up.
    auto press_button = [&] {
        const std::int64_t f = engine->frame();
        ScriptParse p = parse_input_script(
            std::to_string(f) + " move " + std::to_string(38.0 / vs.gui_w * vs.window_w) + " " +
            std::to_string(38.0 / vs.gui_h * vs.window_h) + "\n" + std::to_string(f + 1) +
            " press left\n" + std::to_string(f + 3) + " release left\n");
        ASSERT_TRUE(p.ok()) << p.error;
        engine->set_input_script(InputScript(std::move(p.events)));
        frames(4);
    };
    press_button();
    // The open page swallows the press. The same press after page is set to false opens the menu,
    // which shows that the page was the only obstacle.
    EXPECT_TRUE(paused_is(app_states::not_paused));
    page = false;
    press_button();
    EXPECT_TRUE(paused_is(app_states::paused));
    EXPECT_EQ(shared_values().paused_in_battle, 1);
    // These hooks are separate from the menu's own, and TearDown does not reset them. The lambda
    // refers to page, which ends with this test, so it must not stay installed.
    game_menu_button_hooks() = GameMenuButtonHooks{};
}

TEST(ThanksScreen, CreditsKeepEveryCharacterAndSwitchFontsForForeignRuns) {
    const std::string back = "[FontThin_nodys][scale,1.5]";
    struct Case {
        const char* text;
        int lang;
        bool dyslexic;
        std::string want;
    };
    // A run the current font lacks is put in another font, and the base markup follows to switch
    // back. In English, "Á" goes to the EU font and "lvaro" returns to the base. German needs no
    // switch, nor does the dyslexic setting. In the Russian case only the two Chinese characters
    // switch, and the space after them is already base font.
    const Case cases[] = {
        {"plain", lang_english, false, back + "plain"},
        {"Álvaro", lang_english, false, back + "[FontThinEU_nodys][scale,1.5]Á" + back + "lvaro"},
        {"Álvaro", lang_german, false, back + "Álvaro"},
        {"Álvaro", lang_english, true, back + "Álvaro"},
        {"Ли 李明 art", lang_russian, false,
         back + "Ли " + "[FontThinCN_nodys][scale,1.5]李明" + back + " art"},
        {"李明", lang_chinese, false, back + "李明"},
        {"", lang_english, false, back},
    };
    for (const Case& c : cases)
        EXPECT_EQ(credits_markup(c.text, c.lang, c.dyslexic, "FontThin_nodys"), c.want) << c.text;
    // Broken bytes stay one replacement character each, never a crash.
    EXPECT_FALSE(credits_markup("\xff\xfe", lang_english, false, "FontThin_nodys").empty());
}

TEST(ThanksScreen, EachFactionShowsItsBoss) {
    EXPECT_EQ(faction_boss_code("I"), "D");
    EXPECT_EQ(faction_boss_code("O"), "Ё");
    // Codes are case-sensitive single letters here, "h" being lower case. An unknown or empty
    // faction gives an empty code and no error.
    EXPECT_EQ(faction_boss_code("h"), "δ");
    EXPECT_EQ(faction_boss_code("?"), "");
    EXPECT_EQ(faction_boss_code(""), "");
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// Pressed on a between-battle screen, the menu button remembers that screen for the start
// button as Esc does, except the results.
TEST_F(MainMenu, TheMenuButtonRemembersTheBetweenBattleScreen) {
    o_main& om = open_menu();
    const ViewState& vs = view_state();
    auto press_button = [&] {
        const std::int64_t f = engine->frame();
        ScriptParse p = parse_input_script(std::to_string(f) + " click " +
                                           std::to_string(38.0 / vs.gui_w * vs.window_w) + " " +
                                           std::to_string(38.0 / vs.gui_h * vs.window_h) + "\n");
        ASSERT_TRUE(p.ok()) << p.error;
        engine->set_input_script(InputScript(std::move(p.events)));
        frames(3);
    };
    for (const char* screen : {"Map", "Results"}) {
        app().meta_screen = screen;
        // Cleared in each round, because the "Map" round leaves it at 1 and the results would then
        // seem to have been remembered.
        om.paused_in_meta = 0;
        // Asks for the change and lets the application object carry it out in the next frames.
        // This works from the open menu too, which is where the first round ends.
        app().paused = std::string(app_states::to_meta);
        frames(2);
        ASSERT_TRUE(paused_is(app_states::meta)) << screen;
        auto* mb = scene().find<menu_ui::o_gui_game_menu_button>(om.game_menu_button);
        ASSERT_NE(mb, nullptr) << screen;
        const bool results = std::string(screen) == "Results";
        EXPECT_EQ(mb->visible, !results) << screen;
        // On the results the button is hidden, and the press goes to the same spot. It must leave
        // both the state and paused_in_meta as they were.
        press_button();
        EXPECT_EQ(om.paused_in_meta, results ? 0 : 1) << screen;
        EXPECT_EQ(paused_is(app_states::paused), !results) << screen;
    }
}

}  // namespace
}  // namespace kv::test
