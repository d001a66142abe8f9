#pragma once
// The OpenAL functions the audio module calls, bound when the first device opens: a run that
// never opens one (headless runs are silent) never loads OpenAL and its sound back ends, which
// is a millisecond of every start.
#include <AL/al.h>
#include <AL/alc.h>

#include <string>

namespace kv {

struct OpenAl {
    decltype(&::alBufferData) alBufferData = nullptr;
    decltype(&::alDeleteBuffers) alDeleteBuffers = nullptr;
    decltype(&::alDeleteSources) alDeleteSources = nullptr;
    decltype(&::alDistanceModel) alDistanceModel = nullptr;
    decltype(&::alGenBuffers) alGenBuffers = nullptr;
    decltype(&::alGenSources) alGenSources = nullptr;
    decltype(&::alGetError) alGetError = nullptr;
    decltype(&::alGetSourcei) alGetSourcei = nullptr;
    decltype(&::alIsExtensionPresent) alIsExtensionPresent = nullptr;
    decltype(&::alListenerf) alListenerf = nullptr;
    decltype(&::alSource3f) alSource3f = nullptr;
    decltype(&::alSourcePause) alSourcePause = nullptr;
    decltype(&::alSourcePlay) alSourcePlay = nullptr;
    decltype(&::alSourceRewind) alSourceRewind = nullptr;
    decltype(&::alSourceStop) alSourceStop = nullptr;
    decltype(&::alSourcef) alSourcef = nullptr;
    decltype(&::alSourcei) alSourcei = nullptr;
    decltype(&::alcCloseDevice) alcCloseDevice = nullptr;
    decltype(&::alcCreateContext) alcCreateContext = nullptr;
    decltype(&::alcDestroyContext) alcDestroyContext = nullptr;
    decltype(&::alcGetCurrentContext) alcGetCurrentContext = nullptr;
    decltype(&::alcGetIntegerv) alcGetIntegerv = nullptr;
    decltype(&::alcGetProcAddress) alcGetProcAddress = nullptr;
    decltype(&::alcIsExtensionPresent) alcIsExtensionPresent = nullptr;
    decltype(&::alcMakeContextCurrent) alcMakeContextCurrent = nullptr;
    decltype(&::alcOpenDevice) alcOpenDevice = nullptr;
    bool ok = false;
    std::string error;  // why it could not be loaded
};

/// OpenAL, loaded on the first call; not `ok` when it cannot be (then nothing may be called).
const OpenAl& openal();

}  // namespace kv
