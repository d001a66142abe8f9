#pragma once
// AudioVoice: one playing sound (an OpenAL source, or a clock-driven stand-in when the device is
// silent). Both behave alike: the position advances by pitch times the time passed, a clip
// without loop stops at its end, and the spectrum is read from the clip at the position.
#include <memory>
#include <vector>

#include "platform/audio/FrequencyAnalyzer.h"

namespace kv {

class AudioClip;
class AudioDevice;

class AudioVoice {
public:
    static constexpr float max_pitch = 8.0f;
    /// The rate the spectrum is taken at, whatever the clip's rate, so that bins mean the same
    /// frequencies for every clip and every backend.
    static constexpr int spectrum_rate = 44100;

    /// Creates a stopped voice on this device; the voice keeps the device's state alive.
    explicit AudioVoice(AudioDevice& device);
    ~AudioVoice();
    AudioVoice(AudioVoice&&) noexcept;
    AudioVoice& operator=(AudioVoice&&) noexcept;

    /// Sets the clip to play (null for none); stops the voice.
    void set_clip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const;
    /// Sets the volume, clamped to 0..1.
    void set_volume(float volume);
    float volume() const;
    /// Silences the output (or gives it back) without stopping the voice: it keeps its
    /// position and its spectrum still reads the clip at its volume.
    void set_mute(bool mute);
    bool mute() const;
    /// Sets the playback rate (1 = as recorded, 2 = an octave up and twice as fast), 0..max_pitch.
    void set_pitch(float pitch);
    float pitch() const;
    /// Sets whether playback wraps at the clip's end.
    void set_loop(bool loop);
    bool loop() const;

    /// Plays from the start, or from the position set by set_time(); restarts if playing.
    void play();
    /// Stops and rewinds to the start.
    void stop();
    /// Holds the position; play() carries on from it.
    void pause();
    /// True while sounding (false once a clip without loop has reached its end).
    bool is_playing() const;
    /// Playback position in seconds of the clip.
    float time() const;
    /// Moves the playback position (seconds of the clip, clamped to its length).
    void set_time(float seconds);

    /// Magnitude spectrum of what this voice plays now: 2 * size samples of `channel` centred
    /// on the position, as heard (resampled to spectrum_rate, by pitch) and scaled by volume.
    /// `size` is a power of two in 64..8192; bin k is k * spectrum_rate / (2 * size) Hz.
    /// All zeros when not playing.
    void spectrum(std::vector<float>& out, int size, int channel = 0,
                  FftWindow window = FftWindow::hann) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
