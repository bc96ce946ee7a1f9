#pragma once
// Deterministic random numbers: the same seed gives the same sequence on every machine and
// compiler, so distributions are written here instead of taken from <random>.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class Rng {
public:
    explicit Rng(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    std::uint64_t next_u64();
    std::int64_t irandom_range(std::int64_t lo, std::int64_t hi);  // inclusive; swaps if lo > hi
    std::int64_t irandom(std::int64_t n) { return irandom_range(0, n); }  // 0..n inclusive
    double random01();                      // [0, 1)
    double random_range(double lo, double hi);  // [lo, hi)
    // Index into weights chosen with probability weight/sum; -1 when no weight is positive.
    int choose_weighted(const std::vector<double>& weights);
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            std::size_t j = static_cast<std::size_t>(irandom_range(0, static_cast<std::int64_t>(i) - 1));
            std::swap(v[i - 1], v[j]);
        }
    }
    // Shuffles the code points of a code string.
    std::string shuffle_codes(const std::string& codes);
    // Full state, for saving and restoring a battle's stream.
    std::pair<std::uint64_t, std::uint64_t> state() const { return {s0_, s1_}; }
    void set_state(std::pair<std::uint64_t, std::uint64_t> st);

private:
    std::uint64_t seed_ = 1, s0_ = 0, s1_ = 0;
};

// Three streams, so that how much is drawn never changes the game: a window and a headless run
// of one seed play the same battle.
Rng& rng_rules();  // everything the rules decide: maps, units, attacks, prizes
// Pacing and feel: speech bubbles, alarms, wobbles, pop-in delays, anything that moves a
// phase, an alarm or an object. Only step and alarm code draws from it, never drawing or
// anything whose amount depends on what is shown.
Rng& rng_pace();
// Looks and sounds only: particles, sparks, blinks, the battle's music. Free for draw events;
// nothing the game reads may come from it.
Rng& rng_draw();
void rng_seed_all(std::uint64_t seed);

}  // namespace kv
