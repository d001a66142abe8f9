/*
 * Turns sound files into clips of interleaved float samples with libsndfile, and writes clips back
 * to disk. File bytes are read whole, then decode_file checks the header and picks one of two
 * paths: a complete 16-bit or float WAV keeps its encoded bytes until decode_kept unpacks them,
 * and the rest is decoded at once. Either way the frame count is known as soon as the clip exists.
 * A clip field in loaded JSON goes through the asset loader, and a file that cannot be loaded
 * becomes a silent clip instead of an error.
 */
#include "platform/audio/AudioClip.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace kv {

namespace {

// Takes what follows the last dot of the whole path, without the dot: "a/Song.OGG" gives "ogg".
// Empty when there is no dot.
std::string lower_extension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// A file already in memory, read by libsndfile through its virtual I/O.
struct MemoryFile {
    // A reference, so the string must stay alive and unmoved for as long as the sound file is
    // open.
    const std::string& bytes;
    sf_count_t at;
};

// The lambdas capture nothing, so they convert to the C function pointers libsndfile wants; their
// state arrives through the user pointer, which must be a MemoryFile.
SF_VIRTUAL_IO memory_io() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* u) { return sf_count_t(static_cast<MemoryFile*>(u)->bytes.size()); };
    io.seek = [](sf_count_t offset, int whence, void* u) {
        auto* m = static_cast<MemoryFile*>(u);
        const sf_count_t size = sf_count_t(m->bytes.size());
        sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset
                                                                        : size + offset;
        // Keeps the position within the file, which read relies on for its pointer and count. In
        // 100 bytes, SEEK_END with -10 lands on 90, and with +10 on 100.
        m->at = std::clamp<sf_count_t>(to, 0, size);
        return m->at;
    };
    io.read = [](void* out, sf_count_t count, void* u) {
        auto* m = static_cast<MemoryFile*>(u);
        // Gives fewer bytes near the end: at 90 of 100, a request for 64 returns 10. A negative
        // count reads nothing.
        const sf_count_t n =
            std::clamp<sf_count_t>(sf_count_t(m->bytes.size()) - m->at, 0, std::max<sf_count_t>(count, 0));
        std::memcpy(out, m->bytes.data() + m->at, size_t(n));
        m->at += n;
        return n;
    };
    // These files are opened for reading, so a write takes no bytes.
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t(0); };
    io.tell = [](void* u) { return static_cast<MemoryFile*>(u)->at; };
    return io;
}

// Assembles the value byte by byte, the same on any host byte order. The uint8_t casts stop bytes
// of 0x80 and up from being sign-extended into the higher ones. The caller makes sure that at + 4
// bytes exist.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// For a RIFF WAV: how many bytes of sound the "data" chunk claims beyond the end of the file
// (libsndfile quietly reads what is there). 0 for a whole file or another format.
int64_t wav_bytes_missing(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return 0;
    // Walks the chunks after the 12-byte file header. Each has a 4-byte name and a 4-byte size,
    // and the loop ends when fewer than 8 bytes are left.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint64_t size = le32(b, at + 4);
        if (b.compare(at, 4, "data") == 0) {
            if (size == 0xFFFFFFFFu) return 0;  // a stream of unknown length
            const uint64_t there = b.size() - (at + 8);
            // With the data chunk's header at 36, a claimed size of 1000 and a file of 544 bytes,
            // 500 bytes are there and 500 are missing.
            return size > there ? int64_t(size - there) : 0;
        }
        // RIFF chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14. A
        // chunk that claims to run past the end stops the walk, and the result is 0.
        at += 8 + size + (size & 1);
    }
    return 0;
}

// A whole WAV of 16-bit or float samples: libsndfile works its frame count out of the sound
// data's size and decodes exactly that many, so the clip can wait to decode. Compressed
// formats (OGG, FLAC) and cut-short files are decoded at load, where what they really hold shows.
bool header_gives_exact_frames(const SF_INFO& info) {
    // The format value packs container and sample type together, so each is masked out before
    // comparing. A 24-bit WAV fails the second test and is decoded at load.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
           (subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_FLOAT);
}

// The silent stand-ins of the broken clip files the current world's run has met.
struct SilentClips {
    // Kept in the world's state and searched by clip name, which is the path of the broken file.
    std::vector<std::shared_ptr<AudioClip>> clips;
};

}  // namespace

// Takes interleaved samples. The channel count must be 1 or 2, as the assert may be compiled out
// and the count is a divisor here.
AudioClip::AudioClip(std::vector<float> samples, int channels, int sample_rate, std::string name)
    : samples_(std::move(samples)),
      channels_(channels),
      sample_rate_(sample_rate),
      name_(std::move(name)) {
    assert((channels == 1 || channels == 2) && "an audio clip has one or two channels");
    // Rounds down and drops an incomplete last frame: 7 stereo samples make 3 frames, and the
    // resize keeps 6 samples.
    frames_ = int(samples_.size() / size_t(channels_));
    samples_.resize(size_t(frames_) * size_t(channels_));
}

// Keeps the file's bytes and leaves samples_ empty. The frame count comes from the header, and
// decode_kept sizes its buffer from it, so it must match what the bytes decode to.
AudioClip::AudioClip(std::string encoded, int channels, int sample_rate, int frames,
                     std::string name)
    : encoded_(std::move(encoded)),
      channels_(channels),
      sample_rate_(sample_rate),
      frames_(frames),
      name_(std::move(name)) {
    assert((channels == 1 || channels == 2) && "an audio clip has one or two channels");
}

// Moves the bytes into a local, so the encoded copy is freed on return and the clip holds decoded
// samples alone. It works on a const clip because decoding changes how the sound is stored, not
// its length or format.
void AudioClip::decode_kept() const {
    const std::string bytes = std::move(encoded_);
    // A moved-from string has no guaranteed content; clearing it makes it surely empty.
    encoded_.clear();
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    MemoryFile memory{bytes, 0};
    SF_VIRTUAL_IO io = memory_io();
    // Filled with zeros at full length first, so a failed open or a short read leaves silence and
    // the buffer still matches frames_.
    samples_.assign(size_t(frames_) * size_t(channels_), 0.0f);
    sf_count_t got = 0;
    if (SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory)) {
        got = sf_readf_float(file, samples_.data(), frames_);
        sf_close(file);
    }
    // The header read at load promised these frames; a file that gives fewer is not one this
    // decoder defers, so this line would mean a libsndfile that reads plain WAVs differently.
    if (got != frames_)
        Log::errorf("audio clip \"{}\" decoded to {} of its {} frames; the rest is silence",
                    name_, int64_t(got), frames_);
}

// Null gives no clip and a value that is not a string is an error. A file that fails to load still
// returns Ok, with a silent clip, so one bad sound does not stop the rest from loading.
Status FieldTraits<std::shared_ptr<AudioClip>>::read(const nlohmann::json& j,
                                                     std::shared_ptr<AudioClip>& v,
                                                     LoadContext& c) {
    v = nullptr;
    if (is_null_json(j)) return Ok{};
    std::string path;
    if (!FieldTraits<std::string>::read(j, path, c)) return Error{"expected an audio clip path"};
    auto clip = Assets::load<AudioClip>(path);
    if (clip) {
        v = clip.value();
        return Ok{};
    }
    // Every source of the run naming the broken file shares one silent stand-in and one line.
    std::vector<std::shared_ptr<AudioClip>>& silent = World::current_state<SilentClips>().clips;
    for (const auto& s : silent) {
        if (s->name() == path) {
            v = s;
            return Ok{};
        }
    }
    Log::errorf("Audio: {}; \"{}\" plays silence", clip.error(), path);
    // No samples means zero frames; the path as its name is what the search above matches.
    v = AudioClip::from_samples({}, 1, 44100, path);
    silent.push_back(v);
    return Ok{};
}

std::shared_ptr<AudioClip> AudioClip::from_samples(std::vector<float> samples, int channels,
                                                   int sample_rate, std::string name) {
    return std::make_shared<AudioClip>(std::move(samples), channels, sample_rate, std::move(name));
}

Result<std::shared_ptr<AudioClip>> AudioClip::load(const std::string& path) {
    auto bytes = Assets::read_text(path);
    if (!bytes) return Error{fmt::format("cannot load audio clip \"{}\": {}", path, bytes.error())};
    // Moved, so a clip that defers decoding can keep this very buffer without a copy.
    return decode_file(std::move(bytes.value()), path);
}

// Works on a copy of the bytes, because decode_file may keep them in the clip while the caller's
// string has to stay as it is.
Result<std::shared_ptr<AudioClip>> AudioClip::decode(const std::string& bytes,
                                                     const std::string& path) {
    return decode_file(bytes, path);
}

// Opens the bytes to check the header, then either keeps them encoded or decodes them now. Each
// return after a successful open closes the file first.
Result<std::shared_ptr<AudioClip>> AudioClip::decode_file(std::string bytes,
                                                          const std::string& path) {
    const int64_t cut = wav_bytes_missing(bytes);
    SF_INFO info;
    // libsndfile expects the format field to be zero when it opens a file for reading.
    std::memset(&info, 0, sizeof(info));
    MemoryFile memory{bytes, 0};
    SF_VIRTUAL_IO io = memory_io();
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) {
        // There is no handle after a failed open, so the error text is asked for with null.
        return Error{fmt::format("cannot load audio clip \"{}\": {}", path, sf_strerror(nullptr))};
    }
    if (info.channels != 1 && info.channels != 2) {
        sf_close(file);
        return Error{fmt::format("cannot load audio clip \"{}\": {} channels (only mono or stereo)",
                                 path, info.channels)};
    }
    // The limit of 2^30 frames keeps the count within an int, which is how the clip stores it.
    if (info.samplerate <= 0 || info.frames < 0 || info.frames > (int64_t(1) << 30)) {
        sf_close(file);
        return Error{fmt::format("cannot load audio clip \"{}\": bad header", path)};
    }
    if (cut == 0 && info.frames > 0 && header_gives_exact_frames(info)) {
        // Must close before the bytes are moved, since the open file still reads through a
        // reference to them.
        sf_close(file);
        return std::make_shared<AudioClip>(std::move(bytes), info.channels, info.samplerate,
                                           int(info.frames), path);
    }
    // Integer formats are scaled to -1..1 by libsndfile's float read.
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(file, samples.data(), info.frames);
    int error = sf_error(file);
    // Copied while the file is open; the handle cannot be asked after sf_close.
    std::string error_text = error ? sf_strerror(file) : "";
    sf_close(file);
    // A file that promises frames and yields none is an error, while one whose header says zero
    // frames passes as an empty clip.
    if (got <= 0 && info.frames > 0) {
        return Error{fmt::format("cannot load audio clip \"{}\": {}", path,
                                 error ? error_text : "no audio data")};
    }
    // Cuts the buffer to what was really read, so no made-up silence follows: 600 of 1000 promised
    // stereo frames leave 1200 samples.
    samples.resize(size_t(std::max<sf_count_t>(got, 0)) * size_t(info.channels));
    if (cut > 0 || got < info.frames)
        Log::errorf("audio clip \"{}\" is cut short ({} bytes of its sound data are missing); it "
                    "plays the {:.2f} s that are there",
                    path, cut > 0 ? cut : int64_t(info.frames - got) * info.channels,
                    double(std::max<sf_count_t>(got, 0)) / info.samplerate);
    return std::make_shared<AudioClip>(std::move(samples), info.channels, info.samplerate, path);
}

// The extension picks the format: WAV and FLAC are written as 16-bit integers, OGG as Vorbis, and
// any other is refused before a file is opened. The path goes to libsndfile as given.
Status AudioClip::save(const std::string& path) const {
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
    // Reads through samples() because samples_ itself is empty while a clip still holds its
    // encoded bytes.
    sf_count_t wrote = sf_writef_float(file, samples().data(), frames_);
    std::string error_text = sf_strerror(file);
    sf_close(file);
    // A short write counts as failure, with the error text taken before the close.
    if (wrote != frames_) {
        return Error{fmt::format("cannot save audio clip \"{}\": {}", path, error_text)};
    }
    return Ok{};
}

}  // namespace kv
