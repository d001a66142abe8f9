#pragma once
// AudioDevice: the audio output. It opens the system's default device through OpenAL, or runs
// silent (voices follow the clock that update() advances, so the game behaves the same with no
// sound card), or renders into memory through OpenAL's loopback device (tests read what played).
#include <memory>
#include <vector>

namespace kv {

struct AudioDeviceState;

enum class AudioMode {
    device,  // the default output; falls back to silent when none opens
    silent,  // no output; playback follows the game clock
    loopback,  // mixes into memory as update() advances; rendered() holds the output
};

class AudioDevice {
public:
    static constexpr int loopback_channels = 2;

    /// Opens the output in this mode; `loopback_rate` is the loopback mix rate in Hz.
    explicit AudioDevice(AudioMode mode = AudioMode::device, int loopback_rate = 44100);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The mode in effect: silent after a failed open of the device or of the loopback.
    AudioMode mode() const;
    /// Mix rate in Hz (0 when silent).
    int sample_rate() const;
    /// Advances by one frame's time: silent voices move on, the loopback mixes dt of output.
    void update(float dt);
    /// Holds every voice where it is (true) or lets them carry on (false): the game's pause.
    /// The real device stops mixing; silent and loopback voices ignore the clock meanwhile.
    void set_paused(bool paused);
    bool paused() const;
    /// Sets the gain applied to every voice (0..1).
    void set_master_volume(float volume);
    float master_volume() const;

    /// Loopback only: mixes this many frames now and appends them to rendered().
    void render(int frames);
    /// Loopback only: the output mixed so far, interleaved stereo floats.
    const std::vector<float>& rendered() const;
    /// Loopback only: forgets the output mixed so far.
    void clear_rendered();

    /// Shared with the voices, which may outlive this object (module internal).
    const std::shared_ptr<AudioDeviceState>& state() const { return state_; }

private:
    std::shared_ptr<AudioDeviceState> state_;
};

}  // namespace kv
