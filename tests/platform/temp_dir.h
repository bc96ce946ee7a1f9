/*
 * Gives each derived test an empty folder before its body and deletes it after, with helpers to
 * name paths inside it and count what is there.
 */
#pragma once
// A fresh folder per test, removed afterwards, and a quiet log for the whole program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/log.h"

namespace kv::test {

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_set_quiet(true);
        log_take_recent();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name keep parallel runs apart; clearing first drops leftovers
        // under a reused id.
        dir_ = std::filesystem::temp_directory_path() /
               ("korvane-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of teardown.
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Counts direct children only; a subfolder is one entry.
    std::size_t entries() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++n;
        return n;
    }
    std::filesystem::path dir_;
};

}  // namespace kv::test
