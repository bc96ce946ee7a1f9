#pragma once
// What the tests that run korvane as a player would share: a save area to start from, the
// command lines that run it headless or under a virtual display, and its state dumps read back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files.h"
#include "xvfb_server.h"

namespace kv::test {

inline std::string read_all(const std::filesystem::path& p) {
    return kv::read_file(p.string()).value_or("");
}

// The dump's lines (one object each) of one type, as they stand.
inline std::vector<std::string> of_type(const std::string& dump, const std::string& type) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(at, end - at);
        if (line.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(line);
        at = end + 1;
    }
    return out;
}

// The first of them, or "" when there is none.
inline std::string first_of_type(const std::string& dump, const std::string& type) {
    const std::vector<std::string> all = of_type(dump, type);
    return all.empty() ? std::string() : all[0];
}

// The dump's objects of one type, parsed.
inline std::vector<nlohmann::json> json_of_type(const std::string& dump, const std::string& type) {
    std::vector<nlohmann::json> out;
    std::size_t at = 0;
    while (at < dump.size()) {
        std::size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        nlohmann::json j = nlohmann::json::parse(dump.substr(at, end - at), nullptr, false);
        if (j.is_object() && j.value("type", "") == type) out.push_back(std::move(j));
        at = end + 1;
    }
    return out;
}

inline bool has(const std::string& line, const std::string& field) {
    return line.find(field) != std::string::npos;
}

// A field of a dump line: a text without its quotes, a number as written; "" when absent.
inline std::string field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    if (from < line.size() && line[from] == '"') {
        const std::size_t end = line.find('"', from + 1);
        return line.substr(from + 1, end - from - 1);
    }
    const std::size_t end = line.find_first_of(",}", from);
    return line.substr(from, end - from);
}

// A window of 1920x1080 in the corner of the virtual display.
inline void write_window_settings(const std::filesystem::path& dir) {
    std::ofstream(dir / "settings.ini") << "[Settings]\nfullscreen=0\nwindowed_width=1920\n"
                                           "windowed_height=1080\nwindowed_x=0\nwindowed_y=0\n";
}

// An empty save area of this process, the tutorial behind it; `more_settings` are further
// lines of settings.sav.
inline std::filesystem::path fresh_save_dir(const std::string& name,
                                            const std::string& more_settings = "") {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.sav")
        << "[Settings]\ntutorial_started=\"0.000000\"\ntutorial_finished=\"1.000000\"\n"
        << more_settings;
    write_window_settings(dir);
    return dir;
}

// " --dump F:DIR/dF.json" for each frame; dump_at reads one back.
inline std::string dump_args(const std::filesystem::path& dir, std::initializer_list<int> frames) {
    std::string out;
    for (int f : frames)
        out += " --dump " + std::to_string(f) + ":" +
               (dir / ("d" + std::to_string(f) + ".json")).string();
    return out;
}
inline std::string dump_at(const std::filesystem::path& dir, int frame) {
    return read_all(dir / ("d" + std::to_string(frame) + ".json"));
}

// korvane with `args` over the save area `save_dir`, all it prints going to `out`.
inline std::string korvane_command(const std::filesystem::path& save_dir, const std::string& args,
                                   const std::filesystem::path& out) {
    return std::string(KORVANE_EXE) + " --save-dir '" + save_dir.string() + "' " + args + " > '" +
           out.string() + "' 2>&1";
}

// A command under a virtual display of its own, stopped after `timeout_s` seconds.
inline std::string under_xvfb(const std::string& command, int timeout_s = 500) {
    return "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
           "xvfb-run -a -n " +
           xvfb_server_num() + " -s '-screen 0 1920x1080x24' timeout " + std::to_string(timeout_s) +
           " " + command;
}

// korvane run headless or drawn, over `dir` as save area, printing into dir/out.txt; the exit
// status as std::system gives it.
inline int run_headless(const std::filesystem::path& dir, const std::string& args) {
    return std::system(korvane_command(dir, "--headless " + args, dir / "out.txt").c_str());
}
inline int run_under_xvfb(const std::filesystem::path& dir, const std::string& args,
                          int timeout_s = 500) {
    return std::system(under_xvfb(korvane_command(dir, args, dir / "out.txt"), timeout_s).c_str());
}

// The program ran to its end and exited with 0.
inline ::testing::AssertionResult exited_zero(int rc) {
    if (rc == -1) return ::testing::AssertionFailure() << "not started\n";
    if (!WIFEXITED(rc)) return ::testing::AssertionFailure() << "killed, status " << rc << "\n";
    if (WEXITSTATUS(rc) != 0)
        return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(rc) << "\n";
    return ::testing::AssertionSuccess();
}

// A picture that is there and larger than `bytes`: a full screen compresses far less than a
// blank or half-drawn one.
inline ::testing::AssertionResult picture_larger_than(const std::filesystem::path& png,
                                                      std::uintmax_t bytes) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(png, ec);
    if (ec) return ::testing::AssertionFailure() << png << ": " << ec.message() << "\n";
    if (size <= bytes) return ::testing::AssertionFailure() << png << ": " << size << " bytes\n";
    return ::testing::AssertionSuccess();
}

}  // namespace kv::test

// Drawn tests need xvfb-run, and take minutes of software drawing under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_SKIP_UNLESS_DRAWN() \
    GTEST_SKIP() << "minutes of software drawing under the sanitizers"
#else
#define KORVANE_SKIP_UNLESS_DRAWN() \
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run"
#endif
