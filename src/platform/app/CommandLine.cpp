/*
 * Walks the arguments once from left to right, compares each with the known options and stores its
 * value in a CommandLine. The first bad option or value ends the walk with an error, so no partly
 * filled result is returned. When an option is repeated the last value stands, except for
 * --screenshot, whose entries add up. Nothing is printed here.
 */
#include "platform/app/CommandLine.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>

namespace kv {

namespace {
// Accepts the text only if all of it is one decimal number: strtoll stops at the first character
// it cannot use, so "12x" leaves `end` on the x and fails. errno is cleared first because strtoll
// sets it on overflow but does not reset it on success. `out` may be overwritten even when the
// result is false.
bool to_long(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}
// Same whole-text rule as to_long, but exponents count, so "1e3" is 1000, while "1e999" is out of
// range and refused.
bool to_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0';
}
}  // namespace

// This text and the chain of comparisons in parse() are separate, so a new option has to be added
// to both.
std::string CommandLine::usage() {
    return "usage: kestrovan [options]\n"
           "  --headless               run without a window, 1/60 s per frame\n"
           "  --data-dir DIR           where the store, log and analytics live\n"
           "  --seed N                 seed of the random generator (default: from the clock)\n"
           "  --scene NAME             first scene (default: the splash)\n"
           "  --level N                stored level to play (0-based)\n"
           "  --autoplay               a bot plays through input\n"
           "  --seconds S | --frames N stop after this much game time\n"
           "  --screenshot SECONDS:FILE.png   save the window at a game time (repeatable)\n"
           "  --trace FILE             write one JSON line per notable event\n"
           "  --input FILE             a script of timed input\n"
           "  --window WxH             window size (default 540x960)\n"
           "  --settings FILE          settings file (ads, back end, notifications)\n"
           "  --verbose                show information lines on standard error too\n"
           "  --song FILE              a WAV, OGG or FLAC file as the music level's song\n"
           "  --help                   this text\n";
}

Result<CommandLine> CommandLine::parse(int argc, const char* const* argv) {
    CommandLine c;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the value and moves `i` onto it, so the loop's own step then
        // passes it. It is taken even if it starts with a dash, which is how "--seed -5" reaches
        // the range check. At the end of the list it returns false and leaves `i` alone.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        double d = 0;
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--autoplay") {
            c.autoplay = true;
        } else if (a == "--verbose") {
            c.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still gives an error
            // instead of the help.
            c.help = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return Error{"--data-dir needs a folder"};
            c.data_dir = v;
        } else if (a == "--seed") {
            // Negative numbers are refused before the cast, which would turn -1 into a huge seed.
            if (!value(v) || !to_long(v, n) || n < 0)
                return Error{"--seed needs a whole number >= 0"};
            c.seed = (unsigned long long)n;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return Error{"--scene needs a scene name"};
            c.scene = v;
        } else if (a == "--level") {
            // The upper bound also keeps the cast to int exact.
            if (!value(v) || !to_long(v, n) || n < 0 || n > 100000)
                return Error{"--level needs a whole number from 0"};
            c.level = int(n);
        } else if (a == "--seconds") {
            if (!value(v) || !to_double(v, d) || d <= 0)
                return Error{"--seconds needs a positive number"};
            c.seconds = d;
        } else if (a == "--frames") {
            if (!value(v) || !to_long(v, n) || n <= 0)
                return Error{"--frames needs a positive whole number"};
            c.frames = long(n);
        } else if (a == "--screenshot") {
            // Splits at the first colon, so "2.5:a:b.png" means 2.5 seconds and the file
            // "a:b.png". A missing value gives npos too and shares the error below. Time 0 is
            // allowed, but "5:" is refused because no file name follows the colon.
            const auto colon = (value(v) ? v.find(':') : std::string::npos);
            if (colon == std::string::npos || !to_double(v.substr(0, colon), d) || d < 0 ||
                colon + 1 >= v.size())
                return Error{"--screenshot needs SECONDS:FILE.png"};
            c.screenshots.emplace_back(d, v.substr(colon + 1));
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return Error{"--trace needs a file"};
            c.trace = v;
        } else if (a == "--input") {
            if (!value(v) || v.empty()) return Error{"--input needs a file"};
            c.input = v;
        } else if (a == "--settings") {
            if (!value(v) || v.empty()) return Error{"--settings needs a file"};
            c.settings = v;
        } else if (a == "--song") {
            if (!value(v) || v.empty()) return Error{"--song needs a WAV, OGG or FLAC file"};
            c.song = v;
        } else if (a == "--window") {
            long long w = 0, h = 0;
            // For "540x960" the x is at 3, which gives 540 and 960. In "540x960x2" the second part
            // is "960x2", which to_long refuses.
            const auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !to_long(v.substr(0, x), w) ||
                !to_long(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return Error{"--window needs WxH, for example 540x960"};
            c.window_w = int(w);
            c.window_h = int(h);
        } else {
            // Words without a dash end here as well, since there are no positional arguments.
            return Error{fmt::format("unknown option '{}'", a)};
        }
    }
    return c;
}

}  // namespace kv
