#pragma once
// A small synthesiser: every sound and piece of music of the game is rendered by this code at
// start, since no sound files ship with the game. Output is 16-bit stereo PCM at 44100 Hz.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

constexpr int kSynthRate = 44100;

// Interleaved stereo, 16-bit signed, kSynthRate frames per second.
struct Pcm {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / kSynthRate; }
};

namespace synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class Filter { None, LowPass, BandPass, HighPass };

// One note: an oscillator through an ADSR envelope and an optional filter. Times in seconds.
struct Note {
    double start = 0;
    double gate = 0.1;  // held this long, then released
    Wave wave = Wave::Sine;
    double freq = 440;
    double freq_end = 0;  // exponential sweep towards this over `sweep` (0: no sweep)
    double sweep = 0;     // 0: over the gate
    double attack = 0.002, decay = 0.1, sustain = 1.0, release = 0.05;
    double gain = 1, pan = 0;                    // pan -1 left .. +1 right
    double duty = 0.5;                           // square
    double detune_cents = 0;                     // a second oscillator this far above, for width
    double noise_mix = 0;                        // noise blended into any wave
    double vibrato_rate = 0, vibrato_depth = 0;  // Hz, semitones
    double fm_ratio = 0, fm_index = 0;  // sine phase modulation, index follows the envelope
    double tremolo_rate = 0, tremolo_depth = 0;  // amplitude wobble
    Filter filter = Filter::None;
    double cutoff = 2000, cutoff_end = 0, resonance = 0.7;  // cutoff sweeps over the whole note
    double send = 0;                                        // share sent to the echo
    std::uint32_t seed = 1;                                 // noise stream

    double end() const { return start + gate + release; }
};

struct Effect {
    std::vector<Note> notes;
    double echo_delay = 0, echo_feedback = 0;  // echo of the notes' sends
    double peak = 0.9;                         // normalised to this peak (0..1)
    double length() const;                     // seconds, echo tail included
};

// A piece that loops: notes past the end wrap round to the start, and the echo runs round the
// loop, so the sound is periodic and the seam cannot click.
struct Music {
    double length = 0;  // seconds; whole bars
    std::vector<Note> notes;
    double echo_delay = 0.3, echo_feedback = 0.3;
    double peak = 0.7;
};

Pcm render_effect(const Effect& e);
// Returns an empty Pcm when *cancel becomes true part-way.
Pcm render_music(const Music& m, const std::atomic<bool>* cancel = nullptr);

double midi_hz(double midi);

// Resampled copy, played `pitch` times faster (higher and shorter); linear interpolation.
Pcm resample(const Pcm& in, double pitch);

}  // namespace synth
}  // namespace kv
