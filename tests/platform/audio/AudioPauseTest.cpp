// While the game is paused (any reason: the pause menu, a full-screen ad, the window in the
// background) every sound holds where it is, on a real device too, and carries on after.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Pause.h"

using namespace kv;

using namespace audio_test;

namespace {
std::shared_ptr<AudioClip> tone() {
    return AudioClip::from_samples(sine(440, 5.0, 22050), 1, 22050, "tone");
}
}  // namespace

TEST(AudioPause, EveryPauseReasonHoldsTheSoundAndResumingCarriesOn) {
    for (PauseReason reason : {PauseReason::menu, PauseReason::ad, PauseReason::background}) {
        AudioSystem& audio = AudioSystem::open(AudioMode::loopback, 44100);
        AudioVoice voice(audio.device());
        voice.set_clip(tone());
        voice.play();
        for (int i = 0; i < 10; ++i) audio.update(0.05f);
        const float before = voice.time();
        Pause::set(reason, true);
        // A paused frame can still carry a time step; nothing may move with it.
        for (int i = 0; i < 10; ++i) audio.update(0.05f);
        EXPECT_TRUE(audio.device().paused());
        EXPECT_NEAR(voice.time(), before, 0.002f);
        EXPECT_TRUE(voice.is_playing());
        Pause::set(reason, false);
        for (int i = 0; i < 10; ++i) audio.update(0.05f);
        EXPECT_FALSE(audio.device().paused());
        EXPECT_NEAR(voice.time(), before + 0.5f, 0.01f);
        AudioSystem::close();
    }
    Pause::reset();
}

// OpenAL Soft's null output mixes in real time, as a sound card does: only pausing the device
// stops its sources.
TEST(AudioPause, ARealTimeDeviceStopsMixingWhilePaused) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    AudioSystem& audio = AudioSystem::open(AudioMode::device);
    unsetenv("ALSOFT_DRIVERS");
    if (audio.device().mode() != AudioMode::device) GTEST_SKIP() << "no null output in OpenAL";
    AudioVoice voice(audio.device());
    voice.set_clip(tone());
    voice.play();
    Pause::set(PauseReason::background, true);
    audio.update(0.0f);
    const float before = voice.time();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NEAR(voice.time(), before, 0.05f) << "the sound played on through the pause";
    Pause::set(PauseReason::background, false);
    audio.update(0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(voice.time(), before + 0.1f);
    AudioSystem::close();
    Pause::reset();
}
