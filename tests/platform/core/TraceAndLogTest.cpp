// The trace owns each line's frame and time; the terminal shows warnings and errors only, unless
// verbose output is asked for, while the log file and the trace keep every line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

using namespace kv;

namespace {
std::string temp_file(const std::string& name) {
    // The process id keeps test processes that run at the same time from writing to one another's
    // files.
    return (std::filesystem::temp_directory_path() /
            ("kestrovan-" + name + "-" + std::to_string(::getpid())))
        .string();
}
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sends standard error to a file while it lives.
struct StderrCapture {
    std::string path = temp_file("stderr");
    int saved = -1;
    StderrCapture() {
        // Text buffered before the capture has to leave now, or it would end up in the file.
        std::fflush(stderr);
        // This duplicate is the only way back to the original standard error once descriptor 2 is
        // redirected.
        saved = ::dup(2);
        std::FILE* f = std::fopen(path.c_str(), "w");
        ::dup2(::fileno(f), 2);
        // Descriptor 2 now refers to the open file by itself, so closing f does not end the
        // capture.
        std::fclose(f);
    }
    std::string text() {
        // Reading does not stop or empty the capture: a later call returns the earlier text as
        // well.
        std::fflush(stderr);
        return slurp(path);
    }
    ~StderrCapture() {
        // Flushed while descriptor 2 still points at the file, so captured text does not spill
        // onto the real terminal.
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        std::filesystem::remove(path);
    }
};
}  // namespace

TEST(Trace, AnEventCannotOverwriteTheLinesFrameTimeOrName) {
    const std::string path = temp_file("trace.jsonl");
    Time::reset();
    // 0.25 has an exact binary form, so the time can be compared for equality after its trip
    // through JSON.
    Time::begin_frame(0.25f);
    ASSERT_TRUE(Trace::open(path));
    // Three of these keys clash with the line's own and must lose; racer clashes with nothing and
    // must come through.
    Trace::event("stage_done", {{"frame", 999}, {"time", 25.039999440312386}, {"event", "x"},
                                {"racer", "red"}});
    Trace::close();
    const auto line = nlohmann::json::parse(slurp(path));
    EXPECT_EQ(line["frame"], Time::frame_count());
    EXPECT_EQ(line["time"], 0.25);
    EXPECT_EQ(line["event"], "stage_done");
    EXPECT_EQ(line["racer"], "red");
    std::filesystem::remove(path);
    Time::reset();
}

TEST(Log, TheTerminalShowsWarningsAndErrorsOnlyUnlessVerbose) {
    const std::string file = temp_file("log.txt");
    std::filesystem::remove(file);
    Log::open_file(file);
    {
        StderrCapture err;
        Log::info("first_destination");
        Log::warning("Audio: sound is off");
        Log::error("a broken file");
        const std::string shown = err.text();
        EXPECT_EQ(shown.find("first_destination"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Audio: sound is off"), std::string::npos) << shown;
        EXPECT_NE(shown.find("a broken file"), std::string::npos) << shown;

        Log::set_verbose(true);
        Log::info("ddd");
        // Switched off before the check, so verbose output does not carry over into later tests.
        Log::set_verbose(false);
        EXPECT_NE(err.text().find("ddd"), std::string::npos);
    }
    Log::open_file("");
    const std::string kept = slurp(file);
    for (const char* line : {"first_destination", "Audio: sound is off", "a broken file", "ddd"})
        EXPECT_NE(kept.find(line), std::string::npos) << line;
    std::filesystem::remove(file);
}
