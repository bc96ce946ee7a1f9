/*
 * Plays, fades and stops sounds on an Audio object and checks its handles, gains, channel volumes
 * and memory use. Loading runs on a background worker, and update() is where finished groups are
 * handed over and ended sounds are noticed, so the tests call it between a change and the check
 * that depends on it. In most tests Audio reads its time from now_ms, which makes fades exact
 * because time moves only when the test moves it. The worker still runs in real time, so load_all
 * and heard poll until it has caught up.
 */
#include "platform/services/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/log.h"
#include "platform/services/test_tones.h"

namespace kv {
namespace {

// A small bank of short sounds, so tests load in milliseconds.
SoundDef tone(const char* id, AudioGroup g, double seconds, bool music) {
    return testing_audio::tone(id, g, seconds, music, synth::Wave::Triangle, 330);
}

const SoundBank& test_bank() {
    // Audio gets a pointer to the bank through its options. A function static is built once and
    // outlives each test's Audio, and sharing it spares building the bank again.
    static const SoundBank bank = [] {
        SoundBank b;
        b.add(tone("beep", AudioGroup::Effects1, 0.2, false));
        b.add(tone("boop", AudioGroup::Effects2, 1.0, false));
        // The three music pieces have the same length, which the memory test relies on when it
        // counts in multiples of one piece.
        b.add(tone("menu", AudioGroup::MenuMusic, 2.0, true));
        b.add(tone("fight_a", AudioGroup::BattleMusic, 2.0, true));
        b.add(tone("fight_b", AudioGroup::BattleMusic, 2.0, true));
        return b;
    }();
    return bank;
}

class AudioTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already set in the environment. Otherwise SDL's dummy
        // driver is used, which needs no sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        log_set_quiet(true);
    }

    std::unique_ptr<Audio> make(bool silent = false, int effect_channels = 28) {
        AudioOptions o;
        o.silent = silent;
        o.bank = &test_bank();
        // Reads now_ms through the fixture at each call, so assigning to it moves the time of an
        // Audio that already exists. The fixture outlives the Audio, which is local to the test.
        o.clock = [this] { return now_ms; };
        o.effect_channels = effect_channels;
        return std::make_unique<Audio>(o);
    }

    // Updates until every group has loaded (the worker renders in the background).
    static void load_all(Audio& a) {
        a.load_groups_async();
        // The deadline uses the real clock, because now_ms stands still while the worker renders.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < until) {
            a.update();
            if (a.group_loaded(AudioGroup::BattleMusic) && a.group_loaded(AudioGroup::MenuMusic) &&
                a.group_loaded(AudioGroup::Effects1) && a.group_loaded(AudioGroup::Effects2)) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "groups did not load";
    }

    // Music is rendered when first played: updates until `h` is on a channel.
    static bool heard(Audio& a, SoundHandle h) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < until) {
            a.update();
            // A sound still waiting for its data has volume -1. Zero counts as heard, since it is
            // on a channel and merely muted.
            if (a.channel_volume(h) >= 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::uint64_t now_ms = 1000;
};

TEST_F(AudioTest, OpensTheDummyDevice) {
    auto a = make();
    EXPECT_FALSE(a->silent());
}

TEST_F(AudioTest, GroupGainsFadeLinearlyFromWhereTheyAre) {
    auto a = make();
    const AudioGroup g = AudioGroup::BattleMusic;
    EXPECT_DOUBLE_EQ(a->group_gain(g), 1.0);
    // A duration of 0 sets the gain at once, which gives the next fade a known start.
    a->set_group_gain(g, 0.0, 0);
    EXPECT_DOUBLE_EQ(a->group_gain(g), 0.0);
    a->set_group_gain(g, 0.8, 1000);
    struct Step {
        std::uint64_t at;
        double gain;
    };
    for (Step s :
         {Step{0, 0.0}, Step{250, 0.2}, Step{500, 0.4}, Step{1000, 0.8}, Step{5000, 0.8}}) {
        // The fade began at 1000 and runs to 0.8 in 1000 ms, so 250 ms in it stands at 0.8 * 0.25
        // = 0.2. After its end it stays at 0.8. No update() is needed, because group_gain follows
        // the clock by itself.
        now_ms = 1000 + s.at;
        EXPECT_NEAR(a->group_gain(g), s.gain, 1e-9) << s.at;
    }
    // Retargeted half-way through a fade: the new fade starts from the gain of that moment.
    now_ms = 10000;
    a->set_group_gain(g, 0.0, 1000);
    now_ms = 10500;
    EXPECT_NEAR(a->group_gain(g), 0.4, 1e-9);
    a->set_group_gain(g, 1.0, 100);
    EXPECT_NEAR(a->group_gain(g), 0.4, 1e-9);
    now_ms = 10550;
    // Half of the new 100 ms fade has passed, so the gain is midway between 0.4 and 1.0.
    EXPECT_NEAR(a->group_gain(g), 0.7, 1e-9);
    // Other groups are untouched; out-of-range gains are held to 0..1.
    EXPECT_DOUBLE_EQ(a->group_gain(AudioGroup::MenuMusic), 1.0);
    a->set_group_gain(AudioGroup::Effects1, 7.0, 0);
    EXPECT_DOUBLE_EQ(a->group_gain(AudioGroup::Effects1), 1.0);
    // NaN fails every ordered comparison and could slip through a simple clamp; it has to end up
    // as 0.
    a->set_group_gain(AudioGroup::Effects1, std::nan(""), 0);
    EXPECT_DOUBLE_EQ(a->group_gain(AudioGroup::Effects1), 0.0);
}

TEST_F(AudioTest, ChannelVolumeFollowsGroupAndSoundGainThroughAFade) {
    auto a = make();
    load_all(*a);
    SoundHandle h = a->music_play("fight_a", 0);
    ASSERT_TRUE(h);
    ASSERT_TRUE(heard(*a, h));
    // Channel volumes use SDL's scale, where 128 is full.
    EXPECT_EQ(a->channel_volume(h), 128);
    a->set_group_gain(AudioGroup::BattleMusic, 0.5, 0);
    EXPECT_EQ(a->channel_volume(h), 64);
    a->set_group_gain(AudioGroup::BattleMusic, 0.0, 1000);
    now_ms += 500;
    a->update();
    // Halfway from 0.5 to 0 the group gain is 0.25, and 0.25 * 128 = 32. The sound's own gain of
    // 0.5 then multiplies with it and gives 16.
    EXPECT_EQ(a->channel_volume(h), 32);
    a->set_sound_gain(h, 0.5, 0);
    EXPECT_EQ(a->channel_volume(h), 16);
    now_ms += 500;
    a->update();
    EXPECT_EQ(a->channel_volume(h), 0);
    EXPECT_TRUE(a->is_playing(h)) << "a silent group still plays";
}

TEST_F(AudioTest, GroupsLoadAsynchronouslyAndReportOnceEach) {
    auto a = make();
    std::vector<AudioGroup> reported;
    a->set_on_group_loaded([&](AudioGroup g) { reported.push_back(g); });
    // Before loading: a one-shot is dropped, a loop waits for its group.
    EXPECT_FALSE(a->play("beep", 10));
    // The handle is valid from the start although the loop has no channel yet, so the caller can
    // keep it and need not ask again after loading.
    SoundHandle menu = a->play("menu", 10, true);
    EXPECT_TRUE(menu);
    EXPECT_TRUE(a->is_playing(menu));
    EXPECT_EQ(a->channel_volume(menu), -1);
    a->load_groups_async();
    EXPECT_FALSE(a->group_loaded(AudioGroup::MenuMusic)) << "loads are handed over in update()";
    load_all(*a);
    ASSERT_TRUE(heard(*a, menu));
    // load_all calls load_groups_async a second time, and still each group is reported once.
    ASSERT_EQ(reported.size(), 4u);
    // The order in which groups finish is not part of the check, so both lists are put in enum
    // order.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<AudioGroup>{AudioGroup::BattleMusic, AudioGroup::MenuMusic,
                                                 AudioGroup::Effects1, AudioGroup::Effects2}));
    EXPECT_TRUE(a->is_playing(menu));
    EXPECT_EQ(a->channel_volume(menu), 128) << "the waiting loop started on a channel";
    EXPECT_TRUE(a->play("beep", 10));
}

// Held, as a window's first frame holds it: nothing is rendered until released, then every
// group loads and the loop that waited is heard.
TEST_F(AudioTest, HeldLoadingRendersNothingUntilReleased) {
    // Atomic because the worker may count while the test reads, and static because the render
    // functions in the static bank go on referring to it.
    static std::atomic<int> renders{0};
    static const SoundBank bank = [] {
        SoundBank b;
        for (SoundDef d : {tone("h_beep", AudioGroup::Effects1, 0.2, false),
                           tone("h_boop", AudioGroup::Effects2, 0.2, false),
                           tone("h_menu", AudioGroup::MenuMusic, 0.5, true),
                           tone("h_fight", AudioGroup::BattleMusic, 0.5, true)}) {
            // inner keeps the original renderer, which is about to be replaced. The wrapper counts
            // the call and passes the cancel flag on.
            d.render = [inner = d.render](const std::atomic<bool>* cancel) {
                ++renders;
                return inner(cancel);
            };
            b.add(std::move(d));
        }
        return b;
    }();
    AudioOptions o;
    o.bank = &bank;
    o.clock = [this] { return now_ms; };
    o.hold_loading = true;
    Audio a(o);
    const SoundHandle menu = a.play("h_menu", 10, true);
    a.load_groups_async();
    // Leaves the worker at least 40 ms in which it would have started, had the hold not worked.
    for (int i = 0; i < 20; ++i) {
        a.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(renders.load(), 0);
    EXPECT_FALSE(a.group_loaded(AudioGroup::MenuMusic));
    EXPECT_FALSE(a.group_loaded(AudioGroup::Effects1));
    a.release_loading();
    load_all(a);
    EXPECT_TRUE(heard(a, menu));
    // The two effects and the menu piece that was asked for make three. h_fight is never played,
    // so its render is not required.
    EXPECT_GE(renders.load(), 3);
}

TEST_F(AudioTest, BusyChannelsGoToTheMoreImportantSound) {
    // With two effect channels, two looping sounds fill them all and cannot end by themselves, so
    // each later request has to win a channel or be refused.
    auto a = make(false, 2);
    load_all(*a);
    SoundHandle first = a->play("boop", 5, true);
    SoundHandle second = a->play("boop", 5, true);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_FALSE(a->play("beep", 1)) << "a less important sound finds no channel";
    SoundHandle third = a->play("beep", 5, true);
    ASSERT_TRUE(third) << "an equal one takes the oldest";
    EXPECT_FALSE(a->is_playing(first));
    EXPECT_TRUE(a->is_playing(second));
    // Both sounds still playing have importance 5, so the more important newcomer takes the older
    // one's channel.
    SoundHandle fourth = a->play("beep", 9, true);
    ASSERT_TRUE(fourth);
    EXPECT_FALSE(a->is_playing(second));
    EXPECT_TRUE(a->is_playing(third));
    EXPECT_TRUE(a->is_playing(fourth));
    // Music has channels of its own.
    EXPECT_TRUE(a->play("menu", 0, true));
}

TEST_F(AudioTest, MusicCrossfadesWithinItsGroup) {
    auto a = make();
    load_all(*a);
    SoundHandle a1 = a->music_play("fight_a", 1000);
    ASSERT_TRUE(a1);
    EXPECT_DOUBLE_EQ(a->sound_gain(a1), 0.0);
    now_ms += 1000;
    a->update();
    EXPECT_DOUBLE_EQ(a->sound_gain(a1), 1.0);
    // Asking for the piece that already plays returns the same handle and does not start it over.
    EXPECT_EQ(a->music_play("fight_a", 1000), a1) << "the piece that plays goes on";
    SoundHandle menu = a->music_play("menu", 0);
    SoundHandle b1 = a->music_play("fight_b", 1000);
    now_ms += 500;
    a->update();
    // One fade serves both pieces: halfway through, the old one is down to 0.5 and the new one is
    // up to 0.5.
    EXPECT_NEAR(a->sound_gain(a1), 0.5, 1e-9);
    EXPECT_NEAR(a->sound_gain(b1), 0.5, 1e-9);
    now_ms += 500;
    a->update();
    EXPECT_FALSE(a->is_playing(a1));
    EXPECT_TRUE(a->is_playing(b1));
    EXPECT_TRUE(a->is_playing(menu)) << "another group's music is not touched";
    a->music_stop(AudioGroup::BattleMusic, 0);
    EXPECT_FALSE(a->is_playing(b1));
}

// Only the music someone hears is held: a piece is rendered when played and dropped once its
// last voice has stopped, so a game of many themes keeps one or two in memory.
TEST_F(AudioTest, MusicIsHeldOnlyWhilePlayed) {
    auto a = make();
    load_all(*a);
    EXPECT_EQ(a->music_bytes(), 0u) << "loading the groups renders no music";
    SoundHandle fa = a->music_play("fight_a", 0);
    ASSERT_TRUE(heard(*a, fa));
    const std::size_t one = a->music_bytes();
    EXPECT_GT(one, 0u);
    SoundHandle menu = a->music_play("menu", 0);
    ASSERT_TRUE(heard(*a, menu));
    EXPECT_EQ(a->music_bytes(), 2 * one) << "two pieces of the same length";
    // A crossfade keeps the old piece until its fade ends, then lets it go.
    SoundHandle fb = a->music_play("fight_b", 1000);
    ASSERT_TRUE(heard(*a, fb));
    // During the crossfade both battle pieces are held along with the menu theme.
    EXPECT_EQ(a->music_bytes(), 3 * one);
    now_ms += 1000;
    a->update();
    a->update();
    EXPECT_FALSE(a->is_playing(fa));
    EXPECT_EQ(a->music_bytes(), 2 * one);
    a->music_stop(AudioGroup::BattleMusic, 0);
    a->update();
    EXPECT_EQ(a->music_bytes(), one) << "only the menu theme is left";
    // Played again, a released piece is rendered again and starts.
    SoundHandle again = a->music_play("fight_a", 0);
    // Its data was let go earlier, so it has to be rendered afresh and heard() waits for that.
    ASSERT_TRUE(heard(*a, again));
    EXPECT_EQ(a->music_bytes(), 2 * one);
}

TEST_F(AudioTest, BadRequestsDoNothing) {
    auto a = make();
    load_all(*a);
    EXPECT_FALSE(a->play("no_such_sound", 10));
    EXPECT_FALSE(a->music_play("", 100));
    // An unusable pitch does not refuse the sound, and a gain of -5 is held to 0, so it plays
    // without being audible.
    SoundHandle h = a->play("beep", 10, false, std::nan(""), -5);
    ASSERT_TRUE(h);
    EXPECT_EQ(a->channel_volume(h), 0);
    a->stop(SoundHandle{});
    // A number that belongs to no sound is ignored, just like the empty handle above and the
    // second stop of h below.
    a->stop(SoundHandle{987654});
    EXPECT_FALSE(a->is_playing(SoundHandle{987654}));
    a->stop(h);
    a->stop(h);
    EXPECT_FALSE(a->is_playing(h));
    // A sound that has gone reports -1, because 0 is a gain that a playing sound can have.
    EXPECT_DOUBLE_EQ(a->sound_gain(h), -1.0);
}

TEST_F(AudioTest, PitchedSoundsPlay) {
    auto a = make();
    load_all(*a);
    for (double pitch : {0.6, 1.0, 1.1, 1.2, 3.9}) {
        SoundHandle h = a->play("boop", 10, true, pitch);
        EXPECT_TRUE(a->is_playing(h)) << pitch;
        a->stop(h);
    }
    // Far more pitched copies than the cache keeps, some still playing while others are made.
    std::vector<SoundHandle> held;
    for (int i = 0; i < 400; ++i) {
        // Runs from 0.25 to 3.99 in steps of 0.01. That makes 375 different pitches, and the last
        // 25 rounds repeat the first ones.
        const double pitch = 0.25 + 0.01 * (i % 375);
        // Every fiftieth sound loops and is kept, eight in all. The rest are stopped at once, so
        // the 28 channels do not fill up.
        const bool hold = i % 50 == 0;
        SoundHandle h = a->play("boop", 10, hold, pitch);
        ASSERT_TRUE(h) << pitch;
        if (hold) {
            held.push_back(h);
        } else {
            a->stop(h);
        }
    }
    // Clearing old pitched copies out of the cache must not take away one that a channel is still
    // playing.
    for (SoundHandle h : held) EXPECT_TRUE(a->is_playing(h));
}

// Without a device every call succeeds and sounds last as long as they would be heard.
TEST_F(AudioTest, SilentModeKeepsTimeWithoutADevice) {
    auto a = make(true);
    EXPECT_TRUE(a->silent());
    int loaded = 0;
    a->set_on_group_loaded([&](AudioGroup) { ++loaded; });
    a->load_groups_async();
    // One update is enough here, with no polling as in load_all.
    a->update();
    EXPECT_EQ(loaded, 4);
    SoundHandle once = a->play("boop", 10);              // 1 s
    SoundHandle fast = a->play("boop", 10, false, 2.0);  // heard for 0.5 s
    SoundHandle loop = a->play("beep", 10, true);
    ASSERT_TRUE(once && fast && loop);
    // There is no channel to ask, so the volume is -1 even though the sound counts as playing.
    EXPECT_EQ(a->channel_volume(once), -1);
    // At 600 ms the 0.5 s sound is over and the 1 s sound is not. At 1200 ms both have ended,
    // while the 0.2 s loop goes on.
    now_ms += 600;
    a->update();
    EXPECT_TRUE(a->is_playing(once));
    EXPECT_FALSE(a->is_playing(fast));
    now_ms += 600;
    a->update();
    EXPECT_FALSE(a->is_playing(once));
    EXPECT_TRUE(a->is_playing(loop));
    a->set_group_gain(AudioGroup::Effects1, 0.3, 200);
    now_ms += 100;
    // Half of the 200 ms fade from 1 to 0.3 has passed: 1 - 0.7 / 2 = 0.65.
    EXPECT_NEAR(a->group_gain(AudioGroup::Effects1), 0.65, 1e-9);
    SoundHandle m = a->music_play("menu", 500);
    now_ms += 500;
    a->update();
    EXPECT_DOUBLE_EQ(a->sound_gain(m), 1.0);
    a->stop_all();
    EXPECT_FALSE(a->is_playing(loop));
}

TEST_F(AudioTest, OneShotsEndOnTheDevice) {
    AudioOptions o;
    o.bank = &test_bank();
    Audio a(o);  // the real clock
    load_all(a);
    SoundHandle h = a.play("beep", 10);
    ASSERT_TRUE(h);
    EXPECT_TRUE(a.is_playing(h));
    bool ended = false;
    // Allows at least 3 s for a sound of 0.2 s, which leaves room for a slow machine.
    for (int i = 0; i < 300 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        a.update();
        ended = !a.is_playing(h);
    }
    EXPECT_TRUE(ended);
}

// What the menu does at start: the theme is asked for while its group still renders.
TEST_F(AudioTest, GameSoundsLoadAndTheMenuThemeLoops) {
    AudioOptions o;
    o.clock = [this] { return now_ms; };
    Audio a(o);
    a.load_groups_async();
    a.set_group_gain(AudioGroup::MenuMusic, 0.5, 0);
    SoundHandle theme = a.play("snd_bg_menu_theme", 10, true);
    ASSERT_TRUE(theme);
    load_all(a);
    ASSERT_TRUE(heard(a, theme));
    // The group gain was set before the theme had a channel and must apply once it gets one: 0.5 *
    // 128 = 64.
    EXPECT_EQ(a.channel_volume(theme), 64);
    now_ms += 60000;  // past the piece's length: it loops
    a.update();
    EXPECT_TRUE(a.is_playing(theme));
    for (const SoundDef& d : game_sound_bank().all()) {
        // load_all makes the effects ready but not the music, which is rendered when first played.
        // Stopping each effect straight away keeps channels free for the next.
        if (d.music) continue;
        SoundHandle h = a.play(d.id, 10);
        EXPECT_TRUE(h) << d.id;
        a.stop(h);
    }
}

TEST_F(AudioTest, DestroyingWhileLoadingIsSafe) {
    AudioOptions o;  // the game's own bank: long pieces, still rendering when destroyed
    o.clock = [] { return std::uint64_t{0}; };
    // Destroyed at the end of the test without waiting for the worker, so the destructor has to
    // deal with renders still under way.
    Audio a(o);
    a.load_groups_async();
    a.music_play("snd_bg_menu_theme", 0);
}

}  // namespace
}  // namespace kv
