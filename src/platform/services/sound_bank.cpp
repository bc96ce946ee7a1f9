/*
 * Builds the game's sounds from note recipes and turns them into samples on request. Small builder
 * functions chain notes into effects, while the music is composed from a table of themes with a
 * seeded generator, so a theme gives the same tune each time. Everything is registered once in a
 * shared bank, on the first call to game_sound_bank, and each entry carries its id, group, length
 * and a render function. render_sound_pcm looks an id up there and runs that function, so
 * synthesis happens at that call and not at registration.
 */
#include "platform/services/sound_bank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace kv {

using synth::Effect;
using synth::Filter;
using synth::midi_hz;
using synth::Music;
using synth::Note;
using synth::Wave;

// With no default case, compilers that check switches over enums can report a new group left
// without a name. The "?" covers values outside the list.
const char* audio_group_name(AudioGroup g) {
    switch (g) {
        case AudioGroup::BattleMusic:
            return "battle music";
        case AudioGroup::MenuMusic:
            return "menu music";
        case AudioGroup::Effects1:
            return "effects 1";
        case AudioGroup::Effects2:
            return "effects 2";
    }
    return "?";
}

// Ids stay unique: a definition with a known id replaces the old one at its place in the list, an
// unknown id goes to the end. When two registrations share an id, the later one wins.
void SoundBank::add(SoundDef def) {
    for (SoundDef& d : defs_) {
        if (d.id == def.id) {
            d = std::move(def);
            return;
        }
    }
    defs_.push_back(std::move(def));
}

// Linear search by exact, case-sensitive id, null when nothing matches. The result points into the
// bank's own list, and a later add may change or move the entry behind it, so use it only while
// the bank stays unchanged.
const SoundDef* SoundBank::find(std::string_view id) const {
    for (const SoundDef& d : defs_) {
        if (d.id == id) return &d;
    }
    return nullptr;
}

namespace {

// Fluent note builder, so each effect reads as a line or two.
struct N {
    Note n;
    N(Wave w, double f) {
        n.wave = w;
        n.freq = f;
    }
    // A setter writes its fields and returns the same builder; the comma operator lets the
    // one-line ones do both in the return. A chain that starts from a temporary ends in a
    // reference to that temporary, so keep the result as an N or a Note; an N& would dangle after
    // the statement.
    N& at(double t) { return n.start = t, *this; }
    N& len(double g) { return n.gate = g, *this; }
    N& to(double f, double over = 0) { return n.freq_end = f, n.sweep = over, *this; }
    N& adsr(double a, double d, double s, double r) {
        n.attack = a, n.decay = d, n.sustain = s, n.release = r;
        return *this;
    }
    N& vol(double g) { return n.gain = g, *this; }
    N& pan(double p) { return n.pan = p, *this; }
    // A note has room for one filter, so a second filter call in a chain overwrites the first. To
    // change only the resonance, callers write out the default 0 for c_end, as in bp(900, 0, 2).
    N& filt(Filter f, double c, double c_end, double q) {
        n.filter = f, n.cutoff = c, n.cutoff_end = c_end, n.resonance = q;
        return *this;
    }
    N& lp(double c, double c_end = 0, double q = 0.7) { return filt(Filter::LowPass, c, c_end, q); }
    N& bp(double c, double c_end = 0, double q = 1.0) {
        return filt(Filter::BandPass, c, c_end, q);
    }
    N& hp(double c, double c_end = 0, double q = 0.7) {
        return filt(Filter::HighPass, c, c_end, q);
    }
    N& fm(double ratio, double index) { return n.fm_ratio = ratio, n.fm_index = index, *this; }
    N& vib(double rate, double depth) {
        return n.vibrato_rate = rate, n.vibrato_depth = depth, *this;
    }
    N& trem(double rate, double depth) {
        return n.tremolo_rate = rate, n.tremolo_depth = depth, *this;
    }
    N& det(double cents) { return n.detune_cents = cents, *this; }
    N& noise(double mix) { return n.noise_mix = mix, *this; }
    N& duty(double d) { return n.duty = d, *this; }
    N& send(double s) { return n.send = s, *this; }
    N& seed(std::uint32_t s) { return n.seed = s, *this; }
    // The implicit conversion copies the note out of the builder, which lets chains stand directly
    // in fx's list and in push_back.
    operator Note() const { return n; }
};

N sine(double f) {
    return N(Wave::Sine, f);
}
N sq(double f) {
    return N(Wave::Square, f);
}
N saw(double f) {
    return N(Wave::Saw, f);
}
N tri(double f) {
    return N(Wave::Triangle, f);
}
N hiss() {
    return N(Wave::Noise, 1000);
}
double m(double midi) {
    return midi_hz(midi);
}

// The settings are positional, so an effect that changes only the peak has to write 0, 0 for the
// echo first, as snd_cell_slide does. An empty note list is used where notes are added afterwards.
Effect fx(std::initializer_list<Note> notes, double echo_delay = 0, double echo_fb = 0,
          double peak = 0.9) {
    Effect e;
    e.notes = notes;
    e.echo_delay = echo_delay;
    e.echo_feedback = echo_fb;
    e.peak = peak;
    return e;
}

// A run of notes one after another: midi pitches, spacing, and a template for each.
void arp(Effect& e, N tmpl, double t0, double step, std::initializer_list<double> midis) {
    // The template is copied for each pitch, then pitch and start are overwritten. That is why
    // templates are written as sine(0) or saw(0), and why an at() on them has no effect; gate,
    // envelope, volume and the rest are shared by the whole run. A step of 0 puts the notes at the
    // same moment and makes a chord. With t0 0.35, step 0.06 and four pitches, the starts are
    // 0.35, 0.41, 0.47 and 0.53.
    double t = t0;
    for (double p : midis) {
        N x = tmpl;
        x.n.freq = m(p);
        x.n.start = t;
        e.notes.push_back(x);
        t += step;
    }
}

// Bubbles: short rising sine blips at scattered pitches.
void bubbles(Effect& e, double t0, int count, double step, double lo, double hi, double gain,
             std::uint32_t seed) {
    std::uint32_t s = seed * 2654435761u + 1;
    for (int i = 0; i < count; ++i) {
        s = s * 1664525u + 1013904223u;
        // Sixteen bits of the state become a fraction from 0 to 1, both ends included, so f lies
        // between lo and hi. With 300 and 700, a fraction of 0.5 gives 500 Hz, and the blip then
        // rises to 900.
        double f = lo + (hi - lo) * ((s >> 8) & 0xffff) / 65535.0;
        e.notes.push_back(sine(f)
                              .to(f * 1.8, 0.03)
                              .at(t0 + i * step)
                              .len(0.03)
                              .adsr(0.002, 0.03, 0, 0.02)
                              .vol(gain));
    }
}

SoundDef effect_def(std::string id, AudioGroup g, Effect e) {
    SoundDef d;
    d.id = std::move(id);
    d.group = g;
    // The length has to be read before the next line moves the effect away. The render function
    // owns the effect and ignores the cancel flag, so an effect is rendered to its end once
    // started.
    d.seconds = e.length();
    d.render = [e = std::move(e)](const std::atomic<bool>*) { return synth::render_effect(e); };
    return d;
}

// ---- Interface sounds (first effects group) ----

void add_interface_sounds(SoundBank& b) {
    const AudioGroup g = AudioGroup::Effects1;
    auto add = [&](const char* id, Effect e) { b.add(effect_def(id, g, std::move(e))); };

    add("snd_click", fx({sq(2400).len(0.004).adsr(0.0005, 0.02, 0, 0.01).vol(0.5).lp(6000),
                         sine(1200).len(0.01).adsr(0.0005, 0.03, 0, 0.02).vol(0.6)}));
    add("snd_cell_slide",
        fx({hiss().len(0.06).adsr(0.02, 0.05, 0.3, 0.05).bp(900, 2600, 1.5).vol(0.8),
            sine(1500).to(2100).len(0.03).adsr(0.003, 0.04, 0, 0.03).vol(0.15)},
           0, 0, 0.5));
    add("snd_pyck3", fx({sine(620).to(1250, 0.05).len(0.05).adsr(0.001, 0.05, 0, 0.03),
                         tri(1250).at(0.01).len(0.02).adsr(0.001, 0.03, 0, 0.02).vol(0.3)},
                        0, 0, 0.7));
    add("snd_pyck", fx({sine(380).to(880, 0.06).len(0.06).adsr(0.001, 0.06, 0, 0.03),
                        hiss().len(0.008).adsr(0.0005, 0.01, 0, 0.01).bp(3000).vol(0.4)},
                       0, 0, 0.7));
    add("snd_bzzzt",
        fx({saw(110).len(0.22).adsr(0.005, 0.1, 0.6, 0.05).lp(1400).vib(30, 0.8).vol(0.7),
            sq(55).len(0.22).adsr(0.005, 0.1, 0.6, 0.05).lp(600).vol(0.4)}));
    add("snd_buy",
        fx({sq(m(83)).len(0.06).adsr(0.001, 0.05, 0.3, 0.02).lp(5000).vol(0.5),
            sq(m(88)).at(0.07).len(0.25).adsr(0.001, 0.2, 0.2, 0.15).lp(5000).vol(0.5),
            sine(m(100)).at(0.07).len(0.2).adsr(0.001, 0.15, 0, 0.1).fm(2, 1).vol(0.2)}));
    {
        Effect e = fx({hiss().len(0.4).adsr(0.12, 0.3, 0.4, 0.15).bp(300, 3000, 1.2).vol(0.7)},
                      0.18, 0.35);
        arp(e, sine(0).len(0.05).adsr(0.002, 0.9, 0, 0.4).fm(3.5, 1.5).vol(0.35).send(0.5), 0.15,
            0.0, {72, 76, 79});
        add("snd_turn_splash", std::move(e));
    }
    // Both voices climb two octaves in the same 0.35 s, so they stay an octave apart all the way.
    // Changing one sweep alone would pull them out of tune.
    add("snd_autoturn",
        fx({saw(180).to(720, 0.35).len(0.35).lp(800, 4000).adsr(0.02, 0.2, 0.7, 0.1).vol(0.5),
            sine(360).to(1440, 0.35).len(0.35).adsr(0.02, 0.2, 0.5, 0.1).vol(0.3)}));
    add("snd_status_off",
        fx({tri(880).to(392, 0.18).len(0.18).adsr(0.003, 0.15, 0.4, 0.06),
            sine(440).to(196, 0.18).len(0.18).adsr(0.003, 0.15, 0.4, 0.06).vol(0.4)}));
    {
        Effect e = fx({}, 0.09, 0.3);
        arp(e, sine(0).len(0.04).adsr(0.002, 0.25, 0, 0.1).fm(2, 0.8).send(0.4), 0, 0.05,
            {76, 80, 83});
        add("snd_mana_plus", std::move(e));
    }
    add("snd_waste", fx({sine(300).to(120, 0.2).len(0.2).adsr(0.002, 0.15, 0, 0.05).vol(0.8),
                         hiss().len(0.1).adsr(0.002, 0.08, 0, 0.05).lp(800, 200).vol(0.5)}));
    {
        Effect e = fx({hiss().len(0.1).adsr(0.001, 0.05, 0, 0.04).hp(6000).vol(0.25)});
        arp(e, sq(0).duty(0.25).len(0.025).adsr(0.001, 0.06, 0, 0.03).lp(7000).vol(0.4), 0, 0.03,
            {88, 95, 100});
        add("snd_spark_plus", std::move(e));
    }
    // Two bursts on opposite sides make the movement. The second starts at 0.22 s, when the first
    // one's gate ends, and its filter starts at 3500 Hz, the first one's end value, so the pair
    // passes as one whoosh.
    add("snd_fly_across_screen",
        fx({hiss().len(0.22).adsr(0.1, 0.2, 0.7, 0.05).bp(600, 3500, 2).pan(-0.5),
            hiss().at(0.22).len(0.2).adsr(0.02, 0.2, 0.6, 0.08).bp(3500, 900, 2).pan(0.5).seed(7)},
           0, 0, 0.6));
    add("snd_ready_to_act", fx({tri(m(79)).len(0.06).adsr(0.002, 0.2, 0, 0.1),
                                tri(m(86)).at(0.08).len(0.1).adsr(0.002, 0.3, 0, 0.15)}));
    {
        Effect e = fx({}, 0.12, 0.3);
        arp(e, tri(0).len(0.06).adsr(0.002, 0.2, 0.3, 0.1).send(0.3), 0, 0.07, {72, 76, 79});
        e.notes.push_back(tri(m(84)).at(0.21).len(0.35).adsr(0.002, 0.3, 0.4, 0.3).send(0.3));
        e.notes.push_back(sine(m(96)).at(0.21).len(0.2).adsr(0.002, 0.3, 0, 0.2).vol(0.3));
        add("snd_success", std::move(e));
    }
    add("snd_fail", fx({sq(m(63)).len(0.15).adsr(0.005, 0.1, 0.6, 0.05).lp(1200).vol(0.6),
                        sq(m(57))
                            .to(m(55), 0.3)
                            .at(0.17)
                            .len(0.3)
                            .adsr(0.005, 0.2, 0.5, 0.15)
                            .lp(1200, 500)
                            .vol(0.6)}));
    {
        // A short fanfare: pickup notes, then a held major chord over a drum hit.
        Effect e = fx({}, 0.2, 0.25);
        N brass =
            saw(0).det(7).len(0.09).adsr(0.01, 0.1, 0.7, 0.05).lp(900, 2500).vol(0.4).send(0.2);
        // The pickups fall at 0, 0.11 and 0.22 s, and the chord and drum come in at 0.33, the next
        // step. A new spacing here has to be carried over to those start times by hand.
        arp(e, brass, 0, 0.11, {67, 72, 76});
        for (double p : {72.0, 76.0, 79.0, 84.0}) {
            e.notes.push_back(saw(m(p))
                                  .det(9)
                                  .at(0.33)
                                  .len(1.0)
                                  .adsr(0.02, 0.6, 0.6, 0.4)
                                  .lp(700, 3000, 0.9)
                                  .vol(0.3)
                                  .send(0.2));
        }
        e.notes.push_back(sine(m(48)).at(0.33).len(1.0).adsr(0.01, 0.8, 0.5, 0.4).vol(0.6));
        e.notes.push_back(sine(120).to(50, 0.2).at(0.33).len(0.3).adsr(0.001, 0.3, 0, 0.1));
        add("snd_victory", std::move(e));
    }
    {
        Effect e = fx({}, 0.25, 0.3);
        N horn = saw(0).det(6).len(0.3).adsr(0.03, 0.3, 0.6, 0.1).lp(900, 600).vol(0.4).send(0.2);
        arp(e, horn, 0, 0.34, {67, 65, 63});
        for (double p : {60.0, 63.0, 67.0}) {
            e.notes.push_back(saw(m(p))
                                  .det(8)
                                  .at(1.02)
                                  .len(0.8)
                                  .adsr(0.05, 0.8, 0.5, 0.5)
                                  .lp(800, 300)
                                  .vol(0.3)
                                  .send(0.2));
        }
        e.notes.push_back(sine(m(36)).at(1.02).len(0.8).adsr(0.02, 0.8, 0.5, 0.5).vol(0.6));
        add("snd_lose", std::move(e));
    }
    add("snd_deploy",
        fx({sine(180).to(50, 0.12).len(0.15).adsr(0.001, 0.15, 0, 0.05),
            hiss().len(0.06).adsr(0.001, 0.05, 0, 0.04).lp(1200).vol(0.6),
            sine(m(88)).at(0.05).len(0.05).adsr(0.002, 0.25, 0, 0.1).fm(2.5, 1).vol(0.25)}));
    add("snd_transform",
        fx({sine(300)
                .to(1200, 0.5)
                .len(0.5)
                .adsr(0.05, 0.3, 0.7, 0.15)
                .vib(12, 1)
                .fm(1.5, 1.2)
                .vol(0.5),
            sine(450).to(1800, 0.5).len(0.5).adsr(0.05, 0.3, 0.6, 0.15).vib(9, 1).vol(0.3),
            hiss().len(0.5).adsr(0.2, 0.3, 0.5, 0.15).hp(5000).vol(0.15)},
           0.11, 0.3));
    {
        Effect e = fx({hiss().len(0.3).adsr(0.05, 0.3, 0.3, 0.2).hp(6000).vol(0.12)}, 0.1, 0.35);
        arp(e, sine(0).len(0.04).adsr(0.002, 0.5, 0, 0.2).fm(3.5, 2).vol(0.4).send(0.4), 0, 0.04,
            {79, 83, 86, 91});
        add("snd_magic", std::move(e));
    }
    // Two saws at one pitch go through narrow bands around 450 and 1100 Hz. The ear takes such a
    // pair of peaks for a vowel, so moving the bands changes the vowel.
    add("snd_hoo_long",
        fx({saw(200).to(170, 0.45).len(0.4).adsr(0.05, 0.3, 0.8, 0.1).bp(450, 0, 3).vib(5, 0.3),
            saw(200).to(170, 0.45).len(0.4).adsr(0.05, 0.3, 0.8, 0.1).bp(1100, 0, 4).vol(0.4)}));
}

// ---- Battle sounds (second effects group): unit defaults, unit families, spells ----

Effect step_effect(int taps, double gap, double f, double cut, double noise_gain, double extra) {
    Effect e;
    for (int i = 0; i < taps; ++i) {
        double t = i * gap;
        // Odd taps are lowered to 0.92 of the pitch so that two steps do not sound identical. With
        // f 120 and gap 0.14, the first tap falls from 120 to 66 Hz and the second, 0.14 s later,
        // from 110.4 to about 60.7.
        double k = (i % 2) ? 0.92 : 1.0;
        e.notes.push_back(
            sine(f * k).to(f * k * 0.55, 0.06).at(t).len(0.05).adsr(0.001, 0.06, 0, 0.03).vol(0.7));
        e.notes.push_back(
            hiss().at(t).len(0.03).adsr(0.001, 0.03, 0, 0.02).lp(cut).vol(noise_gain).seed(11 + i));
        // The ringing partial is optional and 0 leaves it out. snd_unit_step_metal is the one
        // recipe that asks for it, at 3000 Hz on the first tap and 2760 on the second.
        if (extra > 0) {
            e.notes.push_back(
                sine(extra * k).at(t).len(0.02).adsr(0.001, 0.12, 0, 0.06).fm(2.76, 2).vol(0.2));
        }
    }
    return e;
}

void add_unit_sounds(SoundBank& b) {
    const AudioGroup g = AudioGroup::Effects2;
    auto add = [&](const std::string& id, Effect e) { b.add(effect_def(id, g, std::move(e))); };

    // The base record's defaults.
    add("snd_default_atk",
        fx({hiss().len(0.1).adsr(0.01, 0.1, 0.3, 0.05).bp(1200, 4000, 1.5),
            sine(2200).at(0.08).len(0.02).adsr(0.001, 0.2, 0, 0.1).fm(1.41, 3).vol(0.3)}));
    add("snd_arrow",
        fx({tri(220).to(200, 0.1).len(0.03).adsr(0.001, 0.1, 0, 0.05).vol(0.6),
            hiss().at(0.02).len(0.12).adsr(0.01, 0.1, 0.4, 0.05).bp(2000, 800, 2).vol(0.7)}));
    add("snd_steps", step_effect(2, 0.14, 120, 600, 0.4, 0));
    // The thud and its noise start at 0.45 s, exactly when the falling voice's gate closes. A new
    // length for the voice means moving both starts.
    add("snd_death_human",
        fx({saw(200).to(110, 0.5).len(0.45).adsr(0.02, 0.3, 0.7, 0.1).bp(700, 0, 2).vib(6, 0.4),
            sine(90).to(40, 0.15).at(0.45).len(0.15).adsr(0.001, 0.15, 0, 0.05).vol(0.8),
            hiss().at(0.45).len(0.08).adsr(0.001, 0.08, 0, 0.04).lp(700).vol(0.4)}));
    add("o_jump", fx({sine(300).to(600, 0.08).len(0.08).adsr(0.002, 0.08, 0, 0.03),
                      hiss().len(0.02).adsr(0.001, 0.02, 0, 0.02).bp(2500).vol(0.2)}));

    // Step family.
    add("snd_unit_step_light", step_effect(2, 0.12, 180, 2500, 0.25, 0));
    add("snd_unit_step_heavy", step_effect(2, 0.2, 80, 500, 0.6, 0));
    {
        Effect e;
        for (int i = 0; i < 4; ++i) {
            e.notes.push_back(tri(i % 2 ? 640 : 720)
                                  .at(i * 0.07)
                                  .len(0.01)
                                  .adsr(0.001, 0.04, 0, 0.02)
                                  .bp(900, 0, 2));
        }
        add("snd_unit_step_hoof", std::move(e));
    }
    add("snd_unit_step_creep",
        fx({hiss().len(0.3).adsr(0.1, 0.2, 0.6, 0.1).bp(1500, 900, 1.5).trem(9, 0.6)}));
    add("snd_unit_step_metal", step_effect(2, 0.16, 140, 1500, 0.3, 3000));
    {
        Effect e;
        // A noise tick and a short square share each start, and the square climbs: 900, 1020, 1140
        // Hz. The seed bases in loops like this one (30, 40, 50 and so on) are ten apart, more
        // than the loops' counts, so their seeds do not overlap.
        for (int i = 0; i < 3; ++i) {
            e.notes.push_back(hiss()
                                  .at(i * 0.05)
                                  .len(0.008)
                                  .adsr(0.0005, 0.01, 0, 0.01)
                                  .bp(2500, 0, 3)
                                  .seed(30 + i));
            e.notes.push_back(
                sq(900 + i * 120).at(i * 0.05).len(0.006).adsr(0.0005, 0.01, 0, 0.01).vol(0.3));
        }
        add("snd_unit_step_bones", std::move(e));
    }
    {
        Effect e;
        for (int i = 0; i < 4; ++i) {
            e.notes.push_back(
                hiss().at(i * 0.06).len(0.03).adsr(0.01, 0.03, 0, 0.02).lp(900).seed(40 + i));
        }
        add("snd_unit_step_flutter", std::move(e));
    }
    add("snd_unit_step_stomp", fx({sine(55).to(35, 0.2).len(0.25).adsr(0.001, 0.3, 0, 0.1),
                                   hiss().len(0.3).adsr(0.001, 0.3, 0, 0.15).lp(200).vol(0.8)}));
    add("snd_unit_step_hop",
        fx({sine(260).to(780, 0.1).len(0.1).adsr(0.002, 0.1, 0, 0.03),
            sine(130).to(60, 0.05).at(0.14).len(0.05).adsr(0.001, 0.05, 0, 0.02).vol(0.6)}));
    add("snd_unit_step_float",
        fx({sine(520).len(0.25).adsr(0.08, 0.2, 0.6, 0.1).vib(6, 0.5).vol(0.5),
            hiss().len(0.25).adsr(0.08, 0.2, 0.5, 0.1).hp(7000).vol(0.15)},
           0.08, 0.3));

    // Attack family.
    add("snd_unit_atk_blade",
        fx({hiss().len(0.08).adsr(0.02, 0.08, 0.2, 0.04).bp(1800, 5000, 2),
            sine(2800).at(0.07).len(0.02).adsr(0.001, 0.25, 0, 0.1).fm(1.41, 2.5).vol(0.3)}));
    add("snd_unit_atk_blunt", fx({sine(150).to(60, 0.1).len(0.12).adsr(0.001, 0.12, 0, 0.04),
                                  hiss().len(0.06).adsr(0.001, 0.06, 0, 0.03).lp(1500).vol(0.8)}));
    add("snd_unit_atk_bite",
        fx({hiss().len(0.03).adsr(0.001, 0.03, 0, 0.02).bp(900, 0, 2),
            hiss().at(0.09).len(0.03).adsr(0.001, 0.03, 0, 0.02).bp(1100, 0, 2).seed(5),
            saw(120).len(0.2).adsr(0.01, 0.15, 0.3, 0.05).lp(500).vib(25, 0.8).vol(0.4)}));
    {
        Effect e;
        // The gate of 0.05 s is longer than the spacing of 0.045, so the scratches run into one
        // another instead of sounding as separate hits.
        for (int i = 0; i < 3; ++i) {
            e.notes.push_back(hiss()
                                  .at(i * 0.045)
                                  .len(0.05)
                                  .adsr(0.002, 0.05, 0, 0.02)
                                  .hp(5000, 2500)
                                  .seed(50 + i));
        }
        add("snd_unit_atk_claw", std::move(e));
    }
    add("snd_unit_atk_arrow",
        fx({tri(330).to(300, 0.1).len(0.025).adsr(0.001, 0.08, 0, 0.04).vol(0.6),
            hiss().at(0.015).len(0.16).adsr(0.01, 0.12, 0.4, 0.05).bp(2600, 1000, 2.5)}));
    add("snd_unit_atk_bolt",
        fx({sq(1500).len(0.005).adsr(0.0005, 0.01, 0, 0.01).vol(0.4),
            hiss().at(0.01).len(0.1).adsr(0.005, 0.1, 0.3, 0.04).bp(3000, 1000, 2),
            sine(300).to(200, 0.05).at(0.12).len(0.04).adsr(0.001, 0.05, 0, 0.03).vol(0.6)}));
    add("snd_unit_atk_magic",
        fx({sine(900).to(300, 0.3).len(0.3).adsr(0.005, 0.3, 0.3, 0.1).fm(1.5, 4).send(0.4)}, 0.09,
           0.3));
    {
        Effect e = fx({hiss().len(0.35).adsr(0.05, 0.3, 0.5, 0.15).lp(400, 3000, 1.2)});
        for (int i = 0; i < 5; ++i) {
            e.notes.push_back(hiss()
                                  .at(0.05 + i * 0.06)
                                  .len(0.005)
                                  .adsr(0.0005, 0.01, 0, 0.01)
                                  .hp(3000)
                                  .vol(0.5)
                                  .seed(60 + i));
        }
        add("snd_unit_atk_fire", std::move(e));
    }
    add("snd_unit_atk_blast", fx({hiss().len(0.6).adsr(0.001, 0.6, 0, 0.2).lp(2000, 100),
                                  sine(70).to(30, 0.5).len(0.5).adsr(0.001, 0.5, 0, 0.2).vol(0.9)},
                                 0.15, 0.2));
    add("snd_unit_atk_lightning",
        fx({saw(90).noise(0.6).len(0.3).adsr(0.001, 0.2, 0.4, 0.1).hp(1500).trem(40, 0.7),
            hiss().len(0.02).adsr(0.0005, 0.02, 0, 0.02).vol(0.8)}));
    {
        Effect e = fx({hiss().len(0.25).adsr(0.05, 0.2, 0.3, 0.1).bp(600, 0, 2).vol(0.4)});
        bubbles(e, 0, 6, 0.05, 300, 700, 0.6, 3);
        add("snd_unit_atk_poison", std::move(e));
    }
    {
        Effect e = fx({hiss().len(0.04).adsr(0.001, 0.05, 0, 0.03).hp(5000).vol(0.5)}, 0.07, 0.3);
        arp(e, sine(0).len(0.02).adsr(0.001, 0.3, 0, 0.1).fm(4.1, 1.5).vol(0.4).send(0.4), 0, 0.03,
            {98, 103, 94});
        add("snd_unit_atk_ice", std::move(e));
    }
    add("snd_unit_atk_cannon", fx({hiss().len(0.02).adsr(0.0005, 0.02, 0, 0.01).vol(0.9),
                                   hiss().len(0.5).adsr(0.001, 0.5, 0, 0.2).lp(900, 150).seed(9),
                                   sine(90).to(35, 0.6).len(0.6).adsr(0.001, 0.6, 0, 0.2)},
                                  0.2, 0.25));
    add("snd_unit_atk_throw",
        fx({hiss().len(0.3).adsr(0.03, 0.3, 0.5, 0.05).bp(1400, 0, 2).trem(18, 0.9)}));
    add("snd_unit_atk_slam",
        fx({sine(60).to(30, 0.3).len(0.35).adsr(0.001, 0.35, 0, 0.1),
            hiss().len(0.5).adsr(0.001, 0.5, 0, 0.2).lp(300).vol(0.8),
            hiss().at(0.08).len(0.2).adsr(0.01, 0.2, 0, 0.1).bp(1200).trem(30, 0.8).vol(0.3)}));
    add("snd_unit_atk_sting",
        fx({sq(1800).to(900, 0.06).duty(0.3).len(0.06).adsr(0.001, 0.06, 0, 0.03).lp(6000).vol(0.5),
            hiss().len(0.04).adsr(0.001, 0.04, 0, 0.02).hp(4000).vol(0.4)}));

    // Death family.
    add("snd_unit_death_human",
        fx({saw(170).to(95, 0.55).len(0.5).adsr(0.03, 0.4, 0.6, 0.1).bp(600, 0, 2.5).vib(5, 0.5),
            sine(80).to(40, 0.15).at(0.5).len(0.15).adsr(0.001, 0.15, 0, 0.05).vol(0.8)}));
    add("snd_unit_death_beast", fx({saw(350)
                                        .to(220, 0.6)
                                        .len(0.6)
                                        .adsr(0.05, 0.4, 0.7, 0.15)
                                        .bp(1200, 700, 2)
                                        .vib(7, 0.6)}));
    add("snd_unit_death_monster", fx({saw(90)
                                          .to(60, 0.6)
                                          .noise(0.3)
                                          .len(0.6)
                                          .adsr(0.02, 0.5, 0.7, 0.15)
                                          .lp(700)
                                          .trem(25, 0.5)}));
    {
        Effect e =
            fx({sine(300).to(200, 0.6).len(0.6).adsr(0.1, 0.5, 0.6, 0.2).vib(4, 0.8).vol(0.4)});
        // Odd ticks are pushed back by 0.015 s, so the gaps alternate between 0.07 and 0.04: the
        // starts are 0.1, 0.17, 0.21, 0.28 and so on. Without the push the rattle would be an even
        // roll.
        for (int i = 0; i < 7; ++i) {
            e.notes.push_back(hiss()
                                  .at(0.1 + i * 0.055 + (i % 2) * 0.015)
                                  .len(0.006)
                                  .adsr(0.0005, 0.01, 0, 0.01)
                                  .bp(2200 + i * 150, 0, 3)
                                  .seed(70 + i));
        }
        add("snd_unit_death_undead", std::move(e));
    }
    add("snd_unit_death_demon",
        fx({saw(120).det(15).to(50, 0.7).len(0.7).adsr(0.02, 0.6, 0.6, 0.2).lp(1500, 300),
            hiss().len(0.6).adsr(0.1, 0.5, 0.4, 0.2).lp(600, 2500).vol(0.4)}));
    add("snd_unit_death_machine",
        fx({sq(400).to(40, 0.7).len(0.7).adsr(0.005, 0.6, 0.7, 0.1).lp(2000, 300).vol(0.5),
            hiss().len(0.5).adsr(0.001, 0.4, 0.2, 0.1).hp(3000).trem(35, 0.9).vol(0.3)}));
    add("snd_unit_death_small",
        fx({sine(1400).to(2200, 0.06).len(0.06).adsr(0.002, 0.06, 0.5, 0.03),
            sine(1800).to(900, 0.12).at(0.09).len(0.12).adsr(0.002, 0.12, 0.3, 0.04)}));
    add("snd_unit_death_giant",
        fx({saw(80).to(50, 0.7).len(0.6).adsr(0.05, 0.5, 0.6, 0.2).lp(500).vol(0.6),
            sine(60).to(28, 0.4).at(0.55).len(0.4).adsr(0.001, 0.4, 0, 0.15),
            hiss().at(0.55).len(0.7).adsr(0.001, 0.7, 0, 0.3).lp(250).vol(0.8)}));
    add("snd_unit_death_spirit", fx({sine(880)
                                         .to(440, 0.6)
                                         .len(0.6)
                                         .adsr(0.05, 0.5, 0.5, 0.2)
                                         .vib(6, 0.7)
                                         .fm(2, 0.8)
                                         .send(0.5)},
                                    0.13, 0.4));
}

void add_spell_sounds(SoundBank& b) {
    const AudioGroup g = AudioGroup::Effects2;
    auto add = [&](const char* id, Effect e) { b.add(effect_def(id, g, std::move(e))); };
    // A bell shared by several spells. arp works on its own copy and sets pitch and start itself,
    // so the template stays unchanged between uses.
    N bell = sine(0).len(0.04).adsr(0.002, 0.5, 0, 0.2).fm(3.5, 1.5).vol(0.35).send(0.4);

    {  // summoning from the book: a low swell, then bells climbing
        Effect e = fx({sine(110).to(220, 0.5).len(0.5).adsr(0.2, 0.3, 0.6, 0.2).vol(0.6),
                       hiss().len(0.5).adsr(0.2, 0.3, 0.5, 0.2).bp(500, 1500, 1.5).vol(0.3)},
                      0.1, 0.3);
        arp(e, bell, 0.35, 0.06, {69, 76, 81, 88});
        add("spell_0", std::move(e));
    }
    add("spell_a", fx({sine(1100).len(0.03).adsr(0.001, 0.4, 0, 0.2).fm(1.4, 3).vol(0.6),
                       sine(400).to(900, 0.3).at(0.05).len(0.3).adsr(0.05, 0.2, 0.5, 0.1).vol(0.3)},
                      0.08, 0.3));
    add("spell_A02",
        fx({sine(1300).to(500, 0.3).len(0.3).adsr(0.001, 0.3, 0.2, 0.1).fm(1.4, 3).vol(0.5),
            hiss().len(0.1).adsr(0.001, 0.1, 0, 0.05).bp(2500).vol(0.5)}));
    {
        Effect e = fx({hiss().len(0.4).adsr(0.1, 0.3, 0.4, 0.15).lp(800, 300).vol(0.6)});
        arp(e, tri(0).len(0.3).adsr(0.05, 0.3, 0.5, 0.2).vol(0.3), 0.1, 0.0, {60, 64, 67});
        add("spell_b", std::move(e));
    }
    add("spell_B02",
        fx({sine(40).to(80, 0.8).len(0.8).adsr(0.1, 0.6, 0.7, 0.2),
            hiss().len(0.9).adsr(0.05, 0.8, 0.5, 0.2).lp(400).trem(14, 0.6).vol(0.8)}));
    {
        Effect e =
            fx({saw(200).to(1600, 0.35).len(0.35).adsr(0.01, 0.3, 0.6, 0.05).lp(3000).vol(0.5)});
        for (int i = 0; i < 6; ++i) {
            e.notes.push_back(hiss()
                                  .at(0.04 * i)
                                  .len(0.006)
                                  .adsr(0.0005, 0.01, 0, 0.01)
                                  .hp(4000)
                                  .vol(0.5)
                                  .seed(80 + i));
        }
        add("spell_c", std::move(e));
    }
    {
        Effect e = fx({hiss().len(0.4).adsr(0.01, 0.4, 0, 0.2).hp(3000, 8000).vol(0.2)}, 0.1, 0.3);
        arp(e, bell, 0, 0.05, {91, 86, 83, 79});
        add("spell_d", std::move(e));
    }
    {
        Effect e = fx({hiss().len(0.5).adsr(0.1, 0.4, 0.5, 0.2).lp(300, 900).vol(0.6)}, 0.2, 0.3);
        for (double p : {50.0, 53.0, 57.0}) {
            e.notes.push_back(saw(m(p))
                                  .det(8)
                                  .at(0.1)
                                  .len(0.6)
                                  .adsr(0.15, 0.5, 0.6, 0.3)
                                  .lp(600)
                                  .vol(0.25)
                                  .send(0.3));
        }
        add("spell_D02", std::move(e));
    }
    // The start times chain: the glide lasts 0.12 s, the noise starts there and lasts 0.08, and
    // the last chirp starts at 0.2. Changing one length means shifting what follows.
    add("spell_e",
        fx({sine(300).to(900, 0.12).len(0.12).adsr(0.002, 0.1, 0.7, 0.03).vib(14, 1),
            hiss().at(0.12).len(0.08).adsr(0.001, 0.08, 0, 0.05).lp(2000).vol(0.6),
            sine(1800).to(2600, 0.05).at(0.2).len(0.05).adsr(0.002, 0.05, 0.4, 0.03).vol(0.4)}));
    {
        Effect e = fx({}, 0.15, 0.35);
        arp(e, tri(0).len(0.02).adsr(0.001, 0.6, 0, 0.3).vol(0.4).send(0.3), 0, 0.07,
            {74, 79, 81, 86, 88});
        add("spell_f", std::move(e));
    }
    {
        Effect e =
            fx({hiss().len(0.4).adsr(0.01, 0.4, 0.2, 0.2).hp(6000, 2500).vol(0.3)}, 0.07, 0.35);
        arp(e, sine(0).len(0.02).adsr(0.001, 0.4, 0, 0.2).fm(4.1, 2).vol(0.35).send(0.4), 0, 0.035,
            {100, 96, 103, 98, 105});
        add("spell_F02", std::move(e));
    }
    {
        Effect e = fx({}, 0.12, 0.3);
        // Each note is held for 0.25 s but the next comes after 0.08, so the four pile up into a
        // chord.
        arp(e, sine(0).len(0.25).adsr(0.03, 0.3, 0.5, 0.3).vol(0.4).send(0.3), 0, 0.08,
            {64, 68, 71, 76});
        add("spell_h", std::move(e));
    }
    {
        Effect e =
            fx({hiss().at(0.2).len(0.4).adsr(0.1, 0.3, 0.3, 0.2).hp(7000).vol(0.15)}, 0.14, 0.35);
        for (double p : {60.0, 64.0, 67.0, 72.0}) {
            e.notes.push_back(
                sine(m(p)).len(0.6).adsr(0.15, 0.4, 0.6, 0.4).vib(5, 0.1).vol(0.3).send(0.3));
        }
        // Each bell is two octaves above a note of the held chord, from 84 over 60 to 96 over 72,
        // so a change to the chord needs the same change here.
        arp(e, bell, 0.2, 0.05, {84, 88, 91, 96});
        add("spell_H02", std::move(e));
    }
    add("spell_k",
        fx({saw(2000).to(200, 0.25).len(0.25).adsr(0.005, 0.2, 0.6, 0.05).lp(5000).vol(0.4),
            sine(80).to(35, 0.4).at(0.24).len(0.4).adsr(0.001, 0.4, 0, 0.15),
            hiss().at(0.24).len(0.3).adsr(0.001, 0.3, 0, 0.1).lp(1500, 200).vol(0.7)}));
    add("spell_K02",
        fx({hiss().len(0.7).adsr(0.001, 0.7, 0, 0.2).lp(3000, 150),
            sine(65).to(28, 0.6).len(0.6).adsr(0.001, 0.6, 0, 0.2),
            hiss().at(0.1).len(0.5).adsr(0.1, 0.4, 0.4, 0.2).lp(500, 2500).vol(0.4).seed(3)},
           0.18, 0.25));
    {
        Effect e = fx({hiss().len(0.3).adsr(0.005, 0.3, 0.2, 0.15).bp(1500, 400, 1.2)});
        bubbles(e, 0.15, 8, 0.04, 400, 1100, 0.4, 9);
        add("spell_l", std::move(e));
    }
    {
        Effect e =
            fx({sine(300).to(1200, 0.6).at(0.05).len(0.6).adsr(0.05, 0.5, 0.6, 0.15).vol(0.3)});
        for (int i = 0; i < 8; ++i) {
            e.notes.push_back(sq(i % 2 ? 1600 : 2000)
                                  .at(i * 0.07)
                                  .len(0.004)
                                  .adsr(0.0005, 0.015, 0, 0.01)
                                  .vol(0.4));
        }
        add("spell_L02", std::move(e));
    }
    add("spell_m", fx({sine(500).len(0.5).adsr(0.05, 0.4, 0.6, 0.2).vib(7, 2).vol(0.5),
                       sine(750).len(0.5).adsr(0.05, 0.4, 0.5, 0.2).vib(5, 2.5).vol(0.3)},
                      0.1, 0.3));
    add("spell_M02", fx({sine(220).det(12).len(0.8).adsr(0.1, 0.6, 0.6, 0.25).vol(0.5),
                         sine(330)
                             .to(660, 0.8)
                             .det(-9)
                             .len(0.8)
                             .adsr(0.1, 0.6, 0.5, 0.25)
                             .vib(3, 1)
                             .vol(0.35)
                             .send(0.4)},
                        0.16, 0.4));
    {
        Effect e = fx({hiss().len(0.35).adsr(0.1, 0.3, 0.4, 0.1).hp(3000).vol(0.2)});
        bubbles(e, 0, 6, 0.06, 200, 450, 0.6, 21);
        add("spell_p", std::move(e));
    }
    {
        Effect e = fx({saw(300).to(120, 0.5).len(0.5).adsr(0.02, 0.4, 0.5, 0.1).lp(900).vol(0.3)});
        bubbles(e, 0, 10, 0.04, 150, 400, 0.6, 33);
        add("spell_P02", std::move(e));
    }
    {
        Effect e = fx({hiss().at(0.2).len(0.1).adsr(0.005, 0.1, 0, 0.05).bp(1800).vol(0.3)});
        bubbles(e, 0, 5, 0.045, 700, 1300, 0.5, 45);
        add("spell_q", std::move(e));
    }
    {
        Effect e = fx({hiss().len(0.6).adsr(0.2, 0.4, 0.5, 0.2).bp(400, 2500, 1.5).vol(0.7)});
        for (int i = 0; i < 3; ++i) {
            e.notes.push_back(hiss()
                                  .at(0.15 + i * 0.15)
                                  .len(0.04)
                                  .adsr(0.01, 0.04, 0, 0.03)
                                  .lp(1000)
                                  .vol(0.5)
                                  .seed(90 + i));
        }
        add("spell_Q02", std::move(e));
    }
    add("spell_r",
        fx({hiss().len(0.06).adsr(0.01, 0.06, 0.2, 0.03).bp(2000, 4500, 2).vol(0.6),
            sine(1760).at(0.05).len(0.03).adsr(0.001, 0.6, 0, 0.2).fm(2.01, 2.5).vol(0.45)},
           0.09, 0.3));
    // The second sweep mirrors the first after a gap of 0.02 s. It ends at 0.17 + 0.15 = 0.32 s,
    // which is also the gate of the noise laid under both.
    add("spell_R02", fx({sine(400).to(1200, 0.15).len(0.15).adsr(0.1, 0.05, 0.8, 0.02),
                         sine(1200).to(400, 0.15).at(0.17).len(0.15).adsr(0.002, 0.1, 0.7, 0.08),
                         hiss().len(0.32).adsr(0.15, 0.1, 0.5, 0.05).bp(1500).vol(0.2)}));
    {
        Effect e;
        arp(e, sq(0).duty(0.3).len(0.04).adsr(0.001, 0.08, 0.2, 0.04).lp(4000).vol(0.4), 0, 0.05,
            {72, 76, 79, 84});
        add("spell_s", std::move(e));
    }
    {
        Effect e =
            fx({saw(400).to(2400, 0.2).len(0.2).adsr(0.005, 0.2, 0.5, 0.05).lp(5000).vol(0.3)});
        arp(e, sq(0).duty(0.2).len(0.025).adsr(0.001, 0.05, 0.2, 0.03).lp(6000).vol(0.35), 0.05,
            0.03, {79, 84, 88, 91, 96});
        add("spell_S02", std::move(e));
    }
    add("spell_t", fx({saw(m(55)).det(10).len(0.15).adsr(0.02, 0.15, 0.7, 0.05).lp(1200).vol(0.5),
                       saw(m(62))
                           .det(10)
                           .at(0.18)
                           .len(0.3)
                           .adsr(0.02, 0.3, 0.7, 0.15)
                           .lp(1400, 900)
                           .vol(0.5)}));
    add("spell_T02", fx({hiss().len(1.0).adsr(0.2, 0.8, 0.6, 0.2).bp(500, 2000, 2).trem(6, 0.6),
                         hiss()
                             .len(1.0)
                             .adsr(0.3, 0.7, 0.5, 0.2)
                             .bp(2000, 600, 2)
                             .trem(4, 0.6)
                             .seed(17)
                             .vol(0.6)}));
    {
        Effect e =
            fx({hiss().len(0.6).adsr(0.3, 0.3, 0.5, 0.2).lp(300, 4000).vol(0.6)}, 0.15, 0.35);
        for (double p : {72.0, 76.0, 79.0}) {
            e.notes.push_back(
                sine(m(p)).fm(3, 1).at(0.5).len(0.05).adsr(0.002, 0.8, 0, 0.3).vol(0.3).send(0.4));
        }
        add("spell_Z02", std::move(e));
    }
}

// ---- Music ----

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
// The last entry is 11 where kMinor has 10, a semitone below the octave. The triad on degree 4
// thereby becomes major, 7, 11 and 14 semitones above the tonic, which leads strongly back to the
// tonic. The themes that use this scale end their progression on that chord.
constexpr std::array<int, 7> kHarmonicMinor{0, 2, 3, 5, 7, 8, 11};

// One row of the themes table and the whole input of compose. The four pattern strings need 16
// characters, since compose reads positions 0 to 15 of each, and the progression must not be
// empty, because its size is a divisor. The strings are plain pointers, which suits literals, as
// those live as long as the program.
struct Theme {
    const char* id;
    double bpm;
    int bars;
    int root;  // midi note of the tonic, bass octave
    std::array<int, 7> scale;
    // Degrees count from 0, so 0 is the tonic chord and 5 the sixth step of the scale. A short
    // list wraps: with four entries, bar 6 uses entry 2.
    std::vector<int> progression;  // scale degree of each bar's chord, repeated
    const char* kick;              // 16 steps per bar: 'x' hit, 'g' soft
    const char* snare;
    const char* hat;   // 'x' closed, 'o' open
    const char* bass;  // 'x' root, 'o' octave, 'f' fifth, '-' hold, '.' rest
    Wave bass_wave;
    Wave lead_wave;
    double lead_cutoff;
    std::uint32_t seed;
    int style;  // 0 calm menu, 1 battle, 2 boss
};

// An xorshift generator. Standard distributions may give different results in different libraries,
// while this gives the same sequence for a seed everywhere. The state must not be 0, because
// shifts and xors of 0 yield 0 again; the added constant keeps seed 0 from starting there.
class Rand {
  public:
    explicit Rand(std::uint32_t s) : s_(s * 2654435761u + 12345u) {}
    std::uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // n must be positive. The remainder is taken on unsigned values, so the result runs from 0 to
    // n - 1.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

  private:
    std::uint32_t s_;
};

int degree_midi(const Theme& th, int degree, int octave_shift) {
    // Plain division would round -1 / 7 to 0 and leave a negative index, so negative degrees are
    // rounded down: -1 gives octave -1 and index 6, -7 gives octave -1 and index 0. Going up,
    // degree 9 with root 45, kMinor and a shift of 1 gives octave 1 and index 2, so 45 + 24 + 3 =
    // 72.
    int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - oct * 7;
    return th.root + 12 * (oct + octave_shift) + th.scale[static_cast<std::size_t>(d)];
}

// A sine dropping from 140 to 45 Hz is the body, and the noise tick at the same start is the
// attack. gain scales both, so a soft hit keeps their balance.
void drum_kick(Music& mu, double t, double gain) {
    mu.notes.push_back(
        sine(140).to(45, 0.07).at(t).len(0.18).adsr(0.001, 0.2, 0, 0.05).vol(0.9 * gain));
    mu.notes.push_back(
        hiss().at(t).len(0.004).adsr(0.0005, 0.005, 0, 0.005).lp(3000).vol(0.3 * gain));
}
// The seed reaches only the noise part. compose passes a different one for each step, so the hits
// of a roll do not share a seed.
void drum_snare(Music& mu, double t, double gain, std::uint32_t seed) {
    mu.notes.push_back(hiss()
                           .at(t)
                           .len(0.08)
                           .adsr(0.001, 0.12, 0, 0.06)
                           .bp(1900, 0, 0.8)
                           .vol(0.55 * gain)
                           .seed(seed)
                           .send(0.1));
    mu.notes.push_back(
        tri(190).to(160, 0.05).at(t).len(0.05).adsr(0.001, 0.06, 0, 0.03).vol(0.4 * gain));
}
void drum_hat(Music& mu, double t, bool open, double gain, std::uint32_t seed) {
    mu.notes.push_back(hiss()
                           .at(t)
                           .len(open ? 0.12 : 0.02)
                           .adsr(0.001, open ? 0.15 : 0.03, 0, open ? 0.08 : 0.02)
                           .hp(7500)
                           .vol(0.22 * gain)
                           .seed(seed)
                           .pan(0.3));
}
void drum_tom(Music& mu, double t, double f, double gain) {
    mu.notes.push_back(sine(f)
                           .to(f * 0.65, 0.15)
                           .at(t)
                           .len(0.2)
                           .adsr(0.001, 0.25, 0, 0.06)
                           .vol(0.6 * gain)
                           .pan(-0.2));
}

// Rhythm cells of one bar in eighths.
const std::vector<std::vector<int>>& rhythm_cells() {
    // Each cell adds up to 8 eighths, one bar. compose places notes by adding these lengths, so
    // another sum would leave a gap or run into the next bar. Cells are picked by index from the
    // seeded generator, so adding or reordering them can change the tunes of existing themes.
    static const std::vector<std::vector<int>> cells = {
        {2, 2, 2, 2}, {1, 1, 2, 1, 1, 2}, {3, 1, 2, 2}, {1, 1, 1, 1, 2, 2},
        {2, 1, 1, 4}, {3, 3, 2},          {2, 2, 4},    {1, 1, 2, 4},
    };
    return cells;
}

Music compose(const Theme& th) {
    Music mu;
    // Times are in seconds. At 128 bpm a beat is 0.46875, a bar 1.875 and a step, one sixteenth,
    // about 0.117; 16 bars last 30 s.
    const double beat = 60.0 / th.bpm;
    const double bar = 4 * beat;
    const double step = beat / 4;
    mu.length = th.bars * bar;
    // Three quarters of a beat is three steps, so the echo delay fits the sixteenth grid at any
    // tempo.
    mu.echo_delay = beat * 0.75;
    mu.echo_feedback = th.style == 0 ? 0.45 : 0.3;
    mu.peak = 0.72;
    Rand rnd(th.seed);

    // The melody's motif: one rhythm cell and contour per 4-bar phrase, varied on repeat.
    const auto& cells = rhythm_cells();
    std::vector<int> motif_cell(2), motif_steps;
    // The draws come in a fixed order, two cells and then eight moves, so an extra draw in between
    // would give the themes other melodies. Cell 0 serves the even bars and cell 1 the odd ones;
    // both draws may land on the same cell.
    motif_cell[0] = rnd.below(static_cast<int>(cells.size()));
    motif_cell[1] = rnd.below(static_cast<int>(cells.size()));
    for (int i = 0; i < 8; ++i) {
        // Moves of one degree, up or down, are listed twice and so are about twice as likely as a
        // leap or a repeated note. The 9 passed to below has to match the length of this list.
        static const int moves[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3};
        motif_steps.push_back(moves[rnd.below(9)]);
    }
    // Carried over from bar to bar, so the tune continues from where the last sounding bar left
    // it.
    int lead_deg = 7 + 2;  // melody wanders around the upper octave

    for (int b = 0; b < th.bars; ++b) {
        const double t0 = b * bar;
        const int chord = th.progression[static_cast<std::size_t>(b) % th.progression.size()];
        const bool phrase_end = (b % 4) == 3;
        const bool section_end = (b % 8) == 7;
        // Two spans are in play: section counts groups of 4 bars, while section_end is true on the
        // last of each 8. In a 16-bar theme the fills therefore come in bars 7 and 15, counted
        // from 0.
        const int section = b / 4;

        // Pad: the chord held through the bar.
        for (int k = 0; k < 3; ++k) {
            // Every second degree from the chord's root makes a triad, and the scale decides
            // whether it is major or minor. In snd_BGTheme01_wav, chord 0 gives the minor triad
            // 57, 60, 64 and chord 5 the major triad 65, 69, 72.
            const int midi = degree_midi(th, chord + 2 * k, 1);
            N pad = saw(m(midi))
                        .det(th.style == 0 ? 6 : 9)
                        .at(t0)
                        .len(bar * 0.98)
                        .adsr(th.style == 0 ? 0.6 : 0.08, 0.8, 0.7, th.style == 0 ? 1.2 : 0.3)
                        .lp(th.style == 0 ? 900 : 1400, 0, 0.8)
                        .vol(th.style == 0 ? 0.13 : 0.08)
                        .pan(-0.4 + 0.4 * k)
                        .send(0.2);
            if (th.style == 2) pad.trem(th.bpm / 60.0 * 4, 0.4);  // boss strings tremble
            mu.notes.push_back(pad);
        }

        // Bass.
        int root_midi = degree_midi(th, chord, 0);
        for (int s = 0; s < 16; ++s) {
            char c = th.bass[s];
            // A '-' was already counted into the note before it, so here it is passed over like a
            // rest.
            if (c == '.' || c == '-') continue;
            // Holds lengthen a note up to the end of the bar and no further. In "x-.xx-.x" the
            // first note lasts 2 steps; at 120 bpm a step is 0.125 s, and the factor 0.85 makes
            // the gate 0.2125 s, which leaves a short gap before whatever follows.
            int len = 1;
            while (s + len < 16 && th.bass[s + len] == '-') ++len;
            // Octave and fifth are fixed distances of 12 and 7 semitones from the chord's root, so
            // unlike the pad they do not follow the scale.
            int midi = root_midi + (c == 'o' ? 12 : c == 'f' ? 7 : 0);
            N bn = N(th.bass_wave, m(midi))
                       .at(t0 + s * step)
                       .len(len * step * 0.85)
                       .adsr(0.004, 0.2, 0.6, 0.05)
                       .lp(th.style == 0 ? 500 : 700, 0, th.style == 2 ? 1.4 : 0.9)
                       .vol(th.style == 0 ? 0.45 : 0.4);
            mu.notes.push_back(bn);
        }

        // Drums; the last bar of each section ends in a fill that leads back in.
        for (int s = 0; s < 16; ++s) {
            const double t = t0 + s * step;
            // Each step of the song gets its own seed, 1 to 256 over 16 bars.
            const std::uint32_t sd = static_cast<std::uint32_t>(b * 16 + s + 1);
            if (th.kick[s] == 'x') drum_kick(mu, t, 1.0);
            if (th.kick[s] == 'g') drum_kick(mu, t, 0.5);
            // A fill replaces only the snare pattern, and only in the second half of the bar; kick
            // and hat carry on through it. The calm style has no fills.
            const bool fill = section_end && s >= 8 && th.style != 0;
            if (fill) {
                if (th.style == 2) {
                    // Toms on steps 8, 10, 12 and 14 go down in pitch: 132, 120, 108 and 96 Hz.
                    if (s % 2 == 0) drum_tom(mu, t, 180 - s * 6, 1.0);
                } else if (s % 2 == 0 || s >= 12) {
                    // The roll plays on even steps, then on each step from 12 on, and grows from a
                    // gain of 0.5 at step 8 to 0.85 at step 15.
                    drum_snare(mu, t, 0.5 + 0.05 * (s - 8), sd);
                }
            } else {
                if (th.snare[s] == 'x') drum_snare(mu, t, 1.0, sd);
                if (th.snare[s] == 'g') drum_snare(mu, t, 0.35, sd);
            }
            if (th.hat[s] == 'x' || th.hat[s] == 'o') {
                drum_hat(mu, t, th.hat[s] == 'o', th.style == 0 ? 0.5 : 1.0, sd * 7);
            }
        }

        // Arpeggio of chord tones in sixteenths (eighths in the calm theme).
        const bool arp_on = th.style == 0 || section % 2 == 0 || th.style == 2;
        // Battle themes drop the arpeggio in odd sections, bars 4 to 7 and 12 to 15, while the
        // calm and boss styles keep it running throughout.
        if (arp_on) {
            static const int pattern[] = {0, 1, 2, 1, 3, 2, 1, 2};
            const int per_bar = th.style == 0 ? 8 : 16;
            const double st = bar / per_bar;
            for (int s = 0; s < per_bar; ++s) {
                int tone = pattern[s % 8];
                // Tones 0 to 2 are the triad, and tone 3 is the root an octave higher, since 3 % 3
                // is 0 and 3 / 3 adds 7 degrees. For chord 0 of snd_BGTheme01_wav the eight notes
                // are 69, 72, 76, 72, 81, 76, 72 and 76.
                int midi = degree_midi(th, chord + 2 * (tone % 3) + (tone / 3) * 7, 2);
                N an = (th.style == 0 ? tri(m(midi)) : sq(m(midi)).duty(0.25))
                           .at(t0 + s * st)
                           .len(st * 0.5)
                           .adsr(0.002, 0.12, 0.2, 0.08)
                           .lp(th.style == 0 ? 2500 : 3200)
                           .vol(th.style == 0 ? 0.12 : 0.07)
                           .pan(s % 2 ? 0.35 : -0.35)
                           .send(0.35);
                mu.notes.push_back(an);
            }
        }

        // Lead melody: silent in the first phrase of battle themes, so each loop builds up.
        const bool lead_on = th.style == 0 ? (b % 8) >= 2 : section >= 1;
        // The calm theme rests its melody in the first two bars of each eight, the other styles in
        // the first four bars of the song. lead_deg does not move during a rest.
        if (lead_on) {
            const auto& cell =
                cells[static_cast<std::size_t>(motif_cell[static_cast<std::size_t>(b % 2)])];
            double t = t0;
            for (std::size_t i = 0; i < cell.size(); ++i) {
                const double dur = cell[i] * beat / 2;
                // Odd bars start reading the moves at index 4 and wrap round. The longest cell has
                // 6 notes, so no bar uses one of the eight moves twice.
                int mv = motif_steps[(i + static_cast<std::size_t>(b % 2) * 4) % 8];
                // Only the second note's move changes sign, in odd sections; the other moves stay
                // as drawn.
                if (section % 2 == 1 && i == 1) mv = -mv;  // the answer inverts the motif
                lead_deg += mv;
                if (i == 0) {
                    // Land on a chord tone on the downbeat.
                    int best = lead_deg, dist = 99;
                    // Looks at the seven degrees within 3 of the melody. Seven neighbours cover
                    // each place of the scale once, so a chord tone (0, 2 or 4 above the chord's
                    // root) is always found. The strict comparison below keeps the first of two
                    // equally near ones, the lower: on chord 5, degree 13 has 12 and 14 beside it
                    // and lands on 12.
                    for (int c = lead_deg - 3; c <= lead_deg + 3; ++c) {
                        // C++ gives a negative remainder when c lies below the chord's root;
                        // adding 7 and taking the remainder again keeps rel within 0 to 6.
                        int rel = ((c - chord) % 7 + 7) % 7;
                        if (rel != 0 && rel != 2 && rel != 4) continue;
                        if (std::abs(c - lead_deg) < dist) dist = std::abs(c - lead_deg), best = c;
                    }
                    lead_deg = best;
                }
                // Stops a run of moves in one direction from carrying the tune out of its
                // register. It comes after the landing, so at the edges the range wins over the
                // chord tone.
                lead_deg = std::clamp(lead_deg, 5, 14);
                const double hold = dur;
                // The last note of each fourth bar goes to the chord's root an octave up, which
                // closes the phrase. Only the sounded note changes: lead_deg keeps its own value
                // and the next bar goes on from there.
                int midi =
                    degree_midi(th, phrase_end && i + 1 == cell.size() ? chord + 7 : lead_deg, 1);
                N ln = N(th.lead_wave, m(midi)).at(t).len(hold * 0.9).pan(0.1).send(0.35);
                if (th.style == 0) {
                    ln.fm(2, 1.2).adsr(0.003, 1.2, 0, 0.8).vol(0.22);  // soft bells
                } else if (th.style == 1) {
                    ln.adsr(0.01, 0.2, 0.7, 0.08)
                        .lp(th.lead_cutoff, 0, 0.9)
                        .vib(5.5, 0.15)
                        .vol(0.16);
                } else {
                    ln.det(12)
                        .adsr(0.02, 0.3, 0.7, 0.1)
                        .lp(th.lead_cutoff, 0, 1.3)
                        .vib(6, 0.25)
                        .vol(0.15);
                }
                mu.notes.push_back(ln);
                t += dur;
            }
        }
    }
    return mu;
}

std::vector<Theme> themes() {
    const Wave S = Wave::Square, W = Wave::Saw, T = Wave::Triangle, I = Wave::Sine;
    // The rows are filled in by position, so the values must follow the order of the fields in
    // Theme. Each call builds a new list.
    return {
        // Menu: calm, major, slow; no kick or snare, a soft shaker.
        {"snd_bg_menu_theme",
         72,
         8,
         50,
         kMajor,
         {0, 5, 3, 4, 0, 5, 1, 4},
         "................",
         "................",
         "..x...x...x...x.",
         "x-------f-------",
         I,
         I,
         3000,
         11,
         0},
        {"snd_BGTheme01_wav",
         128,
         16,
         45,
         kMinor,
         {0, 5, 2, 6},
         "x.......x.x.....",
         "....x.......x...",
         "x.x.x.x.x.x.x.x.",
         "x.x.o.x.x.x.o.xo",
         W,
         S,
         2600,
         101,
         1},
        {"snd_BGTheme02_wav",
         132,
         16,
         40,
         kMinor,
         {0, 6, 5, 6},
         "x..x..x.x..x....",
         "....x.......x..g",
         "xxoxxxoxxxoxxxox",
         "x..xx..xx..xo.x.",
         S,
         W,
         2200,
         202,
         1},
        {"Theme03_wav",
         120,
         16,
         38,
         kMinor,
         {0, 3, 6, 2},
         "x.....x.x.......",
         "....x..g....x...",
         "x.x.x.x.x.x.x.xo",
         "x-.xx-.xf-.fo-x.",
         W,
         S,
         3000,
         303,
         1},
        {"Theme04_wav",
         136,
         16,
         43,
         kHarmonicMinor,
         {0, 5, 3, 4},
         "x...x...x...x...",
         "....x.......x...",
         ".xox.xox.xox.xox",
         "xoxoxoxoxoxofofo",
         S,
         S,
         2000,
         404,
         1},
        {"Theme05_wav",
         124,
         16,
         36,
         kMinor,
         {0, 2, 5, 6},
         "x.x...x...x..x..",
         "....x.......x.g.",
         "x.xxx.xxx.xxx.xx",
         "x...x.o.x...f.o.",
         W,
         T,
         3500,
         505,
         1},
        {"Theme06_wav",
         140,
         16,
         42,
         kMinor,
         {0, 5, 6, 4},
         "x.......x..x..x.",
         "....x.g.....x...",
         "xxxxxxxxxxxxxxxx",
         "xx.xx.xox.xxo.xo",
         S,
         W,
         2400,
         606,
         1},
        {"Theme07_wav",
         116,
         16,
         47,
         kMinor,
         {0, 4, 5, 3},
         "x..x....x.x.....",
         "....x.......x...",
         "x.o.x.o.x.o.x.o.",
         "x--.x.f.x--.o.f.",
         W,
         S,
         2800,
         707,
         1},
        // Boss: harmonic minor, fast, trembling strings and toms in the fills.
        {"BossesTheme_wav",
         144,
         16,
         37,
         kHarmonicMinor,
         {0, 5, 0, 4},
         "x..x..x.x..x..x.",
         "....x.......x...",
         "x.x.x.x.x.x.x.x.",
         "xxoxxxoxxxoxxfxo",
         W,
         W,
         1800,
         909,
         2},
    };
}

void add_music(SoundBank& b) {
    for (const Theme& th : themes()) {
        SoundDef d;
        d.id = th.id;
        // Only the calm style counts as menu music; the boss theme shares the battle group.
        d.group = th.style == 0 ? AudioGroup::MenuMusic : AudioGroup::BattleMusic;
        d.music = true;
        // Has to agree with mu.length in compose, which is also bars times four beats; here the
        // length is known without composing. The menu theme gives 8 * 4 * 60 / 72, about 26.7 s.
        d.seconds = th.bars * 4 * 60.0 / th.bpm;
        // The theme is captured by value because the list from themes() is gone when this loop
        // ends, while the render function stays in the bank. Each render composes the piece again;
        // cancel is passed to render_music, and compose does not look at it.
        d.render = [th](const std::atomic<bool>* cancel) {
            return synth::render_music(compose(th), cancel);
        };
        b.add(std::move(d));
    }
}

}  // namespace

// Each name completes an id registered in add_unit_sounds, "snd_unit_step_" plus the variant. A
// name added here needs a recipe there, or a lookup of its id finds nothing.
const std::vector<std::string>& unit_step_variants() {
    static const std::vector<std::string> v = {"light", "heavy",   "hoof",  "creep", "metal",
                                               "bones", "flutter", "stomp", "hop",   "float"};
    return v;
}
// Paired in the same way with the ids that start with "snd_unit_atk_".
const std::vector<std::string>& unit_attack_variants() {
    static const std::vector<std::string> v = {
        "blade", "blunt",     "bite",   "claw", "arrow",  "bolt",  "magic", "fire",
        "blast", "lightning", "poison", "ice",  "cannon", "throw", "slam",  "sting"};
    return v;
}
// Paired in the same way with the ids that start with "snd_unit_death_".
const std::vector<std::string>& unit_death_variants() {
    static const std::vector<std::string> v = {"human",   "beast", "monster", "undead", "demon",
                                               "machine", "small", "giant",   "spirit"};
    return v;
}

// A function-local static is initialised once, even when several threads arrive together; the
// others wait for it. Registration measures the effects but renders none. Callers get a const bank
// and so cannot call add, which keeps the pointers from find usable while the bank lives.
const SoundBank& game_sound_bank() {
    static const SoundBank bank = [] {
        SoundBank b;
        add_interface_sounds(b);
        add_unit_sounds(b);
        add_spell_sounds(b);
        add_music(b);
        return b;
    }();
    return bank;
}

// An unknown id gives an empty result. No cancel flag is passed, so a caller has no way to stop
// the work, and nothing is kept: each call synthesizes the sound again, which for a music id means
// a whole theme.
Pcm render_sound_pcm(std::string_view id) {
    const SoundDef* d = game_sound_bank().find(id);
    if (!d || !d->render) return {};
    return d->render(nullptr);
}

}  // namespace kv
