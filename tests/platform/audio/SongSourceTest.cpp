// An AudioSource used as a level's song: the spectrum read each frame, the one start per run and
// the song held to the level's clock. Each case runs on the silent (clock-driven) device and on
// OpenAL's loopback device.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/ErrorLines.h"

using namespace kv;

using namespace audio_test;

namespace {

constexpr int song_rate = 44100;
constexpr float frame_dt = 1.0f / 60.0f;

// A cosine of `freq` Hz whose phase is 0 at `peak_seconds`, so a spectrum centred there sees
// the tone at its strongest in bin 0.
std::shared_ptr<AudioClip> tone(double freq, float amplitude, double seconds,
                                double peak_seconds = 0.5) {
    std::vector<float> s(size_t(seconds * song_rate));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / song_rate - peak_seconds;
        s[i] = amplitude * float(std::cos(2.0 * pi * freq * t));
    }
    return AudioClip::from_samples(std::move(s), 1, song_rate, "/somewhere/tone.wav");
}

class SongSource : public testing::TestWithParam<AudioMode> {
protected:
    SongSource() { AudioSystem::open(GetParam(), song_rate); }
    ~SongSource() override { AudioSystem::close(); }
    void SetUp() override { ASSERT_EQ(device().mode(), GetParam()); }
    AudioDevice& device() { return AudioSystem::current().device(); }

    AudioSource song;
    std::vector<float> bins = std::vector<float>(1024, -1.0f);
};

}  // namespace

TEST_P(SongSource, WindowDecidesWhatBinZeroHears) {
    // Bin 0 of 1024 at 44.1 kHz is centred on 0 Hz and 21.5 Hz wide. Blackman-Harris has a
    // wide main lobe and far lower side lobes than Hann: sub-bass reads stronger under it, and a
    // loud tone above 90 Hz that Hann still leaks into bin 0 reads next to nothing.
    struct Case {
        double freq;
        float amplitude;
        bool passes_hann, passes_blackman_harris;
    } cases[] = {
        {30, 0.05f, true, true},
        {45, 0.05f, false, true},
        {100, 0.8f, true, false},
        {1000, 0.8f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " Hz at " << c.amplitude);
        song.set_clip(tone(c.freq, c.amplitude, 1.0));
        song.set_time(0.5f);
        song.play();
        song.get_spectrum_data(bins, 0, FftWindow::hann);
        EXPECT_EQ(bins[0] >= 0.002f, c.passes_hann) << bins[0];
        song.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
        EXPECT_EQ(bins[0] >= 0.002f, c.passes_blackman_harris) << bins[0];
        EXPECT_EQ(bins.size(), 1024u);
    }
}

TEST_P(SongSource, ReadsTheChannelAskedFor) {
    std::vector<float> low = sine(43.0, 1.0, song_rate, 0.3f), quiet(low.size(), 0.0f);
    song.set_clip(AudioClip::from_samples(stereo(quiet, low), 2, song_rate, "stereo"));
    song.play();
    device().update(0.25f);
    song.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
    EXPECT_EQ(*std::max_element(bins.begin(), bins.end()), 0.0f);
    song.get_spectrum_data(bins, 1, FftWindow::blackman_harris);
    EXPECT_GT(bins[2], 0.1f) << "43 Hz is bin 2";
}

TEST_P(SongSource, ReadBeforeTheSongStartsGivesZerosAndOneErrorLine) {
    ErrorLines errors;
    song.set_clip(tone(40, 0.5f, 0.5));
    for (int i = 0; i < 3; ++i) song.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
    EXPECT_EQ(*std::max_element(bins.begin(), bins.end()), 0.0f);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("\"tone.wav\""), std::string::npos) << errors.lines[0];
    EXPECT_EQ(errors.lines[0].find("/somewhere"), std::string::npos) << "no paths in the trace";
    // Once it plays, reads work; after its end the next idle stretch says so once more.
    song.play();
    device().update(0.2f);
    song.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
    EXPECT_GT(bins[0], 0.002f);
    device().update(0.5f);
    song.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
    song.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
    EXPECT_EQ(errors.lines.size(), 2u);
    // A bin count the analysis cannot take leaves the buffer alone.
    std::vector<float> odd(1000, 7.0f);
    song.get_spectrum_data(odd, 0, FftWindow::blackman_harris);
    EXPECT_EQ(odd[0], 7.0f);
    EXPECT_EQ(errors.lines.size(), 3u);
}

TEST_P(SongSource, FinishedOnlyAfterPlayingToTheEnd) {
    song.set_clip(tone(40, 0.5f, 0.5));
    EXPECT_FALSE(song.finished()) << "never started";
    song.play();
    device().update(0.2f);
    song.pause();
    device().update(1.0f);
    EXPECT_FALSE(song.finished()) << "a pause is not an end";
    song.play();
    device().update(0.5f);
    EXPECT_FALSE(song.is_playing());
    EXPECT_TRUE(song.finished());
    song.play();
    EXPECT_FALSE(song.finished());
    song.stop();
    EXPECT_FALSE(song.finished());
    song.set_loop(true);
    song.play();
    device().update(1.2f);
    EXPECT_FALSE(song.finished()) << "a looping clip never ends";
}

TEST_P(SongSource, SongNeverRestartsAndStaysWithTheLevelClockAfterAStalledFrame) {
    // The level adds each frame's time to its clock; a stalled frame counts at most 0.1 s
    // there while the sound card plays on for the whole stall.
    const float length = 3.0f;
    song.set_clip(tone(40, 0.5f, length));
    auto run = [&](bool keep_in_step, int stalled_frame) {
        song.stop();
        float clock = 0.0f;
        int starts = 0;
        float worst_drift = 0.0f;
        float last_time = 0.0f;
        bool went_back_to_start = false;
        for (int frame = 0; clock < length; ++frame) {
            float card_dt = frame == stalled_frame ? 0.6f : frame_dt;
            clock += std::min(card_dt, 0.1f);
            if (song.is_playing()) {
                if (keep_in_step) song.keep_in_step(clock);
                song.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
                worst_drift = std::max(worst_drift, std::abs(song.time() - clock));
                if (song.time() < last_time - 0.2f && song.time() < 0.2f) went_back_to_start = true;
                last_time = song.time();
            } else if (!keep_in_step || !song.finished()) {
                song.play();  // the naive step: "not playing, so start it"
                ++starts;
            }
            device().update(card_dt);
        }
        struct Outcome {
            int starts;
            float worst_drift;
            bool went_back_to_start;
        };
        return Outcome{starts, worst_drift, went_back_to_start};
    };
    // Without help the song runs 0.5 s ahead and ends early, and the naive step starts it again.
    auto naive = run(false, 60);
    EXPECT_EQ(naive.starts, 2);
    // Held to the clock it starts once and never strays more than a frame plus the stall's
    // pull-back allowance from it.
    auto held = run(true, 60);
    EXPECT_EQ(held.starts, 1);
    EXPECT_FALSE(held.went_back_to_start);
    EXPECT_LT(held.worst_drift, AudioSource::default_max_drift + 2 * frame_dt);
    // A stall in the song's last half second: the song ends before the clock reaches its
    // length, and still is not started again.
    auto late = run(true, int((length - 0.3f) * 60));
    EXPECT_EQ(late.starts, 1);
    EXPECT_FALSE(late.went_back_to_start);
}

TEST_P(SongSource, SameFramesGiveTheSameSpectraEveryRun) {
    std::vector<float> mix = sine(47.0, 2.0, 22050, 0.3f), lead = sine(660.0, 2.0, 22050, 0.2f);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += lead[i] * float(i % 5000 < 2500);
    auto clip = AudioClip::from_samples(mix, 1, 22050, "mix");
    auto trace = [&] {
        AudioSource s;
        s.set_clip(clip);
        std::vector<float> all;
        for (int frame = 0; frame < 90; ++frame) {
            if (s.is_playing()) {
                s.get_spectrum_data(bins, 0, FftWindow::blackman_harris);
                all.insert(all.end(), bins.begin(), bins.begin() + 64);
            } else if (!s.finished()) {
                s.play();
            }
            device().update(frame_dt);
        }
        return all;
    };
    auto first = trace();
    auto second = trace();
    ASSERT_EQ(first.size(), 89u * 64u);
    if (GetParam() == AudioMode::silent) {
        EXPECT_EQ(first, second) << "the game clock alone decides what is read";
    } else {
        // Through OpenAL the position moves in whole mixer updates: alike, not bit-equal.
        double diff = 0;
        for (size_t i = 0; i < first.size(); ++i) diff += std::abs(first[i] - second[i]);
        EXPECT_LT(diff / first.size(), 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SongSource, testing::Values(AudioMode::silent, AudioMode::loopback),
                         [](const testing::TestParamInfo<AudioMode>& info) {
                             return info.param == AudioMode::silent ? "Silent" : "Loopback";
                         });
