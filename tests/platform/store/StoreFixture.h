#pragma once
// Shared by the store suites: a scratch folder per test and a capture of the error log lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ErrorLines.h"

class StoreFixture : public ::testing::Test {
public:
    static std::string read_file(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write_file(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("kv_store_") + info->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        log_.stop();
        if (!HasFailure()) std::filesystem::remove_all(dir_);
    }

    /// A path inside this test's scratch folder.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
private:
    ErrorLines log_;  // from the fixture's construction, just before SetUp

protected:
    std::vector<std::string>& errors_ = log_.lines;  // error lines logged since SetUp
};
