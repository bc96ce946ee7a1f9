#pragma once
// One of the game's headless programs run as a player would: its exit status, what it printed,
// its JSON Lines read back, and what it wrote to stderr.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace kv::test {

struct ProgramOutput {
    int status = -1;
    std::string out, err;
    std::vector<nlohmann::json> lines;
};

// Each line of `text` parsed as JSON (a line that is not JSON is a discarded value).
inline std::vector<nlohmann::json> json_lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

// A hung program is stopped after `timeout_s` seconds; stderr goes through `err_file`.
inline ProgramOutput run_program(const std::string& exe, const std::string& args, int timeout_s,
                                 const std::filesystem::path& err_file) {
    const std::string cmd = "timeout " + std::to_string(timeout_s) + " " + exe + " " + args +
                            " 2> '" + err_file.string() + "'";
    ProgramOutput p;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return p;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) p.out.append(buf, n);
    const int rc = ::pclose(pipe);
    if (rc != -1 && WIFEXITED(rc)) p.status = WEXITSTATUS(rc);
    p.lines = json_lines(p.out);
    std::ifstream e(err_file);
    std::stringstream ss;
    ss << e.rdbuf();
    p.err = ss.str();
    return p;
}

}  // namespace kv::test
