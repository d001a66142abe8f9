#pragma once
// The libsndfile functions the audio module calls, bound on the first sound file that is not a
// plain 16-bit WAV (AudioClip reads those itself): a run that plays only such clips, a race,
// never loads libsndfile and its seven codec libraries, a millisecond of every start.
#include <sndfile.h>

#include <string>

namespace kv {

struct SndFile {
    decltype(&::sf_open) sf_open = nullptr;
    decltype(&::sf_open_virtual) sf_open_virtual = nullptr;
    decltype(&::sf_close) sf_close = nullptr;
    decltype(&::sf_error) sf_error = nullptr;
    decltype(&::sf_strerror) sf_strerror = nullptr;
    decltype(&::sf_readf_float) sf_readf_float = nullptr;
    decltype(&::sf_writef_float) sf_writef_float = nullptr;
    decltype(&::sf_command) sf_command = nullptr;
    bool ok = false;
    std::string error;  // why it could not be loaded
};

/// libsndfile, loaded on the first call; not `ok` when it cannot be (then nothing may be called).
const SndFile& sndfile();

}  // namespace kv
