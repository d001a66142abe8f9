// The music level's songs: ours first, then --song, then the data folder's songs/ folder; and the
// fallback to ours, with one error line, for a song of the player's that cannot serve.
#include "platform/audio/SongLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestUtil.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"
#include "support/ErrorLines.h"

using namespace kv;

using namespace audio_test;
namespace fs = std::filesystem;

namespace {

constexpr int rate = 22050;

// Fades both ends over 50 ms, as songs do: a sound cut off hard at the start reads in every bin.
std::vector<float> faded(std::vector<float> s) {
    const size_t n = s.size(), fade = std::min(n / 2, size_t(rate / 20));
    for (size_t i = 0; i < fade; ++i) {
        float g = float(i) / float(fade);
        s[i] *= g;
        s[n - 1 - i] *= g;
    }
    return s;
}

// A short tune with a 45 Hz bass under a 660 Hz lead: bin 0 hears the bass.
std::vector<float> tune(double seconds, float bass = 0.3f) {
    std::vector<float> s = sine(45.0, seconds, rate, bass), lead = sine(660.0, seconds, rate, 0.2f);
    for (size_t i = 0; i < s.size(); ++i) s[i] += lead[i];
    return faded(s);
}

class SongLibraryTest : public testing::Test {
protected:
    SongLibraryTest() {
        Assets::set_root(std::string(KV_SOURCE_DIR) + "/assets");
        fs::create_directories(songs());
        SongLibrary::configure(data.path.string(), "");
    }
    ~SongLibraryTest() override { SongLibrary::configure("", ""); }

    fs::path songs() const { return data.path / "songs"; }
    std::string song(const std::string& name) const { return (songs() / name).string(); }

    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const Song& s : SongLibrary::list()) t.push_back(s.title);
        return t;
    }

    TempDir data, elsewhere;
};

bool is_ours(const SongChoice& c) {
    return c.ours && c.clip && c.clip->name().find("bonus_song.ogg") != std::string::npos &&
           c.clip->length() > 60.0f && c.title == SongLibrary::our_title;
}

}  // namespace

TEST_F(SongLibraryTest, ListsOursThenTheOptionThenTheFolderByNameAndNothingElse) {
    EXPECT_EQ(titles(), std::vector<std::string>{SongLibrary::our_title});
    AudioClip::from_samples(tune(0.5), 1, rate, "t")->save(song("b tune.ogg"));
    AudioClip::from_samples(tune(0.5), 1, rate, "t")->save(song("c.FLAC"));
    write_wav(song("a.wav"), tune(0.5), 1, rate);
    write_bytes(song("notes.txt"), "not a song");
    fs::create_directories(songs() / "deeper");
    write_wav(song("deeper/d.wav"), tune(0.5), 1, rate);
    fs::create_directories(songs() / "folder.wav");
    // A link out of the folder is not the folder's song.
    write_wav(elsewhere.file("outside.wav"), tune(0.5), 1, rate);
    fs::create_symlink(elsewhere.file("outside.wav"), song("link.wav"));
    EXPECT_EQ(titles(), (std::vector<std::string>{SongLibrary::our_title, "a", "b tune", "c"}));
    EXPECT_EQ(SongLibrary::initial_index(), 1) << "the player's own first";

    // --song names a file anywhere; it comes second and play starts from it.
    SongLibrary::configure(data.path.string(), elsewhere.file("outside.wav"));
    EXPECT_EQ(titles(),
              (std::vector<std::string>{SongLibrary::our_title, "outside", "a", "b tune", "c"}));
    EXPECT_EQ(SongLibrary::initial_index(), 1);
    SongChoice pick = SongLibrary::choose(1);
    EXPECT_FALSE(pick.ours);
    EXPECT_EQ(pick.title, "outside");
    EXPECT_TRUE(pick.notice.empty());

    // No songs folder at all: only ours, and play starts with it.
    SongLibrary::configure(elsewhere.path.string(), "");
    EXPECT_EQ(titles(), std::vector<std::string>{SongLibrary::our_title});
    EXPECT_EQ(SongLibrary::initial_index(), 0);
}

TEST_F(SongLibraryTest, PlayersSongWithDeepBassIsChosenWhole) {
    AudioClip::from_samples(tune(3.0), 1, rate, "t")->save(song("mine.ogg"));
    ErrorLines errors;
    SongChoice pick = SongLibrary::choose(1);
    EXPECT_FALSE(pick.ours);
    EXPECT_EQ(pick.title, "mine");
    EXPECT_TRUE(pick.notice.empty());
    ASSERT_TRUE(pick.clip);
    EXPECT_NEAR(pick.clip->length(), 3.0f, 0.01f) << "its length sets the level's";
    EXPECT_TRUE(errors.lines.empty());
    // Ours, and any place outside the list, is ours without a word.
    EXPECT_TRUE(is_ours(SongLibrary::choose(0)));
    EXPECT_TRUE(is_ours(SongLibrary::choose(7)));
    EXPECT_TRUE(is_ours(SongLibrary::choose(-1)));
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(SongLibraryTest, SongThatCannotServeFallsBackToOursWithOneErrorLine) {
    struct Case {
        const char* file;
        void (*make)(const std::string& path);
        const char* says;
    } cases[] = {
        {"garbage.wav", [](const std::string& p) { write_bytes(p, "RIFF\x10\0\0\0WAVEjunkjunk"); },
         "cannot be read"},
        {"empty.wav", [](const std::string& p) { write_wav(p, {}, 1, rate); }, "zero length"},
        {"silent.flac",
         [](const std::string& p) {
             AudioClip::from_samples(std::vector<float>(rate, 0.0f), 1, rate, "s")->save(p);
         },
         "is silent"},
        // Loud, but nothing below 60 Hz: the level would never lay its first stretch of track.
        {"no bass.wav", [](const std::string& p) { write_wav(p, faded(sine(440.0, 2.0, rate)), 1, rate); },
         "no deep bass"},
        {"gone.wav", [](const std::string& p) { write_wav(p, tune(1.0), 1, rate); }, "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(songs());
        fs::create_directories(songs());
        c.make(song(c.file));
        std::vector<Song> listed = SongLibrary::list();
        ASSERT_EQ(listed.size(), 2u);
        if (std::string(c.file) == "gone.wav") fs::remove(song(c.file));  // gone since listed
        ErrorLines errors;
        SongChoice pick = SongLibrary::choose(listed[1]);
        EXPECT_TRUE(is_ours(pick));
        ASSERT_EQ(errors.lines.size(), 1u);
        const std::string& line = errors.lines[0];
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("\"") + c.file + "\""), std::string::npos) << line;
        EXPECT_EQ(line.find(data.path.string()), std::string::npos) << "no paths: " << line;
        EXPECT_NE(pick.notice.find(c.file), std::string::npos) << pick.notice;
        EXPECT_NE(pick.notice.find(SongLibrary::our_title), std::string::npos) << pick.notice;
    }
}

TEST_F(SongLibraryTest, OnlyFilesOfTheListCanBeOpened) {
    // A song entry made up by hand (or left from an older list) naming a file outside the
    // songs folder is refused, however it is spelt.
    write_wav(elsewhere.file("private.wav"), tune(1.0), 1, rate);
    for (std::string path : {elsewhere.file("private.wav"),
                             song("../../" + elsewhere.path.filename().string() + "/private.wav")}) {
        SCOPED_TRACE(path);
        ErrorLines errors;
        SongChoice pick = SongLibrary::choose(Song{"private", path, false});
        EXPECT_TRUE(is_ours(pick));
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("not a song file of the songs folder"), std::string::npos);
    }
}

TEST_F(SongLibraryTest, MissingOptionFileFallsBackToOurs) {
    SongLibrary::configure(data.path.string(), elsewhere.file("nowhere.ogg"));
    ErrorLines errors;
    EXPECT_TRUE(is_ours(SongLibrary::choose(SongLibrary::initial_index())));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("\"nowhere.ogg\" is missing"), std::string::npos);
}

TEST(SongScan, FindsTheOneFrameWhoseBinZeroReachesTheThreshold) {
    // Two seconds of a 1 kHz lead with a 45 Hz swell of a quarter second after 1.5 s: only
    // the frames over the swell hear it. A swell too faint for 0.002 is never heard.
    auto song_with_swell = [](float bass) {
        std::vector<float> s = faded(sine(1000.0, 2.0, rate, 0.5f)), low = sine(45.0, 2.0, rate, bass);
        const size_t from = size_t(1.5 * rate), n = size_t(0.25 * rate);
        for (size_t i = 0; i < n; ++i) {
            s[from + i] += low[from + i] * float(0.5 - 0.5 * std::cos(2 * pi * double(i) / n));
        }
        return AudioClip::from_samples(s, 1, rate, "swell");
    };
    EXPECT_TRUE(SongLibrary::has_audible_bin0(song_with_swell(0.05f)));
    EXPECT_FALSE(SongLibrary::has_audible_bin0(song_with_swell(0.002f)));
    EXPECT_FALSE(SongLibrary::has_audible_bin0(AudioClip::from_samples({}, 1, rate, "empty")));
    EXPECT_FALSE(SongLibrary::has_audible_bin0(nullptr));
}
