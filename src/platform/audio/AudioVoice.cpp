/*
 * Plays a clip on one of two backends, picked for each clip: if set_clip() gets a buffer, the
 * OpenAL source holds the play state and position, otherwise both are worked out from the device's
 * clock. Volume, mute, pitch and loop are stored here and pushed to the source by apply_params(),
 * so the getters read the same fields on either backend. On the clock nothing ticks: the position
 * is computed on demand from an anchor, and a change of pitch or loop must settle that anchor
 * first. spectrum() reads the clip's samples itself, around whichever position the backend
 * reports.
 */
#include "platform/audio/AudioVoice.h"

#include <AL/al.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioDeviceState.h"
#include "platform/audio/OpenAl.h"
#include "platform/core/Log.h"

namespace kv {

namespace {

enum class PlayState { stopped, playing, paused };

// Doubles up from min_size, so 100 gives 128, 0 gives 64 and 10000 stops at 8192.
int nearest_valid_size(int size) {
    int n = FrequencyAnalyzer::min_size;
    while (n < size && n < FrequencyAnalyzer::max_size) n *= 2;
    return n;
}

}  // namespace

struct AudioVoice::Impl {
    std::shared_ptr<AudioDeviceState> dev;
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    bool mute = false;
    float pitch = 1.0f;
    bool loop = false;
    ALuint source = 0;  // 0: no OpenAL source (silent device, or none could be made)
    ALuint buffer = 0;  // the clip's buffer on this source; 0: the clock drives the voice

    // Clock-driven state, used when buffer is 0. The position is anchor_frame plus the clock
    // time since anchor_clock, times pitch; every change re-anchors first.
    PlayState state = PlayState::stopped;
    double anchor_frame = 0.0;
    double anchor_clock = 0.0;
    // OpenAL-driven: the position play() starts from (set_time while stopped).
    double start_frame = 0.0;

    bool on_al() const { return buffer != 0; }
    double clip_frames() const { return clip ? double(clip->frames()) : 0.0; }
    double clip_rate() const { return clip ? double(clip->sample_rate()) : 1.0; }

    // OpenAL calls act on the current context, so the device's own is selected first. If the query
    // fails, st keeps AL_INITIAL and the voice counts as not playing.
    ALint al_state() const {
        ALint st = AL_INITIAL;
        dev->make_current();
        openal().alGetSourcei(source, AL_SOURCE_STATE, &st);
        return st;
    }

    // Clock model: the unwrapped position, and whether it is past the end.
    double clock_frame() const {
        if (state != PlayState::playing) return anchor_frame;
        // With the clock 0.5 past the anchor, pitch 2 and a 44100 Hz clip, anchor 1000 gives 1000
        // + 0.5 * 2 * 44100 = 45100.
        return anchor_frame + (dev->clock - anchor_clock) * pitch * clip_rate();
    }
    bool clock_finished() const {
        return state == PlayState::playing && !loop && clock_frame() >= clip_frames();
    }
    // Folds the clock's progress into the anchor, so a change applies from now on.
    void settle() {
        if (on_al()) return;
        // An ended clip is still marked playing until this step. Without it, turning loop on
        // afterwards would wrap the old position and bring the sound back.
        if (clock_finished()) {
            state = PlayState::stopped;
            anchor_frame = 0.0;
        } else {
            // Wrapping here lets loop be turned off in a later pass: 250 frames into a 100-frame
            // clip becomes 50, and the current pass plays to its end.
            anchor_frame = wrapped(clock_frame());
        }
        anchor_clock = dev->clock;
    }
    double wrapped(double frame) const {
        double n = clip_frames();
        // An empty clip would make fmod divide by zero and return NaN.
        if (n <= 0.0) return 0.0;
        if (loop && frame >= n) frame = std::fmod(frame, n);
        return frame;
    }

    bool playing() const {
        if (on_al()) return al_state() == AL_PLAYING;
        // The state alone is not enough, since it stays at playing after the end until something
        // settles it.
        return state == PlayState::playing && clip_frames() > 0.0 && !clock_finished();
    }

    // The playback position in frames of the clip.
    double frame() const {
        if (on_al()) {
            ALint st = al_state();
            // play() clears start_frame, so a clip that has run out reads 0 here, as it does on
            // the clock.
            if (st != AL_PLAYING && st != AL_PAUSED) return start_frame;
            ALint offset = 0;
            openal().alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
            return double(offset);
        }
        if (clock_finished()) return 0.0;
        return wrapped(clock_frame());
    }

    // Sends all three parameters each time and does nothing on a voice without a source. Mute only
    // zeroes the gain sent out; the stored volume is kept for unmuting and for spectrum().
    void apply_params() {
        if (!dev->make_current() || source == 0) return;
        openal().alSourcef(source, AL_GAIN, mute ? 0.0f : volume);
        openal().alSourcef(source, AL_PITCH, pitch);
        openal().alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }

    // Blends the two frames around t linearly: t = 10.25 takes three quarters of frame 10 and one
    // quarter of frame 11. With loop, -3 in a 100-frame clip reads frame 97, and frame 99 blends
    // into frame 0.
    float read(double t, int channel) const {
        int n = clip->frames();
        if (loop) {
            t = std::fmod(t, double(n));
            if (t < 0) t += n;
        }
        double base = std::floor(t);
        int i0 = int(base);
        int i1 = i0 + 1;
        if (loop && i1 >= n) i1 -= n;
        float frac = float(t - base);
        float a = clip->sample(i0, channel);
        float b = clip->sample(i1, channel);
        return a + (b - a) * frac;
    }
};

AudioVoice::AudioVoice(AudioDevice& device) : impl_(std::make_unique<Impl>()) {
    impl_->dev = device.state();
    Impl& m = *impl_;
    if (!m.dev->make_current()) return;
    // Clears any earlier error, so that the check below reports on alGenSources alone.
    openal().alGetError();
    openal().alGenSources(1, &m.source);
    if (openal().alGetError() != AL_NO_ERROR) {
        m.source = 0;
        Log::error("Audio: no source left; this voice follows the clock silently");
        return;
    }
    // Sounds sit on the listener: no panning, no distance.
    openal().alSourcei(m.source, AL_SOURCE_RELATIVE, AL_TRUE);
    openal().alSource3f(m.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    openal().alSourcef(m.source, AL_ROLLOFF_FACTOR, 0.0f);
    m.apply_params();
}

AudioVoice::~AudioVoice() {
    // A moved-from voice has no impl_, and a clock-only voice has no source to delete.
    if (!impl_ || impl_->source == 0) return;
    impl_->dev->make_current();
    openal().alSourceStop(impl_->source);
    openal().alSourcei(impl_->source, AL_BUFFER, 0);
    openal().alDeleteSources(1, &impl_->source);
}

AudioVoice::AudioVoice(AudioVoice&&) noexcept = default;
AudioVoice& AudioVoice::operator=(AudioVoice&&) noexcept = default;

void AudioVoice::set_clip(std::shared_ptr<AudioClip> clip) {
    Impl& m = *impl_;
    if (m.source != 0 && m.dev->make_current()) {
        // OpenAL refuses to change the buffer of a playing source, so it is stopped before the old
        // buffer is detached.
        openal().alSourceStop(m.source);
        openal().alSourcei(m.source, AL_BUFFER, 0);
    }
    m.clip = std::move(clip);
    m.state = PlayState::stopped;
    m.anchor_frame = 0.0;
    m.anchor_clock = m.dev->clock;
    m.start_frame = 0.0;
    m.buffer = 0;
    if (m.source != 0) {
        // If this returns 0, the clock drives the voice even though it owns a source.
        m.buffer = m.dev->buffer_for(m.clip);
        if (m.buffer != 0) openal().alSourcei(m.source, AL_BUFFER, ALint(m.buffer));
    }
}

const std::shared_ptr<AudioClip>& AudioVoice::clip() const {
    return impl_->clip;
}

void AudioVoice::set_volume(float volume) {
    impl_->volume = std::clamp(volume, 0.0f, 1.0f);
    impl_->apply_params();
}

float AudioVoice::volume() const {
    return impl_->volume;
}

void AudioVoice::set_mute(bool mute) {
    impl_->mute = mute;
    impl_->apply_params();
}

bool AudioVoice::mute() const {
    return impl_->mute;
}

void AudioVoice::set_pitch(float pitch) {
    // Time already passed must count at the old pitch: one second at pitch 1 stays one second of
    // the clip when the pitch then goes to 2.
    impl_->settle();
    impl_->pitch = std::clamp(pitch, 0.0f, max_pitch);
    impl_->apply_params();
}

float AudioVoice::pitch() const {
    return impl_->pitch;
}

void AudioVoice::set_loop(bool loop) {
    // Must run under the old loop value, which decides whether the clip has ended or wrapped.
    impl_->settle();
    impl_->loop = loop;
    impl_->apply_params();
}

bool AudioVoice::loop() const {
    return impl_->loop;
}

void AudioVoice::play() {
    Impl& m = *impl_;
    if (!m.clip || m.clip->frames() == 0) return;
    if (m.on_al()) {
        m.dev->make_current();
        ALint st = m.al_state();
        // A playing source restarts from 0, a paused one resumes where it is, and any other starts
        // at start_frame.
        if (st == AL_PLAYING) {
            openal().alSourceRewind(m.source);
        } else if (st != AL_PAUSED) {
            openal().alSourceRewind(m.source);  // back to AL_INITIAL, so the offset below holds
            openal().alSourcei(m.source, AL_SAMPLE_OFFSET, ALint(m.start_frame));
        }
        openal().alSourcePlay(m.source);
        // The set_time() position serves one start; the next play() after the end begins at 0.
        m.start_frame = 0.0;
        return;
    }
    m.settle();
    // settle() has already turned an ended clip into a stopped one at 0, so this restarts only a
    // voice still running. Stopped and paused voices keep their anchor.
    if (m.state == PlayState::playing) m.anchor_frame = 0.0;
    m.state = PlayState::playing;
    m.anchor_clock = m.dev->clock;
}

void AudioVoice::stop() {
    Impl& m = *impl_;
    if (m.on_al()) {
        m.dev->make_current();
        openal().alSourceStop(m.source);
        m.start_frame = 0.0;
        return;
    }
    m.state = PlayState::stopped;
    m.anchor_frame = 0.0;
    m.anchor_clock = m.dev->clock;
}

void AudioVoice::pause() {
    Impl& m = *impl_;
    if (m.on_al()) {
        m.dev->make_current();
        if (m.al_state() == AL_PLAYING) openal().alSourcePause(m.source);
        return;
    }
    // Banks the progress while the state is still playing, because clock_frame() ignores the clock
    // in the other states. A clip that has ended becomes stopped here and so is not paused.
    m.settle();
    if (m.state == PlayState::playing) m.state = PlayState::paused;
}

bool AudioVoice::is_playing() const {
    return impl_->playing();
}

float AudioVoice::time() const {
    const Impl& m = *impl_;
    if (!m.clip) return 0.0f;
    return float(m.frame() / m.clip_rate());
}

void AudioVoice::set_time(float seconds) {
    Impl& m = *impl_;
    if (!m.clip) return;
    double frame = std::clamp(double(seconds) * m.clip_rate(), 0.0, m.clip_frames());
    if (m.on_al()) {
        m.dev->make_current();
        ALint st = m.al_state();
        // Only an active source takes the offset at once; otherwise it waits in start_frame for
        // play().
        if (st == AL_PLAYING || st == AL_PAUSED) {
            openal().alSourcei(m.source, AL_SAMPLE_OFFSET, ALint(frame));
        } else {
            m.start_frame = frame;
        }
        return;
    }
    // Moves anchor_clock to now; otherwise the time since the old anchor would be added to the new
    // position.
    m.settle();
    m.anchor_frame = frame;
}

void AudioVoice::spectrum(std::vector<float>& out, int size, int channel, FftWindow window) const {
    assert(FrequencyAnalyzer::valid_size(size) &&
           "spectrum size must be a power of two in 64..8192");
    // Where asserts are compiled out, a bad size is rounded instead, and out gets the rounded
    // length.
    if (!FrequencyAnalyzer::valid_size(size)) size = nearest_valid_size(size);
    const Impl& m = *impl_;
    if (!m.playing()) {
        out.assign(size_t(size), 0.0f);
        return;
    }
    channel = std::clamp(channel, 0, m.clip->channels() - 1);
    // Scratch space shared by the voices of this device; its contents hold only until the next
    // spectrum() call.
    std::vector<float>& samples = m.dev->window;
    samples.resize(size_t(2 * size));
    // Stepping by pitch gives what is heard: a clip played at pitch 2 shows its tones an octave
    // up, in the same bins as a clip recorded at that pitch.
    double centre = std::round(m.frame());
    // Clip frames per output sample: a 48000 Hz clip at pitch 1 steps by about 1.088. At a step of
    // exactly 1 the rounded centre keeps every read on a whole frame, so nothing is interpolated.
    double step = double(m.pitch) * m.clip_rate() / double(spectrum_rate);
    // For size 1024 the offsets run from -1024 to 1023, with the position itself at i = 1024.
    for (int i = 0; i < 2 * size; ++i) {
        samples[size_t(i)] = m.volume * m.read(centre + (i - size) * step, channel);
    }
    m.dev->analyzer.analyze(samples.data(), size, window, out);
}

}  // namespace kv
