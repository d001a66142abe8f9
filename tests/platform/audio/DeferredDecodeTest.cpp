// A plain WAV clip is decoded when its samples are first read: until then it must give what an
// at-once decode gives (channels, rate, frames, so silent voices keep time), and the samples it
// then decodes must be libsndfile's own read of the file, bit for bit.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"

using namespace kv;

using namespace audio_test;

namespace {

struct Reference {
    int channels = 0, rate = 0;
    std::vector<float> samples;  // everything libsndfile's float read gives, to the end
};

Reference read_with_libsndfile(const std::string& path) {
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    Reference r;
    if (!f) return r;
    r.channels = info.channels;
    r.rate = info.samplerate;
    std::vector<float> block(size_t(256) * size_t(info.channels));
    for (sf_count_t got; (got = sf_readf_float(f, block.data(), 256)) > 0;)
        r.samples.insert(r.samples.end(), block.begin(), block.begin() + got * info.channels);
    sf_close(f);
    return r;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void set_u32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

// A WAV with another chunk after its sound data (players' tools add LIST tags there).
void append_list_chunk(const std::string& path) {
    std::string b = file_bytes(path);
    b += std::string("LIST\x0a\x00\x00\x00INFOabcdef", 18);
    set_u32(b, 4, uint32_t(b.size() - 8));
    write_bytes(path, b);
}

// A 16-bit WAV whose data chunk ends in half a sample (and its pad byte).
void add_half_sample(const std::string& path) {
    std::string b = file_bytes(path);
    set_u32(b, 40, uint32_t(b.size() - 44 + 1));  // data size, of the canonical 44-byte header
    b += std::string("\x7f\x00", 2);
    set_u32(b, 4, uint32_t(b.size() - 8));
    write_bytes(path, b);
}

}  // namespace

TEST(DeferredDecode, APlainWavWaitsAndThenDecodesToWhatLibsndfileReads) {
    TempDir dir;
    const std::vector<float> tone = sine(440, 0.3, 22050, 0.9f);
    const std::vector<float> two = stereo(sine(440, 0.2, 44100, 0.5f), sine(880, 0.2, 44100, 1.2f));
    // Extremes: full scale both ways, clipped past it, and the smallest steps about zero.
    const std::vector<float> edges = {1.0f, -1.0f, 1.5f, -1.5f, 0.0f, 1.0f / 32767, -1.0f / 32767,
                                      0.5f};
    struct Case {
        const char* name;
        int channels;
        bool as_float;
        void (*damage)(const std::string&);
        bool waits;  // decoded only on first read
    } cases[] = {
        {"mono16.wav", 1, false, nullptr, true},
        {"stereo16.wav", 2, false, nullptr, true},
        {"monofloat.wav", 1, true, nullptr, true},
        {"stereofloat.wav", 2, true, nullptr, true},
        {"edges16.wav", 1, false, nullptr, true},
        {"tagged16.wav", 2, false, append_list_chunk, true},
        {"halfsample16.wav", 1, false, add_half_sample, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        const std::vector<float>& samples =
            std::string(c.name).rfind("edges", 0) == 0 ? edges : c.channels == 1 ? tone : two;
        write_wav(path, samples, c.channels, c.channels == 1 ? 22050 : 44100, c.as_float);
        if (c.damage) c.damage(path);
        const Reference want = read_with_libsndfile(path);
        auto loaded = AudioClip::load(path);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const AudioClip& clip = *loaded.value();
        EXPECT_EQ(clip.decoded(), !c.waits);
        EXPECT_EQ(clip.channels(), want.channels);
        EXPECT_EQ(clip.sample_rate(), want.rate);
        EXPECT_EQ(size_t(clip.frames()) * size_t(clip.channels()), want.samples.size());
        EXPECT_EQ(clip.decoded(), !c.waits) << "reading the header must not decode";
        // sample() decodes as samples() does; both then read the same decoded data.
        const int last = clip.frames() - 1;
        const float last_sample = clip.sample(last, clip.channels() - 1);
        EXPECT_TRUE(clip.decoded());
        ASSERT_EQ(clip.samples().size(), want.samples.size());
        EXPECT_EQ(std::memcmp(clip.samples().data(), want.samples.data(),
                              want.samples.size() * sizeof(float)),
                  0);
        EXPECT_EQ(last_sample, want.samples.back());
    }
}

TEST(DeferredDecode, CompressedAndCutShortClipsAreDecodedAtLoad) {
    TempDir dir;
    auto tone = AudioClip::from_samples(sine(660, 0.25, 22050, 0.5f), 1, 22050, "tone");
    for (const char* ext : {"ogg", "flac"}) {
        SCOPED_TRACE(ext);
        const std::string path = dir.file(std::string("tone.") + ext);
        ASSERT_TRUE(tone->save(path).ok());
        auto back = AudioClip::load(path);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_TRUE(back.value()->decoded());
    }
    // A cut-short WAV says so at load (one line) with the length that is really there.
    write_wav(dir.file("whole.wav"), sine(660, 0.5, 22050), 1, 22050);
    const std::string whole = file_bytes(dir.file("whole.wav"));
    write_bytes(dir.file("cut.wav"), whole.substr(0, whole.size() / 2));
    auto cut = AudioClip::load(dir.file("cut.wav"));
    ASSERT_TRUE(cut.ok()) << cut.error();
    EXPECT_TRUE(cut.value()->decoded());
    EXPECT_LT(cut.value()->frames(), 22050 / 2);
}

TEST(DeferredDecode, ASilentVoiceKeepsTimeWithoutDecodingAndOnlyWhatReadsSamplesDecodes) {
    TempDir dir;
    write_wav(dir.file("beep.wav"), sine(1000, 0.5, 22050), 1, 22050);
    auto silent_clip = AudioClip::load(dir.file("beep.wav")).value();
    {
        AudioDevice device(AudioMode::silent);
        AudioVoice voice(device);
        voice.set_clip(silent_clip);
        voice.play();
        for (int i = 0; i < 9; ++i) device.update(0.05f);
        EXPECT_TRUE(voice.is_playing());
        EXPECT_NEAR(voice.time(), 0.45f, 0.002f);
        for (int i = 0; i < 2; ++i) device.update(0.05f);
        EXPECT_FALSE(voice.is_playing()) << "the clip's 0.5 s are over";
        EXPECT_FALSE(silent_clip->decoded());
        // The spectrum reads the samples, so it decodes them.
        voice.play();
        device.update(0.1f);
        std::vector<float> bins;
        voice.spectrum(bins, 256);
        EXPECT_TRUE(silent_clip->decoded());
        const size_t peak = size_t(std::max_element(bins.begin(), bins.end()) - bins.begin());
        EXPECT_NEAR(double(peak) * AudioVoice::spectrum_rate / 512.0, 1000.0, 100.0);
    }
    // A device that plays it decodes it when a voice takes it (the upload), and plays the tone.
    AudioDevice loop(AudioMode::loopback, 44100);
    if (loop.mode() != AudioMode::loopback) GTEST_SKIP() << "no OpenAL loopback device here";
    auto played_clip = AudioClip::load(dir.file("beep.wav")).value();
    EXPECT_FALSE(played_clip->decoded());
    AudioVoice voice(loop);
    voice.set_clip(played_clip);
    EXPECT_TRUE(played_clip->decoded());
    voice.play();
    loop.update(0.2f);
    const std::vector<float> left = channel_of(loop.rendered(), 2, 0);
    EXPECT_GT(rms(left), 0.1);
    EXPECT_NEAR(tone_frequency(left, 44100), 1000.0, 5.0);
}
