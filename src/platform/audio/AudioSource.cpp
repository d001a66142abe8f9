/*
 * Plays one clip through an AudioVoice that is made on first need. The fields hold the settings:
 * setters store them and pass them on if a voice exists, and play() applies them all again. The
 * started_ and paused_ flags record what was asked for, which lets finished() tell a clip that ran
 * out from one that was stopped or paused.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace kv {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

void AudioSource::describe(TypeInfo<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("loop", &AudioSource::loop_)
        .field("play_on_awake", &AudioSource::play_on_awake_)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause);
}

AudioVoice& AudioSource::voice() {
    // The voice stays on the device that was current at this moment, even if another AudioSystem
    // becomes current later.
    if (!voice_) voice_ = std::make_unique<AudioVoice>(AudioSystem::current().device());
    return *voice_;
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    started_ = paused_ = false;
    if (voice_) voice_->set_clip(clip_);
}

void AudioSource::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_) voice_->set_volume(volume_);
}

void AudioSource::set_mute(bool mute) {
    mute_ = mute;
    if (voice_) voice_->set_mute(mute_);
}

void AudioSource::set_pitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.0f, AudioVoice::max_pitch);
    if (voice_) voice_->set_pitch(pitch_);
}

void AudioSource::set_loop(bool loop) {
    loop_ = loop;
    if (voice_) voice_->set_loop(loop_);
}

void AudioSource::play() {
    // Scene loading and copying write the fields directly, so they are applied here.
    AudioVoice& v = voice();
    if (v.clip() != clip_) v.set_clip(clip_);
    v.set_volume(volume_);
    v.set_mute(mute_);
    v.set_pitch(pitch_);
    v.set_loop(loop_);
    v.play();
    // A missing or empty clip does not count as started; otherwise finished() would be true
    // straight after play().
    started_ = clip_ && clip_->frames() > 0;
    paused_ = false;
    warned_idle_read_ = false;
}

void AudioSource::stop() {
    started_ = paused_ = false;
    if (voice_) voice_->stop();
}

void AudioSource::pause() {
    if (!voice_) return;
    // Asked before the voice is paused. Pausing a source that is not playing leaves the flag
    // alone, so a song that has run out still reads as finished.
    if (voice_->is_playing()) paused_ = true;
    voice_->pause();
}

bool AudioSource::finished() const {
    return started_ && !paused_ && !loop_ && !is_playing();
}

void AudioSource::keep_in_step(float seconds, float max_drift) {
    if (!is_playing() || !clip_) return;
    float target = std::clamp(seconds, 0.0f, clip_->length());
    // With the default drift of 0.1, a song at 2.0 s jumps when the clock says 2.3 but is left
    // alone at 2.05. A negative max_drift counts as 0.
    if (std::abs(time() - target) > std::max(max_drift, 0.0f)) voice_->set_time(target);
}

bool AudioSource::is_playing() const {
    return voice_ && voice_->is_playing();
}

float AudioSource::time() const {
    return voice_ ? voice_->time() : 0.0f;
}

void AudioSource::set_time(float seconds) {
    AudioVoice& v = voice();
    if (v.clip() != clip_) v.set_clip(clip_);
    v.set_time(seconds);
}

void AudioSource::spectrum(std::vector<float>& out, int size, int channel, FftWindow window) const {
    if (!voice_) {
        // A negative size gives an empty result.
        out.assign(size_t(std::max(size, 0)), 0.0f);
        return;
    }
    voice_->spectrum(out, size, channel, window);
}

void AudioSource::get_spectrum_data(std::vector<float>& bins, int channel, FftWindow window) const {
    const int size = int(bins.size());
    if (!FrequencyAnalyzer::valid_size(size)) {
        Log::errorf("Audio: a spectrum needs 64 to 8192 bins, a power of two; got {}", size);
        return;
    }
    if (!is_playing()) {
        if (!warned_idle_read_) {
            Log::errorf("Audio: spectrum of \"{}\" read while it is not playing; it reads zeros",
                        clip_ ? std::filesystem::path(clip_->name()).filename().string()
                              : std::string("no clip"));
            // Keeps a caller that reads every frame from logging every frame; play() clears it.
            warned_idle_read_ = true;
        }
        std::fill(bins.begin(), bins.end(), 0.0f);
        return;
    }
    voice_->spectrum(bins, size, channel, window);
}

// Deactivation stops and rewinds, so a source that is activated again starts from the beginning,
// and only if play_on_awake_ is set and it has a clip.
void AudioSource::on_activation_changed(bool active) {
    if (active) {
        if (play_on_awake_ && clip_) play();
    } else {
        stop();
    }
}

}  // namespace kv
