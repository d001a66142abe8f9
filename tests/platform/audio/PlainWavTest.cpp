// Plain 16-bit WAV clips are read without libsndfile, to the same samples libsndfile reads; every
// other sound file still goes to libsndfile, loaded then.
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"

using namespace kv;
using namespace audio_test;

namespace {

bool sndfile_loaded() {
    return dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void*) {
                   return info->dlpi_name && std::strstr(info->dlpi_name, "libsndfile") ? 1 : 0;
               },
               nullptr) != 0;
}

// Taken before any test runs: a module that links libsndfile has it loaded from the start.
const bool sndfile_at_start = sndfile_loaded();

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void set_le32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}

// The same sound with a chunk after its samples: libsndfile skips it, the plain reader does not
// take the file, so this is libsndfile's reading of the same samples.
std::string with_trailing_chunk(std::string b) {
    b += std::string("LIST", 4) + std::string("\x04\0\0\0", 4) + "INFO";
    set_le32(b, 4, uint32_t(b.size() - 8));
    return b;
}

void expect_same(const AudioClip& a, const AudioClip& b) {
    EXPECT_EQ(a.channels(), b.channels());
    EXPECT_EQ(a.sample_rate(), b.sample_rate());
    ASSERT_EQ(a.samples().size(), b.samples().size());
    EXPECT_EQ(std::memcmp(a.samples().data(), b.samples().data(), a.samples().size() * 4), 0)
        << "the samples differ";
}

TEST(PlainWav, ReadsAsLibsndfileDoesWithoutLoadingIt) {
    EXPECT_FALSE(sndfile_at_start) << "the audio module no longer links libsndfile";
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<float> samples;
        int channels, rate;
    };
    std::vector<float> edges = {-1.0f, -0.99999f, -0.5f,    -1e-5f, 0.0f,
                                1e-5f, 0.25f,     0.99997f, 1.0f};
    const Case cases[] = {
        {"a mono tone", sine(440, 0.05, 22050), 1, 22050},
        {"a stereo tone", sine(300, 0.1, 44100), 2, 44100},
        {"the extremes", edges, 1, 8000},
        {"no frames", {}, 1, 22050},
    };
    // First every plain reading, then libsndfile's: it is not loaded until the second.
    std::vector<std::string> files;
    std::vector<std::shared_ptr<AudioClip>> plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("clip.wav");
        write_wav(path, c.samples, c.channels, c.rate);
        files.push_back(read_bytes(path));
        auto clip = AudioClip::decode(files.back(), "plain.wav");
        ASSERT_TRUE(clip.ok()) << clip.error();
        plain.push_back(clip.value());
    }
    EXPECT_FALSE(sndfile_loaded()) << "plain WAVs are read without libsndfile";
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        auto library = AudioClip::decode(with_trailing_chunk(files[i]), "library.wav");
        ASSERT_TRUE(library.ok()) << library.error();
        expect_same(*plain[i], *library.value());
    }
    EXPECT_TRUE(sndfile_loaded()) << "the other files were libsndfile's";

    // The game's own clips take the plain way, and read as libsndfile reads them.
    for (const char* clip : {"click", "coin", "lose", "push"}) {
        SCOPED_TRACE(clip);
        const std::string bytes =
            read_bytes(std::string(KV_SOURCE_DIR) + "/assets/audio/" + clip + ".wav");
        auto plain = AudioClip::decode(bytes, clip);
        auto library = AudioClip::decode(with_trailing_chunk(bytes), clip);
        ASSERT_TRUE(plain.ok() && library.ok());
        EXPECT_GT(plain.value()->frames(), 0);
        expect_same(*plain.value(), *library.value());
    }
}

}  // namespace
