#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string_view>
#include <vector>

#include "temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using FilesTest = test::TempDirTest;

TEST_F(FilesTest, WriteThenReadGivesTheSameBytes) {
    const std::string p = path("a.sav");
    std::string bytes = "line\r\nП\0tail";
    bytes.push_back('\0');
    ASSERT_TRUE(write_file_atomic(p, bytes));
    EXPECT_EQ(read_file(p), bytes);
    ASSERT_TRUE(write_file_atomic(p, "short"));  // replaced whole, not overwritten in place
    EXPECT_EQ(read_file(p), "short");
    ASSERT_TRUE(write_file_atomic(p, ""));
    EXPECT_EQ(read_file(p), "");
    EXPECT_EQ(entries(), 1u);  // no temporary left behind
}

TEST_F(FilesTest, InterruptedWriteLeavesTheOldFileIntact) {
    const std::string p = path("savegameH.sav");
    ASSERT_TRUE(write_file_atomic(p, "old contents"));

    files_test_fail_before_rename(true);
    EXPECT_FALSE(write_file_atomic(p, "new contents that never land"));
    files_test_fail_before_rename(false);
    EXPECT_EQ(read_file(p), "old contents");
    EXPECT_EQ(entries(), 2u);  // the stray temporary, as after a crash

    ASSERT_TRUE(write_file_atomic(p, "new contents"));
    EXPECT_EQ(read_file(p), "new contents");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FilesTest, FailedWriteReportsFalseAndLeavesNothing) {
    // A folder that does not exist: the temporary cannot even be opened.
    EXPECT_FALSE(write_file_atomic(path("missing/a.sav"), "x"));
    EXPECT_NE(log_take_recent().find("[ERROR]"), std::string::npos);

    // The target is a folder: the rename fails, and the temporary must be cleaned up.
    fs::create_directory(path("dir"));
    EXPECT_FALSE(write_file_atomic(path("dir"), "x"));
    EXPECT_TRUE(fs::is_directory(path("dir")));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(FilesTest, FullDiskNeverLeavesAHalfWrittenTarget) {
    // /dev/full fails every write with ENOSPC; reach it through a symlink named as the temp.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string p = path("settings.sav");
    ASSERT_TRUE(write_file_atomic(p, "old"));
    const std::string tmp = p + ".tmp-" + std::to_string(::getpid());
    fs::create_symlink("/dev/full", tmp);
    EXPECT_FALSE(write_file_atomic(p, std::string(100000, 'x')));
    EXPECT_EQ(read_file(p), "old");
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
}

TEST_F(FilesTest, ReadMissingFile) {
    EXPECT_FALSE(read_file(path("none")).has_value());
    EXPECT_FALSE(file_exists(path("none")));
    EXPECT_FALSE(file_exists(dir_.string()));  // a folder is not a file
    ASSERT_TRUE(write_file_atomic(path("f"), "1"));
    EXPECT_TRUE(file_exists(path("f")));
}

TEST_F(FilesTest, RemoveFile) {
    ASSERT_TRUE(write_file_atomic(path("f"), "1"));
    EXPECT_TRUE(remove_file(path("f")));
    EXPECT_FALSE(file_exists(path("f")));
    EXPECT_TRUE(remove_file(path("f")));  // already gone counts as removed
}

TEST_F(FilesTest, KeepAsideNeverOverwrites) {
    const std::string p = path("savegameG.sav");
    const std::regex stamp(".*/savegameG\\.sav\\.bad-\\d{8}-\\d{6}(-\\d+)?");
    std::vector<std::string> moved;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(write_file_atomic(p, "broken " + std::to_string(i)));
        const std::string aside = keep_aside(p);
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(std::regex_match(aside, stamp)) << aside;
        EXPECT_FALSE(file_exists(p));
        moved.push_back(aside);
    }
    // Within one second the names take -2, -3; each kept file still has its own bytes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read_file(moved[i]), "broken " + std::to_string(i));
    EXPECT_EQ(keep_aside(path("none")), "");
}

// A child process that stays alive until the test ends it: a copy of this program, or
// another program when `exe` is given.
class Child {
  public:
    explicit Child(const char* exe = nullptr) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (exe) ::execl(exe, exe, "1000", static_cast<char*>(nullptr));
            for (;;) ::pause();
        }
        if (exe) {
            // Until the exec lands the child still runs this program.
            const std::string self = fs::read_symlink("/proc/self/exe").string();
            for (int i = 0; i < 100000; ++i) {
                std::error_code ec;
                const auto now = fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec);
                if (!ec && now.string() != self) break;
                ::usleep(100);
            }
        }
    }
    ~Child() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_;
};

pid_t dead_pid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

bool two_saves(std::string_view name) {
    return name == "settings.sav" || name == "savegameH.sav";
}

// A write killed before its rename leaves "<name>.tmp-<pid>". Those of the program's own files
// whose writer is gone (or is not this program, or is this very process) are removed; a live
// copy's temporary, other files and odd names stay.
TEST_F(FilesTest, StaleTemporariesOfOurFilesAreRemovedAndNothingElse) {
    const Child copy;                 // this program, still running
    const Child other("/bin/sleep");  // another program that took a pid
    const std::string dead = std::to_string(dead_pid());
    const std::string self = std::to_string(::getpid());
    const std::string live = std::to_string(copy.pid());
    const std::string stranger = std::to_string(other.pid());

    const std::vector<std::string> stale = {
        "settings.sav.tmp-" + dead, "savegameH.sav.tmp-" + dead, "savegameH.sav.tmp-" + self,
        "settings.sav.tmp-" + stranger, "settings.sav.tmp-999999999"};
    const std::vector<std::string> kept = {"settings.sav",
                                           "savegameH.sav.tmp-" + live,
                                           "notes.txt.tmp-" + dead,
                                           "settings.sav.tmp-",
                                           "settings.sav.tmp-12ab",
                                           "settings.sav.tmp-0" + dead,
                                           "settings.sav.bad-2026",
                                           ".tmp-" + dead,
                                           "savegameC.sav.tmp-" + dead};
    for (const auto& n : stale) ASSERT_TRUE(write_file_atomic(path(n), "half"));
    for (const auto& n : kept) ASSERT_TRUE(write_file_atomic(path(n), "keep"));
    fs::create_directory(path("savegameH.sav.tmp-1" + dead));  // not a file

    log_take_recent();
    EXPECT_EQ(remove_stale_temporaries(dir_.string(), two_saves), static_cast<int>(stale.size()));
    for (const auto& n : stale) EXPECT_FALSE(fs::exists(path(n))) << n;
    for (const auto& n : kept) EXPECT_EQ(read_file(path(n)), "keep") << n;
    EXPECT_TRUE(fs::is_directory(path("savegameH.sav.tmp-1" + dead)));
    const std::string log = log_take_recent();
    for (const auto& n : stale) EXPECT_NE(log.find(n), std::string::npos) << n;
    EXPECT_EQ(remove_stale_temporaries(dir_.string(), two_saves), 0);
}

TEST_F(FilesTest, SaveAreaAndDataDirEndWithSlash) {
    const std::string area = (dir_ / "nested" / "area").string();
    set_save_area(area);
    EXPECT_EQ(save_area(), area + "/");
    EXPECT_TRUE(fs::is_directory(area));
    EXPECT_EQ(save_path("settings.sav"), area + "/settings.sav");
    set_save_area(area + "/");
    EXPECT_EQ(save_area(), area + "/");

    const std::string before = data_dir();
    EXPECT_EQ(before.back(), '/');
    set_data_dir("somewhere");
    EXPECT_EQ(data_path("locale.csv"), "somewhere/locale.csv");
    set_data_dir(before);
}

}  // namespace
}  // namespace kv
