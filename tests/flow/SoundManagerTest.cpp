// SoundManager: named sounds on their own sources, the rising "collect_cube" chain (heard
// through OpenAL's loopback device), one manager for the whole run, and bad sound data.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/audio/AudioTestUtil.h"
#include "flow/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "race/RegisterGameTypes.h"
#include "support/ErrorLines.h"
#include "support/LogLines.h"
#include "support/SceneHarness.h"

using namespace kv;

using namespace audio_test;

namespace {

constexpr int mix_rate = 44100;
constexpr const char* manager_scene =
    R"({"objects": [{"id": "sm", "prefab": "prefabs/audio/SoundManager.json"}]})";

// The harness member h is built before the constructor body opens the loopback device, and it is
// destroyed after the destructor body closes the device, because members outlive the bodies. Tests
// call load() first, since sm is null until then.
class SoundManagerTest : public testing::Test {
protected:
    SoundManagerTest() { AudioSystem::open(AudioMode::loopback, mix_rate); }
    ~SoundManagerTest() override { AudioSystem::close(); }

    SceneHarness h{register_game_types};
    SoundManager* sm = nullptr;

    void load(const std::string& scene = manager_scene) {
        ASSERT_EQ(AudioSystem::current().device().mode(), AudioMode::loopback);
        // The ASSERT macros return from the enclosing function, so this helper has to return void.
        // The step after the lookup gives the scene one frame before a test reads it.
        ASSERT_TRUE(h.load_text(scene)) << h.last_error();
        sm = h.get<SoundManager>("sm");
        ASSERT_NE(sm, nullptr);
        h.step();
    }
    Sounds& sound(const std::string& name) {
        // The first match wins, so with two entries of one name this returns the earlier one. A
        // missing name records a failure and still returns the front entry, because a reference
        // has to refer to something; the list must hold at least one sound.
        for (Sounds& s : sm->sounds)
            if (s.name == name) return s;
        ADD_FAILURE() << "no sound " << name;
        return sm->sounds.front();
    }
    AudioDevice& device() { return AudioSystem::current().device(); }
    // Frame of the output where a sound played now begins.
    size_t now() { return device().rendered().size() / 2; }
};

}  // namespace

TEST_F(SoundManagerTest, EachSoundGetsItsOwnQuietSourceWithItsVolumeAndPitch) {
    load();
    for (const char* name : {"click", "openskin", "collect_cube"}) {
        SCOPED_TRACE(name);
        Sounds& s = sound(name);
        ASSERT_TRUE(s.audio);
        // The sources are components of the manager's own object, so they share its lifetime.
        EXPECT_EQ(s.audio->game_object(), sm->game_object());
        EXPECT_EQ(s.audio->clip(), s.clip);
        EXPECT_FLOAT_EQ(s.audio->volume(), s.volume);
        EXPECT_FLOAT_EQ(s.audio->pitch(), s.pitch);
        EXPECT_FALSE(s.audio->is_playing()) << "nothing plays on its own";
        EXPECT_GT(s.clip->frames(), 0);
    }
    // The measurement covers everything rendered since the device opened, so this also catches a
    // sound that started during load.
    EXPECT_LT(rms(device().rendered()), 1e-6);
    sm->Play("openskin");
    h.step_seconds(0.2);
    EXPECT_TRUE(sound("openskin").audio->is_playing());
    EXPECT_GT(rms(device().rendered()), 0.01);
}

TEST_F(SoundManagerTest, CollectCubeChainRisesByAHundredthAndStartsOverAfterAPause) {
    load();
    Sounds& cube = sound("collect_cube");
    std::vector<size_t> onsets;
    std::vector<float> set_pitch;
    // Three plays 0.5 s apart, then one 1.2 s after the last.
    for (double gap : {0.5, 0.5, 1.2, 0.5}) {
        // The onset is taken before Play. now() halves the sample count because the output
        // interleaves two channels: 88200 samples are frame 44100, one second in.
        onsets.push_back(now());
        sm->Play("collect_cube");
        set_pitch.push_back(cube.audio->pitch());
        h.step_seconds(gap);
    }
    const double expected[] = {1.0, 1.01, 1.02, 1.0};
    for (size_t i = 0; i < onsets.size(); ++i) {
        SCOPED_TRACE(i);
        // The pitch set on the source and the pitch heard in the output are checked separately, so
        // a source holding the right number but rendering at another rate would still fail.
        EXPECT_NEAR(set_pitch[i], expected[i], 1e-5);
        PitchMatch heard =
            heard_pitch(device().rendered(), mix_rate, onsets[i], *cube.clip, 0.95, 1.05);
        EXPECT_GT(heard.correlation, 0.95) << "the clip itself came out";
        // The tolerance of 0.0015 is well below the 0.01 between steps, so 1.01 cannot pass for
        // 1.0 or 1.02.
        EXPECT_NEAR(heard.pitch, expected[i], 0.0015);
    }
}

TEST_F(SoundManagerTest, OtherSoundsNeitherEndNorExtendTheChainAndKeepTheirPitch) {
    // The set pitches 0.8 and 1.3 differ from 1, so a chain value written to the wrong sound, or a
    // set pitch kept by the chain, would show.
    load(R"({"objects": [{"id": "sm", "name": "Sound", "components": [{"type": "SoundManager",
      "fields": {"sounds": [{"name": "collect_cube", "clip": "audio/collect_cube.wav", "pitch": 0.8},
                            {"name": "click", "clip": "audio/click.wav", "pitch": 1.3}]}}]}]})");
    Sounds& cube = sound("collect_cube");
    EXPECT_FLOAT_EQ(cube.audio->pitch(), 0.8f) << "until the first play";
    sm->Play("collect_cube");
    EXPECT_FLOAT_EQ(cube.audio->pitch(), 1.0f) << "a chain starts at 1, not the set pitch";
    h.step_seconds(0.3);
    sm->Play("click");
    h.step_seconds(0.3);
    sm->Play("collect_cube");  // 0.6 s after the first: the click did not end the chain
    EXPECT_NEAR(cube.audio->pitch(), 1.01f, 1e-5f);
    h.step_seconds(0.6);
    sm->Play("click");  // nor does it extend it
    EXPECT_FLOAT_EQ(sound("click").audio->pitch(), 1.3f);
    h.step_seconds(0.6);
    // This play comes 1.2 s after the last cube but just 0.6 s after the click. Had the click
    // extended the chain, the pitch would be 1.02 here instead of 1.
    sm->Play("collect_cube");
    EXPECT_FLOAT_EQ(cube.audio->pitch(), 1.0f);
}

TEST_F(SoundManagerTest, OnlyTheFirstOfTwoSoundsWithOneNamePlaysAndUnknownNamesPlayNothing) {
    load(R"({"objects": [{"id": "sm", "name": "Sound", "components": [{"type": "SoundManager",
      "fields": {"sounds": [{"name": "beep", "clip": "audio/click.wav"},
                            {"name": "beep", "clip": "audio/coin.wav"}]}}]}]})");
    LogLines log;
    // Names are matched with case: "Beep" finds neither entry, as the first source staying silent
    // shows.
    sm->Play("Beep");
    sm->Play("nothing");
    h.step();
    EXPECT_FALSE(sm->sounds[0].audio->is_playing());
    sm->Play("beep");
    h.step();
    EXPECT_TRUE(sm->sounds[0].audio->is_playing());
    EXPECT_FALSE(sm->sounds[1].audio->is_playing());
    log.stop();
    EXPECT_TRUE(log.lines.empty()) << "a missing name reports nothing";
}

TEST_F(SoundManagerTest, OneManagerLivesThroughSceneLoadsAndLaterCopiesGo) {
    load();
    SoundManager* first = sm;
    // The first manager has to survive this replacement. The second scene is loaded with load_text
    // and not load(), so sm keeps pointing at the first manager and is not looked up again.
    h.world().replace_scene("Next");
    ASSERT_TRUE(h.load_text(manager_scene)) << h.last_error();
    h.step();
    EXPECT_EQ(SoundManager::instance.get(), first);
    EXPECT_EQ(GameObject::find_objects_of_type<SoundManager>().size(), 1u);
    EXPECT_EQ(first->game_object()->get_components<AudioSource>().size(), first->sounds.size())
        << "the copy made no sources on the survivor";
    first->Play("click");
    h.step();
    EXPECT_TRUE(sound("click").audio->is_playing());
}

TEST_F(SoundManagerTest, AMissingClipFileLoadsTheSceneWithSilenceAndOneLine) {
    // The collector starts before the load because the missing file is reported while the scene
    // comes up.
    ErrorLines errors;
    load(R"({"objects": [{"id": "sm", "name": "Sound", "components": [{"type": "SoundManager",
      "fields": {"sounds": [{"name": "gone", "clip": "audio/no_such_sound.wav"},
                            {"name": "click", "clip": "audio/click.wav"}]}}]}]})");
    errors.stop();
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("audio/no_such_sound.wav"), std::string::npos) << errors.lines[0];
    sm->Play("gone");
    h.step_seconds(0.1);
    EXPECT_LT(rms(device().rendered()), 1e-6);
    sm->Play("click");
    // Playback is measured after a short 0.03 s, over the whole output with its earlier silence,
    // hence the low threshold.
    h.step_seconds(0.03);
    EXPECT_GT(rms(device().rendered()), 1e-3) << "the rest of the sounds still play";
}

TEST(SoundManagerData, BadSoundEntriesFailTheLoadNamingTheField) {
    SceneHarness h(register_game_types);
    // No audio fixture is needed, as these loads fail while the fields are read. An unknown key
    // and a value of the wrong type are both refused, and the error carries the key as it was
    // written.
    EXPECT_FALSE(h.load_text(R"({"objects": [{"id": "sm", "components": [{"type": "SoundManager",
      "fields": {"sounds": [{"name": "click", "volum": 1}]}}]}]})"));
    EXPECT_NE(h.last_error().find("volum"), std::string::npos) << h.last_error();
    EXPECT_FALSE(h.load_text(R"({"objects": [{"id": "sm", "components": [{"type": "SoundManager",
      "fields": {"sounds": [{"name": "click", "pitch": "high"}]}}]}]})"));
    EXPECT_NE(h.last_error().find("pitch"), std::string::npos) << h.last_error();
}
