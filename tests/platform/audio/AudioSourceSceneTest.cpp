// AudioSource as scene data, played by the frame loop's audio step into the loopback device.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/SceneHarness.h"

using namespace kv;

using namespace audio_test;

namespace {

// Divides evenly by 60: each 1/60 s frame mixes exactly 735 stereo frames.
constexpr int mix_rate = 44100;

// Opens a loopback device before each test body loads its scene, and closes it while h still
// exists, since members are destroyed after the destructor's body.
class SceneSource : public testing::Test {
protected:
    SceneSource() { AudioSystem::open(AudioMode::loopback, mix_rate); }
    ~SceneSource() override { AudioSystem::close(); }
    SceneHarness h;
    AudioDevice& device() { return AudioSystem::current().device(); }
};

}  // namespace

TEST_F(SceneSource, PlaysOnAwakeAtItsPitchAsFramesPassAndStopsWhenHidden) {
    ASSERT_EQ(device().mode(), AudioMode::loopback);
    ASSERT_TRUE(h.load_text(R"({"objects": [{"id": "s", "components": [{"type": "AudioSource",
      "fields": {"clip": "audio/collect_cube.wav", "pitch": 1.5, "volume": 0.5}}]}]})"))
        << h.last_error();
    AudioSource* source = h.get<AudioSource>("s");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->is_playing());
    // 18 frames give 0.3 s of sound, enough for the 0.2 s that heard_pitch compares.
    h.step(18);
    EXPECT_EQ(device().rendered().size(), size_t(2 * 18 * mix_rate / 60))
        << "each frame mixes its own time of sound";
    PitchMatch heard = heard_pitch(device().rendered(), mix_rate, 0, *source->clip(), 1.4, 1.6);
    EXPECT_GT(heard.correlation, 0.95);
    // The tolerance is three of heard_pitch's 0.0005 search steps.
    EXPECT_NEAR(heard.pitch, 1.5, 0.0015);
    // Loop it so that only hiding can silence it.
    source->set_loop(true);
    source->play();
    h.step(6);
    h.object("s")->set_active(false);
    EXPECT_FALSE(source->is_playing());
    // Drops the sound mixed before hiding, so the level below covers only the six frames after it.
    device().clear_rendered();
    h.step(6);
    EXPECT_LT(rms(device().rendered()), 1e-6);
}
