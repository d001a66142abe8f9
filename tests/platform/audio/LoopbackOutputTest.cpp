// What voices actually put out, read back from OpenAL's loopback device.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"

using namespace kv;

using namespace audio_test;

namespace {

constexpr int out_rate = 44100;

// Gives each test a fresh loopback device and a temporary directory. Output piles up in
// device.rendered() as run() passes time, and left() cuts out the stretch to measure.
class Loopback : public testing::Test {
protected:
    AudioDevice device{AudioMode::loopback, out_rate};
    TempDir dir;

    // Without a real loopback device the level and frequency checks would mean nothing, so the
    // test stops here.
    void SetUp() override { ASSERT_EQ(device.mode(), AudioMode::loopback); }

    // Goes through a WAV file so that loading is covered too. ASSERT macros cannot be used in a
    // function that returns a value, so a failed load is recorded and gives null.
    std::shared_ptr<AudioClip> tone_file(double freq, double seconds, int rate = 22050) {
        std::string path = dir.file("tone.wav");
        write_wav(path, sine(freq, seconds, rate), 1, rate);
        auto clip = AudioClip::load(path);
        EXPECT_TRUE(clip.ok()) << clip.error();
        return clip.ok() ? clip.value() : nullptr;
    }
    void run(double seconds) {
        for (int i = 0; i < int(std::lround(seconds * 20)); ++i) device.update(0.05f);
    }
    // The left channel between two times of the rendered output.
    std::vector<float> left(double from, double to) {
        // Times count from the device's start or the last clear_rendered(), not from play(). At
        // 44100 Hz, 0.05 s is frame 2205.
        return channel_of(device.rendered(), 2, 0, size_t(from * out_rate), size_t(to * out_rate));
    }
};

}  // namespace

TEST_F(Loopback, UpdateRendersItsTimeOfOutput) {
    run(0.5);
    device.update(1.0f / 60);
    device.update(1.0f / 60);
    device.update(1.0f / 60);
    // Half a second is 22050 frames, and three updates of 1/60 s add 735 each, or 2205 in all. Two
    // channels make that 48510 values.
    EXPECT_EQ(device.rendered().size(), size_t(2 * (out_rate / 2 + out_rate / 20)));
    device.clear_rendered();
    EXPECT_TRUE(device.rendered().empty());
}

TEST_F(Loopback, ToneFromAWavFileComesOutAtItsFrequencyTimesPitch) {
    auto clip = tone_file(440, 1.0);
    for (float pitch : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(pitch);
        // Made anew for each pitch, so the last voice is gone before the next one plays; its tone
        // lasts 1 s and would otherwise still be in the mix.
        AudioVoice voice(device);
        voice.set_clip(clip);
        voice.set_pitch(pitch);
        // Puts time zero of left() at the play() below.
        device.clear_rendered();
        voice.play();
        run(0.3);
        // The first 50 ms are left out, so the start of the sound does not weigh on the
        // measurement.
        std::vector<float> out = left(0.05, 0.3);
        EXPECT_GT(rms(out), 0.1);
        EXPECT_NEAR(tone_frequency(out, out_rate), 440 * pitch, 440 * pitch * 0.005);
        // Both channels carry a centred mono voice alike.
        EXPECT_NEAR(rms(channel_of(device.rendered(), 2, 1)),
                    rms(channel_of(device.rendered(), 2, 0)), 1e-3);
    }
}

TEST_F(Loopback, PitchTwoHalvesTheDuration) {
    AudioVoice voice(device);
    voice.set_clip(tone_file(440, 0.4));
    voice.set_pitch(2.0f);
    voice.play();
    run(0.5);
    // 0.4 s at pitch 2 ends at 0.2 s. Both stretches keep 20 ms away from that edge, so its exact
    // frame does not matter.
    EXPECT_GT(rms(left(0.02, 0.18)), 0.1) << "sounds for its first 0.2 s";
    EXPECT_LT(rms(left(0.22, 0.5)), 1e-4) << "and is silent after";
}

TEST_F(Loopback, VolumeScalesTheLevelAndZeroIsSilent) {
    auto clip = tone_file(440, 1.0);
    double full = 0;
    // Full volume must come first: its level is the divisor for the others.
    for (float volume : {1.0f, 0.5f, 0.25f, 0.0f}) {
        SCOPED_TRACE(volume);
        AudioVoice voice(device);
        voice.set_clip(clip);
        voice.set_volume(volume);
        device.clear_rendered();
        voice.play();
        run(0.3);
        double level = rms(left(0.05, 0.3));
        if (volume == 1.0f) full = level;
        if (volume == 0.0f) {
            EXPECT_LT(level, 1e-6);
        } else {
            EXPECT_NEAR(level / full, volume, 0.01);
        }
    }
}

TEST_F(Loopback, MasterVolumeZeroSilencesEveryVoice) {
    AudioVoice voice(device);
    voice.set_clip(tone_file(440, 1.0));
    voice.play();
    // Set after play(), so it has to reach a voice that is already sounding.
    device.set_master_volume(0.0f);
    run(0.3);
    EXPECT_LT(rms(left(0.05, 0.3)), 1e-6);
    EXPECT_TRUE(voice.is_playing()) << "muting does not stop the voice";
}

// Music switched off: the song plays on unheard, and a level that follows its spectrum still
// reads it; switched back on, it is heard from where it has got to.
TEST_F(Loopback, AMutedVoiceIsSilentButPlaysOnAndItsSpectrumStillReadsTheClip) {
    AudioVoice voice(device);
    voice.set_clip(tone_file(440, 1.0));
    voice.set_mute(true);
    voice.play();
    run(0.3);
    EXPECT_LT(rms(left(0.05, 0.3)), 1e-6);
    EXPECT_TRUE(voice.is_playing());
    // The tolerance is a little more than one 0.05 s update.
    EXPECT_NEAR(voice.time(), 0.3f, 0.06f);
    std::vector<float> bins;
    voice.spectrum(bins, 1024);
    ASSERT_EQ(bins.size(), 1024u);
    EXPECT_NEAR(peak_bin(bins), 440.0 * 2048 / AudioVoice::spectrum_rate, 1.5);
    // The tone reads high although nothing is heard, so muting must not scale the spectrum.
    EXPECT_GT(bins[size_t(peak_bin(bins))], 0.3f);
    voice.set_mute(false);
    run(0.3);
    // The output was not cleared, so the unmuted part starts at 0.3 s; measuring begins 50 ms into
    // it.
    EXPECT_GT(rms(left(0.35, 0.6)), 0.1);
}

TEST_F(Loopback, LoopKeepsSoundingAndStopSilences) {
    AudioVoice voice(device);
    voice.set_clip(tone_file(440, 0.2));
    voice.set_loop(true);
    voice.play();
    run(0.7);
    EXPECT_GT(rms(left(0.45, 0.7)), 0.1) << "still sounding on its fourth pass";
    // 0.2 s of 440 Hz is exactly 88 cycles, so the end meets the start in phase and a correct loop
    // adds no jump of its own.
    EXPECT_NEAR(tone_frequency(left(0.05, 0.7), out_rate), 440, 3) << "no gap at the seams";
    voice.stop();
    run(0.2);
    EXPECT_LT(rms(left(0.72, 0.9)), 1e-4);
}

TEST_F(Loopback, StereoClipKeepsItsChannels) {
    std::vector<float> s = stereo(sine(440, 1.0, 22050), sine(660, 1.0, 22050));
    write_wav(dir.file("stereo.wav"), s, 2, 22050);
    auto clip = AudioClip::load(dir.file("stereo.wav"));
    ASSERT_TRUE(clip.ok()) << clip.error();
    AudioVoice voice(device);
    voice.set_clip(clip.value());
    voice.play();
    run(0.3);
    // Frames 2000 to 13000 lie inside the 13230 that 0.3 s renders. The two tones differ, so
    // swapped or mixed channels would show.
    auto part = [&](int ch) { return channel_of(device.rendered(), 2, ch, 2000, 13000); };
    EXPECT_NEAR(tone_frequency(part(0), out_rate), 440, 2);
    EXPECT_NEAR(tone_frequency(part(1), out_rate), 660, 2);
}

TEST_F(Loopback, EachNewClipPlaysItsOwnSamples) {
    // Clips made and dropped one after another often reuse one address; the uploaded sound
    // must follow the clip, not the address.
    AudioVoice voice(device);
    for (double freq : {300.0, 600.0, 900.0, 1200.0}) {
        SCOPED_TRACE(freq);
        // The test keeps no reference to the clip, so set_clip(nullptr) below can let it go and
        // free its address for the next one.
        voice.set_clip(AudioClip::from_samples(sine(freq, 0.3, 22050), 1, 22050, "tone"));
        device.clear_rendered();
        voice.play();
        run(0.2);
        EXPECT_NEAR(tone_frequency(left(0.02, 0.2), out_rate), freq, freq * 0.01);
        voice.set_clip(nullptr);
        device.update(0.0f);  // frees the dropped clip's buffer
    }
}

TEST_F(Loopback, TwoVoicesMix) {
    AudioVoice a(device), b(device);
    auto clip = tone_file(440, 1.0);
    a.set_clip(clip);
    a.play();
    run(0.2);
    double one = rms(left(0.05, 0.2));
    b.set_clip(clip);
    b.play();
    a.play();  // in phase with b
    device.clear_rendered();
    run(0.2);
    // Equal tones in phase double the level, while unrelated ones would give about 1.41. The ratio
    // also needs the sum to pass unclipped.
    EXPECT_NEAR(rms(left(0.05, 0.2)) / one, 2.0, 0.05);
}
