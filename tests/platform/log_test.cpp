#include "platform/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "platform/files.h"
#include "temp_dir.h"

namespace kv {
namespace {

using LogTest = test::TempDirTest;

TEST_F(LogTest, LinesGoToMemoryAndFile) {
    const std::string p = path("debug.log");
    log_open(p);
    log_info("started");
    log_warn("no settings.sav, using defaults");
    log_error("Привет");
    log_write(LogLevel::Debug, "d");
    const std::string expect =
        "[INFO] started\n[WARN] no settings.sav, using defaults\n[ERROR] Привет\n[DEBUG] d\n";
    // Flushed per line: the file holds everything before it is closed.
    EXPECT_EQ(read_file(p), expect);
    log_close();
    EXPECT_EQ(log_take_recent(), expect);
    EXPECT_EQ(log_take_recent(), "");  // taking clears

    log_info("after close");
    EXPECT_EQ(read_file(p), expect);
    log_open(p);  // appends, never truncates an earlier session's log
    log_info("again");
    log_close();
    EXPECT_EQ(read_file(p), expect + "[INFO] again\n");
}

TEST_F(LogTest, KeptTextIsCappedToWholeRecentLines) {
    const std::string line(1000, 'x');
    for (int i = 0; i < 200; ++i) log_info(std::to_string(i) + line);
    const std::string kept = log_take_recent();
    EXPECT_LE(kept.size(), 64u * 1024);
    EXPECT_GT(kept.size(), 60u * 1024);
    EXPECT_EQ(kept.substr(0, 7), "[INFO] ");  // cut at a line start
    EXPECT_NE(kept.find("[INFO] 199x"), std::string::npos);
    EXPECT_EQ(kept.find("[INFO] 0x"), std::string::npos);
}

TEST_F(LogTest, LargeOldLogMovesAsideInsteadOfGrowing) {
    const std::string p = path("debug.log");
    ASSERT_TRUE(write_file_atomic(p, std::string(2 * 1024 * 1024, 'o')));
    ASSERT_TRUE(write_file_atomic(p + ".old", "older"));
    log_open(p);
    log_info("fresh");
    log_close();
    EXPECT_EQ(read_file(p), "[INFO] fresh\n");
    const auto old = read_file(p + ".old");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->size(), 2u * 1024 * 1024);
}

TEST_F(LogTest, UnopenableFileDoesNotStopLogging) {
    log_open(path("no/such/folder/debug.log"));
    log_info("still here");
    EXPECT_NE(log_take_recent().find("[INFO] still here\n"), std::string::npos);
    log_close();
}

// A pipe in the log's place neither blocks the start (no reader) nor takes the lines (a
// reader): the log stays on standard error and in memory.
TEST_F(LogTest, NamedPipeInPlaceOfTheLogIsNotOpened) {
    const std::string p = path("debug.log");
    ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);

    auto opened = std::async(std::launch::async, [&] { log_open(p); });
    if (opened.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        const int unblock = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);  // lets the stuck open return
        opened.wait();
        ::close(unblock);
        log_close();
        FAIL() << "log_open waited for a reader of a named pipe";
    }
    log_info("no reader");
    log_close();

    const int reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    log_open(p);
    log_info("with a reader");
    log_close();
    char buf[64];
    EXPECT_LE(::read(reader, buf, sizeof buf), 0) << "log lines went into the pipe";
    ::close(reader);
    const std::string kept = log_take_recent();
    EXPECT_NE(kept.find("[INFO] no reader\n"), std::string::npos);
    EXPECT_NE(kept.find("[INFO] with a reader\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was, not replaced
}

}  // namespace
}  // namespace kv
