// Start-up clears the temporaries that writes of the game's files left when the game was
// killed mid-write, and leaves everything else in the save area alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "shell/app_test_support.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

void put(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> temporaries() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(save_area()))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}

TEST_F(AppFixture, StartUpClearsWhatKilledWritesLeftBehind) {
    // No process has a pid this high (the kernel's limit is 2^22).
    const int first_dead = 5000000;
    const char* ours[] = {"settings.sav",  "settings.ini",  "savegameG.sav",
                          "savegameH.sav", "savegameC.sav", "store.json"};
    for (int kill = 0; kill < 200; ++kill)
        put(save_path(std::string(ours[kill % 6]) + ".tmp-" + std::to_string(first_dead + kill)),
            "{\"cut\":");
    put(save_path("savegameH.sav.damaged-20261231-101010.tmp-" + std::to_string(first_dead)), "x");
    put(save_path("Map_mine.map.tmp-" + std::to_string(first_dead)), "x");

    // What start-up must leave: another running copy's write in progress, and other files.
    const pid_t copy = ::fork();
    if (copy == 0)
        for (;;) ::pause();
    const std::vector<std::string> left = {"savegameC.sav.tmp-" + std::to_string(copy),
                                           "my notes.txt.tmp-5000001",
                                           "savegameH.sav.bak.tmp-5000001", "savegameG.sav"};
    for (const auto& n : left) put(save_path(n), "mine");

    start();
    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);

    std::vector<std::string> expected;
    for (const auto& n : left)
        if (n.find(".tmp-") != std::string::npos) expected.push_back(n);
    std::vector<std::string> now = temporaries();
    std::sort(now.begin(), now.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(now, expected);
    for (const auto& n : left) EXPECT_EQ(read_file(save_path(n)), "mine") << n;
}

}  // namespace
}  // namespace kv::test
