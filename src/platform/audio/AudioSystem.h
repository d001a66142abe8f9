#pragma once
// AudioSystem: the current world's audio output and its once-per-frame update. There is always a
// current system: until one is opened, the first use opens a silent one, so scenes and tests without
// sound still get clock-driven sources. Open the real one before loading any scene; sources
// made earlier stay on the system they were made on. Main thread only.
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace kv {

class Registry;

class AudioSystem {
public:
    /// Opens a new current system in this mode (replacing the current one).
    static AudioSystem& open(AudioMode mode, int loopback_rate = 44100);
    /// The current system, opening a silent one if none is open.
    static AudioSystem& current();
    /// Closes the current system (its device closes once its last voice is gone).
    static void close();

    /// The output device; tests read the loopback's rendered samples through it.
    AudioDevice& device() { return device_; }
    /// Advances the output by one frame: silent voices move, the loopback mixes dt. While the
    /// game is paused (any pause reason) every sound holds where it is.
    void update(float dt);

    explicit AudioSystem(AudioMode mode, int loopback_rate = 44100);

private:
    AudioDevice device_;
};

/// Registers the audio module's component types (AudioSource).
void register_audio_types(Registry& r);

}  // namespace kv
