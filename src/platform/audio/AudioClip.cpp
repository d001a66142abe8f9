/*
 * Moves sound between files and memory through libsndfile, and resolves clip fields in scene data.
 * Loading checks the header before allocating, decodes everything to interleaved floats and closes
 * the file before building the clip; saving picks a format from the extension and writes the
 * floats back. A scene field goes through the asset loader and falls back to a shared silent clip,
 * so a bad file does not fail the scene, while a value of the wrong type does.
 */
#include "platform/audio/AudioClip.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace {

// Gives "ogg" for "Song.OGG" and an empty string when there is no dot, which save then refuses as
// unknown.
std::string lower_extension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string ext = path.substr(dot + 1);
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

}  // namespace

AudioClip::AudioClip(std::vector<float> samples, int channels, int sample_rate, std::string name)
    : samples_(std::move(samples)),
      channels_(channels),
      sample_rate_(sample_rate),
      name_(std::move(name)) {
    assert((channels == 1 || channels == 2) && "an audio clip has one or two channels");
    // Drops a trailing partial frame so that the sample count is exactly frames times channels: 5
    // stereo samples give 2 frames and keep 4 samples.
    frames_ = int(samples_.size() / size_t(channels_));
    samples_.resize(size_t(frames_) * size_t(channels_));
}

Status FieldTraits<std::shared_ptr<AudioClip>>::read(const nlohmann::json& j,
                                                     std::shared_ptr<AudioClip>& v,
                                                     LoadContext& c) {
    // A null value is a valid "no clip" and leaves the pointer empty; only a value that does not
    // read as a string returns an error.
    v = nullptr;
    if (is_null_json(j)) return Ok{};
    std::string path;
    if (!FieldTraits<std::string>::read(j, path, c)) return Error{"expected an audio clip path"};
    auto clip = Assets::load<AudioClip>(path);
    if (clip) {
        v = clip.value();
        return Ok{};
    }
    // Every source naming the broken file shares one silent stand-in and one line.
    static std::vector<std::shared_ptr<AudioClip>> silent;
    // The static list keeps its clips alive until the program ends, and a match on the path
    // returns before the log line below.
    for (const auto& s : silent) {
        if (s->name() == path) {
            v = s;
            return Ok{};
        }
    }
    Log::errorf("Audio: {}; \"{}\" plays silence", clip.error(), path);
    v = AudioClip::from_samples({}, 1, 44100, path);
    silent.push_back(v);
    return Ok{};
}

std::shared_ptr<AudioClip> AudioClip::from_samples(std::vector<float> samples, int channels,
                                                   int sample_rate, std::string name) {
    return std::make_shared<AudioClip>(std::move(samples), channels, sample_rate, std::move(name));
}

Result<std::shared_ptr<AudioClip>> AudioClip::load(const std::string& path) {
    SF_INFO info;
    // libsndfile expects the format field to be zero when opening a file for reading.
    std::memset(&info, 0, sizeof(info));
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        return Error{fmt::format("cannot load audio clip \"{}\": {}", path, sf_strerror(nullptr))};
    }
    if (info.channels != 1 && info.channels != 2) {
        sf_close(file);
        return Error{fmt::format("cannot load audio clip \"{}\": {} channels (only mono or stereo)",
                                 path, info.channels)};
    }
    // The limit of 2^30 frames keeps the count within an int, which is how the clip stores it, and
    // stops a damaged header from asking for an even larger allocation.
    if (info.samplerate <= 0 || info.frames < 0 || info.frames > (int64_t(1) << 30)) {
        sf_close(file);
        return Error{fmt::format("cannot load audio clip \"{}\": bad header", path)};
    }
    // Integer formats are scaled to -1..1 by libsndfile's float read.
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(file, samples.data(), info.frames);
    // The error state belongs to the open file, so it is copied out before the close.
    int error = sf_error(file);
    std::string error_text = error ? sf_strerror(file) : "";
    sf_close(file);
    if (got <= 0 && info.frames > 0) {
        return Error{fmt::format("cannot load audio clip \"{}\": {}", path,
                                 error ? error_text : "no audio data")};
    }
    // A short read is kept rather than refused: if a stereo header promises 1000 frames and 900
    // decode, 1800 samples remain. A file that declares zero frames becomes an empty clip.
    samples.resize(size_t(std::max<sf_count_t>(got, 0)) * size_t(info.channels));
    return std::make_shared<AudioClip>(std::move(samples), info.channels, info.samplerate, path);
}

Status AudioClip::save(const std::string& path) const {
    // The format is settled before the file is opened, so an unknown extension neither creates nor
    // truncates anything.
    std::string ext = lower_extension(path);
    int format = 0;
    if (ext == "wav") {
        format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    } else if (ext == "flac") {
        format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    } else if (ext == "ogg") {
        format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    } else {
        return Error{fmt::format("cannot save audio clip \"{}\": unknown extension", path)};
    }
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.samplerate = sample_rate_;
    info.channels = channels_;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return Error{fmt::format("cannot save audio clip \"{}\": {}", path, sf_strerror(nullptr))};
    }
    // Clip instead of wrapping when converting to integers.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The count is in frames, not samples, and anything short of the full number is reported as a
    // failure below.
    sf_count_t wrote = sf_writef_float(file, samples_.data(), frames_);
    std::string error_text = sf_strerror(file);
    sf_close(file);
    if (wrote != frames_) {
        return Error{fmt::format("cannot save audio clip \"{}\": {}", path, error_text)};
    }
    return Ok{};
}
