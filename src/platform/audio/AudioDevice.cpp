/*
 * Opens OpenAL in the requested mode and keeps its handles, clip buffers and clock in one
 * AudioDeviceState that the voices share. The constructor falls back to silent when opening fails,
 * so later calls need only check the mode or the context. Each update() advances the clock, frees
 * the buffers of clips that are gone and, in loopback mode, mixes the elapsed time into memory.
 * OpenAL calls act on the current context, so code that works on buffers, gain or mixing makes
 * this device's context current first.
 */
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define KV_QUIET_STDERR 1
#endif

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDeviceState.h"
#include "platform/audio/OpenAl.h"
#include "platform/core/Log.h"

namespace kv {

namespace {

ALCdevice* alc_device_of(const AudioDeviceState& s) {
    return static_cast<ALCdevice*>(s.al_device);
}
ALCcontext* alc_context_of(const AudioDeviceState& s) {
    return static_cast<ALCcontext*>(s.al_context);
}

// Opens the loopback device and its context; false (with nothing left open) on failure.
bool open_loopback(AudioDeviceState& s, int rate) {
    // A null device asks about the library itself, as no device is open yet. The three entry
    // points come from an extension and are looked up at run time; checking them before the open
    // means an early return has nothing to close.
    if (!openal().alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open_fn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        openal().alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported_fn = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        openal().alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render_fn = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        openal().alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open_fn || !supported_fn || !render_fn) return false;
    ALCdevice* dev = open_fn(nullptr);
    if (!dev) return false;
    // render() sizes its memory for interleaved stereo floats, so a device that cannot mix that
    // format at this rate is refused.
    if (!supported_fn(dev, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        openal().alcCloseDevice(dev);
        return false;
    }
    std::vector<ALCint> attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,           ALC_FREQUENCY,   rate};
    // Plain stereo panning: the output must not depend on a user's HRTF settings.
    if (openal().alcIsExtensionPresent(dev, "ALC_SOFT_HRTF")) {
        attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    }
    // The zero ends the attribute list, so it has to follow the optional HRTF pair.
    attrs.push_back(0);
    ALCcontext* ctx = openal().alcCreateContext(dev, attrs.data());
    if (!ctx) {
        openal().alcCloseDevice(dev);
        return false;
    }
    // The state is filled in only after every step has worked. uses_al() tests al_context, so a
    // failed open still counts as silent.
    s.al_device = dev;
    s.al_context = ctx;
    s.render_fn = reinterpret_cast<void*>(render_fn);
    s.sample_rate = rate;
    return true;
}

// Points standard error at /dev/null while it lives. The sound backends OpenAL tries write
// screens of complaints when a machine has no sound card; our own single line says enough.
class QuietStderr {
public:
    QuietStderr() {
#ifdef KV_QUIET_STDERR
        // Anything still buffered goes out to the real stream before the descriptor is switched.
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        // Without a saved copy the stream could not be restored, so it is then left as it is.
        // Descriptor 2 gets its own reference to /dev/null, which lets the extra one be closed
        // next.
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#ifdef KV_QUIET_STDERR
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
#endif
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Opens the system's default output; false (with nothing left open) on failure.
bool open_default(AudioDeviceState& s) {
    ALCdevice* dev = nullptr;
    {
        // The inner block limits the silence to the open call. Descriptor 2 belongs to the whole
        // process, so anything else written to it meanwhile is lost too.
        QuietStderr quiet;
        dev = openal().alcOpenDevice(nullptr);
    }
    if (!dev) return false;
    ALCcontext* ctx = openal().alcCreateContext(dev, nullptr);
    if (!ctx) {
        openal().alcCloseDevice(dev);
        return false;
    }
    // No rate was asked for, so the one the device chose is read back.
    ALCint rate = 0;
    openal().alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
    s.al_device = dev;
    s.al_context = ctx;
    s.sample_rate = rate;
    return true;
}

}  // namespace

// Runs when the last holder of the state lets go. The order matters: buffers are deleted while
// their context is current, the context is detached and destroyed, and the device is closed last.
AudioDeviceState::~AudioDeviceState() {
    if (!uses_al()) return;
    make_current();
    for (ClipBuffer& b : buffers) openal().alDeleteBuffers(1, &b.buffer);
    if (openal().alcGetCurrentContext() == alc_context_of(*this))
        openal().alcMakeContextCurrent(nullptr);
    openal().alcDestroyContext(alc_context_of(*this));
    openal().alcCloseDevice(alc_device_of(*this));
}

bool AudioDeviceState::make_current() {
    if (!uses_al()) return false;
    ALCcontext* ctx = alc_context_of(*this);
    if (openal().alcGetCurrentContext() != ctx) openal().alcMakeContextCurrent(ctx);
    return true;
}

unsigned AudioDeviceState::buffer_for(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || clip->frames() == 0 || !make_current()) return 0;
    for (ClipBuffer& b : buffers) {
        // The address alone is not proof of a match: a new clip can be allocated where a dead one
        // was, so the weak pointer must still be alive as well.
        if (b.key == clip.get() && !b.clip.expired()) return b.buffer;
    }
    prune_buffers();  // an expired entry may carry the same address
    ALuint buffer = 0;
    // alGetError returns the stored error and clears it. This call drops any older error, so the
    // check below reports on alGenBuffers alone.
    openal().alGetError();
    openal().alGenBuffers(1, &buffer);
    if (openal().alGetError() != AL_NO_ERROR) {
        Log::errorf("Audio: no buffer left for clip \"{}\"", clip->name());
        return 0;
    }
    // For a clip still waiting to be decoded, this read is what decodes it.
    const std::vector<float>& samples = clip->samples();
    ALsizei bytes = 0;
    if (float_buffers) {
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
        bytes = ALsizei(samples.size() * sizeof(float));
        openal().alBufferData(buffer, format, samples.data(), bytes, clip->sample_rate());
    } else {
        std::vector<int16_t> pcm(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            // Clamping keeps the result inside 16 bits: 1.5 becomes 1.0 and then 32767, while 0.5
            // gives 16383.5, which rounds to 16384.
            pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        }
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        bytes = ALsizei(pcm.size() * sizeof(int16_t));
        openal().alBufferData(buffer, format, pcm.data(), bytes, clip->sample_rate());
    }
    if (openal().alGetError() != AL_NO_ERROR) {
        // The failed buffer is not recorded, so the next request for this clip tries again.
        openal().alDeleteBuffers(1, &buffer);
        Log::errorf("Audio: cannot upload clip \"{}\"", clip->name());
        return 0;
    }
    // The entry holds the clip weakly, so this cache does not keep an unused clip in memory.
    buffers.push_back({clip, clip.get(), buffer});
    return buffer;
}

void AudioDeviceState::prune_buffers() {
    if (!make_current()) return;
    // A voice holds its clip while the buffer is attached, so an expired clip's buffer is free.
    auto gone = [](const ClipBuffer& b) { return b.clip.expired(); };
    // OpenAL's buffers are deleted before the entries are erased, because the entries hold the
    // only names to delete them by.
    for (ClipBuffer& b : buffers) {
        if (gone(b)) openal().alDeleteBuffers(1, &b.buffer);
    }
    buffers.erase(std::remove_if(buffers.begin(), buffers.end(), gone), buffers.end());
}

AudioDevice::AudioDevice(AudioMode mode, int loopback_rate)
    : state_(std::make_shared<AudioDeviceState>()) {
    AudioDeviceState& s = *state_;
    bool opened = false;
    // A request for silent mode matches none of these branches, so it ends up silent without a
    // message.
    if (mode != AudioMode::silent && !openal().ok) {
        Log::warningf("Audio: cannot load OpenAL ({}); sound is off", openal().error);
    } else if (mode == AudioMode::device) {
        opened = open_default(s);
        if (!opened) Log::warning("Audio: no output device opened; sound is off");
    } else if (mode == AudioMode::loopback) {
        assert(loopback_rate > 0 && "the loopback rate is in Hz, for example 44100");
        opened = open_loopback(s, loopback_rate);
        if (!opened) Log::error("Audio: the loopback device did not open; sound is off");
    }
    if (!opened) {
        s.mode = AudioMode::silent;
        return;
    }
    s.mode = mode;
    // The extension query and the distance model below both apply to the current context.
    s.make_current();
    s.float_buffers = openal().alIsExtensionPresent("AL_EXT_FLOAT32");
    // Sounds are not placed in space: no distance model, no attenuation.
    openal().alDistanceModel(AL_NONE);
}

// Drops only this object's reference; voices that still hold the state keep the context open until
// they go.
AudioDevice::~AudioDevice() = default;

AudioMode AudioDevice::mode() const {
    return state_->mode;
}

int AudioDevice::sample_rate() const {
    return state_->sample_rate;
}

void AudioDevice::update(float dt) {
    AudioDeviceState& s = *state_;
    // A pause zeroes the step, which stops the clock and the loopback, but buffers are still
    // pruned.
    if (s.paused) dt = 0.0f;
    if (dt > 0) s.clock += dt;
    s.prune_buffers();
    if (s.mode == AudioMode::loopback && dt > 0) {
        // The fraction of a frame is carried over so that rounding does not add up. At 44100 Hz a
        // step of 0.0125 s owes 551.25 frames: three updates mix 551 each, and the fourth mixes
        // 552.
        s.pending_frames += double(dt) * s.sample_rate;
        int frames = int(s.pending_frames);
        s.pending_frames -= frames;
        render(frames);
    }
}

void AudioDevice::set_paused(bool paused) {
    AudioDeviceState& s = *state_;
    if (s.paused == paused) return;
    // Set before the mode test, because in silent and loopback modes update() reading this flag is
    // the whole pause.
    s.paused = paused;
    // The sound card mixes in real time; only the device itself can hold every source at once.
    if (s.mode != AudioMode::device || !s.al_device) return;
    auto* dev = static_cast<ALCdevice*>(s.al_device);
    if (!openal().alcIsExtensionPresent(dev, "ALC_SOFT_pause_device")) return;
    using PauseFn = void(ALC_APIENTRY*)(ALCdevice*);
    auto fn = reinterpret_cast<PauseFn>(
        openal().alcGetProcAddress(dev, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (fn) fn(dev);
}

bool AudioDevice::paused() const {
    return state_->paused;
}

void AudioDevice::set_master_volume(float volume) {
    AudioDeviceState& s = *state_;
    // Stored in silent mode too, so master_volume() returns what was set.
    s.master_volume = std::clamp(volume, 0.0f, 1.0f);
    if (s.make_current()) openal().alListenerf(AL_GAIN, s.master_volume);
}

float AudioDevice::master_volume() const {
    return state_->master_volume;
}

void AudioDevice::render(int frames) {
    AudioDeviceState& s = *state_;
    if (s.mode != AudioMode::loopback || frames <= 0) return;
    s.make_current();
    size_t start = s.rendered.size();
    // Appends room for two floats per frame, so 100 frames add 200. The resize may move the
    // storage, so the write pointer is taken from it afterwards.
    s.rendered.resize(start + size_t(frames) * loopback_channels);
    auto render_fn = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(s.render_fn);
    render_fn(alc_device_of(s), s.rendered.data() + start, frames);
}

const std::vector<float>& AudioDevice::rendered() const {
    return state_->rendered;
}

void AudioDevice::clear_rendered() {
    state_->rendered.clear();
}

}  // namespace kv
