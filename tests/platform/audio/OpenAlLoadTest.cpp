// OpenAL is opened with the first sound device: a silent run never loads it.
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>

#include "platform/audio/AudioDevice.h"

using namespace kv;

namespace {

bool openal_loaded() {
    return dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void*) {
                   return info->dlpi_name && std::strstr(info->dlpi_name, "libopenal") ? 1 : 0;
               },
               nullptr) != 0;
}

// Taken before any test runs: a module that links OpenAL has it loaded from the start.
const bool loaded_at_start = openal_loaded();

TEST(OpenAlLoad, ASilentDeviceNeedsNoOpenAlAndTheFirstRealOneLoadsIt) {
    EXPECT_FALSE(loaded_at_start) << "the audio module no longer links OpenAL";
    {
        // (Run alone, as the suite runs each test, nothing has loaded it before this.)
        const bool before = openal_loaded();
        AudioDevice silent(AudioMode::silent);
        EXPECT_EQ(silent.mode(), AudioMode::silent);
        EXPECT_EQ(openal_loaded(), before) << "a silent device loads nothing";
    }
    AudioDevice loopback(AudioMode::loopback, 44100);
    EXPECT_EQ(loopback.mode(), AudioMode::loopback) << "OpenAL loads and its loopback opens";
    EXPECT_TRUE(openal_loaded());
}

}  // namespace
