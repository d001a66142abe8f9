#pragma once
// AudioClip: decoded sound samples (mono or stereo, float, interleaved). Clips are shared: voices
// hold them by shared_ptr, and the spectrum reads the samples directly.
//
// A plain PCM WAV is decoded when its samples are first read: its header already gives the exact
// channels, rate and frame count, which is all a silent voice follows. A headless run, whose
// device is silent, so never decodes its sound effects; a real device decodes a clip when it
// first plays it, the spectrum when it first reads one.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/core/Result.h"

namespace kv {

class AudioClip {
public:
    /// Decodes a WAV, OGG Vorbis or FLAC file; the error names the file and the cause.
    static Result<std::shared_ptr<AudioClip>> load(const std::string& path);
    /// Decodes a whole file already read (WAV, OGG, FLAC); `name` is used in messages. A WAV
    /// whose sound data is cut short loads what is there, with one line saying so.
    static Result<std::shared_ptr<AudioClip>> decode(const std::string& bytes,
                                                     const std::string& name);
    /// Loads a clip as a scene asset (Assets::load, asset-typed fields); same as load().
    static Result<std::shared_ptr<AudioClip>> load_asset(const std::string& path) {
        return load(path);
    }
    /// Wraps samples made in code (interleaved, one or two channels) as a clip.
    static std::shared_ptr<AudioClip> from_samples(std::vector<float> samples, int channels,
                                                   int sample_rate, std::string name);
    /// Writes the clip as 16-bit WAV or FLAC, or as OGG Vorbis, chosen by the path's extension.
    Status save(const std::string& path) const;

    /// The path it was loaded from, or the name it was made with.
    const std::string& name() const { return name_; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    /// Frames per second.
    int sample_rate() const { return sample_rate_; }
    /// Number of frames (samples per channel).
    int frames() const { return frames_; }
    /// Length in seconds.
    float length() const { return sample_rate_ > 0 ? float(frames_) / float(sample_rate_) : 0.0f; }
    /// Interleaved samples in -1..1; frames() * channels() of them (decoded on the first call).
    const std::vector<float>& samples() const {
        if (!encoded_.empty()) decode_kept();
        return samples_;
    }
    /// One sample of one channel; 0 outside the clip.
    float sample(int frame, int channel) const {
        if (frame < 0 || frame >= frames_) return 0.0f;
        return samples()[size_t(frame) * size_t(channels_) + size_t(channel)];
    }
    /// False while the samples of a clip loaded from a file wait to be decoded.
    bool decoded() const { return encoded_.empty(); }

    AudioClip(std::vector<float> samples, int channels, int sample_rate, std::string name);
    /// A clip of `frames` frames whose samples are decoded from `encoded` (a whole file) on
    /// first need.
    AudioClip(std::string encoded, int channels, int sample_rate, int frames, std::string name);

private:
    static Result<std::shared_ptr<AudioClip>> decode_file(std::string bytes,
                                                          const std::string& name);
    void decode_kept() const;

    // Until the first read of the samples: the file's bytes (emptied by the decode). Clips are
    // read on the main thread only, as all of the audio module is.
    mutable std::string encoded_;
    mutable std::vector<float> samples_;
    int channels_ = 1;
    int sample_rate_ = 44100;
    int frames_ = 0;
    std::string name_;
};

/// A clip field naming a missing or broken file gets a silent clip and one error line naming the
/// file, so the scene still loads and everything else in it sounds.
template <>
struct FieldTraits<std::shared_ptr<AudioClip>> {
    static Status read(const nlohmann::json& j, std::shared_ptr<AudioClip>& v, LoadContext& c);
    static void remap(std::shared_ptr<AudioClip>&, const RemapTable&) {}
};

}  // namespace kv
