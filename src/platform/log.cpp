#include "platform/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace kv {
namespace {

// Lines kept in memory are capped so a chatty session cannot grow without bound.
constexpr std::size_t kRecentCap = 64 * 1024;
// The file is appended to across sessions; past this size the old text moves to "<name>.old"
// so the log never fills the disk.
constexpr std::uintmax_t kFileCap = 1024 * 1024;

std::mutex g_mutex;
std::FILE* g_file = nullptr;
bool g_quiet = false;
std::string g_recent;

const char* level_name(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warn:
            return "WARN";
        case LogLevel::Error:
            return "ERROR";
    }
    return "INFO";
}

// Only a regular file (or none yet) is a log: a pipe or a device in its place would block the
// start or swallow the lines, so those leave the log on standard error alone. Non-blocking, so
// a pipe without a reader cannot hold the open; the check runs on the opened descriptor.
std::FILE* open_regular_for_append(const std::string& path) {
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "ab");
    if (!f) ::close(fd);
    return f;
}

}  // namespace

void log_open(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) std::fclose(g_file);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kFileCap && std::filesystem::is_regular_file(path, ec))
        std::filesystem::rename(path, path + ".old", ec);
    g_file = open_regular_for_append(path);
    if (!g_file && !g_quiet) std::fprintf(stderr, "[WARN] cannot open log file %s\n", path.c_str());
}

void log_close() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

void log_set_quiet(bool quiet) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_quiet = quiet;
}

void log_write(LogLevel level, std::string_view text) {
    std::string line = "[";
    line += level_name(level);
    line += "] ";
    line += text;
    line += '\n';
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    if (g_file) {
        std::fwrite(line.data(), 1, line.size(), g_file);
        std::fflush(g_file);
    }
    g_recent += line;
    if (g_recent.size() > kRecentCap) {
        // Drop whole lines from the front.
        std::size_t cut = g_recent.size() - kRecentCap;
        std::size_t nl = g_recent.find('\n', cut);
        g_recent.erase(0, nl == std::string::npos ? g_recent.size() : nl + 1);
    }
}

std::string log_take_recent() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string out;
    out.swap(g_recent);
    return out;
}

}  // namespace kv
