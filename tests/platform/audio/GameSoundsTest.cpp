// The committed sounds (made by tools/gen_sounds.py) load and suit their use.
#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/SongLibrary.h"

using namespace kv;

using namespace audio_test;

namespace {

std::string asset(const std::string& name) {
    return std::string(KV_SOURCE_DIR) + "/assets/audio/" + name;
}

}  // namespace

TEST(GameSounds, EffectsAreShortAudibleMonoFiles) {
    for (std::string name :
         {"click", "openskin", "collect_cube", "push", "stage_done", "win", "lose", "coin"}) {
        SCOPED_TRACE(name);
        std::string path = asset(name + ".wav");
        auto clip = AudioClip::load(path);
        ASSERT_TRUE(clip.ok()) << clip.error();
        EXPECT_LT(std::filesystem::file_size(path), 60u * 1024u);
        EXPECT_EQ(clip.value()->channels(), 1);
        EXPECT_GT(clip.value()->length(), 0.03f);
        EXPECT_LT(clip.value()->length(), 1.5f);
        EXPECT_GT(rms(clip.value()->samples()), 0.02);
        const auto& s = clip.value()->samples();
        EXPECT_LT(std::abs(s.front()) + std::abs(s.back()), 0.01f) << "ends fade to silence";
    }
}

TEST(GameSounds, BonusSongLastsAMinuteWithAStrongLowBinWhileAudibleAndAQuietStretch) {
    auto clip = AudioClip::load(asset("bonus_song.ogg"));
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_GT(clip.value()->length(), 60.0f);
    EXPECT_LT(clip.value()->length(), 90.0f);
    // The music level reads 1024 bins under Blackman-Harris each frame and lays notes while
    // bin 0 is at least 0.002: that must hold soon after the start and on most frames, and the
    // quiet bars (no kick, no bass) must stay below it for several seconds in a row.
    AudioDevice device(AudioMode::silent);
    AudioVoice voice(device);
    voice.set_clip(clip.value());
    voice.play();
    std::vector<float> bins;
    int frames = 0, strong = 0, first_strong = -1, weak_run = 0, longest_weak_run = 0;
    float longest_weak_ends = 0;
    while (voice.is_playing() && voice.time() < clip.value()->length() - 1.0f) {
        voice.spectrum(bins, 1024, 0, FftWindow::blackman_harris);
        if (bins[0] >= 0.002f) {
            ++strong;
            if (first_strong < 0) first_strong = frames;
            weak_run = 0;
        } else if (++weak_run > longest_weak_run) {
            longest_weak_run = weak_run;
            longest_weak_ends = voice.time();
        }
        ++frames;
        device.update(4.0f / 60);  // every fourth frame is enough to judge
    }
    ASSERT_GT(frames, 800);
    EXPECT_GE(first_strong, 0);
    EXPECT_LT(first_strong, 15) << "within the first second";
    EXPECT_GT(double(strong) / frames, 0.6);
    EXPECT_GT(longest_weak_run * 4.0 / 60, 6.0) << "quiet bars";
    EXPECT_LT(longest_weak_run * 4.0 / 60, 9.0) << "only a few of them";
    EXPECT_GT(longest_weak_ends, 30.0f) << "in the middle of the song";
    EXPECT_LT(longest_weak_ends, clip.value()->length() - 15.0f);
    // And the scan a song of the player's must pass says the same of ours.
    EXPECT_TRUE(SongLibrary::has_audible_bin0(clip.value()));
}

TEST(GameSounds, BonusSongLeadHasClearOnsets) {
    // The lead's notes start sharply: the energy above 400 Hz (bins 19 and up) jumps at the
    // start of most beats of a verse.
    auto clip = AudioClip::load(asset("bonus_song.ogg"));
    ASSERT_TRUE(clip.ok()) << clip.error();
    AudioDevice device(AudioMode::silent);
    AudioVoice voice(device);
    voice.set_clip(clip.value());
    voice.set_time(4.0f);  // the first verse starts after two bars of intro
    voice.play();
    std::vector<float> bins;
    auto high = [&] {
        voice.spectrum(bins, 1024, 0, FftWindow::blackman_harris);
        float e = 0;
        for (int k = 19; k < 200; ++k) e += bins[size_t(k)];
        return e;
    };
    int jumps = 0, beats = 16;
    for (int beat = 0; beat < beats; ++beat) {
        voice.set_time(4.0f + 0.5f * beat - 0.06f);
        float before = high();
        voice.set_time(4.0f + 0.5f * beat + 0.03f);
        float after = high();
        if (after > 1.5f * before) ++jumps;
    }
    EXPECT_GE(jumps, beats / 2);
}
