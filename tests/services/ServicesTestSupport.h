#pragma once
// Boots the splash as the app does, with the back end and the notifications open over a data
// folder that outlives one harness (so a test can start the app twice), a wall clock of the
// test's choosing and the log's information lines collected.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/EngineNames.h"
#include "platform/app/OnlineServices.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "support/LogLines.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/core/WallClock.h"
#include "race/RegisterGameTypes.h"
#include "support/PerTestDir.h"
#include "support/SceneHarness.h"

class ServicesTest : public ::testing::Test {
protected:
    std::string dir;
    int64_t now_ms = 1798000000000;
    LogLines log;  // every log line since SetUp
    std::vector<std::string>& lines = log.lines;  // (log.clear() starts afresh)
    std::unique_ptr<SceneHarness> h;

    void SetUp() override {
        dir = per_test_dir("kv-services");
        Application::reset();
    }
    void TearDown() override {
        stop();
        log.stop();
        kv::Settings::set_json(nlohmann::json::object());
        WallClock::set_source(nullptr);
        Application::reset();
        std::filesystem::remove_all(dir);
    }

    /// Starts the app at the splash with these settings; the clock reads now_ms at the start and
    /// follows game time.
    void start(nlohmann::json settings = nlohmann::json::object()) {
        stop();
        h = std::make_unique<SceneHarness>(register_game_types);
        settings["clock"] = {{"start_unix_ms", now_ms}};
        kv::Settings::set_json(settings);
        kv::open_online_services(h->loop(), dir);
        ASSERT_TRUE(h->load_scene("Splash")) << h->last_error();
    }
    /// Ends the app as it ends: services closed before the world goes.
    void stop() {
        if (!h) return;
        kv::close_online_services();
        h.reset();
        MainThreadQueue::clear();
    }
    /// Steps until `done()`: at least `frames` frames, and while a worker's reply may still be
    /// on its way, up to 5 s of real time (a loaded CI machine is slow).
    template <typename Pred>
    bool step_until(Pred done, int frames = 300) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (int i = 0; !done(); ++i) {
            if (i >= frames && std::chrono::steady_clock::now() > end) return false;
            h->step();
            if (i > 30) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    /// Steps until a log line holds `text` (as step_until).
    bool step_until_line(const std::string& text, int frames = 300) {
        return step_until([&] { return has_line(text); }, frames);
    }
    bool has_line(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    int count_lines(const std::string& text) const {
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    bool has_error_line(const std::string& text) const {
        return std::any_of(log.errors.begin(), log.errors.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    int error_count() const { return int(log.errors.size()); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
};
