#pragma once
// AudioDeviceState: what the device shares with its voices (module internal). The OpenAL handles
// are kept opaque here so that only the .cpp files see OpenAL's headers.
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/FrequencyAnalyzer.h"

namespace kv {

class AudioClip;

struct AudioDeviceState {
    struct ClipBuffer {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        unsigned buffer = 0;
    };

    AudioMode mode = AudioMode::silent;
    int sample_rate = 0;
    double clock = 0.0;  // seconds passed to update(); silent voices read it
    float master_volume = 1.0f;
    bool paused = false;  // the game is paused: nothing advances
    void* al_device = nullptr;  // ALCdevice*
    void* al_context = nullptr;  // ALCcontext*
    void* render_fn = nullptr;  // the loopback's render entry point
    bool float_buffers = false;  // AL_EXT_FLOAT32 present
    double pending_frames = 0.0;  // loopback frames owed to update() time
    std::vector<float> rendered;
    std::vector<ClipBuffer> buffers;
    FrequencyAnalyzer analyzer;  // shared scratch: main thread only
    std::vector<float> window;  // samples gathered for the analyzer

    ~AudioDeviceState();
    /// True when voices play through OpenAL.
    bool uses_al() const { return al_context != nullptr; }
    /// Makes this device's context current; false when silent.
    bool make_current();
    /// The OpenAL buffer holding this clip, uploaded on first use; 0 on failure.
    unsigned buffer_for(const std::shared_ptr<AudioClip>& clip);
    /// Frees buffers whose clips are gone.
    void prune_buffers();
};

}  // namespace kv
