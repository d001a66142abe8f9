// Behaviour that must be the same whether a voice plays through OpenAL (the loopback device) or
// follows the clock on a silent device: every case runs on both.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"

using namespace kv;

using namespace audio_test;

namespace {

// The parameter picks the device's mode, and each test gets its own device and voice. Nothing
// moves by itself: a test sets up the voice, calls run() to pass time, then reads the result.
class VoiceClock : public testing::TestWithParam<AudioMode> {
protected:
    // Declared before the voice, which is built on it, so the voice is also destroyed first.
    AudioDevice device{GetParam(), 44100};
    AudioVoice voice{device};

    // A device may come up in another mode than the one asked for. The fatal check here keeps the
    // test body from running, so a loopback case cannot pass on a silent device.
    void SetUp() override { ASSERT_EQ(device.mode(), GetParam()); }

    // The default rate is half the device's 44100 Hz, so positions must come out in clip seconds,
    // not in output frames.
    void use_tone(double seconds, double freq = 1000, int rate = 22050) {
        voice.set_clip(AudioClip::from_samples(sine(freq, seconds, rate), 1, rate, "tone"));
    }
    // Frames of 1/20 s, as a game would pass them.
    void run(double seconds) {
        // Rounding matters because a product just under a whole number would lose a step when cut
        // to int. Times should be multiples of 0.05 s: 0.6 gives 12 updates.
        for (int i = 0; i < int(std::lround(seconds * 20)); ++i) device.update(0.05f);
    }
};

// About 44 frames at 22050 Hz and far below one 0.05 s update, so a single update missed or
// counted twice fails.
constexpr float tol = 0.002f;  // seconds

}  // namespace

TEST_P(VoiceClock, PositionAdvancesByTimeTimesPitch) {
    // Pitch 0 holds the position; the top pitch is the limit both backends honour.
    for (float pitch : {1.0f, 0.5f, 1.5f, 2.0f, AudioVoice::max_pitch, 0.0f}) {
        SCOPED_TRACE(pitch);
        // One voice serves all the pitches and is still playing when the next clip arrives, so the
        // expected 0.6 * pitch also needs each new clip to start from zero.
        use_tone(6.0);
        voice.set_pitch(pitch);
        voice.play();
        run(0.6);
        EXPECT_TRUE(voice.is_playing());
        EXPECT_NEAR(voice.time(), 0.6f * pitch, tol);
    }
}

TEST_P(VoiceClock, PitchChangeMidwayAppliesFromThenOn) {
    use_tone(3.0);
    voice.play();
    run(0.4);
    voice.set_pitch(2.0f);
    run(0.4);
    // 0.4 s at pitch 1 and 0.4 s at pitch 2 give 1.2. Applying the new pitch to all the time
    // played would give 1.6.
    EXPECT_NEAR(voice.time(), 0.4f + 0.8f, tol);
}

TEST_P(VoiceClock, ClipWithoutLoopEndsAndRewinds) {
    use_tone(0.5);
    voice.set_pitch(2.0f);  // lasts 0.25 s
    voice.play();
    run(0.2);
    EXPECT_TRUE(voice.is_playing());
    // The end falls at 0.25 s and this runs to 0.3 s, one update past it, so rounding at the end
    // itself cannot decide the result.
    run(0.1);
    EXPECT_FALSE(voice.is_playing());
    EXPECT_EQ(voice.time(), 0.0f);
}

TEST_P(VoiceClock, LoopWrapsAtTheEnd) {
    use_tone(0.5);
    voice.set_loop(true);
    voice.play();
    run(1.2);
    EXPECT_TRUE(voice.is_playing());
    // 1.2 s is two passes of 0.5 s and 0.2 s of the third.
    EXPECT_NEAR(voice.time(), 0.2f, tol);
    voice.set_loop(false);  // plays out the current pass, then stops
    run(0.2);
    EXPECT_TRUE(voice.is_playing());
    // The pass stood at 0.4 s, so these 0.2 s carry it over its end at 0.5 s.
    run(0.2);
    EXPECT_FALSE(voice.is_playing());
}

TEST_P(VoiceClock, StopRewindsPauseHoldsPlayRestarts) {
    use_tone(2.0);
    voice.play();
    run(0.3);
    voice.pause();
    run(0.5);
    EXPECT_FALSE(voice.is_playing());
    EXPECT_NEAR(voice.time(), 0.3f, tol);
    voice.play();  // resumes
    run(0.2);
    EXPECT_NEAR(voice.time(), 0.5f, tol);
    voice.play();  // while playing: from the start
    run(0.1);
    // Had the second play() carried on instead of restarting, this would read 0.6.
    EXPECT_NEAR(voice.time(), 0.1f, tol);
    voice.stop();
    EXPECT_FALSE(voice.is_playing());
    EXPECT_EQ(voice.time(), 0.0f);
    run(0.2);
    EXPECT_EQ(voice.time(), 0.0f);
}

TEST_P(VoiceClock, SetTimeSeeksWhetherStoppedOrPlaying) {
    use_tone(2.0);
    voice.set_time(1.0f);
    EXPECT_NEAR(voice.time(), 1.0f, tol);
    // From a stopped voice, play() starts at the position set before it, not at zero.
    voice.play();
    run(0.2);
    EXPECT_NEAR(voice.time(), 1.2f, tol);
    voice.set_time(0.5f);
    run(0.1);
    EXPECT_NEAR(voice.time(), 0.6f, tol);
}

TEST_P(VoiceClock, NoClipOrEmptyClipNeverPlays) {
    // With no clip set, play() must be harmless and leave the voice stopped. The clip with zero
    // frames below must behave alike.
    voice.play();
    EXPECT_FALSE(voice.is_playing());
    voice.set_clip(AudioClip::from_samples({}, 1, 22050, "empty"));
    voice.play();
    run(0.1);
    EXPECT_FALSE(voice.is_playing());
    EXPECT_EQ(voice.time(), 0.0f);
}

TEST_P(VoiceClock, SpectrumPeaksAtTheHeardFrequency) {
    // Every case is heard at 1 kHz: bins follow the heard frequency, not the clip's rate.
    struct Case {
        double freq;
        int rate;
        float pitch;
        float volume;
    } cases[] = {{1000, 44100, 1, 1}, {1000, 22050, 1, 1},    {500, 44100, 2, 1},
                 {500, 22050, 2, 1},  {1000, 48000, 1, 0.5f}, {2000, 11025, 0.5f, 1}};
    std::vector<float> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " Hz at " << c.rate << " Hz, pitch " << c.pitch
                                        << ", volume " << c.volume);
        use_tone(3.0, c.freq, c.rate);
        voice.set_pitch(c.pitch);
        voice.set_volume(c.volume);
        voice.play();
        // Even at pitch 2 this reaches only 1 s into the 3 s tone, so the spectrum is taken well
        // inside it.
        run(0.5);
        voice.spectrum(out, 1024);
        ASSERT_EQ(out.size(), 1024u);
        // 1 kHz is bin 1000 * 2048 / 44100 = 46.4.
        EXPECT_NEAR(peak_bin(out), 46.4, 0.5);
        // Amplitude 0.8, less up to 1.5 dB lost between bins and in the resampling.
        EXPECT_NEAR(out[size_t(peak_bin(out))], 0.71f * c.volume, 0.1f * c.volume);
    }
    voice.stop();
    // The vector still holds 1024 bins of the last case; it must be resized and overwritten, not
    // left as it was.
    voice.spectrum(out, 512);
    ASSERT_EQ(out.size(), 512u);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << "a stopped voice reads zeros";
}

TEST_P(VoiceClock, SpectrumReadsTheChosenChannel) {
    std::vector<float> s = stereo(sine(1000, 1.0, 44100), sine(3000, 1.0, 44100));
    voice.set_clip(AudioClip::from_samples(s, 2, 44100, "stereo"));
    voice.play();
    run(0.2);
    std::vector<float> out;
    voice.spectrum(out, 1024, 0, FftWindow::blackman_harris);
    EXPECT_NEAR(peak_bin(out), 46.4, 0.5);
    // No time passes between the two reads, so only the channel argument can move the peak, from 1
    // kHz to 3 kHz: 3000 * 2048 / 44100 = 139.3.
    voice.spectrum(out, 1024, 1, FftWindow::blackman_harris);
    EXPECT_NEAR(peak_bin(out), 139.3, 0.5);
}

TEST_P(VoiceClock, VoiceOutlivesItsDeviceObject) {
    auto owned = std::make_unique<AudioDevice>(GetParam());
    AudioVoice v(*owned);
    // From here on, the voice's calls and its destructor must work without the AudioDevice object.
    owned.reset();
    v.set_clip(AudioClip::from_samples(sine(440, 0.2, 22050), 1, 22050, "tone"));
    v.play();
    EXPECT_NO_FATAL_FAILURE(v.time());
}

INSTANTIATE_TEST_SUITE_P(Modes, VoiceClock, testing::Values(AudioMode::silent, AudioMode::loopback),
                         [](const auto& info) {
                             // Names the runs by mode; gtest would otherwise number them 0 and 1.
                             return info.param == AudioMode::silent ? "Silent" : "Loopback";
                         });
