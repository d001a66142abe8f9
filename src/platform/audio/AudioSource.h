#pragma once
// AudioSource: a component that plays one clip on the current AudioSystem. Scene data sets the
// clip (an asset path such as "audio/click.wav"), volume, pitch, loop and play_on_awake. It
// plays when it becomes active if play_on_awake is set, and stops when it becomes inactive or
// is destroyed.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    static void describe(TypeInfo<AudioSource>& t);

    /// The clip played (null plays nothing).
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// Sets the clip; stops the source.
    void set_clip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    /// Sets the volume, clamped to 0..1.
    void set_volume(float volume);
    float pitch() const { return pitch_; }
    /// Sets the playback rate (1 as recorded, 2 an octave up), clamped to 0..AudioVoice::max_pitch.
    void set_pitch(float pitch);
    bool loop() const { return loop_; }
    /// Sets whether the clip wraps at its end.
    void set_loop(bool loop);
    bool play_on_awake() const { return play_on_awake_; }
    /// Sets whether the source plays when it becomes active.
    void set_play_on_awake(bool on) { play_on_awake_ = on; }

    /// Plays the clip from the start (restarts it if playing); resumes after pause().
    void play();
    /// Stops and rewinds.
    void stop();
    /// Holds the position.
    void pause();
    /// True while sounding.
    bool is_playing() const;
    /// Playback position in seconds of the clip.
    float time() const;
    /// Moves the playback position.
    void set_time(float seconds);
    /// Magnitude spectrum of what plays now (see AudioVoice::spectrum); zeros when silent.
    void spectrum(std::vector<float>& out, int size, int channel = 0,
                  FftWindow window = FftWindow::hann) const;

protected:
    void on_activation_changed(bool active) override;

private:
    AudioVoice& voice();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool play_on_awake_ = true;
    std::unique_ptr<AudioVoice> voice_;  // made on first play, on the system current then
};
