// A fixed set of battles and sweeps played by the headless programs, each program's standard
// output checked against the one recorded when the set was made. Work on the frame loop's
// speed must leave every battle as it was; a change meant to alter battles (rules, balance
// values, the players) re-records the set and says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "program_output.h"

namespace kv {
namespace {

struct Case {
    const char* program;  // "battle" or "sweep"
    const char* args;
    int status;
    std::uint64_t out_hash;  // FNV-1a 64 of everything printed on standard output
};

// Maps of every size, premade maps, every mission type, both cheap policies and a narrow
// search, some with the trace (every phase entry and the board at each player turn).
// Re-recorded when convoy members came to take three hits.
constexpr Case kCases[] = {
    {"battle", "--map RNDS46222 --type C --convoy 2 --chests 1 --seed 11 --policy greedy", 0,
     0xad763a66ae8fd9b1ULL},
    {"battle", "--map RNDS46222 --type D --convoy 2 --seed 5 --policy end-turn", 0,
     0xbca0093d49518abdULL},
    {"battle", "--map RNDS11111 --type H --seed 21 --policy greedy --trace", 0,
     0x7ad56eb07b0aadefULL},
    {"battle", "--map RNDM53211 --seed 1 --policy end-turn --trace", 0, 0xf62c5362613f598fULL},
    {"battle",
     "--map RNDM53211 --type C --convoy 3 --chests 2 --difficulty 2 --seed 42 --policy greedy", 0,
     0xb255b150736d6e0eULL},
    {"battle",
     "--map RNDM22222 --type D --convoy 3 --difficulty 3 --seed 7 --policy greedy --trace", 0,
     0x48b2291fc4925180ULL},
    {"battle", "--map RNDM53211 --type H --chests 3 --seed 99 --policy greedy", 0,
     0x2cd206caf6a27c7eULL},
    {"battle", "--map RNDL53211 --type C --convoy 4 --chests 2 --seed 3 --policy greedy", 0,
     0x63613c1d51ed7b2aULL},
    {"battle",
     "--map RNDB53211 --type C --convoy 4 --chests 2 --seed 3 --policy greedy --trace", 0,
     0x4d97faafb8c3f024ULL},
    {"battle", "--map RNDB53211 --type D --convoy 4 --seed 8 --policy end-turn", 0,
     0x2dc7db6821c6ef06ULL},
    {"battle", "--map RNDB30403 --type H --chests 4 --difficulty 2 --seed 13 --policy greedy", 0,
     0x36d4385a993d8536ULL},
    // Re-recorded when the dwarves became free of mana (their fall pays none either), and when
    // the dwarven golem came to hold its post.
    {"battle", "--map Map_BFD1 --type B --seed 2 --policy greedy", 0, 0x3be36d422bacc479ULL},
    {"battle", "--map Map_TUTORIAL --convoy 1 --seed 1 --policy greedy --trace", 0,
     0x961fe835165d5e04ULL},
    // Re-recorded when the search player came to weigh the strikes planned on the convoy and
    // by our units.
    {"battle",
     "--map RNDS46222 --type C --convoy 2 --chests 1 --seed 4 --policy search --search-width 2",
     0, 0x9c29f2bee0893c12ULL},
    {"sweep",
     "--runs 1 --sizes SM --types CDH --factions HFI --tiers 12 --policy greedy --jobs 2 "
     "--seed 7",
     0, 0xef52d447b27a12feULL},
    {"sweep",
     "--runs 2 --sizes L --types CH --factions DN --tiers 3 --policy end-turn --jobs 2 "
     "--seed 100",
     0, 0x8271f61c6ce266f8ULL},
};

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 0x100000001b3ULL;
    }
    return h;
}

TEST(BattleChecksums, TheFixedBattlesAndSweepsPrintWhatTheyPrinted) {
    const std::filesystem::path err =
        std::filesystem::temp_directory_path() /
        ("korvane_checksums_" + std::to_string(::getpid()) + ".txt");
    for (const Case& c : kCases) {
        const std::string exe =
            std::string(c.program) == "sweep" ? KORVANE_SWEEP_EXE : KORVANE_BATTLE_EXE;
        const test::ProgramOutput p = test::run_program(exe, c.args, 300, err);
        char got[20];
        std::snprintf(got, sizeof got, "%016llx", static_cast<unsigned long long>(fnv1a(p.out)));
        SCOPED_TRACE(std::string(c.program) + " " + c.args + "\n" + p.err);
        EXPECT_EQ(p.status, c.status);
        char want[20];
        std::snprintf(want, sizeof want, "%016llx", static_cast<unsigned long long>(c.out_hash));
        EXPECT_STREQ(got, want) << "the output now:\n" << p.out.substr(0, 2000);
    }
    std::error_code ec;
    std::filesystem::remove(err, ec);
}

}  // namespace
}  // namespace kv
