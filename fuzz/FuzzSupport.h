#pragma once
// Shared set-up of the fuzz targets: the committed assets as the assets folder (prefabs, clips and
// materials that fuzzed files name resolve as in the game), the log kept off standard error (a
// damaged file's one line per input would drown the fuzzer's own output), and a scratch folder.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace fuzz {

inline void init_once() {
    static const bool done = [] {
        kv::Assets::set_root(KV_SOURCE_DIR "/assets");
        kv::Log::set_stderr_enabled(false);
        return true;
    }();
    (void)done;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// A folder of this process's own under the temporary folder, made once.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("kestrovan-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

/// Writes bytes to a file in the scratch folder and returns its path.
inline std::string write_file(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = (scratch() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

}  // namespace fuzz
