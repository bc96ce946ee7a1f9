// The sound hooks and the sound controller over a real mixer on SDL's dummy audio driver,
// with a small bank whose sounds carry some of the game's ids, so groups load in milliseconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/services/audio.h"
#include "platform/services/sound_bank.h"
#include "platform/services/test_tones.h"
#include "rules/globals.h"
#include "rules/services.h"
#include "shell/sound/controller.h"
#include "shell/sound/ids.h"
#include "shell/sound/services.h"

namespace kv {
namespace {

using testing_audio::tone;

// Plays sounds through the service hooks and sets group gains through the controller, on an Audio
// built anew by SetUp over one bank shared by all tests. install_sound_services puts the hooks
// into services(), and play_sound and its relatives then reach the mixer through them. Tests that
// expect a playing handle call load_all first. Gain fades follow now_ms, which moves only when a
// test changes it. Globals, services and sound ids are process-wide, so TearDown clears them for
// the next test.
const SoundBank& small_bank() {
    static const SoundBank bank = [] {
        SoundBank b;
        b.add(tone("snd_cell_slide", AudioGroup::Effects1, 0.3, false));
        b.add(tone("snd_pyck3", AudioGroup::Effects1, 0.3, false));
        b.add(tone("snd_unit_death_human", AudioGroup::Effects2, 0.5, false));
        b.add(tone("snd_bg_menu_theme", AudioGroup::MenuMusic, 1.0, true));
        b.add(tone("Theme01_wav", AudioGroup::BattleMusic, 1.0, true));
        return b;
    }();
    return bank;
}

class SoundTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already named in the environment. It runs before the
        // first Audio is built, since that is when the driver gets opened.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        log_set_quiet(true);
    }
    void SetUp() override {
        reset_globals();
        reset_services();
        AudioOptions o;
        // Only the address goes in, so the bank has to outlive the Audio; as a function-local
        // static it does.
        o.bank = &small_bank();
        o.clock = [this] { return now_ms; };
        // A second SetUp call within a test replaces the Audio here, and the new one is built
        // before the old one is destroyed.
        audio = std::make_unique<Audio>(o);
    }
    void TearDown() override {
        // The hooks come out while the Audio still exists, because the member is destroyed only
        // with the fixture, after TearDown.
        uninstall_sound_services();
        reset_services();
        reset_globals();
        sound_ids() = SoundIds{};
    }
    // Updates until every group has loaded (the worker renders in the background).
    void load_all() {
        audio->load_groups_async();
        // The deadline uses the real clock, since now_ms stands still here and would never end the
        // wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            audio->update();
            bool all = true;
            for (int g = 0; g < kAudioGroupCount; ++g)
                all = all && audio->group_loaded(static_cast<AudioGroup>(g));
            if (all) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // FAIL leaves only this helper: the failure is recorded, but the calling test goes on.
        FAIL() << "groups did not load";
    }
    // Declared before audio and so destroyed after it, which keeps the clock lambda's target alive
    // as long as the mixer.
    std::uint64_t now_ms = 1000;
    std::unique_ptr<Audio> audio;
};

TEST_F(SoundTest, PlaySoundResolvesNamesAndAnswersPlayingHandles) {
    ASSERT_FALSE(audio->silent()) << "the dummy driver should open";
    install_sound_services(*audio);
    load_all();
    const int h = play_sound("snd_pyck3");
    EXPECT_GT(h, 0);
    EXPECT_TRUE(sound_is_playing(h));
    // A kind's own name plays its family's bank sound.
    const int death = play_sound_faster("f_death");
    EXPECT_GT(death, 0);
    EXPECT_TRUE(sound_is_playing(death));
    // Both sounds are still playing, so each needs a handle of its own.
    EXPECT_NE(death, h);
    // Names that mean nothing play nothing.
    EXPECT_EQ(play_sound("no_such_sound"), -1);
    EXPECT_EQ(play_sound(""), -1);
    EXPECT_FALSE(sound_is_playing(-1));
    EXPECT_FALSE(sound_is_playing(0));
    EXPECT_FALSE(sound_is_playing(123456));

    // The hook's int is the mixer's own handle number, so widening it back names the same sound.
    audio->stop(SoundHandle{static_cast<std::uint64_t>(h)});
    EXPECT_FALSE(sound_is_playing(h));
    uninstall_sound_services();
    EXPECT_EQ(play_sound("snd_pyck3"), -1);
    // This sound was never stopped; the answer turns false only because the hooks are gone.
    EXPECT_FALSE(sound_is_playing(death)) << "no audio: nothing answers as playing";
}

// The pitch is anim_speed / 3.2 held between 1 and 1.2: 3.52 gives 1.1, 3.84 gives 1.2, and 8
// would give 2.5 but is cut to 1.2. The groups need no loading, because the wrapper notes each
// request before the mixer sees it.
TEST_F(SoundTest, PlaySoundFasterRaisesThePitchOnlyPastDoubleSpeed) {
    install_sound_services(*audio);
    // Listen in on what reaches the hook, then pass it on.
    struct Heard {
        int priority;
        bool loop;
        double pitch;
    };
    std::vector<Heard> heard;
    // Copied before the hook is replaced, so the wrapper calls the installed hook and not itself.
    auto inner = services().play;
    services().play = [&](const Sound& s, int priority, bool loop, double pitch) {
        heard.push_back({priority, loop, pitch});
        return inner(s, priority, loop, pitch);
    };
    struct Case {
        double anim_speed;
        double pitch;
    };
    const Case cases[] = {{0.8, 1.0}, {1.6, 1.0}, {3.2, 1.0}, {3.52, 1.1}, {3.84, 1.2}, {8, 1.2}};
    for (const Case& c : cases) {
        globals().anim_speed = c.anim_speed;
        heard.clear();
        play_sound_faster("snd_pyck3");
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_NEAR(heard[0].pitch, c.pitch, 1e-9) << "anim_speed " << c.anim_speed;
        EXPECT_EQ(heard[0].priority, 10);
        EXPECT_FALSE(heard[0].loop);
    }
    heard.clear();
    globals().anim_speed = 8;
    play_sound("snd_pyck3");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].pitch, 1.0) << "play_sound keeps the normal pitch";
}

TEST_F(SoundTest, HoverSoundsNeverPileUp) {
    install_sound_services(*audio);
    load_all();
    load_other_sounds();
    const int first = play_hover_sound();
    ASSERT_GT(first, 0);
    EXPECT_EQ(globals().sound_cell_click, first);
    EXPECT_EQ(play_hover_sound(), first) << "still playing: no second hover sound";
    // Ends the sound behind the handle kept in sound_cell_click, so the next hover has to start a
    // new one.
    audio->stop_all();
    const int second = play_hover_sound();
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(globals().sound_cell_click, second);
}

TEST_F(SoundTest, GroupGainHookChecksItsArguments) {
    install_sound_services(*audio);
    services().audio_group_gain(1, 0.25, 0);
    EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::MenuMusic), 0.25);
    // The gain starts at 1, so halfway through the 3000 ms fade to 0 it reads 0.5.
    services().audio_group_gain(0, 0.0, 3000);
    now_ms += 1500;
    EXPECT_NEAR(audio->group_gain(AudioGroup::BattleMusic), 0.5, 1e-6) << "fades over 3000 ms";
    // Groups run from 0 to 3, so -1 and 4 are the nearest numbers outside the range.
    for (int bad : {-1, 4, 1000}) services().audio_group_gain(bad, 0.0, 0);
    services().audio_group_gain(2, std::nan(""), 0);
    services().audio_group_gain(3, 0.5, -100);  // a negative fade is at once
    EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::MenuMusic), 0.25);
    EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::Effects1), 1.0);
    EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::Effects2), 0.5);
}

// The groups' gains are set once, on their first load, from the state at that moment.
TEST_F(SoundTest, ControllerGivesEachLoadedGroupItsGainOnce) {
    struct Case {
        bool battle_running;
        double menu_gain;
    };
    for (const Case& c : {Case{true, 0.0}, Case{false, 0.6}}) {
        SCOPED_TRACE(c.battle_running ? "loaded in a battle" : "loaded in a menu");
        // Called by hand on top of the framework's own call, so each case gets a fresh Audio with
        // no group loaded.
        SetUp();
        // 0.123 is a gain no case expects, so each match below shows that the controller set it.
        for (int g = 0; g < kAudioGroupCount; ++g)
            audio->set_group_gain(static_cast<AudioGroup>(g), 0.123, 0);
        SoundGainInputs in{0.6, 0.3, c.battle_running};
        {
            SoundController ctl;
            // The lambda holds a reference, so later changes to in reach the controller; in is
            // declared outside the block to outlive it.
            ctl.start(*audio, [&in] { return in; });
            EXPECT_EQ(sound_ids().snd_pyck, "snd_pyck3") << "the ids are filled at creation";
            load_all();
            const SoundLoadFlags& f = sound_load_flags();
            EXPECT_EQ(f.musicloaded + f.musicmenuloaded + f.sfxloaded + f.sfx2loaded, 4);
            EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::BattleMusic), 0.6);
            EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::MenuMusic), c.menu_gain);
            EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::Effects1), 0.3);
            EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::Effects2), 0.3);

            // Later reports change nothing: the application object owns the gains now.
            in = {1.0, 1.0, !c.battle_running};
            // 0.9 differs from both the 0.3 set on load and the 1.0 the new inputs would give, so
            // a second setting would show.
            audio->set_group_gain(AudioGroup::Effects1, 0.9, 0);
            ctl.on_group_loaded();
            EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::Effects1), 0.9);
            EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::MenuMusic), c.menu_gain);
        }
        // A controller made again (a restart) over groups already loaded sets them at once.
        in = {0.4, 0.2, false};
        SoundController again;
        again.start(*audio, [&in] { return in; });
        // No update has run since start, so start itself must have set the gains.
        EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::MenuMusic), 0.4);
        EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::Effects2), 0.2);
        EXPECT_EQ(sound_load_flags().sfx2loaded, 1);
    }
}

TEST_F(SoundTest, ControllerWithoutInputsReadsTheGlobals) {
    globals().music_volume = 0.7;
    globals().sound_volume = 0.2;
    SoundController ctl;
    ctl.start(*audio);
    load_all();
    // No battle is running, so the menu music gets the full music volume.
    EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::MenuMusic), 0.7);
    EXPECT_DOUBLE_EQ(audio->group_gain(AudioGroup::Effects1), 0.2);
}

TEST_F(SoundTest, ControllerGoneBeforeTheAudioHearsNoMoreLoads) {
    {
        SoundController ctl;
        ctl.start(*audio);
    }
    load_all();  // would call into the destroyed controller if it still listened
    // load_all saw the groups load, so the 0 shows that the controller raises this flag, not the
    // mixer.
    EXPECT_EQ(sound_load_flags().musicloaded, 0);
}

}  // namespace
}  // namespace kv
