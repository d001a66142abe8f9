#pragma once
// AudioSource: a component that plays one clip on the current AudioSystem. Scene data sets the
// clip (an asset path such as "audio/click.wav"), volume, pitch, loop and play_on_awake. It
// plays when it becomes active if play_on_awake is set, and stops when it becomes inactive or
// is destroyed.
//
// A song that drives a level (the music bonus level) reads it like this once per frame, with
// `seconds` the level's own clock (frame time added up) and `bins` a buffer of 1024 floats made
// once:
//
//     if (song.is_playing()) {
//         song.keep_in_step(seconds);  // after a hitch the song follows the level's clock
//         song.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
//     } else if (!song.finished()) {
//         song.play();  // first frame of play; never again once the song has run to its end
//     }
//
// Headless runs have no sound card: the song then follows the game clock on the silent device
// and its spectrum is read from the decoded samples at that position, so every run with the same
// seed and input sees the same spectra. A window plays through OpenAL and reads the same samples
// at OpenAL's playback position.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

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
    bool mute() const { return mute_; }
    /// Silences the output while the source plays on (its spectrum still reads the clip).
    void set_mute(bool mute);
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
    /// The spectrum as a phone engine's GetSpectrumData gives it: fills every element of `bins`
    /// (its size is the bin count, a power of two in 64..8192) with the magnitudes of `channel`
    /// under `window`. Bin k covers k * 44100 / (2 * bins.size()) Hz: with 1024 bins, bin 0
    /// hears only what lies below about 60 Hz. A sine of amplitude a reads about a at its bin.
    /// Read while the source is not playing (before the song starts, or after it ended), it
    /// fills zeros and logs one error line until the source plays again; a bad bin count logs
    /// one error line and leaves `bins` as it was.
    void get_spectrum_data(std::vector<float>& bins, int channel, FftWindow window) const;

    /// True once a clip without loop has played to its end; play(), stop() and set_clip() clear
    /// it. A pause is not an end. Lets a level start its song only once in a run.
    bool finished() const;
    /// Keeps a playing song in step with a clock of the game's: when the playback position is
    /// more than `max_drift` seconds from `seconds`, it moves there (clamped to the clip). The
    /// device plays on its own clock and a frame's time is clamped after a stall, so the two
    /// part after a hitch; without this the song ends before the level's clock reaches its
    /// length. Does nothing while the source is not playing.
    void keep_in_step(float seconds, float max_drift = default_max_drift);
    static constexpr float default_max_drift = 0.1f;

protected:
    void on_activation_changed(bool active) override;

private:
    AudioVoice& voice();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool mute_ = false;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool play_on_awake_ = true;
    bool started_ = false;  // play() was called and neither stop() nor set_clip() since
    bool paused_ = false;
    mutable bool warned_idle_read_ = false;  // one error line per idle stretch
    std::unique_ptr<AudioVoice> voice_;  // made on first play, on the system current then
};

}  // namespace kv
