#pragma once
// A fresh save area per test, and small file helpers for the save tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace kv::test {

class SaveAreaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int n = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane_saves_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        std::filesystem::remove_all(dir_);
        set_save_area(dir_.string());
        log_set_quiet(true);
        log_take_recent();
    }
    void TearDown() override {
        log_set_quiet(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string bytes_of(const std::string& p) { return read_file(p).value_or(""); }
    static void put(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Files in the save area whose names start with `prefix`.
    std::vector<std::string> files_starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }
    // How many log lines since the last call hold `text`.
    static int log_lines_with(const std::string& text) {
        std::istringstream in(log_take_recent());
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path dir_;
};

}  // namespace kv::test
