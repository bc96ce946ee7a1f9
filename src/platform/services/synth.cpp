/*
 * Notes are summed as floats into a dry stereo buffer, with a share of each going to a wet buffer
 * that feeds the echo; the echo is then added to dry and the result scaled to 16-bit samples.
 * Effects get a buffer sized from their own length and cut what runs past it, while music gets a
 * buffer of exactly one loop and wraps. The order matters: the echo needs a finished wet buffer,
 * and scaling needs the final sum to find its loudest sample. Oscillator, filter and noise state
 * lives inside one note's rendering, so notes do not affect each other.
 */
#include "platform/services/synth.h"

#include <algorithm>
#include <cmath>

namespace kv::synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Sine by table with linear interpolation: the renderer's hottest call.
constexpr int kSineSize = 4096;
const std::vector<float>& sine_table() {
    static const std::vector<float> t = [] {
        // The extra entry lets fast_sin read t[i + 1] when i is 4095.
        std::vector<float> v(kSineSize + 1);
        for (int i = 0; i <= kSineSize; ++i)
            v[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSineSize));
        return v;
    }();
    return t;
}

// sin(2 pi x) for any x.
inline double fast_sin(double x) {
    // Negative phases fold up as well: -0.25 becomes 0.75, which lands on entry 3072 and gives -1.
    x -= std::floor(x);
    const double pos = x * kSineSize;
    const int i = static_cast<int>(pos);
    const double f = pos - i;
    const float* t = sine_table().data();
    return t[i] + (t[i + 1] - t[i]) * f;
}

struct Buffer {
    std::vector<float> l, r;
    explicit Buffer(std::size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
    std::size_t frames() const { return l.size(); }
};

// Correction that rounds off a step at the phase wrap, where t is the phase and dt its advance per
// sample. It runs from 0 to 1 over the last dt before the wrap and from -1 back to 0 over the
// first dt after it. Subtracted from the saw, it brings both sides of the jump to 0, which reduces
// aliasing.
double poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double osc(Wave w, double phase, double dt, double duty) {
    switch (w) {
        case Wave::Sine:
            return fast_sin(phase);
        case Wave::Saw:
            return 2.0 * phase - 1.0 - poly_blep(phase, dt);
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            v += poly_blep(phase, dt);
            // The falling edge sits at duty, so p2 is the phase measured from there: with duty
            // 0.25, phase 0.25 gives p2 = 0. The two edges step in opposite directions, hence the
            // opposite signs of the corrections.
            double p2 = phase + 1.0 - duty;
            if (p2 >= 1.0) p2 -= 1.0;
            v -= poly_blep(p2, dt);
            return v;
        }
        case Wave::Triangle:
            return 4.0 * std::fabs(phase - 0.5) - 1.0;
        case Wave::Noise:
            // Noise has no phase; render_note draws it from NoiseGen instead.
            return 0.0;
    }
    return 0.0;
}

struct NoiseGen {
    std::uint32_t s;
    // A zero state would stay zero through every shift and xor, so seed 0 is replaced. Equal seeds
    // give equal streams.
    explicit NoiseGen(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 2147483648.0 - 1.0;
    }
};

// Zero-delay state-variable filter; stable at every cutoff.
struct Svf {
    // ic1 and ic2 are the filter's memory between samples. set() leaves them alone, so the cutoff
    // can move in mid-note without a restart.
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    void set(double cutoff, double q) {
        // The tangent below grows without bound towards half the sample rate; the upper limit here
        // is 19845 Hz.
        cutoff = std::clamp(cutoff, 20.0, kSynthRate * 0.45);
        double g = std::tan(kPi * cutoff / kSynthRate);
        k = 1.0 / std::max(q, 0.05);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double run(double v0, Filter f) {
        double v3 = v0 - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Both states are updated only after v1 and v2 are known, since v2 still reads the old
        // ic1.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (f) {
            case Filter::LowPass:
                return v2;
            case Filter::BandPass:
                return v1;
            case Filter::HighPass:
                return v0 - k * v1 - v2;
            case Filter::None:
                break;
        }
        return v0;
    }
};

double envelope(const Note& n, double t) {
    auto held = [&](double u) {
        if (u < n.attack) return n.attack > 0 ? u / n.attack : 1.0;
        double d = u - n.attack;
        if (n.decay <= 0) return n.sustain;
        // After one decay time about 0.7 % of the distance to sustain is left (exp(-5)).
        return n.sustain + (1.0 - n.sustain) * std::exp(-5.0 * d / n.decay);
    };
    if (t < n.gate) return held(t);
    if (n.release <= 0) return 0.0;
    double u = (t - n.gate) / n.release;
    if (u >= 1.0) return 0.0;
    // Release starts from the level reached at the gate, not from sustain: attack 0.1 with gate
    // 0.05 releases from 0.5. The factor 1 - u brings the end to exactly zero, where the
    // exponential alone would stop near 0.018.
    return held(n.gate) * std::exp(-4.0 * u) * (1.0 - u);
}

// Adds one note into dry (and its send into wet); with wrap, positions past the end wrap round.
void render_note(const Note& n, Buffer& dry, Buffer* wet, bool wrap) {
    const std::size_t frames = dry.frames();
    if (frames == 0 || n.freq <= 0 || !std::isfinite(n.freq)) return;
    const long long first = std::llround(n.start * kSynthRate);
    const long long count = std::llround((n.gate + std::max(n.release, 0.0)) * kSynthRate);
    if (count <= 0) return;
    const double pan = std::clamp(n.pan, -1.0, 1.0);
    // Equal-power panning: the centre gives each side about 0.707, and the squares of both gains
    // add up to gain squared at every position.
    const double gl = std::cos((pan + 1.0) * kPi / 4.0) * n.gain;
    const double gr = std::sin((pan + 1.0) * kPi / 4.0) * n.gain;
    const double sweep_s = n.sweep > 0 ? n.sweep : std::max(n.gate, 1e-3);
    // Ratio per sample, so that sweep_n multiplications arrive at freq_end: 440 to 880 Hz over 0.1
    // s multiplies by 2^(1/4410) for 4410 samples. After that the pitch holds.
    const double sweep_k =
        n.freq_end > 0 ? std::pow(n.freq_end / n.freq, 1.0 / (sweep_s * kSynthRate)) : 1.0;
    const long long sweep_n = std::llround(sweep_s * kSynthRate);
    const double detune = std::pow(2.0, n.detune_cents / 1200.0);
    const double cut_k = n.cutoff_end > 0
                             ? std::pow(n.cutoff_end / n.cutoff, 1.0 / static_cast<double>(count))
                             : 1.0;
    NoiseGen noise(n.seed);
    Svf svf;
    double cutoff = n.cutoff;
    svf.set(cutoff, n.resonance);
    double f = n.freq, ph = 0, ph2 = 0.37, mph = 0;
    // The first pass of the loop moves env_b into env_a, so env_b must already hold the level at
    // time 0.
    double env_a = 0, env_b = envelope(n, 0);
    long long idx = first;
    if (wrap) {
        idx %= static_cast<long long>(frames);
        // The remainder keeps the sign of a negative start: -100 in a loop of 1000 frames becomes
        // 900.
        if (idx < 0) idx += static_cast<long long>(frames);
    } else if (idx >= static_cast<long long>(frames)) {
        return;
    }
    for (long long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSynthRate;
        // The envelope is smooth: evaluate it every 16 samples and interpolate.
        if ((i & 15) == 0) {
            env_a = env_b;
            env_b = envelope(n, static_cast<double>(i + 16) / kSynthRate);
        }
        const double env = env_a + (env_b - env_a) * static_cast<double>(i & 15) / 16.0;
        if (i > 0 && ++idx == static_cast<long long>(frames)) {
            if (!wrap) break;
            idx = 0;
        }
        // Reached without wrap when a note starts before frame 0. The envelope is updated above
        // this skip, so the note enters at the level it would have had by then.
        if (idx < 0) continue;
        double fi = f;
        if (n.vibrato_depth > 0) {
            // Vibrato fades in over the first quarter second so short notes stay clean.
            double depth = n.vibrato_depth * std::min(1.0, t * 4.0);
            fi *= 1.0 + depth * 0.05776 * fast_sin(n.vibrato_rate * t);
        }
        // With the step capped at half a cycle, one subtraction is enough to bring ph back below
        // 1.
        const double dt = std::min(fi / kSynthRate, 0.5);
        double v;
        if (n.wave == Wave::Noise) {
            v = noise.next();
        } else if (n.fm_index > 0) {
            double mod = fast_sin(mph) * n.fm_index * env;
            // The modulation is in radians while fast_sin counts cycles, hence the division.
            v = fast_sin(ph + mod / (2.0 * kPi));
            mph += dt * n.fm_ratio;
            // A large fm_ratio can advance mph by more than one cycle per sample, so whole cycles
            // are removed at once.
            if (mph >= 1.0) mph -= std::floor(mph);
        } else {
            v = osc(n.wave, ph, dt, n.duty);
        }
        if (n.detune_cents != 0 && n.wave != Wave::Noise) {
            // Averaging the two voices keeps the level within that of one. Noise is left out
            // because osc returns 0 for it, which would just halve the signal.
            v = 0.5 * (v + osc(n.wave == Wave::Sine && n.fm_index > 0 ? Wave::Sine : n.wave, ph2,
                               dt * detune, n.duty));
            ph2 += dt * detune;
            if (ph2 >= 1.0) ph2 -= 1.0;
        }
        if (n.noise_mix > 0) v = v * (1.0 - n.noise_mix) + noise.next() * n.noise_mix;
        if (n.filter != Filter::None) {
            // Setting the filter costs a tangent, so it follows the sweep every 32 samples while
            // cutoff itself moves on every one.
            if (cut_k != 1.0 && (i & 31) == 0) {
                svf.set(cutoff, n.resonance);
            }
            cutoff *= cut_k;
            v = svf.run(v, n.filter);
        }
        if (n.tremolo_depth > 0) {
            // The factor swings between 1 - tremolo_depth and 1, so tremolo only lowers the level.
            v *= 1.0 - n.tremolo_depth * 0.5 * (1.0 + fast_sin(n.tremolo_rate * t));
        }
        v *= env;
        dry.l[idx] += static_cast<float>(v * gl);
        dry.r[idx] += static_cast<float>(v * gr);
        if (wet && n.send > 0) {
            wet->l[idx] += static_cast<float>(v * gl * n.send);
            wet->r[idx] += static_cast<float>(v * gr * n.send);
        }
        ph += dt;
        if (ph >= 1.0) ph -= 1.0;
        if (i < sweep_n) f *= sweep_k;
    }
}

// Ping-pong echo of wet into dry, with a gentle low-pass in the loop.
void echo(Buffer& dry, const Buffer& wet, double delay, double feedback, bool wrap) {
    const std::size_t n = dry.frames();
    const std::size_t d = static_cast<std::size_t>(std::llround(delay * kSynthRate));
    if (d == 0 || d >= n || feedback <= 0) return;
    // Below 1 the repeats die away. Effect::length applies the same cap, and the two must agree
    // for the tail to fit.
    feedback = std::min(feedback, 0.9);
    std::vector<float> yl(n, 0.0f), yr(n, 0.0f);
    // y[i] = wet[i - d] + fb * y[i - d], crossing channels; on a loop, run round three times
    // so the tail settles to its periodic value.
    const int passes = wrap ? 3 : 1;
    double lpl = 0, lpr = 0;
    for (int p = 0; p < passes; ++p) {
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j;
            if (i >= d) {
                j = i - d;
            } else if (wrap) {
                // On a loop the first d frames hear the end of the buffer: n = 1000, d = 300, i =
                // 100 reads frame 800. In the first pass the echo there is still zero; later
                // passes overwrite it with settled values.
                j = i + n - d;
            } else {
                continue;
            }
            double inl = wet.r[j] + feedback * yr[j];
            double inr = wet.l[j] + feedback * yl[j];
            lpl += 0.35 * (inl - lpl);
            lpr += 0.35 * (inr - lpr);
            yl[i] = static_cast<float>(lpl);
            yr[i] = static_cast<float>(lpr);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        dry.l[i] += yl[i];
        dry.r[i] += yr[i];
    }
}

Pcm to_pcm(const Buffer& b, double peak) {
    float m = 0;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        m = std::max({m, std::fabs(b.l[i]), std::fabs(b.r[i])});
    }
    // Both channels share one scale, which keeps the stereo balance, and quiet mixes are raised as
    // well as loud ones lowered. A silent buffer gets 0 instead of a division by zero.
    const double scale = m > 1e-9f ? std::clamp(peak, 0.0, 1.0) * 32767.0 / m : 0.0;
    Pcm out;
    out.samples.resize(b.frames() * 2);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        out.samples[2 * i] = static_cast<std::int16_t>(std::lrint(b.l[i] * scale));
        out.samples[2 * i + 1] = static_cast<std::int16_t>(std::lrint(b.r[i] * scale));
    }
    return out;
}

}  // namespace

double midi_hz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

double Effect::length() const {
    double end = 0;
    for (const Note& n : notes) end = std::max(end, n.end());
    if (echo_delay > 0 && echo_feedback > 0) {
        // Until the echo has fallen by about 40 dB.
        double repeats = std::ceil(std::log(0.01) / std::log(std::min(echo_feedback, 0.9)));
        end += echo_delay * (repeats + 1);
    }
    return std::min(end, 10.0);
}

Pcm render_effect(const Effect& e) {
    const double len = e.length();
    // The extra frame keeps the buffer non-empty even for an effect without notes.
    Buffer dry(static_cast<std::size_t>(std::llround(len * kSynthRate)) + 1);
    Buffer wet(dry.frames());
    for (const Note& n : e.notes) render_note(n, dry, &wet, false);
    echo(dry, wet, e.echo_delay, e.echo_feedback, false);
    // The last frames fade to silence so a cut tail cannot click.
    const std::size_t fade = std::min<std::size_t>(dry.frames(), kSynthRate / 200);
    for (std::size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        // Counts back from the end: the last frame gets gain 0, and the gain rises over 220
        // frames, about 5 ms.
        std::size_t k = dry.frames() - 1 - i;
        dry.l[k] *= g;
        dry.r[k] *= g;
    }
    return to_pcm(dry, e.peak);
}

Pcm render_music(const Music& m, const std::atomic<bool>* cancel) {
    const std::size_t frames = static_cast<std::size_t>(std::llround(m.length * kSynthRate));
    if (frames == 0) return {};
    Buffer dry(frames), wet(frames);
    std::size_t k = 0;
    for (const Note& n : m.notes) {
        // The flag is polled at every sixteenth note, so a piece of fewer than 16 notes ignores
        // it, and the echo and scaling are not interrupted. Relaxed order suffices because only
        // the flag's own value is used.
        if (cancel && (++k & 15) == 0 && cancel->load(std::memory_order_relaxed)) return {};
        render_note(n, dry, &wet, true);
    }
    echo(dry, wet, m.echo_delay, m.echo_feedback, true);
    return to_pcm(dry, m.peak);
}

Pcm resample(const Pcm& in, double pitch) {
    Pcm out;
    // Written as a negation so that NaN is caught too; such input comes back as an unchanged copy.
    if (!(pitch > 0) || !std::isfinite(pitch) || in.frames() == 0) return in;
    const std::size_t n = in.frames();
    const std::size_t m = static_cast<std::size_t>(static_cast<double>(n) / pitch);
    out.samples.resize(m * 2);
    for (std::size_t i = 0; i < m; ++i) {
        double pos = static_cast<double>(i) * pitch;
        std::size_t a = static_cast<std::size_t>(pos);
        if (a >= n) a = n - 1;
        // At the last frame b equals a, which holds the final sample instead of reading past it.
        // Elsewhere, pitch 1.5 puts output frame 1 at 1.5, halfway between input frames 1 and 2.
        std::size_t b = std::min(a + 1, n - 1);
        double fr = pos - static_cast<double>(a);
        for (int c = 0; c < 2; ++c) {
            double v = in.samples[2 * a + c] * (1.0 - fr) + in.samples[2 * b + c] * fr;
            out.samples[2 * i + c] = static_cast<std::int16_t>(std::lrint(v));
        }
    }
    return out;
}

}  // namespace kv::synth
