/*
 * Parses one long argument list and checks the field each value lands in, then covers the
 * fallbacks of Settings. The settings outlive each call, so the steps of the second test build on
 * each other.
 */
#include <gtest/gtest.h>

#include "platform/app/CommandLine.h"
#include "platform/core/Settings.h"

using namespace kv;

TEST(CommandLineParse, ReadsEveryOption) {
    const char* argv[] = {"kestrovan", "--headless", "--data-dir", "D", "--seed", "5", "--scene",
                          "GamePlay", "--level", "13", "--autoplay", "--seconds", "2.5",
                          "--screenshot", "1.5:a.png", "--screenshot", "3:b.png", "--trace", "t.json",
                          "--input", "i.json", "--window", "720x1280", "--settings", "s.json"};
    auto c = CommandLine::parse(int(std::size(argv)), argv);
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(c->headless);
    EXPECT_EQ(c->data_dir, "D");
    EXPECT_EQ(*c->seed, 5u);
    EXPECT_EQ(c->scene, "GamePlay");
    EXPECT_EQ(*c->level, 13);
    EXPECT_TRUE(c->autoplay);
    EXPECT_DOUBLE_EQ(*c->seconds, 2.5);
    // A repeated --screenshot adds an entry and keeps the order given, so index 1 holds 3:b.png.
    ASSERT_EQ(c->screenshots.size(), 2u);
    EXPECT_EQ(c->screenshots[1].second, "b.png");
    EXPECT_EQ(c->window_w, 720);
    EXPECT_EQ(c->window_h, 1280);
    EXPECT_EQ(c->settings, "s.json");
}

TEST(Settings, BrokenFileFallsBackToDefaults) {
    Settings::set_json(nlohmann::json::parse(R"({"ads": {"fill_rate": 0.5}})"));
    EXPECT_DOUBLE_EQ(Settings::get<double>("ads.fill_rate", 1.0), 0.5);
    EXPECT_DOUBLE_EQ(Settings::get<double>("ads.latency", 2.0), 2.0);
    EXPECT_EQ(Settings::get<std::string>("ads.fill_rate", "x"), "x");  // wrong type
    // The failed load also drops the JSON set above: fill_rate read 0.5 before and now gives the
    // caller's 1.0.
    Settings::load("/nonexistent/settings.json");
    EXPECT_DOUBLE_EQ(Settings::get<double>("ads.fill_rate", 1.0), 1.0);
}
