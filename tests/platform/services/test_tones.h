/*
 * Builds a one-note SoundDef, as music or as an effect, whose render callback synthesises the
 * sound on demand.
 */
#pragma once
// Short synthesised sounds for the audio tests: a bank of these loads in milliseconds.
#include <atomic>

#include "platform/services/sound_bank.h"
#include "platform/services/synth.h"

namespace kv::testing_audio {

inline SoundDef tone(const char* id, AudioGroup g, double seconds, bool music,
                     synth::Wave wave = synth::Wave::Sine, double freq = 440) {
    synth::Note n;
    n.wave = wave;
    n.freq = freq;
    // Gate and release together end 0.01 short of the request: 0.5 gives 0.48 + 0.01.
    n.gate = seconds - 0.02;
    n.release = 0.01;
    SoundDef d;
    d.id = id;
    d.group = g;
    d.music = music;
    if (music) {
        synth::Music mu;
        mu.length = seconds;
        mu.notes = {n};
        d.seconds = seconds;
        d.render = [mu](const std::atomic<bool>* c) { return synth::render_music(mu, c); };
    } else {
        synth::Effect e;
        e.notes = {n};
        // An effect's duration follows from its notes, so it need not equal the argument.
        d.seconds = e.length();
        d.render = [e](const std::atomic<bool>*) { return synth::render_effect(e); };
    }
    return d;
}

}  // namespace kv::testing_audio
