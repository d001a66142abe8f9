#pragma once
// A back end over a fresh data folder, with settings and a wall clock of the test's choosing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "game/EngineNames.h"
#include "platform/backend/Backend.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/WallClock.h"
#include "support/PerTestDir.h"

class BackendTest : public ::testing::Test {
protected:
    std::string dir;
    int64_t now_ms = 1798000000000;  // 2026-12-23, about

    void SetUp() override {
        dir = per_test_dir("kv-backend");
        MainThreadQueue::clear();
        WallClock::set_source([this] { return WallClock::from_ms(now_ms); });
    }
    void TearDown() override {
        Backend::close();
        MainThreadQueue::clear();
        WallClock::set_source(nullptr);
        kv::Settings::set_json(nlohmann::json::object());
        std::filesystem::remove_all(dir);
    }

    /// Opens the back end with these "backend" settings.
    void open(const nlohmann::json& backend_settings = nlohmann::json::object()) {
        kv::Settings::set_json({{"backend", backend_settings}});
        Backend::open(dir);
    }
    /// Runs the main-thread queue, as frames would, until `done` or two seconds have passed.
    template <typename Pred>
    bool drain_until(Pred done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            MainThreadQueue::drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void drain_frames(int n) {
        for (int i = 0; i < n; ++i) MainThreadQueue::drain();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
};
