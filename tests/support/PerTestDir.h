#pragma once
// A fresh folder for the running test, named after it and the process (ctest runs tests of one
// suite in parallel processes, which must not share a folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

inline std::string per_test_dir(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = (std::filesystem::temp_directory_path() /
                             (prefix + "-" + std::to_string(getpid()) + "-" + info->name()))
                                .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
