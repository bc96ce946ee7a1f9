#include "platform/rng.h"

#include <cmath>
#include <limits>

#include "platform/utf8.h"

namespace kv {
namespace {

// splitmix64 spreads a plain seed over the whole state (xoroshiro must never be all zero).
std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// The other streams must not mirror the rules stream, so they get derived seeds. The pacing
// stream keeps the salt the single effects stream had, so pacing sequences stay as they were.
constexpr std::uint64_t kPaceSalt = 0xD1B54A32D192ED03ull;
constexpr std::uint64_t kDrawSalt = 0x8CB92BA72F3D8DD7ull;

}  // namespace

void Rng::reseed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    s0_ = splitmix64(x);
    s1_ = splitmix64(x);
    if (s0_ == 0 && s1_ == 0) s1_ = 1;
}

// xoroshiro128++
std::uint64_t Rng::next_u64() {
    const std::uint64_t a = s0_;
    std::uint64_t b = s1_;
    const std::uint64_t result = rotl(a + b, 17) + a;
    b ^= a;
    s0_ = rotl(a, 49) ^ b ^ (b << 21);
    s1_ = rotl(b, 28);
    return result;
}

std::int64_t Rng::irandom_range(std::int64_t lo, std::int64_t hi) {
    if (lo > hi) std::swap(lo, hi);
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    if (span == std::numeric_limits<std::uint64_t>::max()) {
        return static_cast<std::int64_t>(next_u64());
    }
    const std::uint64_t n = span + 1;
    // Reject the low values that would make some results more likely than others.
    const std::uint64_t threshold = (0 - n) % n;
    std::uint64_t r;
    do {
        r = next_u64();
    } while (r < threshold);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + r % n);
}

double Rng::random01() {
    return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

double Rng::random_range(double lo, double hi) {
    if (lo > hi) std::swap(lo, hi);
    const double r = lo + (hi - lo) * random01();
    // Rounding can land on hi itself; keep the range half-open.
    if (r >= hi && hi > lo) return std::nextafter(hi, lo);
    return r;
}

int Rng::choose_weighted(const std::vector<double>& weights) {
    auto usable = [](double w) { return std::isfinite(w) && w > 0; };
    double sum = 0, top = 0;
    for (double w : weights) {
        if (!usable(w)) continue;
        sum += w;
        if (w > top) top = w;
    }
    if (!(sum > 0)) return -1;
    // Huge weights can overflow the sum; scale them down first.
    const double scale = std::isfinite(sum) ? 1.0 : 1.0 / top;
    if (scale != 1.0) {
        sum = 0;
        for (double w : weights)
            if (usable(w)) sum += w * scale;
    }
    const double r = random01() * sum;
    double acc = 0;
    int last = -1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (!usable(weights[i])) continue;
        acc += weights[i] * scale;
        last = static_cast<int>(i);
        if (r < acc) return last;
    }
    return last;
}

std::string Rng::shuffle_codes(const std::string& codes) {
    std::u32string cps = utf8::decode(codes);
    for (std::size_t i = cps.size(); i > 1; --i) {
        std::size_t j =
            static_cast<std::size_t>(irandom_range(0, static_cast<std::int64_t>(i) - 1));
        std::swap(cps[i - 1], cps[j]);
    }
    return utf8::encode(cps);
}

void Rng::set_state(std::pair<std::uint64_t, std::uint64_t> st) {
    // An all-zero state would only ever give zeros: treat it as unusable and reseed.
    if (st.first == 0 && st.second == 0) {
        reseed(seed_);
        return;
    }
    s0_ = st.first;
    s1_ = st.second;
}

// Function-local, so another file's start-up code may draw before this file is initialised.
Rng& rng_rules() {
    static Rng rules(1);
    return rules;
}

Rng& rng_pace() {
    static Rng pace(1 ^ kPaceSalt);
    return pace;
}

Rng& rng_draw() {
    static Rng draw(1 ^ kDrawSalt);
    return draw;
}

void rng_seed_all(std::uint64_t seed) {
    rng_rules().reseed(seed);
    rng_pace().reseed(seed ^ kPaceSalt);
    rng_draw().reseed(seed ^ kDrawSalt);
}

}  // namespace kv
