/*
 * Locates the save folder and the data folder on first use, and does the file work around them:
 * whole-file reads, replacement through a temporary file, setting damaged files aside and clearing
 * leftover temporaries. Both folders are cached behind a flag, so a setter called before the first
 * lookup replaces the search, and one called later changes the paths built from then on.
 * write_file_atomic and remove_stale_temporaries share the name form "<path>.tmp-<pid>" and must
 * change together. Failures come back as return values, not exceptions, in the filesystem calls
 * that take an error_code.
 */
#include "platform/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/log.h"

namespace kv {
namespace fs = std::filesystem;

namespace {

// Once set, both folder strings end with '/', because save_path and data_path join names by plain
// concatenation.
std::string g_save_area;
bool g_save_area_set = false;
std::string g_data_dir;
bool g_data_dir_set = false;
bool g_fail_before_rename = false;
void (*g_after_write)(const std::string& path) = nullptr;

// Anything larger than this is not one of our files; refuse it instead of allocating.
constexpr std::size_t kMaxReadBytes = 256u * 1024 * 1024;

// An empty folder becomes "./", since a bare "/" would turn a relative name into one at the root.
// "saves" gives "saves/", and "saves/" stays as it is.
std::string with_slash(std::string dir) {
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool make_dir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // create_directories also returns false when the folder already exists, so only the error code
    // tells a failure.
    if (ec) {
        log_warn("cannot create folder " + dir + ": " + ec.message());
        return false;
    }
    return true;
}

std::string errno_text() {
    return std::strerror(errno);
}

// write() may take fewer bytes than asked: with 10 bytes and a first call that takes 4, the loop
// goes on from offset 4 with 6 left. On false, errno still holds the cause for the caller to log.
bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder entry itself is on disk.
void sync_parent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // The slash is kept in the substring so that "/a" gives "/" and not an empty name.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // Best effort: the rename has already happened, so a failure here does not turn the write into
    // a failed one.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

const std::string& save_area() {
    if (!g_save_area_set) {
        g_save_area_set = true;
        if (char* pref = SDL_GetPrefPath("", "Korvane")) {
            g_save_area = with_slash(pref);
            SDL_free(pref);
        } else {
            log_warn(std::string("no preference folder (") + SDL_GetError() + "), using ./save/");
            g_save_area = "./save/";
            // SDL_GetPrefPath creates its own folder; the fallback has to be created here.
            make_dir(g_save_area);
        }
    }
    return g_save_area;
}

void set_save_area(const std::string& dir) {
    g_save_area = with_slash(dir);
    g_save_area_set = true;
    make_dir(g_save_area);
}

std::string save_path(std::string_view name) {
    return save_area() + std::string(name);
}

// Order of choice: the environment variable, the installed folder, the compiled-in path, then
// "data/". The result is cached, so a later change of the variable has no effect.
const std::string& data_dir() {
    if (!g_data_dir_set) {
        g_data_dir_set = true;
        const char* env = std::getenv("KORVANE_DATA_DIR");
        std::string installed;
        // An installed game keeps its data beside its program: <prefix>/bin and
        // <prefix>/share/korvane/data. The source tree's folder is only for a build tree.
        if (char* base = SDL_GetBasePath()) {
            std::error_code ec;
            // Resolves the ".." without requiring the folder to exist: a base of "/usr/bin/" gives
            // "/usr/share/korvane/data".
            const fs::path p = fs::weakly_canonical(fs::path(base) / "../share/korvane/data", ec);
            if (!ec) installed = with_slash(p.string());
            SDL_free(base);
        }
        if (env && *env) {
            g_data_dir = with_slash(env);
        } else if (!installed.empty() && file_exists(installed + "locale.csv")) {
            g_data_dir = installed;
        } else {
#ifdef KORVANE_DATA_DIR
            g_data_dir = with_slash(KORVANE_DATA_DIR);
#else
            g_data_dir = "data/";
#endif
        }
    }
    return g_data_dir;
}

void set_data_dir(const std::string& dir) {
    g_data_dir = with_slash(dir);
    g_data_dir_set = true;
}

std::string data_path(std::string_view name) {
    return data_dir() + std::string(name);
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A file that cannot be opened gives nullopt without a log line, while an empty file gives an
// empty string.
std::optional<std::string> read_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buf[65536];
    std::size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before appending, so the buffer never passes the limit; a file of exactly that
        // size is still read.
        if (out.size() + n > kMaxReadBytes) {
            log_warn("file too large, not read: " + path);
            ok = false;
            break;
        }
        out.append(buf, n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (ok && std::ferror(f)) {
        log_warn("read error in " + path);
        ok = false;
    }
    std::fclose(f);
    if (!ok) return std::nullopt;
    return out;
}

bool write_file_atomic(const std::string& path, std::string_view bytes) {
    const std::string tmp = path + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log_error("cannot write " + tmp + ": " + errno_text());
        return false;
    }
    bool ok = write_all(fd, bytes);
    if (!ok) log_error("write failed for " + tmp + ": " + errno_text());
    // The contents must reach the disk before the rename, or a power loss could leave the final
    // name on incomplete data.
    if (ok && ::fsync(fd) != 0) {
        log_error("fsync failed for " + tmp + ": " + errno_text());
        ok = false;
    }
    // The descriptor is closed even after a failure, but only the first failure is logged.
    if (::close(fd) != 0 && ok) {
        log_error("close failed for " + tmp + ": " + errno_text());
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The temporary stays on disk here, unlike on the failure paths.
    if (g_fail_before_rename) {
        log_warn("test hook: stopped before renaming " + tmp);
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        log_error("cannot replace " + path + ": " + errno_text());
        ::unlink(tmp.c_str());
        return false;
    }
    sync_parent(path);
    if (g_after_write) g_after_write(path);
    return true;
}

// A file that was already missing counts as success, because fs::remove sets no error for it.
bool remove_file(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        log_warn("cannot remove " + path + ": " + ec.message());
        return false;
    }
    return true;
}

std::string keep_aside(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".bad-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        // The first try has no number, later ones end in "-2", "-3" and so on up to "-1000".
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        // link() refuses an existing name, so two moves can never land on one name.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            log_warn("kept unreadable file as " + target);
            return target;
        }
        if (errno == EEXIST) continue;
        // Some file systems have no hard links: check the name, then rename.
        if (fs::exists(target, ec) || ec) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            log_warn("kept unreadable file as " + target);
            return target;
        }
        log_error("cannot move aside " + path + ": " + errno_text());
        return {};
    }
    log_error("no free name to move aside " + path);
    return {};
}

namespace {

// The program a process runs, "" when it cannot be told.
std::string exe_of(const std::string& pid) {
    std::error_code ec;
    std::string exe = fs::read_symlink("/proc/" + pid + "/exe", ec).string();
    if (ec) return {};
    // A program replaced on disk while it runs still names its old file.
    constexpr std::string_view gone = " (deleted)";
    // "/opt/game (deleted)" becomes "/opt/game", so it still compares equal to a copy started
    // before the replacement.
    if (exe.size() > gone.size() && exe.compare(exe.size() - gone.size(), gone.size(), gone) == 0)
        exe.resize(exe.size() - gone.size());
    return exe;
}

bool temporary_is_stale(const std::string& pid_text) {
    const long pid = std::strtol(pid_text.c_str(), nullptr, 10);
    // kill() treats zero and negative ids as process groups, so they must not reach it.
    if (pid <= 0) return false;
    if (pid == static_cast<long>(::getpid())) return true;
    // Signal 0 only tests for existence. A refusal for lack of permission means the process lives,
    // so ESRCH alone proves it gone.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    // Alive: stale only when it is surely another program.
    static const std::string self = exe_of("self");
    const std::string other = exe_of(pid_text);
    // An unknown path on either side keeps the file.
    return !self.empty() && !other.empty() && other != self;
}

}  // namespace

int remove_stale_temporaries(const std::string& dir, bool (*is_ours)(std::string_view name)) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto mark = name.rfind(".tmp-");
        // The last mark counts: "a.tmp-b.tmp-42" splits into "a.tmp-b" and "42". A mark at
        // position 0 leaves no name to check.
        if (mark == std::string::npos || mark == 0) continue;
        const std::string pid = name.substr(mark + 5);
        // As write_file_atomic names them: a pid in plain digits.
        if (pid.empty() || pid.size() > 9 || pid[0] == '0' ||
            pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (!is_ours(std::string_view(name).substr(0, mark))) continue;
        std::error_code sec;
        // symlink_status does not follow links, so a symbolic link is skipped even when it points
        // to a regular file.
        if (!fs::is_regular_file(fs::symlink_status(it->path(), sec))) continue;
        if (!temporary_is_stale(pid)) continue;
        // False without an error means the file was already gone; it is neither counted nor
        // logged.
        if (fs::remove(it->path(), sec)) {
            ++removed;
            log_info("removed " + it->path().string() + ", left by a write that was cut off");
        } else if (sec) {
            log_warn("cannot remove " + it->path().string() + ": " + sec.message());
        }
    }
    return removed;
}

void files_test_fail_before_rename(bool on) {
    g_fail_before_rename = on;
}

// Passing nullptr turns the hook off.
void files_test_after_write(void (*fn)(const std::string& path)) {
    g_after_write = fn;
}

}  // namespace kv
