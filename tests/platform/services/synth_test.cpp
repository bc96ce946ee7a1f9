/*
 * Renders the sounds of the game's bank and measures the samples, so that sounds are judged by
 * what would be heard. rms, peak, the fingerprint and the step quantile are the measuring tools
 * the tests share. Effects are checked for length, level, a quiet end and being distinct from each
 * other, and music for length, level and a smooth loop. The last tests call the synthesiser
 * directly for wrapped notes, cancelling and pitch, and ask for sounds that do not exist.
 */
#include "platform/services/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/services/sound_bank.h"

namespace kv {
namespace {

// Root mean square level over the frames from..to, with both channels averaged. Samples are
// interleaved, so frame i is at 2i and 2i + 1. The end is clamped to the sound and an empty range
// gives 0, so callers may pass a window that runs past the end. A frame of 400 left and 0 right
// gives sqrt(80000), about 283.
double rms(const Pcm& p, std::size_t from, std::size_t to) {
    double s = 0;
    to = std::min(to, p.frames());
    if (to <= from) return 0;
    for (std::size_t i = from; i < to; ++i) {
        double l = p.samples[2 * i], r = p.samples[2 * i + 1];
        s += (l * l + r * r) / 2;
    }
    return std::sqrt(s / static_cast<double>(to - from));
}

int peak(const Pcm& p) {
    int m = 0;
    // Widening to int before abs keeps the most negative 16-bit sample correct: -32768 becomes
    // 32768, which then fails the clipping checks.
    for (auto s : p.samples) m = std::max(m, std::abs(static_cast<int>(s)));
    return m;
}

// Every sound the game's code names (interface roles, unit and spell records, the themes).
const std::vector<std::string>& named_ids() {
    static const std::vector<std::string> ids = {
        "snd_cell_slide",   "snd_deploy",     "snd_transform",
        "snd_magic",        "snd_pyck",       "snd_pyck3",
        "snd_click",        "snd_bzzzt",      "snd_victory",
        "snd_lose",         "snd_buy",        "snd_turn_splash",
        "snd_autoturn",     "snd_status_off", "snd_mana_plus",
        "snd_waste",        "snd_spark_plus", "snd_fly_across_screen",
        "snd_ready_to_act", "snd_success",    "snd_fail",
        "snd_default_atk",  "snd_arrow",      "snd_steps",
        "snd_death_human",  "snd_hoo_long",   "o_jump",
        "spell_0",          "spell_a",        "spell_A02",
        "spell_b",          "spell_B02",      "spell_c",
        "spell_d",          "spell_D02",      "spell_e",
        "spell_f",          "spell_F02",      "spell_h",
        "spell_H02",        "spell_k",        "spell_K02",
        "spell_l",          "spell_L02",      "spell_m",
        "spell_M02",        "spell_p",        "spell_P02",
        "spell_q",          "spell_Q02",      "spell_r",
        "spell_R02",        "spell_s",        "spell_S02",
        "spell_t",          "spell_T02",      "spell_Z02"};
    return ids;
}

const std::vector<std::string>& battle_themes() {
    static const std::vector<std::string> ids = {
        "snd_BGTheme01_wav", "snd_BGTheme02_wav", "Theme03_wav", "Theme04_wav",
        "Theme05_wav",       "Theme06_wav",       "Theme07_wav", "BossesTheme_wav"};
    return ids;
}

TEST(SoundBank, HoldsEveryNamedSoundInItsGroup) {
    const SoundBank& bank = game_sound_bank();
    for (const std::string& id : named_ids()) {
        const SoundDef* d = bank.find(id);
        ASSERT_NE(d, nullptr) << id;
        EXPECT_FALSE(d->music) << id;
        EXPECT_TRUE(d->group == AudioGroup::Effects1 || d->group == AudioGroup::Effects2) << id;
    }
    for (const std::string& id : battle_themes()) {
        const SoundDef* d = bank.find(id);
        ASSERT_NE(d, nullptr) << id;
        EXPECT_TRUE(d->music);
        EXPECT_EQ(d->group, AudioGroup::BattleMusic) << id;
    }
    const SoundDef* menu = bank.find("snd_bg_menu_theme");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->group, AudioGroup::MenuMusic);
    // The families are told apart by address, which needs each of these functions to return a
    // reference to the same object on every call.
    for (const auto* family :
         {&unit_step_variants(), &unit_attack_variants(), &unit_death_variants()}) {
        const char* prefix = family == &unit_step_variants()     ? "snd_unit_step_"
                             : family == &unit_attack_variants() ? "snd_unit_atk_"
                                                                 : "snd_unit_death_";
        for (const std::string& v : *family) {
            EXPECT_NE(bank.find(prefix + v), nullptr) << prefix << v;
        }
    }
}

TEST(SoundBank, EffectsAreShortAudibleUnclippedAndAsLongAsDeclared) {
    for (const SoundDef& d : game_sound_bank().all()) {
        if (d.music) continue;
        Pcm p = d.render(nullptr);
        ASSERT_GT(p.frames(), 0u) << d.id;
        // The declared length has to match the rendered one within 10 ms, so changing a sound's
        // recipe means changing its declared seconds too.
        EXPECT_NEAR(p.seconds(), d.seconds, 0.01) << d.id;
        EXPECT_LT(p.seconds(), 4.0) << d.id;
        EXPECT_GT(rms(p, 0, p.frames()), 300.0) << d.id << " is nearly silent";
        // A single sample at full scale already counts as clipping.
        EXPECT_LT(peak(p), 32767) << d.id << " clips";
        // Ends in silence, so stopping at the end never clicks.
        EXPECT_LT(std::abs(p.samples[p.samples.size() - 1]), 200) << d.id;
    }
}

// Two sounds count as the same when their length, loudness contour and brightness (zero
// crossings) all match.
struct Fingerprint {
    // zcr is the number of zero crossings per frame, and contour holds one loudness value for each
    // 10 ms.
    double seconds = 0, zcr = 0;
    std::vector<double> contour;
};

Fingerprint fingerprint(const Pcm& p) {
    Fingerprint f;
    f.seconds = p.seconds();
    const std::size_t frame = kSynthRate / 100;
    // A hundredth of the sample rate is 10 ms of frames. The last window may be shorter, which rms
    // handles by clamping.
    for (std::size_t i = 0; i < p.frames(); i += frame) f.contour.push_back(rms(p, i, i + frame));
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < p.frames(); ++i) {
        // Compares the signs of neighbouring samples in the left channel only. Zero counts as
        // positive, so a silent stretch adds no crossings.
        if ((p.samples[2 * i] >= 0) != (p.samples[2 * i - 2] >= 0)) ++crossings;
    }
    f.zcr =
        static_cast<double>(crossings) / static_cast<double>(std::max<std::size_t>(p.frames(), 1));
    return f;
}

bool same_sound(const Fingerprint& a, const Fingerprint& b) {
    // Tolerances are relative to the larger value. Sounds of 1.00 s and 1.03 s differ by 0.03,
    // more than 2% of 1.03, and so count as different without a look at their contours.
    if (std::fabs(a.seconds - b.seconds) > 0.02 * std::max(a.seconds, b.seconds)) return false;
    if (std::fabs(a.zcr - b.zcr) > 0.05 * std::max(a.zcr, b.zcr)) return false;
    const std::size_t n = std::min(a.contour.size(), b.contour.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += a.contour[i] * b.contour[i];
        aa += a.contour[i] * a.contour[i];
        bb += b.contour[i] * b.contour[i];
    }
    // This is the cosine between the two contours over their common length. It ignores overall
    // volume: the same sound at half level still scores about 1 and counts as the same. The small
    // term avoids dividing by zero when a contour is silent.
    return ab / std::sqrt(aa * bb + 1e-9) > 0.99;
}

TEST(SoundBank, EveryEffectIsDistinct) {
    std::vector<std::pair<std::string, Fingerprint>> prints;
    for (const SoundDef& d : game_sound_bank().all()) {
        if (!d.music) prints.emplace_back(d.id, fingerprint(d.render(nullptr)));
    }
    // Each sound is rendered once above, and each pair is then compared once, so a failure names
    // both sounds.
    for (std::size_t i = 0; i < prints.size(); ++i) {
        for (std::size_t j = i + 1; j < prints.size(); ++j) {
            EXPECT_FALSE(same_sound(prints[i].second, prints[j].second))
                << prints[i].first << " sounds like " << prints[j].first;
        }
    }
}

// Consecutive-sample steps, to judge the loop seam against the piece's own motion.
double step_quantile(const Pcm& p, double q) {
    std::vector<int> steps;
    steps.reserve(p.frames());
    for (std::size_t i = 1; i < p.frames(); ++i) {
        steps.push_back(std::abs(p.samples[2 * i] - p.samples[2 * i - 2]));
    }
    auto k = static_cast<std::size_t>(q * static_cast<double>(steps.size() - 1));
    // Only the element at index k has to be in its sorted place, so a full sort is not needed.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(k), steps.end());
    return steps[k];
}

void expect_clean_loop(const Pcm& p, const std::string& id) {
    ASSERT_GT(p.frames(), 1000u) << id;
    const std::size_t n = p.frames();
    for (int c = 0; c < 2; ++c) {
        // When the piece loops, the last frame is followed by the first, so their difference in
        // each channel is the jump heard at the seam. It may be as large as the piece's own steps
        // at the 99.9% mark, plus 1.
        const int seam = std::abs(p.samples[c] - p.samples[2 * (n - 1) + c]);
        EXPECT_LE(seam, step_quantile(p, 0.999) + 1) << id << " clicks at the loop seam";
    }
    // No fade at either end: the loop carries on at about the same loudness.
    const std::size_t w = std::min<std::size_t>(kSynthRate, n / 4);
    // The windows are one second long, or a quarter of a piece shorter than four seconds. Each end
    // needs more than a quarter of the other's level, so a tail of 2000 requires a head above 500.
    const double head = rms(p, 0, w), tail = rms(p, n - w, n);
    EXPECT_GT(head, 0.25 * tail) << id;
    EXPECT_GT(tail, 0.25 * head) << id;
}

TEST(SoundBank, MusicLoopsCleanlyAndLastsTwentyToFortySeconds) {
    std::vector<std::string> ids = battle_themes();
    ids.push_back("snd_bg_menu_theme");
    for (const std::string& id : ids) {
        const SoundDef* d = game_sound_bank().find(id);
        ASSERT_NE(d, nullptr);
        Pcm p = d->render(nullptr);
        // The tolerance is 1 ms, ten times tighter than for effects.
        EXPECT_NEAR(p.seconds(), d->seconds, 0.001) << id;
        EXPECT_GE(p.seconds(), 20.0) << id;
        EXPECT_LE(p.seconds(), 40.0) << id;
        EXPECT_GT(rms(p, 0, p.frames()), 1000.0) << id;
        EXPECT_LT(peak(p), 32767) << id;
        expect_clean_loop(p, id);
    }
}

TEST(Synth, NotesPastTheEndOfAPieceWrapToItsStart) {
    synth::Music mu;
    mu.length = 1.0;
    // With the echo off, sound in the first tenth of a second can come only from the wrapped note,
    // and the middle can be checked for silence.
    mu.echo_feedback = 0;
    synth::Note n;
    n.wave = synth::Wave::Sine;
    n.freq = 440;
    n.start = 0.8;
    n.gate = 0.4;  // sounds until 1.2 s, so its last 0.2 s belong to the start
    n.release = 0.01;
    mu.notes.push_back(n);
    Pcm p = synth::render_music(mu);
    ASSERT_EQ(p.frames(), static_cast<std::size_t>(kSynthRate));
    EXPECT_GT(rms(p, 0, kSynthRate / 10), 1000.0);
    // The note covers 0.8 to 1.0 s and, wrapped, about 0 to 0.21 s, so 0.3 to 0.7 s has to be
    // silent.
    EXPECT_LT(rms(p, kSynthRate * 3 / 10, kSynthRate * 7 / 10), 1.0);
    const int seam = std::abs(p.samples[0] - p.samples[2 * (p.frames() - 1)]);
    EXPECT_LE(seam, step_quantile(p, 0.999) + 1);
}

TEST(Synth, CancelledRenderGivesNothing) {
    // The flag is already set when rendering begins. A cancelled render has to return no frames at
    // all instead of a partial piece.
    std::atomic<bool> cancel{true};
    Pcm p = synth::render_music(
        [] {
            synth::Music mu;
            mu.length = 2;
            mu.notes.resize(64);
            return mu;
        }(),
        &cancel);
    EXPECT_EQ(p.frames(), 0u);
}

TEST(Synth, ResampleChangesLengthByThePitch) {
    Pcm p = render_sound_pcm("snd_click");
    // The length is the divisor below, so an empty sound has to stop the test here.
    ASSERT_GT(p.frames(), 0u);
    struct Case {
        double pitch;
        double expected_ratio;
    };
    // Length changes by 1 / pitch: 2.0 halves it and 0.6 makes it about 1.67 times as long. Zero,
    // negative and NaN pitches leave the length as it is, as 1.0 does.
    for (Case c : {Case{2.0, 0.5}, Case{1.2, 1 / 1.2}, Case{0.6, 1 / 0.6}, Case{1.0, 1.0},
                   Case{0.0, 1.0}, Case{-3.0, 1.0}, Case{std::nan(""), 1.0}}) {
        Pcm q = synth::resample(p, c.pitch);
        EXPECT_NEAR(static_cast<double>(q.frames()) / static_cast<double>(p.frames()),
                    c.expected_ratio, 0.01)
            << c.pitch;
    }
}

TEST(Synth, UnknownSoundRendersNothing) {
    // An unknown or empty id gives an empty sound, so callers can test for zero frames.
    EXPECT_EQ(render_sound_pcm("snd_no_such").frames(), 0u);
    EXPECT_EQ(render_sound_pcm("").frames(), 0u);
}

}  // namespace
}  // namespace kv
