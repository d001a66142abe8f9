/*
 * Loads OpenAL at run time and fills one table of function pointers shared by the whole process.
 * The static local runs the loader on the first call of openal(), once even if threads race to it,
 * and later calls return the same table. A failed load is kept too and not tried again, so callers
 * must check ok before using a pointer.
 */
#include "platform/audio/OpenAl.h"

#include "platform/core/SharedLibrary.h"

namespace kv {

const OpenAl& openal() {
    static const OpenAl lib = [] {
        OpenAl l;
        SharedLibrary so = SharedLibrary::open("libopenal.so.1");
        // A newly needed function takes both a field in OpenAl and a bind here under its exact
        // exported name.
        so.bind("alBufferData", l.alBufferData)
            .bind("alDeleteBuffers", l.alDeleteBuffers)
            .bind("alDeleteSources", l.alDeleteSources)
            .bind("alDistanceModel", l.alDistanceModel)
            .bind("alGenBuffers", l.alGenBuffers)
            .bind("alGenSources", l.alGenSources)
            .bind("alGetError", l.alGetError)
            .bind("alGetSourcei", l.alGetSourcei)
            .bind("alIsExtensionPresent", l.alIsExtensionPresent)
            .bind("alListenerf", l.alListenerf)
            .bind("alSource3f", l.alSource3f)
            .bind("alSourcePause", l.alSourcePause)
            .bind("alSourcePlay", l.alSourcePlay)
            .bind("alSourceRewind", l.alSourceRewind)
            .bind("alSourceStop", l.alSourceStop)
            .bind("alSourcef", l.alSourcef)
            .bind("alSourcei", l.alSourcei)
            .bind("alcCloseDevice", l.alcCloseDevice)
            .bind("alcCreateContext", l.alcCreateContext)
            .bind("alcDestroyContext", l.alcDestroyContext)
            .bind("alcGetCurrentContext", l.alcGetCurrentContext)
            .bind("alcGetIntegerv", l.alcGetIntegerv)
            .bind("alcGetProcAddress", l.alcGetProcAddress)
            .bind("alcIsExtensionPresent", l.alcIsExtensionPresent)
            .bind("alcMakeContextCurrent", l.alcMakeContextCurrent)
            .bind("alcOpenDevice", l.alcOpenDevice);
        // Copied out because `so` ends with this lambda while the table lives on.
        l.ok = so.ok();
        l.error = so.error();
        return l;
    }();
    return lib;
}

}  // namespace kv
