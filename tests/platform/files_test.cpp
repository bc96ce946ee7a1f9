#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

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
