#pragma once
// CommandLine: the options of the kestrovan command. Parsing never exits; the caller prints
// usage() and exits with status 2 when parse() fails.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

namespace kv {

struct CommandLine {
    bool headless = false;
    std::string data_dir;  // empty: $XDG_DATA_HOME/kestrovan (or ~/.local/share/kestrovan)
    std::optional<unsigned long long> seed;
    std::string scene;  // empty: the first scene of the build list
    std::optional<int> level;
    bool autoplay = false;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::vector<std::pair<double, std::string>> screenshots;  // game time, PNG file
    std::string trace;
    std::string input;
    int window_w = 540, window_h = 960;
    std::string settings;
    bool verbose = false;  // information lines on standard error too
    std::string song;  // a song file of the player's for the music level
    bool help = false;

    /// Parses argv; an unknown option or a bad value is an error naming it.
    static Result<CommandLine> parse(int argc, const char* const* argv);
    /// The usage text.
    static std::string usage();
};

}  // namespace kv
