/*
 * Checks AudioClip from file to samples and back, using tones whose pitch and level can be
 * measured after decoding. WAV files from write_wav test the decoder apart from the clip's own
 * writer; clips built by from_samples then go through save and load in three formats. The
 * remaining tests cover files that must be refused, paths that cannot be saved to, and reads past
 * either end of a clip.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "platform/core/Log.h"

using namespace kv;

using namespace audio_test;

namespace {

// Stereo: a 440 Hz tone on the left, 880 Hz on the right, so a swapped or mixed channel shows.
std::vector<float> two_tone_stereo(int rate, double seconds) {
    return stereo(sine(440, seconds, rate, 0.5f), sine(880, seconds, rate, 0.5f));
}

}  // namespace

TEST(AudioClip, DecodesHandWrittenWavKeepingChannelsRateAndSamples) {
    TempDir dir;
    struct Case {
        const char* name;
        int channels;
        int rate;
        bool as_float;
    } cases[] = {
        {"mono16.wav", 1, 22050, false},
        {"monofloat.wav", 1, 44100, true},
        {"stereo16.wav", 2, 48000, false},
        {"stereofloat.wav", 2, 22050, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples =
            c.channels == 1 ? sine(440, 0.5, c.rate, 0.5f) : two_tone_stereo(c.rate, 0.5);
        write_wav(dir.file(c.name), samples, c.channels, c.rate, c.as_float);
        auto clip = AudioClip::load(dir.file(c.name));
        ASSERT_TRUE(clip.ok()) << clip.error();
        const AudioClip& a = *clip.value();
        EXPECT_EQ(a.channels(), c.channels);
        EXPECT_EQ(a.sample_rate(), c.rate);
        // Half a second of sound: 22050 Hz gives 11025 frames, counted per channel and not per
        // sample.
        EXPECT_EQ(a.frames(), c.rate / 2);
        EXPECT_NEAR(a.length(), 0.5f, 1e-4f);
        EXPECT_EQ(a.name(), dir.file(c.name));
        // 16-bit quantisation is below 1/32767; float is exact.
        float tolerance = c.as_float ? 0.0f : 1.0f / 32000.0f;
        // The stride is odd, so in stereo it lands on both channels in turn: index 0 is left, 97
        // right, 194 left.
        for (size_t i = 0; i < samples.size(); i += 97) {
            ASSERT_NEAR(a.samples()[i], samples[i], tolerance) << "sample " << i;
        }
        if (c.channels == 2) {
            EXPECT_NEAR(tone_frequency(channel_of(a.samples(), 2, 0), c.rate), 440, 1);
            EXPECT_NEAR(tone_frequency(channel_of(a.samples(), 2, 1), c.rate), 880, 1);
        }
    }
}

TEST(AudioClip, SavedOggFlacAndWavLoadBackWithTheSameTone) {
    TempDir dir;
    auto mono = AudioClip::from_samples(sine(1000, 1.0, 22050, 0.5f), 1, 22050, "mono");
    auto both = AudioClip::from_samples(two_tone_stereo(44100, 1.0), 2, 44100, "stereo");
    for (const char* ext : {"wav", "flac", "ogg"}) {
        for (const auto& clip : {mono, both}) {
            std::string path = dir.file(clip->name() + "." + ext);
            SCOPED_TRACE(path);
            // The extension in the path picks the format, so one clip is written three ways.
            ASSERT_TRUE(clip->save(path).ok());
            auto back = AudioClip::load(path);
            ASSERT_TRUE(back.ok()) << back.error();
            EXPECT_EQ(back.value()->channels(), clip->channels());
            EXPECT_EQ(back.value()->sample_rate(), clip->sample_rate());
            // Vorbis may pad or trim a few frames at the ends; lossless formats are exact.
            EXPECT_NEAR(back.value()->frames(), clip->frames(),
                        std::string(ext) == "ogg" ? 2048 : 0);
            const auto& s = back.value()->samples();
            int ch = clip->channels();
            // Channel 0 is measured below, which in the stereo clip is the 440 Hz side.
            double want = ch == 1 ? 1000 : 440;
            // Frames 2000 to 20000 stay clear of the ends, where Vorbis may differ, and fit inside
            // the shorter clip of 22050 frames.
            EXPECT_NEAR(tone_frequency(channel_of(s, ch, 0, 2000, 20000), clip->sample_rate()),
                        want, 2);
            // A sine's RMS is its peak over the square root of 2, here about 0.354, so a codec
            // that changed the loudness would show.
            EXPECT_NEAR(rms(channel_of(s, ch, 0, 2000, 20000)), 0.5 / std::sqrt(2.0), 0.02);
        }
    }
}

TEST(AudioClip, BadFilesFailWithOneMessageNamingTheFile) {
    // The loads below are meant to fail, so their log output is kept off stderr until the end of
    // the test.
    Log::set_stderr_enabled(false);
    TempDir dir;
    write_bytes(dir.file("empty.wav"), "");
    write_bytes(dir.file("text.ogg"), "this is not audio at all, just some words in a file\n");
    write_bytes(dir.file("cut.wav"), "RIFF\x24\x00\x00\x00WAVEfmt ");
    // Four channels: a format we decline rather than mix down silently.
    write_wav(dir.file("quad.wav"), std::vector<float>(400, 0.1f), 4, 22050);
    // missing.wav is never written, so it stands for a path with no file.
    for (std::string name : {"missing.wav", "empty.wav", "text.ogg", "cut.wav", "quad.wav"}) {
        SCOPED_TRACE(name);
        auto clip = AudioClip::load(dir.file(name));
        ASSERT_FALSE(clip.ok());
        EXPECT_NE(clip.error().find(dir.file(name)), std::string::npos) << clip.error();
        EXPECT_EQ(clip.error().find('\n'), std::string::npos) << clip.error();
    }
    EXPECT_FALSE(AudioClip::load(dir.path.string()).ok()) << "a folder is not a clip";
    Log::set_stderr_enabled(true);
}

TEST(AudioClip, SaveRefusesUnknownExtensionAndUnwritablePath) {
    auto clip = AudioClip::from_samples(sine(440, 0.1, 22050), 1, 22050, "tone");
    EXPECT_FALSE(clip->save("/tmp/kv_tone.mp3").ok());
    // The extension is a supported one here, so only the folder can make this fail.
    EXPECT_FALSE(clip->save("/nonexistent-folder/tone.wav").ok());
}

TEST(AudioClip, SampleReadsZeroOutsideTheClip) {
    // Two channels turn the four values into frames (0.25, -0.5) and (0.75, 1.0); sample takes the
    // frame first, then the channel.
    auto clip = AudioClip::from_samples({0.25f, -0.5f, 0.75f, 1.0f}, 2, 8000, "two frames");
    EXPECT_EQ(clip->frames(), 2);
    EXPECT_EQ(clip->sample(1, 0), 0.75f);
    EXPECT_EQ(clip->sample(1, 1), 1.0f);
    // Frames -1 and 2 lie just outside the valid 0 and 1. heard_pitch leans on this zero when it
    // interpolates towards frame k + 1 without a bounds check.
    EXPECT_EQ(clip->sample(-1, 0), 0.0f);
    EXPECT_EQ(clip->sample(2, 1), 0.0f);
}
