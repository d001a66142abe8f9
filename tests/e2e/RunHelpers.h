#pragma once
// Runs the real kestrovan executable for end-to-end tests.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <unistd.h>

inline std::string kestrovan_exe() {
    return std::string(KV_BINARY_DIR) + "/src/kestrovan";
}

/// Runs the game with arguments; returns the exit status.
inline int run_kestrovan(const std::string& args) {
    const std::string cmd = "cd '" + std::string(KV_SOURCE_DIR) + "' && '" + kestrovan_exe() +
                            "' " + args + " >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A fresh temporary folder for one test (use TempDir, which also removes it). ctest runs each test in a process of its own, and the
/// tests of one suite share their set-up, so the folder is the process's own: two processes
/// setting up the same suite at once must not clear each other's files.
inline std::string fresh_dir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() /
             ("kestrovan-e2e-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d.string();
}

/// A fresh temporary folder that is removed, with everything in it, when this goes out of
/// scope, also when a test fails part way through.
class TempDir {
public:
    explicit TempDir(const std::string& name) : path_(fresh_dir(name)) {}
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// The events of a trace file's text, one JSON object per line.
inline std::vector<nlohmann::json> trace_events(const std::string& trace) {
    std::vector<nlohmann::json> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}
