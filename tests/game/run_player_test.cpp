// korvane-run as a program: whole runs to their end, reproducible, with the game's files.
#include <gtest/gtest.h>

#include "program_output.h"
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace kv {
namespace {

using RunPlayed = test::ProgramOutput;

class RunPlayerProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_run_player_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A hung player is stopped after two minutes.
    RunPlayed run(const std::string& args) {
        return test::run_program(KORVANE_RUN_EXE, args, 120, dir_ / "err.txt");
    }
    std::filesystem::path dir_;
};

TEST_F(RunPlayerProgram, ARunPlaysToItsEndTheSameWayForTheSameSeedAndLeavesTheGamesFiles) {
    const std::string saves = (dir_ / "saves").string();
    const RunPlayed a = run("--seed 3 --save-dir '" + saves + "'");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_GE(a.lines.size(), 2u);
    for (std::size_t i = 0; i + 1 < a.lines.size(); ++i) {
        ASSERT_FALSE(a.lines[i].is_discarded()) << a.out;
        EXPECT_EQ(a.lines[i]["event"], "node");
        EXPECT_TRUE(a.lines[i].contains("type"));
        EXPECT_TRUE(a.lines[i].contains("result"));
    }
    const nlohmann::json& end = a.lines.back();
    EXPECT_EQ(end["event"], "run_end");
    EXPECT_EQ(end["hero"], 1);
    EXPECT_EQ(end["difficulty"], 1);
    EXPECT_EQ(end["ended"], true);
    EXPECT_GE(end["acts_reached"].get<int>(), 1);
    EXPECT_TRUE(end["quests_advanced"].is_array());
    for (const char* f : {"savegameG.sav", "savegameH.sav", "settings.sav", "savegameC.sav"}) {
        EXPECT_TRUE(std::filesystem::exists(dir_ / "saves" / f)) << f;
    }
    std::ifstream settings(dir_ / "saves" / "settings.sav");
    std::stringstream ss;
    ss << settings.rdbuf();
    EXPECT_NE(ss.str().find("katka_save_exists=\"0\""), std::string::npos)
        << "the ended run is not offered again";

    // Same seed, a fresh temporary folder: the same lines.
    const RunPlayed b = run("--seed 3");
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, a.out);
    const RunPlayed c = run("--seed 4 --policy end-turn --hero 2 --difficulty hard");
    EXPECT_EQ(c.status, 0) << c.err;
    ASSERT_FALSE(c.lines.empty());
    EXPECT_EQ(c.lines.back()["hero"], 2);
    EXPECT_EQ(c.lines.back()["difficulty"], 2);
}

TEST_F(RunPlayerProgram, BadFlagsAreRefusedWithTheUsage) {
    for (const char* args : {"--hero 12", "--difficulty easy", "--policy smart", "--seed -1",
                             "--save-dir", "--runs 3"}) {
        const RunPlayed p = run(args);
        EXPECT_EQ(p.status, 2) << args;
        EXPECT_TRUE(p.out.empty()) << args;
        EXPECT_NE(p.err.find("usage: korvane-run"), std::string::npos) << args;
    }
}

// A save folder that is a file (or cannot be written) would leave a whole run unsaved: the
// program says so and stops before playing.
TEST_F(RunPlayerProgram, AnUnusableSaveFolderIsRefusedBeforePlaying) {
    const auto file = dir_ / "not_a_folder";
    std::ofstream(file) << "x";
    const auto ro = dir_ / "read_only";
    std::filesystem::create_directories(ro);
    std::filesystem::permissions(
        ro, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::vector<std::string> dirs = {file.string(), (file / "below").string()};
    if (::geteuid() != 0) dirs.push_back(ro.string());  // root writes anywhere
    for (const auto& d : dirs) {
        const RunPlayed p = run("--seed 1 --save-dir '" + d + "'");
        EXPECT_EQ(p.status, 2) << d;
        EXPECT_TRUE(p.out.empty()) << d << " played: " << p.out.substr(0, 200);
        EXPECT_NE(p.err.find("--save-dir"), std::string::npos) << d << ": " << p.err;
    }
    std::filesystem::permissions(ro, std::filesystem::perms::owner_all);
    std::ifstream in(file);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "x");  // the file is left as it was
}

// Its lines are read as they come: a reader that has what it waited for (bench/search_balance.sh
// stops at the first node of act 2) closes the pipe, and the run stops at its next line, as a
// run piped into `head -1` does, instead of playing on to its end and printing everything then.
TEST_F(RunPlayerProgram, EachLineReachesAPipeAsItIsWritten) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string saves = (dir_ / "saves").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        // As a shell pipeline would: a write to a closed pipe ends the writer.
        std::signal(SIGPIPE, SIG_DFL);
        ::execl(KORVANE_RUN_EXE, KORVANE_RUN_EXE, "--seed", "3", "--save-dir", saves.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    FILE* in = ::fdopen(fds[0], "r");
    ASSERT_NE(in, nullptr);
    char buf[8192];
    ASSERT_NE(std::fgets(buf, sizeof buf, in), nullptr);
    std::fclose(in);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const nlohmann::json first = nlohmann::json::parse(buf, nullptr, false);
    ASSERT_FALSE(first.is_discarded()) << buf;
    EXPECT_EQ(first["event"], "node");
    // The run was still playing when its first line arrived: its next line found the pipe
    // closed. Buffered, every line would have come at its exit, the run played out.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE)
        << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

}  // namespace
}  // namespace kv
