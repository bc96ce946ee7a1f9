/*
 * Compares Rng and the program's named streams with recorded numbers, then checks properties that
 * should hold for other seeds too, such as bounds, proportions and shuffles that lose nothing.
 * Each generator starts from a fixed seed, so the statistical tests draw the same values on each
 * run and their tolerances do not fail by chance. The named streams are shared by the whole
 * program, so their test calls rng_seed_all before each fresh comparison.
 */
#include "platform/rng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/utf8.h"

namespace kv {
namespace {

// Pinned outputs: any change to the generator, the seeding or a distribution shows here,
// and would change every recorded battle and board.
TEST(Rng, FixedSequenceForSeed) {
    Rng r(42);
    const std::uint64_t expect[] = {16756476715040848931ull, 6098722386207918385ull,
                                    17541662578032534341ull, 3771828211556203317ull,
                                    6324094075403496319ull};
    for (auto e : expect) EXPECT_EQ(r.next_u64(), e);
    // seed() still reports the starting seed after five draws; it is not the moving state.
    EXPECT_EQ(r.seed(), 42u);
}

TEST(Rng, FixedDistributionsForSeed) {
    // Each distribution gets its own generator with seed 7, so a change in how many raw values one
    // of them uses cannot shift the results of the others.
    Rng dice(7);
    const std::int64_t rolls[] = {4, 5, 1, 2, 3, 3, 6, 6, 5, 1};
    for (auto e : rolls) EXPECT_EQ(dice.irandom_range(1, 6), e);

    Rng reals(7);
    const double r01[] = {0.62995128362772179, 0.11975620123000041, 0.38830756465418781,
                          0.72748840302437545, 0.16384382460126656};
    for (double e : r01) EXPECT_DOUBLE_EQ(reals.random01(), e);

    Rng wide(7);
    const std::int64_t big[] = {-892020406876, 995328375135, -732942353413, -612824386029,
                                100475810620};
    // Bounds of a million million do not fit in 32 bits, so narrowing anywhere on the way would
    // show.
    for (auto e : big) EXPECT_EQ(wide.irandom_range(-1000000000000LL, 1000000000000LL), e);

    Rng pick(7);
    const int picks[] = {4, 0, 2, 4, 0, 4, 4, 2};
    // The usable weights are 1, 2 and 3 at indexes 0, 2 and 4. The result is an index into the
    // full list, so skipped entries still count as positions.
    for (int e : picks) EXPECT_EQ(pick.choose_weighted({1, -5, 2, 0, 3}), e);

    Rng codes(7);
    // Whole characters are moved, not bytes, so those that take several bytes in UTF-8 stay
    // intact.
    EXPECT_EQ(codes.shuffle_codes("aПʘb№Ω3З"), "bП№Ω3aʘЗ");

    Rng order(7);
    std::vector<int> v{1, 2, 3, 4, 5, 6};
    order.shuffle(v);
    EXPECT_EQ(v, (std::vector<int>{3, 6, 2, 5, 1, 4}));
}

TEST(Rng, ProgramStreamsAreSeededTogetherButDiffer) {
    rng_seed_all(99);
    const std::uint64_t rules[] = {545306090185032191ull, 13137979314730280498ull,
                                   1614595312040314622ull};
    const std::uint64_t fx[] = {7530585794577823148ull, 4866656903140566737ull,
                                11866380158629168142ull};
    for (auto e : rules) EXPECT_EQ(rng_rules().next_u64(), e);
    // The pacing stream goes on with the sequence the single effects stream had.
    for (auto e : fx) EXPECT_EQ(rng_pace().next_u64(), e);
    // Kept for the end of the test, where the same first draw must appear after fifty draws from
    // the pacing stream.
    const std::uint64_t draw0 = rng_draw().next_u64();
    for (std::uint64_t v : {rules[0], rules[1], rules[2], fx[0], fx[1], fx[2]}) EXPECT_NE(draw0, v);

    // Drawing moves neither the rules nor the pacing; pacing does not move the rules.
    rng_seed_all(99);
    for (int i = 0; i < 50; ++i) rng_draw().next_u64();
    EXPECT_EQ(rng_rules().next_u64(), rules[0]);
    EXPECT_EQ(rng_pace().next_u64(), fx[0]);
    rng_seed_all(99);
    for (int i = 0; i < 50; ++i) rng_pace().next_u64();
    EXPECT_EQ(rng_rules().next_u64(), rules[0]);
    EXPECT_EQ(rng_draw().next_u64(), draw0);
}

TEST(Rng, StateRestoresTheStream) {
    Rng r(123);
    for (int i = 0; i < 10; ++i) r.next_u64();
    // Taken after ten draws, so restoring has to resume in mid-stream; going back to the seed
    // would not match.
    const auto st = r.state();
    std::vector<std::uint64_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(r.next_u64());
    // A different seed, so the numbers can agree only if set_state replaces the whole state.
    Rng other(5);
    other.set_state(st);
    for (auto e : first) EXPECT_EQ(other.next_u64(), e);

    r.reseed(123);
    Rng fresh(123);
    EXPECT_EQ(r.next_u64(), fresh.next_u64());
}

TEST(Rng, AllZeroStateIsNotAccepted) {
    // xoroshiro would give zeros forever from an all-zero state (a corrupt save, say).
    Rng r(9);
    r.set_state({0, 0});
    EXPECT_NE(r.state(), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
    // The OR stays zero only when all four outputs are zero.
    std::uint64_t ored = 0;
    for (int i = 0; i < 4; ++i) ored |= r.next_u64();
    EXPECT_NE(ored, 0u);
}

TEST(Rng, IrandomRangeStaysInclusiveAndUnbiased) {
    Rng r(2024);
    std::map<std::int64_t, int> hist;
    for (int i = 0; i < 60000; ++i) ++hist[r.irandom_range(-1, 1)];
    ASSERT_EQ(hist.size(), 3u);
    for (const auto& [k, n] : hist) {
        EXPECT_GE(k, -1);
        EXPECT_LE(k, 1);
        // 60000 draws over three values give about 20000 each. The standard deviation is near 115,
        // so 600 leaves about five of them.
        EXPECT_NEAR(n, 20000, 600) << k;
    }
    // With 3 * 2^62 values, plain modulo would give the lowest third half of all draws
    // instead of a third.
    const std::int64_t quarter = std::int64_t{1} << 62;
    // From -2^63 to 2^62 - 1 there are 3 * 2^62 values. A raw draw has 4 * 2^62, so modulo would
    // hit the lowest 2^62 results twice as often as the others: about 15000 of the 30000 draws
    // below, not 10000.
    const std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = quarter - 1;
    int low = 0;
    for (int i = 0; i < 30000; ++i) {
        const auto v = r.irandom_range(lo, hi);
        ASSERT_LE(v, hi);
        low += v < lo + quarter;
    }
    EXPECT_NEAR(low, 10000, 500);
}

TEST(Rng, IrandomRangeEdges) {
    Rng r(1);
    EXPECT_EQ(r.irandom_range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        const auto v = r.irandom_range(6, 1);  // swapped bounds
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
        // The upper bound is included here as well, so irandom(3) has four possible results.
        const auto w = r.irandom(3);
        EXPECT_GE(w, 0);
        EXPECT_LE(w, 3);
    }
    // The full range has 2^64 values, a count that wraps to 0 in 64 bits, so it cannot be handled
    // by reducing a draw to that count.
    const auto lo = std::numeric_limits<std::int64_t>::min();
    const auto hi = std::numeric_limits<std::int64_t>::max();
    bool neg = false, pos = false;
    for (int i = 0; i < 64; ++i) {
        const auto v = r.irandom_range(lo, hi);
        neg |= v < 0;
        pos |= v > 0;
    }
    EXPECT_TRUE(neg && pos);
    EXPECT_EQ(r.irandom_range(hi, hi), hi);
    EXPECT_EQ(r.irandom_range(lo, lo), lo);
}

TEST(Rng, RealsAreHalfOpen) {
    Rng r(77);
    // The bounds start at the wrong ends so that the first draw replaces both. Afterwards they
    // show that the draws reach close to either end.
    double lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        const double v = r.random01();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001);
    EXPECT_GT(hi, 0.999);
    for (int i = 0; i < 1000; ++i) {
        const double v = r.random_range(-2.5, 3.5);
        ASSERT_GE(v, -2.5);
        ASSERT_LT(v, 3.5);
        // With swapped arguments the larger bound is still the one left out.
        const double w = r.random_range(3.5, -2.5);
        ASSERT_GE(w, -2.5);
        ASSERT_LT(w, 3.5);
    }
    EXPECT_EQ(r.random_range(2.0, 2.0), 2.0);
    // Adjacent doubles: hi itself must never come out.
    const double a = 1.0, b = std::nextafter(1.0, 2.0);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(r.random_range(a, b), a);
}

TEST(Rng, ChooseWeightedSkipsUnusableWeights) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Rng r(5);
    // With no usable weight there is nothing to choose, and -1 cannot be mistaken for an index.
    EXPECT_EQ(r.choose_weighted({}), -1);
    EXPECT_EQ(r.choose_weighted({0, 0}), -1);
    EXPECT_EQ(r.choose_weighted({-1, nan, 0, -inf}), -1);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(r.choose_weighted({-3, nan, 0, 2.5, -1}), 3);
        const int k = r.choose_weighted({nan, 1, 0, 1});
        EXPECT_TRUE(k == 1 || k == 3) << k;
    }
    // Weights whose sum overflows still choose both, by their ratio.
    int first = 0;
    // 1e308 + 1e308 is infinity in a double, so a plain running total would lose the ratio.
    for (int i = 0; i < 2000; ++i) first += r.choose_weighted({1e308, 1e308}) == 0;
    EXPECT_NEAR(first, 1000, 150);
    // Proportions follow the weights.
    std::map<int, int> hist;
    for (int i = 0; i < 40000; ++i) ++hist[r.choose_weighted({1, 3})];
    EXPECT_NEAR(hist[0], 10000, 500);
    EXPECT_NEAR(hist[1], 30000, 500);
}

TEST(Rng, ShuffleCodesKeepsEveryCode) {
    Rng r(3);
    // ʘ occurs twice, so a shuffle that merges or drops repeated characters would be caught.
    const std::string codes = "aПʘb№Ω3Зʘ";
    for (int i = 0; i < 20; ++i) {
        const std::string s = r.shuffle_codes(codes);
        // Sorting the decoded characters removes the order and leaves just which ones there are
        // and how often.
        auto a = utf8::decode(s), b = utf8::decode(codes);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
    EXPECT_EQ(r.shuffle_codes(""), "");
    EXPECT_EQ(r.shuffle_codes("№"), "№");
}

}  // namespace
}  // namespace kv
